// The grasshopper module's preview: the wheel, and the frame with both pallet
// arms and the pendulum, stepped by the simulation's grasshopper rule.
#include <GL/gl.h>

#include <cmath>

#include "main/clocks/EscapementFields.h"
#include "main/clocks/GrassHopper.h"
#include "main/mechanism/ModuleHost.h"
#include "main/mechanism/MotionRules.h"
#include "main/view/CrashFilter.h"

namespace ef = tessarin::escfields;

namespace {

constexpr double kTwoPi = 6.2831853076;
constexpr double kHalfPi = 1.5707963269;

GLPoint TurnAbout(const GLPoint& p, const GLPoint& c, double a)
{
    const double cs = std::cos(a), sn = std::sin(a);
    const double x = p.x - c.x, y = p.y - c.y;
    return GLPoint(c.x + x * cs - y * sn, c.y + x * sn + y * cs, p.z, p.w);
}

// The pivot's circle of the pallet shaft.
void Circle(const GLPoint& c, double r)
{
    glBegin(GL_LINE_LOOP);
    for (double a = 0.0; a < kTwoPi; a += 0.05)
        glVertex3d(c.x + r * std::cos(a), c.y + r * std::sin(a), 0.0);
    glEnd();
}

// An outline kept about its pivot, set on the pivot at `at` and turned there.
void Outline(const CArray<GLPoint>& pts, const GLPoint& at, double a)
{
    const int n = pts.GetSize();
    if (n == 0) return;
    glBegin(GL_LINES);
    for (int i = 0; i < n; ++i) {
        const GLPoint p = TurnAbout(pts[i] + at, at, a);
        const GLPoint q = TurnAbout(pts[(i + 1) % n] + at, at, a);
        glVertex3d(p.x, p.y, 0.0);
        glVertex3d(q.x, q.y, 0.0);
    }
    glEnd();
}

}  // namespace

void CGrassHopper::PreviewStep(double step)
{
    // The rule keeps its direction and its ticks for the whole program, and
    // finds no linked parts with a holder of its own.
    CMotionRules rules;
    rules.GrasshopperStep(m_pWheel, step);
}

void CGrassHopper::DrawPreview()
{
    g_TraceCode = 917;
    glPushMatrix();
    m_pWheel->DrawOutline();
    glPopMatrix();
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glLineWidth(1.0f);
    if (tessarin::Host().SimulationRunning()) PreviewStep(0.01);
    DrawPallets();
    glEnable(GL_LIGHTING);
}

void CGrassHopper::DrawPallets()
{
    if (ef::ConstructionPoints(m_pWheel).GetSize() < 3) return;
    const double* mp = m_pWheel->m_MotionParams;
    const double frame = mp[14], left = mp[15], right = mp[16];
    const tessarin::GrasshopperGeometry& g = m_Geometry;
    const double r = m_PalletShaft / 2.0;
    glLineWidth(2.0f);
    glColor3d(0.0, 0.0, 0.0);
    Circle(g.m_PivotF, r);
    Outline(g.m_Frame, g.m_PivotF, frame);
    const GLPoint pl = TurnAbout(g.m_PivotL, g.m_PivotF, frame);
    Circle(pl, r);
    Outline(g.m_LeftArm, pl, left);
    const GLPoint pr = TurnAbout(g.m_PivotR, g.m_PivotF, frame);
    Circle(pr, r);
    Outline(g.m_RightArm, pr, right);
    // The pendulum rod, from the frame's pivot down along the swing.
    const double phi = mp[2] / 2.0 + frame - kHalfPi;
    const double len = 1.5 * m_Diameter;
    glColor3d(0.25, 0.0, 0.0);
    glBegin(GL_LINES);
    glVertex3d(g.m_PivotF.x, g.m_PivotF.y, 0.0);
    glVertex3d(g.m_PivotF.x + len * std::cos(phi), g.m_PivotF.y + len * std::sin(phi), 0.0);
    glEnd();
    glColor3d(0.0, 0.0, 0.0);
}
