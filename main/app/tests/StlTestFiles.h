/*
 * Builds binary STL data in memory, reads and writes whole files, and fills an object with a
 * closed cube for the tests.
 */
#pragma once
// Small STL fixtures written byte by byte, independent of the writers under test.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "main/mechanism/3DObject.h"

namespace stltest {

struct Tri {
    float n[3];
    float v[9];
    std::uint16_t attribute = 0;
};

// The default count stands for the real number of triangles. Any other value is written as given,
// so a test can make the count disagree with the records.
inline std::string BinaryStl(const std::vector<Tri>& tris, const std::string& header80 = {},
                             std::uint32_t count = UINT32_MAX)
{
    std::string s(80, '\0');
    // Longer headers are cut at 80 bytes and shorter ones keep zeros behind them.
    std::memcpy(s.data(), header80.data(), std::min<size_t>(80, header80.size()));
    const std::uint32_t n = count == UINT32_MAX ? static_cast<std::uint32_t>(tris.size()) : count;
    s.append(reinterpret_cast<const char*>(&n), 4);
    for (const Tri& t : tris) {
        // The fields are appended one by one because a record is 50 bytes, while the struct is
        // padded to a multiple of four.
        s.append(reinterpret_cast<const char*>(t.n), 12);
        s.append(reinterpret_cast<const char*>(t.v), 36);
        s.append(reinterpret_cast<const char*>(&t.attribute), 2);
    }
    return s;
}

inline Tri SimpleTri(float z = 0.0f, std::uint16_t attribute = 0)
{
    return Tri{{0, 0, 1}, {0, 0, z, 1, 0, z, 0, 1, z}, attribute};
}

inline void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The unit cube as 8 vertices and 12 triangles, counter-clockwise from outside.
inline void MakeCube(C3DObject& obj, double size = 1.0)
{
    const double s = size;
    const GLPoint v[8] = {{0, 0, 0, 0}, {s, 0, 0, 0}, {s, s, 0, 0}, {0, s, 0, 0},
                          {0, 0, s, 0}, {s, 0, s, 0}, {s, s, s, 0}, {0, s, s, 0}};
    const int f[36] = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                       1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7};
    // Only vertices and indices are replaced; the name and the rest of the object stay as they
    // were.
    obj.m_Vertices.RemoveAll();
    obj.m_Indices.RemoveAll();
    for (const GLPoint& p : v) obj.m_Vertices.Add(p);
    for (int i : f) obj.m_Indices.Add(i);
}

}  // namespace stltest
