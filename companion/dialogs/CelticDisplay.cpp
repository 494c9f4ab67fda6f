/*
 * Draws the knot preview with fixed-function OpenGL and turns mouse input into a view of it. Paint
 * first calls FrameSetup, which fits the view to the group and saves the matrices, then draws
 * either the cords or the busy pie. The mouse methods change only the zoom, pan, ball and drag
 * state and ask for a repaint; Pick works from the matrices of the last frame. The cord geometry
 * is kept in a display list until refresh is set. A nonzero busyCounter keeps painting away from
 * the engine.
 */
#include "companion/dialogs/CelticDisplay.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

#include "companion/document/CadGroup.h"
#include "companion/document/PlumoServices.h"
#include "companion/generators/Pocket.h"
#include "platform/ui/ControlMessages.h"

// Only the cord rows are used here; the table keeps the other displays' row numbers.
const double CCelticDisplay::kMaterials[kMaterialRows][10] = {
    {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
    {0.0, 0.05, 0.0, 0.4, 0.5, 0.4, 0.04, 0.7, 0.04, 0.078125},
    {}, {},
    {0.05, 0.05, 0.0, 0.5, 0.5, 0.4, 0.7, 0.2, 0.04, 0.078125},
    {}, {}, {},
};

CCelticDisplay::CCelticDisplay() : m_ball(1.6f, unitquaternion())
{
    m_ball.SetOptionFlag(true);
    m_ball.SetAlternateMethod(false);
}

CCelticDisplay::~CCelticDisplay()
{
    // A quadric is plain memory and can go without a context. The display list cannot, so it is
    // left to ReleaseGL, which must run earlier with the right context current.
    if (m_quadric) gluDeleteQuadric(m_quadric);
}

void CCelticDisplay::ReleaseGL()
{
    if (m_list) glDeleteLists(m_list, 1);
    m_list = 0;
    // The next DrawScene then compiles a new list in whatever context it finds.
    refresh = true;
}

// The longer side gets the factor short/long and the other stays 1: a 400 x 200 window gives
// m_aspectX 0.5 and m_aspectY 1. A zero side gives a zero factor, which FrameSetup never divides
// by because it returns first.
void CCelticDisplay::OnSize(int cx, int cy)
{
    m_width = cx;
    m_height = cy;
    m_aspectX = m_aspectY = 1.0;
    if (cy < cx) m_aspectX = static_cast<double>(cy) / cx;
    if (cx < cy) m_aspectY = static_cast<double>(cx) / cy;
}

void CCelticDisplay::Paint(int w, int h)
{
    glPushMatrix();
    glLoadIdentity();
    glClear(GL_COLOR_BUFFER_BIT);
    // Without a size or a group there is no frame to draw into.
    if (FrameSetup(w, h)) {
        if (busyCounter != 0)
            DrawBusyIndicator();
        else
            DrawScene();
    }
    glPopMatrix();
}

bool CCelticDisplay::FrameSetup(int w, int h)
{
    m_frame.Reset();
    m_frame.max = GLPoint(w, h, 0.0, 0.0);
    m_ball.SetWindowSize(CRect(0, 0, w, h));
    if (w == 0 || h == 0) return false;
    OnSize(w, h);
    glViewport(0, 0, w, h);

    // While a fill runs the engine is the worker's: the pie has a frame of its own.
    GLPoint c;
    double d = 1.0;
    if (busyCounter != 0) {
        m_left = m_bottom = -1.0;
        m_right = m_top = 1.0;
    } else {
        const VCadGroup* group = engine ? engine->group : nullptr;
        // With false Paint draws nothing more, so the window shows only the cleared background.
        if (!group) return false;
        m_frame = group->box;
        c = m_frame.Center();
        m_centreX = c.x;
        m_centreY = c.y;
        m_boxWidth = m_frame.Width();
        m_boxHeight = m_frame.Height();
        // A square as wide as the box's longer side is fitted to the window's shorter side. A 40 x
        // 20 box centred on 0 in a 400 x 200 window gives s = 40, x from -40 to 40 and y from -20
        // to 20, so both axes keep one scale.
        const double s = std::max(m_boxWidth, m_boxHeight);
        d = std::sqrt(m_boxWidth * m_boxWidth + m_boxHeight * m_boxHeight);
        m_left = c.x - s / 2 / m_aspectX;
        m_right = c.x + s / 2 / m_aspectX;
        m_bottom = c.y - s / 2 / m_aspectY;
        m_top = c.y + s / 2 / m_aspectY;
    }
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The box goes onto the model-view matrix; the projection stays the identity.
    glOrtho(m_left, m_right, m_bottom, m_top, d, -d);

    // OpenGL transforms light positions by the matrix in force when they are set. Setting them
    // before the ball's rotation keeps the lights still while the knot turns.
    SetupLights();
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glShadeModel(GL_SMOOTH);

    // OpenGL applies the last call first: a point is moved by -t, rotated, scaled and moved back,
    // so zoom and rotation act about the centre plus pan. With zoom 2, no rotation and tx 10, x =
    // 13 becomes 3, then 6, then 16.
    const double tx = pan[0] + c.x, ty = pan[1] + c.y, tz = pan[2];
    glTranslated(tx, ty, tz);
    glScaled(zoom, zoom, zoom);
    m_ball.IssueGLRotation();
    glTranslated(-tx, -ty, -tz);

    // Kept for Pick, which runs on mouse events between frames and needs the view the user is
    // looking at.
    glGetIntegerv(GL_VIEWPORT, m_viewport);
    glGetDoublev(GL_MODELVIEW_MATRIX, m_modelView);
    glGetDoublev(GL_PROJECTION_MATRIX, m_projection);
    glClearColor(0, 0, 0, 0);
    glClearDepth(0.0);
    glClear(GL_DEPTH_BUFFER_BIT);
    return true;
}

void CCelticDisplay::SetupLights()
{
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHT1);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_FALSE);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    const GLfloat ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    const GLfloat specular[4] = {0.6f, 0.6f, 0.6f, 1.0f};
    const GLfloat diffuse0[4] = {1.0f, 1.0f, 0.0f, 1.0f};
    const GLfloat diffuse1[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // The last component 0 makes this a direction and not a place, so the light falls alike on the
    // whole knot.
    const GLfloat position0[4] = {-1.0f, 0.0f, 1.0f, 0.0f};
    const GLfloat position1[4] = {1.0f, 1.0f, 1.0f, 0.0f};
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse0);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    glLightfv(GL_LIGHT0, GL_POSITION, position0);
    glLightfv(GL_LIGHT1, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, diffuse1);
    glLightfv(GL_LIGHT1, GL_SPECULAR, specular);
    glLightfv(GL_LIGHT1, GL_POSITION, position1);
}

void CCelticDisplay::SetMaterials(int row)
{
    // A row outside the table leaves the current material as it is.
    if (row < 0 || row >= kMaterialRows) return;
    const double* m = kMaterials[row];
    // The alpha is compiled into the display list with the colours, so a changed view transparency
    // shows only after refresh is set.
    const float alpha = static_cast<float>(1.0 - ViewTransparency());
    const GLfloat ambient[4] = {0.2f, 0.2f, 0.2f, alpha};
    const GLfloat diffuse[4] = {float(m[0]), float(m[1]), float(m[2]), alpha};
    const GLfloat emission[4] = {float(m[3]), float(m[4]), float(m[5]), alpha};
    const GLfloat specular[4] = {float(m[6]), float(m[7]), 0.0f, alpha};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, emission);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    // The table holds shininess as a fraction of OpenGL's limit of 128: 0.078125 gives 10.
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, static_cast<float>(m[9] * 128.0));
}

void CCelticDisplay::DrawScene()
{
    if (!engine) return;
    glPushMatrix();
    glClearDepth(0.0);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_GEQUAL);
    // The frame and the zoom scale the model-view matrix and the normals with it; without this the
    // lighting would change with the zoom.
    glEnable(GL_NORMALIZE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glShadeModel(GL_SMOOTH);
    glDisable(GL_CULL_FACE);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glEnable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_COLOR_MATERIAL);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glFrontFace(GL_CCW);

    bool deleted = false;
    if (refresh) {
        if (m_list) glDeleteLists(m_list, 1);
        // The list's number is kept after deletion, so this flag is what sends the code on to
        // compile again under the same number.
        deleted = m_list != 0;
        refresh = false;
    }
    if (m_list && !deleted) {
        glCallList(m_list);
    } else {
        if (!m_list) m_list = glGenLists(1);
        glNewList(m_list, GL_COMPILE);
        const std::vector<std::vector<GLPoint>>& surfaces = engine->cordSurfaces;
        for (size_t i = 0; i < surfaces.size(); ++i) {
            // A lone cord keeps the ordinary material, since there is nothing to tell it apart
            // from.
            const bool active = static_cast<int>(i) == activeCord && surfaces.size() > 1;
            SetMaterials(active ? kActiveMaterial : kCordMaterial);
            const std::vector<GLPoint>& s = surfaces[i];
            glBegin(GL_TRIANGLES);
            // Each four points are one quad with a single normal from its first three corners,
            // split into two triangles along p0-p2. An incomplete end is dropped: 10 points give
            // two quads and leave two points unused.
            for (size_t j = 0; j + 3 < s.size(); j += 4) {
                const GLPoint &p0 = s[j], &p1 = s[j + 1], &p2 = s[j + 2], &p3 = s[j + 3];
                GLPoint n = Cross(p0 - p1, p1 - p2);
                n.Normalize();
                glNormal3f(float(n.x), float(n.y), float(n.z));
                for (const GLPoint* p : {&p0, &p1, &p2, &p0, &p2, &p3}) glVertex3d(p->x, p->y, p->z);
            }
            glEnd();
        }
        glEndList();
        // GL_COMPILE only records, so the new list must also be called to appear in this frame.
        glCallList(m_list);
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glPopMatrix();
}

void CCelticDisplay::DrawBusyIndicator()
{
    GLUquadric* q = ViewQuadric();
    if (!q) {
        if (!m_quadric) m_quadric = gluNewQuadric();
        q = m_quadric;
    }
    glPushMatrix();
    glClearDepth(0.0);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_GEQUAL);
    // The angle runs from 0 to 360 degrees in steps of 10 and starts again: count 36 is a full
    // disk, 37 an empty one.
    if (q) gluPartialDisk(q, 0.0, 0.5, 20, 20, 0.0, (busyCounter % 37) * 10.0);
    glDisable(GL_DEPTH_TEST);
    glPopMatrix();
}

GLPoint CCelticDisplay::Pick(int x, int y) const
{
    // Window rows count downwards and OpenGL's upwards, so y is flipped by the viewport height.
    const double wy = m_viewport[3] - y;
    double a[3] = {}, b[3] = {};
    gluUnProject(x, wy, 0.0, m_modelView, m_projection, m_viewport, &a[0], &a[1], &a[2]);
    gluUnProject(x, wy, 1.0, m_modelView, m_projection, m_viewport, &b[0], &b[1], &b[2]);
    return GLPoint((a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2, 0.0);
}

void CCelticDisplay::OnLButtonDown(UINT flags, CPoint point)
{
    m_last = point;
    const bool ctrl = (flags & MK_CONTROL) != 0, shift = (flags & MK_SHIFT) != 0;
    // Both keys are tested first, as either single test would also match them. The mode is fixed
    // here: letting go of a key during the drag does not change it.
    if (ctrl && shift) {
        m_ball.MouseDown(point);
        m_rotating = true;
    } else if (ctrl) {
        m_panning = true;
        m_anchor = Pick(point.x, point.y);
    } else if (shift) {
        m_zooming = true;
    }
}

void CCelticDisplay::OnMouseMove(CPoint point)
{
    if (m_panning) {
        // Both pixels are picked through the same saved matrices, so their difference is the mouse
        // step in model units.
        m_anchor = Pick(m_last.x, m_last.y);
        const GLPoint p = Pick(point.x, point.y);
        pan[0] -= p.x - m_anchor.x;
        pan[1] -= p.y - m_anchor.y;
        pan[2] -= p.z - m_anchor.z;
        m_last = point;
        Invalidate();
    } else if (m_zooming) {
        // One pixel upwards adds 0.01: a drag 50 pixels up takes zoom 1.0 to 1.5.
        zoom = std::clamp(zoom + (m_last.y - point.y) * 0.01, kDragZoomMin, kZoomMax);
        m_last = point;
        Invalidate();
    } else if (m_rotating) {
        m_ball.MouseMove(point);
        Invalidate();
    }
}

void CCelticDisplay::OnLButtonUp(CPoint point)
{
    m_rotating = m_panning = m_zooming = false;
    m_ball.MouseUp(point);
}

void CCelticDisplay::OnLButtonDblClk()
{
    m_home = unitquaternion();
    m_ball.SetRotation(m_home);
    pan[0] = pan[1] = pan[2] = 0.0;
    zoom = 1.0;
    Invalidate();
}

void CCelticDisplay::OnMouseWheel(int delta)
{
    // Only the sign of delta counts; each event changes the zoom by 1% of its present value, 1.0
    // to 1.01 to 1.0201. The lower limit is above the drag's, so a wheel turn at zoom 0.01 goes
    // straight to 0.05.
    zoom = delta < 0 ? zoom - zoom * 0.01 : zoom + zoom * 0.01;
    zoom = std::clamp(zoom, kWheelZoomMin, kZoomMax);
    Invalidate();
}
