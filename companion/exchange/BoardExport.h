#pragma once
// The SVG and EPS export: the selected contours of the drawing as lines and
// open polylines on a board in the drawing's unit, the page fitted to them.
#include "companion/exchange/Board.h"
#include "platform/core/String.h"

class CDrawing;
class VCadContour;
class VCadObject;

class CBoardExport {
public:
    // File type 1 writes SVG, any other EPS, whatever the path's extension.
    // The drawing is the document's when null. "File : %s - Failed to open."
    // in the view when the file cannot be written.
    void Save(int fileType, const CString& path, const CDrawing* drawing = nullptr);
    bool AddContour(const VCadContour* contour);
    void AddLine(const VCadObject& e);
    void AddBezier(const VCadObject& e);
    void AddArc(const VCadObject& e);
    void AddCircle(const VCadObject& e);
    void AddPolyline(const VCadObject& e);

    const CBoard& Board() const { return m_Board; }

private:
    CBoard m_Board;
};
