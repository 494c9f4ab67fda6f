// The frame, its panes and its ribbon as state: routing, update-UI and the
// context categories without a display.
#include <gtest/gtest.h>

#include "platform/ui/RibbonBar.h"

#include "platform/core/SettingsStore.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/UiLoop.h"
#include "platform/ui/tests/TestFrame.h"

namespace {

using namespace uitest;

// A command target with no window, placed in the route between view and frame. Its update handler
// sets the check and leaves the enabled state undecided, which the routing test relies on.
class CTestDoc : public CCmdTarget {
public:
    int m_simulated = 0;

protected:
    void OnSimulate() { ++m_simulated; }
    void OnUpdateSimulate(CCmdUI* ui) { ui->SetCheck(1); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestDoc, CCmdTarget)
ON_COMMAND(kSimulate, &CTestDoc::OnSimulate)
ON_UPDATE_COMMAND_UI(kSimulate, &CTestDoc::OnUpdateSimulate)
END_MESSAGE_MAP()

class FrameModel : public ::testing::Test {
protected:
    void SetUp() override { frame.Build(); }
    CTestFrame frame;
    // Refers into frame and so is declared after it, since members are initialised in the order of
    // their declaration.
    CMFCRibbonBar& bar = frame.m_wndRibbonBar;
};

TEST_F(FrameModel, ContextCategoryIsHiddenUntilTheProgramShowsIt)
{
    EXPECT_FALSE(frame.m_milling->IsVisible());
    EXPECT_EQ(bar.GetActiveCategory(), frame.m_home);
    EXPECT_EQ(bar.FindByID(kReturn), nullptr);  // only visible elements are found
    // Showing a context category and making it the active one are separate steps, and the test
    // takes both.
    EXPECT_TRUE(bar.ShowContextCategories(kMilling));
    EXPECT_TRUE(bar.ActivateContextCategory(kMilling));
    EXPECT_EQ(bar.GetActiveCategory(), frame.m_milling);
    EXPECT_EQ(bar.ContextName(kMilling), "Milling");
    bar.HideAllContextCategories();
    EXPECT_FALSE(frame.m_milling->IsVisible());
    // Hiding the active category must move the bar to another one, here back to the home category,
    // or it would be left on a hidden one.
    EXPECT_EQ(bar.GetActiveCategory(), frame.m_home);
}

TEST_F(FrameModel, UpdateUiEnablesAndChecksAlongTheRoute)
{
    CMFCRibbonBaseElement* simulate = bar.FindByID(kSimulate);
    CMFCRibbonBaseElement* reverse = bar.FindByID(kReverse);
    CMFCRibbonBaseElement* exitButton = bar.FindByID(kExit);
    // States change in the idle pass, not when a flag changes. m_canSimulate is still false here,
    // so the frame's handler disables the button.
    frame.OnIdleUpdateCmdUI();
    EXPECT_TRUE(simulate->IsDisabled());
    EXPECT_TRUE(exitButton->IsDisabled());  // no handler anywhere
    EXPECT_FALSE(reverse->IsChecked());
    frame.m_canSimulate = true;
    // The command runs at once, but the check it leads to appears on the button after the next
    // idle pass.
    frame.SendMessage(WM_COMMAND, kReverse);
    frame.OnIdleUpdateCmdUI();
    EXPECT_FALSE(simulate->IsDisabled());
    EXPECT_TRUE(reverse->IsChecked());
    EXPECT_FALSE(bar.FindByID(kFront)->IsDisabled());

    // The view is asked first: when it decides, the frame is not asked.
    frame.m_view.m_claimFront = true;
    frame.OnIdleUpdateCmdUI();
    // Both elements with this id must follow the view's decision, not just the first one found.
    for (auto* e : bar.GetElementsByID(kFront)) EXPECT_TRUE(e->IsDisabled());
}

TEST_F(FrameModel, OneCommandIdOnSeveralElementsReachesOneHandlerAndTheViewFirst)
{
    auto fronts = bar.GetElementsByID(kFront);
    ASSERT_EQ(fronts.size(), 2u);
    EXPECT_NE(fronts[0]->Category(), fronts[1]->Category());
    // Each click goes to the view, which counts 2 while the frame stays at 0.
    for (auto* e : fronts) e->UserClick();
    EXPECT_EQ(frame.m_view.m_front, 2);  // the active view's handler wins over the frame's
    EXPECT_EQ(frame.m_front, 0);
    // The home category is the active one after Build, so the clicks have moved the bar to
    // m_viewCat.
    EXPECT_EQ(bar.GetActiveCategory(), frame.m_viewCat);
    // With no active view the same command falls through to the frame's handler.
    frame.SetActiveView(nullptr);
    fronts[0]->UserClick();
    EXPECT_EQ(frame.m_front, 1);
}

TEST_F(FrameModel, TheDocumentComesBetweenTheViewAndTheFrame)
{
    CTestDoc doc;
    frame.SetActiveDocument(&doc);
    CMFCRibbonBaseElement* simulate = bar.FindByID(kSimulate);
    // m_canSimulate is still false, so the frame's update handler would disable the button. That
    // it stays enabled shows the document was asked first and ended the search.
    frame.OnIdleUpdateCmdUI();
    EXPECT_TRUE(simulate->IsChecked());  // the document's update handler answered
    EXPECT_FALSE(
        simulate->IsDisabled());  // and, deciding nothing on enable, its command handler counts
    simulate->UserClick();
    EXPECT_EQ(doc.m_simulated, 1);
    // The document handled the click, so the frame must not have logged the command as well.
    EXPECT_TRUE(frame.m_commands.empty());
}

TEST_F(FrameModel, RibbonControlsSendTheirCommandsWithTheirValues)
{
    static_cast<CMFCRibbonSlider*>(bar.FindByID(kSpeed))->UserSetPos(140);
    static_cast<CMFCRibbonComboBox*>(bar.FindByID(kSpokeType))->UserSelect(2);
    // FindByID finds only visible elements, so the context category has to be shown before the
    // feed edit is looked up.
    bar.ShowContextCategories(kMilling);
    auto* feed = static_cast<CMFCRibbonEdit*>(bar.FindByID(kFeed));
    feed->UserSetEditText("12.5");
    bar.UserQuickAccess(kNew);
    EXPECT_EQ(frame.m_commands, (std::vector<UINT>{kSpeed, kSpokeType, kFeed, kNew}));
    // The slider was asked for 140 and holds it at 100, the end of its range.
    EXPECT_EQ(static_cast<CMFCRibbonSlider*>(bar.FindByID(kSpeed))->GetPos(), 100);
    EXPECT_EQ(static_cast<CMFCRibbonComboBox*>(bar.FindByID(kSpokeType))->GetEditText(), "Circle2");
    EXPECT_EQ(feed->GetEditText(), "12.5");
}

TEST_F(FrameModel, RecentFilesKeepTheNewestFirstAndOpenByIndex)
{
    platform::testing::SandboxHome home;
    platform::SettingsStore::SetCurrentKey("Tessarin-Mentri");
    // The second a.tsn moves the existing entry to the front instead of adding one. After c, d and
    // e the order is e, d, c, a, and b no longer fits in the four places.
    for (const char* f : {"/p/a.tsn", "/p/b.tsn", "/p/a.tsn", "/p/c.tsn", "/p/d.tsn", "/p/e.tsn"})
        frame.m_recent.Add(f);
    frame.m_recent.WriteList();
    // A second list with the same section and entry format shows that the order was stored, not
    // just kept in memory.
    CRecentFileList reread(0, "Recent File List", "File%d", 4);
    reread.ReadList();
    EXPECT_EQ(reread[0], "/p/e.tsn");
    EXPECT_EQ(reread[3], "/p/a.tsn");
    // An index past the last entry gives an empty string.
    EXPECT_EQ(reread[4], "");
    auto* list = dynamic_cast<CMFCRibbonRecentFilesList*>(bar.MainPanel()->GetElement(1));
    ASSERT_NE(list, nullptr);
    // The index counts from 0, and the command sent is the first recent-file id plus that index.
    list->UserOpen(1);
    EXPECT_EQ(frame.m_commands, std::vector<UINT>{ID_FILE_MRU_FILE1 + 1});
}

TEST_F(FrameModel, PanesTabsAndPaneDialogUpdateRules)
{
    ASSERT_EQ(frame.Panes().size(), 2u);
    EXPECT_EQ(frame.m_leftPane.Caption(), "System Control");
    EXPECT_EQ(frame.m_leftPane.GetDlgCtrlID(), 347);
    EXPECT_EQ(frame.m_modulePane.DockSide(), CBRS_ALIGN_BOTTOM);
    EXPECT_EQ(frame.m_tabs.GetTabLabel(1), "Tools");
    EXPECT_TRUE(frame.m_project.IsWindowVisible());
    EXPECT_FALSE(frame.m_tools.IsWindowVisible());
    // Only the page of the active tab is visible, so switching shows the tools page.
    frame.m_tabs.SetActiveTab(1);
    EXPECT_TRUE(frame.m_tools.IsWindowVisible());
    frame.ShowPane(&frame.m_leftPane, FALSE, FALSE, FALSE);
    EXPECT_FALSE(frame.m_leftPane.IsVisible());
    // The tools page is still the active tab, but it does not count as visible once the pane that
    // holds it is hidden.
    EXPECT_FALSE(frame.m_tools.IsWindowVisible());

    // Through the frame: a button with its own update handler stays enabled; a
    // push button whose only handler is the pane's click goes grey.
    frame.OnIdleUpdateCmdUI();
    EXPECT_TRUE(frame.m_module.GetDlgItem(1202)->IsWindowEnabled());
    EXPECT_FALSE(frame.m_module.GetDlgItem(1203)->IsWindowEnabled());
    EXPECT_FALSE(frame.m_module.GetDlgItem(1204)->IsWindowEnabled());
    EXPECT_TRUE(frame.m_module.GetDlgItem(1201)->IsWindowEnabled());
}

TEST_F(FrameModel, PaneDialogsAreActivatedWhenFocusEntersThem)
{
    // Focus going from one pane dialog to the other deactivates the first before the second is
    // activated. The click on 1202 also logs "kept", from that button's own handler.
    frame.m_project.UserFocus(1201);
    frame.m_module.UserClick(1202);
    frame.m_project.UserFocus(1201);
    EXPECT_EQ(frame.m_project.m_log,
              (std::vector<std::string>{"activated", "deactivated", "activated"}));
    EXPECT_EQ(frame.m_module.m_log, (std::vector<std::string>{"activated", "kept", "deactivated"}));
}

TEST_F(FrameModel, CommandPostedToAModuleClosedMeanwhileIsDropped)
{
    // The command waits in the queue while the tab and window are removed. Had it been delivered,
    // the log would hold "kept", as it does for a click on 1202.
    frame.m_module.PostMessage(WM_COMMAND, 1202);
    frame.m_moduleTabs.RemoveTab(0);
    frame.m_module.DestroyWindow();
    platform::Manual().RunPending();
    EXPECT_EQ(frame.m_module.m_log, std::vector<std::string>{});
}

}  // namespace

TEST(RibbonLabels, ReadWithoutTheMnemonicAmpersand)
{
    // A single ampersand is dropped, even at the end of the text, and a double one leaves one:
    // "Tips && Tricks" becomes "Tips & Tricks". A leading line break goes too, so "\nM" reads as
    // "M".
    const struct {
        const char* text;
        const char* plain;
    } cases[] = {{"&New", "New"},   {"Save &As...", "Save As..."},
                 {"E&xit", "Exit"}, {"Tips && Tricks", "Tips & Tricks"},
                 {"\nM", "M"},      {"Plain", "Plain"},
                 {"End&", "End"}};
    for (const auto& c : cases) EXPECT_EQ(platform::PlainLabel(c.text), CString(c.plain)) << c.text;
}
