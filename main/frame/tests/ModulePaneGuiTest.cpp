// The module pane on screen with the 3D view: the notebook fills the pane, a
// right click on the log asks for menu 182 where the click was, R and F3 in the
// view post the regenerate command, and the view's mouse reaches the modules
// of types 1, 11, 27 and 31 in the order of their events.
#include <gtk/gtk.h>
#include <wx/notebook.h>

#include <map>

#include "main/app/AppGlobals.h"
#include "main/frame/tests/ModulePaneFixture.h"
#include "platform/ui/Menu.h"

#include "main/frame/tests/ShownFrameFixture.h"

namespace {

using modpanetest::Journal;

// Empties the journal as it returns it, so each check sees only what was noted since the last
// call.
std::vector<std::string> Take()
{
    std::vector<std::string> j = Journal();
    Journal().clear();
    return j;
}

// What reached the fake modules as commands (their previews are drawn meanwhile).
std::vector<std::string> Commands()
{
    // This drains the whole journal through Take, so the draw, load and mouse lines are dropped
    // and cannot be checked afterwards.
    std::vector<std::string> c;
    for (const std::string& line : Take())
        if (line.rfind("command", 0) == 0) c.push_back(line);
    return c;
}

// Puts fake modules into a real shown frame. A test swaps a factory with Fake, and TearDown puts
// the replaced ones back, since factories, journal and popup scripts are shared by the whole
// process.
class ModulePaneGui : public frametest::ShownFrame {
protected:
    void BeforeOpen() override
    {
        platform::ClearPopupScripts();
        modpanetest::RegisterFakeTemplates();
        Journal().clear();
    }
    void TearDown() override
    {
        for (auto& [type, f] : saved) tessarin::InstallModuleFactory(type, std::move(f));
        // The fakes' load hooks hold a reference to the frame's pane, so the open module is dealt
        // with here, before the base class tears down. The frame is tested for null first.
        if (frame) frame->m_wndModulePane.OpenModule(-1);
        ShownFrame::TearDown();
        platform::ClearPopupScripts();
        g_bPropsEditHasFocus = false;
    }
    void Fake(int type)
    {
        tessarin::ModuleFactory old;
        tessarin::InstallModuleFactory(type, modpanetest::FakeFactory(type, frame->m_wndModulePane),
                                       &old);
        // emplace keeps the first entry for a type. When the mouse test fakes type 1 a second
        // time, old is the earlier fake, and the real factory saved in the first round stays in
        // place for TearDown.
        saved.emplace(type, std::move(old));
    }
    CModulePane& Pane() { return frame->m_wndModulePane; }
    bool Logged(const char* line) const
    {
        for (const CString& l : frame->m_wndModulePane.LogLines())
            if (l == line) return true;
        return false;
    }

    std::map<int, tessarin::ModuleFactory> saved;
};

TEST_F(ModulePaneGui, TheTabsFillThePaneAndARightClickOnTheLogAsksForMenu182)
{
    auto* log = dynamic_cast<platform::WxDialogView*>(Pane().m_wndLog.View());
    ASSERT_NE(log, nullptr);
    wxWindow* list = log->Widget(CLogListBox::kList);
    ASSERT_NE(list, nullptr);
    // The page may sit inside scrolled panels: walk up to the pane's notebook.
    wxWindow* up = list->GetParent();
    while (up && !dynamic_cast<wxNotebook*>(up)) up = up->GetParent();
    auto* book = dynamic_cast<wxNotebook*>(up);
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->GetPageCount(), 2u);
    // The pane's sizer keeps the notebook at the pane's client size as it is resized.
    wx->Frame()->SetSize(1300, 900);
    Settled();
    EXPECT_EQ(book->GetSize(), book->GetParent()->GetClientSize());

    // The script answers the menu with 0, which comes back as chosen below, so the test needs
    // nobody to pick an item.
    platform::ScriptPopupMenu(IDR_LOG_POPUP, 0);
    // A context menu event carries screen coordinates, so the point in the list is converted
    // first, and the request must hold that same screen point.
    const wxPoint at = list->ClientToScreen(wxPoint(10, 12));
    wxContextMenuEvent click(wxEVT_CONTEXT_MENU, list->GetId(), at);
    click.SetEventObject(list);
    list->GetEventHandler()->ProcessEvent(click);
    ASSERT_EQ(platform::PopupRequests().size(), 1u);
    EXPECT_EQ(platform::PopupRequests()[0].menuId, IDR_LOG_POPUP);
    EXPECT_EQ(platform::PopupRequests()[0].at.x, at.x);
    EXPECT_EQ(platform::PopupRequests()[0].at.y, at.y);
    EXPECT_EQ(platform::PopupRequests()[0].chosen, 0u);
}

TEST_F(ModulePaneGui, TheLogShowsWholeLinesThatCameWhileItWasHidden)
{
    // The log is on tab 1, so with tab 0 active the lines below arrive while it is hidden.
    ASSERT_EQ(Pane().m_wndTabs.GetActiveTab(), 0);
    // Each piece adds 27 characters to the 5 of the prefix, so the loop stops after 15 pieces at
    // 410 characters.
    std::string longLine = "Post:";
    while (longLine.size() < 400) longLine += " G01 X12.3456 Y-7.8901 F600";
    // The long line sits in the middle, so a width measured from only the first or last line would
    // be too small.
    for (int i = 0; i < 40; ++i) Pane().LogLine(i == 20 ? CString(longLine.c_str()) : "short");
    Settled();
    Pane().m_wndTabs.SetActiveTab(1);
    Settled();
    auto* log = dynamic_cast<platform::WxDialogView*>(Pane().m_wndLog.View());
    ASSERT_NE(log, nullptr);
    wxWindow* list = log->Widget(CLogListBox::kList);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->IsShownOnScreen());
    // The list fills the tab, and its horizontal range reaches the long line's end.
    wxWindow* page = log->Window();
    ASSERT_NE(page, nullptr);
    EXPECT_GE(list->GetSize().x, page->GetClientSize().x * 3 / 4);
    // The adjustment's upper value is the width that can be scrolled over and its page size is the
    // visible part. Upper must cover the text's width, and a smaller page size means there is
    // something to scroll.
    GtkAdjustment* h = gtk_scrolled_window_get_hadjustment(GTK_SCROLLED_WINDOW(list->GetHandle()));
    ASSERT_NE(h, nullptr);
    const int width = list->GetTextExtent(wxString::FromUTF8(longLine.c_str())).x;
    EXPECT_GE(gtk_adjustment_get_upper(h), width);
    EXPECT_LT(gtk_adjustment_get_page_size(h), gtk_adjustment_get_upper(h)) << "a scrollbar";
}

TEST_F(ModulePaneGui, RAndF3RegenerateOnlyWhileThePaletteShowsTheModule)
{
    // The fake has to be installed before the click, because the click opens the module through
    // whichever factory is registered then.
    Fake(0);
    frame->m_wndLeftPane.m_wndMechBar.UserClick(1017);  // "Circular", which focuses the palette
    ASSERT_EQ(Pane().OpenModuleType(), 0);
    ASSERT_EQ(view->m_ModuleViewMode, 1);
    Take();
    // Both keys need view mode 1 and the output not shown. Focus in a properties edit stops R but
    // leaves F3 working, and a small r counts as R.
    const struct {
        int key;
        int designMode;
        bool outputShown;
        bool editFocus;
        bool posted;
    } cases[] = {
        {'R', 1, false, false, true},     {WXK_F3, 1, false, false, true},
        {'r', 1, false, false, true},     {'R', 0, false, false, false},
        {WXK_F3, 0, false, false, false}, {'R', 1, true, false, false},
        {WXK_F3, 1, true, false, false},  {'R', 1, false, true, false},
        {WXK_F3, 1, false, true, true},
    };
    for (const auto& c : cases) {
        // Packs the case into one number: R is 82, so R in mode 1 with the output shown reads
        // 82110.
        SCOPED_TRACE(c.key * 1000 + c.designMode * 100 + c.outputShown * 10 + c.editFocus);
        view->m_ModuleViewMode = c.designMode;
        view->m_bModuleShown = c.outputShown;
        g_bPropsEditHasFocus = c.editFocus;
        view->m_InfoDisplay.m_Messages.RemoveAll();  // the overlay shows a repeated line once
        const size_t lines = Pane().LogLines().size();
        Take();
        EXPECT_EQ(view->OnKeyDown(c.key), c.posted);
        // The journal must still be empty right after the key, which shows that the command was
        // queued. Settle then delivers it, and the second Commands call finds it.
        EXPECT_TRUE(Commands().empty()) << "posted, not run";
        platform::testing::Settle();
        EXPECT_EQ(Commands(), c.posted ? std::vector<std::string>{"command 1025 to 0"}
                                       : std::vector<std::string>{});
        // The log keeps growing over the cases, so the count is compared with the one taken before
        // the key: one line more if posted, otherwise none.
        EXPECT_EQ(Pane().LogLines().size(), lines + (c.posted ? 1 : 0));
    }
    EXPECT_TRUE(Logged("R hotkey used for Regen"));
}

TEST_F(ModulePaneGui, ViewMouseReachesTheModulesWithHooksInTheOrderOfTheirEvents)
{
    const wxSize size = view->GetClientSize();
    const int x0 = size.x / 2, y0 = size.y / 2, x1 = x0 + 40, y1 = y0 + 30;
    GLPoint p0, p1;
    // The expected points are picked once from the same pixels the mouse events use, so the view
    // must not move or zoom during the loops below.
    ASSERT_TRUE(view->PickPoint(x0, y0, false, p0));
    ASSERT_TRUE(view->PickPoint(x1, y1, false, p1));
    // Builds the line a fake notes, with x cut to a whole number as the fake does: a down at x
    // 12.7 for type 27 gives "mouse 27 down 12".
    auto at = [](const char* what, int type, const GLPoint& p) {
        return std::string("mouse ") + std::to_string(type) + " " + what + " " +
               std::to_string(static_cast<int>(p.x));
    };
    // Every fake has a mouse hook, including type 0, so its silence shows that the view picks the
    // receivers by type.
    const struct {
        int type;
        bool down, move, up;
    } rows[] = {
        {1, true, false, false}, {11, true, false, true},  {27, true, true, true},
        {31, true, true, true},  {0, false, false, false},
    };
    // The second round puts the focus on the project pane, which sets the view mode to 0. The same
    // events are expected, so mouse delivery does not depend on that mode.
    for (int projectFocus = 0; projectFocus < 2; ++projectFocus)
        for (const auto& r : rows) {
            SCOPED_TRACE(r.type + 100 * projectFocus);
            Fake(r.type);
            Pane().OpenModule(r.type);
            platform::MoveFocus(projectFocus
                                    ? static_cast<CWnd*>(&frame->m_wndLeftPane.m_wndProjectPane)
                                    : &frame->m_wndLeftPane.m_wndMechBar,
                                0);
            EXPECT_EQ(view->m_ModuleViewMode, projectFocus ? 0 : 1);
            // Discards what opening the module and moving the focus noted, such as its load line.
            Take();
            // A button-up with no drag begun ends nothing for the box module.
            view->OnLButtonUp(x0, y0);
            std::vector<std::string> want;
            if (r.up && r.type != 11) want.push_back(at("up", r.type, p0));
            EXPECT_EQ(Take(), want);

            view->OnLButtonDown(x0, y0, false, false);
            view->OnMouseMove(x1, y1);
            // Type 11 gets no move line of its own; the move shows in the view's drag corners
            // instead, and the button-up must end the drag.
            if (r.type == 11) {
                EXPECT_TRUE(view->m_bBoxDrag);
                EXPECT_NEAR(view->m_BoxDragStart.x, p0.x, 1e-9);
                EXPECT_NEAR(view->m_BoxDragCurrent.x, p1.x, 1e-9);
            }
            view->OnLButtonUp(x1, y1);
            EXPECT_FALSE(view->m_bBoxDrag);
            want.clear();
            if (r.down) want.push_back(at("down", r.type, p0));
            if (r.move) want.push_back(at("move", r.type, p1));
            if (r.up) want.push_back(at("up", r.type, p1));
            // The comparison is exact in content and order. Type 11 must give down at the first
            // point and up at the second, and any further line would fail it.
            EXPECT_EQ(Take(), want);
        }
}

}  // namespace
