#pragma once
// The drawing's index of where its contours start and end (and of their box
// centres), searched for contour ends near a point when elements are chained
// and contours joined.
#include <memory>
#include <vector>

#include "companion/kernel/EndPointTree.h"
#include "companion/kernel/OrderedQueue.h"
#include "companion/kernel/RuntimeClass.h"

class CArchive;
class CDrawing;
class VCadContour;

struct NearEnd {
    VCadContour* contour = nullptr;
    GLPoint point;
    int endKind = 0;
    double distance = 0.0;
};

class CContourNode : public zarn::SerialObject {
public:
    CContourNode() = default;
    CContourNode(const CContourNode&) = delete;
    CContourNode& operator=(const CContourNode&) = delete;
    ~CContourNode() override { FreeTree(); }

    // "CContourNode", schema 1; created by name without a tree or a drawing.
    static const zarn::RuntimeClass classCContourNode;
    static zarn::SerialObject* CreateObject();
    const zarn::RuntimeClass* GetRuntimeClass() const override { return &classCContourNode; }

    void FreeTree();
    void Reset();
    void AddContour(VCadContour* contour);
    bool IsUnchanged(VCadContour* contour) const;
    void RemoveContour(VCadContour* contour);
    void RebuildAll();
    // A whole rebuild whose entries go into a new tree on a thread of their
    // own: from the start AddContour hands them over in the order it is
    // called. Anything else that reads or changes the tree waits for them
    // first; the finish waits for the last.
    // contours: room for about this many more, taken at once.
    void StartQueuedRebuild(size_t contours = 0);
    void FinishQueuedRebuild();
    std::vector<NearEnd> FindNearEnds(const GLPoint& point, int endKind, double maxDistance) const;
    void Draw(VCadContour* contour) const;
    void Serialize(CArchive& ar) override;

    const CEndPointTree* GetTree() const
    {
        WaitForQueue();
        return m_pTree;
    }

    CDrawing* m_pDrawing = nullptr;

private:
    std::vector<IndexEntry> MakeEntries(VCadContour* contour) const;
    void WaitForQueue() const
    {
        if (m_queue) m_queue->Wait();
    }

    CEndPointTree* m_pTree = nullptr;
    std::unique_ptr<zarn::OrderedQueue<IndexEntry>> m_queue;
};
