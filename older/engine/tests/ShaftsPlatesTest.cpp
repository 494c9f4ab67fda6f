// Shafts under the parts, refitted to the parts on them, and the case
// plates round the mechanism with their holes.
#include <gtest/gtest.h>

#include <cmath>

#include "older/engine/tests/PlacementServices.h"
#include "platform/core/Prompt.h"

namespace {

class ShaftsPlates : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The engine, the plate settings and the shaft counter are globals that outlast a test, so
        // each test starts by resetting them. The counter is set apart from Clear.
        e.Clear();
        e.EndPlacement();
        g_nextShaftNumber = 1;
        tessarina::Plates() = {};
        s.calls.clear();
    }
    void TearDown() override
    {
        e.Clear();
        tessarina::Plates() = {};
    }
    GearSolid* Shaft(double x, double y, double diameter, GLPoint axis = {0, 0, -1, 0})
    {
        GearSolid part;
        part.m_position = GLPoint(x, y, 0, 0);
        part.m_axis = axis;
        part.m_shaftDiameter = diameter;
        part.m_profile.m_thickness = 4;
        // part ends with this call; the caller gets the shaft the engine holds, looked up by the
        // number returned.
        const int n = CreateShaftFor(e, part);
        return FindShaftByNumber(e, n);
    }
    void Box(double w, double h, double d, double t)
    {
        tessarina::PlateSettings& p = tessarina::Plates();
        p.width = w, p.height = h, p.depth = d, p.materialThickness = t;
    }

    PlacementServices s;
    platform::ScriptedPrompts prompts;
    MechanismEngine& e = g_Mechanism;
};

}  // namespace

TEST_F(ShaftsPlates, TheMastersShaftIsNumberOneAndNumbersStartAgainAfterClearing)
{
    StartPartPlacement(NewGear(0));
    GearSolid* shaft = FindShaftByNumber(e, 1);
    ASSERT_NE(shaft, nullptr);
    EXPECT_EQ(shaft->m_name, "Shaft -1");
    EXPECT_EQ(shaft->m_kind, 4);
    EXPECT_EQ(shaft->m_outline.GetSize(), 50);
    // The angle is one step of 2 pi / 50 for the 50 points, and 1.5 is half the diameter of 3.
    EXPECT_NEAR(shaft->m_outline[1].x, 1.5 * std::cos(0.125663706152), 1e-12);
    EXPECT_EQ(shaft->m_profile.m_baseDiameter, 3.0);
    EXPECT_NE(shaft->m_solid, nullptr);
    EXPECT_TRUE(s.Said("tree Shaft -1"));
    EXPECT_EQ(FindShaftByNumber(e, 2), nullptr);
    e.Clear();
    g_nextShaftNumber = 1;  // as deleting every mechanism does
    StartPartPlacement(NewGear(0));
    EXPECT_NE(FindShaftByNumber(e, 1), nullptr);
}

TEST_F(ShaftsPlates, AShaftRunsFromItsNearestToItsFarthestPart)
{
    GearSolid* a = NewGear(0, 1, 20, 4);
    StartPartPlacement(a);
    GearSolid* b = NewGear(0, 1, 20, 4);
    b->m_position = GLPoint(0, 0, -10, 0);
    // The number is set before attaching because AttachToShaft finds the shaft by it, and ends in
    // a prompt when there is none.
    b->m_profile.m_shaftNumber = 1;
    e.m_parts.Add(b);
    AttachToShaft(*b, e);
    GearSolid* shaft = FindShaftByNumber(e, 1);
    // 2 before the first gear to 2 beyond the second.
    EXPECT_DOUBLE_EQ(shaft->m_profile.m_thickness, 14);
    // A length of 14 from z = 2 along -Z ends at z = -12, which is 2 beyond the second gear's -10.
    EXPECT_NEAR(shaft->m_position.z, 2, 1e-6);
    EXPECT_NEAR(shaft->m_axis.z, -1, 1e-12);

    // A pin wheel's shaft reaches out behind it.
    SetUp();
    GearSolid* pin = NewGear(3, 1, 20, 4);
    pin->m_pinShaftExtension = 6;
    StartPartPlacement(pin);
    // Looked up again, since SetUp cleared the engine that held the earlier shaft.
    shaft = FindShaftByNumber(e, 1);
    // The wheel is 4 thick, so its back is at -2, and the extension of 6 carries the shaft on to
    // -8.
    EXPECT_DOUBLE_EQ(shaft->m_shaftStart, -8);
    EXPECT_DOUBLE_EQ(shaft->m_shaftEnd, -2);
    EXPECT_NEAR(shaft->m_position.z, -8, 1e-6);

    // A part whose shaft is gone says so and changes nothing.
    GearSolid lost;
    lost.m_profile.m_shaftNumber = 9;
    AttachToShaft(lost, e);
    EXPECT_EQ(prompts.LastText(), "Missing shaft.Contact Tobin.");
}

TEST_F(ShaftsPlates, TheGrahamWheelGivesItsPalletArborAShaft)
{
    GearSolid* wheel = NewGear(9);
    wheel->m_profile.m_escapementKind = 1;
    wheel->m_profile.m_escapementCentre = 30;
    // The arbor lies 30 from the wheel's centre in the direction held here, 90 degrees, so at (0,
    // 30). For a ratchet the same slot holds the end angle of the face arc.
    wheel->m_profile.m_escapeValues560[1] = 3.1415926538 / 2;
    wheel->m_profile.m_escapeGeometry[9] = 2;
    StartPartPlacement(wheel);
    ASSERT_EQ(e.m_shafts.GetSize(), 2);
    GearSolid* arbor = FindShaftByNumber(e, 1);
    EXPECT_NEAR(arbor->m_position.x, 0, 1e-6);
    EXPECT_NEAR(arbor->m_position.y, 30, 1e-6);
    EXPECT_EQ(arbor->m_shaftDiameter, 2);
    // The arbor's shaft is made before the wheel's own and so takes number 1.
    EXPECT_EQ(wheel->m_profile.m_shaftNumber, 2);
}

TEST_F(ShaftsPlates, PlatesStandRoundTheBoxAtTheirPositions)
{
    Box(100, 80, 40, 5);
    tessarina::PlateSettings& p = tessarina::Plates();
    p.front = p.back = p.left = p.right = p.top = p.bottom = 1;
    RebuildPlates(e);
    ASSERT_EQ(e.m_plates.GetSize(), 6);
    struct Row {
        const char* name;
        GLPoint position, axis;
        double x1, x2, y1, y2;
    };
    // Half the box plus half the plate's 5 gives the centres: 20 + 2.5 = 22.5 in front, 50 + 2.5 =
    // 52.5 at the side. Front and back reach 5 past the box all round, left and right just in
    // height, top and bottom not at all, so the six meet without running into one another.
    const Row rows[] = {
        {"Front", {0, 0, 22.5}, {0, 0, -1}, -55, 55, 45, -45},
        {"Back", {0, 0, -22.5}, {0, 0, -1}, -55, 55, 45, -45},
        {"Left", {-52.5, 0, 0}, {1, 0, 0}, -20, 20, 45, -45},
        {"Right", {52.5, 0, 0}, {1, 0, 0}, -20, 20, 45, -45},
        {"Top", {0, 42.5, 0}, {0, 1, 0}, -50, 50, 20, -20},
        {"Bottom", {0, -42.5, 0}, {0, 1, 0}, -50, 50, 20, -20},
    };
    for (int i = 0; i < 6; ++i) {
        const GearSolid& plate = *e.m_plates[i];
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(plate.m_name, rows[i].name);
        EXPECT_TRUE(plate.m_visible);
        EXPECT_EQ(plate.m_kind, 11);
        EXPECT_EQ(plate.m_position, rows[i].position);
        EXPECT_EQ(plate.m_axis, rows[i].axis);
        ASSERT_EQ(plate.m_outline.GetSize(), 4);
        EXPECT_EQ(plate.m_outline[0], GLPoint(rows[i].x1, rows[i].y1));
        EXPECT_EQ(plate.m_outline[2], GLPoint(rows[i].x2, rows[i].y2));
        EXPECT_EQ(plate.m_profile.m_thickness, 5);
        EXPECT_NE(plate.m_solid, nullptr);
    }
    EXPECT_TRUE(s.Said("refill"));
    // A zero box hides them all.
    Box(0, 80, 40, 5);
    // One zero size is enough to hide the plates, which stay in the list.
    RebuildPlates(e);
    for (GearSolid* plate : e.m_plates) EXPECT_FALSE(plate->m_visible);
}

TEST_F(ShaftsPlates, AProjectWithFewerPlatesGetsTheMissingOnes)
{
    auto* front = new GearSolid;
    front->m_kind = 11;
    front->m_name = "Front";
    e.m_plates.Add(front);
    Box(50, 50, 20, 2);
    // With just the bottom switched on, the plate already there keeps its place at index 0 but is
    // hidden.
    tessarina::Plates().bottom = 1;
    RebuildPlates(e);
    ASSERT_EQ(e.m_plates.GetSize(), 6);
    EXPECT_EQ(e.m_plates[0], front);
    EXPECT_EQ(e.m_plates[5]->m_name, "Bottom");
    EXPECT_TRUE(e.m_plates[5]->m_visible);
    EXPECT_FALSE(front->m_visible);
}

TEST_F(ShaftsPlates, FrontAndBackPlatesAreDrilledWhereShaftsPass)
{
    // The front plate spans x -55..55 and y -45..45.
    Box(100, 80, 40, 5);
    tessarina::Plates().front = tessarina::Plates().back = 1;
    struct Case {
        const char* name;
        double x, y, diameter;
        bool hole;
    };
    // A hole needs its whole radius of 2 inside the edge: 54 + 2 = 56 is past 55, -52 - 2 = -54 is
    // inside -55, and 44 + 2 = 46 and -43.5 - 2 = -45.5 are past the limits of 45 and -45.
    const Case cases[] = {
        {"first", 0, 0, 4, true},
        {"too close to the first", 4, 0, 4, false},  // 4 < 1.01 x (2 + 2)
        {"just clear of it", 4.1, 0, 4, true},
        {"over the right edge", 54, 10, 4, false},
        {"inside the left edge", -52, 10, 4, true},
        {"over the top edge", 20, 44, 4, false},
        {"over the bottom edge", 20, -43.5, 4, false},
    };
    for (const Case& c : cases) Shaft(c.x, c.y, c.diameter);
    Shaft(-20, 20, 4, GLPoint(0, 0.6, -0.8, 0));  // tilted: no hole
    RebuildPlates(e);
    const GearSolid& front = *e.m_plates[0];
    std::vector<double> xs;
    for (const GLPoint& h : front.m_pivots) xs.push_back(h.x);
    EXPECT_EQ(xs, (std::vector<double>{0, 4.1, -52}));
    EXPECT_EQ(front.m_holeCount, 3);
    EXPECT_EQ(e.m_plates[1]->m_holeCount, 3);
    EXPECT_EQ(e.m_plates[2]->m_holeCount, 0);
    ASSERT_NE(front.m_holes[0], nullptr);
    // Hole circles in steps of 0.08 round the hole, at half the plate's thickness.
    EXPECT_EQ(front.m_loops[1].GetSize(), 79);
    EXPECT_NEAR(front.m_loops[1][0].x, 6.1, 1e-12);
    EXPECT_NEAR(front.m_loops[1][0].z, 2.5, 1e-12);

    // A clock-faced plate takes holes in its round top, within its radius.
    tessarina::Plates().clockFaced = 1;
    Shaft(0, 70, 4);   // 25 above the top edge's middle: inside the arch of 55
    Shaft(50, 75, 4);  // outside the arch
    RebuildPlates(e);
    std::vector<double> ys;
    for (const GLPoint& h : e.m_plates[0]->m_pivots) ys.push_back(h.y);
    EXPECT_EQ(ys, (std::vector<double>{0, 0, 10, 44, 70}));
}

TEST_F(ShaftsPlates, DraggedPlatesMoveAndAreRebuiltOnRelease)
{
    Box(100, 80, 40, 5);
    tessarina::Plates().front = 1;
    Shaft(10, 0, 4);
    RebuildPlates(e);
    GearSolid& front = *e.m_plates[0];
    ASSERT_EQ(front.m_holeCount, 1);
    s.dragging = true;
    s.calls.clear();
    MovePlates(GLPoint(3, -2));
    // The move is stored with its sign turned, which puts the plate's centre at x = -3 and the
    // shaft at 10 - (-3) = 13 from it.
    EXPECT_EQ(front.m_profile.m_escapePoint.x, -3);
    EXPECT_EQ(front.m_profile.m_escapePoint.y, 2);
    EXPECT_FALSE(s.Said("refill"));  // no rebuild while dragging
    s.dragging = false;
    // A zero move after the drag brings the rebuild and leaves the stored offset as it was.
    MovePlates(GLPoint());
    EXPECT_TRUE(s.Said("refill"));
    ASSERT_EQ(front.m_pivots.GetSize(), 1);
    // The hole stays over the shaft: 13 from the moved plate's centre.
    EXPECT_NEAR(front.m_loops[0][0].x, 13 + 2, 1e-12);
}

TEST_F(ShaftsPlates, LoadedPlatesBringTheirSettingsBack)
{
    Box(120, 70, 30, 4);
    tessarina::PlateSettings& p = tessarina::Plates();
    p.front = p.left = p.top = 1;
    p.tabbed = 1;
    p.tabWidth = 12;
    p.clockFaced = 1;
    RebuildPlates(e);
    // A negative base diameter is not kept on restoring; the shaft diameter of 3 takes its place.
    e.m_plates[0]->m_profile.m_baseDiameter = -5;
    e.m_plates[0]->m_shaftDiameter = 3;
    // Emptied so that the values checked below have to come from the plates.
    p = {};
    s.calls.clear();
    RestorePlateSettings(e);
    EXPECT_EQ(p.width, 120);
    EXPECT_EQ(p.height, 70);
    EXPECT_EQ(p.depth, 30);
    EXPECT_EQ(p.materialThickness, 4);
    EXPECT_EQ(p.tabbed, 1);
    EXPECT_EQ(p.tabWidth, 12);
    EXPECT_EQ(p.clockFaced, 1);
    EXPECT_EQ(p.front + p.left, 2);  // the sides that were built
    EXPECT_EQ(p.back + p.right + p.bottom, 0);
    EXPECT_EQ(p.top, 0);  // the clock face takes the top's place
    EXPECT_EQ(e.m_plates[0]->m_profile.m_baseDiameter, 3);
    EXPECT_TRUE(s.Said("plate controls"));
    EXPECT_TRUE(e.m_plates[0]->m_visible);
    EXPECT_FALSE(e.m_plates[4]->m_visible);

    // A damaged file's sizes build nothing and leave no unusable number behind.
    tessarina::PlateValues bad = tessarina::GetPlateValues(*e.m_plates[0]);
    bad.boxWidth = std::nan("");
    for (GearSolid* plate : e.m_plates) tessarina::SetPlateValues(*plate, bad);
    RestorePlateSettings(e);
    EXPECT_EQ(p.width, 0);
    for (GearSolid* plate : e.m_plates) EXPECT_FALSE(plate->m_visible);
    p.width = std::nan("");
    p.front = 1;
    RebuildPlates(e);
    EXPECT_FALSE(e.m_plates[0]->m_visible);
}
