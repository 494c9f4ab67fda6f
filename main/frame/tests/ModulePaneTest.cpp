// The module pane over fake modules: every row of the module table and of the
// preview dispatch, re-opening, replacing and failing modules, closing output
// modules, the properties tab, posted commands, view-mouse forwarding and the log.
#include <string>

#include "main/frame/tests/ModulePaneFixture.h"

namespace {

using modpanetest::FakeModule;
using modpanetest::Journal;
using modpanetest::ModulePaneTest;
using tessarin::ModuleOrder;

// Empties the shared journal as it returns it, so each expectation covers just what was noted
// since the previous call. A bare call drops the lines that setting up a case has produced.
std::vector<std::string> Take()
{
    std::vector<std::string> j = Journal();
    Journal().clear();
    return j;
}

// Formats an expected journal line. The three numbers go to snprintf whatever the format holds;
// those it does not use are ignored, so "load %d tabs 3 active 2" works with a single argument.
// Text beyond 95 characters would be cut.
std::string S(const char* fmt, int a, int b = 0, int c = 0)
{
    char buf[96];
    std::snprintf(buf, sizeof buf, fmt, a, b, c);
    return buf;
}

// Takes each row through open, preview and close, with fakes that write what happens to them into
// the journal. The host's flags are set to the wrong value before each step, so a flag that nobody
// clears shows up as a failure.
TEST_F(ModulePaneTest, EveryRowOpensLoadsDrawsAndClosesAsItsTableSays)
{
    // Tab means that the tab exists and is active when the loader runs; the other two load first.
    // Loader25 expects the same load line as Loader here, and its extra step after the tab is
    // added has its own test below.
    enum Order { Tab, Loader, Loader25 };
    const struct {
        int type;
        UINT dialog;
        const char* caption;
        Order order;
        bool grid;
        // A first code of 0, as in row 6, means that the trace code is left alone before the grid.
        // Rows without a grid fill two entries and the third stays 0, unread.
        int codes[3];  // with a grid: before it, after it, after the preview; else two
        bool output;
    } rows[] = {
        {0, 322, "Circular Gear Module", Tab, true, {843, 844, 845}, false},
        {1, 350, "Hypocycloids", Tab, true, {831, 832, 833}, false},
        {2, 346, "NonCircular Gears", Tab, true, {841, 842, 843}, false},
        {6, 342, "Ratchets", Tab, true, {0, 849, 850}, false},
        {7, 334, "Indicator", Loader, true, {846, 847, 848}, false},
        {9, 338, "Lever Escapements", Tab, true, {946, 947, 948}, false},
        {11, 351, "Boxing", Loader, false, {847, 848}, false},
        {13, 321, "Pulleys", Tab, true, {831, 832, 833}, false},
        {14, 323, "Sprockets", Tab, true, {834, 835, 836}, false},
        {18, 348, "Bearings", Loader, true, {846, 847, 848}, false},
        {19, 324, "Print Module", Loader, false, {837, 838}, true},
        {20, 325, "STL Output Module", Loader, false, {839, 840}, true},
        {21, 332, "Dxf 2d Export Module", Loader, false, {841, 842}, true},
        {22, 335, "GCode Processing", Loader, false, {849, 850}, true},
        {25, 349, "Image->DXF", Loader25, false, {432, 433}, false},
        {26, 352, "GrassHopper", Tab, true, {2946, 2947, 2948}, false},
        {27, 353, "Knots", Tab, false, {2432, 2433}, false},
        {31, 386, "Functional", Tab, true, {4831, 4832, 4833}, false},
        {32, 387, "STL Slicing", Tab, false, {4832, 4833}, false},
        {33, 388, "Stereo Photometrics", Tab, false, {4832, 4833}, false},
    };
    // Comparing the sizes first makes a row added to the module table fail here until it is listed
    // above too.
    ASSERT_EQ(tessarin::ModuleRows().size(), std::size(rows));
    for (const auto& r : rows) {
        SCOPED_TRACE(r.caption);
        // Closes what the previous row left open, so that no "destroyed" line of a replaced module
        // gets into this row. The log tab is chosen afterwards because closing moves the selection
        // to tab 0.
        pane.OpenModule(-1);
        pane.m_wndTabs.SetActiveTab(1);
        host.outputShown = true;
        host.simulating = true;
        Take();

        pane.OpenModule(r.type);
        FakeModule* m = Open();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->m_type, r.type);
        EXPECT_EQ(pane.OpenModuleType(), r.type);
        ASSERT_NE(m->Template(), nullptr);
        EXPECT_EQ(m->Template()->id, r.dialog);
        EXPECT_EQ(m->GetStyle(), 0x50300100u);
        EXPECT_FALSE(m->HasGripper());
        ASSERT_EQ(pane.m_wndTabs.GetTabsNum(), 3);
        EXPECT_EQ(pane.m_wndTabs.GetTabLabel(2), CString(r.caption));
        EXPECT_EQ(pane.m_wndTabs.GetTabWnd(2), m);
        EXPECT_EQ(pane.m_wndTabs.GetActiveTab(), 2);
        // The count belongs to this one dialog, so 1 says that opening ran its loader exactly
        // once.
        EXPECT_EQ(m->m_loads, 1);
        EXPECT_FALSE(host.outputShown);
        EXPECT_FALSE(host.simulating);
        // A loader-first module loads before tab 2 exists, while the log still shows.
        const std::string load = r.order == Tab ? S("load %d tabs 3 active 2", r.type)
                                                : S("load %d tabs 2 active 1", r.type);
        EXPECT_EQ(Take(), std::vector<std::string>{load});

        // Starts from a known value, so that a row which sets no code before the grid can be told
        // apart. Row 6 gives "grid 1", "draw 6 849" and leaves 850; row 0 gives "grid 843", "draw
        // 0 844" and leaves 845.
        g_TraceCode = 1;
        pane.DrawModulePreview();
        std::vector<std::string> drawn;
        if (r.grid) {
            drawn.push_back(S("grid %d", r.codes[0] ? r.codes[0] : 1));
            drawn.push_back(S("draw %d %d", r.type, r.codes[1]));
            EXPECT_EQ(g_TraceCode, r.codes[2]);
        } else {
            // Without a grid the codes move up by one place: row 11 draws with 847 and leaves 848,
            // and no grid line may appear in the journal.
            drawn.push_back(S("draw %d %d", r.type, r.codes[0]));
            EXPECT_EQ(g_TraceCode, r.codes[1]);
        }
        EXPECT_EQ(Take(), drawn);

        // Opening has already cleared this flag, so it is raised again to show that
        // CloseOutputModule stops the simulation and clears the info whether or not it closes the
        // module.
        host.simulating = true;
        const int cleared = host.infoCleared;
        pane.CloseOutputModule();
        EXPECT_FALSE(host.simulating);
        EXPECT_EQ(host.infoCleared, cleared + 1);
        // An output module goes away and leaves the log tab active, unlike OpenModule(-1), which
        // goes to tab 0. For the other rows the same dialog stays open on tab 2 and nothing is
        // noted.
        if (r.output) {
            EXPECT_EQ(pane.OpenModuleType(), -1);
            EXPECT_EQ(pane.m_wndTabs.GetTabsNum(), 2);
            EXPECT_EQ(pane.m_wndTabs.GetActiveTab(), 1);
            EXPECT_EQ(Take(), std::vector<std::string>{S("destroyed %d", r.type)});
        } else {
            EXPECT_EQ(Open(), m);
            EXPECT_EQ(pane.m_wndTabs.GetActiveTab(), 2);
            EXPECT_TRUE(Take().empty());
        }
    }
}

// Pins the sequence for type 25: load with two tabs, add the third, refresh the view, and select
// the new tab last. A view that notes its own refresh makes the middle of that sequence visible.
TEST_F(ModulePaneTest, TheImageModuleIsShownOnlyAfterItsTabIsAddedAndInvalidated)
{
    // Its loader sees no tab; invalidating it reaches the view it has by then.
    struct Recorder : platform::WindowView {
        CModulePane& pane;
        bool armed = false;  // not the refresh of being set
        explicit Recorder(CModulePane& p) : pane(p) {}
        void Refresh(int) override {}
        void RefreshAll() override
        {
            if (!armed) return;
            modpanetest::Note("invalidated tabs " + std::to_string(pane.m_wndTabs.GetTabsNum()) +
                              " active " + std::to_string(pane.m_wndTabs.GetActiveTab()));
        }
        void Show(bool) override {}
        void FocusControl(int) override {}
    };
    tessarin::ModuleFactory fake = modpanetest::FakeFactory(25, pane);
    // Wraps the fake instead of replacing it, so its own load line is still written before the
    // view is attached.
    tessarin::InstallModuleFactory(25, [this, fake] {
        tessarin::ModuleInstance m = fake();
        auto load = m.calls.load;
        // The raw pointer stays good after the instance is returned, since moving the owning
        // pointer does not move the dialog it points to.
        CPaneDialog* dlg = m.dialog.get();
        m.calls.load = [this, load, dlg] {
            load();
            auto view = std::make_unique<Recorder>(pane);
            // SetView takes over ownership, so the pointer is kept aside first to arm the recorder
            // once the view is in place.
            Recorder* r = view.get();
            dlg->SetView(std::move(view));
            r->armed = true;
        };
        return m;
    });
    pane.OpenModule(25);
    EXPECT_EQ(Take(),
              (std::vector<std::string>{"load 25 tabs 2 active 0", "invalidated tabs 3 active 0"}));
    // The refresh above still saw tab 0 active, so the selection of tab 2 must have come after it.
    EXPECT_EQ(pane.m_wndTabs.GetActiveTab(), 2);
    EXPECT_FALSE(Open()->HasGripper());
}

TEST_F(ModulePaneTest, TypesWithoutAModuleOnlyCloseWhatIsOpen)
{
    // A row whose module has not landed behaves the same.
    tessarin::InstallModuleFactory(26, nullptr);
    // The numbers the table skips, then -1, and 34 and 99 beyond its last row. Type 26 does have a
    // row, but its factory was taken out above.
    for (int type : {3, 4, 5, 8, 10, 12, 15, 16, 17, 23, 24, 26, 28, 29, 30, -1, 34, 99}) {
        SCOPED_TRACE(type);
        // Every round begins with an open module, so "destroyed 0" as the one journal line proves
        // both that it was closed and that nothing was loaded in its place.
        pane.OpenModule(0);
        ASSERT_NE(Open(), nullptr);
        host.simulating = true;
        host.outputShown = true;
        Take();
        pane.OpenModule(type);
        EXPECT_EQ(pane.OpenModuleType(), -1);
        EXPECT_EQ(pane.OpenModuleRecord(), nullptr);
        EXPECT_EQ(pane.m_wndTabs.GetTabsNum(), 2);
        EXPECT_EQ(pane.m_wndTabs.GetActiveTab(), 0);
        EXPECT_FALSE(host.simulating);
        EXPECT_FALSE(host.outputShown);
        EXPECT_EQ(Take(), std::vector<std::string>{"destroyed 0"});
    }
    EXPECT_EQ(FakeModule::Alive(), 0);
}

// Asking for the open type again selects its tab, stops the simulation and clears the info, but
// neither reloads nor recreates the dialog. Another type destroys the old dialog before the new
// one loads.
TEST_F(ModulePaneTest, TheSameTypeKeepsItsDialogAnotherReplacesIt)
{
    pane.OpenModule(31);
    FakeModule* first = Open();
    // Leaves the module's tab, so that finding tab 2 active later proves that re-opening selected
    // it.
    pane.m_wndTabs.SetActiveTab(0);
    host.simulating = true;
    host.outputShown = true;
    const int cleared = host.infoCleared;
    Take();

    pane.OpenModule(31);
    EXPECT_EQ(Open(), first);
    EXPECT_EQ(first->m_loads, 1);
    EXPECT_EQ(pane.m_wndTabs.GetActiveTab(), 2);
    EXPECT_FALSE(host.simulating);
    EXPECT_EQ(host.infoCleared, cleared + 1);
    EXPECT_TRUE(host.outputShown) << "only a new module clears the output-module flag";
    EXPECT_TRUE(Take().empty());

    pane.OpenModule(0);
    // The load line reports three tabs, not four: the old module's tab is gone before the new one
    // is added.
    EXPECT_EQ(Take(), (std::vector<std::string>{"destroyed 31", "load 0 tabs 3 active 2"}));
    EXPECT_EQ(Open()->m_type, 0);
    EXPECT_EQ(FakeModule::Alive(), 1);
    EXPECT_FALSE(host.outputShown);
}

TEST_F(ModulePaneTest, AWindowThatCannotBeCreatedLeavesNoModuleAndTheTabAsItWas)
{
    // The last argument makes the fake fail to create its window. The dialog object then exists
    // for a moment, which is why one "destroyed" line is expected but no load.
    tessarin::InstallModuleFactory(33, modpanetest::FakeFactory(33, pane, true));
    pane.m_wndTabs.SetActiveTab(1);
    pane.OpenModule(33);
    EXPECT_EQ(pane.OpenModuleRecord(), nullptr);
    EXPECT_EQ(pane.m_wndTabs.GetTabsNum(), 2);
    EXPECT_EQ(pane.m_wndTabs.GetActiveTab(), 1);
    EXPECT_EQ(Take(), std::vector<std::string>{"destroyed 33"}) << "never loaded";

    // Closing the module before it left "Selected Props".
    pane.OpenModule(0);
    // The failed open still closes module 0 first. The selection stays where that closing put it,
    // on tab 0, and not on the tab that was active before.
    pane.OpenModule(33);
    EXPECT_EQ(pane.OpenModuleRecord(), nullptr);
    EXPECT_EQ(pane.m_wndTabs.GetActiveTab(), 0);
    // With no module open the preview has nothing to dispatch to and must simply return; posting
    // answers false for the same reason.
    pane.DrawModulePreview();
    EXPECT_EQ(pane.PostCommand(1025), false);
    EXPECT_EQ(FakeModule::Alive(), 0);
}

// Asking for the module's tab with none open falls back to tab 0. Going to tab 0 allows rotation
// again, while going to the module's tab leaves that flag as it is.
TEST_F(ModulePaneTest, PropertiesTabShowsTheModuleOnlyWhenOneIsOpen)
{
    pane.ShowPropertiesTab(TRUE);
    EXPECT_EQ(pane.m_wndTabs.GetActiveTab(), 0);
    EXPECT_TRUE(host.rotationAllowed);

    pane.OpenModule(2);
    // Reset before each call, so the flag read afterwards was written by that call and not by an
    // earlier one.
    host.rotationAllowed = false;
    pane.ShowPropertiesTab(FALSE);
    EXPECT_EQ(pane.m_wndTabs.GetActiveTab(), 0);
    EXPECT_TRUE(host.rotationAllowed);
    host.rotationAllowed = false;
    pane.ShowPropertiesTab(TRUE);
    EXPECT_EQ(pane.m_wndTabs.GetActiveTab(), 2);
    EXPECT_FALSE(host.rotationAllowed);
}

// A command belongs to the module that was open when it was posted. It waits in the message loop,
// and is dropped if that module has closed by the time the loop gets to it.
TEST_F(ModulePaneTest, PostedCommandsArriveAfterThePosterAndNeverAtAClosedModule)
{
    pane.OpenModule(0);
    Take();
    for (UINT id : {1025u, 1026u, 1027u, 1028u}) EXPECT_TRUE(pane.PostCommand(id));
    EXPECT_TRUE(Take().empty()) << "nothing runs before the poster returns";
    // The loop turns just when the test asks for it, which makes the moment between posting and
    // arrival observable.
    platform::Manual().RunPending();
    EXPECT_EQ(Take(), (std::vector<std::string>{"command 1025 to 0", "command 1026 to 0",
                                                "command 1027 to 0", "command 1028 to 0"}));

    // 1027 is meant for module 0, which is replaced before the loop runs. It must not reach module
    // 21, though that one is open by then; 1026, posted after the change, does.
    pane.PostCommand(1027);
    pane.OpenModule(21);
    pane.PostCommand(1026);
    platform::Manual().RunPending();
    EXPECT_EQ(Take(), (std::vector<std::string>{"destroyed 0", "load 21 tabs 2 active 0",
                                                "command 1026 to 21"}));
    pane.OpenModule(-1);
    EXPECT_FALSE(pane.PostCommand(1025));
}

// Each event names the module type it is for, and the pane compares that with the open type. The
// one for 27 is therefore lost while 31 is open, and so is the one for 31 once nothing is open.
TEST_F(ModulePaneTest, ViewMouseReachesOnlyTheOpenModuleOfThatType)
{
    using tessarin::ViewMouse;
    auto& vs = tessarin::GetViewServices();
    // The calls below go through this hook, so the test stops here if the pane has not set it.
    ASSERT_TRUE(vs.moduleMouse);
    pane.OpenModule(31);
    Take();
    vs.moduleMouse(31, ViewMouse::LButtonDown, GLPoint(5, 0, 0, 0));
    vs.moduleMouse(27, ViewMouse::MouseMove, GLPoint(6, 0, 0, 0));
    vs.moduleMouse(31, ViewMouse::MouseMove, GLPoint(7, 0, 0, 0));
    vs.moduleMouse(31, ViewMouse::LButtonUp, GLPoint(8, 0, 0, 0));
    EXPECT_EQ(Take(),
              (std::vector<std::string>{"mouse 31 down 5", "mouse 31 move 7", "mouse 31 up 8"}));
    EXPECT_EQ(vs.openModuleType(), 31);
    pane.OpenModule(-1);
    Take();
    vs.moduleMouse(31, ViewMouse::LButtonDown, GLPoint(9, 0, 0, 0));
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(vs.openModuleType(), -1);
}

TEST_F(ModulePaneTest, LogKeepsLinesInOrderCutAt1023Characters)
{
    pane.Log("%s", std::string(3000, 'x').c_str());
    // A null format adds no line at all, not even an empty one: five calls leave four lines.
    pane.Log(nullptr);
    pane.Log("second %d", 2);
    // Cut by characters, not bytes: no half character at the end.
    std::string wide;
    // Each character takes two bytes in UTF-8, so 1100 of them make 2200 bytes. The cut leaves
    // 1023 characters, or 2046 bytes. Counting 1023 bytes instead would end in the first half of
    // the 512th character.
    for (int i = 0; i < 1100; ++i) wide += "\xC3\xA9";
    pane.LogLine(wide.c_str());
    pane.LogLine("last");
    const auto& lines = pane.LogLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], CString(std::string(1023, 'x').c_str()));
    EXPECT_EQ(lines[1], CString("second 2"));
    EXPECT_EQ(lines[2].GetLength(), 2 * 1023);
    EXPECT_EQ(lines[3], CString("last"));
    EXPECT_EQ(pane.m_wndTabs.GetActiveTab(), 0) << "logging never shows the log";
}

}  // namespace
