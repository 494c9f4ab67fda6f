#pragma once
// The drawing: its contours, in order, and the contour index that follows them.
#include <vector>

#include "companion/document/ClipBridge.h"
#include "companion/document/ContourNode.h"
#include "platform/core/Types.h"

class VCadContour;
class VCadGroup;

class CDrawing {
public:
    CDrawing();
    CDrawing(const CDrawing&) = delete;
    CDrawing& operator=(const CDrawing&) = delete;
    ~CDrawing();

    void AddContour(VCadContour* contour, bool doNotFile);
    int GetContourCount() const { return static_cast<int>(m_Contours.size()); }
    VCadContour* GetContour(int index) const;
    int IndexOfContour(const VCadContour* contour) const;
    int IndexOfGroup(const VCadGroup* group) const;
    // Takes the contour out of the drawing and the index; the caller owns it then.
    void RemoveContour(VCadContour* contour);
    void DeleteAll();
    void ClearSelection();

    void FileContourInTree(VCadContour* contour);
    void RemoveContourFromTree(VCadContour* contour);
    void ClearSearchDatabases();

    CContourNode m_ContourNode;
    // The offset tool's and the polygon operations' paths.
    CClipBridge m_ClipBridge;
    int m_CurrentLayer = 0;
    BYTE m_bSelectionAnchor = 0;
    BYTE m_bShowIndex = 0;

private:
    void Renumber(size_t from);

    std::vector<VCadContour*> m_Contours;

public:
    // Not owned yet: the drawing's group list comes with the drawing container.
    std::vector<VCadGroup*> m_Groups;
};
