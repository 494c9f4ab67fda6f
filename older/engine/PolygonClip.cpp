/*
 * Subtracts one set of contours from another with a sweep in ascending y, and provides the calls
 * that add contours to a polygon and release it. ClipDifference turns the contours into rising
 * chains of edges, filed by the minimum they start from, and collects each distinct vertex height
 * as a scan line. RunSweep takes those lines in order, keeps the edges being crossed in a list
 * ordered by x, and opens, extends or joins partial polygons wherever the border of the result
 * turns. Assemble then copies the surviving vertex lists into malloc'd arrays. The records of a
 * call live in one Sweep, and the result is replaced after its successor is complete, so it may be
 * one of the inputs.
 */
#include "older/engine/PolygonClip.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <new>
#include <set>
#include <vector>

namespace {

// These pairs serve as array indices: clip and subject pick the polygon, above and below pick the
// side of the current scan line. Code relies on !kind giving the other polygon, so the values must
// stay 0 and 1.
constexpr int kClip = 0;
constexpr int kSubject = 1;
constexpr int kAbove = 0;
constexpr int kBelow = 1;
constexpr int kUnbundled = 0;
constexpr int kBundleHead = 1;
constexpr int kBundleTail = 2;
constexpr double kEpsilon = DBL_EPSILON;

// Allocations still allowed before one fails; a negative value means no limit. Spend and Allocate
// draw on the same count.
long g_budget = -1;
// Selects the plain variants in Redirect and AddSortedEdge, a walk over all output polygons and an
// ordered insert for each crossing, in place of the union link and the single sort per scanbeam.
bool g_plainForm = false;

// Every working allocation asks here first, so a test can make one fail.
void Spend()
{
    if (g_budget < 0) return;
    if (g_budget == 0) throw std::bad_alloc();
    --g_budget;
}

// Serves the arrays handed to the caller, which are released with std::free, so it reports failure
// by null instead of throwing as Spend does. Zero bytes are rounded up to 1 so that null means
// failure and nothing else.
void* Allocate(size_t bytes)
{
    if (g_budget == 0) return nullptr;
    if (g_budget > 0) --g_budget;
    return std::malloc(bytes == 0 ? 1 : bytes);
}

struct PartialVertex {
    double x, y;
    PartialVertex* next;
};

// An output polygon under construction, held as a singly linked vertex list that grows at both
// ends. Once it is joined to another, its own left and right go stale, so readers must go through
// Root first.
struct PartialPolygon {
    // Starts as a flag, cleared when the polygon is merged into another; Assemble then stores the
    // vertex count here, or 0 for a list of fewer than three vertices.
    int active;
    int hole;
    PartialVertex* left;
    PartialVertex* right;
    PartialPolygon* next;
    PartialPolygon* parent;  // union of joined polygons; the root owns the vertices
};

// One rising edge of a bound. It is linked three ways at once: prev and next in the active list,
// pred and succ along its own chain, and nextBound to the other chains starting at the same
// height.
struct ClipEdge {
    ClipVertex bot, top;
    // xb and xt are the edge's x at the bottom and top of the current scanbeam; dx is the change
    // in x per unit of y, so a vertical edge has 0.
    double xb, xt, dx;
    int kind;
    // 1 where the edge counts as a border of that polygon on that side of the scan line. A head
    // carries the combined flags of the edges lying on the same spot, and its tails carry zeros.
    int bundle[2][2];  // [above/below][clip/subject]
    // The parity found just left of the edge, per polygon; crossings flip it as the edges change
    // places.
    int side[2];
    int state[2];
    // The partial polygon the edge borders above and below the scan line, null where it borders
    // none.
    PartialPolygon* out[2];
    ClipEdge* prev;
    ClipEdge* next;
    ClipEdge* pred;
    ClipEdge* succ;
    ClipEdge* nextBound;
};

struct LocalMinimum {
    double y;
    ClipEdge* first;
    LocalMinimum* next;
};

struct Crossing {
    ClipEdge* e0;
    ClipEdge* e1;
    double x, y;
};

// An edge as seen inside one scanbeam. Nodes link by index because the vector holding them may
// move as it grows.
struct SortedEdge {
    ClipEdge* edge;
    double xb, xt, dx;
    int prev;  // index, -1 none
};

// The working records of one call, freed together.
struct Sweep {
    std::vector<std::vector<ClipEdge>> edges;
    std::deque<LocalMinimum> minima;
    LocalMinimum* lmt = nullptr;
    // A set gives each height once and in ascending order, which is the order the sweep needs.
    std::set<double> scanbeams;
    std::deque<PartialPolygon> polygons;
    std::deque<PartialVertex> vertices;
    PartialPolygon* outList = nullptr;  // the most recently started first
    std::vector<SortedEdge> sorted;
    std::vector<Crossing> crossings;

    PartialVertex* Vertex(double x, double y, PartialVertex* next)
    {
        Spend();
        vertices.push_back({x, y, next});
        return &vertices.back();
    }
};

// Finds the polygon that owns the vertices by following parent links, then points the nodes passed
// on the way straight at it, so later lookups take fewer steps.
PartialPolygon* Root(PartialPolygon* p)
{
    PartialPolygon* r = p;
    while (r->parent != r) r = r->parent;
    while (p->parent != r) {
        PartialPolygon* up = p->parent;
        p->parent = r;
        p = up;
    }
    return r;
}

// Opens a polygon with a single vertex that is both its left and right end, and makes it the
// edge's output above the scan line.
void StartPolygon(Sweep& s, ClipEdge* edge, double x, double y)
{
    Spend();
    s.polygons.push_back({});
    PartialPolygon* p = &s.polygons.back();
    PartialVertex* v = s.Vertex(x, y, nullptr);
    p->active = 1;
    p->hole = 0;
    p->left = p->right = v;
    p->parent = p;
    p->next = s.outList;
    s.outList = p;
    edge->out[kAbove] = p;
}

// Degenerate input (vertices repeated on the same spot, edges folded onto
// each other) can reach an output operation with no polygon open; the
// operation then does nothing instead of following a null link.
void AddLeft(Sweep& s, PartialPolygon* p, double x, double y)
{
    if (!p) return;
    PartialPolygon* r = Root(p);
    // The new vertex becomes the head of the list. With AddRight appending at the tail, the two
    // ends trace the two sides of the polygon upwards.
    r->left = s.Vertex(x, y, r->left);
}

void AddRight(Sweep& s, PartialPolygon* p, double x, double y)
{
    if (!p) return;
    PartialPolygon* r = Root(p);
    PartialVertex* v = s.Vertex(x, y, nullptr);
    r->right->next = v;
    r->right = v;
}

// Every polygon that shared p's vertices now shares q's: one link on the
// union instead of a walk over all output polygons.
void Redirect(Sweep& s, PartialPolygon* pr, PartialPolygon* qr)
{
    if (g_plainForm) {
        // pr is its own parent, so this walk catches pr itself along with the polygons already
        // merged into it.
        for (PartialPolygon* p = s.outList; p; p = p->next) {
            if (p->parent != pr) continue;
            p->active = 0;
            p->parent = qr;
        }
        return;
    }
    pr->active = 0;
    pr->parent = qr;
}

// Puts p's vertices in front of q's and leaves q's root as owner. When both already share a root
// the contour is closing on itself, so only the hole flag is set: this join is used where a hole
// closes.
void JoinLeft(Sweep& s, PartialPolygon* p, PartialPolygon* q)
{
    if (!p || !q) return;
    PartialPolygon* pr = Root(p);
    PartialPolygon* qr = Root(q);
    qr->hole = 1;
    if (pr == qr) return;
    pr->right->next = qr->left;
    qr->left = pr->left;
    Redirect(s, pr, qr);
}

// The mirror of JoinLeft: p's vertices go after q's, and the result is marked as an outer contour.
// The hole flag is written before the test for equal roots because a closing contour needs it too.
void JoinRight(Sweep& s, PartialPolygon* p, PartialPolygon* q)
{
    if (!p || !q) return;
    PartialPolygon* pr = Root(p);
    PartialPolygon* qr = Root(q);
    qr->hole = 0;
    if (pr == qr) return;
    qr->right->next = pr->left;
    qr->right = pr->right;
    Redirect(s, pr, qr);
}

// Returns the node for height y, creating it in ascending order if needed. Heights are compared
// exactly, which works because both polygons' y values are taken unchanged from the input.
LocalMinimum* MinimumAt(Sweep& s, double y)
{
    LocalMinimum** at = &s.lmt;
    while (*at && (*at)->y < y) at = &(*at)->next;
    if (*at && (*at)->y == y) return *at;
    Spend();
    s.minima.push_back({y, nullptr, *at});
    *at = &s.minima.back();
    return *at;
}

// Keeps the bounds of one minimum ordered by starting x, then by dx, so that of two bounds leaving
// the same point the one leaning further left comes first.
void InsertBound(ClipEdge** b, ClipEdge* e)
{
    while (*b) {
        if (e->bot.x < (*b)->bot.x || (e->bot.x == (*b)->bot.x && e->dx < (*b)->dx)) break;
        b = &(*b)->nextBound;
    }
    e->nextBound = *b;
    *b = e;
}

// Inserts by x at the scan line, then by dx. The walk over edges counts parity from left to right
// and depends on this order. An edge equal in both goes after those present.
void AddEdgeToActive(ClipEdge** aet, ClipEdge* edge)
{
    ClipEdge* prev = nullptr;
    ClipEdge** at = aet;
    while (*at) {
        if (edge->xb < (*at)->xb || (edge->xb == (*at)->xb && edge->dx < (*at)->dx)) break;
        prev = *at;
        at = &(*at)->next;
    }
    edge->prev = prev;
    edge->next = *at;
    if (*at) (*at)->prev = edge;
    *at = edge;
}

struct Box {
    double xmin, ymin, xmax, ymax;
};

Box ContourBox(const ClipContour& c)
{
    // The box starts inside out, so a contour with no vertices keeps bounds that overlap no
    // ordinary box.
    Box b{DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX};
    for (int i = 0; i < c.count; ++i) {
        b.xmin = std::min(b.xmin, c.vertices[i].x);
        b.xmax = std::max(b.xmax, c.vertices[i].x);
        b.ymin = std::min(b.ymin, c.vertices[i].y);
        b.ymax = std::max(b.ymax, c.vertices[i].y);
    }
    return b;
}

// The comparisons are strict, so boxes that merely touch count as overlapping and their contour
// stays in the sweep.
bool Overlap(const Box& s, const Box& c)
{
    return !((s.xmax < c.xmin) || (s.xmin > c.xmax)) && !((s.ymax < c.ymin) || (s.ymin > c.ymax));
}

// Fills the next numEdges slots of the table with the chain rising from vertex min, walking the
// contour forwards or backwards by direction. The caller has checked that each step rises
// strictly, so the division for dx has a nonzero divisor. The first edge is then filed under its
// minimum.
void MakeBound(std::vector<ClipEdge>& table, size_t& used, const std::vector<ClipVertex>& v,
               int min, int numEdges, int direction, int kind, Sweep& s)
{
    const int n = static_cast<int>(v.size());
    ClipEdge* e = &table[used];
    used += static_cast<size_t>(numEdges);
    int at = min;
    // Nothing of this chain lies below its minimum. Later edges get their lower state from their
    // predecessor when the sweep reaches them.
    e[0].state[kBelow] = kUnbundled;
    e[0].bundle[kBelow][kClip] = 0;
    e[0].bundle[kBelow][kSubject] = 0;
    for (int i = 0; i < numEdges; ++i) {
        e[i].xb = v[static_cast<size_t>(at)].x;
        e[i].bot = v[static_cast<size_t>(at)];
        at = (at + direction + n) % n;
        e[i].top = v[static_cast<size_t>(at)];
        e[i].dx = (e[i].top.x - e[i].bot.x) / (e[i].top.y - e[i].bot.y);
        e[i].kind = kind;
        e[i].out[kAbove] = e[i].out[kBelow] = nullptr;
        e[i].next = e[i].prev = nullptr;
        e[i].succ = (numEdges > 1 && i < numEdges - 1) ? &e[i + 1] : nullptr;
        e[i].pred = (numEdges > 1 && i > 0) ? &e[i - 1] : nullptr;
        e[i].nextBound = nullptr;
        e[i].side[kClip] = 1;  // the clip is read inverted: difference
        e[i].side[kSubject] = 0;
    }
    InsertBound(&MinimumAt(s, v[static_cast<size_t>(min)].y)->first, e);
}

// Splits the contours of one polygon into bounds and records their scan lines. Horizontal edges
// are left out and are inferred during the sweep from the edges that end or begin at the same
// height.
void BuildMinima(Sweep& s, const ClipPolygon& p, int kind, const std::vector<char>& skip)
{
    // Drops a vertex whose two neighbours share its height, since it lies inside a horizontal run
    // and adds nothing. A contour that is flat throughout loses all its vertices.
    auto used = [](const ClipContour& c, int i) {
        const int n = c.count;
        const double y = c.vertices[i].y;
        return c.vertices[(i + n - 1) % n].y != y || c.vertices[(i + 1) % n].y != y;
    };
    size_t total = 0;
    for (int c = 0; c < p.count; ++c) {
        if (skip[static_cast<size_t>(c)]) continue;
        for (int i = 0; i < p.contours[c].count; ++i)
            if (used(p.contours[c], i)) ++total;
    }
    Spend();
    // Sized in full beforehand, because the edges are linked by address. The kept vertices are an
    // upper limit, as a contour of n vertices has n edges. Adding the second table may move the
    // outer vector, but the edge buffers keep their addresses.
    s.edges.emplace_back(total);
    std::vector<ClipEdge>& table = s.edges.back();
    size_t next = 0;
    std::vector<ClipVertex> v;
    for (int c = 0; c < p.count; ++c) {
        if (skip[static_cast<size_t>(c)]) continue;
        const ClipContour& contour = p.contours[c];
        v.clear();
        for (int i = 0; i < contour.count; ++i) {
            if (!used(contour, i)) continue;
            v.push_back(contour.vertices[i]);
            Spend();
            s.scanbeams.insert(contour.vertices[i].y);
        }
        const int n = static_cast<int>(v.size());
        auto y = [&](int i) { return v[static_cast<size_t>((i + n) % n)].y; };
        // Bounds that rise in vertex order. The comparison with the previous vertex allows
        // equality, so a flat bottom starts a bound at its last vertex. For the square (0,0),
        // (10,0), (10,10), (0,10) this finds the edge from (10,0) to (10,10).
        for (int min = 0; min < n; ++min) {
            if (!(y(min - 1) >= y(min) && y(min + 1) > y(min))) continue;
            int edges = 1, max = (min + 1) % n;
            while (y(max + 1) > y(max)) {
                ++edges;
                max = (max + 1) % n;
            }
            MakeBound(table, next, v, min, edges, 1, kind, s);
        }
        // Bounds that rise against vertex order, with the equality on the other side. The same
        // square gives the edge from (0,0) to (0,10), while a pointed minimum passes both tests
        // and gets both its bounds.
        for (int min = 0; min < n; ++min) {
            if (!(y(min - 1) > y(min) && y(min + 1) >= y(min))) continue;
            int edges = 1, max = (min - 1 + n) % n;
            while (y(max - 1) > y(max)) {
                ++edges;
                max = (max - 1 + n) % n;
            }
            MakeBound(table, next, v, min, edges, -1, kind, s);
        }
    }
}

// The sorted edge table is a list from the most recent node backwards
// (head, then prev links); a new edge walks back past the edges it crosses
// and is linked in where the walk stops.
void AddSortedEdge(Sweep& s, int& head, ClipEdge* edge, double dy)
{
    int owner = -1;  // -1: head holds the link, else that node's prev
    int at = head;
    while (at >= 0) {
        const SortedEdge& st = s.sorted[static_cast<size_t>(at)];
        // An edge that ends left of one it started right of has crossed it. With st running from 0
        // to 10 and edge from 6 to 4, den is 10 + 2 = 12 and r is 6 / 12 = 0.5, so they meet at x
        // = 5, halfway up the scanbeam. Nearly parallel edges are taken as not crossing, which
        // also avoids dividing by almost zero.
        const double den = (st.xt - st.xb) - (edge->xt - edge->xb);
        if (edge->xt >= st.xt || edge->dx == st.dx || std::fabs(den) <= kEpsilon) break;
        const double r = (edge->xb - st.xb) / den;
        Spend();
        // The height is measured from the bottom of the scanbeam; RunSweep adds yb to it.
        const Crossing c{st.edge, edge, st.xb + r * (st.xt - st.xb), r * dy};
        if (g_plainForm) {
            // Into the list in ascending height, after any of the same height.
            auto at =
                std::upper_bound(s.crossings.begin(), s.crossings.end(), c,
                                 [](const Crossing& a, const Crossing& b) { return a.y < b.y; });
            s.crossings.insert(at, c);
        } else {
            s.crossings.push_back(c);
        }
        owner = at;
        at = st.prev;
    }
    Spend();
    s.sorted.push_back({edge, edge->xb, edge->xt, edge->dx, at});
    const int added = static_cast<int>(s.sorted.size()) - 1;
    if (owner < 0)
        head = added;
    else
        s.sorted[static_cast<size_t>(owner)].prev = added;
}

// A NaN compares false with everything and would break the ordering of the scan lines, and an
// infinity can produce one in the slope arithmetic, so both are rejected before the sweep.
bool Finite(const ClipPolygon& p)
{
    for (int c = 0; c < p.count; ++c)
        for (int i = 0; i < p.contours[c].count; ++i)
            if (!std::isfinite(p.contours[c].vertices[i].x) ||
                !std::isfinite(p.contours[c].vertices[i].y))
                return false;
    return true;
}

}  // namespace

namespace tessarina {

// A count of n lets n allocations through and fails those after them; a negative budget lifts the
// limit. The setting is global and stays until changed.
void SetClipAllocationBudget(long budget)
{
    g_budget = budget;
}

void SetClipPlainForm(bool plain)
{
    g_plainForm = plain;
}

}  // namespace tessarina

// Appends a copy of the contour, flagged as not a hole. All three allocations are made before the
// polygon is touched, so on false it is unchanged. A count of zero or less adds an empty contour.
bool ClipAddContour(ClipPolygon* polygon, const ClipContour* contour)
{
    const int n = polygon->count;
    int* holes = static_cast<int*>(Allocate(sizeof(int) * static_cast<size_t>(n + 1)));
    ClipContour* contours =
        static_cast<ClipContour*>(Allocate(sizeof(ClipContour) * static_cast<size_t>(n + 1)));
    ClipVertex* vertices = nullptr;
    const int count = contour->count > 0 ? contour->count : 0;
    if (count > 0)
        vertices =
            static_cast<ClipVertex*>(Allocate(sizeof(ClipVertex) * static_cast<size_t>(count)));
    if (!holes || !contours || (count > 0 && !vertices)) {
        std::free(holes);
        std::free(contours);
        std::free(vertices);
        return false;
    }
    // The vertex arrays of the existing contours change hands by pointer, which is why only the
    // two outer arrays are freed below.
    for (int c = 0; c < n; ++c) {
        holes[c] = polygon->holes[c];
        contours[c] = polygon->contours[c];
    }
    if (count > 0)
        std::memcpy(vertices, contour->vertices, sizeof(ClipVertex) * static_cast<size_t>(count));
    holes[n] = 0;
    contours[n] = {count, vertices};
    std::free(polygon->holes);
    std::free(polygon->contours);
    polygon->holes = holes;
    polygon->contours = contours;
    polygon->count = n + 1;
    return true;
}

// Leaves an empty polygon behind, so a repeated call has nothing to release. The arrays must have
// come from malloc, as those made here do.
void ClipFreePolygon(ClipPolygon* polygon)
{
    for (int c = 0; c < polygon->count; ++c) std::free(polygon->contours[c].vertices);
    std::free(polygon->holes);
    std::free(polygon->contours);
    polygon->holes = nullptr;
    polygon->contours = nullptr;
    polygon->count = 0;
}

namespace {

// For each scan line: take in the bounds starting there, merge coincident edges, put out vertices
// along the line, drop the edges that end, then reorder the rest for the crossings before the next
// line. Edges finally pass their upper state down, or hand their place to the successor in their
// chain.
void RunSweep(Sweep& s, const std::vector<double>& sbt)
{
    ClipEdge* aet = nullptr;
    LocalMinimum* localMin = s.lmt;
    // Clip starts at 1, so being outside the clip counts as inside and the difference becomes an
    // intersection. The values are not reset per line; they return to this start because closed
    // contours give each polygon an even number of edges above a line.
    int parity[2] = {1, 0};  // clip read inverted
    // The polygon held open along a horizontal border, from the edge where that border begins to
    // the edge where it ends.
    PartialPolygon* cf = nullptr;
    size_t scanbeam = 0;
    double yt = 0.0, dy = 0.0;
    while (scanbeam < sbt.size()) {
        const double yb = sbt[scanbeam++];
        if (scanbeam < sbt.size()) {
            yt = sbt[scanbeam];
            dy = yt - yb;
        }
        if (localMin && localMin->y == yb) {
            for (ClipEdge* edge = localMin->first; edge; edge = edge->nextBound)
                AddEdgeToActive(&aet, edge);
            localMin = localMin->next;
        }
        // The x of the last vertex put out on this line, compared so that edges meeting at one
        // point do not repeat it.
        double px = -DBL_MAX;

        if (aet) {
            ClipEdge* e0 = aet;
            aet->bundle[kAbove][aet->kind] = aet->top.y != yb;
            aet->bundle[kAbove][!aet->kind] = 0;
            aet->state[kAbove] = kUnbundled;
            // Edges that share position and slope act as one. The later edge becomes the head and
            // takes over the flags, and the earlier becomes a cleared tail. Two edges of the same
            // polygon cancel, 1 ^ 1 = 0, while a clip edge on a subject edge leaves both flags
            // set.
            for (ClipEdge* ne = aet->next; ne; ne = ne->next) {
                ne->bundle[kAbove][ne->kind] = ne->top.y != yb;
                ne->bundle[kAbove][!ne->kind] = 0;
                ne->state[kAbove] = kUnbundled;
                if (ne->bundle[kAbove][ne->kind]) {
                    if (std::fabs(e0->xb - ne->xb) <= kEpsilon &&
                        std::fabs(e0->dx - ne->dx) <= kEpsilon && e0->top.y != yb) {
                        ne->bundle[kAbove][ne->kind] ^= e0->bundle[kAbove][ne->kind];
                        ne->bundle[kAbove][!ne->kind] = e0->bundle[kAbove][!ne->kind];
                        ne->state[kAbove] = kBundleHead;
                        e0->bundle[kAbove][kClip] = 0;
                        e0->bundle[kAbove][kSubject] = 0;
                        e0->state[kAbove] = kBundleTail;
                    }
                    e0 = ne;
                }
            }
        }

        // Tracks whether a horizontal edge is under way, 0 meaning none. An edge present on one
        // side of the line only starts or ends one; an edge present on both sides leaves 0 alone
        // and swaps 1 and 2. The column comes from exists and the parity after the edge.
        static const int kNextHorizontal[3][6] = {
            {1, 2, 2, 1, 0, 0}, {0, 0, 0, 0, 2, 2}, {0, 0, 0, 0, 1, 1}};
        int horiz[2] = {0, 0};
        for (ClipEdge* edge = aet; edge; edge = edge->next) {
            int exists[2];
            // 1 means present above only, 2 below only, 3 on both sides, 0 absent.
            exists[kClip] = edge->bundle[kAbove][kClip] + (edge->bundle[kBelow][kClip] << 1);
            exists[kSubject] =
                edge->bundle[kAbove][kSubject] + (edge->bundle[kBelow][kSubject] << 1);
            if (!exists[kClip] && !exists[kSubject]) continue;
            edge->side[kClip] = parity[kClip];
            edge->side[kSubject] = parity[kSubject];
            // A clip edge matters within the subject, a subject edge outside the clip, and
            // coincident edges when both parities agree.
            const int contributing =
                (exists[kClip] && (parity[kSubject] || horiz[kSubject])) ||
                (exists[kSubject] && (parity[kClip] || horiz[kClip])) ||
                (exists[kClip] && exists[kSubject] && parity[kClip] == parity[kSubject]);
            const int hc = horiz[kClip] != 0, hs = horiz[kSubject] != 0;
            // The four flags tell which quarters around the point belong to the result. Going by
            // the parities, with above meaning larger y, br is above left, bl above right, tr
            // below left and tl below right.
            const int br = parity[kClip] && parity[kSubject];
            const int bl = (parity[kClip] ^ edge->bundle[kAbove][kClip]) &&
                           (parity[kSubject] ^ edge->bundle[kAbove][kSubject]);
            const int tr = (parity[kClip] ^ hc) && (parity[kSubject] ^ hs);
            const int tl = (parity[kClip] ^ hc ^ edge->bundle[kBelow][kClip]) &&
                           (parity[kSubject] ^ hs ^ edge->bundle[kBelow][kSubject]);
            parity[kClip] ^= edge->bundle[kAbove][kClip];
            parity[kSubject] ^= edge->bundle[kAbove][kSubject];
            for (int k = 0; k < 2; ++k)
                if (exists[k])
                    horiz[k] = kNextHorizontal[horiz[k]][((exists[k] - 1) << 1) + parity[k]];
            if (!contributing) continue;
            const double xb = edge->xb;
            // The quarters weigh 1, 2, 4 and 8. A subject square with no clip gives 8 at its lower
            // left corner, where the polygon opens, 4 at the lower right, 2 at the upper left, and
            // 1 at the upper right, where it closes.
            switch (tr + (tl << 1) + (br << 2) + (bl << 3)) {
                case 7:
                case 8:
                    StartPolygon(s, edge, xb, yb);
                    px = xb;
                    cf = edge->out[kAbove];
                    break;
                case 4:
                    if (xb != px) {
                        AddRight(s, cf, xb, yb);
                        px = xb;
                    }
                    edge->out[kAbove] = cf;
                    cf = nullptr;
                    break;
                case 2:
                    AddLeft(s, edge->out[kBelow], xb, yb);
                    px = xb;
                    cf = edge->out[kBelow];
                    break;
                case 1:
                    if (xb != px) {
                        AddLeft(s, cf, xb, yb);
                        px = xb;
                    }
                    JoinRight(s, cf, edge->out[kBelow]);
                    cf = nullptr;
                    break;
                case 11:
                    if (xb != px) {
                        AddLeft(s, cf, xb, yb);
                        px = xb;
                    }
                    edge->out[kAbove] = cf;
                    cf = nullptr;
                    break;
                case 13:
                    AddRight(s, edge->out[kBelow], xb, yb);
                    px = xb;
                    cf = edge->out[kBelow];
                    edge->out[kBelow] = nullptr;
                    break;
                case 14:
                    if (xb != px) {
                        AddRight(s, cf, xb, yb);
                        px = xb;
                    }
                    JoinLeft(s, cf, edge->out[kBelow]);
                    cf = nullptr;
                    edge->out[kBelow] = nullptr;
                    break;
                // Two opposite quarters are filled, so the contours touch at this point: the one
                // from below is joined off and a new one starts on the same spot. Sum 9 is the
                // mirror case.
                case 6:
                    if (xb != px) {
                        AddRight(s, cf, xb, yb);
                        px = xb;
                    }
                    JoinLeft(s, cf, edge->out[kBelow]);
                    edge->out[kBelow] = nullptr;
                    StartPolygon(s, edge, xb, yb);
                    cf = edge->out[kAbove];
                    break;
                case 9:
                    if (xb != px) {
                        AddLeft(s, cf, xb, yb);
                        px = xb;
                    }
                    JoinRight(s, cf, edge->out[kBelow]);
                    edge->out[kBelow] = nullptr;
                    StartPolygon(s, edge, xb, yb);
                    cf = edge->out[kAbove];
                    break;
                case 10:
                    // The border runs straight through the line, so a vertex is due only if this
                    // edge begins here; otherwise the output is just carried upwards.
                    if (edge->bot.y == yb) AddLeft(s, edge->out[kBelow], xb, yb);
                    edge->out[kAbove] = edge->out[kBelow];
                    px = xb;
                    break;
                case 5:
                    if (edge->bot.y == yb) AddRight(s, edge->out[kBelow], xb, yb);
                    edge->out[kAbove] = edge->out[kBelow];
                    px = xb;
                    break;
                // Sums 0, 3, 12 and 15 have equal quarters side by side, so the border is absent
                // or horizontal here and needs no vertex.
                default:
                    break;
            }
        }

        for (ClipEdge* edge = aet; edge; edge = edge->next) {
            if (edge->top.y == yb) {
                ClipEdge* pe = edge->prev;
                ClipEdge* ne = edge->next;
                if (pe)
                    pe->next = ne;
                else
                    aet = ne;
                if (ne) ne->prev = pe;
                // When the head of a bundle ends, its output polygon passes to the tail beside it.
                // That tail becomes the head in turn if another tail precedes it, or else stands
                // alone.
                if (edge->state[kBelow] == kBundleHead && pe && pe->state[kBelow] == kBundleTail) {
                    pe->out[kBelow] = edge->out[kBelow];
                    pe->state[kBelow] = kUnbundled;
                    if (pe->prev && pe->prev->state[kBelow] == kBundleTail)
                        pe->state[kBelow] = kBundleHead;
                }
            } else if (edge->top.y == yt) {
                // Takes the vertex itself rather than the slope formula, so rounding cannot shift
                // the end of an edge away from the start of its successor.
                edge->xt = edge->top.x;
            } else {
                edge->xt = edge->bot.x + edge->dx * (yt - edge->bot.y);
            }
        }
        // No scanbeam lies above the last line.
        if (scanbeam >= sbt.size()) break;

        s.sorted.clear();
        s.crossings.clear();
        int head = -1;
        // Cleared tails are left out because they move with their head. A head whose flags
        // cancelled still takes part, so that the list order stays right.
        for (ClipEdge* edge = aet; edge; edge = edge->next)
            if (edge->state[kAbove] == kBundleHead || edge->bundle[kAbove][kClip] ||
                edge->bundle[kAbove][kSubject])
                AddSortedEdge(s, head, edge, dy);
        // Ordered once per scanbeam; crossings at the same height keep the
        // order they were found in.
        if (!g_plainForm)
            std::stable_sort(s.crossings.begin(), s.crossings.end(),
                             [](const Crossing& a, const Crossing& b) { return a.y < b.y; });

        // Crossings must be handled from the bottom up, so that the two edges or their bundles are
        // neighbours in the active list when they are exchanged.
        for (const Crossing& c : s.crossings) {
            ClipEdge* e0 = c.e0;
            ClipEdge* e1 = c.e1;
            if ((e0->bundle[kAbove][kClip] || e0->bundle[kAbove][kSubject]) &&
                (e1->bundle[kAbove][kClip] || e1->bundle[kAbove][kSubject])) {
                PartialPolygon* p = e0->out[kAbove];
                PartialPolygon* q = e1->out[kAbove];
                const double ix = c.x, iy = c.y + yb;
                // Inside or outside for the area between the two edges below the crossing, read
                // from the right of e0 or the left of e1, whichever edge belongs to polygon k.
                int in[2];
                for (int k = 0; k < 2; ++k)
                    in[k] = (e0->bundle[kAbove][k] && !e0->side[k]) ||
                            (e1->bundle[kAbove][k] && e1->side[k]) ||
                            (!e0->bundle[kAbove][k] && !e1->bundle[kAbove][k] && e0->side[k] &&
                             e1->side[k]);
                // The case numbers match those used along the scan line, but the areas are turned:
                // tr is below the crossing, br left, tl right and bl above. Sum 1 therefore closes
                // a polygon at the crossing and sum 8 opens one.
                const int tr = in[kClip] && in[kSubject];
                const int tl = (in[kClip] ^ e1->bundle[kAbove][kClip]) &&
                               (in[kSubject] ^ e1->bundle[kAbove][kSubject]);
                const int br = (in[kClip] ^ e0->bundle[kAbove][kClip]) &&
                               (in[kSubject] ^ e0->bundle[kAbove][kSubject]);
                const int bl =
                    (in[kClip] ^ e1->bundle[kAbove][kClip] ^ e0->bundle[kAbove][kClip]) &&
                    (in[kSubject] ^ e1->bundle[kAbove][kSubject] ^ e0->bundle[kAbove][kSubject]);
                switch (tr + (tl << 1) + (br << 2) + (bl << 3)) {
                    case 7:
                    case 8:
                        StartPolygon(s, e0, ix, iy);
                        e1->out[kAbove] = e0->out[kAbove];
                        break;
                    case 4:
                        // In this switch, an edge with no open polygon leaves the case without
                        // effect, and the outputs stay as they were.
                        if (p) {
                            AddRight(s, p, ix, iy);
                            e1->out[kAbove] = p;
                            e0->out[kAbove] = nullptr;
                        }
                        break;
                    case 2:
                        if (q) {
                            AddLeft(s, q, ix, iy);
                            e0->out[kAbove] = q;
                            e1->out[kAbove] = nullptr;
                        }
                        break;
                    case 1:
                        if (p && q) {
                            AddLeft(s, p, ix, iy);
                            JoinRight(s, p, q);
                            e0->out[kAbove] = nullptr;
                            e1->out[kAbove] = nullptr;
                        }
                        break;
                    case 11:
                        if (p) {
                            AddLeft(s, p, ix, iy);
                            e1->out[kAbove] = p;
                            e0->out[kAbove] = nullptr;
                        }
                        break;
                    case 13:
                        if (q) {
                            AddRight(s, q, ix, iy);
                            e0->out[kAbove] = q;
                            e1->out[kAbove] = nullptr;
                        }
                        break;
                    case 14:
                        if (p && q) {
                            AddRight(s, p, ix, iy);
                            JoinLeft(s, p, q);
                            e0->out[kAbove] = nullptr;
                            e1->out[kAbove] = nullptr;
                        }
                        break;
                    case 6:
                        if (p && q) {
                            AddRight(s, p, ix, iy);
                            JoinLeft(s, p, q);
                            StartPolygon(s, e0, ix, iy);
                            e1->out[kAbove] = e0->out[kAbove];
                        }
                        break;
                    case 9:
                        if (p && q) {
                            AddLeft(s, p, ix, iy);
                            JoinRight(s, p, q);
                            StartPolygon(s, e0, ix, iy);
                            e1->out[kAbove] = e0->out[kAbove];
                        }
                        break;
                    default:
                        break;
                }
            }
            // Each edge now has the other on its opposite side, so its left parity changes for
            // whichever polygons the other borders.
            for (int k = 0; k < 2; ++k) {
                const int a0 = e0->bundle[kAbove][k], a1 = e1->bundle[kAbove][k];
                if (a0) e1->side[k] = !e1->side[k];
                if (a1) e0->side[k] = !e0->side[k];
            }

            // e1 moves to just before e0's bundle.
            ClipEdge* pe = e0->prev;
            ClipEdge* ne = e1->next;
            if (ne) ne->prev = e0;
            // Steps back over the tails of e0, so that pe ends as the edge before the whole
            // bundle, or null if the bundle heads the list.
            if (e0->state[kAbove] == kBundleHead && pe) {
                for (;;) {
                    pe = pe->prev;
                    if (!pe || pe->state[kAbove] != kBundleTail) break;
                }
            }
            // The span moved runs from e0->next to e1, so the tails of e1 travel with it. e0->next
            // is read until the end and must therefore be overwritten last.
            if (!pe) {
                aet->prev = e1;
                e1->next = aet;
                aet = e0->next;
            } else {
                pe->next->prev = e1;
                e1->next = pe->next;
                pe->next = e0->next;
            }
            e0->next->prev = pe;
            e1->next->prev = e1;
            e0->next = ne;
        }

        for (ClipEdge *edge = aet, *ne = nullptr; edge; edge = ne) {
            ne = edge->next;
            ClipEdge* succ = edge->succ;
            // The successor takes the exact place of the finished edge in the list and inherits
            // its state as its lower side. An edge with no successor stays in, so that the next
            // line can put out its top vertex before dropping it.
            if (edge->top.y == yt && succ) {
                succ->out[kBelow] = edge->out[kAbove];
                succ->state[kBelow] = edge->state[kAbove];
                succ->bundle[kBelow][kClip] = edge->bundle[kAbove][kClip];
                succ->bundle[kBelow][kSubject] = edge->bundle[kAbove][kSubject];
                ClipEdge* pe = edge->prev;
                if (pe)
                    pe->next = succ;
                else
                    aet = succ;
                if (ne) ne->prev = succ;
                succ->prev = pe;
                succ->next = ne;
            } else {
                edge->out[kBelow] = edge->out[kAbove];
                edge->state[kBelow] = edge->state[kAbove];
                edge->bundle[kBelow][kClip] = edge->bundle[kAbove][kClip];
                edge->bundle[kBelow][kSubject] = edge->bundle[kAbove][kSubject];
                edge->xb = edge->xt;
            }
            // Cleared so that the next line starts with no output above until a case assigns one.
            edge->out[kAbove] = nullptr;
        }
    }
}

// The result's arrays, made in full before anything is released.
bool Assemble(Sweep& s, ClipPolygon& out)
{
    int count = 0;
    for (PartialPolygon* p = s.outList; p; p = p->next) {
        // Merged polygons were made inactive, so each vertex list is counted once, through its
        // owner.
        if (!p->active) continue;
        int n = 0;
        for (PartialVertex* v = Root(p)->left; v; v = v->next) ++n;
        if (n > 2) {
            p->active = n;
            ++count;
        } else {
            p->active = 0;
        }
    }
    if (count == 0) return true;
    out.holes = static_cast<int*>(Allocate(sizeof(int) * static_cast<size_t>(count)));
    out.contours =
        static_cast<ClipContour*>(Allocate(sizeof(ClipContour) * static_cast<size_t>(count)));
    if (!out.holes || !out.contours) {
        std::free(out.holes);
        std::free(out.contours);
        out = ClipPolygon();
        return false;
    }
    int c = 0;
    for (PartialPolygon* p = s.outList; p; p = p->next) {
        if (!p->active) continue;
        PartialPolygon* r = Root(p);
        ClipVertex* v =
            static_cast<ClipVertex*>(Allocate(sizeof(ClipVertex) * static_cast<size_t>(p->active)));
        if (!v) {
            // Only the first c contours have been filled in, so the count is set to c before the
            // release reads them.
            out.count = c;
            ClipFreePolygon(&out);
            return false;
        }
        out.holes[c] = r->hole;
        out.contours[c] = {p->active, v};
        // Filled from the back, which reverses the list order. The list from the square above,
        // (10,10), (0,10), (0,0), (10,0), comes out as (10,0), (0,0), (0,10), (10,10).
        int at = p->active - 1;
        for (PartialVertex* q = r->left; q; q = q->next, --at) v[at] = {q->x, q->y};
        ++c;
        out.count = c;
    }
    return true;
}

}  // namespace

// Puts subject minus clip into result, which must hold a valid or empty polygon on entry because
// its old contents are freed. On false a separate result is left empty, while one that is also an
// input keeps its contents.
bool ClipDifference(ClipPolygon* subject, ClipPolygon* clip, ClipPolygon* result)
{
    if (!Finite(*subject) || !Finite(*clip)) {
        if (result != subject && result != clip) ClipFreePolygon(result);
        return false;
    }
    ClipPolygon out;
    bool ok = true;
    if (subject->count > 0) {
        try {
            Sweep s;
            std::vector<char> skipSubject(static_cast<size_t>(subject->count), 0);
            std::vector<char> skipClip(static_cast<size_t>(clip->count), 0);
            if (clip->count > 0) {
                std::vector<Box> boxes;
                for (int c = 0; c < subject->count; ++c)
                    boxes.push_back(ContourBox(subject->contours[c]));
                // A clip contour whose box meets no subject contour cannot remove anything, so it
                // is kept out of the sweep to save work.
                for (int c = 0; c < clip->count; ++c) {
                    const Box b = ContourBox(clip->contours[c]);
                    bool overlap = false;
                    for (const Box& sb : boxes)
                        if ((overlap = Overlap(sb, b))) break;
                    skipClip[static_cast<size_t>(c)] = !overlap;
                }
            }
            BuildMinima(s, *subject, kSubject, skipSubject);
            if (clip->count > 0) BuildMinima(s, *clip, kClip, skipClip);
            // No minimum means that the contours had no rising edge, such as a subject lying flat
            // on one height, and the result stays empty.
            if (s.lmt) {
                std::vector<double> sbt(s.scanbeams.begin(), s.scanbeams.end());
                s.scanbeams.clear();
                RunSweep(s, sbt);
                ok = Assemble(s, out);
            }
        } catch (const std::bad_alloc&) {
            ClipFreePolygon(&out);
            ok = false;
        }
    }
    if (!ok) {
        if (result != subject && result != clip) ClipFreePolygon(result);
        return false;
    }
    // Freed only now, after the inputs have been read for the last time, which is what lets result
    // be the subject or the clip.
    ClipFreePolygon(result);
    *result = out;
    return true;
}
