// Bulge polylines: records, evaluation, measures, building, range cuts and
// their elements.
#include <cmath>
#include <random>
#include <vector>

#include "older/pocket/PocketConstruct.h"
#include "older/pocket/PocketIntersect.h"
#include "older/pocket/PocketMatrix.h"
#include "older/pocket/PocketPolyline.h"
#include "older/pocket/tests/PocketTesting.h"

using namespace tessarina;
using namespace pockettest;

namespace {

// These tests check the bulge polyline record by itself, then wrapped in a PocketElement, where
// the generic element calls must give the same results. A record packs its vertices as x, y, bulge
// triples, and the bulge belongs to the span that leaves that vertex. A parameter t is the span
// index plus the fraction inside the span, so 1.5 is the middle of the second span. Helpers build
// small records whose results can be worked out by hand, while the random tests compare offsets
// with a dense sampling of their source. Geometry handed to an element is released with it, and
// lists are released only after the hits or extremes in them have been read or copied.
constexpr double kPi = 3.141592653589793;

// The tight default suits values that come from a few operations; the derivative tests pass 1e-9
// because rounding builds up over the higher orders.
void ExpectPoint(const PocketPoint& p, double x, double y, double tol = 1e-12)
{
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
}

// Two unit spans, right and then up, with a left turn at (1, 0). All bulges are zero, so lengths
// and parameters can be read off directly. The caller frees the record.
PocketPolylineGeom* Corner()
{
    const PocketPoint pts[] = {{0, 0}, {1, 0}, {1, 1}};
    return PocketPolylineGeomFromPoints(pts, 3);
}

// Drops the bulges, so a test that cares about them must read main.vertices at 3 * i + 2 itself.
std::vector<PocketPoint> Vertices(const PocketPolylineGeom* p)
{
    std::vector<PocketPoint> out;
    for (int i = 0; i < p->main.count; ++i) {
        out.push_back({p->main.vertices[3 * i], p->main.vertices[3 * i + 1]});
    }
    return out;
}

// The element takes over the record, so a test frees one or the other but not both.
PocketElement* ElementOf(PocketPolylineGeom* g)
{
    PocketElement* e = PocketNewElement();
    e->kind = PocketKindPolyline;
    e->geometry = g;
    e->start = {0, 0};
    // The range covers the whole record. The end is t = count - 1 and its knot names the last
    // span, count - 2: three vertices give t = 2 on span 1.
    e->end = {g->main.count - 1.0, g->main.count - 2};
    // The box comes last because it depends on the geometry and the range set above.
    PocketElementUpdateBox(e);
    return e;
}

class PocketPolylineTest : public PocketTest {};

TEST_F(PocketPolylineTest, CornerPolylineMeasures)
{
    PocketPolylineGeom* p = Corner();
    EXPECT_EQ(PocketPolylineGeomVertexTotal(p), 3);
    EXPECT_DOUBLE_EQ(PocketPolylineGeomLength(p, 0, 2), 2);
    // Half of the first span and a quarter of the second: 0.5 + 0.25.
    EXPECT_DOUBLE_EQ(PocketPolylineGeomLength(p, 0.5, 1.25), 0.75);
    PocketPoint q, t;
    ASSERT_EQ(PocketPolylineGeomEvaluate(p, 1.5, &q, &t), 1);
    ExpectPoint(q, 1, 0.5);
    ExpectPoint(t, 0, 1);
    // The last vertex is a valid parameter although no span starts there; it is reached as the end
    // of span 1.
    ASSERT_EQ(PocketPolylineGeomEvaluate(p, 2, &q, nullptr), 1);
    ExpectPoint(q, 1, 1);
    EXPECT_EQ(PocketPolylineGeomEvaluate(p, 2.5, &q, nullptr), 0);
    EXPECT_EQ(PocketPolylineGeomEvaluate(p, -0.5, &q, nullptr), 0);
    // q held (1, 1) before the two refused calls. A return of 0 therefore does not mean that the
    // output is untouched: the call below the range has left the first vertex in it.
    ExpectPoint(q, 0, 0);
    PocketBox box;
    // The piece runs from (0.5, 0) through the corner to (1, 0.5), so neither full unit extent
    // appears in the box.
    ASSERT_EQ(PocketPolylineGeomBox(p, 0.5, 1.5, &box), 1);
    EXPECT_DOUBLE_EQ(box.xmin, 0.5);
    EXPECT_DOUBLE_EQ(box.ymax, 0.5);
    EXPECT_EQ(PocketPolylineGeomIsClosed(p), 0);
    PocketPoint s, e;
    // Starts at 1 so that the zero read below proves that the call wrote the bulge.
    double w = 1;
    ASSERT_EQ(PocketPolylineGeomSpan(p, 1, &s, &e, &w), 1);
    ExpectPoint(s, 1, 0);
    EXPECT_EQ(w, 0);
    // Three vertices carry two spans, 0 and 1, so index 2 is already out of range although vertex
    // 2 exists.
    EXPECT_EQ(PocketPolylineGeomSpan(p, 2, &s, &e, &w), 0);

    // Cutting [0.5, 1.5] keeps the corner between two half spans.
    PocketPolylineGeom* cut = PocketPolylineGeomRange(p, 0.5, 1.5);
    ASSERT_NE(cut, nullptr);
    const std::vector<PocketPoint> v = Vertices(cut);
    ASSERT_EQ(v.size(), 3u);
    ExpectPoint(v[0], 0.5, 0);
    ExpectPoint(v[1], 1, 0);
    ExpectPoint(v[2], 1, 0.5);
    PocketPolylineGeomFree(cut);
    // Both ends lie in the first span, so no inner vertex is kept and the cut is one shorter span.
    cut = PocketPolylineGeomRange(p, 0.25, 0.75);
    ASSERT_EQ(cut->main.count, 2);
    ExpectPoint(Vertices(cut)[1], 0.75, 0);
    PocketPolylineGeomFree(cut);

    double tt = 0, dist = 0;
    const PocketPoint near = {1.05, 0.5};
    // The point lies 0.05 to the right of the second span, at half its height, hence t = 1 + 0.5.
    // The 0.1 is the largest distance accepted.
    ASSERT_EQ(PocketPolylineGeomNearest(p, 0, 2, &near, 0.1, &tt, &dist), 1);
    EXPECT_NEAR(tt, 1.5, 1e-12);
    EXPECT_NEAR(dist, 0.05, 1e-12);
    // With the range stopped at t = 1.2 the closest point is (1, 0.2), about 0.304 away, which is
    // beyond the limit of 0.1.
    EXPECT_EQ(PocketPolylineGeomNearest(p, 0, 1.2, &near, 0.1, &tt, &dist), 0);
    PocketPoint foot;
    const PocketPoint below = {0.3, -2};
    // Projection has no distance limit: the point is 2 away and is still found. Its foot on the
    // second span's line would fall at y = -2, outside that span, so the first span supplies the
    // answer.
    ASSERT_EQ(PocketPolylineGeomProject(p, 0, 2, &below, &tt, &foot), 1);
    EXPECT_NEAR(tt, 0.3, 1e-12);
    ExpectPoint(foot, 0.3, 0);
    PocketPolylineGeomFree(p);
}

TEST_F(PocketPolylineTest, ArcSpansAndTheirExtremes)
{
    const PocketPoint a = {1, 0};
    PocketPolylineGeom* p = PocketPolylineGeomFromPoints(&a, 1);
    const PocketPoint b = {-1, 0}, top = {0, 1};
    // A half circle traced counter-clockwise over the top of the unit circle.
    ASSERT_NE(PocketPolylineGeomArcThrough(p, &top, &b), nullptr);
    // A bulge is the tangent of a quarter of the sweep, so a half circle gives tan(45 degrees) =
    // 1. It is positive because the arc turns counter-clockwise.
    EXPECT_NEAR(p->main.vertices[2], 1, 1e-12);
    EXPECT_NEAR(PocketPolylineGeomLength(p, 0, 1), kPi, 1e-12);
    EXPECT_NEAR(PocketPolylineGeomCurvature(p, 0.5), 1, 1e-12);
    PocketList* list = PocketNewList();
    // Axis 1 asks for y. The arc's ends at y = 0 are not reported, only the true turning point at
    // (0, 1), which the arc passes halfway through its parameter range.
    ASSERT_EQ(PocketPolylineGeomAxisExtremes(p, 0, 1, 1, list), 1);
    const auto* x = static_cast<const PocketPolylineExtreme*>(PocketListFirstItem(list));
    EXPECT_NEAR(x->t, 0.5, 1e-12);
    EXPECT_NEAR(x->value, 1, 1e-12);
    EXPECT_EQ(x->span, 0);
    // The extremes are plain blocks. The lambda discards the result of PocketFreeBlock to fit the
    // list's release callback.
    PocketFreeList(list, [](void* r) { PocketFreeBlock(r); });
    PocketPoint centre;
    double radius = 0;
    ASSERT_EQ(PocketPolylineGeomSpanInfo(p, 0, &centre, &radius, nullptr, nullptr, nullptr), 1);
    ExpectPoint(centre, 0, 0);
    EXPECT_NEAR(radius, 1, 1e-12);

    // On from (-1, 0): a tangent arc, a round join and a straight extension.
    const PocketPoint down = {1, -1};
    ASSERT_NE(PocketPolylineGeomTangentArcTo(p, &down), nullptr);
    PocketArcGeom last;
    // The arc is copied out before the record grows, because after the next append the last span
    // would be a different one.
    PocketPolylineGeomLastSpan(p, &last);
    PocketPoint dir;
    PocketArcStartDirection(&last, &dir);
    EXPECT_NEAR(dir.x, 0, 1e-12);  // leaves (-1, 0) downwards, as the half circle arrives
    EXPECT_LT(dir.y, 0);
    const PocketPoint far = {5, 7};
    // The new end need not be the target itself. What counts is that the extension continues the
    // arc's end direction, so the cross product of the step with that direction must vanish.
    ASSERT_NE(PocketPolylineGeomExtendTo(p, &far), nullptr);
    PocketPoint end;
    PocketPolylineGeomLastPoint(p, &end);
    PocketPoint endDir;
    PocketArcEndDirection(&last, &endDir);
    const PocketPoint step = {end.x - down.x, end.y - down.y};
    EXPECT_NEAR(PocketVectorCross(&step, &endDir), 0, 1e-9);
    ASSERT_NE(PocketPolylineGeomCloseWithLine(p), nullptr);
    EXPECT_EQ(PocketPolylineGeomIsClosed(p), 1);
    // The half circle's two vertices, the tangent arc's end, the extension's end and the repeated
    // first vertex that closes the record.
    EXPECT_EQ(PocketPolylineGeomVertexTotal(p), 5);
    // Closure is judged by the end meeting the start, so dropping the repeated vertex opens the
    // record again.
    ASSERT_NE(PocketPolylineGeomRemoveLast(p), nullptr);
    EXPECT_EQ(PocketPolylineGeomIsClosed(p), 0);
    PocketPolylineGeomFree(p);
}

TEST_F(PocketPolylineTest, ConnectReversesATwoVertexRecordFirst)
{
    const PocketPoint pts[] = {{0, 0}, {1, 0}};
    // One case for each outcome: joined at the record's first vertex, joined at its last, and
    // touching neither. lastBulge is read only when the segment was appended.
    struct Row {
        PocketPoint p, q;
        double bulge;
        bool appended;
        std::vector<PocketPoint> vertices;
        double lastBulge;
    };
    const Row rows[] = {
        // The new segment ends at the record's first vertex: reversed, then joined.
        {{0, -1}, {0, 0}, 0.5, true, {{1, 0}, {0, 0}, {0, -1}}, -0.5},
        {{1, 0}, {2, 0}, 0.5, true, {{0, 0}, {1, 0}, {2, 0}}, 0.5},
        {{5, 5}, {6, 6}, 0.5, false, {{0, 0}, {1, 0}}, 0},
    };
    for (const Row& r : rows) {
        PocketPolylineGeom* p = PocketPolylineGeomFromPoints(pts, 2);
        // A null result means that neither end of the segment met the record within 1e-9; the
        // vertex checks below then prove that the record was left as it was.
        EXPECT_EQ(PocketPolylineGeomConnect(p, &r.p, &r.q, r.bulge, 1e-9) != nullptr, r.appended);
        const std::vector<PocketPoint> v = Vertices(p);
        ASSERT_EQ(v.size(), r.vertices.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            ExpectPoint(v[i], r.vertices[i].x, r.vertices[i].y);
        }
        if (r.appended) {
            // The last span starts at vertex count - 2, so with three vertices its bulge is entry
            // 5. In the first row the segment is travelled from q back to p, which swaps its
            // turning sense and makes 0.5 into -0.5.
            EXPECT_EQ(p->main.vertices[3 * (p->main.count - 2) + 2], r.lastBulge);
        }
        PocketPolylineGeomFree(p);
    }
}

TEST_F(PocketPolylineTest, AppendingAndCopies)
{
    PocketPolylineGeom* p = Corner();
    PocketArcGeom arc = {{1, 1}, 0.3, {0, 2}, 0};
    // With flag 1 only the arc's end becomes a new vertex. Its bulge goes to the former last
    // vertex, number 2, where the new span starts.
    ASSERT_NE(PocketPieceAppendArcIf(&p->main, &arc, 1), nullptr);
    EXPECT_EQ(p->main.count, 4);
    EXPECT_DOUBLE_EQ(p->main.vertices[3 * 2 + 2], 0.3);
    // Any other flag repeats the last vertex as a zero-length span.
    ASSERT_NE(PocketPieceAppendArcIf(&p->main, &arc, 0), nullptr);
    EXPECT_EQ(p->main.count, 5);
    // Entries 12 and 13 are x and y of vertex 4, a repeat of (0, 2).
    EXPECT_EQ(p->main.vertices[12], 0);
    EXPECT_EQ(p->main.vertices[13], 2);
    EXPECT_EQ(p->main.vertices[3 * 3 + 2], 0);

    PocketPolylineGeom* copy = PocketPolylineGeomCopy(p);
    ASSERT_NE(copy, nullptr);
    // The copy has a vertex array of its own, so the two records are changed and freed
    // independently.
    EXPECT_NE(copy->main.vertices, p->main.vertices);
    EXPECT_EQ(Vertices(copy).size(), 5u);
    PocketPolylineGeomFree(copy);

    const PocketPoint o = {0, 0}, end = {1, 3};
    PocketPolylineGeom* q = Corner();
    ASSERT_NE(PocketPolylineGeomArcAround(q, &o, &end), nullptr);
    PocketPolylineGeomFree(q);
    PocketPolylineGeomFree(p);

    // Removing the only vertex leaves none.
    PocketPolylineGeom* one = PocketPolylineGeomFromPoints(&o, 1);
    // Null here reports an empty record rather than a failed call: the vertex is gone, and the
    // record itself still has to be freed.
    EXPECT_EQ(PocketPolylineGeomRemoveLast(one), nullptr);
    EXPECT_EQ(PocketPolylineGeomVertexTotal(one), 0);
    PocketPolylineGeomFree(one);
}

TEST_F(PocketPolylineTest, PolylineElements)
{
    PocketPolylineGeom* g = Corner();
    // Set before the element is made so that its box takes in the bow. The bow's height is bulge
    // times half the chord, 0.4 * 0.5 = 0.2, which gives the ymin checked below.
    g->main.vertices[2] = 0.4;  // the first span bows to the right
    PocketElement* e = ElementOf(g);
    EXPECT_NEAR(e->box.ymin, -0.2, 1e-12);
    EXPECT_DOUBLE_EQ(e->box.xmax, 1);
    // The first span again as a free-standing arc, to give the expected length without going
    // through the polyline code; the straight second span adds 1.
    PocketArcGeom span = {{0, 0}, 0.4, {1, 0}, 0};
    EXPECT_NEAR(PocketElementLength(e), PocketArcLength01(&span) + 1, 1e-12);
    PocketPoint p;
    const PocketParam mid = {1.5, 1};
    ASSERT_EQ(PocketElementPointAt(e, &mid, &p), 1);
    ExpectPoint(p, 1, 0.5);
    EXPECT_EQ(PocketElementIsClosed(e), 0);

    PocketElement* copy = PocketCopyElement(e);
    ASSERT_NE(copy, nullptr);
    // The geometry must be duplicated too, since the copy is mirrored and rotated below while the
    // checks on the source go on expecting its old shape.
    EXPECT_NE(copy->geometry, e->geometry);

    // Mirroring negates every bulge; rotating keeps them.
    const double axis[4] = {0, 0, 1, 0};
    // The line runs through the origin along the x axis. Reflection swaps clockwise and
    // counter-clockwise, hence the changed sign, and the bow that reached down to -0.2 now reaches
    // up to 0.2.
    PocketElementMirrorLine(copy, axis);
    const auto* m = static_cast<const PocketPolylineGeom*>(copy->geometry);
    EXPECT_EQ(m->main.vertices[2], -0.4);
    EXPECT_NEAR(copy->box.ymax, 0.2, 1e-12);
    const PocketPoint o = {0, 0};
    PocketElementRotate(copy, &o, kPi / 2);
    EXPECT_EQ(m->main.vertices[2], -0.4);
    // Entry 4 is y of vertex 1, which a quarter turn about the origin carries from (1, 0) to (0,
    // 1).
    EXPECT_NEAR(m->main.vertices[4], 1, 1e-12);

    const PocketPoint off = {1.02, 0.7};
    PocketParam t;
    double d = 0;
    // The point is 0.02 beside the second span at height 0.7, within the limit of 0.05. The
    // parameter comes back with knot 1, the index of the span that was hit.
    ASSERT_EQ(PocketElementNearest(e, &off, 0.05, &t, &d), 1);
    EXPECT_NEAR(t.t, 1.7, 1e-12);
    EXPECT_EQ(t.knot, 1);
    PocketPoint foot;
    ASSERT_EQ(PocketElementProject(e, &off, &t, &foot), 1);
    ExpectPoint(foot, 1, 0.7);
    PocketFreeElement(copy);
    PocketFreeElement(e);
    // Both elements must be back in their pool; a count above zero would mean that one was not
    // released.
    EXPECT_EQ(PocketElementPoolLive(), 0);
}

}  // namespace

namespace {

// Copies the hits by value, so they remain usable after the list and its items have been freed.
std::vector<PocketHit> HitsOf(const PocketList* list)
{
    std::vector<PocketHit> out;
    for (PocketNode* n = PocketListHead(list); n; n = n->next) {
        out.push_back(*static_cast<PocketHit*>(n->item));
    }
    return out;
}

// Builds straight spans only. The element owns the record made here, so freeing the element is
// enough.
PocketElement* PolylineElement(std::initializer_list<PocketPoint> points)
{
    const std::vector<PocketPoint> v(points);
    return ElementOf(PocketPolylineGeomFromPoints(v.data(), static_cast<int>(v.size())));
}

TEST_F(PocketPolylineTest, IntersectionsOfPolylines)
{
    // Crossing where both have a vertex: four span pairs, one hit.
    PocketElement* a = PolylineElement({{0, 0}, {1, 1}, {2, 2}});
    PocketElement* b = PolylineElement({{0, 2}, {1, 1}, {2, 0}});
    PocketList* list = PocketNewList();
    ASSERT_EQ(PocketElementIntersect(a, b, list), 1);
    PocketHit h = HitsOf(list)[0];
    // The shared vertex is the end of one span and the start of the next, so the same point turns
    // up in several pairs; the duplicates must be merged into one hit at t = 1 on both.
    EXPECT_NEAR(h.t1.t, 1, 1e-12);
    EXPECT_NEAR(h.t2.t, 1, 1e-12);
    PocketFreeList(list, PocketFreeHit);

    // With a line, in either order: t1 stays with the first element.
    PocketElement* corner = PolylineElement({{0, 0}, {1, 0}, {1, 1}});
    const PocketPoint p0 = {0.5, -1}, p1 = {0.5, 1};
    PocketElement* line = PocketNewLine(&p0, &p1);
    // Swapping the arguments may make the code swap its roles inside, and the parameters have to
    // be swapped back before they are reported.
    for (bool polylineFirst : {true, false}) {
        list = PocketNewList();
        ASSERT_EQ(PocketElementIntersect(polylineFirst ? corner : line,
                                         polylineFirst ? line : corner, list),
                  1);
        h = HitsOf(list)[0];
        EXPECT_NEAR(h.int_pt.x, 0.5, 1e-12);
        EXPECT_NEAR(h.t1.t, 0.5, 1e-12);
        EXPECT_NEAR(h.t2.t, 0.5, 1e-12);
        // Both parameters are 0.5, so t alone could not reveal a mix-up. The knots do: a line
        // reports 1, while the polyline's first span has index 0.
        EXPECT_EQ(polylineFirst ? h.t2.knot : h.t1.knot, 1);
        PocketFreeList(list, PocketFreeHit);
    }

    // A full circle through the corner's second span.
    const PocketPoint c = {1, 0.5};
    // The bulge of 1 makes a half circle over t = 0 to 1, and the range up to 2 completes it. The
    // centre is (1, 0.5) and the radius 0.25, so it cuts the upright span at y = 0.25 and 0.75 and
    // stays clear of the lower one.
    PocketElement* circle = ArcElement({1.25, 0.5}, {0.75, 0.5}, 1, 0, 2);
    list = PocketNewList();
    EXPECT_EQ(PocketElementIntersect(corner, circle, list), 2);
    for (const PocketHit& x : HitsOf(list)) {
        EXPECT_NEAR(PocketDistance(&x.int_pt, &c), 0.25, 1e-12);
        EXPECT_NEAR(x.int_pt.x, 1, 1e-12);
    }
    PocketFreeList(list, PocketFreeHit);
    for (PocketElement* e : {a, b, corner, line, circle}) PocketFreeElement(e);
}

TEST_F(PocketPolylineTest, SelfIntersections)
{
    PocketElement* loop = PolylineElement({{0, 0}, {2, 0}, {2, 1}, {1, -1}});
    PocketList* list = PocketNewList();
    // Passing the same element twice asks for its crossings with itself. Neighbouring spans share
    // a vertex by construction, and these contacts are not reported.
    ASSERT_EQ(PocketElementIntersect(loop, loop, list), 1);
    const PocketHit h = HitsOf(list)[0];
    // The last span falls from (2, 1) to (1, -1) and crosses y = 0 halfway, at x = 1.5. That is
    // 1.5 / 2 = 0.75 on the first span and 2 + 0.5 on the whole polyline.
    EXPECT_NEAR(h.t1.t, 0.75, 1e-12);
    EXPECT_NEAR(h.t2.t, 2.5, 1e-12);
    EXPECT_EQ(h.t2.knot, 2);
    PocketFreeList(list, PocketFreeHit);

    // A closed square meets itself only at its seam, which does not count.
    PocketElement* square = PolylineElement({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}});
    EXPECT_EQ(PocketElementIsClosed(square), 1);
    list = PocketNewList();
    EXPECT_EQ(PocketElementIntersect(square, square, list), 0);
    EXPECT_EQ(PocketListCount(list), 0);
    // The list is empty, so deleting it without a release function is enough.
    PocketDeleteList(list);
    PocketFreeElement(square);
    PocketFreeElement(loop);
}

}  // namespace

namespace {

// Moves the results out of the list in their order and deletes the emptied list. The caller then
// owns each record and must free it. A positive distance lies to the right of travel.
std::vector<PocketPolylineGeom*> Offsets(const PocketPolylineGeom* p, double d)
{
    std::vector<PocketPolylineGeom*> out;
    PocketList* list = PocketPolylineGeomOffset(p, d);
    while (PocketListCount(list) > 0) {
        out.push_back(static_cast<PocketPolylineGeom*>(PocketListRemoveHead(list)));
    }
    PocketDeleteList(list);
    return out;
}

TEST_F(PocketPolylineTest, OffsetsTrimInsideCornersAndJoinOutsideOnes)
{
    PocketPolylineGeom* p = Corner();
    // To the left the two offsets overlap and are cut back to their crossing.
    std::vector<PocketPolylineGeom*> left = Offsets(p, -0.1);
    // The first span moves up to y = 0.1 and the second left to x = 0.9. The parts beyond their
    // crossing at (0.9, 0.1) are cut off, which leaves three vertices.
    ASSERT_EQ(left.size(), 1u);
    std::vector<PocketPoint> v = Vertices(left[0]);
    ASSERT_EQ(v.size(), 3u);
    ExpectPoint(v[0], 0, 0.1);
    ExpectPoint(v[1], 0.9, 0.1);
    ExpectPoint(v[2], 0.9, 1);
    // To the right a round join of radius 0.1 about (1, 0) fills the gap.
    std::vector<PocketPolylineGeom*> right = Offsets(p, 0.1);
    ASSERT_EQ(right.size(), 1u);
    v = Vertices(right[0]);
    // The four vertices are the two ends of each shifted span; span 1 between them is the join
    // arc.
    ASSERT_EQ(v.size(), 4u);
    ExpectPoint(v[1], 1, -0.1);
    ExpectPoint(v[2], 1.1, 0);
    ExpectPoint(v[3], 1.1, 1);
    PocketPoint centre;
    double radius = 0;
    ASSERT_EQ(PocketPolylineGeomSpanInfo(right[0], 1, &centre, &radius, nullptr, nullptr, nullptr),
              1);
    ExpectPoint(centre, 1, 0);
    EXPECT_NEAR(radius, 0.1, 1e-12);
    for (PocketPolylineGeom* g : left) PocketPolylineGeomFree(g);
    for (PocketPolylineGeom* g : right) PocketPolylineGeomFree(g);
    PocketPolylineGeomFree(p);

    // A closed square grows round joins at every corner, or shrinks with
    // trimmed ones, and its element offsets follow.
    const PocketPoint sq[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    PocketElement* square = ElementOf(PocketPolylineGeomFromPoints(sq, 5));
    PocketList* list = PocketNewList();
    // The square runs counter-clockwise, so its outside is on the right and a positive distance
    // makes it grow.
    ASSERT_EQ(PocketElementOffset(square, 0.2, list), 1);  // right of travel: outwards
    auto* grown = static_cast<PocketElement*>(PocketListFirstItem(list));
    EXPECT_NEAR(grown->box.xmin, -0.2, 1e-12);
    EXPECT_NEAR(grown->box.ymax, 1.2, 1e-12);
    // The sides keep their length of 1 each, and the four quarter-circle joins add up to one full
    // circle of radius 0.2.
    EXPECT_NEAR(PocketElementLength(grown), 4 + 2 * kPi * 0.2, 1e-9);
    EXPECT_EQ(PocketElementIsClosed(grown), 1);
    ASSERT_EQ(PocketElementOffset(square, -0.2, list), 1);
    // The second result was appended to the same list, so the grown square is still first and the
    // shrunk one last.
    auto* shrunk = static_cast<PocketElement*>(PocketListLastItem(list));
    EXPECT_NEAR(shrunk->box.xmin, 0.2, 1e-12);
    // Each side loses 0.2 at both ends: 1 - 0.4 = 0.6.
    EXPECT_NEAR(PocketElementLength(shrunk), 4 * 0.6, 1e-9);
    PocketFreeList(list, [](void* e) { PocketFreeElement(static_cast<PocketElement*>(e)); });
    PocketFreeElement(square);
}

// Every point of an offset lies at the offset distance from the source:
// the join arcs from their vertex, the rest from their own span.
TEST_F(PocketPolylineTest, RandomOffsetsKeepTheirDistance)
{
    // A fixed seed repeats the same sequence in each run, so the round number in a failure message
    // leads back to the same polyline.
    std::mt19937 rng(117);
    // The limits keep every arc much larger than the offset. The tightest has a chord of 0.6 and a
    // bulge of 0.3, so its radius is 0.6 * (1 + 0.09) / (4 * 0.3) = 0.545, and an offset of 0.05
    // cannot make it collapse.
    std::uniform_real_distribution<double> turn(-1.2, 1.2), len(0.6, 1.5), bulge(-0.3, 0.3);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        PocketPoint at = {0, 0};
        double heading = 0;
        PocketPolylineGeom* p = PocketPolylineGeomFromPoints(&at, 1);
        for (int i = 0; i < 5; ++i) {
            heading += turn(rng);
            const double l = len(rng);
            at = {at.x + l * std::cos(heading), at.y + l * std::sin(heading)};
            PocketPieceAppendVertex(&p->main, &at, bulge(rng));
        }
        // Dense samples of the source.
        std::vector<PocketPoint> samples;
        const int n = p->main.count;
        // Counting in whole steps reaches both ends exactly. Samples lie about a thousandth apart
        // or closer, so measuring to the nearest one instead of the true foot adds only a few
        // millionths to a distance of 0.05, far below the 2e-4 allowed.
        for (int i = 0; i <= 2000 * (n - 1); ++i) {
            PocketPoint q;
            PocketPolylineGeomEvaluate(p, i / 2000.0, &q, nullptr);
            samples.push_back(q);
        }
        for (double d : {0.05, -0.05}) {
            // An offset may fall into several pieces, so each one is measured and freed and their
            // number is left open.
            for (PocketPolylineGeom* g : Offsets(p, d)) {
                const int m = g->main.count;
                for (int i = 0; i <= 50 * (m - 1); ++i) {
                    PocketPoint q;
                    ASSERT_EQ(PocketPolylineGeomEvaluate(g, i / 50.0, &q, nullptr), 1);
                    double best = 1e9;
                    for (const PocketPoint& s : samples)
                        best = std::fmin(best, PocketDistance(&s, &q));
                    EXPECT_NEAR(best, std::fabs(d), 2e-4) << "offset " << d << " at " << i / 50.0;
                }
                PocketPolylineGeomFree(g);
            }
        }
        PocketPolylineGeomFree(p);
        // Stops after the first bad round, since one wrong offset already reports many points.
        if (HasFailure()) break;
    }
}

// Closed polylines: the offset closes on itself, joined round outside and
// trimmed inside, and keeps its distance everywhere.
TEST_F(PocketPolylineTest, RandomClosedOffsetsCloseAndKeepTheirDistance)
{
    std::mt19937 rng(110);
    std::uniform_real_distribution<double> jitter(-0.25, 0.25), radius(1.5, 2.5), bulge(-0.2, 0.2);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        const int corners = 4 + round % 4;
        std::vector<PocketPoint> pts;
        for (int i = 0; i < corners; ++i) {
            // The jitter is at most a quarter of a step, so neighbouring corners stay at least
            // half a step apart and keep their order around the origin.
            const double a = 2 * kPi * (i + jitter(rng)) / corners, r = radius(rng);
            pts.push_back({r * std::cos(a), r * std::sin(a)});
        }
        // Repeating the first point is what makes the record closed.
        pts.push_back(pts[0]);
        PocketPolylineGeom* p =
            PocketPolylineGeomFromPoints(pts.data(), static_cast<int>(pts.size()));
        // One bulge for each span. The repeated last vertex starts no span, so its bulge is left
        // alone.
        for (int i = 0; i < corners; ++i) p->main.vertices[3 * i + 2] = bulge(rng);
        std::vector<PocketPoint> samples;
        for (int i = 0; i <= 2000 * corners; ++i) {
            PocketPoint q;
            PocketPolylineGeomEvaluate(p, i / 2000.0, &q, nullptr);
            samples.push_back(q);
        }
        for (double d : {0.05, -0.05}) {
            std::vector<PocketPolylineGeom*> out = Offsets(p, d);
            // The distance is small against the shape, so it must neither split nor vanish;
            // exactly one closed result is expected on either side.
            ASSERT_EQ(out.size(), 1u) << d;
            EXPECT_EQ(PocketPolylineGeomIsClosed(out[0]), 1) << d;
            const int m = out[0]->main.count;
            for (int i = 0; i <= 50 * (m - 1); ++i) {
                PocketPoint q;
                ASSERT_EQ(PocketPolylineGeomEvaluate(out[0], i / 50.0, &q, nullptr), 1);
                double best = 1e9;
                for (const PocketPoint& s : samples) best = std::fmin(best, PocketDistance(&s, &q));
                EXPECT_NEAR(best, std::fabs(d), 2e-4) << "offset " << d << " at " << i / 50.0;
            }
            PocketPolylineGeomFree(out[0]);
        }
        PocketPolylineGeomFree(p);
        if (HasFailure()) break;
    }
}

// The derivative series agree with the arc's own derivatives and with the
// element's offset curve.
TEST_F(PocketPolylineTest, DerivativeSeries)
{
    const PocketArcGeom arc = {{1, 0}, 0.6, {-1, 2}, 0};
    const double t = 0.3;
    const int k = 3;
    // Each row is a control point and its columns are weighted x, weighted y and the weight.
    double control[3][3];
    PocketArcHomogeneous(&arc, control);
    // Power form of the numerators and the weight, as three quadratics.
    double quad[3][3];
    for (int q = 0; q < 3; ++q) {
        // Turns the three control values c0, c1, c2 into powers of t: c0 + 2 (c1 - c0) t + (c2 - 2
        // c1 + c0) t * t.
        quad[q][0] = control[0][q];
        quad[q][1] = 2 * (control[1][q] - control[0][q]);
        quad[q][2] = control[2][q] - 2 * control[1][q] + control[0][q];
    }
    // Holds orders 0 to k + 1. The offset needs one order more than it returns, because the normal
    // is built from the first derivative and its own k-th derivative therefore uses order k + 1.
    double h[k + 2][3];
    PocketQuadraticDerivatives(quad, t, k + 1, h);
    // The parts are quadratics, so their third derivative vanishes exactly. The curve's does not,
    // because it is their quotient.
    EXPECT_EQ(h[3][0], 0);
    PocketPoint series[k + 2], direct[k + 2];
    ASSERT_EQ(PocketRationalDerivatives(h, k + 1, series), 1);
    ASSERT_EQ(PocketArcHigherDerivatives(&arc, t, k + 1, direct), 1);
    // Two independent routes to the same derivatives: the quotient of the homogeneous parts, and
    // the arc's own formula.
    for (int j = 0; j <= k + 1; ++j) ExpectPoint(series[j], direct[j].x, direct[j].y, 1e-9);

    PocketElement* e = ArcElement(arc.p0, arc.p1, arc.bulge);
    const PocketParam at = {t, 0};
    PocketPoint offset[k + 1], element[k + 1];
    ASSERT_EQ(PocketOffsetDerivatives(series, 0.25, k, offset), 1);
    ASSERT_EQ(PocketElementOffsetDerivatives(e, &at, k, 0.25, element), 1);
    for (int j = 0; j <= k; ++j) ExpectPoint(offset[j], element[j].x, element[j].y, 1e-9);
    PocketPoint start;
    ASSERT_EQ(PocketSpanOffsetStart(&arc, 0.25, &start), 1);
    const PocketParam zero = {0, 0};
    PocketElementOffsetPointAt(e, &zero, 0.25, &element[0]);
    ExpectPoint(start, element[0].x, element[0].y);
    PocketFreeElement(e);
    // A point with zero velocity has no tangent and so no normal; the call must refuse instead of
    // dividing by zero.
    const PocketPoint still[2] = {{1, 1}, {0, 0}};
    PocketPoint n[1];
    EXPECT_EQ(PocketNormalDerivatives(still, 0, n), 0);
}

}  // namespace

namespace {

TEST_F(PocketPolylineTest, ElementExtremesOfPolylineSpans)
{
    PocketPolylineGeom* g = Corner();
    g->main.vertices[2] = 0.4;  // the first span sags to y = -0.2
    PocketElement* e = ElementOf(g);
    PocketList* extremes = PocketNewList();
    ASSERT_EQ(PocketElementAxisExtremes(e, 1, extremes), 1);
    const auto* low = static_cast<const PocketExtreme*>(PocketListFirstItem(extremes));
    EXPECT_NEAR(low->t, 0.5, 1e-12);
    EXPECT_NEAR(low->value, -0.2, 1e-12);
    // The sign is that of the extreme: -1 for a minimum and 1 for a maximum.
    EXPECT_EQ(low->sign, -1);
    PocketFreeList(extremes, [](void* x) { PocketFreeBlock(x); });
    // The sagging span reaches no x extreme of its circle.
    extremes = PocketNewList();
    // A bulge of 0.4 sweeps about 87 degrees, some 44 to each side of the lowest point, so the
    // leftmost and rightmost points of the circle are not reached.
    EXPECT_EQ(PocketElementAxisExtremes(e, 0, extremes), 0);
    PocketDeleteList(extremes);

    struct Row {
        int axis, sign;
        double value;
    };
    // Unlike the extremes above, the extent also counts the end points: the largest y is the end
    // of the straight span, and both x limits are vertices.
    const Row rows[] = {{1, -1, -0.2}, {1, 1, 1}, {0, 1, 1}, {0, -1, 0}};
    for (const Row& r : rows) {
        // If the call failed to write the value, NAN would fail the comparison.
        double v = NAN;
        ASSERT_EQ(PocketElementExtent(e, r.axis, r.sign, &v), 1);
        EXPECT_NEAR(v, r.value, 1e-12) << r.axis << " " << r.sign;
    }
    // A bulge of -0.4 bows upwards: a maximum.
    g->main.vertices[2] = -0.4;
    extremes = PocketNewList();
    ASSERT_EQ(PocketElementAxisExtremes(e, 1, extremes), 1);
    // The record was changed without refreshing the element's box, and the extreme still follows,
    // since it is worked out from the bulge.
    EXPECT_EQ(static_cast<const PocketExtreme*>(PocketListFirstItem(extremes))->sign, 1);
    PocketFreeList(extremes, [](void* x) { PocketFreeBlock(x); });

    // The range trims the extremes: 1..2 holds only the straight span.
    e->start = {1, 1};
    extremes = PocketNewList();
    EXPECT_EQ(PocketElementAxisExtremes(e, 1, extremes), 0);
    PocketDeleteList(extremes);
    PocketFreeElement(e);
}

TEST_F(PocketPolylineTest, CountAndCapacitySetters)
{
    PocketPolylineGeom* g = Corner();
    EXPECT_EQ(PocketPolylineGeomCount(g), 3);
    const int capacity = PocketPolylineGeomCapacity(g);
    EXPECT_GE(capacity, 3);
    // Setting the count does not grow the array, so a count beyond the capacity is refused, as is
    // a negative one, and the old count stays.
    EXPECT_EQ(PocketPieceSetCount(&g->main, capacity + 1), 0);
    EXPECT_EQ(PocketPieceSetCount(&g->main, -1), 0);
    EXPECT_EQ(PocketPolylineGeomCount(g), 3);
    EXPECT_EQ(PocketPieceSetCount(&g->main, 2), 1);
    EXPECT_EQ(PocketPolylineGeomCount(g), 2);

    ASSERT_EQ(PocketPieceSetCapacity(&g->main, 40), 1);
    EXPECT_EQ(PocketPolylineGeomCapacity(g), 40);
    // The resize must carry the vertices over; entries 3 and 4 are the corner at (1, 0).
    ExpectPoint({g->main.vertices[3], g->main.vertices[4]}, 1, 0);
    // Shrinking below the count takes the count with it.
    ASSERT_EQ(PocketPieceSetCapacity(&g->main, 1), 1);
    EXPECT_EQ(PocketPolylineGeomCount(g), 1);
    // A failed resize keeps the piece.
    AllocGate::Arm(1);
    // The gate makes the next allocation fail. The old array must survive that, so the capacity is
    // still 1 afterwards.
    EXPECT_EQ(PocketPieceSetCapacity(&g->main, 100), 0);
    AllocGate::Disarm();
    EXPECT_EQ(PocketPolylineGeomCapacity(g), 1);
    EXPECT_EQ(PocketPieceSetCapacity(nullptr, 4), 0);
    // Zero is a valid capacity: the array is released and the count falls to zero, but the record
    // itself still has to be freed.
    EXPECT_EQ(PocketPieceSetCapacity(&g->main, 0), 1);
    EXPECT_EQ(g->main.vertices, nullptr);
    EXPECT_EQ(PocketPolylineGeomCount(g), 0);
    PocketPolylineGeomFree(g);
}

}  // namespace
