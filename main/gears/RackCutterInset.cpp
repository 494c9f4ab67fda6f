/*
 * Draws the cutter tooth as a small overlay on top of the current view. The early returns come
 * before any OpenGL state is changed; after that both matrices and the attributes are pushed, the
 * picture is drawn in its own viewport, and everything is popped again.
 */
#include "main/gears/RackCutterInset.h"

#include <GL/gl.h>

namespace tessarin {

void DrawRackCutterInset(const CArray<GLPoint>& tooth, double halfWidth, double shift)
{
    if (tooth.GetSize() == 0) return;
    GLint vp[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, vp);
    const double vw = vp[2], vh = vp[3];
    if (!(vw > 0) || !(vh > 0)) return;
    const double w = halfWidth;
    const double h = w / (vw < vh ? vw / vh : 1.0);
    const double s = shift;
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // This also saves the viewport, but not the matrices, which is why those are pushed
    // separately.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    const int side = static_cast<int>(vh / 5);
    // OpenGL counts y from the bottom: in a view 600 high the square is 120 wide and starts at
    // 480.
    glViewport(vp[0], vp[1] + vp[3] - side, side, side);
    glMatrixMode(GL_PROJECTION);
    glOrtho(-w, w, -h, h, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glColor3d(0.0, 0.0, 0.0);
    glLineWidth(2.0f);
    glPointSize(2.0f);
    glBegin(GL_LINE_STRIP);
    glVertex2d(-h, -2.0 * h);
    glVertex2d(-h, 2.0 * h);
    glVertex2d(h, h);
    glVertex2d(h, -h);
    glVertex2d(-h, -h);
    glEnd();
    glLineWidth(3.0f);
    glBegin(GL_LINE_LOOP);
    for (int i = 0; i < tooth.GetSize(); ++i) glVertex2d(tooth[i].x, tooth[i].y - s);
    glEnd();
    glLineWidth(2.0f);
    if (s == 0)
        glColor3d(0.0, 0.0, 0.0);
    else if (s > 0)
        glColor3d(1.0, 0.0, 0.0);
    else
        glColor3d(1.0, 1.0, 0.0);
    glBegin(GL_LINES);
    glVertex2d(-w, -s);
    glVertex2d(w, -s);
    glEnd();
    glColor3d(0.0, 0.0, 0.0);
    glPopAttrib();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

}  // namespace tessarin
