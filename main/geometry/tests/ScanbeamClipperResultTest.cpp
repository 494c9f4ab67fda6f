// The clipper's results, contour for contour and vertex for vertex, over a
// table of operands: each group's results fold into one checksum, recorded
// from the sweep as it was before its tables were made to scale. Their areas
// agree with Clipper's.
#include <gtest/gtest.h>
#include <polyclipping/clipper.hpp>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "main/geometry/ScanbeamClipper.h"

namespace {

using Pts = std::vector<ClipVertex>;

// Owns the clipper's blocks for one polygon and releases them on scope exit. Copying is deleted
// because two owners would release the same blocks.
struct Poly {
    ClipPolygon p;
    Poly() = default;
    ~Poly() { ReleaseClipPolygon(&p); }
    Poly(const Poly&) = delete;
    Poly& operator=(const Poly&) = delete;
    void Add(const Pts& c, int hole = 0)
    {
        // The list borrows the vector's storage; the const_cast is needed because ClipVertexList
        // holds a non-const pointer.
        ClipVertexList list{static_cast<int>(c.size()), const_cast<ClipVertex*>(c.data())};
        ASSERT_TRUE(AddContourToPolygon(&p, &list, hole));
    }
};

struct Strips {
    ClipTristrip t;
    ~Strips() { ReleaseClipTristrip(&t); }
};

// A running 64-bit hash in which order counts: the same values added in another sequence give
// another result, so it pins the order of contours and vertices as well as their coordinates.
struct Checksum {
    uint64_t h = 14695981039346656037ull;
    void Add(uint64_t v)
    {
        // Bytes are taken from the low end by shifting, so the hash doesn't depend on the
        // machine's byte order.
        for (int i = 0; i < 8; ++i) h = (h ^ ((v >> (8 * i)) & 0xff)) * 1099511628211ull;
    }
    // Hashes the bit pattern, not the numeric value: a difference in the last bit shows, and so
    // does -0.0 in place of 0.0.
    void Add(double d)
    {
        uint64_t v;
        std::memcpy(&v, &d, 8);
        Add(v);
    }
    void Add(const ClipVertexList& l)
    {
        // The count goes in first, so the same vertices split differently between contours don't
        // hash alike.
        Add(static_cast<uint64_t>(l.count));
        for (int i = 0; i < l.count; ++i) {
            Add(l.vertices[i].x);
            Add(l.vertices[i].y);
        }
    }
};

Pts Square(double x0, double y0, double x1, double y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// Operands for round r of a group.
using Maker = std::function<void(int round, std::mt19937& rng, Poly& a, Poly& b)>;

// Fills both operands with contours whose number and size follow from the round. Round 4 gives 1 +
// 4 % 3 = 2 contours of 3 + 4 % 5 = 7 and 3 + 5 % 5 = 3 vertices; a scale of 12 makes that 84 and
// 36. Nothing keeps the edges from crossing.
void RandomContours(int round, std::mt19937& rng, Poly& a, Poly& b, bool grid, int scale)
{
    std::uniform_real_distribution<double> coord(0.0, 8.0);
    std::uniform_int_distribution<int> cell(0, 8);
    for (Poly* p : {&a, &b}) {
        const int contours = 1 + round % 3;
        for (int c = 0; c < contours; ++c) {
            Pts pts(static_cast<size_t>(scale * (3 + (round + c) % 5)));
            // Braces evaluate left to right, so x is drawn before y. The recorded checksums depend
            // on this order of draws.
            for (ClipVertex& v : pts)
                v = grid ? ClipVertex{double(cell(rng)), double(cell(rng))}
                         : ClipVertex{coord(rng), coord(rng)};
            p->Add(pts);
        }
    }
}

struct Group {
    const char* name;
    int rounds;
    Maker make;
    uint64_t contours;  // checksum of ClipPolygons' results
    uint64_t strips;    // checksum of ClipPolygonsToTristrip's results
};

const Group kGroups[] = {
    {"random", 200,
     [](int r, std::mt19937& g, Poly& a, Poly& b) { RandomContours(r, g, a, b, false, 1); },
     0xe8bb1f0677de6a59ull, 0x52e482d0f1b3aa2full},
    {"random, many edges", 12,
     [](int r, std::mt19937& g, Poly& a, Poly& b) { RandomContours(r, g, a, b, false, 12); },
     0x372a18faa1ea43fbull, 0x6ab29c0097a53b57ull},
    {"grid: shared and collinear edges", 200,
     [](int r, std::mt19937& g, Poly& a, Poly& b) { RandomContours(r, g, a, b, true, 1); },
     0xadeb0ddab491d89full, 0x22b978d9920f5a7eull},
    {"squares with holes", 40,
     [](int r, std::mt19937& g, Poly& a, Poly& b) {
         std::uniform_int_distribution<int> cell(0, 6);
         for (Poly* p : {&a, &b}) {
             for (int k = 0; k < 1 + r % 4; ++k) {
                 // Draws x, y and then the side, 1 to 3. The 0.25 inset below leaves a hole 0.5 to
                 // 2.5 wide.
                 const double x = cell(g), y = cell(g), s = 1 + cell(g) % 3;
                 p->Add(Square(x, y, x + s, y + s));
                 p->Add(Square(x + 0.25, y + 0.25, x + s - 0.25, y + s - 0.25), 1);
             }
         }
     },
     0xe2695480afd71436ull, 0xa2e0dbe15c894720ull},
    {"overlapping squares", 10,
     [](int r, std::mt19937& g, Poly& a, Poly& b) {
         std::uniform_real_distribution<double> at(0.0, 20.0);
         // Round r has 20 + 10 * r squares, odd k going to a and even k to b, so the last round, r
         // = 9, puts 55 in each.
         for (int k = 0; k < 20 + 10 * r; ++k) {
             const double x = at(g), y = at(g);
             (k % 2 ? a : b).Add(Square(x, y, x + 3, y + 3));
         }
     },
     0xc786150fe1504b3full, 0x6391aaf732e33954ull},
};

// The order matters to the area test, whose list of Clipper operations is matched to this one by
// position.
const int kOps[] = {ClipDifference, ClipIntersection, ClipXor, ClipUnion};

// Sums the shoelace areas, taking the sign from the hole flag and not from the direction of the
// vertices. A 3 by 3 contour with a 1 by 1 hole gives 9 - 1 = 8.
double RegionArea(const ClipPolygon& p)
{
    double a = 0.0;
    for (int c = 0; c < p.contourCount; ++c) {
        const ClipVertexList& l = p.contours[c];
        double s = 0.0;
        for (int i = 0; i < l.count; ++i) {
            const ClipVertex& u = l.vertices[i];
            const ClipVertex& v = l.vertices[(i + 1) % l.count];
            s += u.x * v.y - v.x * u.y;
        }
        a += (p.holeFlags[c] ? -1.0 : 1.0) * std::fabs(s) / 2.0;
    }
    return a;
}

// Clipper works on integer coordinates, so each one is multiplied by scale and rounded to the
// nearest integer.
ClipperLib::Paths Scaled(const ClipPolygon& p, double scale)
{
    ClipperLib::Paths out;
    for (int c = 0; c < p.contourCount; ++c) {
        ClipperLib::Path path;
        for (int i = 0; i < p.contours[c].count; ++i)
            path.emplace_back(std::llround(p.contours[c].vertices[i].x * scale),
                              std::llround(p.contours[c].vertices[i].y * scale));
        out.push_back(path);
    }
    return out;
}

}  // namespace

TEST(ScanbeamClipperResults, EqualTheRecordedOnes)
{
    for (const Group& g : kGroups) {
        SCOPED_TRACE(g.name);
        // Seeding anew for each group keeps the groups independent: adding or reordering groups
        // leaves the other checksums valid. Within a group the rounds share one sequence, so
        // changing the draws of one round alters those after it.
        std::mt19937 rng(2024);
        Checksum contours, strips;
        for (int round = 0; round < g.rounds; ++round) {
            Poly a, b;
            g.make(round, rng, a, b);
            for (int op : kOps) {
                Poly r;
                Strips t;
                ASSERT_TRUE(ClipPolygons(op, &a.p, &b.p, &r.p));
                ASSERT_TRUE(ClipPolygonsToTristrip(op, &a.p, &b.p, &t.t));
                contours.Add(static_cast<uint64_t>(r.p.contourCount));
                for (int c = 0; c < r.p.contourCount; ++c) {
                    contours.Add(static_cast<uint64_t>(r.p.holeFlags[c]));
                    contours.Add(r.p.contours[c]);
                }
                strips.Add(static_cast<uint64_t>(t.t.stripCount));
                for (int s = 0; s < t.t.stripCount; ++s) strips.Add(t.t.strips[s]);
            }
        }
        // A mismatch prints the new checksum in hex, in the form the table uses.
        EXPECT_EQ(contours.h, g.contours) << std::hex << "0x" << contours.h;
        EXPECT_EQ(strips.h, g.strips) << std::hex << "0x" << strips.h;
    }
}

TEST(ScanbeamClipperResults, AreasAgreeWithClipper)
{
    const ClipperLib::ClipType types[] = {ClipperLib::ctDifference, ClipperLib::ctIntersection,
                                          ClipperLib::ctXor, ClipperLib::ctUnion};
    const double scale = 1 << 24;
    std::mt19937 rng(99);
    for (int round = 0; round < 60; ++round) {
        Poly a, b;
        RandomContours(round, rng, a, b, false, 1 + round % 6);
        for (int k = 0; k < 4; ++k) {
            Poly r;
            ASSERT_TRUE(ClipPolygons(kOps[k], &a.p, &b.p, &r.p));
            ClipperLib::Clipper c;
            c.AddPaths(Scaled(a.p, scale), ClipperLib::ptSubject, true);
            c.AddPaths(Scaled(b.p, scale), ClipperLib::ptClip, true);
            ClipperLib::Paths out;
            // Even-odd filling for both operands matches the clipper under test, for which
            // overlapping contours of one operand cancel out.
            c.Execute(types[k], out, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
            double area = 0.0;
            // Clipper's areas are signed, holes negative, so the plain sum is the net area.
            for (const ClipperLib::Path& p : out) area += ClipperLib::Area(p);
            area /= scale * scale;
            // The tolerance grows with the area: for an area of 30 it is 1e-6 * 31 = 3.1e-5. The
            // constant part keeps it above zero for empty results.
            EXPECT_NEAR(RegionArea(r.p), area, 1e-6 * (1.0 + std::fabs(area)))
                << "round " << round << " op " << k;
        }
    }
}
