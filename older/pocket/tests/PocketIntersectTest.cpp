// Intersections of lines and arcs: the typed cases, snapping and merging,
// projection, and a randomised check against a long double reference.
#include <cmath>
#include <random>
#include <vector>

#include "older/pocket/PocketIntersect.h"
#include "older/pocket/tests/PocketTesting.h"

using namespace tessarina;
using namespace pockettest;

namespace {

// Checks the pocketing library's intersection, hit merging, overlap and projection calls, first on
// hand-computed cases and then on random pairs. The typed tests build two elements, let the
// library fill a list of hits, copy those hits out with Hits() and compare parameters, type and
// tangency flag with the expected values. The random test rebuilds the same curves as RefCurve in
// long double, solves for the crossings of the whole curves, and keeps those that RangePos()
// places inside both ranges. Pairs the reference cannot judge clearly are skipped and not counted.
// Elements and lists are freed by the test that made them.
constexpr double kPi = 3.141592653589793;

PocketElement* Line(double x0, double y0, double x1, double y1)
{
    const PocketPoint a = {x0, y0}, b = {x1, y1};
    return PocketNewLine(&a, &b);
}

// A full circle of radius r about (cx, cy) on 0..2.
PocketElement* Circle(double cx, double cy, double r)
{
    // A bulge of 1 makes the stored arc the counter-clockwise half from angle 0 to pi. Parameters
    // 0..1 run over the upper half and 1..2 over the lower one, so the seam at (cx + r, cy) has
    // both t = 0 and t = 2.
    return ArcElement({cx + r, cy}, {cx - r, cy}, 1, 0, 2);
}

// Copies the hits by value in list order, so the result stays usable after FreeHits(). The items
// must be PocketHit objects, because the cast from the untyped item is unchecked.
std::vector<PocketHit> Hits(const PocketList* list)
{
    std::vector<PocketHit> out;
    for (PocketNode* n = PocketListHead(list); n; n = n->next) {
        out.push_back(*static_cast<PocketHit*>(n->item));
    }
    return out;
}

// The parameter of the point at angle a on a circle built by Circle().
double CircleParam(double a)
{
    // The parameter is not linear in the angle, it follows the tangent of the half angle on each
    // half. For a = pi/3 this gives (1 + tan(-pi/12)) / 2 = 0.366, not 0.333; the ends 0 and pi
    // give exactly 0 and 1 up to rounding.
    if (a <= kPi) return (1 + std::tan((a - kPi / 2) / 2)) / 2;
    return 1 + (1 + std::tan((a - 3 * kPi / 2) / 2)) / 2;
}

void FreeHits(PocketList* list)
{
    PocketFreeList(list, PocketFreeHit);
}

// One expected hit: the parameter on each element, the type and the tangency flag. In the rows
// below type 1 is a crossing, 2 a tangency, -1 two ends that meet, and -2 an end of a shared
// stretch.
struct Expected {
    double t1, t2;
    int type;
    int nearTan;
};

class PocketIntersectTest : public PocketTest {};

TEST_F(PocketIntersectTest, TypedCasesOfLinesAndCircles)
{
    const double e = 1e-11;  // PocketEpsilon at the initial scale
    struct Row {
        const char* what;
        PocketElement* a;
        PocketElement* b;
        std::vector<Expected> hits;
        double tol;
    };
    const double near = std::sqrt(2.0) * std::sqrt(0.5 * e);
    // The hits of a row are compared by index, so their order is part of the expectation. In the
    // collinear overlap the shared stretch is x from 1 to 2, which is 0.5..1 on the first line and
    // 0..0.5 on the second.
    Row rows[] = {
        {"crossing at the midpoints",
         Line(0, 0, 2, 2),
         Line(0, 2, 2, 0),
         {{0.5, 0.5, 1, 0}},
         1e-15},
        {"parallel", Line(0, 0, 2, 0), Line(0, 1, 2, 1), {}, 0},
        {"collinear overlap",
         Line(0, 0, 2, 0),
         Line(1, 0, 3, 0),
         {{0.5, 0, -2, 0}, {1, 0.5, -2, 0}},
         1e-15},
        {"collinear, end to start", Line(0, 0, 1, 0), Line(1, 0, 2, 0), {{1, 0, -1, 0}}, 1e-15},
        {"collinear, start to end", Line(1, 0, 2, 0), Line(0, 0, 1, 0), {{0, 1, -1, 0}}, 1e-15},
        {"tangent line", Line(-2, 1, 2, 1), Circle(0, 0, 1), {{0.5, 0.5, 2, 0}}, 1e-12},
        {"nearly tangent line",
         Line(-2, 1 - 0.5 * e, 2, 1 - 0.5 * e),
         Circle(0, 0, 1),
         {{0.5 - near / 4, 0.5, 1, 1}, {0.5 + near / 4, 0.5, 1, 1}},
         1e-5},
        {"touching circles", Circle(0, 0, 1), Circle(2, 0, 1), {{0, 1, 2, 0}}, 1e-5},
        {"crossing circles",
         Circle(0, 0, 1),
         Circle(1, 0, 1),
         {{CircleParam(kPi / 3), CircleParam(2 * kPi / 3), 1, 0},
          {CircleParam(5 * kPi / 3), CircleParam(4 * kPi / 3), 1, 0}},
         1e-9},
        {"nearly touching from outside",
         Circle(0, 0, 1),
         Circle(2 - 0.5 * e, 0, 1),
         {{0, 1, 1, 1}, {2, 1, 1, 1}},
         1e-5},
        {"nearly touching from inside",
         Circle(0, 0, 2),
         Circle(1 + 0.5 * e, 0, 1),
         {{0, 0, 1, 1}, {2, 2, 1, 1}},
         1e-5},
    };
    for (Row& row : rows) {
        SCOPED_TRACE(row.what);
        PocketList* list = PocketNewList();
        const int n = PocketElementIntersect(row.a, row.b, list);
        const std::vector<PocketHit> hits = Hits(list);
        EXPECT_EQ(n, static_cast<int>(row.hits.size()));
        ASSERT_EQ(hits.size(), row.hits.size());
        for (std::size_t i = 0; i < hits.size(); ++i) {
            const Expected& x = row.hits[i];
            // Crossings of whole circles may come at either end of the seam.
            const double t1 = std::fmod(hits[i].t1.t + 2, 2.0),
                         t2 = std::fmod(hits[i].t2.t + 2, 2.0);
            // The distance is taken around a period of 2, so t = 2 and t = 0 count as equal: an
            // expected 2 against a reduced 0 gives min(2, 0) = 0. Line parameters lie in 0..1 and
            // are not changed by the reduction.
            EXPECT_NEAR(std::fmin(std::fabs(t1 - x.t1), 2 - std::fabs(t1 - x.t1)), 0, row.tol) << i;
            EXPECT_NEAR(std::fmin(std::fabs(t2 - x.t2), 2 - std::fabs(t2 - x.t2)), 0, row.tol) << i;
            EXPECT_EQ(hits[i].type, x.type) << i;
            EXPECT_EQ(hits[i].near_tan, x.nearTan) << i;
            PocketPoint p;
            // Ties the parameter to the point: evaluating the first element at the reported t1
            // must land on the reported int_pt.
            PocketElementPointAt(row.a, &hits[i].t1, &p);
            EXPECT_NEAR(PocketDistance(&p, &hits[i].int_pt), 0, 1e-5) << i;
        }
        FreeHits(list);
        PocketFreeElement(row.a);
        PocketFreeElement(row.b);
    }
}

TEST_F(PocketIntersectTest, SeamOfACircleWhoseRangeStartsLater)
{
    // The whole line also meets the circle at (-1, 0), but there its own parameter is -1.5, so
    // only the crossing at (1, 0) can count.
    PocketElement* line = Line(0.5, 0, 1.5, 0);
    PocketElement* circle = Circle(0, 0, 1);
    PocketElementSetRangeT(circle, 0.5, 2);
    PocketList* list = PocketNewList();
    ASSERT_EQ(PocketElementIntersect(line, circle, list), 1);
    const PocketHit h = Hits(list)[0];
    EXPECT_DOUBLE_EQ(h.t1.t, 0.5);
    // The crossing is at the seam, and the range 0.5..2 leaves out t = 0. It therefore has to be
    // reported by its other name, t = 2, and the knot has to agree.
    EXPECT_EQ(h.t2.t, 2);
    EXPECT_EQ(h.t2.knot, 2);
    EXPECT_EQ(h.type, 1);
    FreeHits(list);
    PocketFreeElement(line);
    PocketFreeElement(circle);
}

// A crossing just beyond an end snaps to it when the end lies on the other
// element; further out it is dropped.
TEST_F(PocketIntersectTest, HitsJustOutsideARangeSnapOrGo)
{
    // The line is only 0.005 long, which separates a tolerance in distance from one in parameter.
    // An overshoot of 100 scales in parameter is 0.5 of a scale in distance and is kept; 400 is 2
    // scales in distance and is dropped.
    const double s = PocketScale, L = 0.005;
    struct Row {
        double beyond;
        int kept;
    };
    const Row rows[] = {{100, 1}, {400, 0}, {0, 1}};
    for (const Row& r : rows) {
        const double x = L * (1 + r.beyond * s);
        PocketElement* a = Line(0, 0, L, 0);
        PocketElement* b = Line(x, -1, x, 1);
        PocketList* list = PocketNewList();
        EXPECT_EQ(PocketElementIntersect(a, b, list), r.kept) << r.beyond;
        if (r.kept) {
            const PocketHit h = Hits(list)[0];
            // Exact comparisons on purpose: a snapped hit takes over the end itself, parameter 1
            // and x = L, rather than a value close to it.
            EXPECT_EQ(h.t1.t, 1);
            EXPECT_DOUBLE_EQ(h.t2.t, 0.5);
            EXPECT_EQ(h.int_pt.x, r.beyond ? L : x);
        }
        FreeHits(list);
        PocketFreeElement(a);
        PocketFreeElement(b);
    }
}

TEST_F(PocketIntersectTest, MergingKeepsOneHitAndPrefersOverlapEnds)
{
    PocketList* list = PocketNewList();
    const PocketParam a = {0.5, 1}, b = {0.25, 1};
    const PocketPoint p = {1, 1}, q = {2, 2};
    // The return value tells a new hit (1) from one merged into an existing hit (0). The first hit
    // carries the tangency flag so that the later merges can show whether it survives.
    EXPECT_EQ(PocketAddHit(list, &a, &b, &p, 0, 1, 1), 1);
    EXPECT_EQ(PocketAddHit(list, &a, &b, &q, 0, 1, 0), 0);
    ASSERT_EQ(PocketListCount(list), 1);
    // When an equal hit of the same type arrives, the point stored first stays: x is still 1, not
    // the 2 of q.
    EXPECT_EQ(Hits(list)[0].int_pt.x, 1);
    const PocketParam a2 = {0.5 + 0.5 * PocketScale, 1};
    EXPECT_EQ(PocketAddHit(list, &a2, &b, &q, 0, -2, 0), 0);
    ASSERT_EQ(PocketListCount(list), 1);
    PocketHit h = Hits(list)[0];
    // An overlap end arriving within the scale replaces the type and point of the crossing, yet
    // the tangency flag set by the first hit is kept.
    EXPECT_EQ(h.type, -2);
    EXPECT_EQ(h.int_pt.x, 2);
    EXPECT_EQ(h.near_tan, 1);
    // Tangencies merge within the square root of the scale.
    const PocketParam c = {0.7, 1}, c2 = {0.7 + 0.5 * std::sqrt(PocketScale), 1};
    EXPECT_EQ(PocketAddHit(list, &c, &b, &p, 0, 2, 0), 1);
    EXPECT_EQ(PocketAddHit(list, &c2, &b, &p, 0, 2, 0), 0);
    EXPECT_EQ(PocketListCount(list), 2);
    // Only the hit at index 1 is looked at afterwards: its pair (0.7, 0.25) has become (0.25,
    // 0.7).
    PocketSwapHitParams(list, 1);
    h = Hits(list)[1];
    EXPECT_EQ(h.t1.t, 0.25);
    EXPECT_EQ(h.t2.t, 0.7);
    const PocketParam seam = {0.7, 1};
    // After the swap 0.7 stands only as the second parameter of the tangency, so exactly one hit
    // is there to be dropped.
    EXPECT_EQ(PocketDropSeamHits(&seam, 2, list, 2), 1);
    EXPECT_EQ(PocketListCount(list), 1);
    FreeHits(list);
}

TEST_F(PocketIntersectTest, OverlapsOfArcs)
{
    struct Row {
        const char* what;
        PocketElement* a;
        PocketElement* b;
        std::vector<Expected> hits;
    };
    // In the second row the arcs are the upper and the left half of the unit circle. They share
    // the quarter from (0, 1) to (-1, 0), which is 0.5..1 on the first and 0..0.5 on the second.
    // In the third row the two halves make up the circle and meet at both ends without sharing a
    // stretch.
    Row rows[] = {
        {"identical arcs",
         ArcElement({1, 0}, {0, 1}, 0.4),
         ArcElement({1, 0}, {0, 1}, 0.4),
         {{0, 0, -2, 0}, {1, 1, -2, 0}}},
        {"half overlapping",
         ArcElement({1, 0}, {-1, 0}, 1),
         ArcElement({0, 1}, {0, -1}, 1),
         {{0.5, 0, -2, 0}, {1, 0.5, -2, 0}}},
        {"meeting end to start",
         ArcElement({1, 0}, {-1, 0}, 1),
         ArcElement({-1, 0}, {1, 0}, 1),
         {{0, 1, -1, 0}, {1, 0, -1, 0}}},
    };
    for (Row& row : rows) {
        SCOPED_TRACE(row.what);
        PocketList* list = PocketNewList();
        PocketElementIntersect(row.a, row.b, list);
        const std::vector<PocketHit> hits = Hits(list);
        ASSERT_EQ(hits.size(), row.hits.size());
        for (std::size_t i = 0; i < hits.size(); ++i) {
            EXPECT_NEAR(hits[i].t1.t, row.hits[i].t1, 1e-9) << i;
            EXPECT_NEAR(hits[i].t2.t, row.hits[i].t2, 1e-9) << i;
            EXPECT_EQ(hits[i].type, row.hits[i].type) << i;
        }
        FreeHits(list);
        PocketFreeElement(row.a);
        PocketFreeElement(row.b);
    }
    // The same arc against itself, one level lower: the raw hits are read straight from the
    // arrays, without a list or its merging in between.
    PocketArcGeom a = {{1, 0}, 0.4, {0, 1}, 0};
    PocketRawHits raw;
    ASSERT_EQ(PocketSingleArcOverlapHits(&a, &a, &raw), 2);
    EXPECT_EQ(raw.t1[0], 0);
    EXPECT_EQ(raw.t2[1], 1);
    EXPECT_EQ(raw.type[0], -2);
    EXPECT_EQ(raw.type[1], -2);
}

TEST_F(PocketIntersectTest, OverlapNewnessByParametersAndByPoint)
{
    PocketRawHits raw{};
    raw.count = 1;
    raw.t1[0] = 0;
    raw.t2[0] = 0.5;
    raw.pt[0] = {2, 0};
    const PocketPoint same = {2, 0}, elsewhere = {0, 2};
    // Half a scale away from the recorded parameter 0, with the same second parameter, is not new.
    // The variant with a point says the same even for a distant point, so matching parameters are
    // enough by themselves.
    EXPECT_EQ(PocketOverlapIsNew(&raw, 0.5 * PocketScale, 0.5), 0);
    EXPECT_EQ(PocketOverlapIsNew2(&raw, 0.5 * PocketScale, 0.5, &elsewhere), 0);
    // The end of a full circle at t = 2 is the point of its start.
    EXPECT_EQ(PocketOverlapIsNew(&raw, 2, 0.5), 1);
    EXPECT_EQ(PocketOverlapIsNew2(&raw, 2, 0.5, &same), 0);
    // With different parameters the point decides: the recorded point makes it a repeat, another
    // point makes it new. Without any recorded hits everything is new, so a null record is
    // allowed.
    EXPECT_EQ(PocketOverlapIsNew2(&raw, 2, 0.5, &elsewhere), 1);
    EXPECT_EQ(PocketOverlapIsNew2(nullptr, 2, 0.5, &same), 1);
}

TEST_F(PocketIntersectTest, FlaggedArcsUseTheBulgeFormOnEveryHalf)
{
    // A point arc on the unit circle's centre, against a circle through it.
    PocketArcGeom point;
    const PocketPoint o = {0, 0};
    PocketCircleHalf(&o, 0, &point);  // a stored half circle of radius 1
    const PocketArcGeom other = {{0, -1}, 1, {0, 1}, 0};
    PocketRawHits raw;
    const int n = PocketArcArcHits(&point, &other, 1, &raw);
    // The stored circles are the same: reported as one circle.
    EXPECT_EQ(n, -1);
    // This circle has its centre at (1, 0), and the two cross at (0.5, 0.866) and (0.5, -0.866).
    // Both points are off the stored half, which bulges through (2, 0), so the search has to cover
    // the whole circles.
    const PocketArcGeom crossing = {{1, -1}, 1, {1, 1}, 0};
    ASSERT_GE(PocketArcArcHits(&point, &crossing, 1, &raw), 1);
    for (int i = 0; i < raw.count; ++i) {
        EXPECT_EQ(raw.near_tan[i], 0);
        // Each point must be at distance 1 from both centres, which checks it against the circles
        // without assuming which crossing comes first.
        EXPECT_NEAR(std::hypot(raw.pt[i].x, raw.pt[i].y), 1, 1e-9);
        EXPECT_NEAR(std::hypot(raw.pt[i].x - 1, raw.pt[i].y), 1, 1e-9);
    }
}

TEST_F(PocketIntersectTest, Projection)
{
    PocketElement* line = Line(0, 0, 2, 0);
    PocketElementSetRangeT(line, 0.25, 0.75);
    const PocketPoint p = {3, 1};
    PocketParam t;
    PocketPoint foot;
    // The plain projection works on the unbounded line and accepts t = 1.5, while the version that
    // respects the range refuses the same point because 1.5 lies outside 0.25..0.75.
    EXPECT_EQ(PocketElementProject(line, &p, &t, &foot), 1);
    EXPECT_DOUBLE_EQ(t.t, 1.5);
    EXPECT_EQ(foot.x, 3);
    EXPECT_EQ(PocketElementProjectInRange(line, &p, &t, &foot), 0);
    const PocketPoint q = {1, 5};
    EXPECT_EQ(PocketElementProjectInRange(line, &q, &t, &foot), 1);
    EXPECT_DOUBLE_EQ(t.t, 0.5);
    // A line of zero length has no direction to project onto, and the call reports this with 0.
    const PocketLineGeom dot = {{1, 1}, {1, 1}};
    EXPECT_EQ(PocketLineProject(&dot, &q, &foot), 0);
    PocketFreeElement(line);

    PocketElement* circle = Circle(0, 0, 2);
    struct Row {
        PocketPoint p;
        double t;
    };
    // The first four points lie on the axes, inside and outside the circle. The last is just below
    // the seam, where the parameter must come out near 2 (about 1.9995) and not near 0.
    const Row rows[] = {{{4, 0}, 0},
                        {{0, 3}, 0.5},
                        {{-1, 0}, 1},
                        {{0, -5}, 1.5},
                        {{1, -1e-3}, CircleParam(2 * kPi + std::atan2(-1e-3, 1))}};
    for (const Row& r : rows) {
        ASSERT_EQ(PocketElementProjectInRange(circle, &r.p, &t, &foot), 1) << r.p.x << r.p.y;
        EXPECT_NEAR(t.t, r.t, 1e-12);
        EXPECT_NEAR(PocketVectorLength(&foot), 2, 1e-12);
    }
    // The centre is as near as any point: the middle of the range.
    const PocketPoint centre = {0, 0};
    ASSERT_EQ(PocketElementProject(circle, &centre, &t, &foot), 1);
    EXPECT_EQ(t.t, 1);
    PocketFreeElement(circle);

    const PocketArcGeom half = {{1, 0}, 1, {-1, 0}, 0};
    const PocketPoint above = {0, 1.5};
    double s = 0, dist = 0;
    // The nearest point of the arc is (0, 1), at distance 0.5. A limit of 0.4 refuses it and a
    // limit of exactly 0.5 accepts it, so the limit is inclusive.
    EXPECT_EQ(PocketArcNearPoint(&half, &above, 0.4, &s, &foot, &dist), 0);
    ASSERT_EQ(PocketArcNearPoint(&half, &above, 0.5, &s, &foot, &dist), 1);
    EXPECT_NEAR(s, 0.5, 1e-12);
    EXPECT_NEAR(dist, 0.5, 1e-12);
    const PocketPoint below = {0, -1.5};
    // The foot (0, -1) lies on the other half of the circle, at parameter 1.5. It is found only
    // when the range given extends to 2, although the stored arc is the same.
    EXPECT_EQ(PocketArcNearPointInRange(&half, 0, 1, &below, 1, &s, &foot, &dist), 0);
    ASSERT_EQ(PocketArcNearPointInRange(&half, 0, 2, &below, 1, &s, &foot, &dist), 1);
    EXPECT_NEAR(s, 1.5, 1e-12);
}

}  // namespace

namespace {

using LD = long double;

// The reference: the element's curve in long double, with its range.
struct RefCurve {
    bool line;
    LD x0, y0, x1, y1;     // a line's ends
    LD cx, cy, r, a0, sw;  // an arc's circle, start angle and signed sweep
};

RefCurve RefOf(const PocketElement* e)
{
    RefCurve c{};
    if (e->kind == PocketKindLine) {
        const auto* g = static_cast<const PocketLineGeom*>(e->geometry);
        c = {true, g->p0.x, g->p0.y, g->p1.x, g->p1.y, 0, 0, 0, 0, 0};
        return c;
    }
    const auto* g = static_cast<const PocketArcGeom*>(e->geometry);
    // The cast comes before the subtraction, so the differences are formed in long double and do
    // not inherit a rounding to double.
    const LD w = g->bulge, dx = (LD)g->p1.x - g->p0.x, dy = (LD)g->p1.y - g->p0.y;
    // The bulge is the tangent of a quarter of the sweep, and f is the offset of the centre from
    // the chord's midpoint in units of the chord, along its left normal. For w = 1 it is 0 and the
    // chord is a diameter. The bulge must not be 0 here; RandomElement() keeps it at least 0.05 in
    // size.
    const LD f = (1 - w * w) / (4 * w);
    c.line = false;
    c.cx = ((LD)g->p0.x + g->p1.x) / 2 - f * dy;
    c.cy = ((LD)g->p0.y + g->p1.y) / 2 + f * dx;
    c.r = std::sqrt(dx * dx + dy * dy) * (1 + w * w) / (4 * std::fabs(w));
    c.a0 = std::atan2((LD)g->p0.y - c.cy, (LD)g->p0.x - c.cx);
    // An end parameter near 2 marks a whole circle, which gets a full turn in the direction of the
    // bulge. Otherwise the range is taken as 0..1, with sweep 4 * atan(w): w = 1 gives pi, w = -1
    // gives -pi.
    c.sw = e->end.t > 1.5 ? (w > 0 ? 2 : -2) * (LD)kPi : 4 * std::atan(w);
    return c;
}

// Where a point of the curve lies in its range: 0..1 inside, with the
// distance to the nearer end in the same units.
LD RangePos(const RefCurve& c, LD x, LD y)
{
    if (c.line) {
        const LD dx = c.x1 - c.x0, dy = c.y1 - c.y0;
        return ((x - c.x0) * dx + (y - c.y0) * dy) / (dx * dx + dy * dy);
    }
    // The angle is measured from the arc's start in its own direction of travel and brought into
    // one turn, so it is not negative. On a half circle a point three quarters of a turn past the
    // start gives 1.5, which lies outside the range.
    LD a = std::atan2(y - c.cy, x - c.cx) - c.a0;
    if (c.sw < 0) a = -a;
    const LD twoPi = 2 * (LD)kPi;
    while (a < 0) a += twoPi;
    while (a >= twoPi) a -= twoPi;
    return a / std::fabs(c.sw);
}

struct RefPoint {
    LD x, y;
};

// Crossings of the two whole curves; false when the pair is too close to a
// tangency or to one support for a clean reference.
bool Crossings(const RefCurve& a, const RefCurve& b, std::vector<RefPoint>& out)
{
    // A true result with no points means a clear miss, which is a usable answer. False means the
    // pair must not be judged at all.
    out.clear();
    if (a.line && b.line) {
        const LD d1x = a.x1 - a.x0, d1y = a.y1 - a.y0, d2x = b.x1 - b.x0, d2y = b.y1 - b.y0;
        const LD g = d1x * d2y - d1y * d2x;
        // The cross product divided by both lengths is the sine of the angle between the lines, so
        // pairs within about 0.001 radian of parallel are given up.
        if (std::fabs(g) < 1e-3L * std::hypot(d1x, d1y) * std::hypot(d2x, d2y)) return false;
        const LD t = ((b.x0 - a.x0) * d2y - (b.y0 - a.y0) * d2x) / g;
        out.push_back({a.x0 + t * d1x, a.y0 + t * d1y});
        return true;
    }
    if (a.line != b.line) {
        const RefCurve& l = a.line ? a : b;
        const RefCurve& c = a.line ? b : a;
        const LD dx = l.x1 - l.x0, dy = l.y1 - l.y0, len = std::hypot(dx, dy);
        const LD ux = dx / len, uy = dy / len;
        const LD s = (c.cx - l.x0) * ux + (c.cy - l.y0) * uy;
        const LD fx = l.x0 + s * ux, fy = l.y0 + s * uy;
        // The square of half the chord, from the foot of the centre on the line. Values near zero
        // on either side mean a near tangency or a near miss; for r = 1 a half chord below 0.001
        // is given up.
        const LD h2 = c.r * c.r - ((fx - c.cx) * (fx - c.cx) + (fy - c.cy) * (fy - c.cy));
        if (std::fabs(h2) < 1e-6L * c.r * c.r) return false;
        if (h2 < 0) return true;
        const LD h = std::sqrt(h2);
        out.push_back({fx + h * ux, fy + h * uy});
        out.push_back({fx - h * ux, fy - h * uy});
        return true;
    }
    const LD dx = b.cx - a.cx, dy = b.cy - a.cy, d = std::hypot(dx, dy);
    if (d < 1e-6L) return false;
    // Distance from the first centre, along the line of centres, to the common chord. Two unit
    // circles with d = 1 give m = 0.5 and h2 = 0.75, so the crossings lie 0.866 to either side.
    // Nearly concentric circles are rejected first, as this divides by d.
    const LD m = (a.r * a.r - b.r * b.r + d * d) / (2 * d);
    const LD h2 = a.r * a.r - m * m;
    if (std::fabs(h2) < 1e-6L * a.r * a.r) return false;
    if (h2 < 0) return true;
    const LD h = std::sqrt(h2);
    const LD px = a.cx + m * dx / d, py = a.cy + m * dy / d;
    out.push_back({px - h * dy / d, py + h * dx / d});
    out.push_back({px + h * dy / d, py - h * dx / d});
    return true;
}

PocketElement* RandomElement(std::mt19937& rng)
{
    std::uniform_real_distribution<double> coord(-5, 5), bulge(-3, 3), pick(0, 1);
    // Braced initialisers are evaluated from left to right, so the order of the draws, and with it
    // the sequence of elements from one seed, is fixed.
    const PocketPoint p0 = {coord(rng), coord(rng)}, p1 = {coord(rng), coord(rng)};
    const double kind = pick(rng);
    if (kind < 0.35) return PocketNewLine(&p0, &p1);
    if (kind < 0.55) return ArcElement(p0, p1, pick(rng) < 0.5 ? 1 : -1, 0, 2);
    double w = bulge(rng);
    // Flat arcs of either sign become 0.05, which bounds the radius to about 5 times the chord and
    // keeps the reference well conditioned.
    if (std::fabs(w) < 0.05) w = 0.05;
    return ArcElement(p0, p1, w);
}

TEST_F(PocketIntersectTest, RandomPairsAgreeWithALongDoubleReference)
{
    std::mt19937 rng(83);
    int checked = 0, crossings = 0;
    for (int pair = 0; pair < 4000; ++pair) {
        PocketElement* a = RandomElement(rng);
        PocketElement* b = RandomElement(rng);
        const RefCurve ra = RefOf(a), rb = RefOf(b);
        std::vector<RefPoint> all, inside;
        bool clean = Crossings(ra, rb, all);
        for (const RefPoint& p : all) {
            const LD sa = RangePos(ra, p.x, p.y), sb = RangePos(rb, p.x, p.y);
            // Too near an end of either range to say which side it falls.
            const LD margin = 1e-6L;
            const bool nearEnd = std::fabs(sa) < margin || std::fabs(sa - 1) < margin ||
                                 std::fabs(sb) < margin || std::fabs(sb - 1) < margin;
            // A full turn is 6.28, while the largest bulge of 3 gives a sweep of 4 * atan(3) =
            // 5.0, so 6 separates whole circles from arcs.
            const bool fullA = !ra.line && std::fabs(ra.sw) > 6,
                       fullB = !rb.line && std::fabs(rb.sw) > 6;
            // For two whole circles a crossing at a seam is still a crossing, whichever end it is
            // reported at. In other pairs rounding near an end could decide whether it counts, so
            // the pair is dropped.
            if (nearEnd && !(fullA && fullB)) clean = false;
            if ((sa >= 0 && sa <= 1) && (sb >= 0 && sb <= 1)) inside.push_back(p);
        }
        if (clean) {
            ++checked;
            SCOPED_TRACE(testing::Message() << "pair " << pair);
            PocketList* list = PocketNewList();
            const int n = PocketElementIntersect(a, b, list);
            EXPECT_EQ(n, static_cast<int>(inside.size()));
            for (const PocketHit& h : Hits(list)) {
                // Near tangencies and common supports were filtered out by Crossings(), so plain
                // crossings are the only type left to expect.
                EXPECT_EQ(h.type, 1);
                EXPECT_EQ(h.near_tan, 0);
                PocketPoint pa, pb;
                ASSERT_EQ(PocketElementPointAt(a, &h.t1, &pa), 1);
                ASSERT_EQ(PocketElementPointAt(b, &h.t2, &pb), 1);
                EXPECT_NEAR(PocketDistance(&pa, &h.int_pt), 0, 1e-8);
                EXPECT_NEAR(PocketDistance(&pb, &h.int_pt), 0, 1e-8);
                EXPECT_TRUE(PocketElementParamInside(a, h.t1.t)) << h.t1.t;
                EXPECT_TRUE(PocketElementParamInside(b, h.t2.t)) << h.t2.t;
                bool matched = false;
                for (const RefPoint& p : inside) {
                    matched |=
                        std::hypot((double)p.x - h.int_pt.x, (double)p.y - h.int_pt.y) < 1e-8;
                }
                EXPECT_TRUE(matched) << h.int_pt.x << ", " << h.int_pt.y;
            }
            crossings += n;
            FreeHits(list);
        }
        PocketFreeElement(a);
        PocketFreeElement(b);
        // The trace names the first failing pair, and the loop stops there instead of repeating
        // similar failures.
        if (HasFailure()) break;
    }
    // Guards against a filter that quietly skips too much: at least three quarters of the pairs
    // have to be compared, and enough of them have to cross.
    EXPECT_GT(checked, 3000);
    EXPECT_GT(crossings, 1000);
}

// Tangent lines of random circles and collinear overlapping lines: the types
// of tangency and overlap ends. At the toolpath output's scale a tangent
// line that rounding moves inside the circle still touches it once.
TEST_F(PocketIntersectTest, RandomTangenciesAndOverlapsKeepTheirTypes)
{
    PocketSetScale(0.0001);
    std::mt19937 rng(88);
    std::uniform_real_distribution<double> coord(-5, 5), radius(0.2, 4), angle(0, 2 * kPi),
        along(0.1, 0.9);
    for (int i = 0; i < 500; ++i) {
        SCOPED_TRACE(i);
        const double cx = coord(rng), cy = coord(rng), r = radius(rng), a = angle(rng);
        PocketElement* circle = Circle(cx, cy, r);
        const double tx = cx + r * std::cos(a), ty = cy + r * std::sin(a);
        // (ux, uy) is the unit tangent at the touching point. The line is 4 long and starts s
        // before that point, so the touch is expected at s / 4, between 0.1 and 0.9 and well away
        // from the line's ends.
        const double ux = -std::sin(a), uy = std::cos(a), s = along(rng) * 4;
        PocketElement* line = Line(tx - s * ux, ty - s * uy, tx + (4 - s) * ux, ty + (4 - s) * uy);
        PocketList* list = PocketNewList();
        ASSERT_EQ(PocketElementIntersect(line, circle, list), 1);
        const PocketHit h = Hits(list)[0];
        EXPECT_EQ(h.type, 2);
        EXPECT_NEAR(h.int_pt.x, tx, 1e-9);
        EXPECT_NEAR(h.int_pt.y, ty, 1e-9);
        EXPECT_NEAR(h.t1.t, s / 4, 1e-9);
        FreeHits(list);
        PocketFreeElement(line);
        PocketFreeElement(circle);

        // Two pieces of one line that share [0.3, 0.7] of the first.
        const double x0 = coord(rng), y0 = coord(rng), dx = coord(rng), dy = coord(rng);
        PocketElement* first = Line(x0, y0, x0 + dx, y0 + dy);
        PocketElement* second = Line(x0 + 0.3 * dx, y0 + 0.3 * dy, x0 + 1.7 * dx, y0 + 1.7 * dy);
        // Cutting the range leaves the geometry at full length, so hits on the first line are
        // still measured in its original parameters.
        PocketElementSetRangeT(first, 0, 0.7);
        list = PocketNewList();
        ASSERT_EQ(PocketElementIntersect(first, second, list), 2);
        const std::vector<PocketHit> hits = Hits(list);
        EXPECT_EQ(hits[0].type, -2);
        EXPECT_EQ(hits[1].type, -2);
        EXPECT_NEAR(hits[0].t1.t, 0.3, 1e-12);
        EXPECT_NEAR(hits[0].t2.t, 0, 1e-12);
        EXPECT_NEAR(hits[1].t1.t, 0.7, 1e-12);
        // The second line spans 0.3 to 1.7 of the first, a length of 1.4. The shared stretch ends
        // at 0.7, which is (0.7 - 0.3) / 1.4 = 0.286 along it.
        EXPECT_NEAR(hits[1].t2.t, 0.4 / 1.4, 1e-12);
        FreeHits(list);
        PocketFreeElement(first);
        PocketFreeElement(second);
        if (HasFailure()) break;
    }
}

}  // namespace
