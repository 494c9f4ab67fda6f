// The main frame as a model: its menus by id with the document's enabling,
// the toolbar, the status panes, the panes, the progress bar and the look.
#include <gtest/gtest.h>

#include <functional>

#include "companion/document/PlumoCommands.h"
#include "companion/document/tests/ScriptedPeer.h"
#include "companion/frame/CustomizeDlg.h"
#include "companion/frame/DialogSlots.h"
#include "companion/frame/MainFrame.h"
#include "companion/frame/PlumoApp.h"
#include "companion/frame/PlumoResources.h"
#include "companion/frame/tests/FrameFixture.h"
#include "companion/view/Options.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/RecentFileList.h"

namespace {

// Runs the main frame without a screen and checks what a user would meet: menus, bars, panes,
// prompts and dialogs. Each test gets a started application and a frame loaded on that
// application's document; the test changes the document or acts as the user, then reads the result
// back from the frame's own objects. Menu state is worked out when a menu is opened and toolbar
// state in the idle update, so a test has to trigger one of these before it reads enabling.
// Dialogs and popup menus are answered by scripts that must be queued before the action that opens
// them. Key state, dialog slots and scripts are shared beyond one frame, so tests that set them
// also put them back.
class FrameModel : public frametest::PlumoFixture {
protected:
    void SetUp() override
    {
        // The order matters: the base fixture comes first, then InitInstance, which makes the
        // document that LoadFrame is given. A failed ASSERT here skips the test body, but TearDown
        // still runs.
        PlumoFixture::SetUp();
        app.SetCommandLine({});
        ASSERT_TRUE(app.InitInstance());
        frame = std::make_unique<CMainFrame>();
        ASSERT_TRUE(frame->LoadFrame(app.GetDocument()));
    }
    void TearDown() override
    {
        // Taken down in reverse, so the frame is gone before the application that supplied its
        // document ends. Resetting a frame that was never made does nothing.
        frame.reset();
        app.ExitInstance();
        PlumoFixture::TearDown();
    }
    CPlumoDoc& Doc() { return *app.GetDocument(); }
    // The entry as the menu shows it when opened, searched in every menu.
    platform::PopupItem Shown(UINT id)
    {
        // Opens the menus from the left until one holds the id, because opening is what brings
        // enabling and check marks up to date. The found item points into the local copy of the
        // menu, so it is returned by value. An unknown id records a failure and gives a default
        // item, which lets the calling test go on.
        for (int i = 0; i < static_cast<int>(frame->m_wndMenuBar.Menus().size()); ++i) {
            const auto items = frame->m_wndMenuBar.OpenMenu(i);
            if (const auto* item = platform::FindMenuCommand(items, id)) return *item;
        }
        ADD_FAILURE() << "no entry " << id;
        return {};
    }

    // Declared before the frame, so it is also destroyed after it.
    CPlumoApp app;
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(FrameModel, EveryMenuEntryByIdUnderItsMenu)
{
    std::vector<CString> titles;
    for (const auto& m : frame->m_wndMenuBar.Menus()) titles.push_back(m.text);
    EXPECT_EQ(titles, (std::vector<CString>{"&File", "&Edit", "&View", "&Tessarin",
                                            "&Debug Database", "&Help"}));
    // The menu number is the position in the title list above, so 3 means "&Tessarin".
    struct Entry {
        int menu;
        UINT id;
        const char* text;
    };
    const Entry entries[] = {
        {0, ID_FILE_NEW, "&New\tCtrl+N"},
        {0, ID_FILE_OPEN, "&Open...\tCtrl+O"},
        {0, ID_FILE_SAVE, "&Save\tCtrl+S"},
        {0, ID_IMPORT_DXF, "Import DXF.."},
        {0, ID_IMPORT_PHOTO, "Import Photo.."},
        {0, ID_IMPORT_STL, "Import STL"},
        {0, ID_EXPORT_DXF, "Export to DXF"},
        {0, ID_EXPORT_SVG, "Export to SVG/EPS"},
        {0, ID_EXPORT_STL, "Export STL"},
        {0, ID_PROJECT_SIZE, "Project Size and Origin..."},
        {0, ID_APP_EXIT, "E&xit"},
        {1, ID_PLUMO_UNDO, "&Undo\tCtrl+U"},
        {1, ID_PLUMO_REDO, "&Redo\tCtrl+R"},
        {1, ID_PLUMO_CUT, "Cu&t\tCtrl+X"},
        {1, ID_PLUMO_COPY, "&Copy\tCtrl+C"},
        {1, ID_PLUMO_PASTE, "&Paste\tShift+Insert"},
        {1, ID_WELD, "Weld\tCtrl+W"},
        {1, ID_SUBTRACT, "Subtract\tCtrl+S"},
        {1, ID_INTERSECT, "Intersect\tCtrl+I"},
        {1, ID_GROUP, "Group\tAlt+G"},
        {1, ID_UNGROUP, "UnGroup\tAlt+U"},
        {2, ID_VIEW_CUSTOMIZE, "Customize..."},
        {2, ID_VIEW_APPLOOK_WIN_2000, "Windows &2000"},
        {2, ID_VIEW_APPLOOK_OFF_2007_BLACK, "B&lack Style"},
        {2, ID_VIEW_APPLOOK_WINDOWS_7, "Win&dows 7"},
        {3, ID_GET_GEAR, "Get Gear.."},
        {3, ID_REPLACE_GEAR, "Replace Gear..."},
        {4, ID_SHOW_INTERSECTIONS, "Intersections Database"},
        {4, ID_SHOW_CONTOUR_DATABASE, "Contours Database"},
        {4, ID_RESET_ALL, "All"},
        {5, ID_APP_ABOUT, "&About Plumo..."},
    };
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.id);
        // Reads the menus as loaded, without opening them, so the texts are checked before any
        // update can change them.
        const auto& items = frame->m_wndMenuBar.Menus()[static_cast<size_t>(e.menu)].items;
        const platform::PopupItem* item = platform::FindMenuCommand(items, e.id);
        // Has to be an ASSERT, since the next line dereferences the item.
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text, e.text);
    }
}

TEST_F(FrameModel, MenuEntriesTakeTheDocumentsEnabling)
{
    // Test and Laser Holes leave the menu the first time it opens.
    ASSERT_NE(frame->m_wndMenuBar.FindItem(ID_DEBUG_TEST), nullptr);
    // Opening does two things here: it returns the entries as shown, and it removes the two
    // entries from the bar itself, which is why FindItem no longer finds Laser Holes afterwards.
    const auto debug = frame->m_wndMenuBar.OpenMenu(4);
    EXPECT_EQ(platform::FindMenuCommand(debug, ID_DEBUG_TEST), nullptr);
    EXPECT_EQ(platform::FindMenuCommand(debug, ID_LASER_HOLES), nullptr);
    EXPECT_EQ(frame->m_wndMenuBar.FindItem(ID_LASER_HOLES), nullptr);
    EXPECT_NE(platform::FindMenuCommand(debug, ID_RESET_ALL), nullptr);

    // Pairs a command with the piece of document state that enables it; set turns that state on or
    // off.
    struct Rule {
        UINT id;
        std::function<void(CPlumoDoc&, bool)> set;
    };
    // Cut and Weld hang on the same selection flag, while Get Gear depends on a live peer in the
    // shared memory instead of a flag in the document.
    const Rule rules[] = {
        {ID_PLUMO_UNDO, [](CPlumoDoc& d, bool on) { d.m_bUndoAvailable = on; }},
        {ID_PLUMO_REDO, [](CPlumoDoc& d, bool on) { d.m_bRedoAvailable = on; }},
        {ID_PLUMO_PASTE, [](CPlumoDoc& d, bool on) { d.m_bPasteAvailable = on; }},
        {ID_PLUMO_CUT, [](CPlumoDoc& d, bool on) { d.m_Drawing.m_bHasSelection = on; }},
        {ID_WELD, [](CPlumoDoc& d, bool on) { d.m_Drawing.m_bHasSelection = on; }},
        {ID_UNGROUP, [](CPlumoDoc& d, bool on) { d.m_Drawing.m_bSelGrouped = on; }},
        {ID_GET_GEAR,
         [](CPlumoDoc& d, bool on) { EXPECT_TRUE(zarn_test::SetPeerAlive(d.m_SharedMem, on)); }},
    };
    for (const Rule& r : rules) {
        SCOPED_TRACE(r.id);
        // Each rule must start from the disabled state, so this also shows that the previous rule
        // was undone.
        EXPECT_FALSE(Shown(r.id).enabled);
        EXPECT_FALSE(frame->m_wndMenuBar.UserChoose(r.id)) << "a greyed entry runs nothing";
        r.set(Doc(), true);
        EXPECT_TRUE(Shown(r.id).enabled);
        // Switched off again for the rules that follow: a selection left on by Cut would make
        // Weld's first check fail, as both read m_bHasSelection.
        r.set(Doc(), false);
    }
    // Always on, with the check mark from the drawing's flags.
    EXPECT_TRUE(Shown(ID_SHOW_INTERSECTIONS).enabled);
    EXPECT_FALSE(Shown(ID_SHOW_INTERSECTIONS).checked);
    Doc().m_Drawing.m_bShowElementBoxes = true;
    EXPECT_TRUE(Shown(ID_SHOW_INTERSECTIONS).checked);
    // Entries of the application and the frame are on.
    for (UINT id : {ID_FILE_NEW, ID_FILE_OPEN, ID_APP_ABOUT, ID_VIEW_CUSTOMIZE})
        EXPECT_TRUE(Shown(id).enabled) << id;
}

TEST_F(FrameModel, RecentFilesFillTheFileMenu)
{
    // Opens the File menu afresh at each call, because the recent entries are filled in on
    // opening. The results are kept in named variables since the items found below point into
    // them.
    auto file = [&] { return frame->m_wndMenuBar.OpenMenu(0); };
    const auto empty = file();
    const auto* none = platform::FindMenuCommand(empty, ID_FILE_MRU_FILE1);
    ASSERT_NE(none, nullptr);
    // With no recent files the first slot stays in the menu as a greyed placeholder.
    EXPECT_FALSE(none->enabled);
    app.AddToRecentFileList("/d/a.zarn");
    app.AddToRecentFileList("/d/b.zarn");
    const auto items = file();
    const auto* first = platform::FindMenuCommand(items, ID_FILE_MRU_FILE1);
    // The slots have consecutive ids, so the second file is the first id plus 1.
    const auto* second = platform::FindMenuCommand(items, ID_FILE_MRU_FILE1 + 1);
    ASSERT_TRUE(first && second);
    // The newest file comes first: a is added, then b, so b gets "&1" and a gets "&2".
    EXPECT_EQ(first->text, "&1 /d/b.zarn");
    EXPECT_EQ(second->text, "&2 /d/a.zarn");
    // A file that is gone leaves the list when chosen.
    EXPECT_TRUE(frame->m_wndMenuBar.UserChoose(ID_FILE_MRU_FILE1));
    // UserChoose returned true although the file could not be opened, as it reports that the
    // command ran. With b dropped, a moves up from index 1 to 0.
    EXPECT_EQ((*app.RecentFiles())[0], "/d/a.zarn");
}

TEST_F(FrameModel, ToolbarStatusBarAndPanes)
{
    std::vector<UINT> ids;
    std::vector<CString> texts;
    for (int i = 0; i < frame->m_wndToolBar.GetCount(); ++i) {
        ids.push_back(frame->m_wndToolBar.GetButton(i).id);
        texts.push_back(frame->m_wndToolBar.GetButton(i).text);
    }
    // A separator counts as a button with id 0 and an empty text, so six buttons hold four
    // commands.
    EXPECT_EQ(ids, (std::vector<UINT>{ID_FILE_NEW, ID_FILE_OPEN, 0, ID_FILE_SAVE, 0, ID_OPTIONS}));
    EXPECT_EQ(texts, (std::vector<CString>{"New", "Open", "", "Save", "", "Options"}));
    EXPECT_EQ(frame->m_wndToolBar.GetWindowText(), "Standard");
    EXPECT_TRUE(frame->m_wndToolBar.IsLocked());
    EXPECT_EQ(frame->m_wndToolBar.CustomizeCommand(), ID_VIEW_CUSTOMIZE);
    // Options reaches the view's dialog through the seam.
    int options = 0;
    // A counter takes the dialog's place, so the click can be checked without opening anything. It
    // refers to a local variable and must not stay in the slot after this test.
    GetPlumoDialogs().ViewOptions = [&] { return ++options > 0; };
    // Buttons take their enabling in the idle update, so it runs before the click.
    frame->OnIdleUpdateCmdUI();
    EXPECT_TRUE(frame->m_wndToolBar.UserClick(ID_OPTIONS));
    EXPECT_EQ(options, 1);
    // The program's seam opens "Options" itself.
    zarn::FillDialogSlots();
    CString shown;
    // Queued before the click, because the modal dialog runs inside the click. The script has to
    // close the dialog itself, or the click would not return.
    platform::ScriptModal(Options::IDD, [&](CDialog& d) {
        shown = d.GetWindowText();
        d.SendMessage(WM_CLOSE);
    });
    EXPECT_TRUE(frame->m_wndToolBar.UserClick(ID_OPTIONS));
    EXPECT_EQ(shown, "Options");
    // Empties the shared slots, so later tests start without the real dialogs.
    zarn::ClearDialogSlots();

    CMFCStatusBar& bar = frame->m_wndStatusBar;
    ASSERT_EQ(bar.GetCount(), 4);
    EXPECT_EQ(bar.GetItemID(0), ID_SEPARATOR);
    EXPECT_EQ(bar.GetPaneText(0), "Zarn");
    // Stands in for the keyboard with Num Lock alone on. A pane shows its text just while its key
    // is on, whereas IndicatorText gives the label in either state.
    platform::SetKeyStateQuery([](UINT id) { return id == ID_INDICATOR_NUM; });
    EXPECT_EQ(bar.GetPaneText(1), "");
    EXPECT_EQ(bar.GetPaneText(2), "NUM");
    EXPECT_EQ(bar.GetPaneText(3), "");
    EXPECT_EQ(bar.IndicatorText(1), "CAP");
    EXPECT_EQ(bar.IndicatorText(3), "SCRL");
    // The query is global. No ASSERT stands between setting and clearing it, so a failed check
    // cannot leave it in place.
    platform::SetKeyStateQuery(nullptr);
    // The progress bar is there from the start, in the middle of the first pane.
    ASSERT_NE(bar.Progress(), nullptr);
    EXPECT_TRUE(bar.Progress()->IsVisible());
    EXPECT_EQ(bar.Progress()->GetDlgCtrlID(), 4u);
    CRect pane;
    bar.GetItemRect(0, &pane);
    // The bar is laid out from the pane's width less 2, in whole numbers. For a pane 302 wide, w
    // is 300: the bar starts at 100 and is 150 wide, so it ends at 250.
    const int w = pane.Width() - 2;
    EXPECT_EQ(bar.Progress()->Rect().left, w / 3);
    EXPECT_EQ(bar.Progress()->Rect().Width(), w / 2);

    // One docked window on the left: "Tools" in front, " Props" its tab.
    ASSERT_EQ(frame->Panes().size(), 1u);
    CToolsPane& tools = frame->m_wndToolsPane;
    EXPECT_EQ(frame->Panes()[0], &tools);
    EXPECT_EQ(tools.GetDlgCtrlID(), 322);
    EXPECT_EQ(tools.Caption(), "Tools");
    EXPECT_EQ(tools.DockSide(), CBRS_ALIGN_LEFT);
    EXPECT_TRUE(tools.IsVisible());
    EXPECT_EQ(frame->m_wndPropsPane.GetDlgCtrlID(), 325);
    EXPECT_EQ(frame->m_wndPropsPane.Caption(), " Props");
    ASSERT_EQ(tools.m_wndTabs.GetTabsNum(), 2);
    EXPECT_EQ(tools.m_wndTabs.GetTabLabel(0), "Tools");
    EXPECT_EQ(tools.m_wndTabs.GetTabLabel(1), " Props");
    // The tab holds the dialog inside the Props pane, not the pane object.
    EXPECT_EQ(tools.m_wndTabs.GetTabWnd(1), &frame->m_wndPropsPane.m_wndPropsDlg);
    EXPECT_EQ(tools.m_wndTabs.GetActiveTab(), 0);
}

// Fly-by help: the entry under the pointer says what it does in the message
// pane, and "Zarn" comes back when the menu closes.
TEST_F(FrameModel, HighlightedEntriesShowTheirPromptThenTheIdlePrompt)
{
    std::vector<UINT> commands;
    // A std::function rather than auto, because the lambda calls itself through the captured name.
    std::function<void(const std::vector<platform::PopupItem>&)> collect =
        [&](const std::vector<platform::PopupItem>& items) {
            // An entry with items of its own is a popup: its contents are collected and its own id
            // is left out. Separators are skipped as they have no command. The else belongs to the
            // inner if.
            for (const auto& item : items)
                if (!item.items.empty())
                    collect(item.items);
                else if (!item.separator)
                    commands.push_back(item.id);
        };
    collect(frame->m_wndMenuBar.Menus());
    for (int i = 0; i < frame->m_wndToolBar.GetCount(); ++i)
        if (UINT id = frame->m_wndToolBar.GetButton(i).id) commands.push_back(id);
    // Guards the loop below, which would pass without checking anything if collecting had found no
    // commands.
    ASSERT_GT(commands.size(), 40u);
    CMFCStatusBar& bar = frame->m_wndStatusBar;
    for (UINT id : commands) {
        frame->UserHighlightCommand(id);
        EXPECT_FALSE(bar.GetPaneText(0).IsEmpty()) << "no prompt for " << id;
        EXPECT_NE(bar.GetPaneText(0), "Zarn") << id;
    }
    frame->UserHighlightCommand(ID_WELD);
    EXPECT_EQ(bar.GetPaneText(0), "Weld the selected closed contours into one outline");
    // Id 0 means that nothing is highlighted, as when the menu has closed.
    frame->UserHighlightCommand(0);
    EXPECT_EQ(bar.GetPaneText(0), "Zarn");
    // A command nobody described leaves the pane empty; a text sent along shows as it is.
    frame->UserHighlightCommand(31999);
    EXPECT_EQ(bar.GetPaneText(0), "");
    // The text travels in lParam and is shown although the id in wParam is 0, which by itself
    // would bring back the idle prompt.
    frame->SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>("Reading DXF"));
    EXPECT_EQ(bar.GetPaneText(0), "Reading DXF");
    frame->UserHighlightCommand(0);
    EXPECT_EQ(bar.GetPaneText(0), "Zarn");
}

TEST_F(FrameModel, SetProgressSkipsRepeatsAndKeepsLargeRanges)
{
    platform::StatusProgress& p = *frame->m_wndStatusBar.Progress();
    // The second argument is the upper end of the range, and 0 keeps the range as it is. The
    // result tells whether the call changed anything.
    EXPECT_TRUE(frame->SetProgress(5, 0));
    // Counted so that the repeated call can be shown to cause no repaint, besides returning false.
    const int repaints = p.Repaints();
    EXPECT_FALSE(frame->SetProgress(5, 0));
    EXPECT_EQ(p.Repaints(), repaints);
    // A new range with the same position is news.
    EXPECT_TRUE(frame->SetProgress(5, 100000));
    int lower = -1, upper = -1;
    p.GetRange(lower, upper);
    EXPECT_EQ(lower, 0);
    // The limit lies above 65535 on purpose. Cut down to 16 bits, 100000 would come back as 34464.
    EXPECT_EQ(upper, 100000);
    EXPECT_TRUE(frame->SetProgress(90000, 0));
    EXPECT_EQ(p.GetPos(), 90000);
    // One step adds 1 to the position.
    frame->StepProgress();
    EXPECT_EQ(p.GetPos(), 90001);
    // The bar clips, the call does not.
    EXPECT_TRUE(frame->SetProgress(250000, 0));
    EXPECT_EQ(p.GetPos(), 100000);
    frame->ShowProgress(FALSE);
    EXPECT_FALSE(p.IsVisible());
    // The commands reach it through the frame seam.
    EXPECT_EQ(SetFrameProgress(7, 0), 1);
    EXPECT_EQ(p.GetPos(), 7);
}

TEST_F(FrameModel, ApplicationLookIsStoredAndMarked)
{
    // With nothing stored yet, Windows 7 is the look a first start gets. m_nAppLook holds the
    // command id of the chosen entry.
    EXPECT_EQ(app.m_nAppLook, ID_VIEW_APPLOOK_WINDOWS_7);
    EXPECT_TRUE(Shown(ID_VIEW_APPLOOK_WINDOWS_7).checked);
    EXPECT_TRUE(Shown(ID_VIEW_APPLOOK_WINDOWS_7).radio);
    EXPECT_FALSE(Shown(ID_VIEW_APPLOOK_OFF_2007_BLACK).checked);
    EXPECT_TRUE(frame->m_wndMenuBar.UserChoose(ID_VIEW_APPLOOK_OFF_2007_BLACK));
    // Choosing the entry writes the setting at once, without waiting for the frame or the
    // application to end.
    EXPECT_EQ(platform::SettingsStore::Current().GetInt("Workspace", "ApplicationLook", 0), 216);
    EXPECT_FALSE(Shown(ID_VIEW_APPLOOK_WINDOWS_7).checked);
    // The next start comes up with it.
    frame.reset();
    // The application object outlives the frame here. Clearing its value proves that the 216 seen
    // below was read back from the settings and is not left over in memory.
    app.m_nAppLook = 0;
    frame = std::make_unique<CMainFrame>();
    ASSERT_TRUE(frame->LoadFrame(app.GetDocument()));
    EXPECT_EQ(app.m_nAppLook, 216u);
    EXPECT_TRUE(Shown(ID_VIEW_APPLOOK_OFF_2007_BLACK).checked);
}

TEST_F(FrameModel, AcceleratorsOfTheEditMenu)
{
    const platform::AcceleratorTable& keys = zarn::MainAccelerators();
    // One key press with its modifiers and the command it must find; cmd 0 means that the table
    // has no entry for it.
    struct Key {
        UINT key;
        bool ctrl, alt, shift;
        UINT cmd;
    };
    // The modifiers must match exactly: Ctrl+U is undo, Alt+U is ungroup, and Ctrl+Shift+U finds
    // nothing. Several keys may lead to one command, as Ctrl+U and Ctrl+Z do.
    for (const Key& k :
         {Key{'U', true, false, false, ID_PLUMO_UNDO}, Key{'Z', true, false, false, ID_PLUMO_UNDO},
          Key{'R', true, false, false, ID_PLUMO_REDO}, Key{'X', true, false, false, ID_PLUMO_CUT},
          Key{VK_DELETE, false, false, true, ID_PLUMO_CUT},
          Key{'C', true, false, false, ID_PLUMO_COPY},
          Key{VK_INSERT, true, false, false, ID_PLUMO_COPY},
          Key{VK_INSERT, false, false, true, ID_PLUMO_PASTE},
          Key{'I', true, false, false, ID_INTERSECT}, Key{'G', false, true, false, ID_GROUP},
          Key{'U', false, true, false, ID_UNGROUP}, Key{'S', true, false, false, ID_FILE_SAVE},
          Key{'W', true, false, false, 0}, Key{'V', true, false, false, 0},
          Key{'U', true, false, true, 0}})
        EXPECT_EQ(keys.Find(k.key, k.ctrl, k.alt, k.shift), k.cmd) << k.key;
}

}  // namespace

namespace {

TEST_F(FrameModel, CustomizeMakesFillsRenamesAndDeletesUserToolbars)
{
    // Queues the script, then sends the command. The dialog runs inside SendMessage, so the
    // script's captured references are still alive and the edits are done when run returns.
    auto run = [&](std::function<void(CDialog&)> script) {
        platform::ScriptModal(CCustomizeDlg::IDD, std::move(script));
        frame->SendMessage(WM_COMMAND, ID_VIEW_CUSTOMIZE);
    };
    // Turns a command id into its row in the command list, whose rows follow Commands(). An id
    // that is not there gives the size of the list, one past the last row. The cast holds because
    // run scripts just the customize dialog.
    auto commandRow = [&](CDialog& d, UINT id) {
        const auto& cmds = static_cast<CCustomizeDlg&>(d).Commands();
        return static_cast<int>(std::find(cmds.begin(), cmds.end(), id) - cmds.begin());
    };
    // A new bar becomes the selected one, so Add fills Shapes and the later Rename hits the second
    // bar. Weld, Subtract and Group go in, then row 1 is removed, which leaves Weld and Group.
    run([&](CDialog& d) {
        d.UserSetText(CCustomizeDlg::IDC_NAME, "Shapes");
        d.UserClick(CCustomizeDlg::IDC_NEW);
        for (UINT id : {ID_WELD, ID_SUBTRACT, ID_GROUP}) {
            d.UserSelect(CCustomizeDlg::IDC_COMMANDS, commandRow(d, id));
            d.UserClick(CCustomizeDlg::IDC_ADD);
        }
        d.UserSelect(CCustomizeDlg::IDC_BUTTONS, 1);
        d.UserClick(CCustomizeDlg::IDC_REMOVE);
        d.UserClick(CCustomizeDlg::IDC_NEW);
        d.UserSetText(CCustomizeDlg::IDC_NAME, "Spare");
        d.UserClick(CCustomizeDlg::IDC_RENAME);
        d.UserClick(IDOK);
    });
    auto bars = frame->UserToolBars();
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0]->GetWindowText(), "Shapes");
    EXPECT_EQ(bars[1]->GetWindowText(), "Spare");
    ASSERT_EQ(bars[0]->GetCount(), 2);
    EXPECT_EQ(bars[0]->GetButton(0).id, ID_WELD);
    EXPECT_EQ(bars[0]->GetButton(1).id, ID_GROUP);
    EXPECT_EQ(bars[0]->GetButton(1).text, "Group");
    EXPECT_EQ(frame->ToolBars().size(), 3u) << "shown beside the standard bar";
    // A user bar's button runs its command through the frame.
    frame->OnIdleUpdateCmdUI();
    EXPECT_FALSE(bars[0]->GetButton(0).enabled) << "Weld needs a selection";

    // They come back with the next frame, and the customize dialog deletes them.
    frame.reset();
    // The pointers in bars belonged to the old frame and are invalid from here on, so the list is
    // fetched again after loading.
    frame = std::make_unique<CMainFrame>();
    ASSERT_TRUE(frame->LoadFrame(app.GetDocument()));
    bars = frame->UserToolBars();
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0]->GetCount(), 2);
    EXPECT_EQ(bars[1]->GetWindowText(), "Spare");
    run([&](CDialog& d) {
        d.UserSelect(CCustomizeDlg::IDC_BARS, 1);
        d.UserClick(CCustomizeDlg::IDC_DELETE);
        // Deleting row 1 leaves Shapes alone. Twelve more clicks would make 13 bars, so the limit
        // is reached inside the loop and the remaining clicks are refused.
        for (int i = 0; i < 12; ++i) d.UserClick(CCustomizeDlg::IDC_NEW);
        d.UserClick(IDOK);
    });
    EXPECT_EQ(frame->UserToolBars().size(), static_cast<size_t>(kMaxUserToolBars));
    EXPECT_EQ(frame->UserToolBars()[0]->GetWindowText(), "Shapes");
    EXPECT_FALSE(prompts.Messages().empty()) << "the eleventh is refused with a message";
}

}  // namespace

namespace {

// Buttons of a user toolbar put in order: a step past either end does nothing.
TEST_F(FrameModel, CustomizeMovesButtonsAlongTheirBar)
{
    CMFCToolBar* bar = frame->CreateUserToolBar("Order");
    ASSERT_NE(bar, nullptr);
    for (UINT id : {ID_WELD, ID_SUBTRACT, ID_GROUP}) {
        CMFCToolBar::Button b;
        b.id = id;
        b.text = zarn::CommandText(id);
        // Numbers the pictures by distance from ID_WELD, so Weld has 0 and each button can be told
        // apart by its picture after a move.
        b.image = static_cast<int>(id - ID_WELD);
        bar->InsertButton(b);
    }
    // The row to select (-1 for none), the button to press, and the order and selected row
    // expected afterwards. The cases build on one another, each starting from the order the last
    // one left.
    struct Case {
        int row, button;
        std::vector<UINT> order;
        int selected;
    } cases[] = {
        {2, CCustomizeDlg::IDC_UP, {ID_WELD, ID_GROUP, ID_SUBTRACT}, 1},
        {0, CCustomizeDlg::IDC_DOWN, {ID_GROUP, ID_WELD, ID_SUBTRACT}, 1},
        {0, CCustomizeDlg::IDC_UP, {ID_GROUP, ID_WELD, ID_SUBTRACT}, 0},
        {2, CCustomizeDlg::IDC_DOWN, {ID_GROUP, ID_WELD, ID_SUBTRACT}, 2},
        {-1, CCustomizeDlg::IDC_DOWN, {ID_GROUP, ID_WELD, ID_SUBTRACT}, -1},
    };
    for (const Case& c : cases) {
        // A value that no case expects, so a script that never ran cannot pass for a result.
        int selected = -9;
        platform::ScriptModal(CCustomizeDlg::IDD, [&](CDialog& d) {
            if (c.row >= 0) d.UserSelect(CCustomizeDlg::IDC_BUTTONS, c.row);
            d.UserClick(c.button);
            // Read before OK, while the dialog and its controls still exist.
            selected = d.Control(CCustomizeDlg::IDC_BUTTONS).sel;
            d.UserClick(IDOK);
        });
        // Returns after the dialog has closed with OK, so the bar already has its new order when
        // it is read below.
        frame->SendMessage(WM_COMMAND, ID_VIEW_CUSTOMIZE);
        std::vector<UINT> order;
        for (int i = 0; i < bar->GetCount(); ++i) order.push_back(bar->GetButton(i).id);
        EXPECT_EQ(order, c.order) << c.row << " " << c.button;
        EXPECT_EQ(selected, c.selected) << c.row << " " << c.button;
    }
    // A button keeps its own picture when it moves.
    EXPECT_EQ(bar->GetButton(0).image, static_cast<int>(ID_GROUP - ID_WELD));
}

// A right click on a bar: the toolbars and panes, each checked while shown,
// then "Customize...".
TEST_F(FrameModel, PaneMenuShowsAndHidesBarsAndOpensCustomize)
{
    CMFCToolBar* mine = frame->CreateUserToolBar("Mine");
    ASSERT_NE(mine, nullptr);
    // Right-clicks with one scripted answer, where 0 dismisses the menu. Old scripts are cleared
    // first, and the pending count of 0 proves that the menu opened and used this one. The request
    // comes back as a copy, so later menus cannot disturb it.
    auto paneMenu = [&](UINT choose) {
        platform::ClearPopupScripts();
        platform::ScriptPopupMenu(0, choose);
        frame->UserContextMenu(0, CPoint(40, 90));
        EXPECT_EQ(platform::PendingPopupScripts(), 0u);
        return platform::PopupRequests().back();
    };
    const platform::PopupRequest first = paneMenu(0);
    std::vector<CString> texts;
    std::vector<bool> checks;
    for (const platform::PopupItem& item : first.items) {
        texts.push_back(item.separator ? CString("-") : item.text);
        checks.push_back(item.checked);
    }
    EXPECT_EQ(texts,
              (std::vector<CString>{"Standard", "Mine", "Tools", " Props", "-", "Customize..."}));
    EXPECT_EQ(checks, (std::vector<bool>{true, true, true, true, false, false}));
    EXPECT_EQ(first.at, CPoint(40, 90));

    // ToolBars() lists the bars on display, so a hidden bar is missing from it although it still
    // exists.
    const auto shown = [&](CMFCToolBar* bar) {
        const auto& bars = frame->ToolBars();
        return std::find(bars.begin(), bars.end(), bar) != bars.end();
    };
    // The entry is a toggle: the first choice hides the bar, and the same choice below shows it
    // again.
    paneMenu(mine->GetID());
    EXPECT_FALSE(shown(mine));
    // A hidden bar stays in the menu without its check mark, as otherwise there would be no way to
    // get it back. Its row is 1, right after "Standard".
    EXPECT_FALSE(paneMenu(0).items[1].checked);
    paneMenu(mine->GetID());
    EXPECT_TRUE(shown(mine));
    paneMenu(ID_VIEW_TOOLBAR);
    EXPECT_FALSE(shown(&frame->m_wndToolBar));
    paneMenu(ID_VIEW_TOOLS_PANE);
    EXPECT_FALSE(frame->m_wndToolsPane.IsVisible());
    // The user toolbar that was deleted is no longer offered, and its id does nothing.
    frame->DeleteUserToolBar(mine);
    // Six rows before, now five: the hidden Standard and Tools are still listed, Mine is not. The
    // pointer mine must not be used from here on.
    EXPECT_EQ(paneMenu(0).items.size(), 5u);
    frame->SendMessage(WM_COMMAND, kFirstUserToolBarId);

    // The View menu's toolbars popup is the same menu, the bars made since included.
    CMFCToolBar* later = frame->CreateUserToolBar("Later");
    ASSERT_NE(later, nullptr);
    const platform::PopupItem* popup = nullptr;
    // Kept as a local copy because popup points into it.
    const std::vector<platform::PopupItem> view = frame->m_wndMenuBar.OpenMenu(2);
    // Recognises the toolbars popup by the Standard toolbar's command among its items, so its
    // place and title in the View menu do not matter.
    for (const platform::PopupItem& item : view)
        if (platform::FindMenuCommand(item.items, ID_VIEW_TOOLBAR)) popup = &item;
    ASSERT_NE(popup, nullptr);
    std::vector<CString> viewTexts;
    for (const platform::PopupItem& item : popup->items)
        viewTexts.push_back(item.separator ? CString("-") : item.text);
    EXPECT_EQ(viewTexts,
              (std::vector<CString>{"Standard", "Later", "Tools", " Props", "-", "Customize..."}));
    EXPECT_TRUE(popup->items[1].checked);
    EXPECT_TRUE(frame->m_wndMenuBar.UserChoose(later->GetID()));
    EXPECT_FALSE(shown(later));
    // Ids of user toolbars are handed out at run time, so they share one general prompt.
    frame->UserHighlightCommand(later->GetID());
    EXPECT_EQ(frame->m_wndStatusBar.GetPaneText(0), "Show or hide this toolbar");

    bool opened = false;
    // The dialog opens while the popup's choice is being carried out, so its script has to be
    // waiting before the right click.
    platform::ScriptModal(CCustomizeDlg::IDD, [&](CDialog& d) {
        opened = true;
        d.UserClick(IDOK);
    });
    paneMenu(ID_VIEW_CUSTOMIZE);
    EXPECT_TRUE(opened);
    platform::ClearPopupScripts();
}

}  // namespace
