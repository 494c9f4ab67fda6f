/*
 * Draws a group's solid as lit, blended triangles. DrawSolid sets the GL state, takes colours from
 * the material table, lets OrientSolid place the mesh, and then replays the group's display list
 * or compiles it first. The list, the flag that outdates it and the cached normals live in the
 * group, so this class keeps no state of its own. SetupLights has to run in the same context
 * beforehand, because DrawSolid switches lighting on but not the two lights.
 */
#include "companion/document/3dDisplay.h"

#include <GL/gl.h>

#include <cmath>

#include "companion/document/CadContour.h"
#include "companion/document/CadGroup.h"
#include "companion/document/PlumoServices.h"
#include "companion/kernel/VectorMath.h"

// A solid refers to its material by row number, so inserting or reordering rows changes the look
// of existing solids. The row at kSelectedMaterial, a red one, replaces a selected solid's own
// material.
const double C3dDisplay::kMaterials[kMaterialCount][10] = {
    {0.0215, 0.1745, 0.0215, 0.07568, 0.61424, 0.07568, 0.633, 0.727811, 0.633, 0.6},
    {0.135, 0.2225, 0.1575, 0.24, 0.89, 0.23, 0.316228, 0.316228, 0.316228, 0.1},
    {0.05375, 0.05, 0.06625, 0.18275, 0.17, 0.22525, 0.332741, 0.328634, 0.346435, 0.3},
    {0.25, 0.20725, 0.20725, 1, 0.829, 0.829, 0.296648, 0.296648, 0.296648, 0.088},
    {0.1745, 0.01175, 0.01175, 0.61424, 0.04136, 0.04136, 0.727811, 0.626959, 0.626959, 0.6},
    {0.1, 0.18725, 0.1745, 0.396, 0.74151, 0.29102, 0.297254, 0.30829, 0.306678, 0.1},
    {0.32941, 0.22352, 0.027451, 0.780392, 0.568627, 0.113725, 0.992157, 0.941176, 0.807843, 0.218},
    {0.2125, 0.1275, 0.054, 0.714, 0.4284, 0.18144, 0.393548, 0.271906, 0.166721, 0.2},
    {0.25, 0.25, 0.25, 0.4, 0.4, 0.4, 0.774597, 0.774597, 0.774597, 0.6},
    {0.19125, 0.0735, 0.0225, 0.7038, 0.27048, 0.0828, 0.256777, 0.137622, 0.086014, 0.1},
    {0.24725, 0.1995, 0.0745, 0.75164, 0.60648, 0.22648, 0.628281, 0.555802, 0.366065, 0.4},
    {0.19225, 0.19225, 0.19225, 0.50754, 0.50754, 0.50754, 0.508273, 0.508273, 0.508273, 0.4},
    {0, 0, 0, 0.01, 0.01, 0.01, 0.5, 0.5, 0.5, 0.25},
    {0, 0.1, 0.06, 0, 0.5098039, 0.509803, 0.5019607, 0.50196, 0.501968, 0.25},
    {0, 0, 0, 0.1, 0.35, 0.1, 0.45, 0.55, 0.45, 0.25},
    {0, 0, 0, 0.5, 0, 0, 0.7, 0.6, 0.6, 0.25},
    {0.2, 0.2, 0.2, 0.55, 0.55, 0.55, 1, 1, 1, 0.5},
    {0, 0, 0, 0.5, 0.5, 0, 0.6, 0.6, 0.5, 0.25},
    {0.02, 0.02, 0.02, 0.01, 0.01, 0.01, 0.4, 0.4, 0.4, 0.078},
    {0, 0.05, 0.05, 0.4, 0.5, 0.5, 0.04, 0.7, 0.7, 0.078},
    {0, 0.05, 0, 0.4, 0.5, 0.4, 0.04, 0.7, 0.04, 0.078125},
    {0.05, 0, 0, 0.5, 0.4, 0.4, 0.7, 0.04, 0.04, 0.078125},
    {0.05, 0.05, 0.05, 0.5, 0.5, 0.5, 0.2, 0.2, 0.2, 0.078125},
    {0.05, 0.05, 0, 0.5, 0.5, 0.4, 0.7, 0.2, 0.04, 0.078125},
    {0.15, 0.15, 0.15, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3, 0.6},
    {0, 0, 0.3, 0, 0, 0.3, 0.9, 0.9, 0.9, 0.9},
};

namespace {
// Both lights get the same colour; they differ in direction alone, which SetupLights gives them.
void LightBoth(GLenum what, float r, float g, float b, float a)
{
    const GLfloat c[4] = {r, g, b, a};
    glLightfv(GL_LIGHT0, what, c);
    glLightfv(GL_LIGHT1, what, c);
}

// Multiplies onto the current matrix, so the order of calls decides the result. The angle is in
// radians and the callers pass an axis of unit length.
void Rotate(float angle, const vector3& axis)
{
    const matrix4 m = unitquaternion(angle, axis).GetRotMatrix();
    glMultMatrixf(m.m);
}
}  // namespace

void C3dDisplay::SetupLights()
{
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // GL transforms a light's position by the modelview matrix in force when it is set. With the
    // identity loaded the lights stay fixed to the viewer instead of turning with the model.
    glLoadIdentity();
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHT1);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 0);
    // Back faces are lit with their normal reversed. With culling off in DrawSolid they are
    // visible, and would otherwise come out dark.
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
    // The fourth value of 0 makes these directions, not places: one light comes from the left and
    // front, the other straight from the viewer.
    const GLfloat p0[4] = {-1, 0, 1, 0}, p1[4] = {0, 0, 1, 0};
    glLightfv(GL_LIGHT0, GL_POSITION, p0);
    glLightfv(GL_LIGHT1, GL_POSITION, p1);
    glPopMatrix();
}

void C3dDisplay::SetLightAmbient(float r, float g, float b, float a)
{
    LightBoth(GL_AMBIENT, r, g, b, a);
}
void C3dDisplay::SetLightDiffuse(float r, float g, float b, float a)
{
    LightBoth(GL_DIFFUSE, r, g, b, a);
}
void C3dDisplay::SetLightSpecular(float r, float g, float b, float a)
{
    LightBoth(GL_SPECULAR, r, g, b, a);
}

// The cross product of two edges, not normalized: its length is twice the triangle's area and it
// is zero for a degenerate triangle. The points (0,0,0), (1,0,0), (0,1,0) give (0,0,1).
// GL_NORMALIZE in DrawSolid brings it to unit length.
void C3dDisplay::TriangleNormal(const GLPoint& a, const GLPoint& b, const GLPoint& c, GLPoint& out)
{
    const GLPoint q = a - b, r = b - c;
    out.x = q.y * r.z - q.z * r.y;
    out.y = q.z * r.x - q.x * r.z;
    out.z = q.x * r.y - q.y * r.x;
}

// Moves the origin to the centre of the box and turns the solid by the angle between its normal
// and (0,0,-1), about their cross product. A normal of (1,0,0) gives the axis (0,1,0) and a
// quarter turn. The group's normal is normalized in place, and the current matrix is changed, so
// the caller has to push it first.
void C3dDisplay::OrientSolid(VCadGroup* g)
{
    const GLPoint c = g->box.Center();
    glTranslated(c.x, c.y, c.z);
    g->solid.normal.Normalize();
    const GLPoint& n = g->solid.normal;
    // A normal already along (0,0,-1) needs no turn, and a zero normal names no direction to turn
    // from.
    if (n != GLPoint(0, 0, -1, 0) && n != GLPoint(0, 0, 0, 0)) {
        const vector3 nv(n), d(0.0f, 0.0f, -1.0f);
        vector3 axis = Cross(nv, d);
        // For the opposite normal, (0,0,1), the cross product vanishes and offers no axis. Any
        // axis across the normal will do for the half turn; y is taken.
        if (axis.Length() < 1e-7f / 2) {
            Rotate(3.1415927f, vector3(0.0f, 1.0f, 0.0f));
        } else {
            axis.Normalize();
            Rotate(std::acos(Dot(nv, d)), axis);
        }
    }
    // Multiplied last and therefore applied to the vertices first: the solid spins about its own
    // axis before it is tilted and moved.
    Rotate(static_cast<float>(g->solid.spin), vector3(0.0f, 0.0f, -1.0f));
}

void C3dDisplay::DrawSolid(VCadGroup* g)
{
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // The greater depth wins here, so the view must supply a depth range and a clear value to
    // match. In a buffer cleared to 1 no fragment would pass.
    glDepthFunc(GL_GREATER);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_NORMALIZE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glShadeModel(GL_SMOOTH);
    glDisable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_COLOR_MATERIAL);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glFrontFace(GL_CCW);

    bool rebuilt = false;
    // An outdated list is freed here and compiled again below. The cached normals are left alone,
    // so code that changes the triangles must also empty or replace solidNormals.
    if (g->solidChanged) {
        if (g->solid.displayList) {
            glDeleteLists(g->solid.displayList, 1);
            g->solid.displayList = 0;
        }
        rebuilt = true;
        g->solidChanged = false;
    }

    // The first contour speaks for the whole group.
    const bool selected = !g->contours.empty() && g->contours[0] && g->contours[0]->selection == 1;
    int m = selected ? kSelectedMaterial : g->solid.material;
    // A material index from a damaged file must not read past the table.
    if (m < 0 || m >= kMaterialCount) m = 0;
    const double* row = kMaterials[m];
    // One alpha serves the entire solid: a view transparency of 0.25 gives 0.75.
    const float alpha = static_cast<float>(1.0 - ViewTransparency());
    const GLfloat ambient[4] = {float(row[0]), float(row[1]), float(row[2]), alpha};
    const GLfloat diffuse[4] = {float(row[3]), float(row[4]), float(row[5]), alpha};
    const GLfloat specular[4] = {float(row[6]), float(row[7]), 0.0f, alpha};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
    SetLightAmbient(ambient[0], ambient[1], ambient[2], alpha);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    SetLightDiffuse(diffuse[0], diffuse[1], diffuse[2], alpha);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    SetLightSpecular(specular[0], specular[1], specular[2], alpha);
    // The table holds a fraction of GL's largest exponent, 128, so 0.6 becomes 76.8.
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, static_cast<float>(row[9] * 128.0));
    const GLfloat grey[4] = {0.2f, 0.2f, 0.2f, alpha};
    // Replaces the ambient material set above, while the lights keep the row's ambient colour. For
    // row 0 each light thus adds 0.2 * 0.1745 = 0.0349 of green.
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, grey);

    // Material and placement stay outside the display list, so a new selection, spin or
    // transparency takes effect without compiling the mesh again.
    OrientSolid(g);

    // Both ways out of DrawSolid go through here, which keeps the matrix push and pop in balance.
    // Blending, normalizing and the depth function stay as set above.
    auto finish = [&]() {
        glCallList(g->solid.displayList);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_LIGHTING);
        glPopMatrix();
    };
    if (g->solid.displayList && !rebuilt) {
        finish();
        return;
    }
    if (!g->solid.displayList) g->solid.displayList = glGenLists(1);
    // GL_COMPILE records without drawing, so a fresh list reaches the screen through the same call
    // as a replayed one.
    glNewList(g->solid.displayList, GL_COMPILE);
    const int nv = static_cast<int>(g->solidVertices.size());
    if (!g->solidIndices.empty() && nv > 0) {
        const bool cached = !g->solidNormals.empty();
        size_t face = 0;
        glBegin(GL_TRIANGLES);
        for (size_t i = 0; i + 2 < g->solidIndices.size(); i += 3) {
            const int ia = g->solidIndices[i], ib = g->solidIndices[i + 1],
                      ic = g->solidIndices[i + 2];
            // A triangle with an index outside the vertex list is skipped without advancing the
            // face counter, because cached normals are counted by drawn triangles.
            if (ia < 0 || ib < 0 || ic < 0 || ia >= nv || ib >= nv || ic >= nv) continue;
            const GLPoint& a = g->solidVertices[static_cast<size_t>(ia)];
            const GLPoint& b = g->solidVertices[static_cast<size_t>(ib)];
            const GLPoint& c = g->solidVertices[static_cast<size_t>(ic)];
            GLPoint n;
            if (cached) {
                // One cached normal per drawn triangle; a short list falls back to the cross
                // product.
                n = face < g->solidNormals.size() ? g->solidNormals[face] : Cross(b - a, c - a);
            } else {
                n = Cross(b - a, c - a);
                // The first compile fills the cache, and later ones for the same mesh read it.
                g->solidNormals.push_back(n);
            }
            ++face;
            for (const GLPoint* v : {&a, &b, &c}) {
                glNormal3d(n.x, n.y, n.z);
                glVertex3d(v->x, v->y, v->z);
            }
        }
        glEnd();
    } else if (nv > 0) {
        glBegin(GL_TRIANGLES);
        // Without indices each three vertices in a row are a triangle. Seven vertices give two
        // triangles, and the seventh is ignored.
        for (int i = 0; i + 2 < nv; i += 3) {
            GLPoint n;
            TriangleNormal(g->solidVertices[i], g->solidVertices[i + 1], g->solidVertices[i + 2],
                           n);
            glNormal3f(float(n.x), float(n.y), float(n.z));
            for (int k = 0; k < 3; ++k) {
                const GLPoint& v = g->solidVertices[static_cast<size_t>(i + k)];
                glVertex3d(v.x, v.y, v.z);
            }
        }
        glEnd();
    }
    glEndList();
    finish();
}
