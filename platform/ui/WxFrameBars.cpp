// The wx side of a frame's menu bar, toolbars, status bar and accelerators.
#include <wx/bitmap.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include "platform/ui/AcceleratorTable.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MenuBar.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/WxFrameView.h"

namespace platform {

namespace {
// Text in the layer is UTF-8; bytes that are not valid UTF-8 give an empty string.
wxString Wx(const CString& s)
{
    return wxString::FromUTF8(s.GetString());
}

// The hint after the tab stays text: the toolkit would bind it as a key of
// its own, and the frame's table decides which keys run what.
wxString MenuLabel(const CString& text)
{
    // "Open\tCtrl+O" becomes "Open", four spaces and "Ctrl+O".
    wxString label = Wx(text);
    label.Replace("\t", "    ");
    return label;
}

// One source for all frames, empty until SetToolImageSource is called. Handing out a reference
// lets the setter replace it in place.
ToolImageSource& ToolImages()
{
    static ToolImageSource source;
    return source;
}

// Without a source the image stays empty, and ButtonBitmap is still asked for a bitmap at the
// wanted size.
wxBitmap ToolBitmap(const CMFCToolBar& bar, int button, int size)
{
    Image img;
    if (ToolImages()) img = ToolImages()(bar, button, size);
    return ButtonBitmap(img, size);
}

// Leaves out checked and enabled, which ApplyStates can change in place. A command that turns grey
// keeps the shape; one whose text changes from "Undo" to "Undo Typing" does not, and its menu is
// rebuilt.
bool SameShape(const std::vector<PopupItem>& a, const std::vector<PopupItem>& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].id != b[i].id || a[i].text != b[i].text || a[i].separator != b[i].separator ||
            a[i].checkable != b[i].checkable || a[i].radio != b[i].radio ||
            !SameShape(a[i].items, b[i].items))
            return false;
    return true;
}

// Adds the entries in order, so positions in the wx menu match those in items; ApplyStates relies
// on that. Submenus write to the same command map, so one lookup serves every depth.
void Append(wxMenu& menu, const std::vector<PopupItem>& items, std::map<int, UINT>& commands)
{
    for (const PopupItem& item : items) {
        if (item.separator) {
            menu.AppendSeparator();
            continue;
        }
        if (!item.items.empty()) {
            // AppendSubMenu passes ownership of the submenu to its parent menu, so it is not
            // deleted here.
            auto* sub = new wxMenu;
            Append(*sub, item.items, commands);
            menu.AppendSubMenu(sub, MenuLabel(item.text));
            continue;
        }
        // Each entry gets a fresh wx id instead of its command id, so commands cannot collide with
        // the toolkit's own ids and the same command may stand in several menus. The map leads
        // back to the command.
        const int wxId = wxWindow::NewControlId();
        commands[wxId] = item.id;
        const wxItemKind kind =
            item.radio ? wxITEM_RADIO : (item.checkable ? wxITEM_CHECK : wxITEM_NORMAL);
        wxMenuItem* added = menu.Append(wxId, MenuLabel(item.text), wxString(), kind);
        // wx allows Check only on checkable items, and only once the item is in its menu.
        if (kind != wxITEM_NORMAL) added->Check(item.checked);
        added->Enable(item.enabled);
    }
}

// A right click on a bar goes to the frame, which offers its pane menu.
void RightClickToFrame(wxWindow* bar, CFrameWnd& frame, std::weak_ptr<bool> alive)
{
    bar->Bind(wxEVT_CONTEXT_MENU, [&frame, alive](wxContextMenuEvent& e) {
        // The reference to the frame is used only while the view is alive, so this test has to
        // come first.
        if (!alive.lock()) return;
        wxPoint at = e.GetPosition();
        // A context menu opened from the keyboard has no position; the pointer's place is used
        // instead. Both are screen coordinates.
        if (at == wxDefaultPosition) at = wxGetMousePosition();
        frame.UserContextMenu(0, CPoint(at.x, at.y));
    });
}

// States only, for a menu whose entries are as shown.
void ApplyStates(wxMenu& menu, const std::vector<PopupItem>& items)
{
    // Both lists are walked in step by position. The index moves on before separators and submenus
    // are skipped, so the two stay aligned; this holds only for lists that SameShape has found
    // equal.
    size_t i = 0;
    for (wxMenuItem* w : menu.GetMenuItems()) {
        if (i >= items.size()) break;
        const PopupItem& item = items[i++];
        if (item.separator) continue;
        if (!item.items.empty()) {
            if (w->GetSubMenu()) ApplyStates(*w->GetSubMenu(), item.items);
            continue;
        }
        // Unchanged states are left alone, so a menu that opens with nothing new is not touched.
        if (w->IsCheckable() && w->IsChecked() != item.checked) w->Check(item.checked);
        if (w->IsEnabled() != item.enabled) w->Enable(item.enabled);
    }
}
}  // namespace

// Only stores the source. Buttons already made keep their pictures until their bar is rebuilt, so
// set it before the toolbars are built.
void SetToolImageSource(ToolImageSource source)
{
    ToolImages() = std::move(source);
}

// A frame without a menu bar is left as it is. The menus are filled once here, and again each time
// one opens.
void WxFrameView::BuildMenuBar()
{
    CMFCMenuBar* bar = m_wnd.MenuBar();
    if (!bar) return;
    m_menuBar = new wxMenuBar;
    m_menuShown.clear();
    for (int i = 0; i < static_cast<int>(bar->Menus().size()); ++i) {
        // FillMenu uses the wx menu and the m_menuShown entry at the same index, so both must
        // exist before it is called.
        m_menuBar->Append(new wxMenu, MenuLabel(bar->Menus()[static_cast<size_t>(i)].text));
        m_menuShown.emplace_back();
        FillMenu(i);
    }
    // From here the frame owns the menu bar, and m_menuBar is only a pointer to it.
    m_frame->SetMenuBar(m_menuBar);
    // The handlers capture this but sit on objects that may outlive the view. The weak pointer
    // expires with m_alive, and each handler tests it before using a member.
    std::weak_ptr<bool> alive = m_alive;
    // Each menu asks the handlers for its entries' states as it opens.
    m_frame->Bind(wxEVT_MENU_OPEN, [this, alive](wxMenuEvent& e) {
        e.Skip();
        if (!alive.lock() || !m_menuBar) return;
        // Only top-level menus are compared. An opening submenu matches none of them and needs
        // nothing, as it was filled together with its parent.
        for (size_t i = 0; i < m_menuBar->GetMenuCount(); ++i)
            if (m_menuBar->GetMenu(i) == e.GetMenu()) FillMenu(static_cast<int>(i));
    });
    m_frame->Bind(wxEVT_MENU, [this, alive, bar](wxCommandEvent& e) {
        if (!alive.lock()) return;
        auto it = m_menuCommands.find(e.GetId());
        // Toolbar clicks share this event type in wx, so ids that are not in the menu map are
        // passed on.
        if (it == m_menuCommands.end()) return e.Skip();
        bar->UserChoose(it->second);
    });
    // The entry under the pointer shows its prompt through the layer, in
    // place of the toolkit's own menu help.
    m_frame->SetStatusBarPane(-1);
    m_frame->Bind(wxEVT_MENU_HIGHLIGHT, [this, alive](wxMenuEvent& e) {
        if (!alive.lock()) return;
        auto it = m_menuCommands.find(e.GetMenuId());
        // 0 stands for no command and is sent for entries without one, such as a submenu's title.
        m_wnd.UserHighlightCommand(it == m_menuCommands.end() ? 0 : it->second);
    });
    m_frame->Bind(wxEVT_MENU_CLOSE, [this, alive](wxMenuEvent& e) {
        e.Skip();
        if (alive.lock()) m_wnd.UserHighlightCommand(0);
    });
    bar->m_onChanged = [this, alive] {
        // Only the record is cleared and the wx menu stays untouched, since it may be open now.
        // The empty record makes FillMenu rebuild at the next opening.
        if (!alive.lock() || !m_menuBar) return;
        // Entries taken out while a menu is open go at its next opening.
        for (size_t i = 0; i < m_menuShown.size(); ++i) m_menuShown[i].clear();
    };
}

// Asks the menu bar for its current entries, then takes the cheaper way: states only if the shape
// is the one last shown, otherwise all entries are destroyed and added again.
void WxFrameView::FillMenu(int index)
{
    CMFCMenuBar* bar = m_wnd.MenuBar();
    if (!bar || !m_menuBar || index < 0 || index >= static_cast<int>(m_menuBar->GetMenuCount()))
        return;
    std::vector<PopupItem> items = bar->OpenMenu(index);
    wxMenu* menu = m_menuBar->GetMenu(static_cast<size_t>(index));
    auto& shown = m_menuShown[static_cast<size_t>(index)];
    if (!shown.empty() && SameShape(shown, items)) {
        // Updating in place keeps the entries' wx ids, so their places in m_menuCommands stay
        // valid.
        ApplyStates(*menu, items);
    } else {
        while (menu->GetMenuItemCount() > 0) menu->Destroy(menu->FindItemByPosition(0));
        Append(*menu, items, m_menuCommands);
    }
    // Must come after the comparison and the filling, as it empties items.
    shown = std::move(items);
}

// The row is made even for a frame that has a menu bar but no toolbars yet, so that bars added
// later have a place. The frame must already have its sizer.
void WxFrameView::BuildToolBars()
{
    if (m_wnd.ToolBars().empty() && !m_wnd.MenuBar()) return;
    m_toolRow = new wxPanel(m_frame, wxID_ANY);
    m_toolRow->SetSizer(new wxBoxSizer(wxHORIZONTAL));
    m_frame->GetSizer()->Add(m_toolRow, 0, wxEXPAND);
    std::weak_ptr<bool> alive = m_alive;
    // Serves both the first build and each later change of the bar list: it discards all the views
    // and makes them again. Destroying a toolbar also takes it out of the row's sizer.
    auto rebuild = [this, alive] {
        if (!alive.lock() || !m_toolRow) return;
        for (wxToolBar* t : m_toolBarViews) t->Destroy();
        m_toolBarViews.clear();
        m_toolCommands.clear();
        for (size_t i = 0; i < m_wnd.ToolBars().size(); ++i) {
            CMFCToolBar* bar = m_wnd.ToolBars()[i];
            auto* t = new wxToolBar(m_toolRow, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                    wxTB_HORIZONTAL | wxTB_FLAT | wxTB_TEXT | wxTB_NODIVIDER);
            m_toolBarViews.push_back(t);
            m_toolCommands.emplace_back();
            m_toolRow->GetSizer()->Add(t, 0, wxRIGHT, 8);
            // The index is captured by value. If the list of bars changes, rebuild assigns this
            // callback again, so index and bar stay matched.
            bar->m_onChanged = [this, alive, i] {
                if (alive.lock()) SyncToolBar(i);
            };
            t->Bind(wxEVT_TOOL_ENTER, [this, alive, i](wxCommandEvent& e) {
                if (!alive.lock() || i >= m_toolCommands.size()) return;
                // For this event the tool id is in GetSelection, and it is -1 when the pointer
                // leaves the bar. That is not in the map, so the highlight is cleared with 0.
                auto it = m_toolCommands[i].find(e.GetSelection());
                m_wnd.UserHighlightCommand(it == m_toolCommands[i].end() ? 0 : it->second);
            });
            t->Bind(wxEVT_TOOL, [this, alive, bar, i](wxCommandEvent& e) {
                if (!alive.lock() || i >= m_toolCommands.size()) return;
                auto it = m_toolCommands[i].find(e.GetId());
                if (it == m_toolCommands[i].end()) return e.Skip();
                bar->UserClick(it->second);
            });
            // Needs the view and the command map pushed above, which it finds by the same index.
            SyncToolBar(i);
        }
        m_toolRow->Layout();
        m_frame->Layout();
    };
    m_wnd.m_onToolBarsChanged = rebuild;
    rebuild();
    RightClickToFrame(m_toolRow, m_wnd, alive);
}

// Brings one wx toolbar in line with its layer bar. An index past either list is ignored.
void WxFrameView::SyncToolBar(size_t index)
{
    if (index >= m_toolBarViews.size() || index >= m_wnd.ToolBars().size()) return;
    CMFCToolBar* bar = m_wnd.ToolBars()[index];
    wxToolBar* t = m_toolBarViews[index];
    auto& commands = m_toolCommands[index];
    // Buttons are rebuilt only when the bar's buttons changed; states always follow.
    size_t tools = 0;
    // Tools are matched by position: an id of 0 must meet a separator, any other id a tool mapped
    // to that same command. The first mismatch ends the loop. Calling count before the subscript
    // keeps the check from adding entries to the map.
    bool same = static_cast<int>(t->GetToolsCount()) == bar->GetCount();
    for (int i = 0; same && i < bar->GetCount(); ++i) {
        const wxToolBarToolBase* tool = t->GetToolByPos(i);
        const CMFCToolBar::Button& b = bar->GetButton(i);
        same = tool && (b.id == 0 ? tool->IsSeparator()
                                  : !tool->IsSeparator() && commands.count(tool->GetId()) &&
                                        commands[tool->GetId()] == b.id);
    }
    if (!same) {
        t->ClearTools();
        commands.clear();
        // Pictures are capped at 32 pixels, so a bar that asks for 48 gets 32. The size is set
        // before tools are added and Realize is called.
        const int size = std::min(bar->ImageSize(), 32);
        t->SetToolBitmapSize(wxSize(size, size));
        for (int i = 0; i < bar->GetCount(); ++i) {
            const CMFCToolBar::Button& b = bar->GetButton(i);
            if (b.id == 0) {
                t->AddSeparator();
                continue;
            }
            const int wxId = wxWindow::NewControlId();
            commands[wxId] = b.id;
            t->AddTool(wxId, Wx(b.text), ToolBitmap(*bar, i, size), Wx(b.text));
        }
        // Tools added after ClearTools take effect only once the bar is realized.
        t->Realize();
        ++tools;
    }
    for (int i = 0; i < bar->GetCount(); ++i) {
        const CMFCToolBar::Button& b = bar->GetButton(i);
        if (b.id == 0) continue;
        // Positions agree by now, either because the check passed or because the bar was just
        // rebuilt in the same order.
        const int wxId = t->GetToolByPos(i)->GetId();
        if (t->GetToolEnabled(wxId) != b.enabled) t->EnableTool(wxId, b.enabled);
    }
    // New states do not alter the bar's size, so the layout is redone only after a rebuild.
    if (tools && m_toolRow) {
        m_toolRow->Layout();
        m_frame->Layout();
    }
}

void WxFrameView::BuildStatusBar()
{
    CMFCStatusBar* bar = m_wnd.StatusBar();
    if (!bar || bar->GetCount() == 0) return;
    m_statusBar = new wxStatusBar(m_frame, wxID_ANY);
    std::vector<int> widths;
    for (int i = 0; i < bar->GetCount(); ++i) {
        // -1 lets the first pane take the width that is left. The others are fixed at their
        // indicator text plus 16, so a text 24 pixels wide gets a pane of 40.
        const int w = i == 0 ? -1 : m_statusBar->GetTextExtent(Wx(bar->IndicatorText(i))).x + 16;
        widths.push_back(w);
    }
    m_statusBar->SetFieldsCount(bar->GetCount(), widths.data());
    m_frame->SetStatusBar(m_statusBar);
    static bool queryInstalled = false;
    // The query is shared by the whole program and installed once. It captures nothing, so it
    // stays valid after the frame that installed it has closed.
    if (!queryInstalled) {
        queryInstalled = true;
        SetKeyStateQuery([](UINT id) {
            switch (id) {
                case ID_INDICATOR_CAPS:
                    // For the three lock keys wx reports whether the lock is on, not whether the
                    // key is pressed.
                    return wxGetKeyState(WXK_CAPITAL);
                case ID_INDICATOR_NUM:
                    return wxGetKeyState(WXK_NUMLOCK);
                case ID_INDICATOR_SCRL:
                    return wxGetKeyState(WXK_SCROLL);
                default:
                    return false;
            }
        });
    }
    std::weak_ptr<bool> alive = m_alive;
    auto progressMade = [this, alive, bar] {
        // The function is called below and again as a callback when a progress object appears; the
        // m_gauge test makes sure that only one gauge is created.
        if (!alive.lock() || m_gauge || !bar->Progress()) return;
        m_gauge = new wxGauge(m_statusBar, wxID_ANY, 100);
        bar->Progress()->m_onChanged = [this, alive] {
            if (alive.lock()) PlaceGauge();
        };
        PlaceGauge();
    };
    bar->m_onChanged = [this, alive] {
        if (alive.lock()) SyncStatusBar();
    };
    bar->m_onProgressCreated = progressMade;
    progressMade();
    RightClickToFrame(m_statusBar, m_wnd, alive);
    m_statusBar->Bind(wxEVT_SIZE, [this, alive](wxSizeEvent& e) {
        e.Skip();
        // The gauge lies on the bar without a sizer, so it has to be placed again after each
        // resize.
        if (alive.lock()) PlaceGauge();
    });
    // The lock keys change without an event of the frame's.
    m_frame->Bind(wxEVT_IDLE, [this, alive](wxIdleEvent& e) {
        e.Skip();
        // Idle events come often; SyncStatusBar writes only text that has changed, so this does
        // not keep repainting the bar.
        if (alive.lock()) SyncStatusBar();
    });
    SyncStatusBar();
}

void WxFrameView::SyncStatusBar()
{
    CMFCStatusBar* bar = m_wnd.StatusBar();
    if (!bar || !m_statusBar) return;
    // Stops at the shorter of the two pane counts, in case the layer's bar has changed since the
    // fields were set.
    for (int i = 0; i < bar->GetCount() && i < m_statusBar->GetFieldsCount(); ++i) {
        const wxString text = Wx(bar->GetPaneText(i));
        if (m_statusBar->GetStatusText(i) != text) m_statusBar->SetStatusText(text, i);
        wxRect r;
        // GetRight is the last column inside the field, while CRect wants the one after it: x 10
        // with width 50 ends at 59 and is stored as 60.
        if (m_statusBar->GetFieldRect(i, r))
            bar->SetItemRect(i, CRect(r.x, r.y, r.GetRight() + 1, r.GetBottom() + 1));
    }
}

void WxFrameView::PlaceGauge()
{
    CMFCStatusBar* bar = m_wnd.StatusBar();
    if (!bar || !m_gauge || !m_statusBar || !bar->Progress()) return;
    const StatusProgress& p = *bar->Progress();
    // The middle half of the first pane, whatever width the frame has now.
    wxRect r;
    if (m_statusBar->GetFieldRect(0, r)) {
        // A field 302 wide leaves w at 300, so the gauge starts 100 pixels in and is 150 wide.
        r.Deflate(1, 2);
        const int w = r.width;
        m_gauge->SetSize(r.x + w / 3, r.y, w / 2, r.height);
    }
    int lower = 0, upper = 0;
    p.GetRange(lower, upper);
    // A wx gauge counts from 0, so the lower bound is subtracted: a range of 50 to 250 with
    // position 100 gives 50 out of 200. An empty range becomes 1, and the clamp below keeps stray
    // positions inside.
    const int range = std::max(1, upper - lower);
    if (m_gauge->GetRange() != range) m_gauge->SetRange(range);
    const int value = std::clamp(p.GetPos() - lower, 0, range);
    if (m_gauge->GetValue() != value) m_gauge->SetValue(value);
    if (m_gauge->IsShown() != p.IsVisible()) m_gauge->Show(p.IsVisible());
}

// True tells the caller that the key is used up; false lets it continue as ordinary input.
bool WxFrameView::OnAcceleratorKey(wxKeyEvent& e)
{
    const AcceleratorTable* table = m_wnd.Accelerators();
    if (!table) return false;
    // Keys typed into a text field stay the field's.
    wxWindow* focus = wxWindow::FindFocus();
    if (dynamic_cast<wxTextCtrl*>(focus) || dynamic_cast<wxComboBox*>(focus)) return false;
    int key = e.GetKeyCode();
    // The table uses virtual key codes. wx has other codes for these keys, Delete being 127 and
    // not 0x2E, and gives the keypad versions codes of their own.
    if (key == WXK_INSERT || key == WXK_NUMPAD_INSERT)
        key = VK_INSERT;
    else if (key == WXK_DELETE || key == WXK_NUMPAD_DELETE)
        key = VK_DELETE;
    else if (key >= 'a' && key <= 'z')
        key -= 'a' - 'A';
    // wx numbers its special keys above 255, so those not translated above end here without a
    // lookup.
    if (key <= 0 || key > 0xFF) return false;
    const UINT cmd =
        table->Find(static_cast<UINT>(key), e.ControlDown(), e.AltDown(), e.ShiftDown());
    if (!cmd) return false;
    // The command id goes in the low word. The message's result is not looked at: a key found in
    // the table counts as used, whatever the command does.
    m_wnd.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(cmd), 0), 0);
    return true;
}

}  // namespace platform
