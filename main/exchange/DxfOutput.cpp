/*
 * Writes release 12 DXF files through dxflib: single objects flat or in 3D, the placed outlines of
 * the whole project, and sets of slices. Each kind goes through Begin, WriteFrame and Finish: the
 * drawing grows in a ".part" file and takes its real name only once it is complete. Single objects
 * and positions use a local File, while slices keep m_Slice open over several calls. Those run in
 * the order Open, WriteSliceHeader, SetSliceFrame, WriteSliceLayers for each slice, and Close;
 * SetSliceFrame needs the model given to Open.
 */
#include "main/exchange/DxfOutput.h"

#include <dl_dxf.h>
#include <dl_writer_ascii.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>

#include "main/exchange/ExportFields.h"
#include "main/geometry/VectorMath.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/ModuleHost.h"
#include "platform/core/Paths.h"

namespace f = tessarin::exportfields;

namespace {

constexpr double kPi = 3.1415926538;
constexpr double kHalfPi = 1.5707963269;
constexpr double kQuarterTurn = 0.78539816345;
// Polyline flags as DXF defines them: 1 closes the line and 8 makes it a 3D polyline, so 9 is
// both.
constexpr int kClosed2D = 1;
constexpr int kOpen2D = 0;
constexpr int kClosed3D = 9;

const char* const kOutlineLayer = "main";
const char* const kMarkLayer = "mainlayer";

using PointMap = std::function<GLPoint(const GLPoint&)>;

DL_Attributes EntityAttributes(const std::string& layer)
{
    // Colour 256 means BYLAYER, so colour and line type both come from the layer record.
    return DL_Attributes(layer, 256, -1, "BYLAYER", 1.0);
}

void WritePolyline(DL_Dxf& dxf, DL_WriterA& dw, const CArray<GLPoint>& points, int flags,
                   const std::string& layer, const PointMap& map)
{
    const int n = points.GetSize();
    // In release 12 a polyline is a header, one record per vertex and an end record, so these
    // calls must stay together and in this order. The map is applied as each point is written; the
    // source points are not changed.
    dxf.writePolyline(dw, DL_PolylineData(n, 0, 0, flags), EntityAttributes(layer));
    for (int i = 0; i < n; ++i) {
        const GLPoint p = map(points[i]);
        dxf.writeVertex(dw, DL_VertexData(p.x, p.y, p.z, 0.0));
    }
    dxf.writePolylineEnd(dw);
}

void WriteLine(DL_Dxf& dxf, DL_WriterA& dw, double x1, double y1, double x2, double y2)
{
    dxf.writeLine(dw, DL_LineData(x1, y1, 0.0, x2, y2, 0.0), EntityAttributes(kMarkLayer));
}

// The contours in list order up to the first one without points; the list is
// only read, never grown.
template <class Fn>
void ForEachContour(C3DObject& obj, Fn fn)
{
    for (int i = 0; i < obj.m_Contours.GetSize(); ++i) {
        const CArray<GLPoint>& c = *obj.m_Contours.GetPolyline(i);
        if (c.IsEmpty()) break;
        fn(c);
    }
}

// The flat outlines of an object (outline, hole, contours) through one map.
void WriteFlatOutlines(DL_Dxf& dxf, DL_WriterA& dw, C3DObject& obj, int flags,
                       const PointMap& outline, const PointMap& hole)
{
    // An object without an outline or a hole skips that part, so no polyline without vertices is
    // written for it.
    if (!obj.m_Outline.IsEmpty())
        WritePolyline(dxf, dw, obj.m_Outline, flags, kOutlineLayer, outline);
    if (!obj.m_Outline2.IsEmpty())
        WritePolyline(dxf, dw, obj.m_Outline2, flags, kOutlineLayer, hole);
    ForEachContour(obj, [&](const CArray<GLPoint>& c) {
        WritePolyline(dxf, dw, c, flags, kOutlineLayer, outline);
    });
}

// The axial section of a bevel gear on both sides of its axis, beside the gear.
void WriteBevelSection(DL_Dxf& dxf, DL_WriterA& dw, C3DObject& obj)
{
    CArray<GLPoint> section;
    tessarin::BevelSection(obj, section);
    WritePolyline(dxf, dw, section, kClosed2D, kOutlineLayer, [](const GLPoint& p) { return p; });
}

std::string SliceLayer(int k)
{
    // Numbers start at 1 in the callers: WriteSliceHeader declares slice1 onwards, and
    // WriteSliceLayers adds 1 to its slice index to match.
    CString name;
    name.Format("slice%d", k);
    return name.GetString();
}

GLPoint Flat(const GLPoint& p)
{
    return GLPoint(p.x, p.y, 0.0, 0.0);
}

bool EndsWithEof(const std::string& path)
{
    // Opened at the end, so tellg gives the size at once. A file cut short, for example by a full
    // disk, lacks the closing EOF record and is refused.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    const std::string tail = "\n  0\nEOF\n";
    if (size < static_cast<std::streamoff>(tail.size())) return false;
    in.seekg(size - static_cast<std::streamoff>(tail.size()));
    std::string got(tail.size(), '\0');
    in.read(got.data(), static_cast<std::streamsize>(got.size()));
    return in && got == tail;
}

}  // namespace

namespace tessarin {

// Builds the section around A, the pitch point at the large end, with the gear axis along x. B
// lies one addendum outward and C one dedendum inward, square to the pitch cone; D, E and G follow
// the face, pitch and root lines inward by the face width. With r = 10, g = 45 degrees, a = 1 and
// b = 1.25, B is (0.71, 10.71) and C is (-0.88, 9.12).
void BevelSection(const C3DObject& obj, CArray<GLPoint>& out, double shift)
{
    const double r = f::PitchRadius(obj), a = f::Addendum(obj), b = f::Dedendum(obj);
    const double g = f::PitchConeAngle(obj), fa = f::FaceAngle(obj), q = f::RootAngle(obj);
    const double F = f::ConeFaceWidth(obj);
    const double u = kHalfPi - g, v = u + kPi;
    const GLPoint A(0.0, r);
    const GLPoint B(A.x + a * std::cos(u), A.y + a * std::sin(u));
    const GLPoint C(A.x + b * std::cos(v), A.y + b * std::sin(v));
    const GLPoint D(B.x + F * std::cos(-fa), B.y + F * std::sin(-fa));
    const GLPoint E(A.x + F * std::cos(-g), A.y + F * std::sin(-g));
    const GLPoint G(C.x + F * std::cos(-q), C.y + F * std::sin(-q));
    // A negative shift asks for a place beside the gear. With C.x = -0.88 and an outside radius of
    // 11, s is 12.06 and C lands at x = 11.18, just clear of the gear.
    const double s = shift >= 0.0 ? shift : 1.2 * std::fabs(C.x) + f::OutsideRadius(obj);
    out.RemoveAll();
    for (const GLPoint& p : {C, A, B, D, E, G}) out.Add(GLPoint(p.x + s, p.y, 0.0, 0.0));
    // The lower half is the mirror image in reverse order, so the 12 points run round the section
    // as one ring. Listing them in the first order would make the line cross itself.
    for (const GLPoint& p : {G, E, D, B, A, C}) out.Add(GLPoint(p.x + s, -p.y, 0.0, 0.0));
}

}  // namespace tessarin

namespace tessarin {

void SliceAxisRotation(const double axis[4], float rotation[16])
{
    const double a = axis[0], b = axis[1], c = axis[2], e = axis[3];
    matrix4 m;
    m.SetIdentity();
    // An axis of exactly +z, or one of all zeros, keeps the identity matrix.
    const bool plusZ = a == 0.0 && b == 0.0 && c == 1.0 && e == 0.0;
    const bool none = a == 0.0 && b == 0.0 && c == 0.0 && e == 0.0;
    if (!plusZ && !none) {
        const vector3 normal(static_cast<float>(a), static_cast<float>(b), static_cast<float>(c));
        vector3 k = Cross(normal, vector3(0.0f, 0.0f, 1.0f));
        // A cross product this short means the normal is parallel to z. It gives no usable turning
        // axis, and normalising it would divide by almost nothing.
        if (k.Length() < 5e-8f) {
            // Along z: a rounding away from +z stays as it is; only -z turns over.
            if (c < 0.0) m = unitquaternion(static_cast<float>(M_PI), g_vYAxis).GetRotMatrix();
        } else {
            k.Normalize();
            // The matrix is read column by column (as glMultMatrixf does), which
            // turns the opposite way to the quaternion: build it by minus the angle
            // so the normal lands on +z, not mirrored onto -z.
            const float angle = static_cast<float>(std::acos(static_cast<double>(normal.z)));
            m = unitquaternion(-angle, k).GetRotMatrix();
        }
    }
    for (int i = 0; i < 16; ++i) rotation[i] = m.m[i];
}

}  // namespace tessarin

CDxfOutput::CDxfOutput() = default;
CDxfOutput::~CDxfOutput()
{
    // A slice file that was never closed is dropped: only its ".part" file goes, and an earlier
    // finished drawing under the target name stays.
    if (m_Slice.writer) {
        m_Slice.writer->close();
        std::remove(m_Slice.temp.c_str());
    }
}

CString CDxfOutput::ObjectFileName(const CString& folder, const CString& objectName)
{
    CString name;
    // Folder and name are joined as they are, so the folder must end with its separator.
    name.Format("%s%s.dxf", folder.GetString(),
                tessarin::Host().SafeFileName(objectName).GetString());
    return name;
}

bool CDxfOutput::Begin(File& f, const CString& path, int messageKind)
{
    f = File();
    // File names are UTF-8 on this system; dxflib takes them as they are.
    f.target = path.GetString();
    // dxflib writes under this name until Finish renames it, so a failed export does not damage an
    // existing drawing.
    f.temp = f.target + ".part";
    const int slash = path.ReverseFind('/');
    // The writer does not make folders itself. A path without a folder, or one directly under the
    // root, needs none.
    if (slash > 0) platform::CreateFolders(path.Left(slash));
    f.dxf = std::make_unique<DL_Dxf>();
    f.writer.reset(f.dxf->out(f.temp.c_str(), DL_Codes::AC1009));
    if (!f.writer || f.writer->openFailed()) {
        // Resetting the record leaves the writer null, which makes later slice calls and Finish
        // return without doing anything.
        f = File();
        CString text;
        text.Format("File : %s - Failed to open.", path.GetString());
        ShowViewMessage(text, static_cast<COLORREF>(messageKind));
        return false;
    }
    return true;
}

// Writes all that comes before the entities and leaves the ENTITIES section open; Finish closes
// it. The layers passed in should include each layer the entities will use.
void CDxfOutput::WriteFrame(File& f, bool millimetres, double dimexe,
                            const std::vector<std::string>& layers)
{
    DL_Dxf& dxf = *f.dxf;
    DL_WriterA& dw = *f.writer;
    // dxflib leaves the header section open after this call, so the variables below still belong
    // to it until sectionEnd.
    dxf.writeHeader(dw);
    dw.dxfString(9, "$INSUNITS");
    // DXF unit codes: 4 is millimetres, 1 is inches.
    dw.dxfInt(70, millimetres ? 4 : 1);
    dw.dxfString(9, "$DIMEXE");
    dw.dxfReal(40, dimexe);
    dw.dxfString(9, "$TEXTSTYLE");
    dw.dxfString(7, "Standard");
    dw.dxfString(9, "$LIMMIN");
    dw.dxfReal(10, 0.0);
    dw.dxfReal(20, 0.0);
    dw.sectionEnd();
    dw.sectionTables();
    dxf.writeVPort(dw);
    // dxflib's release-12 writer leaves the BYBLOCK and BYLAYER records out:
    // the table counts what is there.
    dw.tableLinetypes(1);
    for (const char* name : {"BYBLOCK", "BYLAYER", "CONTINUOUS"})
        dxf.writeLinetype(dw, DL_LinetypeData(name, "", 0, 0, 0.0));
    dw.tableEnd();
    dw.tableLayers(static_cast<int>(layers.size()));
    for (const std::string& name : layers)
        dxf.writeLayer(dw, DL_LayerData(name, 0), DL_Attributes("", 250, 100, "CONTINUOUS", 1.0));
    dw.tableEnd();
    // dxflib writes the style record alone: its table is ours.
    dw.tableStyle(1);
    dxf.writeStyle(dw, DL_StyleData("Standard", 0, 0.0, 1.0, 0.0, 0, 2.5, "txt", ""));
    dw.tableEnd();
    dxf.writeView(dw);
    dxf.writeUcs(dw);
    dw.tableAppid(1);
    dw.tableAppidEntry(0x12);
    dw.dxfString(2, "ACAD");
    dw.dxfInt(70, 0);
    dw.tableEnd();
    dw.sectionEnd();
    dw.sectionEntities();
}

bool CDxfOutput::Finish(File& f)
{
    if (!f.writer) return false;
    f.writer->dxfString(0, "ENDSEC");
    f.writer->dxfEOF();
    f.writer->close();
    // The names are copied out first because the reset on the next line clears them. The reset
    // also lets go of the writer before the file is read back.
    const std::string target = f.target, temp = f.temp;
    f = File();
    // The tail is checked before the rename, so an incomplete file does not replace a good one.
    // rename replaces an existing target in one step.
    if (!EndsWithEof(temp) || std::rename(temp.c_str(), target.c_str()) != 0) {
        std::remove(temp.c_str());
        CString text;
        text.Format("File : %s - Failed to open.", target.c_str());
        ShowViewMessage(text, 0);
        return false;
    }
    return true;
}

bool CDxfOutput::WriteObjectDxf(C3DObject* obj)
{
    if (!obj) return false;
    // The 3D form has its own writer; the crosshair, pitch circle and tooth below belong to the
    // flat drawing.
    if (!m_b2D) return WriteObjectDxfMode2(obj);
    File file;
    if (!Begin(file, ObjectFileName(tessarin::Host().ProjectFolder(), obj->m_Name), 0))
        return false;
    WriteFrame(file, f::Millimetres(*obj), 1.25, {"0", kOutlineLayer, kMarkLayer});
    DL_Dxf& dxf = *file.dxf;
    DL_WriterA& dw = *file.writer;
    WriteFlatOutlines(dxf, dw, *obj, kClosed2D, Flat, Flat);
    const CArray<GLPoint>& tooth = f::ToothOutline(*obj);
    if (!tooth.IsEmpty()) {
        // d is R times the root of 2, taken at 45 degrees, so the offset is R both ways: R = 10
        // puts the tooth 10 to the right and 10 up.
        const double R = f::OutsideRadius(*obj), d = std::sqrt(2.0 * R * R);
        const double dx = d * std::cos(kQuarterTurn), dy = d * std::sin(kQuarterTurn);
        WritePolyline(dxf, dw, tooth, kOpen2D, kOutlineLayer,
                      [&](const GLPoint& p) { return GLPoint(p.x + dx, p.y + dy, 0.0, 0.0); });
    }
    const double D = f::ShaftDiameter(*obj);
    // A diameter of 0 would give lines without length, and 999 or more is taken as no usable size.
    // The pitch circle has the same kind of limits.
    if (m_bCrosshair && D > 0.0 && D < 999.0) {
        WriteLine(dxf, dw, -D / 2.0, 0.0, D / 2.0, 0.0);
        WriteLine(dxf, dw, 0.0, -D / 2.0, 0.0, D / 2.0);
    }
    const double r = f::PitchRadius(*obj);
    if (m_bPitchCircle && r > 0.0 && r < 9999.0)
        dxf.writeCircle(dw, DL_CircleData(0.0, 0.0, 0.0, r), EntityAttributes(kMarkLayer));
    if (f::GearForm(*obj) == f::kBevel) WriteBevelSection(dxf, dw, *obj);
    return Finish(file);
}

bool CDxfOutput::WriteObjectDxfMode2(C3DObject* obj)
{
    if (!obj) return false;
    File file;
    if (!Begin(file, ObjectFileName(tessarin::Host().ProjectFolder(), obj->m_Name), 0))
        return false;
    WriteFrame(file, f::Millimetres(*obj), 1.1, {"0", kOutlineLayer, kMarkLayer});
    DL_Dxf& dxf = *file.dxf;
    DL_WriterA& dw = *file.writer;
    const double h = f::FaceWidth(*obj) / 2.0;
    const int form = f::GearForm(*obj);
    if (form == f::kSpur) {
        // A spur gear's flat contours are written twice, on its two faces: a face width of 8 puts
        // them at z = 4 and z = -4.
        auto both = [&](const CArray<GLPoint>& points) {
            for (double z : {h, -h})
                WritePolyline(dxf, dw, points, kClosed3D, kOutlineLayer,
                              [z](const GLPoint& p) { return GLPoint(p.x, p.y, z, 0.0); });
        };
        if (!obj->m_Outline.IsEmpty()) both(obj->m_Outline);
        if (!obj->m_Outline2.IsEmpty()) both(obj->m_Outline2);
        ForEachContour(*obj, both);
    }
    if (form == f::kBevel) WriteBevelSection(dxf, dw, *obj);
    // Other forms keep their 3D contours one after another in m_Vertices, and RunEnds holds the
    // index just past each one. Ends of 4 and 9 give points 0 to 3 and 4 to 8. A bevel gear gets
    // these as well as its section.
    if (form != f::kSpur) {
        const CArray<int>& ends = f::RunEnds(*obj);
        const CArray<GLPoint>& v = obj->m_Vertices;
        int from = 0;
        for (int k = 0; k < ends.GetSize(); ++k) {
            // A run end past the vertices (a damaged record) stops at the last one.
            const int to = std::max(from, std::min(ends[k], v.GetSize()));
            CArray<GLPoint> run;
            for (int i = from; i < to; ++i) run.Add(v[i]);
            WritePolyline(dxf, dw, run, kClosed3D, kOutlineLayer,
                          [](const GLPoint& p) { return GLPoint(p.x, p.y, p.z, 0.0); });
            from = to;
        }
    }
    return Finish(file);
}

bool CDxfOutput::WriteShaftPositions()
{
    File file;
    const CString path = ObjectFileName(tessarin::Host().ProjectFolder(), "ShaftPositions");
    if (!Begin(file, path, 143)) return false;
    ShowViewMessage("File : positions file sucessfully created.", 0);
    WriteFrame(file, g_bMetric != 0, 1.25, {"0", kOutlineLayer, kMarkLayer});
    DL_Dxf& dxf = *file.dxf;
    DL_WriterA& dw = *file.writer;
    C3DDatabase* db = tessarin::Host().Database();
    for (int i = 0; db && i < db->m_Objects.GetSize(); ++i) {
        C3DObject* obj = db->m_Objects[i];
        if (!obj) continue;
        // Goes from radians to degrees and back, so t is the spin angle but for a tiny rounding.
        const double t = (f::SpinAngle(*obj) * (180.0 / kPi)) * (M_PI / 180.0);
        const double c = std::cos(t), s = std::sin(t);
        const double px = obj->m_Position.x, py = obj->m_Position.y;
        // The hole turns with the outline: a keyed or flatted bore must point
        // the way the part does.
        auto placed = [&](const GLPoint& p) {
            // Turned about the object's own origin first, then moved: at 90 degrees and position
            // (5, 5), the point (1, 0) lands on (5, 6).
            return GLPoint(px + p.x * c - p.y * s, py + p.x * s + p.y * c, 0.0, 0.0);
        };
        WriteFlatOutlines(dxf, dw, *obj, kClosed2D, placed, placed);
        const double D = f::ShaftDiameter(*obj);
        // Shaft crosses mark the positions here whatever m_bCrosshair says. They are moved with
        // the object but not turned.
        if (D > 0.0 && D < 999.0) {
            WriteLine(dxf, dw, px - D / 2.0, py, px + D / 2.0, py);
            WriteLine(dxf, dw, px, py - D / 2.0, px, py + D / 2.0);
        }
    }
    return Finish(file);
}

bool CDxfOutput::Open(const CString& fileName, C3DObject* model)
{
    // A slice file still open from before is dropped with its temporary file. The model is kept as
    // a plain pointer and read later by TransformSlices, so it must live until then.
    if (m_Slice.writer) {
        m_Slice.writer->close();
        std::remove(m_Slice.temp.c_str());
    }
    m_pModel = model;
    return Begin(m_Slice, fileName, 0);
}

void CDxfOutput::WriteSliceHeader(int layers)
{
    if (!m_Slice.writer) return;
    std::vector<std::string> names = {"0"};
    // The count must reach the highest slice written: three slices with indexes 0 to 2 use the
    // layers slice1 to slice3.
    for (int k = 1; k <= layers; ++k) names.push_back(SliceLayer(k));
    WriteFrame(m_Slice, g_bMetric != 0, 1.1, names);
}

void CDxfOutput::SetPlaneRotation()
{
    tessarin::SliceAxisRotation(m_Axis, m_Rotation);
}

GLPoint CDxfOutput::TransformPoint(const GLPoint& p) const
{
    const double v[4] = {p.x, p.y, p.z, p.w};
    double r[4];
    for (int i = 0; i < 4; ++i) {
        double sum = 0.0;
        // The matrix is stored column by column, so the entry for row i and column j is at j * 4 +
        // i. Reading it the other way would turn the points in the opposite direction.
        for (int j = 0; j < 4; ++j) sum += static_cast<double>(m_Rotation[j * 4 + i]) * v[j];
        r[i] = sum;
    }
    return GLPoint(r[0], r[1], r[2], r[3]);
}

void CDxfOutput::TransformSlices()
{
    m_WorkObject.m_Contours.RemoveAll();
    m_MinCorner = GLPoint();
    m_MaxCorner = GLPoint();
    if (!m_pModel) return;
    CPolylineList& source = m_pModel->m_Contours;
    for (int i = 0; i < source.GetSize(); ++i) {
        const CArray<GLPoint>& from = *source.GetPolyline(i);
        // The copy keeps the source's contour index, so first and last in WriteSliceLayers count
        // the same contours as the model.
        CArray<GLPoint>& to = *m_WorkObject.m_Contours.GetPolyline(i);
        for (int j = 0; j < from.GetSize(); ++j) {
            const GLPoint p = TransformPoint(from[j]);
            to.Add(p);
            m_MinCorner.x = std::min(m_MinCorner.x, p.x);
            m_MinCorner.y = std::min(m_MinCorner.y, p.y);
            m_MinCorner.z = std::min(m_MinCorner.z, p.z);
            m_MaxCorner.x = std::max(m_MaxCorner.x, p.x);
            m_MaxCorner.y = std::max(m_MaxCorner.y, p.y);
            m_MaxCorner.z = std::max(m_MaxCorner.z, p.z);
        }
    }
}

GLPoint CDxfOutput::SetSliceFrame(int originMode, const double axis[4])
{
    m_OriginMode = originMode;
    for (int i = 0; i < 4; ++i) m_Axis[i] = axis[i];
    // The order matters: the rotation comes from the new axis, and the contours and corners come
    // from the new rotation. A change of axis therefore needs the whole call again.
    SetPlaneRotation();
    TransformSlices();
    return m_MinCorner;
}

void CDxfOutput::WriteSliceLayers(int slice, int first, int last)
{
    if (!m_Slice.writer) return;
    const std::string layer = SliceLayer(slice + 1);
    CPolylineList& work = m_WorkObject.m_Contours;
    // Mode 1 moves the lowest corner to the origin: with a corner of (2, 3, 0), the point (5, 7,
    // 4) is written as (3, 4, 4).
    const GLPoint shift = m_OriginMode == 1 ? m_MinCorner : GLPoint();
    // Both ends of the range are included and cut to the list: -2 to 1 writes contours 0 and 1,
    // and a last index past the end stops at the final contour.
    for (int i = std::max(first, 0); i <= last && i < work.GetSize(); ++i)
        WritePolyline(*m_Slice.dxf, *m_Slice.writer, *work.GetPolyline(i), kClosed3D, layer,
                      [&](const GLPoint& p) {
                          return GLPoint(p.x - shift.x, p.y - shift.y, p.z - shift.z, 0.0);
                      });
}

bool CDxfOutput::Close()
{
    // Finish empties m_Slice whether it succeeds or not, so the destructor finds nothing left to
    // drop. Without an open file it returns false.
    return Finish(m_Slice);
}
