/*
 * Builds DXF text from small pieces that return strings and are joined with +. Group writes one
 * code and value pair, the entity functions chain such pairs, Section and Block wrap a body of
 * entities, and Drawing closes the whole with EOF. Nothing is checked or corrected on the way, so
 * a test can also cut the text or pass counts and lists that do not fit together. The order of the
 * pieces in the text is the order in which the reader meets them.
 */
#pragma once
// DXF drawings written as text for the receiver's tests: a header of integer
// variables, tables of layers, blocks and entities, one function per kind.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace dxftext {

// Seventeen significant digits bring any double back unchanged. Whole numbers get no decimal
// point: 10.0 becomes "10", which tests that search the text rely on.
inline std::string Num(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

inline std::string Group(int code, const std::string& value)
{
    return std::to_string(code) + "\n" + value + "\n";
}

// Integer values go through std::to_string and the text overload instead, so they never take the
// floating point format.
inline std::string Group(int code, double value)
{
    return Group(code, Num(value));
}

// Each value is written with code 70, so only integer variables fit here.
inline std::string Header(const std::vector<std::pair<const char*, int>>& ints)
{
    std::string s = Group(0, "SECTION") + Group(2, "HEADER");
    for (const auto& [name, value] : ints) s += Group(9, name) + Group(70, std::to_string(value));
    return s + Group(0, "ENDSEC");
}

inline std::string Section(const char* name, const std::string& body)
{
    return Group(0, "SECTION") + Group(2, name) + body + Group(0, "ENDSEC");
}

inline std::string Layers(const std::vector<const char*>& names)
{
    std::string s = Group(0, "TABLE") + Group(2, "LAYER");
    for (const char* n : names) s += Group(0, "LAYER") + Group(2, n) + Group(70, "0");
    return Section("TABLES", s + Group(0, "ENDTAB"));
}

inline std::string Drawing(const std::string& body)
{
    return body + Group(0, "EOF");
}

inline std::string Line(double x1, double y1, double x2, double y2, const char* layer = "0")
{
    return Group(0, "LINE") + Group(8, layer) + Group(10, x1) + Group(20, y1) + Group(30, 0.0) +
           Group(11, x2) + Group(21, y2) + Group(31, 0.0);
}

// The angles are in degrees, and the arc runs counterclockwise from a1 to a2, as DXF defines it.
inline std::string Arc(double cx, double cy, double r, double a1, double a2)
{
    return Group(0, "ARC") + Group(8, "0") + Group(10, cx) + Group(20, cy) + Group(40, r) +
           Group(50, a1) + Group(51, a2);
}

inline std::string Circle(double cx, double cy, double r)
{
    return Group(0, "CIRCLE") + Group(8, "0") + Group(10, cx) + Group(20, cy) + Group(40, r);
}

// The bulge belongs to the segment that starts at this vertex. It is the tangent of a quarter of
// the arc's angle, so 1 gives a half circle and 0 a straight line.
struct V {
    double x, y, bulge = 0.0;
};

inline std::string LwPolyline(const std::vector<V>& vs, bool closed)
{
    std::string s = Group(0, "LWPOLYLINE") + Group(8, "0") + Group(90, std::to_string(vs.size())) +
                    Group(70, closed ? "1" : "0");
    for (const V& v : vs) {
        s += Group(10, v.x) + Group(20, v.y);
        // Code 42 has to follow the coordinates of its own vertex, as the reader assigns it to the
        // latest one. A straight segment leaves it out.
        if (v.bulge != 0.0) s += Group(42, v.bulge);
    }
    return s;
}

// The counts are taken from the lists and written ahead of them. A clamped cubic with four control
// points needs 4 + 3 + 1 = 8 knots, which is left to the caller.
inline std::string Spline(int degree, int flags, const std::vector<double>& knots,
                          const std::vector<std::pair<double, double>>& controls)
{
    std::string s = Group(0, "SPLINE") + Group(8, "0") + Group(70, std::to_string(flags)) +
                    Group(71, std::to_string(degree)) + Group(72, std::to_string(knots.size())) +
                    Group(73, std::to_string(controls.size())) + Group(74, "0");
    for (double k : knots) s += Group(40, k);
    for (const auto& [x, y] : controls) s += Group(10, x) + Group(20, y) + Group(30, 0.0);
    return s;
}

inline std::string Insert(const char* block, double x, double y, double sx = 1, double sy = 1,
                          double angle = 0)
{
    return Group(0, "INSERT") + Group(8, "0") + Group(2, block) + Group(10, x) + Group(20, y) +
           Group(30, 0.0) + Group(41, sx) + Group(42, sy) + Group(43, 1.0) + Group(50, angle);
}

// The base point is the origin, so an Insert puts the body's coordinates at its own x and y
// without a further shift.
inline std::string Block(const char* name, const std::string& body)
{
    return Group(0, "BLOCK") + Group(8, "0") + Group(2, name) + Group(70, "0") + Group(10, 0.0) +
           Group(20, 0.0) + Group(30, 0.0) + Group(3, name) + body + Group(0, "ENDBLK") +
           Group(8, "0");
}

}  // namespace dxftext
