// Gear faces as the extrusion tessellates them (outline, spoke windows, shaft hole): the
// constrained triangulation covers each exactly as the GLU sweep does, and an outline
// that crosses itself goes through the sweep.
#include <cmath>

#include "main/gears/tests/DecorateFixture.h"
#include "main/gears/tests/GearPairTestFixture.h"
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
