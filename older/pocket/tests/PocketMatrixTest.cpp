// Matrices, element transforms and copies, the in-range hit filter, and
// chaining by nearest ends.
#include <cmath>
#include <vector>

#include "older/pocket/PocketChain.h"
#include "older/pocket/PocketConstruct.h"
#include "older/pocket/PocketMatrix.h"
#include "older/pocket/PocketPolyline.h"
#include "older/pocket/tests/PocketTesting.h"

using namespace tessarina;
using namespace pockettest;

namespace {

// Checks transforms and element operations against small figures with known coordinates, mostly on
// the axes or the unit circle. Line and Apply keep the set-up short, StartOf and EndOf let the
// chaining calls read untyped list items, and ElementsOf and FreeElementList inspect and release
// lists of results. Ownership drives the order of the steps: chaining moves pointers between lists
// without owning the elements, while exploding and joining make new elements that are freed apart
// from their source. Several tests carry one element through successive changes, so later
// expectations depend on the earlier calls.
constexpr double kPi = 3.141592653589793;

void ExpectPoint(const PocketPoint& p, double x, double y, double tol = 1e-12)
{
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
}

PocketPoint Apply(const PocketMatrix& m, double x, double y)
{
    const PocketPoint p = {x, y};
    PocketPoint out;
    PocketMatrixApply(&p, &m, &out);
    return out;
}

PocketElement* Line(double x0, double y0, double x1, double y1)
{
    const PocketPoint a = {x0, y0}, b = {x1, y1};
    return PocketNewLine(&a, &b);
}

class PocketMatrixTest : public PocketTest {};

TEST_F(PocketMatrixTest, ConstructorsProductsAndInverses)
{
    const PocketPoint o = {0, 0}, shift = {1, 0};
    PocketMatrix t, r, both;
    PocketMatrixTranslate(&shift, &t);
    PocketMatrixRotation(&o, kPi / 2, &r);
    // The first operand acts first: (0, 0) shifts to (1, 0), then a quarter turn takes it to (0,
    // 1). In the other order the result would be (1, 0).
    PocketMatrixMultiply(&t, &r, &both);
    ExpectPoint(Apply(both, 0, 0), 0, 1);
    // The product may overwrite an operand.
    PocketMatrixMultiply(&t, &r, &t);
    ExpectPoint(Apply(t, 0, 0), 0, 1);

    PocketMatrix s, inv;
    PocketMatrixScaling(&o, 2, 4, &s);
    ASSERT_NE(PocketMatrixInverse(&s, &inv), nullptr);
    EXPECT_DOUBLE_EQ(inv.m[0], 0.5);
    EXPECT_DOUBLE_EQ(inv.m[4], 0.25);
    const PocketMatrix zero = {{0, 0, 0, 0, 0, 0}};
    // A matrix that flattens the plane has no inverse; callers must test for null before using the
    // output.
    EXPECT_EQ(PocketMatrixInverse(&zero, &inv), nullptr);
    PocketMatrix moved;
    const PocketPoint c = {3, -2};
    PocketMatrixRotation(&c, 0.7, &moved);
    // A rotation leaves its own centre where it is, which shows that the centre is honoured and
    // the turn is not about the origin.
    ExpectPoint(Apply(moved, 3, -2), 3, -2);
    ASSERT_NE(PocketMatrixInverse(&moved, &inv), nullptr);
    PocketMatrixMultiply(&moved, &inv, &both);
    ExpectPoint(Apply(both, 5, 7), 5, 7);
    EXPECT_EQ(PocketMatrixIsSimilarity(&moved), 1);
    // Scaling by 2 in x and 4 in y changes shapes, so it is no similarity, whereas a rotation is.
    EXPECT_EQ(PocketMatrixIsSimilarity(&s), 0);

    const PocketPoint origin = {1, 1}, u = {1, 0}, v = {0, 1}, zeroV = {0, 0};
    PocketMatrix frame;
    ASSERT_NE(PocketMatrixToFrame(&origin, &u, &v, &frame), nullptr);
    // Coordinates are measured from the frame's origin along u and v: (3 - 1, 4 - 1) = (2, 3). A
    // zero axis or two parallel axes span no plane, so the calls below return null.
    ExpectPoint(Apply(frame, 3, 4), 2, 3);
    EXPECT_EQ(PocketMatrixToFrame(&origin, &u, &zeroV, &frame), nullptr);
    EXPECT_EQ(PocketMatrixToFrame(&origin, &u, &u, &frame), nullptr);

    // The four numbers are two points, (0, 1) and (1, 1), so the mirror is the line y = 1 and (2,
    // 3), 2 above it, lands 2 below it at y = -1.
    const double line[4] = {0, 1, 1, 1};
    PocketMatrix mirror;
    PocketMatrixMirrorLine(line, &mirror);
    ExpectPoint(Apply(mirror, 2, 3), 2, -1);
    EXPECT_EQ(PocketMatrixPreservesOrientation(&mirror), 0);

    PocketMatrix* heap = PocketNewMatrix();
    // A new matrix starts as the identity, so the point does not move.
    ExpectPoint(Apply(*heap, 2, 3), 2, 3);
    PocketFreeMatrix(heap);
}

TEST_F(PocketMatrixTest, FitOfPointSets)
{
    const PocketPoint a[] = {{0, 0}, {1, 0}, {0, 1}};
    PocketMatrix m;
    ASSERT_EQ(PocketMatrixFit(a, a, 3, 0, &m), 1);
    const double identity[6] = {1, 0, 0, 0, 1, 0};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(m.m[i], identity[i], 1e-12) << i;
    const PocketPoint line[] = {{0, 0}, {1, 1}, {2, 2}};
    // Points on one line do not fix an affine map, since what happens across the line stays open;
    // the fit reports 0.
    EXPECT_EQ(PocketMatrixFit(line, line, 3, 0, &m), 0);
    // Shifted images: a[i] goes to b[(i + 1) mod 3].
    const PocketPoint b[] = {{2, 5}, {2, 3}, {4, 3}};
    ASSERT_EQ(PocketMatrixFit(a, b, 3, 1, &m), 1);
    ExpectPoint(Apply(m, 0, 0), 2, 3, 1e-12);
    ExpectPoint(Apply(m, 1, 0), 4, 3, 1e-12);
    ExpectPoint(Apply(m, 0, 1), 2, 5, 1e-12);
}

TEST_F(PocketMatrixTest, ElementTransformsKeepTheirBoxes)
{
    const PocketPoint o = {0, 0};
    PocketElement* arc = PocketNewCircle(&o, 1);
    PocketElement* line = Line(0, 0, 2, 0);
    const PocketPoint v = {1, 2};
    // The unit circle moves to centre (1, 2), so its box spans 0 to 2 in x and 1 to 3 in y. Boxes
    // must follow every change of geometry.
    PocketElementTranslate(arc, &v);
    EXPECT_DOUBLE_EQ(arc->box.xmin, 0);
    EXPECT_DOUBLE_EQ(arc->box.ymax, 3);
    PocketElementRotate(line, &o, kPi / 2);
    EXPECT_NEAR(line->box.ymax, 2, 1e-15);
    EXPECT_NEAR(line->box.xmax, 0, 1e-15);
    PocketElementScale(line, &o, 3);
    EXPECT_NEAR(line->box.ymax, 6, 1e-15);
    const double axis[4] = {0, 0, 1, 0};
    // Read before the mirroring, which changes the geometry in place. A reflection reverses the
    // direction of turning, so the bulge changes sign; the centre goes to (1, -2) and the box
    // bottom to -3.
    const double bulge = static_cast<const PocketArcGeom*>(arc->geometry)->bulge;
    PocketElementMirrorLine(arc, axis);
    EXPECT_EQ(static_cast<const PocketArcGeom*>(arc->geometry)->bulge, -bulge);
    EXPECT_DOUBLE_EQ(arc->box.ymin, -3);

    const PocketMatrix shear = {{1, 1, 0, 0, 1, 0}};
    // A copy by value, since a pointer would show any change made by the refused call. A sheared
    // circle is no circle, so the arc is rejected and left as it was, while a line stays a line
    // and accepts the shear.
    const PocketArcGeom before = *static_cast<const PocketArcGeom*>(arc->geometry);
    EXPECT_EQ(PocketElementTransform(arc, &shear), nullptr);
    EXPECT_EQ(static_cast<const PocketArcGeom*>(arc->geometry)->p0.x, before.p0.x);
    EXPECT_EQ(PocketElementTransform(line, &shear), line);
    PocketFreeElement(arc);
    PocketFreeElement(line);
}

TEST_F(PocketMatrixTest, NearPointsAndCopiesWithARange)
{
    PocketElement* line = Line(0, 0, 10, 0);
    // The range keeps x from 2 to 8. Tolerance also extends the ends: (1.5, 0) is 0.5 before the
    // start and accepted, (0.5, 0) is 1.5 before it and refused. An accepted parameter is not
    // clamped to the range, so 1.5 gives 0.15.
    PocketElementSetRangeT(line, 0.2, 0.8);
    struct Row {
        PocketPoint p;
        double tol;
        bool near;
        double t;
    };
    const Row rows[] = {{{5, 0.5}, 1, true, 0.5},
                        {{5, 1.5}, 1, false, 0},
                        {{1.5, 0}, 1, true, 0.15},
                        {{0.5, 0}, 1, false, 0},
                        {{8.5, 0.2}, 1, true, 0.85}};
    for (const Row& r : rows) {
        PocketParam t;
        double d = -1;
        EXPECT_EQ(PocketElementNearest(line, &r.p, r.tol, &t, &d) == 1, r.near) << r.p.x;
        if (r.near) {
            EXPECT_NEAR(t.t, r.t, 1e-12);
            EXPECT_EQ(t.knot, 1);
            // The distance is measured to the line as if untrimmed: (8.5, 0.2) gives 0.2, not the
            // longer distance to the end at x = 8.
            EXPECT_NEAR(d, std::fabs(r.p.y), 1e-12);
        }
    }
    const PocketPoint o = {0, 0};
    PocketElement* circle = PocketNewCircle(&o, 1);
    const PocketPoint below = {0, -1.2};
    PocketParam t;
    double d = 0;
    ASSERT_EQ(PocketElementNearest(circle, &below, 0.5, &t, &d), 1);
    // A full circle runs from 0 to 2, so 1.5 is three quarters of the way round, at the bottom.
    EXPECT_NEAR(t.t, 1.5, 1e-12);
    EXPECT_EQ(t.knot, 1);
    EXPECT_NEAR(d, 0.2, 1e-12);

    const PocketParam a = {0.3, 1}, b = {0.3 + 1e-13, 1};
    // The two ends differ by 1e-13, too little to leave a usable piece, so no element is made.
    EXPECT_EQ(PocketElementCopyWithRange(line, &a, &b), nullptr);
    // A null end keeps the source's own end, here 0.8, so the copy covers x from 3 to 8.
    PocketElement* part = PocketElementCopyWithRange(line, &a, nullptr);
    ASSERT_NE(part, nullptr);
    EXPECT_DOUBLE_EQ(part->box.xmin, 3);
    EXPECT_DOUBLE_EQ(part->box.xmax, 8);
    PocketFreeElement(part);
    part = PocketElementCopyWithRangeT(circle, 0.5, 1.5);
    EXPECT_EQ(part->end.knot, 1);
    EXPECT_NEAR(part->box.ymax, 1, 1e-12);
    EXPECT_NEAR(part->box.ymin, -1, 1e-12);
    EXPECT_NEAR(part->box.xmax, 1, 1e-12);  // past 1 the box is the circle's square
    PocketFreeElement(part);
    EXPECT_EQ(PocketElementCopyWithRangeT(circle, 1.5, 0.5), nullptr);
    PocketElement into;
    // The target lives on the stack and gets geometry of its own. Only that geometry is released,
    // because the element itself did not come from the pool whose count is checked below.
    ASSERT_EQ(PocketElementCopyInto(circle, &into), 1);
    EXPECT_NE(into.geometry, circle->geometry);
    PocketReleaseElementGeometry(&into);
    PocketFreeElement(line);
    PocketFreeElement(circle);
    EXPECT_EQ(PocketElementPoolLive(), 0);
}

// Hits outside either range are dropped and the kept ones stay whole: a
// kept hit carries its own near-tangent flag, not one of a dropped hit.
TEST_F(PocketMatrixTest, HitsInRangeKeepEachHitWhole)
{
    const double e = 1e-11;
    // A line just inside the top of a circle: two near-tangent crossings; a
    // range that holds only the second.
    PocketElement* line = Line(-2, 1 - 0.5 * e, 2, 1 - 0.5 * e);
    PocketElement* circle = ArcElement({1, 0}, {-1, 0}, 1, 0, 2);
    PocketRawHits raw;
    ASSERT_EQ(PocketElementRawHits(line, circle, &raw), 2);
    EXPECT_EQ(raw.near_tan[0], 1);
    // The line's middle is x = 0 at t = 0.5, so only the hit with negative x remains. It must
    // arrive at index 0 with its parameter, point and flag moved together.
    PocketElementSetRangeT(line, 0, 0.5);
    const int n = PocketElementHitsInRange(line, circle, &raw);
    ASSERT_EQ(n, 1);
    EXPECT_LT(raw.t1[0], 0.5);
    EXPECT_EQ(raw.near_tan[0], 1);
    EXPECT_LT(raw.pt[0].x, 0);

    PocketElement* far = Line(-2, 0.5, 2, 0.5);
    PocketElement* crossing = Line(0, -2, 0, 2);
    ASSERT_EQ(PocketElementRawHits(far, circle, &raw), 2);
    EXPECT_EQ(raw.near_tan[0], 0);
    // An element against itself has no countable hits, and a corner has no hit routine with a
    // line. Both come back as special codes, so a caller must check for them before using the
    // result as a count.
    EXPECT_EQ(PocketElementRawHits(far, far, &raw), kPocketSameElement);
    const PocketPoint p = {0, 0}, in = {1, 0}, out = {0, 1};
    PocketElement* corner = PocketNewCorner(&p, &in, &out);
    EXPECT_EQ(PocketElementRawHits(far, corner, &raw), kPocketUnsupportedKinds);
    ASSERT_EQ(PocketElementRawHits(circle, crossing, &raw), 2);
    // The first hit is (0, 1), and on the line from y = -2 to y = 2 that is (1 + 2) / 4 = 0.75.
    EXPECT_NEAR(raw.t2[0], 0.75, 1e-12);  // params 1 stay with the circle
    for (PocketElement* x : {line, circle, far, crossing, corner}) PocketFreeElement(x);
}

// The chaining calls take items as void pointers and learn their ends only through callbacks like
// this one, so every item in the list must really be an element.
void StartOf(void* item, PocketPoint* out)
{
    PocketElementStartPoint(static_cast<PocketElement*>(item), out);
}

void EndOf(void* item, PocketPoint* out)
{
    PocketElementEndPoint(static_cast<PocketElement*>(item), out);
}

TEST_F(PocketMatrixTest, ChainingByNearestEnds)
{
    PocketElement* a = Line(2, 0, 3, 0);
    PocketElement* b = Line(0, 0, 1, 0);
    PocketElement* c = Line(1, 0, 2, 0);
    PocketList* list = PocketNewList();
    for (PocketElement* e : {a, b, c}) PocketListAppend(list, e);
    double gap = -1;
    void *before = nullptr, *after = nullptr;
    // By their ends the pieces run b from 0 to 1, c from 1 to 2 and a from 2 to 3. With no output
    // list given, a new one is returned and the items move to it, leaving the input empty but
    // still usable.
    PocketList* chain = PocketChainNearest(list, StartOf, EndOf, 1, nullptr, &gap, &before, &after);
    ASSERT_NE(chain, nullptr);
    std::vector<void*> order;
    for (PocketNode* n = chain->head; n; n = n->next) order.push_back(n->item);
    EXPECT_EQ(order, (std::vector<void*>{b, c, a}));
    EXPECT_EQ(gap, 0);
    EXPECT_EQ(before, nullptr);
    EXPECT_EQ(PocketListCount(list), 0);
    PocketDeleteList(chain);

    // Backwards pieces join without a gap unless the chain is forward only;
    // the output may be the input itself.
    PocketElement* back = Line(3, 0, 2, 0);
    PocketElement* last = Line(5, 0, 6, 0);
    PocketListAppend(list, c);
    PocketListAppend(list, last);
    PocketListAppend(list, back);
    // After c ends at x = 2, back joins by its end and leaves off at x = 3, so the gap to last at
    // x = 5 is 2. The two output pointers name the items on either side of that widest gap.
    EXPECT_EQ(PocketChainNearest(list, StartOf, EndOf, 0, list, &gap, &before, &after), list);
    order.clear();
    for (PocketNode* n = list->head; n; n = n->next) order.push_back(n->item);
    EXPECT_EQ(order, (std::vector<void*>{c, back, last}));
    EXPECT_DOUBLE_EQ(gap, 2);
    EXPECT_EQ(before, back);
    EXPECT_EQ(after, last);
    EXPECT_DOUBLE_EQ(PocketChainWidestGap(list, StartOf, EndOf, &before, &after), 2);
    EXPECT_EQ(PocketListCount(list), 3);

    PocketList* forward = PocketChain(list, StartOf, EndOf, 1, nullptr);
    EXPECT_EQ(PocketListCount(forward), 3);
    PocketDeleteList(forward);
    // Deleting a list leaves its items alone, so the elements are freed afterwards through their
    // own pointers.
    PocketDeleteList(list);
    for (PocketElement* e : {a, b, c, back, last}) PocketFreeElement(e);
}

}  // namespace

namespace {

// The pointers are borrowed from the list and must not be used once its elements are freed.
std::vector<PocketElement*> ElementsOf(const PocketList* list)
{
    std::vector<PocketElement*> out;
    for (PocketNode* n = PocketListHead(list); n; n = n->next) {
        out.push_back(static_cast<PocketElement*>(n->item));
    }
    return out;
}

// The callback restores the element type that the untyped list has lost; both the list and its
// elements are gone afterwards.
void FreeElementList(PocketList* list)
{
    PocketFreeList(list, [](void* e) { PocketFreeElement(static_cast<PocketElement*>(e)); });
}

TEST_F(PocketMatrixTest, PolylineElementsExplodeIntoLinesAndArcs)
{
    const PocketPoint pts[] = {{0, 0}, {1, 0}, {1, 1}};
    PocketElement* p = PocketPolylineFromPoints(pts, 3);
    ASSERT_NE(p, nullptr);
    // Each span adds 1 to the parameter, so three vertices make two spans and a range of 0 to 2.
    EXPECT_EQ(p->end.t, 2);
    EXPECT_EQ(p->end.knot, 1);
    EXPECT_EQ(PocketPolylineVertexCount(p), 3);
    PocketList* parts = PocketPolylineExplode(p, nullptr);
    std::vector<PocketElement*> e = ElementsOf(parts);
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0]->kind, PocketKindLine);
    EXPECT_EQ(e[1]->kind, PocketKindLine);
    EXPECT_EQ(e[1]->end.t, 1);
    FreeElementList(parts);

    // Bulges below the scale are lines, others arcs.
    auto* g = static_cast<PocketPolylineGeom*>(p->geometry);
    // Vertices are stored as x, y and bulge in turn, so index 2 is the bulge of the first span and
    // index 5 that of the second.
    g->main.vertices[2] = 1e-13;
    g->main.vertices[5] = 0.5;
    PocketElementSetRangeT(p, 0.5, 1.5);
    parts = PocketPolylineExplode(p, nullptr);
    e = ElementsOf(parts);
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0]->kind, PocketKindLine);
    EXPECT_EQ(e[1]->kind, PocketKindArc);
    // Each piece gets the polyline's range in its own parameter: 0.5 to 1.5 becomes 0.5 to 1 on
    // the first span and 0 to 0.5 on the second.
    EXPECT_EQ(e[0]->start.t, 0.5);
    EXPECT_EQ(e[0]->end.t, 1);
    EXPECT_EQ(e[1]->start.t, 0);
    EXPECT_EQ(e[1]->end.t, 0.5);
    FreeElementList(parts);

    int ok = -1;
    PocketPoint centre, end;
    double radius = 0;
    // The return value says whether the span exists, while ok says whether it is an arc. Span 0 is
    // a line and gives 1 with ok 0; span 2 is past the last one and gives 0. Outputs that are not
    // wanted may be null.
    ASSERT_EQ(PocketPolylineSpanInfo(p, 1, &ok, &centre, &end, &radius, nullptr, nullptr, nullptr),
              1);
    EXPECT_EQ(ok, 1);
    ExpectPoint(end, 1, 1);
    ASSERT_EQ(PocketPolylineSpanInfo(p, 0, &ok, nullptr, &end, nullptr, nullptr, nullptr, nullptr),
              1);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(PocketPolylineSpanInfo(p, 2, &ok, nullptr, &end, nullptr, nullptr, nullptr, nullptr),
              0);

    // Trimming turns the range into geometry: the start vertex moves to the middle of the first
    // span, (0.5, 0), and the parameter runs from 0 to 2 again because two spans are left.
    ASSERT_EQ(PocketPolylineTrimToRange(p, nullptr, nullptr), p);
    EXPECT_EQ(p->start.t, 0);
    EXPECT_EQ(p->end.t, 2);
    PocketPoint s;
    PocketElementStartPoint(p, &s);
    ExpectPoint(s, 0.5, 0);
    PocketFreeElement(p);
}

TEST_F(PocketMatrixTest, PolylineElementsGrowSpanBySpan)
{
    const PocketPoint o = {0, 0}, a = {1, 0}, b = {1, 1}, far = {5, 5};
    PocketElement* p = PocketPolylineStart(&o);
    // A lone start vertex has no span yet, so the range is empty.
    EXPECT_EQ(p->end.t, 0);
    ASSERT_EQ(PocketPolylineAppendLine(p, &a), p);
    ASSERT_EQ(PocketPolylineAppendTangentArc(p, &b), p);
    EXPECT_EQ(p->end.t, 2);
    EXPECT_EQ(p->end.knot, 1);
    EXPECT_GT(p->box.xmax, 1);  // the arc bows out past x = 1
    // The offered span joins (5, 5) and (0, 0), neither of which is the current end (1, 1). It is
    // refused and the polyline keeps its two spans.
    EXPECT_EQ(PocketPolylineAppendSpan(p, &far, &o, 0, 1e-9), nullptr);
    EXPECT_EQ(p->end.t, 2);
    ASSERT_EQ(PocketPolylineCloseElement(p), p);
    EXPECT_EQ(PocketElementIsClosed(p), 1);
    // Closing had added a third span back to the start, so removing the last one brings the end
    // back to 2.
    ASSERT_EQ(PocketPolylineRemoveLast(p), p);
    EXPECT_EQ(p->end.t, 2);
    PocketFreeElement(p);

    PocketElement* one = PocketPolylineStart(&o);
    // The last remaining vertex cannot be removed. The refusal does not free the element, which
    // the caller still has to do.
    EXPECT_EQ(PocketPolylineRemoveLast(one), nullptr);
    PocketFreeElement(one);
    PocketElement* line = Line(0, 0, 1, 0);
    EXPECT_EQ(PocketPolylineAppendLine(line, &a), nullptr);
    EXPECT_EQ(PocketPolylineVertexCount(line), 0);
    PocketFreeElement(line);
}

TEST_F(PocketMatrixTest, ChainsOfElementsBecomePolylines)
{
    // Shuffled pieces of one path, then a piece that does not meet it.
    auto pieces = [] {
        PocketList* list = PocketNewList();
        const PocketPoint p0 = {1, 0}, p1 = {0, 1};
        PocketListAppend(list, Line(0, 0, 1, 0));
        PocketListAppend(list, Line(0, 1, 0, 2));
        PocketListAppend(list, PocketNewArcBulge(&p0, &p1, 0.4));
        PocketListAppend(list, Line(7, 7, 8, 8));
        return list;
    };
    PocketList* list = pieces();
    // Only the connected path is joined: line, arc and line give four vertices, and the piece at
    // (7, 7) is left out. The source list keeps its elements, so the same list serves the next
    // call.
    PocketElement* one = PocketChainToPolyline(list, 1e-9);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(PocketPolylineVertexCount(one), 4);
    EXPECT_EQ(one->end.t, 3);
    double bulge = 0;
    // The arc was third in the list but is the middle span of the path, and its bulge keeps its
    // sign because it is run forwards from (1, 0) to (0, 1).
    PocketPolylineSpanAt(one, 1, nullptr, nullptr, &bulge);
    EXPECT_EQ(bulge, 0.4);
    PocketFreeElement(one);

    // Here the piece that does not connect becomes a second polyline with two vertices. The
    // results are separate elements, so they and the source list are freed independently.
    PocketList* many = PocketChainToPolylines(list, 1e-9, nullptr);
    const std::vector<PocketElement*> polylines = ElementsOf(many);
    ASSERT_EQ(polylines.size(), 2u);
    EXPECT_EQ(PocketPolylineVertexCount(polylines[0]), 4);
    EXPECT_EQ(PocketPolylineVertexCount(polylines[1]), 2);
    PocketPoint s;
    PocketElementStartPoint(polylines[1], &s);
    ExpectPoint(s, 7, 7);
    FreeElementList(many);
    FreeElementList(list);
}

}  // namespace
