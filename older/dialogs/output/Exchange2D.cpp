// The 2D drawings: the kernel's objects of one drawing are attached to its
// scene only while the file is written, then detached and deleted.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "older/dialogs/output/Exchange.h"
#include "older/dialogs/output/OutputMan.h"
#include "older/dialogs/output/PrintGear.h"
#include "older/engine/GearSolid.h"
#include "older/engine/Services.h"
#include "platform/core/File.h"
#include "platform/solid/SolidScene.h"

namespace tessarina {
namespace {

// Turns the point lists of gears, escapement parts and plates into kernel contours and circles and
// writes each set as a DXF drawing, once at true size and once moved by half the tool diameter.
// Points travel through the part's m_work buffer, from which the part builds contours, so a
// contour must be made before the buffer is filled again. A local Drawing gathers the objects and
// writes them through the kernel's one shared scene. Paths ending in ".tmp" then pass through
// PostProcessDxf, while paths ending in ".dxf" are final as exported.
constexpr double kTwoPi = 6.2831853076;
// The message in AddPinHoles spells out 50, so the two must change together.
constexpr int kMaxPins = 50;
// Serves both as the normal of the circles and as the viewing direction for GetOrient; reversing
// it would swap the signs CompensateByOrient picks.
const SG_VECTOR kDown{0.0, 0.0, -1.0};

bool EndsWith(const std::string& s, const std::string& tail)
{
    // The length test comes first because the subtraction is unsigned and would wrap for a string
    // shorter than the tail.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string FinalPath(const std::string& temp)
{
    // Only the file's own suffix: a folder named "x.tmp" stays as it is.
    return EndsWith(temp, ".tmp") ? temp.substr(0, temp.size() - 4) + ".dxf" : temp + ".dxf";
}

void Alert(const CString& text)
{
    GetServices().SetStatusText(text, true);
}

void FileAlert(const std::string& path)
{
    CString text;
    text.Format("DXF creation failed: %s", path.c_str());
    Alert(text);
}

// An allowance on the diameter, not the radius: callers add it to a diameter and halve the sum. A
// 5.0 shaft with an offset of 0.2 gives a radius of 2.6.
double HoleOffset(const COutputMan& m)
{
    return m.m_shaftOffsetOn ? m.m_shaftOffset : 0.0;
}

double HalfTool(const COutputMan& m)
{
    return m.m_toolDiameter * 0.5;
}

double PivotDiameter(const GearSolid& p)
{
    return p.m_profile.m_escapeGeometry[9];
}

bool IsBevel(const GearSolid& p)
{
    return p.m_profile.m_bevel == 1;
}

// Such a part gets no centre hole in either gear drawing.
bool IsRack(const GearSolid& p)
{
    return p.m_kind == 12 && p.m_profile.m_subStyle == 3;
}

// The hub is drawn from an outline instead of the shaft circle.
bool HasSecondOutline(const GearSolid& p)
{
    return p.m_profile.m_internal;
}

// Gives null when the kernel refuses the circle. Drawing::Add skips null, so that hole is then
// left out and the rest of the drawing is still written.
sgCCircle* Circle(double x, double y, double r)
{
    SG_CIRCLE c;
    if (!c.FromCenterRadiusNormal({x, y, 0.0}, r, kDown)) return nullptr;
    return sgCCircle::Create(c);
}

// Replaces the contour by its equidistant one at the distance.
sgCContour* Compensate(sgCContour* contour, double distance)
{
    // Takes ownership of the contour: it is deleted even when no equidistant one results, so the
    // caller must go on with the returned pointer only, which may be null.
    if (!contour) return nullptr;
    sgCContour* result = contour->GetEquidistantContour(distance, distance, false);
    sgCObject::DeleteObject(contour);
    return result;
}

// distance when the contour turns one way about the kernel's normal, its
// negative the other way.
sgCContour* CompensateByOrient(sgCContour* contour, double distanceWhenOne)
{
    // With a distance of -1.5, a contour whose orientation is 1 is offset by -1.5 and one with
    // another orientation by +1.5. The outline's point order therefore need not be known by the
    // caller.
    if (!contour) return nullptr;
    return Compensate(contour, contour->GetOrient(kDown) == 1 ? distanceWhenOne : -distanceWhenOne);
}

// MakeOutlineContour takes no points of its own but works on m_work, so whatever that buffer held
// before is lost here.
sgCContour* OutlineContour(GearSolid& part, const CArray<GLPoint>& outline, double minDistance)
{
    part.m_work.Copy(outline);
    return part.MakeOutlineContour(minDistance);
}

// Owns the kernel objects handed to it. Copying is barred because two copies would delete the same
// objects; the destructor covers a drawing that is never written.
class Drawing {
public:
    Drawing() = default;
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;
    ~Drawing() { Clear(); }

    // Null is accepted so that the result of a contour or circle call can be passed straight in.
    void Add(sgC2DObject* obj)
    {
        if (obj) m_objects.push_back(obj);
    }
    // The outline's loops, as the part cuts them into contours.
    void AddLoops(GearSolid& part, const CArray<GLPoint>& outline)
    {
        part.m_work.Copy(outline);
        const int points = part.m_work.GetSize();
        int index = 0;
        // MakeLoopContour moves index on to the next loop and sets it to -1 after the last, which
        // is the only way out. m_work must stay untouched between the calls, since index refers to
        // its points.
        while (index != -1) {
            Add(part.MakeLoopContour(index, 0.0));
            GetServices().ReportProgress(index, points);
        }
    }
    // Writes the scene of this drawing; a ".tmp" file is rewritten into its
    // final drawing. The objects are gone afterwards.
    void Write(const COutputMan& manager, const GearSolid& part, const char* suffix)
    {
        const std::string path = manager.PartPath(part, suffix).str();
        sgCScene* scene = sgCScene::GetScene();
        for (sgC2DObject* obj : m_objects) scene->AttachObject(obj);
        bool ok = sgFileManager::ExportDXF(scene, path.c_str());
        // Detaching has to come before deleting, and has to happen after a failed export too: the
        // scene outlives this drawing, and objects left in it would reach the next file or dangle.
        for (sgC2DObject* obj : m_objects) scene->DetachObject(obj);
        Clear();
        const bool temp = EndsWith(path, ".tmp");
        if (ok && temp) ok = PostProcessDxf(path.c_str());
        // The message names the final file, not the temporary one, since that is the name the user
        // looks for.
        if (!ok) FileAlert(temp ? FinalPath(path) : path);
    }

private:
    void Clear()
    {
        for (sgC2DObject* obj : m_objects) sgCObject::DeleteObject(obj);
        // Emptying the list keeps the destructor from deleting the objects again after Write.
        m_objects.clear();
    }
    std::vector<sgC2DObject*> m_objects;
};

// The pin holes of a pin wheel, at most 50 of them; compensated by the
// signed distance when one is given.
void AddPinHoles(Drawing& d, GearSolid& part, COutputMan& m, bool compensate)
{
    // One circle of the pin's size is built around the origin in the manager's scratch list, then
    // shifted to each pin position. The scratch list is needed because m_work is refilled for each
    // hole.
    const GearProfileBlock& b = part.m_profile;
    const double r = b.m_pinDiameter * 0.5;
    m.m_scratch.RemoveAll();
    for (double a = 0.0; a < kTwoPi; a += 0.01)
        m.m_scratch.Add(GLPoint(r * std::cos(a), r * std::sin(a), 0, 0));
    const double pitchRadius = b.m_pitchDiameter * 0.5;
    int drawn = 0;
    for (int p = 0; p < b.m_teeth && p < kMaxPins; ++p, ++drawn) {
        const double cx = pitchRadius * std::cos(p * b.m_angularPitch);
        const double cy = pitchRadius * std::sin(p * b.m_angularPitch);
        part.m_work.RemoveAll();
        for (int i = 0; i < m.m_scratch.GetSize(); ++i) {
            const GLPoint& s = m.m_scratch[i];
            part.m_work.Add(GLPoint(s.x + cx, s.y + cy, s.z, s.w));
        }
        sgCContour* hole = part.MakeOutlineContour(0.0);
        d.Add(compensate ? CompensateByOrient(hole, -HalfTool(m)) : hole);
    }
    m.m_scratch.RemoveAll();
    const int pins = static_cast<int>(b.m_teeth);
    // With 60 teeth the loop stops at 50 holes and the alert tells of 60; with 50 or fewer nothing
    // is reported.
    if (pins > drawn) {
        CString text;
        text.Format("Only 50 of %d pin holes drawn.", pins);
        Alert(text);
    }
}

const CArray<GLPoint>& HubOutline(const GearSolid& part)
{
    // Kind 3 is the kind that also gets pin holes; for it the hub comes from m_outline, for other
    // kinds from m_altOutline.
    return part.m_kind == 3 ? part.m_outline : part.m_altOutline;
}

// The pivot holes of a grasshopper rocker: at its own pivot and at the
// other two pivot points, as far as the list holds them.
void AddRockerHoles(Drawing& d, const GearSolid& part, double r)
{
    // The drawing's origin is the rocker's own pivot, pv[2], so the other points are taken
    // relative to it. With pv[1] at (30, 10) and pv[2] at (20, 0) the second hole lies at (10,
    // 10).
    d.Add(Circle(0.0, 0.0, r));
    const CArray<GLPoint>& pv = part.m_pivots;
    if (pv.GetSize() >= 3) {
        const GLPoint c = pv[1] - pv[2];
        d.Add(Circle(c.x, c.y, r));
    }
    if (pv.GetSize() >= 4) {
        const GLPoint c = pv[3] - pv[2];
        d.Add(Circle(c.x, c.y, r));
    }
}

void WriteLink(GearSolid& part, COutputMan& m)
{
    const GearProfileBlock& b = part.m_profile;
    // Guards the division below; written as a negated comparison so that a NaN tooth count also
    // returns.
    if (!(b.m_teeth > 0)) return;
    // Half the circular pitch: a pitch diameter of 100 with 50 teeth gives a pitch of about 6.28
    // and R of about 3.14.
    const double R = b.m_pitchDiameter * 3.1415926538 / b.m_teeth * 0.5;
    const double z = b.m_thickness * 0.5;
    const double L = part.m_linkLength;
    Drawing d;
    part.m_work.RemoveAll();
    // The link is one outline of two arcs. The first runs from 45 to 315 degrees around the
    // origin, the second from -135 to 135 degrees around (L, 0). Both go counterclockwise, so the
    // first ends at the lower waist where the second takes over; reversing one would make the
    // outline cross itself.
    for (double a = 0.78539816345; a < 5.49778714415; a += 0.1)
        part.m_work.Add(GLPoint(R * std::cos(a), R * std::sin(a), z, 0));
    for (double a = -2.35619449035; a < 2.35619449035; a += 0.1)
        part.m_work.Add(GLPoint(R * std::cos(a) + L, R * std::sin(a), z, 0));
    d.Add(part.MakeOutlineContour(0.05));
    const double r = R * 0.5;
    // A hole of half the end radius at the centre of each arc.
    for (double cx : {0.0, L}) {
        part.m_work.RemoveAll();
        for (double a = 0.0; a < kTwoPi; a += 0.2)
            part.m_work.Add(GLPoint(cx + r * std::cos(a), r * std::sin(a), z, 0));
        d.Add(part.MakeOutlineContour(0.05));
    }
    d.Write(m, part, "-2D-link.dxf");
}

void PlateDrawing(GearSolid& part, COutputMan& m, double toolShrink, const char* suffix)
{
    Drawing d;
    if (!part.m_outline.IsEmpty()) d.Add(OutlineContour(part, part.m_outline, 0.0));
    for (int i = 0; i < part.m_pivots.GetSize(); ++i) {
        const GLPoint& h = part.m_pivots[i];
        // A pivot's z carries the hole radius on top of the plate's own z. With h.z 12.5, plate z
        // 10, offset 0.2 and a shrink of 1.5 the radius is (0.2 + 5) * 0.5 - 1.5 = 1.1.
        const double radius = (HoleOffset(m) + 2.0 * (h.z - part.m_position.z)) * 0.5 - toolShrink;
        // Pivots are stored in the coordinates of the whole assembly, so the plate's position is
        // taken off to match the outline, which is drawn unshifted.
        d.Add(Circle(h.x - part.m_position.x, h.y - part.m_position.y, radius));
    }
    d.Write(m, part, suffix);
}

}  // namespace

// Walks the drawing line by line and gathers the result in memory. Polylines whose normal points
// down are rewritten with an upward normal: under the DXF axis rule a normal of (0, 0, -1) makes
// local X run along world -X, so negating X along with the normal leaves every point where it was,
// and Y needs no change.
bool PostProcessDxf(const CString& tempPathText)
{
    const std::string tempPath = tempPathText.str();
    std::ifstream in(tempPath, std::ios::binary);
    if (!in) return false;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        // The comparisons below are against whole lines, so a carriage return left at the end
        // would make them all miss.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    // Closed before the removal further down, which Windows refuses for a file still open.
    in.close();
    std::string out;
    auto put = [&out](const std::string& s) {
        out += s;
        out += '\n';
    };
    bool negateX = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line == "POLYLINE") {
            // The flip lasts from a downward normal to the next polyline, so vertices following
            // that header are changed and a later upward polyline is not.
            negateX = false;
            put(line);
        } else if (line == "230") {
            put(line);
            // Steps on to the value line that follows the group code. The test is on the exact
            // text, so the exporter's seven decimals matter: "-1.0" would not match.
            if (++i >= lines.size()) break;
            if (lines[i] == "-1.0000000") {
                negateX = true;
                put("1.0000000");
            } else {
                put(lines[i]);
            }
        } else if (line == " 10" && negateX) {
            put(line);
            if (++i >= lines.size()) break;
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.7f", -std::strtod(lines[i].c_str(), nullptr));
            put(buf);
        } else if (line == "SolidGraph export") {
            put("Tessarin export");
            // The ten strings are five code and value pairs. They go in right after the comment's
            // text, where a pair has just ended, so the pairing of the lines that follow is kept.
            for (const char* h :
                 {"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1006", "0", "ENDSEC"})
                put(h);
        } else {
            put(line);
        }
    }
    const bool ok = platform::WriteWholeFileAtomic(FinalPath(tempPath).c_str(), out);
    std::remove(tempPath.c_str());
    return ok;
}

void Export2DDxf(GearSolid& part, COutputMan& m)
{
    // The companion files are written first because their writers refill m_work; this drawing
    // starts collecting only after they are done.
    Export2DDxfComped(part, m);
    const GearProfileBlock& b = part.m_profile;
    if (b.m_escapementKind == 1) ExportPawlDxf(part, m);
    if (b.m_escapementKind == 2) ExportGrassPawlDxf(part, m);
    part.m_work.RemoveAll();
    Drawing d;
    const bool bevel = IsBevel(part);
    if (!bevel && !IsRack(part)) {
        if (!HasSecondOutline(part))
            d.Add(Circle(0.0, 0.0, (HoleOffset(m) + part.m_shaftDiameter) * 0.5));
        else
            d.Add(OutlineContour(part, HubOutline(part), 0.0));
    }
    if (part.m_kind == 8) {
        part.m_work.Copy(bevel ? part.m_altOutline : part.m_outline);
    } else {
        d.AddLoops(part, bevel ? part.m_altOutline : part.m_outline);
    }
    const int spokes = b.m_decorationCount;
    if (spokes != 0 && !bevel) {
        // The second bound keeps k inside the loop array when the decoration count is larger than
        // it.
        for (int k = 0; k < spokes && k < GearSolid::kLoopCount; ++k) {
            GetServices().ReportProgress(k, spokes);
            d.Add(OutlineContour(part, part.m_loops[k], 0.0));
        }
    }
    if (part.m_kind == 3) AddPinHoles(d, part, m, false);
    GetServices().ReportProgress(0, 1);
    d.Write(m, part, "-2D.tmp");
    if (part.m_solid2 && b.m_escapementKind != 1) WriteLink(part, m);
}

void Export2DDxfComped(GearSolid& part, COutputMan& m)
{
    const GearProfileBlock& b = part.m_profile;
    if (b.m_escapementKind == 1) ExportPawlCompedDxf(part, m);
    part.m_work.RemoveAll();
    Drawing d;
    const double t = HalfTool(m);
    const bool bevel = IsBevel(part);
    if (!bevel && !IsRack(part)) {
        // The tool's centre runs inside the hole, so its path is smaller than the hole by half the
        // tool diameter.
        if (!HasSecondOutline(part))
            d.Add(Circle(0.0, 0.0, (HoleOffset(m) + part.m_shaftDiameter) * 0.5 - t));
        else
            d.Add(Compensate(OutlineContour(part, HubOutline(part), 0.0), -t));
    }
    const CArray<GLPoint>& outline = bevel ? part.m_altOutline : part.m_outline;
    const int points = outline.GetSize();
    if (sgCContour* c = OutlineContour(part, outline, 0.05)) {
        // Turned before its orientation is read, so an outline that read 1 is now offset by +t
        // instead of -t.
        if (part.m_kind == 2) c->ChangeOrient();
        d.Add(CompensateByOrient(c, -t));
    }
    GetServices().ReportProgress(0, points);
    const int spokes = b.m_decorationCount;
    if (spokes != 0 && !bevel) {
        for (int k = 0; k < spokes && k < GearSolid::kLoopCount; ++k) {
            GetServices().ReportProgress(k, spokes);
            sgCContour* c = OutlineContour(part, part.m_loops[k], 0.0);
            if (c) c->ChangeOrient();
            // The orientation is read after the turn: a loop that first read 1 is offset by -t,
            // the other way round by +t.
            d.Add(CompensateByOrient(c, t));
        }
    }
    if (part.m_kind == 3) AddPinHoles(d, part, m, true);
    GetServices().ReportProgress(0, 1);
    d.Write(m, part, "-2D-Comped.tmp");
}

void ExportPawlDxf(GearSolid& part, COutputMan& m)
{
    ExportPawlCompedDxf(part, m);
    Drawing d;
    d.Add(Circle(0.0, 0.0, (HoleOffset(m) + PivotDiameter(part)) * 0.5));
    d.AddLoops(part, part.m_pawlOutline);
    d.Write(m, part, "-2D-Pawl.tmp");
}

void ExportPawlCompedDxf(GearSolid& part, COutputMan& m)
{
    const double t = HalfTool(m);
    Drawing d;
    d.Add(Circle(0.0, 0.0, (HoleOffset(m) + PivotDiameter(part)) * 0.5 - t));
    d.Add(CompensateByOrient(OutlineContour(part, part.m_pawlOutline, 0.05), -t));
    d.Write(m, part, "-2D-Pawl-Comped.tmp");
}

void ExportGrassFootDxf(GearSolid& part, COutputMan& m)
{
    Drawing d;
    d.Add(Circle(0.0, 0.0, (HoleOffset(m) + PivotDiameter(part)) * 0.5));
    d.AddLoops(part, part.m_footOutline);
    d.Write(m, part, "-2D-GrassFoot.tmp");
}

void ExportGrassClawDxf(GearSolid& part, COutputMan& m)
{
    Drawing d;
    d.Add(Circle(0.0, 0.0, (HoleOffset(m) + PivotDiameter(part)) * 0.5));
    d.AddLoops(part, part.m_clawOutline);
    d.Write(m, part, "-2D-GrassClaw.tmp");
}

// Leaves six files: foot, claw, the three compensated ones, and the rocker last.
void ExportGrassPawlDxf(GearSolid& part, COutputMan& m)
{
    ExportGrassFootDxf(part, m);
    ExportGrassClawDxf(part, m);
    ExportGrassCompedDxf(part, m);
    Drawing d;
    AddRockerHoles(d, part, (HoleOffset(m) + PivotDiameter(part)) * 0.5);
    d.AddLoops(part, part.m_rockerOutline);
    d.Write(m, part, "-2D-GrassPawl.tmp");
}

void ExportGrassCompedDxf(GearSolid& part, COutputMan& m)
{
    const double t = HalfTool(m);
    const double r = (HoleOffset(m) + PivotDiameter(part)) * 0.5 - t;
    {
        Drawing d;
        AddRockerHoles(d, part, r);
        d.Add(CompensateByOrient(OutlineContour(part, part.m_rockerOutline, 0.05), -t));
        d.Write(m, part, "-2D-GrassPawl-Comp.tmp");
    }
    {
        Drawing d;
        d.Add(Circle(0.0, 0.0, r));
        d.Add(CompensateByOrient(OutlineContour(part, part.m_clawOutline, 0.05), -t));
        d.Write(m, part, "-2D-GrassClaw-comp.tmp");
    }
    {
        Drawing d;
        d.Add(Circle(0.0, 0.0, r));
        d.Add(CompensateByOrient(OutlineContour(part, part.m_footOutline, 0.05), -t));
        d.Write(m, part, "-2D-GrassFoot-comp.tmp");
    }
}

void ExportPlateDxf(GearSolid& part, COutputMan& m)
{
    // A hidden plate leaves no files at all.
    if (!part.m_visible) return;
    PlateDrawing(part, m, 0.0, ".dxf");
    // The plate's outline is cut as drawn; only its holes shrink.
    PlateDrawing(part, m, HalfTool(m), "-comped.dxf");
}

// Must run before the output run calls through the table. The pawl, grasshopper and compensated
// writers have no entry because Export2DDxf reaches them itself.
void InstallExchangeWriters()
{
    OutputWriters& w = Writers();
    w.export2DDxf = Export2DDxf;
    w.exportPlateDxf = ExportPlateDxf;
    w.exportStl = ExportStl;
    w.export3DDxf = Export3DDxf;
    w.printPart = PrintPart;
    w.printPlate = PrintPlate;
}

}  // namespace tessarina
