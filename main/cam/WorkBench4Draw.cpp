// The rotary bench in the view: the axis marker, the gear turned on its blank,
// the job path and the tool model, and what each frame does for the simulation.
#include <algorithm>
#include <cmath>

#include "main/cam/BenchItem.h"
#include "main/cam/CamServices.h"
#include "main/cam/CncToolState.h"
#include "main/cam/ToolLibrary.h"
#include "main/cam/WorkBench4.h"
#include "main/geometry/VectorMath.h"
#include "main/mechanism/3DObject.h"
#include "platform/gl/Glew.h"

#include <GL/glu.h>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDegrees = 180.0 / kPi;
const GLPoint kRotaryAxis(0, 0, -1, 0);

const char* const kOperationHints[4] = {"Shaped Cutter clearing", "Tangential Shaving",
                                        "Root Clearing", "Straighten Root Walls"};

void Colour(COLORREF c)
{
    glColor3ub(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The turn of the blank about the rotary axis, in the sense the object drawing
// turns the gear by its extra rotation.
void MultRotary(double radians)
{
    const unitquaternion q(static_cast<float>(radians), vector3(0.0f, 0.0f, -1.0f));
    glMultMatrixf(q.GetRotMatrix().m);
}

bool SlitSawCurrent()
{
    return tessarin::CamToolState().m_CurrentTool.m_ToolType == tessarin::kSlitSaw;
}

}  // namespace

void CWorkBench4::RefreshPassFlags()
{
    const int kinds[4] = {kTangential, kRooting, kRootWalls, kShapedCutter};  // button order
    for (int b = 0; b < 4; ++b) m_bHasPasses[b] = m_PassLists[kinds[b]].GetSize() > 0;
}

void CWorkBench4::FrameUpdate()
{
    RefreshPassFlags();
    if (!m_pItem) return;
    tessarin::SetOverlayInfoItem(m_pItem);
    if (m_bSimOn && m_JobPath.GetSize() > 0) {
        tessarin::CncToolState& state = tessarin::CamToolState();
        const int i = m_SimToolIndex;
        if (i >= 0 && i < g_ToolTable.GetSize() &&
            g_ToolTable[i].m_Name != state.m_CurrentTool.m_Name) {
            state.m_CurrentTool = g_ToolTable[i];
            state.SelectTool(state.m_CurrentTool);
        }
        const int count = m_JobPath.GetSize();
        const int op = static_cast<int>(m_JobPath[((m_SimIndex % count) + count) % count].m_Aux.x);
        if (op >= 0 && op < 4)
            if (auto f = tessarin::GetBenchServices().SetHint) f(kOperationHints[op]);
    }
}

void CWorkBench4::Draw()
{
    DrawAxisMarker();
    FrameUpdate();
    if (!m_pItem) return;
    const double a = m_bSimOn ? m_PrevA : 0.0;
    m_pItem->DrawOnRotaryAxis(GLPoint(0, 0, 0, 0), a, false);
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_DEPTH_TEST);
    // The view tracks the current colour as material: the blank's own
    // material and translucency hold only with that tracking off.
    glDisable(GL_COLOR_MATERIAL);
    m_pStock->Draw();
    glPopAttrib();
    DrawJobPath();

    auto& bs = tessarin::GetBenchServices();
    C3DObject* tool = bs.ToolObject ? bs.ToolObject() : nullptr;
    const double R = OuterRadius();
    if (tool) {
        const bool saw = tool->m_Type == tessarin::kSlitSaw;
        const GLPoint savedAxis = tool->m_Axis;
        if (!m_bSimOn) {
            double d = tessarin::CamToolState().m_CurrentTool.m_Diameter;
            const C3DObject* obj = m_pItem->m_pObject;
            if (obj && obj->m_GearStyle == 1) d /= std::cos(obj->m_HelixAngle);
            tool->m_Position = saw ? GLPoint(R + d / 2, 0, 0, 0) : GLPoint(0, R, 0, 0);
        } else {
            const GLPoint& p = m_SimPosition;
            tool->m_Position = GLPoint(p.y, R + p.z, p.x, 0);
            tool->m_Angle += 0.8;
        }
        tool->m_Axis = GLPoint(0, -1, 0, 0);
        glPushMatrix();
        if (saw && m_bSimOn) {
            const double d = tessarin::CamToolState().m_CurrentTool.m_Diameter;
            tool->m_Position.y += d / 2;
            MultRotary(-kPi / 2);
        }
        tool->Draw();
        glPopMatrix();
        tool->m_Axis = savedAxis;
    }
    if (m_bSimOn) {
        StepSimulation();
        m_PrevA = m_SimPosition.w;
    }
}

void CWorkBench4::DrawAxisMarker()
{
    double width = 0, height = 0, zoom = 1;
    if (auto f = tessarin::GetBenchServices().ViewExtent) f(width, height, zoom);
    if (!(zoom > 0)) zoom = 1;
    const double r = std::min(width, height) / zoom / 80.0;
    if (!(r > 0)) return;
    if (!m_pQuadric) m_pQuadric = gluNewQuadric();
    GLUquadric* q = static_cast<GLUquadric*>(m_pQuadric);
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glColor3d(0.3, 0.3, 0.3);
    if (q) gluDisk(q, 0, r, 20, 20);
    glColor3d(0.7, 0.7, 0);
    for (double start : {0.0, kPi}) {
        glBegin(GL_TRIANGLE_FAN);
        glVertex3d(0, 0, 0);
        for (int i = 0; i <= 10; ++i) {
            const double t = start + i * kPi / 20;
            glVertex3d(r * std::cos(t), r * std::sin(t), 0);
        }
        glEnd();
    }
    glPopAttrib();
}

void CWorkBench4::DrawJobPath()
{
    if (m_JobPath.GetSize() == 0) return;
    glPushMatrix();
    if (m_bSimOn) MultRotary(m_PrevA);
    if (SlitSawCurrent()) MultRotary(-kPi / 2);
    if (m_JobList != 0) {
        glCallList(m_JobList);
        glPopMatrix();
        return;
    }
    COLORREF plunge = RGB(255, 255, 0), rapid = RGB(255, 0, 0), feed = RGB(0, 255, 0);
    if (auto f = GetCamServices().PathColors) f(plunge, rapid, feed);
    const double R = OuterRadius();
    m_JobList = glGenLists(1);
    glNewList(m_JobList, GL_COMPILE_AND_EXECUTE);
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    // One primitive for the whole path: a list compiled from a primitive per
    // move took minutes for the tens of thousands of moves of a rooting job,
    // and the window froze meanwhile.
    glBegin(GL_LINES);
    GLPoint from(0, 0, R, 0);
    for (int i = 0; i < m_JobPath.GetSize(); ++i) {
        const CToothPassMove& m = m_JobPath[i];
        Colour(m.m_Kind == 0 ? plunge : m.m_Kind == 1 ? rapid : feed);
        GLPoint to = m.m_Position;
        to.z += R;
        DrawPathSegment(from, to);
        from = to;
    }
    glEnd();
    glPopAttrib();
    glEndList();
    glPopMatrix();
}

void CWorkBench4::DrawPathSegment(const GLPoint& from, const GLPoint& to) const
{
    // Bench X runs along the rotary axis (the view's Z), heights along the view's Y.
    // A move made with the blank turned by A lies on the blank turned back by A.
    auto vertex = [](GLPoint p) {
        GLPoint v(p.y, p.z, p.x, 0);
        v.RotateAboutAxis(-p.w * kDegrees, kRotaryAxis);
        glVertex3d(v.x, v.y, v.z);
    };
    if (from.w == to.w) {
        vertex(from);
        vertex(to);
    } else {
        const int pieces = 10;
        for (int i = 0; i < pieces; ++i) {
            const double s = double(i) / pieces, t = double(i + 1) / pieces;
            vertex(from + s * (to - from) + GLPoint(0, 0, 0, s * (to.w - from.w)));
            vertex(from + t * (to - from) + GLPoint(0, 0, 0, t * (to.w - from.w)));
        }
    }
}
