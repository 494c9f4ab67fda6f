#include <gtest/gtest.h>

#include "older/app/Designer.h"
#include "older/app/StatusLine.h"
#include "older/app/TessarinaDoc.h"
#include "older/frame/DesignerPage.h"
#include "older/frame/MainFrame.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/DialogTemplate.h"

namespace {

// A designer that counts what reaches it.
struct FakeDesigner : tessarina::Designer {
    explicit FakeDesigner(CWnd* parent, int number)
    {
        page.Create(CMainFrame::kTabs[0].dialogId, parent);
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
    struct Counts {
        int generate = 0, nudge = 0, activate = 0, addGear = 0, addPinion = 0, animate = 0,
            decoration = 0;
    };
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
        FakeDesigner::Log().clear();
        for (int n : {1, 2, 3, 4, 5, 7})
            tessarina::SetDesignerFactory(
                n, [n](CWnd* parent) { return std::make_unique<FakeDesigner>(parent, n); });
        ASSERT_TRUE(frame.LoadFrame(&doc));
    }
    void TearDown() override
    {
        for (int n : {1, 2, 3, 4, 5, 7}) tessarina::SetDesignerFactory(n, nullptr);
    }
    platform::testing::SandboxHome home;
    CTessarinaDoc doc;
    CMainFrame frame;
};

TEST_F(OlderFrameTest, EightTabsInOrderAndTheMessageLine)
{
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
    ReportProgress(1, 2);
    EXPECT_EQ(frame.m_wndRibbonBar.m_pProgress->GetPos(), 250);
    ReportProgress(0, 2);
    tessarina::ResetStatusLine();
}

TEST_F(OlderFrameTest, TabsAndRibbonCategoriesFollowEachOther)
{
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
        frame.m_wndTabs.SetActiveTab(frame.TabOfDesigner(c.designer));
        EXPECT_EQ(frame.m_wndRibbonBar.GetActiveDesigner(), c.designer);
        EXPECT_EQ(g_activeDesigner, c.designer);
        EXPECT_EQ(frame.m_designerMode, c.designerMode);
        EXPECT_EQ(g_platesMode, c.plates);
    }
    EXPECT_EQ(FakeDesigner::Log()[1].activate, 2);
    EXPECT_EQ(FakeDesigner::Log()[2].generate, 2);

    // "Spoke Panel / Diags" leaves the tab and the designer as they were.
    frame.SelectDesignerTab(3);
    frame.m_wndRibbonBar.UserSelectCategory(frame.m_wndRibbonBar.DesignerCategory(8));
    EXPECT_EQ(frame.m_wndRibbonBar.GetActiveDesigner(), -1);
    EXPECT_EQ(frame.m_wndTabs.GetActiveTab(), frame.TabOfDesigner(3));
    EXPECT_EQ(g_activeDesigner, 3);
}

TEST_F(OlderFrameTest, SharedCommandsReachTheNamedDesigner)
{
    for (int n = -1; n <= 8; ++n) {
        RegenerateDesigner(n);
        AddGearOfDesigner(n);
        AddPinionOfDesigner(n);
    }
    for (int n : {1, 2, 3, 4, 7}) {
        EXPECT_EQ(FakeDesigner::Log()[n].generate, 1) << n;
        EXPECT_EQ(FakeDesigner::Log()[n].addGear, 1) << n;
        EXPECT_EQ(FakeDesigner::Log()[n].addPinion, 1) << n;
    }
    EXPECT_EQ(FakeDesigner::Log()[5].addGear, 1);
    EXPECT_EQ(FakeDesigner::Log()[5].addPinion, 0);  // the escapement has no pinion
    for (int n = 0; n <= 7; ++n) {
        g_activeDesigner = n;
        NudgeActiveDesigner(1);
    }
    for (int n : {1, 2, 3, 5, 7}) EXPECT_EQ(FakeDesigner::Log()[n].nudge, 1) << n;
    EXPECT_EQ(FakeDesigner::Log()[4].nudge, 0);
}

TEST_F(OlderFrameTest, DesignerTabsStopTheSimulationAndTheProjectTabKeepsIt)
{
    for (int n : {1, 2, 3, 4, 5, 6, 7}) {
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
    auto command = [&](UINT id) { frame.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr); };
    frame.SelectDesignerTab(5);
    command(ID_ADD_PINION);  // no pinion in the escapement category
    command(ID_ADD_GEAR);
    command(ID_REGENERATE);
    EXPECT_EQ(FakeDesigner::Log()[5].addPinion, 0);
    EXPECT_EQ(FakeDesigner::Log()[5].addGear, 1);
    EXPECT_EQ(FakeDesigner::Log()[5].generate, 1);
    // "Spoke Panel / Diags": the commands that read the category do nothing.
    frame.m_wndRibbonBar.UserSelectCategory(frame.m_wndRibbonBar.DesignerCategory(8));
    command(ID_ADD_GEAR);
    command(ID_REGENERATE);
    EXPECT_EQ(FakeDesigner::Log()[5].addGear, 1);
    EXPECT_EQ(FakeDesigner::Log()[5].generate, 1);

    // A setting change goes by the active designer.
    frame.SelectDesignerTab(3);
    doc.m_simulating = true;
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
    command(32866);
    EXPECT_FALSE(doc.m_simulating);
}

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
    int pages = 0;
    for (const auto& r : platform::RegisteredTemplates())
        if (r.use == platform::TemplateUse::Page && CDesignerPage::Template(r.t->id)) ++pages;
    EXPECT_EQ(pages, 8);
}

}  // namespace
