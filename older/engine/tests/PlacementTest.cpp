// Bringing parts into the mechanism: the master, the target pick and its
// mesh rules, following the mouse, and the click that fixes a part.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "older/engine/Simplify.h"
#include "older/engine/Simulation.h"
#include "older/engine/tests/PlacementServices.h"
#include "platform/core/Prompt.h"

namespace {

// This equals kPi / 180, so an angle written here in degrees and one written through kPi agree to
// the last digits.
constexpr double kDeg = 0.01745329252111111;
// It lies about 2e-10 above pi. Angles compared with the result of a real arctangent therefore
// need a tolerance such as 1e-9, as used below.
constexpr double kPi = 3.1415926538;

// The tests play a user's session against the one global engine. StartPartPlacement brings a part
// in, TakeTargetPick judges the chosen target, TrackPlacement moves the part with the mouse, and
// CompletePlacement is the click that fixes it. That order matters, because m_mode, m_activePart
// and m_partnerPart carry the state from one call to the next. The services record alerts, status
// lines and view changes in s.calls, where the tests look them up.
class Placement : public ::testing::Test {
protected:
    // Tests with several rows or scenes also call this themselves, because the engine is global
    // and a part becomes the master only while no other part is there.
    void SetUp() override
    {
        e.Clear();
        e.EndPlacement();
        e.m_shaftHit = false;
        e.m_selectedPart = -1;
        // Shaft numbers are handed out from here, so the first master's shaft can be looked up as
        // number 1 in the tests below.
        g_nextShaftNumber = 1;
        tessarina::Plates() = {};
        // Cleared last, so that nothing logged by the reset can be mistaken for the output of the
        // test.
        s.calls.clear();
    }
    void TearDown() override
    {
        // The engine outlives the fixture, while the services and prompts are destroyed right
        // after this. It must not keep a part or a running placement from this test.
        e.Clear();
        e.EndPlacement();
    }

    // A master involute gear at the origin, then part waiting for its pick.
    GearSolid* Master(GearSolid* m = nullptr)
    {
        StartPartPlacement(m ? m : NewGear(0));
        return e.m_parts[0];
    }
    // Picks the target (its shaft when onShaft) and runs the rules.
    bool Pick(int target, bool onShaft = false)
    {
        e.m_selectedPart = target;
        // The select state tells the engine what was hit: 1 stands for the shaft, 2 for the body
        // of the part.
        e.m_parts[target]->m_selectState = onShaft ? 1 : 2;
        return TakeTargetPick(e);
    }

    PlacementServices s;
    platform::ScriptedPrompts prompts;
    MechanismEngine& e = g_Mechanism;
};

// Compares the position only and leaves w out. The default tolerance leaves room for the constants
// above, which are not quite pi.
void ExpectPoint(const GLPoint& p, double x, double y, double z, double tol = 1e-5)
{
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
    EXPECT_NEAR(p.z, z, tol);
}

}  // namespace

// The first part needs no pick and is fixed at once. Kinds 0, 1, 5 and 6 take their start angle as
// phase, the other accepted kinds keep 0. A refused kind leaves neither a part nor a shaft behind.
TEST_F(Placement, MastersTakeTheOriginWithTheirShaftOrAreRefused)
{
    struct Case {
        int kind, subStyle, escapement;
        const char* alert;
        bool placed;
        int mode;
        double phase;  // the start angle is 0.5
    };
    const Case cases[] = {
        {0, 0, 0, "Master Gear Placed at 0,0,0", true, 0, 0.5},
        {1, 0, 0, "Master Gear Placed at 0,0,0", true, 0, 0.5},
        {5, 0, 0, "Master Gear Placed at 0,0,0", true, 0, 0.5},
        {6, 0, 0, "Master Gear Placed at 0,0,0", true, 0, 0.5},
        {2, 0, 0, "Master Gear Placed at 0,0,0", true, 0, 0.0},
        {12, 0, 0, "Master Gear Placed at 0,0,0", true, 0, 0.0},
        {9, 0, 1, "Master Gear Placed at 0,0,0", true, 1,
         0.0},  // Graham: its pallet angle by mouse
        {9, 0, 2, "Master Gear Placed at 0,0,0", true, 0, 0.0},
        {3, 1, 0, "Geneva Driven Gears cannot be Masters.", false, 0, 0},
        {7, 0, 0, "Indicators cannot be Masters.", false, 0, 0},
        {8, 0, 0, "Handles cannot be Masters.", false, 0, 0},
    };
    for (const Case& c : cases) {
        // Shows the kind and the escapement as one number: 91 is the Graham row, 92 the other
        // escape wheel.
        SCOPED_TRACE(c.kind * 10 + c.escapement);
        SetUp();
        // Starting at 4 rather than 1 shows that the number comes from the counter.
        g_nextShaftNumber = 4;
        GearSolid* g = NewGear(c.kind);
        g->m_profile.m_subStyle = static_cast<std::int16_t>(c.subStyle);
        g->m_profile.m_escapementKind = c.escapement;
        g->m_profile.m_startAngle = 0.5;
        // Phase and axis start with values that differ from the expected ones, so the checks below
        // can hold only if the placement itself sets them.
        g->m_phase = 0.0;
        g->m_axis = GLPoint(1, 0, 0);
        StartPartPlacement(g);
        EXPECT_TRUE(s.Said(std::string("alert ") + c.alert));
        // The refused rows must leave the list empty, and the loop then skips the checks on a
        // placed part.
        ASSERT_EQ(e.m_parts.GetSize(), c.placed ? 1 : 0);
        if (!c.placed) {
            EXPECT_TRUE(e.m_shafts.IsEmpty());
            continue;
        }
        EXPECT_TRUE(g->m_isMaster);
        EXPECT_FALSE(g->m_placing);
        EXPECT_EQ(g->m_axis, GLPoint(0, 0, -1, 0));
        EXPECT_DOUBLE_EQ(g->m_phase, c.phase);
        EXPECT_EQ(e.m_mode, c.mode);
        // The Graham wheel is already placed but stays the active part at index 0, because the
        // mouse still has to set its pallet angle.
        if (c.mode == 1) EXPECT_EQ(e.m_activePart, 0);
        // Escape wheels give their arbor the first shaft.
        const int own = c.kind == 9 ? 5 : 4;
        EXPECT_EQ(g->m_profile.m_shaftNumber, own);
        EXPECT_NE(FindShaftByNumber(e, own), nullptr);
        // The equality works both ways: kinds 9 and 12 must reset the view and the other kinds
        // must not.
        EXPECT_EQ(c.kind == 9 || c.kind == 12, s.Said("reset view"));
    }
}

// None of the three parts gets a target, so each new one pushes out the one still waiting. The
// count stays at 2 and the waiting part stays at index 1.
TEST_F(Placement, LaterPartsWaitForTheirTargetWithTheirPrompt)
{
    Master();
    struct Case {
        int kind;
        const char* prompt;
    };
    const Case cases[] = {
        {7, "alert Select Shaft to place new indicator."},
        {0, "alert Select Gear or Shaft to place new gear."},
        {3, "alert Select Gear or Shaft to place new gear."},
    };
    for (const Case& c : cases) {
        s.calls.clear();
        // Use this pointer only within its round, since the next StartPartPlacement releases the
        // part.
        GearSolid* g = NewGear(c.kind);
        StartPartPlacement(g);
        EXPECT_TRUE(s.Said(c.prompt)) << c.kind;
        EXPECT_TRUE(g->m_placing);
        EXPECT_TRUE(s.awaiting);
        // A waiting part has no shaft yet. Its number stays at -1 until the click fixes it.
        EXPECT_EQ(g->m_profile.m_shaftNumber, -1);
        EXPECT_TRUE(e.m_unplacedPending);
        EXPECT_EQ(e.m_unplacedPart, 1);
        EXPECT_EQ(e.m_parts.GetSize(), 2);  // the one before was released
    }
    // The log is cleared in each round, so this line comes from the third part releasing the
    // second.
    EXPECT_TRUE(s.Said("status  Released unplaced gear..."));
}

// With a rack of sub-style 3 as master, a further part is turned away before it can wait for a
// target. The refusal comes as a message box through the prompts, not as an alert of the services.
TEST_F(Placement, RacksStayAlone)
{
    GearSolid* rack = NewGear(12);
    rack->m_profile.m_subStyle = 3;
    Master(rack);
    StartPartPlacement(NewGear(0));
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_EQ(prompts.LastText(),
              "Racks mat be placed only 1 at a time alone on the screen for output only.");
    EXPECT_EQ(e.m_parts.GetSize(), 1);
    EXPECT_FALSE(e.m_unplacedPending);
}

// A pendulum skips the pick. The engine chooses the escape wheel as partner by itself, sets the
// shaft route and goes straight to following the mouse.
TEST_F(Placement, PendulumGoesStraightToTheFirstShaft)
{
    GearSolid* wheel = NewGear(9);
    wheel->m_profile.m_escapementKind = 1;
    wheel->m_profile.m_escapementCentre = 30;
    // This slot holds the pallet angle. With a centre distance of 30 and a quarter turn, the arbor
    // belongs at (30 cos 90, 30 sin 90) = (0, 30).
    wheel->m_profile.m_escapeValues560[1] = kPi / 2;
    Master(wheel);
    // The Graham master leaves mode 1 behind. Setting 0 here makes the later check show that the
    // pendulum started its own tracking.
    e.m_mode = 0;
    GearSolid* pendulum = NewGear(10);
    StartPartPlacement(pendulum);
    EXPECT_TRUE(s.Said("status  Place Pendulum."));
    EXPECT_TRUE(e.m_shaftHit);
    EXPECT_EQ(e.m_partnerPart, 0);
    EXPECT_EQ(e.m_activePart, 1);
    EXPECT_EQ(e.m_mode, 1);
    EXPECT_FALSE(s.awaiting);
    // It hangs from the pallet arbor, at the wheel's escapement distance.
    TrackPlacement(e, 1);
    GearSolid* arbor = FindShaftByNumber(e, 1);
    ASSERT_NE(arbor, nullptr);
    ExpectPoint(arbor->m_position, 0, 30, 0, 1e-6);
    EXPECT_EQ(arbor->m_profile.m_escapementKind, 1);
    // The z is replaced by 0, since the test fixes only where the pendulum hangs in the plane and
    // not how far along the arbor it sits.
    ExpectPoint(GLPoint(pendulum->m_position.x, pendulum->m_position.y, 0), 0, 30, 0, 1e-6);
    CompletePlacement(e);
    EXPECT_EQ(pendulum->m_profile.m_shaftNumber, 1);
    // The part shares a shaft that was there before. A part that meshes and gets a shaft of its
    // own has 0 here instead.
    EXPECT_EQ(pendulum->m_onMasterShaft, 1);
}

// Each row pairs a waiting part with a master and picks the master's body. The target's kind
// decides which rules apply, so swapping the two kinds can give another message.
TEST_F(Placement, MeshRulesRefuseWrongPairingsWithTheirMessage)
{
    // New part, target and the message of the last failed rule ("" accepts,
    // null refuses without a message of its own).
    using Setup = std::function<void(GearSolid & n, GearSolid & t)>;
    struct Case {
        const char* name;
        int newKind, targetKind;
        Setup setup;
        const char* message;
    };
    // NewGear gives module 1, so 1.25 is exactly 0.25 apart and still accepted, while 1.26 is
    // refused. The texts are compared whole, so a leading space or a full stop counts.
    const Case cases[] = {
        {"plain pair", 0, 0, [](GearSolid&, GearSolid&) {}, ""},
        {"module 0.25 apart", 0, 0, [](GearSolid& n, GearSolid&) { n.m_profile.m_module = 1.25; },
         ""},
        {"module 0.26 apart", 0, 0, [](GearSolid& n, GearSolid&) { n.m_profile.m_module = 1.26; },
         "Differing Module on this gear."},
        {"knuckle and plain helical", 0, 0,
         [](GearSolid& n, GearSolid& t) {
             n.m_helical = t.m_helical = true;
             n.m_profile.m_knuckle = 1;
         },
         "A Knuckle Must be meshed with another Knuckle."},
        {"knuckles of one hand", 0, 0,
         [](GearSolid& n, GearSolid& t) {
             n.m_helical = t.m_helical = true;
             n.m_profile.m_knuckle = t.m_profile.m_knuckle = 1;
         },
         "A Knuckle must opposite handed to mesh with another Knuckle."},
        {"knuckles of both hands", 0, 0,
         [](GearSolid& n, GearSolid& t) {
             n.m_helical = t.m_helical = true;
             n.m_profile.m_knuckle = t.m_profile.m_knuckle = 1;
             // Only the new part changes its hand, which makes the two opposite. The row before
             // leaves both alike and is refused.
             n.m_helixHand = 1;
         },
         ""},
        {"helical on plain", 0, 0, [](GearSolid& n, GearSolid&) { n.m_helical = true; },
         "A Helical cannot mesh with a non-helical."},
        {"bevel on plain", 0, 0, [](GearSolid& n, GearSolid&) { n.m_profile.m_bevel = 1; },
         "Must be meshed to a bevel gear."},
        {"spiral bevels of one hand", 0, 0,
         [](GearSolid& n, GearSolid& t) {
             n.m_profile.m_bevel = t.m_profile.m_bevel = 1;
             t.m_profile.m_spiral = 1;
         },
         "Gears are wrong handed!"},
        {"two internals", 0, 0,
         [](GearSolid& n, GearSolid& t) { n.m_profile.m_internal = t.m_profile.m_internal = true; },
         "Two internals cannot mesh."},
        // A later message replaces an earlier one.
        {"internals of other modules", 0, 0,
         [](GearSolid& n, GearSolid& t) {
             // Both rules fail in this row, and the module rule reports after the rule for
             // internals. The expected text therefore also fixes the order of the checks.
             n.m_profile.m_internal = t.m_profile.m_internal = true;
             n.m_profile.m_module = 2;
         },
         "Differing Module on this gear."},
        {"variable pitch on involute", 5, 0, [](GearSolid&, GearSolid&) {}, "Wrong Gear Type"},
        {"cycloidal on involute", 5, 0,
         [](GearSolid& n, GearSolid&) { n.m_profile.m_cycloidal = true; }, ""},
        {"lantern: pin wheel", 3, 1, [](GearSolid&, GearSolid&) {}, ""},
        {"lantern: involute", 0, 1, [](GearSolid&, GearSolid&) {}, "Wrong Gear Type"},
        {"lantern: other module", 3, 1,
         [](GearSolid& n, GearSolid&) { n.m_profile.m_module = 1.1; }, "Different Modules"},
        {"non-circular pair", 2, 2, [](GearSolid&, GearSolid&) {}, ""},
        {"non-circular: other module", 2, 2,
         [](GearSolid& n, GearSolid&) { n.m_profile.m_module = 2; }, nullptr},
        {"non-circular: involute", 0, 2, [](GearSolid&, GearSolid&) {}, "Wrong Type of Gear."},
        {"non-circular: eccentricity", 2, 2,
         [](GearSolid& n, GearSolid&) { n.m_profile.m_eccentricity = 0.1; },
         "Differing Eccentricities"},
        {"pin wheel: lantern", 1, 3, [](GearSolid&, GearSolid&) {}, ""},
        {"pin wheel: non-circular", 2, 3, [](GearSolid&, GearSolid&) {}, "Wrong Gear Type;."},
        {"pin wheel: module", 0, 3, [](GearSolid& n, GearSolid&) { n.m_profile.m_module = 3; },
         "Wrong Module on gear."},
        {"escape wheel", 0, 9, [](GearSolid&, GearSolid&) {},
         " Cannot Mesh with any gear type. Use Shaft"},
        {"Geneva driver", 1, 4, [](GearSolid& n, GearSolid&) { n.m_profile.m_subStyle = 1; },
         "Geneva Driver Wheel must be Master or on shaft!"},
        {"Geneva driven off its driver", 3, 4,
         [](GearSolid& n, GearSolid&) { n.m_profile.m_subStyle = 1; },
         "Geneva Driven Wheel must be placed on Geneva Driver!"},
        {"Geneva driver on an involute", 1, 0,
         [](GearSolid& n, GearSolid&) { n.m_profile.m_subStyle = 1; }, "Wrong Gear Type"},
        {"Geneva driven on its driver", 3, 1,
         [](GearSolid& n, GearSolid& t) { n.m_profile.m_subStyle = t.m_profile.m_subStyle = 1; },
         ""},
        {"escape wheel later", 9, 4, [](GearSolid&, GearSolid&) {},
         "Escape must be the first gear placed!"},
        {"handle", 8, 4, [](GearSolid&, GearSolid&) {}, "Handles may only be placed on shaft!"},
        {"indicator", 7, 4, [](GearSolid&, GearSolid&) {},
         "Indicators may only be placed on shaft!"},
        {"ratchet", 6, 4, [](GearSolid&, GearSolid&) {}, "Ratchet may only be placed on shaft!"},
        {"on a plate", 0, 11, [](GearSolid&, GearSolid&) {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        GearSolid* t = NewGear(c.targetKind);
        GearSolid* n = NewGear(c.newKind);
        // Runs before Master, so that the target already has its final fields when it is placed.
        c.setup(*n, *t);
        Master(t);
        // From mode 0, a mode of 1 after the pick can only come from an accepted pairing.
        e.m_mode = 0;
        StartPartPlacement(n);
        // The prompt that asks for a target is an alert too. Left in the log, it would be taken
        // for the message of a rule.
        s.calls.clear();
        const bool accepted = Pick(0);
        // Keeps the last alert, without its prefix of six characters. If no rule speaks it stays
        // empty, which is what a silent refusal expects.
        std::string last;
        for (const std::string& line : s.calls)
            if (line.rfind("alert ", 0) == 0) last = line.substr(6);
        // An empty message means accepted. A null one is refused like any other text, and the next
        // check then wants no alert at all.
        EXPECT_EQ(accepted, c.message && *c.message == '\0');
        EXPECT_EQ(last, c.message ? c.message : "");
        if (accepted) {
            EXPECT_EQ(e.m_mode, 1);
            EXPECT_EQ(e.m_activePart, 1);
            EXPECT_EQ(e.m_partnerPart, 0);
            EXPECT_FALSE(s.awaiting);
            // The body was picked, not the shaft, so the part will be placed beside its target at
            // the centre distance.
            EXPECT_FALSE(e.m_shaftHit);
        } else {
            // Still waiting, free to try another target.
            EXPECT_EQ(e.m_mode, 0);
            EXPECT_TRUE(n->m_placing);
            EXPECT_TRUE(s.awaiting);
            EXPECT_EQ(e.m_parts.GetSize(), 2);
        }
    }
}

// Picking a shaft skips the meshing rules but has refusals of its own. A ratchet leads to the
// shaft route even when its body is picked, as the last row does with onShaft false.
TEST_F(Placement, ShaftRouteAndRatchetTarget)
{
    struct Case {
        int targetKind, newKind, subStyle;
        bool link, onShaft;
        const char* message;
    };
    const Case cases[] = {
        {0, 7, 0, false, true, ""},
        {0, 3, 1, false, true, "Geneva Driven Pinwheels can only be added to Geneva driver. "},
        {0, 0, 0, true, true, "Must connect to Involute gear directly. "},
        {6, 0, 0, false, false, ""},  // a ratchet takes any part on its shaft
    };
    for (const Case& c : cases) {
        SetUp();
        Master(NewGear(c.targetKind));
        GearSolid* n = NewGear(c.newKind);
        n->m_profile.m_subStyle = static_cast<std::int16_t>(c.subStyle);
        n->m_hasLink = c.link;
        // Twenty points at steps of 0.314 go once round a circle of radius 5, since 20 * 0.314 =
        // 6.28. This gives the part an outline before it is turned into a solid.
        for (int i = 0; i < 20; ++i)
            n->m_outline.Add(GLPoint(5 * std::cos(i * 0.314), 5 * std::sin(i * 0.314), 0, 0));
        StartPartPlacement(n);
        s.calls.clear();
        const bool accepted = Pick(0, c.onShaft);
        EXPECT_EQ(accepted, *c.message == '\0') << c.targetKind << c.newKind;
        if (*c.message) EXPECT_TRUE(s.Said(std::string("alert ") + c.message));
        if (accepted) {
            EXPECT_TRUE(e.m_shaftHit);
            // The view turns to the side, because a part on a shaft is moved along its axis and
            // that cannot be seen from the front.
            EXPECT_TRUE(s.Said("look side"));
        }
        if (c.targetKind == 6) EXPECT_NE(n->m_solid, nullptr);  // rebuilt for the shaft
    }
    // Without a selected part the rules must refuse before they look at a target, since -1 is no
    // index into the parts.
    SetUp();
    e.m_selectedPart = -1;
    EXPECT_FALSE(CheckMeshRules(e));
    EXPECT_TRUE(s.Said("alert No Gear Selected to mesh with."));
}

// Close to an axis the angle jumps onto it: 2.5 gives 0 and 88.4 gives 90. Elsewhere the fraction
// is cut toward zero, so 45.7 gives 45 and -45.7 gives -45. At 3.5 the axis no longer pulls and
// the result is 3. From -179 the result is +180, not -180. The row with 30 shows that a whole
// degree does not drop to 29.
TEST_F(Placement, AnglesSnapToWholeDegreesAndTheAxes)
{
    const struct {
        double in, out;
    } cases[] = {{2.5, 0},     {88.4, 90}, {-179, 180}, {45.7, 45},
                 {-45.7, -45}, {-88, -90}, {30, 30},    {3.5, 3}};
    for (const auto& c : cases)
        EXPECT_NEAR(SnapPlacementAngle(c.in * kDeg), c.out * kDeg, 1e-9) << c.in;
}

TEST_F(Placement, PlaneHelpers)
{
    // A parallel ray gives its first point.
    ExpectPoint(IntersectRayPlane({1, 2, 3}, {5, 2, 3}, {0, 0, -1}, {0, 0, 0}), 1, 2, 3);
    // The ray falls from z = 3 to z = -7 and the plane lies at z = 1, so they meet after 2 of the
    // 10 units.
    ExpectPoint(IntersectRayPlane({1, 2, 3}, {1, 2, -7}, {0, 0, -1}, {0, 0, 1}), 1, 2, 1);

    const GLPoint v(1, 2, 3);
    // Parts face (0, 0, -1) by default, so for that axis the frame is the world itself. For the
    // opposite axis it is a half turn about y, which negates x and z and is its own inverse.
    ExpectPoint(ToPlaneFrame(v, {0, 0, -1, 0}), 1, 2, 3);
    ExpectPoint(ToPlaneFrame(v, {0, 0, 1, 0}), -1, 2, -3);
    ExpectPoint(FromPlaneFrame(v, {0, 0, 1, 0}), -1, 2, -3);
    // A unit vector, as 0.36 + 0.64 = 1. Seen in its own frame, the axis has to become the default
    // (0, 0, -1).
    const GLPoint tilted(0.6, 0, -0.8);
    ExpectPoint(ToPlaneFrame(tilted, tilted), 0, 0, -1);
    ExpectPoint(FromPlaneFrame({0, 0, -1}, tilted), 0.6, 0, -0.8);
    // The two helpers must undo each other, because a position worked out in the target's frame is
    // carried back into the world.
    const GLPoint back = FromPlaneFrame(ToPlaneFrame(v, tilted), tilted);
    ExpectPoint(back, 1, 2, 3);
}

// The mouse gives only the direction; the distance follows from the two pitch radii, 20 and 10.
// External gears stand at 20 + 10 plus the clearance. In an internal target it is 20 - 10 - 0.5 =
// 9.5. An internal new part gets 10 - 20 - 0.5 = -10.5 and so lands on the far side of the target,
// away from the mouse.
TEST_F(Placement, PartsFollowTheMouseAtTheirCentreDistance)
{
    struct Case {
        const char* name;
        bool targetInternal, newInternal;
        double clearance, expect;
    };
    // Pitch diameters 40 (target) and 20 (new).
    const Case cases[] = {
        {"external", false, false, 0, 30},
        {"clearance", false, false, 0.5, 30.5},
        {"internal target", true, false, 0.5, 9.5},
        {"internal new part", false, true, 0.5, -10.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        GearSolid* t = NewGear(0, 1, 40);
        t->m_profile.m_internal = c.targetInternal;
        // An unusual value that the follower must take over from its target while it is tracked.
        t->m_rangeMin = 0.25;
        Master(t);
        GearSolid* n = NewGear(0, 1, 20);
        n->m_profile.m_internal = c.newInternal;
        n->m_profile.m_clearance = c.clearance;
        StartPartPlacement(n);
        ASSERT_TRUE(Pick(0));
        // 2.5 degrees above the x axis snaps onto it.
        s.Aim(100 * std::cos(2.5 * kDeg), 100 * std::sin(2.5 * kDeg));
        TrackPlacement(e, 1);
        EXPECT_NEAR(e.m_placementAngle, 0, 1e-12);
        ExpectPoint(n->m_position, c.expect, 0, 0);
        EXPECT_EQ(n->m_rangeMin, 0.25);
        // While the new part follows the mouse, its target is marked with a select state that a
        // pick does not use.
        EXPECT_EQ(t->m_selectState, 3);
        // 45.7 degrees: cut to 45.
        s.Aim(50 * std::cos(45.7 * kDeg), 50 * std::sin(45.7 * kDeg));
        TrackPlacement(e, 1);
        const double r = c.expect;
        // For a negative r both coordinates change sign: -10.5 at 45 degrees gives about (-7.42,
        // -7.42).
        ExpectPoint(n->m_position, r * std::cos(45 * kDeg), r * std::sin(45 * kDeg), 0);
        CompletePlacement(e);
        EXPECT_FALSE(n->m_placing);
        EXPECT_EQ(n->m_onMasterShaft, 0);
        EXPECT_EQ(n->m_masterName, t->m_name);
        EXPECT_EQ(e.m_mode, 0);
        EXPECT_EQ(e.m_activePart, -1);
        // Its own shaft, refitted round it.
        GearSolid* shaft = FindShaftByNumber(e, n->m_profile.m_shaftNumber);
        ASSERT_NE(shaft, nullptr);
        // Meshed parts turn at different speeds, so they must not end up on one shaft.
        EXPECT_NE(n->m_profile.m_shaftNumber, t->m_profile.m_shaftNumber);
        EXPECT_NEAR(shaft->m_position.x, n->m_position.x, 1e-6);
        EXPECT_TRUE(s.Said("step"));
    }
}

// The count is the belt length divided by twice the pitch passed in. Where no belt can run,
// BeltToothCount returns false and leaves its output alone, so callers can keep the last good
// count.
TEST_F(Placement, BeltsCountTheirTeethAndNeverWriteNonsense)
{
    double teeth = -1;
    // Two wheels of 20 at 50: 100 straight and two half wraps.
    ASSERT_TRUE(BeltToothCount(20, 20, 50, 5, teeth));
    EXPECT_NEAR(teeth, (100 + 20 * kPi) / 10, 1e-9);
    ASSERT_TRUE(BeltToothCount(40, 20, 50, 5, teeth));
    // The angle wrapped round the larger wheel, about 3.54. The straight runs give 97.98, the
    // larger wheel 3.54 * 20 = 70.9 and the smaller one the rest of the turn times 10, or 27.4.
    // The length of 196.25 makes 19.6 teeth.
    const double a = 2 * std::acos(-20.0 / 100);
    EXPECT_NEAR(teeth, (100 * std::sin(a / 2) + a * 20 + (2 * kPi - a) * 10) / 10, 1e-9);
    // A marker value. At distance 9, less than the radius difference of 10, and at distance 0 it
    // must still be there.
    teeth = 7;
    EXPECT_FALSE(BeltToothCount(40, 20, 9, 5, teeth));  // inside the larger wheel
    EXPECT_FALSE(BeltToothCount(40, 20, 0, 5, teeth));
    EXPECT_EQ(teeth, 7);

    // Two pulleys in the window: the count follows the mouse, and a mouse
    // over the larger wheel leaves the last count.
    GearSolid* t = NewGear(0, 1, 0);
    t->m_profile.m_family = 1;
    t->m_profile.m_teeth = 40;
    t->m_profile.m_circularPitch = 5;
    Master(t);
    GearSolid* n = NewGear(0, 1, 0);
    n->m_profile.m_family = 1;
    n->m_profile.m_teeth = 20;
    n->m_profile.m_circularPitch = 5;
    StartPartPlacement(n);
    ASSERT_TRUE(Pick(0));
    s.Aim(0, 200);
    TrackPlacement(e, 1);
    // Forty teeth at a spacing of twice the pitch give a circumference of 400, hence the diameter
    // 400 / pi. The pulley with 20 teeth has half of that.
    ASSERT_TRUE(BeltToothCount(400 / kPi, 200 / kPi, 200, 5, teeth));
    EXPECT_NEAR(n->m_profile.m_teethCopy, teeth, 1e-9);
    EXPECT_NEAR(t->m_profile.m_teethCopy, teeth, 1e-9);
    ExpectPoint(n->m_position, 0, 200, 0);  // follows freely
    // About 1.4 from the centre, far less than the radius difference of some 32, so no belt fits.
    // Both pulleys must keep the count from before.
    s.Aim(1, 1);
    TrackPlacement(e, 1);
    EXPECT_NEAR(n->m_profile.m_teethCopy, teeth, 1e-9);

    // A part that ended up with no real place keeps following the mouse.
    n->m_position.x = std::numeric_limits<double>::quiet_NaN();
    CompletePlacement(e);
    EXPECT_TRUE(s.Said("alert Cannot place the part here."));
    EXPECT_EQ(e.m_mode, 1);
    EXPECT_TRUE(n->m_placing);
    EXPECT_EQ(e.m_shafts.GetSize(), 1);
    // Tracking once more from a usable mouse point replaces the broken position, and the same
    // click then succeeds.
    s.Aim(0, 200);
    TrackPlacement(e, 1);
    CompletePlacement(e);
    EXPECT_EQ(e.m_mode, 0);
    EXPECT_FALSE(n->m_placing);
}

// A wheel rolled a quarter round one twice its size turns by (1 + 40 / 20) * pi / 2 = 3 pi / 2.
// The follower adds its own end angle of 0.2 to this, while the target's start angle of 0.05 does
// not show in the result.
TEST_F(Placement, AFollowerTakesItsMeshingPhaseWhileItFollowsTheMouse)
{
    GearSolid* t = NewGear(0, 1, 40);
    t->m_profile.m_teeth = 40;
    t->m_profile.m_startAngle = 0.05;
    Master(t);
    GearSolid* n = NewGear(0, 1, 20);
    n->m_profile.m_teeth = 20;
    n->m_profile.m_endAngle = 0.2;
    StartPartPlacement(n);
    ASSERT_TRUE(Pick(0));
    s.Aim(0, 100);
    TrackPlacement(e, 1);
    // Straight above the target: its pitch point turned a quarter, at the
    // ratio 2, from its own end angle.
    EXPECT_NEAR(n->m_phase, 3 * kPi / 2 + 0.2, 1e-9);
    ExpectPoint(n->m_position, 0, 30, 0);
    EXPECT_EQ(tessarina::g_checkpoint, 904);
}

// A linked part needs two clicks. The first fixes where it stands and moves on to mode 2, the
// second fixes the phase of the crank on its target.
TEST_F(Placement, LinkedPartsTakeAPhaseClick)
{
    GearSolid* t = NewGear(0, 1, 40);
    t->m_angle = 0.1;
    Master(t);
    GearSolid* n = NewGear(0, 1, 20);
    n->m_hasLink = true;
    StartPartPlacement(n);
    ASSERT_TRUE(Pick(0));
    s.Aim(0, 50);
    TrackPlacement(e, 1);
    EXPECT_EQ(n->m_linkTarget, 0);
    // The crank on the target becomes 0.85 * 37.5 / 2 = 15.94 and the rocker on the new part 0.85
    // * 17.5 / 2 = 7.44. The link is then (50 + 15.94 - 7.44) * 1.001 = 58.56, slightly longer
    // than the plain sum.
    EXPECT_NEAR(n->m_crankRadius, 0.85 * (40 - 2.5) / 2, 1e-12);
    EXPECT_NEAR(n->m_rockerRadius, 0.85 * (20 - 2.5) / 2, 1e-12);
    EXPECT_NEAR(n->m_linkLength, (50 + n->m_crankRadius - n->m_rockerRadius) * 1.001, 1e-9);
    EXPECT_TRUE(e.m_linkPending);
    EXPECT_EQ(e.m_linkPart, 1);
    // The part stands at the mouse distance of 50 and not at the 30 of two meshing gears, since
    // the link and not the teeth joins them.
    ExpectPoint(n->m_position, 0, 50, 0);
    CompletePlacement(e);
    EXPECT_EQ(e.m_mode, 2);
    EXPECT_EQ(e.m_phasePart, 1);
    EXPECT_TRUE(n->m_placing);
    // The mouse now lies in direction pi from the target. The crank phase is stored relative to
    // the target's current angle of 0.1, so it becomes pi - 0.1.
    s.Aim(-10, 0);
    TrackPlacement(e, 1);
    EXPECT_FALSE(e.m_linkPending);
    EXPECT_NEAR(n->m_crankPhase, kPi - 0.1, 1e-6);
    // The rocker's swing is scanned and it stands where the link puts it.
    EXPECT_LE(0.0, n->m_rangeMin);
    EXPECT_LE(n->m_rangeMin, n->m_rangeMax);
    EXPECT_LE(n->m_rangeMax, 6.2831853076);
    // The angle must match the link for the target's present position, or the rocker would jump as
    // soon as the mechanism moves.
    EXPECT_NEAR(n->m_angle, LinkageAngle(*n, t->m_phase + t->m_angle + n->m_crankPhase), 1e-12);
    CompletePlacement(e);
    EXPECT_EQ(e.m_mode, 0);
    EXPECT_FALSE(n->m_placing);
}

TEST_F(Placement, BevelsAndCrossedHelicalsTakeTheirAxes)
{
    GearSolid* t = NewGear(0, 1, 40);
    t->m_profile.m_bevel = 1;
    // With a pitch radius of 20, a cone distance of 25 puts the apex sqrt(625 - 400) = 15 along
    // the target's axis.
    t->m_profile.m_coneDistance = 25;
    Master(t);
    GearSolid* n = NewGear(0, 1, 20);
    n->m_profile.m_bevel = 1;
    n->m_profile.m_shaftAngle = 90;
    n->m_profile.m_spiralHand = 1;
    StartPartPlacement(n);
    ASSERT_TRUE(Pick(0));
    s.Aim(100, 0);
    TrackPlacement(e, 1);
    CompletePlacement(e);
    // At the target's pitch radius, raised by its own pitch radius along the
    // target's axis (0, 0, -1), looking at the cone apex (0, 0, -15).
    ExpectPoint(n->m_position, 20, 0, -10);
    const double l = std::hypot(20.0, 5.0);
    // The way from (20, 0, -10) to the apex at (0, 0, -15) is (-20, 0, -5), here brought to unit
    // length.
    ExpectPoint(n->m_axis, -20 / l, 0, -5 / l);

    // The second scene needs an empty engine, or h1 would wait for a target instead of becoming
    // the master.
    SetUp();
    GearSolid* h1 = NewGear(0, 1, 20);
    h1->m_helical = true;
    h1->m_helixAngle = 45;
    Master(h1);
    GearSolid* h2 = NewGear(0, 1, 20);
    h2->m_helical = true;
    h2->m_helixAngle = 45;
    StartPartPlacement(h2);
    ASSERT_TRUE(Pick(0));
    s.Aim(100, 0);
    TrackPlacement(e, 1);
    CompletePlacement(e);
    // Both right-handed at 45: the axes cross at 90 degrees.
    ExpectPoint(h2->m_position, 20, 0, 0);
    EXPECT_NEAR(Dot(h2->m_axis, h1->m_axis), 0, 1e-9);
    // Square to the master's axis along z and to the line of centres along x, the axis can only
    // lie along y. The test leaves its sign open.
    EXPECT_NEAR(h2->m_axis.x, 0, 1e-9);
}

// On the shaft route the mouse ray sets a height along the shaft instead of an angle round it. The
// part takes over the shaft's axis and number, and no second shaft is made.
TEST_F(Placement, PartsOnAShaftSlideAlongIt)
{
    Master(NewGear(0, 1, 40));
    GearSolid* n = NewGear(0, 1, 20);
    StartPartPlacement(n);
    ASSERT_TRUE(Pick(0, true));
    EXPECT_TRUE(e.m_shaftHit);
    GearSolid* shaft = FindShaftByNumber(e, 1);
    ASSERT_NE(shaft, nullptr);
    // A copy, because the shaft may be changed while the part is tracked and the second target
    // height is measured from where it was.
    const GLPoint start = shaft->m_position;
    // Looking across the shaft (along y), the mouse at z = -7 puts the part there.
    s.farPoint = GLPoint(0, -100, -7);
    s.nearPoint = GLPoint(0, 100, -7);
    TrackPlacement(e, 1);
    // The tolerance is wide because the point on the axis is found in single precision.
    ExpectPoint(n->m_position, 0, 0, -7, 1e-3);
    EXPECT_EQ(n->m_axis, shaft->m_axis);
    s.farPoint = GLPoint(0, -100, start.z + 3);
    s.nearPoint = GLPoint(0, 100, start.z + 3);
    TrackPlacement(e, 1);
    ExpectPoint(n->m_position, 0, 0, start.z + 3, 1e-3);
    CompletePlacement(e);
    EXPECT_EQ(n->m_onMasterShaft, 1);
    EXPECT_EQ(n->m_profile.m_shaftNumber, 1);
    EXPECT_EQ(e.m_shafts.GetSize(), 1);

    // The axis point the eye looks along, in single precision.
    const GLPoint p = AxisPointNearRay({0, 0, -5}, {0, 0, 2}, {0, 0, -1});
    ExpectPoint(p, 0, 0, -5, 1e-3);
}

// In mode 4 the mouse gives an arm both its length and its direction. The length does not go below
// three shaft diameters, so for a shaft of 2 a mouse at distance 1 still gives 6.
TEST_F(Placement, ArmsAreSizedFromTheMouseButNeverBelowThreeShafts)
{
    Master(NewGear(0));
    GearSolid* arm = NewGear(7);
    arm->m_shaftDiameter = 2;
    // Added straight to the list, without StartPartPlacement, so the mode and the active part have
    // to be set by hand.
    e.m_parts.Add(arm);
    e.m_mode = 4;
    e.m_activePart = 1;
    s.Aim(0, 10);
    TrackPlacement(e, 1);
    EXPECT_DOUBLE_EQ(arm->m_profile.m_outsideRadius, 10);
    EXPECT_NEAR(arm->m_phase, kPi / 2, 1e-9);
    s.Aim(1, 0);
    // Calls the shaft tracking directly, and the rule for the length must hold there as well.
    TrackShaftPlacement(1, e);
    EXPECT_DOUBLE_EQ(arm->m_profile.m_outsideRadius, 6);
    EXPECT_NEAR(arm->m_phase, 0, 1e-9);
    CompletePlacement(e);
    EXPECT_EQ(e.m_mode, 0);
    EXPECT_EQ(e.m_activePart, -1);
}

// The wheel itself stays at the origin. The mouse swings the pallet arbor round it at the fixed
// distance of 30, so from (0, -40) the arbor goes to (0, -30).
TEST_F(Placement, TheGrahamMasterSetsItsPalletAngle)
{
    GearSolid* wheel = NewGear(9);
    wheel->m_profile.m_escapementKind = 1;
    wheel->m_profile.m_escapementCentre = 30;
    Master(wheel);
    ASSERT_EQ(e.m_mode, 1);
    s.Aim(0, -40);
    TrackPlacement(e, 0);
    EXPECT_NEAR(wheel->m_profile.m_escapeValues560[1], -kPi / 2, 1e-9);
    // One escapement step without advance: the phase stays, the wheel is set
    // against the pallet at its angle.
    EXPECT_EQ(wheel->m_profile.m_pawlRotation, 0.0);
    // The same half turn is kept twice, here in degrees and in m_angle in radians. The two must
    // stay in step.
    EXPECT_NEAR(wheel->m_profile.m_rotation, -180, 1e-6);
    EXPECT_NEAR(wheel->m_angle, -kPi, 1e-6);
    // The z is compared with itself, so this checks only x and y.
    ExpectPoint(e.m_shafts[0]->m_position, 0, -30, e.m_shafts[0]->m_position.z, 1e-6);
    ExpectPoint(wheel->m_position, 0, 0, 0);
    CompletePlacement(e);
    EXPECT_EQ(e.m_mode, 0);
    EXPECT_EQ(e.m_activePart, -1);
}

// When the tree turns a part down, the click does not fail. The part gets a new shaft of its own
// and is entered again.
TEST_F(Placement, ATreeRefusingThePartGetsItAShaft)
{
    Master(NewGear(0, 1, 40));
    GearSolid* n = NewGear(0, 1, 20);
    StartPartPlacement(n);
    ASSERT_TRUE(Pick(0, true));
    // Set after the master is in, so that the one refusal falls on the entry of the new part.
    s.treeRefusals = 1;
    s.calls.clear();
    TrackPlacement(e, 1);
    CompletePlacement(e);
    EXPECT_EQ(n->m_profile.m_shaftNumber, 2);
    EXPECT_EQ(e.m_shafts.GetSize(), 2);
    // Counts the attempts to enter this part: the refused one on shaft 1 and the one that succeeds
    // with shaft 2.
    int entries = 0;
    for (const std::string& c : s.calls)
        entries += c == std::string("tree ") + n->m_name.GetString();
    EXPECT_EQ(entries, 2);
}

// The part's fields, the designer's choices and the code decide which page the dialog shows. The
// answers go partly into the part and partly into the engine, which keeps them for the gear to be
// made.
TEST_F(Placement, CreationOptionsFromTheDialogAndTheDesigner)
{
    struct Case {
        int code, family, gearType;
        bool cycloidal;
        double clearance;
        int mode;
        double size;
    };
    // The sizes tell their source: 4.0 is the thickness, used for a chain, and 1.5 the module,
    // used with code 3. The other rows get 0.5. Gear type 3 opens mode 5 with code 0 but plain
    // mode 0 with code 1.
    const Case cases[] = {
        {0, 0, 0, false, 0, 0, 0.5}, {0, 2, 0, false, 0, 1, 4.0},   {0, 1, 0, false, 0, 2, 0.5},
        {3, 0, 0, true, 0, 3, 1.5},  {0, 0, 0, false, 0.2, 4, 0.5}, {0, 0, 3, false, 0, 5, 0.5},
        {1, 0, 3, false, 0, 0, 0.5}, {0, 0, 4, false, 0, 6, 0.5},
    };
    for (const Case& c : cases) {
        GearSolid part;
        part.m_profile.m_family = c.family;
        part.m_profile.m_cycloidal = c.cycloidal;
        part.m_profile.m_module = 1.5;
        part.m_profile.m_thickness = 4.0;
        part.m_profile.m_clearance = c.clearance;
        s.choices = {};
        s.choices.gearType = c.gearType;
        // Plays the user who changes the clearance and confirms. The new value must reach the part
        // in every mode, also where the row started with 0.2.
        s.answer = [](tessarina::Services::CreateRequest& r) { r.clearance = 0.3; };
        ASSERT_TRUE(AskCreateOptions(part, c.code));
        EXPECT_EQ(s.request.mode, c.mode) << c.code << c.family << c.gearType;
        EXPECT_EQ(s.request.code, c.code);
        EXPECT_DOUBLE_EQ(s.request.size, c.size);
        EXPECT_EQ(s.request.chain, c.family == 2);
        EXPECT_EQ(part.m_profile.m_clearance, 0.3);
    }

    // A bevel beyond 90 degrees comes down to 90; the engine takes the rest.
    GearSolid bevel;
    s.choices = {};
    s.choices.gearType = 3;
    s.choices.shaftAngle = 120;
    s.choices.spiral = 1;
    s.choices.spiralHand = 1;
    s.choices.keepProfile = true;
    // These three values have no place in the part here. They are looked for in the engine's
    // fields for the new gear.
    s.answer = [](tessarina::Services::CreateRequest& r) {
        r.name = "Gear 7";
        r.faceWidth = 6;
        r.palletThickness = 2;
    };
    ASSERT_TRUE(AskCreateOptions(bevel, 0));
    EXPECT_EQ(bevel.m_profile.m_bevel, 1);
    EXPECT_EQ(bevel.m_profile.m_shaftAngle, 90);
    EXPECT_EQ(bevel.m_profile.m_spiral, 1);
    EXPECT_TRUE(s.Said("alert Shaft max angle of 90 exceeded. Lowered to 90 degrees."));
    EXPECT_EQ(e.m_newName, "Gear 7");
    EXPECT_EQ(e.m_newThickness, 6);
    EXPECT_EQ(e.m_newPalletThickness, 2);
    EXPECT_TRUE(e.m_keepProfile);
    EXPECT_FALSE(e.m_newHelical);

    GearSolid helical;
    // The choices are emptied first, since the bevel settings from above would otherwise carry
    // over. The answer of the bevel case still serves as the confirmation.
    s.choices = {};
    s.choices.gearType = 2;
    s.choices.helixAngle = 20;
    s.choices.helixHand = 1;
    ASSERT_TRUE(AskCreateOptions(helical, 0));
    EXPECT_TRUE(e.m_newHelical);
    EXPECT_EQ(e.m_newHelixAngle, 20);
    EXPECT_EQ(e.m_newHelixHand, 1);
    EXPECT_EQ(helical.m_profile.m_bevel, 0);

    // Cancel changes nothing.
    GearSolid cancelled;
    cancelled.m_profile.m_clearance = 0.7;
    // Without an answer the dialog counts as cancelled. Both values below are set beforehand so
    // that any write would show.
    s.answer = nullptr;
    e.m_newName = "kept";
    EXPECT_FALSE(AskCreateOptions(cancelled, 0));
    EXPECT_EQ(cancelled.m_profile.m_clearance, 0.7);
    EXPECT_EQ(e.m_newName, "kept");
}

// The follower copies the lobes and the lower end of the range. The target's swing, 2.5 - 0.5 =
// 2.0, becomes its range sum, and its own upper end is set to a full turn.
TEST_F(Placement, NonCircularPartsTakeTheirTargetsLobesAndSwing)
{
    GearSolid* t = NewGear(2);
    t->m_lobes = 3;
    t->m_rangeMin = 0.5;
    t->m_rangeMax = 2.5;
    Master(t);
    GearSolid* n = NewGear(2);
    StartPartPlacement(n);
    ASSERT_TRUE(Pick(0));
    s.Aim(0, 30);
    TrackPlacement(e, 1);
    EXPECT_EQ(n->m_lobes, 3);
    EXPECT_EQ(n->m_rangeMin, 0.5);
    EXPECT_DOUBLE_EQ(n->m_rangeSum, 2.0);
    EXPECT_DOUBLE_EQ(n->m_rangeMax, 6.2831853076);
    // Round pitch curves (no eccentricity) of three lobes at module 1: the
    // lobe radii 3 and 3 meet.
    ExpectPoint(n->m_position, 0, 6, 0);
    // The centre distance is also stored in the part, in the same field that holds the pallet
    // distance for an escape wheel.
    EXPECT_NEAR(n->m_profile.m_escapementCentre, 6, 1e-9);
}

// For this kind the size is read from m_coneDistance, which a bevel uses for its cone. With size 2
// each radius is 3 * 2 = 6, so the centres are 12 apart although the module is unchanged.
TEST_F(Placement, NonCircularPartsMeetAtTheSizeOfTheirPitchLaw)
{
    // The designer hands the size of the pitch law over beside the module:
    // round curves of three lobes of size 2 have radii of 6.
    GearSolid* t = NewGear(2);
    t->m_lobes = 3;
    t->m_profile.m_coneDistance = 2;
    Master(t);
    // Its lobes are left unset on purpose of the check: the distance of 12 comes out only if
    // tracking takes the 3 from the target.
    GearSolid* n = NewGear(2);
    n->m_profile.m_coneDistance = 2;
    StartPartPlacement(n);
    ASSERT_TRUE(Pick(0));
    s.Aim(0, 30);
    TrackPlacement(e, 1);
    ExpectPoint(n->m_position, 0, 12, 0);
    EXPECT_NEAR(n->m_profile.m_escapementCentre, 12, 1e-9);
}
