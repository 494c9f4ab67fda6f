/*
 * Stores and loads values, strings, counts and object headers in the layout of MFC's archives,
 * straight to and from a CFile. The mode given at construction fixes the direction, and Read and
 * Write throw when used against it. A class name is written once and then referred to by an index.
 * Storing numbers classes and objects with m_mapCount and loading rebuilds that numbering in
 * m_loadedEntries, so objects have to be loaded in the order they were stored.
 */
#include "platform/core/Archive.h"

#include <cstring>

static_assert(sizeof(float) == 4 && sizeof(double) == 8);
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "archives are little-endian");

CArchive::CArchive(CFile* file, UINT mode) : m_file(file), m_mode(mode) {}

// An exception leaving a destructor would end the program, so a failed flush is swallowed here;
// call Close to learn of it.
CArchive::~CArchive()
{
    if (!m_closed && IsStoring() && m_file) {
        try {
            m_file->Flush();
        } catch (CException* e) {
            e->Delete();
        }
    }
}

void CArchive::Flush()
{
    if (IsStoring() && m_file) m_file->Flush();
}

void CArchive::Close()
{
    Flush();
    // Set only after the flush succeeded. The file itself stays open.
    m_closed = true;
}

void CArchive::CheckLoading() const
{
    if (!IsLoading()) AfxThrowArchiveException(CArchiveException::writeOnly);
}

void CArchive::CheckStoring() const
{
    if (!IsStoring()) AfxThrowArchiveException(CArchiveException::readOnly);
}

UINT CArchive::Read(void* buf, UINT count)
{
    CheckLoading();
    return m_file->Read(buf, count);
}

void CArchive::Write(const void* buf, UINT count)
{
    CheckStoring();
    m_file->Write(buf, count);
}

void CArchive::ReadExact(void* buf, UINT count)
{
    if (Read(buf, count) != count) AfxThrowArchiveException(CArchiveException::endOfFile);
}

ULONGLONG CArchive::BytesLeft() const
{
    ULONGLONG len = m_file->GetLength();
    ULONGLONG pos = m_file->GetPosition();
    // A position past the end gives 0 instead of wrapping round to a huge number.
    return pos < len ? len - pos : 0;
}

CArchive& CArchive::operator>>(bool& v)
{
    BYTE b;
    Get(b);
    v = b != 0;
    return *this;
}

// Writes the wide tag, the length in UTF-16 units and the units without a terminator. 300 units
// give FF FE FF, then FF 2C 01, then 600 bytes.
CArchive& CArchive::operator<<(const CString& s)
{
    std::u16string u = s.ToUtf16();
    size_t n = u.size();
    *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFE);
    // 0xFF announces a longer length and 0xFFFE is the wide tag, so neither can stand for a length
    // itself; such strings take the next larger form.
    if (n < 0xFF) {
        *this << static_cast<BYTE>(n);
    } else if (n < 0xFFFE) {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(n);
    } else {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << static_cast<DWORD>(n);
    }
    if (n) Write(u.data(), static_cast<UINT>(n * 2));
    return *this;
}

// Each length field at its highest value sends the reader on to the next wider one: 8, 16, 32,
// then 64 bits. Strings without the wide tag are read as ANSI.
CArchive& CArchive::operator>>(CString& s)
{
    bool wide = false;
    ULONGLONG n = 0;
    for (;;) {
        BYTE b;
        *this >> b;
        if (b < 0xFF) {
            n = b;
            break;
        }
        WORD w;
        *this >> w;
        if (w == 0xFFFE) {
            wide = true;  // a tag: the length follows
            continue;
        }
        if (w < 0xFFFF) {
            n = w;
            break;
        }
        DWORD d;
        *this >> d;
        if (d < 0xFFFFFFFF) {
            n = d;
            break;
        }
        ULONGLONG q;
        *this >> q;
        n = q;
        break;
    }
    ULONGLONG bytes = wide ? n * 2 : n;
    // A corrupt length must not allocate gigabytes before failing.
    if (bytes > BytesLeft()) AfxThrowArchiveException(CArchiveException::endOfFile);
    if (wide) {
        std::u16string u(static_cast<size_t>(n), u'\0');
        if (n) ReadExact(u.data(), static_cast<UINT>(bytes));
        s = CString(u);
    } else {
        std::string a(static_cast<size_t>(n), '\0');
        if (n) ReadExact(a.data(), static_cast<UINT>(bytes));
        s = CString::FromAnsi(a);
    }
    return *this;
}

// Writes "\n" as "\r\n" and adds no terminator or line end: "a\nb" becomes four bytes. Null writes
// nothing.
void CArchive::WriteString(const char* text)
{
    std::string out;
    for (const char* p = text; p && *p; ++p) {
        if (*p == '\n') out += '\r';
        out += *p;
    }
    Write(out.data(), static_cast<UINT>(out.size()));
}

// FALSE only when no byte was left. An empty line gives TRUE and an empty string, and a last line
// without a line end still counts.
BOOL CArchive::ReadString(CString& line)
{
    std::string s;
    char c;
    bool any = false;
    while (Read(&c, 1) == 1) {
        any = true;
        if (c == '\n') break;
        s += c;
    }
    if (!s.empty() && s.back() == '\r') s.pop_back();
    line = CString(std::move(s));
    return any ? TRUE : FALSE;
}

// 0xFFFF marks the long form, so 65535 itself needs it: FF FF, then FF FF 00 00.
void CArchive::WriteCount(DWORD n)
{
    if (n < 0xFFFF) {
        *this << static_cast<WORD>(n);
    } else {
        *this << static_cast<WORD>(0xFFFF) << n;
    }
}

DWORD CArchive::ReadCount()
{
    WORD w;
    *this >> w;
    if (w != 0xFFFF) return w;
    DWORD d;
    *this >> d;
    return d;
}

namespace {
constexpr WORD kNewClassTag = 0xFFFF;
constexpr WORD kClassTag = 0x8000;
constexpr WORD kBigObjectTag = 0x7FFF;
constexpr DWORD kBigClassTag = 0x80000000;
// The framework's class-name buffer holds 64 characters with the terminator.
constexpr WORD kMaxClassName = 63;
}  // namespace

// Index 5 becomes 0x8005. Index 0x7FFF would become 0xFFFF, the tag of a new class, so the long
// form starts there.
void CArchive::WriteClassTag(DWORD index)
{
    if (index < kBigObjectTag) {
        *this << static_cast<WORD>(kClassTag | index);
    } else {
        *this << kBigObjectTag << static_cast<DWORD>(kBigClassTag | index);
    }
}

void CArchive::WriteObject(const char* className, UINT schema)
{
    CheckStoring();
    const std::string name(className ? className : "");
    auto known = m_storedClasses.find(name);
    if (known != m_storedClasses.end()) {
        WriteClassTag(known->second);
    } else {
        const WORD length = static_cast<WORD>(name.size());
        *this << kNewClassTag << static_cast<WORD>(schema) << length;
        Write(name.data(), length);
        // The class takes an index of its own before its object. With the count at 1 the class is
        // 1 and the object 2; the next object of that class writes 0x8001 and becomes 3.
        m_storedClasses[name] = m_mapCount++;
    }
    ++m_mapCount;  // the object itself
}

// A tag without the class bit names no class and throws.
DWORD CArchive::ReadClassIndex(WORD tag)
{
    if (tag == kBigObjectTag) {
        DWORD big;
        *this >> big;
        if (!(big & kBigClassTag)) AfxThrowArchiveException(CArchiveException::badClass);
        return big & ~kBigClassTag;
    }
    if (!(tag & kClassTag)) AfxThrowArchiveException(CArchiveException::badClass);
    return tag & ~kClassTag;
}

void CArchive::ReadObject(const char* className, UINT schema)
{
    CheckLoading();
    const std::string expected(className ? className : "");
    WORD tag;
    *this >> tag;
    if (tag == kNewClassTag) {
        WORD storedSchema, length;
        *this >> storedSchema >> length;
        // Checked before the name is allocated and read.
        if (length > kMaxClassName) AfxThrowArchiveException(CArchiveException::badClass);
        std::string name(length, '\0');
        if (length) ReadExact(name.data(), length);
        if (name != expected) AfxThrowArchiveException(CArchiveException::badClass);
        if (storedSchema != schema) AfxThrowArchiveException(CArchiveException::badSchema);
        // Mirrors the count taken in WriteObject; without it later indices would point at the
        // wrong entries.
        m_loadedEntries.push_back(name);
    } else {
        const DWORD index = ReadClassIndex(tag);
        if (index == 0 || index >= m_loadedEntries.size())
            AfxThrowArchiveException(CArchiveException::badIndex);
        // Objects are entered as empty names, so an index that points at an object fails here,
        // even when the expected name is empty too.
        if (m_loadedEntries[index] != expected || expected.empty())
            AfxThrowArchiveException(CArchiveException::badClass);
    }
    m_loadedEntries.emplace_back();  // the object itself
}
