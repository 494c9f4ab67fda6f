// Generating a profile toolpath: the offset outlines through Clipper, then the
// depth levels with their holding tabs.
#include <algorithm>
#include <cmath>
#include <vector>

#include "main/cam/CamServices.h"
#include "main/cam/CutPath.h"
#include "main/mechanism/MechanismServices.h"
#include "platform/gl/Glew.h"

namespace {

// Clipper works on integers, so one program unit becomes 16384 steps: 1.5 is 24576. The cast in
// IntegerPath cuts off the rest, an error below 1/16384 unit.
constexpr double kScale = 16384.0;
// Stands in for a gap longer than the outline, so the walked distance in WalkLevel does not reach
// it and no tab starts.
constexpr double kNoTab = 999999.0;

ClipperLib::Path IntegerPath(const CArray<GLPoint>& outline)
{
    ClipperLib::Path path;
    path.reserve(outline.GetSize());
    for (int i = 0; i < outline.GetSize(); ++i)
        path.emplace_back(static_cast<ClipperLib::cInt>(outline[i].x * kScale),
                          static_cast<ClipperLib::cInt>(outline[i].y * kScale));
    return path;
}

// Gives the outline one known direction however it was drawn, so that the climb setting alone
// decides about a later reversal.
void MakeCounterClockwise(ClipperLib::Path& path)
{
    if (!ClipperLib::Orientation(path)) ClipperLib::ReversePath(path);
}

double DistanceXY(const GLPoint& a, const GLPoint& b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

}  // namespace

// The modulo joins the last point to the first: the four corners of a 10 by 20 rectangle give 60.
// A single point gives 0, which the pass builders skip.
double CCutPath::PolylineLength(const CArray<GLPoint>& polyline)
{
    const int n = polyline.GetSize();
    double length = 0.0;
    for (int i = 0; i < n; ++i) length += DistanceXY(polyline[i], polyline[(i + 1) % n]);
    return length;
}

namespace {

// BuildPasses relies on these signs: the depth at or below zero and a positive step, since a step
// of zero would never bring its level loop down to the floor.
void ApplySignRules(CutPathSettings& s)
{
    if (s.m_Depth > 0) s.m_Depth = -s.m_Depth;
    if (s.m_DepthPerPass < 0) s.m_DepthPerPass = -s.m_DepthPerPass;
    if (s.m_DepthPerPass == 0) s.m_DepthPerPass = 1;
    if (s.m_SafeZ < 0) s.m_SafeZ = -s.m_SafeZ;
}

// Appends the integer path as one outline at height z; the settings keep its
// last point.
void AppendOutline(CPolylineList& outlines, CutPathSettings& s, const ClipperLib::Path& path,
                   double z)
{
    CArray<GLPoint>* out = outlines.GetPolyline(outlines.GetSize());
    out->SetSize(static_cast<int>(path.size()));
    for (size_t i = 0; i < path.size(); ++i) {
        const GLPoint p(path[i].X / kScale, path[i].Y / kScale, z, 0.0);
        (*out)[static_cast<int>(i)] = p;
        s.m_LastPoint = p;
    }
}

// A positive delta grows the shape and a negative one shrinks it. The arc tolerance of 0.25 is in
// integer steps, so round corners become very fine polygons with many points. The miter limit of
// 2.0 has no effect with round joins.
ClipperLib::Paths Offset(const ClipperLib::Path& path, double delta)
{
    ClipperLib::ClipperOffset offset(2.0, 0.25);
    offset.AddPath(path, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
    ClipperLib::Paths result;
    offset.Execute(result, delta);
    return result;
}

// One level of one outline: from its first point round to it again, rising
// onto the tab top t for every tab. Tabs are spaced s apart along the outline
// and are each exactly one tab length long, wherever the corners fall.
void WalkLevel(std::vector<CutPoint>& points, const CArray<GLPoint>& o, double z, double t,
               bool tabsActive, double spacing, double tabLength)
{
    auto emit = [&](int kind, double x, double y, double h, double w) {
        points.push_back({kind, GLPoint(x, y, h, w), GLPoint()});
    };
    const GLPoint p0 = o[0];
    emit(0, p0.x, p0.y, z, p0.w);
    // d is the distance walked since the last tab edge and carries over corners. With spacing 20,
    // tab length 5 and a first edge of 50, a tab runs from 20 to 25 and the next starts at 45. At
    // the corner d is 5, not yet more than the tab length, so the tab closes as soon as the next
    // edge adds to it.
    double d = 0.0;
    bool inTab = false;
    GLPoint q(p0.x, p0.y, z, p0.w);
    const int n = o.GetSize();
    for (int j = 1; j <= n; ++j) {
        const GLPoint& prev = o[j - 1];
        // The last round of the loop wraps to the first point, which closes the outline. The
        // height stored in the outline is replaced by the level's.
        GLPoint p = o[j % n];
        p.z = z;
        d += DistanceXY(q, p);
        if (tabsActive) {
            // Two equal neighbouring points give length 0; the direction then stays zero instead
            // of dividing by it.
            const double len = DistanceXY(prev, p);
            const double ux = len > 0 ? (p.x - prev.x) / len : 0.0;
            const double uy = len > 0 ? (p.y - prev.y) / len : 0.0;
            // Loops because one long edge can hold several tab starts and ends.
            for (;;) {
                if (!inTab && d > spacing) {
                    // The walk has overshot the tab's edge by this much, so the edge lies that far
                    // back from p along the current segment.
                    const double back = d - spacing;
                    const GLPoint a(p.x - back * ux, p.y - back * uy, z, p.w);
                    emit(2, a.x, a.y, z, a.w);
                    // Straight up at the same x and y, so the tab gets a vertical side; its far
                    // end goes down the same way as a plunge.
                    emit(2, a.x, a.y, t, a.w);
                    q = a;
                    inTab = true;
                    d -= spacing;
                } else if (inTab && d > tabLength) {
                    const double back = d - tabLength;
                    const GLPoint b(p.x - back * ux, p.y - back * uy, z, p.w);
                    emit(2, b.x, b.y, t, b.w);
                    emit(0, b.x, b.y, z, b.w);
                    q = b;
                    inTab = false;
                    d -= tabLength;
                } else {
                    break;
                }
            }
        }
        emit(2, p.x, p.y, inTab ? t : z, p.w);
        q = p;
    }
    // If a tab is still open on arriving at the start, the loop ended there at height t, and this
    // move brings the tool back down to z.
    emit(2, p0.x, p0.y, z, p0.w);
}

// The tab count lowered so the tabs take at most half the outline, and the
// gap between tabs; kNoTab when the gaps would not be longer than a tab.
double TabSpacing(CutPathSettings& s, double length)
{
    // With 4 tabs of 10 on a length of 70, 40 is more than 35, so 3 tabs remain with gaps of 40 /
    // 3 = 13.3. On a length of 60 the 3 tabs would leave gaps of 10, no longer than a tab, and the
    // result is kNoTab. A tab length of 0 fails this test, so the division is not reached.
    if (s.m_Tabs * s.m_TabLength > length / 2)
        s.m_Tabs = static_cast<int>(std::floor(length / 2 / s.m_TabLength));
    if (s.m_Tabs <= 0) return kNoTab;
    const double spacing = (length - s.m_TabLength * s.m_Tabs) / s.m_Tabs;
    return spacing <= s.m_TabLength ? kNoTab : spacing;
}

void ReportNoPath()
{
    ShowViewMessage("No Path Created. Tool Size?", 0);
}

// Large outlines make hundreds of thousands of points: they are gathered first
// and stored in one go rather than grown into the array step by step.
void StorePoints(CArray<CutPoint>& points, const std::vector<CutPoint>& made)
{
    points.SetSize(static_cast<int>(made.size()));
    for (size_t i = 0; i < made.size(); ++i) points[static_cast<int>(i)] = made[i];
}

}  // namespace

// Needs the signs set by ApplySignRules. With top 0, depth -10, step 4 and final pass 1, the
// levels are -4, -8, -9 and -10. A tab height of 2 puts t at -8, so the tabs appear on the last
// three.
void CCutPath::BuildPasses()
{
    m_Points.RemoveAll();
    std::vector<CutPoint> made;
    CutPathSettings& s = m_Settings;
    for (int i = 0; i < m_Outlines.GetSize(); ++i) {
        const CArray<GLPoint>& o = *m_Outlines.GetPolyline(i);
        const double length = PolylineLength(o);
        // Written as a negation so that a NaN length is skipped too.
        if (o.GetSize() == 0 || !(length > 0)) continue;
        const double spacing = TabSpacing(s, length);
        const GLPoint p0 = o[0];
        // Each outline begins and ends with a rapid at the safe height above its start point, so
        // the travel to the next one happens up there.
        made.push_back({1, GLPoint(p0.x, p0.y, s.m_SafeZ, p0.w), GLPoint()});
        const double floor = s.m_Depth + s.m_FinalPass;
        double z = std::max(s.m_Top - s.m_DepthPerPass, floor);
        const double t = s.m_Depth + s.m_TabHeight;
        bool active = z <= t && s.m_Tabs > 0;
        for (;;) {
            WalkLevel(made, o, z, t, active, spacing, s.m_TabLength);
            if (!(z > s.m_Depth)) break;
            // The exact comparison holds because std::max hands back floor itself once the step
            // would pass it. Only the final pass is then left to cut.
            if (z == floor) {
                z = s.m_Depth;
                active = s.m_Tabs > 0;
            } else {
                z = std::max(z - s.m_DepthPerPass, floor);
                active = z <= t && s.m_Tabs > 0;
            }
        }
        made.push_back({1, GLPoint(p0.x, p0.y, s.m_SafeZ, p0.w), GLPoint()});
    }
    StorePoints(m_Points, made);
    if (m_Points.GetSize() == 0) ReportNoPath();
}

void CCutPath::BuildLevelPasses()
{
    m_Points.RemoveAll();
    std::vector<CutPoint> made;
    CutPathSettings& s = m_Settings;
    // Taken from the absolute depth because MakeTaperedOffsetPath does not run the sign rules, so
    // the depth may still be positive here.
    const double t = s.m_TabHeight - std::fabs(s.m_Depth);
    for (int i = 0; i < m_Outlines.GetSize(); ++i) {
        const CArray<GLPoint>& o = *m_Outlines.GetPolyline(i);
        const double length = PolylineLength(o);
        if (o.GetSize() == 0 || !(length > 0)) continue;
        const double spacing = TabSpacing(s, length);
        const GLPoint p0 = o[0];
        const double zl = p0.z;
        made.push_back({1, GLPoint(p0.x, p0.y, s.m_SafeZ, p0.w), GLPoint()});
        // Each outline is already one level, so it is walked once at its own height, and the tool
        // lifts to the safe height between levels.
        WalkLevel(made, o, zl, t, zl <= t && s.m_Tabs > 0, spacing, s.m_TabLength);
        made.push_back({1, GLPoint(p0.x, p0.y, s.m_SafeZ, p0.w), GLPoint()});
    }
    StorePoints(m_Points, made);
    if (m_Points.GetSize() == 0) ReportNoPath();
}

// Works from the outlines in memory. Without any, the existing points are removed and the overlay
// reports that no path was made. A mode outside 0 to 2 keeps the points as they are.
void CCutPath::RebuildPasses()
{
    ApplySignRules(m_Settings);
    if (m_Settings.m_Mode >= 0 && m_Settings.m_Mode <= 2) BuildPasses();
}

bool CCutPath::MakeCenterlinePath(CArray<GLPoint>& outline)
{
    m_Settings.m_Mode = 1;
    if (outline.GetSize() == 0) return false;
    ClipperLib::Path path = IntegerPath(outline);
    MakeCounterClockwise(path);
    // The path is counter-clockwise at this point, so climb cutting runs it clockwise and
    // conventional cutting leaves it.
    if (ClipperLib::Orientation(path) && m_Settings.m_bClimb) ClipperLib::ReversePath(path);
    AppendOutline(m_Outlines, m_Settings, path, 0.0);
    ApplySignRules(m_Settings);
    BuildPasses();
    return m_Points.GetSize() > 0;
}

// One outline may come back as none, one or several paths: an inside offset wider than the shape
// leaves nothing, and a narrow neck splits it in two. Each result becomes an outline of its own.
void CCutPath::AddOffsetLevel(const ClipperLib::Path& path, double scaledRadius, bool outside,
                              double z)
{
    for (ClipperLib::Path& p : Offset(path, outside ? scaledRadius : -scaledRadius)) {
        if (ClipperLib::Orientation(p) && m_Settings.m_bClimb) ClipperLib::ReversePath(p);
        AppendOutline(m_Outlines, m_Settings, p, z);
    }
}

bool CCutPath::MakeOffsetPath(CArray<GLPoint>& outline, bool outside)
{
    if (m_Settings.m_ToolTaper != 0) return MakeTaperedOffsetPath(outline, outside);
    m_Settings.m_Mode = outside ? 2 : 0;
    if (outline.GetSize() == 0) return false;
    ClipperLib::Path path = IntegerPath(outline);
    MakeCounterClockwise(path);
    // A tool of diameter 6 is offset by 3 units, or 49152 integer steps.
    AddOffsetLevel(path, m_Settings.m_ToolDiameter * 0.5 * kScale, outside, 0.0);
    ApplySignRules(m_Settings);
    BuildPasses();
    return m_Points.GetSize() > 0;
}

// A tapered tool is wider the deeper its tip goes, so every depth level gets its own offset of the
// same base path, and the level's height is kept in the outline for BuildLevelPasses.
bool CCutPath::MakeTaperedOffsetPath(CArray<GLPoint>& outline, bool outside)
{
    CutPathSettings& s = m_Settings;
    s.m_Mode = outside ? 2 : 0;
    if (outline.GetSize() == 0) return false;
    ClipperLib::Path path = IntegerPath(outline);
    MakeCounterClockwise(path);
    const double depth = std::fabs(s.m_Depth);
    const double perPass = s.m_DepthPerPass == 0 ? 1.0 : std::fabs(s.m_DepthPerPass);
    const double floor = s.m_FinalPass - depth;
    const double slope = std::tan(s.m_ToolTaper * 3.1415926538 / 180);
    double z = std::max(s.m_Top - perPass, floor);
    for (;;) {
        // With a taper of 30 degrees, z at -4 and a flat of 1, the radius is 0.577 * 4 + 0.5 =
        // 2.81 for a V bit; another tool of diameter 6 gets 5.81.
        double radius = slope * std::fabs(z) + s.m_BottomFlat * 0.5;
        // A V bit's cutting edge starts at its tip; other tools add their radius.
        if (s.m_ToolType != 2) radius += s.m_ToolDiameter * 0.5;
        AddOffsetLevel(path, radius * kScale, outside, z);
        if (z <= -depth) break;
        // After the floor level comes one last level at full depth, which the test above then ends
        // on. With no final pass, floor is already the full depth.
        z = z == floor ? -depth : std::max(z - perPass, floor);
    }
    BuildLevelPasses();
    return m_Points.GetSize() > 0;
}

void CCutPath::Draw() const
{
    if (m_Points.GetSize() == 0) return;
    // COLORREF keeps red in its lowest byte, so these defaults are yellow, red and green. They
    // hold when no PathColors service is set.
    COLORREF plunge = 65535, rapid = 255, feed = 65280;
    if (auto f = GetCamServices().PathColors) f(plunge, rapid, feed);
    auto colour = [](COLORREF c) {
        glColor3ub(static_cast<GLubyte>(c & 0xFF), static_cast<GLubyte>((c >> 8) & 0xFF),
                   static_cast<GLubyte>((c >> 16) & 0xFF));
    };
    glDisable(GL_BLEND);
    glDisable(GL_LINE_SMOOTH);
    colour(feed);
    glBegin(GL_LINES);
    // GL_LINES takes the vertices in pairs, so each point draws the move that leads to it, in that
    // move's colour. The first pair has no length. Arc kinds are drawn as straight lines to their
    // end point.
    GLPoint from = m_Points[0].m_Position;
    for (int i = 0; i < m_Points.GetSize(); ++i) {
        const CutPoint& c = m_Points[i];
        switch (c.m_Kind) {
            case 0:
                colour(plunge);
                break;
            case 1:
                colour(rapid);
                break;
            case 2:
            case 3:
            case 4:
                colour(feed);
                break;
            default:
                break;
        }
        glVertex3d(from.x, from.y, from.z);
        glVertex3d(c.m_Position.x, c.m_Position.y, c.m_Position.z);
        from = c.m_Position;
    }
    glEnd();
}
