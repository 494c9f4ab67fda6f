// The module protocol inside the headless main frame: deletions close output
// modules only, the document's reset reaches the circular gear module, the add
// command hands over and shows the project, the palette's and the project
// tree's focus switch the view's mode, and the log's menu 182.
#include "main/frame/tests/FrameCommandsFixture.h"
#include "main/frame/tests/ModulePaneFixture.h"
#include "main/gears/RoundDlg.h"
#include "platform/ui/Menu.h"

namespace {

using modpanetest::Journal;

// The view's shared state kept here; the rest goes on to the frame's host.
struct ViewStateHost : modpanetest::RecordingHost {
    // The host that was installed before this one, not owned. It is null until Start() has run,
    // and the forwarding calls below need it.
    tessarin::ModuleHost* frame = nullptr;
    C3DDatabase* Database() override { return frame->Database(); }
    void SaveUndoSnapshot() override { frame->SaveUndoSnapshot(); }
    void ShowToolsTab() override { frame->ShowToolsTab(); }
    void ShowProjectTab() override { frame->ShowProjectTab(); }
    void ShowPropertiesTab(bool module) override { frame->ShowPropertiesTab(module); }
    void SetModuleBox(const GLPoint& a, const GLPoint& b) override { frame->SetModuleBox(a, b); }
};

class ModuleProtocol : public frametest::FrameCommands {
protected:
    // The journal and the popup scripts outlive a single test, so they are emptied before each
    // one; the scripts are emptied again at the end.
    void SetUp() override
    {
        FrameCommands::SetUp();
        Journal().clear();
        platform::ClearPopupScripts();
        modpanetest::RegisterFakeTemplates();
    }
    // The order matters. The module closes while the test's host and fakes are still in place, and
    // the loop then drains what was posted. Only after that do the frame's host and the real
    // factories return, before the base fixture takes the frame down.
    void TearDown() override
    {
        if (frame) frame->m_wndModulePane.OpenModule(-1);
        platform::Manual().RunPending();
        // The test's host is a member of this fixture and dies with it, so it must not stay
        // installed. A test that did not call Start() has nothing to put back.
        if (host.frame) tessarin::SetModuleHost(host.frame);
        for (auto& [type, f] : saved) tessarin::InstallModuleFactory(type, std::move(f));
        platform::ClearPopupScripts();
        FrameCommands::TearDown();
    }
    // The frame, with the test's view state over the frame's host.
    CMainFrame& Start()
    {
        // The frame has to exist first, because the host that SetModuleHost hands back must be the
        // frame's own; calls that the test does not keep for itself are passed on to it.
        CMainFrame& f = Frame();
        host.frame = tessarin::SetModuleHost(&host);
        return f;
    }
    // Needs the frame from Start(), since the fake notes the state of that frame's pane. The
    // factory it displaces is kept for TearDown; emplace keeps the first one if a type is faked
    // twice.
    void Fake(int type)
    {
        tessarin::ModuleFactory old;
        tessarin::InstallModuleFactory(type, modpanetest::FakeFactory(type, frame->m_wndModulePane),
                                       &old);
        saved.emplace(type, std::move(old));
    }
    // Returns the object as the database holds it, looked up by name, so a test gives each of its
    // gears a different name.
    C3DObject* AddGear(const char* name)
    {
        auto* o = new C3DObject;
        o->m_Name = name;
        o->m_Type = 0;
        doc->m_Database.AddObject(o);
        return doc->m_Database.m_Objects[doc->m_Database.FindObjectIndex(o->m_Name)];
    }
    std::vector<std::string> Take()
    {
        std::vector<std::string> j = Journal();
        Journal().clear();
        return j;
    }

    ViewStateHost host;
    std::map<int, tessarin::ModuleFactory> saved;
};

// Module 21 is an output module and closes on deletion. Module 0 is not faked here, so the real
// dialog opens, and the unchanged g_pRoundDlg shows that it was kept rather than built again.
TEST_F(ModuleProtocol, DeletingAnObjectClosesAnOutputModuleButNeverTheGearModule)
{
    CMainFrame& f = Start();
    CModulePane& pane = f.m_wndModulePane;
    Fake(21);
    pane.OpenModule(21);
    C3DObject* a = AddGear("A");
    Take();
    doc->m_Database.DeleteObject(a);
    EXPECT_EQ(pane.OpenModuleType(), -1);
    EXPECT_EQ(pane.m_wndTabs.GetTabsNum(), 2);
    EXPECT_EQ(pane.m_wndTabs.GetActiveTab(), 1);
    // The deletion posts its command before the pane closes the module. Running the loop
    // afterwards shows that the command was dropped with its target.
    platform::Manual().RunPending();
    EXPECT_EQ(Take(), std::vector<std::string>{"destroyed 21"}) << "its 1027 never arrives";

    pane.OpenModule(0);
    CRoundDlg* round = g_pRoundDlg;
    ASSERT_NE(round, nullptr);
    doc->m_Database.DeleteObject(AddGear("B"));
    platform::Manual().RunPending();
    EXPECT_EQ(pane.OpenModuleType(), 0);
    EXPECT_EQ(g_pRoundDlg, round);
    EXPECT_EQ(pane.m_wndTabs.GetActiveTab(), 2);
}

// A module that is not an output module survives a deletion and gets both commands, 1027 before
// 1026. Emptying the database posts just when the host's output flag is set.
TEST_F(ModuleProtocol, DeletionPostsToTheModuleThatStaysAndEmptyingOnlyToAnOutputModule)
{
    CMainFrame& f = Start();
    CModulePane& pane = f.m_wndModulePane;
    Fake(31);
    Fake(22);
    pane.OpenModule(31);
    doc->m_Database.DeleteObject(AddGear("A"));
    platform::Manual().RunPending();
    EXPECT_EQ(Take(), (std::vector<std::string>{"load 31 tabs 3 active 2", "command 1027 to 31",
                                                "command 1026 to 31"}));

    AddGear("B");
    doc->m_Database.RemoveAllObjects();
    platform::Manual().RunPending();
    EXPECT_TRUE(Take().empty()) << "no output module has the view";
    EXPECT_EQ(pane.OpenModuleType(), 31);

    // Posted before the output module closes, so it is lost with it.
    pane.OpenModule(22);
    // Opening a module clears this flag, so it has to be set after OpenModule; set earlier, it
    // would be false again when the database is emptied.
    host.outputShown = true;
    AddGear("C");
    Take();
    doc->m_Database.RemoveAllObjects();
    platform::Manual().RunPending();
    EXPECT_EQ(Take(), std::vector<std::string>{"destroyed 22"});
}

TEST_F(ModuleProtocol, SimulationResetRunsTheGearModulesInvoluteHandlerOnlyInDesignMode)
{
    CMainFrame& f = Start();
    f.m_wndModulePane.OpenModule(0);
    ASSERT_NE(g_pRoundDlg, nullptr);
    // Design mode without the output flag is the single combination that regenerates the wheel;
    // the other two cases each break one of the two conditions.
    const struct {
        int designMode;
        bool outputShown;
        bool regenerated;
    } cases[] = {{1, false, true}, {0, false, false}, {1, true, false}};
    for (const auto& c : cases) {
        // Labels a failure with both inputs as one number: 10, 0 and 11 for the three cases.
        SCOPED_TRACE(c.designMode * 10 + c.outputShown);
        host.designMode = c.designMode;
        host.outputShown = c.outputShown;
        // Emptied first, so that an outline found after the loop has run can have come from
        // nothing but the handler.
        g_pRoundDlg->m_pWheel->m_Outline.RemoveAll();
        doc->OnResetSimulation();
        EXPECT_EQ(g_pRoundDlg->m_pWheel->m_Outline.GetSize(), 0) << "posted, not yet run";
        platform::Manual().RunPending();
        EXPECT_EQ(g_pRoundDlg->m_pWheel->m_Outline.GetSize() > 0, c.regenerated);
    }
}

// The add command hands the designed wheel to the document and gives the dialog another one to go
// on with. Both panes then turn to the project, while the module stays open behind its tab.
TEST_F(ModuleProtocol, AddWheelShowsSelectedPropsTheProjectTreeAndAFreshWheel)
{
    CMainFrame& f = Start();
    f.OpenModule(0);
    CRoundDlg* round = g_pRoundDlg;
    ASSERT_NE(round, nullptr);
    // Kept from before the click, because the dialog's own pointer changes: the document must hold
    // this very object and the dialog must hold a different one.
    C3DObject* designed = round->m_pWheel;
    // Set to false so that the check below proves that the command allowed rotation again.
    host.rotationAllowed = false;
    round->UserClick(1064);  // "Add Wheel to Proj"
    EXPECT_EQ(doc->m_Database.m_pPending, designed);
    EXPECT_EQ(f.m_wndModulePane.m_wndTabs.GetActiveTab(), 0);
    EXPECT_EQ(f.m_wndModulePane.m_wndTabs.GetTabLabel(0), CString("Selected Props"));
    EXPECT_EQ(f.m_wndLeftPane.m_wndTabs.GetActiveTab(), 0);
    EXPECT_EQ(f.m_wndLeftPane.m_wndTabs.GetTabWnd(0), &f.m_wndLeftPane.m_wndProjectPane);
    EXPECT_TRUE(host.rotationAllowed);
    EXPECT_EQ(g_pRoundDlg, round) << "the module stays open";
    ASSERT_NE(round->m_pWheel, nullptr);
    EXPECT_NE(round->m_pWheel, designed);
    EXPECT_GT(round->m_pWheel->m_Outline.GetSize(), 0) << "the fresh wheel is regenerated";
}

// Focus alone drives the switch. The project tree leaves design mode and, if the output flag is
// set, goes to tab 0; the palette enters design mode and brings the open module's tab forward.
TEST_F(ModuleProtocol, ProjectTreeShowsTheProjectAndThePaletteBringsThePreviewBack)
{
    CMainFrame& f = Start();
    CModulePane& pane = f.m_wndModulePane;
    pane.OpenModule(0);
    CRoundDlg* round = g_pRoundDlg;
    host.designMode = 1;
    host.rotationAllowed = false;
    host.outputShown = true;
    platform::MoveFocus(&f.m_wndLeftPane.m_wndProjectPane, 0);
    EXPECT_EQ(host.designMode, 0);
    EXPECT_TRUE(host.rotationAllowed);
    EXPECT_EQ(pane.m_wndTabs.GetActiveTab(), 0) << "an output module had the view";

    host.outputShown = false;
    platform::MoveFocus(&f.m_wndLeftPane.m_wndMechBar, 0);
    EXPECT_EQ(host.designMode, 1);
    EXPECT_EQ(pane.m_wndTabs.GetActiveTab(), 2);
    EXPECT_EQ(g_pRoundDlg, round) << "not recreated";

    // The log tab is neither of the two tabs that a focus change selects, so a switch in either
    // direction would show.
    pane.m_wndTabs.SetActiveTab(1);
    platform::MoveFocus(&f.m_wndLeftPane.m_wndProjectPane, 0);
    EXPECT_EQ(pane.m_wndTabs.GetActiveTab(), 1) << "without an output module the tabs stay";
}

// Each scripted choice answers the popup that the next context menu opens, so the whole path from
// the click to the command runs without a real menu.
TEST_F(ModuleProtocol, LogMenuCopyAndClearOnlySayTheirTextAndHideHidesThePane)
{
    CMainFrame& f = Start();
    CModulePane& pane = f.m_wndModulePane;
    CLogListBox& log = pane.m_wndLog;
    pane.LogLine("one");
    pane.LogLine("two");
    const struct {
        UINT command;
        const char* said;
    } cases[] = {{ID_EDIT_COPY, "Copy output"}, {ID_EDIT_CLEAR, "Clear output"}};
    for (const auto& c : cases) {
        prompts.Clear();
        platform::ScriptPopupMenu(IDR_LOG_POPUP, c.command);
        log.UserContextMenu(CLogListBox::kList, CPoint(40, 60));
        EXPECT_EQ(prompts.Texts(), std::vector<CString>{c.said});
        // Both lines are still there after the Clear command too: the two commands show their text
        // and leave the log untouched.
        EXPECT_EQ(pane.LogLines(), (std::vector<CString>{"one", "two"}));
        EXPECT_EQ(platform::FocusWindow(), &log);
    }
    // This is the request from the last round of the loop. It is checked before another menu is
    // opened, because the list grows with each popup.
    const platform::PopupRequest& shown = platform::PopupRequests().back();
    EXPECT_EQ(shown.menuId, IDR_LOG_POPUP);
    EXPECT_EQ(shown.at.x, 40);
    EXPECT_EQ(shown.at.y, 60);
    ASSERT_EQ(shown.items.size(), 4u);
    const char* texts[] = {"&Copy", "&Clear", "", "&Hide"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(shown.items[i].text, CString(texts[i]));
        // The third entry, the one with the empty text, is the separator.
        EXPECT_EQ(shown.items[i].separator, i == 2);
        EXPECT_TRUE(shown.items[i].enabled);
    }

    ASSERT_TRUE(pane.IsVisible());
    platform::ScriptPopupMenu(IDR_LOG_POPUP, ID_HIDE_MODULE_PANE);
    log.UserContextMenu(CLogListBox::kList, CPoint(1, 1));
    EXPECT_FALSE(pane.IsVisible());
    // Hiding affects the pane's visibility alone; its lines are kept.
    EXPECT_EQ(pane.LogLines().size(), 2u);
}

}  // namespace
