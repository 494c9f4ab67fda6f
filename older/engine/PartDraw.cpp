// Drawing the mechanism's parts with the current GL context: placement,
// kernel-body lists, the helical and bevel lists, the plates and the lights.
#include <GL/gl.h>

#include <cmath>
#include <cstring>

#include "older/engine/GearSolid.h"
#include "older/engine/MechanismEngine.h"
#include "older/engine/Services.h"
#include "older/engine/Simplify.h"
#include "older/engine/VectorMath.h"
#include "platform/solid/SolidBody.h"

float g_lightDiffuse[4] = {0.215f, 0.215f, 0.215f, 1.0f};
float g_lightSpecular[4] = {0.214f, 0.214f, 0.214f, 1.0f};
float g_lightAmbient[4] = {0.0f, 0.0f, 0.0f, 1.0f};

namespace {

constexpr double kToDegrees = 57.29577950924861;
std::uint32_t g_nextBodyId = 1;

// a = a * b, both column-major.
void Multiply(double a[16], const double b[16])
{
    // The product is gathered apart, since each new column still needs the whole of the old a.
    // Element (row, c) sits at c * 4 + row, and because b stands on the right, the transform added
    // last acts on the points first.
    double r[16];
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            double s = 0.0;
            for (int k = 0; k < 4; ++k) s += a[k * 4 + row] * b[c * 4 + k];
            r[c * 4 + row] = s;
        }
    std::memcpy(a, r, sizeof r);
}

void Translate(double m[16], double x, double y, double z)
{
    double t[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
    Multiply(m, t);
}

// As glRotatef(degrees, 0, 0, 1) does it, the angle in single precision.
void RotateZ(double m[16], float degrees)
{
    const double a = static_cast<double>(degrees) / kToDegrees;
    const double c = std::cos(a), s = std::sin(a);
    double r[16] = {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    Multiply(m, r);
}

void SetMaterial(GLenum face, GLenum what, float r, float g, float b, float a)
{
    const float v[4] = {r, g, b, a};
    glMaterialfv(face, what, v);
}

void SetColour(GearMaterial& m, float r, float g, float b)
{
    m.m_colour[0] = r;
    m.m_colour[1] = g;
    m.m_colour[2] = b;
}

}  // namespace

// The slot numbers are also the indices into m_lists. A body not built yet comes back null, as
// does a slot outside 0 to 6, so callers test the result.
sgC3DObject* GearSolid::SlotBody(int slot) const
{
    switch (slot) {
        case 0:
            return m_solid;
        case 1:
            return m_solid2;
        case 2:
            return m_pawlSolid;
        case 3:
            return m_rockerSolid;
        case 4:
            return m_rockerSolid2;
        case 5:
            return m_footSolid;
        case 6:
            return m_clawSolid;
        default:
            return nullptr;
    }
}

// Works from the outside in: position, the escape point offset for kind 11, the tilt of the axis,
// then the spin. The spin therefore turns the part about its own axis and leaves its position
// alone. The m_axis member itself is left normalised.
void GearSolid::PlacementMatrix(double m[16])
{
    static const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::memcpy(m, identity, sizeof identity);
    Translate(m, m_position.x, m_position.y, m_position.z);
    if (m_kind == 11) {
        const GLPoint& o = m_profile.m_escapePoint;
        Translate(m, o.x, o.y, o.z);
    }
    m_axis.Normalize();
    const bool isDefault =
        m_axis.x == 0.0 && m_axis.y == 0.0 && m_axis.z == -1.0 && m_axis.w == 0.0;
    const bool isZero = m_axis.x == 0.0 && m_axis.y == 0.0 && m_axis.z == 0.0;
    if (!isDefault && !isZero) {
        const vector3 axis(static_cast<float>(m_axis.x), static_cast<float>(m_axis.y),
                           static_cast<float>(m_axis.z));
        // The kit's matrix turns in the right-handed sense, so the turn about
        // (0, 0, -1) x axis is the one that brings the part's (0, 0, -1) onto
        // the axis.
        const vector3 k(axis.y, -axis.x, 0.0f);
        // k is the cross product of (0, 0, -1) and the axis: an axis of (1, 0, 0) gives k = (0,
        // -1, 0) and a turn of acos(0), 90 degrees.
        unitquaternion q;
        // For an axis of (0, 0, 1) the cross product is zero and names no axis to turn about, so a
        // half turn about y is used.
        if (k.x * k.x + k.y * k.y + k.z * k.z < 1e-7f)
            q = unitquaternion(static_cast<float>(3.1415926538), vector3(0.0f, 1.0f, 0.0f));
        else
            q = unitquaternion(std::acos(-axis.z), k);
        const matrix4 r = q.GetRotMatrix();
        double rd[16];
        for (int i = 0; i < 16; ++i) rd[i] = r.m[i];
        Multiply(m, rd);
    }
    double angle = m_angleOffset + m_angle;
    if (m_kind != 12) angle += m_phase;
    if (m_profile.m_bevel == 1) angle += m_profile.m_bevelTurn;
    // glRotatef(-angle, 0, 0, -1) is a turn by +angle about +z.
    RotateZ(m, static_cast<float>(angle * kToDegrees));
}

// Multiplies onto the current GL matrix without saving it, so callers push before and pop after.
// They copy m_material only after this call, which runs UpdateMaterial. It may also mark the list
// as missing, and DrawHelicalOrBevel then compiles it.
void GearSolid::ApplyPlacement()
{
    UpdateMaterial();
    const bool solid = tessarina::GetServices().IsSolidMode();
    // The list's colour and lighting follow the mode: compile again once.
    if ((m_profile.m_bevel == 1 || m_helical) && m_listSolidMode != solid &&
        !m_listVertices.empty()) {
        m_listSolidMode = solid;
        m_listMissing = true;
    }
    double m[16];
    PlacementMatrix(m);
    glMultMatrixd(m);
}

// Draws one body of the part from a cached display list and tells whether it was drawn. Colours
// come from g_Mechanism.m_drawMaterial and not from the part, so the caller fills that first and
// can tint it without changing the part. Outside solid mode the edges are drawn instead.
bool GearSolid::DrawSlot(int slot)
{
    if (slot < 0 || slot > 6) return false;
    tessarina::Services& services = tessarina::GetServices();
    if (!services.IsSolidMode()) return DrawSlotEdges(slot);
    const bool textured = m_isMaster && services.TexturesOn();
    const GearMaterial& mat = g_Mechanism.m_drawMaterial;
    const GLenum face = static_cast<GLenum>(mat.m_face);
    const float alpha = 1.0f - mat.m_transparency;
    SetMaterial(face, GL_DIFFUSE, mat.m_colour[0], mat.m_colour[1], mat.m_colour[2], alpha);
    // The material's m_ambient feeds the emission here, and m_specular holds two colours: entries
    // 0 to 2 go to GL's ambient and 3 to 5 to its specular.
    SetMaterial(face, GL_EMISSION, mat.m_ambient[0], mat.m_ambient[1], mat.m_ambient[2], alpha);
    SetMaterial(face, GL_SPECULAR, mat.m_specular[3], mat.m_specular[4], mat.m_specular[5], alpha);
    glMaterialf(face, GL_SHININESS, mat.m_shininess);
    SetMaterial(face, GL_AMBIENT, mat.m_specular[0], mat.m_specular[1], mat.m_specular[2], alpha);
    glColor3d(mat.m_colour[0], mat.m_colour[1], mat.m_colour[2]);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glEnable(GL_NORMALIZE);
    glEnable(GL_LIGHTING);
    if (textured) {
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glEnable(GL_TEXTURE_2D);
    }
    unsigned& list = m_lists[slot];
    if (slot == 2 && list != 0) {  // the pawl or link moves with the wheel: compiled every time
        glDeleteLists(list, 1);
        list = 0;
    }
    // Except for slot 2, a list is compiled once and then replayed, so a changed body shows only
    // after its old list is deleted and the entry set to 0.
    if (list == 0) {
        sgC3DObject* body = SlotBody(slot);
        const SG_ALL_TRIANGLES* tris = body ? body->GetTriangles() : nullptr;
        if (!tris) {
            if (textured) glDisable(GL_TEXTURE_2D);
            return false;
        }
        list = glGenLists(1);
        if (list == 0) return false;
        glNewList(list, GL_COMPILE);
        const double r = m_profile.m_outsideRadius;
        glBegin(GL_TRIANGLES);
        for (int i = 0; i < tris->nTr * 3; ++i) {
            const SG_POINT& v = tris->allVertex[i];
            const SG_VECTOR& n = tris->allNormals[i];
            glNormal3d(n.x, n.y, n.z);
            // Maps x and y from -r to r onto 0 to 1: with r = 40, -40 gives 0, 0 gives 0.5 and 40
            // gives 1. A zero radius gets no texture coordinates, as it would divide by zero.
            if (textured && r != 0.0)
                glTexCoord2f(static_cast<float>((v.x + r) / (2 * r)),
                             static_cast<float>((v.y + r) / (2 * r)));
            glVertex3d(v.x, v.y, v.z);
        }
        glEnd();
        glEndList();
    }
    glCallList(list);
    if (textured) glDisable(GL_TEXTURE_2D);
    return true;
}

bool GearSolid::DrawSlotEdges(int slot)
{
    sgC3DObject* body = SlotBody(slot);
    if (!body) return false;
    // Only a body without a parent gets a pick name. Each part has eight names for its seven
    // slots: body id 3 and slot 2 give 26, and 26 / 8 and 26 % 8 give them back. GL ignores
    // glLoadName outside selection mode.
    if (!body->GetParent()) {
        if (m_bodyId == 0) m_bodyId = g_nextBodyId++;
        glLoadName(m_bodyId * 8u + static_cast<std::uint32_t>(slot));
    }
    // Lighting, texture, line width and colour change only for these lines; glPopAttrib puts them
    // back for the next body.
    glPushAttrib(GL_ENABLE_BIT | GL_LIGHTING_BIT | GL_LINE_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LINE_SMOOTH);
    // GL rejects a width of 0, so a thickness attribute of 0 draws at width 1.
    glLineWidth(static_cast<float>(body->GetAttribute(SG_ATTR_THICKNESS) + 1.0));
    glPushMatrix();
    glMultMatrixd(body->GetWorldMatrixData());
    glColor3d(0, 0, 0);
    glBegin(GL_LINES);
    if (const sgCBRep* brep = body->GetBRep()) {
        for (int p = 0; p < brep->GetPiecesCount(); ++p) {
            const sgCBRepPiece* piece = brep->GetPiece(p);
            const SG_POINT* v = piece->GetVertexes();
            const SG_EDGE* e = piece->GetEdges();
            for (int i = 0; i < piece->GetEdgesCount(); ++i) {
                // An edge is drawn when at least one of the low three bits of its type is set:
                // type 8 is passed over, type 9 is drawn.
                if ((e[i].edge_type & 7) == 0) continue;
                const SG_POINT& a = v[e[i].begin_vertex_index];
                const SG_POINT& b = v[e[i].end_vertex_index];
                glVertex3d(a.x, a.y, a.z);
                glVertex3d(b.x, b.y, b.z);
            }
        }
    }
    glEnd();
    glPopMatrix();
    glPopAttrib();
    return true;
}

// Compiles m_listVertices into slot 0 and replaces the list there. The mode is baked in: outside
// solid mode the list itself sets black and turns lighting off and on again, so a mode change
// needs a new compile.
void GearSolid::CompileList(bool solid)
{
    if (m_lists[0] != 0) glDeleteLists(m_lists[0], 1);
    m_lists[0] = glGenLists(1);
    if (m_lists[0] == 0) return;  // no name: nothing drawn, tried again next time
    glNewList(m_lists[0], GL_COMPILE);
    if (!solid) {
        glColor3d(0, 0, 0);
        glDisable(GL_LIGHTING);
    }
    glBegin(GL_TRIANGLES);
    // Each vertex takes eight numbers: position, normal and two texture coordinates. An incomplete
    // group at the end is dropped, so 20 numbers give two vertices.
    for (std::size_t i = 0; i + 8 <= m_listVertices.size(); i += 8) {
        const double* v = &m_listVertices[i];
        glNormal3d(v[3], v[4], v[5]);
        glTexCoord2d(v[6], v[7]);
        glVertex3d(v[0], v[1], v[2]);
    }
    glEnd();
    if (!solid) glEnable(GL_LIGHTING);
    glEndList();
    m_listSolidMode = solid;
    m_listMissing = false;
}

namespace {

// The handle's and the pendulum's list, built at its first draw.
bool DrawOwnList(GearSolid& part, void (GearSolid::*build)())
{
    const bool solid = tessarina::GetServices().IsSolidMode();
    if (part.m_lists[0] == 0) {
        (part.*build)();
        part.CompileList(solid);
    }
    // Reads the part's own material, so a colour set in m_drawMaterial does not reach the handle
    // or the pendulum.
    const GearMaterial& mat = part.m_material;
    const GLenum face = static_cast<GLenum>(mat.m_face);
    const float alpha = 1.0f - mat.m_transparency;
    SetMaterial(face, GL_DIFFUSE, mat.m_colour[0], mat.m_colour[1], mat.m_colour[2], alpha);
    SetMaterial(face, GL_EMISSION, 0.2f, 0.2f, 0.2f, alpha);
    SetMaterial(face, GL_SPECULAR, 0, 0, 0, alpha);
    glMaterialf(face, GL_SHININESS, mat.m_shininess);
    SetMaterial(face, GL_AMBIENT, 0, 0, 0, alpha);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glEnable(GL_NORMALIZE);
    if (!solid) {
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        glColor3d(0, 0, 0);
    }
    if (part.m_lists[0] != 0) glCallList(part.m_lists[0]);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    return true;
}

}  // namespace

bool GearSolid::DrawHandle()
{
    return DrawOwnList(*this, &GearSolid::BuildHandleList);
}

bool GearSolid::DrawPendulum()
{
    return DrawOwnList(*this, &GearSolid::BuildPendulumList);
}

// Relies on ApplyPlacement having run first, since that marks the list as missing when the display
// mode has changed. The colours come from the part's own material, not from m_drawMaterial.
bool GearSolid::DrawHelicalOrBevel()
{
    tessarina::Services& services = tessarina::GetServices();
    const bool solid = services.IsSolidMode();
    if (m_listMissing) CompileList(solid);
    const GearMaterial& mat = m_material;
    const GLenum face = static_cast<GLenum>(mat.m_face);
    const float alpha = 1.0f - mat.m_transparency;
    SetMaterial(face, GL_DIFFUSE, mat.m_colour[0], mat.m_colour[1], mat.m_colour[2], alpha);
    SetMaterial(face, GL_EMISSION, 0.2f, 0.2f, 0.2f, alpha);
    SetMaterial(face, GL_SPECULAR, 0, 0, 0, alpha);
    glMaterialf(face, GL_SHININESS, mat.m_shininess);
    SetMaterial(face, GL_AMBIENT, 0, 0, 0, alpha);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glEnable(GL_NORMALIZE);
    const bool textured = solid && m_isMaster && services.TexturesOn();
    if (textured) {
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glEnable(GL_TEXTURE_2D);
    }
    if (!solid) glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    if (m_lists[0] != 0) glCallList(m_lists[0]);
    if (!solid) glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_TEXTURE_2D);
    return true;
}

void SetupMechanismLights()
{
    glPushMatrix();
    // GL transforms a light's position by the matrix in force at glLightfv, so the identity fixes
    // the lights to the viewer instead of the scene.
    glLoadIdentity();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // A fragment passes only when its depth is greater than the stored one, so the clear above
    // needs a low clear depth: with GL's default of 1.0 nothing could pass.
    glDepthFunc(GL_GREATER);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_CULL_FACE);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
    // The fourth value of 0 makes these directions, not places: light comes from above and below,
    // in front and behind, each at 45 degrees.
    const float positions[4][4] = {
        {0, 999, 999, 0}, {0, -999, 999, 0}, {0, 999, -999, 0}, {0, -999, -999, 0}};
    for (int i = 0; i < 4; ++i) {
        const GLenum light = GL_LIGHT0 + static_cast<GLenum>(i);
        glEnable(light);
        glLightfv(light, GL_POSITION, positions[i]);
        glLightfv(light, GL_DIFFUSE, g_lightDiffuse);
        glLightfv(light, GL_SPECULAR, g_lightSpecular);
        glLightfv(light, GL_AMBIENT, g_lightAmbient);
    }
    for (int i = 4; i < 8; ++i) glDisable(GL_LIGHT0 + static_cast<GLenum>(i));
    glPopMatrix();
}

void MechanismEngine::DrawPart(GearSolid& part)
{
    if (!part.m_visible) return;
    m_drawnPart = &part;
    tessarina::g_checkpoint = 901;
    const GearProfileBlock& b = part.m_profile;
    switch (part.m_kind) {
        // Kind 11 shows no body; only what ApplyPlacement does to the part and the new draw
        // material remain.
        case 11:
            glPushMatrix();
            part.ApplyPlacement();
            part.m_material.m_transparency = 0.95f;
            m_drawMaterial = part.m_material;
            glPopMatrix();
            return;
        case 3: {
            const double r = b.m_pitchDiameter / 2.0;
            for (int i = 0; i < b.m_teeth; ++i) {
                glPushMatrix();
                // The placement is applied afresh for each pin, because a pin's offset is counted
                // from the part's centre and not from the pin before.
                part.ApplyPlacement();
                double a = i * b.m_angularPitch;
                if (b.m_subStyle == 1) a += b.m_angularPitch / 2.0;
                glTranslated(r * std::cos(a), r * std::sin(a), 0.0);
                m_drawMaterial = part.m_material;
                part.DrawSlot(1);
                glPopMatrix();
            }
            glPushMatrix();
            const double z = part.m_position.z;
            // The position is shifted only while ApplyPlacement reads it and is put back at once,
            // since picking measures from m_position. A z of 10, an extension of 5 and a thickness
            // of 3 place slot 0 at 2.
            part.m_position.z -= part.m_pinShaftExtension + b.m_thickness;
            part.ApplyPlacement();
            part.m_position.z = z;
            m_drawMaterial = part.m_material;
            m_drawMaterial.m_colour[0] -= 0.2f;
            m_drawMaterial.m_colour[1] += 0.2f;
            part.DrawSlot(0);
            glPopMatrix();
            break;
        }
        case 6:
        case 9:
            DrawEscapeWheel(part);
            break;
        default:
            glPushMatrix();
            part.ApplyPlacement();
            m_drawMaterial = part.m_material;
            if (part.m_kind == 10)
                part.DrawPendulum();
            else if (part.m_kind == 8)
                part.DrawHandle();
            else if (part.m_helical || b.m_bevel == 1)
                part.DrawHelicalOrBevel();
            else
                part.DrawSlot(0);
            glPopMatrix();
            if (part.m_hasLink) {
                // The link shares m_pawlSolid and slot 2 with the pawl. It is built at the first
                // draw that needs it, and a build that gave no body is tried again at the next.
                if (!part.m_pawlSolid) part.BuildLinkSolid();
                if (part.m_pawlSolid) {
                    glPushMatrix();
                    part.ApplyPlacement();
                    m_drawMaterial = part.m_material;
                    part.PlaceLink();
                    SetColour(m_drawMaterial, 0.25f, 0.35f, 0.1f);
                    part.DrawSlot(2);
                    glPopMatrix();
                }
            }
            break;
    }
    tessarina::g_checkpoint = 902;
}

// Draws the wheel, then the bodies its kind calls for. A ratchet's pawls are placed on top of the
// wheel's placement, while PlacePawl and PlaceGrasshopperBody are called without it, so their
// matrices have to be complete by themselves.
void MechanismEngine::DrawEscapeWheel(GearSolid& part)
{
    glPushMatrix();
    part.ApplyPlacement();
    m_drawMaterial = part.m_material;
    part.DrawSlot(0);
    glPopMatrix();
    const int kind = part.m_profile.m_escapementKind;
    const bool ratchet = part.m_kind == 6;
    if (ratchet || kind == 1) {
        if (!part.m_pawlSolid) part.BuildPawlSolid();
        if (!part.m_pawlSolid) return;
        glPushMatrix();
        if (ratchet) part.ApplyPlacement();
        m_drawMaterial = part.m_material;
        SetColour(m_drawMaterial, 0.25f, 0.35f, 0.1f);
        if (ratchet)
            part.PlaceRatchetPawl(false);
        else
            part.PlacePawl();
        part.DrawSlot(2);
        glPopMatrix();
        if (ratchet) {
            glPushMatrix();
            part.ApplyPlacement();
            part.PlaceRatchetPawl(true);
            part.DrawSlot(2);
            glPopMatrix();
        }
        return;
    }
    if (kind != 2) return;
    // A damaged or older record may lack pivot points: the wheel stays drawn
    // and only the bodies that have their points follow.
    const int pivots = part.m_pivots.GetSize();
    // The flag belongs to the part, so the message comes once for each wheel and not at every
    // redraw.
    if (pivots < 5 && !part.m_pivotAlertShown) {
        part.m_pivotAlertShown = true;
        tessarina::GetServices().SetStatusText("Escapement pivot points missing.", true);
    }
    if (!part.m_rockerSolid) part.BuildRockerSolids();
    if (!part.m_clawSolid) part.BuildClawSolid();
    // The arm angles belong to the simulation's pallet solve; the foot is
    // built here once its points are there.
    if (!part.m_footSolid && pivots >= 5) part.BuildFootSolid();
    if (pivots < 3) return;  // every placement turns about pivot 2
    glPushMatrix();
    part.PlaceGrasshopperBody(1);
    part.DrawSlot(3);
    part.DrawSlot(4);
    glPopMatrix();
    glPushMatrix();
    part.PlaceGrasshopperBody(2);
    part.DrawSlot(5);
    glPopMatrix();
    // Three pivots are enough to place the rocker, the claw needs a fourth, and the foot is not
    // built here before the fifth; DrawSlot draws nothing for a missing body.
    if (pivots >= 4) {
        glPushMatrix();
        part.PlaceGrasshopperBody(3);
        part.DrawSlot(6);
        glPopMatrix();
    }
}

void MechanismEngine::DrawPlates()
{
    struct Look {
        float colour[3], emission[3], ambientRed, specular[3];
    };
    static const Look looks[3] = {
        {{0.2f, 0.2f, 0.2f}, {1, 0, 0}, 1, {1, 0, 0}},
        {{0.3f, 0.5f, 0.3f}, {0, 0.5f, 0}, 0, {0, 1, 0}},
        {{0.3f, 0.0f, 0.5f}, {0, 0.5f, 0.5f}, 0, {0, 1, 0}},
    };
    double w = 0, h = 0, d = 0;
    tessarina::GetServices().GetPlateBox(w, h, d);
    for (int i = 0; i < m_plates.GetSize(); ++i) {
        GearSolid& plate = *m_plates[i];
        // The plate's own m_visible is cleared, so it stays hidden after the box has a size again
        // until something sets the flag.
        if (!plate.m_visible || w == 0.0 || h == 0.0 || d == 0.0) {
            plate.m_visible = false;
            continue;
        }
        m_drawnPart = &plate;
        glPushMatrix();
        plate.ApplyPlacement();
        plate.m_material.m_transparency = 0.85f;
        m_drawMaterial = plate.m_material;
        // One look serves each pair of plates: indices 0 and 1 take the first, 2 and 3 the second,
        // 4 and up the third.
        const Look& look = looks[std::min(i, 5) / 2];
        std::memcpy(m_drawMaterial.m_colour, look.colour, sizeof look.colour);
        std::memcpy(m_drawMaterial.m_ambient, look.emission, sizeof look.emission);
        // Only the red of GL's ambient colour is replaced; green and blue stay as in the plate's
        // material.
        m_drawMaterial.m_specular[0] = look.ambientRed;
        std::memcpy(&m_drawMaterial.m_specular[3], look.specular, sizeof look.specular);
        m_drawMaterial.m_shininess = 5.0f;
        plate.DrawSlot(0);
        glPopMatrix();
    }
}
