#pragma once
// Receives the polylines of a DXF file from dxflib as point contours: one
// contour per polyline in file order, bulge segments replaced by points along
// the arc. Every other entity is left to the base's empty callbacks.
#include <dl_creationadapter.h>

#include "main/geometry/PolylineList.h"

class CString;

class CDXFImportAdapter : public DL_CreationAdapter {
public:
    CDXFImportAdapter() = default;
    ~CDXFImportAdapter() override = default;

    void addPolyline(const DL_PolylineData& data) override;
    void addVertex(const DL_VertexData& data) override;
    void endEntity() override;

    CPolylineList* m_pTarget = nullptr;  // not owned; set by the caller before reading
    int m_nContour = 0;                  // index in the target of the contour being filled
    bool m_bInPolyline = false;          // set by the first polyline, never cleared
    double m_Bulge = 0.0;                // bulge of the last vertex received

private:
    void AddVertex(const DL_VertexData& data, bool closing);
    // Between a polyline and its end. dxflib also ends splines, hatches,
    // leaders and stray vertices with endEntity: only the end of a polyline
    // moves on to the next contour.
    bool m_bPolylineOpen = false;
};

namespace tessarin {

// Empties the list and reads the file's polylines into it. False when the
// file cannot be opened or read, or holds no polyline; the list is then empty.
bool ReadDxfPolylines(const CString& path, CPolylineList& into);

}  // namespace tessarin
