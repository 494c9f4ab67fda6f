/*
 * Implements a byte-indexed UTF-8 string on top of std::string, with conversions to and from
 * UTF-16 and from Windows-1252. Positions and lengths are bytes, so an index returned by a search
 * can go straight into a slice or an edit. Slices clamp their range and return new strings, edits
 * change the string in place, and searches return -1 for no match, while GetAt and SetAt throw on
 * a bad index. Windows-1252 input passes through UTF-16 on its way to UTF-8, and printf-style
 * formatting ends in FormatV, which switches the thread to the C locale for the call.
 */
#include "platform/core/String.h"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <vector>

#include "platform/core/Exceptions.h"

namespace platform {

// The lead byte gives the sequence length and the top bits of the code point; each continuation
// byte then adds six bits. Malformed input does not fail but leaves U+FFFD in the output.
std::u16string Utf8ToUtf16(std::string_view s)
{
    std::u16string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp = 0xFFFD;
        size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            len = 0;  // stray continuation byte
        }
        if (len == 0) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Checked before the continuation bytes are read, so s[i + k] stays in range. A sequence
        // running past the end yields one U+FFFD and ends the conversion.
        if (i + len > s.size()) {
            out.push_back(0xFFFD);
            break;
        }
        bool ok = true;
        for (size_t k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) { ok = false; break; }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Skips just the lead byte, so the byte that broke the sequence is decoded afresh as a
            // possible start of its own.
            ++i;
            continue;
        }
        i += len;
        if (cp >= 0x10000) {
            // Code points above the 16-bit range become a surrogate pair: 0x1F600 less 0x10000 is
            // 0xF600, whose upper ten bits 0x3D give 0xD83D and lower ten bits 0x200 give 0xDE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t cp = s[i];
        // A high surrogate counts only together with a low one right after it; the pair takes two
        // units, hence the extra ++i. A lone surrogate falls to the next branch and becomes
        // U+FFFD.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp < 0xE000) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

namespace {
locale_t CLocale()
{
    // Created once on first use and kept for the life of the process, so callers must not free it.
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// The C1 block of Windows-1252; the rest of the 8-bit range is Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
}  // namespace

}  // namespace platform

CString::CString(const std::u16string& utf16) : m_s(platform::Utf16ToUtf8(utf16)) {}

char CString::GetAt(int i) const
{
    // The index equal to the length is refused too, so the terminating null cannot be read or
    // overwritten this way.
    if (i < 0 || i >= GetLength()) AfxThrowInvalidArgException();
    return m_s[static_cast<size_t>(i)];
}

void CString::SetAt(int i, char c)
{
    if (i < 0 || i >= GetLength()) AfxThrowInvalidArgException();
    m_s[static_cast<size_t>(i)] = c;
}

CString CString::Left(int n) const
{
    // A negative n gives an empty string and an n beyond the length gives the whole string.
    n = std::clamp(n, 0, GetLength());
    return CString(m_s.substr(0, static_cast<size_t>(n)));
}

CString CString::Right(int n) const
{
    n = std::clamp(n, 0, GetLength());
    return CString(m_s.substr(m_s.size() - static_cast<size_t>(n)));
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const
{
    // first must be clamped before count: only then is GetLength() - first not negative, which
    // std::clamp needs for its upper bound.
    first = std::clamp(first, 0, GetLength());
    count = std::clamp(count, 0, GetLength() - first);
    return CString(m_s.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

int CString::Find(char c, int start) const
{
    if (start < 0 || start >= GetLength()) return -1;
    auto p = m_s.find(c, static_cast<size_t>(start));
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::Find(const char* sub, int start) const
{
    // Unlike the single-character search, start may equal the length here, where an empty sub
    // still matches.
    if (!sub || start < 0 || start > GetLength()) return -1;
    auto p = m_s.find(sub, static_cast<size_t>(start));
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::ReverseFind(char c) const
{
    auto p = m_s.rfind(c);
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::FindOneOf(const char* chars) const
{
    auto p = m_s.find_first_of(chars ? chars : "");
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

CString CString::SpanIncluding(const char* chars) const
{
    // When all characters belong to the set, p is npos and substr returns the whole string. A null
    // set is treated as empty, which gives an empty result.
    auto p = m_s.find_first_not_of(chars ? chars : "");
    return CString(m_s.substr(0, p));
}

CString CString::SpanExcluding(const char* chars) const
{
    auto p = m_s.find_first_of(chars ? chars : "");
    return CString(m_s.substr(0, p));
}

// Call it repeatedly with the same start variable until start is -1. Runs of delimiters are
// skipped, so no empty tokens appear: "a,,b" split at "," gives "a" with start 2, then "b" with
// start 5, and the third call sets start to -1.
CString CString::Tokenize(const char* delims, int& start) const
{
    if (start < 0 || start >= GetLength()) {
        start = -1;
        return CString();
    }
    std::string_view d(delims ? delims : "");
    size_t b = m_s.find_first_not_of(d, static_cast<size_t>(start));
    if (b == std::string::npos) {
        start = -1;
        return CString();
    }
    size_t e = m_s.find_first_of(d, b);
    if (e == std::string::npos) e = m_s.size();
    // Steps over the delimiter that ended the token. After a token that reaches the end, start
    // lies past the length, so the next call reports -1.
    start = static_cast<int>(std::min(e + 1, m_s.size() + 1));
    return CString(m_s.substr(b, e - b));
}

int CString::Replace(char from, char to)
{
    int n = 0;
    for (char& c : m_s)
        if (c == from) { c = to; ++n; }
    return n;
}

int CString::Replace(const char* from, const char* to)
{
    // An empty search text would match at every position and the loop below would not end.
    if (!from || !*from) return 0;
    std::string f(from), t(to ? to : "");
    int n = 0;
    size_t p = 0;
    while ((p = m_s.find(f, p)) != std::string::npos) {
        m_s.replace(p, f.size(), t);
        // Continues behind the inserted text, so a replacement containing the search text is not
        // replaced again: "a" to "aa" turns "aba" into "aabaa" and returns 2.
        p += t.size();
        ++n;
    }
    return n;
}

int CString::Remove(char c)
{
    auto before = m_s.size();
    // std::remove only moves the kept bytes forward; erase then cuts off the leftover tail.
    m_s.erase(std::remove(m_s.begin(), m_s.end(), c), m_s.end());
    return static_cast<int>(before - m_s.size());
}

int CString::Insert(int index, char c)
{
    index = std::clamp(index, 0, GetLength());
    m_s.insert(m_s.begin() + index, c);
    return GetLength();
}

int CString::Insert(int index, const char* s)
{
    index = std::clamp(index, 0, GetLength());
    m_s.insert(static_cast<size_t>(index), s ? s : "");
    return GetLength();
}

int CString::Delete(int index, int count)
{
    // A negative index counts as 0 without shortening count, and an index past the end deletes
    // nothing.
    if (index < 0) index = 0;
    if (index < GetLength() && count > 0)
        m_s.erase(static_cast<size_t>(index), static_cast<size_t>(std::min(count, GetLength() - index)));
    return GetLength();
}

CString& CString::MakeUpper()
{
    // The cast to unsigned char is required, since toupper is undefined for negative values other
    // than EOF, and bytes of multi-byte characters may be negative as char.
    for (char& c : m_s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return *this;
}

CString& CString::MakeLower()
{
    for (char& c : m_s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return *this;
}

CString& CString::MakeReverse()
{
    std::reverse(m_s.begin(), m_s.end());
    return *this;
}

static const char* const kSpace = " \t\r\n\v\f";

CString& CString::Trim() { return TrimLeft().TrimRight(); }
CString& CString::Trim(char c) { return TrimLeft(c).TrimRight(c); }
CString& CString::Trim(const char* chars) { return TrimLeft(chars).TrimRight(chars); }
CString& CString::TrimLeft() { return TrimLeft(kSpace); }
CString& CString::TrimRight() { return TrimRight(kSpace); }
CString& CString::TrimLeft(char c)
{
    const char s[2] = {c, 0};
    return TrimLeft(s);
}
CString& CString::TrimRight(char c)
{
    const char s[2] = {c, 0};
    return TrimRight(s);
}
CString& CString::TrimLeft(const char* chars)
{
    // If the string consists only of trimmed characters the search gives npos, and erase(0, npos)
    // empties it.
    m_s.erase(0, m_s.find_first_not_of(chars ? chars : ""));
    return *this;
}
CString& CString::TrimRight(const char* chars)
{
    auto p = m_s.find_last_not_of(chars ? chars : "");
    m_s.erase(p == std::string::npos ? 0 : p + 1);
    return *this;
}

// Formats in two passes, the first only measuring the length. An empty result or a formatting
// error leaves the string empty.
void CString::FormatV(const char* fmt, va_list args)
{
    // uselocale affects the calling thread alone; the previous locale is put back before
    // returning.
    locale_t old = uselocale(platform::CLocale());
    va_list copy;
    // A va_list can be walked only once, so the measuring pass uses a copy and the writing pass
    // the original.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string out;
    if (n > 0) {
        // vsnprintf also writes a terminating null, so one extra byte is reserved and then cut off
        // again.
        out.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(out.data(), out.size(), fmt, args);
        out.resize(static_cast<size_t>(n));
    }
    uselocale(old);
    // Assigned last, because an argument may point into this string's own buffer, as in
    // s.Format("%s!", s.GetString()).
    m_s = std::move(out);
}

void CString::Format(const char* fmt, ...)
{
    va_list a;
    va_start(a, fmt);
    FormatV(fmt, a);
    va_end(a);
}

void CString::AppendFormat(const char* fmt, ...)
{
    CString tail;
    va_list a;
    va_start(a, fmt);
    tail.FormatV(fmt, a);
    va_end(a);
    m_s += tail.m_s;
}

int CString::Compare(const char* s) const
{
    // The result is reduced to -1, 0 or 1, since strcmp promises only the sign.
    int r = std::strcmp(m_s.c_str(), s ? s : "");
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CString::CompareNoCase(const char* s) const
{
    int r = strcasecmp(m_s.c_str(), s ? s : "");
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

std::u16string CString::ToUtf16() const { return platform::Utf8ToUtf16(m_s); }

CString CString::FromUtf16(const std::u16string& s) { return CString(platform::Utf16ToUtf8(s)); }

CString CString::FromAnsi(const std::string& bytes)
{
    std::u16string u;
    u.reserve(bytes.size());
    // Only 0x80 to 0x9F need the table; other bytes equal their code point, so 0xE4 becomes U+00E4
    // and then the UTF-8 bytes C3 A4.
    for (unsigned char c : bytes)
        u.push_back(c >= 0x80 && c < 0xA0 ? platform::kCp1252High[c - 0x80] : static_cast<char16_t>(c));
    return FromUtf16(u);
}
