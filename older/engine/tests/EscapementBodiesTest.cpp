// The pawl, rocker, foot, claw and link bodies of escape wheels and
// crank-linked gears.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>

#include "older/engine/GearSolid.h"
#include "older/engine/MechanismEngine.h"
#include "older/engine/tests/RecordingServices.h"
#include "platform/solid/SolidBody.h"

namespace {

// The starting values are inverted, so the first vertex replaces them. A missing body keeps minZ
// above maxZ, no triangles and closed false, and so fails the checks instead of passing by
// accident.
struct Extent {
    double minZ = 1e9, maxZ = -1e9;
    int triangles = 0;
    bool closed = false;
    double minRadius = 1e9;  // of any vertex from the z axis
};

// The z extent of a body, its triangle count and whether every edge of the
// welded triangles is met once each way.
Extent Measure(const sgC3DObject* body)
{
    Extent e;
    const SG_ALL_TRIANGLES* t = body ? body->GetTriangles() : nullptr;
    if (!t) return e;
    e.triangles = t->nTr;
    std::map<std::array<double, 3>, int> ids;
    std::map<std::pair<int, int>, int> edges;
    for (int i = 0; i < t->nTr; ++i) {
        int v[3];
        for (int k = 0; k < 3; ++k) {
            const SG_POINT& p = t->allVertex[i * 3 + k];
            e.minZ = std::min(e.minZ, p.z);
            e.maxZ = std::max(e.maxZ, p.z);
            e.minRadius = std::min(e.minRadius, std::hypot(p.x, p.y));
            // Vertices are welded by exactly equal coordinates: emplace keeps the id of a point
            // already met, and a new point takes the next number. Points that differ by rounding
            // stay apart and make the body count as open.
            v[k] = ids.emplace(std::array<double, 3>{p.x, p.y, p.z}, static_cast<int>(ids.size()))
                       .first->second;
        }
        // Edges are stored with their direction, so triangle 0, 1, 2 adds 0-1, 1-2 and 2-0.
        for (int k = 0; k < 3; ++k) ++edges[{v[k], v[(k + 1) % 3]}];
    }
    e.closed = true;
    for (const auto& [edge, n] : edges) {
        const auto back = edges.find({edge.second, edge.first});
        // In a closed, evenly oriented surface the neighbour runs along the shared edge the other
        // way. A gap leaves no reverse edge, and a flipped triangle makes one direction occur
        // twice.
        if (n != 1 || back == edges.end() || back->second != 1) e.closed = false;
    }
    return e;
}

CArray<GLPoint> Square(double cx, double cy, double half)
{
    // The corners run counter-clockwise.
    CArray<GLPoint> c;
    for (const GLPoint& p : {GLPoint(cx - half, cy - half), GLPoint(cx + half, cy - half),
                             GLPoint(cx + half, cy + half), GLPoint(cx - half, cy + half)})
        c.Add(p);
    return c;
}

std::unique_ptr<GearSolid> EscapeWheel(int kind, int escapementKind, double depth)
{
    auto s = std::make_unique<GearSolid>();
    s->m_kind = kind;
    s->m_profile.m_escapementKind = escapementKind;
    s->m_profile.m_thickness = 3;
    s->m_profile.m_escapeGeometry[9] = 2;  // pivot holes of radius 1
    s->m_profile.m_escapeGeometry[10] = depth;
    s->m_pawlOutline = CircleOutline(5, 60);
    s->m_footOutline = CircleOutline(4, 60);
    s->m_clawOutline = CircleOutline(4, 60);
    // The square reaches 20 each way, so the pivots below, the farthest at (12, 8), lie well
    // inside it with their holes.
    s->m_rockerOutline = Square(0, 0, 20);
    for (const GLPoint& p :
         {GLPoint(0, 0), GLPoint(-10, 5), GLPoint(0, 0.5), GLPoint(10, 5), GLPoint(12, 8)})
        s->m_pivots.Add(p);
    return s;
}

}  // namespace

TEST(EscapementBodies, DepthRules)
{
    // A depth of 2000 is out of range for this wheel, so the thickness of 3 takes its place and
    // the pawl spans -1.5 to 1.5 about the wheel's middle plane.
    auto s = EscapeWheel(9, 1, 2000);
    s->BuildPawlSolid();
    EXPECT_EQ(s->m_profile.m_escapeGeometry[10], 3.0);  // the thickness, kept
    const Extent e = Measure(s->m_pawlSolid);
    EXPECT_NEAR(e.minZ, -1.5, 1e-9);
    EXPECT_NEAR(e.maxZ, 1.5, 1e-9);
    EXPECT_TRUE(e.closed);

    auto flat = EscapeWheel(9, 1, 0);
    flat->BuildPawlSolid();
    flat->BuildFootSolid();
    // Zero is not replaced by the thickness; it stays as it is and means that no body is built.
    EXPECT_EQ(flat->m_profile.m_escapeGeometry[10], 0.0);
    EXPECT_EQ(flat->m_pawlSolid, nullptr);
    EXPECT_EQ(flat->m_footSolid, nullptr);
}

TEST(EscapementBodies, GrahamPawlHasItsPivotHoleARatchetPawlNone)
{
    auto graham = EscapeWheel(9, 1, 2);
    auto ratchet = EscapeWheel(6, 0, 2);
    graham->BuildPawlSolid();
    ratchet->BuildPawlSolid();
    const Extent g = Measure(graham->m_pawlSolid), r = Measure(ratchet->m_pawlSolid);
    EXPECT_TRUE(g.closed && r.closed);
    // The radius is measured from the z axis, where the pawl's pivot lies, so a hole of diameter 2
    // brings the nearest vertex to 1. Without a hole only the outline's vertices at 5 remain.
    EXPECT_NEAR(g.minRadius, 1.0, 1e-6);  // the hole's wall
    EXPECT_NEAR(r.minRadius, 5.0, 1e-6);  // no wall inside its outline
}

TEST(EscapementBodies, RockerLayersLeaveOneDepthAboutTheWheel)
{
    auto s = EscapeWheel(9, 2, 2);
    s->BuildRockerSolids();
    s->BuildFootSolid();
    s->BuildClawSolid();
    const Extent low = Measure(s->m_rockerSolid), high = Measure(s->m_rockerSolid2);
    // With a depth of 2 the layers take -3 to -1 and 1 to 3, leaving -1 to 1 free between them.
    EXPECT_NEAR(low.minZ, -3.0, 1e-9);
    EXPECT_NEAR(low.maxZ, -1.0, 1e-9);
    EXPECT_NEAR(high.minZ, 1.0, 1e-9);
    EXPECT_NEAR(high.maxZ, 3.0, 1e-9);
    for (const sgC3DObject* body :
         {s->m_rockerSolid, s->m_rockerSolid2, s->m_footSolid, s->m_clawSolid}) {
        const Extent e = Measure(body);
        EXPECT_GT(e.triangles, 0);
        EXPECT_TRUE(e.closed);
    }
    // Too few pivot points: no rocker, no foot, and nothing read past the list.
    auto shortList = EscapeWheel(9, 2, 2);
    // The pivots are cut short after the outlines are filled in, so the missing points alone must
    // stop the build.
    shortList->m_pivots.SetSize(2);
    shortList->BuildRockerSolids();
    shortList->BuildFootSolid();
    EXPECT_EQ(shortList->m_rockerSolid, nullptr);
    EXPECT_EQ(shortList->m_footSolid, nullptr);
}

TEST(EscapementBodies, LinkWithoutATargetLiesInFront)
{
    auto s = std::make_unique<GearSolid>();
    s->m_profile.m_thickness = 4;
    s->m_profile.m_pitchDiameter = 40;
    // The tooth pitch is pi * 40 / 20 = 2 pi, and the eye radius is half of it.
    s->m_profile.m_teeth = 20;  // eye radius pi
    s->m_linkLength = 30;
    // This asks for the link behind the gear, but without a target it is overruled and the link
    // goes in front.
    s->m_linkInFront = false;
    s->m_linkTarget = -1;
    s->BuildLinkSolid();
    Extent e = Measure(s->m_pawlSolid);
    EXPECT_TRUE(e.closed);
    EXPECT_NEAR(e.minZ, 2.0, 1e-9);
    // The link starts on the gear's front face, at half the thickness of 4, and is half an eye
    // radius thick: 2 to about 3.57.
    EXPECT_NEAR(e.maxZ, 2.0 + 3.1415926538 / 2, 1e-9);

    // A real target behind the gear.
    GearSolid* other = new GearSolid;
    // The target is an index into this global list, so the new gear is reached as 0 only if the
    // list was empty before.
    g_Mechanism.m_parts.Add(other);
    // The first link is deleted and its pointer cleared before the second build, so the next
    // measurement cannot see the old body.
    sgCObject::DeleteObject(s->m_pawlSolid);
    s->m_pawlSolid = nullptr;
    s->m_linkTarget = 0;
    s->BuildLinkSolid();
    e = Measure(s->m_pawlSolid);
    // With a real target m_linkInFront counts, and the link lies mirrored behind the gear, down to
    // about -3.57.
    EXPECT_NEAR(e.minZ, -(2.0 + 3.1415926538 / 2), 1e-9);
    // The list is shared by the whole process, so it is emptied again for later tests that index
    // into it.
    g_Mechanism.Clear();
}
