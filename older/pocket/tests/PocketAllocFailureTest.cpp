// Every allocation of a build may fail: the build answers null, the lists it
// touched are as they were, and nothing is left allocated (LeakSanitizer
// watches these tests).
#include <vector>

#include "older/pocket/PocketArcBuild.h"
#include "older/pocket/PocketChain.h"
#include "older/pocket/PocketConstruct.h"
#include "older/pocket/PocketIntersect.h"
#include "older/pocket/PocketLocate.h"
#include "older/pocket/PocketOffsetRaw.h"
#include "older/pocket/PocketPolyline.h"
#include "older/pocket/tests/PocketTesting.h"

using namespace tessarina;
using namespace pockettest;

namespace {

// Snapshot of how many elements, lines, arcs and edges are live. The member initialisers read the
// four pools when a Live is made, so it must be made before the work it watches. ExpectUnchanged
// then finds a block that was not given back as well as one given back twice over. Only these four
// pools are counted.
struct Live {
    int elements = PocketElementPoolLive();
    int lines = PocketLinePoolLive();
    int arcs = PocketArcPoolLive();
    int edges = PocketEdgePoolLive();
    void ExpectUnchanged() const
    {
        EXPECT_EQ(PocketElementPoolLive(), elements);
        EXPECT_EQ(PocketLinePoolLive(), lines);
        EXPECT_EQ(PocketArcPoolLive(), arcs);
        EXPECT_EQ(PocketEdgePoolLive(), edges);
    }
};

// The gate has fired once the allocations counted so far reach the number that was to fail. The
// answer depends on when it is asked: inside an attempt it covers only the allocations made up to
// that call.
bool GateFired()
{
    return AllocGate::count >= AllocGate::failAt;
}

// Runs the attempt with the first, second, ... allocation failing until one
// run needs no more allocations than it was allowed; answers how many a
// successful run takes. The attempt checks its result with GateFired().
template <typename Attempt>
int EveryFailure(Attempt attempt)
{
    // Take an attempt that needs two allocations. Runs n = 1 and n = 2 fire the gate; in run n = 3
    // the count stops at 2, below 3, so the gate stays quiet and the answer is 3 - 1 = 2. The
    // limit of 200 keeps a build that allocates without end from looping for ever.
    for (int n = 1; n < 200; ++n) {
        SCOPED_TRACE(testing::Message() << "allocation " << n << " fails");
        // Taken anew for each run and before the attempt, so a leak is reported under the number
        // of the allocation that caused it.
        const Live live;
        AllocGate::Arm(n);
        attempt();
        // Read before the gate is disarmed, since GateFired() compares the gate's own counters.
        const bool fired = GateFired();
        AllocGate::Disarm();
        live.ExpectUnchanged();
        if (!fired) return n - 1;
        // HasFailure() looks at the whole current test, so an expectation that failed earlier also
        // ends this loop after its first fired run. The -1 matches no expected count, and the same
        // failure is not repeated for each later n.
        if (::testing::Test::HasFailure()) return -1;
    }
    ADD_FAILURE() << "the build never succeeded";
    return -1;
}

std::vector<std::intptr_t> Items(const PocketList* list)
{
    std::vector<std::intptr_t> out;
    for (PocketNode* n = PocketListHead(list); n; n = n->next) out.push_back(Value(n->item));
    return out;
}

// Neither the list nor its nodes are checked here. Under an armed gate the answer can be null or a
// list that lacks an item, so callers that build one inside an attempt have to allow for both.
PocketList* ListOf(const std::vector<std::intptr_t>& values)
{
    PocketList* list = PocketNewList();
    for (std::intptr_t v : values) PocketListAppend(list, Item(v));
    return list;
}

// Gives PocketFreeEdge the void* signature that PocketFreeList calls for each item.
void FreeEdgeItem(void* e)
{
    PocketFreeEdge(static_cast<PocketEdge*>(e));
}

// Unit square run counterclockwise from the origin. The fifth point repeats the first, so that
// edge i can go from p[i] to p[i + 1] and the last edge closes the loop. The contour takes over
// the edge list, and PocketFreeContour is enough to release it all.
PocketContour* Square()
{
    const PocketPoint p[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    PocketList* edges = PocketNewList();
    for (int i = 0; i < 4; ++i) {
        PocketListAppend(edges, PocketNewEdge(nullptr, PocketNewLine(&p[i], &p[i + 1]), 1));
    }
    return PocketNewContour(nullptr, edges);
}

// Filter predicate: nonzero keeps the item. Of the source 1, 2, 3, 4 it keeps 2 and 4.
int Even(void* item, void*)
{
    return Value(item) % 2 == 0 ? 1 : 0;
}

class PocketAllocFailureTest : public PocketTest {};

// Covers single operations first, then bulk operations into a list the caller passes, then bulk
// operations that make their own list. The source is built before the gate is armed and is
// compared at the end, after all the failures.
TEST_F(PocketAllocFailureTest, ListOperationsLeaveTheirListsAsTheyWere)
{
    PocketList* source = ListOf({1, 2, 3, 4});
    const std::vector<std::intptr_t> before = {7, 8};

    EXPECT_EQ(EveryFailure([&] {
                  PocketList* list = PocketNewList();
                  EXPECT_EQ(list == nullptr, GateFired());
                  PocketDeleteList(list);
              }),
              1);
    // Four allocations in a full run: the list, the nodes for 7 and 8, and the inserted node.
    EXPECT_EQ(EveryFailure([&] {
                  PocketList* target = ListOf(before);
                  if (!target) return;
                  // Tells a failed insert from a failed ListOf. With n = 4 the target is complete
                  // after three allocations, mark is 3 and failAt equals mark + 1, so the insert
                  // is what fails. With n = 2 or 3 a node of the target itself is lost, and
                  // comparing it with before would prove nothing.
                  const int mark = AllocGate::count;
                  PocketNode* node = PocketListInsertAfter(target, target->head, Item(9));
                  if (AllocGate::failAt == mark + 1) {
                      EXPECT_EQ(node, nullptr);
                      EXPECT_EQ(Items(target), before);
                  }
                  PocketDeleteList(target);
              }),
              4);

    // Bulk operations into a caller's target, and into a target of their own.
    using Bulk = PocketList* (*)(PocketList * source, PocketList * target);
    const Bulk bulks[] = {
        [](PocketList* s, PocketList* t) { return PocketListCopy(s, t); },
        [](PocketList* s, PocketList* t) { return PocketListAppendAll(t, s); },
        [](PocketList* s, PocketList* t) { return PocketListFilter(s, Even, nullptr, t); },
    };
    // The number of allocations is not compared here because it differs by operation: copying or
    // appending stores four items, the filter only two.
    for (const Bulk bulk : bulks) {
        // The target is made before the gate counts.
        PocketList* target = ListOf(before);
        EveryFailure([&] {
            PocketList* out = bulk(source, target);
            // A bulk operation that fails part way has to take back what it already added.
            // Whichever allocation fails, the target must read 7, 8 again, in that order.
            if (GateFired()) {
                EXPECT_EQ(out, nullptr);
                EXPECT_EQ(Items(target), before);
            } else {
                // On success the caller's own target comes back, not a new list. The items added
                // behind 7 and 8 are then taken off the tail again.
                EXPECT_EQ(out, target);
                while (PocketListCount(target) > 2) PocketListRemoveTail(target);
            }
        });
        PocketDeleteList(target);
    }
    // Without a target the operation allocates the list as well. The filter needs three
    // allocations, one list and two nodes for 2 and 4, so 3 is the highest n that makes all three
    // operations fail. The gate is armed again before each call because the call before it has
    // used up its failure.
    for (int n = 1; n <= 3; ++n) {
        AllocGate::Arm(n);
        EXPECT_EQ(PocketListShallowCopy(source), nullptr);
        AllocGate::Arm(n);
        EXPECT_EQ(PocketListMap(source, [](void* i) { return i; }), nullptr);
        AllocGate::Arm(n);
        EXPECT_EQ(PocketListFilter(source, Even, nullptr, nullptr), nullptr);
        AllocGate::Disarm();
    }
    EXPECT_EQ(Items(source), (std::vector<std::intptr_t>{1, 2, 3, 4}));
    PocketDeleteList(source);
}

// An element and its geometry are separate allocations, so the case of interest is n = 2: the
// element exists when its geometry fails, and it must go back to its pool or Live counts one too
// many. The failing runs also pass null to PocketFreeElement.
TEST_F(PocketAllocFailureTest, ElementsAndTheirCopies)
{
    const PocketPoint a = {0, 0}, b = {1, 2}, in = {1, 0}, out = {0, 1};
    EXPECT_EQ(EveryFailure([&] {
                  PocketElement* e = PocketNewLine(&a, &b);
                  EXPECT_EQ(e == nullptr, GateFired());
                  PocketFreeElement(e);
              }),
              2);

    PocketElement* line = PocketNewLine(&a, &b);
    // The arc and the corner are put together by hand, with the kind set to match the geometry
    // attached. They are built with the gate disarmed, so they are whole when the copies start to
    // fail.
    PocketElement* arc = PocketNewElement();
    arc->kind = PocketKindArc;
    arc->geometry = PocketNewArcGeomThrough(&a, &in, &b);
    arc->start = {0, 0};
    arc->end = {1, 0};
    PocketElement* corner = PocketNewElement();
    corner->kind = PocketKindCorner;
    corner->geometry = PocketNewCornerGeom(&a, &in, &out);
    for (PocketElement* e : {line, arc, corner}) {
        // Each kind costs the same two allocations to copy, one for the element and one for its
        // geometry, the corner included.
        EXPECT_EQ(EveryFailure([&] {
                      PocketElement* copy = PocketCopyElement(e);
                      EXPECT_EQ(copy == nullptr, GateFired());
                      PocketFreeElement(copy);
                  }),
                  2);
        PocketFreeElement(e);
    }
}

// Each builder makes exactly one block, so there are only two runs: one where it fails and null
// comes back, and one where it succeeds.
TEST_F(PocketAllocFailureTest, ArcBuilders)
{
    const PocketPoint c = {0, 0}, p = {1, 0}, q = {0, 1}, in = {1, 0}, out = {0, 1};
    const PocketArcGeom source = {{1, 0}, 0.5, {-1, 0}, 1};
    using Build = PocketArcGeom* (*)(const PocketPoint*, const PocketPoint*, const PocketPoint*,
                                     const PocketArcGeom*);
    // The lambdas capture nothing and so convert to one function pointer type. Each takes all four
    // arguments and leaves those it does not need unnamed, which lets a single loop drive builders
    // with different signatures.
    const Build builds[] = {
        [](const PocketPoint* c, const PocketPoint* p, const PocketPoint* q, const PocketArcGeom*) {
            return PocketNewArcGeomThrough(p, c, q);
        },
        [](const PocketPoint* c, const PocketPoint*, const PocketPoint*, const PocketArcGeom*) {
            return PocketNewArcFromCentre(c, 2, 0, 7, 1, nullptr);
        },
        [](const PocketPoint* c, const PocketPoint*, const PocketPoint*, const PocketArcGeom*) {
            return PocketNewCircleHalf(c, 0);
        },
        [](const PocketPoint* c, const PocketPoint* p, const PocketPoint* q, const PocketArcGeom*) {
            return PocketNewArcGeomAroundCentre(c, p, q, -1);
        },
        [](const PocketPoint*, const PocketPoint* p, const PocketPoint* q, const PocketArcGeom*) {
            return PocketNewArcGeomEndTangent(p, q, p);
        },
        [](const PocketPoint*, const PocketPoint*, const PocketPoint*, const PocketArcGeom* s) {
            return PocketArcCopy(s);
        },
    };
    for (const Build build : builds) {
        EXPECT_EQ(EveryFailure([&] {
                      PocketArcGeom* arc = build(&c, &p, &q, &source);
                      EXPECT_EQ(arc == nullptr, GateFired());
                      PocketFreeArc(arc);
                  }),
                  1);
    }
    // Stands apart from the table because it needs both corner directions, which the common
    // signature does not carry.
    EXPECT_EQ(EveryFailure([&] {
                  PocketArcGeom* arc = PocketNewCornerArcGeom(&c, 1, &in, &out);
                  EXPECT_EQ(arc == nullptr, GateFired());
                  PocketFreeArc(arc);
              }),
              1);
}

TEST_F(PocketAllocFailureTest, EdgesAndContours)
{
    // Without an edge list the contour is a single block; no empty list is made in its place.
    EXPECT_EQ(EveryFailure([&] {
                  PocketContour* c = PocketNewContour(nullptr, nullptr);
                  EXPECT_EQ(c == nullptr, GateFired());
                  PocketFreeContour(c);
              }),
              1);

    PocketContour* square = Square();
    PocketEdge* first = PocketContourFirstEdge(square);
    const PocketParam from = {0.25, 1}, to = {0.75, 1};
    // The copy of part of an edge takes three allocations: the edge, its element and the element's
    // geometry. A failure of the second or third has to release those before it.
    EXPECT_EQ(EveryFailure([&] {
                  PocketEdge* e = PocketCopyEdgeRange(first, &from, &to);
                  EXPECT_EQ(e == nullptr, GateFired());
                  PocketFreeEdge(e);
              }),
              3);
    const int count = EveryFailure([&] {
        PocketContour* copy = PocketCopyContour(square, nullptr, nullptr);
        EXPECT_EQ(copy == nullptr, GateFired());
        if (copy) {
            EXPECT_EQ(PocketListCount(copy->edges), 4);
        }
        PocketFreeContour(copy);
    });
    // One list, four allocations for each of the four edges (edge, element, geometry and list
    // node), and the contour: 1 + 16 + 1 = 18. A change to how contours are copied will show up
    // here first.
    EXPECT_EQ(count, 1 + 4 * 4 + 1);
    EXPECT_EQ(PocketListCount(square->edges), 4);

    // A contour that cannot be made leaves the edge list to its caller.
    PocketList* edges = PocketNewList();
    AllocGate::Arm(1);
    EXPECT_EQ(PocketNewContour(nullptr, edges), nullptr);
    AllocGate::Disarm();
    // The list is empty, so FreeEdgeItem has nothing to free; what counts is the list itself. Had
    // the failed PocketNewContour released it, this would free it a second time.
    PocketFreeList(edges, FreeEdgeItem);
    PocketFreeContour(square);
}

TEST_F(PocketAllocFailureTest, PathLists)
{
    EXPECT_EQ(EveryFailure([&] {
                  PocketPathList* list = PocketNewPathList();
                  EXPECT_EQ(list == nullptr, GateFired());
                  PocketFreePathList(list);
              }),
              2);

    PocketPathList* list = PocketNewPathList();
    const PocketPoint p = {1, 2}, q = {3, 4};
    // One path stays in the list throughout, so a count of 1 below means that a failed add left
    // the list as it was.
    PocketAddStartPath(list, 0, &p);
    using Add = PocketPath* (*)(PocketPathList*, const PocketPoint*, const PocketPoint*);
    const Add adds[] = {
        [](PocketPathList* l, const PocketPoint* a, const PocketPoint*) {
            return PocketAddStartPath(l, 1, a);
        },
        [](PocketPathList* l, const PocketPoint* a, const PocketPoint*) {
            return PocketAddEndPath(l, 0, a);
        },
        [](PocketPathList* l, const PocketPoint* a, const PocketPoint* b) {
            return PocketAddLinkPath(l, 0, a, b);
        },
    };
    for (const Add add : adds) {
        // On success the new path is unlinked and freed, which brings the count back to 1 for the
        // next adder in the table. Unlinking has to come first, or the list would hold a freed
        // path.
        EXPECT_EQ(EveryFailure([&] {
                      PocketPath* path = add(list, &p, &q);
                      EXPECT_EQ(path == nullptr, GateFired());
                      if (GateFired()) {
                          EXPECT_EQ(PocketListCount(list->paths), 1);
                      } else {
                          PocketListRemoveItem(list->paths, path);
                          PocketFreePath(path);
                      }
                  }),
                  3);
    }
    // The contour stays the caller's when its path cannot be made.
    PocketContour* square = Square();
    EXPECT_EQ(EveryFailure([&] {
                  PocketPath* path = PocketAddContourPath(list, 0, square);
                  EXPECT_EQ(path == nullptr, GateFired());
                  if (path) {
                      PocketListRemoveItem(list->paths, path);
                      // Only the path's own block is freed. PocketFreePath would not do here,
                      // since the square has to live on for the add after this loop.
                      PocketFreeBlock(path);
                  }
              }),
              2);
    EXPECT_EQ(PocketListCount(list->paths), 1);
    // This time the path stays in the list and the square with it, so PocketFreePathList releases
    // the contour and there is no separate PocketFreeContour.
    PocketAddContourPath(list, 0, square);
    PocketFreePathList(list);
}

// Intersections lose the hits they cannot store and report what they kept.
TEST_F(PocketAllocFailureTest, IntersectionsKeepWhatTheyCouldStore)
{
    PocketElement* a = ArcElement({1, 0}, {-1, 0}, 1, 0, 2);
    PocketElement* b = ArcElement({2, 0}, {0, 0}, 1, 0, 2);
    const PocketPoint p0 = {-1, -1}, p1 = {2, 2}, q0 = {0, 2}, q1 = {2, 0};
    PocketElement* c = PocketNewLine(&p0, &p1);
    PocketElement* d = PocketNewLine(&q0, &q1);
    // One pair each of arc with arc, line with line, and arc with line. The two lines, y = x and x
    // + y = 2, cross at (1, 1), so there is a hit to store.
    const std::pair<PocketElement*, PocketElement*> pairs[] = {{a, b}, {c, d}, {a, c}};
    for (const auto& pair : pairs) {
        PocketList* hits = PocketNewList();
        const int n = EveryFailure([&] {
            const int found = PocketElementIntersect(pair.first, pair.second, hits);
            // Failure is not signalled by null or a negative number here. The answer must equal
            // the length of the list, so a hit that could not be stored must not be counted
            // either.
            EXPECT_EQ(found, PocketListCount(hits));
            EXPECT_GE(found, 0);
            // The hits are freed first and the nodes dropped after, because the list is the only
            // way to reach the hits. Each run must start with an empty list for the comparison of
            // found with the count to hold.
            PocketListForEach(hits, PocketFreeHit);
            PocketListClear(hits);
        });
        // Shows that the pair really needed memory for its hits; it also catches the -1 of a
        // failed run.
        EXPECT_GT(n, 0);
        PocketDeleteList(hits);
    }
    for (PocketElement* x : {a, b, c, d}) PocketFreeElement(x);
}

TEST_F(PocketAllocFailureTest, ConstructorsAndOffsets)
{
    const PocketPoint o = {0, 0}, p = {1, 0}, q = {0, 1}, in = {1, 0}, out = {0, 1};
    using Build = PocketElement* (*)(const PocketPoint*, const PocketPoint*, const PocketPoint*);
    const Build builds[] = {
        [](const PocketPoint* o, const PocketPoint*, const PocketPoint*) {
            return PocketNewCircle(o, 2);
        },
        [](const PocketPoint* o, const PocketPoint* p, const PocketPoint* q) {
            return PocketNewArcCentre(o, p, q, 1);
        },
        [](const PocketPoint*, const PocketPoint* p, const PocketPoint* q) {
            return PocketNewArcBulge(p, q, 0.5);
        },
        [](const PocketPoint* o, const PocketPoint* p, const PocketPoint* q) {
            return PocketNewCorner(o, p, q);
        },
    };
    // Two allocations for each constructor, the full circle included: it is one element with one
    // geometry.
    for (const Build build : builds) {
        EXPECT_EQ(EveryFailure([&] {
                      PocketElement* e = build(&o, &p, &q);
                      EXPECT_EQ(e == nullptr, GateFired());
                      PocketFreeElement(e);
                  }),
                  2);
    }
    PocketElement* sources[] = {PocketNewLine(&o, &p), PocketNewArcBulge(&p, &q, 0.4),
                                PocketNewCorner(&o, &in, &out)};
    PocketList* list = PocketNewList();
    for (PocketElement* s : sources) {
        EveryFailure([&] {
            const int n = PocketElementOffset(s, 0.5, list);
            // An offset adds one element or none at all, and its answer agrees with the list,
            // which is emptied after each run.
            EXPECT_EQ(n, GateFired() ? 0 : 1);
            EXPECT_EQ(PocketListCount(list), n);
            PocketListForEach(list,
                              [](void* e) { PocketFreeElement(static_cast<PocketElement*>(e)); });
            PocketListClear(list);
        });
        EveryFailure([&] {
            PocketPoint d[3];
            const PocketParam t = {0.5, 0};
            const int ok = PocketElementOffsetDerivatives(s, &t, 2, 0.5, d);
            // A corner answers 0 even when no allocation fails, so for it a zero is expected in
            // every run. For the line and the arc, zero must mean that the gate fired.
            EXPECT_EQ(ok == 0, GateFired() || s->kind == PocketKindCorner);
        });
        PocketFreeElement(s);
    }
    PocketDeleteList(list);
}

// StartOf and EndOf let the chaining code, which sees only void* items, ask a line element for its
// ends.
void StartOf(void* item, PocketPoint* out)
{
    PocketElementStartPoint(static_cast<PocketElement*>(item), out);
}

void EndOf(void* item, PocketPoint* out)
{
    PocketElementEndPoint(static_cast<PocketElement*>(item), out);
}

// Chaining moves nodes; only its lists are allocated, and without them the
// input stays whole.
TEST_F(PocketAllocFailureTest, ChainingLeavesItsInputWhole)
{
    // The list holds the line from x = 2 to 3 ahead of the one from 0 to 1, so the input is not
    // already in order along the axis.
    const PocketPoint p[] = {{2, 0}, {3, 0}, {0, 0}, {1, 0}};
    PocketList* list = PocketNewList();
    PocketListAppend(list, PocketNewLine(&p[0], &p[1]));
    PocketListAppend(list, PocketNewLine(&p[2], &p[3]));
    for (bool inPlace : {false, true}) {
        // Chaining takes one list whether the result goes to a new list or back into the input,
        // and no nodes, because it relinks the ones it is given.
        EXPECT_EQ(EveryFailure([&] {
                      PocketList* out =
                          PocketChainNearest(list, StartOf, EndOf, 0, inPlace ? list : nullptr,
                                             nullptr, nullptr, nullptr);
                      EXPECT_EQ(out == nullptr, GateFired());
                      // The two items are in the result if there is one, and otherwise still in
                      // the input.
                      EXPECT_EQ(PocketListCount(out ? out : list), 2);
                      // A separate result has taken the nodes out of the input. They are joined
                      // back so that the next round finds two items, and only the emptied list is
                      // deleted.
                      if (out && out != list) {
                          PocketListConcat(list, out);
                          PocketDeleteList(out);
                      }
                  }),
                  1);
    }
    // The sum fits a copy of the two-item list, one list and two nodes, plus the one list that
    // chaining takes. The two answers are not looked at; the attempt is run for its allocations
    // and for what it leaves behind.
    EXPECT_EQ(EveryFailure([&] {
                  void *before, *after;
                  PocketChainWidestGap(list, StartOf, EndOf, &before, &after);
              }),
              1 + 2 + 1);
    PocketFreeList(list, [](void* e) { PocketFreeElement(static_cast<PocketElement*>(e)); });
}

// A polyline that cannot grow keeps the vertices it has.
TEST_F(PocketAllocFailureTest, PolylinesKeepTheirVertices)
{
    const PocketPoint pts[] = {{0, 0}, {1, 0}, {1, 1}};
    // Two allocations: the polyline and its block of vertices.
    EXPECT_EQ(EveryFailure([&] {
                  PocketPolylineGeom* p = PocketPolylineGeomFromPoints(pts, 3);
                  EXPECT_EQ(p == nullptr, GateFired());
                  PocketPolylineGeomFree(p);
              }),
              2);
    PocketPolylineGeom* p = PocketPolylineGeomFromPoints(pts, 3);
    EXPECT_EQ(EveryFailure([&] {
                  PocketPolylineGeom* copy = PocketPolylineGeomCopy(p);
                  // Has to be asked before the range is cut. With n = 3 the copy is complete after
                  // two allocations and the gate has not fired yet; it fires only in
                  // PocketPolylineGeomRange below.
                  EXPECT_EQ(copy == nullptr, GateFired());
                  PocketPolylineGeomFree(copy);
                  PocketPolylineGeom* cut = PocketPolylineGeomRange(p, 0.5, 1.5);
                  PocketPolylineGeomFree(cut);
              }),
              4);
    const PocketPoint q = {2, 2};
    AllocGate::Arm(1);
    // The fourth vertex needs a larger block, and that is the allocation made to fail.
    EXPECT_EQ(PocketPolylineGeomLineTo(p, &q), nullptr);
    AllocGate::Disarm();
    EXPECT_EQ(p->main.count, 3);
    // A vertex takes three numbers in the array, so index 6 is the x of the third point, (1, 1).
    // It shows that the old vertices are still readable after the failed growth.
    EXPECT_EQ(p->main.vertices[6], 1);
    // The same call succeeds once the gate is disarmed, so the failure has not spoiled the
    // polyline for later use.
    ASSERT_NE(PocketPolylineGeomLineTo(p, &q), nullptr);
    EXPECT_EQ(p->main.count, 4);
    PocketPolylineGeomFree(p);
}

// Whatever allocation fails, a polyline offset ends, with the runs it made.
TEST_F(PocketAllocFailureTest, PolylineOffsetsEnd)
{
    const PocketPoint pts[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0.5}};
    PocketPolylineGeom* p = PocketPolylineGeomFromPoints(pts, 5);
    for (double d : {0.1, -0.1}) {
        const int n = EveryFailure([&] {
            PocketList* list = PocketPolylineGeomOffset(p, d);
            // Null is the answer only when the very first allocation, the list, fails. Any later
            // failure still gives a list, perhaps with fewer runs, which is why failAt is compared
            // here and not GateFired().
            EXPECT_EQ(list == nullptr, AllocGate::failAt == 1);
            PocketFreeList(
                list, [](void* g) { PocketPolylineGeomFree(static_cast<PocketPolylineGeom*>(g)); });
        });
        EXPECT_GT(n, 2);
    }
    PocketPolylineGeomFree(p);
}

}  // namespace

namespace {

TEST_F(PocketAllocFailureTest, OffsetRunsEndWithNullOrWhole)
{
    PocketContour* square = Square();
    for (double x : {0.1, -0.1}) {
        // The reversal is done outside the attempt, so the gate does not count it, and it is
        // undone at the end of the round to leave the square as it was.
        if (x < 0) PocketReverseContour(square);
        const int count = EveryFailure([&] {
            PocketList* runs = PocketOffsetBuildRuns(square, x, nullptr);
            // The second stage runs only if the first gave its runs. Both results are freed in
            // either case, so a failure in the second stage must leave the runs of the first
            // intact.
            PocketList* out = runs ? PocketOffsetRuns(runs, 0.1, nullptr) : nullptr;
            if (!GateFired()) {
                // ASSERT_NE leaves only the lambda, not the test; EveryFailure goes on from there.
                ASSERT_NE(out, nullptr);
                EXPECT_EQ(out->count, x > 0 ? 1 : 4);
            }
            PocketFreeRuns(out);
            PocketFreeRuns(runs);
        });
        EXPECT_GT(count, 10);
        if (x < 0) PocketReverseContour(square);
    }
    EXPECT_EQ(PocketListCount(square->edges), 4);
    PocketFreeContour(square);
}

TEST_F(PocketAllocFailureTest, InsideTestLeavesTheContour)
{
    // The diamond needs the turned copies.
    const PocketPoint p[] = {{0, -5}, {5, 0}, {0, 5}, {-5, 0}, {0, -5}};
    PocketList* edges = PocketNewList();
    for (int i = 0; i < 4; ++i) {
        PocketListAppend(edges, PocketNewEdge(nullptr, PocketNewLine(&p[i], &p[i + 1]), 1));
    }
    PocketContour* diamond = PocketNewContour(nullptr, edges);
    // The point lies inside, as |-1| + |0| = 1 is below 5, and 0 is the answer for it. It is level
    // with the corners (5, 0) and (-5, 0), so a horizontal ray from it runs into a corner.
    const PocketPoint at = {-1, 0};
    EveryFailure([&] {
        const int r = PocketInsideTest(diamond, &at);
        if (GateFired()) {
            // A failed allocation may cost the answer but must not turn it into a wrong one: the
            // test says either 0 or that it is undecided.
            EXPECT_TRUE(r == 0 || r == PocketInsideUndecided) << r;
        } else {
            EXPECT_EQ(r, 0);
        }
    });
    const auto* g =
        static_cast<const PocketLineGeom*>(PocketContourFirstEdge(diamond)->element->geometry);
    // The first edge still ends at (5, 0), so the turning was done on copies and not on the
    // caller's contour.
    EXPECT_EQ(g->p1.x, 5);
    PocketFreeContour(diamond);
}

}  // namespace

namespace {

TEST_F(PocketAllocFailureTest, BuildingAContourLosesNoElement)
{
    const PocketPoint p[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    PocketList* list = PocketNewList();
    for (int i = 0; i < 4; ++i) PocketListAppend(list, PocketNewLine(&p[i], &p[i + 1]));
    bool succeeded = false;
    // This loop does the work of EveryFailure itself because the contour has to be released after
    // the gate is disarmed. Inside an attempt the release would run under the gate as well.
    for (int n = 1; n < 100 && !succeeded; ++n) {
        SCOPED_TRACE(testing::Message() << "allocation " << n << " fails");
        const Live live;
        AllocGate::Arm(n);
        PocketContour* c = PocketBuildContour(nullptr, list, nullptr, 0.0001);
        succeeded = !GateFired();
        AllocGate::Disarm();
        if (succeeded) {
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->edges->count, 4);
        }
        // Every element is the caller's again: in the list or back from the contour.
        PocketReleaseContour(c, list);
        // Whether the build failed or succeeded, the four elements must be back before the next
        // run uses the list again. With them in the list and the edges gone, the pools must match
        // the counts taken at the start of the run.
        EXPECT_EQ(list->count, 4);
        live.ExpectUnchanged();
    }
    // Without this the test would also pass if all 99 runs had failed.
    EXPECT_TRUE(succeeded);
    PocketFreeList(list, [](void* e) { PocketFreeElement(static_cast<PocketElement*>(e)); });
}

}  // namespace
