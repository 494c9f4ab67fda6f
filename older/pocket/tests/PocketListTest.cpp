// The pocketing library's list against std::list, and its algorithms' cases.
#include <algorithm>
#include <iterator>
#include <list>
#include <random>
#include <vector>

#include "older/pocket/tests/PocketTesting.h"

using namespace tessarina;
using namespace pockettest;

namespace {

using Ref = std::list<std::intptr_t>;

// Compares the pocketing library's linked list with std::list, and its algorithms with written-out
// results. Items are small integers carried in the item pointer through Item() and Value(), so the
// tests need no item storage apart from the heap points at the end. The random test applies each
// operation to both lists and has ExpectSame() compare them after every step, using live list and
// node counts to show that nothing is left over. The remaining tests build lists with ListOf(),
// run one algorithm and check order, links, return values and which list owns the nodes
// afterwards.
std::vector<std::intptr_t> Items(const PocketList* list)
{
    std::vector<std::intptr_t> out;
    for (PocketNode* n = PocketListHead(list); n; n = n->next) out.push_back(Value(n->item));
    return out;
}

// Order both ways, head, tail and count against the reference.
void ExpectSame(const PocketList* list, const Ref& ref, const char* step)
{
    SCOPED_TRACE(step);
    // ASSERT leaves only this helper, not the calling test, which is why the random test asks
    // HasFailure() after each step.
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(PocketListCount(list), static_cast<int>(ref.size()));
    const std::vector<std::intptr_t> forward = Items(list);
    EXPECT_EQ(forward, std::vector<std::intptr_t>(ref.begin(), ref.end()));
    std::vector<std::intptr_t> backward;
    // Walking back from the tail checks the prev links, which the forward walk never reads. A node
    // linked in one direction only shows up here.
    for (PocketNode* n = PocketListTail(list); n; n = n->prev) backward.push_back(Value(n->item));
    EXPECT_EQ(backward, std::vector<std::intptr_t>(ref.rbegin(), ref.rend()));
    if (ref.empty()) {
        EXPECT_EQ(list->head, nullptr);
        EXPECT_EQ(list->tail, nullptr);
    } else {
        ASSERT_NE(list->head, nullptr);
        ASSERT_NE(list->tail, nullptr);
        EXPECT_EQ(list->head->prev, nullptr);
        EXPECT_EQ(list->tail->next, nullptr);
    }
}

// An index equal to the length gives null, which the range operations take as the end of the list.
PocketNode* NodeAt(PocketList* list, int index)
{
    PocketNode* n = PocketListHead(list);
    for (int i = 0; i < index && n; ++i) n = n->next;
    return n;
}

// Non-zero means that a may stand before b, and equal items count as in order: Less(3, 3) is 1.
int Less(void* a, void* b)
{
    return Value(a) <= Value(b);
}

// The caller owns the list and has to delete it, also after its nodes have been moved to another
// list.
PocketList* ListOf(const std::vector<std::intptr_t>& values)
{
    PocketList* list = PocketNewList();
    for (std::intptr_t v : values) PocketListAppend(list, Item(v));
    return list;
}

class PocketListTest : public PocketTest {};

TEST_F(PocketListTest, RandomSequencesMatchStdList)
{
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        // The counts are taken as a baseline for each seed, so the check at the end measures only
        // what this sequence leaves behind.
        const int lists0 = PocketLiveListCount(), nodes0 = PocketLiveNodeCount();
        std::mt19937 rng(seed);
        // The argument must be positive because of the remainder, so the index below is drawn only
        // when the list has items.
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        PocketList* list = PocketNewList();
        Ref ref;
        std::intptr_t next = 1;
        for (int step = 0; step < 300; ++step) {
            const int size = static_cast<int>(ref.size());
            const int index = size ? pick(size) : 0;
            // From here on it and node denote the same position in the two lists. On an empty list
            // it is the end iterator and node is null, and the cases that need a node do nothing.
            auto it = std::next(ref.begin(), size ? index : 0);
            PocketNode* node = size ? NodeAt(list, index) : nullptr;
            // The bound has to match the number of cases, 0 to 16; a case added below without
            // raising it would not run.
            const int op = pick(17);
            switch (op) {
                case 0:
                    PocketListAppend(list, Item(next));
                    ref.push_back(next++);
                    break;
                case 1:
                    PocketListAdd(list, Item(next), 1);
                    ref.push_front(next++);
                    break;
                case 2:
                    // One time in four the null position is used although a node exists. Inserting
                    // after null means the front, and inserting before null, in the next case,
                    // means the back.
                    if (node && pick(4)) {
                        PocketListInsertAfter(list, node, Item(next));
                        ref.insert(std::next(it), next++);
                    } else {
                        PocketListInsertAfter(list, nullptr, Item(next));
                        ref.push_front(next++);
                    }
                    break;
                case 3:
                    if (node && pick(4)) {
                        PocketListInsertBefore(list, node, Item(next));
                        ref.insert(it, next++);
                    } else {
                        PocketListInsertBefore(list, nullptr, Item(next));
                        ref.push_back(next++);
                    }
                    break;
                case 4:
                    if (node) {
                        PocketListMoveToHead(list, node);
                        ref.splice(ref.begin(), ref, it);
                    }
                    break;
                case 5:
                    if (node) {
                        PocketListMoveToTail(list, node);
                        ref.splice(ref.end(), ref, it);
                    }
                    break;
                case 6:
                    if (node) {
                        PocketListRemoveNode(list, node);
                        ref.erase(it);
                    }
                    break;
                case 7:
                    // Both ends go in one step. With a single item the first call empties the
                    // list, so the second has to cope with nothing to remove.
                    PocketListRemoveHead(list);
                    if (!ref.empty()) ref.pop_front();
                    PocketListRemoveTail(list);
                    if (!ref.empty()) ref.pop_back();
                    break;
                case 8: {
                    // The placeholder value is used only when the list is empty, where the removal
                    // must report 0. Otherwise the value comes from the list; it may occur more
                    // than once, since the cases that draw from 0..199 can repeat items.
                    const std::intptr_t v = size ? *it : 999999;
                    EXPECT_EQ(PocketListRemoveItem(list, Item(v)), size ? 1 : 0);
                    // The first node holding the item goes, wherever the pick was.
                    if (size) ref.erase(std::find(ref.begin(), ref.end(), v));
                    break;
                }
                case 9: {
                    std::vector<std::intptr_t> extra;
                    // Between 0 and 3 new items, so joining an empty list is covered too.
                    for (int i = pick(4); i > 0; --i) extra.push_back(next++);
                    PocketList* other = ListOf(extra);
                    PocketListConcat(list, other);
                    ref.insert(ref.end(), extra.begin(), extra.end());
                    // Concatenation moves the nodes and leaves the source empty, but its list
                    // object still exists and is deleted separately.
                    ExpectSame(other, {}, "concat source");
                    PocketDeleteList(other);
                    break;
                }
                case 10:
                    if (node) {
                        PocketListRotateTo(list, node);
                        // Rotation makes the node the head and sends the nodes before it to the
                        // back in their order: 1 2 3 4 rotated to 3 becomes 3 4 1 2.
                        ref.splice(ref.end(), ref, ref.begin(), it);
                    }
                    break;
                case 11:
                    PocketListReverse(list);
                    ref.reverse();
                    break;
                case 12:
                    PocketListBubbleSort(list, Less);
                    ref.sort();
                    break;
                case 13: {
                    // Merge a sorted batch into the sorted list.
                    PocketListBubbleSort(list, Less);
                    // Merging needs both inputs in order, so the two lists are sorted first; the
                    // batch is sorted before it becomes a list.
                    ref.sort();
                    std::vector<std::intptr_t> extra;
                    for (int i = pick(5); i > 0; --i)
                        extra.push_back(static_cast<std::intptr_t>(rng() % 200));
                    std::sort(extra.begin(), extra.end());
                    PocketList* other = ListOf(extra);
                    PocketListMerge(list, other, Less);
                    Ref merged(extra.begin(), extra.end());
                    // Equal items of the second list go first, so merge ours into theirs.
                    merged.merge(ref);
                    // std::list::merge empties its argument, so the merged result has to be copied
                    // back into ref before the comparison.
                    ref = merged;
                    ExpectSame(other, {}, "merge source");
                    PocketDeleteList(other);
                    break;
                }
                case 14: {
                    // Move a range out and back to the tail.
                    const int stopIndex = size ? index + pick(size - index + 1) : 0;
                    // The stop node is exclusive. Its index runs from index to the list's length,
                    // so the range may be empty, and a null stop takes everything up to the tail.
                    PocketNode* stop = NodeAt(list, stopIndex);
                    PocketList* moved = PocketListMoveRange(list, node, stop, nullptr);
                    auto stopIt = std::next(ref.begin(), size ? stopIndex : 0);
                    Ref out;
                    // Splicing moves the same half-open range out of the reference, leaving the
                    // remaining items in order for the comparison that follows.
                    out.splice(out.end(), ref, it, stopIt);
                    ExpectSame(moved, out, "moved range");
                    PocketListConcat(list, moved);
                    ref.splice(ref.end(), out);
                    PocketDeleteList(moved);
                    break;
                }
                case 15:
                    if (node) {
                        // The stop is the node's successor, so exactly this one node goes; for the
                        // tail the successor is null, which means up to the end.
                        PocketListRemoveRange(list, node, node->next);
                        ref.erase(it);
                    }
                    break;
                case 16: {
                    PocketListBubbleSort(list, Less);
                    ref.sort();
                    const std::intptr_t v = static_cast<std::intptr_t>(rng() % 200);
                    PocketListInsertSorted(list, Item(v), Less);
                    // Sorted insertion relies on an ordered list, hence the sort just before. The
                    // upper bound places the reference item after its equals.
                    ref.insert(std::upper_bound(ref.begin(), ref.end(), v), v);
                    break;
                }
            }
            ExpectSame(list, ref, "step");
            // Once the lists differ, the index no longer means the same position in both, and
            // later steps would only add noise.
            if (::testing::Test::HasFailure()) break;
        }
        PocketDeleteList(list);
        EXPECT_EQ(PocketLiveListCount(), lists0);
        EXPECT_EQ(PocketLiveNodeCount(), nodes0);
        if (::testing::Test::HasFailure()) break;
    }
}

TEST_F(PocketListTest, AccessorsCyclicNeighboursFindAndPredicates)
{
    PocketList* list = ListOf({1, 2, 3});
    EXPECT_EQ(Value(PocketListFirstItem(list)), 1);
    EXPECT_EQ(Value(PocketListLastItem(list)), 3);
    EXPECT_EQ(Value(PocketNodeItem(PocketListSecond(list))), 2);
    // The cyclic neighbours wrap around: after the tail comes the head and before the head the
    // tail. The list is passed along because a node by itself does not know its ends.
    EXPECT_EQ(PocketNodeNextCyclic(list->tail, list), list->head);
    EXPECT_EQ(PocketNodePrevCyclic(list->head, list), list->tail);
    PocketNode *a = nullptr, *b = nullptr;
    EXPECT_EQ(PocketListFindPair(list, Item(1), Item(3), &a, &b), 1);
    EXPECT_EQ(a, list->head);
    EXPECT_EQ(b, list->tail);
    // The pair must occur in the order asked for. 1 before 3 is found, 3 before 1 is not.
    EXPECT_EQ(PocketListFindPair(list, Item(3), Item(1), &a, &b), 0);
    EXPECT_EQ(PocketListAll(list, [](void* i) { return Value(i) > 0 ? 1 : 0; }), 1);
    EXPECT_EQ(PocketListAll(list, [](void* i) { return Value(i) < 3 ? 1 : 0; }), 0);
    // A null list satisfies any predicate because there is no item to ask, so even a null
    // predicate is accepted.
    EXPECT_EQ(PocketListAll(nullptr, nullptr), 1);
    // Static, because a lambda that captures nothing can still use it and can therefore be passed
    // as a plain function pointer. It is cleared first, since it outlives a single run of the
    // test.
    static std::vector<std::intptr_t> seen;
    seen.clear();
    EXPECT_EQ(PocketListRemoveItemWith(list, Item(7), [](void* i) { seen.push_back(Value(i)); }),
              0);
    EXPECT_EQ(PocketListRemoveItemWith(list, Item(2), [](void* i) { seen.push_back(Value(i)); }),
              1);
    // The callback receives the item even when it was not in the list: 7 is recorded although that
    // call returned 0.
    EXPECT_EQ(seen, (std::vector<std::intptr_t>{7, 2}));
    EXPECT_EQ(Items(list), (std::vector<std::intptr_t>{1, 3}));

    // Null lists and nodes do nothing.
    EXPECT_EQ(PocketListAppend(nullptr, Item(1)), nullptr);
    EXPECT_EQ(PocketListCount(nullptr), 0);
    EXPECT_EQ(PocketListRemoveHead(nullptr), nullptr);
    PocketListMoveToHead(list, nullptr);
    PocketList empty = {nullptr, nullptr, 0};
    EXPECT_EQ(PocketListRemoveTail(&empty), nullptr);
    EXPECT_EQ(PocketListRotateTo(list, nullptr), nullptr);
    PocketDeleteList(list);
}

TEST_F(PocketListTest, ConcatOntoEmptyTargetMovesHeadTailAndCount)
{
    PocketList* target = PocketNewList();
    PocketList* source = ListOf({4, 5, 6});
    // The node addresses are kept to show that the nodes themselves move to the target and are not
    // replaced by copies.
    PocketNode* head = source->head;
    PocketNode* tail = source->tail;
    EXPECT_EQ(PocketListConcat(target, source), target);
    EXPECT_EQ(target->head, head);
    EXPECT_EQ(target->tail, tail);
    ExpectSame(target, {4, 5, 6}, "target");
    ExpectSame(source, {}, "source");
    PocketDeleteList(source);
    PocketDeleteList(target);
}

TEST_F(PocketListTest, RotateToHeadChangesNothingAndToTailMakesItHead)
{
    PocketList* list = ListOf({1, 2, 3, 4});
    PocketListRotateTo(list, list->head);
    ExpectSame(list, {1, 2, 3, 4}, "head");
    // The tail comes to the front and the others keep their order behind it, so this is a rotation
    // and not a swap of head and tail.
    PocketListRotateTo(list, list->tail);
    ExpectSame(list, {4, 1, 2, 3}, "tail");
    PocketDeleteList(list);
}

TEST_F(PocketListTest, BubbleSortOfASortedListMakesOnePass)
{
    static int calls = 0;
    calls = 0;
    PocketList* list = ListOf({1, 2, 3, 4, 5});
    const int passes = PocketListBubbleSort(list, [](void* a, void* b) {
        ++calls;
        return Value(a) <= Value(b) ? 1 : 0;
    });
    EXPECT_EQ(passes, 1);
    // Five items have four neighbouring pairs. Exactly four comparisons show that a pass without a
    // swap ends the sort.
    EXPECT_EQ(calls, 4);
    PocketDeleteList(list);

    list = ListOf({5, 4, 3, 2, 1});
    // The value picks the direction: ascending when set.
    PocketListBubbleSortWith(
        list,
        [](void* a, void* b, void* v) { return (Value(a) <= Value(b)) == (v != nullptr) ? 1 : 0; },
        Item(1));
    ExpectSame(list, {1, 2, 3, 4, 5}, "with value");
    PocketDeleteList(list);
}

// The item goes before the first node it does not follow: also before the
// head, which the walk over predecessor and successor pairs never reached.
TEST_F(PocketListTest, InsertSortedKeepsTheOrderAtEveryPosition)
{
    struct Row {
        std::vector<std::intptr_t> before;
        std::intptr_t item;
        std::vector<std::intptr_t> after;
    };
    // The rows cover an empty list, places before the head, in the middle and after the tail, and
    // an item equal to two already present.
    const Row rows[] = {
        {{}, 3, {3}},
        {{5}, 3, {3, 5}},
        {{5}, 7, {5, 7}},
        {{1, 3, 5}, 0, {0, 1, 3, 5}},
        {{1, 3, 5}, 2, {1, 2, 3, 5}},
        {{1, 3, 5}, 4, {1, 3, 4, 5}},
        {{1, 3, 5}, 6, {1, 3, 5, 6}},
        {{1, 3, 3, 5}, 3, {1, 3, 3, 3, 5}},
    };
    for (const Row& row : rows) {
        PocketList* list = ListOf(row.before);
        ASSERT_NE(PocketListInsertSorted(list, Item(row.item), Less), nullptr);
        ExpectSame(list, Ref(row.after.begin(), row.after.end()), "insert");
        PocketDeleteList(list);
    }
}

double Distance(void* item, void* reference)
{
    // Both arguments are items, so the same function measures against the outer reference and
    // between neighbouring items.
    return std::abs(static_cast<double>(Value(item) - Value(reference)));
}

TEST_F(PocketListTest, OrderNearestWalksGreedilyAndKeepsTheEarliestOfEqualCandidates)
{
    struct Row {
        std::vector<std::intptr_t> before;
        std::intptr_t reference;
        std::vector<std::intptr_t> after;
    };
    const Row rows[] = {
        // 11 and 9 tie at 1 from 10: the earlier one (11) comes to the front.
        {{20, 11, 7, 9}, 10, {11, 9, 7, 20}},
        {{1, 5, 3, 4, 2}, 0, {1, 2, 3, 4, 5}},
        // Two items: only the front is chosen.
        {{8, 2}, 1, {2, 8}},
    };
    // The reference picks only the front; after that each item is followed by the nearest of those
    // left. In the first row 11 comes first, then 9 at distance 2 from it, then 7 at 2 from 9, and
    // 20 remains.
    for (const Row& row : rows) {
        PocketList* list = ListOf(row.before);
        PocketListOrderNearest(list, nullptr, Distance, Item(row.reference));
        ExpectSame(list, Ref(row.after.begin(), row.after.end()), "order");
        PocketDeleteList(list);
    }
    // Without a reference the front stays.
    PocketList* list = ListOf({30, 1});
    PocketListNearestToFront(list, nullptr, Distance, nullptr);
    ExpectSame(list, {30, 1}, "no reference");
    // Nothing follows the tail, so there is no candidate. With a null start the answer is the
    // tail, the only node after the head of this list of two.
    EXPECT_EQ(PocketListNearestAfter(list, list->tail, Distance), nullptr);
    EXPECT_EQ(PocketListNearestAfter(list, nullptr, Distance), list->tail);
    PocketDeleteList(list);
}

// A caller's target that ends up empty stays the caller's: only a list the
// filter made itself is deleted.
TEST_F(PocketListTest, FilterKeepsTheCallersTargetAndDeletesOnlyItsOwn)
{
    PocketList* list = ListOf({1, 2, 3, 4});
    auto even = [](void* i, void*) { return Value(i) % 2 == 0 ? 1 : 0; };
    auto none = [](void*, void*) { return 0; };
    const int lists0 = PocketLiveListCount();

    PocketList* made = PocketListFilter(list, even, nullptr, nullptr);
    ExpectSame(made, {2, 4}, "new target");
    PocketDeleteList(made);

    // With no match the result is null, and the live list count shows that the list made for the
    // result is gone again.
    EXPECT_EQ(PocketListFilter(list, none, nullptr, nullptr), nullptr);
    EXPECT_EQ(PocketLiveListCount(), lists0);

    PocketList* target = PocketNewList();
    // Null is returned here too, so the return value says that nothing matched and not that the
    // target is gone. The caller must hold on to its own pointer, which the next call uses again.
    EXPECT_EQ(PocketListFilter(list, none, nullptr, target), nullptr);
    ExpectSame(target, {}, "caller's empty target");
    EXPECT_EQ(PocketListFilter(list, even, nullptr, target), target);
    ExpectSame(target, {2, 4}, "caller's target");
    PocketDeleteList(target);
    EXPECT_EQ(PocketLiveListCount(), lists0);
    PocketDeleteList(list);
}

// The second list's nodes belong to the first afterwards; the second is left
// empty so that freeing or walking it does not touch them.
TEST_F(PocketListTest, MergeInterleavesAndEmptiesTheSecondList)
{
    struct Row {
        std::vector<std::intptr_t> first, second, merged;
    };
    // The rows cover interleaved lists, one list wholly before the other in either order, and an
    // empty list on each side.
    const Row rows[] = {
        {{1, 4, 6}, {2, 3, 7, 8}, {1, 2, 3, 4, 6, 7, 8}},
        {{5, 6}, {1, 2}, {1, 2, 5, 6}},
        {{1, 2}, {5, 6}, {1, 2, 5, 6}},
        {{}, {3, 4}, {3, 4}},
        {{3, 4}, {}, {3, 4}},
    };
    for (const Row& row : rows) {
        PocketList* first = ListOf(row.first);
        PocketList* second = ListOf(row.second);
        EXPECT_EQ(PocketListMerge(first, second, Less), first);
        ExpectSame(first, Ref(row.merged.begin(), row.merged.end()), "first");
        ExpectSame(second, {}, "second");
        // Only the nodes changed hands, so the second list object still has to be deleted by the
        // caller.
        PocketDeleteList(second);
        PocketDeleteList(first);
    }
}

TEST_F(PocketListTest, CopiesMapsRangesAndFreeing)
{
    PocketList* list = ListOf({1, 2, 3, 4, 5});
    PocketList* copy = PocketListShallowCopy(list);
    ExpectSame(copy, {1, 2, 3, 4, 5}, "copy");
    // Appending a list to itself has to stop at the tail it had at the start; following the
    // growing list would never end.
    PocketListAppendAll(copy, copy);
    ExpectSame(copy, {1, 2, 3, 4, 5, 1, 2, 3, 4, 5}, "appended to itself");
    PocketDeleteList(copy);
    // The mapped list is a new one, and the source keeps its items, which the range checks below
    // depend on.
    PocketList* doubled = PocketListMap(list, [](void* i) { return Item(2 * Value(i)); });
    ExpectSame(doubled, {2, 4, 6, 8, 10}, "map");
    PocketDeleteList(doubled);

    static std::vector<std::intptr_t> freed;
    freed.clear();
    // The range starts at the second node and stops before the tail. Items 2, 3 and 4 are handed
    // to the callback in list order, and the 5 at the stop node stays.
    PocketListFreeRange(list, list->head->next, list->tail,
                        [](void* i) { freed.push_back(Value(i)); });
    EXPECT_EQ(freed, (std::vector<std::intptr_t>{2, 3, 4}));
    ExpectSame(list, {1, 5}, "after range");
    // Two null bounds mean from the head to the end, so this empties the list without naming a
    // node.
    PocketListRemoveRange(list, nullptr, nullptr);
    ExpectSame(list, {}, "all removed");
    PocketDeleteList(list);

    // Releasing the items of a list of heap points leaves nothing behind.
    PocketList* points = PocketNewList();
    PocketListAppend(points, PocketNewPoint(1, 2));
    PocketListAppend(points, PocketNewPoint(3, 4));
    // These items are owned heap objects, so the list is released together with a function that
    // frees each item; the lambda only restores the pointer type.
    PocketFreeList(points, [](void* p) { PocketFreePoint(static_cast<PocketPoint*>(p)); });
}

}  // namespace
