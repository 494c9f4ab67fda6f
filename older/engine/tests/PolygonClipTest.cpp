// The program's own polygon difference on hand-made cases, and its areas
// beside Clipper's even-odd difference on random self-crossing polygons.
#include <gtest/gtest.h>

#include <polyclipping/clipper.hpp>

#include <cmath>
#include <vector>

#include "older/engine/PolygonClip.h"

namespace {

using Points = std::vector<ClipVertex>;

// The contour points straight into the caller's vector. Callers pass temporaries that die at the
// end of the statement, so the tests depend on ClipAddContour keeping its own copy. A failed
// ASSERT_TRUE leaves this helper only; the calling test runs on.
void Add(ClipPolygon& p, const Points& pts)
{
    ClipContour c{static_cast<int>(pts.size()), const_cast<ClipVertex*>(pts.data())};
    ASSERT_TRUE(ClipAddContour(&p, &c));
}

Points Circle(double r, int n)
{
    Points pts;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        pts.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return pts;
}

Points Rect(double x0, double y0, double x1, double y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// Shoelace sum, positive for counter-clockwise contours. The modulo joins the last vertex to the
// first: for Rect(0, 0, 1, 1) the four terms are 0, 1, 1, 0, which gives 2 / 2 = 1. A contour with
// no vertices gives 0.
double SignedArea(const ClipContour& c)
{
    double a = 0;
    for (int i = 0; i < c.count; ++i) {
        const ClipVertex& p = c.vertices[i];
        const ClipVertex& q = c.vertices[(i + 1) % c.count];
        a += p.x * q.y - p.y * q.x;
    }
    return a / 2;
}

// Holes take away what their outer contours give.
double RegionArea(const ClipPolygon& p)
{
    double a = 0;
    // The sign comes from the hole flag alone, so the direction in which a contour was traced does
    // not matter. Squares of side 10 and 6, the second a hole, give 100 - 36 = 64.
    for (int c = 0; c < p.count; ++c)
        a += (p.holes[c] ? -1 : 1) * std::fabs(SignedArea(p.contours[c]));
    return a;
}

// Frees the contours on every way out of a scope, including the early return of a failed ASSERT.
struct Polygon {
    ClipPolygon p;
    ~Polygon() { ClipFreePolygon(&p); }
};

double ClipperDifferenceArea(const std::vector<Points>& subject, const std::vector<Points>& clip)
{
    // Clipper takes integer coordinates, so 2.5 becomes 2500000. Rounding to a millionth is one
    // reason the area comparisons need a tolerance.
    const double scale = 1e6;
    auto paths = [&](const std::vector<Points>& in) {
        ClipperLib::Paths out;
        for (const Points& pts : in) {
            ClipperLib::Path path;
            for (const ClipVertex& v : pts)
                path.push_back({static_cast<ClipperLib::cInt>(std::llround(v.x * scale)),
                                static_cast<ClipperLib::cInt>(std::llround(v.y * scale))});
            out.push_back(path);
        }
        return out;
    };
    ClipperLib::Clipper c;
    c.AddPaths(paths(subject), ClipperLib::ptSubject, true);
    c.AddPaths(paths(clip), ClipperLib::ptClip, true);
    ClipperLib::Paths solution;
    c.Execute(ClipperLib::ctDifference, solution, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    // Clipper gives holes the opposite direction to outer paths, so adding the signed areas
    // already subtracts them. Areas carry the scale twice, hence the division by its square.
    double a = 0;
    for (const ClipperLib::Path& path : solution) a += ClipperLib::Area(path);
    return a / (scale * scale);
}

}  // namespace

TEST(PolygonClip, HandMadeCases)
{
    {  // empty subject
        Polygon s, c, r;
        Add(c.p, Rect(0, 0, 1, 1));
        ASSERT_TRUE(ClipDifference(&s.p, &c.p, &r.p));
        EXPECT_EQ(r.p.count, 0);
    }
    {  // empty clip: the subject's regions, re-traced
        Polygon s, c, r;
        Add(s.p, Rect(0, 0, 10, 10));
        // Even-odd filling makes the inner square a hole although both contours are in the
        // subject.
        Add(s.p, Rect(2, 2, 8, 8));
        ASSERT_TRUE(ClipDifference(&s.p, &c.p, &r.p));
        EXPECT_EQ(r.p.count, 2);
        EXPECT_NEAR(RegionArea(r.p), 64.0, 1e-9);
    }
    {  // a far clip contour takes no part
        Polygon s, c, r;
        Add(s.p, Rect(0, 0, 10, 10));
        Add(c.p, Rect(100, 100, 110, 110));
        ASSERT_TRUE(ClipDifference(&s.p, &c.p, &r.p));
        ASSERT_EQ(r.p.count, 1);
        EXPECT_NEAR(RegionArea(r.p), 100.0, 1e-9);
        EXPECT_EQ(c.p.contours[0].count, 4);  // the input as it was
    }
    {  // square minus inner square: one outer contour and one hole
        Polygon s, c, r;
        Add(s.p, Rect(0, 0, 10, 10));
        Add(c.p, Rect(2, 2, 8, 8));
        ASSERT_TRUE(ClipDifference(&s.p, &c.p, &r.p));
        ASSERT_EQ(r.p.count, 2);
        // Either contour may come first, so the check is that one of the two is the hole, and the
        // loop picks the expected area by flag.
        EXPECT_EQ(r.p.holes[0] + r.p.holes[1], 1);
        for (int i = 0; i < 2; ++i)
            EXPECT_NEAR(std::fabs(SignedArea(r.p.contours[i])), r.p.holes[i] ? 36.0 : 100.0, 1e-9);
    }
    {  // annulus minus one bar: one C-shaped contour; the result replaces the subject
        Polygon s, c;
        Add(s.p, Circle(45, 126));
        Add(s.p, Circle(10, 63));
        // The bar starts inside the hole and ends beyond the outer circle, so it opens the hole to
        // the outside and no hole is left.
        Add(c.p, Rect(5, -2, 50, 2));
        const double before = RegionArea(s.p);
        ASSERT_TRUE(ClipDifference(&s.p, &c.p, &s.p));
        ASSERT_EQ(s.p.count, 1);
        EXPECT_EQ(s.p.holes[0], 0);
        EXPECT_LT(RegionArea(s.p), before);
        EXPECT_NEAR(RegionArea(s.p),
                    ClipperDifferenceArea({Circle(45, 126), Circle(10, 63)}, {Rect(5, -2, 50, 2)}),
                    1e-4);
    }
}

// Out of memory: failure, the result empty and the inputs as they were.
TEST(PolygonClip, AllocationFailureLeavesTheInputs)
{
    for (long budget : {0L, 1L, 5L, 40L, 200L}) {
        Polygon s, c, r;
        Add(s.p, Circle(45, 126));
        Add(s.p, Circle(10, 63));
        Add(c.p, Rect(5, -2, 50, 2));
        tessarina::SetClipAllocationBudget(budget);
        const bool ok = ClipDifference(&s.p, &c.p, &r.p);
        // The budget outlives the call, so it goes back to -1 before any check can leave the test
        // early.
        tessarina::SetClipAllocationBudget(-1);
        EXPECT_FALSE(ok) << budget;
        EXPECT_EQ(r.p.count, 0);
        ASSERT_EQ(s.p.count, 2);
        EXPECT_EQ(s.p.contours[0].count, 126);
        EXPECT_EQ(c.p.count, 1);
        // Given as the result too, the subject stays.
        tessarina::SetClipAllocationBudget(budget);
        EXPECT_FALSE(ClipDifference(&s.p, &c.p, &s.p));
        tessarina::SetClipAllocationBudget(-1);
        EXPECT_EQ(s.p.count, 2);
    }
}

TEST(PolygonClip, AreasMatchClipperOnRandomPolygons)
{
    unsigned seed = 12345;
    auto rnd = [&] {
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after short cycles, so eight are dropped. The
        // next 16 give a value from 0 to 1, both ends included.
        return ((seed >> 8) & 0xFFFF) / 65535.0;
    };
    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE(round);
        const int n = 3 + round % 25;
        // Size and contour counts vary with different periods and so mix: round 7 has 10 vertices
        // per contour, two subject contours and two clip contours.
        std::vector<Points> subject(1 + round % 2), clip(1 + round % 3);
        // Coordinates on a coarse grid now and then make collinear edges,
        // shared vertices and horizontal runs.
        const bool grid = round % 4 == 0;
        auto coord = [&] { return grid ? std::floor(rnd() * 40) : rnd() * 100; };
        for (Points& pts : subject)
            for (int i = 0; i < n; ++i) pts.push_back({coord(), coord()});
        for (Points& pts : clip)
            for (int i = 0; i < n; ++i) pts.push_back({coord(), coord()});
        Polygon s, c, r;
        for (const Points& pts : subject) Add(s.p, pts);
        for (const Points& pts : clip) Add(c.p, pts);
        ASSERT_TRUE(ClipDifference(&s.p, &c.p, &r.p));
        const double want = ClipperDifferenceArea(subject, clip);
        // The allowed error grows with the area: about 0.005 for an area of 5000, and never below
        // 0.000002.
        EXPECT_NEAR(RegionArea(r.p), want, 1e-6 * std::max(1.0, std::fabs(want)) + 1e-6);
    }
}

TEST(PolygonClip, NonFiniteInputIsRefused)
{
    Polygon s, c, r;
    Add(s.p, {{0, 0}, {NAN, 0}, {1, 1}});
    Add(c.p, Rect(0, 0, 1, 1));
    EXPECT_FALSE(ClipDifference(&s.p, &c.p, &r.p));
    EXPECT_EQ(r.p.count, 0);
}

// The fast joins and the once-per-scanbeam ordering give exactly what the
// plain form gives: the same contours in the same order, vertex for vertex.
TEST(PolygonClip, FastFormEqualsThePlainForm)
{
    unsigned seed = 99;
    auto rnd = [&] {
        seed = seed * 1103515245u + 12345u;
        return ((seed >> 8) & 0xFFFF) / 65535.0;
    };
    // Returns r without freeing it, and the caller takes it over in a Polygon. EXPECT_TRUE is used
    // because ASSERT macros cannot appear in a function that returns a value. The plain-form
    // switch outlives the call, so it is put back at once.
    auto run = [](const std::vector<Points>& subject, const std::vector<Points>& clip, bool plain) {
        ClipPolygon s, c, r;
        for (const Points& pts : subject) Add(s, pts);
        for (const Points& pts : clip) Add(c, pts);
        tessarina::SetClipPlainForm(plain);
        EXPECT_TRUE(ClipDifference(&s, &c, &r));
        tessarina::SetClipPlainForm(false);
        ClipFreePolygon(&s);
        ClipFreePolygon(&c);
        return r;
    };
    std::vector<std::pair<std::vector<Points>, std::vector<Points>>> cases;
    // The decoration's work: the annulus minus a spoke, a ring.
    cases.push_back({{Circle(45, 126), Circle(10, 63)}, {Rect(-2, -50, 2, 50)}});
    // The clip circles form a ring from radius 15 to 20, which splits the annulus into two, 10 to
    // 15 and 20 to 45.
    cases.push_back({{Circle(45, 126), Circle(10, 63)}, {Circle(20, 32), Circle(15, 32)}});
    for (int round = 0; round < 40; ++round) {
        const int n = 5 + round * 2;
        std::vector<Points> subject(1), clip(1 + round % 2);
        for (int i = 0; i < n; ++i) subject[0].push_back({rnd() * 100, rnd() * 100});
        for (Points& pts : clip)
            for (int i = 0; i < n; ++i) pts.push_back({rnd() * 100, rnd() * 100});
        cases.push_back({subject, clip});
    }
    for (size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(k);
        Polygon fast, plain;
        fast.p = run(cases[k].first, cases[k].second, false);
        plain.p = run(cases[k].first, cases[k].second, true);
        // Differing counts must stop the test, since the loops below index both results by the
        // fast one's counts.
        ASSERT_EQ(fast.p.count, plain.p.count);
        for (int c = 0; c < fast.p.count; ++c) {
            ASSERT_EQ(fast.p.holes[c], plain.p.holes[c]);
            ASSERT_EQ(fast.p.contours[c].count, plain.p.contours[c].count);
            for (int i = 0; i < fast.p.contours[c].count; ++i) {
                ASSERT_EQ(fast.p.contours[c].vertices[i].x, plain.p.contours[c].vertices[i].x);
                ASSERT_EQ(fast.p.contours[c].vertices[i].y, plain.p.contours[c].vertices[i].y);
            }
        }
    }
}
