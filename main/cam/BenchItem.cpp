/*
 * Places one mechanism object on a milling bench, finds what lies under a point, draws the item
 * with its toolpaths and stores it in an archive. Geometry is held in the item's own unturned
 * frame: ToWorld turns it by m_Angle and shifts it by m_Position, while the hit tests turn the
 * picked point back instead. Drawing borrows the shared C3DObject, whose placement is overwritten
 * for one draw and then put back. Toolpaths are compiled into one display list, so code that
 * changes m_Paths has to call InvalidatePathList before the next DrawPaths.
 */
#include "main/cam/BenchItem.h"

#include <algorithm>
#include <cmath>

#include "main/cam/CamServices.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/MechanismServices.h"
#include "platform/core/Exceptions.h"
#include "platform/gl/Glew.h"

namespace tessarin {

BenchServices& GetBenchServices()
{
    static BenchServices services;
    return services;
}

// Asked afresh on each call, so a changed unit or clamp distance reaches an item only when its
// UpdateExtents runs again.
double BenchClearance()
{
    if (auto f = GetBenchServices().ClampDist) return f();
    return g_bMetric ? 12.5 : 0.5;
}

void SetOverlayInfoItem(CBenchItem* item)
{
    if (auto f = GetBenchServices().SetInfoItem) f(item);
}

}  // namespace tessarin

namespace {
constexpr double kHandlePixels = 10.0;

// The object's placement and outline colour, put back once an item has drawn
// the object at its own place.
class SavedPlacement {
public:
    // Has to be constructed before the first field of the object is changed, since it copies the
    // values found at that moment.
    explicit SavedPlacement(C3DObject& o)
        : m_o(o),
          m_position(o.m_Position),
          m_axis(o.m_Axis),
          m_angle(o.m_Angle),
          m_extra(o.m_AngleOffset),
          m_colour(o.m_OutlineColour)
    {
    }
    // Runs on every way out of the drawing scope, an exception from a draw callback included.
    ~SavedPlacement()
    {
        m_o.m_Axis = m_axis;
        m_o.m_Position = m_position;
        m_o.m_Angle = m_angle;
        m_o.m_AngleOffset = m_extra;
        m_o.m_OutlineColour = m_colour;
    }
    // A copy would write the saved values back a second time, perhaps over a newer placement.
    SavedPlacement(const SavedPlacement&) = delete;
    SavedPlacement& operator=(const SavedPlacement&) = delete;

private:
    C3DObject& m_o;
    GLPoint m_position, m_axis;
    double m_angle, m_extra;
    COLORREF m_colour;
};
}  // namespace

CBenchItem::CBenchItem() = default;

CBenchItem::CBenchItem(C3DObject& obj) : m_pObject(&obj), m_ObjectName(obj.m_Name)
{
    if (auto f = tessarin::GetBenchServices().BenchCorner) m_Position = f();
    m_SavedPosition = obj.m_Position;
    const double c = tessarin::BenchClearance();
    // The clearance rectangle's lower-left corner starts on the bench corner.
    const double minX = obj.m_BoundsMin.x - obj.m_Position.x - c;
    const double minY = obj.m_BoundsMin.y - obj.m_Position.y - c;
    // With bounds reaching 2 left of the object's position and a clearance of 0.5, minX is -2.5,
    // so the item moves 2.5 to the right and its left extent lands exactly on the corner. A
    // positive minX moves nothing.
    if (minX < 0) m_Position.x -= minX;
    if (minY < 0) m_Position.y -= minY;
    UpdateExtents();
}

CBenchItem::~CBenchItem()
{
    // Quiet, so that an item being destroyed asks for no repaint. A cached display list is freed
    // here too, which needs the GL context to be current.
    DeleteAllPaths(true);
}

void CBenchItem::UpdateExtents()
{
    if (!m_pObject) return;
    const C3DObject& o = *m_pObject;
    // Bounds of type 28 are used as they stand, while those of the other types have the object's
    // position taken off to become relative to its origin.
    const GLPoint ref = o.m_Type == 28 ? GLPoint(0, 0, 0, 0) : o.m_Position;
    const double c = tessarin::BenchClearance();
    GLPoint hi = o.m_BoundsMax - ref;
    GLPoint lo = o.m_BoundsMin - ref;
    hi.x += c;
    hi.y += c;
    lo.x -= c;
    lo.y -= c;
    // The extents follow m_Position but not m_Angle. Code that uses them subtracts the position
    // first and then turns either the corners or the tested point.
    m_ExtentsMax = hi + m_Position;
    m_ExtentsMin = lo + m_Position;
    PlaceHandles();
}

void CBenchItem::PlaceHandles()
{
    // Without the pixel size callback both sizes stay 0 and the handles sit right on the corners.
    // At 0.01 units per pixel they stand 0.1 outside in x and in y.
    double pw = 0.0, ph = 0.0;
    if (CPathPoints::s_pfnPixelSize) CPathPoints::s_pfnPixelSize(&pw, &ph);
    const double ex = kHandlePixels * pw, ey = kHandlePixels * ph;
    const GLPoint hi = m_ExtentsMax - m_Position, lo = m_ExtentsMin - m_Position;
    // The grips are made anew at each call, so without this they would pile up. They are stored
    // relative to m_Position and unturned.
    m_Handles.m_Grips.RemoveAll();
    m_Handles.m_Grips.Add({GLPoint(hi.x + ex, hi.y + ey, 0, 0), kUpperRight});
    m_Handles.m_Grips.Add({GLPoint(hi.x + ex, lo.y - ey, 0, 0), kLowerRight});
    m_Handles.m_Grips.Add({GLPoint(lo.x - ex, hi.y + ey, 0, 0), kUpperLeft});
    m_Handles.m_Grips.Add({GLPoint(lo.x - ex, lo.y - ey, 0, 0), kLowerLeft});
}

int CBenchItem::HandleAt(const GLPoint& p)
{
    // The handles stand a few pixels off the corners, so they move with every zoom.
    PlaceHandles();
    // The grips are unturned, so the point is turned by the negative angle before it is compared
    // with them.
    const GLPoint d = p - m_Position;
    const double c = std::cos(-m_Angle), s = std::sin(-m_Angle);
    const int id = m_Handles.FindNearPoint(d.x * c - d.y * s, d.x * s + d.y * c);
    return id >= kUpperLeft && id <= kLowerRight ? id : -1;
}

// Goes by the name and not by m_pObject, so an item just read from an archive can be looked up
// before its object is set.
bool CBenchItem::ObjectExists() const
{
    auto f = tessarin::GetBenchServices().Database;
    const C3DDatabase* db = f ? f() : nullptr;
    return db && !m_ObjectName.IsEmpty() && db->FindObject(m_ObjectName) != nullptr;
}

void CBenchItem::DeleteAllPaths(bool quiet)
{
    for (int i = 0; i < m_Paths.GetSize(); ++i) delete m_Paths[i];
    // The list has to be empty before InvalidatePathList, which goes through the remaining paths
    // to find their ends and would otherwise touch deleted ones.
    m_Paths.RemoveAll();
    InvalidatePathList();
    if (!quiet) RedrawView(true);
}

void CBenchItem::DrawOnRotaryAxis(const GLPoint& offset, double a, bool upright,
                                  void (*draw)(C3DObject&))
{
    if (!m_pObject) return;
    C3DObject& o = *m_pObject;
    const SavedPlacement saved(o);
    o.m_Position = m_Position + offset;
    o.m_Position.z = 0;
    o.m_Angle = upright ? 3.1415926538 : -1.5707963269;
    // An even count would put a tooth, not a space, on top.
    const double teeth = o.m_Teeth;
    // Half a tooth pitch is added: with 20 teeth the pitch is 18 degrees and the turn pi/20, or 9
    // degrees. The range test comes before the cast because converting a double that does not fit
    // an int is undefined; a NaN fails it as well.
    if (teeth >= 1 && teeth < 2147483647.0 && static_cast<int>(teeth) % 2 == 0)
        o.m_Angle += 3.1415926538 / teeth;
    // Assigned, not added, and placed after the tooth correction, so a lying object of type 13
    // loses that half pitch again.
    if (!upright && o.m_Type == 13) o.m_Angle = 1.5707963269;
    o.m_AngleOffset = a;
    o.m_Axis = GLPoint(0, 0, -1, 0);
    if (draw) {
        // No GL state is saved around the callback, so it has to restore what it changes itself.
        draw(o);
    } else {
        glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
        glPushMatrix();
        o.DrawOutline();
        glPopMatrix();
        glPopAttrib();
    }
}

void CBenchItem::InvalidatePathList()
{
    // 0 stands for no list. Resetting it makes DrawPaths compile again instead of calling a
    // deleted list.
    if (m_PathList != 0) glDeleteLists(m_PathList, 1);
    m_PathList = 0;
    UpdatePathEnds();
}

namespace {

// The reverse of the turn in ToWorld. With an angle of pi/2 the offset (0, 1) becomes (1, 0).
GLPoint Unrotate(const GLPoint& d, double angle)
{
    const double c = std::cos(-angle), s = std::sin(-angle);
    return GLPoint(d.x * c - d.y * s, d.x * s + d.y * c, d.z, d.w);
}

COLORREF RapidColour()
{
    // The service fills all three colours at once, so the two that are not returned still need
    // variables.
    COLORREF plunge = RGB(255, 255, 0), rapid = RGB(255, 0, 0), feed = RGB(0, 255, 0);
    if (auto f = GetCamServices().PathColors) f(plunge, rapid, feed);
    return rapid;
}

void PixelSize(double& w, double& h)
{
    w = h = 0.0;
    if (CPathPoints::s_pfnPixelSize) CPathPoints::s_pfnPixelSize(&w, &h);
}

// The order x, y, z, w is part of the stored record and has to match ReadPoint.
void WritePoint(CArchive& ar, const GLPoint& p)
{
    ar << p.x << p.y << p.z << p.w;
}

void ReadPoint(CArchive& ar, GLPoint& p)
{
    ar >> p.x >> p.y >> p.z >> p.w;
}

// Size of the zero block after the points of a record. It is part of the layout, so changing it
// shifts all fields that follow.
constexpr UINT kReservedBytes = 880;
// A path record is at least its settings block and its point count.
constexpr ULONGLONG kMinPathBytes = CCutPath::kSettingsBytes + 4;

}  // namespace

GLPoint CBenchItem::ToWorld(const GLPoint& q) const
{
    const double c = std::cos(m_Angle), s = std::sin(m_Angle);
    return GLPoint(m_Position.x + q.x * c - q.y * s, m_Position.y + q.x * s + q.y * c,
                   m_Position.z + q.z, m_Position.w + q.w);
}

bool CBenchItem::HitTest(const GLPoint& p) const
{
    // The extents include the clearance, so a point in the margin around the object hits the item
    // too.
    const GLPoint local = Unrotate(p - m_Position, m_Angle);
    return m_ExtentsMin.x - m_Position.x < local.x && local.x < m_ExtentsMax.x - m_Position.x &&
           m_ExtentsMin.y - m_Position.y < local.y && local.y < m_ExtentsMax.y - m_Position.y;
}

bool CBenchItem::PointInOutline(const CArray<GLPoint>& outline, double x, double y)
{
    bool inside = false;
    const int n = outline.GetSize();
    // Starting j at the last point adds the closing edge, so the outline need not repeat its first
    // point. An empty outline runs no pass and gives false.
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const GLPoint& a = outline[j];
        const GLPoint& b = outline[i];
        // Counts the edges crossed by a ray towards larger x. The first test passes only if the
        // ends lie on different sides of y, which also keeps the divisor from being 0. For a unit
        // square and (0.5, 0.5) only the right edge counts, so the point is inside.
        if ((b.y > y) != (a.y > y) && x < a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y))
            inside = !inside;
    }
    return inside;
}

CArray<GLPoint>* CBenchItem::ProfileOutline(int profile) const
{
    if (!m_pObject) return nullptr;
    C3DObject& o = *m_pObject;
    if (profile == kShaftHole) return &o.m_Outline2;
    if (profile == kOutline) return &o.m_Outline;
    // GetPolyline appends up to the index asked: stay inside the list.
    if (profile >= 0 && profile < o.m_Contours.GetSize()) return o.m_Contours.GetPolyline(profile);
    return nullptr;
}

int CBenchItem::PickProfile(const GLPoint& p) const
{
    if (!m_pObject) return kNoProfile;
    const GLPoint local = Unrotate(p - m_Position, m_Angle);
    C3DObject& o = *m_pObject;
    // The order matters: a point in the shaft hole or an inner contour normally lies within the
    // outer outline as well, so testing the outline first would hide them.
    if (PointInOutline(o.m_Outline2, local.x, local.y)) return kShaftHole;
    for (int n = 0; n < o.m_Contours.GetSize(); ++n)
        if (PointInOutline(*o.m_Contours.GetPolyline(n), local.x, local.y)) return n;
    if (PointInOutline(o.m_Outline, local.x, local.y)) return kOutline;
    return kNoProfile;
}

void CBenchItem::DeletePathsOfProfile(int profile)
{
    for (int i = 0; i < m_Paths.GetSize();) {
        if (m_Paths[i]->m_Settings.m_Profile == profile) {
            delete m_Paths[i];
            // The next path moves into slot i, so i stays. Stepping on here would skip the second
            // of two neighbouring paths of the same profile.
            m_Paths.RemoveAt(i);
        } else {
            ++i;
        }
    }
    InvalidatePathList();
    RedrawView(true);
}

double CBenchItem::ShallowestPathDepth() const
{
    // Starting value and upper limit in one. Depths of -0.25 and 0.5 give 0.25, returned as -0.25.
    double smallest = 999.0;
    for (int i = 0; i < m_Paths.GetSize(); ++i)
        smallest = std::min(smallest, std::fabs(m_Paths[i]->m_Settings.m_Depth));
    return -smallest;
}

// Searches from the front for the start and from the back for the end, so a single path with
// points gives both. If no path has points, both members keep their values.
void CBenchItem::UpdatePathEnds()
{
    // Paths without points (a file can hold them) give no end.
    for (int i = 0; i < m_Paths.GetSize(); ++i)
        if (m_Paths[i]->m_Points.GetSize() > 0) {
            m_FirstPathStart = m_Paths[i]->GetFirstPoint();
            break;
        }
    for (int i = m_Paths.GetSize() - 1; i >= 0; --i)
        if (m_Paths[i]->m_Points.GetSize() > 0) {
            m_LastPathEnd = m_Paths[i]->GetLastPoint();
            break;
        }
}

void CBenchItem::Draw(const GLPoint& offset, bool allHandles)
{
    if (!m_pObject || !ObjectExists()) return;
    // Kept for DrawProfile and DrawHandle, which add it themselves.
    m_DrawOffset = offset;
    C3DObject& o = *m_pObject;
    {
        const SavedPlacement saved(o);
        o.m_OutlineColour = m_bSelected ? RGB(175, 175, 0) : RGB(85, 85, 85);
        o.m_Position = m_Position + offset;
        o.m_Position.z = 0;
        o.m_Angle = m_Angle;
        o.m_AngleOffset = 0;
        o.m_Axis = GLPoint(0, 0, -1, 0);
        glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
        glPushMatrix();
        // These objects are drawn as lit solids, the others as outlines.
        if ((o.m_Type == 0 && o.m_GearStyle == 4) || o.m_Type == 28) {
            glEnable(GL_LIGHTING);
            o.Draw();
        } else {
            o.DrawOutline();
        }
        glPopMatrix();
        glPopAttrib();
    }

    if (m_SelectedProfile >= 0 && m_SelectedProfile <= kOutline)
        if (const CArray<GLPoint>* outline = ProfileOutline(m_SelectedProfile))
            DrawProfile(*outline);
    if (!m_bSelected || !m_bShowHandles) return;
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
    glDisable(GL_LIGHTING);
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(1, 0x3F07);
    glColor3d(0, 0.75, 0);
    const GLPoint corners[4] = {GLPoint(m_ExtentsMin.x, m_ExtentsMin.y, 0, 0),
                                GLPoint(m_ExtentsMin.x, m_ExtentsMax.y, 0, 0),
                                GLPoint(m_ExtentsMax.x, m_ExtentsMax.y, 0, 0),
                                GLPoint(m_ExtentsMax.x, m_ExtentsMin.y, 0, 0)};
    glBegin(GL_LINE_LOOP);
    for (const GLPoint& c : corners) {
        // ToWorld expects a point relative to m_Position, so the position comes off first and the
        // frame turns about the item's origin.
        GLPoint r = c - m_Position;
        r.z = r.w = 0;
        const GLPoint w = ToWorld(r) + offset;
        glVertex3d(w.x, w.y, 0);
    }
    glEnd();
    glDisable(GL_LINE_STIPPLE);
    glColor3d(0.3, 0.3, 0);
    // The zoom may have changed since the handles were last placed, and their distance from the
    // corners is in pixels.
    PlaceHandles();
    double pw = 0, ph = 0;
    PixelSize(pw, ph);
    const double c = std::cos(m_Angle), s = std::sin(m_Angle);
    for (const PathPoint& h : m_Handles.m_Grips) {
        if (!allHandles && (h.id < kUpperLeft || h.id > kLowerRight)) continue;
        // The last argument is half the side, so a handle is 8 pixels wide. Its centre is turned
        // with the item but the square stays upright.
        DrawHandle(h.point.x * c - h.point.y * s, h.point.x * s + h.point.y * c, 4.0 * pw);
    }
    glPopAttrib();
}

void CBenchItem::DrawProfile(const CArray<GLPoint>& outline) const
{
    // Also guards the remainder below, which would divide by 0 for an empty outline.
    if (outline.GetSize() == 0) return;
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    glColor3d(1, 0, 0);
    glBegin(GL_LINE_STRIP);
    // Runs one step past the end so that the remainder returns to point 0 and closes the strip: 4
    // points give 5 vertices.
    for (int i = 0; i <= outline.GetSize(); ++i) {
        const GLPoint w = ToWorld(outline[i % outline.GetSize()]) + m_DrawOffset;
        glVertex3d(w.x, w.y, 0);
    }
    glEnd();
    glPopAttrib();
}

// Takes x and y as an already turned offset from m_Position and uses the colour and GL state that
// the caller has set.
void CBenchItem::DrawHandle(double x, double y, double e) const
{
    const double cx = m_DrawOffset.x + m_Position.x + x;
    const double cy = m_DrawOffset.y + m_Position.y + y;
    glBegin(GL_QUADS);
    glVertex3d(cx - e, cy - e, 0);
    glVertex3d(cx + e, cy - e, 0);
    glVertex3d(cx + e, cy + e, 0);
    glVertex3d(cx - e, cy + e, 0);
    glEnd();
}

void CBenchItem::DrawPaths(double x, double y, double z)
{
    if (m_Paths.GetSize() == 0 || !ObjectExists()) return;
    glPushMatrix();
    glTranslated(m_Position.x + x, m_Position.y + y, m_Position.z + z);
    // Issued after the translation and so applied to the points before it, the same order as in
    // ToWorld. OpenGL takes degrees, hence the factor.
    glRotated(m_Angle * 180.0 / 3.1415926538, 0, 0, 1);
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    if (m_PathList != 0) {
        // The list holds points in the item's frame, so moving or turning the item needs no new
        // one. Colours are compiled in and change only after InvalidatePathList.
        glCallList(m_PathList);
    } else if (m_Paths[0]->m_Points.GetSize() > 0) {
        UpdatePathEnds();
        m_PathList = glGenLists(1);
        glNewList(m_PathList, GL_COMPILE_AND_EXECUTE);
        const COLORREF rapid = RapidColour();
        const CCutPath* previous = nullptr;
        for (int i = 0; i < m_Paths.GetSize(); ++i) {
            const CCutPath& path = *m_Paths[i];
            // Asking an empty path for its first or last point has no answer, so the rapid link
            // joins the neighbours on either side of it.
            if (path.m_Points.GetSize() == 0) continue;
            if (previous) {
                const GLPoint a = previous->GetLastPoint(), b = path.GetFirstPoint();
                glEnable(GL_LINE_STIPPLE);
                glLineStipple(1, 0x0FFF);
                glColor3ub(GetRValue(rapid), GetGValue(rapid), GetBValue(rapid));
                glBegin(GL_LINES);
                glVertex3d(a.x, a.y, a.z);
                glVertex3d(b.x, b.y, b.z);
                glEnd();
                glDisable(GL_LINE_STIPPLE);
            }
            path.Draw();
            previous = &path;
        }
        glEndList();
        RedrawView(false);
    }
    glPopAttrib();
    glPopMatrix();
}

void CBenchItem::WriteRecord(CArchive& ar) const
{
    for (const GLPoint* p : {&m_ExtentsMin, &m_ExtentsMax, &m_Position, &m_DrawOffset,
                             &m_SavedPosition, &m_FirstPathStart, &m_LastPathEnd})
        WritePoint(ar, *p);
    const BYTE reserved[kReservedBytes] = {};
    ar.Write(reserved, kReservedBytes);
    // The order here is the file layout and must stay in step with ReadRecord.
    ar << m_Angle << m_ObjectName << static_cast<BYTE>(m_bSelected ? 1 : 0)
       << static_cast<BYTE>(m_bShowHandles ? 1 : 0) << static_cast<int>(m_PathList)
       << m_Paths.GetSize();
    for (int i = 0; i < m_Paths.GetSize(); ++i) m_Paths[i]->Serialize(ar);
}

void CBenchItem::ReadRecord(CArchive& ar, bool olderLayout)
{
    for (GLPoint* p : {&m_ExtentsMin, &m_ExtentsMax, &m_Position, &m_DrawOffset, &m_SavedPosition,
                       &m_FirstPathStart, &m_LastPathEnd})
        ReadPoint(ar, *p);
    // The older layout has no reserved block; skipping bytes for it would misplace the angle and
    // all that follows.
    if (!olderLayout) {
        BYTE reserved[kReservedBytes];
        ar.ReadExact(reserved, kReservedBytes);
    }
    BYTE selected = 0, handles = 0;
    int list = 0, count = 0;
    // The stored list number is read only to get past it. A display list name means nothing
    // outside the GL context that made it, so m_PathList is left alone.
    ar >> m_Angle >> m_ObjectName >> selected >> handles >> list >> count;
    m_bSelected = selected != 0;
    m_bShowHandles = handles != 0;
    // Rejects a count that the remaining bytes cannot hold before anything is allocated. The count
    // is widened before the multiplication, so the product does not wrap in int.
    if (count < 0 || static_cast<ULONGLONG>(count) * kMinPathBytes > ar.BytesLeft())
        AfxThrowArchiveException(CArchiveException::endOfFile);
    for (int i = 0; i < count; ++i) {
        auto* path = new CCutPath;
        // Added before it is read, so if Serialize throws, the item already owns the path and
        // deletes it.
        m_Paths.Add(path);
        path->Serialize(ar);
    }
}
