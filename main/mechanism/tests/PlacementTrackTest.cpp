/*
 * Checks where a pending object follows the mouse before it is placed. Each test adds a target,
 * makes a pending object, sets the mouse through the global view and tracking state, and calls
 * TrackPlacement once per simulated frame. The call rewrites position, axis, phase or belt data of
 * the pending object from the target's dimensions, so fields can be changed between frames. Two
 * tests go further, to the click and to moving existing objects.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/DatabaseServices.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/PlacementServices.h"

namespace {

const double kDeg = 3.141592653589793 / 180.0;

class Track : public ::testing::Test {
protected:
    void SetUp() override
    {
        tessarin::MechSettings() = tessarin::MechanismSettings{};
        tessarin::MechSettings().autoInc = false;
        g_bLoading = false;
        tessarin::View() = tessarin::ViewState{};
        // Mode 2 is the state after a target has been chosen, so the tests can track at once
        // without a start and a step.
        tessarin::View().mode = 2;
        tessarin::Tracking() = tessarin::TrackingState{};
    }
    void TearDown() override
    {
        // Once a click has placed the object, the list owns it and m_pPending is null, so it must
        // not be deleted here. Otherwise the pointer is cleared first, because db is destroyed
        // after this.
        if (db.m_pPending == pending) {
            db.m_pPending = nullptr;
            delete pending;
        }
        tessarin::View() = tessarin::ViewState{};
        tessarin::Tracking() = tessarin::TrackingState{};
    }
    // Adds the object to the database, which then owns it, and makes it the target as well.
    C3DObject* Target(const char* name, int type, double r)
    {
        auto* o = new C3DObject;
        o->m_Name = name;
        o->m_Type = type;
        o->m_PitchRadius = r;
        o->m_Teeth = 20;
        db.AddObject(o);
        db.m_pPlaceTarget = o;
        return o;
    }
    C3DObject* Pending(int type, double r)
    {
        pending = new C3DObject;
        pending->m_Name = "New";
        pending->m_Type = type;
        pending->m_PitchRadius = r;
        pending->m_Teeth = 10;
        db.m_pPending = pending;
        return pending;
    }
    // The mouse straight above a point of the z = 0 plane.
    static void MouseAt(double x, double y)
    {
        // The ray starts 1000 above the plane and points straight down, so it meets z = 0 at
        // exactly (x, y). The pick point is set to the same place.
        tessarin::View().pickRayFar = GLPoint(x, y, 1000.0, 0.0);
        tessarin::View().pickRayDir = GLPoint(0.0, 0.0, -1.0, 0.0);
        tessarin::Tracking().pickPoint = GLPoint(x, y, 0.0, 0.0);
    }
    static void MouseAtAngle(double degrees, double radius = 40.0)
    {
        MouseAt(radius * std::cos(degrees * kDeg), radius * std::sin(degrees * kDeg));
    }

    C3DDatabase db;
    C3DObject* pending = nullptr;
};

TEST_F(Track, SnapsOnlyFromJustAboveAStep)
{
    Target("T", 0, 10);
    C3DObject* p = Pending(0, 5);
    tessarin::Tracking().snapDegrees = 15;
    MouseAtAngle(15.5);
    db.TrackPlacement(false);
    // 15.5 lies half a degree above the step and drops to 15. The centres are 10 + 5 = 15 apart,
    // which gives the position.
    EXPECT_NEAR(p->m_Phase, 15 * kDeg, 1e-9);
    EXPECT_NEAR(p->m_Position.x, 15 * std::cos(15 * kDeg), 1e-5);
    MouseAtAngle(14.5);
    db.TrackPlacement(false);
    EXPECT_NEAR(p->m_Phase, 14.5 * kDeg, 1e-6);
    // A small step snaps within half of it only.
    tessarin::Tracking().snapDegrees = 4;  // 0.0698 rad: half is 0.035
    // 2.5 degrees above the step is 0.044 rad, beyond the half step of 0.035, so the angle stays.
    // The 1.5 degrees below are 0.026 rad and snap.
    MouseAtAngle(4 + 2.5);
    db.TrackPlacement(false);
    EXPECT_NEAR(p->m_Phase, 6.5 * kDeg, 1e-6);
    MouseAtAngle(4 + 1.5);
    db.TrackPlacement(false);
    EXPECT_NEAR(p->m_Phase, 4 * kDeg, 1e-9);
}

TEST_F(Track, SpurSitsBehindACageAndCageInFront)
{
    C3DObject* cage = Target("Cage", 3, 10);
    cage->m_Thickness = 4;
    C3DObject* spur = Pending(1, 5);
    spur->m_Thickness = 2;
    MouseAtAngle(0);
    db.TrackPlacement(false);
    EXPECT_NEAR(spur->m_Position.x, 15, 1e-5);
    // Half of each thickness, 4 / 2 + 2 / 2 = 3, so the two bodies touch without overlapping.
    // Swapping the types turns the sign round.
    EXPECT_NEAR(spur->m_Position.z, 3, 1e-9);  // axis is -z: back is +z
    spur->m_Type = 3;
    cage->m_Type = 1;
    db.TrackPlacement(false);
    EXPECT_NEAR(spur->m_Position.z, -3, 1e-9);
}

TEST_F(Track, HelicalTiltOnlyWhereTheAnglesAdd)
{
    C3DObject* t = Target("T", 0, 10);
    C3DObject* p = Pending(0, 5);
    t->m_GearStyle = p->m_GearStyle = 1;
    t->m_HelixAngle = p->m_HelixAngle = 10;
    MouseAtAngle(0);
    db.TrackPlacement(false);
    // Same hand: turned about the line of centres (x) by 20 degrees.
    EXPECT_NEAR(std::fabs(p->m_Axis.y), std::sin(20 * kDeg), 1e-6);
    EXPECT_NEAR(p->m_Axis.x, 0.0, 1e-9);
    // With opposite hands the helix angles cancel, 10 - 10 = 0, so the axis must return to -z and
    // not keep the tilt of the previous frame.
    p->m_Hand = 1;
    db.TrackPlacement(false);
    EXPECT_NEAR(p->m_Axis.y, 0.0, 1e-12);
    EXPECT_EQ(p->m_Axis.z, -1.0);
}

TEST_F(Track, ChainedRackSide)
{
    C3DObject* t = Target("Rack1", 17, 0);
    t->m_TipRadius = 30;
    C3DObject* p = Pending(17, 0);
    p->m_TipRadius = 20;
    MouseAtAngle(60);  // within 90 degrees of +90
    db.TrackPlacement(false);
    EXPECT_EQ(p->m_Hand, 1);
    // The distance is the sum of both tip radii, 30 + 20 = 50, straight up or down whatever the
    // mouse angle.
    EXPECT_NEAR(p->m_Position.y, 50, 1e-6);
    // 200 is 110 degrees away from +90, so the rack changes sides and its hand goes back to 0.
    MouseAtAngle(200);  // beyond: the negative side
    db.TrackPlacement(false);
    EXPECT_EQ(p->m_Hand, 0);
    EXPECT_NEAR(p->m_Position.y, -50, 1e-6);
}

TEST_F(Track, BeltLengthAndAFlatBelt)
{
    C3DObject* t = Target("Pulley1", 13, 10);
    C3DObject* p = Pending(13, 10);
    p->m_BeltPitch = 5;
    MouseAt(100, 0);
    db.TrackPlacement(false);
    // Two straight runs of 100 plus two half turns around radius 10 give about 262.83. Divided by
    // the pitch of 5 that is about 52.57.
    EXPECT_NEAR(p->m_BeltLength, 200 + 20 * 3.1415926538, 1e-4);
    EXPECT_NEAR(p->m_CurveScale, p->m_BeltLength / 5, 1e-9);
    // Unequal pulleys take the tangent formula and stay finite.
    t->m_PitchRadius = 20;
    p->m_BeltPitch = 0;  // a flat belt: no teeth to count, not a division by zero
    db.TrackPlacement(false);
    EXPECT_TRUE(std::isfinite(p->m_BeltLength));
    EXPECT_GT(p->m_BeltLength, 200 + 20 * 3.1415926538);
    EXPECT_EQ(p->m_CurveScale, 0.0);
}

TEST_F(Track, ShaftSlideFollowsThePickAlongTheShaft)
{
    C3DObject* shaft = Target("Shaft", 4, 0);
    shaft->m_Axis = GLPoint(0, 0, -1, 0);
    C3DObject* p = Pending(0, 5);
    auto* companion = new C3DObject;
    db.m_Group.Add(companion);
    // The pick is half a unit off the shaft; just its part along the axis, -7, may move the gear
    // and its companion.
    tessarin::Tracking().pickPoint = GLPoint(0.5, 0, -7, 0);
    db.TrackPlacement(false);
    EXPECT_NEAR(p->m_Position.z, -7, 1e-3);
    EXPECT_NEAR(companion->m_Position.z, -7, 1e-3);
    tessarin::Tracking().pickPoint = GLPoint(0, 0.5, 4, 0);
    db.TrackPlacement(false);
    EXPECT_NEAR(p->m_Position.z, 4, 1e-3);
    // The companion is taken out of the group before it is deleted, so the database keeps no
    // pointer to it.
    db.m_Group.RemoveAll();
    delete companion;
}

TEST_F(Track, ConeWithoutARealDistanceIsRefusedAtTheClick)
{
    C3DObject* t = Target("Bevel1", 0, 10);
    C3DObject* p = Pending(0, 5);
    t->m_GearStyle = p->m_GearStyle = 4;
    // A pitch radius of 10 does not fit a cone distance of 5: 25 - 100 is negative and has no real
    // root.
    t->m_ConeDistance = 5;  // shorter than the pitch radius
    MouseAtAngle(30);
    db.TrackPlacement(false);
    db.PlacePendingObject();
    EXPECT_EQ(db.m_pPending, p);
    EXPECT_EQ(db.m_Objects.GetSize(), 1);
    t->m_ConeDistance = 20;  // a real cone: the next frame clears the refusal
    db.TrackPlacement(false);
    db.PlacePendingObject();
    EXPECT_EQ(db.m_pPending, nullptr);
}

TEST_F(Track, EscapementMoveIgnoresSavedPositionsOfAnotherList)
{
    C3DObject* esc = Target("Escape", 9, 0);
    db.m_pPlaceTarget = nullptr;
    esc->m_Position = GLPoint(3, 0, 0, 0);
    // Positions are saved while the list holds one object. The one added below has index 1, for
    // which there is no saved entry, so it must stay where it is.
    db.StartMoveAll();
    db.m_pMoveTarget = esc;
    tessarin::View().mode = 6;
    auto* extra = new C3DObject;
    extra->m_Name = "Later";
    extra->m_Position = GLPoint(9, 9, 9, 0);
    db.AddObject(extra);
    MouseAtAngle(90);
    db.TrackMove();  // an index beyond the saved list
    EXPECT_EQ(extra->m_Position.x, 9);
    db.m_pMoveTarget = nullptr;
}

}  // namespace
