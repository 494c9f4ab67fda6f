/*
 * Draws the gauge over the scene, with depth test and lighting off, from the document's tool
 * object and the cursor. One request is good for one drawing, so the caller sets active again for
 * the next.
 */
#include "companion/document/AngleGauge.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"

namespace {
constexpr double kDegrees = 180.0 / 3.141592653589793;
}

void CAngleGauge::Draw()
{
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    if (!active || !g_pPlumoDoc) return;
    const VCadObject* e = g_pPlumoDoc->m_pToolObject;
    if (!e->GetPointCount()) return;
    // An element without points leaves the request standing for a later frame; from here on it is
    // used up.
    active = false;
    if (!e->keep) return;
    const GLPoint p = e->GetPointCount() > 1 ? e->GetLastPoint() : e->GetFirstPoint();
    const GLPoint cursor = ViewCursorPosition();
    const double dx = cursor.x - p.x, dy = cursor.y - p.y;
    const double s = std::atan2(dy, dx) - refAngle;
    const double r = std::sqrt(dx * dx + dy * dy);
    glColor4d(1.0, 1.0, 0.0, 0.5);
    if (GLUquadric* q = ViewQuadric()) {
        glTranslated(p.x, p.y, 0.0);
        // GLU counts the start angle clockwise from +y, hence 90 minus the angle: 30 degrees
        // becomes 60.
        gluPartialDisk(q, 0.75 * r, r, 20, 20, 90.0 - s * kDegrees, -refAngle * kDegrees);
        glTranslated(-p.x, -p.y, 0.0);
    }
    glColor4d(0.0, 0.0, 0.0, 0.5);
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(1, 0x1C47);
    glBegin(GL_LINES);
    glVertex2d(p.x, p.y);
    glVertex2d(p.x + r * std::cos(s), p.y + r * std::sin(s));
    glEnd();
    glDisable(GL_LINE_STIPPLE);
}
