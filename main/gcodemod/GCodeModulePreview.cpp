// The module's machine set-up on screen: part, stock or blank, tool bed, chuck
// and cutter, and the toolpath drawn from the walk that also posts the file.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "main/app/DrawingFolders.h"
#include "main/app/FileLoader.h"
#include "main/app/FrameSettings.h"
#include "main/exchange/DXFImportAdapter.h"
#include "main/gcodemod/GCodeModule.h"
#include "main/gcodemod/GearCutFields.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/ModuleHost.h"
#include "main/view/CrashFilter.h"
#include "platform/core/Paths.h"

namespace f = tessarin::cutfields;
using tessarin::Host;

namespace {
constexpr double kPi = 3.1415926538;
constexpr double kHalfPi = 1.5707963269;
constexpr double kTwoPi = 6.2831853076;
// One hundredth of kPi, so BuildBlank puts a point on the blank's circle every 1.8 degrees.
constexpr double kCircleStep = 0.031415926538;

// A COLORREF keeps red in its lowest byte, then green, then blue: 0x0000FF gives GL the colour (1,
// 0, 0).
void Colour(COLORREF c)
{
    glColor3d((c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0);
}

// How a move is drawn: its colour, width and stipple.
enum class MoveLook { kNone, kRapid, kPlunge, kFeed, kRapidLong, kRapidShort };

// Must run outside glBegin/glEnd, because GL rejects width and stipple changes inside a batch.
// Stipple bits are used lowest first, so 0xFFF0 starts a line with a gap of four pixels and 0x0FFF
// starts it drawn. kNone falls to the feed look.
void SetMoveLook(MoveLook look)
{
    switch (look) {
        case MoveLook::kRapid:
            Colour(g_RapidColor);
            glLineWidth(2);
            glEnable(GL_LINE_STIPPLE);
            glLineStipple(1, 0xFFF0);
            break;
        case MoveLook::kPlunge:
            Colour(g_PlungeColor);
            glLineWidth(1);
            glEnable(GL_LINE_STIPPLE);
            glLineStipple(1, 0x0FFF);
            break;
        case MoveLook::kRapidLong:
            Colour(g_RapidColor);
            glLineWidth(2);
            glEnable(GL_LINE_STIPPLE);
            glLineStipple(1, 0x0FFF);
            break;
        case MoveLook::kRapidShort:
            Colour(g_RapidColor);
            glLineWidth(2);
            glDisable(GL_LINE_STIPPLE);
            break;
        default:
            Colour(g_FeedColor);
            glLineWidth(2);
            glDisable(GL_LINE_STIPPLE);
            break;
    }
}

// The rotary axis's direction by chuck facing.
GLPoint ChuckAxis(int facing)
{
    // Facings 0 to 3 are X++, X--, Y++ and Y--. Any other value takes +x here, while
    // EmitChuckVertex collapses it to the origin and Post refuses it.
    switch (facing) {
        case 1:
            return GLPoint(-1, 0, 0, 0);
        case 2:
            return GLPoint(0, 1, 0, 0);
        case 3:
            return GLPoint(0, -1, 0, 0);
        default:
            return GLPoint(1, 0, 0, 0);
    }
}

// Takes a point computed with the blank's axis along x and lays that axis along the chuck's
// facing. Facing 1 mirrors x; facing 3 is a quarter turn about z, taking x to -y; facing 2 cycles
// the axes, so x goes to y but z goes to x, which DrawMoves makes up for with an extra quarter
// turn.
void EmitChuckVertex(const GLPoint& p, int facing)
{
    switch (facing) {
        case 0:
            glVertex3d(p.x, p.y, p.z);
            break;
        case 1:
            glVertex3d(-p.x, p.y, p.z);
            break;
        case 2:
            glVertex3d(p.z, p.x, p.y);
            break;
        case 3:
            glVertex3d(p.y, -p.x, p.z);
            break;
        default:
            glVertex3d(0, 0, 0);
            break;
    }
}

// An empty list leaves the box inverted, its minimum of 1e30 above its maximum of -1e30; the size
// tests in LoadSawCut then fall back to a scale of 1.
void Extents(const CArray<GLPoint>& v, GLPoint& mn, GLPoint& mx)
{
    mn = GLPoint(1e30, 1e30, 1e30, 0);
    mx = GLPoint(-1e30, -1e30, -1e30, 0);
    for (int i = 0; i < v.GetSize(); ++i) {
        mn.x = std::min(mn.x, v[i].x), mx.x = std::max(mx.x, v[i].x);
        mn.y = std::min(mn.y, v[i].y), mx.y = std::max(mx.y, v[i].y);
        mn.z = std::min(mn.z, v[i].z), mx.z = std::max(mx.z, v[i].z);
    }
}
}  // namespace

namespace tessarin {
CString AidsFolder()
{
    return platform::JoinPath(platform::JoinPath(platform::ResourceFolder(), "main"), "Aids");
}

CString AidFile(const CString& name, const CString& extension)
{
    return FindDrawing("Aids", AidsFolder(), name, extension);
}
}  // namespace tessarin

// Cutter, bed and stock are drawn anew each frame. The part's outline and the moves go into a
// display list, and the walk, the measuring and the posting happen while that list is being built.
void CGCodeModule::DrawPreview()
{
    g_TraceCode = 918;
    auto& host = Host();
    if (host.FrameClosing()) return;
    // The object belongs to the database, so this check has to come before the first use of
    // m_pObject in the frame.
    DropVanishedObject();
    if (!m_pObject) {
        host.ClearInfoDisplay();
        if (C3DDatabase* db = host.Database()) {
            GLPoint mn, mx;
            db->GetBounds(mn, mx);
            host.SetModuleBox(mn, mx);
        }
        if (auto draw = GetMechanismServices().DrawObjects) draw();
        return;
    }
    host.SetInfoObjects(m_pObject, nullptr);
    // Drawn before the walk below, so a cutter position the walk changes shows from the next frame
    // on.
    if (!m_Cutter.m_Vertices.IsEmpty()) {
        m_Cutter.m_Position = m_CutterPos;
        m_Cutter.Draw();
    }
    DrawBedTiles();
    m_Work.Draw();

    // The view box is the work box doubled about its centre: -10 to 30 has its middle at 10 and
    // becomes -30 to 50.
    const GLPoint mid = 0.5 * (m_WorkMin + m_WorkMax);
    const GLPoint viewMin = mid + (m_WorkMin - mid) * 2.0;
    const GLPoint viewMax = mid + (m_WorkMax - mid) * 2.0;
    // Replaying the list makes no walk, so a pending m_bMeasure or m_bPosting waits until a frame
    // comes with m_bRebuildList set.
    if (m_ListId && !m_bRebuildList) {
        glCallList(m_ListId);
        return;
    }
    if (m_ListId) glDeleteLists(m_ListId, 1);
    // When GL has no list to give, the id is 0: everything below draws directly, and the next
    // frame rebuilds again because the reuse test needs an id.
    m_ListId = glGenLists(1);
    if (m_ListId) glNewList(m_ListId, GL_COMPILE);

    // The part itself, where the stock or blank holds it.
    C3DObject& o = *m_pObject;
    // The part is the database's own object, so its placement is borrowed for this drawing and put
    // back afterwards; otherwise the gear would stay moved in the project.
    const GLPoint axis = o.m_Axis, pos = o.m_Position;
    const double angle = o.m_Angle;
    o.m_Axis = m_Work.m_Axis;
    o.m_Position = m_Work.m_Position;
    // Turns the part by half a tooth pitch, 9 degrees for 20 teeth, and the saw cuts by a further
    // quarter turn, like the 90 degrees DrawMoves adds for them. The test on the teeth also
    // prevents a division by zero.
    if (m_Modality == kFourthAxis && f::Teeth(o) > 0) {
        o.m_Angle += kPi / f::Teeth(o);
        if (m_CutType == 1 || m_CutType == 3) o.m_Angle += kHalfPi;
    }
    // The outline's placement must not carry over to the moves, which are in
    // machine coordinates like the cutter.
    glPushMatrix();
    o.DrawOutline();
    glPopMatrix();
    o.m_Axis = axis;
    o.m_Position = pos;
    o.m_Angle = angle;

    host.SetModuleBox(viewMin, viewMax);
    m_WorkOffset = GLPoint(mid.x, mid.y, 0, 0);
    // The walk must come before DrawMoves, which reads its moves. It is plain C++ run while the
    // list is recorded; a replay repeats just the GL calls.
    WalkPaths();
    DrawMoves();
    m_bRebuildList = false;
    // GL_COMPILE records without drawing, so the new list has to be called once for this frame to
    // show it.
    if (m_ListId) {
        glEndList();
        glCallList(m_ListId);
    }
    // Stored after the walk, which has just refreshed the length and time. The flag is cleared so
    // that one request measures once.
    if (m_bMeasure) {
        m_bMeasure = false;
        SetObjectStatistics();
    }
}

void CGCodeModule::WalkPaths()
{
    tessarin::GearCutJob job = Job();
    if (m_Modality == kProfiling) {
        m_CutterPos = GLPoint(0, 0, m_SafeZ, 0);
        m_Walk.Walk25D(m_ContourPaths, job);
        // The depths are copied back from the job after the walk, so that the module's fields, and
        // the job Post builds from them, agree with the moves just walked.
        m_Depth = job.depth;
        m_DepthPerPass = job.depthPerPass;
        m_FinalPass = job.finalPass;
    } else if (m_Modality == kFourthAxis) {
        m_Walk.Walk4th(m_ToothGen.m_Path, job);
    } else {
        // The other modalities have no walk here. Old moves are cleared, and a posting request is
        // dropped so that it cannot fire after a later change of modality.
        m_Walk.m_Moves.clear();
        m_bPosting = false;
        return;
    }
    ++m_Walks;
    if (m_bMeasure) {
        m_PathLength = m_Walk.m_Length;
        m_PathTime = m_Walk.m_Time;
    }
    // Posting comes last because the file is written from m_Walk as it stands now.
    if (m_bPosting) Post();
}

void CGCodeModule::Post()
{
    // Cleared before the checks, so a refused or failed post is not tried again at the next
    // rebuild.
    m_bPosting = false;
    const bool fourth = m_Modality == kFourthAxis;
    if (!fourth && (m_ContourPaths.empty() || m_ContourPaths[0].IsEmpty())) {
        ShowViewMessage("Paths not yet generated.", 0);
        return;
    }
    if (fourth && m_ToothGen.m_Path.IsEmpty()) {
        ShowViewMessage(" No Path to post.", 0);
        return;
    }
    // A controller refuses a move at no feed at all.
    if (!(m_Feed > 0.0) || !(m_Plunge > 0.0)) {
        ShowViewMessage("Feedrate and Plunge Rate must be above 0: nothing posted.", 0);
        return;
    }
    // Every move would go to the machine's origin.
    if (fourth && (g_Home4th < 0 || g_Home4th > 3)) {
        ShowViewMessage(
            "Global Settings \"Chuck Faces on the\" must be X++, X--, Y++ or Y--: nothing posted.",
            0);
        return;
    }
    const tessarin::GearCutJob job = Job();
    const CString folder = m_PostFolder;
    // The path is kept before the write is tried, so the failure message can show it.
    m_LastPostPath = tessarin::GearCutFileName(folder, m_pObject->m_Name, job);
    const CString text = tessarin::GearCutProgram(*m_pObject, job, m_Walk);
    // An empty folder counts as a failure before any write is attempted.
    if (folder.IsEmpty() || !tessarin::WriteGearCutFile(m_LastPostPath, text)) {
        ShowViewMessage("File Post Failed.", 0);
        ShowViewMessage(m_LastPostPath, 0);
        return;
    }
    ShowViewMessage("File Post complete.....", 0);
    ShowViewMessage("File Post completed sucessfully..", 0);
}

// The f:: accessors hand back the object's own fields, so these assignments store the walk's
// length and time in the project's gear.
void CGCodeModule::SetObjectStatistics()
{
    if (!m_pObject) return;
    f::PathLength(*m_pObject) = m_PathLength;
    f::PathTime(*m_pObject) = m_PathTime;
}

void CGCodeModule::DrawMoves()
{
    // Without the depth test the path shows through stock and part; without lighting the lines
    // take the plain glColor3d colours.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    // One batch of lines per run of moves drawn alike: a change of colour or
    // stipple per move made GL start a batch for each of thousands of moves.
    MoveLook look = MoveLook::kNone;
    // Closes the open batch before the look changes, since GL allows no such change inside one: a
    // rapid followed by three feeds makes two batches. While look is kNone nothing has been
    // opened, which is why each glEnd is guarded by it.
    auto use = [&look](MoveLook wanted) {
        if (wanted == look) return;
        if (look != MoveLook::kNone) glEnd();
        SetMoveLook(wanted);
        glBegin(GL_LINES);
        look = wanted;
    };
    if (m_Modality == kProfiling) {
        for (const tessarin::GearCutMove& m : m_Walk.m_Moves) {
            use(m.kind == tessarin::kRapidMove    ? MoveLook::kRapid
                : m.kind == tessarin::kPlungeMove ? MoveLook::kPlunge
                                                  : MoveLook::kFeed);
            glVertex3d(m.from.x, m.from.y, m.from.z);
            glVertex3d(m.to.x, m.to.y, m.to.z);
        }
        if (look != MoveLook::kNone) glEnd();
        glDisable(GL_LINE_STIPPLE);
        return;
    }
    if (m_Modality != kFourthAxis) return;
    const bool saw = m_CutType == 1 || m_CutType == 3;
    // The turn in degrees added to each point about the blank's axis. Facing 2 needs 90 more
    // because EmitChuckVertex sends z to x there, so a saw cut on facing 2 gets 180; cut type 3 on
    // facing 1 gets 90 - 180 = -90.
    double c = saw ? 90.0 : 0.0;
    if (g_Home4th == 2) c += 90.0;
    if (g_Home4th == 1 && m_CutType == 3) c -= 180.0;
    const GLPoint xAxis(1, 0, 0, 0);
    for (const tessarin::GearCutMove& m : m_Walk.m_Moves) {
        // Travel in x and y separates the rapids: a move across gets the stippled look, while a
        // pure lift or turn of the blank has a dxy of 0 and is drawn solid.
        const double dxy = std::hypot(m.to.x - m.from.x, m.to.y - m.from.y);
        if (m.kind != tessarin::kRapidMove)
            use(MoveLook::kFeed);
        else
            use(dxy > (g_bMetric ? 1.0 : 0.01) ? MoveLook::kRapidLong : MoveLook::kRapidShort);
        // A turn of the blank is drawn as an arc of ten short lines about its axis.
        const int steps = m.from.w == m.to.w ? 1 : 10;
        // GL_LINES takes two points per segment, so each step emits both its ends and inner points
        // appear twice: ten steps give 20 vertices.
        for (int s = 0; s < steps; ++s) {
            for (int end = 0; end < 2; ++end) {
                const double t = static_cast<double>(s + end) / steps;
                GLPoint p = m.from + (m.to - m.from) * t;
                // The w of a move is the blank's angle in radians, interpolated along with the
                // position: from 0 to 0.4, halfway is 0.2, or about 11.5 degrees.
                const double a = m.from.w + (m.to.w - m.from.w) * t;
                p.RotateAboutAxis(a * 180.0 / kPi + c, xAxis);
                EmitChuckVertex(p, g_Home4th);
            }
        }
    }
    if (look != MoveLook::kNone) glEnd();
    glDisable(GL_LINE_STIPPLE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
}

std::vector<double> CGCodeModule::BedTilePositions() const
{
    const double p = g_bMetric ? 100.0 : 4.0;
    // Rounds the stock's length to whole tiles, at least one: 300 metric gives int(3.5) = 3.
    const int n = static_cast<int>(std::max(m_MaterialX / p, 1.0) + 0.5);
    // The cast truncates towards zero, so three metric tiles start at 100 * int(-1.5) = -100 and
    // lie at -100, 0 and 100; a single tile starts at -50.
    const double x0 = n == 1 ? -0.5 * p : p * static_cast<int>(-0.5 * n);
    std::vector<double> xs;
    for (int k = 0; k < n; ++k) xs.push_back(x0 + k * p);
    return xs;
}

void CGCodeModule::DrawBedTiles()
{
    const double h = g_bMetric ? 25.0 : 1.0;
    if (!m_ToolBed.m_Vertices.IsEmpty()) {
        for (double x : BedTilePositions()) {
            // One bed mesh is drawn repeatedly at shifted positions. Under a blank it lies 1.1
            // radii plus h below the axis, so radius 40 metric gives z = -69; under flat stock it
            // follows the work's position and lies below the material's thickness.
            if (m_Modality == kFourthAxis)
                m_ToolBed.m_Position = GLPoint(x, 0, -(1.1 * m_BlankRadius + h), 0);
            else
                m_ToolBed.m_Position =
                    GLPoint(x + m_Work.m_Position.x + 0.5 * (m_RelMin.x + m_RelMax.x),
                            m_Work.m_Position.y, -(m_MaterialZ + h), 0);
            m_ToolBed.Draw();
        }
    }
    // The modality is tested too, because a chuck loaded earlier stays in memory when another
    // modality is chosen.
    if (m_Modality == kFourthAxis && !m_Chuck.m_Vertices.IsEmpty()) m_Chuck.Draw();
}

void CGCodeModule::BuildBlank()
{
    // Brings the dialog's values into the members first, since the radius, cut type and depth used
    // below come from them.
    UpdateData(TRUE);
    m_Work.m_Outline.RemoveAll();
    if (!(m_BlankRadius > 0.0) || !m_pObject) return;
    const C3DObject& o = *m_pObject;
    // The cut type is changed before the axis is chosen, and the dialog is updated to show it.
    // PlaceCutter and LoadBenchAids read the same member, so calls after this one see type 2.
    if (m_CutType == 1 && f::Form(o) == f::kHelical) {
        m_CutType = 2;
        ShowViewMessage("Tangental Saw on helical not permitted.", 0);
        UpdateData(FALSE);
    }
    const double R = f::OutsideRadius(o);
    for (double a = 0.0; a < kTwoPi; a += kCircleStep)
        m_Work.m_Outline.Add(GLPoint(R * std::cos(a), R * std::sin(a), 0, 0));
    m_Work.m_Position = GLPoint();
    // The depth may be negative, as its default of -10 is; the blank's thickness is its size, here
    // 10.
    m_Work.m_Thickness = std::fabs(m_Depth);
    m_Work.m_Type = f::kImported;
    // Cut type 3 on a helical gear swings the axis about z by the helix angle. LoadBenchAids does
    // the same for the chuck, and the two must agree or the blank would sit crooked in it.
    GLPoint axis = ChuckAxis(g_Home4th);
    if (m_CutType == 3 && f::Form(o) == f::kHelical)
        axis.RotateAboutAxis(f::HelixAngle(o) * 180.0 / kPi, GLPoint(0, 0, 1, 0));
    m_Work.m_Axis = axis;
    m_MeshBuilder.BuildExtrusion(&m_Work, true);
    m_Work.MarkForRebuild();
    UpdateData(FALSE);
}

void CGCodeModule::LoadBenchAids()
{
    // The size is tested before polyline 0 is taken below. A failure is reported, but the chuck is
    // still loaded.
    if (!tessarin::ReadDxfPolylines(tessarin::AidFile("ToolBed", ".dxf"), m_BedContours) ||
        m_BedContours.GetSize() == 0) {
        ShowViewMessage("ToolBed Load Failure.", 0);
    } else {
        // The two scales keep the 25 to 1 ratio of the tile pitches in BedTilePositions, 100 and
        // 4.
        const double s = g_bMetric ? 2.5 : 0.1;
        const CArray<GLPoint>& c = *m_BedContours.GetPolyline(0);
        m_ToolBed.m_Outline.RemoveAll();
        for (int i = 0; i < c.GetSize(); ++i)
            m_ToolBed.m_Outline.Add(GLPoint(c[i].x * s, c[i].y * s, 0, 0));
        m_ToolBed.m_Axis = GLPoint(0, 1, 0, 0);
        m_ToolBed.m_Position = GLPoint();
        // The outline is extruded along y to twice the stock's size in y, so the bed reaches
        // beyond the stock.
        m_ToolBed.m_Thickness = 2.0 * m_MaterialY;
        m_ToolBed.m_Type = 11;
        if (m_MaterialX > 0) {
            m_MeshBuilder.BuildExtrusion(&m_ToolBed, true);
            m_ToolBed.MarkForRebuild();
        }
    }
    if (m_Modality != kFourthAxis) return;
    CFileLoader loader;
    // Emptied before the read, so a failed load leaves no chuck and DrawBedTiles skips it.
    m_Chuck.m_Vertices.RemoveAll();
    m_Chuck.m_Indices.RemoveAll();
    m_Chuck.m_Normals.RemoveAll();
    if (!loader.ReadStl(tessarin::AidFile("Chuck", ".stl")) || loader.m_Vertices.IsEmpty()) return;
    // Model size 50 becomes 1.1 blank radii, the same factor DrawBedTiles uses for the bed: radius
    // 40 gives a scale of 0.88, and 50 becomes 44.
    const double scale = 1.1 * m_BlankRadius / 50.0;
    CArray<GLPoint>& v = m_Chuck.m_Vertices;
    for (int i = 0; i < loader.m_Vertices.GetSize(); ++i) {
        GLPoint p = loader.m_Vertices[i];
        p.RotateAboutAxis(-90.0, GLPoint(0, 1, 0, 0));
        p.ScaleXYZ(scale);
        v.Add(p);
    }
    GLPoint mn, mx;
    Extents(v, mn, mx);
    // Centres the chuck on its axis and brings its lowest z to 0: a z range of -5 to 15 becomes 0
    // to 20.
    const GLPoint shift(0.5 * (mn.x + mx.x), 0.5 * (mn.y + mx.y), mn.z, 0);
    for (int i = 0; i < v.GetSize(); ++i) v[i].SubtractXYZ(shift);
    // The loader's indices still fit because the vertices were added in the loader's order.
    m_Chuck.m_Indices.Copy(loader.m_Indices);
    m_Chuck.m_Type = 11;
    GLPoint axis = ChuckAxis(g_Home4th);
    if (m_CutType == 3 && m_pObject && f::Form(*m_pObject) == f::kHelical)
        axis.RotateAboutAxis(f::HelixAngle(*m_pObject) * 180.0 / kPi, GLPoint(0, 0, 1, 0));
    m_Chuck.m_Axis = axis;
    m_Chuck.MarkForRebuild();
}

void CGCodeModule::LoadMillBit()
{
    CFileLoader loader;
    m_Cutter.m_Vertices.RemoveAll();
    m_Cutter.m_Indices.RemoveAll();
    m_Cutter.m_Normals.RemoveAll();
    if (!loader.ReadStl(tessarin::AidFile("MillBit", ".stl"))) return;
    CArray<GLPoint>& v = m_Cutter.m_Vertices;
    for (int i = 0; i < loader.m_Vertices.GetSize(); ++i) {
        const GLPoint& q = loader.m_Vertices[i];
        // The model has unit diameter, its axis along y.
        v.Add(GLPoint(q.x * m_ToolDia, q.z * m_ToolDia, q.y * m_ToolDia, 0));
    }
    GLPoint mn, mx;
    Extents(v, mn, mx);
    // Brings the highest z to 0, so the rest of the bit lies below the point that m_CutterPos
    // places.
    for (int i = 0; i < v.GetSize(); ++i) v[i].z -= mx.z;
    m_Cutter.m_Indices.Copy(loader.m_Indices);
    m_Cutter.m_Axis = GLPoint(0, 0, 1, 0);
}

void CGCodeModule::LoadSawCut()
{
    CFileLoader loader;
    m_Cutter.m_Vertices.RemoveAll();
    m_Cutter.m_Indices.RemoveAll();
    m_Cutter.m_Normals.RemoveAll();
    if (!loader.ReadStl(tessarin::AidFile("SawCut", ".stl"))) return;
    CArray<GLPoint>& v = m_Cutter.m_Vertices;
    for (int i = 0; i < loader.m_Vertices.GetSize(); ++i) {
        GLPoint p = loader.m_Vertices[i];
        p.RotateAboutAxis(90.0, GLPoint(1, 0, 0, 0));
        v.Add(p);
    }
    GLPoint mn, mx;
    Extents(v, mn, mx);
    // x and z share one scale so the blade stays round, its x extent becoming the blank's radius;
    // y is scaled alone to make the tool diameter the blade's width. A model with no extent keeps
    // a scale of 1 instead of dividing by zero.
    const double sx = mx.x > mn.x ? m_BlankRadius / (mx.x - mn.x) : 1.0;
    const double sy = mx.y > mn.y ? m_ToolDia / (mx.y - mn.y) : 1.0;
    for (int i = 0; i < v.GetSize(); ++i) {
        v[i].x *= sx;
        v[i].y *= sy;
        v[i].z *= sx;
    }
    // Measured again because the shifts below need the scaled sizes: a blade 2.0 wide moves 0.75
    // along y.
    Extents(v, mn, mx);
    const double shiftY = 3.0 / 8.0 * (mx.y - mn.y);
    for (int i = 0; i < v.GetSize(); ++i) {
        v[i].z -= mx.z;
        v[i].y -= shiftY;
    }
    m_Cutter.m_Indices.Copy(loader.m_Indices);
}

void CGCodeModule::PlaceCutter()
{
    const bool saw = m_Modality == kFourthAxis && (m_CutType == 1 || m_CutType == 3);
    if (saw)
        LoadSawCut();
    else
        LoadMillBit();
    m_Cutter.m_Type = 11;
    m_Cutter.m_PitchRadius = m_ToolDia;
    m_Cutter.MarkForRebuild();
    // Profiling needs no position here: WalkPaths sets the cutter to the safe height above the
    // origin.
    if (m_Modality != kFourthAxis) return;
    const double R = m_BlankRadius;
    // Reset first, so a quarter turn left by an earlier saw set-up does not carry over.
    m_Cutter.m_Angle = 0;
    if (!saw) {
        m_CutterPos = GLPoint(0, 0, R, 0);
        return;
    }
    // The saw stands one blank radius out, at right angles to the rotary axis: on y for a chuck
    // along x, on x for a chuck along y, where it also gets a quarter turn. LoadSawCut sets no
    // axis, so each case must.
    switch (g_Home4th) {
        case 1:
            m_CutterPos = GLPoint(0, -R, 0, 0), m_Cutter.m_Axis = GLPoint(0, -1, 0, 0);
            break;
        case 2:
            m_CutterPos = GLPoint(-R, 0, 0, 0), m_Cutter.m_Axis = GLPoint(-1, 0, 0, 0);
            m_Cutter.m_Angle = kHalfPi;
            break;
        case 3:
            m_CutterPos = GLPoint(R, 0, 0, 0), m_Cutter.m_Axis = GLPoint(1, 0, 0, 0);
            m_Cutter.m_Angle = kHalfPi;
            break;
        default:
            m_CutterPos = GLPoint(0, R, 0, 0), m_Cutter.m_Axis = GLPoint(0, 1, 0, 0);
            break;
    }
}
