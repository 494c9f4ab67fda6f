#pragma once
// Dynamic box tree of the companion's segment boxes: fattened leaves, the
// cheapest-growth insertion and AVL-style rotations. Nodes live in one pool
// addressed by index, so ids stay stable while the pool grows. The element a
// leaf belongs to is kept as an opaque pointer: this library knows no drawing.
#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "companion/kernel/RuntimeClass.h"

class CArchive;

namespace aabb {

constexpr unsigned int NULL_NODE = 0xffffffffu;

struct AABB {
    double lowerBound[2] = {0.0, 0.0};
    double upperBound[2] = {0.0, 0.0};
    double centre[2] = {0.0, 0.0};
    double surfaceArea = 0.0;

    AABB() = default;
    AABB(const double lower[2], const double upper[2]);
    // Perimeter and centre from the bounds.
    void Refresh();
    // Boxes that only touch overlap.
    bool Overlaps(const AABB& o) const;
};

AABB Merge(const AABB& a, const AABB& b);

struct ElementRef {
    unsigned int leafId = NULL_NODE;
    void* element = nullptr;  // not owned; valid in memory only
    bool valid = false;
    int elementIndex = 0;
    int contourIndex = 0;
    int segmentIndex = 0;
    // The owner's liveness token for the element; in memory only, 0 for none.
    std::uint64_t handle = 0;
};

// A node as the stream and GetNode show it. The pool keeps it in two parts:
// what the descent and the climb read, and the rest.
struct Node {
    AABB aabb;
    unsigned int parent = NULL_NODE;
    unsigned int next = NULL_NODE;
    unsigned int left = NULL_NODE;
    unsigned int right = NULL_NODE;
    int height = -1;
    unsigned int position = 0;
    // An inner node whose children differ in height by more than one: the
    // next refit through it rotates. Derived from the heights, never stored.
    bool leaning = false;
    ElementRef ref;

    bool IsLeaf() const { return left == NULL_NODE; }
};

// Finds the element a loaded reference names. Returns false when the drawing
// has no contour at contourIndex; otherwise element is set to the contour's
// element at elementIndex, or null when there is none.
using ElementLookup = std::function<bool(int contourIndex, int elementIndex, void*& element)>;

class AABBTree : public zarn::SerialObject {
public:
    AABBTree(unsigned int dimension, double skinThickness, unsigned int capacity);

    // "AABBTree", schema 1; created by name as a 2-D tree of skin 0.05 and capacity 3.
    static const zarn::RuntimeClass classAABBTree;
    static zarn::SerialObject* CreateObject();
    const zarn::RuntimeClass* GetRuntimeClass() const override { return &classAABBTree; }

    // The vector forms write the widened upper bounds (a flat axis gets a
    // width) back into upper; the two-axis forms leave the caller's bounds
    // alone and make no vectors. Either builds the same tree.
    unsigned int InsertParticle(std::vector<double>& lower, std::vector<double>& upper,
                                const ElementRef& ref);
    unsigned int InsertParticle(const double lower[2], const double upper[2],
                                const ElementRef& ref);
    // Room for this many more leaves and their parents, taken at once: the pool
    // then grows through its doublings without moving. The tree, its ids and its
    // stream are those the insertions give without it.
    void ReserveLeaves(unsigned int leaves);
    bool UpdateParticle(unsigned int id, std::vector<double>& lower, std::vector<double>& upper);
    bool UpdateParticle(unsigned int id, const double lower[2], const double upper[2]);
    void RemoveParticle(unsigned int id);
    std::vector<ElementRef> Query(const AABB& box);

    // A copy: the pool keeps no AABB to point at.
    AABB GetAABB(unsigned int id) const;
    ElementRef& GetElementRef(unsigned int id);
    void SetBoxSize(const std::vector<double>& boxSize) { m_boxSize = boxSize; }

    // Loading checks every count and id and raises CArchiveException on a
    // damaged block, leaving the tree as it was.
    void Serialize(CArchive& ar) override;
    void SetElementLookup(ElementLookup lookup) { m_lookup = std::move(lookup); }
    // Every leaf's entry, in insertion order.
    void ForEachLeafRef(const std::function<void(ElementRef&)>& visit)
    {
        for (unsigned int id : m_leaves)
            if (id != NULL_NODE) visit(m_cold[id].ref);
    }

    unsigned int GetNodeCount() const { return m_nodeCount; }
    unsigned int GetNodeCapacity() const { return m_nodeCapacity; }
    unsigned int GetDimension() const { return m_dimension; }
    double GetSkinThickness() const { return m_skinThickness; }
    unsigned int GetRoot() const { return m_root; }
    unsigned int GetLeafCount() const
    {
        return static_cast<unsigned int>(m_leaves.size() - m_removed.size());
    }
    // Any id below the capacity, assembled from the pool's parts.
    Node GetNode(unsigned int id) const;
    // Position of a leaf in insertion order, as reported by its node.
    unsigned int GetPosition(unsigned int id) const
    {
        CloseLeafGaps();
        return m_hot[id].position;
    }
    int GetHeight() const { return m_root == NULL_NODE ? 0 : m_hot[m_root].height; }

private:
    // An AABB less its centre; the names are AABB's, so both share the merges.
    struct Box {
        double lowerBound[2];
        double upperBound[2];
        double surfaceArea;
    };
    // What a descent and a climb read of a node, one cache line of it. The
    // centre is not kept: the tree only ever writes the one its bounds give,
    // and a loaded node that holds another keeps it in m_ownCentres until its
    // box is rewritten.
    struct alignas(64) Hot {
        Box box{{0.0, 0.0}, {0.0, 0.0}, 0.0};
        unsigned int parent = NULL_NODE;
        unsigned int left = NULL_NODE;
        unsigned int right = NULL_NODE;
        int height = -1;
        unsigned int position = 0;
        bool leaning = false;
        bool ownCentre = false;

        bool IsLeaf() const { return left == NULL_NODE; }
    };
    struct Cold {
        unsigned int next = NULL_NODE;
        ElementRef ref;
    };

    unsigned int AllocateNode();
    void GrowPool();
    unsigned int Insert(const double lower[2], double upper[2], const ElementRef& ref);
    bool Update(unsigned int id, const double lower[2], double upper[2]);
    void Centre(unsigned int id, double centre[2]) const;
    void FreeNode(unsigned int id);
    void InsertLeaf(unsigned int leaf);
    void RemoveLeaf(unsigned int leaf);
    unsigned int RotateUp(unsigned int node, bool rightHigh);
    void RefitFrom(unsigned int node, bool parentSawNode);
    void NoteLeaning(unsigned int node);
    bool AnyLeaningFrom(unsigned int node) const;
    std::vector<unsigned int> QueryLeaves(const AABB& box) const;
    bool MinimumImage(std::vector<double>& separation, std::vector<double>& shift) const;
    bool IsLeafInTree(unsigned int id) const;
    void CloseLeafGaps() const;
    void ResolveElementRefs();
    void Store(CArchive& ar);
    void Load(CArchive& ar);
    void Reserve(size_t capacity);

    ElementRef m_nullRef;
    unsigned int m_root = NULL_NODE;
    // The pool in two parallel parts. Only nodes below their size have been
    // handed out or loaded; the rest of the capacity is the free list's tail
    // in id order, in the state a fresh node has, made when first taken.
    // Mutable for CloseLeafGaps only: it renumbers positions, which every
    // reader sees the same whether the gaps are closed early or late.
    mutable std::vector<Hot> m_hot;
    std::vector<Cold> m_cold;
    // The loaded centres by id, kept only when a loaded node's differs.
    std::vector<std::array<double, 2>> m_ownCentres;
    unsigned int m_nodeCount = 0;
    unsigned int m_nodeCapacity = 0;
    unsigned int m_freeList = NULL_NODE;
    unsigned int m_leaningCount = 0;
    // Every inner box is the merge of its children's, as the tree's own edits
    // leave it; a loaded pool may hold others, and a refit then always climbs
    // to the root, as it would rewrite each one it passes.
    bool m_boxesMerged = true;
    bool m_boxesOrdered = true;  // no box in the pool has a NaN bound
    unsigned int m_dimension = 2;
    bool m_isPeriodic = false;
    double m_skinThickness = 0.05;
    std::vector<bool> m_periodicity;
    std::vector<double> m_boxSize;
    std::vector<double> m_negMinImage;
    std::vector<double> m_posMinImage;
    // Leaf ids in insertion order. A removal leaves NULL_NODE in its slot
    // (closing it at once made removing many leaves quadratic); until the gaps
    // are closed a leaf's position is its slot here, so queries still map
    // positions to leaves. Positions are renumbered densely before anyone
    // reads or stores them.
    mutable std::vector<unsigned int> m_leaves;
    mutable size_t m_firstGap = 0;
    // Each removed leaf and its slot, in removal order. A freed node keeps the
    // position it had when it left (the stream shows it, and an inner node
    // made from it keeps it): that is worked out when the gaps close.
    mutable std::vector<std::pair<unsigned int, unsigned int>> m_removed;
    ElementLookup m_lookup;
};

}  // namespace aabb
