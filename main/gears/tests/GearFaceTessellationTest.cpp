// Gear faces as the extrusion tessellates them (outline, spoke windows, shaft hole): the
// constrained triangulation covers each exactly as the GLU sweep does, and an outline
// that crosses itself goes through the sweep.
#include <cmath>
#include <cstdint>

#include "main/gears/tests/DecorateFixture.h"
#include "main/gears/tests/GearPairTestFixture.h"
#include "main/view/MeshBuilder.h"
#include "main/view/MeshServices.h"
#include "main/view/PolyTessellator.h"
#include "main/view/tests/MeshChecks.h"

namespace {

using gearpairtest::GearSpec;
using gearpairtest::MakeGear;

class GearFaceTessellation : public decotest::DecorateTest {};

GearSpec Spec(double teeth, double module)
{
    GearSpec s;
    s.teeth = teeth;
    s.module = module;
    return s;
}

meshcheck::Coverage Face(C3DObject* gear, bool sweep, bool* crossings)
{
    CPolyTessellator tess;
    tess.m_bSweepOnly = sweep;
    tess.AddContour(gear->m_Outline);
    for (int i = 0; gear->m_Contours.GetPolyline(i)->GetSize() > 0; ++i)
        tess.AddHole(*gear->m_Contours.GetPolyline(i));
    tess.AddHole(gear->m_Outline2);
    EXPECT_TRUE(tess.Tessellate());
    CArray<GLPoint> v;
    CArray<int> idx;
    tess.GetVertices(v);
    tess.GetIndices(idx);
    *crossings = tess.CreatedCrossings();
    return meshcheck::CoverageOf(v, idx);
}

// Outline, spoke windows, shaft hole and the extruded mesh with its edges, bit for bit.
std::uint64_t MeshHash(C3DObject* gear)
{
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const auto& a) {
        const auto* b = reinterpret_cast<const unsigned char*>(a.GetData());
        const size_t n = sizeof(*a.GetData()) * static_cast<size_t>(a.GetSize());
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    mix(gear->m_Outline);
    for (int i = 0; gear->m_Contours.GetPolyline(i)->GetSize() > 0; ++i)
        mix(*gear->m_Contours.GetPolyline(i));
    mix(gear->m_Outline2);
    mix(gear->m_Vertices);
    mix(gear->m_Indices);
    mix(gear->m_Edges);
    return h;
}

}  // namespace

TEST_F(GearFaceTessellation, ConstrainedTriangulationCoversWhatTheSweepCovers)
{
    struct Case {
        const char* name;
        GearSpec gear, partner;
        int spokes;  // 0: no decoration
    };
    GearSpec ring = Spec(120, 1);
    ring.planetary = true;
    GearSpec helical = Spec(100, 1.5);
    helical.kind = 1;
    helical.helix = gearpairtest::Rad(20.0);
    GearSpec cycloidWheel = Spec(96, 1);
    cycloidWheel.form = 1;
    GearSpec cycloidPinion = Spec(8, 1);
    cycloidPinion.form = 1;
    GearSpec bigCycloid = Spec(1000, 0.5);
    bigCycloid.form = 1;
    const Case cases[] = {
        {"spur 20", Spec(20, 2), Spec(100, 2), 0},
        {"spur 100 with spokes", Spec(100, 2), Spec(20, 2), 5},
        {"spur 400 with spokes", Spec(400, 0.5), Spec(20, 0.5), 8},
        {"spur 1000", Spec(1000, 0.5), Spec(20, 0.5), 0},
        {"internal 120", ring, Spec(30, 1), 0},
        {"helical 100 with spokes", helical, Spec(25, 1.5), 6},
        {"cycloid wheel 96 with spokes", cycloidWheel, cycloidPinion, 4},
        {"cycloid pinion 8", cycloidPinion, cycloidWheel, 0},
        {"cycloid wheel 1000", bigCycloid, cycloidPinion, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto gear = MakeGear(c.gear);
        auto partner = MakeGear(c.partner);
        CGearPair gen;
        gen.m_bSwap = c.gear.teeth < c.partner.teeth;
        gen.GenerateGear(gear.get(), partner.get());
        gen.BuildToothProfile();
        gen.ReplicateTeeth();
        if (c.spokes > 0) {
            tessarin::DecorationSettings d;
            d.spokeCount = c.spokes;
            d.shaftDiameter = 6.0;
            tessarin::SetObjectDecoration(*gear, d);
            ASSERT_TRUE(m_Decorate.DecorateObject(gear.get()));
            ASSERT_GT(gear->m_Contours.GetPolyline(0)->GetSize(), 0) << "no spoke windows";
        }
        bool crossings[2] = {};
        const meshcheck::Coverage fast = Face(gear.get(), false, &crossings[0]);
        const meshcheck::Coverage plain = Face(gear.get(), true, &crossings[1]);
        // The large cycloid's outline crosses itself: both go through the sweep.
        EXPECT_EQ(crossings[0], crossings[1]);
        EXPECT_EQ(fast.vertices, plain.vertices);
        EXPECT_EQ(fast.triangles, plain.triangles);
        EXPECT_NEAR(fast.area, plain.area, 1e-9 * plain.area);
        EXPECT_GE(fast.smallest, 0.0);
        EXPECT_EQ(fast.boundary, plain.boundary);
    }
}

// The designer's pair as each change regenerates it (outlines, spoke windows, shaft
// holes, extruded meshes with their edges), hashed bit for bit per gear: making the
// regeneration faster must leave every point, triangle and edge as it was.
TEST_F(GearFaceTessellation, RegeneratedPairsStayBitForBit)
{
    struct Case {
        const char* name;
        GearSpec gear, partner;
        int spokes;
        std::uint64_t hash;
    };
    GearSpec ring = Spec(120, 1);
    ring.planetary = true;
    GearSpec cycloidWheel = Spec(96, 1);
    cycloidWheel.form = 1;
    GearSpec cycloidPinion = Spec(8, 1);
    cycloidPinion.form = 1;
    const Case cases[] = {
        {"wheel 100 with spokes", Spec(100, 2), Spec(20, 2), 5, 16349447260621180383ull},
        {"pinion 20 with spokes", Spec(20, 2), Spec(100, 2), 5, 13367988855394772562ull},
        {"spur 400 with spokes", Spec(400, 0.5), Spec(20, 0.5), 8, 10634406182008107279ull},
        {"internal 120", ring, Spec(30, 1), 0, 6137494453584153686ull},
        {"cycloid wheel 96 with spokes", cycloidWheel, cycloidPinion, 4, 5625021053008533161ull},
        {"cycloid pinion 8", cycloidPinion, cycloidWheel, 0, 7420797807442071510ull},
    };
    CMeshBuilder mesh;
    // Twice round the cases, each mesh built twice in a row: a rebuild and a return
    // to an earlier gear give the very same mesh as the first build.
    for (int round = 0; round < 2; ++round)
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.name << " round " << round);
        auto gear = MakeGear(c.gear);
        auto partner = MakeGear(c.partner);
        gear->m_Thickness = 10.0;
        CGearPair gen;
        gen.m_bSwap = c.gear.teeth < c.partner.teeth;
        gen.GenerateGear(gear.get(), partner.get());
        gen.BuildToothProfile();
        gen.ReplicateTeeth();
        tessarin::DecorationSettings d;
        d.spokeCount = c.spokes;
        d.spokeEnable = c.spokes > 0;
        d.shaftDiameter = 6.0;
        tessarin::SetObjectDecoration(*gear, d);
        m_Decorate.DecorateObject(gear.get());
        for (int build = 0; build < 2; ++build) {
            ASSERT_TRUE(mesh.BuildExtrusion(gear.get(), true));
            tessarin::TakeMeshLog();
            EXPECT_EQ(MeshHash(gear.get()), c.hash);
        }
    }
}

// A change of pressure angle reshapes every tooth of the designer's 100 and 20 tooth
// pair, so neither cap can come from an earlier triangulation: each keystroke's pair,
// hashed bit for bit per gear, built as the designer builds it (the caps side by side)
// and then one gear after the other from the kept triangulations.
TEST_F(GearFaceTessellation, ReshapedPairsStayBitForBit)
{
    struct Case {
        double pressureAngle;
        std::uint64_t wheel, pinion;
    };
    const Case cases[] = {
        {14.5, 17362035970521854652ull, 10596416691785337871ull},
        {20.001, 1609700020052810944ull, 16612099059242691371ull},
        {20.002, 8701013808379188112ull, 8968650233361645780ull},
        {25.0, 13305406670765348887ull, 3386777286296965687ull},
    };
    CMeshBuilder mesh;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "pressure angle " << c.pressureAngle);
        GearSpec w = Spec(100, 2);
        GearSpec p = Spec(20, 2);
        w.pressureAngle = p.pressureAngle = c.pressureAngle;
        gearpairtest::Pair pair(w, p);
        pair.wheel->m_Thickness = pair.pinion->m_Thickness = 10.0;
        pair.Generate(true);
        for (C3DObject* g : {pair.wheel.get(), pair.pinion.get()}) {
            tessarin::SetObjectDecoration(*g, tessarin::DecorationSettings());
            m_Decorate.DecorateObject(g);
        }
        ASSERT_TRUE(mesh.BuildExtrusionPair(pair.wheel.get(), pair.pinion.get(), true));
        EXPECT_EQ(MeshHash(pair.wheel.get()), c.wheel);
        EXPECT_EQ(MeshHash(pair.pinion.get()), c.pinion);
        ASSERT_TRUE(mesh.BuildExtrusion(pair.wheel.get(), true));
        ASSERT_TRUE(mesh.BuildExtrusion(pair.pinion.get(), true));
        tessarin::TakeMeshLog();
        EXPECT_EQ(MeshHash(pair.wheel.get()), c.wheel);
        EXPECT_EQ(MeshHash(pair.pinion.get()), c.pinion);
    }
}
