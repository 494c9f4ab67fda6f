/*
 * Draws two small insets over the canvas with fixed-function OpenGL. Both drawing methods push the
 * attribute groups in kSaved and then both matrices, set a viewport in the top-left corner, draw,
 * and pop in the reverse order. DrawAxes also clears the depth buffer, whose contents no pop
 * brings back, so drawing that relies on the scene's depth has to come before it.
 */
#include "companion/view/ViewGizmo.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

#include "companion/kernel/BallController.h"

namespace {

// The depth bit saves the depth function, mask and clear value, not the buffer itself. Matrices
// are not attributes, hence the separate PushIdentity and PopBoth.
constexpr GLbitfield kSaved = GL_CURRENT_BIT | GL_LIGHTING_BIT | GL_DEPTH_BUFFER_BIT |
                              GL_ENABLE_BIT | GL_LINE_BIT | GL_TRANSFORM_BIT | GL_VIEWPORT_BIT |
                              GL_COLOR_BUFFER_BIT | GL_POLYGON_BIT;

void PushIdentity()
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

void PopBoth()
{
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

}  // namespace

void CViewGizmo::DrawProgressDial(double fraction, const Frame& f, GLUquadric* quadric) const
{
    // The negated comparison also turns away NaN, which would pass a plain test for fraction <= 0.
    if (!(fraction > 0.0) || !quadric || f.clientWidth <= 0 || f.clientHeight <= 0) return;
    fraction = std::min(fraction, 1.0);
    glPushAttrib(kSaved);
    PushIdentity();
    const int w = f.clientWidth, h = f.clientHeight;
    // Viewport y counts from the bottom: a height of 600 puts the lower edge at 540, leaving the
    // top tenth.
    glViewport(0, h - h / 10, static_cast<int>(w * f.aspectX / 10),
               static_cast<int>(h * f.aspectY / 10));
    glMatrixMode(GL_PROJECTION);
    glOrtho(-1.25, 1.25, -1.25, 1.25, 99999, -99999);
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_LINE_STIPPLE);
    glDisable(GL_BLEND);
    glLineWidth(1.0f);
    glEnable(GL_LINE_SMOOTH);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glShadeModel(GL_FLAT);
    // A fraction of 0.25 sweeps 90 degrees and fills the upper right quarter. Disk and ring share
    // the angle and meet at radius 1.
    const double sweep = fraction * 360.0;
    glColor4d(1.0, 0.0, 0.0, 1.0);
    gluPartialDisk(quadric, 0.0, 1.0, 100, 100, 0.0, sweep);
    glColor4d(0.0, 0.0, 1.0, 1.0);
    gluPartialDisk(quadric, 1.0, 1.2, 100, 100, 0.0, sweep);
    PopBoth();
    glPopAttrib();
}

void CViewGizmo::DrawAxes(bool thick, bool markers, const Frame& f,
                          const CBallController& ball) const
{
    if (f.clientWidth <= 0 || f.clientHeight <= 0) return;
    glPushAttrib(kSaved);
    PushIdentity();
    const int w = f.clientWidth, h = f.clientHeight;
    glViewport(0, h - h / 5, static_cast<int>(w * f.aspectX / 5), h / 6);
    glMatrixMode(GL_PROJECTION);
    gluPerspective(45.0, 1.0 / f.aspectX, 1.0, 53.0);
    glMatrixMode(GL_MODELVIEW);
    // From three units away the unit circles lie between depths 2 and 4 however they are turned,
    // clear of the near plane at 1.
    gluLookAt(0, 0, 3, 0, 0, 0, 0, 1, 0);
    glClearDepth(0.0);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDepthFunc(GL_GEQUAL);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    ball.IssueGLRotation();
    // Switched off only after the clear, because glClear obeys the depth mask. The stored depth
    // then stays 0 and GL_GEQUAL passes every fragment, so the circles never hide one another.
    glDepthMask(GL_FALSE);
    glEnable(GL_LINE_SMOOTH);
    glLineWidth(thick ? 2.0f : 1.0f);
    glDisable(GL_COLOR_MATERIAL);
    glEnable(GL_LIGHT0);
    const GLfloat emission[] = {0.35f, 0.35f, 0.35f, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, emission);

    const GLfloat colours[3][4] = {
        {0.4f, 0.4f, 0.85f, 1.0f}, {0.4f, 0.85f, 0.4f, 1.0f}, {0.85f, 0.4f, 0.4f, 1.0f}};
    const int n = std::max(3, m_nSegments);
    for (int k = 0; k < 3; ++k) {
        // The turns add up, as the matrix is not reset between passes: the blue circle lies in the
        // xy plane, the green in xz and the red in yz.
        if (k == 1) glRotated(90.0, 1.0, 0.0, 0.0);
        if (k == 2) glRotated(90.0, 0.0, 1.0, 0.0);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, colours[k]);
        glBegin(GL_LINE_LOOP);
        for (int i = 0; i < n; ++i) {
            const double a = 2.0 * 3.14159265358979323846 * i / n;
            glNormal3d(std::cos(a), std::sin(a), 0.0);
            glVertex3d(std::cos(a), std::sin(a), 0.0);
        }
        glEnd();
        if (markers) {
            // Small diamonds centred on (1, 1) and (-1, -1) of the circle's plane, about 1.41 from
            // its centre and so outside the circle.
            for (double c : {1.0, -1.0}) {
                glBegin(GL_LINE_LOOP);
                glVertex3d(c + 0.1, c, 0.0);
                glVertex3d(c, c + 0.1, 0.0);
                glVertex3d(c - 0.1, c, 0.0);
                glVertex3d(c, c - 0.1, 0.0);
                glEnd();
            }
        }
    }
    glClearDepth(1.0);
    PopBoth();
    glPopAttrib();
}
