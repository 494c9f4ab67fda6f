// Drawing of a mechanism object into the current GL context: the lit solid and
// the wireframe through one display list per object, the outlines and markers
// directly. Indices from files and designers are checked before use: what is
// out of range is skipped, never read.
#include <cmath>

#include "platform/gl/Glew.h"

#include "main/mechanism/3DObject.h"
#include "main/mechanism/DatabaseServices.h"
#include "main/mechanism/ImageTexture.h"
#include "main/mechanism/Materials.h"

namespace {

constexpr double kTwoPi = 6.2831853076;

// Multiplies on the right of the current matrix, so a rotation sent later acts on the vertices
// earlier.
void MultRotation(const unitquaternion& q)
{
    const matrix4 m = q.GetRotMatrix();
    glMultMatrixf(m.m);
}

// The sign follows the corner order: a, b, c running counter-clockwise to the viewer give a normal
// pointing towards the viewer.
GLPoint FaceNormal(const GLPoint& a, const GLPoint& b, const GLPoint& c)
{
    GLPoint n = Cross(b - a, c - a);
    n.Normalize();
    return n;
}

// Works on a copy, so the normals stored in the mesh keep their values while GL lighting gets a
// unit vector.
void SendNormal(GLPoint n)
{
    n.Normalize();
    glNormal3d(n.x, n.y, n.z);
}

// Maps the direction of v from the local origin to longitude and latitude. The direction (1, 0, 0)
// gives u = -0.5 and v = 0.5; y = 1 gives v = 0 and y = -1 gives v = 1. The negative u relies on
// the GL_REPEAT wrap set in DrawSolid.
void SphericalTexCoord(const GLPoint& v)
{
    GLPoint p = v;
    p.Normalize();
    glTexCoord2d(-(std::atan2(p.z, p.x) / kTwoPi + 0.5), 0.5 - 2.0 * std::asin(p.y) / kTwoPi);
}

// Sends each side as its own pair of vertices. The remainder closes the loop: three points give
// 0-1, 1-2 and 2-0. An empty array draws nothing.
void ClosedLoop(const CArray<GLPoint>& pts)
{
    const int n = pts.GetSize();
    glBegin(GL_LINES);
    for (int i = 0; i < n; ++i) {
        const GLPoint& a = pts[i];
        const GLPoint& b = pts[(i + 1) % n];
        glVertex3d(a.x, a.y, a.z);
        glVertex3d(b.x, b.y, b.z);
    }
    glEnd();
}

// A COLORREF holds red in its lowest byte, so RGB(255, 128, 0) becomes 1.0, 0.502, 0.0.
void OutlineColour(COLORREF c)
{
    glColor3d((c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0);
}

}  // namespace

void C3DObject::Draw(bool)
{
    // Both drawing paths multiply the object's placement onto the matrix, and the next object must
    // start from the view's own matrix again.
    glPushMatrix();
    if (m_Wireframe)
        DrawWireframe();
    else
        DrawSolid(false);
    glPopMatrix();
}

void C3DObject::ApplyTransform()
{
    // GL applies the last call to the vertices first: a vertex is spun about local z, then tilted
    // onto the axis, then moved to the position. Another order would swing the object about the
    // wrong point.
    glTranslated(m_Position.x, m_Position.y, m_Position.z);
    bool turn = false;
    const unitquaternion axis = AxisRotation(&turn);
    if (turn) MultRotation(axis);
    MultRotation(SpinRotation());
}

void C3DObject::DrawSolid(bool immediate)
{
    bool rebuilt = false;
    // The id is kept after the delete, so the new list is compiled under the same number further
    // down.
    if (m_Rebuild && m_ListId) {
        glDeleteLists(m_ListId, 1);
        rebuilt = true;
    }
    double t = tessarin::MechSettings().globalAlpha;
    // t is a transparency and alpha is 1 - t, so type 11 is drawn with alpha 0.25. Its material is
    // written into the object and stays there. Later tests win: m_Opaque overrides every
    // transparency chosen before it.
    if (m_Type == 11) {
        t = 0.75;
        m_Material = 12;
    }
    if (m_Type == 15) t = m_NewTransparency;
    // Leaves m_Rebuild set, so a pending rebuild is carried out when the object is shown again.
    if (m_Hidden) return;
    if (m_Opaque) t = 0.0;
    // The view tracks the current colour for its lines and guides; a solid
    // takes its look and its alpha from the material table instead.
    struct MaterialOnly {
        // The initialiser runs before the constructor body, so the state is read before it is
        // switched off. The destructor puts it back on both ways out, including the early return
        // after a replayed list.
        const GLboolean tracked = glIsEnabled(GL_COLOR_MATERIAL);
        MaterialOnly()
        {
            if (tracked) glDisable(GL_COLOR_MATERIAL);
        }
        ~MaterialOnly()
        {
            if (tracked) glEnable(GL_COLOR_MATERIAL);
        }
    } materialOnly;

    int row = m_Material;
    // The tests run from general to special and the last match wins. A selected object of type 28
    // gets row 6, but with image kind 29 it gets row 4 while its texture is on and the highlight
    // row otherwise.
    if (m_Selected) {
        row = tessarin::kHighlightMaterial;
        if (m_Type == 28) row = 6;
        if (m_ImageKind == 27) row = tessarin::kHighlightMaterial;
        if (m_ImageKind == 29) row = m_TextureOn ? 4 : tessarin::kHighlightMaterial;
    }
    // Material numbers come from settings and designers; one outside the table
    // leaves the current material as it is.
    if (row >= 0 && row < tessarin::kMaterialCount) {
        const tessarin::MaterialRow& m = tessarin::kMaterials[row];
        const float alpha = static_cast<float>(1.0 - t);
        const float amb[4] = {float(m.ambient[0]), float(m.ambient[1]), float(m.ambient[2]), alpha};
        const float dif[4] = {float(m.diffuse[0]), float(m.diffuse[1]), float(m.diffuse[2]), alpha};
        const float spe[4] = {float(m.specular[0]), float(m.specular[1]), float(m.specular[2]),
                              alpha};
        // The material is sent before any list is opened and is not recorded in it, so a change of
        // selection, material or transparency shows at once without a rebuild.
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, amb);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, dif);
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, spe);
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, static_cast<float>(m.shininess * 128.0));
    }

    ApplyTransform();
    if (tessarin::MechSettings().markers) DrawMarkers();
    // Must run before m_Rebuild is cleared, because UpdateTexture reads that flag to drop an
    // outdated texture. Kind 29 goes in even when it has a texture, so that the replacement can
    // happen.
    if ((!m_TextureId || m_ImageKind == 29) && m_TextureOn) UpdateTexture();
    m_Rebuild = 0;

    const bool textured = m_TextureId && m_TextureOn;
    if (textured) {
        glBindTexture(GL_TEXTURE_2D, m_TextureId);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glEnable(GL_TEXTURE_2D);
    }
    // Drawn directly after its list was deleted: the next draw compiles anew.
    if (immediate && rebuilt) m_ListId = 0;
    if (m_ListId && !immediate && !rebuilt) {
        glCallList(m_ListId);
        return;
    }

    // Remembers whether the geometry sent below carries texture coordinates.
    m_Textured = textured ? 1 : 0;
    // An id is taken only for a list that is compiled: an id without a list
    // would be replayed, empty, by every later draw.
    if (!immediate) {
        if (!m_ListId) m_ListId = glGenLists(1);
        glNewList(m_ListId, GL_COMPILE);
    }

    const int nv = m_Vertices.GetSize();
    const int nn = m_Normals.GetSize();
    if (m_Indices.IsEmpty() && nv > 0) {
        glBegin(GL_TRIANGLES);
        // Without indices each three consecutive vertices form a triangle. An incomplete rest is
        // dropped: of 7 vertices the first 6 are drawn.
        for (int i = 0; i + 2 < nv; i += 3) {
            const GLPoint& a = m_Vertices[i];
            const GLPoint& b = m_Vertices[i + 1];
            const GLPoint& c = m_Vertices[i + 2];
            // A normal array shorter than the mesh: the missing ones are computed. Each
            // corner takes its own slot, so a mesh with vertex normals shades smoothly.
            const GLPoint* corners[3] = {&a, &b, &c};
            for (int j = 0; j < 3; ++j) {
                SendNormal(i + j < nn ? m_Normals[i + j] : FaceNormal(a, b, c));
                if (textured) SphericalTexCoord(*corners[j]);
                glVertex3d(corners[j]->x, corners[j]->y, corners[j]->z);
            }
        }
        glEnd();
    } else if (!m_Indices.IsEmpty() && nv > 0) {
        const double sx = m_BoundsMax.x - m_BoundsMin.x;
        const double sy = m_BoundsMax.y - m_BoundsMin.y;
        glBegin(GL_TRIANGLES);
        const int ni = m_Indices.GetSize();
        for (int k = 0; k + 2 < ni; k += 3) {
            const int ia = m_Indices[k];
            const int ib = m_Indices[k + 1];
            const int ic = m_Indices[k + 2];
            // One bad index drops the whole triangle, since leaving out a single corner would
            // shift the grouping of all vertices that follow inside glBegin.
            if (ia < 0 || ib < 0 || ic < 0 || ia >= nv || ib >= nv || ic >= nv) continue;
            const GLPoint& a = m_Vertices[ia];
            const GLPoint& b = m_Vertices[ib];
            const GLPoint& c = m_Vertices[ic];
            const GLPoint* corners[3] = {&a, &b, &c};
            for (int j = 0; j < 3; ++j) {
                const GLPoint* v = corners[j];
                // Normals are stored per corner, in step with the index array, and not per vertex:
                // corner k + j takes normal k + j whichever vertex it names.
                SendNormal(k + j < nn ? m_Normals[k + j] : FaceNormal(a, b, c));
                // Projects the texture flat along z over the bounding box: u runs from 0 to 1 in x
                // and v from 0 to -1 in y. With x bounds 10 and 30, a vertex at x = 15 gets u =
                // 0.25.
                if (textured)
                    glTexCoord2d((v->x - m_BoundsMin.x) / sx, -((v->y - m_BoundsMin.y) / sy));
                glVertex3d(v->x, v->y, v->z);
            }
        }
        glEnd();
    }

    // While a list is being compiled these calls are recorded in it. That is how the early return
    // after glCallList also ends with texturing off.
    if (textured) {
        glDisable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    if (!immediate) {
        glEndList();
        // GL_COMPILE only records, so the first draw needs this call to show anything.
        glCallList(m_ListId);
    }
}

// Shares m_ListId with DrawSolid. Whoever switches m_Wireframe has to mark the object for rebuild,
// or the list of the other form is replayed.
void C3DObject::DrawWireframe()
{
    bool rebuilt = false;
    if (m_Rebuild && m_ListId) {
        glDeleteLists(m_ListId, 1);
        rebuilt = true;
    }
    if (m_Hidden) return;
    ApplyTransform();
    if (tessarin::MechSettings().markers) DrawMarkers();
    if (m_ListId && !rebuilt) {
        glCallList(m_ListId);
        return;
    }
    m_Rebuild = 0;
    if (!m_ListId) m_ListId = glGenLists(1);
    glNewList(m_ListId, GL_COMPILE);
    // The solids after this one still want their lighting.
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glLineWidth(1.0f);
    glColor3d(0.0, 0.0, 0.0);
    const int nv = m_Vertices.GetSize();
    glBegin(GL_LINES);
    for (const MeshEdge& e : m_Edges) {
        if (e.vertexA < 0 || e.vertexB < 0 || e.vertexA >= nv || e.vertexB >= nv) continue;
        const GLPoint& a = m_Vertices[e.vertexA];
        const GLPoint& b = m_Vertices[e.vertexB];
        glVertex3d(a.x, a.y, a.z);
        glVertex3d(b.x, b.y, b.z);
    }
    glEnd();
    // Recorded in the list together with the push, so each replay restores the lighting, colour
    // and line width it changed.
    glPopAttrib();
    glEndList();
    glCallList(m_ListId);
}

// With the depth test off the lines show through solids in front of them. The GL switches and the
// matrix are left changed, so a caller that needs the old state has to save it first.
void C3DObject::DrawOutline()
{
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LINE_SMOOTH);
    OutlineColour(m_OutlineColour);
    ApplyTransform();
    if (!m_Outline.IsEmpty()) ClosedLoop(m_Outline);
    if (!m_Outline2.IsEmpty()) ClosedLoop(m_Outline2);
    for (int i = 0; i < m_Contours.GetSize(); ++i) {
        const CArray<GLPoint>* c = m_Contours.GetPolyline(i);
        if (c && !c->IsEmpty()) ClosedLoop(*c);
    }
}

void C3DObject::DrawMarkers()
{
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glLineWidth(6.0f);
    glColor3d(1.0, 1.0, 1.0);
    // Lies just beyond half the thickness, on the side facing away from the axis direction:
    // thickness 10 and axis (0, 0, -1) give z = 5.5, half a unit clear of the face at 5.
    const GLPoint p = m_Axis * (-0.55 * m_Thickness);
    for (int i = 0; i < 5; ++i) {
        const double a = m_MarkerAngles[i];
        // The "no marker" value has all bits set: a NaN, which no comparison catches.
        if (std::isnan(a) || a < 0.0) continue;
        // The remainder wraps large numbers round the colour table but keeps the sign of a
        // negative one, hence the test that follows.
        const int colour = m_MarkerColours[i] % tessarin::kMarkerColourCount;
        if (colour < 0) continue;
        const double* rgb = tessarin::kMarkerColours[colour];
        glColor3d(rgb[0], rgb[1], rgb[2]);
        glBegin(GL_LINES);
        glVertex3d(p.x, p.y, p.z);
        glVertex3d(p.x + std::cos(a) * m_PitchRadius, p.y + std::sin(a) * m_PitchRadius, p.z);
        glEnd();
    }
    glPopAttrib();
}

// Draws the first contour turned by angle, in radians, about the line through centre along m_Axis.
// The centre is in local coordinates because ApplyTransform has already run. Read from the last
// call back: move centre to the origin, turn, move back. An object without contours draws nothing.
void C3DObject::DrawContourHighlight(const GLPoint& centre, double angle)
{
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LINE_SMOOTH);
    OutlineColour(m_OutlineColour);
    if (m_Contours.GetSize() == 0) return;
    const CArray<GLPoint>* first = m_Contours.GetPolyline(0);
    if (!first || first->IsEmpty()) return;
    ApplyTransform();
    glTranslated(centre.x, centre.y, centre.z);
    glRotated(angle * 180.0 / 3.1415926538, m_Axis.x, m_Axis.y, m_Axis.z);
    glTranslated(-centre.x, -centre.y, -centre.z);
    ClosedLoop(*first);
}

void C3DObject::UpdateTexture()
{
    // An outdated texture is deleted first. Its cleared id lets the code below create a new one;
    // if the conditions there fail, the object is simply drawn untextured.
    if (m_TextureId && m_Rebuild) {
        glBindTexture(GL_TEXTURE_2D, 0);
        GLuint id = m_TextureId;
        glDeleteTextures(1, &id);
        m_TextureId = 0;
    }
    if (m_Type != 28 || m_ImageKind != 29 || !m_pPixels || m_TextureId) return;
    // The size fields come from the file: never read past the pixel buffer.
    const long long need = 1LL * m_ImageWidth * m_ImageHeight;
    // One byte per pixel is needed. The product is formed in 64 bits, since 70000 x 70000 =
    // 4,900,000,000 would overflow an int.
    if (m_ImageWidth <= 0 || m_ImageHeight <= 0 || need > m_PixelBytes) return;
    m_TextureId = CreateImageTexture(m_pPixels, m_ImageWidth, m_ImageHeight, 1, 0,
                                     kTexturePowerOfTwo, GL_TEXTURE_2D, GL_TEXTURE_2D);
}

void C3DObject::DeleteDisplayList()
{
    if (m_ListId) glDeleteLists(m_ListId, 1);
}
