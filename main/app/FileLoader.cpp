#include "main/app/FileLoader.h"

#include <bit>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <mutex>

#include <sys/mman.h>
#include <unistd.h>

#include "main/mechanism/MemMapFile.h"
#include "platform/core/Paths.h"

static_assert(std::endian::native == std::endian::little, "binary STL records are read in place");

namespace tessarin {

FileLoaderServices& GetFileLoaderServices()
{
    static FileLoaderServices services;
    return services;
}

namespace {
std::mutex g_logMutex;
std::vector<CString> g_log;
}  // namespace

std::vector<CString> TakeFileLoaderLog()
{
    std::lock_guard<std::mutex> lock(g_logMutex);
    std::vector<CString> out;
    out.swap(g_log);
    return out;
}

CString CompassPath()
{
    return platform::JoinPath(platform::JoinPath(platform::ResourceFolder(), "main"),
                              "Compass.stl");
}

double ParseStlNumber(const BYTE* p, const BYTE* end, size_t* consumed)
{
    // The single-precision powers of ten the fraction is scaled by.
    static const float kTenths[16] = {1.0f,  0.1f,  0.01f,  0.001f, 1e-4f,  1e-5f,  1e-6f,  1e-7f,
                                      1e-8f, 1e-9f, 1e-10f, 1e-11f, 1e-12f, 1e-13f, 1e-14f, 1e-15f};
    auto isDigit = [&](const BYTE* q) { return q < end && *q >= '0' && *q <= '9'; };
    const BYTE* q = p;
    bool negative = false;
    if (q < end && (*q == '-' || *q == '+')) {
        negative = *q == '-';
        ++q;
    }
    bool any = false;
    // Kept in a double, so integer parts past 2^32 stay what the text says.
    double value = 0.0;
    while (isDigit(q)) {
        value = value * 10.0 + (*q++ - '0');
        any = true;
    }
    if (q < end && (*q == '.' || (*q == ',' && isDigit(q + 1)))) {
        ++q;
        unsigned long long fraction = 0;
        int digits = 0;
        while (isDigit(q)) {
            if (digits < 15) {
                fraction = fraction * 10 + static_cast<unsigned>(*q - '0');
                ++digits;
            }
            ++q;
            any = true;
        }
        value += static_cast<double>(fraction) * static_cast<double>(kTenths[digits]);
    }
    if (!any) {
        if (consumed) *consumed = 0;
        return 0.0;
    }
    if (q < end && (*q == 'e' || *q == 'E')) {
        const BYTE* e = q + 1;
        bool expNegative = false;
        if (e < end && (*e == '-' || *e == '+')) {
            expNegative = *e == '-';
            ++e;
        }
        if (isDigit(e)) {
            int exponent = 0;
            while (isDigit(e)) {
                if (exponent < 10000) exponent = exponent * 10 + (*e - '0');
                ++e;
            }
            value *= std::pow(10.0, expNegative ? -exponent : exponent);
            q = e;
        }
    }
    if (consumed) *consumed = static_cast<size_t>(q - p);
    return negative ? -value : value;
}

void LoaderShowProgress(int pos, int range)
{
    if (auto& f = GetFileLoaderServices().showProgress) f(pos, range);
}

void LoaderLog(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    CString line;
    line.FormatV(fmt, args);
    va_end(args);
    if (line.GetLength() > 2047) line = line.Left(2047);
    if (auto& f = GetFileLoaderServices().log) {
        f(line);
        return;
    }
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_log.push_back(line);
}

}  // namespace tessarin

namespace {

using tessarin::LoaderLog;
using tessarin::LoaderShowProgress;

// Maps the pages of a large new block in one call, in huge pages where the
// system allows: a mesh's arrays took one page fault per 4 KiB otherwise,
// which cost more than reading the file. The contents stay as they are.
void PrefaultRoom(void* start, size_t bytes)
{
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    if (bytes < (64u << 20) || page == 0) return;
    const uintptr_t from = (reinterpret_cast<uintptr_t>(start) + page - 1) / page * page;
    const uintptr_t to = (reinterpret_cast<uintptr_t>(start) + bytes) / page * page;
    if (to <= from) return;
    void* p = reinterpret_cast<void*>(from);
    madvise(p, to - from, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
    madvise(p, to - from, MADV_POPULATE_WRITE);
#endif
}

template <class T>
void Assign(CArray<T>& to, const std::vector<T>& from)
{
    to.RemoveAll();
    if (from.empty()) return;
    to.SetSize(static_cast<int>(from.size()));
    std::copy(from.begin(), from.end(), to.GetData());
}

bool IsBlank(BYTE c)
{
    return c == ' ' || c == '\t';
}
bool IsDelimiter(BYTE c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0;
}

// The text of the mapped view; the end of the data reads as a zero byte.
struct TextCursor {
    const BYTE* p;
    const BYTE* end;

    BYTE Peek(size_t i = 0) const { return static_cast<size_t>(end - p) > i ? p[i] : 0; }
    bool AtEnd() const { return p >= end || *p == 0; }
    void Advance(size_t n) { p += std::min(n, static_cast<size_t>(end - p)); }
    void SkipBlanks()
    {
        while (p < end && IsBlank(*p)) ++p;
    }
    void SkipWhite()
    {
        while (p < end && (IsBlank(*p) || *p == '\r' || *p == '\n')) ++p;
    }
    bool StartsWith(const char* word) const
    {
        const size_t n = std::strlen(word);
        return static_cast<size_t>(end - p) >= n && std::memcmp(p, word, n) == 0;
    }
    // The keyword, followed by a delimiter or the end of the data.
    bool AtKeyword(const char* word) const
    {
        return StartsWith(word) && IsDelimiter(Peek(std::strlen(word)));
    }
    double Number()
    {
        SkipBlanks();
        size_t used = 0;
        const double v = tessarin::ParseStlNumber(p, end, &used);
        p += used;
        return v;
    }
};

}  // namespace

bool CFileLoader::ReadStl(const CString& path)
{
    m_Vertices.RemoveAll();
    m_Normals.RemoveAll();
    m_Colors.RemoveAll();
    m_bColorOrder = false;

    // Read-only: importing must work on read-only files and on files another
    // program holds open, and must never change the file.
    CMemMapFile map;
    const BYTE* data = nullptr;
    if (map.MapFile(path, TRUE, FILE_SHARE_READ, TRUE, FALSE, 0, 0, nullptr))
        data = static_cast<const BYTE*>(map.Lock(INFINITE));
    if (!data) {
        map.UnMap();
        return false;
    }
    const DWORD length = map.GetLength();

    DWORD start = 0;
    while (start < length && IsBlank(data[start])) ++start;
    bool result;
    if (length - start >= 5 && std::memcmp(data + start, "solid", 5) == 0) {
        result = ReadAsciiStl(data, length, start + 5);
    } else {
        result = ReadBinaryStl(data, length);
        LoaderShowProgress(0, -1);
    }
    map.UnMap();
    map.Unlock();
    return result;
}

bool CFileLoader::ReadAsciiStl(const BYTE* data, DWORD length, DWORD start)
{
    TextCursor c{data + start, data + length};

    c.SkipBlanks();
    const BYTE* nameStart = c.p;
    while (!c.AtEnd() && !IsDelimiter(*c.p) && c.p - nameStart < 79) ++c.p;
    m_Name = CString::FromAnsi(std::string(reinterpret_cast<const char*>(nameStart),
                                           static_cast<size_t>(c.p - nameStart)));
    if (m_Name.IsEmpty()) m_Name = "ASCII STL";

    std::vector<GLPoint> vertices;
    std::vector<GLPoint> normals;
    auto commit = [&] {
        Assign(m_Vertices, vertices);
        Assign(m_Normals, normals);
    };

    // The bar follows the bytes read and moves only when its position changes:
    // repainting it for every token made large text files crawl.
    LoaderShowProgress(0, 1000);
    int shown = 0;
    int facetCounter = 3;
    for (;;) {
        const int pos = static_cast<int>((static_cast<unsigned long long>(c.p - data) * 1000) /
                                         (length ? length : 1));
        if (pos != shown && pos < 1000) {
            shown = pos;
            LoaderShowProgress(pos, -1);
        }
        c.SkipWhite();
        if (c.AtEnd()) {
            // No "endsolid": a binary file whose header starts with "solid".
            m_Vertices.RemoveAll();
            m_Colors.RemoveAll();
            return ReadBinaryStl(data, length);
        }
        if (c.AtKeyword("facet")) {
            if (facetCounter != 0 && facetCounter != 3) {
                LoaderLog("Vertex number incorrect %d !", facetCounter);
                commit();
                return false;
            }
            // A facet that had no vertex at all leaves no normals behind.
            if (facetCounter == 0) normals.resize(normals.size() - 3);
            facetCounter = 0;
            GLPoint normal(0.0, 0.0, 0.0, 0.0);
            c.Advance(6);
            c.SkipBlanks();
            if (c.StartsWith("normal")) {
                c.Advance(7);
                normal.x = c.Number();
                normal.y = c.Number();
                normal.z = c.Number();
            }
            // Three normals per facet, with or without "normal": drawing reads
            // the normal at the vertex's own slot.
            normals.insert(normals.end(), 3, normal);
        } else if (c.AtKeyword("vertex")) {
            if (facetCounter == 3) {
                commit();
                return false;
            }
            ++facetCounter;
            c.Advance(7);
            GLPoint v;
            v.x = c.Number();
            v.y = c.Number();
            v.z = c.Number();
            vertices.push_back(v);
        } else if (c.StartsWith("endsolid")) {
            // A last facet cut short is dropped, vertices and normals both.
            if (facetCounter < 3) {
                vertices.resize(vertices.size() - static_cast<size_t>(facetCounter));
                normals.resize(normals.size() - 3);
            }
            commit();
            LoaderShowProgress(0, -1);
            LoaderLog("Vertex Count %d, index cnt %d ", m_Vertices.GetSize(), m_Normals.GetSize());
            return true;
        } else {
            while (!c.AtEnd() && !IsDelimiter(*c.p)) ++c.p;
        }
    }
}

bool CFileLoader::ReadBinaryStl(const BYTE* data, DWORD length)
{
    m_Vertices.RemoveAll();
    m_Normals.RemoveAll();
    m_bColorOrder = false;
    if (!data || length < 84) return false;

    size_t nameLength = 0;
    while (nameLength < 20 && data[nameLength] != 0) ++nameLength;
    m_Name = CString::FromAnsi(std::string(reinterpret_cast<const char*>(data), nameLength));
    if (m_Name.IsEmpty()) m_Name = "Binary STL";

    static const char kColor[] = "COLOR=";
    for (size_t i = 0; i + 6 <= 80; ++i)
        if (std::memcmp(data + i, kColor, 6) == 0) m_bColorOrder = true;

    DWORD count;
    std::memcpy(&count, data + 80, 4);
    if (count == 0 || static_cast<unsigned long long>(length) < 84ULL + 50ULL * count) return false;
    // Three entries per triangle must fit the arrays' int sizes.
    if (3ULL * count > 0x7FFFFFFFULL) return false;

    // Room for the whole mesh at once, but sized a block of triangles at a
    // time: the block's zeroing and its filling then meet in the cache, where
    // sizing the whole arrays first sent every byte through memory twice.
    const int entries = static_cast<int>(3 * count);
    m_Vertices.SetSize(0, entries);
    m_Normals.SetSize(0, entries);
    constexpr DWORD kBlock = 2048;
    std::vector<GLPoint> colours;

    LoaderShowProgress(0, static_cast<int>(std::min<DWORD>(count, 0x7FFFFFFF)));
    const BYTE* record = data + 84;
    GLPoint* vertex = nullptr;
    GLPoint* normal = nullptr;
    for (DWORD i = 0; i < count; ++i, record += 50) {
        if (i % kBlock == 0) {
            const int filled = static_cast<int>(3 * i);
            const int size = static_cast<int>(3 * std::min<DWORD>(count, i + kBlock));
            m_Vertices.SetSize(size);
            m_Normals.SetSize(size);
            vertex = m_Vertices.GetData() + filled;
            normal = m_Normals.GetData() + filled;
            if (i == 0) {
                PrefaultRoom(m_Vertices.GetData(), sizeof(GLPoint) * static_cast<size_t>(entries));
                PrefaultRoom(m_Normals.GetData(), sizeof(GLPoint) * static_cast<size_t>(entries));
            }
        }
        if (i % 100 == 0) LoaderShowProgress(static_cast<int>(i), -1);
        float f[12];
        std::memcpy(f, record, sizeof f);
        const GLPoint n(f[0], f[1], f[2], 0.0);
        *normal++ = n;
        *normal++ = n;
        *normal++ = n;
        for (int k = 0; k < 3; ++k)
            *vertex++ = GLPoint(f[3 + 3 * k], f[4 + 3 * k], f[5 + 3 * k], 0.0);
        WORD attribute;
        std::memcpy(&attribute, record + 48, 2);
        if (attribute & 0x8000) {
            const double low = (attribute & 31) / 31.0;
            const double mid = ((attribute >> 5) & 31) / 31.0;
            const double high = ((attribute >> 10) & 31) / 31.0;
            const GLPoint colour =
                m_bColorOrder ? GLPoint(low, mid, high, 1.0) : GLPoint(high, mid, low, 1.0);
            colours.insert(colours.end(), 3, colour);
        }
    }
    // Later growth of the arrays is the default one again.
    m_Vertices.SetSize(entries, 0);
    m_Normals.SetSize(entries, 0);
    Assign(m_Colors, colours);
    return (m_bColorOrder && !m_Colors.IsEmpty()) || !m_Vertices.IsEmpty();
}
