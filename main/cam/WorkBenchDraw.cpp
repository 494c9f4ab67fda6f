// The bench scene of one 3-axis frame: the grid and origin marker, the items,
// the rubber band, the simulated tool and the toolpaths with their rapids.
#include <algorithm>
#include <cmath>

#include "main/cam/BenchItem.h"
#include "main/cam/CamServices.h"
#include "main/cam/CutPath.h"
#include "main/cam/WorkBench.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/MechanismServices.h"
#include "platform/gl/Glew.h"

#include <GL/glu.h>

namespace {

constexpr double kPi = 3.1415926538;

// Lines fall on multiples of step counted from the origin, so fine and coarse grids share their
// lines. The second loop of each pair starts at -step, so the line through 0 is not drawn twice.
// The 1e-9 keeps the last line when repeated adding of step drifts just past the edge. With step
// 50 and an x range of -100 to 120, the lines stand at 0, 50, 100, then -50 and -100.
void GridLines(double step, double x0, double x1, double y0, double y1)
{
    glBegin(GL_LINES);
    for (double x = 0; x <= x1 + 1e-9; x += step) {
        glVertex3d(x, y0, 0);
        glVertex3d(x, y1, 0);
    }
    for (double x = -step; x >= x0 - 1e-9; x -= step) {
        glVertex3d(x, y0, 0);
        glVertex3d(x, y1, 0);
    }
    for (double y = 0; y <= y1 + 1e-9; y += step) {
        glVertex3d(x0, y, 0);
        glVertex3d(x1, y, 0);
    }
    for (double y = -step; y >= y0 - 1e-9; y -= step) {
        glVertex3d(x0, y, 0);
        glVertex3d(x1, y, 0);
    }
    glEnd();
}

// DrawGrid calls this while its list is being compiled, so the matrix changes are recorded too;
// the push and pop keep one letter's shift and scale from reaching what is drawn after it.
void AxisLetter(const char* letter, double x, double y, double scale)
{
    auto f = tessarin::GetBenchServices().StrokeText;
    if (!f) return;
    glPushMatrix();
    glTranslated(x, y, 0);
    glScaled(scale, scale, scale);
    f(letter);
    glPopMatrix();
}

}  // namespace

// Works in two passes: without a list it compiles the grid and axes, then calls itself to draw
// that list with the marker on top. The marker stays out of the list because its radius depends on
// the current zoom.
void CWorkBench::DrawGrid()
{
    // The old list is freed here, during drawing, where the GL context is current. Zeroing the
    // name sends this same call on to the compiling part below.
    if (m_bGridRebuild) {
        if (m_GridList != 0) glDeleteLists(m_GridList, 1);
        m_GridList = 0;
        m_bGridRebuild = false;
    }
    if (m_GridList != 0) {
        glCallList(m_GridList);
        if (!m_pQuadric) m_pQuadric = gluNewQuadric();
        double w = 0, h = 0, zoom = 1;
        if (auto f = tessarin::GetBenchServices().ViewExtent) f(w, h, zoom);
        if (!(zoom > 0)) zoom = 1;
        // Dividing by the zoom keeps the marker the same size on screen: an 800 by 600 view at
        // zoom 2 gives 600 / 2 / 80 = 3.75 bench units. Without a ViewExtent service the extent
        // stays 0, and the marker is left out.
        const double r = std::min(w, h) / zoom / 80.0;
        if (!(r > 0)) return;
        glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        glColor3d(0.3, 0.3, 0.3);
        gluDisk(static_cast<GLUquadric*>(m_pQuadric), 0, r, 20, 20);
        glColor3d(0.7, 0.7, 0.0);
        // Two fans of ten steps of 9 degrees fill the first and third quarters over the grey disk.
        for (double start : {0.0, kPi}) {
            glBegin(GL_TRIANGLE_FAN);
            glVertex3d(0, 0, 0);
            for (int k = 0; k <= 10; ++k) {
                const double a = start + k * kPi / 20;
                glVertex3d(r * std::cos(a), r * std::sin(a), 0);
            }
            glEnd();
        }
        glPopAttrib();
        return;
    }
    ShowBench(false);
    const double X = m_BenchX, Y = m_BenchY;
    const double x0 = m_BenchCorner.x, x1 = x0 + X, y0 = m_BenchCorner.y, y1 = y0 + Y;
    m_GridList = glGenLists(1);
    glNewList(m_GridList, GL_COMPILE);
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
    glDisable(GL_LIGHTING);
    // The grid lies under everything: written to the depth buffer at z 0, it would hide the
    // outlines, boxes and handles drawn on its lines at that same depth.
    glDisable(GL_DEPTH_TEST);
    // With the depth test off, later lines cover earlier ones, so the coarse grid has to follow
    // the fine one. In metric every tenth fine line is covered, in inches every fourth.
    glLineWidth(1);
    glColor3d(0.75, 0.75, 0.75);
    GridLines(g_bMetric ? 5.0 : 0.25, x0, x1, y0, y1);
    glLineWidth(2);
    glColor3d(0.45, 0.45, 0.45);
    GridLines(g_bMetric ? 50.0 : 1.0, x0, x1, y0, y1);
    const double scale = std::max(X, Y) / 35 / 100;
    glColor3d(0.5, 0, 0);
    glBegin(GL_LINES);
    glVertex3d(0, 0, 0);
    glVertex3d(X / 5, 0, 0);
    glEnd();
    AxisLetter("X", X / 5, 0, scale);
    glColor3d(0, 0, 0.5);
    glBegin(GL_LINES);
    glVertex3d(0, 0, 0);
    glVertex3d(0, Y / 5, 0);
    glEnd();
    AxisLetter("Y", 0, Y / 5, scale);
    glPopAttrib();
    glEndList();
    // The list is drawn with the marker from the next frame on.
    DrawGrid();
}

// The simulation advances from here, one step per drawn frame, so its pace follows the redraw
// rate.
void CWorkBench::Draw()
{
    DrawGrid();
    for (int i = 0; i < m_Items.GetSize(); ++i) m_Items[i]->Draw(GLPoint(0, 0, 0, 0), false);
    UpdateFlags();
    // The stock as far as the simulation has cut it.
    if (m_HeightMap.IsReady()) m_HeightMap.Draw();
    if (m_bRubberBand) {
        glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
        glDisable(GL_LIGHTING);
        glEnable(GL_LINE_STIPPLE);
        glLineStipple(1, 0x3F07);
        glColor3d(0.2, 0.2, 0.2);
        // A line strip does not close itself; the fifth vertex repeats the press point to finish
        // the rectangle.
        glBegin(GL_LINE_STRIP);
        glVertex3d(m_PressPoint.x, m_PressPoint.y, 0);
        glVertex3d(m_PressPoint.x, m_BandCorner.y, 0);
        glVertex3d(m_BandCorner.x, m_BandCorner.y, 0);
        glVertex3d(m_BandCorner.x, m_PressPoint.y, 0);
        glVertex3d(m_PressPoint.x, m_PressPoint.y, 0);
        glEnd();
        glPopAttrib();
    }
    if (m_bSimRunning) {
        CString hint(" ");
        if (m_HeightMap.IsPreparing())
            hint.Format("Simulation Preparing: %.2f complete", m_HeightMap.Progress() * 100);
        if (auto f = tessarin::GetBenchServices().SetHint) f(hint);
        StepSimulation();
    }
    // Runs after StepSimulation so that the tool shape takes the position and tool index of this
    // frame. It is also called with no simulation running, to put the shape back at the origin.
    UpdateSimTool();
    if (m_bSimRunning) {
        tessarin::BenchServices& bs = tessarin::GetBenchServices();
        if (C3DObject* shape = bs.ToolObject ? bs.ToolObject() : nullptr) {
            glPushAttrib(GL_ENABLE_BIT);
            glEnable(GL_LIGHTING);
            glEnable(GL_DEPTH_TEST);
            shape->Draw();
            glPopAttrib();
        }
    }
    if (!m_bHidePaths) DrawPaths();
}

// Links the items in bench order: a dashed rapid runs from the origin to the first item's path
// start, then from one item's last path end to the next item's start.
void CWorkBench::DrawPaths()
{
    COLORREF plunge = RGB(255, 255, 0), rapid = RGB(255, 0, 0), feed = RGB(0, 255, 0);
    if (auto f = GetCamServices().PathColors) f(plunge, rapid, feed);
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    GLPoint from(0, 0, 0, 0);
    for (int i = 0; i < m_Items.GetSize(); ++i) {
        CBenchItem& item = *m_Items[i];
        bool points = false;
        for (int k = 0; k < item.m_Paths.GetSize() && !points; ++k)
            points = item.m_Paths[k]->m_Points.GetSize() > 0;
        // Paths without points give no end to draw a rapid from or to.
        if (!points) continue;
        // Refreshes the two ends before they are read below as m_FirstPathStart and m_LastPathEnd.
        item.UpdatePathEnds();
        const GLPoint to = item.ToWorld(item.m_FirstPathStart);
        glLineWidth(2);
        glEnable(GL_LINE_STIPPLE);
        glLineStipple(1, 0x0FFF);
        glColor3d(GetRValue(rapid) / 255.0, GetGValue(rapid) / 255.0, GetBValue(rapid) / 255.0);
        glBegin(GL_LINES);
        glVertex3d(from.x, from.y, from.z);
        glVertex3d(to.x, to.y, to.z);
        glEnd();
        // The dashes and the double width belong to the rapid; they are undone before the item
        // draws its own paths.
        glDisable(GL_LINE_STIPPLE);
        glLineWidth(1);
        from = item.ToWorld(item.m_LastPathEnd);
        item.DrawPaths(0, 0, 0);
    }
    glPopAttrib();
}
