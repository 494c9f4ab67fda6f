// The pendulum on the escapement, the clock hand and the crank handle: what
// each is made of, where it goes, what refuses it, and the pointer outline.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "older/engine/ClockParts.h"
#include "older/engine/ProjectFile.h"
#include "older/engine/Simplify.h"
#include "older/engine/tests/PlacementServices.h"
#include "platform/core/Prompt.h"

namespace {

// The rounded digits matter: full pi would shift the expected rate by about 7e-11, more than the
// 1e-12 allowed when the pendulum's rate is compared.
constexpr double kPi = 3.1415926538;

// Answers the question for the shaft diameter from a field and adds progress reports to the
// recorded calls, so that Said can look for them.
struct ClockServices : PlacementServices {
    bool GetShaftDiameter(double& d) override
    {
        d = shaft;
        return true;
    }
    void ReportProgress(int done, int total) override
    {
        calls.push_back("progress " + std::to_string(done) + "/" + std::to_string(total));
    }
    // Setting this to 0 is how a test gets a pointer that cannot be built.
    double shaft = 4.0;
};

// The engine under test is a global object, so parts, placement state and running numbers would
// carry over from one test to the next. Clearing happens both before and after each test.
class ClockParts : public ::testing::Test {
protected:
    // Also called by hand between the cases of a table, so it must be repeatable. It leaves the
    // prompts, the asked counter and the metric setting alone; a case that depends on those sets
    // them itself.
    void SetUp() override
    {
        e.Clear();
        e.EndPlacement();
        e.m_hasPendulum = false;
        e.m_pendulumRate = 0;
        g_nextShaftNumber = 1;
        g_nextPartNumber = 1;
        s.calls.clear();
    }
    void TearDown() override
    {
        e.Clear();
        e.EndPlacement();
        // The unit setting is global too and is put back to the value it had when the fixture was
        // created.
        tessarina::g_metric = savedMetric;
    }

    // An escape wheel of 30 teeth as the master: kind 1 Graham with its
    // pallet arbor 30 from its centre at 180 degrees, kind 2 grasshopper
    // with that many pivot points.
    GearSolid* Escapement(int kind, int pivots = 5)
    {
        GearSolid* wheel = NewGear(9);
        GearProfileBlock& b = wheel->m_profile;
        b.m_escapementKind = kind;
        b.m_teeth = 30;
        b.m_escapementCentre = 30;
        // An angle of half a turn with a centre distance of 30 puts the pallet arbor at (-30, 0),
        // where the Graham pendulum is expected.
        b.m_escapeValues560[1] = kPi;
        // Comes back as the pendulum's shaft diameter of 2, and so as a pivot circle of radius 1.
        b.m_escapeGeometry[9] = 2;
        b.m_thickness = 4;
        // Each pivot point is different, so the one at index 2 is known by (12, 22). The 1 and 7
        // in z and w show whether the point was copied with all four values.
        for (int i = 0; i < pivots; ++i) wheel->m_pivots.Add(GLPoint(10 + i, 20 + i, 1, 7));
        StartPartPlacement(wheel);
        e.m_mode = 0;
        return wheel;
    }
    // The callback stands in for the length dialog: it counts how often it is asked and returns
    // false for the cancel value.
    bool AddPendulum(double length)
    {
        return AddPendulumToProject([&](double& l) {
            ++asked;
            l = length;
            return length != kCancel;
        });
    }

    // Marks a cancelled dialog and is compared exactly, so it must stay a value that no case uses
    // as a length.
    static constexpr double kCancel = -1e300;
    ClockServices s;
    platform::ScriptedPrompts prompts;
    MechanismEngine& e = g_Mechanism;
    bool savedMetric = tessarina::g_metric;
    int asked = 0;
};

// The tolerance applies to x and y only; z and w must be exactly zero.
void ExpectAt(const GLPoint& p, double x, double y, double tol = 1e-9)
{
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
    EXPECT_EQ(p.z, 0.0);
    EXPECT_EQ(p.w, 0.0);
}

}  // namespace

// Runs both kinds of escapement and both units through one table, checking the pendulum part, its
// place and the rate that is handed back to the wheel.
TEST_F(ClockParts, APendulumSwingsTheEscapementAtItsRate)
{
    // 994 mm beats seconds: a 2 s period turns a 30-tooth wheel once a minute.
    const double seconds = 2 * kPi * std::sqrt(0.994 / 9.81);
    // Guards the test's own arithmetic before the period is used in the table. With one tooth per
    // period, 30 teeth take 60 seconds, and 60 / 30 / 2 gives one turn a minute.
    EXPECT_NEAR(seconds, 2.000, 5e-4);
    struct Case {
        int escapement;
        bool metric;
        double length;
        double rate;
    };
    const Case cases[] = {
        {1, true, 994, 60.0 / 30 / seconds},
        {2, true, 994, 60.0 / 30 / seconds},
        // Inches are turned into millimetres first.
        {1, false, 39.1, 60.0 / 30 / (2 * kPi * std::sqrt(39.1 * 25.4 / 1000 / 9.81))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.escapement << " " << c.length);
        // Empties the project left by the previous case; otherwise the pendulum would not be part
        // 1.
        SetUp();
        tessarina::g_metric = c.metric;
        GearSolid* wheel = Escapement(c.escapement);
        ASSERT_TRUE(AddPendulum(c.length));
        ASSERT_EQ(e.m_parts.GetSize(), 2);
        GearSolid& p = *e.m_parts[1];
        EXPECT_EQ(p.m_kind, 10);
        EXPECT_EQ(p.m_name, "Pendulum");
        EXPECT_EQ(p.m_shaftDiameter, 2.0);
        EXPECT_EQ(p.m_profile.m_escapeGeometry[9], 2.0);
        EXPECT_EQ(p.m_profile.m_thickness, 4.0);
        // The length stays in the unit it was entered in: 39.1 remains 39.1 here, and only the
        // rate calculation turns it into 993.14 mm.
        EXPECT_EQ(p.m_profile.m_outsideRadius, c.length);
        EXPECT_EQ(p.m_profile.m_escapementCentre, c.length);
        EXPECT_EQ(p.m_profile.m_teeth, 1.0);
        EXPECT_TRUE(p.m_outline.IsEmpty());
        EXPECT_EQ(p.m_holeCount, 0);
        if (c.escapement == 1) {
            // The tolerance is wider than the default because the angle is a rounded pi, which
            // leaves y slightly off zero.
            ExpectAt(p.m_position, -30, 0, 1e-6);
        } else {
            EXPECT_EQ(p.m_position, GLPoint(12, 22, 1, 7)) << "the third pivot point, whole";
        }
        // The pivot circle below the wheel's mid-plane.
        ASSERT_EQ(p.m_boreOutline.GetSize(), 629);
        for (const GLPoint& q : p.m_boreOutline) {
            // The radius of 1 is half the shaft diameter of 2, and the height of -2 is half the
            // thickness of 4, downwards.
            ASSERT_NEAR(std::hypot(q.x, q.y), 1.0, 1e-12);
            ASSERT_EQ(q.z, -2.0);
        }
        // Placement took it straight onto the arbor's shaft.
        EXPECT_TRUE(e.m_shaftHit);
        EXPECT_EQ(e.m_partnerPart, 0);
        EXPECT_EQ(e.m_activePart, 1);
        EXPECT_TRUE(s.Said("status  Place Pendulum."));
        EXPECT_TRUE(s.Said("progress 0/1"));
        EXPECT_TRUE(e.m_hasPendulum);
        EXPECT_NEAR(e.m_pendulumRate, c.rate, 1e-12);
        // A plain check of size beside the exact one above, which would repeat a mistake in the
        // formula. The inch case also fits: 993.14 mm gives about 1.0004.
        EXPECT_NEAR(e.m_pendulumRate, 1.000, 5e-4);
        // The wheel must hold the very same number as the engine, so this compares without a
        // tolerance.
        EXPECT_EQ(wheel->m_profile.m_reserved424[3], e.m_pendulumRate);
        EXPECT_TRUE(prompts.Messages().empty());
    }
}

// Walks through the refusals in the order they are met: first the escapement, then its pivot
// points, then the length. After each one the project and the pendulum state must be unchanged.
TEST_F(ClockParts, NoPendulumWithoutAnEscapementItCanHangOn)
{
    const char* const noEscapement = "You must have an escapement on the project screen.!";
    struct Case {
        const char* what;
        int firstKind;  // -1: empty project
        int escapement;
        int pivots;
        double length;
        const char* message;  // null: none
        // Tells whether the dialog was reached. A project without a usable escapement is refused
        // before the user is asked for a length.
        bool asks;
    };
    // The grasshopper case has two pivot points while the pendulum hangs on the third, so it is
    // one short. The infinite length is greater than zero and still gets the same message.
    const Case cases[] = {
        {"empty project", -1, 0, 0, 994, noEscapement, false},
        {"involute master", 0, 0, 0, 994, noEscapement, false},
        {"ratchet wheel", 6, 0, 0, 994, noEscapement, false},
        {"unknown escapement", 9, 3, 5, 994, noEscapement, false},
        {"grasshopper short of pivots", 9, 2, 2, 994, "Escapement pivot points missing.", false},
        {"dialog cancelled", 9, 1, 0, kCancel, nullptr, true},
        {"negative length", 9, 1, 0, -5, "Pendulum length must be greater than 0.", true},
        {"no length", 9, 1, 0, 0, "Pendulum length must be greater than 0.", true},
        {"endless length", 9, 1, 0, std::numeric_limits<double>::infinity(),
         "Pendulum length must be greater than 0.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // SetUp does not clear the prompts, and a message left from the case before would spoil
        // the checks on the last text and on silence.
        prompts.Clear();
        asked = 0;
        if (c.firstKind == 9) {
            Escapement(c.escapement, c.pivots);
        } else if (c.firstKind >= 0) {
            StartPartPlacement(NewGear(c.firstKind));
        }
        // The count before the attempt is 0 or 1 depending on the case, so it is compared with
        // itself rather than with a fixed number.
        const int parts = e.m_parts.GetSize();
        EXPECT_FALSE(AddPendulum(c.length));
        EXPECT_EQ(e.m_parts.GetSize(), parts);
        EXPECT_EQ(asked, c.asks ? 1 : 0);
        EXPECT_FALSE(e.m_hasPendulum);
        EXPECT_EQ(e.m_pendulumRate, 0.0);
        if (c.message) {
            EXPECT_EQ(prompts.LastText(), c.message);
        } else {
            EXPECT_TRUE(prompts.Messages().empty());
        }
    }
}

// Follows one running number through hands and handles alike: 5 and 7 go to indicators, 6 to the
// handle between them, and 8 to an indicator that fails.
TEST_F(ClockParts, HandsAndHandlesGoOnAShaftNumberedInTurn)
{
    // Neither can drive an empty project.
    EXPECT_TRUE(AddIndicatorToProject());
    EXPECT_TRUE(s.Said("alert Indicators cannot be Masters."));
    EXPECT_TRUE(AddHandleToProject());
    EXPECT_TRUE(s.Said("alert Handles cannot be Masters."));
    EXPECT_TRUE(e.m_parts.IsEmpty());

    // This gear becomes part 0, the master, so that the parts after it have a shaft to go on.
    StartPartPlacement(NewGear(0));
    g_nextPartNumber = 5;
    s.calls.clear();
    ASSERT_TRUE(AddIndicatorToProject());
    ASSERT_EQ(e.m_parts.GetSize(), 2);
    GearSolid& hand = *e.m_parts[1];
    EXPECT_EQ(hand.m_name, "Indicator -5");
    EXPECT_EQ(hand.m_kind, 7);
    EXPECT_EQ(hand.m_shaftDiameter, 4.0);
    EXPECT_EQ(hand.m_profile.m_thickness, 1.0);
    EXPECT_EQ(hand.m_profile.m_outsideRadius, 40.0);
    EXPECT_EQ(hand.m_profile.m_teeth, 1.0);
    EXPECT_TRUE(hand.m_profile.m_metric);
    EXPECT_EQ(hand.m_position, GLPoint(0, 0, 0, 0));
    ASSERT_EQ(hand.m_outline.GetSize(), 10);
    // Index 7 is the tip of the pointer, which lies on the x axis at the arm's length.
    EXPECT_EQ(hand.m_outline[7].x, 40.0);
    EXPECT_NE(hand.m_solid, nullptr) << "the pointer's body";
    EXPECT_TRUE(hand.m_placing);
    EXPECT_TRUE(s.Said("alert Select Shaft to place new indicator."));
    EXPECT_TRUE(s.Said("progress 0/1"));

    // Each new part releases the one still waiting, and takes the next number.
    ASSERT_TRUE(AddHandleToProject());
    ASSERT_EQ(e.m_parts.GetSize(), 2);
    // Looked up afresh, since slot 1 now holds the handle and no longer the hand from above.
    GearSolid& handle = *e.m_parts[1];
    EXPECT_EQ(handle.m_name, "Handle -6");
    EXPECT_EQ(handle.m_kind, 8);
    EXPECT_EQ(handle.m_profile.m_outsideRadius, 40.0);
    EXPECT_TRUE(handle.m_outline.IsEmpty());
    EXPECT_EQ(handle.m_solid, nullptr) << "drawn from its own list";
    EXPECT_TRUE(s.Said("status  Released unplaced gear..."));
    ASSERT_TRUE(AddIndicatorToProject());
    EXPECT_EQ(e.m_parts[1]->m_name, "Indicator -7");
    EXPECT_EQ(g_nextPartNumber, 8);

    // A pointer that cannot be built goes, its number spent.
    s.shaft = 0;
    s.calls.clear();
    EXPECT_FALSE(AddIndicatorToProject());
    EXPECT_TRUE(s.Said("alert Indicator Creation Failed."));
    // The failed pointer adds no part, so the count stays at two, yet the next number moves from 8
    // to 9.
    EXPECT_EQ(e.m_parts.GetSize(), 2);
    EXPECT_EQ(g_nextPartNumber, 9);
}

// Eight of the ten points lie on the eye of radius r at fixed angles; the other two are the tail
// and the tip on the x axis.
TEST_F(ClockParts, ThePointerOutline)
{
    // An arm that single precision cannot hold: tail and tip are narrowed.
    const double r = 1.5, arm = 10.1;
    CArray<GLPoint> o;
    tessarina::BuildPointerOutline(o, r, arm);
    ASSERT_EQ(o.GetSize(), 10);
    // The zeros at index 2 and 7 only hold the places of tail and tip, which the loop skips
    // because they do not lie on the eye.
    const double eyeDegrees[] = {135, 155, 0, -155, -135, -45, -25, 0, 25, 45};
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(o[i].z, 0.0);
        EXPECT_EQ(o[i].w, 0.0);
        if (i == 2 || i == 7) continue;
        EXPECT_NEAR(std::hypot(o[i].x, o[i].y), r, 1e-12);
        EXPECT_NEAR(std::atan2(o[i].y, o[i].x) * 180 / M_PI, eyeDegrees[i], 1e-6);
    }
    EXPECT_EQ(o[7].x, static_cast<double>(static_cast<float>(arm)));
    // Makes sure that 10.1 really changes when narrowed; with an arm such as 12 the check above
    // would pass with or without the narrowing.
    EXPECT_NE(o[7].x, arm);
    EXPECT_EQ(o[7].y, 0.0);
    // The product is formed first and narrowed afterwards, so narrowing the arm before multiplying
    // could give a different last digit.
    EXPECT_EQ(o[2].x, -static_cast<double>(static_cast<float>(0.2 * arm)));
    EXPECT_EQ(o[2].y, 0.0);
    // Counter-clockwise round the eye.
    double twice = 0;
    // Sums the cross products of neighbouring points, with the last joined to the first. The
    // result is twice the signed area, positive for a counter-clockwise outline.
    for (int i = 0; i < 10; ++i) twice += o[i].x * o[(i + 1) % 10].y - o[(i + 1) % 10].x * o[i].y;
    EXPECT_GT(twice, 0);
}

// An outline is remade when it is forced or when the part has none. Whichever way it goes, the old
// display list must be released and a body built.
TEST_F(ClockParts, RebuildingThePointer)
{
    struct Case {
        bool force;
        bool ownOutline;
        bool remade;
    };
    const Case cases[] = {
        {false, false, true}, {true, false, true}, {false, true, false}, {true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.force << c.ownOutline);
        s.calls.clear();
        GearSolid part;
        part.m_kind = 7;
        part.m_shaftDiameter = 2;
        part.m_profile.m_thickness = 0.5;
        part.m_profile.m_outsideRadius = 25;
        part.m_lists[0] = 9;
        // Six points against the pointer's ten show by the count alone whether the part's own
        // outline was kept.
        if (c.ownOutline) part.m_outline.Copy(CircleOutline(8, 6));
        EXPECT_TRUE(RebuildPointerOutline(part, c.force));
        ASSERT_EQ(part.m_outline.GetSize(), c.remade ? 10 : 6);
        if (c.remade) {
            EXPECT_EQ(part.m_outline[7].x, 25.0);
        }
        EXPECT_EQ(part.m_lists[0], 0u);
        EXPECT_TRUE(s.Said("list 9"));
        EXPECT_NE(part.m_solid, nullptr);
    }
    GearSolid flat;
    flat.m_kind = 7;
    EXPECT_FALSE(RebuildPointerOutline(flat, true)) << "no shaft, no arm: no body";

    // A loaded indicator gets its body back, keeping the pointer it was saved with.
    GearSolid loaded;
    loaded.m_kind = 7;
    loaded.m_shaftDiameter = 3;
    loaded.m_profile.m_thickness = 0.75;
    loaded.m_profile.m_outsideRadius = 30;
    // The saved arm of 12 differs from the outside radius of 30, so a tip at 12 proves that the
    // outline was kept and not made again from the profile.
    tessarina::BuildPointerOutline(loaded.m_outline, 4.5, 12);
    loaded.m_position = GLPoint(5, 5, 5, 0);
    EXPECT_TRUE(RebuildLoadedPart(loaded));
    EXPECT_NE(loaded.m_solid, nullptr);
    EXPECT_EQ(loaded.m_outline[7].x, 12.0);
    EXPECT_EQ(loaded.m_position, GLPoint(5, 5, 5, 0));
}

TEST_F(ClockParts, SizingTheArmRemakesThePointer)
{
    StartPartPlacement(NewGear(0));
    ASSERT_TRUE(AddIndicatorToProject());
    GearSolid& hand = *e.m_parts[1];
    // A made-up list number, there to show that sizing the arm discards the old drawing.
    hand.m_lists[0] = 4;
    // Mode 4 with the hand as the active part is the state in which tracking sets the length of
    // the arm.
    e.m_mode = 4;
    e.m_activePart = 1;
    // The hand sits at the origin, so this aims 30 away, straight up. The tip is still checked on
    // the x axis: only the distance enters the outline, not the direction.
    s.Aim(0, 30);
    TrackShaftPlacement(1, e);
    EXPECT_EQ(hand.m_profile.m_outsideRadius, 30.0);
    EXPECT_EQ(hand.m_profile.m_shaftDiameter, 4.0);
    ASSERT_EQ(hand.m_outline.GetSize(), 10);
    EXPECT_EQ(hand.m_outline[7].x, 30.0) << "the tip at the new arm";
    EXPECT_EQ(hand.m_lists[0], 0u);
    EXPECT_NE(hand.m_solid, nullptr);
}
