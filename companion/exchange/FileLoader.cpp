/*
 * Reads STL data, text or binary, into flat lists of corners and normals, and writes a group's
 * triangles back in either form. ImportStlBytes tries the text form first and hands over to
 * ReadBinaryStl when the data does not hold up as text. MakeGroup then copies the lists into a new
 * group, so an import has to come before it. Export builds the complete file in memory through
 * ForEachTriangle and only then writes it. The text routines move a pointer through NUL-terminated
 * text, and that NUL is what stops them at the end.
 */
#include "companion/exchange/FileLoader.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "companion/document/CadGroup.h"
#include "companion/document/Drawing.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/SettingsStore.h"
#include "platform/ui/FileDialog.h"

bool StlIsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool StlIsLineEnd(char c)
{
    // Counting NUL as a line end lets loops that run up to a separator stop at the end of the
    // text.
    return c == '\0' || c == '\n' || c == '\r';
}

bool StlIsSeparator(char c)
{
    return StlIsBlank(c) || StlIsLineEnd(c);
}

// Moves the caller's pointer and tells whether anything is left on the line.
bool StlSkipBlanks(const char*& p)
{
    while (StlIsBlank(*p)) ++p;
    return !StlIsLineEnd(*p);
}

bool StlSkipWhitespace(const char*& p)
{
    while (StlIsBlank(*p) || *p == '\n' || *p == '\r') ++p;
    return *p != '\0';
}

const char* StlParseDigits(const char* p, double& value, int& used, int limit)
{
    value = 0.0;
    used = 0;
    while (*p >= '0' && *p <= '9') {
        // Digits past the limit are stepped over but not counted, so used always matches the
        // digits held in value. A limit of 0 or less takes them all.
        if (limit <= 0 || used < limit) {
            value = value * 10.0 + (*p - '0');
            ++used;
        }
        ++p;
    }
    return p;
}

// There is no failure result: text without digits gives 0. The sign is applied last, so "-0.5"
// keeps it although its integer part is 0.
const char* StlParseNumber(const char* p, double& value)
{
    bool negative = false;
    if (*p == '-' || *p == '+') {
        negative = *p == '-';
        ++p;
    }
    double integer = 0.0;
    int used = 0;
    p = StlParseDigits(p, integer, used);
    double v = integer;
    // A comma is a decimal mark only with a digit right behind it: "1,5" reads as 1.5, while "1,
    // 5" stops at the comma.
    if (*p == '.' || (*p == ',' && p[1] >= '0' && p[1] <= '9')) {
        double fraction = 0.0;
        int n = 0;
        p = StlParseDigits(p + 1, fraction, n, 15);
        // Dividing by ten to the digits used places the fraction: "25" is 25 / 100 = 0.25.
        if (n > 0) v += fraction / std::pow(10.0, n);
    }
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        bool expNegative = false;
        if (*q == '-' || *q == '+') {
            expNegative = *q == '-';
            ++q;
        }
        double exponent = 0.0;
        int n = 0;
        q = StlParseDigits(q, exponent, n, 6);
        // The exponent counts only if it has digits. For "2e" the value is 2 and p stays on the
        // "e"; "2.5e-2" gives 0.025.
        if (n > 0) {
            v *= std::pow(10.0, expNegative ? -exponent : exponent);
            p = q;
        }
    }
    value = negative ? -v : v;
    return p;
}

namespace {

bool StartsWith(const char* p, const char* word)
{
    return std::strncmp(p, word, std::strlen(word)) == 0;
}

bool KeywordAt(const char* p, const char* word)
{
    // The separator test keeps a longer word that merely begins with the keyword from matching.
    // Reading behind the word stays in the text, since after a match the next character is at
    // worst the NUL.
    return StartsWith(p, word) && StlIsSeparator(p[std::strlen(word)]);
}

const char* ReadPoint(const char* p, GLPoint& out)
{
    double v[3];
    for (double& d : v) {
        // Blanks are skipped but line ends are not, so a coordinate missing from the line reads as
        // 0 instead of being taken from the next one.
        StlSkipBlanks(p);
        p = StlParseNumber(p, d);
    }
    out = GLPoint(v[0], v[1], v[2], 0.0);
    return p;
}

float FloatAt(const unsigned char* p)
{
    float f;
    // Copied byte by byte because 50-byte records leave floats unaligned: the second record starts
    // at offset 134.
    std::memcpy(&f, p, 4);
    return f;
}

// Little-endian storage is what the file format fixes; the hosts we build for
// are little-endian too.
void PutU32(std::string& out, std::uint32_t v)
{
    char b[4];
    std::memcpy(b, &v, 4);
    out.append(b, 4);
}

bool WriteFileMakingFolder(const CString& path, const std::string& bytes)
{
    // With an error code the file system calls do not throw; a folder that could not be made shows
    // up as a failed write below.
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path.GetString()).parent_path();
    if (!parent.empty() && !std::filesystem::exists(parent, ec))
        std::filesystem::create_directories(parent, ec);
    return platform::WriteWholeFileAtomic(path, bytes);
}

// The triangles of the group through its index list, which a plain list gets
// filled with 0 .. n-1. Bad triples are skipped, with one message.
template <class Emit>
void ForEachTriangle(VCadGroup* group, Emit emit)
{
    // A reference to the group's own list, so the filled-in indices stay with the group after the
    // export.
    std::vector<int>& idx = group->solidIndices;
    const std::vector<GLPoint>& pts = group->solidVertices;
    if (idx.empty()) {
        idx.resize(pts.size());
        for (size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<int>(i);
    }
    const int n = static_cast<int>(pts.size());
    const int range = static_cast<int>(idx.size());
    SetFrameProgress(0, range);
    bool reported = false;
    // An incomplete triple at the end of the list is left out.
    for (size_t i = 0, t = 0; i + 2 < idx.size(); i += 3, ++t) {
        if (t % 101 == 0) SetFrameProgress(static_cast<int>(i), range);
        const int a = idx[i], b = idx[i + 1], c = idx[i + 2];
        if (a < 0 || a >= n || b < 0 || b >= n || c < 0 || c >= n) {
            if (!reported) ShowViewMessage(CFileLoader::kOutputFailure);
            reported = true;
            continue;
        }
        const GLPoint& p0 = pts[a];
        const GLPoint& p1 = pts[b];
        const GLPoint& p2 = pts[c];
        // The normal follows from the corner order by the right-hand rule, not from solidNormals:
        // corners (0,0,0), (1,0,0), (0,1,0) give (0,0,1).
        GLPoint normal = Cross(p1 - p0, p2 - p0);
        normal.Normalize();
        emit(normal, p0, p1, p2);
    }
    SetFrameProgress(0, range);
}

void AppendFixed4(std::string& out, double v)
{
    char buf[64];
    // to_chars writes a decimal point whatever the locale, which the text format needs.
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 4);
    out.append(buf, r.ptr);
}

void AppendTriple(std::string& out, const char* lead, const GLPoint& p)
{
    out += lead;
    AppendFixed4(out, p.x);
    out += ' ';
    AppendFixed4(out, p.y);
    out += ' ';
    AppendFixed4(out, p.z);
    out += " \r\n";
}

}  // namespace

bool CFileLoader::ImportStl(const CString& path)
{
    // Cleared before reading, so that after a failed read MakeGroup returns null instead of
    // building a group from the previous file.
    Vertices.clear();
    Normals.clear();
    std::string data;
    if (!platform::ReadWholeFile(path, data)) return false;
    return ImportStlBytes(data);
}

bool CFileLoader::ImportStlBytes(const std::string& data)
{
    Vertices.clear();
    Normals.clear();
    // c_str ends the text with a NUL, which every token routine stops at.
    const char* p = data.c_str();
    StlSkipBlanks(p);
    if (!StartsWith(p, "solid")) return ReadBinaryStl(data.data(), data.size());
    p += 5;
    StlSkipBlanks(p);
    const char* name = p;
    while (!StlIsSeparator(*p) && p - name < 79) ++p;
    SolidName = p > name ? CString(std::string(name, p)) : CString("ASCII STL");
    while (!StlIsSeparator(*p)) ++p;

    SetFrameProgress(0, 100);
    // Counts the corners of the current facet. Starting at 3 means no facet is open, so a "vertex"
    // ahead of the first "facet" fails, as does a fourth one within a facet.
    int corners = 3;
    for (;;) {
        if (!StlSkipWhitespace(p)) {
            // No "endsolid": a binary file whose header begins with "solid".
            Vertices.clear();
            return ReadBinaryStl(data.data(), data.size());
        }
        if (KeywordAt(p, "facet")) {
            // A new facet may follow a complete one or one without corners; 1 or 2 corners end the
            // import.
            if (corners != 0 && corners != 3) return false;
            p += 5;
            // Steps over the separator, but never past the closing NUL.
            if (*p) ++p;
            corners = 0;
            StlSkipBlanks(p);
            if (StartsWith(p, "normal")) {
                p += 6;
                if (*p) ++p;
                GLPoint n;
                p = ReadPoint(p, n);
                // One copy for each corner, so the normals run parallel to the vertices.
                Normals.insert(Normals.end(), 3, n);
            }
        } else if (KeywordAt(p, "vertex")) {
            if (corners == 3) return false;
            ++corners;
            p += 6;
            if (*p) ++p;
            GLPoint v;
            p = ReadPoint(p, v);
            Vertices.push_back(v);
        } else if (StartsWith(p, "endsolid")) {
            // Reading ends at the first "endsolid"; whatever follows it is ignored.
            break;
        } else {
            while (!StlIsSeparator(*p)) ++p;
        }
    }
    SetFrameProgress(0, 100);
    return true;
}

bool CFileLoader::ReadBinaryStl(const char* data, size_t size)
{
    Vertices.clear();
    Normals.clear();
    const size_t nameBytes = size < 20 ? size : 20;
    // The name is looked for in the first 20 bytes at most and ends at a NUL; strnlen keeps
    // shorter data within its size.
    const std::string header(data, strnlen(data, nameBytes));
    SolidName = header.empty() ? CString("Binary STL") : CString(header);
    // 80 header bytes and a 4-byte triangle count come before the first record.
    if (size < 84) return false;
    std::uint32_t n;
    std::memcpy(&n, data + 80, 4);
    // 64-bit sums: 84 + 50 × N cannot wrap.
    if (static_cast<std::uint64_t>(size) < 84ull + 50ull * n || n == 0) return false;
    const int range = static_cast<int>(n / 1000);
    SetFrameProgress(0, range);
    // Memory is reserved only after the count has been checked against the real size, so a wrong
    // count cannot ask for a huge block.
    Vertices.reserve(3ull * n);
    Normals.reserve(3ull * n);
    const auto* rec = reinterpret_cast<const unsigned char*>(data) + 84;
    for (std::uint32_t i = 0; i < n; ++i, rec += 50) {
        if (i % 1000 == 0) SetFrameProgress(static_cast<int>(i / 1000), range);
        const GLPoint normal(FloatAt(rec), FloatAt(rec + 4), FloatAt(rec + 8), 0.0);
        Normals.insert(Normals.end(), 3, normal);
        for (int k = 0; k < 3; ++k) {
            // A record holds 12 bytes of normal, three corners of 12 bytes and 2 more bytes, 50 in
            // all; corner 2 starts at offset 36.
            const unsigned char* v = rec + 12 + 12 * k;
            Vertices.emplace_back(FloatAt(v), FloatAt(v + 4), FloatAt(v + 8), 0.0);
        }
    }
    return !Vertices.empty();
}

// Copies the lists, so the loader keeps its own, and the drawing's group list receives the new
// group. Returns null and leaves the drawing alone when there are no vertices.
VCadGroup* CFileLoader::MakeGroup(CDrawing& drawing)
{
    if (Vertices.empty()) return nullptr;
    auto* g = new VCadGroup;
    g->solidVertices = Vertices;
    g->solidNormals = Normals;
    g->solidIndices = Indices;
    g->solid.solidMode = 2;
    drawing.m_Groups.push_back(g);
    g->hasOutline = true;
    SetFrameProgress(0, 0);
    return g;
}

// The result tells whether the dialog was accepted, not whether the file was written; a failed
// write is reported by a message.
bool CFileLoader::ExportStl(VCadGroup* group, bool binary)
{
    auto& settings = platform::SettingsStore::Current();
    const CString folder = settings.GetString("Settings", "STLPath",
                                              platform::JoinPath(g_PlumoWorkFolder, "STLs") + "/");
    CFileDialog dlg(FALSE, "stl", "*.stl", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    "STL Files(*.stl)|*.stl|");
    dlg.m_ofn.lpstrInitialDir = folder;
    if (dlg.DoModal() != IDOK) return false;
    CString path = dlg.GetPathName();
    // Stored before the write, so the folder is remembered even if writing fails.
    settings.WriteString("Settings", "STLPath", CPlumoDoc::FolderToRemember(path));
    // "part.STL" is already an STL file name.
    CString lower = path;
    lower.MakeLower();
    if (lower.Find(".stl") < 0) path += ".stl";
    const bool written = binary ? WriteBinaryStl(path, group) : WriteAsciiStl(path, group);
    if (!written && group && !group->solidVertices.empty()) ShowViewMessage(kNotCreated);
    return true;
}

void CFileLoader::WriteFloat3(std::string& out, const GLPoint& p)
{
    // Coordinates are narrowed to 4-byte floats, 12 bytes a point, as the binary format requires.
    const float v[3] = {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
    out.append(reinterpret_cast<const char*>(v), sizeof v);
}

std::string CFileLoader::BinaryStlBytes(VCadGroup* group)
{
    // 15 + 31 + 34 characters make the 80-byte header. It does not begin with "solid", so
    // ImportStlBytes takes the file as binary.
    std::string out = "Binary stl file" + std::string(31, ' ') + std::string(34, '\0');
    // Holds the place of the count, which is known only after the triangles have been visited.
    PutU32(out, 0);
    std::uint32_t written = 0;
    ForEachTriangle(group,
                    [&](const GLPoint& n, const GLPoint& a, const GLPoint& b, const GLPoint& c) {
                        WriteFloat3(out, n);
                        WriteFloat3(out, a);
                        WriteFloat3(out, b);
                        WriteFloat3(out, c);
                        // Two closing bytes bring the record to 50.
                        out.append(2, '\0');
                        ++written;
                    });
    // The count names the facets written, so a skipped triangle leaves a file
    // every reader takes whole.
    std::memcpy(out.data() + 80, &written, 4);
    return out;
}

// Coordinates are rounded to four decimals, so corners closer together than that can become equal
// in the text.
std::string CFileLoader::AsciiStlText(VCadGroup* group)
{
    std::string out = "solid ZarnSTL\r\n";
    ForEachTriangle(group,
                    [&](const GLPoint& n, const GLPoint& a, const GLPoint& b, const GLPoint& c) {
                        AppendTriple(out, " facet normal ", n);
                        out += " outer loop \r\n";
                        AppendTriple(out, " vertex ", a);
                        AppendTriple(out, " vertex ", b);
                        AppendTriple(out, " vertex ", c);
                        out += "endloop \r\nendfacet \r\n";
                    });
    out += "endsolid ZarnSTL\r\n";
    return out;
}

bool CFileLoader::WriteBinaryStl(const CString& path, VCadGroup* group)
{
    // Refused before any folder is made or an existing file replaced.
    if (!group || group->solidVertices.empty()) return false;
    return WriteFileMakingFolder(path, BinaryStlBytes(group));
}

bool CFileLoader::WriteAsciiStl(const CString& path, VCadGroup* group)
{
    if (!group || group->solidVertices.empty()) return false;
    return WriteFileMakingFolder(path, AsciiStlText(group));
}
