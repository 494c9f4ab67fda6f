/*
 * Exercises polygon clipping and its triangle-strip variant from small hand-worked squares up to
 * large random operands. The wrappers own the clipper's blocks; a test fills operands through
 * them, runs an operation into a contour or strip result, and compares vertices, areas or
 * checksums. Operands have to come back unchanged even when an allocation fails, which one test
 * forces by swapping the clipper's global allocator. The final tests compare the results with
 * recorded checksums and with the areas found by Clipper.
 */
#include "main/geometry/ScanbeamClipper.h"

#include <gtest/gtest.h>
#include <polyclipping/clipper.hpp>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace {

using Pts = std::vector<ClipVertex>;

// A polygon record that gives its blocks back.
struct Poly {
    ClipPolygon p;
    Poly() = default;
    // The one hole flag applies to each contour listed; contours with differing flags are added
    // one at a time through Add.
    Poly(std::initializer_list<Pts> contours, int hole = 0)
    {
        for (const Pts& c : contours) Add(c, hole);
    }
    ~Poly() { ReleaseClipPolygon(&p); }
    // A copy would share the same blocks, and both destructors would release them.
    Poly(const Poly&) = delete;
    Poly& operator=(const Poly&) = delete;
    void Add(const Pts& c, int hole = 0)
    {
        ClipVertexList list{static_cast<int>(c.size()), const_cast<ClipVertex*>(c.data())};
        ASSERT_TRUE(AddContourToPolygon(&p, &list, hole));
    }
    // Lets a wrapper go straight into the clipper's calls as &poly. The price is that & no longer
    // yields a Poly*, so code that needs one has to use std::addressof.
    ClipPolygon* operator&() { return &p; }
};

struct Strips {
    ClipTristrip t;
    ~Strips() { ReleaseClipTristrip(&t); }
};

Pts Square(double x0, double y0, double x1, double y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// Shoelace sum with the sign dropped, so the direction of the vertices doesn't matter. The modulo
// closes the contour from the last vertex back to the first.
double ContourArea(const ClipVertexList& c)
{
    double a = 0.0;
    for (int i = 0; i < c.count; ++i) {
        const ClipVertex& p = c.vertices[i];
        const ClipVertex& q = c.vertices[(i + 1) % c.count];
        a += p.x * q.y - q.x * p.y;
    }
    return std::fabs(a) / 2.0;
}

// Only the hole flag decides whether a contour adds or subtracts, so this also tests the flags: a
// hole marked as an outer contour would make the area too large.
double RegionArea(const ClipPolygon& p)
{
    double a = 0.0;
    for (int c = 0; c < p.contourCount; ++c)
        a += (p.holeFlags[c] ? -1.0 : 1.0) * ContourArea(p.contours[c]);
    return a;
}

// From the third vertex on, each vertex forms a triangle with the two before it. Winding
// alternates along a strip, so each triangle's area is made positive before it is added. The unit
// square, with 4 vertices, gives 2 triangles of 0.5. Triangles that overlapped would count twice
// and show up as excess area.
double StripArea(const ClipTristrip& t)
{
    double a = 0.0;
    for (int s = 0; s < t.stripCount; ++s) {
        const ClipVertexList& l = t.strips[s];
        for (int i = 2; i < l.count; ++i) {
            const ClipVertex& p = l.vertices[i - 2];
            const ClipVertex& q = l.vertices[i - 1];
            const ClipVertex& r = l.vertices[i];
            a += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) / 2.0;
        }
    }
    return a;
}

Pts VerticesOf(const ClipVertexList& l)
{
    return Pts(l.vertices, l.vertices + l.count);
}

// Strict about order and starting vertex: the same outline begun at another corner fails. The
// count is asserted first so that the loop can't run past want.
void ExpectVertices(const ClipVertexList& l, const Pts& want)
{
    ASSERT_EQ(l.count, static_cast<int>(want.size()));
    for (int i = 0; i < l.count; ++i) {
        EXPECT_DOUBLE_EQ(l.vertices[i].x, want[i].x) << "vertex " << i;
        EXPECT_DOUBLE_EQ(l.vertices[i].y, want[i].y) << "vertex " << i;
    }
}

// Vertex counts per contour, used to show that a call has left its operands as they were.
std::vector<int> Counts(const ClipPolygon& p)
{
    std::vector<int> n;
    for (int c = 0; c < p.contourCount; ++c) n.push_back(p.contours[c].count);
    return n;
}

// The table of expected areas is indexed by these constants' values, while the comparison with
// Clipper goes by position in this array.
const int kOps[] = {ClipDifference, ClipIntersection, ClipXor, ClipUnion};

TEST(ScanbeamClipper, EmptyOperandsGiveEmptyResults)
{
    // Only combinations with an empty result are listed. With one empty operand, union, exclusive
    // or, and a difference with a full subject return the other polygon, which the next test
    // covers.
    Poly none, sq{Square(0, 0, 1, 1)};
    struct Case {
        bool subjEmpty, clipEmpty;
        int op;
    } cases[] = {
        {true, true, ClipDifference},    {true, true, ClipIntersection},
        {true, true, ClipXor},           {true, true, ClipUnion},
        {true, false, ClipDifference},   {true, false, ClipIntersection},
        {false, true, ClipIntersection},
    };
    for (const Case& c : cases) {
        // The result starts with a wrong count and pointers that can't be followed, so a call that
        // read or released the old contents would crash. Callers may therefore pass an
        // uninitialised record, but must release an old result themselves.
        ClipPolygon r{7, reinterpret_cast<int*>(1), reinterpret_cast<ClipVertexList*>(1)};
        EXPECT_TRUE(ClipPolygons(c.op, c.subjEmpty ? &none : &sq, c.clipEmpty ? &none : &sq, &r));
        EXPECT_EQ(r.contourCount, 0);
        EXPECT_EQ(r.holeFlags, nullptr);
        EXPECT_EQ(r.contours, nullptr);
        Strips t;
        EXPECT_TRUE(ClipPolygonsToTristrip(c.op, c.subjEmpty ? &none : &sq,
                                           c.clipEmpty ? &none : &sq, &t.t));
        EXPECT_EQ(t.t.stripCount, 0);
        EXPECT_EQ(t.t.strips, nullptr);
    }
}

TEST(ScanbeamClipper, OneEmptyOperandTracesTheOtherAnew)
{
    Poly none, sq{Square(0, 0, 1, 1)};
    Poly r1;
    ASSERT_TRUE(ClipPolygons(ClipUnion, &sq, &none, &r1));
    ASSERT_EQ(r1.p.contourCount, 1);
    EXPECT_EQ(r1.p.holeFlags[0], 0);
    // The result is a new trace, not a copy: it starts at (1, 0) although the operand starts at
    // (0, 0).
    ExpectVertices(r1.p.contours[0], {{1, 0}, {0, 0}, {0, 1}, {1, 1}});
    // Poly's own operator& makes these entries ClipPolygon pointers, so &*subj below is the plain
    // pointer again.
    for (auto [op, subj, clip] :
         {std::tuple{ClipDifference, &sq, &none}, std::tuple{ClipXor, &none, &sq},
          std::tuple{ClipUnion, &none, &sq}}) {
        Poly r;
        ASSERT_TRUE(ClipPolygons(op, &*subj, &*clip, &r));
        ASSERT_EQ(r.p.contourCount, 1) << "op " << op;
        EXPECT_DOUBLE_EQ(RegionArea(r.p), 1.0);
    }
}

// Both squares carry the same flag, first 0 and then 1, and the result is the same: the inner
// square lies inside two contours, an even number, and so becomes a hole. Input flags don't affect
// the region. The hole comes first in the result.
TEST(ScanbeamClipper, HolesFollowEvenOddWhateverTheirFlags)
{
    for (int flag : {0, 1}) {
        Poly subj, none;
        subj.Add(Square(0, 0, 3, 3), flag);
        subj.Add(Square(1, 1, 2, 2), flag);
        Poly r;
        ASSERT_TRUE(ClipPolygons(ClipUnion, &subj, &none, &r));
        ASSERT_EQ(r.p.contourCount, 2);
        EXPECT_EQ(r.p.holeFlags[0], 1);
        ExpectVertices(r.p.contours[0], {{2, 2}, {1, 2}, {1, 1}, {2, 1}});
        EXPECT_EQ(r.p.holeFlags[1], 0);
        ExpectVertices(r.p.contours[1], {{3, 0}, {0, 0}, {0, 3}, {3, 3}});
    }
}

// Overlapping squares (0,0)-(2,2) and (1,1)-(3,3): contours and strips cover
// the same area for every operation.
TEST(ScanbeamClipper, ContoursAndStripsCoverTheSameRegion)
{
    // Indexed by operation: difference 4 - 1 = 3, intersection 1, exclusive or 4 + 4 - 2 = 6,
    // union 4 + 4 - 1 = 7.
    const double want[] = {3.0, 1.0, 6.0, 7.0};
    for (int op : kOps) {
        Poly a{Square(0, 0, 2, 2)}, b{Square(1, 1, 3, 3)};
        Poly r;
        ASSERT_TRUE(ClipPolygons(op, &a, &b, &r));
        EXPECT_NEAR(RegionArea(r.p), want[op], 1e-12) << "op " << op;
        for (int c = 0; c < r.p.contourCount; ++c) EXPECT_GE(r.p.contours[c].count, 3);
        Strips t;
        ASSERT_TRUE(ClipPolygonsToTristrip(op, &a, &b, &t.t));
        EXPECT_NEAR(StripArea(t.t), want[op], 1e-12) << "op " << op;
        for (int s = 0; s < t.t.stripCount; ++s) EXPECT_GE(t.t.strips[s].count, 3);
    }
}

TEST(ScanbeamClipper, TriangulatesTheUnitSquare)
{
    Poly sq{Square(0, 0, 1, 1)};
    Strips t;
    ASSERT_TRUE(TriangulateClipPolygon(&sq, &t.t));
    ASSERT_EQ(t.t.stripCount, 1);
    // Zigzag order, row by row: the first three vertices make one triangle and the last three the
    // other.
    ExpectVertices(t.t.strips[0], {{0, 0}, {1, 0}, {0, 1}, {1, 1}});
}

TEST(ScanbeamClipper, DisjointBoxesAndTouchingBoxes)
{
    {
        Poly a{Square(0, 0, 1, 1)}, b{Square(5, 5, 6, 6)};
        Poly r;
        ASSERT_TRUE(ClipPolygons(ClipIntersection, &a, &b, &r));
        EXPECT_EQ(r.p.contourCount, 0);
        // The record can be reused without a release here because the empty intersection left no
        // blocks in it.
        ASSERT_TRUE(ClipPolygons(ClipDifference, &a, &b, &r));
        EXPECT_DOUBLE_EQ(RegionArea(r.p), 1.0);
        EXPECT_EQ(Counts(b.p), std::vector<int>{4});  // the pre-test's mark is undone
    }
    {
        // Touching boxes count as overlapping: the clip square that shares
        // the right side still takes part and the difference is unchanged.
        Poly a{Square(0, 0, 1, 1)}, b{Square(1, 0, 2, 1)};
        Poly r;
        ASSERT_TRUE(ClipPolygons(ClipUnion, &a, &b, &r));
        EXPECT_DOUBLE_EQ(RegionArea(r.p), 2.0);
        // The next call overwrites the record without releasing it, so the union's blocks have to
        // go first or they would leak.
        ReleaseClipPolygon(&r);
        ASSERT_TRUE(ClipPolygons(ClipDifference, &a, &b, &r));
        EXPECT_DOUBLE_EQ(RegionArea(r.p), 1.0);
    }
}

// The vertex (0.5, 0) in the middle of a horizontal side disappears from the result. A contour
// lying entirely on y = 2 encloses nothing and yields no contour, yet the operand keeps its 3
// vertices.
TEST(ScanbeamClipper, HorizontalRunsAndFlatContours)
{
    Poly none;
    Poly withRun{{{0, 0}, {0.5, 0}, {1, 0}, {1, 1}, {0, 1}}};
    Poly r;
    ASSERT_TRUE(ClipPolygons(ClipUnion, &withRun, &none, &r));
    ASSERT_EQ(r.p.contourCount, 1);
    ExpectVertices(r.p.contours[0], {{1, 0}, {0, 0}, {0, 1}, {1, 1}});
    Poly flat{{{0, 2}, {1, 2}, {3, 2}}};
    Poly r2;
    ASSERT_TRUE(ClipPolygons(ClipUnion, &flat, &none, &r2));
    EXPECT_EQ(r2.p.contourCount, 0);
    EXPECT_EQ(Counts(flat.p), std::vector<int>{3});
}

TEST(ScanbeamClipper, CoincidentEdgesActAsOne)
{
    // Two identical squares: the union is one square without doubled vertices, and the exclusive
    // or leaves nothing, not even a contour of zero area.
    Poly a{Square(0, 0, 1, 1)}, b{Square(0, 0, 1, 1)};
    Poly u, x, d;
    ASSERT_TRUE(ClipPolygons(ClipUnion, &a, &b, &u));
    ASSERT_EQ(u.p.contourCount, 1);
    EXPECT_EQ(u.p.contours[0].count, 4);
    ASSERT_TRUE(ClipPolygons(ClipXor, &a, &b, &x));
    EXPECT_EQ(x.p.contourCount, 0);
    // Sharing the left side: the difference keeps the right part only.
    Poly c{Square(0, 0, 0.5, 1)};
    ASSERT_TRUE(ClipPolygons(ClipDifference, &a, &c, &d));
    EXPECT_DOUBLE_EQ(RegionArea(d.p), 0.5);
}

// When the result is also an operand, the old blocks are replaced by the new ones. The union in a
// has area 4 + 4 - 1 = 7; b lies wholly within it, so the intersection written to b is 4 again.
TEST(ScanbeamClipper, ResultMayBeAnOperand)
{
    Poly a{Square(0, 0, 2, 2)}, b{Square(1, 1, 3, 3)};
    ASSERT_TRUE(ClipPolygons(ClipUnion, &a, &b, &a));
    EXPECT_DOUBLE_EQ(RegionArea(a.p), 7.0);
    ASSERT_TRUE(ClipPolygons(ClipIntersection, &a, &b, &b));
    EXPECT_DOUBLE_EQ(RegionArea(b.p), 4.0);
    Poly far{Square(10, 10, 11, 11)};
    ASSERT_TRUE(ClipPolygons(ClipIntersection, &far, &b, &far));  // empty, released
    EXPECT_EQ(far.p.contourCount, 0);
    EXPECT_EQ(far.p.contours, nullptr);
}

TEST(ScanbeamClipper, OperandsKeepTheirCounts)
{
    Poly subj, clip;
    subj.Add(Square(0, 0, 2, 2));
    subj.Add(Square(20, 20, 21, 21));  // meets nothing of the clip polygon
    clip.Add(Square(1, 1, 3, 3));
    clip.Add(Square(-9, -9, -8, -8));
    // A contour without vertices is accepted and counted; it has to keep its place with a count of
    // 0 and add nothing to the region.
    clip.Add({});
    for (int op : kOps) {
        Poly r;
        ASSERT_TRUE(ClipPolygons(op, &subj, &clip, &r));
        // Counts are compared after the contour call and again after the strip call, since either
        // could disturb the contours that lie out of the other operand's reach.
        EXPECT_EQ(Counts(subj.p), (std::vector<int>{4, 4}));
        EXPECT_EQ(Counts(clip.p), (std::vector<int>{4, 4, 0}));
        Strips t;
        ASSERT_TRUE(ClipPolygonsToTristrip(op, &subj, &clip, &t.t));
        EXPECT_NEAR(StripArea(t.t), RegionArea(r.p), 1e-9) << "op " << op;
        EXPECT_EQ(Counts(subj.p), (std::vector<int>{4, 4}));
        EXPECT_EQ(Counts(clip.p), (std::vector<int>{4, 4, 0}));
    }
}

TEST(ScanbeamClipper, RefusesCoordinatesThatAreNotNumbers)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    Poly p;
    for (const Pts& bad : {Pts{{0, 0}, {nan, 0}, {1, 1}}, Pts{{0, 0}, {1, inf}, {1, 1}}}) {
        ClipVertexList l{3, const_cast<ClipVertex*>(bad.data())};
        EXPECT_FALSE(AddContourToPolygon(&p, &l, 0));
        // A refused contour isn't appended, not even as an empty entry.
        EXPECT_EQ(p.p.contourCount, 0);
        // Built by hand, as a caller may.
        ClipVertex* v = static_cast<ClipVertex*>(std::malloc(sizeof(ClipVertex) * 3));
        for (int i = 0; i < 3; ++i) v[i] = bad[i];
        // malloc and calloc are used because ReleaseClipPolygon gives these blocks back at the end
        // of the loop. calloc also sets the hole flag to 0.
        ClipPolygon raw{1, static_cast<int*>(std::calloc(1, sizeof(int))),
                        static_cast<ClipVertexList*>(std::malloc(sizeof(ClipVertexList)))};
        raw.contours[0] = {3, v};
        Poly sq{Square(0, 0, 1, 1)};
        ClipPolygon r{5, nullptr, nullptr};
        // Such a polygon bypasses AddContourToPolygon and its check, so the clipping calls have to
        // refuse it too. It is tried as subject here and as clip operand below, and the preset
        // count of 5 has to drop to 0.
        EXPECT_FALSE(ClipPolygons(ClipUnion, &raw, &sq, &r));
        EXPECT_EQ(r.contourCount, 0);
        Strips t;
        EXPECT_FALSE(ClipPolygonsToTristrip(ClipUnion, &sq, &raw, &t.t));
        EXPECT_EQ(t.t.stripCount, 0);
        ReleaseClipPolygon(&raw);
    }
}

// An allocator that fails from the n-th block on.
int g_allowed = 0;
void* Limited(std::size_t n)
{
    // g_allowed counts the blocks still to be granted; once it is used up, each further request
    // fails until a test sets it again.
    if (g_allowed <= 0) return nullptr;
    --g_allowed;
    return std::malloc(n);
}

// Repeats each call with one more block allowed each time, from 0 until it succeeds, so that each
// allocation in turn is the one to fail. After every attempt the operands have to be intact, and a
// failed call must leave an empty result or, where the result is an operand, that operand
// unchanged.
TEST(ScanbeamClipper, OutOfMemoryLosesNothing)
{
    Poly a, b;
    a.Add(Square(0, 0, 2, 2));
    a.Add({{0.5, 0.5}, {1.5, 0.7}, {1.0, 1.5}});
    b.Add(Square(1, 1, 3, 3));
    b.Add(Square(-9, -9, -8, -8));
    for (int op : kOps) {
        for (int variant = 0; variant < 3; ++variant) {
            bool done = false;
            // The limit of 10000 only ends the loop if a call never succeeds; the check on done
            // after it then reports the failure.
            for (int allowed = 0; !done && allowed < 10000; ++allowed) {
                g_allowed = allowed;
                tessarin::SetClipAllocator(&Limited);
                bool ok;
                Poly r;
                Strips t;
                Poly alias;
                if (variant == 0) {
                    ok = ClipPolygons(op, &a, &b, &r);
                } else if (variant == 1) {
                    ok = ClipPolygonsToTristrip(op, &a, &b, &t.t);
                } else {
                    // The operand is built with the normal allocator, so its own blocks can't fail
                    // and don't use up the allowance. The limit is set again just before the call
                    // under test.
                    tessarin::SetClipAllocator(nullptr);
                    alias.Add(Square(0, 0, 2, 2));
                    g_allowed = allowed;
                    tessarin::SetClipAllocator(&Limited);
                    ok = ClipPolygons(op, &alias, &b, &alias);
                }
                // The allocator is global, so it is reset right after the call; otherwise the
                // limit would reach clipper work outside the call being tested.
                tessarin::SetClipAllocator(nullptr);
                EXPECT_EQ(Counts(a.p), (std::vector<int>{4, 3}));
                EXPECT_EQ(Counts(b.p), (std::vector<int>{4, 4}));
                if (!ok) {
                    EXPECT_EQ(r.p.contourCount, 0);
                    EXPECT_EQ(t.t.stripCount, 0);
                    if (variant == 2) {
                        // The operand still holds its own square of 4 vertices: the result
                        // replaces it only once the whole call has succeeded.
                        EXPECT_EQ(Counts(alias.p), std::vector<int>{4});
                    }
                }
                done = ok;
            }
            EXPECT_TRUE(done) << "op " << op << " variant " << variant;
        }
    }
    // A contour that cannot be added leaves the polygon as it was.
    Poly p{Square(0, 0, 1, 1)};
    Pts tri{{0, 0}, {1, 0}, {0, 1}};
    ClipVertexList l{3, tri.data()};
    // Allowances of 0, 1 and 2 all have to fail, so adding a contour takes at least three blocks.
    // Each failure has to leave the polygon with its one contour.
    for (int allowed = 0; allowed < 3; ++allowed) {
        g_allowed = allowed;
        tessarin::SetClipAllocator(&Limited);
        EXPECT_FALSE(AddContourToPolygon(&p, &l, 1));
        tessarin::SetClipAllocator(nullptr);
        ASSERT_EQ(Counts(p.p), std::vector<int>{4});
        EXPECT_EQ(VerticesOf(p.p.contours[0]).size(), 4u);
    }
}

// Random self-crossing operands in general position: strips must cover what
// the contours cover, for every operation.
TEST(ScanbeamClipper, RandomOperandsContoursMatchStrips)
{
    // A fixed seed gives the same operands on every run, so a failure can be found again by the
    // round and operation in its message.
    std::mt19937 rng(12345);
    std::uniform_real_distribution<double> coord(0.0, 8.0);
    for (int round = 0; round < 300; ++round) {
        Poly a, b;
        // std::addressof is needed because Poly's operator& returns a ClipPolygon pointer.
        for (Poly* p : {std::addressof(a), std::addressof(b)}) {
            const int contours = 1 + round % 3;
            for (int c = 0; c < contours; ++c) {
                Pts pts(3 + (round + c) % 5);
                for (ClipVertex& v : pts) v = {coord(rng), coord(rng)};
                p->Add(pts);
            }
        }
        for (int op : kOps) {
            Poly r;
            Strips t;
            ASSERT_TRUE(ClipPolygons(op, &a, &b, &r));
            ASSERT_TRUE(ClipPolygonsToTristrip(op, &a, &b, &t.t));
            for (int c = 0; c < r.p.contourCount; ++c) EXPECT_GE(r.p.contours[c].count, 3);
            for (int s = 0; s < t.t.stripCount; ++s) EXPECT_GE(t.t.strips[s].count, 3);
            // Contours and strips come from separate calls, so equal areas check one against the
            // other without a known answer. The tolerance is absolute; the coordinates stay below
            // 8, which bounds the area by 64.
            EXPECT_NEAR(StripArea(t.t), std::fabs(RegionArea(r.p)), 1e-6)
                << "round " << round << " op " << op;
        }
    }
}

// Operands on a coarse grid: shared vertices, collinear and coincident edges,
// several crossings at one point. The sweep must come through every one of
// them (the strip variant's neighbour searches included) without hanging or
// reading past its tables.
TEST(ScanbeamClipper, DegenerateOperandsRunThrough)
{
    std::mt19937 rng(12345);
    // Only 9 by 9 = 81 points are possible, so coincidences are frequent. Repeated vertices may
    // also occur, and contours may be flat.
    std::uniform_int_distribution<int> coord(0, 8);
    for (int round = 0; round < 300; ++round) {
        Poly a, b;
        for (Poly* p : {std::addressof(a), std::addressof(b)}) {
            const int contours = 1 + round % 3;
            for (int c = 0; c < contours; ++c) {
                Pts pts(3 + (round + c) % 5);
                for (ClipVertex& v : pts) v = {double(coord(rng)), double(coord(rng))};
                p->Add(pts);
            }
        }
        for (int op : kOps) {
            Poly r;
            Strips t;
            ASSERT_TRUE(ClipPolygons(op, &a, &b, &r));
            ASSERT_TRUE(ClipPolygonsToTristrip(op, &a, &b, &t.t));
            // Whatever the operand, no contour or strip in a result may have fewer than 3
            // vertices. Areas aren't compared here.
            for (int c = 0; c < r.p.contourCount; ++c) EXPECT_GE(r.p.contours[c].count, 3);
            for (int s = 0; s < t.t.stripCount; ++s) EXPECT_GE(t.t.strips[s].count, 3);
        }
    }
}

// The clipper's results, contour for contour and vertex for vertex, over a
// table of operands: each group's results fold into one checksum, recorded
// from the sweep as it was before its tables were made to scale. Their areas
// agree with Clipper's.
struct Checksum {
    uint64_t h = 14695981039346656037ull;
    void Add(uint64_t v)
    {
        // Eight steps, lowest byte first; shifting makes the result the same on machines of either
        // byte order.
        for (int i = 0; i < 8; ++i) h = (h ^ ((v >> (8 * i)) & 0xff)) * 1099511628211ull;
    }
    void Add(double d)
    {
        uint64_t v;
        // Copies the bits instead of converting the number, so rounding differences that an
        // EXPECT_NEAR would pass are caught.
        std::memcpy(&v, &d, 8);
        Add(v);
    }
    void Add(const ClipVertexList& l)
    {
        Add(static_cast<uint64_t>(l.count));
        for (int i = 0; i < l.count; ++i) {
            Add(l.vertices[i].x);
            Add(l.vertices[i].y);
        }
    }
};

// Operands for round r of a group.
using Maker = std::function<void(int round, std::mt19937& rng, Poly& a, Poly& b)>;

// Both operands take their numbers from one generator, a completely before b. Changing how many
// numbers are drawn, or in which order, changes the operands that follow and with them the
// recorded checksums.
void RandomContours(int round, std::mt19937& rng, Poly& a, Poly& b, bool grid, int scale)
{
    std::uniform_real_distribution<double> coord(0.0, 8.0);
    std::uniform_int_distribution<int> cell(0, 8);
    for (Poly* p : {std::addressof(a), std::addressof(b)}) {
        const int contours = 1 + round % 3;
        for (int c = 0; c < contours; ++c) {
            // In round 5 contour c = 1 gets 3 + 6 % 5 = 4 vertices, or 48 with a scale of 12.
            Pts pts(static_cast<size_t>(scale * (3 + (round + c) % 5)));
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
         for (Poly* p : {std::addressof(a), std::addressof(b)}) {
             // One to four pairs for each operand, each a square and a smaller one flagged as a
             // hole. Corners lie on whole numbers from 0 to 6, so squares often share edges or
             // overlap.
             for (int k = 0; k < 1 + r % 4; ++k) {
                 // Declarators are evaluated from left to right, so x, y and s are drawn in that
                 // order.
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
         // Squares of side 3 with corners spread over 20 by 20 units overlap more and more as the
         // rounds add to them. Even k goes to b, odd k to a.
         for (int k = 0; k < 20 + 10 * r; ++k) {
             const double x = at(g), y = at(g);
             (k % 2 ? a : b).Add(Square(x, y, x + 3, y + 3));
         }
     },
     0xc786150fe1504b3full, 0x6391aaf732e33954ull},
    {"many scattered squares, many minima at one height", 3,
     [](int r, std::mt19937& g, Poly& a, Poly& b) {
         std::uniform_real_distribution<double> at(0.0, 960.0);
         // Rounds of 300, 500 and 700 squares. k = 27 is a multiple of 3 and lands on the grid at
         // x = 40 * (27 % 24) = 120, y = 40 * (27 % 5) = 80, without drawing a number. k = 0 goes
         // to b and k = 15 to a, and both start at y = 0.
         for (int k = 0; k < 300 + 200 * r; ++k) {
             // Every third square on a coarse grid, so bounds of both
             // operands start at the same heights.
             const double x = k % 3 ? at(g) : 40.0 * (k % 24), y = k % 3 ? at(g) : 40.0 * (k % 5);
             (k % 2 ? a : b).Add(Square(x, y, x + 40, y + 40));
         }
     },
     0x70cc499d1a88f848ull, 0x95abd459869e65fdull},
};

// Converts to Clipper's integer coordinates, rounding to the nearest. Hole flags are dropped,
// which does no harm because the comparison fills by the even-odd rule.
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

TEST(ScanbeamClipperResults, EqualTheRecordedOnes)
{
    for (const Group& g : kGroups) {
        SCOPED_TRACE(g.name);
        // Each group starts from the same seed, so its checksums don't depend on the groups before
        // it. The rounds of a group do share one sequence.
        std::mt19937 rng(2024);
        Checksum contours, strips;
        for (int round = 0; round < g.rounds; ++round) {
            Poly a, b;
            g.make(round, rng, a, b);
            for (int op : kOps) {
                Poly r;
                Strips t;
                // Member access binds before &, so &a.p takes the record's address directly and
                // gives the same pointer as &a.
                ASSERT_TRUE(ClipPolygons(op, &a.p, &b.p, &r.p));
                ASSERT_TRUE(ClipPolygonsToTristrip(op, &a.p, &b.p, &t.t));
                // Counts and hole flags are hashed along with the vertices, so a result with a
                // missing contour or a changed flag can't pass on coordinates alone.
                contours.Add(static_cast<uint64_t>(r.p.contourCount));
                for (int c = 0; c < r.p.contourCount; ++c) {
                    contours.Add(static_cast<uint64_t>(r.p.holeFlags[c]));
                    contours.Add(r.p.contours[c]);
                }
                strips.Add(static_cast<uint64_t>(t.t.stripCount));
                for (int s = 0; s < t.t.stripCount; ++s) strips.Add(t.t.strips[s]);
            }
        }
        EXPECT_EQ(contours.h, g.contours) << std::hex << "0x" << contours.h;
        EXPECT_EQ(strips.h, g.strips) << std::hex << "0x" << strips.h;
    }
}

TEST(ScanbeamClipperResults, AreasAgreeWithClipper)
{
    // Has to list the operations in the same order as kOps, because k indexes both.
    const ClipperLib::ClipType types[] = {ClipperLib::ctDifference, ClipperLib::ctIntersection,
                                          ClipperLib::ctXor, ClipperLib::ctUnion};
    // A scale of 2^24 takes coordinates up to 8 to at most 2^27, with a rounding error of at most
    // half a unit, about 3e-8 before scaling.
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
            c.Execute(types[k], out, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
            // Clipper gives outer contours a positive area and holes a negative one, so the sum is
            // the net area. Both coordinates were scaled, so it is divided by the scale squared.
            double area = 0.0;
            for (const ClipperLib::Path& p : out) area += ClipperLib::Area(p);
            area /= scale * scale;
            EXPECT_NEAR(RegionArea(r.p), area, 1e-6 * (1.0 + std::fabs(area)))
                << "round " << round << " op " << k;
        }
    }
}

}  // namespace
