// The preview of one knot cell: walls as lines in the knot plane, the two
// node markers a wall line can start at, and a dot at the centre.
#include <GL/gl.h>
#include <GL/glu.h>

#include "main/drives/KnotTile.h"

namespace {

void Vertex(const GLPoint& p)
{
    glVertex3d(p.x, p.y, 0.0);
}

// Draws a tube one unit high, capped by a disk with a hole of half the radius. The colour set here
// stays current after the return, and Draw relies on that for its dot.
void Marker(GLUquadric* q, const GLPoint& at, double radius, bool white, const float* colour)
{
    if (white)
        glColor3f(1.0f, 1.0f, 1.0f);
    else
        glColor3fv(colour);
    glPushMatrix();
    glTranslated(at.x, at.y, at.z);
    gluCylinder(q, radius, radius, 1.0, 8, 4);
    glTranslated(0.0, 0.0, 1.0);
    gluDisk(q, radius / 2, radius, 8, 8);
    glPopMatrix();
}

}  // namespace

// Leaves lighting on and the line width at 1, whatever they were before; a blank cell returns
// before touching GL.
void CKnotTile::Draw(const tessarin::KnotDragState& drag)
{
    if (m_bBlank) return;
    glDisable(GL_LIGHTING);
    glColor3f(0.0f, 0.0f, 0.0f);
    glLineWidth(2.0f);
    glBegin(GL_LINES);
    if (m_Top) {
        Vertex(m_Ports[kTopLeft]);
        Vertex(m_Ports[kTopRight]);
    }
    if (m_Bottom) {
        Vertex(m_Ports[kBottomLeft]);
        Vertex(m_Ports[kBottomRight]);
    }
    if (m_Left) {
        Vertex(m_Ports[kTopLeft]);
        Vertex(m_Ports[kBottomLeft]);
    }
    if (m_Right) {
        Vertex(m_Ports[kBottomRight]);
        Vertex(m_Ports[kTopRight]);
    }
    glEnd();
    glLineWidth(1.0f);

    GLUquadric* q = gluNewQuadric();
    // Without a quadric there are no markers and no dot, but lighting must still come back on.
    if (!q) {
        glEnable(GL_LIGHTING);
        return;
    }
    static const float kRed[3] = {1.0f, 0.0f, 0.0f};
    static const float kYellow[3] = {1.0f, 1.0f, 0.0f};
    const double column = m_Column, row = m_Row;
    bool lastWhite = false;
    if (m_Parity == 0) {
        // While a line is drawn the nodes it may end at light up.
        const bool white7 = drag.dragging && drag.startParity != m_Parity &&
                            (drag.startI == column || drag.startJ == row + 1);
        // For column 4 and row 2 this lights on a drag from I 5 or J 2, and from I 4 too, as 4 is
        // even. The parity of the start plays no part, unlike for white7.
        const bool white3 =
            drag.dragging && (drag.startI == column + 1 ||
                              (drag.startI == column && m_Column % 2 == 0) || drag.startJ == row);
        Marker(q, m_Ports[kTopLeft], 1.0, white7, kRed);
        Marker(q, m_Ports[kBottomRight], 1.0, white3, kRed);
        lastWhite = white3;
    } else {
        const bool white5 = drag.dragging && drag.startParity == m_Parity && drag.startI == column;
        Marker(q, m_Ports[kTopRight], 0.5, false, kYellow);
        Marker(q, m_Ports[kBottomLeft], 0.5, white5, kYellow);
        lastWhite = white5;
    }
    glEnable(GL_LIGHTING);
    // If the second marker was white, that colour is still current and the dot keeps it.
    if (!lastWhite) glColor3fv(m_Parity == 0 ? kRed : kYellow);
    glPushMatrix();
    glTranslated(m_Centre.x, m_Centre.y, m_Centre.z);
    gluSphere(q, 0.25, 8, 4);
    glPopMatrix();
    gluDeleteQuadric(q);
}
