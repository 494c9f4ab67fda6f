// The functional module's per-frame preview: the pair turning with contact and
// pressure lines, knot and bump markers, the rotation and ratio graphs beside
// the gears and the rack cutter inset in the view's upper left corner.
#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

#include "main/gears/Functional.h"
#include "main/gears/FunctionalFields.h"
#include "main/gears/RackCutterInset.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/ModuleHost.h"
#include "main/mechanism/Simulation.h"
#include "main/view/CrashFilter.h"

namespace gf = tessarin::gearfields;

namespace {

constexpr double kPi = 3.1415926538;
constexpr double kTwoPi = 6.2831853076;
constexpr double kHalfPi = 1.5707963269;

// std::fmod keeps the sign of its dividend, so a negative angle gets one turn added and the result
// lies between 0 and 2π: -1 becomes 5.283.
double Reduced(double a)
{
    double r = std::fmod(a, kTwoPi);
    if (r < 0.0) r += kTwoPi;
    return r;
}

void Ring(GLUquadric* q, double x, double y, double inner, double outer, int slices = 8)
{
    glPushMatrix();
    glTranslated(x, y, 0.0);
    gluDisk(q, inner, outer, slices, slices);
    glPopMatrix();
}

void ContactMarker(GLUquadric* q, double x, double y, double size)
{
    glColor3d(1.0, 0.0, 0.0);
    Ring(q, x, y, size / 2.0, size);
    glColor3d(0.0, 0.0, 0.0);
    Ring(q, x, y, 0.0, size / 2.0);
    Ring(q, x, y, size, 1.4 * size);
}

}  // namespace

// The square grows from the current matrix origin, so the caller translates first. The grid's
// colour and a line width of 1 stay set afterwards, which is why both graphs choose their own once
// the frame is drawn.
void CFunctional::DrawGraphFrame()
{
    const double w = m_GraphSize;
    glColor3d(0.0, 0.0, 0.0);
    glLineWidth(3.0f);
    glBegin(GL_LINES);
    glVertex2d(0.0, 0.0);
    glVertex2d(w, 0.0);
    glVertex2d(0.0, 0.0);
    glVertex2d(0.0, w);
    glEnd();
    glLineWidth(1.0f);
    glColor3d(0.1, 0.5, 0.5);
    glBegin(GL_LINES);
    for (int i = 1; i <= 9; ++i) {
        const double g = w / 10.0 * i;
        glVertex2d(g, 0.0);
        glVertex2d(g, w);
        glVertex2d(0.0, g);
        glVertex2d(w, g);
    }
    glEnd();
}

// The wheel's angle runs across and the pinion's upward, the latter summed from r / (C - r) over
// small wheel steps. Equal gears of constant radius give a quotient of 1 and hence the diagonal.
// m_C is multiplied by the curve's scale to match the unscaled radius.
void CFunctional::DrawRotationGraph(double x0, double y0)
{
    const CPitchCurve& curve = m_pWheel->m_PitchCurve;
    const double w = m_GraphSize, k = m_PinionOrder, s = curve.m_Scale;
    glPushMatrix();
    glTranslated(x0, y0, 0.0);
    DrawGraphFrame();
    glColor3d(1.0, 1.0, 1.0);
    glLineWidth(3.0f);
    glBegin(GL_LINES);
    const double g = k * kTwoPi / 100.0;
    double sum = 0.0, px = 0.0, py = 0.0;
    // NOLINTNEXTLINE(clang-analyzer-security.FloatLoopCounter)
    for (double h = g; h <= k * kTwoPi; h += g) {
        const double r = curve.RadiusAt(h, false);
        sum += r / (m_C * s - r) * g;
        if (sum > k * kTwoPi) break;
        double x = w * h / kTwoPi;
        if (x > w) x -= w;
        const double y = w * sum / kTwoPi;
        glVertex2d(px, py);
        glVertex2d(x, y);
        px = x;
        py = y;
    }
    glEnd();
    const double R = gf::PitchRadius(m_pWheel);
    // The pinion lies on the positive x axis, so a wheel turned by an angle meets it at its own
    // angle 2π minus that, hence the mirrored x. A quarter turn puts the marker at three quarters
    // of the width.
    ContactMarker(m_pQuadric, w - w * Reduced(m_pWheel->m_Angle) / kTwoPi,
                  w * Reduced(m_pPinion->m_Angle) / kTwoPi, R / 12.0);
    glPopMatrix();
}

void CFunctional::DrawRatioGraph(double x0, double y0)
{
    const CPitchCurve& curve = m_pWheel->m_PitchCurve;
    const double w = m_GraphSize, k = m_PinionOrder, s = curve.m_Scale;
    glPushMatrix();
    glTranslated(x0, y0, 0.0);
    DrawGraphFrame();
    glColor3d(0.5, 0.5, 0.5);
    glLineWidth(4.0f);
    glBegin(GL_LINES);
    glVertex2d(0.0, w / 2.0);
    glVertex2d(w, w / 2.0);
    glEnd();
    // The nominal centre distance is (k + 1) pitch radii, so a curve radius equal to the pitch
    // radius R gives kR / kR = 1. Half the graph's height therefore stands for ratio 1, and a
    // ratio of 2 reaches the top edge.
    auto ratio = [&](double t) {
        const double r = curve.RadiusAt(t, false);
        return k * r / (m_C * s - r);
    };
    const double alpha = m_PressureAngle * 0.01745329252111111;
    const double alphaPi = m_PressureAngle * kPi / 180.0;
    glLineWidth(2.0f);
    glBegin(GL_LINES);
    double px = 0.0, py = w / 2.0;
    // NOLINTNEXTLINE(clang-analyzer-security.FloatLoopCounter)
    for (double t = 0.0; t < kTwoPi; t += 0.01) {
        const double x = w * t / kTwoPi, y = w / 2.0 * ratio(t);
        const double phi = curve.TangentAngle(t);
        // On a circular stretch the tangent angle is π/2, both flanks have the set pressure angle,
        // d is 0 and the line is green. At 20 degrees a tangent 0.2 off gives 0.549 - 0.349 = 0.2,
        // scaled to 0.2 / 1.228 = 0.16, a slight shift towards red.
        const double a = std::fabs(alpha + phi - kHalfPi);
        const double b = std::fabs(phi - alpha - kHalfPi);
        double d = std::max(a, b) - alphaPi;
        d = d < 0.0 ? 0.0 : d / (1.57664626 - alphaPi);
        glColor3d(d, 1.0 - d, 0.0);
        glVertex2d(px, py);
        glVertex2d(x, y);
        px = x;
        py = y;
    }
    glEnd();
    const double contact = kTwoPi - Reduced(m_pWheel->m_Angle);
    ContactMarker(m_pQuadric, w * contact / kTwoPi, w / 2.0 * ratio(contact),
                  gf::PitchRadius(m_pWheel) / 12.0);
    glPopMatrix();
}

void CFunctional::DrawCutterInset()
{
    // The module is in millimetres and is divided just as in BuildCutterTemplates, so that pitch
    // and cutter share one unit. Module 2 has a pitch of 6.283 mm or 0.247 inch.
    const double unit = g_bMetric ? 1.0 : 25.4;
    tessarin::DrawRackCutterInset(m_Toothing.m_Cutter, m_Module * kPi / unit,
                                  m_Shift * m_Module / unit);
}

// The simulation step comes first, then the live values, then the drawing, so that lines, markers
// and graphs show the same position.
void CFunctional::DrawPreview()
{
    auto& host = tessarin::Host();
    host.SetInfoObjects(m_pWheel, m_pPinion);
    g_TraceCode = 917;
    if (host.SimulationRunning()) {
        if (m_bKnotEdit || m_bBumpEdit) ShowViewMessage("Screen Edit stops.", 0);
        EndEditModes();
        // This preview turns the other way round from the other designers'.
        m_pWheel->m_Angle += g_SimReverse ? g_SimStep : -g_SimStep;
        if (C3DDatabase* db = host.Database()) db->DriveSlave(m_pWheel, m_pPinion);
    }
    ComputeLiveValues();
    if (!m_pQuadric) m_pQuadric = gluNewQuadric();
    const CPitchCurve& wc = m_pWheel->m_PitchCurve;
    const CPitchCurve& pc = m_pPinion->m_PitchCurve;
    const double aw = m_pWheel->m_Angle, ap = m_pPinion->m_Angle;
    const GLPoint P = m_pPinion->m_Position;
    const double R = gf::PitchRadius(m_pWheel);
    // With lighting on, OpenGL would not take the line colours from glColor3d. With the depth test
    // off, later shapes cover earlier ones, so the drawing order matters.
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glLineWidth(2.0f);
    glColor3d(1.0, 1.0, 1.0);
    glBegin(GL_LINES);
    // The pinion faces the wheel with its own angle π, as BuildPinionCurve lays it out. With both
    // gears at zero the two lines meet at the pitch point, where the radii add up to m_C.
    const double rw = wc.RadiusAt(0.0, true), rp = pc.RadiusAt(kPi, true);
    glVertex2d(0.0, 0.0);
    glVertex2d(rw * std::cos(aw), rw * std::sin(aw));
    glVertex2d(P.x, P.y);
    glVertex2d(P.x + rp * std::cos(ap + kPi), P.y + rp * std::sin(ap + kPi));
    glEnd();
    if (m_ShowPressure) {
        const double phi = wc.TangentAngle(-aw);
        // c is how far the tangent at the contact leans from the vertical; 0 gives an upright line
        // at x = r. The tangent function grows without bound towards π/2, so from 1.5 on the lean
        // is dropped.
        const double c = kHalfPi - phi;
        const double r = wc.RadiusAt(-aw, true);
        const double e = c < 1.5 ? std::tan(c) * m_MaxR * 0.5 : 0.0;
        glColor3d(0.0, 0.0, 1.0);
        glLineWidth(3.0f);
        glBegin(GL_LINES);
        glVertex2d(r + e, 0.5 * m_MaxR);
        glVertex2d(r - e, -0.5 * m_MaxR);
        glEnd();
        glLineWidth(2.0f);
    }
    if (m_bKnotEdit && m_Selected >= 0 && m_Selected < wc.m_Samples.GetSize()) {
        const double a = wc.m_Samples[m_Selected].angle;
        const double r = wc.RadiusAt(a, true);
        glColor3d(1.0, 1.0, 0.0);
        glBegin(GL_LINES);
        glVertex2d(0.0, 0.0);
        glVertex2d(r * std::cos(a), r * std::sin(a));
        glEnd();
    }
    if (m_bBumpEdit) {
        const double r = m_BumpRadius;
        if (m_bDragging)
            glColor3d(1.0, 0.0, 0.0);
        else
            glColor3d(0.25, 0.25, 0.25);
        Ring(m_pQuadric, m_BumpCentre.x, m_BumpCentre.y, r / 2.0, r, 25);
        if (m_bDragging)
            glColor3d(1.0, 1.0, 1.0);
        else
            glColor3d(0.45, 0.45, 0.45);
        Ring(m_pQuadric, m_BumpCentre.x, m_BumpCentre.y, 0.0, r / 2.0, 25);
    }
    if (m_ShowKnots) {
        for (int i = 0; i < wc.m_Samples.GetSize(); ++i) {
            const PitchSample& s = wc.m_Samples[i];
            const double v = s.value / wc.m_Scale;
            const double x = v * std::cos(s.angle + aw), y = v * std::sin(s.angle + aw);
            glColor3d(1.0, 0.0, 0.0);
            Ring(m_pQuadric, x, y, R / 40.0, R / 20.0);
            glColor3d(1.0, 1.0, 1.0);
            Ring(m_pQuadric, x, y, 0.0, R / 40.0);
        }
    }
    glEnable(GL_LIGHTING);
    // One matrix apiece: the wheel's turn must not carry the pinion round,
    // nor the pinion's place move the graphs.
    for (C3DObject* o : {m_pWheel, m_pPinion}) {
        glPushMatrix();
        o->DrawOutline();
        glPopMatrix();
    }
    glDisable(GL_LIGHTING);
    // Regenerate leaves the pinion's outline empty when it has too few knots, and then there is no
    // curve to plot.
    if (m_pPinion->m_Outline.GetSize() > 0) {
        const double w = m_GraphSize;
        // The graph must end a tenth of a radius clear of the wheel's left side. With m_MaxR 12, R
        // 10 and a width of 60 it starts at min(-73.2, -71) = -73.2 and ends at -13.2.
        DrawRotationGraph(std::min(-(m_MaxR * 1.1 + w), -(R * 1.1 + w)), -w / 2.0);
        glEnable(GL_LIGHTING);
        glDisable(GL_LIGHTING);
        DrawRatioGraph(std::max(m_MaxR * 1.1 + m_C, R * 3.2), -w / 2.0);
        glEnable(GL_LIGHTING);
        glDisable(GL_LIGHTING);
    }
    DrawCutterInset();
    glLineWidth(1.0f);
}
