// The extra bodies of escape wheels and crank-linked gears (pawl, rocker,
// foot, claw, link), built when first drawn, and the turns that place them.
#include <GL/gl.h>

#include <cmath>
#include <vector>

#include "older/engine/GearSolid.h"
#include "older/engine/GeomRoutines.h"
#include "older/engine/MechanismEngine.h"
#include "older/engine/VectorMath.h"
#include "platform/solid/Kinematic.h"

namespace {

// Builds extra solids for a part and puts them in place on the current OpenGL matrix. Each builder
// lays points into the shared m_work array, has MakeOutlineContour turn them into a contour, and
// hands outline and holes to ExtrudeBody, which consumes them. Bodies are built about an origin of
// their own, and the placing methods rely on where it lies, so a change to one side needs the
// matching change on the other.
constexpr double kPi = 3.1415926538;
constexpr double kTwoPi = 6.2831853076;
constexpr double kToDegrees = 57.29577950924861;

// A turn about (0, 0, -1) by angle radians on the current matrix.
void TurnAboutMinusZ(double angle)
{
    // glMultMatrixf multiplies on the right, so in the placing methods the call written last acts
    // on the body first: it turns about its own origin and is then shifted.
    const unitquaternion q(static_cast<float>(angle), vector3(0.0f, 0.0f, -1.0f));
    glMultMatrixf(q.GetRotMatrix().m);
}

// Extrudes the outline with the holes by (0, 0, height) into a triangulated
// body; every contour is deleted.
sgC3DObject* ExtrudeBody(sgCContour* outline, std::vector<sgCContour*>& holes, double height)
{
    sgC3DObject* body = nullptr;
    // A missing outline or a zero height gives a null body, but the contours are deleted all the
    // same, so the caller must not touch them after the call.
    if (outline && height != 0.0) {
        body = sgKinematic::Extrude(outline, holes.data(), static_cast<int>(holes.size()),
                                    {0.0, 0.0, height}, true);
        if (body) {
            body->Triangulate(1);
            body->SetUp(4, true);
        }
    }
    sgCObject::DeleteObject(outline);
    for (sgCContour* h : holes) sgCObject::DeleteObject(h);
    holes.clear();
    return body;
}

}  // namespace

double GearSolid::EscapementDepth()
{
    // The reference writes the fallback back into the stored block: a depth of -1 with thickness 5
    // becomes 5 and stays so. A depth of 0 is kept, and ExtrudeBody then makes no body.
    double& depth = m_profile.m_escapeGeometry[10];
    if (depth < 0.0 || depth > 1000.0) depth = m_profile.m_thickness;
    return depth;
}

sgCContour* GearSolid::PivotCircle(const GLPoint& centre, double z)
{
    const double r = m_profile.m_escapeGeometry[9] / 2.0;
    m_work.RemoveAll();
    for (int i = 0; i < 63; ++i) {
        const double a = i * 0.1;
        m_work.Add(GLPoint(centre.x + r * std::cos(a), centre.y + r * std::sin(a), z, 0.0));
    }
    return MakeOutlineContour(0.0);
}

sgCContour* GearSolid::OutlineAt(const CArray<GLPoint>& outline, double z, bool keepOwnZ)
{
    // Drops the points of the contour before, so each contour must be finished before the next one
    // is begun.
    m_work.RemoveAll();
    for (const GLPoint& p : outline) m_work.Add(GLPoint(p.x, p.y, keepOwnZ ? p.z + z : z, p.w));
    return MakeOutlineContour(0.0);
}

void GearSolid::BuildPawlSolid()
{
    m_work.RemoveAll();
    const double depth = EscapementDepth();
    std::vector<sgCContour*> holes;
    if (m_profile.m_escapementKind == 1)
        if (sgCContour* h = PivotCircle(GLPoint(0, 0), -depth / 2.0)) holes.push_back(h);
    sgCContour* outline = OutlineAt(m_pawlOutline, -depth / 2.0, true);
    m_pawlSolid = ExtrudeBody(outline, holes, depth);
}

void GearSolid::BuildFootSolid()
{
    m_work.RemoveAll();
    if (m_pivots.GetSize() < 3) return;
    const double depth = EscapementDepth();
    std::vector<sgCContour*> holes;
    if (sgCContour* h = PivotCircle(GLPoint(0, 0), -depth / 2.0)) holes.push_back(h);
    m_footSolid = ExtrudeBody(OutlineAt(m_footOutline, -depth / 2.0, false), holes, depth);
}

void GearSolid::BuildClawSolid()
{
    m_work.RemoveAll();
    const double depth = EscapementDepth();
    std::vector<sgCContour*> holes;
    if (sgCContour* h = PivotCircle(GLPoint(0, 0), -depth / 2.0)) holes.push_back(h);
    m_clawSolid = ExtrudeBody(OutlineAt(m_clawOutline, -depth / 2.0, false), holes, depth);
}

void GearSolid::BuildRockerSolids()
{
    m_work.RemoveAll();
    if (m_pivots.GetSize() < 4) return;
    const double depth = EscapementDepth();
    const GLPoint p2 = m_pivots[2];
    // Hole centres are relative to pivot 2 because PlaceGrasshopperBody puts the rocker's origin
    // there.
    const GLPoint offsets[3] = {GLPoint(0, 0), m_pivots[1] - p2, m_pivots[3] - p2};
    for (int layer = 0; layer < 2; ++layer) {
        // The two plates leave a gap one depth wide for the foot and claw: with depth 4 they span
        // -6 to -2 and 2 to 6, the foot and claw -2 to 2.
        const double height = layer == 0 ? -1.5 * depth : 0.5 * depth;
        std::vector<sgCContour*> holes;
        for (const GLPoint& o : offsets)
            if (sgCContour* h = PivotCircle(o, o.z + height)) holes.push_back(h);
        sgC3DObject* body = ExtrudeBody(OutlineAt(m_rockerOutline, height, false), holes, depth);
        (layer == 0 ? m_rockerSolid : m_rockerSolid2) = body;
    }
}

void GearSolid::BuildLinkSolid()
{
    m_work.RemoveAll();
    if (m_profile.m_teeth == 0.0) return;
    // Half the circular pitch sizes the link: diameter 40 with 20 teeth gives an eye radius of
    // about 3.14, and half that for the holes and the plate's height. Zero teeth has to return
    // before this division.
    const double b = m_profile.m_pitchDiameter * kPi / m_profile.m_teeth / 2.0;
    const double length = m_linkLength;
    const double t = m_profile.m_thickness;
    double z0 = t / 2.0;
    const MechanismEngine& engine = g_Mechanism;
    // Extrusion runs towards +z, so behind the part the start is lowered by the link's own height
    // as well: t = 6 and b = 4 fill -5 to -3, in front 3 to 5.
    if (m_linkTarget >= 0 && m_linkTarget < engine.m_parts.GetSize() && !m_linkInFront)
        z0 = -(t / 2.0 + b / 2.0);
    // Three quarters of a circle round the origin, then three quarters round (length, 0). The open
    // quarters face each other, and the straight joins make a bar narrower than the eyes.
    for (double a = kPi / 4.0; a < 5.49778714415; a += 0.1)
        m_work.Add(GLPoint(b * std::cos(a), b * std::sin(a), z0, 0.0));
    for (double a = -2.35619449035; a < 2.35619449035; a += 0.1)
        m_work.Add(GLPoint(length + b * std::cos(a), b * std::sin(a), z0, 0.0));
    sgCContour* outline = MakeOutlineContour(0.05);
    std::vector<sgCContour*> holes;
    for (double cx : {0.0, length}) {
        m_work.RemoveAll();
        for (double a = 0.0; a < kTwoPi; a += 0.2)
            m_work.Add(GLPoint(cx + b / 2.0 * std::cos(a), b / 2.0 * std::sin(a), z0, 0.0));
        if (sgCContour* h = MakeOutlineContour(0.05)) holes.push_back(h);
    }
    // Link and pawl share m_pawlSolid, so a part can hold one or the other.
    m_pawlSolid = ExtrudeBody(outline, holes, b / 2.0);
}

void GearSolid::PlacePawl()
{
    const double a = m_profile.m_escapeValues560[1];
    const double r = m_profile.m_escapementCentre;
    glTranslated(r * std::cos(a), r * std::sin(a), 0.0);
    TurnAboutMinusZ(m_profile.m_escapeValues560[0] + a);
}

void GearSolid::PlaceGrasshopperBody(int which)
{
    const GLPoint p2 = m_pivots[2];
    if (which == 1) {
        glTranslated(p2.x, p2.y, 0.0);
        TurnAboutMinusZ(m_phase + m_profile.m_palletAngles[1] + m_angleOffset);
        return;
    }
    // The outer pivot is first carried round pivot 2 by the rocker's angle, which is stored in
    // radians while Rotate takes degrees.
    GLPoint p = m_pivots[which == 2 ? 1 : 3];
    p.Rotate(m_profile.m_palletAngles[1] * kToDegrees, p2);
    glTranslated(p.x, p.y, 0.0);
    TurnAboutMinusZ(m_phase + m_profile.m_palletAngles[which == 2 ? 0 : 2] + m_angleOffset);
}

double GearSolid::RatchetPawlDistance() const
{
    const GearProfileBlock& b = m_profile;
    // fmod keeps the sign of the dividend, so option B takes the absolute value. The pitch counts
    // as radians here, since the result goes to cos and sin.
    double a = std::fmod(m_angle - b.m_pawlRotation, b.m_angularPitch);
    if (b.m_ratchetOptionB) a = std::fabs(a);
    const double d = b.m_ratchetFace * b.m_angularPitch;
    const double pr = b.m_pitchDiameter / 2.0;
    if (a < d) return pr;
    // With pitch 0.5 and face 0.2, d is 0.1; a remainder of 0.4 gives 0.3 with option B and 0.1
    // without.
    const double qa = b.m_ratchetOptionB ? a - d : b.m_angularPitch - a;
    const GLPoint q(pr * std::cos(qa), pr * std::sin(qa));
    double f = 0, g = 0, x0 = 0, y0 = 0;
    LineExplicitToParametric2D(GLPoint(0, 0), q, &f, &g, &x0, &y0);
    int count = 0;
    GLPoint hits;
    IntersectCircleLine2D(b.m_escapeValues560[2], b.m_escapePoint, x0, y0, f, g, &count, &hits);
    const GLPoint hit = b.m_ratchetOptionA ? GLPoint(hits.z, hits.w) : GLPoint(hits.x, hits.y);
    // The point of that circle seen from its centre in the hit's direction.
    GLPoint dir = hit - b.m_escapePoint;
    dir.z = 0.0;
    const double len = dir.Length();
    if (len == 0.0) return 0.0;
    const GLPoint on(b.m_escapePoint.x + dir.x / len * b.m_escapeValues560[2],
                     b.m_escapePoint.y + dir.y / len * b.m_escapeValues560[2]);
    return GLPoint(0, 0).Distance2D(on);
}

void GearSolid::PlaceRatchetPawl(bool second)
{
    double a = m_profile.m_pawlRotation;
    // A whole number of pitches, 7 for 15 teeth, so the distance worked out for the first pawl
    // also fits the second.
    if (second) a += static_cast<int>(m_profile.m_teeth / 2.0) * m_profile.m_angularPitch;
    TurnAboutMinusZ(-(m_phase + m_angle + m_angleOffset));
    const double r = RatchetPawlDistance();
    glTranslated(r * std::cos(a), r * std::sin(a), 0.0);
    TurnAboutMinusZ(a);
}

void GearSolid::PlaceLink()
{
    const double a = m_angle + m_angleOffset;
    const GLPoint offset(m_rockerRadius * std::cos(a), m_rockerRadius * std::sin(a));
    TurnAboutMinusZ(-(m_phase + m_angle + m_angleOffset));
    glTranslated(offset.x, offset.y, 0.0);
    // The rocker pin and the crank pin in the part's own plane, about its centre.
    const GLPoint pin = offset;
    const GLPoint crank = m_crankPin - m_position;
    // The link is built along +x from its first eye, so turning x towards the crank pin brings the
    // second eye onto it when the pins are m_linkLength apart.
    glRotated(std::atan2(crank.y - pin.y, crank.x - pin.x) * kToDegrees, 0, 0, 1);
}
