/*
 * Combines two polygons by difference, intersection, exclusive or, or union, sweeping a horizontal
 * line upwards, and returns contours or triangle strips. The entry functions check the operands
 * and call Prepare, which turns them into rising edges, a list of local minima and a table of
 * sorted vertex heights. Sweep::Run then walks the bands between those heights and reports
 * boundaries and crossings to ContourActions or StripActions, which grow linked vertex lists.
 * WriteContours or WriteStrips copies these into the result. Working records live in one WorkHeap
 * per call, results in separate blocks that the caller releases.
 */
#include "main/geometry/ScanbeamClipper.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// ---- Heap -----------------------------------------------------------------

tessarin::ClipAllocFn g_alloc = nullptr;

// The one source of memory for working records and results. A size of 0 gives null, so a caller
// that may ask for nothing must not read null as failure. Blocks are given back with std::free, so
// a replacement function has to return memory that std::free accepts.
void* RawAlloc(std::size_t size)
{
    if (size == 0) return nullptr;
    return g_alloc ? g_alloc(size) : std::malloc(size);
}

// Thrown by WorkHeap::Take and the two result writers, and caught in ClipPolygons and
// ClipPolygonsToTristrip, where it becomes a false return.
struct OutOfMemory {};

// Every working record of one clip call hangs in this list, so a call that
// runs out of memory half way can still give back all it took.
struct BlockHeader {
    BlockHeader* prev;
    BlockHeader* next;
    alignas(std::max_align_t) unsigned char pad[1];
};
// The payload starts at pad, not behind the whole header. With 8-byte pointers and a maximum
// alignment of 16 that is 16, while sizeof(BlockHeader) would be 32; Free subtracts the same
// amount to find the header again.
constexpr std::size_t kHeaderSize = offsetof(BlockHeader, pad);

// Two kinds of memory share the block list. New cuts small records out of chunks, and these must
// not go to Free, since no header stands before them; NewArray gives each array its own block,
// which Free accepts. Copying is barred because two copies would free the same blocks.
class WorkHeap {
public:
    WorkHeap() = default;
    WorkHeap(const WorkHeap&) = delete;
    WorkHeap& operator=(const WorkHeap&) = delete;
    ~WorkHeap() { ReleaseAll(); }

    // Small nodes come from chunks and are only given back all at once: a
    // sweep makes a node for every output vertex.
    template <class T>
    T* New()
    {
        static_assert(alignof(T) <= alignof(std::max_align_t));
        // Rounds up to the next multiple: with alignment 16, a 40-byte record takes (40 + 15) &
        // ~15 = 48 bytes, and the next one starts aligned.
        constexpr std::size_t size =
            (sizeof(T) + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
        // What remains of the old chunk stays unused until ReleaseAll. T must fit into a whole
        // chunk; larger data belongs in NewArray.
        if (m_left < size) {
            m_next = static_cast<unsigned char*>(Take(kChunk));
            m_left = kChunk;
        }
        void* p = m_next;
        m_next += size;
        m_left -= size;
        // No constructor runs, so T must be a plain record for which all zero bytes are a valid
        // start. StartStrip relies on this for its null chains and links.
        std::memset(p, 0, sizeof(T));
        return static_cast<T*>(p);
    }
    template <class T>
    T* NewArray(int count)
    {
        if (count <= 0) return nullptr;
        void* p = Take(sizeof(T) * static_cast<std::size_t>(count));
        std::memset(p, 0, sizeof(T) * static_cast<std::size_t>(count));
        return static_cast<T*>(p);
    }
    void Free(void* p)
    {
        if (!p) return;
        auto* h = reinterpret_cast<BlockHeader*>(static_cast<unsigned char*>(p) - kHeaderSize);
        if (h->prev)
            h->prev->next = h->next;
        else
            m_head = h->next;
        if (h->next) h->next->prev = h->prev;
        std::free(h);
    }
    void ReleaseAll()
    {
        while (m_head) {
            BlockHeader* n = m_head->next;
            std::free(m_head);
            m_head = n;
        }
        // Forgetting the current chunk makes New take a fresh one, and with an empty list a second
        // call, such as the destructor's, does nothing.
        m_next = nullptr;
        m_left = 0;
    }

private:
    void* Take(std::size_t size)
    {
        auto* h = static_cast<BlockHeader*>(RawAlloc(kHeaderSize + size));
        if (!h) throw OutOfMemory{};
        h->prev = nullptr;
        h->next = m_head;
        if (m_head) m_head->prev = h;
        m_head = h;
        return reinterpret_cast<unsigned char*>(h) + kHeaderSize;
    }
    static constexpr std::size_t kChunk = 64 * 1024 - 64;
    BlockHeader* m_head = nullptr;
    unsigned char* m_next = nullptr;
    std::size_t m_left = 0;
};

// A growing array of plain records on the work heap.
template <class T>
struct WorkArray {
    // Borrowed: the array has no destructor, and its last block goes when the heap is released.
    WorkHeap& heap;
    T* data = nullptr;
    int size = 0;
    int capacity = 0;

    void Push(const T& v)
    {
        // Capacity runs 16, 32, 64 and so on. Growing moves the records, so pointers and
        // references to elements may end with the next Push, and v must not refer to an element of
        // this array.
        if (size == capacity) {
            const int grown = capacity < 16 ? 16 : 2 * capacity;
            T* bigger = heap.NewArray<T>(grown);
            if (size > 0) std::memcpy(bigger, data, sizeof(T) * static_cast<std::size_t>(size));
            heap.Free(data);
            data = bigger;
            capacity = grown;
        }
        data[size++] = v;
    }
    T& operator[](int i) { return data[i]; }
};

// ---- Working records --------------------------------------------------------

enum { ABOVE = 0, BELOW = 1 };
// These index the operand arrays, and !type picks the other operand, so the values must stay 0 and
// 1.
enum { CLIP = 0, SUBJ = 1 };
// In a run of coincident edges the rightmost is the head and carries the combined flags; those
// left of it are tails with cleared flags.
enum { UNBUNDLED = 0, BUNDLE_HEAD = 1, BUNDLE_TAIL = 2 };
// State of one operand along a horizontal boundary: HNone when no horizontal piece is open, the
// others while one is. The values are row numbers of kNextHState.
enum { HNone = 0, HBottom = 1, HTop = 2 };

// Rows: the polygon's state; columns: 2 * (exists - 1) + new parity.
const int kNextHState[3][6] = {
    {HBottom, HTop, HTop, HBottom, HNone, HNone},
    {HNone, HNone, HNone, HNone, HTop, HTop},
    {HNone, HNone, HNone, HNone, HBottom, HBottom},
};

// One non-horizontal edge, directed upwards. The edges of a bound stand next to each other in the
// table and are chained by succ, while prev and next link the active edges from left to right.
// These links lead into the table, so it must not move while a sweep runs.
struct ClipEdge {
    // Scratch space: slot n holds kept vertex n of the contour being read and has nothing to do
    // with the edge in that slot.
    ClipVertex vertex;
    ClipVertex bot;
    ClipVertex top;
    double xb;
    double xt;
    double dx;
    int type;
    // Indexed by ABOVE or BELOW, then operand: 1 when the edge bounds that operand on that side of
    // the scanline. A bundle head can carry both operands.
    int bundle[2][2];
    // Whether the region left of the edge lies inside each operand, with the clip operand counted
    // inside out for a difference.
    int bside[2];
    int bstate[2];
    void* outp[2];
    ClipEdge* prev;
    ClipEdge* next;
    ClipEdge* pred;
    ClipEdge* succ;
    ClipEdge* nextBound;
};

struct LocalMinNode {
    double y;
    ClipEdge* firstBound;
    LocalMinNode* next;
};

struct SortedEdgeNode {
    ClipEdge* edge;
    double xb;
    double xt;
    double dx;
    int prev;  // index in the sorted-edge array, -1 for none
};

struct IntersectionNode {
    ClipEdge* ie[2];
    ClipVertex point;
};

struct VertexNode {
    double x;
    double y;
    VertexNode* next;
};

// A contour under construction, a chain grown at both ends. The active field is 1 while it owns
// its chain and 0 once the chain is handed on; WriteContours later stores the vertex count there.
struct OutPolygon {
    int active;
    int hole;
    VertexNode* v[2];  // left and right ends
    OutPolygon* next;
    OutPolygon* proxy;
};

struct StripChain {
    VertexNode* head;
    VertexNode* tail;
};

struct OutTristrip {
    int active;
    StripChain v[2];  // left and right chains
    OutTristrip* next;
};

enum { LEFT = 0, RIGHT = 1 };

struct Bounds {
    double xmin, ymin, xmax, ymax;
};

// ---- Operand checks -----------------------------------------------------------

bool IsFinitePolygon(const ClipPolygon* p)
{
    // NaN would break the ordering the sorts depend on, and infinities could give NaN slopes, so
    // both are refused before work starts.
    for (int c = 0; c < p->contourCount; ++c) {
        const ClipVertexList& list = p->contours[c];
        for (int i = 0; i < list.count; ++i)
            if (!std::isfinite(list.vertices[i].x) || !std::isfinite(list.vertices[i].y))
                return false;
    }
    return true;
}

// Undoes the pre-test's marks that the edge tables did not get to.
void RestoreCounts(ClipPolygon* p)
{
    for (int c = 0; c < p->contourCount; ++c)
        if (p->contours[c].count < 0) p->contours[c].count = -p->contours[c].count;
}

void SetEmpty(ClipPolygon* p)
{
    p->contourCount = 0;
    p->holeFlags = nullptr;
    p->contours = nullptr;
}

// ---- Pre-test ---------------------------------------------------------------

Bounds* ContourBoundingBoxes(WorkHeap& heap, const ClipPolygon* p)
{
    Bounds* box = heap.NewArray<Bounds>(p->contourCount);
    for (int c = 0; c < p->contourCount; ++c) {
        Bounds& b = box[c];
        // An empty contour keeps this inverted box, which overlaps nothing.
        b.xmin = DBL_MAX;
        b.ymin = DBL_MAX;
        b.xmax = -DBL_MAX;
        b.ymax = -DBL_MAX;
        for (int i = 0; i < p->contours[c].count; ++i) {
            const ClipVertex& v = p->contours[c].vertices[i];
            if (v.x < b.xmin) b.xmin = v.x;
            if (v.x > b.xmax) b.xmax = v.x;
            if (v.y < b.ymin) b.ymin = v.y;
            if (v.y > b.ymax) b.ymax = v.y;
        }
    }
    return box;
}

// Marks contours that cannot touch the other operand by negating their count, so BuildEdgeTable
// skips them. The boxes must be taken before any count changes sign.
void MarkDisjointContours(WorkHeap& heap, ClipPolygon* subj, ClipPolygon* clip, int op)
{
    Bounds* s = ContourBoundingBoxes(heap, subj);
    Bounds* c = ContourBoundingBoxes(heap, clip);
    const int ns = subj->contourCount;
    const int nc = clip->contourCount;
    bool* overlap = heap.NewArray<bool>(ns * nc);
    for (int si = 0; si < ns; ++si)
        for (int ci = 0; ci < nc; ++ci)
            overlap[ci * ns + si] = !((c[ci].xmin > s[si].xmax) || (s[si].xmin > c[ci].xmax) ||
                                      (c[ci].ymin > s[si].ymax) || (s[si].ymin > c[ci].ymax));
    for (int ci = 0; ci < nc; ++ci) {
        bool any = false;
        for (int si = 0; si < ns && !any; ++si) any = overlap[ci * ns + si];
        if (!any) clip->contours[ci].count = -clip->contours[ci].count;
    }
    // For a difference a subject contour away from every clip contour must survive whole, so
    // subject contours are dropped for an intersection alone.
    if (op == ClipIntersection) {
        for (int si = 0; si < ns; ++si) {
            bool any = false;
            for (int ci = 0; ci < nc && !any; ++ci) any = overlap[ci * ns + si];
            if (!any) subj->contours[si].count = -subj->contours[si].count;
        }
    }
    heap.Free(overlap);
    heap.Free(c);
    heap.Free(s);
}

// ---- Edge tables ---------------------------------------------------------------

inline int PrevIndex(int i, int n)
{
    return (i - 1 + n) % n;
}
inline int NextIndex(int i, int n)
{
    return (i + 1) % n;
}

// Drops the inner vertices of a horizontal run. In (0, 0), (2, 0), (5, 0), (5, 3) the vertex (2,
// 0) has both neighbours at its height and goes; the two ends of the run stay.
inline bool Kept(const ClipVertex* v, int i, int n)
{
    return v[PrevIndex(i, n)].y != v[i].y || v[NextIndex(i, n)].y != v[i].y;
}

int CountKeptVertices(const ClipVertexList& c)
{
    int result = 0;
    if (c.count > 0)
        for (int i = 0; i < c.count; ++i)
            if (Kept(c.vertices, i, c.count)) ++result;
    return result;
}

// Every kept vertex height in the order met; sorted once all are in.
struct ScanbeamTree {
    WorkArray<double> heights;
    int entries = 0;
};

void AddScanbeamY(WorkHeap& /*heap*/, ScanbeamTree& tree, double y)
{
    tree.heights.Push(y);
}

// A bound waiting for its local minimum node, in the order the bounds were met.
struct PendingBound {
    double y;
    ClipEdge* bound;
};

// Keeps the bounds of one minimum ordered by start x, then by slope, with equal ones in arrival
// order. Walking the address of the link lets the front and the middle be handled alike.
void AddBoundToMinimum(LocalMinNode* node, ClipEdge* e)
{
    ClipEdge** at = &node->firstBound;
    while (*at) {
        ClipEdge* b = *at;
        if (e->bot.x < b->bot.x || (e->bot.x == b->bot.x && e->dx < b->dx)) break;
        at = &b->nextBound;
    }
    e->nextBound = *at;
    *at = e;
}

// Turns the operand's contours into bounds, chains of edges rising from a local minimum. Each
// contour's kept vertices are first packed into the table's vertex fields; then one pass collects
// the bounds running forwards through the vertices and a second those running backwards. On the
// way it restores the counts the pre-test negated.
ClipEdge* BuildEdgeTable(WorkHeap& heap, WorkArray<PendingBound>& minima, ScanbeamTree& sbtree,
                         ClipPolygon* p, int type, int op)
{
    // A contour has no more rising edges than kept vertices, so one allocation is enough and edge
    // addresses stay fixed.
    int total = 0;
    for (int c = 0; c < p->contourCount; ++c) total += CountKeptVertices(p->contours[c]);
    ClipEdge* table = heap.NewArray<ClipEdge>(total);

    int eIndex = 0;
    for (int c = 0; c < p->contourCount; ++c) {
        ClipVertexList& contour = p->contours[c];
        if (contour.count < 0) {
            contour.count = -contour.count;
            continue;
        }
        int n = 0;
        for (int i = 0; i < contour.count; ++i) {
            if (!Kept(contour.vertices, i, contour.count)) continue;
            table[n].vertex = contour.vertices[i];
            AddScanbeamY(heap, sbtree, contour.vertices[i].y);
            ++n;
        }

        // Takes the next free run of table slots and fills it from the minimum upwards, so e[0] is
        // the lowest edge and each succ is the slot after it.
        auto makeBound = [&](int min, int edges, bool forward) {
            ClipEdge* e = &table[eIndex];
            eIndex += edges;
            int v = min;
            e[0].bstate[BELOW] = UNBUNDLED;
            e[0].bundle[BELOW][CLIP] = 0;
            e[0].bundle[BELOW][SUBJ] = 0;
            for (int i = 0; i < edges; ++i) {
                e[i].xb = table[v].vertex.x;
                e[i].bot = table[v].vertex;
                v = forward ? NextIndex(v, n) : PrevIndex(v, n);
                e[i].top = table[v].vertex;
                // The divisor is positive since every edge of a bound rises: (0, 0) to (2, 4)
                // gives 0.5.
                e[i].dx = (table[v].vertex.x - e[i].bot.x) / (e[i].top.y - e[i].bot.y);
                e[i].type = type;
                e[i].outp[ABOVE] = nullptr;
                e[i].outp[BELOW] = nullptr;
                e[i].next = nullptr;
                e[i].prev = nullptr;
                e[i].succ = (i < edges - 1) ? &e[i + 1] : nullptr;
                e[i].pred = (i > 0) ? &e[i - 1] : nullptr;
                e[i].nextBound = nullptr;
                // A difference sees the clip operand inside out, so a point left of everything
                // counts as inside it; Run starts its parity the same way.
                e[i].bside[CLIP] = (op == ClipDifference) ? 1 : 0;
                e[i].bside[SUBJ] = 0;
            }
            minima.Push({table[min].vertex.y, e});
        };

        auto y = [&](int i) { return table[(i % n + n) % n].vertex.y; };
        for (int min = 0; min < n; ++min) {
            // A flat bottom yields one bound at each end. In the square (0, 0), (4, 0), (4, 3),
            // (0, 3) this pass starts at (4, 0) and the backward pass at (0, 0); the >= on the
            // side away from the climb lets both through, the > keeps horizontal edges out.
            if (y(min - 1) >= y(min) && y(min + 1) > y(min)) {
                int edges = 1;
                int j = NextIndex(min, n);
                while (y(j + 1) > y(j)) {
                    ++edges;
                    j = NextIndex(j, n);
                }
                makeBound(min, edges, true);
            }
        }
        for (int min = 0; min < n; ++min) {
            if (y(min - 1) > y(min) && y(min + 1) >= y(min)) {
                int edges = 1;
                int j = PrevIndex(min, n);
                while (y(j - 1) > y(j)) {
                    ++edges;
                    j = PrevIndex(j, n);
                }
                makeBound(min, edges, false);
            }
        }
    }
    return table;
}

// The local minima ascending by height, one node per distinct height (of 0
// and -0 the first met stands for both), each node's bounds added in the
// order they were met: the list an insertion walk per bound would give,
// without walking the list for every bound.
LocalMinNode* BuildLocalMinimaTable(WorkHeap& heap, WorkArray<PendingBound>& minima)
{
    PendingBound* b = minima.data;
    const int n = minima.size;
    std::stable_sort(b, b + n,
                     [](const PendingBound& p, const PendingBound& q) { return p.y < q.y; });
    LocalMinNode* head = nullptr;
    LocalMinNode** tail = &head;
    LocalMinNode* node = nullptr;
    for (int i = 0; i < n; ++i) {
        if (!node || node->y != b[i].y) {
            node = heap.New<LocalMinNode>();
            node->y = b[i].y;
            *tail = node;
            tail = &node->next;
        }
        AddBoundToMinimum(node, b[i].bound);
    }
    return head;
}

// The distinct heights, ascending. Of equal heights (0 and -0) the first one
// met stands for all, as in a search tree that adds no height twice.
double* BuildScanbeamTable(WorkHeap& /*heap*/, ScanbeamTree& tree)
{
    double* h = tree.heights.data;
    const int n = tree.heights.size;
    std::stable_sort(h, h + n);
    int k = 0;
    for (int i = 0; i < n; ++i)
        if (k == 0 || h[k - 1] != h[i]) h[k++] = h[i];
    tree.entries = k;
    return h;
}

// ---- Active edge table ----------------------------------------------------------

void AddEdgeToActiveTable(ClipEdge** aet, ClipEdge* edge)
{
    // Finds the place by x at the scanline, then by slope. Two edges that leave one point are thus
    // ordered as they will lie just above it, the one leaning further left first.
    ClipEdge* prev = nullptr;
    ClipEdge* at = *aet;
    while (at && !(edge->xb < at->xb || (edge->xb == at->xb && edge->dx < at->dx))) {
        prev = at;
        at = at->next;
    }
    edge->prev = prev;
    edge->next = at;
    if (at) at->prev = edge;
    if (prev)
        prev->next = edge;
    else
        *aet = edge;
}

// ---- Intersections --------------------------------------------------------------

// The crossings of one scanbeam, in the order they are found, then ordered by
// height; crossings at one height keep the order they were found in.
struct IntersectionTable {
    // The y stored here is measured from the bottom of the band; Run adds yb.
    WorkArray<IntersectionNode> nodes;
    WorkArray<SortedEdgeNode> sorted;

    void Add(ClipEdge* e0, ClipEdge* e1, double x, double y)
    {
        IntersectionNode n;
        n.ie[0] = e0;
        n.ie[1] = e1;
        n.point.x = x;
        n.point.y = y;
        nodes.Push(n);
    }

    // Each edge goes in behind the edges it crosses, and meets each of them once.
    void InsertSortedEdge(int& st, ClipEdge* edge, double dy)
    {
        // The chain from st runs through the edges seen so far with the largest top x first. Edges
        // arrive by bottom x, so the newcomer crosses each earlier edge whose top lies further
        // right. For s from 0 to 4, an edge from 2 to 0 and dy = 2, den is 6 and r is 1/3, which
        // puts the crossing at x = 4/3, y = 2/3.
        int holder = -1;  // the node whose prev link leads to cur; -1: the head st
        int cur = st;
        while (cur >= 0) {
            const SortedEdgeNode& s = sorted[cur];
            const double den = (s.xt - s.xb) - (edge->xt - edge->xb);
            // Stops at the first edge that is not crossed; parallel edges or a tiny den would make
            // the division meaningless.
            if (edge->xt >= s.xt || edge->dx == s.dx || std::fabs(den) <= DBL_EPSILON) break;
            const double r = (edge->xb - s.xb) / den;
            Add(s.edge, edge, s.xb + r * (s.xt - s.xb), r * dy);
            holder = cur;
            cur = s.prev;
        }
        SortedEdgeNode n;
        n.edge = edge;
        n.xb = edge->xb;
        n.xt = edge->xt;
        n.dx = edge->dx;
        n.prev = cur;
        sorted.Push(n);
        if (holder < 0)
            st = sorted.size - 1;
        else
            sorted[holder].prev = sorted.size - 1;
    }

    void Find(ClipEdge* aet, double dy)
    {
        nodes.size = 0;
        sorted.size = 0;
        int st = -1;
        // A head whose flags cancelled to 0 still takes part, so that its place in the active list
        // stays right. Tails are left out because they move along with their head.
        for (ClipEdge* e = aet; e; e = e->next)
            if (e->bstate[ABOVE] == BUNDLE_HEAD || e->bundle[ABOVE][CLIP] || e->bundle[ABOVE][SUBJ])
                InsertSortedEdge(st, e, dy);
        Order();
    }

    // Ascending by height, stable. A height that is no number would have gone
    // to the end of a list sorted by insertion, and the heights inserted after
    // it in front of it: that order is kept by inserting the same way.
    void Order()
    {
        IntersectionNode* b = nodes.data;
        const int n = nodes.size;
        bool nan = false;
        for (int i = 0; i < n && !nan; ++i) nan = std::isnan(b[i].point.y);
        if (!nan) {
            std::stable_sort(b, b + n, [](const IntersectionNode& p, const IntersectionNode& q) {
                return p.point.y < q.point.y;
            });
            return;
        }
        for (int i = 1; i < n; ++i) {
            const IntersectionNode v = b[i];
            int at = 0;
            while (at < i && !(b[at].point.y > v.point.y)) ++at;
            for (int k = i; k > at; --k) b[k] = b[k - 1];
            b[at] = v;
        }
    }
};

// ---- Output polygons ------------------------------------------------------------

struct PolygonOut {
    WorkHeap& heap;
    OutPolygon* list = nullptr;

    VertexNode* NewVertex(double x, double y)
    {
        VertexNode* v = heap.New<VertexNode>();
        v->x = x;
        v->y = y;
        v->next = nullptr;
        return v;
    }
    void StartContour(ClipEdge* e, double x, double y)
    {
        // A new contour is one vertex that is both ends of its chain. Contours go to the front of
        // the list, so the newest comes first in the result.
        OutPolygon* p = heap.New<OutPolygon>();
        VertexNode* v = NewVertex(x, y);
        p->active = 1;
        p->hole = 0;
        p->v[LEFT] = v;
        p->v[RIGHT] = v;
        p->next = list;
        p->proxy = p;
        list = p;
        e->outp[ABOVE] = p;
    }
    // The polygon that owns p's chain now. Every polygon whose chain was handed
    // on points at the polygon it went to; only owners point at themselves.
    static OutPolygon* Owner(OutPolygon* p)
    {
        OutPolygon* r = p;
        while (r->proxy != r) r = r->proxy;
        // Points everything on the path straight at the owner: A to B to C becomes A to C and B to
        // C, which shortens later lookups.
        while (p->proxy != r) {
            OutPolygon* n = p->proxy;
            p->proxy = r;
            p = n;
        }
        return r;
    }
    void PrependVertex(void* pp, double x, double y)
    {
        auto* p = static_cast<OutPolygon*>(pp);
        if (!p) return;
        OutPolygon* o = Owner(p);
        VertexNode* v = NewVertex(x, y);
        v->next = o->v[LEFT];
        o->v[LEFT] = v;
    }
    void AppendVertex(void* pp, double x, double y)
    {
        auto* p = static_cast<OutPolygon*>(pp);
        if (!p) return;
        OutPolygon* o = Owner(p);
        VertexNode* v = NewVertex(x, y);
        o->v[RIGHT]->next = v;
        o->v[RIGHT] = v;
    }
    // Hands from's chain to `to`. The polygons that already pointed at from
    // were made inactive when they handed their chains to it; they reach `to`
    // through it, so only from itself changes (no walk over every polygon).
    static void Redirect(OutPolygon* from, OutPolygon* to)
    {
        from->active = 0;
        from->proxy = to;
    }
    // Puts p's chain in front of q's and marks the outcome a hole. When both already belong to one
    // contour the ring is complete and nothing but the flag changes.
    void JoinLeft(void* pp, void* qq)
    {
        auto* p = static_cast<OutPolygon*>(pp);
        auto* q = static_cast<OutPolygon*>(qq);
        if (!p || !q) return;
        OutPolygon* po = Owner(p);
        OutPolygon* qo = Owner(q);
        qo->hole = 1;
        if (po != qo) {
            po->v[RIGHT]->next = qo->v[LEFT];
            qo->v[LEFT] = po->v[LEFT];
            Redirect(po, qo);
        }
    }
    // Puts p's chain behind q's and marks the outcome as no hole. Each join overwrites the flag,
    // so the last one decides.
    void JoinRight(void* pp, void* qq)
    {
        auto* p = static_cast<OutPolygon*>(pp);
        auto* q = static_cast<OutPolygon*>(qq);
        if (!p || !q) return;
        OutPolygon* po = Owner(p);
        OutPolygon* qo = Owner(q);
        qo->hole = 0;
        if (po != qo) {
            qo->v[RIGHT]->next = po->v[LEFT];
            qo->v[RIGHT] = po->v[RIGHT];
            Redirect(po, qo);
        }
    }
};

struct StripOut {
    WorkHeap& heap;
    OutTristrip* head = nullptr;
    OutTristrip* tail = nullptr;

    void Append(StripChain& chain, double x, double y)
    {
        VertexNode* v = heap.New<VertexNode>();
        v->x = x;
        v->y = y;
        v->next = nullptr;
        if (chain.tail)
            chain.tail->next = v;
        else
            chain.head = v;
        chain.tail = v;
    }
    void StartStrip(ClipEdge* e, double x, double y)
    {
        OutTristrip* s = heap.New<OutTristrip>();
        s->active = 1;
        Append(s->v[LEFT], x, y);
        if (tail)
            tail->next = s;
        else
            head = s;
        tail = s;
        e->outp[ABOVE] = s;
    }
    // left/right S at x: the vertex goes at the end of the strip's chain.
    void Vertex(ClipEdge* e, int which, int side, double x, double y)
    {
        if (!e) return;
        auto* s = static_cast<OutTristrip*>(e->outp[which]);
        if (!s) return;
        Append(s->v[side], x, y);
        ++s->active;
    }
};

// ---- The sweep --------------------------------------------------------------------

inline int Combine(int op, int a, int b)
{
    // A difference is computed as an intersection because the clip parity is inverted from the
    // start. The default branch is the union.
    switch (op) {
        case ClipDifference:
        case ClipIntersection:
            return a && b;
        case ClipXor:
            return a ^ b;
        default:
            return a || b;
    }
}

// Carries the active edge list and the inside state of both operands up through the bands, and
// leaves all output to the Emitter, which supplies BeginBoundary, Boundary and Crossing.
template <class Emitter>
struct Sweep {
    int op;
    WorkHeap& heap;
    Emitter& out;
    ClipEdge* aet = nullptr;
    IntersectionTable it{{heap}, {heap}};
    int parity[2] = {0, 0};
    int horiz[2] = {HNone, HNone};

    // Merges neighbouring active edges that coincide above yb, so that the sweep sees one edge.
    // Edges ending at yb get no flag above.
    void Bundle(double yb)
    {
        if (!aet) return;
        ClipEdge* e0 = aet;
        aet->bundle[ABOVE][aet->type] = (aet->top.y != yb);
        aet->bundle[ABOVE][!aet->type] = 0;
        aet->bstate[ABOVE] = UNBUNDLED;
        for (ClipEdge* e = aet->next; e; e = e->next) {
            e->bundle[ABOVE][e->type] = (e->top.y != yb);
            e->bundle[ABOVE][!e->type] = 0;
            e->bstate[ABOVE] = UNBUNDLED;
            if (e->bundle[ABOVE][e->type]) {
                if (std::fabs(e0->xb - e->xb) <= DBL_EPSILON &&
                    std::fabs(e0->dx - e->dx) <= DBL_EPSILON && e0->top.y != yb) {
                    // Two coincident edges of one operand cancel, 1 ^ 1 = 0; one from each operand
                    // gives a head with both flags set. e0 may itself be a head and turns into a
                    // tail here.
                    e->bundle[ABOVE][e->type] ^= e0->bundle[ABOVE][e->type];
                    e->bundle[ABOVE][!e->type] = e0->bundle[ABOVE][!e->type];
                    e->bstate[ABOVE] = BUNDLE_HEAD;
                    e0->bundle[ABOVE][CLIP] = 0;
                    e0->bundle[ABOVE][SUBJ] = 0;
                    e0->bstate[ABOVE] = BUNDLE_TAIL;
                }
                e0 = e;
            }
        }
    }

    // Classifies the edge at the boundary; false when it does not contribute.
    bool Classify(ClipEdge* e, int& vclass)
    {
        // Per operand: 0 absent, 1 above only, 2 below only, 3 on both sides.
        int exists[2];
        exists[CLIP] = e->bundle[ABOVE][CLIP] + (e->bundle[BELOW][CLIP] << 1);
        exists[SUBJ] = e->bundle[ABOVE][SUBJ] + (e->bundle[BELOW][SUBJ] << 1);
        if (!exists[CLIP] && !exists[SUBJ]) return false;
        e->bside[CLIP] = parity[CLIP];
        e->bside[SUBJ] = parity[SUBJ];

        // Inside flags of the four corners around the vertex. Below the scanline they differ from
        // those above while a horizontal piece is open.
        int al[2], ar[2], bl[2], br[2];
        for (int k = 0; k < 2; ++k) {
            al[k] = parity[k];
            ar[k] = parity[k] ^ e->bundle[ABOVE][k];
            bl[k] = parity[k] ^ (horiz[k] != HNone);
            br[k] = bl[k] ^ e->bundle[BELOW][k];
        }
        bool contributing;
        const bool hc = horiz[CLIP] != HNone;
        const bool hs = horiz[SUBJ] != HNone;
        const bool same = parity[CLIP] == parity[SUBJ];
        switch (op) {
            case ClipDifference:
            case ClipIntersection:
                // An edge matters where the other operand is inside, where the other has a
                // horizontal piece open, or where both have an edge here with equal parity.
                contributing = (exists[CLIP] && (parity[SUBJ] || hs)) ||
                               (exists[SUBJ] && (parity[CLIP] || hc)) ||
                               (exists[CLIP] && exists[SUBJ] && same);
                break;
            case ClipXor:
                contributing = exists[CLIP] || exists[SUBJ];
                break;
            default:
                contributing = (exists[CLIP] && (parity[SUBJ] == 0 || hs)) ||
                               (exists[SUBJ] && (parity[CLIP] == 0 || hc)) ||
                               (exists[CLIP] && exists[SUBJ] && same);
                break;
        }
        // The corner flags above needed the old parity and the lookup below needs the new one, so
        // this must stay between them.
        parity[CLIP] ^= e->bundle[ABOVE][CLIP];
        parity[SUBJ] ^= e->bundle[ABOVE][SUBJ];
        for (int k = 0; k < 2; ++k)
            if (exists[k]) horiz[k] = kNextHState[horiz[k]][((exists[k] - 1) << 1) + parity[k]];

        // One bit per corner that lies in the result: 1 below left, 2 below right, 4 above left, 8
        // above right. A lone subject square under union gives 8 at the left end of its flat
        // bottom and, with the horizontal state now HTop, 4 at the right end.
        vclass = Combine(op, bl[CLIP], bl[SUBJ]) + 2 * Combine(op, br[CLIP], br[SUBJ]) +
                 4 * Combine(op, al[CLIP], al[SUBJ]) + 8 * Combine(op, ar[CLIP], ar[SUBJ]);
        return contributing;
    }

    // Unlinks the edges that end at yb and finds where the others meet yt. It must run after the
    // boundary pass, which still needs the ending edges to close contours.
    void RemoveTerminating(double yb, double yt)
    {
        for (ClipEdge* e = aet; e; e = e->next) {
            if (e->top.y == yb) {
                ClipEdge* prev = e->prev;
                ClipEdge* next = e->next;
                if (prev)
                    prev->next = next;
                else
                    aet = next;
                if (next) next->prev = prev;
                // The head of the bundle below is leaving, so its output passes to the tail on its
                // left, which becomes the head if another tail stands before it.
                if (e->bstate[BELOW] == BUNDLE_HEAD && prev && prev->bstate[BELOW] == BUNDLE_TAIL) {
                    prev->outp[BELOW] = e->outp[BELOW];
                    prev->bstate[BELOW] = UNBUNDLED;
                    if (prev->prev && prev->prev->bstate[BELOW] == BUNDLE_TAIL)
                        prev->bstate[BELOW] = BUNDLE_HEAD;
                }
            } else {
                // The exact top is used where the edge ends at yt, so its last point carries no
                // rounding from the slope.
                e->xt = (e->top.y == yt) ? e->top.x : e->bot.x + e->dx * (yt - e->bot.y);
            }
        }
    }

    int CrossingClass(ClipEdge* e0, ClipEdge* e1)
    {
        // Flags for the wedge below the crossing, which lies right of e0 and left of e1. An edge
        // that carries the operand tells whether the wedge is inside it; if neither does, the
        // flags left of both edges decide.
        int in[2];
        for (int k = 0; k < 2; ++k)
            in[k] =
                (e0->bundle[ABOVE][k] && !e0->bside[k]) || (e1->bundle[ABOVE][k] && e1->bside[k]) ||
                (!e0->bundle[ABOVE][k] && !e1->bundle[ABOVE][k] && e0->bside[k] && e1->bside[k]);
        int below[2], right[2], left[2], above[2];
        for (int k = 0; k < 2; ++k) {
            below[k] = in[k];
            right[k] = in[k] ^ e1->bundle[ABOVE][k];
            left[k] = in[k] ^ e0->bundle[ABOVE][k];
            above[k] = in[k] ^ e0->bundle[ABOVE][k] ^ e1->bundle[ABOVE][k];
        }
        // Bits for the wedges: 1 below, 2 right, 4 left, 8 above. Where e0 has the subject on its
        // right and e1 the clip polygon on its left, the wedge below is in both operands and the
        // one above in neither: an intersection gives 1, a union 1 + 2 + 4 = 7.
        return Combine(op, below[CLIP], below[SUBJ]) + 2 * Combine(op, right[CLIP], right[SUBJ]) +
               4 * Combine(op, left[CLIP], left[SUBJ]) + 8 * Combine(op, above[CLIP], above[SUBJ]);
    }

    void SwapBundles(ClipEdge* e0, ClipEdge* e1)
    {
        // Once crossed, each edge has the other's boundary on its other side, so its left-hand
        // flag flips for each operand the other carries.
        for (int k = 0; k < 2; ++k) {
            const int f0 = e0->bundle[ABOVE][k];
            const int f1 = e1->bundle[ABOVE][k];
            if (f0) e1->bside[k] = !e1->bside[k];
            if (f1) e0->bside[k] = !e0->bside[k];
        }
        // On degenerate input (several crossings at one point) an earlier swap
        // may already have put e1 left of e0; swapping then would link the
        // table into a ring, so such a crossing leaves the order alone.
        ClipEdge* probe = e0->next;
        while (probe && probe != e1) probe = probe->next;
        if (!probe) return;
        ClipEdge* prev = e0->prev;
        ClipEdge* next = e1->next;
        // The tails stand directly left of their head and must move with it, so prev goes back to
        // before the first of them.
        if (e0->bstate[ABOVE] == BUNDLE_HEAD) {
            do {
                prev = prev ? prev->prev : nullptr;
            } while (prev && prev->bstate[ABOVE] == BUNDLE_TAIL);
        }
        // The run after prev up to e0 moves in between e1 and next.
        ClipEdge* first = prev ? prev->next : aet;
        ClipEdge* after = e0->next;
        if (prev)
            prev->next = after;
        else
            aet = after;
        after->prev = prev;
        e1->next = first;
        first->prev = e1;
        e0->next = next;
        if (next) next->prev = e0;
    }

    // Carries what was found above this scanline over to the below side of the next. An edge that
    // ends at yt gives its place to its successor; one without a successor stays until the next
    // boundary has been read and RemoveTerminating unlinks it.
    void PrepareNext(double yt)
    {
        ClipEdge* next = nullptr;
        for (ClipEdge* e = aet; e; e = next) {
            next = e->next;
            ClipEdge* succ = e->succ;
            if (e->top.y == yt && succ) {
                succ->outp[BELOW] = e->outp[ABOVE];
                succ->bstate[BELOW] = e->bstate[ABOVE];
                succ->bundle[BELOW][CLIP] = e->bundle[ABOVE][CLIP];
                succ->bundle[BELOW][SUBJ] = e->bundle[ABOVE][SUBJ];
                ClipEdge* prev = e->prev;
                if (prev)
                    prev->next = succ;
                else
                    aet = succ;
                if (next) next->prev = succ;
                succ->prev = prev;
                succ->next = next;
            } else {
                e->outp[BELOW] = e->outp[ABOVE];
                e->bstate[BELOW] = e->bstate[ABOVE];
                e->bundle[BELOW][CLIP] = e->bundle[ABOVE][CLIP];
                e->bundle[BELOW][SUBJ] = e->bundle[ABOVE][SUBJ];
                e->xb = e->xt;
            }
            e->outp[ABOVE] = nullptr;
        }
    }

    void Run(LocalMinNode* lmt, const double* sbt, int entries)
    {
        // The clip operand starts inside for a difference. Parity is not reset per height: closed
        // contours meet a scanline an even number of times, which brings it back to its start
        // value.
        parity[CLIP] = (op == ClipDifference) ? 1 : 0;
        parity[SUBJ] = 0;
        LocalMinNode* localMin = lmt;
        int scanbeam = 0;
        double yt = 0.0, dy = 0.0;
        while (scanbeam < entries) {
            const double yb = sbt[scanbeam++];
            if (scanbeam < entries) {
                yt = sbt[scanbeam];
                dy = yt - yb;
            }
            if (localMin && localMin->y == yb) {
                for (ClipEdge* e = localMin->firstBound; e; e = e->nextBound)
                    AddEdgeToActiveTable(&aet, e);
                localMin = localMin->next;
            }
            // Order matters: bundles need the new edges in place, classification needs the bundle
            // flags, and the crossings need the edges that end here gone and xt computed.
            Bundle(yb);
            horiz[CLIP] = HNone;
            horiz[SUBJ] = HNone;
            out.BeginBoundary();
            for (ClipEdge* e = aet; e; e = e->next) {
                int vclass = 0;
                if (Classify(e, vclass)) out.Boundary(e, vclass, yb);
            }
            RemoveTerminating(yb, yt);
            if (scanbeam < entries) {
                it.Find(aet, dy);
                for (int k = 0; k < it.nodes.size; ++k) {
                    const IntersectionNode* in = &it.nodes[k];
                    ClipEdge* e0 = in->ie[0];
                    ClipEdge* e1 = in->ie[1];
                    // Both edges must carry a flag for output. The swap comes after it in any
                    // case, since Crossing relies on the order and side flags from below the
                    // crossing.
                    if ((e0->bundle[ABOVE][CLIP] || e0->bundle[ABOVE][SUBJ]) &&
                        (e1->bundle[ABOVE][CLIP] || e1->bundle[ABOVE][SUBJ]))
                        out.Crossing(e0, e1, CrossingClass(e0, e1), in->point.x, in->point.y + yb);
                    SwapBundles(e0, e1);
                }
                PrepareNext(yt);
            }
        }
    }
};

// Boundary and crossing actions of the contour variant.
struct ContourActions {
    PolygonOut& po;
    // The contour that is open along the current horizontal stretch, carried from the edge that
    // opened it to the edge that closes it.
    OutPolygon* cf = nullptr;
    // x of the last vertex placed on this scanline, so an edge at the same x does not add the
    // point twice.
    double px = -DBL_MAX;

    void BeginBoundary() { px = -DBL_MAX; }

    void Boundary(ClipEdge* e, int vclass, double yb)
    {
        const double xb = e->xb;
        auto below = [&] { return static_cast<OutPolygon*>(e->outp[BELOW]); };
        // The case numbers are the corner bits from Classify: 8 starts a contour, 1 ends one, 10
        // and 5 are a left and a right edge passing through. Left edges prepend and right edges
        // append, so the chain runs down the left side and up the right.
        switch (vclass) {
            case 8:
            case 7:
                po.StartContour(e, xb, yb);
                px = xb;
                cf = static_cast<OutPolygon*>(e->outp[ABOVE]);
                break;
            case 4:
                if (xb != px) {
                    po.AppendVertex(cf, xb, yb);
                    px = xb;
                }
                e->outp[ABOVE] = cf;
                cf = nullptr;
                break;
            case 2:
                po.PrependVertex(below(), xb, yb);
                px = xb;
                cf = below();
                break;
            case 1:
                if (xb != px) {
                    po.PrependVertex(cf, xb, yb);
                    px = xb;
                }
                po.JoinRight(cf, below());
                cf = nullptr;
                break;
            case 11:
                if (xb != px) {
                    po.PrependVertex(cf, xb, yb);
                    px = xb;
                }
                e->outp[ABOVE] = cf;
                cf = nullptr;
                break;
            case 13:
                po.AppendVertex(below(), xb, yb);
                px = xb;
                cf = below();
                e->outp[BELOW] = nullptr;
                break;
            case 14:
                if (xb != px) {
                    po.AppendVertex(cf, xb, yb);
                    px = xb;
                }
                po.JoinLeft(cf, below());
                cf = nullptr;
                e->outp[BELOW] = nullptr;
                break;
            case 6:
                if (xb != px) {
                    po.AppendVertex(cf, xb, yb);
                    px = xb;
                }
                po.JoinLeft(cf, below());
                e->outp[BELOW] = nullptr;
                po.StartContour(e, xb, yb);
                cf = static_cast<OutPolygon*>(e->outp[ABOVE]);
                break;
            case 9:
                if (xb != px) {
                    po.PrependVertex(cf, xb, yb);
                    px = xb;
                }
                po.JoinRight(cf, below());
                e->outp[BELOW] = nullptr;
                po.StartContour(e, xb, yb);
                cf = static_cast<OutPolygon*>(e->outp[ABOVE]);
                break;
            case 10:
                // A vertex is needed where the edge begins, that is at a bend; a scanline that
                // exists because of other vertices adds none.
                if (e->bot.y == yb) po.PrependVertex(below(), xb, yb);
                e->outp[ABOVE] = e->outp[BELOW];
                px = xb;
                break;
            case 5:
                if (e->bot.y == yb) po.AppendVertex(below(), xb, yb);
                e->outp[ABOVE] = e->outp[BELOW];
                px = xb;
                break;
            default:
                break;
        }
    }

    void Crossing(ClipEdge* e0, ClipEdge* e1, int vclass, double ix, double iy)
    {
        void* p = e0->outp[ABOVE];
        void* q = e1->outp[ABOVE];
        // The bits are now the wedges from CrossingClass. Above the point e1 is the left edge, so
        // a contour whose boundary bends moves its output pointer from one edge to the other, and
        // the guards skip the action when an edge carries none.
        switch (vclass) {
            case 8:
            case 7:
                po.StartContour(e0, ix, iy);
                e1->outp[ABOVE] = e0->outp[ABOVE];
                break;
            case 4:
                if (p) {
                    po.AppendVertex(p, ix, iy);
                    e1->outp[ABOVE] = p;
                    e0->outp[ABOVE] = nullptr;
                }
                break;
            case 2:
                if (q) {
                    po.PrependVertex(q, ix, iy);
                    e0->outp[ABOVE] = q;
                    e1->outp[ABOVE] = nullptr;
                }
                break;
            case 1:
                if (p && q) {
                    po.PrependVertex(p, ix, iy);
                    po.JoinRight(p, q);
                    e0->outp[ABOVE] = nullptr;
                    e1->outp[ABOVE] = nullptr;
                }
                break;
            case 11:
                if (p) {
                    po.PrependVertex(p, ix, iy);
                    e1->outp[ABOVE] = p;
                    e0->outp[ABOVE] = nullptr;
                }
                break;
            case 13:
                if (q) {
                    po.AppendVertex(q, ix, iy);
                    e0->outp[ABOVE] = q;
                    e1->outp[ABOVE] = nullptr;
                }
                break;
            case 14:
                if (p && q) {
                    po.AppendVertex(p, ix, iy);
                    po.JoinLeft(p, q);
                    e0->outp[ABOVE] = nullptr;
                    e1->outp[ABOVE] = nullptr;
                }
                break;
            case 6:
                if (p && q) {
                    po.AppendVertex(p, ix, iy);
                    po.JoinLeft(p, q);
                    po.StartContour(e0, ix, iy);
                    e1->outp[ABOVE] = e0->outp[ABOVE];
                }
                break;
            case 9:
                if (p && q) {
                    po.PrependVertex(p, ix, iy);
                    po.JoinRight(p, q);
                    po.StartContour(e0, ix, iy);
                    e1->outp[ABOVE] = e0->outp[ABOVE];
                }
                break;
            default:
                break;
        }
    }
};

// The nearest edge left of e (or right of it) that carries an output strip above.
ClipEdge* NearestLeft(ClipEdge* e)
{
    for (ClipEdge* d = e->prev; d; d = d->prev)
        if (d->outp[ABOVE]) return d;
    return nullptr;
}
ClipEdge* NearestRight(ClipEdge* e)
{
    for (ClipEdge* d = e->next; d; d = d->next)
        if (d->outp[ABOVE]) return d;
    return nullptr;
}
inline double XAt(const ClipEdge* d, double y)
{
    return d->bot.x + d->dx * (y - d->bot.y);
}

// Boundary and crossing actions of the strip variant.
struct StripActions {
    StripOut& so;
    // The edge at the left end of the area being read, null when none is open.
    ClipEdge* cf = nullptr;
    // The last of the classes 10, 11 and 14 seen. 10 means the left edge went straight through and
    // its strip has not yet been cut at this height.
    int cft = 0;

    void BeginBoundary() {}

    // The edge's strip continues on the current strip edge cf (none: nothing to add to).
    void Boundary(ClipEdge* e, int vclass, double yb)
    {
        const double xb = e->xb;
        switch (vclass) {
            case 8:
                so.StartStrip(e, xb, yb);
                cf = e;
                break;
            case 4:
                if (!cf) break;
                e->outp[ABOVE] = cf->outp[ABOVE];
                if (xb != cf->xb) so.Vertex(e, ABOVE, RIGHT, xb, yb);
                cf = nullptr;
                break;
            case 2:
                so.Vertex(e, BELOW, LEFT, xb, yb);
                e->outp[ABOVE] = nullptr;
                cf = e;
                break;
            case 1:
                if (cf && xb != cf->xb) so.Vertex(e, BELOW, RIGHT, xb, yb);
                e->outp[ABOVE] = nullptr;
                cf = nullptr;
                break;
            case 7:
                if (!cf) break;
                // The gap opens inside an area whose left edge passed through, so that edge's
                // strip is cut now: a vertex at this height, then a new strip above. If the edge
                // starts here, case 10 has added that vertex already.
                if (cft == 10) {
                    if (cf->bot.y != yb) so.Vertex(cf, BELOW, LEFT, cf->xb, yb);
                    so.StartStrip(cf, cf->xb, yb);
                }
                e->outp[ABOVE] = cf->outp[ABOVE];
                so.Vertex(e, ABOVE, RIGHT, xb, yb);
                break;
            case 11:
                so.StartStrip(e, xb, yb);
                cf = e;
                cft = 11;
                break;
            case 13:
                if (cft == 10 && cf) {
                    if (cf->bot.y != yb) so.Vertex(cf, BELOW, LEFT, cf->xb, yb);
                    so.StartStrip(cf, cf->xb, yb);
                }
                so.Vertex(e, BELOW, RIGHT, xb, yb);
                e->outp[ABOVE] = nullptr;
                break;
            case 14:
                so.Vertex(e, BELOW, LEFT, xb, yb);
                e->outp[ABOVE] = nullptr;
                cft = 14;
                break;
            case 6:
                so.Vertex(e, BELOW, LEFT, xb, yb);
                if (cf) {
                    e->outp[ABOVE] = cf->outp[ABOVE];
                    if (xb != cf->xb) so.Vertex(cf, ABOVE, RIGHT, xb, yb);
                }
                cf = e;
                break;
            case 9:
                so.Vertex(e, BELOW, RIGHT, xb, yb);
                e->outp[ABOVE] = nullptr;
                so.StartStrip(e, xb, yb);
                cf = e;
                break;
            case 10:
                if (e->bot.y == yb) so.Vertex(e, BELOW, LEFT, xb, yb);
                e->outp[ABOVE] = e->outp[BELOW];
                cf = e;
                cft = 10;
                break;
            case 5:
                if (!cf) break;
                e->outp[ABOVE] = cf->outp[ABOVE];
                // Nothing is added when both edges pass straight through. If just the right edge
                // bends, the left one gets a vertex too, so the two chains advance together.
                if (cft == 10) {
                    if (cf->bot.y == yb) {
                        so.Vertex(e, BELOW, RIGHT, xb, yb);
                    } else if (e->bot.y == yb) {
                        so.Vertex(cf, BELOW, LEFT, cf->xb, yb);
                        so.Vertex(e, BELOW, RIGHT, xb, yb);
                    }
                } else {
                    so.Vertex(e, BELOW, RIGHT, xb, yb);
                    so.Vertex(e, ABOVE, RIGHT, xb, yb);
                }
                cf = nullptr;
                break;
            default:
                break;
        }
    }

    void Crossing(ClipEdge* e0, ClipEdge* e1, int vclass, double ix, double iy)
    {
        void* p = e0->outp[ABOVE];
        void* q = e1->outp[ABOVE];
        // Actions that reach past e0 or e1 need a strip edge there; on input
        // where there is none the action is skipped.
        ClipEdge* prev = nullptr;
        ClipEdge* next = nullptr;
        double px = 0.0, nx = 0.0;
        // Finds the strip edge left of the crossing and its x at that height; findNext does the
        // same on the right. Where an area splits or merges, strips are cut along this whole
        // horizontal line, not just at the point.
        auto findPrev = [&] {
            prev = NearestLeft(e0);
            if (prev) px = XAt(prev, iy);
            return prev != nullptr;
        };
        auto findNext = [&] {
            next = NearestRight(e1);
            if (next) nx = XAt(next, iy);
            return next != nullptr;
        };
        switch (vclass) {
            case 8:
                // e1 starts the new strip since it is the left edge above the crossing; e0 shares
                // it as the right edge.
                so.StartStrip(e1, ix, iy);
                e0->outp[ABOVE] = e1->outp[ABOVE];
                break;
            case 4:
                if (p && findPrev()) {
                    so.Vertex(prev, ABOVE, LEFT, px, iy);
                    so.Vertex(e0, ABOVE, RIGHT, ix, iy);
                    e1->outp[ABOVE] = e0->outp[ABOVE];
                    e0->outp[ABOVE] = nullptr;
                }
                break;
            case 2:
                if (q && findNext()) {
                    so.Vertex(e1, ABOVE, LEFT, ix, iy);
                    so.Vertex(next, ABOVE, RIGHT, nx, iy);
                    e0->outp[ABOVE] = e1->outp[ABOVE];
                    e1->outp[ABOVE] = nullptr;
                }
                break;
            case 1:
                if (p && q) {
                    so.Vertex(e0, ABOVE, LEFT, ix, iy);
                    e0->outp[ABOVE] = nullptr;
                    e1->outp[ABOVE] = nullptr;
                }
                break;
            case 7:
                // One area splits: its strip is closed along the line, then one strip runs between
                // prev and e1 and another between e0 and next, since e1 lies left above the
                // crossing.
                if (findPrev() && findNext()) {
                    so.Vertex(prev, ABOVE, LEFT, px, iy);
                    so.Vertex(next, ABOVE, RIGHT, nx, iy);
                    so.StartStrip(prev, px, iy);
                    e1->outp[ABOVE] = prev->outp[ABOVE];
                    so.Vertex(e1, ABOVE, RIGHT, ix, iy);
                    so.StartStrip(e0, ix, iy);
                    next->outp[ABOVE] = e0->outp[ABOVE];
                    so.Vertex(next, ABOVE, RIGHT, nx, iy);
                }
                break;
            case 11:
                if (p && findNext()) {
                    so.Vertex(e0, ABOVE, LEFT, ix, iy);
                    so.Vertex(next, ABOVE, RIGHT, nx, iy);
                    e1->outp[ABOVE] = e0->outp[ABOVE];
                    e0->outp[ABOVE] = nullptr;
                }
                break;
            case 13:
                if (q && findPrev()) {
                    so.Vertex(e1, ABOVE, RIGHT, ix, iy);
                    so.Vertex(prev, ABOVE, LEFT, px, iy);
                    e0->outp[ABOVE] = e1->outp[ABOVE];
                    e1->outp[ABOVE] = nullptr;
                }
                break;
            case 14:
                // Two areas merge: both strips end on the line and one new strip spans from prev
                // to next.
                if (p && q && findPrev() && findNext()) {
                    so.Vertex(e0, ABOVE, RIGHT, ix, iy);
                    so.Vertex(e1, ABOVE, LEFT, ix, iy);
                    e0->outp[ABOVE] = nullptr;
                    e1->outp[ABOVE] = nullptr;
                    so.Vertex(prev, ABOVE, LEFT, px, iy);
                    so.StartStrip(prev, px, iy);
                    // The vertex for next's old strip must be added before its pointer is
                    // replaced.
                    so.Vertex(next, ABOVE, RIGHT, nx, iy);
                    next->outp[ABOVE] = prev->outp[ABOVE];
                    so.Vertex(next, ABOVE, RIGHT, nx, iy);
                }
                break;
            case 6:
                if (p && q && findPrev() && findNext()) {
                    so.Vertex(e0, ABOVE, RIGHT, ix, iy);
                    so.Vertex(e1, ABOVE, LEFT, ix, iy);
                    so.Vertex(prev, ABOVE, LEFT, px, iy);
                    so.StartStrip(prev, px, iy);
                    so.Vertex(next, ABOVE, RIGHT, nx, iy);
                    e1->outp[ABOVE] = prev->outp[ABOVE];
                    so.Vertex(e1, ABOVE, RIGHT, ix, iy);
                    so.StartStrip(e0, ix, iy);
                    next->outp[ABOVE] = e0->outp[ABOVE];
                    so.Vertex(next, ABOVE, RIGHT, nx, iy);
                }
                break;
            case 9:
                if (p && q) {
                    so.Vertex(e0, ABOVE, LEFT, ix, iy);
                    so.StartStrip(e1, ix, iy);
                    e0->outp[ABOVE] = e1->outp[ABOVE];
                }
                break;
            default:
                break;
        }
    }
};

// Steps shared by both variants up to the sweep. Returns false when there is
// nothing to sweep (the result is empty).
struct Prepared {
    LocalMinNode* lmt = nullptr;
    double* sbt = nullptr;
    int entries = 0;
};

bool TrivialEmpty(int op, const ClipPolygon* subj, const ClipPolygon* clip)
{
    // A union or exclusive or with one empty operand still has a result, and so does a difference
    // with an empty clip polygon, which TriangulateClipPolygon relies on.
    return (subj->contourCount == 0 && clip->contourCount == 0) ||
           (subj->contourCount == 0 && (op == ClipIntersection || op == ClipDifference)) ||
           (clip->contourCount == 0 && op == ClipIntersection);
}

bool Prepare(WorkHeap& heap, int op, ClipPolygon* subj, ClipPolygon* clip, Prepared& pr)
{
    if ((op == ClipIntersection || op == ClipDifference) && subj->contourCount > 0 &&
        clip->contourCount > 0)
        MarkDisjointContours(heap, subj, clip, op);
    ScanbeamTree tree{{heap}};
    WorkArray<PendingBound> minima{heap};
    if (subj->contourCount > 0) BuildEdgeTable(heap, minima, tree, subj, SUBJ, op);
    if (clip->contourCount > 0) BuildEdgeTable(heap, minima, tree, clip, CLIP, op);
    pr.lmt = BuildLocalMinimaTable(heap, minima);
    if (!pr.lmt) return false;
    pr.sbt = BuildScanbeamTable(heap, tree);
    pr.entries = tree.entries;
    return true;
}

bool ValidOperation(int op)
{
    return op >= ClipDifference && op <= ClipUnion;
}

// Writes the result contours from the output list; throws on a failed block.
void WriteContours(PolygonOut& po, ClipPolygon* result)
{
    int count = 0;
    for (OutPolygon* p = po.list; p; p = p->next) {
        if (!p->active) continue;
        int nv = 0;
        // An active contour is its own owner, so proxy leads to itself and v holds the full chain.
        // Fewer than three vertices enclose no area and are dropped.
        for (VertexNode* v = p->proxy->v[LEFT]; v; v = v->next) ++nv;
        if (nv > 2) {
            // From here on active is the vertex count, which sizes the arrays and still tests as
            // true.
            p->active = nv;
            ++count;
        } else {
            p->active = 0;
        }
    }
    SetEmpty(result);
    if (count == 0) return;
    ClipPolygon out;
    out.holeFlags = static_cast<int*>(RawAlloc(sizeof(int) * count));
    out.contours = static_cast<ClipVertexList*>(RawAlloc(sizeof(ClipVertexList) * count));
    if (!out.holeFlags || !out.contours) {
        std::free(out.holeFlags);
        std::free(out.contours);
        throw OutOfMemory{};
    }
    // Null vertex pointers let ReleaseClipPolygon undo a half-filled result.
    for (int i = 0; i < count; ++i) out.contours[i] = ClipVertexList{};
    out.contourCount = count;
    int c = 0;
    for (OutPolygon* p = po.list; p; p = p->next) {
        if (!p->active) continue;
        out.holeFlags[c] = p->proxy->hole;
        auto* verts = static_cast<ClipVertex*>(RawAlloc(sizeof(ClipVertex) * p->active));
        if (!verts) {
            ReleaseClipPolygon(&out);
            throw OutOfMemory{};
        }
        out.contours[c].count = p->active;
        out.contours[c].vertices = verts;
        // Filled from the back, which turns the order round: of four vertices the chain's first
        // lands in slot 3.
        int v = p->active - 1;
        for (VertexNode* n = p->proxy->v[LEFT]; n; n = n->next, --v) {
            verts[v].x = n->x;
            verts[v].y = n->y;
        }
        ++c;
    }
    *result = out;
}

void WriteStrips(StripOut& so, ClipTristrip* result)
{
    int count = 0;
    for (OutTristrip* s = so.head; s; s = s->next)
        if (s->active > 2) ++count;
    result->stripCount = 0;
    result->strips = nullptr;
    if (count == 0) return;
    ClipTristrip out;
    out.strips = static_cast<ClipVertexList*>(RawAlloc(sizeof(ClipVertexList) * count));
    if (!out.strips) throw OutOfMemory{};
    for (int i = 0; i < count; ++i) out.strips[i] = ClipVertexList{};
    out.stripCount = count;
    int k = 0;
    for (OutTristrip* s = so.head; s; s = s->next) {
        if (s->active <= 2) continue;
        auto* verts = static_cast<ClipVertex*>(RawAlloc(sizeof(ClipVertex) * s->active));
        if (!verts) {
            ReleaseClipTristrip(&out);
            throw OutOfMemory{};
        }
        out.strips[k].count = s->active;
        out.strips[k].vertices = verts;
        int v = 0;
        VertexNode* lt = s->v[LEFT].head;
        VertexNode* rt = s->v[RIGHT].head;
        // Takes left and right in turn: chains of 3 and 2 give L0, R0, L1, R1, L2. When one runs
        // out, the rest of the other follows.
        while (lt || rt) {
            if (lt) {
                verts[v].x = lt->x;
                verts[v].y = lt->y;
                ++v;
                lt = lt->next;
            }
            if (rt) {
                verts[v].x = rt->x;
                verts[v].y = rt->y;
                ++v;
                rt = rt->next;
            }
        }
        ++k;
    }
    *result = out;
}

}  // namespace

bool AddContourToPolygon(ClipPolygon* polygon, const ClipVertexList* contour, int hole)
{
    if (!polygon || !contour || contour->count < 0) return false;
    for (int i = 0; i < contour->count; ++i)
        if (!std::isfinite(contour->vertices[i].x) || !std::isfinite(contour->vertices[i].y))
            return false;
    const int n = polygon->contourCount;
    // All blocks are obtained before the polygon is touched, so failure leaves it as it was.
    // Existing vertex arrays are taken over by pointer, the new contour's vertices are copied.
    auto* holes = static_cast<int*>(RawAlloc(sizeof(int) * (n + 1)));
    auto* lists = static_cast<ClipVertexList*>(RawAlloc(sizeof(ClipVertexList) * (n + 1)));
    ClipVertex* verts = nullptr;
    if (contour->count > 0)
        verts = static_cast<ClipVertex*>(RawAlloc(sizeof(ClipVertex) * contour->count));
    if (!holes || !lists || (contour->count > 0 && !verts)) {
        std::free(holes);
        std::free(lists);
        std::free(verts);
        return false;
    }
    for (int c = 0; c < n; ++c) {
        holes[c] = polygon->holeFlags[c];
        lists[c] = polygon->contours[c];
    }
    holes[n] = hole;
    lists[n].count = contour->count;
    lists[n].vertices = verts;
    for (int i = 0; i < contour->count; ++i) verts[i] = contour->vertices[i];
    // The old arrays go last because contour may point into them.
    std::free(polygon->contours);
    std::free(polygon->holeFlags);
    polygon->contours = lists;
    polygon->holeFlags = holes;
    polygon->contourCount = n + 1;
    return true;
}

bool ClipPolygons(int operation, ClipPolygon* subject, ClipPolygon* clip, ClipPolygon* result)
{
    if (!subject || !clip || !result) return false;
    // The result may be one of the operands. It is then left whole on failure, and on success its
    // old contents are released after the new polygon is complete. A separate result is
    // overwritten without being released.
    const bool aliased = (result == subject || result == clip);
    auto fail = [&] {
        RestoreCounts(subject);
        RestoreCounts(clip);
        if (!aliased) SetEmpty(result);
        return false;
    };
    if (!ValidOperation(operation) || !IsFinitePolygon(subject) || !IsFinitePolygon(clip))
        return fail();

    auto finish = [&](ClipPolygon& built) {
        if (subject == result) ReleaseClipPolygon(subject);
        if (clip == result) ReleaseClipPolygon(clip);
        *result = built;
        return true;
    };
    ClipPolygon built;
    if (TrivialEmpty(operation, subject, clip)) return finish(built);

    WorkHeap heap;
    try {
        Prepared pr;
        if (!Prepare(heap, operation, subject, clip, pr)) return finish(built);
        PolygonOut po{heap};
        ContourActions actions{po};
        Sweep<ContourActions> sweep{operation, heap, actions};
        sweep.Run(pr.lmt, pr.sbt, pr.entries);
        WriteContours(po, &built);
    } catch (OutOfMemory&) {
        heap.ReleaseAll();
        return fail();
    }
    heap.ReleaseAll();
    return finish(built);
}

bool ClipPolygonsToTristrip(int operation, ClipPolygon* subject, ClipPolygon* clip,
                            ClipTristrip* result)
{
    if (!subject || !clip || !result) return false;
    auto fail = [&] {
        RestoreCounts(subject);
        RestoreCounts(clip);
        result->stripCount = 0;
        result->strips = nullptr;
        return false;
    };
    if (!ValidOperation(operation) || !IsFinitePolygon(subject) || !IsFinitePolygon(clip))
        return fail();
    // Old strips are not released, so the caller must do that before reusing the result.
    result->stripCount = 0;
    result->strips = nullptr;
    if (TrivialEmpty(operation, subject, clip)) return true;

    WorkHeap heap;
    try {
        Prepared pr;
        if (!Prepare(heap, operation, subject, clip, pr)) return true;
        StripOut so{heap};
        StripActions actions{so};
        Sweep<StripActions> sweep{operation, heap, actions};
        sweep.Run(pr.lmt, pr.sbt, pr.entries);
        WriteStrips(so, result);
    } catch (OutOfMemory&) {
        heap.ReleaseAll();
        return fail();
    }
    return true;
}

bool TriangulateClipPolygon(ClipPolygon* polygon, ClipTristrip* result)
{
    // Subtracting nothing leaves the polygon's own area, counted by parity, so a contour inside
    // another cuts a hole.
    ClipPolygon empty;
    return ClipPolygonsToTristrip(ClipDifference, polygon, &empty, result);
}

void ReleaseClipPolygon(ClipPolygon* polygon)
{
    if (!polygon) return;
    for (int c = 0; c < polygon->contourCount; ++c) std::free(polygon->contours[c].vertices);
    std::free(polygon->holeFlags);
    std::free(polygon->contours);
    // Resetting the fields makes a second release do nothing.
    polygon->holeFlags = nullptr;
    polygon->contours = nullptr;
    polygon->contourCount = 0;
}

void ReleaseClipTristrip(ClipTristrip* tristrip)
{
    if (!tristrip) return;
    for (int s = 0; s < tristrip->stripCount; ++s) std::free(tristrip->strips[s].vertices);
    std::free(tristrip->strips);
    tristrip->strips = nullptr;
    tristrip->stripCount = 0;
}

namespace tessarin {
ClipAllocFn SetClipAllocator(ClipAllocFn fn)
{
    // The setting is shared by all calls. Returning the old function lets the caller put it back,
    // and null goes back to malloc.
    ClipAllocFn old = g_alloc;
    g_alloc = fn;
    return old;
}
}  // namespace tessarin
