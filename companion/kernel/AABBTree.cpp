#include "companion/kernel/AABBTree.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include <emmintrin.h>

#include "platform/core/Archive.h"

namespace aabb {

namespace {
constexpr int kVersionMarker = 666;
constexpr int kRecordMarker = 6666;
constexpr unsigned int kRecordBytes = 120;
// Dimension, free list, periodic flag, skin and the five counts of the trailer.
constexpr unsigned int kTrailerMinBytes = 4 + 4 + 1 + 8 + 5 * 4;

void Report(const char* message)
{
    std::fprintf(stderr, "%s\n", message);
}

[[noreturn]] void Damaged()
{
    AfxThrowArchiveException(CArchiveException::badIndex);
}

// A count read from the archive must fit in what is left of it.
unsigned int ReadCount(CArchive& ar, unsigned int itemBytes)
{
    int n = 0;
    ar >> n;
    if (n < 0 || static_cast<ULONGLONG>(n) * itemBytes > ar.BytesLeft())
        AfxThrowArchiveException(CArchiveException::endOfFile);
    return static_cast<unsigned int>(n);
}

unsigned int ReadId(CArchive& ar, unsigned int poolSize)
{
    unsigned int id = 0;
    ar >> id;
    if (id != NULL_NODE && id >= poolSize) Damaged();
    return id;
}

void ReadPair(CArchive& ar, double v[2])
{
    int n = 0;
    ar >> n;
    // Boxes hold two axes; the system never writes anything else.
    if (n != 2) Damaged();
    ar >> v[0] >> v[1];
}

void WritePair(CArchive& ar, const double v[2])
{
    ar << 2 << v[0] << v[1];
}

double At(const std::vector<double>& v, unsigned int i)
{
    return i < v.size() ? v[i] : 0.0;
}
}  // namespace

AABB::AABB(const double lower[2], const double upper[2])
{
    for (int i = 0; i < 2; ++i) {
        lowerBound[i] = lower[i];
        upperBound[i] = upper[i];
    }
    Refresh();
}

void AABB::Refresh()
{
    surfaceArea = 2.0 * ((upperBound[0] - lowerBound[0]) + (upperBound[1] - lowerBound[1]));
    for (int i = 0; i < 2; ++i) centre[i] = lowerBound[i] + 0.5 * (upperBound[i] - lowerBound[i]);
}

bool AABB::Overlaps(const AABB& o) const
{
    for (int i = 0; i < 2; ++i) {
        if (o.upperBound[i] < lowerBound[i] || o.lowerBound[i] > upperBound[i]) return false;
    }
    return true;
}

namespace {
// Merge(a, b).surfaceArea, to the bit, without the merged box's centre.
template <class A, class B>
double MergedPerimeter(const A& a, const B& b)
{
    const double w = std::max(a.upperBound[0], b.upperBound[0]) -
                     std::min(a.lowerBound[0], b.lowerBound[0]);
    const double h = std::max(a.upperBound[1], b.upperBound[1]) -
                     std::min(a.lowerBound[1], b.lowerBound[1]);
    return 2.0 * (w + h);
}
}  // namespace

namespace {
// std::min(a, b) and std::max(a, b) on both lanes, to the bit: minpd (maxpd)
// gives its second operand unless the first is strictly less (greater), and
// std::min (std::max) keeps a unless b is. Ties, NaNs and zeros of either
// sign come out as they do there.
inline __m128d MinOf(__m128d a, __m128d b)
{
    return _mm_min_pd(b, a);
}

inline __m128d MaxOf(__m128d a, __m128d b)
{
    return _mm_max_pd(b, a);
}

// Refresh's perimeter, as Refresh writes it.
template <class B>
inline double Perimeter(const B& m)
{
    return 2.0 * ((m.upperBound[0] - m.lowerBound[0]) + (m.upperBound[1] - m.lowerBound[1]));
}

// Refresh's centre, as Refresh writes it.
inline double CentreOf(double lower, double upper)
{
    return lower + 0.5 * (upper - lower);
}

// Merge, inlined where the tree climbs: the bounds, then Refresh's sums as
// Refresh writes them. The pool's boxes leave the centre out.
template <class M, class A, class B>
inline void MergeInto(M& m, const A& a, const B& b)
{
    for (int i = 0; i < 2; ++i) {
        m.lowerBound[i] = std::min(a.lowerBound[i], b.lowerBound[i]);
        m.upperBound[i] = std::max(a.upperBound[i], b.upperBound[i]);
    }
    m.surfaceArea = Perimeter(m);
    if constexpr (std::is_same_v<M, AABB>)
        for (int i = 0; i < 2; ++i) m.centre[i] = CentreOf(m.lowerBound[i], m.upperBound[i]);
}

template <class B>
bool Ordered(const B& b)
{
    return !std::isnan(b.lowerBound[0]) && !std::isnan(b.lowerBound[1]) &&
           !std::isnan(b.upperBound[0]) && !std::isnan(b.upperBound[1]);
}

template <class B>
bool SameBits(const B& a, const B& b)
{
    return std::memcmp(&a, &b, sizeof(B)) == 0;
}

bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Both lanes against two aligned doubles, bit for bit.
inline bool SameBits(__m128d a, const double* b)
{
    const __m128i eq =
        _mm_cmpeq_epi32(_mm_castpd_si128(a), _mm_load_si128(reinterpret_cast<const __m128i*>(b)));
    return _mm_movemask_epi8(eq) == 0xffff;
}
}  // namespace

AABB Merge(const AABB& a, const AABB& b)
{
    AABB m;
    MergeInto(m, a, b);
    return m;
}

const zarn::RuntimeClass AABBTree::classAABBTree("AABBTree", 1, &AABBTree::CreateObject);

zarn::SerialObject* AABBTree::CreateObject()
{
    return new AABBTree(2, 0.05, 3);
}

AABBTree::AABBTree(unsigned int dimension, double skinThickness, unsigned int capacity)
    : m_dimension(dimension), m_skinThickness(skinThickness)
{
    // Ending the process here would lose every unsaved drawing: say so and
    // make the only kind of tree the companion uses.
    if (dimension < 2 || dimension > 3) {
        Report("[ERROR]: Invalid dimensionality!");
        m_dimension = 2;
    }
    // An empty pool could never double.
    m_nodeCapacity = std::max(capacity, 1u);
    m_periodicity.assign(m_dimension, false);
    Reserve(m_nodeCapacity);
    m_freeList = 0;
}

static_assert(sizeof(AABB) == 7 * sizeof(double), "SameBits compares whole boxes");

void AABBTree::Reserve(size_t capacity)
{
    static_assert(sizeof(Hot) == 64, "a descent reads one cache line of each child");
    m_hot.reserve(capacity);
    m_cold.reserve(capacity);
}

void AABBTree::GrowPool()
{
    // Every node is in use, so the new half is the whole free list.
    m_nodeCapacity *= 2;
    Reserve(m_nodeCapacity);
    m_freeList = m_nodeCount;
}

// Inlined where the tree files a box; the pool's doubling stays out of line.
[[gnu::always_inline]] inline unsigned int AABBTree::AllocateNode()
{
    if (m_freeList == NULL_NODE) [[unlikely]]
        GrowPool();
    const unsigned int id = m_freeList;
    ++m_nodeCount;
    if (id == m_hot.size()) {
        // The first node of the fresh tail, made now rather than when the
        // pool grew: nothing had read it, and untouched memory costs nothing.
        // It comes without links, box or centre of its own: only its height
        // is not a fresh node's.
        const unsigned int next = id + 1 < m_nodeCapacity ? id + 1 : NULL_NODE;
        m_hot.emplace_back().height = 0;
        m_cold.emplace_back().next = next;
        m_freeList = next;
        return id;
    }
    Hot& n = m_hot[id];
    m_freeList = m_cold[id].next;
    n.parent = n.left = n.right = NULL_NODE;
    n.height = 0;
    n.ownCentre = false;  // every caller writes the box next
    return id;
}

void AABBTree::FreeNode(unsigned int id)
{
    m_cold[id].next = m_freeList;
    Hot& n = m_hot[id];
    n.height = -1;
    if (n.leaning) {
        n.leaning = false;
        --m_leaningCount;
    }
    m_freeList = id;
    --m_nodeCount;
}

void AABBTree::Centre(unsigned int id, double centre[2]) const
{
    const Hot& n = m_hot[id];
    if (n.ownCentre) {
        centre[0] = m_ownCentres[id][0];
        centre[1] = m_ownCentres[id][1];
        return;
    }
    for (int i = 0; i < 2; ++i) centre[i] = CentreOf(n.box.lowerBound[i], n.box.upperBound[i]);
}

Node AABBTree::GetNode(unsigned int id) const
{
    CloseLeafGaps();
    Node out;
    if (id >= m_hot.size()) {
        // Not taken yet: a fresh node on the free list's tail.
        out.next = id + 1 < m_nodeCapacity ? id + 1 : NULL_NODE;
        out.aabb.Refresh();
        return out;
    }
    const Hot& n = m_hot[id];
    for (int i = 0; i < 2; ++i) {
        out.aabb.lowerBound[i] = n.box.lowerBound[i];
        out.aabb.upperBound[i] = n.box.upperBound[i];
    }
    out.aabb.surfaceArea = n.box.surfaceArea;
    Centre(id, out.aabb.centre);
    out.parent = n.parent;
    out.next = m_cold[id].next;
    out.left = n.left;
    out.right = n.right;
    out.height = n.height;
    out.position = n.position;
    out.leaning = n.leaning;
    out.ref = m_cold[id].ref;
    return out;
}

unsigned int AABBTree::InsertParticle(std::vector<double>& lower, std::vector<double>& upper,
                                      const ElementRef& ref)
{
    if (lower.size() != m_dimension || upper.size() != m_dimension) {
        Report("[ERROR]: Dimensionality mismatch!");
        return NULL_NODE;
    }
    return Insert(lower.data(), upper.data(), ref);
}

unsigned int AABBTree::InsertParticle(const double lower[2], const double upper[2],
                                      const ElementRef& ref)
{
    if (m_dimension != 2) {
        Report("[ERROR]: Dimensionality mismatch!");
        return NULL_NODE;
    }
    double widened[2] = {upper[0], upper[1]};
    return Insert(lower, widened, ref);
}

unsigned int AABBTree::Insert(const double lower[2], double upper[2], const ElementRef& ref)
{
    // The bounds are taken axis by axis as they are widened, into locals:
    // the pool's stores could otherwise alias them and the skin.
    double lo[2], up[2];
    for (int i = 0; i < 2; ++i) {
        if (lower[i] == upper[i]) upper[i] += 1e-6;
        if (!(lower[i] < upper[i])) upper[i] += 1e-5;
        lo[i] = lower[i];
        up[i] = upper[i];
    }
    const double skin = m_skinThickness;
    const unsigned int id = AllocateNode();
    Hot& n = m_hot[id];
    for (int i = 0; i < 2; ++i) {
        const double size = up[i] - lo[i];
        n.box.lowerBound[i] = lo[i] - skin * size;
        n.box.upperBound[i] = up[i] + skin * size;
    }
    n.box.surfaceArea = Perimeter(n.box);
    m_boxesOrdered = m_boxesOrdered && Ordered(n.box);
    n.height = 0;
    ElementRef& r = m_cold[id].ref;
    r = ref;
    r.leafId = id;
    InsertLeaf(id);
    m_leaves.push_back(id);
    m_hot[id].position = static_cast<unsigned int>(m_leaves.size() - 1);
    return id;
}

void AABBTree::ReserveLeaves(unsigned int leaves)
{
    const unsigned long long needed = m_nodeCount + 2ull * leaves;
    unsigned long long capacity = m_nodeCapacity;
    while (capacity < needed) capacity *= 2;
    if (capacity > m_hot.max_size() || capacity > m_cold.max_size()) return;
    Reserve(static_cast<size_t>(capacity));
}

bool AABBTree::UpdateParticle(unsigned int id, std::vector<double>& lower,
                              std::vector<double>& upper)
{
    if (!IsLeafInTree(id)) return false;
    // A wrong length used to end the process; the caller keeps its old box.
    if (lower.size() != m_dimension || upper.size() != m_dimension) {
        Report("[ERROR]: Dimensionality mismatch!");
        return false;
    }
    return Update(id, lower.data(), upper.data());
}

bool AABBTree::UpdateParticle(unsigned int id, const double lower[2], const double upper[2])
{
    if (!IsLeafInTree(id)) return false;
    if (m_dimension != 2) {
        Report("[ERROR]: Dimensionality mismatch!");
        return false;
    }
    double widened[2] = {upper[0], upper[1]};
    return Update(id, lower, widened);
}

bool AABBTree::Update(unsigned int id, const double lower[2], double upper[2])
{
    double size[2];
    for (int i = 0; i < 2; ++i) {
        if (lower[i] == upper[i]) upper[i] += 1e-5;
        if (!(lower[i] < upper[i]))
            Report("[ERROR]: AABB lower bound is greater than the upper bound!");
        size[i] = upper[i] - lower[i];
    }
    RemoveLeaf(id);
    Hot& n = m_hot[id];
    for (int i = 0; i < 2; ++i) {
        n.box.lowerBound[i] = lower[i] - m_skinThickness * size[i];
        n.box.upperBound[i] = upper[i] + m_skinThickness * size[i];
    }
    n.box.surfaceArea = Perimeter(n.box);
    n.ownCentre = false;
    m_boxesOrdered = m_boxesOrdered && Ordered(n.box);
    InsertLeaf(id);
    return true;
}

void AABBTree::RemoveParticle(unsigned int id)
{
    if (!IsLeafInTree(id)) return;
    const unsigned int slot = m_hot[id].position;
    RemoveLeaf(id);
    FreeNode(id);
    m_leaves[slot] = NULL_NODE;
    if (m_removed.empty() || slot < m_firstGap) m_firstGap = slot;
    m_removed.emplace_back(id, slot);
    // Closing the gaps once half the slots are empty keeps the list in
    // proportion to the tree at a constant cost per removal.
    if (m_removed.size() > m_leaves.size() / 2) CloseLeafGaps();
}

void AABBTree::CloseLeafGaps() const
{
    if (m_removed.empty()) return;
    const size_t first = m_firstGap;
    // A leaf's position when it left is its slot less the gaps made before it
    // below its slot: counted with a Fenwick tree over the slots from first on.
    std::vector<unsigned int> below(m_leaves.size() - first + 1, 0);
    for (const auto& [id, slot] : m_removed) {
        const size_t at = slot - first + 1;
        unsigned int earlier = 0;
        for (size_t i = at - 1; i > 0; i &= i - 1) earlier += below[i];
        for (size_t i = at; i < below.size(); i += i & (~i + 1)) ++below[i];
        // A node filed again as a leaf takes its new position below.
        if (!IsLeafInTree(id)) m_hot[id].position = slot - earlier;
    }
    size_t to = first;
    for (size_t from = first; from < m_leaves.size(); ++from) {
        const unsigned int id = m_leaves[from];
        if (id == NULL_NODE) continue;
        m_hot[id].position = static_cast<unsigned int>(to);
        m_leaves[to++] = id;
    }
    m_leaves.resize(to);
    m_removed.clear();
}

void AABBTree::InsertLeaf(unsigned int leaf)
{
    if (m_root == NULL_NODE) {
        m_root = leaf;
        m_hot[leaf].parent = NULL_NODE;
        return;
    }
    const Box leafBox = m_hot[leaf].box;
    unsigned int index = m_root;
    if (m_boxesOrdered) {
        // Without NaN bounds min and max do not care for their operands'
        // order (zeros of either sign compare equal), so a child's merge
        // with the leaf is also the next step's node merge: two per step.
        double c = MergedPerimeter(m_hot[index].box, leafBox);
        const __m128d leafLower = _mm_loadu_pd(leafBox.lowerBound);
        const __m128d leafUpper = _mm_loadu_pd(leafBox.upperBound);
        // MergedPerimeter(child, leaf)'s width and height, one lane each.
        auto extents = [&](const Box& b) {
            return _mm_sub_pd(MaxOf(_mm_load_pd(b.upperBound), leafUpper),
                              MinOf(_mm_load_pd(b.lowerBound), leafLower));
        };
        const Hot* const pool = m_hot.data();
        for (;;) {
            const Hot& n = pool[index];
            if (n.IsLeaf()) break;
            const unsigned int left = n.left, right = n.right;
            const Hot& l = pool[left];
            const Hot& r = pool[right];
            // Each side's own perimeter, lane 0 the left. A leaf's cost takes
            // none off: x - 0.0 is x.
            __m128d own = _mm_setzero_pd();
            // Both sides' children, asked for before the costs choose a side.
            if (!l.IsLeaf()) {
                __builtin_prefetch(&pool[l.left]);
                __builtin_prefetch(&pool[l.right]);
                own = _mm_loadl_pd(own, &l.box.surfaceArea);
            }
            if (!r.IsLeaf()) {
                __builtin_prefetch(&pool[r.left]);
                __builtin_prefetch(&pool[r.right]);
                own = _mm_loadh_pd(own, &r.box.surfaceArea);
            }
            // Both sides at once, lane 0 the left: 2.0 * (w + h) each.
            const __m128d el = extents(l.box), er = extents(r.box);
            __m128d merged = _mm_add_pd(_mm_unpacklo_pd(el, er), _mm_unpackhi_pd(el, er));
            merged = _mm_mul_pd(_mm_set1_pd(2.0), merged);
            const double cost = 2.0 * c;
            const double inheritance = 2.0 * (c - n.box.surfaceArea);
            const __m128d costs = _mm_add_pd(_mm_sub_pd(merged, own), _mm_set1_pd(inheritance));
            const double costLeft = _mm_cvtsd_f64(costs);
            const double costRight = _mm_cvtsd_f64(_mm_unpackhi_pd(costs, costs));
            if (costLeft > cost && costRight > cost) break;
            const bool goLeft = costRight > costLeft;
            index = goLeft ? left : right;
            c = _mm_cvtsd_f64(goLeft ? merged : _mm_unpackhi_pd(merged, merged));
        }
    }
    while (!m_boxesOrdered && !m_hot[index].IsLeaf()) {
        const Hot& n = m_hot[index];
        const double s = n.box.surfaceArea;
        const double c = MergedPerimeter(n.box, leafBox);
        const double cost = 2.0 * c;
        const double inheritance = 2.0 * (c - s);
        auto childCost = [&](unsigned int child) {
            const Hot& ch = m_hot[child];
            const double merged = MergedPerimeter(leafBox, ch.box);
            return ch.IsLeaf() ? merged + inheritance : merged - ch.box.surfaceArea + inheritance;
        };
        const double costLeft = childCost(n.left);
        const double costRight = childCost(n.right);
        if (costLeft > cost && costRight > cost) break;
        index = costRight > costLeft ? n.left : n.right;
    }
    const unsigned int sibling = index;
    const unsigned int oldParent = m_hot[sibling].parent;
    const unsigned int newParent = AllocateNode();  // may move the pool
    Hot& np = m_hot[newParent];
    // Its box is the refit's first write: no need for one here.
    np.parent = oldParent;
    np.height = m_hot[sibling].height + 1;
    if (oldParent != NULL_NODE) {
        if (m_hot[oldParent].left == sibling)
            m_hot[oldParent].left = newParent;
        else
            m_hot[oldParent].right = newParent;
    } else {
        m_root = newParent;
    }
    np.left = sibling;
    np.right = leaf;
    m_hot[sibling].parent = newParent;
    m_hot[leaf].parent = newParent;
    // The old parent saw the sibling, not this new node.
    RefitFrom(m_hot[leaf].parent, false);
}

inline void AABBTree::NoteLeaning(unsigned int id)
{
    Hot& n = m_hot[id];
    const bool leaning = !n.IsLeaf() && n.height >= 2 &&
                         std::abs(m_hot[n.right].height - m_hot[n.left].height) > 1;
    if (leaning == n.leaning) return;
    n.leaning = leaning;
    if (leaning)
        ++m_leaningCount;
    else
        --m_leaningCount;
}

inline bool AABBTree::AnyLeaningFrom(unsigned int id) const
{
    if (m_leaningCount == 0) return false;
    for (; id != NULL_NODE; id = m_hot[id].parent)
        if (m_hot[id].leaning) return true;
    return false;
}

// The higher child takes a's place with a as its left child; of its own two
// children it keeps the higher one and hands the other to a. Inlined into
// the climb, its one caller.
[[gnu::always_inline]] inline unsigned int AABBTree::RotateUp(unsigned int a, bool rightHigh)
{
    Hot& na = m_hot[a];
    const unsigned int up = rightHigh ? na.right : na.left;
    const unsigned int stay = rightHigh ? na.left : na.right;
    Hot& nu = m_hot[up];
    auto height = [&](unsigned int id) { return m_hot[id].height; };
    const unsigned int f = nu.left;
    const unsigned int g = nu.right;
    nu.left = a;
    nu.parent = na.parent;
    na.parent = up;
    if (nu.parent == NULL_NODE)
        m_root = up;
    else if (m_hot[nu.parent].left == a)
        m_hot[nu.parent].left = up;
    else
        m_hot[nu.parent].right = up;
    const bool keepF = height(f) > height(g);
    const unsigned int kept = keepF ? f : g;
    const unsigned int handed = keepF ? g : f;
    nu.right = kept;
    (rightHigh ? na.right : na.left) = handed;
    m_hot[handed].parent = a;
    MergeInto(na.box, m_hot[stay].box, m_hot[handed].box);
    MergeInto(nu.box, na.box, m_hot[kept].box);
    na.ownCentre = nu.ownCentre = false;
    na.height = 1 + std::max(height(stay), height(handed));
    nu.height = 1 + std::max(na.height, height(kept));
    return up;
}

// Climbs from index to the root, balancing and refitting each node. Once a
// node comes out with the height and box its parent last saw, nothing above
// can change unless a node there leans: the climb stops.
void AABBTree::RefitFrom(unsigned int index, bool parentSawNode)
{
    const bool boxesMerged = m_boxesMerged;
    Hot* const pool = m_hot.data();  // a refit takes no nodes
    while (index != NULL_NODE) {
        Hot& n = pool[index];
        // The climb only ever passes inner nodes.
        const unsigned int left = n.left, right = n.right;
        const int seenHeight = n.height;
        const int leftHeight = pool[left].height, rightHeight = pool[right].height;
        const int balance = rightHeight - leftHeight;
        if (seenHeight >= 2 && (balance > 1 || balance < -1)) [[unlikely]] {
            // A node whose children's heights differ by more than one turns.
            const Box seenBox = n.box;
            // A loaded centre that is not its bounds' differs from any merge's.
            const bool seenOwnCentre = n.ownCentre;
            // The turn leaves the node that took index's place refitted.
            const unsigned int at = RotateUp(index, balance > 1);
            const Hot& t = pool[at];
            NoteLeaning(at);
            NoteLeaning(index);
            if (parentSawNode && boxesMerged && t.height == seenHeight && !seenOwnCentre &&
                SameBits(t.box, seenBox) && !AnyLeaningFrom(t.parent))
                return;
            parentSawNode = true;
            index = t.parent;
            continue;
        }
        // MergeInto, both axes at once.
        const Hot& l = pool[left];
        const Hot& r = pool[right];
        const __m128d lower = MinOf(_mm_load_pd(l.box.lowerBound), _mm_load_pd(r.box.lowerBound));
        const __m128d upper = MaxOf(_mm_load_pd(l.box.upperBound), _mm_load_pd(r.box.upperBound));
        const __m128d extent = _mm_sub_pd(upper, lower);
        const double area =
            2.0 * (_mm_cvtsd_f64(extent) + _mm_cvtsd_f64(_mm_unpackhi_pd(extent, extent)));
        const int height = 1 + std::max(leftHeight, rightHeight);
        const bool same = parentSawNode && boxesMerged && height == seenHeight && !n.ownCentre &&
                          SameBits(lower, n.box.lowerBound) && SameBits(upper, n.box.upperBound) &&
                          SameBits(area, n.box.surfaceArea);
        _mm_store_pd(n.box.lowerBound, lower);
        _mm_store_pd(n.box.upperBound, upper);
        n.box.surfaceArea = area;
        n.height = height;
        n.ownCentre = false;
        // NoteLeaning, from the heights at hand.
        const bool leaning = height >= 2 && (balance > 1 || balance < -1);
        if (leaning != n.leaning) [[unlikely]] {
            n.leaning = leaning;
            if (leaning)
                ++m_leaningCount;
            else
                --m_leaningCount;
        }
        if (same && !AnyLeaningFrom(n.parent)) return;
        parentSawNode = true;
        index = n.parent;
    }
}

void AABBTree::RemoveLeaf(unsigned int leaf)
{
    if (leaf == m_root) {
        m_root = NULL_NODE;
        return;
    }
    const unsigned int parent = m_hot[leaf].parent;
    const unsigned int grandParent = m_hot[parent].parent;
    const unsigned int sibling =
        m_hot[parent].left == leaf ? m_hot[parent].right : m_hot[parent].left;
    if (grandParent != NULL_NODE) {
        if (m_hot[grandParent].left == parent)
            m_hot[grandParent].left = sibling;
        else
            m_hot[grandParent].right = sibling;
        m_hot[sibling].parent = grandParent;
        FreeNode(parent);
        RefitFrom(grandParent, true);
    } else {
        m_root = sibling;
        m_hot[sibling].parent = NULL_NODE;
        FreeNode(parent);
    }
}

std::vector<ElementRef> AABBTree::Query(const AABB& box)
{
    std::vector<ElementRef> out;
    const auto leaves = QueryLeaves(box);
    out.reserve(leaves.size());
    for (unsigned int id : leaves) out.push_back(m_cold[id].ref);
    return out;
}

// A leaf's slot in m_leaves holds it, gaps or not: the leaves found map to
// the same entries their positions did.
std::vector<unsigned int> AABBTree::QueryLeaves(const AABB& box) const
{
    std::vector<unsigned int> found;
    std::vector<unsigned int> stack;
    stack.reserve(256);
    stack.push_back(m_root);
    std::vector<double> separation(2), shift(2);
    while (!stack.empty()) {
        const unsigned int id = stack.back();
        stack.pop_back();
        if (id == NULL_NODE) continue;
        const Hot& n = m_hot[id];
        Box copy = n.box;
        if (m_isPeriodic) {
            double centre[2];
            Centre(id, centre);
            for (int i = 0; i < 2; ++i) separation[i] = centre[i] - box.centre[i];
            if (MinimumImage(separation, shift)) {
                for (int i = 0; i < 2; ++i) {
                    copy.lowerBound[i] += shift[i];
                    copy.upperBound[i] += shift[i];
                }
            }
        }
        if (copy.upperBound[0] < box.lowerBound[0] || copy.lowerBound[0] > box.upperBound[0] ||
            copy.upperBound[1] < box.lowerBound[1] || copy.lowerBound[1] > box.upperBound[1])
            continue;  // AABB::Overlaps
        if (n.IsLeaf()) {
            __builtin_prefetch(&m_cold[id]);  // its entry, copied once the search is done
            found.push_back(id);
        } else {
            stack.push_back(n.left);
            stack.push_back(n.right);
        }
    }
    return found;
}

bool AABBTree::MinimumImage(std::vector<double>& separation, std::vector<double>& shift) const
{
    bool shifted = false;
    for (unsigned int i = 0; i < 2; ++i) {
        shift[i] = 0.0;
        // A loaded archive may carry fewer limits than axes: such an axis never shifts.
        if (i >= m_negMinImage.size() || i >= m_posMinImage.size()) continue;
        const double size = i < m_periodicity.size() && m_periodicity[i] ? At(m_boxSize, i) : 0.0;
        if (separation[i] < m_negMinImage[i]) {
            separation[i] += size;
            shift[i] = size;
            shifted = true;
        } else if (separation[i] >= m_posMinImage[i]) {
            separation[i] -= size;
            shift[i] = -size;
            shifted = true;
        }
    }
    return shifted;
}

AABB AABBTree::GetAABB(unsigned int id) const
{
    AABB out;
    if (!IsLeafInTree(id)) return out;
    const Hot& n = m_hot[id];
    for (int i = 0; i < 2; ++i) {
        out.lowerBound[i] = n.box.lowerBound[i];
        out.upperBound[i] = n.box.upperBound[i];
    }
    out.surfaceArea = n.box.surfaceArea;
    Centre(id, out.centre);
    return out;
}

ElementRef& AABBTree::GetElementRef(unsigned int id)
{
    if (IsLeafInTree(id)) return m_cold[id].ref;
    m_nullRef.valid = false;
    return m_nullRef;
}

// Free nodes have height -1 and inner nodes children, so this is exactly
// membership of the leaf list; loading refuses any pool where it is not.
bool AABBTree::IsLeafInTree(unsigned int id) const
{
    return id < m_hot.size() && m_hot[id].height == 0 && m_hot[id].left == NULL_NODE;
}

void AABBTree::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        Store(ar);
    else
        Load(ar);
}

void AABBTree::Store(CArchive& ar)
{
    CloseLeafGaps();
    ar << kVersionMarker << static_cast<int>(m_root) << static_cast<int>(m_nodeCount)
       << static_cast<int>(m_nodeCapacity);
    const Hot fresh;
    const Cold freshCold;
    for (unsigned int id = 0; id < m_nodeCapacity; ++id) {
        const bool taken = id < m_hot.size();
        const Hot& n = taken ? m_hot[id] : fresh;
        const Cold& c = taken ? m_cold[id] : freshCold;
        if (taken && c.ref.valid && c.ref.element == nullptr) m_cold[id].ref.valid = false;
        const unsigned int next = taken ? c.next : id + 1 < m_nodeCapacity ? id + 1 : NULL_NODE;
        double centre[2] = {0.0, 0.0};
        if (taken) Centre(id, centre);
        ar << kRecordMarker;
        WritePair(ar, n.box.lowerBound);
        WritePair(ar, n.box.upperBound);
        WritePair(ar, centre);
        ar << n.box.surfaceArea << n.height << n.left << n.right << n.parent << n.position
           << next;
        // The pointer is meaningless in a file and 8 bytes here: a 0 keeps
        // saved files deterministic.
        const ElementRef& r = c.ref;
        ar << r.leafId << 0u << static_cast<unsigned int>(r.valid ? 1 : 0) << r.elementIndex
           << r.contourIndex << r.segmentIndex;
    }
    ar << m_dimension << m_freeList << m_isPeriodic << m_skinThickness;
    ar << static_cast<int>(m_periodicity.size());
    for (bool b : m_periodicity) ar << b;
    for (const auto* v : {&m_boxSize, &m_negMinImage, &m_posMinImage}) {
        ar << static_cast<int>(v->size());
        for (double d : *v) ar << d;
    }
    ar << static_cast<int>(m_leaves.size());
    for (unsigned int id : m_leaves) ar << id;
}

void AABBTree::Load(CArchive& ar)
{
    int marker = 0;
    ar >> marker;  // not checked: the version never changed
    unsigned int root = 0, nodeCount = 0;
    ar >> root >> nodeCount;
    int capacity = 0;
    ar >> capacity;
    if (capacity < 1 ||
        static_cast<ULONGLONG>(capacity) * kRecordBytes + kTrailerMinBytes > ar.BytesLeft())
        AfxThrowArchiveException(CArchiveException::endOfFile);
    const unsigned int n = static_cast<unsigned int>(capacity);
    if (nodeCount > n || (root != NULL_NODE && root >= n)) Damaged();

    std::vector<Node> nodes(n);
    for (Node& node : nodes) {
        ar >> marker;
        ReadPair(ar, node.aabb.lowerBound);
        ReadPair(ar, node.aabb.upperBound);
        ReadPair(ar, node.aabb.centre);
        ar >> node.aabb.surfaceArea >> node.height;
        node.left = ReadId(ar, n);
        node.right = ReadId(ar, n);
        node.parent = ReadId(ar, n);
        ar >> node.position;
        node.next = ReadId(ar, n);
        unsigned int pointer = 0, valid = 0;
        ar >> node.ref.leafId >> pointer >> valid >> node.ref.elementIndex >>
            node.ref.contourIndex >> node.ref.segmentIndex;
        node.ref.valid = (valid & 0xffu) != 0;
        node.ref.element = nullptr;
    }
    unsigned int dimension = 0;
    ar >> dimension;
    if (dimension < 2 || dimension > 3) Damaged();
    const unsigned int freeList = ReadId(ar, n);
    bool periodic = false;
    double skin = 0.0;
    ar >> periodic >> skin;
    std::vector<bool> periodicity(ReadCount(ar, 1));
    for (size_t i = 0; i < periodicity.size(); ++i) {
        bool b = false;
        ar >> b;
        periodicity[i] = b;
    }
    std::vector<double> limits[3];
    for (auto& v : limits) {
        v.resize(ReadCount(ar, 8));
        for (double& d : v) ar >> d;
    }
    std::vector<unsigned int> leaves(ReadCount(ar, 4));
    for (unsigned int& id : leaves) {
        id = ReadId(ar, n);
        if (id == NULL_NODE) Damaged();
    }

    // The pool must be one tree plus one free list: anything else would send
    // queries, insertions or balancing through nodes that are not there.
    enum : char { unseen, inTree, isFree, listed };
    std::vector<char> seen(n, unseen);
    unsigned int reached = 0, leafCount = 0;
    if (root != NULL_NODE) {
        if (nodes[root].parent != NULL_NODE) Damaged();
        std::vector<unsigned int> stack{root};
        while (!stack.empty()) {
            const unsigned int id = stack.back();
            stack.pop_back();
            if (seen[id] != unseen) Damaged();
            seen[id] = inTree;
            ++reached;
            const Node& node = nodes[id];
            if (node.IsLeaf()) {
                if (node.right != NULL_NODE || node.height != 0) Damaged();
                ++leafCount;
                continue;
            }
            if (node.right == NULL_NODE) Damaged();
            for (unsigned int child : {node.left, node.right}) {
                if (nodes[child].parent != id) Damaged();
                stack.push_back(child);
            }
        }
        // Heights drive the rotations, which assume children exist below height 2.
        for (unsigned int id = 0; id < n; ++id) {
            const Node& node = nodes[id];
            if (seen[id] != inTree || node.IsLeaf()) continue;
            if (node.height != 1 + std::max(nodes[node.left].height, nodes[node.right].height))
                Damaged();
        }
    }
    if (reached != nodeCount) Damaged();
    unsigned int freeCount = 0;
    for (unsigned int id = freeList; id != NULL_NODE; id = nodes[id].next) {
        if (seen[id] != unseen || nodes[id].height != -1) Damaged();
        seen[id] = isFree;
        ++freeCount;
    }
    if (freeCount != n - nodeCount || leaves.size() != leafCount) Damaged();
    for (unsigned int i = 0; i < leaves.size(); ++i) {
        const unsigned int id = leaves[i];
        if (seen[id] != inTree || !nodes[id].IsLeaf() || nodes[id].position != i) Damaged();
        seen[id] = listed;
    }

    for (Node& node : nodes) {
        void* element = nullptr;
        if (!m_lookup || !m_lookup(node.ref.contourIndex, node.ref.elementIndex, element) ||
            element == nullptr)
            node.ref.valid = false;
        node.ref.element = element;
    }
    unsigned int leaningCount = 0;
    bool boxesMerged = true;
    for (unsigned int id = 0; id < n; ++id) {
        Node& node = nodes[id];
        node.leaning = false;
        if (seen[id] != inTree || node.IsLeaf()) continue;
        const Node& l = nodes[node.left];
        const Node& r = nodes[node.right];
        node.leaning = node.height >= 2 && std::abs(r.height - l.height) > 1;
        leaningCount += node.leaning ? 1 : 0;
        AABB merged;
        MergeInto(merged, l.aabb, r.aabb);
        if (!SameBits(merged, node.aabb)) boxesMerged = false;
    }
    std::vector<Hot> hot(n);
    std::vector<Cold> cold(n);
    std::vector<std::array<double, 2>> ownCentres;
    for (unsigned int id = 0; id < n; ++id) {
        const Node& node = nodes[id];
        Hot& h = hot[id];
        for (int i = 0; i < 2; ++i) {
            h.box.lowerBound[i] = node.aabb.lowerBound[i];
            h.box.upperBound[i] = node.aabb.upperBound[i];
        }
        h.box.surfaceArea = node.aabb.surfaceArea;
        h.parent = node.parent;
        h.left = node.left;
        h.right = node.right;
        h.height = node.height;
        h.position = node.position;
        h.leaning = node.leaning;
        for (int i = 0; i < 2; ++i)
            if (!SameBits(node.aabb.centre[i],
                          CentreOf(node.aabb.lowerBound[i], node.aabb.upperBound[i])))
                h.ownCentre = true;
        if (h.ownCentre) {
            if (ownCentres.empty()) ownCentres.resize(n);
            ownCentres[id] = {node.aabb.centre[0], node.aabb.centre[1]};
        }
        cold[id].next = node.next;
        cold[id].ref = node.ref;
    }
    m_root = root;
    m_boxesOrdered = std::all_of(nodes.begin(), nodes.end(),
                                 [](const Node& node) { return Ordered(node.aabb); });
    m_hot = std::move(hot);
    m_cold = std::move(cold);
    m_ownCentres = std::move(ownCentres);
    m_leaningCount = leaningCount;
    m_boxesMerged = boxesMerged;
    m_nodeCount = nodeCount;
    m_nodeCapacity = n;
    m_freeList = freeList;
    m_dimension = dimension;
    m_isPeriodic = periodic;
    m_skinThickness = skin;
    m_periodicity = std::move(periodicity);
    m_boxSize = std::move(limits[0]);
    m_negMinImage = std::move(limits[1]);
    m_posMinImage = std::move(limits[2]);
    m_leaves = std::move(leaves);
    m_removed.clear();
    ResolveElementRefs();
}

void AABBTree::ResolveElementRefs()
{
    if (!m_lookup) return;
    for (unsigned int id : m_leaves) {
        ElementRef& ref = m_cold[id].ref;
        if (!ref.valid) continue;
        void* element = nullptr;
        if (m_lookup(ref.contourIndex, ref.elementIndex, element)) ref.element = element;
    }
}

}  // namespace aabb
