#pragma once
// The drawing's spatial index of its elements: one box per element (one per
// cubic segment of a Bezier) in a box tree, asked which elements lie in a box
// or near a point and which key points lie nearest to a point. It also keeps
// a copy of the drawing's reference points, which snap like key points.
#include <memory>
#include <utility>
#include <vector>

#include "companion/document/RefNode.h"
#include "companion/kernel/AABBTree.h"
#include "companion/kernel/RuntimeClass.h"

class CArchive;
class CDrawing;
class VCadObject;

using BoxEntry = aabb::ElementRef;
using ElementHit = std::pair<VCadObject*, int>;

class CIntersector : public zarn::SerialObject {
public:
    CIntersector();
    CIntersector(const CIntersector&) = delete;
    CIntersector& operator=(const CIntersector&) = delete;
    ~CIntersector() override;

    // "CIntersector", schema 1.
    static const zarn::RuntimeClass classCIntersector;
    static zarn::SerialObject* CreateObject();
    const zarn::RuntimeClass* GetRuntimeClass() const override { return &classCIntersector; }

    // The drawing whose contours are indexed; loaded entries find their elements there.
    void Bind(CDrawing* drawing, bool flag);

    // 0 (nothing filed) during a bulk edit and for an element of kind 0.
    int AddObject(VCadObject* element);
    void RemoveObject(VCadObject* element);
    void ResetTree();
    void RebuildAll();
    // A whole rebuild whose boxes go into a new tree on a thread of their
    // own, so that the caller can go on making and rebuilding contours: from
    // the start every element of the drawing holds no box, and AddObject hands
    // each box to the filing thread in the order it comes. Anything else that
    // reads or writes the tree waits for the filing thread first. The finish
    // waits for the last box; the tree is then the one RebuildAll would make.
    // leaves: room for about this many more boxes, taken at once.
    void StartQueuedRebuild(unsigned int leaves = 0);
    void FinishQueuedRebuild();

    void AddPoint(const GLPoint& p);
    void RemovePointNear(const GLPoint& p);

    std::vector<ElementHit> QueryBox(const aabb::AABB& box);
    std::vector<ElementHit> QueryNear(const GLPoint& p);
    std::vector<RefNode> FindNearest(const GLPoint& p);
    std::vector<RefNode> FindNearestWithId(const GLPoint& p, int nodeType, bool exactOnly);
    // Repairs the element's cached indices as it goes; false when the entry
    // no longer leads to a live element of the drawing.
    bool ValidateEntry(BoxEntry& entry);

    void DrawObjectBoxes(VCadObject* element);
    void Serialize(CArchive& ar) override;

    // True while the tree's entry under id belongs to this very element.
    bool IsOwnId(const VCadObject* element, int id);

    CDrawing* owner = nullptr;
    bool ownerFlag = false;
    std::vector<GLPoint> refPoints;
    std::unique_ptr<aabb::AABBTree> tree;

private:
    struct Filing;
    // Waits until every queued box is in the tree.
    void WaitForFiling();
    void QueueBoxes(VCadObject* element);
    void AddElementBox(VCadObject* element);
    void AddSegmentBoxes(VCadObject* element);
    void RemoveOwnIds(VCadObject* element);
    void AddFixedNodes(const GLPoint& p, std::vector<RefNode>& nodes) const;
    void NewTree();

    std::unique_ptr<Filing> m_filing;
};
