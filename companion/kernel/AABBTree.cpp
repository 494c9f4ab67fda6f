#include "companion/kernel/AABBTree.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>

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
double MergedPerimeter(const AABB& a, const AABB& b)
{
    const double w = std::max(a.upperBound[0], b.upperBound[0]) -
                     std::min(a.lowerBound[0], b.lowerBound[0]);
    const double h = std::max(a.upperBound[1], b.upperBound[1]) -
                     std::min(a.lowerBound[1], b.lowerBound[1]);
    return 2.0 * (w + h);
}
}  // namespace

namespace {
// Merge, inlined where the tree climbs: the bounds, then Refresh's sums as
// Refresh writes them.
inline void MergeInto(AABB& m, const AABB& a, const AABB& b)
{
    for (int i = 0; i < 2; ++i) {
        m.lowerBound[i] = std::min(a.lowerBound[i], b.lowerBound[i]);
        m.upperBound[i] = std::max(a.upperBound[i], b.upperBound[i]);
    }
    m.surfaceArea = 2.0 * ((m.upperBound[0] - m.lowerBound[0]) + (m.upperBound[1] - m.lowerBound[1]));
    for (int i = 0; i < 2; ++i)
        m.centre[i] = m.lowerBound[i] + 0.5 * (m.upperBound[i] - m.lowerBound[i]);
}

bool Ordered(const AABB& b)
{
    return !std::isnan(b.lowerBound[0]) && !std::isnan(b.lowerBound[1]) &&
           !std::isnan(b.upperBound[0]) && !std::isnan(b.upperBound[1]);
}

bool SameBits(const AABB& a, const AABB& b)
{
    return std::memcmp(&a, &b, sizeof(AABB)) == 0;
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
    m_nodes.resize(m_nodeCapacity);
    for (unsigned int i = 0; i < m_nodeCapacity; ++i) {
        m_nodes[i].next = i + 1 < m_nodeCapacity ? i + 1 : NULL_NODE;
        m_nodes[i].height = -1;
    }
    m_freeList = 0;
}

unsigned int AABBTree::AllocateNode()
{
    if (m_freeList == NULL_NODE) {
        m_nodeCapacity *= 2;
        m_nodes.resize(m_nodeCapacity);
        for (unsigned int i = m_nodeCount; i < m_nodeCapacity; ++i) {
            m_nodes[i].next = i + 1 < m_nodeCapacity ? i + 1 : NULL_NODE;
            m_nodes[i].height = -1;
        }
        m_freeList = m_nodeCount;
    }
    const unsigned int id = m_freeList;
    Node& n = m_nodes[id];
    m_freeList = n.next;
    n.parent = n.left = n.right = NULL_NODE;
    n.height = 0;
    ++m_nodeCount;
    return id;
}

void AABBTree::FreeNode(unsigned int id)
{
    m_nodes[id].next = m_freeList;
    m_nodes[id].height = -1;
    if (m_nodes[id].leaning) {
        m_nodes[id].leaning = false;
        --m_leaningCount;
    }
    m_freeList = id;
    --m_nodeCount;
}

unsigned int AABBTree::InsertParticle(std::vector<double>& lower, std::vector<double>& upper,
                                      const ElementRef& ref)
{
    if (lower.size() != m_dimension || upper.size() != m_dimension) {
        Report("[ERROR]: Dimensionality mismatch!");
        return NULL_NODE;
    }
    const unsigned int id = AllocateNode();
    Node& n = m_nodes[id];
    double size[2];
    for (int i = 0; i < 2; ++i) {
        if (lower[i] == upper[i]) upper[i] += 1e-6;
        if (!(lower[i] < upper[i])) upper[i] += 1e-5;
        n.aabb.lowerBound[i] = lower[i];
        n.aabb.upperBound[i] = upper[i];
        size[i] = upper[i] - lower[i];
    }
    for (int i = 0; i < 2; ++i) {
        n.aabb.lowerBound[i] -= m_skinThickness * size[i];
        n.aabb.upperBound[i] += m_skinThickness * size[i];
    }
    n.aabb.Refresh();
    m_boxesOrdered = m_boxesOrdered && Ordered(n.aabb);
    n.height = 0;
    n.ref = ref;
    n.ref.leafId = id;
    InsertLeaf(id);
    m_leaves.push_back(id);
    m_nodes[id].position = static_cast<unsigned int>(m_leaves.size() - 1);
    return id;
}

void AABBTree::ReserveLeaves(unsigned int leaves)
{
    const unsigned long long needed = m_nodeCount + 2ull * leaves;
    unsigned long long capacity = m_nodeCapacity;
    while (capacity < needed) capacity *= 2;
    if (capacity > m_nodes.max_size()) return;
    m_nodes.reserve(static_cast<size_t>(capacity));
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
    double size[2];
    for (int i = 0; i < 2; ++i) {
        if (lower[i] == upper[i]) upper[i] += 1e-5;
        if (!(lower[i] < upper[i]))
            Report("[ERROR]: AABB lower bound is greater than the upper bound!");
        size[i] = upper[i] - lower[i];
    }
    AABB box(lower.data(), upper.data());
    RemoveLeaf(id);
    for (int i = 0; i < 2; ++i) {
        box.lowerBound[i] -= m_skinThickness * size[i];
        box.upperBound[i] += m_skinThickness * size[i];
    }
    box.Refresh();
    m_nodes[id].aabb = box;
    m_boxesOrdered = m_boxesOrdered && Ordered(box);
    InsertLeaf(id);
    return true;
}

void AABBTree::RemoveParticle(unsigned int id)
{
    if (!IsLeafInTree(id)) return;
    const unsigned int slot = m_nodes[id].position;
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
        if (!IsLeafInTree(id)) m_nodes[id].position = slot - earlier;
    }
    size_t to = first;
    for (size_t from = first; from < m_leaves.size(); ++from) {
        const unsigned int id = m_leaves[from];
        if (id == NULL_NODE) continue;
        m_nodes[id].position = static_cast<unsigned int>(to);
        m_leaves[to++] = id;
    }
    m_leaves.resize(to);
    m_removed.clear();
}

void AABBTree::InsertLeaf(unsigned int leaf)
{
    if (m_root == NULL_NODE) {
        m_root = leaf;
        m_nodes[leaf].parent = NULL_NODE;
        return;
    }
    const AABB leafBox = m_nodes[leaf].aabb;
    unsigned int index = m_root;
    if (m_boxesOrdered) {
        // Without NaN bounds min and max do not care for their operands'
        // order (zeros of either sign compare equal), so a child's merge
        // with the leaf is also the next step's node merge: two per step.
        double c = MergedPerimeter(m_nodes[index].aabb, leafBox);
        while (!m_nodes[index].IsLeaf()) {
            const Node& n = m_nodes[index];
            const double cost = 2.0 * c;
            const double inheritance = 2.0 * (c - n.aabb.surfaceArea);
            const Node& l = m_nodes[n.left];
            const Node& r = m_nodes[n.right];
            const double mergedLeft = MergedPerimeter(l.aabb, leafBox);
            const double mergedRight = MergedPerimeter(r.aabb, leafBox);
            const double costLeft = l.IsLeaf() ? mergedLeft + inheritance
                                               : mergedLeft - l.aabb.surfaceArea + inheritance;
            const double costRight = r.IsLeaf() ? mergedRight + inheritance
                                                : mergedRight - r.aabb.surfaceArea + inheritance;
            if (costLeft > cost && costRight > cost) break;
            const bool goLeft = costRight > costLeft;
            index = goLeft ? n.left : n.right;
            c = goLeft ? mergedLeft : mergedRight;
        }
    }
    while (!m_boxesOrdered && !m_nodes[index].IsLeaf()) {
        const Node& n = m_nodes[index];
        const double s = n.aabb.surfaceArea;
        const double c = MergedPerimeter(n.aabb, leafBox);
        const double cost = 2.0 * c;
        const double inheritance = 2.0 * (c - s);
        auto childCost = [&](unsigned int child) {
            const Node& ch = m_nodes[child];
            const double merged = MergedPerimeter(leafBox, ch.aabb);
            return ch.IsLeaf() ? merged + inheritance : merged - ch.aabb.surfaceArea + inheritance;
        };
        const double costLeft = childCost(n.left);
        const double costRight = childCost(n.right);
        if (costLeft > cost && costRight > cost) break;
        index = costRight > costLeft ? n.left : n.right;
    }
    const unsigned int sibling = index;
    const unsigned int oldParent = m_nodes[sibling].parent;
    const unsigned int newParent = AllocateNode();  // may move the pool
    Node& np = m_nodes[newParent];
    np.parent = oldParent;
    MergeInto(np.aabb, leafBox, m_nodes[sibling].aabb);
    np.height = m_nodes[sibling].height + 1;
    if (oldParent != NULL_NODE) {
        if (m_nodes[oldParent].left == sibling)
            m_nodes[oldParent].left = newParent;
        else
            m_nodes[oldParent].right = newParent;
    } else {
        m_root = newParent;
    }
    np.left = sibling;
    np.right = leaf;
    m_nodes[sibling].parent = newParent;
    m_nodes[leaf].parent = newParent;
    // The old parent saw the sibling, not this new node.
    RefitFrom(m_nodes[leaf].parent, false);
}

inline void AABBTree::NoteLeaning(unsigned int id)
{
    Node& n = m_nodes[id];
    const bool leaning = !n.IsLeaf() && n.height >= 2 &&
                         std::abs(m_nodes[n.right].height - m_nodes[n.left].height) > 1;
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
    for (; id != NULL_NODE; id = m_nodes[id].parent)
        if (m_nodes[id].leaning) return true;
    return false;
}

// Climbs from index to the root, balancing and refitting each node. Once a
// node comes out with the height and box its parent last saw, nothing above
// can change unless a node there leans: the climb stops.
void AABBTree::RefitFrom(unsigned int index, bool parentSawNode)
{
    while (index != NULL_NODE) {
        const Node& seen = m_nodes[index];
        const int seenHeight = seen.height;
        const AABB seenBox = seen.aabb;
        // A node whose children's heights differ by more than one turns.
        unsigned int at = index;
        if (!seen.IsLeaf() && seenHeight >= 2) {
            const int balance = m_nodes[seen.right].height - m_nodes[seen.left].height;
            if (balance > 1)
                at = RotateUp(index, true);
            else if (balance < -1)
                at = RotateUp(index, false);
        }
        Node& n = m_nodes[at];
        n.height = 1 + std::max(m_nodes[n.left].height, m_nodes[n.right].height);
        MergeInto(n.aabb, m_nodes[n.left].aabb, m_nodes[n.right].aabb);
        NoteLeaning(at);
        if (at != index) NoteLeaning(index);
        if (parentSawNode && m_boxesMerged && n.height == seenHeight &&
            SameBits(n.aabb, seenBox) && !AnyLeaningFrom(n.parent))
            return;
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
    const unsigned int parent = m_nodes[leaf].parent;
    const unsigned int grandParent = m_nodes[parent].parent;
    const unsigned int sibling =
        m_nodes[parent].left == leaf ? m_nodes[parent].right : m_nodes[parent].left;
    if (grandParent != NULL_NODE) {
        if (m_nodes[grandParent].left == parent)
            m_nodes[grandParent].left = sibling;
        else
            m_nodes[grandParent].right = sibling;
        m_nodes[sibling].parent = grandParent;
        FreeNode(parent);
        RefitFrom(grandParent, true);
    } else {
        m_root = sibling;
        m_nodes[sibling].parent = NULL_NODE;
        FreeNode(parent);
    }
}

// The higher child takes a's place with a as its left child; of its own two
// children it keeps the higher one and hands the other to a.
unsigned int AABBTree::RotateUp(unsigned int a, bool rightHigh)
{
    Node& na = m_nodes[a];
    const unsigned int up = rightHigh ? na.right : na.left;
    const unsigned int stay = rightHigh ? na.left : na.right;
    Node& nu = m_nodes[up];
    auto height = [&](unsigned int id) { return m_nodes[id].height; };
    const unsigned int f = nu.left;
    const unsigned int g = nu.right;
    nu.left = a;
    nu.parent = na.parent;
    na.parent = up;
    if (nu.parent == NULL_NODE)
        m_root = up;
    else if (m_nodes[nu.parent].left == a)
        m_nodes[nu.parent].left = up;
    else
        m_nodes[nu.parent].right = up;
    const bool keepF = height(f) > height(g);
    const unsigned int kept = keepF ? f : g;
    const unsigned int handed = keepF ? g : f;
    nu.right = kept;
    (rightHigh ? na.right : na.left) = handed;
    m_nodes[handed].parent = a;
    MergeInto(na.aabb, m_nodes[stay].aabb, m_nodes[handed].aabb);
    MergeInto(nu.aabb, na.aabb, m_nodes[kept].aabb);
    na.height = 1 + std::max(height(stay), height(handed));
    nu.height = 1 + std::max(na.height, height(kept));
    return up;
}

std::vector<ElementRef> AABBTree::Query(const AABB& box)
{
    std::vector<ElementRef> out;
    const auto positions = QueryLeaves(static_cast<unsigned int>(m_leaves.size() + 1), box);
    for (unsigned int p : positions) {
        if (p < m_leaves.size()) out.push_back(m_nodes[m_leaves[p]].ref);
    }
    return out;
}

std::vector<unsigned int> AABBTree::QueryLeaves(unsigned int excluded, const AABB& box) const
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
        const Node& n = m_nodes[id];
        AABB copy = n.aabb;
        if (m_isPeriodic) {
            for (int i = 0; i < 2; ++i) separation[i] = n.aabb.centre[i] - box.centre[i];
            if (MinimumImage(separation, shift)) {
                for (int i = 0; i < 2; ++i) {
                    copy.lowerBound[i] += shift[i];
                    copy.upperBound[i] += shift[i];
                }
            }
        }
        if (!box.Overlaps(copy)) continue;
        if (n.IsLeaf()) {
            if (n.position != excluded) found.push_back(n.position);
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

const AABB& AABBTree::GetAABB(unsigned int id)
{
    if (IsLeafInTree(id)) return m_nodes[id].aabb;
    m_nullAABB = AABB();
    return m_nullAABB;
}

ElementRef& AABBTree::GetElementRef(unsigned int id)
{
    if (IsLeafInTree(id)) return m_nodes[id].ref;
    m_nullRef.valid = false;
    return m_nullRef;
}

// Free nodes have height -1 and inner nodes children, so this is exactly
// membership of the leaf list; loading refuses any pool where it is not.
bool AABBTree::IsLeafInTree(unsigned int id) const
{
    return id < m_nodes.size() && m_nodes[id].height == 0 && m_nodes[id].left == NULL_NODE;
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
    for (Node& n : m_nodes) {
        if (n.ref.valid && n.ref.element == nullptr) n.ref.valid = false;
        ar << kRecordMarker;
        WritePair(ar, n.aabb.lowerBound);
        WritePair(ar, n.aabb.upperBound);
        WritePair(ar, n.aabb.centre);
        ar << n.aabb.surfaceArea << n.height << n.left << n.right << n.parent << n.position
           << n.next;
        // The pointer is meaningless in a file and 8 bytes here: a 0 keeps
        // saved files deterministic.
        ar << n.ref.leafId << 0u << static_cast<unsigned int>(n.ref.valid ? 1 : 0)
           << n.ref.elementIndex << n.ref.contourIndex << n.ref.segmentIndex;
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
    m_root = root;
    m_boxesOrdered = std::all_of(nodes.begin(), nodes.end(),
                                 [](const Node& node) { return Ordered(node.aabb); });
    m_nodes = std::move(nodes);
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
        ElementRef& ref = m_nodes[id].ref;
        if (!ref.valid) continue;
        void* element = nullptr;
        if (m_lookup(ref.contourIndex, ref.elementIndex, element)) ref.element = element;
    }
}

}  // namespace aabb
