// Helical and bevel parts tessellated without GL: the bands, the bevel
// geometry and the export mesh that the STL and DXF outputs read.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "older/engine/GearSolid.h"
#include "older/engine/MechanismEngine.h"
#include "platform/testing/OutsideCheck.h"
#include "platform/testing/TempDir.h"

namespace {

// Builds parts from a synthetic outline and checks the triangles they produce, first by their own
// topology and then through the admesh program. A part gets its fields set, then a build call
// fills its display list and, for helical and bevel parts, the export mesh. Two converters turn
// either store into corner triples, which one shared check welds and tests for closure and outward
// facing. Measures are compared with formulas worked out again in the tests, so a changed rule in
// the engine shows up here as a number. The pendulum build also sets a flag in the global
// mechanism.
constexpr double kPi = 3.1415926538;

// A wavy, star-shaped outline standing for a toothed one.
std::unique_ptr<GearSolid> WavyPart(double pitchDiameter, int points, double thickness)
{
    auto part = std::make_unique<GearSolid>();
    const double r = pitchDiameter / 2.0;
    // The first point is not repeated at the end, so the closing edge from the last point to the
    // first is implied.
    for (int i = 0; i < points; ++i) {
        const double a = 2.0 * M_PI * i / points;
        // Twenty waves of 5% of the pitch diameter: for a diameter of 40 the radius runs between
        // 18 and 22. The lower bound agrees with the root diameter of 36 set below.
        const double rho = r + 0.05 * pitchDiameter * std::sin(20.0 * a);
        part->m_outline.Add(GLPoint(rho * std::cos(a), rho * std::sin(a), 0.0, 0.0));
    }
    part->m_profile.m_pitchDiameter = pitchDiameter;
    part->m_profile.m_outsideRadius = r * 1.05;
    part->m_profile.m_rootDiameter = pitchDiameter * 0.9;
    part->m_profile.m_thickness = thickness;
    part->m_profile.m_shaftDiameter = pitchDiameter / 6.0;
    return part;
}

using Triangle = std::array<GLPoint, 3>;

// Every directed edge of the welded triangles is met once, and its reverse
// once: the surface is closed and all its triangles face the same way.
void ExpectClosedSurface(const std::vector<Triangle>& triangles)
{
    // A fatal assertion in a helper leaves only the helper; the calling test runs on.
    ASSERT_FALSE(triangles.empty());
    std::map<std::array<double, 3>, int> ids;
    // Welds corners by exact coordinates, with no tolerance: two corners that differ in the last
    // bit get separate numbers and leave their edges open. A new point takes the current map size
    // as its number, and a known point keeps its old one because emplace does not overwrite.
    auto id = [&](const GLPoint& p) {
        return ids.emplace(std::array<double, 3>{p.x, p.y, p.z}, static_cast<int>(ids.size()))
            .first->second;
    };
    std::map<std::pair<int, int>, int> edges;
    std::set<std::array<int, 3>> seen;
    int degenerate = 0;
    double volume = 0.0;  // positive when the triangles face outwards
    for (std::size_t t = 0; t < triangles.size(); ++t) {
        const GLPoint &pa = triangles[t][0], &pb = triangles[t][1], &pc = triangles[t][2];
        const int a = id(pa), b = id(pb), c = id(pc);
        // Signed volume of the tetrahedron from the origin to the triangle; on a closed surface
        // the sum is the enclosed volume, wherever the origin lies. Corners (1,0,0), (0,1,0),
        // (0,0,1) give 1/6, and swapping two of them gives -1/6.
        volume += Dot(pa, Cross(pb, pc)) / 6.0;
        // Collapsed triangles are counted but kept out of the edge table, where an edge from a
        // point to itself would blur the result.
        if (a == b || b == c || a == c) {
            ++degenerate;
            continue;
        }
        // Sorting makes the key independent of first corner and direction: 5,2,9 and 9,2,5 both
        // become 2,5,9. A triangle lying on its own reversed copy is caught only here, since the
        // edges of such a pair match perfectly.
        std::array<int, 3> key{a, b, c};
        std::sort(key.begin(), key.end());
        EXPECT_TRUE(seen.insert(key).second) << "triangle entered twice: " << t;
        ++edges[{a, b}];
        ++edges[{b, c}];
        ++edges[{c, a}];
    }
    EXPECT_EQ(degenerate, 0);
    EXPECT_GT(volume, 0.0);
    int open = 0, doubled = 0;
    // Neighbours facing the same way cross their common edge in opposite directions, one as 0 to 1
    // and the other as 1 to 0. If one is flipped, 0 to 1 is met twice and 1 to 0 is missing, so
    // the edge counts as both doubled and open.
    for (const auto& [e, n] : edges) {
        if (n > 1) ++doubled;
        const auto back = edges.find({e.second, e.first});
        if (back == edges.end() || back->second != n) ++open;
    }
    EXPECT_EQ(open, 0);
    EXPECT_EQ(doubled, 0);
}

std::vector<Triangle> MeshTriangles(const GearSolid& part)
{
    std::vector<Triangle> out;
    for (int t = 0; t < part.m_meshTriangleCount; ++t) {
        // Three indices per triangle, and below three doubles per vertex; widening to size_t
        // before multiplying keeps large meshes from overflowing int.
        const std::int32_t* tri = part.m_meshTriangles + static_cast<std::size_t>(t) * 3;
        Triangle k;
        for (int i = 0; i < 3; ++i) {
            const double* p = part.m_meshVertices + static_cast<std::size_t>(tri[i]) * 3;
            k[static_cast<std::size_t>(i)] = GLPoint(p[0], p[1], p[2]);
        }
        out.push_back(k);
    }
    return out;
}

// The triangles of a part's display list, as the next draw compiles them.
std::vector<Triangle> ListTriangles(const GearSolid& part)
{
    std::vector<Triangle> out;
    const std::vector<double>& v = part.m_listVertices;
    // A list vertex takes eight doubles, position first and normal from the fourth, so a triangle
    // takes 24. The bound ignores an incomplete tail instead of reading past the end.
    for (std::size_t i = 0; i + 24 <= v.size(); i += 24)
        out.push_back({GLPoint(v[i], v[i + 1], v[i + 2]), GLPoint(v[i + 8], v[i + 9], v[i + 10]),
                       GLPoint(v[i + 16], v[i + 17], v[i + 18])});
    return out;
}

// Checks the export mesh for closure and the display list for length only: both must hold the same
// number of triangles. It reads what the latest build left in the part, so call it after building.
void ExpectClosedAndOriented(const GearSolid& part)
{
    ASSERT_GT(part.m_meshTriangleCount, 0);
    for (int t = 0; t < part.m_meshTriangleCount; ++t) {
        const std::int32_t* tri = part.m_meshTriangles + static_cast<std::size_t>(t) * 3;
        // Triangle 2 must use vertices 6, 7 and 8. As corners are stored apart, neighbours can be
        // found only by position, which is why the closure check welds them first.
        EXPECT_EQ(tri[0], 3 * t);  // vertices are never shared
        EXPECT_EQ(tri[1], 3 * t + 1);
        EXPECT_EQ(tri[2], 3 * t + 2);
    }
    ExpectClosedSurface(MeshTriangles(part));
    EXPECT_EQ(static_cast<int>(part.m_listVertices.size()), part.m_meshTriangleCount * 3 * 8);
}

}  // namespace

TEST(HelicalMesh, StraightBandsWithoutHelixAngleAndAClosedMesh)
{
    auto part = WavyPart(40.0, 360, 10.0);
    part->m_helical = true;
    ASSERT_TRUE(part->Build());
    // Set after a build that filled the list; the refused build in TooFewPointsBuildNothing leaves
    // it false.
    EXPECT_TRUE(part->m_listMissing);
    EXPECT_EQ(part->m_profile.m_helicalTwist, 0.0);
    ExpectClosedAndOriented(*part);
    // No twist: every flank vertex lies over a point of the thinned outline.
    std::set<std::pair<double, double>> outline;
    for (const GLPoint& p : part->m_altOutline) outline.insert({p.x, p.y});
    int flank = 0, off = 0;
    const int n = part->m_altOutline.GetSize();
    // Covers 25 bands of two triangles per outline edge, three vertices each: 54,000 vertices if
    // the thinned outline has 360 points. This relies on the flanks standing first in the list,
    // ahead of the faces and the bore.
    for (int v = 0; v < 25 * 2 * n * 3; ++v, ++flank) {
        const double* p = &part->m_listVertices[static_cast<std::size_t>(v) * 8];
        const GLPoint q(p[0], p[1]);
        bool near = false;
        for (const GLPoint& o : part->m_altOutline) near = near || q.Distance2D(o) < 1e-9;
        if (!near) ++off;
    }
    EXPECT_EQ(off, 0) << flank;
    EXPECT_EQ(part->m_profile.m_thickness, 10.0);
}

TEST(HelicalMesh, TwistPerLengthAndHand)
{
    auto part = WavyPart(40.0, 360, 10.0);
    part->m_helical = true;
    part->m_helixAngle = 30.0;
    part->m_helixHand = 1;
    ASSERT_TRUE(part->BuildHelicalList());
    // The flank shifts by tan(30°) * 10 = 5.77 over the width; divided by the circumference and
    // turned into radians this is about 0.289. The comparison below allows only a few units in the
    // last place, so the shortened pi constants cannot be swapped for M_PI.
    const double total = std::tan(30.0 * 0.01745329252111111) * 10.0 / (kPi * 40.0) * 6.2831853076;
    EXPECT_DOUBLE_EQ(part->m_profile.m_helicalTwist,
                     total / 10.0);  // the stored value keeps its sign
    ExpectClosedAndOriented(*part);
    // The top face of hand 1 is turned by -T/2: point 0 moved clockwise.
    const double* top = &part->m_listVertices[0];
    const double a0 = std::atan2(part->m_altOutline[0].y, part->m_altOutline[0].x);
    EXPECT_NEAR(std::atan2(top[1], top[0]) - a0, -total / 2.0, 1e-9);
}

TEST(HelicalMesh, KnuckleTwistIsZeroAtBothFacesAndLargestAtMidWidth)
{
    auto part = WavyPart(40.0, 360, 10.0);
    part->m_helical = true;
    part->m_helixAngle = 30.0;
    part->m_profile.m_knuckle = 1;
    ASSERT_TRUE(part->BuildHelicalList());
    ExpectClosedAndOriented(*part);
    EXPECT_NEAR(part->HelixTwistAt(-5.0), 0.0, 1e-10);
    EXPECT_NEAR(part->HelixTwistAt(5.0), 0.0, 1e-10);
    const double mid = part->HelixTwistAt(0.0);
    // atan(10 * 0.6667 / 40) is about 0.165 radians. Heights are measured from mid-width, so the
    // faces of this part lie at -5 and 5.
    EXPECT_NEAR(mid, std::atan(10.0 * (30.0 / 45.0) / 40.0), 1e-12);
    for (double h : {-4.0, -2.0, 1.0, 3.0}) EXPECT_LT(part->HelixTwistAt(h), mid);
    // Both faces lie on the untwisted outline.
    int faceVertices = 0;
    for (std::size_t v = 0; v < part->m_listVertices.size(); v += 8) {
        const double* p = &part->m_listVertices[v];
        // Keeps only face vertices near the rim. The outline never comes closer than 18 to the
        // axis while the bore has a radius of about 3.3, so the limit of 15 separates the two.
        if (std::fabs(std::fabs(p[2]) - 5.0) > 1e-12 || std::hypot(p[0], p[1]) < 15.0) continue;
        bool onOutline = false;
        for (const GLPoint& o : part->m_altOutline)
            onOutline = onOutline || GLPoint(p[0], p[1]).Distance2D(o) < 1e-9;
        EXPECT_TRUE(onOutline) << p[0] << " " << p[1] << " " << p[2];
        ++faceVertices;
    }
    // Without this the loop would also pass if the filter let no vertex through.
    EXPECT_GT(faceVertices, 0);
    part->m_helixHand = 1;
    // The hand is read when the twist is asked for, so changing it takes effect without another
    // build.
    EXPECT_DOUBLE_EQ(part->HelixTwistAt(0.0), -mid);
}

TEST(HelicalMesh, ExportMeshGrowsInSteps)
{
    auto part = WavyPart(100.0, 4000, 10.0);
    part->m_helical = true;
    part->m_helixAngle = 20.0;
    ASSERT_TRUE(part->BuildHelicalList());
    // More than 50,000 triangles force the mesh to grow past its first size. Capacities such as
    // 75,000 or 100,000 satisfy the step check that follows.
    EXPECT_GT(part->m_meshTriangleCount, 50000);
    EXPECT_EQ((part->m_meshTriangleCapacity - 50000) % 25000, 0);
    // Growth must come before the arrays are full: at least 100 free places remain at the end.
    EXPECT_GE(part->m_meshTriangleCapacity - part->m_meshTriangleCount, 100);
    EXPECT_GE(part->m_meshVertexCapacity - part->m_meshVertexCount, 100);
    EXPECT_EQ(part->m_meshVertexCount, 3 * part->m_meshTriangleCount);
    ExpectClosedAndOriented(*part);
    // A second build starts the mesh again.
    const int count = part->m_meshTriangleCount;
    // If the counts were not reset, the second build would append to the first and the total would
    // double.
    ASSERT_TRUE(part->BuildHelicalList());
    EXPECT_EQ(part->m_meshTriangleCount, count);
}

TEST(HelicalMesh, TooFewPointsBuildNothing)
{
    auto part = WavyPart(40.0, 3, 10.0);
    part->m_helical = true;
    EXPECT_FALSE(part->Build());
    EXPECT_FALSE(part->m_listMissing);
    // The same three points are tried again with the bevel flag alone, so both kinds of build are
    // seen to refuse them.
    part->m_profile.m_bevel = 1;
    part->m_helical = false;
    EXPECT_FALSE(part->Build());
}

TEST(BevelMesh, GeometryOfATwentyFortyPairAtRightAngles)
{
    auto part = WavyPart(40.0, 360, 8.0);
    // A reference into the part, so the checks after the build read the values it wrote there.
    GearProfileBlock& b = part->m_profile;
    b.m_bevel = 1;
    b.m_teethCopy = 20;
    b.m_mateTeeth = 40;
    b.m_shaftAngle = 90;
    b.m_addendum = 2.0;
    b.m_dedendum = 2.5;
    part->m_helixAngle = 12.0;
    ASSERT_TRUE(part->Build());
    const double sigma = 90 * kPi / 180.0;
    // The tooth ratio 40/20 gives the 2.0; at a right angle delta is atan(1/2), about 26.57
    // degrees. With the shortened pi the cosine is about 1e-10 instead of zero, hence the
    // tolerance in the next check.
    const double delta = std::atan(std::sin(sigma) / (std::cos(sigma) + 2.0));
    EXPECT_NEAR(delta, std::atan(0.5), 1e-9);
    EXPECT_DOUBLE_EQ(b.m_pitchConeAngle, delta);
    // 40 / (2 * 0.4472) is about 44.72, the distance from the cone's tip to the pitch circle along
    // the cone.
    const double R = 40.0 / (2.0 * std::sin(delta));
    EXPECT_DOUBLE_EQ(b.m_coneDistance, R);
    EXPECT_DOUBLE_EQ(b.m_faceWidth, 8.0);  // 0.9 R would be wider than the part
    EXPECT_DOUBLE_EQ(b.m_dedendumAngle, std::atan(2.5 / R));
    EXPECT_DOUBLE_EQ(b.m_addendumAngle, std::atan(2.0 / R));
    EXPECT_DOUBLE_EQ(b.m_rootAngle, delta - std::atan(2.5 / R));
    EXPECT_DOUBLE_EQ(b.m_bevelOutsideDiameter, 40.0 + 4.0 * std::cos(delta));
    // Size of the inner end relative to the outer one: (44.72 - 8) / 44.72 is about 0.82.
    EXPECT_DOUBLE_EQ(b.m_bevelRatio, 1.0 - 8.0 / R);
    // The build replaces the 12.0 given above, so a value put into this field beforehand does not
    // survive for a bevel, even a straight one.
    EXPECT_EQ(part->m_helixAngle, 0.6108652382388888);
    EXPECT_EQ(b.m_bevelTurn, 0.0);
    EXPECT_EQ(b.m_bevelShaftEnd, 1.0);
    EXPECT_EQ(b.m_bevelShaftStart, 5.0);
    ExpectClosedAndOriented(*part);

    // A thick part: the face width stops at 0.9 R.
    b.m_thickness = 100.0;
    // The geometry is worked out again from the new thickness: 0.9 * 44.72 is about 40.25, below
    // 100, so the cone now sets the limit.
    ASSERT_TRUE(part->BuildBevelList());
    EXPECT_DOUBLE_EQ(b.m_faceWidth, 0.9 * R);
}

TEST(BevelMesh, StraightAndSpiralBevelsAreClosed)
{
    for (int spiral : {0, 1, 2}) {
        for (int hand : {0, 1}) {
            auto part = WavyPart(40.0, 360, 8.0);
            GearProfileBlock& b = part->m_profile;
            b.m_bevel = 1;
            b.m_teethCopy = 20;
            b.m_mateTeeth = 40;
            b.m_shaftAngle = 90;
            b.m_addendum = 2.0;
            b.m_dedendum = 2.5;
            b.m_spiral = spiral;
            b.m_spiralHand = hand;
            ASSERT_TRUE(part->BuildBevelList());
            SCOPED_TRACE(testing::Message() << "spiral " << spiral << " hand " << hand);
            EXPECT_EQ(part->m_helixAngle, 0.6108652382388888);
            if (spiral == 0) {
                EXPECT_EQ(b.m_bevelTurn, 0.0);
            } else if (spiral == 1) {
                EXPECT_NE(b.m_bevelTurn, 0.0);
                EXPECT_NE(part->SpiralOffset(10, 10, 0.6108652382388888),
                          part->SpiralOffset(0, 10, 0.6108652382388888));
                // The hand mirrors the trace.
                b.m_spiralHand = 1 - hand;
                // The offset depends on the hand at the time of the call. The original hand must
                // be back before the second call, or both would give the same sign.
                const double other = part->SpiralOffset(3, 10, 0.6108652382388888);
                b.m_spiralHand = hand;
                EXPECT_DOUBLE_EQ(other, -part->SpiralOffset(3, 10, 0.6108652382388888));
            }
            ExpectClosedAndOriented(*part);
        }
    }
}

TEST(HandleList, ArmAndKnobMeasures)
{
    GearSolid handle;
    handle.m_kind = 8;
    handle.m_shaftDiameter = 2;
    handle.m_profile.m_outsideRadius = 10;
    handle.BuildHandleList();
    EXPECT_TRUE(handle.m_listMissing);
    EXPECT_EQ(handle.m_meshTriangleCount, 0);  // no export mesh for handles
    double minY = 1e9, maxY = -1e9, maxZ = -1e9, armTop = -1e9, minX = 1e9;
    for (std::size_t v = 0; v < handle.m_listVertices.size(); v += 8) {
        const double* p = &handle.m_listVertices[v];
        minX = std::min(minX, p[0]);
        maxZ = std::max(maxZ, p[2]);
        // Splits the vertices by x alone, so the arm's far end is left out as well; its near end
        // is enough to give width and top.
        if (p[0] < 5) {  // the arm, away from the knob
            minY = std::min(minY, p[1]);
            maxY = std::max(maxY, p[1]);
            armTop = std::max(armTop, p[2]);
        }
    }
    EXPECT_DOUBLE_EQ(maxY - minY, 2.5);
    EXPECT_DOUBLE_EQ(armTop, 1.0);
    EXPECT_DOUBLE_EQ(maxZ, 8.0);
    EXPECT_DOUBLE_EQ(minX, -2.0);
    // Arm and knob are separate shells. The check asks for matched edges, not for one connected
    // piece, so both pass together.
    ExpectClosedSurface(ListTriangles(handle));  // the knob closed at both ends
}

TEST(PendulumList, RodAndBobMeasuresAndAClosedSurface)
{
    GearSolid pendulum;
    pendulum.m_kind = 10;
    pendulum.m_shaftDiameter = 4;
    pendulum.m_profile.m_outsideRadius = 20;
    pendulum.m_profile.m_thickness = 3;
    pendulum.m_profile.m_escapeGeometry[9] = 2;  // the pivot hole
    // Cleared first because the mechanism is global and an earlier pendulum could have left the
    // flag set. It stays true after this test.
    g_Mechanism.m_hasPendulum = false;
    pendulum.BuildPendulumList();
    EXPECT_TRUE(g_Mechanism.m_hasPendulum);
    EXPECT_TRUE(pendulum.m_listMissing);
    EXPECT_EQ(pendulum.m_meshTriangleCount, 0);  // no export mesh for pendulums
    ExpectClosedSurface(ListTriangles(pendulum));
    // The rod 1.25 holes wide, from the bob's centre at -(r + hole) up past
    // the shaft; the bob three rod widths round, its normals pointing out.
    const double a = 2.5, length = 22.0, bob = 7.5;
    double rodMinX = 1e9, rodMaxX = -1e9, rodMaxY = -1e9, rodMaxZ = -1e9, bobMinZ = 1e9;
    int bobVertices = 0;
    for (std::size_t v = 0; v < pendulum.m_listVertices.size(); v += 8) {
        const double* p = &pendulum.m_listVertices[v];
        const GLPoint fromCentre(p[0], p[1] + length, p[2]);
        // Picks out the bob by its distance from the centre. The rod's lower corners lie
        // sqrt(1.25² + 3²) = 3.25 from that point and its top 27 above it, so neither is taken for
        // the bob.
        if (std::fabs(fromCentre.Length() - bob) < 1e-9) {
            ++bobVertices;
            bobMinZ = std::min(bobMinZ, p[2]);
            // For a unit normal the product reaches the full radius of 7.5 only if it points
            // straight out; a reversed one gives -7.5.
            EXPECT_NEAR(Dot(fromCentre, GLPoint(p[3], p[4], p[5])), bob, 1e-9);
            EXPECT_GE(p[6], 0.0);
            EXPECT_LE(p[7], 1.0);
            continue;
        }
        rodMinX = std::min(rodMinX, p[0]);
        rodMaxX = std::max(rodMaxX, p[0]);
        rodMaxY = std::max(rodMaxY, p[1]);
        rodMaxZ = std::max(rodMaxZ, p[2]);
    }
    // A grid of 25 by 25 cells with two triangles each, less one triangle per cell at both poles,
    // where a side shrinks to a point: 1,200 triangles, 3,600 vertices.
    EXPECT_EQ(bobVertices, (2 * 25 * 25 - 2 * 25) * 3);
    EXPECT_DOUBLE_EQ(bobMinZ, -bob);  // centred on the rod's back face
    EXPECT_DOUBLE_EQ(rodMinX, -a / 2);
    EXPECT_DOUBLE_EQ(rodMaxX, a / 2);
    EXPECT_DOUBLE_EQ(rodMaxY, 1.25 * 4);
    EXPECT_DOUBLE_EQ(rodMaxZ, 3.0);
}

namespace {

// The triangles as a binary STL file: 80 header bytes, the count, then per
// triangle its normal and corners in floats and two attribute bytes.
void WriteBinaryStl(const std::vector<Triangle>& triangles, const std::string& path)
{
    // The stream closes when the function returns, so the file is complete before admesh opens it.
    std::ofstream out(path, std::ios::binary);
    // The rest of the 80 bytes is filled with zeros. The text must not begin with "solid", which
    // readers take as the mark of the text form of STL.
    const char header[80] = "Tessarina part";
    out.write(header, sizeof header);
    const std::uint32_t count = static_cast<std::uint32_t>(triangles.size());
    // Written in the machine's own byte order, while STL expects little-endian, so this needs a
    // little-endian host.
    out.write(reinterpret_cast<const char*>(&count), 4);
    for (const Triangle& t : triangles) {
        // The normal follows from the corner order, so it agrees with the direction in which the
        // triangle is wound.
        GLPoint n = Cross(t[1] - t[0], t[2] - t[0]);
        n.Normalize();
        float values[12] = {static_cast<float>(n.x), static_cast<float>(n.y),
                            static_cast<float>(n.z)};
        for (int k = 0; k < 3; ++k) {
            values[3 + 3 * k] = static_cast<float>(t[static_cast<std::size_t>(k)].x);
            values[4 + 3 * k] = static_cast<float>(t[static_cast<std::size_t>(k)].y);
            values[5 + 3 * k] = static_cast<float>(t[static_cast<std::size_t>(k)].z);
        }
        // 48 bytes here and two below make the 50 bytes of an STL record. Writing them apart
        // avoids the padding a struct could add.
        out.write(reinterpret_cast<const char*>(values), sizeof values);
        const std::uint16_t attribute = 0;
        out.write(reinterpret_cast<const char*>(&attribute), 2);
    }
}

}  // namespace

// admesh reads what the outputs get: the export mesh of helical and bevel
// gears, and the lists of the handle and the pendulum, which have none.
TEST(PartMeshStl, AdmeshFindsClosedOrientedSolids)
{
    struct Case {
        const char* name;
        std::function<void(GearSolid&)> build;
        bool exportMesh;
        int parts;  // closed shells: the knob and the bob stand in their own
    };
    auto bevel = [](int spiral) {
        // Captures the number by value, because the returned function runs long after the outer
        // call has ended.
        return [spiral](GearSolid& g) {
            GearProfileBlock& b = g.m_profile;
            b.m_bevel = 1;
            b.m_teethCopy = 20;
            b.m_mateTeeth = 40;
            b.m_shaftAngle = 90;
            b.m_addendum = 2.0;
            b.m_dedendum = 2.5;
            b.m_spiral = spiral;
            ASSERT_TRUE(g.Build());
        };
    };
    const Case cases[] = {
        {"helical",
         [](GearSolid& g) {
             g.m_helical = true;
             g.m_helixAngle = 25.0;
             ASSERT_TRUE(g.Build());
         },
         true, 1},
        {"knuckle helical",
         [](GearSolid& g) {
             g.m_helical = true;
             g.m_helixAngle = 30.0;
             g.m_profile.m_knuckle = 1;
             ASSERT_TRUE(g.Build());
         },
         true, 1},
        {"straight bevel", bevel(0), true, 1},
        {"spiral bevel", bevel(1), true, 1},
        {"handle",
         [](GearSolid& g) {
             // The outside radius of 21 comes from WavyPart; only the kind and the shaft are set
             // here.
             g.m_kind = 8;
             g.m_shaftDiameter = 2;
             g.BuildHandleList();
         },
         false, 2},
        {"pendulum",
         [](GearSolid& g) {
             g.m_kind = 10;
             g.m_shaftDiameter = 4;
             g.m_profile.m_escapeGeometry[9] = 2;
             g.BuildPendulumList();
         },
         false, 2},
    };
    platform::testing::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto part = WavyPart(40.0, 360, 8.0);
        c.build(*part);
        // Handles and pendulums leave the export mesh empty, so their triangles must come from the
        // display list.
        const std::vector<Triangle> triangles =
            c.exportMesh ? MeshTriangles(*part) : ListTriangles(*part);
        ExpectClosedSurface(triangles);
        const std::string path = dir.path() + "/" + c.name + ".stl";
        WriteBinaryStl(triangles, path);
        std::string report;
        // With --exact, admesh joins only edges whose ends agree exactly, so a narrow gap is not
        // closed by tolerance. A failure here ends the test and skips the remaining cases.
        ASSERT_EQ(platform::testing::RunCapture({"admesh", "--exact", "--normal-directions", path},
                                                report),
                  0)
            << report;
        EXPECT_EQ(platform::testing::AdmeshFinal(report, "Number of facets"),
                  static_cast<int>(triangles.size()))
            << report;
        EXPECT_EQ(platform::testing::AdmeshFinal(report, "Number of parts"), c.parts) << report;
        // admesh mends what it can while reading, so a good exit status is not enough: each of
        // these repair counts must be zero.
        for (const char* zero : {"Edges fixed", "Facets reversed", "Backwards edges",
                                 "Total disconnected facets", "Facets removed", "Facets added"})
            EXPECT_EQ(platform::testing::AdmeshFinal(report, zero), 0) << zero << "\n" << report;
    }
}
