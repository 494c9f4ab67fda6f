/*
 * Draws the compass model and the three orientation circles into small viewports with
 * fixed-function GL. Both drawing methods take the client size from the frame's m_Client, pass it
 * through ComputeInsetLayout and return before touching any GL state when the layout reports a
 * zero aspect. Both then apply the rotation of the frame's m_Ball, so the insets follow the
 * arcball. Init has to run before DrawAxes: m_Segments starts at 0, and DrawCircle then emits no
 * vertices.
 */
#include "main/view/ViewGizmo.h"

#include <cmath>

#include "main/mechanism/3DObject.h"
#include "main/view/CrashFilter.h"
#include "main/view/ViewFrame.h"
#include "platform/gl/Glew.h"

#include <GL/glu.h>

namespace tessarin {

// A client area of 1000 x 500 gives aspect 0.5 and size 100, so the compass viewport is 0, 400,
// 100, 100 and the circles' viewport 80, 400, 100, 83. Height 0 returns early with aspect 0, which
// both callers test for.
InsetLayout ComputeInsetLayout(int width, int height)
{
    InsetLayout l;
    l.aspect = width > height ? static_cast<double>(height) / width : 1.0;
    if (l.aspect == 0.0) return l;
    l.size = width / (5.0 / l.aspect);
    const int vw = static_cast<int>(l.size);
    const int vh = height / 5;
    const int y0 = height - vh;
    l.compass[0] = 0;
    l.compass[1] = y0;
    l.compass[2] = vw;
    l.compass[3] = vh;
    l.compassFits = y0 >= 1 && vw >= 1 && vh >= 1;
    // The circles start at four fifths of the compass inset and share its bottom edge.
    l.axes[0] = static_cast<int>(0.8 * l.size);
    l.axes[1] = height - height / 5;
    l.axes[2] = vw;
    l.axes[3] = height / 6;
    return l;
}

// A box from (0, 0) to (10, 20) gives the window -5.5, 16.5, 0, 22 and centreY 10: the pivot is
// handed back without the factor 1.1. The negated comparisons also reject NaN bounds.
bool CompassWindow(double minX, double minY, double maxX, double maxY, double window[4],
                   double& centreY)
{
    const double w = maxX - minX, h = maxY - minY;
    if (!(w > 0.0) || !(h > 0.0)) return false;
    const double cx = minX + w * 0.5, hh = h * 0.5;
    centreY = minY + hh;
    // The half height frames both directions; the factor scales the centre as well.
    window[0] = 1.1 * (cx - hh);
    window[1] = 1.1 * (cx + hh);
    window[2] = 1.1 * (centreY - hh);
    window[3] = 1.1 * (centreY + hh);
    return true;
}

}  // namespace tessarin

void CViewGizmo::Init()
{
    m_Segments = 50;
}

void CViewGizmo::DrawCircle()
{
    const int n = m_Segments;
    glBegin(GL_LINE_LOOP);
    for (int k = 0; k < n; ++k) {
        const double a = k * 6.2831853 / n;
        glNormal3d(std::cos(a), std::sin(a), 0.0);
        glVertex3d(std::cos(a), std::sin(a), 0.0);
    }
    glEnd();
}

void CViewGizmo::DrawAxes(tessarin::ViewFrame& view)
{
    const int W = view.m_Client.cx, H = view.m_Client.cy;
    const tessarin::InsetLayout l = tessarin::ComputeInsetLayout(W, H);
    if (l.aspect == 0.0) return;
    glPushAttrib(GL_CURRENT_BIT | GL_LINE_BIT | GL_LIGHTING_BIT | GL_DEPTH_BUFFER_BIT |
                 GL_TRANSFORM_BIT | GL_ENABLE_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glViewport(l.axes[0], l.axes[1], l.axes[2], l.axes[3]);
    gluPerspective(45.0, 1.0 / l.aspect, 1.0, 53.0);

    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // From distance 3 a 45 degree field shows about 1.24 units above and below the centre, so the
    // unit circles fit at any rotation.
    gluLookAt(0, 0, 3, 0, 0, 0, 0, 1, 0);
    view.SetupLights();
    view.PlaceLights();
    view.m_Ball.IssueGLRotation();

    // The circles write no depth, so they cannot hide anything drawn after them.
    glDepthMask(GL_FALSE);
    glEnable(GL_LINE_SMOOTH);
    glLineWidth(2.0f);
    // While colour material is on, GL takes the tracked material colours from glColor and the
    // diffuse colours set below would have no effect.
    glDisable(GL_COLOR_MATERIAL);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor3f(0, 0, 0);
    const GLfloat emission[] = {0.35f, 0.35f, 0.35f, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, emission);

    const GLfloat blue[] = {0.4f, 0.4f, 0.85f, 1.0f};
    const GLfloat green[] = {0.4f, 0.85f, 0.4f, 1.0f};
    const GLfloat red[] = {0.85f, 0.4f, 0.4f, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, blue);
    DrawCircle();
    // The turns add up: the first circle lies in the XY plane, this one in XZ and the third in YZ.
    glRotated(90, 1, 0, 0);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, green);
    DrawCircle();
    glRotated(90, 0, 1, 0);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, red);
    DrawCircle();

    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
}

void CViewGizmo::DrawCompass(tessarin::ViewFrame& view, C3DObject* compass)
{
    // The trace codes show how far a call came: 20 stays after a missing compass, 21 after an
    // empty box, 211 after a client area that is too small.
    g_TraceCode = 20;
    const int W = view.m_Client.cx, H = view.m_Client.cy;
    const tessarin::InsetLayout l = tessarin::ComputeInsetLayout(W, H);
    if (!compass || l.aspect == 0.0) return;
    g_TraceCode = 21;
    double window[4], cy = 0.0;
    if (!tessarin::CompassWindow(compass->m_BoundsMin.x, compass->m_BoundsMin.y,
                                 compass->m_BoundsMax.x, compass->m_BoundsMax.y, window, cy))
        return;
    g_TraceCode = 211;
    if (!l.compassFits) return;
    g_TraceCode = 212;
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glViewport(l.compass[0], l.compass[1], l.compass[2], l.compass[3]);
    // Near is larger than far, so depth grows with eye z. The half turn about Y further down
    // belongs to this: in an unturned view it brings the model's +z side to the lower depth.
    glOrtho(window[0], window[1], window[2], window[3], 99999, -99999);

    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_MODELVIEW);
    glColor3b(0, 0, 0);
    glPushMatrix();
    glLoadIdentity();
    // The compass turns about the horizontal line through the middle of its box.
    glTranslated(0, cy, 0);
    view.m_Ball.IssueGLRotation();
    glTranslated(0, -cy, 0);
    view.PlaceLights();
    glRotated(180, 0, 1, 0);
    g_TraceCode = 213;
    // The scene leaves colour material on, and with the black current colour
    // the compass would come out as a black disc: its own material must show.
    const GLboolean colourMaterial = glIsEnabled(GL_COLOR_MATERIAL);
    glDisable(GL_COLOR_MATERIAL);
    compass->DrawSolid(false);
    if (colourMaterial) glEnable(GL_COLOR_MATERIAL);

    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glBindTexture(GL_TEXTURE_2D, 0);
    glViewport(0, 0, W, H);
    g_TraceCode = 3211;
}
