/*
 * Checks how the older program's main frame ties its tabs, ribbon categories, active designer and
 * document together. The fixture registers fake designers that count calls and keep the last
 * point, then loads a frame; the tests drive it through tabs, ribbon or free functions and read
 * the counters, globals and hook callbacks. Much of that state is global, such as the designer
 * factories, the hooks and g_Mechanism, so SetUp registers the fakes before the frame loads and
 * TearDown removes them. The last test builds its own frame, without fakes or a document.
 */
#include <gtest/gtest.h>

#include <set>

#include "older/app/Designer.h"
#include "older/app/StatusLine.h"
#include "older/app/TessarinaDoc.h"
#include "older/engine/MechanismEngine.h"
#include "older/engine/Services.h"
#include "older/frame/DesignerPage.h"
#include "older/frame/MainFrame.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/UiLoop.h"

namespace {

// A designer that counts what reaches it.
struct FakeDesigner : tessarina::Designer {
    // The page comes from tab 0's template whatever the number, because the tests read a fake's
    // counters and not its page.
    explicit FakeDesigner(CWnd* parent, int number)
    {
        page.Create(CMainFrame::kTabs[0].dialogId, parent);
        // The lookup creates a zeroed row on first use. A std::map keeps its elements in place
        // when others are added, so the pointer holds until Log().clear(), which must not run
        // while a fake still counts.
        log = &Log()[number];
    }
    CWnd* Panel() override { return &page; }
    void Generate() override { ++log->generate; }
    void NudgeRotation(int) override { ++log->nudge; }
    void OnActivateDesigner() override { ++log->activate; }
    void AnimateStep() override { ++log->animate; }
    void ApplyDecorationSettings() override { ++log->decoration; }
    void AddGearToProject() override { ++log->addGear; }
    void AddPinionToProject() override { ++log->addPinion; }
    void TakePickedPoint(const GLPoint& p) override
    {
        ++log->picked;
        log->at = p;
    }
    void OnViewPoint(const GLPoint& p) override
    {
        ++log->viewPoint;
        log->at = p;
    }
    struct Counts {
        int generate = 0, nudge = 0, activate = 0, addGear = 0, addPinion = 0, animate = 0,
            decoration = 0, picked = 0, viewPoint = 0;
        GLPoint at;
    };
    // Rows are keyed by designer number and outlive the designers, so a test reads them without
    // reaching the object. A number that was never created yields a zeroed row.
    static std::map<int, Counts>& Log()
    {
        static std::map<int, Counts> log;
        return log;
    }
    CDesignerPage page;
    Counts* log;
};

class OlderFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The map is static, so counts from the previous test would otherwise add to this one's.
        FakeDesigner::Log().clear();
        // Numbers 0 and 6 get no factory: 0 is the project and 6 the plates. The factories go in
        // before LoadFrame so that the fakes are available from the frame's first lookup.
        for (int n : {1, 2, 3, 4, 5, 7})
            tessarina::SetDesignerFactory(
                n, [n](CWnd* parent) { return std::make_unique<FakeDesigner>(parent, n); });
        ASSERT_TRUE(frame.LoadFrame(&doc));
    }
    void TearDown() override
    {
        // The factories are global and would otherwise hand fakes to later tests, among them the
        // last one, which needs a frame without designers.
        for (int n : {1, 2, 3, 4, 5, 7}) tessarina::SetDesignerFactory(n, nullptr);
        auto& h = tessarina::Hooks();
        // Assigning {} resets the hooks as a whole, so these two are copied out first and put back
        // afterwards.
        auto frameTab = h.activeTab;
        auto frameMode = h.designerMode;
        h = {};
        h.activeTab = frameTab;
        h.designerMode = frameMode;
        g_hoverMode = true;
        g_Mechanism.m_mode = 0;
    }
    // Members are built in this order and destroyed in reverse: the sandbox exists before the
    // document and the frame, and the frame goes before the document whose address it was given.
    platform::testing::SandboxHome home;
    CTessarinaDoc doc;
    CMainFrame frame;
};

TEST_F(OlderFrameTest, EightTabsInOrderAndTheMessageLine)
{
    // The position here is the tab index, not the designer number: the project is designer 0 but
    // tab 7. The comparison is exact, so the trailing blank in the seventh label counts.
    const char* labels[] = {"Spur Gears",          "Lantern and Pinion", "NonCircular Gears",
                            "Non-Circular Shapes", "Ratchets",           "Imaginary Gears",
                            "General Toothing ",   "Project Graph"};
    ASSERT_EQ(frame.m_wndTabs.GetTabsNum(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(frame.m_wndTabs.GetTabLabel(i), labels[i]);
        EXPECT_EQ(frame.m_wndTabs.GetTabWnd(i)->GetWindowText(), labels[i]);
    }
    EXPECT_EQ(frame.m_wndCaptionBar.GetText(), "Message Log");
    EXPECT_EQ(frame.m_wndStatusBar.GetPaneText(0), "Tessarin Design");
    EXPECT_EQ(frame.m_wndStatusBar.GetPaneText(1), "Coordinate Location");
    // It opens on the project.
    EXPECT_EQ(frame.m_wndTabs.GetActiveTab(), 7);
    EXPECT_EQ(frame.m_wndRibbonBar.GetActiveDesigner(), 0);
    EXPECT_EQ(g_activeDesigner, 0);

    tessarina::ResetStatusLine();
    SetStatusText("Mesh refused", true);
    EXPECT_EQ(frame.m_wndCaptionBar.GetText(), "Mesh refused");
    EXPECT_EQ(frame.m_wndCaptionBar.GetTextColor(), RGB(255, 0, 0));
    // One step of two puts the bar at 250, so a linear scale ends at 500 and not at 100.
    ReportProgress(1, 2);
    EXPECT_EQ(frame.m_wndRibbonBar.m_pProgress->GetPos(), 250);
    ReportProgress(0, 2);
    tessarina::ResetStatusLine();
}

TEST_F(OlderFrameTest, TabsAndRibbonCategoriesFollowEachOther)
{
    // What opening a designer must leave behind. The mode is 1 for the gear designers and 0 for
    // the project and the plates; in the table only 6 turns the plates on, and only 3 and 4 narrow
    // the pane.
    struct Case {
        int designer;
        int designerMode;
        bool plates;
        bool shrunk;
    };
    const Case cases[] = {{1, 1, false, false}, {3, 1, false, true},  {2, 1, false, false},
                          {4, 1, false, true},  {7, 1, false, false}, {5, 1, false, false},
                          {6, 0, true, false},  {0, 0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.designer);
        // Cleared for each row, so that a true read below was set by this switch and not left by
        // the row before.
        g_shrinkPane = false;
        // The user picks the ribbon category ...
        frame.m_wndRibbonBar.UserSelectCategory(frame.m_wndRibbonBar.DesignerCategory(c.designer));
        EXPECT_EQ(frame.m_wndTabs.GetActiveTab(), frame.TabOfDesigner(c.designer));
        EXPECT_EQ(g_activeDesigner, c.designer);
        EXPECT_EQ(frame.m_designerMode, c.designerMode);
        EXPECT_EQ(g_platesMode, c.plates);
        EXPECT_EQ(g_shrinkPane, c.shrunk);
        // ... or the tab, with the same outcome.
        frame.m_wndTabs.SetActiveTab(frame.TabOfDesigner(0));
        EXPECT_EQ(frame.m_wndRibbonBar.GetActiveDesigner(), 0);
        // The project tab was opened in between, so for the other designers this is a real change
        // of tab and not a repeat of the current one.
        frame.m_wndTabs.SetActiveTab(frame.TabOfDesigner(c.designer));
        EXPECT_EQ(frame.m_wndRibbonBar.GetActiveDesigner(), c.designer);
        EXPECT_EQ(g_activeDesigner, c.designer);
        EXPECT_EQ(frame.m_designerMode, c.designerMode);
        EXPECT_EQ(g_platesMode, c.plates);
    }
    // Each row is opened twice, once through the ribbon and once through its tab, which gives the
    // 2. Designer 1 is told of its activation, while designer 2 is regenerated.
    EXPECT_EQ(FakeDesigner::Log()[1].activate, 2);
    EXPECT_EQ(FakeDesigner::Log()[2].generate, 2);

    // "Spoke Panel / Diags" leaves the tab and the designer as they were.
    frame.SelectDesignerTab(3);
    frame.m_wndRibbonBar.UserSelectCategory(frame.m_wndRibbonBar.DesignerCategory(8));
    // -1 stands for a category that belongs to no designer. Ribbon and global may therefore
    // disagree: here the ribbon says -1 while g_activeDesigner still says 3.
    EXPECT_EQ(frame.m_wndRibbonBar.GetActiveDesigner(), -1);
    EXPECT_EQ(frame.m_wndTabs.GetActiveTab(), frame.TabOfDesigner(3));
    EXPECT_EQ(g_activeDesigner, 3);
}

TEST_F(OlderFrameTest, SharedCommandsReachTheNamedDesigner)
{
    // The range includes -1, 0, 6 and 8, which have no fake behind them; calls with such numbers
    // must pass without harm.
    for (int n = -1; n <= 8; ++n) {
        RegenerateDesigner(n);
        AddGearOfDesigner(n);
        AddPinionOfDesigner(n);
    }
    for (int n : {1, 2, 3, 4, 7}) {
        // Exactly 1 also shows that the calls for the other nine numbers did not land on this
        // designer.
        EXPECT_EQ(FakeDesigner::Log()[n].generate, 1) << n;
        EXPECT_EQ(FakeDesigner::Log()[n].addGear, 1) << n;
        EXPECT_EQ(FakeDesigner::Log()[n].addPinion, 1) << n;
    }
    EXPECT_EQ(FakeDesigner::Log()[5].addGear, 1);
    EXPECT_EQ(FakeDesigner::Log()[5].addPinion, 0);  // the escapement has no pinion
    for (int n = 0; n <= 7; ++n) {
        // The global is set directly, without changing tabs, because the nudge finds its target
        // there.
        g_activeDesigner = n;
        NudgeActiveDesigner(1);
    }
    for (int n : {1, 2, 3, 5, 7}) EXPECT_EQ(FakeDesigner::Log()[n].nudge, 1) << n;
    // Designer 4 takes no nudge even while it is the active one.
    EXPECT_EQ(FakeDesigner::Log()[4].nudge, 0);
}

TEST_F(OlderFrameTest, DesignerTabsStopTheSimulationAndTheProjectTabKeepsIt)
{
    for (int n : {1, 2, 3, 4, 5, 6, 7}) {
        // Set again on each pass, since the switch before has cleared it.
        doc.m_simulating = true;
        frame.SelectDesignerTab(n);
        EXPECT_FALSE(doc.m_simulating) << n;
    }
    doc.m_simulating = true;
    frame.SelectDesignerTab(0);
    EXPECT_TRUE(doc.m_simulating);
}

TEST_F(OlderFrameTest, DocumentCommandsFollowTheRibbonCategory)
{
    // As in MFC, a null handler info asks OnCmdMsg to run the handler and not merely to look it
    // up.
    auto command = [&](UINT id) { frame.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr); };
    frame.SelectDesignerTab(5);
    command(ID_ADD_PINION);  // no pinion in the escapement category
    command(ID_ADD_GEAR);
    command(ID_REGENERATE);
    EXPECT_EQ(FakeDesigner::Log()[5].addPinion, 0);
    EXPECT_EQ(FakeDesigner::Log()[5].addGear, 1);
    // The single count comes from ID_REGENERATE, so opening tab 5 does not regenerate by itself.
    EXPECT_EQ(FakeDesigner::Log()[5].generate, 1);
    // "Spoke Panel / Diags": the commands that read the category do nothing.
    frame.m_wndRibbonBar.UserSelectCategory(frame.m_wndRibbonBar.DesignerCategory(8));
    // The previous test of category 8 shows that g_activeDesigner keeps its value, here 5. The
    // unchanged counts thus prove that these two commands go by the ribbon's category and not by
    // the global.
    command(ID_ADD_GEAR);
    command(ID_REGENERATE);
    EXPECT_EQ(FakeDesigner::Log()[5].addGear, 1);
    EXPECT_EQ(FakeDesigner::Log()[5].generate, 1);

    // A setting change goes by the active designer.
    frame.SelectDesignerTab(3);
    doc.m_simulating = true;
    // For designer 3 this command brings one decoration call and one animation step but no
    // Generate, whereas 32862 below regenerates designer 4.
    command(32836);
    EXPECT_FALSE(doc.m_simulating);
    EXPECT_EQ(FakeDesigner::Log()[3].decoration, 1);
    EXPECT_EQ(FakeDesigner::Log()[3].animate, 1);
    EXPECT_EQ(FakeDesigner::Log()[3].generate, 0);
    frame.SelectDesignerTab(4);
    command(32862);
    EXPECT_EQ(FakeDesigner::Log()[4].generate, 1);
    frame.SelectDesignerTab(0);
    doc.m_simulating = true;
    // With the project active there is no fake to take the change, but the simulation must stop
    // all the same.
    command(32866);
    EXPECT_FALSE(doc.m_simulating);
}

TEST_F(OlderFrameTest, TabSwitchReachesTheViewThePlacementAndThePlates)
{
    // The callbacks share one list, so a single comparison checks both the order and the number of
    // calls.
    std::vector<std::string> calls;
    auto& h = tessarina::Hooks();
    int pickMode = 3;
    h.setPickMode = [&](int m) { pickMode = m; };
    h.viewFront = [&] { calls.push_back("front"); };
    h.updateMechanismExtents = [&] { calls.push_back("extents"); };
    h.rebuildPlates = [&] { calls.push_back("plates"); };
    h.showProjectTree = [&] { calls.push_back("tree"); };
    // Leaves the target tab first, by way of designer 1 for the project and of the project for the
    // rest, so that the switch is a real change. The list is cleared and the pick mode set to 3
    // only then, so what is read afterwards comes from the second switch alone.
    auto switchTo = [&](int n) {
        frame.SelectDesignerTab(n == 0 ? 1 : 0);
        calls.clear();
        pickMode = 3;
        frame.SelectDesignerTab(n);
    };
    switchTo(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"front"}));
    EXPECT_EQ(pickMode, 0);
    switchTo(6);
    // The front view is set both before and after the extents are updated, and the plates are
    // rebuilt last.
    EXPECT_EQ(calls, (std::vector<std::string>{"front", "extents", "front", "plates"}));
    EXPECT_TRUE(g_platesMode);
    EXPECT_EQ(pickMode, 0);
    switchTo(0);
    // The project tab leaves the view direction alone: no "front" among its calls.
    EXPECT_EQ(calls, (std::vector<std::string>{"tree", "extents"}));
    EXPECT_EQ(pickMode, 0);
}

TEST_F(OlderFrameTest, AnimationTickByTabAndMode)
{
    int steps = 0, draws = 0;
    double lastStep = 0;
    auto& h = tessarina::Hooks();
    h.stepMechanism = [&](double s) {
        ++steps;
        lastStep = s;
    };
    h.drawMechanism = [&] { ++draws; };
    CMFCRibbonSlider* speed = frame.m_wndRibbonBar.m_pSpeedSlider;

    // The project: drawn unchanged, or stepped by v x 2 pi / 600 while simulating.
    frame.SelectDesignerTab(0);
    speed->SetPos(30);
    AnimateActiveDesigner();
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(steps, 0);
    // The tick copies the slider's speed into the mechanism even when it only draws.
    EXPECT_DOUBLE_EQ(g_Mechanism.m_masterRpm, 30);
    doc.m_simulating = true;
    AnimateActiveDesigner();
    EXPECT_EQ(steps, 1);
    // About 0.314159 per tick. The literal must stay as written: it is some 2.1e-10 above pi,
    // which makes 2.1e-11 here, more than the tolerance of 1e-12.
    EXPECT_NEAR(lastStep, 30 * 2 * 3.1415926538 / 600, 1e-12);
    // A slider at 0 turns as 1 would.
    speed->SetRange(0, 100);
    speed->SetPos(0);
    AnimateActiveDesigner();
    // Speed 1 gives 2 x 3.1415926538 / 600, about 0.010472, and the mechanism's speed reads 1 as
    // well.
    EXPECT_NEAR(lastStep, 2 * 3.1415926538 / 600, 1e-12);
    EXPECT_NEAR(g_Mechanism.m_masterRpm, 1, 1e-9);

    // A designer tab: only that designer's tick, the project left alone.
    for (int n : {1, 2, 3, 4, 5, 7}) {
        frame.SelectDesignerTab(n);
        AnimateActiveDesigner();
        EXPECT_EQ(FakeDesigner::Log()[n].animate, 1) << n;
    }
    // Both steps come from the project part above, one at 30 and one at 0, and the one draw from
    // before the simulation ran; the six designer ticks added none.
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(draws, 1);
    // The plates tab animates nothing of the designers'.
    frame.SelectDesignerTab(6);
    AnimateActiveDesigner();
    for (int n : {1, 2, 3, 4, 5, 7}) EXPECT_EQ(FakeDesigner::Log()[n].animate, 1) << n;

    // A tick that starts while one runs does nothing.
    frame.SelectDesignerTab(1);
    h.drawMechanism = nullptr;
    int inner = 0;
    // Designer 1 has already ticked in the loop above, so its count starts again from 0.
    FakeDesigner::Log()[1].animate = 0;
    // The designer's tick calls the dispatch again, as a message pump would.
    h.designerMode = [&, mode = h.designerMode] {
        if (inner++ == 0) AnimateActiveDesigner();
        return mode();
    };
    AnimateActiveDesigner();
    EXPECT_EQ(FakeDesigner::Log()[1].animate, 1);
}

TEST_F(OlderFrameTest, PickedPointGoesThroughTheSevenSteps)
{
    // Supplies a fixed ray along z and counts how often it is asked for, which tells whether a
    // click got as far as the last step.
    struct Services : tessarina::Services {
        bool awaiting = false;
        bool GetPickRay(GLPoint& f, GLPoint& n) override
        {
            f = GLPoint(0, 0, -100);
            n = GLPoint(0, 0, 100);
            ++rays;
            return true;
        }
        bool IsAwaitingPick() override { return awaiting; }
        int rays = 0;
    } services;
    // The object is a local, so the pointer has to be taken back at the end of the test. The
    // checks in between are EXPECTs, which carry on after a failure; an ASSERT would return early
    // and leave the pointer set.
    tessarina::SetServices(&services);
    auto& h = tessarina::Hooks();
    bool meshOk = false;
    int completed = 0, refreshed = 0, redraws = 0, pickMode = 0;
    std::vector<bool> awaitingSet;
    // The callbacks capture the locals by reference, so changing meshOk or pickMode later changes
    // what the hooks answer.
    h.checkMeshRules = [&] { return meshOk; };
    h.completePlacement = [&] { ++completed; };
    h.refreshTreeSelection = [&] { ++refreshed; };
    h.redrawAllViews = [&] { ++redraws; };
    h.setAwaitingPick = [&](bool b) { awaitingSet.push_back(b); };
    h.pickMode = [&] { return pickMode; };
    h.mouseWorld = [] { return GLPoint(7, 8); };
    const GLPoint p(1, 2);

    // 1 and 2: the pin and general toothing designers see every point.
    // 3: a target pick refused by the mesh rules stops there.
    services.awaiting = true;
    g_Mechanism.m_selectedPart = 4;
    OnPointPicked(p);
    EXPECT_EQ(FakeDesigner::Log()[2].picked, 1);
    EXPECT_EQ(FakeDesigner::Log()[7].picked, 1);
    EXPECT_DOUBLE_EQ(FakeDesigner::Log()[7].at.y, 2);
    // A refused pick does not end the waiting: setAwaitingPick is not called, and the user can
    // pick another part.
    EXPECT_TRUE(awaitingSet.empty());
    // Accepted: the partner is the selected part, the selection cleared.
    meshOk = true;
    // Set again, so that the accepted pick starts from a known selection whatever the refusal did
    // to it.
    g_Mechanism.m_selectedPart = 4;
    OnPointPicked(p);
    EXPECT_EQ(g_Mechanism.m_partnerPart, 4);
    EXPECT_EQ(g_Mechanism.m_selectedPart, -1);
    EXPECT_EQ(awaitingSet, std::vector<bool>{false});
    EXPECT_EQ(refreshed, 1);
    services.awaiting = false;
    // 4: a placement in progress takes the click.
    for (int mode : {1, 4}) {
        g_Mechanism.m_mode = mode;
        OnPointPicked(p);
    }
    EXPECT_EQ(completed, 2);
    EXPECT_EQ(redraws, 2);
    // Back to 0, or the placement step would go on taking the clicks meant for the later steps.
    g_Mechanism.m_mode = 0;
    // 5: the variable-pitch designer's pick at the mouse point.
    pickMode = 3;
    OnPointPicked(p);
    EXPECT_EQ(FakeDesigner::Log()[4].viewPoint, 1);
    // The x of 7 comes from the mouseWorld hook; the picked point p would have given 1.
    EXPECT_DOUBLE_EQ(FakeDesigner::Log()[4].at.x, 7);
    pickMode = 0;
    // None of the clicks so far asked for a ray, so each was settled by an earlier step.
    EXPECT_EQ(services.rays, 0);
    // 6: hover mode off clears the selection instead of picking.
    g_hoverMode = false;
    g_Mechanism.m_selectedPart = 2;
    OnPointPicked(p);
    EXPECT_EQ(g_Mechanism.m_selectedPart, -1);
    EXPECT_EQ(refreshed, 2);
    EXPECT_EQ(services.rays, 0);
    // 7: otherwise the part under the ray, unless the arcball is dragged.
    g_hoverMode = true;
    bool dragging = true;
    // With the arcball dragged the click ends without a ray; once dragging is false the same click
    // asks for one.
    h.arcballDragging = [&] { return dragging; };
    OnPointPicked(p);
    EXPECT_EQ(services.rays, 0);
    dragging = false;
    OnPointPicked(p);
    EXPECT_EQ(services.rays, 1);
    tessarina::SetServices(nullptr);
}

TEST_F(OlderFrameTest, PaneNarrowsByAtMost400AndRestores)
{
    // Moves the test clock on by 20, so that timed work due by then is done before the width is
    // read.
    auto run = [] { platform::Manual().AdvanceTime(20); };
    CWnd* button = frame.TabWindow(0)->GetDlgItem(CMainFrame::kPaneButton);
    ASSERT_NE(button, nullptr);
    frame.SelectDesignerTab(0);
    run();
    ASSERT_EQ(frame.m_wndOutlookBar.Width(), 420);
    const int full = 600;
    frame.m_wndOutlookBar.SetWidth(full);
    EXPECT_EQ(button->GetWindowText(), "<<");
    // The button twice: narrowed by at most 400 pixels, then back.
    frame.TogglePane();
    run();
    // 600 - 400 = 200, and the button now points the other way.
    EXPECT_EQ(frame.m_wndOutlookBar.Width(), full - 400);
    EXPECT_EQ(button->GetWindowText(), ">>");
    frame.TogglePane();
    run();
    EXPECT_EQ(frame.m_wndOutlookBar.Width(), full);
    EXPECT_EQ(button->GetWindowText(), "<<");
    // A narrow pane keeps its frame and the button.
    frame.m_wndOutlookBar.SetWidth(100);
    frame.ShrinkDesignerPane();
    run();
    EXPECT_EQ(frame.m_wndOutlookBar.Width(),
              2 * CMainFrame::kSizingFrame + CMainFrame::kPaneButtonWidth);
    // A second narrowing changes nothing and must not replace the remembered width: the restore
    // below has to return to 100, not to 32.
    frame.ShrinkDesignerPane();
    run();
    EXPECT_EQ(frame.m_wndOutlookBar.Width(), 32);
    // Restored only up to the width it had when it first narrowed.
    frame.RestoreDesignerPane();
    run();
    EXPECT_EQ(frame.m_wndOutlookBar.Width(), 100);
    // The non-circular and variable-pitch tabs narrow it, the lantern tab restores it.
    frame.m_wndOutlookBar.SetWidth(full);
    frame.SelectDesignerTab(3);
    run();
    EXPECT_EQ(frame.m_wndOutlookBar.Width(), full - 400);
    frame.SelectDesignerTab(2);
    run();
    EXPECT_EQ(frame.m_wndOutlookBar.Width(), full);
}

TEST_F(OlderFrameTest, SharedIdsFromEveryCategoryReachOneHandler)
{
    CProjectBar& bar = frame.m_wndRibbonBar;
    // The pointer to member lets one loop check a different counter for each command.
    struct Case {
        UINT id;
        int FakeDesigner::Counts::*count;
    };
    const Case cases[] = {{ID_ADD_GEAR, &FakeDesigner::Counts::addGear},
                          {ID_ADD_PINION, &FakeDesigner::Counts::addPinion},
                          {ID_REGENERATE, &FakeDesigner::Counts::generate}};
    for (const Case& c : cases) {
        // The same id sits in several categories, so each element is clicked in turn.
        for (CMFCRibbonBaseElement* e : bar.GetElementsByID(c.id)) {
            // The user is on that category when clicking its button.
            int n = -1;
            // Finds the designer number from the element's category. It stays -1 if none of the
            // seven categories owns the element, and the test stops.
            for (int k = 1; k <= 7; ++k)
                if (bar.DesignerCategory(k) == e->Category()) n = k;
            ASSERT_NE(n, -1) << c.id;
            bar.UserSelectCategory(bar.DesignerCategory(n));
            // Read after the category is opened, since opening may itself regenerate, as it does
            // for designer 2; the difference is then the click's alone.
            const int before = FakeDesigner::Log()[n].*c.count;
            e->UserClick();
            EXPECT_EQ(FakeDesigner::Log()[n].*c.count, before + 1) << c.id << " in " << n;
        }
    }
    // The shaft edit of every designer category: the setting reaches the active designer.
    for (int n : {1, 2, 4, 5}) {
        frame.SelectDesignerTab(n);
        const int before = FakeDesigner::Log()[n].generate;
        // Set after the tab switch, which stops the simulation too; the false below is then due to
        // the edit.
        doc.m_simulating = true;
        bar.GetEdit(n, ID_SHAFT_DIAMETER)->UserSetEditText("6");
        EXPECT_EQ(FakeDesigner::Log()[n].generate, before + 1) << n;
        EXPECT_FALSE(doc.m_simulating) << n;
    }
}

// Runs without the fixture, so no fakes are registered and each tab has to fall back on its empty
// page.
TEST(OlderPagesTest, EveryTabWithoutDesignerHasAnEmptyPageWithItsLabel)
{
    platform::testing::SandboxHome home;
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame(nullptr));
    for (int i = 0; i < 8; ++i) {
        const auto* t = CDesignerPage::Template(CMainFrame::kTabs[i].dialogId);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->caption, CMainFrame::kTabs[i].label);
    }
    // A designer that has arrived registers its own page under its tab's id.
    std::set<int> pages;
    for (const auto& r : platform::RegisteredTemplates())
        if (r.use == platform::TemplateUse::Page && CDesignerPage::Template(r.t->id))
            pages.insert(r.t->id);
    EXPECT_EQ(pages.size(), 8u);
    // The settings and tool-bit dialogs are there for the screen test too.
    for (const auto& [id, caption] : {std::pair<UINT, const char*>{134, "Program Settings"},
                                      {281, "ToolBit Wizard"}}) {
        const platform::DialogTemplate* t = platform::FindTemplate(id);
        ASSERT_NE(t, nullptr) << id;
        EXPECT_EQ(t->caption, caption);
    }
}

}  // namespace
