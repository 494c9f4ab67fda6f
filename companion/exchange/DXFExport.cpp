/*
 * Writes a drawing's contours as DXF entities through dxflib. The calls run in a fixed order:
 * WriteFile opens the file and leaves the entities section open, WriteContour adds one contour per
 * call, and Finish closes the section and renames the file. An open m_pWriter marks an export in
 * progress, and the later steps test it before writing. The release chosen in WriteFile is kept in
 * m_bR2000, because splines and the closing objects section differ between the two. WriteContour
 * leaves the layer name in m_Layer for the element writers.
 */
#include "companion/exchange/DXFExport.h"

#include <dl_dxf.h>
#include <dl_writer_ascii.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "companion/document/CadContour.h"
#include "companion/document/CadObject.h"
#include "companion/document/Drawing.h"
#include "companion/document/Layer.h"
#include "companion/document/PlumoServices.h"
#include "companion/kernel/GLPoint.h"
#include "platform/core/ProfileSettings.h"

namespace {

constexpr double kDegrees = 180.0 / 3.141592653589793;

void ShowFailed(const std::string& path)
{
    CString text;
    text.Format("File : %s - Failed to open.", path.c_str());
    ShowViewMessage(text);
}

double AngleDegrees(const GLPoint& p, const GLPoint& centre)
{
    // atan2 yields -180 to 180 degrees; a turn is added to negative results, so a point straight
    // below the centre gives 270, not -90.
    double a = std::atan2(p.y - centre.y, p.x - centre.x) * kDegrees;
    if (a < 0.0) a += 360.0;
    return a;
}

double PlanarDistance(const GLPoint& a, const GLPoint& b)
{
    // Z is left out so that the radius is the one seen in the XY plane, where the angles are
    // measured too.
    return std::hypot(a.x - b.x, a.y - b.y);
}

std::string LayerName(const CDrawing* drawing, int index)
{
    // A missing drawing or an index outside its layers falls back to "0", a name WriteLayerTable
    // makes sure is in the table.
    if (!drawing || index < 0 || index >= static_cast<int>(drawing->m_Layers.size())) return "0";
    return drawing->m_Layers[static_cast<size_t>(index)]->m_Name.GetString();
}

}  // namespace

CDXFExport::CDXFExport() = default;

CDXFExport::~CDXFExport()
{
    Discard();
}

void CDXFExport::Discard()
{
    // A writer still held here means the export was not finished. Finish and a failed WriteFile
    // both reset it, so a completed file is not touched. The stream is closed before its file is
    // removed.
    if (m_pWriter) {
        m_pWriter->close();
        std::remove(m_Temp.c_str());
    }
    m_pWriter.reset();
    m_pDxf.reset();
}

bool CDXFExport::WriteFile(const CString& path, const CDrawing* drawing)
{
    // Drops an earlier export that was started but not finished, together with its temporary file,
    // before m_Temp is overwritten.
    Discard();
    if (!drawing) drawing = DocumentDrawing();
    const bool r2000 = g_ProfileSettings.GetInt("AcadType", 0) != 0;
    m_bR2000 = r2000;
    m_Target = path.GetString();
    m_Temp = m_Target + ".part";
    m_pDxf = std::make_unique<DL_Dxf>();
    // The writer returned by out() is owned by m_pWriter from here on.
    m_pWriter.reset(m_pDxf->out(m_Temp.c_str(), r2000 ? DL_Codes::AC1015 : DL_Codes::AC1009));
    if (!m_pWriter || m_pWriter->openFailed()) {
        // The writer is reset so that IsOpen, WriteContour and Finish see no export in progress.
        m_pWriter.reset();
        m_pDxf.reset();
        std::remove(m_Temp.c_str());
        ShowFailed(m_Target);
        return false;
    }
    // writeHeader leaves the header section open, which lets further variables follow; sectionEnd
    // below closes it.
    m_pDxf->writeHeader(*m_pWriter);
    WriteHeaderVariables(g_bPlumoMetric);
    m_pWriter->sectionEnd();
    // A release 12 file gets no tables, and its entities simply name their layers.
    if (r2000) WriteTables(drawing);
    m_pWriter->sectionEntities();
    return true;
}

void CDXFExport::WriteHeaderVariables(bool metric)
{
    // Group code 9 names a variable and the groups after it carry its value, so the order of these
    // calls is the order in the file.
    DL_WriterA& dw = *m_pWriter;
    dw.dxfString(9, "$UCSBASE");
    dw.dxfString(2, "");
    dw.dxfString(9, "$UCSNAME");
    dw.dxfString(2, "");
    dw.dxfString(9, "$UCSORTHOVIEW");
    dw.dxfInt(70, 1);
    dw.dxfString(9, "$UCSORTHOVIEW");
    dw.dxfInt(70, 0);
    dw.dxfString(9, "$PLINEGEN");
    dw.dxfInt(70, 0);
    dw.dxfString(9, "$INSBASE");
    dw.dxfReal(10, 0.0);
    dw.dxfReal(20, 0.0);
    dw.dxfReal(30, 0.0);
    dw.dxfString(9, "$MEASUREMENT");
    dw.dxfInt(70, metric ? 1 : 0);
    dw.dxfString(9, "$INSUNITS");
    // In DXF, 4 stands for millimetres and 1 for inches. CDXFReader maps either back to a factor
    // of 1 when the program's unit setting is unchanged.
    dw.dxfInt(70, metric ? 4 : 1);
    dw.dxfString(9, "$DIMEXE");
    dw.dxfReal(40, 1.25);
    dw.dxfString(9, "$SPLINETYPE");
    dw.dxfInt(70, 6);
    dw.dxfString(9, "$TEXTSTYLE");
    dw.dxfString(7, "Standard");
    dw.dxfString(9, "$LIMMIN");
    dw.dxfReal(10, 0.0);
    dw.dxfReal(20, 0.0);
}

void CDXFExport::WriteTables(const CDrawing* drawing)
{
    DL_Dxf& dxf = *m_pDxf;
    DL_WriterA& dw = *m_pWriter;
    dw.sectionTables();
    dxf.writeVPort(dw);
    // The count is announced ahead of the entries and has to match the three line types written
    // below.
    dw.tableLinetypes(3);
    dxf.writeLinetype(dw, DL_LinetypeData("BYBLOCK", "BYBLOCK", 0, 0, 0.0));
    dxf.writeLinetype(dw, DL_LinetypeData("BYLAYER", "BYLAYER", 0, 0, 0.0));
    dxf.writeLinetype(dw, DL_LinetypeData("CONTINUOUS", "Continuous", 0, 0, 0.0));
    dw.tableEnd();
    WriteLayerTable(drawing);
    dw.tableStyle(1);
    dxf.writeStyle(dw, DL_StyleData("standard", 0, 2.5, 1.0, 0.0, 0, 2.5, "txt", ""));
    dw.tableEnd();
    dxf.writeView(dw);
    dxf.writeUcs(dw);
    dw.tableAppid(1);
    dxf.writeAppid(dw, "ACAD");
    dw.tableEnd();
    dxf.writeDimStyle(dw, 1.0, 1.0, 1.0, 1.0, 1.0);
    dxf.writeBlockRecord(dw);
    // Closes the block record table, which writeBlockRecord leaves open.
    dw.tableEnd();
    dw.sectionEnd();
    dw.sectionBlocks();
    // Model and paper space need a block definition even when empty; the contours themselves go
    // into the entities section.
    for (const char* name : {"*Model_Space", "*Paper_Space", "*Paper_Space0"}) {
        dxf.writeBlock(dw, DL_BlockData(name, 0, 0.0, 0.0, 0.0));
        dxf.writeEndBlock(dw, name);
    }
    dw.sectionEnd();
}

void CDXFExport::WriteLayerTable(const CDrawing* drawing)
{
    std::vector<std::string> names;
    // "0" and "main" are added when the drawing lacks them, and not twice when it has them. Layers
    // "0" and "cut" give the list main, 0, cut and a count of 3.
    if (!drawing || drawing->FindLayer("0") == -1) names.push_back("0");
    if (!drawing || drawing->FindLayer("main") == -1) names.push_back("main");
    if (drawing)
        for (const CLayer* l : drawing->m_Layers) names.push_back(l->m_Name.GetString());
    DL_WriterA& dw = *m_pWriter;
    dw.tableLayers(static_cast<int>(names.size()));
    for (const std::string& name : names)
        m_pDxf->writeLayer(dw, DL_LayerData(name, 0),
                           DL_Attributes("", 250, 100, "CONTINUOUS", 1.0));
    dw.tableEnd();
}

bool CDXFExport::WriteContour(const VCadContour* contour)
{
    // Without an open file nothing is written, yet the result is true; a caller learns of the
    // failure from WriteFile or Finish.
    if (!m_pWriter || !contour) return true;
    // A copy of the chain, snapped end to end: the file holds gap-free
    // contours while the drawing keeps its own points.
    std::vector<std::unique_ptr<VCadObject>> chain;
    for (int i = 0; i < contour->GetCount(); ++i) {
        const VCadObject* e = contour->GetObject(i);
        if (e && !e->points.empty()) chain.push_back(std::make_unique<VCadObject>(*e));
    }
    // Runs front to back, so each element starts where the one before it ends.
    for (size_t i = 1; i < chain.size(); ++i) chain[i]->SetStartPoint(chain[i - 1]->GetLastPoint());
    if (chain.size() >= 2) {
        const GLPoint last = chain.back()->GetLastPoint();
        // Ends within 0.01 drawing units of each other count as a closed contour, and the first
        // start is moved onto the last end. A single element is left alone, since it has no
        // neighbour to meet.
        if (chain.front()->GetFirstPoint().IsNear(last, 0.01)) chain.front()->SetStartPoint(last);
    }
    m_Layer = LayerName(contour->drawing ? contour->drawing : DocumentDrawing(), contour->layer);
    for (const auto& e : chain) WriteElement(*e);
    return true;
}

void CDXFExport::WriteElement(const VCadObject& e)
{
    switch (e.kind) {
        case VCadObject::line:
            WriteLine(e);
            break;
        case VCadObject::bezier:
            WriteBezier(e);
            break;
        case VCadObject::circle:
            WriteCircle(e);
            break;
        case VCadObject::arcKind:
            WriteArc(e);
            break;
        case VCadObject::polyline:
            WritePolyline(e);
            break;
        default:
            break;
    }
}

namespace {

DL_Attributes EntityAttributes(const std::string& layer)
{
    // Colour 256, width -1 and "BYLAYER" let the entity take its look from its layer.
    return DL_Attributes(layer, 256, -1, "BYLAYER", 1.0);
}

}  // namespace

void CDXFExport::WriteLine(const VCadObject& e)
{
    const GLPoint a = e.GetFirstPoint(), b = e.GetLastPoint();
    m_pDxf->writeLine(*m_pWriter, DL_LineData(a.x, a.y, a.z, b.x, b.y, b.z),
                      EntityAttributes(m_Layer));
}

void CDXFExport::WriteBezier(const VCadObject& e)
{
    DL_WriterA& dw = *m_pWriter;
    // Neighbouring segments share a point, so the index moves by 3: 7 points give the segments 0
    // to 3 and 3 to 6. Points left over that do not fill a segment are not written.
    for (int i = 0; i < e.GetPointCount() - 3; i += 3) {
        if (m_bR2000) {
            // Degree 3, 8 knots, 4 control points, no fit points and the planar flag 8. The
            // release 12 branch writes the same values by hand, so both must change together.
            m_pDxf->writeSpline(dw, DL_SplineData(3, 8, 4, 0, 8), EntityAttributes(m_Layer));
        } else {
            // Release 12 knows no SPLINE and dxflib writes it without its
            // subclass markers, which readers then refuse: it is written as
            // release 2000 has it.
            dw.entity("SPLINE");
            dw.subClass("AcDbEntity");
            dw.entityAttributes(EntityAttributes(m_Layer));
            dw.subClass("AcDbSpline");
            dw.dxfInt(70, 8);
            dw.dxfInt(71, 3);
            dw.dxfInt(72, 8);
            dw.dxfInt(73, 4);
            dw.dxfInt(74, 0);
        }
        // Four zeros and four ones make the cubic B-spline identical to the Bezier segment, so its
        // control points can be written unchanged.
        for (double k : {0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0})
            m_pDxf->writeKnot(*m_pWriter, DL_KnotData(k));
        for (int j = i; j < i + 4; ++j) {
            const GLPoint p = e.GetPoint(j);
            m_pDxf->writeControlPoint(*m_pWriter, DL_ControlPointData(p.x, p.y, 0.0, 1.0));
        }
    }
}

void CDXFExport::WriteCircle(const VCadObject& e)
{
    const GLPoint c = e.arc.centre;
    m_pDxf->writeCircle(*m_pWriter,
                        DL_CircleData(c.x, c.y, c.z, PlanarDistance(c, e.GetFirstPoint())),
                        EntityAttributes(m_Layer));
}

void CDXFExport::WriteArc(const VCadObject& e)
{
    if (e.GetPointCount() < 2) return;
    const GLPoint c = e.GetPoint(1);
    const double as = AngleDegrees(e.GetFirstPoint(), c), ae = AngleDegrees(e.GetLastPoint(), c);
    // The file's arc runs counter-clockwise from its start angle.
    const bool ccw = e.arc.ccw;
    // A clockwise arc is written with its angles exchanged: one from 90 down to 0 degrees becomes
    // 0 to 90, the same curve.
    m_pDxf->writeArc(*m_pWriter,
                     DL_ArcData(c.x, c.y, c.z, PlanarDistance(c, e.GetFirstPoint()), ccw ? as : ae,
                                ccw ? ae : as),
                     EntityAttributes(m_Layer));
}

void CDXFExport::WritePolyline(const VCadObject& e)
{
    const GLPoint a = e.GetFirstPoint(), b = e.GetLastPoint();
    // The comparison is exact, w included. The repeated last point is still written as a vertex,
    // which keeps the announced count right.
    const bool closed = a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    m_pDxf->writePolyline(*m_pWriter, DL_PolylineData(e.GetPointCount(), 0, 0, closed ? 1 : 0),
                          EntityAttributes(m_Layer));
    for (const ElementPoint& p : e.points)
        m_pDxf->writeVertex(*m_pWriter, DL_VertexData(p.point.x, p.point.y, 0.0, 0.0));
    // Release 12 ends its vertex list with a separate entity; dxflib decides by version whether to
    // write it.
    m_pDxf->writePolylineEnd(*m_pWriter);
}

bool CDXFExport::Finish()
{
    // False without a message: when WriteFile failed it has already shown one.
    if (!m_pWriter) return false;
    DL_WriterA& dw = *m_pWriter;
    // Ends the entities section that WriteFile opened.
    dw.sectionEnd();
    if (m_bR2000) {
        m_pDxf->writeObjects(dw, "");
        m_pDxf->writeObjectsEnd(dw);
    } else {
        // dxflib's objects name the layouts and block records of release
        // 2000, which a release-12 file has none of: readers that follow
        // them fail. The section stays, empty.
        dw.sectionObjects();
        dw.sectionEnd();
    }
    dw.dxfEOF();
    dw.close();
    // Both objects are released before the rename, so a later Discard finds no writer and leaves
    // the finished file in place.
    m_pWriter.reset();
    m_pDxf.reset();
    if (std::rename(m_Temp.c_str(), m_Target.c_str()) != 0) {
        std::remove(m_Temp.c_str());
        ShowFailed(m_Target);
        return false;
    }
    return true;
}
