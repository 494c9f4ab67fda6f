// The doubly linked list that holds every collection of the library, and its
// algorithms (reversal, rotation, sorting, merging, nearest ordering, ranges).
#include "older/pocket/PocketUtil.h"

namespace tessarina {

namespace {

// PocketNewList raises this, PocketDeleteList lowers it and PocketResetLists sets it to zero.
// Emptying a list with PocketListClear or PocketListConcat leaves it as it is, because the list
// block itself lives on.
int g_liveLists = 0;
// Raised by PocketNewNode and lowered by PocketFreeNode. Operations that relink nodes between
// lists, such as PocketListConcat, PocketListMerge and PocketListMoveRange, do not touch it.
int g_liveNodes = 0;

// Tables the library may park lists and blocks in; PocketResetLists empties them.
PocketList* g_listSlots[20] = {};
// Raw blocks, given back with PocketFreeBlock, while the list slots above need PocketDeleteList so
// that their nodes go too.
void* g_blockSlots[100] = {};

// PocketNewNode hands back a block with no fields set, so the links are cleared here before
// LinkAfter reads or writes them. A null result means the allocation failed.
PocketNode* MakeNode(void* item)
{
    PocketNode* node = PocketNewNode();
    if (node) {
        node->prev = nullptr;
        node->next = nullptr;
        node->item = item;
    }
    return node;
}

// Takes the node out without freeing it, so the caller can link it elsewhere or pass it to
// PocketFreeNode. The node must belong to this list: membership is not checked, and a node of
// another list would spoil the head, tail and count here.
void Unlink(PocketList* list, PocketNode* node)
{
    if (node->prev) {
        node->prev->next = node->next;
    } else {
        list->head = node->next;
    }
    if (node->next) {
        node->next->prev = node->prev;
    } else {
        list->tail = node->prev;
    }
    node->prev = node->next = nullptr;
    --list->count;
}

// A null `after` means the front of the list. The node's own links are set first, since
// `after->next` is still needed to find the follower before it is overwritten. Where a neighbour
// is absent, head or tail takes the node instead, which also covers the empty list.
void LinkAfter(PocketList* list, PocketNode* after, PocketNode* node)
{
    node->prev = after;
    node->next = after ? after->next : list->head;
    if (node->next) {
        node->next->prev = node;
    } else {
        list->tail = node;
    }
    if (after) {
        after->next = node;
    } else {
        list->head = node;
    }
    ++list->count;
}

// A null `before` means the end of the list. When `before` is the head its prev is null, and
// LinkAfter reads that null as the front, so both ends work without a case of their own.
void LinkBefore(PocketList* list, PocketNode* before, PocketNode* node)
{
    LinkAfter(list, before ? before->prev : list->tail, node);
}

// Undoes the appends of a failed bulk operation: removes the nodes after
// `mark` (the old tail) and deletes the target when the operation made it.
PocketList* RollBack(PocketList* target, PocketNode* mark, bool created)
{
    while (target->tail != mark) PocketListRemoveTail(target);
    // A target handed in by the caller survives with its former content; the items of the removed
    // nodes are not released.
    if (created) PocketDeleteList(target);
    return nullptr;
}

}  // namespace

int PocketLiveListCount()
{
    return g_liveLists;
}

int PocketLiveNodeCount()
{
    return g_liveNodes;
}

PocketList* PocketNewList()
{
    ++g_liveLists;
    auto* list = static_cast<PocketList*>(PocketAlloc(sizeof(PocketList)));
    if (list) *list = {nullptr, nullptr, 0};
    return list;
}

PocketNode* PocketNewNode()
{
    ++g_liveNodes;
    return static_cast<PocketNode*>(PocketAlloc(sizeof(PocketNode)));
}

PocketNode* PocketListHead(const PocketList* list)
{
    return list ? list->head : nullptr;
}

PocketNode* PocketListTail(const PocketList* list)
{
    return list ? list->tail : nullptr;
}

PocketNode* PocketListSecond(const PocketList* list)
{
    return list && list->head ? list->head->next : nullptr;
}

void* PocketListFirstItem(const PocketList* list)
{
    return list && list->head ? list->head->item : nullptr;
}

void* PocketListLastItem(const PocketList* list)
{
    return list && list->tail ? list->tail->item : nullptr;
}

int PocketListCount(const PocketList* list)
{
    return list ? list->count : 0;
}

PocketNode* PocketNodeNext(const PocketNode* node)
{
    return node ? node->next : nullptr;
}

PocketNode* PocketNodePrev(const PocketNode* node)
{
    return node ? node->prev : nullptr;
}

// Steps round the list as a ring, so in a non-empty list the answer is not null and a loop has to
// stop by comparing with its starting node. With a null list the walk ends at the tail as
// PocketNodeNext does.
PocketNode* PocketNodeNextCyclic(const PocketNode* node, const PocketList* list)
{
    if (!node) return nullptr;
    if (node->next) return node->next;
    return list ? list->head : nullptr;
}

PocketNode* PocketNodePrevCyclic(const PocketNode* node, const PocketList* list)
{
    if (!node) return nullptr;
    if (node->prev) return node->prev;
    return list ? list->tail : nullptr;
}

void* PocketNodeItem(const PocketNode* node)
{
    return node ? node->item : nullptr;
}

// In an empty list the tail is null, which PocketListInsertAfter takes as "at the front"; there
// both places are the same.
PocketNode* PocketListAppend(PocketList* list, void* item)
{
    return PocketListInsertAfter(list, list ? list->tail : nullptr, item);
}

PocketNode* PocketListAdd(PocketList* list, void* item, int atHead)
{
    return atHead ? PocketListInsertAfter(list, nullptr, item) : PocketListAppend(list, item);
}

// A null `node` puts the item first. The list stores the bare pointer and does not take over the
// item's release. Null comes back when there is no list or no memory, and the list is then
// unchanged.
PocketNode* PocketListInsertAfter(PocketList* list, PocketNode* node, void* item)
{
    if (!list) return nullptr;
    PocketNode* fresh = MakeNode(item);
    if (!fresh) return nullptr;
    LinkAfter(list, node, fresh);
    return fresh;
}

// A null `node` puts the item last, the mirror of PocketListInsertAfter.
PocketNode* PocketListInsertBefore(PocketList* list, PocketNode* node, void* item)
{
    if (!list) return nullptr;
    PocketNode* fresh = MakeNode(item);
    if (!fresh) return nullptr;
    LinkBefore(list, node, fresh);
    return fresh;
}

// Relinks the same node, so nothing is allocated and pointers to the node stay valid. The node
// must already be in this list.
void PocketListMoveToHead(PocketList* list, PocketNode* node)
{
    if (!list || !node || list->head == node) return;
    Unlink(list, node);
    LinkAfter(list, nullptr, node);
}

void PocketListMoveToTail(PocketList* list, PocketNode* node)
{
    if (!list || !node || list->tail == node) return;
    Unlink(list, node);
    LinkAfter(list, list->tail, node);
}

// The item goes back to the caller and is not released. A null answer can also be a stored null
// item, so it does not prove that nothing was removed.
void* PocketListRemoveNode(PocketList* list, PocketNode* node)
{
    if (!list || !node || list->count == 0) return nullptr;
    void* item = node->item;
    Unlink(list, node);
    PocketFreeNode(node);
    return item;
}

void* PocketListRemoveHead(PocketList* list)
{
    return list ? PocketListRemoveNode(list, list->head) : nullptr;
}

void* PocketListRemoveTail(PocketList* list)
{
    return list ? PocketListRemoveNode(list, list->tail) : nullptr;
}

// Looks for the pointer itself, not for equal content, and removes the first match; a second entry
// of the same item stays.
int PocketListRemoveItem(PocketList* list, void* item)
{
    PocketNode* node = PocketListFind(list, item);
    if (!node) return 0;
    PocketListRemoveNode(list, node);
    return 1;
}

// The function runs on the item before the search and even when the item is not in the list. The
// removal afterwards compares the pointer and does not read through it.
int PocketListRemoveItemWith(PocketList* list, void* item, PocketItemFunction function)
{
    if (!list) return 0;
    if (function) function(item);
    return PocketListRemoveItem(list, item);
}

PocketNode* PocketListFind(const PocketList* list, const void* item)
{
    if (!list) return nullptr;
    for (PocketNode* n = list->head; n; n = n->next) {
        if (n->item == item) return n;
    }
    return nullptr;
}

// Answers 1 when both are found and a's node does not come after b's. For a list x, b, a both
// nodes are filled in but the answer is 0. If a and b are the same item, both outputs get the same
// node and the answer is 1.
int PocketListFindPair(const PocketList* list, const void* a, const void* b, PocketNode** nodeA,
                       PocketNode** nodeB)
{
    if (nodeA) *nodeA = nullptr;
    if (nodeB) *nodeB = nullptr;
    if (!list) return 0;
    PocketNode* foundA = nullptr;
    PocketNode* foundB = nullptr;
    int aFirst = 0;
    for (PocketNode* n = list->head; n && !(foundA && foundB); n = n->next) {
        if (!foundA && n->item == a) {
            foundA = n;
            if (!foundB) aFirst = 1;
        }
        if (!foundB && n->item == b) foundB = n;
    }
    if (nodeA) *nodeA = foundA;
    if (nodeB) *nodeB = foundB;
    return foundA && foundB && aFirst ? 1 : 0;
}

void PocketListForEach(const PocketList* list, PocketItemFunction function)
{
    if (!list || !function) return;
    for (PocketNode* n = list->head; n;) {
        // Read before the call, so that the function may remove the node it is visiting. It must
        // not remove the following node, which is already remembered here.
        PocketNode* next = n->next;
        function(n->item);
        n = next;
    }
}

void PocketListForEachWith(const PocketList* list, PocketItemValueFunction function, void* value)
{
    if (!list || !function) return;
    for (PocketNode* n = list->head; n;) {
        PocketNode* next = n->next;
        function(n->item, value);
        n = next;
    }
}

// A null or empty list answers 1, as no item fails. The list is checked before the predicate, so a
// missing predicate answers 0 just when there is a list.
int PocketListAll(const PocketList* list, PocketItemPredicate predicate)
{
    if (!list) return 1;
    if (!predicate) return 0;
    for (PocketNode* n = list->head; n; n = n->next) {
        if (!predicate(n->item)) return 0;
    }
    return 1;
}

// Items are shared with the source, not copied. A null result can mean bad arguments, no memory or
// an empty outcome. When the caller's target already held items it comes back even if nothing
// matched.
PocketList* PocketListFilter(const PocketList* list, PocketItemValuePredicate predicate,
                             void* value, PocketList* target)
{
    if (!list || !predicate) return nullptr;
    const bool created = target == nullptr;
    if (created) target = PocketNewList();
    if (!target) return nullptr;
    PocketNode* mark = target->tail;
    for (PocketNode* n = list->head; n; n = n->next) {
        if (predicate(n->item, value) && !PocketListAppend(target, n->item)) {
            return RollBack(target, mark, created);
        }
    }
    // Looks at the whole target, not at what was added. A caller's empty target is left alive
    // although the answer is null.
    if (target->count == 0) {
        if (created) PocketDeleteList(target);
        return nullptr;
    }
    return target;
}

// Unlike PocketListFilter, an empty source gives an empty list and not null, so null means a
// missing source or failed allocation.
PocketList* PocketListCopy(const PocketList* list, PocketList* target)
{
    if (!list) return nullptr;
    const bool created = target == nullptr;
    if (created) target = PocketNewList();
    if (!target) return nullptr;
    PocketNode* mark = target->tail;
    for (PocketNode* n = list->head; n; n = n->next) {
        if (!PocketListAppend(target, n->item)) return RollBack(target, mark, created);
    }
    return target;
}

PocketList* PocketListAppendAll(PocketList* target, const PocketList* list)
{
    if (!target) return nullptr;
    if (!list) return target;
    PocketNode* mark = target->tail;
    // A list appended to itself copies its items once.
    const int n = list->count;
    PocketNode* node = list->head;
    for (int i = 0; i < n && node; ++i, node = node->next) {
        if (!PocketListAppend(target, node->item)) return RollBack(target, mark, false);
    }
    return target;
}

// Hands the nodes over in constant time and without allocating, so it cannot fail half way. The
// second list ends up empty but still exists, and its owner has to delete it.
PocketList* PocketListConcat(PocketList* target, PocketList* list)
{
    if (!target) return nullptr;
    if (!list || list == target || !list->head) return target;
    if (target->tail) {
        target->tail->next = list->head;
        list->head->prev = target->tail;
    } else {
        target->head = list->head;
    }
    target->tail = list->tail;
    target->count += list->count;
    *list = {nullptr, nullptr, 0};
    return target;
}

// The nodes stay in place and trade contents, so a node pointer held elsewhere refers to a
// different item afterwards. The sorting and nearest ordering below work this way.
void PocketNodeSwapItems(PocketNode* a, PocketNode* b)
{
    if (!a || !b) return;
    void* item = a->item;
    a->item = b->item;
    b->item = item;
}

void PocketListClear(PocketList* list)
{
    if (!list) return;
    for (PocketNode* n = list->head; n;) {
        PocketNode* next = n->next;
        PocketFreeNode(n);
        n = next;
    }
    *list = {nullptr, nullptr, 0};
}

// Frees the nodes and the list block but leaves the items alone; PocketFreeList is the form that
// releases them as well.
void PocketDeleteList(PocketList* list)
{
    if (!list) return;
    PocketListClear(list);
    PocketFreeBlock(list);
    --g_liveLists;
}

void PocketFreeList(PocketList* list, PocketItemFunction release)
{
    if (!list) return;
    if (release) {
        // The next link is read after the release call, so unlike in PocketListForEach the release
        // function must not remove nodes from this list.
        for (PocketNode* n = list->head; n; n = n->next) release(n->item);
    }
    PocketDeleteList(list);
}

void PocketResetLists()
{
    for (PocketList*& slot : g_listSlots) {
        PocketDeleteList(slot);
        slot = nullptr;
    }
    for (void*& slot : g_blockSlots) {
        PocketFreeBlock(slot);
        slot = nullptr;
    }
    g_liveLists = 0;
}

void PocketFree(void* block)
{
    PocketFreeBlock(block);
}

void PocketFreeNode(PocketNode* node)
{
    if (!node) return;
    PocketFreeBlock(node);
    --g_liveNodes;
}

// ---- algorithms -----------------------------------------------------------------

PocketList* PocketListReverse(PocketList* list)
{
    if (!list) return nullptr;
    if (list->count < 2) return list;
    for (PocketNode* n = list->head; n;) {
        // Once the two links are exchanged, n->next leads backwards, so the way forward is saved
        // first.
        PocketNode* next = n->next;
        n->next = n->prev;
        n->prev = next;
        n = next;
    }
    PocketNode* head = list->head;
    list->head = list->tail;
    list->tail = head;
    return list;
}

// Turns the list without moving items: A B C D rotated to C becomes C D A B. The node must be in
// the list. As the head was dealt with before, its prev is not null and can become the new tail.
PocketList* PocketListRotateTo(PocketList* list, PocketNode* node)
{
    if (!list || !node) return nullptr;
    if (list->head == node) return list;
    // Close the ring, then open it before the node.
    list->tail->next = list->head;
    list->head->prev = list->tail;
    list->tail = node->prev;
    list->tail->next = nullptr;
    node->prev = nullptr;
    list->head = node;
    return list;
}

namespace {

// Swaps items, not nodes, and returns the number of passes, including a last one that finds
// nothing to do: 3 1 2 becomes 1 2 3 in the first pass and the second confirms it, so the answer
// is 2. The predicate should be true for equal items; otherwise they are exchanged on each pass,
// which loses their order and prevents the early stop.
template <typename InOrder>
int BubbleSort(PocketList* list, InOrder inOrder)
{
    int passes = 0;
    for (int pass = 0; pass < list->count - 1; ++pass) {
        ++passes;
        bool exchanged = false;
        for (PocketNode* n = list->head; n && n->next; n = n->next) {
            if (!inOrder(n->item, n->next->item)) {
                PocketNodeSwapItems(n, n->next);
                exchanged = true;
            }
        }
        if (!exchanged) break;
    }
    return passes;
}

}  // namespace

int PocketListBubbleSort(PocketList* list, PocketInOrder inOrder)
{
    if (!list || !inOrder) return 0;
    return BubbleSort(list, inOrder);
}

int PocketListBubbleSortWith(PocketList* list, PocketInOrderWith inOrder, void* value)
{
    if (!list || !inOrder) return 0;
    return BubbleSort(list, [&](void* a, void* b) { return inOrder(a, b, value); });
}

// Expects a list already sorted by the same predicate. Putting 3 into 1 3 5 passes the old 3, as
// the pair is in order, and stops before 5.
PocketNode* PocketListInsertSorted(PocketList* list, void* item, PocketInOrder inOrder)
{
    if (!list || !inOrder) return nullptr;
    // Before the first node the item does not follow; equal items keep their
    // order of insertion.
    for (PocketNode* p = list->head; p; p = p->next) {
        if (!inOrder(p->item, item)) return PocketListInsertBefore(list, p, item);
    }
    return PocketListAppend(list, item);
}

// Exchanges the items of `start` and the nearest node from there on; items before `start` are not
// looked at. The strict comparison keeps the earlier of two equally near items.
void PocketListNearestToFront(PocketList* list, PocketNode* start, PocketItemDistance distance,
                              void* reference)
{
    if (!list || !distance || !reference) return;
    if (!start) start = list->head;
    if (!start) return;
    PocketNode* best = start;
    double bestDistance = distance(start->item, reference);
    for (PocketNode* n = start->next; n; n = n->next) {
        const double d = distance(n->item, reference);
        if (d < bestDistance) {
            bestDistance = d;
            best = n;
        }
    }
    PocketNodeSwapItems(start, best);
}

PocketNode* PocketListNearestAfter(const PocketList* list, PocketNode* node,
                                   PocketItemDistance distance)
{
    if (!list || !distance) return nullptr;
    if (!node) node = list->head;
    if (!node) return nullptr;
    PocketNode* best = nullptr;
    double bestDistance = 0.0;
    for (PocketNode* n = node->next; n; n = n->next) {
        const double d = distance(n->item, node->item);
        if (!best || d < bestDistance) {
            bestDistance = d;
            best = n;
        }
    }
    return best;
}

// Greedy ordering: the item nearest the reference comes first, then again and again the one
// nearest its predecessor. With positions 5 1 3 and reference 0 the first step gives 1 5 3, and
// then 3 is nearer to 1 than 5 is, giving 1 3 5. It does not look for the shortest total path, and
// its distance calls grow with the square of the length.
void PocketListOrderNearest(PocketList* list, PocketNode* start, PocketItemDistance distance,
                            void* reference)
{
    if (!list || !distance) return;
    PocketListNearestToFront(list, start, distance, reference);
    if (list->count <= 2) return;
    for (PocketNode* p = start ? start : list->head; p; p = p->next) {
        PocketNode* q = PocketListNearestAfter(list, p, distance);
        // A non-null q lies behind p, so p->next exists here.
        if (q) PocketNodeSwapItems(q, p->next);
    }
}

PocketList* PocketListShallowCopy(const PocketList* list)
{
    return PocketListCopy(list, nullptr);
}

PocketList* PocketListMap(const PocketList* list, PocketItemMap function)
{
    if (!list || !function) return nullptr;
    PocketList* out = PocketNewList();
    if (!out) return nullptr;
    for (PocketNode* n = list->head; n; n = n->next) {
        if (!PocketListAppend(out, function(n->item))) return RollBack(out, nullptr, true);
    }
    return out;
}

// Both lists must already be sorted by inOrder. From 1 4 and 2 3 5, the run 2 3 goes in before 4
// and 5 is left for the tail. With a predicate that is true for equal items, those of the second
// list come before their equals in the first. The nodes move, and the second list is left empty
// for its owner to delete.
PocketList* PocketListMerge(PocketList* first, PocketList* second, PocketInOrder inOrder)
{
    if (!first) return nullptr;
    if (!second || second == first || !second->head) return first;
    if (!inOrder) return first;
    PocketNode* q = second->head;
    // Saved before the second list is emptied, since the count of the first is corrected once at
    // the end and not for each run.
    const int moved = second->count;
    *second = {nullptr, nullptr, 0};
    PocketNode* p = first->head;
    while (p && q) {
        if (!inOrder(q->item, p->item)) {
            p = p->next;
            continue;
        }
        // The run of second-list nodes that come before p goes in front of it.
        PocketNode* runEnd = q;
        while (runEnd->next && inOrder(runEnd->next->item, p->item)) runEnd = runEnd->next;
        PocketNode* after = runEnd->next;
        q->prev = p->prev;
        if (p->prev) {
            p->prev->next = q;
        } else {
            first->head = q;
        }
        runEnd->next = p;
        p->prev = runEnd;
        q = after;
        if (q) q->prev = nullptr;
    }
    if (q) {
        // What is left of the second list follows the first list's tail.
        q->prev = first->tail;
        if (first->tail) {
            first->tail->next = q;
        } else {
            first->head = q;
        }
        // The second list's tail pointer was cleared at the start, so the new tail is found by
        // walking the remainder.
        PocketNode* last = q;
        while (last->next) last = last->next;
        first->tail = last;
    }
    first->count += moved;
    return first;
}

// The range is half open: `stop` itself stays, and a null `stop` means up to the end. A null
// `first` starts at the head. The function gets the item while its node is still linked.
void PocketListFreeRange(PocketList* list, PocketNode* first, PocketNode* stop,
                         PocketItemFunction function)
{
    if (!list) return;
    if (!first) first = list->head;
    for (PocketNode* n = first; n && n != stop;) {
        PocketNode* next = n->next;
        if (function) function(n->item);
        PocketListRemoveNode(list, n);
        n = next;
    }
}

void PocketListRemoveRange(PocketList* list, PocketNode* first, PocketNode* stop)
{
    PocketListFreeRange(list, first, stop, nullptr);
}

// Same half-open range as PocketListFreeRange. The nodes keep their order and land behind what the
// target already holds. An empty range still returns the target, newly made if none was given.
PocketList* PocketListMoveRange(PocketList* list, PocketNode* first, PocketNode* stop,
                                PocketList* target)
{
    if (!list) return nullptr;
    if (!target) target = PocketNewList();
    if (!target) return nullptr;
    if (target == list) return target;
    if (!first) first = list->head;
    // The nodes themselves move, so nothing can fail half way.
    for (PocketNode* n = first; n && n != stop;) {
        PocketNode* next = n->next;
        Unlink(list, n);
        // Unlink and LinkAfter adjust both counts, so the two lists are consistent after each
        // node.
        LinkAfter(target, target->tail, n);
        n = next;
    }
    return target;
}

}  // namespace tessarina
