// The ribbon's pendulum, clock hand and crank handle commands from the
// escapement designer's category: the part goes to placement, and the project
// comes to the front with the view turned for placing it.
#include <gtest/gtest.h>

#include <memory>

#include "older/app/DialogSeam.h"
#include "older/app/StatusLine.h"
#include "older/app/TessarinaDoc.h"
#include "older/engine/MechanismEngine.h"
#include "older/engine/Placement.h"
#include "older/engine/Services.h"
#include "older/frame/ClockPartCommands.h"
#include "older/frame/MainFrame.h"
#include "older/view/TessarinaView.h"
#include "older/view/ViewServices.h"
#include "platform/testing/TempDir.h"

namespace {

// Joins a frame, a document and a view to the global mechanism. The mechanism, part numbers, hooks
// and services outlive a test, so they are reset on both sides of it. The numbers start at 1,
// which makes the part names predictable.
class OlderClockPartCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_Mechanism.Clear();
        g_Mechanism.EndPlacement();
        g_nextPartNumber = 1;
        g_nextShaftNumber = 1;
        tessarina::DocHooks() = {};
        tessarina::SetServices(&services);
        ASSERT_TRUE(frame.LoadFrame(&doc));
        tessarina::InstallClockPartCommands();
        view = std::make_unique<CTessarinaView>();
    }
    void TearDown() override
    {
        tessarina::Dialogs().pendulum = nullptr;
        tessarina::DocHooks() = {};
        // The view goes first, while the services and the mechanism it was made with are still in
        // place.
        view.reset();
        g_Mechanism.Clear();
        g_Mechanism.EndPlacement();
        tessarina::SetServices(nullptr);
        tessarina::ResetStatusLine();
    }
    void Command(UINT id) { frame.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr); }
    // Starts the view from a turn no preset gives.
    void TurnAway() { view->m_homeRotation = unitquaternion(0.3f, vector3(1, 2, 3)); }
    // The view stands as the preset turns it.
    void ExpectPreset(void (CTessarinaView::*preset)())
    {
        // Keeps the turn the command left, then applies the preset from the odd turn and compares
        // the two. The test must also call TurnAway before its command, or a view that already
        // stood right would pass.
        const unitquaternion seen = view->m_homeRotation;
        TurnAway();
        (view.get()->*preset)();
        EXPECT_FLOAT_EQ(seen.s, view->m_homeRotation.s);
        EXPECT_FLOAT_EQ(seen.v.x, view->m_homeRotation.v.x);
        EXPECT_FLOAT_EQ(seen.v.y, view->m_homeRotation.v.y);
        EXPECT_FLOAT_EQ(seen.v.z, view->m_homeRotation.v.z);
    }
    void ExpectProjectInFront()
    {
        // The ribbon category, the tab and the designer mode are separate states, and all three
        // have to agree on the project.
        EXPECT_EQ(frame.m_wndRibbonBar.GetActiveCategory(),
                  frame.m_wndRibbonBar.DesignerCategory(0));
        EXPECT_EQ(frame.m_wndTabs.GetActiveTab(), frame.TabOfDesigner(0));
        EXPECT_EQ(frame.m_designerMode, 0);
    }

    platform::testing::SandboxHome home;
    tessarina::ViewServices services;
    // The frame is loaded with a pointer to this document, which is declared first and so outlives
    // it.
    CTessarinaDoc doc;
    CMainFrame frame;
    std::unique_ptr<CTessarinaView> view;
};

}  // namespace

TEST_F(OlderClockPartCommands, APendulumTakesItsLengthFromTheDialogAndTheViewLooksFromAbove)
{
    // An escape wheel is the master part that the pendulum needs. The raw pointer is handed to the
    // mechanism, which lists it as part 0; the test does not delete it.
    auto* wheel = new GearSolid;
    wheel->m_kind = 9;
    wheel->m_profile.m_escapementKind = 1;
    wheel->m_profile.m_teeth = 30;
    wheel->m_profile.m_escapementCentre = 25;
    wheel->m_profile.m_escapeGeometry[9] = 2;
    wheel->m_profile.m_thickness = 3;
    StartPartPlacement(wheel);
    g_Mechanism.m_mode = 0;

    // Cancel, or no dialog at all, makes nothing and leaves the designer in front.
    int asked = 0;
    // The first round has no dialog installed and the second has one that cancels. Both must leave
    // the wheel as the only part, and asked ends at 1 because only the second round can ask.
    for (const bool installed : {false, true}) {
        tessarina::Dialogs().pendulum = nullptr;
        if (installed)
            tessarina::Dialogs().pendulum = [&](double&) {
                ++asked;
                return IDCANCEL;
            };
        frame.SelectDesignerTab(5);
        Command(612);
        EXPECT_EQ(g_Mechanism.m_parts.GetSize(), 1);
        EXPECT_EQ(frame.m_designerMode, 1);
    }
    EXPECT_EQ(asked, 1);

    tessarina::Dialogs().pendulum = [](double& length) {
        // Read as millimetres, 994 gives a half swing of pi * sqrt(0.994 / 9.81), about 1.000
        // seconds, which agrees with the rate of 1.0 checked below.
        length = 994;
        return IDOK;
    };
    TurnAway();
    // The master's alert would hold the plain prompt back.
    tessarina::ResetStatusLine();
    Command(612);
    ASSERT_EQ(g_Mechanism.m_parts.GetSize(), 2);
    EXPECT_EQ(g_Mechanism.m_parts[1]->m_kind, 10);
    // A pendulum keeps its length in the profile's outside radius.
    EXPECT_EQ(g_Mechanism.m_parts[1]->m_profile.m_outsideRadius, 994.0);
    EXPECT_NEAR(g_Mechanism.m_pendulumRate, 1.0, 5e-4);
    EXPECT_EQ(frame.m_wndCaptionBar.GetText(), " Place Pendulum.");
    ExpectProjectInFront();
    ExpectPreset(&CTessarinaView::OnViewTop);
}

TEST_F(OlderClockPartCommands, HandsAndHandlesGoToPlacementSeenFromTheCorner)
{
    auto* master = new GearSolid;
    master->m_profile.m_pitchDiameter = 40;
    StartPartPlacement(master);
    struct Case {
        UINT id;
        int kind;
        const char* name;
        const char* prompt;
    };
    // Both cases run on the same mechanism. The name's number moves on from 1 to 2, although the
    // first part is never placed.
    const Case cases[] = {
        {352, 7, "Indicator -1", "Select Shaft to place new indicator."},
        {353, 8, "Handle -2", "Select Gear or Shaft to place new gear."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame.SelectDesignerTab(5);
        TurnAway();
        Command(c.id);
        // Still 2 in the second round: the handle takes the place of the indicator that was
        // waiting for placement, and the master stays as part 0.
        ASSERT_EQ(g_Mechanism.m_parts.GetSize(), 2);
        // Fetched afresh in each round, since the part of the round before is no longer in the
        // list.
        GearSolid& part = *g_Mechanism.m_parts[1];
        EXPECT_EQ(part.m_kind, c.kind);
        EXPECT_EQ(part.m_name, c.name);
        EXPECT_TRUE(part.m_placing);
        EXPECT_EQ(frame.m_wndCaptionBar.GetText(), c.prompt);
        ExpectProjectInFront();
        ExpectPreset(&CTessarinaView::OnViewIso);
    }
}
