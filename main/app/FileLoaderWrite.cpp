// The writing side of the loader: one object's own mesh as a text or binary
// STL file, with normals computed from the triangles.
#include <locale.h>
#include <cctype>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "main/app/FileLoader.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/MechanismServices.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/Prompt.h"

namespace {

using tessarin::LoaderShowProgress;

// Numbers are written with a '.', whatever locale the program runs in.
locale_t CNumericLocale()
{
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

class ScopedCLocale {
public:
    ScopedCLocale() : m_old(uselocale(CNumericLocale())) {}
    ~ScopedCLocale() { uselocale(m_old); }
    ScopedCLocale(const ScopedCLocale&) = delete;
    ScopedCLocale& operator=(const ScopedCLocale&) = delete;

private:
    locale_t m_old;
};

// The file's 8-bit characters: Latin-1 letters as themselves, others as '?'.
std::string AnsiOf(const CString& text)
{
    std::string out;
    for (char16_t u : text.ToUtf16())
        out += (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) ? static_cast<char>(u) : '?';
    return out;
}

// Written beside the target and renamed over it when complete, so a failed
// write never leaves a partial file behind.
class StlOutput {
public:
    bool Open(const CString& target)
    {
        const CString path = platform::NormalizePath(target);
        const UINT flags = CFile::modeCreate | CFile::modeWrite | CFile::typeBinary;
        if (m_file.Open(path, flags)) return true;
        const CString folder = platform::FolderOf(path);
        if (folder.IsEmpty() || platform::FolderExists(folder) || !platform::CreateFolders(folder))
            return false;
        return m_file.Open(path, flags) != FALSE;
    }
    void Put(const void* bytes, size_t n)
    {
        m_buffer.append(static_cast<const char*>(bytes), n);
        if (m_buffer.size() >= (1u << 16)) Flush();
    }
    void Put(const std::string& s) { Put(s.data(), s.size()); }
    void Printf(const char* fmt, ...) __attribute__((format(printf, 2, 3)))
    {
        char line[256];
        va_list args;
        va_start(args, fmt);
        const int n = std::vsnprintf(line, sizeof line, fmt, args);
        va_end(args);
        if (n > 0) Put(line, std::min(static_cast<size_t>(n), sizeof line - 1));
    }
    // Writes what is left and renames the file into place; false leaves the
    // target as it was.
    bool Commit()
    {
        Flush();
        if (m_failed) {
            m_file.Abort();
            return false;
        }
        return m_file.Commit();
    }

private:
    // A failed write (a full disk) drops the rest; Commit then discards the file.
    void Flush()
    {
        if (!m_failed && !m_buffer.empty()) {
            try {
                m_file.Write(m_buffer.data(), static_cast<UINT>(m_buffer.size()));
            } catch (CException* e) {
                e->Delete();
                m_failed = true;
            }
        }
        m_buffer.clear();
    }

    bool m_failed = false;

    platform::AtomicFile m_file;
    std::string m_buffer;
};

// The triangles of an object: its index triples, or its vertices three at a
// time when it has no index array. Triples that name a vertex outside the
// array, and a last incomplete triple, are left out.
struct TriangleWalk {
    const C3DObject& obj;
    int vertexCount;
    int slotCount;  // indices, or vertices when there is no index array

    explicit TriangleWalk(const C3DObject& o)
        : obj(o),
          vertexCount(o.m_Vertices.GetSize()),
          slotCount(o.m_Indices.IsEmpty() ? o.m_Vertices.GetSize() : o.m_Indices.GetSize())
    {
    }
    int Triples() const { return (slotCount + 2) / 3; }
    // The three vertices of triple t; false when the triple is left out.
    bool Get(int t, const GLPoint*& a, const GLPoint*& b, const GLPoint*& c) const
    {
        const int first = 3 * t;
        if (first + 3 > slotCount) return false;
        int i[3] = {first, first + 1, first + 2};
        if (!obj.m_Indices.IsEmpty()) {
            const int* idx = obj.m_Indices.GetData() + first;
            i[0] = idx[0];
            i[1] = idx[1];
            i[2] = idx[2];
        }
        for (int k : i)
            if (k < 0 || k >= vertexCount) return false;
        const GLPoint* v = obj.m_Vertices.GetData();
        a = v + i[0];
        b = v + i[1];
        c = v + i[2];
        return true;
    }
};

GLPoint TriangleNormal(const GLPoint& a, const GLPoint& b, const GLPoint& c)
{
    GLPoint n = Cross(b - a, c - a);
    n.Normalize();
    return n;
}

void ReportSkipped()
{
    ShowViewMessage("Failure in STL output.", 0x8F00);
}

}  // namespace

bool CFileLoader::WriteAsciiStl(C3DObject* obj, const CString& path)
{
    if (!obj) return false;
    StlOutput out;
    if (!out.Open(path)) return false;
    ScopedCLocale cLocale;
    // One word, so no reader takes a part of it for a keyword ("vertex",
    // "endsolid") or loses the rest of the line.
    std::string name = AnsiOf(obj->m_Name);
    for (char& c : name)
        if (std::isspace(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) < 0x20)
            c = '_';

    out.Printf("solid %s\r\n", name.c_str());
    const TriangleWalk walk(*obj);
    LoaderShowProgress(0, walk.slotCount);
    bool skipped = false;
    for (int t = 0; t < walk.Triples(); ++t) {
        if (t % 101 == 0) LoaderShowProgress(3 * t, -1);
        const GLPoint *a, *b, *c;
        if (!walk.Get(t, a, b, c)) {
            skipped = true;
            continue;
        }
        const GLPoint n = TriangleNormal(*a, *b, *c);
        out.Printf(" facet normal %.4f %.4f %.4f \r\n outer loop \r\n", n.x, n.y, n.z);
        for (const GLPoint* v : {a, b, c})
            out.Printf(" vertex %.4f %.4f %.4f \r\n", v->x, v->y, v->z);
        out.Put("endloop \r\nendfacet \r\n", 21);
    }
    out.Printf("endsolid %s\r\n", name.c_str());
    LoaderShowProgress(0, -1);
    if (skipped) ReportSkipped();
    return out.Commit();
}

bool CFileLoader::WriteBinaryStl(C3DObject* obj, const CString& path)
{
    if (!obj || obj->m_Vertices.IsEmpty()) return false;
    StlOutput out;
    if (!out.Open(path)) return false;

    if (obj->m_Indices.IsEmpty()) {
        obj->m_Indices.SetSize(obj->m_Vertices.GetSize());
        for (int i = 0; i < obj->m_Indices.GetSize(); ++i) obj->m_Indices[i] = i;
    }
    const TriangleWalk walk(*obj);
    // The count field holds the records that follow, so triangles left out are
    // counted before anything is written.
    DWORD records = 0;
    const GLPoint *a, *b, *c;
    for (int t = 0; t < walk.Triples(); ++t)
        if (walk.Get(t, a, b, c)) ++records;

    char header[84] = {};
    std::memcpy(header, "Binary stl file", 15);
    std::memset(header + 15, ' ', 31);
    std::memcpy(header + 80, &records, 4);
    out.Put(header, sizeof header);

    LoaderShowProgress(0, walk.slotCount);
    for (int t = 0; t < walk.Triples(); ++t) {
        if (t % 101 == 0) LoaderShowProgress(3 * t, -1);
        if (!walk.Get(t, a, b, c)) continue;
        const GLPoint n = TriangleNormal(*a, *b, *c);
        const float f[12] = {
            static_cast<float>(n.x),  static_cast<float>(n.y),  static_cast<float>(n.z),
            static_cast<float>(a->x), static_cast<float>(a->y), static_cast<float>(a->z),
            static_cast<float>(b->x), static_cast<float>(b->y), static_cast<float>(b->z),
            static_cast<float>(c->x), static_cast<float>(c->y), static_cast<float>(c->z)};
        char record[50] = {};
        std::memcpy(record, f, sizeof f);
        out.Put(record, sizeof record);
    }
    LoaderShowProgress(0, -1);
    if (records != static_cast<DWORD>(walk.Triples())) ReportSkipped();
    return out.Commit();
}

bool CFileLoader::SaveStl(C3DObject* obj, bool binary)
{
    platform::FileChoice choice;
    choice.open = false;
    choice.defaultExt = "stl";
    choice.initialName = "*.stl";
    choice.filter = "STL Files(*.stl)|*.stl||";
    if (!platform::Prompts().ChooseFile(choice)) return false;
    CString path = choice.path;
    if (path.Find(".stl") < 0) path += ".stl";
    const bool written = binary ? WriteBinaryStl(obj, path) : WriteAsciiStl(obj, path);
    if (!written) {
        CString text;
        text.Format("Could not write the STL file %s.", path.GetString());
        AfxMessageBox(text, MB_OK);
    }
    return true;
}
