/*
 * Exercises the database's move and shaft-match operations and the cancelling of a video on small
 * gear trains built in memory. The fixture puts the process-wide settings, view state and services
 * into a known state before each test, routes messages into a list and swaps the placement service
 * for a fake that only counts. Tests link objects by name through their slave lists, set the
 * moving object and its target, call the operation, and then read positions, view mode and
 * recorded messages. The expected message texts are exact, so a change of wording in the database
 * shows up here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/DatabaseServices.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/PlacementServices.h"

namespace {

// Messages in the order they were shown, with their colours. It outlives a single test, so SetUp
// empties it, and tests that expect an exact number of messages empty it again just before the
// call.
std::vector<std::pair<std::string, COLORREF>> g_Said;

void Record(const CString& text, COLORREF colour)
{
    g_Said.emplace_back(text.GetString(), colour);
}

// Stands in for the real view. Stopping a recording reports whether one was running and clears the
// flag, so a second stop returns false. RegeneratePair resizes nothing: it counts the call, keeps
// the last ratio and reports success.
struct FakeView : tessarin::PlacementServices {
    bool recording = false;
    int regenerated = 0;
    double ratio = 0.0;
    bool StopVideoRecording() override
    {
        const bool was = recording;
        recording = false;
        return was;
    }
    bool RegeneratePair(C3DObject&, C3DObject&, double r) override
    {
        ++regenerated;
        ratio = r;
        return true;
    }
};

class Move : public ::testing::Test {
protected:
    // The previous placement service is kept so that TearDown can put it back.
    void SetUp() override
    {
        tessarin::MechSettings() = tessarin::MechanismSettings{};
        tessarin::MechSettings().autoInc = false;
        g_bLoading = false;
        g_Said.clear();
        GetMechanismServices().ShowMessage = &Record;
        tessarin::View() = tessarin::ViewState{};
        previous = tessarin::SetPlacementServices(&view);
    }
    // Runs before the fixture's members are destroyed, so the global service pointer never
    // outlives the fake view it points to.
    void TearDown() override
    {
        GetMechanismServices().ShowMessage = nullptr;
        tessarin::SetPlacementServices(previous);
        tessarin::View() = tessarin::ViewState{};
    }
    // Twice the radius as tooth count gives every gear the same tooth size: radius 10 has 20
    // teeth, radius 5 has 10. The object is added before its shaft is made, and tests reach that
    // shaft through FindShaftOf.
    C3DObject* Gear(const char* name, double r, double x, double y)
    {
        auto* o = new C3DObject;
        o->m_Name = name;
        o->m_Type = 0;
        o->m_PitchRadius = r;
        o->m_Teeth = 2 * r;
        o->m_Thickness = 2;
        o->m_Position = GLPoint(x, y, 0, 0);
        db.AddObject(o);
        db.CreateShaftFor(o);
        return o;
    }
    // A bare shaft with no gear on it. One above the highest id in use keeps it apart from the
    // shafts made for gears.
    C3DObject* Shaft(const char* name, double x, double y)
    {
        auto* o = new C3DObject;
        o->m_Name = name;
        o->m_Type = 4;
        o->m_ShaftId = db.MaxShaftId() + 1;
        o->m_Position = GLPoint(x, y, 0, 0);
        db.AddObject(o);
        return o;
    }
    bool Said(const std::string& t) const
    {
        for (auto& m : g_Said)
            if (m.first == t) return true;
        return false;
    }

    FakeView view;
    tessarin::PlacementServices* previous = nullptr;
    C3DDatabase db;
};

// The links run from G's shaft to G2, on to G3 and back to G, so a walk that did not remember what
// it had collected would list objects twice or never end.
TEST_F(Move, FollowersOnceEachAndHiddenStaysHidden)
{
    C3DObject* driver = Gear("Driver", 10, 0, 0);
    C3DObject* g = Gear("G", 5, 15, 0);
    driver->m_Slaves.Add("G", 0, -1);
    C3DObject* shaft = db.FindShaftOf(g);
    // A second gear on G's shaft, driving a third.
    auto* g2 = new C3DObject;
    g2->m_Name = "G2";
    g2->m_Type = 0;
    g2->m_Position = GLPoint(15, 0, -4, 0);
    db.AddObject(g2);
    // Sharing the id puts G2 on G's shaft; it gets no shaft of its own.
    g2->m_ShaftId = g->m_ShaftId;
    shaft->m_Slaves.Add("G2", 1, -1);
    C3DObject* g3 = Gear("G3", 5, 25, 0);
    g2->m_Slaves.Add("G3", 0, -1);
    g3->m_Slaves.Add("Gone", 0, -1);  // a dangling link of a damaged file
    g3->m_Slaves.Add("G", 0, -1);     // a chain back to the moving object
    g3->m_Hidden = 1;                 // the user's choice
    db.m_pMoving = g;
    db.m_pMoveTarget = driver;
    db.StartMoveObject();
    EXPECT_EQ(tessarin::View().mode, 6);
    EXPECT_TRUE(Said("Set new object position, left-click to set."));
    // Slots are G's shaft, G2, G3, G itself and G3's shaft. A count of 1 proves both that the
    // object was reached and that the loop did not add it again.
    int count[6] = {};
    for (C3DObject* c : db.m_Candidates) {
        if (c == shaft) ++count[0];
        if (c == g2) ++count[1];
        if (c == g3) ++count[2];
        if (c == g) ++count[3];
        if (c == db.FindShaftOf(g3)) ++count[4];
    }
    for (int i : {0, 1, 2, 3, 4}) EXPECT_EQ(count[i], 1) << i;
    EXPECT_EQ(g3->m_Hidden, 1);
    EXPECT_EQ(g2->m_Hidden, 0);
    // G2 sits 4 in front of the shaft's point along -z: axis (0,0,-1) from the shaft.
    EXPECT_NEAR(std::fabs(g2->m_MoveDistance), 4.0, 1e-12);
    EXPECT_EQ(shaft->m_MoveDistance, 0.0);
    db.EndMoveObject();
    EXPECT_EQ(tessarin::View().mode, 0);
    EXPECT_EQ(db.m_pMoving, nullptr);
    EXPECT_EQ(db.m_Candidates.GetSize(), 0);
}

// The distance is the offset from gear to shaft measured along the axis (0,0,-1). A shaft at z =
// -3 gives (-3) x (-1) = 3, and one at z = 3 gives -3. The second start follows without an end in
// between, so the value must be computed anew.
TEST_F(Move, ShaftDistanceSign)
{
    C3DObject* g = Gear("G", 5, 0, 0);
    C3DObject* shaft = db.FindShaftOf(g);
    shaft->m_Position = GLPoint(0, 0, -3, 0);  // behind along the axis (0,0,-1)
    db.m_pMoving = g;
    db.m_pMoveTarget = shaft;
    db.StartMoveObject();
    EXPECT_NEAR(g->m_MoveDistance, 3.0, 1e-12);
    shaft->m_Position = GLPoint(0, 0, 3, 0);
    db.StartMoveObject();
    EXPECT_NEAR(g->m_MoveDistance, -3.0, 1e-12);
    db.SetIdle();
}

TEST_F(Move, EndingIndicatorAndEscapementMoves)
{
    auto* ind = new C3DObject;
    ind->m_Type = 7;
    db.AddObject(ind);
    ind->m_BoundsMax = GLPoint(1, 2, 3, 0);
    db.m_pMoving = db.m_pMoveTarget = ind;
    // Set by hand to the mode StartMoveObject would have set, because this test goes straight to
    // the end of a move.
    tessarin::View().mode = 6;
    db.EndMoveObject();
    EXPECT_EQ(tessarin::View().mode, 0);
    EXPECT_EQ(db.m_pMoveTarget, nullptr);
    EXPECT_EQ(ind->m_BoundsMax.y, 2);

    // An escapement whose pitch points are fewer than five.
    ind->m_Type = 9;
    ind->m_SubType = 2;
    // A quarter turn takes the point (1, 0) to (0, 1), hence y = 1 for point 1 below, while point
    // 0 keeps x = 1. With two points in the list, the end of the move must cope with the missing
    // ones.
    ind->m_AngleOffset = 3.1415926538 / 2;
    ind->m_PitchPoints.Add(GLPoint(1, 0, 0, 0));
    ind->m_PitchPoints.Add(GLPoint(1, 0, 0, 0));
    db.m_pMoving = db.m_pMoveTarget = ind;
    db.EndMoveObject();
    EXPECT_NEAR(ind->m_PitchPoints[1].y, 1.0, 1e-9);
    EXPECT_EQ(ind->m_PitchPoints[0].x, 1.0);
}

// Each refusal must give exactly one message and leave G, the view mode and the gear sizes as they
// were.
TEST_F(Move, ShaftMatchRefusals)
{
    C3DObject* driver = Gear("Driver", 10, 0, 0);
    C3DObject* g = Gear("G", 5, 15, 0);
    driver->m_Slaves.Add("G", 0, -1);
    C3DObject* b = Shaft("B", 0, 20);
    C3DObject* lone = Gear("Lone", 5, 40, 0);  // carries a shaft but has no driver
    // Lies on its driver's centre, so the present distance is 0 and a ratio of new to old distance
    // would divide by zero.
    C3DObject* centred = Gear("Centred", 5, 0, 0);
    driver->m_Slaves.Add("Centred", 0, -1);
    struct Case {
        C3DObject *a, *b;
        const char* message;
        COLORREF colour;
    } cases[] = {
        {db.FindShaftOf(g), g, "Error, only shafts should be matched. Contact Tobin.",
         RGB(143, 0, 0)},
        {b, db.FindShaftOf(g), "ShaftMatch may only be used in Gear Trains. Aborted.", 0},
        {db.FindShaftOf(lone), b, "Cannot figure out driver relationships", 0},
        {db.FindShaftOf(g), db.FindShaftOf(driver), "Cannot match shafts to drivers shaft", 0},
        {db.FindShaftOf(centred), b, "Cannot match shafts: the gear sits on its driver's centre.",
         0},
    };
    for (const Case& c : cases) {
        g_Said.clear();
        db.ShaftMatch(c.a, c.b);
        ASSERT_EQ(g_Said.size(), 1u) << c.message;
        EXPECT_EQ(g_Said[0].first, c.message);
        EXPECT_EQ(g_Said[0].second, c.colour);
        EXPECT_EQ(g->m_Position.x, 15.0);
        EXPECT_EQ(tessarin::View().mode, 0);
    }
    EXPECT_EQ(view.regenerated, 0);
}

// The gear ratio depends on the distance to the driver at the origin. Going from (15, 0) to (0,
// 15) keeps it at 15, so nothing is regenerated; going on to (20, 0) makes it 20, which asks for
// one regeneration by 20 / 15.
TEST_F(Move, ShaftMatchMovesAndResizesOnlyWhenTheDistanceChanges)
{
    C3DObject* driver = Gear("Driver", 10, 0, 0);
    C3DObject* g = Gear("G", 5, 15, 0);
    driver->m_Slaves.Add("G", 0, -1);
    C3DObject* same = Shaft("Same", 0, 15);
    db.ShaftMatch(db.FindShaftOf(g), same);
    EXPECT_NEAR(g->m_Position.x, 0.0, 1e-5);
    EXPECT_NEAR(g->m_Position.y, 15.0, 1e-5);
    EXPECT_EQ(view.regenerated, 0);
    EXPECT_NEAR(db.FindShaftOf(g)->m_Position.y, 15.0, 1e-5);
    C3DObject* far = Shaft("Far", 20, 0);
    db.ShaftMatch(db.FindShaftOf(g), far);
    EXPECT_NEAR(g->m_Position.x, 20.0, 1e-5);
    EXPECT_EQ(view.regenerated, 1);
    EXPECT_NEAR(view.ratio, 20.0 / 15.0, 1e-6);
    EXPECT_EQ(tessarin::View().mode, 0);
}

TEST_F(Move, CancelVideoMessages)
{
    view.recording = true;
    // Leaves an object pending, so the cancel has both a recording to stop and a placement to
    // drop.
    db.StartPlaceObject(new C3DObject);
    db.CancelVideo();
    ASSERT_GE(g_Said.size(), 3u);
    EXPECT_EQ(g_Said[g_Said.size() - 2],
              std::make_pair(std::string("Video Canceled."), COLORREF(RGB(143, 0, 0))));
    EXPECT_EQ(g_Said.back().first, "Engine in Idle State.");
    EXPECT_EQ(db.m_pPending, nullptr);
    g_Said.clear();
    // The fake cleared its flag during the first cancel, so this one finds no recording and only
    // the idle message appears.
    db.CancelVideo();
    ASSERT_EQ(g_Said.size(), 1u);
    EXPECT_EQ(g_Said[0].first, "Engine in Idle State.");
}

}  // namespace
