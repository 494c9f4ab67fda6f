#pragma once
// A nearest-neighbour database of points in the drawing plane: each node is
// a point, a type and maybe a binding to an element, its point kept in a
// kd-tree so the k nearest nodes are found without a scan. Node i is point i
// of the tree; point 0 is always the origin.
#include <flann/flann.hpp>

#include <vector>

#include "companion/document/RefNode.h"
#include "companion/kernel/RuntimeClass.h"
#include "platform/core/Array.h"

class CArchive;
class CDrawing;

class CRefNodes : public zarn::SerialObject {
public:
    using Index = flann::Index<flann::L2<double>>;

    CRefNodes();
    CRefNodes(const CRefNodes&) = delete;
    CRefNodes& operator=(const CRefNodes&) = delete;
    ~CRefNodes() override;

    // "CRefNodes", schema 1.
    static const zarn::RuntimeClass classCRefNodes;
    static zarn::SerialObject* CreateObject();
    const zarn::RuntimeClass* GetRuntimeClass() const override { return &classCRefNodes; }

    // Start afresh with the origin node only; the result means nothing.
    int RebuildIndex();
    void BuildIndex();
    // A free node of type 14 carrying id; returns its slot (-1 without an index).
    int AddNode(const GLPoint& p, int id);
    int AddPointNode(const RefNode& node);
    // Copies of the k nearest usable nodes, nearest first.
    std::vector<RefNode> FindNearest(const GLPoint& p, int k);
    void FreeIndex();
    // The index travels in FLANN's own form through "Node.tree" in TempData.
    // Loading checks that block itself and builds the tree again from the
    // stored nodes. A block that cannot be stored or read raises an archive
    // exception; a refused block leaves the database as it was.
    void Serialize(CArchive& ar) override;

    bool HasIndex() const { return m_pIndex != nullptr; }
    int GetNodeCount() const { return m_Nodes.GetSize(); }
    const RefNode& GetNode(int i) const { return m_Nodes[i]; }

    // Binds node N at position i to its element through the drawing.
    bool ResolveNode(RefNode& node, int position);
    // Brings a bound node's cached indices back in step with the drawing.
    void RefreshNode(RefNode& node);

    CDrawing* m_pDrawing = nullptr;  // not owned

private:
    void AppendNode(const RefNode& node);
    void Store(CArchive& ar);
    void Load(CArchive& ar);

    std::vector<std::vector<double>> m_ResultDistances;
    std::vector<std::vector<int>> m_ResultIndices;
    // FLANN keeps pointers into every matrix it is given: these stay owned
    // until FreeIndex.
    std::vector<flann::Matrix<double>> m_PointBuffers;
    int m_nDimension = 2;
    CArray<RefNode> m_Nodes;
    double m_DatasetData[2] = {0.0, 0.0};
    double m_QueryData[2] = {0.0, 0.0};
    flann::Matrix<double> m_Dataset;
    flann::Matrix<double> m_Query;
    Index* m_pIndex = nullptr;
    // The randomised tree above is what a file stores, but its search can
    // pass over a nearer point, by a tree shape that differs from run to run.
    // Searches go to a single k-d tree over the same points in slot order,
    // built from them when first asked after a change.
    void ExactIndexStale();
    bool EnsureExactIndex();
    std::vector<double> m_SlotPoints;
    Index* m_pExact = nullptr;
};
