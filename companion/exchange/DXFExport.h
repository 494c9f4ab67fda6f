#pragma once
// The DXF export: the selected contours of the drawing written through
// dxflib, as release 12 or release 2000 by the "AcadType" setting, one entity
// per element on its contour's layer. The file is written beside the target
// under a temporary name and takes the target's name only when complete, so
// a good file is never left half overwritten.
#include <dl_creationadapter.h>

#include <memory>
#include <string>

#include "platform/core/String.h"

class CDrawing;
class DL_Dxf;
class DL_WriterA;
class VCadContour;
class VCadObject;

class CDXFExport : public DL_CreationAdapter {
public:
    CDXFExport();
    CDXFExport(const CDXFExport&) = delete;
    CDXFExport& operator=(const CDXFExport&) = delete;
    // An export that was never finished leaves no file behind.
    ~CDXFExport() override;

    // Opens the file and writes up to the start of the entities; the layer
    // table comes from the drawing (the document's when null). False, with
    // "File : %s - Failed to open." in the view, when it cannot be created.
    bool WriteFile(const CString& path, const CDrawing* drawing = nullptr);
    // The contour's elements snapped end to end on a copy: the drawing
    // itself stays as it is.
    bool WriteContour(const VCadContour* contour);
    // Closes the sections and the file and gives it the target's name; false
    // (with the same message) when the file could not be completed.
    bool Finish();

    bool IsOpen() const { return m_pWriter != nullptr; }

private:
    void WriteHeaderVariables(bool metric);
    void WriteTables(const CDrawing* drawing);
    void WriteLayerTable(const CDrawing* drawing);
    void WriteElement(const VCadObject& e);
    void WriteLine(const VCadObject& e);
    void WriteBezier(const VCadObject& e);
    void WriteCircle(const VCadObject& e);
    void WriteArc(const VCadObject& e);
    void WritePolyline(const VCadObject& e);
    void Discard();

    std::unique_ptr<DL_Dxf> m_pDxf;
    std::unique_ptr<DL_WriterA> m_pWriter;
    std::string m_Layer;
    bool m_bR2000 = false;
    std::string m_Target;
    std::string m_Temp;
};
