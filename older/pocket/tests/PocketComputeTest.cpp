// The library's entry points: contours built from loose elements, their
// release and orientation.
#include <cmath>
#include <vector>

#include "older/pocket/PocketArc.h"
#include "older/pocket/PocketLocate.h"
#include "older/pocket/PocketOffsetRaw.h"
#include "older/pocket/tests/PocketTesting.h"

using namespace tessarina;
using namespace pockettest;

namespace {

struct Seg {
    PocketPoint a, b;
};

// The new elements are added to the end of made without clearing it, so a vector used for several
// lists keeps the older pointers in front.
PocketList* Elements(const std::vector<Seg>& segs, std::vector<PocketElement*>* made = nullptr)
{
    PocketList* list = PocketNewList();
    for (const Seg& s : segs) {
        PocketElement* e = PocketNewLine(&s.a, &s.b);
        if (made) made->push_back(e);
        PocketListAppend(list, e);
    }
    return list;
}

// Frees the list together with the elements in it. Elements still held by a contour are not in the
// list, so the contour has to be released into it first.
void FreeElements(PocketList* list)
{
    PocketFreeList(list, [](void* e) { PocketFreeElement(static_cast<PocketElement*>(e)); });
}

class PocketComputeTest : public PocketTest {};

TEST_F(PocketComputeTest, FourLinesChainIntoOneClosedContour)
{
    std::vector<PocketElement*> made;
    PocketList* list =
        Elements({{{0, 0}, {1, 0}}, {{0, 1}, {1, 1}}, {{1, 0}, {1, 1}}, {{0, 1}, {0, 0}}}, &made);
    PocketContour* c = PocketBuildContour(nullptr, list, nullptr, 0.0001);
    ASSERT_NE(c, nullptr);
    // Elements that become part of the contour leave the list, so whatever remains in it was not
    // used.
    EXPECT_EQ(list->count, 0);
    EXPECT_EQ(c->closed, 1);
    ASSERT_EQ(c->edges->count, 4);
    const PocketElement* order[] = {made[0], made[2], made[1], made[3]};
    const int dirs[] = {1, 1, -1, 1};
    int i = 0;
    for (PocketNode* n = c->edges->head; n; n = n->next, ++i) {
        const auto* e = static_cast<const PocketEdge*>(n->item);
        EXPECT_EQ(e->element, order[i]) << i;
        EXPECT_EQ(e->direction, dirs[i]) << i;
        EXPECT_EQ(e->owner, c);
    }
    EXPECT_DOUBLE_EQ(c->box.xmax, 1);
    EXPECT_DOUBLE_EQ(c->box.ymax, 1);
    // Orientation 0 is counter-clockwise, 1 clockwise and 2, seen in the next test, open. The
    // argument of PocketOrientContour works the other way round: 1 asks for counter-clockwise and
    // leaves this contour alone, 0 turns it.
    EXPECT_EQ(PocketContourOrientation(c), 0);
    PocketOrientContour(c, 1);
    EXPECT_EQ(PocketContourOrientation(c), 0);
    PocketOrientContour(c, 0);
    EXPECT_EQ(PocketContourOrientation(c), 1);

    // The elements come back in contour order, to be freed by the caller.
    PocketReleaseContour(c, list);
    EXPECT_EQ(list->count, 4);
    FreeElements(list);
}

TEST_F(PocketComputeTest, AGapStopsTheChainAndLeavesTheRest)
{
    std::vector<PocketElement*> made;
    PocketList* list = Elements({{{0, 0}, {1, 0}}, {{1.001, 0}, {2, 0}}, {{2, 0}, {2, 1}}}, &made);
    // The gap of 0.001 is larger than the tolerance of 0.0001, so the first line stays alone. The
    // other two touch each other but are left in the list in their old order; a single call builds
    // a single contour.
    PocketContour* c = PocketBuildContour(nullptr, list, nullptr, 0.0001);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->edges->count, 1);
    EXPECT_EQ(c->closed, 0);
    EXPECT_EQ(PocketContourOrientation(c), 2);
    ASSERT_EQ(list->count, 2);
    EXPECT_EQ(PocketListFirstItem(list), made[1]);
    // Open contours keep their direction.
    PocketOrientContour(c, 0);
    EXPECT_EQ(static_cast<PocketEdge*>(c->edges->head->item)->direction, 1);
    PocketReleaseContour(c, list);
    // Release adds to what the list already holds: the two lines left over plus the one from the
    // contour.
    EXPECT_EQ(list->count, 3);
    FreeElements(list);

    // Starting from a given element; an element not in the list is refused.
    list = Elements({{{5, 5}, {6, 5}}, {{0, 0}, {1, 0}}, {{1, 0}, {2, 0}}}, &made);
    const PocketPoint o = {9, 9};
    PocketElement* stranger = PocketNewLine(&o, &o);
    // A refused start element remains the caller's, so it is freed separately here.
    EXPECT_EQ(PocketBuildContour(nullptr, list, stranger, 0.0001), nullptr);
    PocketFreeElement(stranger);
    c = PocketBuildContour(nullptr, list, made[made.size() - 1], 0.0001);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(list->count, 1);
    // The two collinear lines meet without a gap and stay two edges.
    EXPECT_EQ(c->edges->count, 2);
    PocketPoint s;
    PocketContourStart(c, &s);
    // The build started from the line at x = 1, so a start at 0 shows that the chain also grows
    // backwards from the given element.
    EXPECT_EQ(s.x, 0);
    PocketReleaseContour(c, list);
    FreeElements(list);
    EXPECT_EQ(PocketBuildContour(nullptr, nullptr, nullptr, 0.1), nullptr);
}

// A closed counter-clockwise polygon as the toolpath output builds it.
PocketContour* Outline(const std::vector<PocketPoint>& pts, PocketList** elements)
{
    std::vector<Seg> segs;
    // The points are given without repeating the first one. The remainder closes the polygon: with
    // four points the last segment runs from point 3 to point 0.
    for (size_t i = 0; i < pts.size(); ++i) segs.push_back({pts[i], pts[(i + 1) % pts.size()]});
    *elements = Elements(segs);
    // The list is empty after this but must be kept, because releasing the contour later puts the
    // elements back into it.
    PocketContour* c = PocketBuildContour(nullptr, *elements, nullptr, 0.0001);
    PocketOrientContour(c, 1);
    return c;
}

std::vector<PocketPath*> Paths(const PocketPathList* list)
{
    std::vector<PocketPath*> out;
    for (PocketNode* n = list->paths->head; n; n = n->next)
        out.push_back(static_cast<PocketPath*>(n->item));
    return out;
}

constexpr double kPi = 3.141592653589793;
const std::vector<PocketPoint> kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

// Holds everything one run needs and frees it at the end of the scope. Contours and edges obtained
// from it are borrowed and must not outlive it.
struct Computed {
    PocketList* elements = nullptr;
    PocketContour* contour = nullptr;
    PocketOptions* options = PocketNewOptions();
    PocketPathList* paths = PocketNewPathList();
    int result = 0;

    // The member initialisers have already made the options and the path list when this body runs.
    // A test can therefore change the options between construction and Run.
    explicit Computed(const std::vector<PocketPoint>& pts) { contour = Outline(pts, &elements); }
    int Run() { return result = PocketCompute(contour, options, paths); }
    // Picks out the contours among the links, starts and ends, in output order.
    std::vector<const PocketContour*> Toolpaths() const
    {
        std::vector<const PocketContour*> out;
        for (PocketPath* p : Paths(paths))
            if (p->kind == PocketPathContour) out.push_back(static_cast<PocketContour*>(p->data));
        return out;
    }
    ~Computed()
    {
        // The contour has to be released first, since this returns its elements to the list that
        // the next call frees.
        PocketReleaseContour(contour, elements);
        FreeElements(elements);
        PocketFreeOptions(options);
        PocketFreePathList(paths);
    }
};

std::vector<PocketEdge*> EdgesOf(const PocketContour* c)
{
    std::vector<PocketEdge*> out;
    for (PocketNode* n = c->edges->head; n; n = n->next)
        out.push_back(static_cast<PocketEdge*>(n->item));
    return out;
}

// If no start is written the point stays NaN, and comparisons made with it in the tests come out
// false.
PocketPoint StartOf(const PocketEdge* e)
{
    PocketPoint p = {NAN, NAN};
    PocketElementStart(e, &p);
    return p;
}

PocketPoint EndOf(const PocketEdge* e)
{
    PocketPoint p = {NAN, NAN};
    PocketElementEnd(e, &p);
    return p;
}

TEST_F(PocketComputeTest, SideAndModeGiveTheSignOfTheOffset)
{
    PocketOptions* o = PocketNewOptions();
    EXPECT_DOUBLE_EQ(PocketSignedOffset(o), -0.1);
    struct Case {
        unsigned char side, mode;
        double d;
    } cases[] = {{1, 1, -0.1}, {1, 2, 0.1}, {0, 1, 0.1}, {0, 2, -0.1}};
    // Changing either the side or the mode flips the sign, and changing both restores it. The
    // default options give the same value as side 1 with mode 1.
    for (const Case& k : cases) {
        PocketSetSide(o, k.side);
        PocketSetMode(o, k.mode);
        EXPECT_DOUBLE_EQ(PocketSignedOffset(o), k.d) << int(k.side) << " " << int(k.mode);
    }
    PocketSetOffset(o, -2);
    // Side 0 and mode 2 are still set from the last case, where 0.1 gave -0.1. An offset of -2
    // gives -2 and not 2, so a minus sign in the input does not turn the direction round.
    EXPECT_DOUBLE_EQ(PocketSignedOffset(o), -2);
    PocketFreeOptions(o);
    PocketSetOffset(nullptr, 1);
}

TEST_F(PocketComputeTest, ATinyOffsetCopiesTheContourWithLeads)
{
    PocketSetScale(1e-6);
    Computed run(kSquare);
    PocketSetOffset(run.options, 5 * PocketScale);
    ASSERT_EQ(run.Run(), 1);
    const auto paths = Paths(run.paths);
    ASSERT_EQ(paths.size(), 4u);
    // One toolpath takes four entries in this order, with its contour third. The tests further
    // down rely on this when they read entries 2, 4 and 6.
    const int kinds[] = {PocketPathLink, PocketPathStart, PocketPathContour, PocketPathEnd};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(paths[static_cast<size_t>(i)]->kind, kinds[i]);
    const auto* link = static_cast<const PocketPathLinkData*>(paths[0]->data);
    EXPECT_EQ(link->fromSet, 0);
    const auto tp = run.Toolpaths();
    // Four sides, the first split at its middle, a lead at each end.
    const auto edges = EdgesOf(tp[0]);
    ASSERT_EQ(edges.size(), 7u);
    // The first edge is the lead in and the last the lead out, so the closed loop starts where the
    // one ends and finishes where the other begins.
    const PocketPoint s = EndOf(edges[0]), e = StartOf(edges.back());
    EXPECT_NEAR(s.x, e.x, 1e-12);
    EXPECT_NEAR(s.y, e.y, 1e-12);
    // Exactly one coordinate must be 5. That holds at the middle of a side, but not at a corner,
    // where neither is 5, nor at the centre, where both are.
    EXPECT_TRUE((std::fabs(s.x - 5) < 1e-9) != (std::fabs(s.y - 5) < 1e-9));
    // The contour given is untouched.
    EXPECT_EQ(run.contour->edges->count, 4);
}

TEST_F(PocketComputeTest, APocketSquareStartsMidSideWithPerpendicularLeads)
{
    PocketSetScale(1e-6);
    Computed run(kSquare);
    PocketSetOffset(run.options, 1);
    ASSERT_EQ(run.Run(), 1);
    const auto tp = run.Toolpaths();
    ASSERT_EQ(tp.size(), 1u);
    const auto edges = EdgesOf(tp[0]);
    // The square of side 8, split, with a lead in and a lead out.
    ASSERT_EQ(edges.size(), 7u);
    const PocketPoint leadFrom = StartOf(edges[0]), S = EndOf(edges[0]);
    const PocketPoint leadTo = EndOf(edges.back()), E = StartOf(edges.back());
    EXPECT_NEAR(std::hypot(S.x - leadFrom.x, S.y - leadFrom.y), 0.25, 1e-9);
    EXPECT_NEAR(S.x, E.x, 1e-9);
    EXPECT_NEAR(S.y, E.y, 1e-9);
    EXPECT_NEAR(leadTo.x, leadFrom.x, 1e-9);
    EXPECT_NEAR(leadTo.y, leadFrom.y, 1e-9);
    // Mid-side of the inner square, the lead towards the pocket's middle.
    const bool onX = std::fabs(S.x - 1) < 1e-9 || std::fabs(S.x - 9) < 1e-9;
    const bool onY = std::fabs(S.y - 1) < 1e-9 || std::fabs(S.y - 9) < 1e-9;
    EXPECT_TRUE(onX != onY);
    EXPECT_TRUE(onX ? std::fabs(S.y - 5) < 1e-9 : std::fabs(S.x - 5) < 1e-9);
    EXPECT_LT(std::hypot(leadFrom.x - 5, leadFrom.y - 5), std::hypot(S.x - 5, S.y - 5));
    EXPECT_EQ(PocketContourOrientation(run.contour), 0);
}

TEST_F(PocketComputeTest, CornerStylesOnAnOutwardSquare)
{
    PocketSetScale(1e-6);
    struct Case {
        int style;
        // Sides and corners with two leads; lines that continue a side merge
        // into it, and a sharp start corner splits the first side.
        size_t edges;
        bool mitre;
    } cases[] = {{1, 10, false}, {3, 7, true}, {2, 11, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.style);
        Computed run(kSquare);
        PocketSetOffset(run.options, 1);
        PocketSetMode(run.options, 2);
        PocketSetCornerStyle(run.options, k.style);
        ASSERT_EQ(run.Run(), 1);
        const auto tp = run.Toolpaths();
        ASSERT_EQ(tp.size(), 1u);
        const auto edges = EdgesOf(tp[0]);
        EXPECT_EQ(edges.size(), k.edges);
        int arcs = 0, mitres = 0;
        for (const PocketEdge* e : edges) {
            arcs += e->element->kind == PocketKindArc;
            const PocketPoint p = EndOf(e);
            // The outer square has its corners 6 from the centre in both x and y, for example (11,
            // 11). Only a sharp corner puts the end of an edge there.
            if (std::fabs(std::fabs(p.x - 5) - 6) < 1e-9 &&
                std::fabs(std::fabs(p.y - 5) - 6) < 1e-9)
                ++mitres;
        }
        EXPECT_EQ(arcs, k.style == 1 ? 4 : 0);
        EXPECT_EQ(mitres, k.mitre ? 4 : 0);
        if (k.style == 2) {
            // Three segments tangent to the arc: their inner points r tan(22.5) from the ends.
            const double a = std::tan(3.141592653589793 / 8);
            int tangentPoints = 0;
            for (const PocketEdge* e : edges) {
                const PocketPoint p = EndOf(e);
                // These are the distances beyond the original square. At the corner (10, 10) the
                // points are (11, 10.414) and (10.414, 11), so one distance is 1 and the other
                // tan(22.5), about 0.414. Two points at each of four corners make 8.
                const double ax = std::fabs(p.x - 5) - 5, ay = std::fabs(p.y - 5) - 5;
                if ((std::fabs(ax - 1) < 1e-9 && std::fabs(ay - a) < 1e-9) ||
                    (std::fabs(ay - 1) < 1e-9 && std::fabs(ax - a) < 1e-9))
                    ++tangentPoints;
            }
            EXPECT_EQ(tangentPoints, 8);
        }
        EXPECT_EQ(run.options->spec.join, k.style == 1 ? 0 : k.style == 3 ? 1 : 2);
    }
}

TEST_F(PocketComputeTest, LinksGoFromTheEndOfThePreviousToolpath)
{
    PocketSetScale(1e-6);
    // Two arms on a thin base: the pocket parts into two toolpaths.
    Computed run({{0, 0}, {10, 0}, {10, 10}, {6, 10}, {6, 2}, {4, 2}, {4, 10}, {0, 10}});
    PocketSetOffset(run.options, 1.2);
    ASSERT_EQ(run.Run(), 1);
    const auto paths = Paths(run.paths);
    ASSERT_EQ(paths.size(), 8u);
    const auto* first = static_cast<const PocketPathLinkData*>(paths[0]->data);
    const auto* second = static_cast<const PocketPathLinkData*>(paths[4]->data);
    EXPECT_EQ(first->fromSet, 0);
    ASSERT_EQ(second->fromSet, 1);
    PocketPoint end;
    ASSERT_TRUE(PocketContourEnd(static_cast<const PocketContour*>(paths[2]->data), &end));
    // The second link must repeat the end of the first toolpath and the start of the second
    // exactly, so the coordinates are compared without a tolerance.
    EXPECT_EQ(second->from.x, end.x);
    EXPECT_EQ(second->from.y, end.y);
    PocketPoint start;
    PocketContourStart(static_cast<const PocketContour*>(paths[6]->data), &start);
    EXPECT_EQ(second->to.x, start.x);
    EXPECT_EQ(second->to.y, start.y);
}

TEST_F(PocketComputeTest, AllocationFailureAnswersMinusFourOrOne)
{
    PocketSetScale(1e-6);
    int failed = 0;
    for (int failAt = 1;; ++failAt) {
        SCOPED_TRACE(failAt);
        Computed run({{0, 0}, {10, 0}, {10, 10}, {6, 10}, {6, 2}, {4, 2}, {4, 10}, {0, 10}});
        PocketSetOffset(run.options, 1.2);
        // The gate is armed after the setup and disarmed straight after the run, so that only
        // allocations made by PocketCompute can fail and the checks below can allocate again.
        AllocGate::Arm(failAt);
        const int r = run.Run();
        AllocGate::Disarm();
        ASSERT_TRUE(r == -4 || r == 1) << r;
        if (r == -4) {
            // A run that gives up must not leave part of its output in the path list.
            EXPECT_EQ(run.paths->paths->count, 0);
            ++failed;
        }
        // A count below failAt means the run finished before the chosen allocation was reached, so
        // nothing failed and the output must be complete. The check on failed makes sure that
        // earlier rounds did hit failures.
        if (AllocGate::count < failAt) {
            EXPECT_EQ(run.Toolpaths().size(), 2u);
            EXPECT_GT(failed, 0);
            break;
        }
        // The caller's elements come back whole (checked by the destructor's release).
        EXPECT_EQ(run.contour->edges->count, 8);
    }
}

TEST_F(PocketComputeTest, AReferencePointPicksTheSide)
{
    PocketSetScale(1e-6);
    struct Case {
        PocketPoint ref;
        unsigned char side;
        int mode;
        double area;  // of the toolpath's loop
    } cases[] = {{{5, 5}, 1, 1, 64}, {{15, 5}, 1, 2, 144 - 4 + kPi}, {{5, 5}, 0, 2, 64}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.ref.x);
        Computed run(kSquare);
        PocketSetOffset(run.options, 1);
        PocketSetMode(run.options, 4);
        PocketSetSide(run.options, k.side);
        // Without leads the toolpath consists of the loop alone, so its area can be compared
        // directly.
        PocketSetParam9(run.options, 0);
        run.options->modePoint = k.ref;
        ASSERT_EQ(run.Run(), 1);
        // The run replaces mode 4 in the options by the mode it chose. Using the same options
        // again would not look at the reference point unless mode 4 is set anew.
        EXPECT_EQ(run.options->mode, k.mode);
        const auto tp = run.Toolpaths();
        ASSERT_EQ(tp.size(), 1u);
        EXPECT_NEAR(std::fabs(PocketContourArea(tp[0])), k.area, 1e-6);
    }
}

TEST_F(PocketComputeTest, ATangentLeadWithoutAFittingCornerBecomesAnArc)
{
    PocketSetScale(1e-6);
    Computed run(kSquare);
    PocketSetOffset(run.options, 1);
    PocketSetParam9(run.options, 2);
    PocketSetParam10(run.options, 0.5);
    ASSERT_EQ(run.Run(), 1);
    // The pocket of a square turns left only: no corner for a tangent line.
    EXPECT_EQ(run.options->leadStyle, 3);
    const auto edges = EdgesOf(run.Toolpaths()[0]);
    const PocketEdge* lead = edges.front();
    ASSERT_EQ(lead->element->kind, PocketKindArc);
    double r = 0;
    PocketArcRadius(lead->element, &r);
    EXPECT_NEAR(r, 0.5, 1e-9);
    PocketPoint t1, t2;
    PocketEdgeEndTangent(lead, &t1);
    PocketEdgeStartTangent(edges[1], &t2);
    PocketNormalize(&t1, &t1);
    PocketNormalize(&t2, &t2);
    // For unit vectors the cross product is the sine of the angle between them, so near 0 means
    // parallel. The positive dot product then excludes a lead that arrives in the opposite
    // direction.
    EXPECT_NEAR(t1.x * t2.y - t1.y * t2.x, 0, 1e-9);
    EXPECT_GT(t1.x * t2.x + t1.y * t2.y, 0);
    // A quarter circle on the pocket's side.
    const PocketPoint a = StartOf(lead), S = EndOf(lead);
    // The chord of a quarter circle of radius 0.5 is 0.5 times the root of 2, about 0.707, which
    // fixes the arc's angle as well as its size.
    EXPECT_NEAR(std::hypot(a.x - S.x, a.y - S.y), 0.5 * std::sqrt(2.0), 1e-9);
    EXPECT_LT(std::hypot(a.x - 5, a.y - 5), std::hypot(S.x - 5, S.y - 5));
}

TEST_F(PocketComputeTest, ToolpathsStartNearTheStartPoint)
{
    PocketSetScale(1e-6);
    {
        Computed run(kSquare);
        PocketSetOffset(run.options, 1);
        run.options->startAtPoint = 1;
        // The nearest point of the inner square would be (9, 2), but the point only selects the
        // side. The start is still that side's middle, (9, 5).
        run.options->startPoint = {9.5, 2};
        ASSERT_EQ(run.Run(), 1);
        // The right side of the pocket, split at its middle.
        const auto edges = EdgesOf(run.Toolpaths()[0]);
        const PocketPoint S = EndOf(edges.front());
        EXPECT_NEAR(S.x, 9, 1e-9);
        EXPECT_NEAR(S.y, 5, 1e-9);
    }
    // An open contour runs from its end nearer the point.
    std::vector<PocketElement*> made;
    PocketList* list = Elements({{{0, 0}, {10, 0}}}, &made);
    PocketContour* c = PocketBuildContour(nullptr, list, nullptr, 0.0001);
    PocketOptions* o = PocketNewOptions();
    PocketSetOffset(o, 1);
    PocketSetParam9(o, 0);
    o->startAtPoint = 1;
    o->startPoint = {11, 0};
    PocketPathList* paths = PocketNewPathList();
    ASSERT_EQ(PocketCompute(c, o, paths), 1);
    PocketPoint s;
    PocketContourStart(c, &s);
    // The point (11, 0) is 1 away from the end at x = 10 and 11 away from the start. Here the
    // caller's contour itself is turned round, so code that uses c after the run sees the new
    // direction.
    EXPECT_EQ(s.x, 10);
    const auto ps = Paths(paths);
    ASSERT_EQ(ps.size(), 4u);
    PocketPoint ts, te;
    PocketContourStart(static_cast<const PocketContour*>(ps[2]->data), &ts);
    PocketContourEnd(static_cast<const PocketContour*>(ps[2]->data), &te);
    // Side 1, mode 1 on the reversed line: to its left, y = -1.
    EXPECT_NEAR(ts.x, 10, 1e-9);
    EXPECT_NEAR(ts.y, -1, 1e-9);
    EXPECT_NEAR(te.x, 0, 1e-9);
    EXPECT_NEAR(te.y, -1, 1e-9);
    PocketFreePathList(paths);
    PocketFreeOptions(o);
    PocketReleaseContour(c, list);
    FreeElements(list);
}

}  // namespace
