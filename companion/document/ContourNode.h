#pragma once
// The drawing's index of where its contours start and end (and of their box
// centres), searched for contour ends near a point when elements are chained
// and contours joined.
#include <vector>

#include "companion/kernel/EndPointTree.h"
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
    std::vector<NearEnd> FindNearEnds(const GLPoint& point, int endKind, double maxDistance) const;
    void Draw(VCadContour* contour) const;
    void Serialize(CArchive& ar) override;

    const CEndPointTree* GetTree() const { return m_pTree; }

    CDrawing* m_pDrawing = nullptr;

private:
    std::vector<IndexEntry> MakeEntries(VCadContour* contour) const;

    CEndPointTree* m_pTree = nullptr;
};
