// Tessellation of the parts the kernel does not extrude: helical gears in
// twisted bands and straight or spiral bevel gears, with their export mesh.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "older/engine/GearSolid.h"
#include "older/engine/MechanismEngine.h"
#include "older/engine/Services.h"

namespace {

constexpr double kPi = 3.1415926538;
// Both constants sit a hair above the M_PI values used by PolarAngle, so a loop bounded by kTwoPi
// can reach an angle that is already a full turn. kDegree is kPi / 180, and kSpiralAngle is 35 of
// these degrees in radians.
constexpr double kTwoPi = 6.2831853076;
constexpr double kDegree = 0.01745329252111111;
constexpr int kBands = 25;
constexpr int kBevelBands = 10;
constexpr double kSpiralAngle = 0.6108652382388888;
constexpr int kMeshStart = 50000;
constexpr int kMeshStep = 25000;
constexpr int kMeshSlack = 100;
constexpr double kSameAngle = 1e-9;

double PolarAngle(const GLPoint& p)
{
    // atan2 gives -pi to pi, and the negative half is moved up a full turn so that angles sort in
    // one run from 0. The point (0, -1) gives -1.571 and becomes 4.712.
    double a = std::atan2(p.y, p.x);
    if (a < 0.0) a += 2.0 * M_PI;
    return a;
}

// One ring of angles shared by every circle of a part, so that faces meeting
// on a circle share their points: the regular steps plus the polar angles of
// the outline points that end faces join to it.
class Ring {
public:
    // With the step of 0.01 used by the builders this gives 629 regular angles, 0 to 6.28, before
    // the extra ones join. The second test keeps a full turn out, since it would repeat angle 0.
    // The list must be sorted before the duplicates are dropped and before IndexOf can search it.
    Ring(double step, const std::vector<double>& extra)
    {
        for (double a = 0.0; a <= kTwoPi; a += step)
            if (a < 2.0 * M_PI) m_angles.push_back(a);
        m_angles.insert(m_angles.end(), extra.begin(), extra.end());
        std::sort(m_angles.begin(), m_angles.end());
        // Angles a rounding apart would give the same point twice.
        m_angles.erase(std::unique(m_angles.begin(), m_angles.end(),
                                   [](double a, double b) { return b - a < kSameAngle; }),
                       m_angles.end());
    }
    int Size() const { return static_cast<int>(m_angles.size()); }
    int IndexOf(double angle) const
    {
        // The search starts kSameAngle lower, so an angle that was merged into a slightly smaller
        // neighbour still finds that neighbour. A search that runs past the last entry wraps to
        // index 0. The result is exact only for angles handed to the constructor; another angle
        // gets the next one up.
        return static_cast<int>(
                   std::lower_bound(m_angles.begin(), m_angles.end(), angle - kSameAngle) -
                   m_angles.begin()) %
               Size();
    }
    GLPoint At(int i, double radius, double z) const
    {
        // Indices wrap both ways: At(Size()) is the first point again and At(-1) the last. Loops
        // can therefore use j + 1 to close a circle, and EndFace can step backwards past 0.
        const double a = m_angles[static_cast<std::size_t>(((i % Size()) + Size()) % Size())];
        return {radius * std::cos(a), radius * std::sin(a), z, 0.0};
    }

private:
    std::vector<double> m_angles;
};

}  // namespace

// Turns triangles into rows of eight doubles in the part's m_listVertices: position, normal, then
// two texture coordinates. With mesh set, the same corners also go to AddMeshTriangle. The outside
// radius is copied at construction, so it has to be final by then, and the part must outlive the
// writer.
class ListWriter {
public:
    explicit ListWriter(GearSolid& part, bool mesh = true)
        : m_part(part), m_r(part.m_profile.m_outsideRadius), m_mesh(mesh)
    {
    }

    // One triangle with its own flat normal, also entered into the export mesh.
    void Triangle(const GLPoint& a, const GLPoint& b, const GLPoint& c, bool textured = true)
    {
        // The corner order decides the facing: seen from the side the normal points to, a, b, c
        // run counter-clockwise. Swapping two corners turns the face over.
        GLPoint n = Cross(b - a, c - a);
        n.Normalize();
        Triangle(a, b, c, n, textured);
    }
    void Triangle(const GLPoint& a, const GLPoint& b, const GLPoint& c, const GLPoint& n,
                  bool textured)
    {
        for (const GLPoint* p : {&a, &b, &c}) {
            std::vector<double>& v = m_part.m_listVertices;
            v.insert(v.end(), {p->x, p->y, p->z, n.x, n.y, n.z});
            // The texture is laid flat over the square around the outside circle, so x from -r to
            // r becomes 0 to 1. With r = 10, x = 5 gives 15 / 20 = 0.75. A zero radius would
            // divide by zero and gets the untextured 0, 0 instead.
            if (textured && m_r != 0.0) {
                v.push_back((p->x + m_r) / (2.0 * m_r));
                v.push_back((p->y + m_r) / (2.0 * m_r));
            } else {
                v.insert(v.end(), {0.0, 0.0});
            }
        }
        // The mesh takes no normal, so its facing rests on the corner order alone. That order has
        // to agree with n even where the caller supplies n.
        if (m_mesh) m_part.AddMeshTriangle(a, b, c);
    }
    // An axis-aligned box, each face two triangles facing out.
    void Box(double x0, double x1, double y0, double y1, double z0, double z1)
    {
        // Corners 0 to 3 go round the z0 side and 4 to 7 lie above them at z1. The face table
        // winds outwards only while x0 < x1, y0 < y1 and z0 < z1; one reversed pair turns the
        // whole box inside out.
        const GLPoint p[8] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
                              {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
        const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                 {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 4, 7, 3}};
        for (const auto& f : faces) {
            Triangle(p[f[0]], p[f[1]], p[f[2]], false);
            Triangle(p[f[0]], p[f[2]], p[f[3]], false);
        }
    }
    // Quad a-b over c-d (a above c, b above d), normal (c - a) x (b - a).
    void Quad(const GLPoint& a, const GLPoint& b, const GLPoint& c, const GLPoint& d, bool textured)
    {
        // One normal, taken at corner a, serves both triangles. On a twisted band the four corners
        // need not lie in one plane, and a shared normal keeps the diagonal a-d from showing as a
        // crease.
        GLPoint n = Cross(c - a, b - a);
        n.Normalize();
        Triangle(a, c, d, n, textured);
        Triangle(a, d, b, n, textured);
    }
    // The band between two rings (same angles): outward true faces away from
    // the axis.
    void Tube(const Ring& ring, double rTop, double zTop, double rLow, double zLow, bool outward)
    {
        for (int j = 0; j < ring.Size(); ++j) {
            const GLPoint u = ring.At(j, rTop, zTop), v = ring.At(j + 1, rTop, zTop);
            const GLPoint l = ring.At(j, rLow, zLow), m = ring.At(j + 1, rLow, zLow);
            // Swapping left and right in both pairs reverses the winding and the normal together.
            // The bore uses this to face the axis while the hub wall faces away from it.
            if (outward)
                Quad(u, v, l, m, false);
            else
                Quad(v, u, m, l, false);
        }
    }
    // Joins each outline edge to the ring arc between the same polar angles;
    // up: the face looks towards +z.
    void EndFace(const std::vector<GLPoint>& outline, const Ring& ring, double radius, double z,
                 bool up)
    {
        // Each outline edge a-b gives one triangle to the ring point at b, then a fan from a over
        // the arc back to the ring point at a. The outline's angles must have been given to the
        // ring, or the arc would begin and end beside the corners.
        const int n = static_cast<int>(outline.size());
        for (int i = 0; i < n; ++i) {
            const GLPoint& a = outline[static_cast<std::size_t>(i)];
            const GLPoint& b = outline[static_cast<std::size_t>((i + 1) % n)];
            const int ia = ring.IndexOf(PolarAngle(a));
            const int ib = ring.IndexOf(PolarAngle(b));
            // The short way round: an outline that turns back a little still
            // closes, if not flat.
            int steps = ((ib - ia) % ring.Size() + ring.Size()) % ring.Size();
            int dir = 1;
            if (steps > ring.Size() / 2) {
                steps = ring.Size() - steps;
                dir = -1;
            }
            auto tri = [&](const GLPoint& p, const GLPoint& q, const GLPoint& r) {
                // Walking the ring backwards mirrors the triangles, so the corner order is swapped
                // when exactly one of the two holds: a backward step or a downward face.
                if ((dir > 0) == up)
                    Triangle(p, q, r);
                else
                    Triangle(p, r, q);
            };
            tri(a, b, ring.At(ib, radius, z));
            // If both corners have the same ring index, steps is 0 and the triangle above is the
            // whole join. The index may leave the range on either side, which Ring::At wraps.
            for (int k = steps; k > 0; --k)
                tri(a, ring.At(ia + dir * k, radius, z), ring.At(ia + dir * (k - 1), radius, z));
        }
    }
    // A flat ring between two radii at one height.
    void Annulus(const Ring& ring, double rIn, double rOut, double z, bool up)
    {
        // Passing the same ring, radius and height as the neighbouring Tube or EndFace gives
        // identical edge points, so the surfaces meet without gaps.
        for (int j = 0; j < ring.Size(); ++j) {
            const GLPoint a = ring.At(j, rOut, z), b = ring.At(j + 1, rOut, z);
            const GLPoint c = ring.At(j, rIn, z), d = ring.At(j + 1, rIn, z);
            if (up) {
                Triangle(a, b, d, false);
                Triangle(a, d, c, false);
            } else {
                Triangle(a, d, b, false);
                Triangle(a, c, d, false);
            }
        }
    }
    // Bands between successive outlines (outer first), as the flanks.
    void Flanks(const std::vector<std::vector<GLPoint>>& edges)
    {
        // The outlines must have equal point counts, because low is indexed with the count of up.
        // Fewer than two outlines give no band. The flanks face outwards when the outline runs
        // counter-clockwise and each outline lies below the one before it.
        for (std::size_t k = 0; k + 1 < edges.size(); ++k) {
            const std::vector<GLPoint>& up = edges[k];
            const std::vector<GLPoint>& low = edges[k + 1];
            const std::size_t n = up.size();
            for (std::size_t i = 0; i < n; ++i) {
                const GLPoint& u = up[i];
                const GLPoint& v = up[(i + 1) % n];
                const GLPoint& l = low[i];
                const GLPoint& m = low[(i + 1) % n];
                GLPoint normal = Cross(l - u, v - u);
                normal.Normalize();
                Triangle(u, l, m, normal, true);
                Triangle(u, m, v, normal, true);
            }
        }
    }

private:
    GearSolid& m_part;
    double m_r;
    bool m_mesh;
};

namespace {

// Gives the angles that a Ring needs to hold before EndFace can join this outline to it.
std::vector<double> AnglesOf(const std::vector<GLPoint>& outline)
{
    std::vector<double> out;
    out.reserve(outline.size());
    for (const GLPoint& p : outline) out.push_back(PolarAngle(p));
    return out;
}

void Append(std::vector<double>& to, const std::vector<double>& from)
{
    to.insert(to.end(), from.begin(), from.end());
}

}  // namespace

void GearSolid::ResetMesh()
{
    // Only the counts go back to zero. The mesh arrays and their capacities stay, so the next
    // build of this part reuses the memory.
    m_meshTriangleCount = 0;
    m_meshVertexCount = 0;
    m_listVertices.clear();
}

// Corners are not shared: each triangle adds three vertices and one index triple, so the vertex
// count stays three times the triangle count. The arrays are made at the first triangle.
void GearSolid::AddMeshTriangle(const GLPoint& a, const GLPoint& b, const GLPoint& c)
{
    if (!m_meshTriangles) {
        m_meshTriangleCapacity = kMeshStart;
        m_meshTriangles = new std::int32_t[static_cast<std::size_t>(kMeshStart) * 3];
    }
    if (!m_meshVertices) {
        m_meshVertexCapacity = kMeshStart;
        m_meshVertices = new double[static_cast<std::size_t>(kMeshStart) * 3];
    }
    // Runs before writing and keeps at least 100 entries free, far more than the three vertices of
    // one triangle. The vertex array of 50000 first grows at a count of 49902, where 98 are left,
    // and becomes 75000. The pointer is taken by reference because the data moves.
    auto grow = [](auto*& data, std::int32_t& capacity, std::int32_t count, int width) {
        if (capacity - count >= kMeshSlack) return;
        using T = std::remove_reference_t<decltype(*data)>;
        T* bigger = new T[static_cast<std::size_t>(capacity + kMeshStep) * width];
        std::memcpy(bigger, data, sizeof(T) * static_cast<std::size_t>(count) * width);
        delete[] data;
        data = bigger;
        capacity += kMeshStep;
    };
    grow(m_meshTriangles, m_meshTriangleCapacity, m_meshTriangleCount, 3);
    grow(m_meshVertices, m_meshVertexCapacity, m_meshVertexCount, 3);
    const std::int32_t v = m_meshVertexCount;
    for (const GLPoint* p : {&a, &b, &c}) {
        double* out = m_meshVertices + static_cast<std::size_t>(m_meshVertexCount) * 3;
        out[0] = p->x;
        out[1] = p->y;
        out[2] = p->z;
        ++m_meshVertexCount;
    }
    // The write position is worked out after the growth above, since a pointer taken earlier could
    // lead into the deleted array.
    std::int32_t* t = m_meshTriangles + static_cast<std::size_t>(m_meshTriangleCount) * 3;
    t[0] = v;
    t[1] = v + 1;
    t[2] = v + 2;
    ++m_meshTriangleCount;
}

// Takes radians, which are turned into degrees for Rotate. Any index wraps round the outline, but
// the outline must not be empty because the count is a divisor. The scale acts on the radius only;
// z comes back as stored and callers add the band's height to it.
GLPoint GearSolid::BevelOutlinePoint(double angle, double scale, int index)
{
    const int n = m_altOutline.GetSize();
    GLPoint p = m_altOutline[((index % n) + n) % n];
    p.Rotate(angle / kDegree, GLPoint(0.0, 0.0));
    const double a = std::atan2(p.y, p.x);
    const double r = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z) * scale;
    return {r * std::cos(a), r * std::sin(a), p.z, 0.0};
}

double GearSolid::HelixTwistAt(double h) const
{
    const double t = m_profile.m_thickness;
    // The helix angle is in degrees here and has no further effect above 45.
    const double f = std::min(m_helixAngle / 45.0, 1.0);
    // The sine is 0 at both end faces and 1 at mid-thickness, so the twist swells in the middle
    // and returns. With t = 10, a pitch diameter of 40 and 45 degrees, the middle turns by
    // atan(0.25) = 0.245 radians. Thickness and pitch diameter must not be zero.
    double twist = std::atan(std::sin((t / 2.0 + h) / t * kPi) * t * f / m_profile.m_pitchDiameter);
    if (m_helixHand == 1) twist = -twist;
    return twist;
}

bool GearSolid::BuildHelicalList()
{
    if (m_outline.GetSize() < 4) return false;
    ResetMesh();
    const double pd = m_profile.m_pitchDiameter;
    const double t = m_profile.m_thickness;
    m_altOutline.RemoveAll();
    // Points closer than a thousandth of the pitch circumference to the last kept point are
    // dropped, 0.314 for a pitch diameter of 100. The first point always stays. This thins out
    // sliver flanks, which would otherwise be repeated in each band.
    const double minStep = kPi * pd / 1000.0;
    for (int i = 0; i < m_outline.GetSize(); ++i) {
        const GLPoint& p = m_outline[i];
        if (i > 0 && !(p.Distance(m_altOutline[m_altOutline.GetSize() - 1]) > minStep)) continue;
        m_altOutline.Add(p);
        // The box is only widened here, never reset, so limits set earlier remain in force.
        m_boxMinX = std::min(m_boxMinX, p.x);
        m_boxMaxX = std::max(m_boxMaxX, p.x);
        m_boxMinY = std::min(m_boxMinY, p.y);
        m_boxMaxY = std::max(m_boxMaxY, p.y);
    }
    if (m_altOutline.GetSize() < 3) return false;
    // This is the turn in radians from one face to the other, 2 * t * tan(angle) / pitch diameter.
    // At 20 degrees, t = 10 and a diameter of 40 it is 0.182. m_helicalTwist is stored per unit of
    // thickness and before the hand changes the sign.
    double total = std::tan(m_helixAngle * kDegree) * t / (kPi * pd) * kTwoPi;
    m_profile.m_helicalTwist = t != 0.0 ? total / t : 0.0;
    if (m_helixHand == 1) total = -total;
    const bool knuckle = m_profile.m_knuckle == 1;
    auto twistAt = [&](int k) {
        // The two ends are set to exactly 0, as kPi is not quite pi and the sine would leave a
        // tiny turn. A plain helix instead runs from +total / 2 at the top to -total / 2 at the
        // bottom, leaving the middle unturned.
        if (knuckle) return (k == 0 || k == kBands) ? 0.0 : HelixTwistAt(t / 2.0 - k * t / kBands);
        return total / 2.0 - k * total / kBands;
    };
    const int n = m_altOutline.GetSize();
    // 25 bands need 26 outlines, the first at the top face and the last at the bottom.
    std::vector<std::vector<GLPoint>> edges(kBands + 1);
    std::vector<double> angles;
    for (int k = 0; k <= kBands; ++k) {
        const double z = t / 2.0 - k * t / kBands;
        const double twist = twistAt(k);
        for (int i = 0; i < n; ++i) {
            GLPoint p = BevelOutlinePoint(twist, 1.0, i);
            p.z += z;
            edges[static_cast<std::size_t>(k)].push_back(p);
        }
    }
    // Only the first and last outlines border an end face, so the angles of the outlines between
    // them are not needed in the ring.
    Append(angles, AnglesOf(edges.front()));
    Append(angles, AnglesOf(edges.back()));
    const Ring ring(0.01, angles);
    const double bore = m_profile.m_shaftDiameter / 2.0;
    ListWriter w(*this);
    w.Flanks(edges);
    // The bore: first the ring at the top face's height, then the bottom's.
    w.Tube(ring, bore, edges.front()[0].z, bore, edges.back()[0].z, false);
    w.EndFace(edges.front(), ring, bore, edges.front()[0].z, true);
    w.EndFace(edges.back(), ring, bore, edges.back()[0].z, false);
    m_listSolidMode = tessarina::GetServices().IsSolidMode();
    m_listMissing = true;
    return true;
}

// The steps build on each other: cone angle, then cone distance, then face width and the rest. For
// a 90 degree shaft angle, 20 teeth against 40 and a pitch diameter of 40, the cone angle is
// atan(1 / 2) = 26.57 degrees and the distance 44.72.
void GearSolid::ComputeBevelGeometry()
{
    GearProfileBlock& b = m_profile;
    const double sigma = b.m_shaftAngle * kPi / 180.0;
    b.m_pitchConeAngle =
        std::atan(std::sin(sigma) / (std::cos(sigma) + b.m_mateTeeth / b.m_teethCopy));
    b.m_coneDistance = b.m_pitchDiameter / (2.0 * std::sin(b.m_pitchConeAngle));
    // The limit of 0.9 keeps the teeth short of the cone's apex, so m_bevelRatio, the size of the
    // inner end relative to the outer, does not fall below 0.1.
    b.m_faceWidth = std::min(0.9 * b.m_coneDistance, b.m_thickness);
    b.m_dedendumAngle = std::atan(b.m_dedendum / b.m_coneDistance);
    b.m_addendumAngle = std::atan(b.m_addendum / b.m_coneDistance);
    b.m_rootAngle = b.m_pitchConeAngle - b.m_dedendumAngle;
    b.m_bevelOutsideDiameter =
        b.m_pitchDiameter + 2.0 * b.m_addendum * std::cos(b.m_pitchConeAngle);
    b.m_bevelRatio = 1.0 - b.m_faceWidth / b.m_coneDistance;
}

// Tilts the flat outline about the pitch circle by the pitch cone angle, so ComputeBevelGeometry
// has to run first. With a pitch radius of 20 and 30 degrees, a tip at radius 22 has u = -2 and
// moves to radius 21.73 and z = -1. Points on the pitch circle stay where they are.
void GearSolid::BevelProjectOutline()
{
    const double pr = m_profile.m_pitchDiameter / 2.0;
    const double d = m_profile.m_pitchConeAngle;
    m_altOutline.RemoveAll();
    for (const GLPoint& p : m_outline) {
        const double theta = std::atan2(p.y, p.x);
        const double u = pr - std::sqrt(p.x * p.x + p.y * p.y);
        const double r = pr - u * std::cos(d);
        m_altOutline.Add(GLPoint(r * std::cos(theta), r * std::sin(theta), u * std::sin(d), 0.0));
    }
}

// Gives the turn in radians of the outline at a step from the outer edge (0) to the inner edge
// (steps). The tooth trace is an arc of radius R about P = (px, py), with the cone's apex at the
// origin; steps must not be zero.
double GearSolid::SpiralOffset(int step, int steps, double psi) const
{
    if (m_profile.m_spiral == 0) return 0.0;
    const double R = m_profile.m_coneDistance;
    const double F = m_profile.m_faceWidth;
    const double px = R * std::cos(psi + kPi), py = R * std::sin(psi + kPi) + R - F / 2.0;
    const double d = std::sqrt(px * px + py * py);
    // The direction, seen from P, of the trace point at distance rho from the apex:
    // circle (apex, rho) against circle (P, R), the crossing on the upper side.
    auto direction = [&](double rho) {
        if (d == 0.0) return 0.0;
        const double a = (rho * rho - R * R + d * d) / (2.0 * d);
        // If rounding or the proportions keep the circles from meeting, the root would be
        // negative. The clamp then takes the point on the line through both centres instead of
        // giving NaN.
        const double h = std::sqrt(std::max(0.0, rho * rho - a * a));
        const double mx = a * px / d, my = a * py / d;
        double x = mx - h * py / d, y = my + h * px / d;
        const double x2 = mx + h * py / d, y2 = my - h * px / d;
        if (y2 > y) {
            x = x2;
            y = y2;
        }
        return std::atan2(y - py, x - px);
    };
    const double a0 = direction(R), a1 = direction(R - F);
    // The angle along the arc is divided evenly, from the crossing at distance R to the one at R -
    // F.
    const double dir = a0 - (a0 - a1) * step / steps;
    // R * cos(dir) + px is the trace point's sideways distance x, and the rest turns it into an
    // angle on the pitch circle, 2 * x / pitch diameter. With x = 2 and a diameter of 40 the turn
    // is 0.1.
    double offset = (R * std::cos(dir) + px) / (kPi * m_profile.m_pitchDiameter) * kTwoPi;
    if (m_profile.m_spiralHand == 1) offset = -offset;
    return offset;
}

bool GearSolid::BuildBevelList()
{
    if (m_outline.GetSize() < 4) return false;
    ResetMesh();
    // The order matters: the projection reads the cone angle set here, and the bands below read
    // the cone distance and face width.
    ComputeBevelGeometry();
    BevelProjectOutline();
    const GearProfileBlock& b = m_profile;
    m_helixAngle = kSpiralAngle;
    // m_spiral 2 has psi = 0 but still follows the curved trace; only m_spiral 0 makes
    // SpiralOffset return 0 and leaves the teeth straight.
    const double psi = (b.m_spiral != 0 && b.m_spiral != 2) ? kSpiralAngle : 0.0;
    m_profile.m_bevelTurn = b.m_spiral != 0 ? -SpiralOffset(0, kBevelBands, psi) : 0.0;
    m_profile.m_bevelShaftEnd = 1.0;
    m_profile.m_bevelShaftStart = 5.0;
    const double delta = b.m_pitchConeAngle;
    const double R = b.m_coneDistance;
    const double F = b.m_faceWidth;
    const double depth = F * std::cos(delta);
    const double inner = 1.0 - F / R;
    const int n = m_altOutline.GetSize();
    std::vector<std::vector<GLPoint>> edges(kBevelBands + 1);
    for (int k = 0; k <= kBevelBands; ++k) {
        const double z = -depth * k / kBevelBands;
        // Each band shrinks linearly with the distance to the apex. With F = 10 and R = 44.72 the
        // middle band has scale 0.888 and the last 0.776, which equals inner.
        const double scale = 1.0 - (F / R) * k / kBevelBands;
        const double turn = SpiralOffset(k, kBevelBands, psi);
        for (int i = 0; i < n; ++i) {
            GLPoint p = BevelOutlinePoint(turn, scale, i);
            p.z += z;
            edges[static_cast<std::size_t>(k)].push_back(p);
        }
    }
    const double rootR = b.m_pitchDiameter / 2.0 - b.m_dedendum * std::cos(delta);
    const double zr = std::fabs(std::sin(delta) * (b.m_pitchDiameter - b.m_rootDiameter) / 2.0);
    const double h = std::fabs(std::sin(delta) * (b.m_pitchDiameter / 2.0 - b.m_outsideRadius));
    const double hubR = rootR / 1.4;
    const double bore = b.m_shaftDiameter / 2.0;
    std::vector<double> angles = AnglesOf(edges.front());
    Append(angles, AnglesOf(edges.back()));
    const Ring ring(0.01, angles);
    ListWriter w(*this);
    w.Flanks(edges);
    // From here the surface is closed piece by piece: outer teeth to the root circle, flat ring to
    // the hub, hub wall, hub top, then the inner end and the bore. Each call repeats the radius
    // and height where its neighbour stops, so changing one value means changing both.
    w.EndFace(edges.front(), ring, rootR, zr, true);
    w.Annulus(ring, hubR, rootR, zr, true);
    w.Tube(ring, hubR, zr + h, hubR, zr, true);
    w.Annulus(ring, bore, hubR, zr + h, true);
    const double innerZ = zr - depth;
    w.EndFace(edges.back(), ring, rootR * inner, innerZ, false);
    w.Tube(ring, bore, zr + h, bore, innerZ, false);
    w.Annulus(ring, bore, rootR * inner, innerZ, false);
    m_listSolidMode = tessarina::GetServices().IsSolidMode();
    m_listMissing = true;
    return true;
}

void GearSolid::BuildHandleList()
{
    // Only the display vertices are cleared, and the writer is told to leave the export mesh
    // alone, so no handle triangles are entered there.
    m_listVertices.clear();
    const double S = m_shaftDiameter;
    const double r = m_profile.m_outsideRadius;
    ListWriter w(*this, false);
    w.Box(-S, r, -0.625 * S, 0.625 * S, 0.0, S / 2.0);
    // The knob has radius S and its centre lies S / 2 before the arm's end. With S = 4 and r = 30
    // the arm runs from x = -4 to 30 and is 2 thick, while the knob stands at x = 28 and is 16
    // high.
    const double kx = r - S / 2.0;
    const GLPoint top(kx, 0.0, 4.0 * S), bottom(kx, 0.0, 0.0);
    for (double a = 0.0; a <= kTwoPi; a += 0.1) {
        // The last quad ends on the first one's edge, so the knob is closed.
        const double b = a + 0.1 >= kTwoPi ? 0.0 : a + 0.1;
        const GLPoint u(kx + S * std::cos(a), S * std::sin(a), 4.0 * S);
        const GLPoint v(kx + S * std::cos(b), S * std::sin(b), 4.0 * S);
        const GLPoint l(kx + S * std::cos(a), S * std::sin(a), 0.0);
        const GLPoint m(kx + S * std::cos(b), S * std::sin(b), 0.0);
        w.Quad(u, v, l, m, false);
        w.Triangle(top, u, v, false);
        // The knob stands out of the arm: its foot is closed as well.
        w.Triangle(bottom, m, l, false);
    }
    m_listMissing = true;
}

void GearSolid::BuildPendulumList()
{
    m_listVertices.clear();
    const double hole = m_profile.m_escapeGeometry[9];
    const double a = 1.25 * hole;
    // The rod hangs along -y and the bob's centre is at its lower end. With hole = 8 and an
    // outside radius of 200 the rod is 10 wide, the bob sits at y = -208 and its radius is 30.
    const double length = m_profile.m_outsideRadius + hole;
    ListWriter w(*this, false);
    w.Box(-a / 2.0, a / 2.0, -length, 1.25 * m_shaftDiameter, 0.0, m_profile.m_thickness);
    // The bob, as a quadric sphere is cut: slices round z, stacks from the top
    // pole down, smooth normals and the sphere's own texture coordinates.
    constexpr int kSlices = 25, kStacks = 25;
    const double radius = 3.0 * a;
    // Writes the same eight doubles as ListWriter, but directly, since its triangles carry one
    // flat normal each. Slice 25 takes the angle of slice 0 so that the seam closes exactly, yet
    // keeps the texture coordinate 1 so that the image does not run backwards there.
    auto vertex = [&](int stack, int slice) {
        const double rho = M_PI * stack / kStacks;
        const double theta = 2.0 * M_PI * (slice % kSlices) / kSlices;
        // The poles exactly on the axis (no -0 either), so that their fans close.
        const bool pole = stack == 0 || stack == kStacks;
        const double nx = pole ? 0.0 : std::sin(rho) * std::cos(theta);
        const double ny = pole ? 0.0 : std::sin(rho) * std::sin(theta);
        const double nz = stack == kStacks ? -1.0 : std::cos(rho);
        m_listVertices.insert(
            m_listVertices.end(),
            {radius * nx, radius * ny - length, radius * nz, nx, ny, nz,
             static_cast<double>(slice) / kSlices, 1.0 - static_cast<double>(stack) / kStacks});
    };
    for (int i = 0; i < kStacks; ++i)
        for (int j = 0; j < kSlices; ++j) {
            // Quad (i, j) (i + 1, j) (i + 1, j + 1) (i, j + 1) faces out; at
            // the poles one of its triangles has no area and is left out.
            if (i != kStacks - 1) {
                vertex(i, j);
                vertex(i + 1, j);
                vertex(i + 1, j + 1);
            }
            if (i != 0) {
                vertex(i, j);
                vertex(i + 1, j + 1);
                vertex(i, j + 1);
            }
        }
    g_Mechanism.m_hasPendulum = true;
    m_listMissing = true;
}
