/*
 * Shows a CWnd's control state as wx widgets and feeds what the user does back into that state.
 * Build makes the widgets and BindEvents ties their events to the window's User calls; changes in
 * the state come back through Refresh or RefreshAll into Push, which writes them into the widgets.
 * While a push runs m_pushing is set, so that the events it sets off are not taken for user input.
 * A widget can outlive the view, so handlers test a weak pointer to m_alive before they touch it.
 * Pushes that alter sizes set m_needLayout, and one layout pass follows.
 */
#include "platform/ui/WxDialogView.h"

#include <functional>
#include <memory>
#include <set>
#include <vector>

#include <gtk/gtk.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/imaglist.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/treectrl.h>
#include <wx/utils.h>

#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogPlace.h"
#include "platform/ui/DockablePane.h"
#include "platform/ui/Menu.h"
#include "platform/ui/UserInput.h"
#include "platform/ui/WxDrawOps.h"
#include "platform/ui/WxPageLayout.h"
#include "platform/ui/WxWindowPlacement.h"

namespace platform {

namespace {
// A list's least height: what its scrolled window takes with both bars shown.
void HoldScrollBarsMinimum(GtkWidget* widget, gpointer data)
{
    auto* sw = GTK_SCROLLED_WINDOW(widget);
    GtkPolicyType h = GTK_POLICY_AUTOMATIC, v = GTK_POLICY_AUTOMATIC;
    gtk_scrolled_window_get_policy(sw, &h, &v);
    // Both bars are forced on for the measurement alone: under the automatic policy a bar that is
    // not showing would add nothing to the height. The policies read above go back straight after.
    gtk_scrolled_window_set_policy(sw, GTK_POLICY_ALWAYS, GTK_POLICY_ALWAYS);
    gint low = 0, natural = 0;
    gtk_widget_get_preferred_height(widget, &low, &natural);
    gtk_scrolled_window_set_policy(sw, h, v);
    auto* list = static_cast<wxWindow*>(data);
    const wxSize least = list->GetMinSize();
    // The minimum only grows: a list with a minimum height of 80 and a measured 96 gets 96, while
    // a measured 60 leaves it at 80. A list already shorter than the new minimum is resized at
    // once, without waiting for a layout.
    if (low > least.y) {
        list->SetMinSize(wxSize(least.x, low));
        if (list->GetSize().y < low) list->SetSize(wxSize(list->GetSize().x, low));
    }
}
// CString bytes are read as UTF-8 here and written as UTF-8 by Str. Push relies on the pair when
// it compares a widget's text with the state's to see whether anything changed.
wxString Wx(const CString& s)
{
    return wxString::FromUTF8(s.GetString());
}
CString Str(const wxString& s)
{
    return CString(std::string(s.utf8_str()));
}

bool IsEdit(Ctl k)
{
    return k == Ctl::Edit || k == Ctl::NumberEdit;
}

// An edit is as wide as the numbers the program writes (twelve characters
// such as "-1234.567890") or its text, whichever is wider, with two
// characters to spare: before the toolkit has drawn it, it does not know its
// frame's padding yet.
wxSize WidthFor(wxTextCtrl* t, const CString& text)
{
    // With 80 pixels for the sample number, 60 for the text and 7 for a character, the text area
    // is 80 + 14 = 94 pixels, and GetSizeFromTextSize adds the frame to that. The height of -1
    // leaves the choice to the toolkit.
    int room = std::max(t->GetTextExtent("-1234.567890").x, t->GetTextExtent(Wx(text)).x);
    return wxSize(t->GetSizeFromTextSize(room + 2 * t->GetCharWidth()).x, -1);
}

// An owner-data list asks the dialog for each cell.
class VirtualList : public wxListCtrl {
public:
    VirtualList(wxWindow* parent, CWnd& wnd, int id)
        : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxSize(240, 110),
                     wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL),
          m_wnd(wnd),
          m_id(id)
    {
    }
    // Called by wx while it draws. The control object is looked up on each call because the one
    // bound to the id can change after the list was made; if it is no CListCtrl the cell stays
    // blank.
    wxString OnGetItemText(long item, long column) const override
    {
        auto* list = dynamic_cast<CListCtrl*>(m_wnd.GetDlgItem(m_id));
        return list ? Wx(list->GetItemText(static_cast<int>(item), static_cast<int>(column)))
                    : wxString();
    }

private:
    CWnd& m_wnd;
    int m_id;
};

// Ties a wx tree item to the layer's handle, so that a hit on the item can be reported by handle.
// The tree control owns it and deletes it with the item.
class TreeData : public wxTreeItemData {
public:
    explicit TreeData(HTREEITEM h) : handle(h) {}
    HTREEITEM handle;
};
}  // namespace

namespace {
// Shared by the views: turns a bitmap id into pixels. Tool bars and tree image lists read it once,
// when they are built, so a source set later does not reach those already made.
BitmapSource g_bitmapSource;
}  // namespace

void SetBitmapSource(BitmapSource source)
{
    g_bitmapSource = std::move(source);
}

// Maps a wx key code to the virtual-key code that key filters compare with. Letters come out as
// capitals whatever the shift state: 'a' and 'A' both give 65. A result of 0 means no mapping, and
// the edit's key handler then passes the key on unfiltered.
UINT VirtualKeyOf(int k)
{
    if (k >= 'a' && k <= 'z') return static_cast<UINT>(k - 'a' + 'A');
    if ((k >= 'A' && k <= 'Z') || (k >= '0' && k <= '9')) return static_cast<UINT>(k);
    // Keypad digits keep codes of their own, so a filter can tell them from the top row: keypad 3
    // gives VK_NUMPAD0 + 3, the 3 of the top row its character code 51.
    if (k >= WXK_NUMPAD0 && k <= WXK_NUMPAD9)
        return VK_NUMPAD0 + static_cast<UINT>(k - WXK_NUMPAD0);
    switch (k) {
        case WXK_SPACE:
            return VK_SPACE;
        case WXK_BACK:
            return VK_BACK;
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER:
            return VK_RETURN;
        case WXK_ESCAPE:
            return VK_ESCAPE;
        case WXK_LEFT:
            return VK_LEFT;
        case WXK_RIGHT:
            return VK_RIGHT;
        case WXK_UP:
            return VK_UP;
        case WXK_DOWN:
            return VK_DOWN;
        case WXK_DELETE:
            return VK_DELETE;
        case WXK_TAB:
            return 0x09;
        case WXK_HOME:
            return 0x24;
        case WXK_END:
            return 0x23;
        case WXK_SHIFT:
            return 0x10;
        case WXK_CONTROL:
            return VK_CONTROL;
        case WXK_NUMPAD_SUBTRACT:
            return VK_SUBTRACT;
        case WXK_NUMPAD_DECIMAL:
            return VK_DECIMAL;
        case '.':
            return VK_OEM_PERIOD;
        case '-':
            return VK_OEM_MINUS;
        case ',':
            return 0xBC;
        default:
            return 0;
    }
}

// Makes the native window and lets Build fill it: a dialog of its own for a top-level view, else a
// panel inside the parent, which stays hidden until Show. The view keeps a reference to wnd and
// does not own it.
WxDialogView::WxDialogView(CWnd& wnd, wxWindow* parent, bool topLevel) : m_wnd(wnd)
{
    if (topLevel) {
        m_dialog = new wxDialog(parent, wxID_ANY, Wx(wnd.Title()), wxDefaultPosition, wxDefaultSize,
                                wxDEFAULT_DIALOG_STYLE);
        m_window = m_dialog;
        // This handler can run after the view is gone, as the destructor only schedules the
        // window's destruction. It therefore captures no this and asks the weak pointer before it
        // uses the CWnd.
        std::weak_ptr<bool> alive = m_alive;
        CWnd* w = &wnd;
        m_dialog->Bind(wxEVT_CLOSE_WINDOW, [alive, w](wxCloseEvent& e) {
            if (alive.lock() && e.CanVeto()) {
                // The veto keeps wx from closing the dialog by itself; what Cancel leads to is up
                // to the window's command handling. A close that cannot be vetoed, or that comes
                // after the view is gone, is left to wx.
                e.Veto();
                w->SendMessage(WM_COMMAND, IDCANCEL);  // the close box is Cancel
            } else {
                e.Skip();
            }
        });
    } else {
        m_window = new wxPanel(parent, wxID_ANY);
        m_window->Hide();
    }
    // Destroyed with its parent (a frame closing): the view lets go of it.
    m_window->Bind(wxEVT_DESTROY,
                   [this, alive = std::weak_ptr<bool>(m_alive)](wxWindowDestroyEvent& e) {
                       e.Skip();
                       // Destroy events travel up from child windows, so the source is compared
                       // with m_window. Without that test the loss of a single child would empty
                       // the whole view.
                       if (alive.lock() && e.GetEventObject() == m_window) {
                           // The maps hold plain pointers to widgets that die with this window.
                           // Once they are cleared Widget returns null, and Push and Show return
                           // at the null m_window.
                           m_window = nullptr;
                           m_dialog = nullptr;
                           m_layout.reset();
                           m_widgets.clear();
                           m_labels.clear();
                       }
                   });
    Build();
}

WxDialogView::~WxDialogView()
{
    *m_alive = false;
    // From here on the handlers holding the weak pointer do nothing, even for events that the
    // steps below set off.
    m_alive.reset();
    if (!m_window) return;
    // The live windows only: a dialog may have destroyed some children itself.
    std::function<void(wxWindow*)> detach = [&detach](wxWindow* w) {
        DetachOwnerDrawnWindow(w);
        for (wxWindow* child : w->GetChildren()) detach(child);
    };
    // Owner-drawn windows were given m_wnd when they were made, and they live on until the
    // scheduled destruction. They are cut off from it now, before the CWnd can go away.
    detach(m_window);
    // A modal loop that is still running has to end before its window goes.
    if (m_dialog && m_modal) m_dialog->EndModal(wxID_CANCEL);
    m_window->Hide();
    // This destructor may be running inside an event handler of one of these widgets, so the
    // deletion waits for the event loop. With no application object there is no loop to wait for.
    if (wxTheApp)
        wxTheApp->ScheduleForDestruction(m_window);
    else
        delete m_window;
}

// Null for an id that has no widget, such as a control of a kind MakeWidget returns null for, so
// callers have to test it.
wxWindow* WxDialogView::Widget(int controlId) const
{
    auto it = m_widgets.find(controlId);
    return it == m_widgets.end() ? nullptr : it->second;
}

// Null unless Build put a separate caption beside the control.
wxWindow* WxDialogView::Label(int controlId) const
{
    auto it = m_labels.find(controlId);
    return it == m_labels.end() ? nullptr : it->second;
}

// The painter is stored even if the id has no widget. minChars counts characters of the widget's
// font: 20 by 5 with characters of 8 by 16 pixels gives a minimum of 160 by 80. A zero in either
// dimension leaves the minimum size as it was.
void WxDialogView::SetPainter(int controlId, std::function<void(wxDC&, const wxSize&)> paint,
                              wxSize minChars)
{
    m_painters[controlId] = std::move(paint);
    wxWindow* w = Widget(controlId);
    if (!w) return;
    if (minChars.x > 0 && minChars.y > 0) {
        w->SetMinSize(wxSize(w->GetCharWidth() * minChars.x, w->GetCharHeight() * minChars.y));
        m_needLayout = true;
        LayOutIfNeeded();
    }
    w->Refresh();
}

// Makes the widget for one control, or returns null for a kind that has none here; a group box is
// such a kind, as its frame comes from the page layout. The wx parent owns the widget. Items, rows
// and tree contents are not filled in here: Push does that.
wxWindow* WxDialogView::MakeWidget(const ControlState& s, wxWindow* parent)
{
    const auto& spec = s.spec;
    wxString cap = Wx(spec.caption);
    switch (spec.kind) {
        case Ctl::Static:
            if (IsOwnerDrawn(spec))
                return MakeOwnerDrawnWindow(parent, m_wnd, spec.id, wxSize(80, 60), wxBORDER_NONE,
                                            nullptr);
            return new wxStaticText(parent, wxID_ANY, Wx(s.text));
        case Ctl::Edit:
        case Ctl::NumberEdit: {
            long st = 0;
            if (spec.style & ES_MULTILINE) st |= wxTE_MULTILINE;
            if (spec.style & ES_READONLY) st |= wxTE_READONLY;
            if (spec.style & ES_PASSWORD) st |= wxTE_PASSWORD;
            auto* t =
                new wxTextCtrl(parent, wxID_ANY, Wx(s.text), wxDefaultPosition, wxDefaultSize, st);
            // A multi-line edit starts at a fixed size; a one-line edit is fitted to its text and
            // may be widened later by Push.
            if (st & wxTE_MULTILINE)
                t->SetInitialSize(wxSize(240, 80));
            else
                t->SetInitialSize(WidthFor(t, s.text));
            return t;
        }
        case Ctl::Check:
            return new wxCheckBox(parent, wxID_ANY, cap);
        case Ctl::Radio:
            // wxRB_GROUP starts a new set of buttons that exclude each other, and the buttons made
            // after it without the flag join that set. Making the buttons in another order would
            // therefore regroup them.
            return new wxRadioButton(parent, wxID_ANY, cap, wxDefaultPosition, wxDefaultSize,
                                     (spec.style & WS_GROUP) ? wxRB_GROUP : 0);
        case Ctl::Button: {
            if (IsOwnerDrawn(spec))
                return MakeOwnerDrawnWindow(parent, m_wnd, spec.id, wxSize(80, 26), wxBORDER_NONE,
                                            nullptr);
            // The button carries its control id as its wx id, where the other plain widgets take
            // wxID_ANY: the escape id that Build sets on the dialog is matched against it.
            auto* b = new wxButton(parent, spec.id, cap);
            if (spec.style & BS_DEFPUSHBUTTON) b->SetDefault();
            return b;
        }
        case Ctl::ComboBox:
            // CBS_DROPDOWNLIST has more than one bit set, so the whole value is compared. It is 3
            // and CBS_DROPDOWN is 2: a test for any common bit would take an editable combo for a
            // plain list.
            if ((spec.style & CBS_DROPDOWNLIST) == CBS_DROPDOWNLIST)
                return new wxChoice(parent, wxID_ANY);
            return new wxComboBox(parent, wxID_ANY);
        case Ctl::ListBox: {
            // Never below what its scroll bars take once both show (a line
            // wider than the list brings the horizontal one): a list given
            // less, as a hidden page is before it is first laid out, makes
            // GTK complain. The theme's sizes are known only once the list is
            // realised, after its first size: it starts at what the default
            // theme takes (73 px) and follows the theme from then on.
            auto* list = new wxListBox(parent, wxID_ANY, wxDefaultPosition, wxSize(140, 80), 0,
                                       nullptr, s.IsMultiSel() ? wxLB_MULTIPLE : wxLB_SINGLE);
            // The callback casts the handle to a scrolled window, so it is connected only when the
            // handle is one.
            if (GTK_IS_SCROLLED_WINDOW(list->GetHandle()))
                g_signal_connect(list->GetHandle(), "realize", G_CALLBACK(HoldScrollBarsMinimum),
                                 list);
            return list;
        }
        case Ctl::Spin: {
            auto* sp = new wxSpinButton(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                        (spec.style & UDS_HORZ) ? wxSP_HORIZONTAL : wxSP_VERTICAL);
            // The handlers in BindEvents veto each step, so the value stays at 0, far from both
            // ends. At an end of the range the arrow that way would have nothing left to report.
            sp->SetRange(-1000000,
                         1000000);  // the layer keeps the position; wx only reports the arrows
            sp->SetValue(0);
            return sp;
        }
        case Ctl::Slider:
            // The upper end is kept at least one above the lower, so a control that has no range
            // yet, 0 to 0, starts as 0 to 1.
            return new wxSlider(parent, wxID_ANY, s.pos, s.lower, std::max(s.lower + 1, s.upper),
                                wxDefaultPosition, wxSize(140, -1),
                                (spec.style & TBS_VERT) ? wxSL_VERTICAL : wxSL_HORIZONTAL);
        case Ctl::Progress:
            // The range of 100 is a starting value; Push sets the one that fits the control's
            // limits.
            return new wxGauge(parent, wxID_ANY, 100, wxDefaultPosition, wxSize(140, 16));
        case Ctl::ListCtrl:
            if (IsOwnerDrawn(spec))
                return MakeOwnerDrawnWindow(parent, m_wnd, spec.id, wxSize(240, 110),
                                            wxBORDER_THEME | wxVSCROLL, nullptr);
            // An owner-data list stores no rows: Push gives it a count, and it asks for the texts
            // as it draws.
            if (spec.style & LVS_OWNERDATA) return new VirtualList(parent, m_wnd, spec.id);
            return new wxListCtrl(
                parent, wxID_ANY, wxDefaultPosition, wxSize(240, 110),
                wxLC_REPORT | ((spec.style & LVS_SINGLESEL) ? wxLC_SINGLE_SEL : 0));
        case Ctl::Tree:
            // Several items may carry the selected bit; the layer decides which.
            return new wxTreeCtrl(parent, wxID_ANY, wxDefaultPosition, wxSize(160, 110),
                                  wxTR_DEFAULT_STYLE | wxTR_HIDE_ROOT | wxTR_MULTIPLE);
        case Ctl::Custom: {
            // A painter the dialog set draws; else the bound control object does.
            int id = spec.id;
            // The painter is looked up at each paint and not captured, so one given to SetPainter
            // after this window was made still takes effect.
            return MakeOwnerDrawnWindow(parent, m_wnd, spec.id, wxSize(120, 60), wxBORDER_SIMPLE,
                                        [this, id](wxDC& dc, const wxSize& size) {
                                            auto it = m_painters.find(id);
                                            if (it == m_painters.end()) return false;
                                            it->second(dc, size);
                                            return true;
                                        });
        }
        case Ctl::GroupBox:
        default:
            return nullptr;
    }
}

// Makes the widgets in the order ControlIds gives. A spin or a unit text can join an edit's row
// only if the edit comes earlier in that order.
void WxDialogView::Build()
{
    const std::vector<int> ids = m_wnd.ControlIds();
    // This path is for panels; a dialog with a single list still gets the page layout. It leaves
    // m_layout null, so LayOutIfNeeded does nothing here and the sizer alone places the widgets.
    if (!m_dialog && ids.size() == 1 &&
        (m_wnd.Control(ids[0]).spec.kind == Ctl::Tree ||
         m_wnd.Control(ids[0]).spec.kind == Ctl::ListBox)) {
        // A pane that is one tree or one list (the log): it fills the pane
        // inside a 1-pixel margin, and long lines scroll sideways.
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        wxWindow* w = MakeWidget(m_wnd.Control(ids[0]), m_window);
        // Never squeezed below its scroll bars, even before the pane has its size.
        w->SetMinSize(wxSize(120, 120));
        m_widgets[ids[0]] = w;
        w->SetName(wxString::Format("ctl%d", ids[0]));
        if (auto* pane = dynamic_cast<CDockablePane*>(&m_wnd); pane && !pane->m_tools.empty())
            sizer->Add(MakePaneToolBar(*pane), 0, wxEXPAND);
        // The proportion of 1 gives the tree or list the height that is left over; the tool bar
        // above it has 0 and keeps its own.
        sizer->Add(w, 1, wxEXPAND | wxALL, 1);
        m_window->SetSizer(sizer);
        BindEvents(ids[0], w);
        return;
    }
    m_layout = std::make_unique<WxPageLayout>(m_window, m_dialog != nullptr);
    std::map<int, wxWindow*> fieldOf;  // edit id -> the field its spin and unit go beside
    for (int id : m_wnd.ControlIds()) {
        const ControlState& s = m_wnd.Control(id);
        const auto& spec = s.spec;
        // A group box names its block by its own caption and the other controls by their group, so
        // a box captioned "Limits" and the controls of group "Limits" ask Block for the same name.
        CString group = spec.kind == Ctl::GroupBox ? CString(spec.caption) : CString(spec.group);
        if (spec.kind == Ctl::Button && group.IsEmpty()) {
            // The window's commands: one row that the page does not scroll away.
            wxWindow* w = MakeWidget(s, m_layout->Host());
            m_widgets[id] = w;
            m_layout->AddCommand(w);
            BindEvents(id, w);
            continue;
        }
        int block = m_layout->Block(Wx(group));
        if (spec.kind == Ctl::GroupBox) {
            // The frame belongs to the layout. It is filed under the group box's id so that Push
            // can enable, show and relabel it like a widget; it gets no event handlers.
            if (wxWindow* box = m_layout->BoxWindow(block)) m_widgets[id] = box;
            continue;
        }
        wxWindow* parent = m_layout->Parent(block);
        wxWindow* w = MakeWidget(s, parent);
        if (!w) continue;
        m_widgets[id] = w;
        if (spec.kind == Ctl::Button) {
            m_layout->AddGroupButton(block, w);
        } else if (spec.kind == Ctl::Spin && fieldOf.count(s.buddy)) {
            // A spin whose buddy is missing from fieldOf does not come here: it is laid out as a
            // field of its own below.
            m_layout->AddBeside(fieldOf[s.buddy], w);
        } else if (spec.kind == Ctl::Static && spec.buddy && fieldOf.count(spec.buddy)) {
            m_layout->AddBeside(fieldOf[spec.buddy], w);
        } else {
            // Labels go to kinds that have no caption of their own on screen. A check box or radio
            // button shows its caption itself, and an empty caption makes no label.
            bool labelled =
                *spec.caption &&
                (IsEdit(spec.kind) || spec.kind == Ctl::ComboBox || spec.kind == Ctl::ListBox ||
                 spec.kind == Ctl::Slider || spec.kind == Ctl::Progress);
            wxWindow* label = nullptr;
            if (labelled) {
                label = new wxStaticText(parent, wxID_ANY, Wx(spec.caption));
                // Kept so that Push can show and hide the label together with its control.
                m_labels[id] = label;
            }
            bool grow =
                spec.kind == Ctl::ListCtrl || spec.kind == Ctl::Tree || spec.kind == Ctl::Custom;
            m_layout->AddField(block, label, w, grow);
            if (IsEdit(spec.kind)) fieldOf[id] = w;
        }
        BindEvents(id, w);
    }
    // Escape then presses the button whose wx id is IDCANCEL, the id MakeWidget gave it.
    if (m_dialog && m_wnd.HasControl(IDCANCEL)) m_dialog->SetEscapeId(IDCANCEL);
    // Named by control id, so a layout report can say which control sits where.
    for (auto& [id, w] : m_widgets) w->SetName(wxString::Format("ctl%d", id));
    // Finish needs the fields in place, and placing the dialog needs the size that comes out of
    // the layout, hence this order at the end.
    m_layout->Finish();
    PlaceDialog();
}

// Runs at the end of Build and again just before a modal run, because texts pushed in between may
// have changed the dialog's size. A dialog without a template is centred.
void WxDialogView::PlaceDialog()
{
    if (!m_dialog) return;
    const DialogTemplate* t = m_wnd.Template();
    if (t && DialogPlaceOf(t->id) == DialogPlace::BesideOwner)
        PlaceBesideOwner(m_dialog);
    else
        CentreInWorkArea(m_dialog);
}

// Ties a widget's events to the window's User calls, which act as the real control would.
// AdoptOwnerDrawn calls it again for the window it puts in a widget's place. Handlers capture the
// control's id and not its state, since the window code they run can close the window or drop its
// controls.
void WxDialogView::BindEvents(int id, wxWindow* w)
{
    CWnd* wnd = &m_wnd;
    std::weak_ptr<bool> alive = m_alive;
    // An event counts while the view exists and no push is running. The order of the two tests
    // matters: m_pushing is read through this, which is valid only once the weak pointer has
    // locked.
    auto live = [this, alive] { return alive.lock() && !m_pushing; };
    Ctl kind = m_wnd.Control(id).spec.kind;
    w->Bind(wxEVT_SET_FOCUS, [live, wnd, id](wxFocusEvent& e) {
        // Skipped whatever follows, because wx and GTK need focus events for their own handling.
        // Focus that FocusControl sets arrives here too, but with m_pushing on, so it is not
        // reported back.
        e.Skip();
        if (live() && wnd->IsWindow()) MoveFocus(wnd, id);
    });
    switch (kind) {
        case Ctl::Edit:
        case Ctl::NumberEdit: {
            auto* t = static_cast<wxTextCtrl*>(w);
            // Fires for typed and pasted changes alike. Push writes with ChangeValue, which sends
            // no such event.
            t->Bind(wxEVT_TEXT, [live, wnd, id, t](wxCommandEvent&) {
                if (live()) wnd->UserSetText(id, Str(t->GetValue()));
            });
            t->Bind(wxEVT_KEY_DOWN, [live, wnd, id, t](wxKeyEvent& e) {
                if (!live()) return e.Skip();
                UINT vk = VirtualKeyOf(e.GetKeyCode());
                CWnd* ctl = wnd->GetDlgItem(id);
                if (vk && ctl) {
                    // The control sees the caret first, as its key filter reads it.
                    long from = 0, to = 0;
                    t->GetSelection(&from, &to);
                    auto& s = wnd->Control(id);
                    s.text = Str(t->GetValue());
                    s.selStart = static_cast<int>(from);
                    s.selEnd = static_cast<int>(to);
                    // A named object and not a temporary, so that Ctrl and Shift count as held for
                    // the whole of the PreTranslateMessage call.
                    KeysHeld held((e.ControlDown() ? MK_CONTROL : 0) |
                                  (e.ShiftDown() ? MK_SHIFT : 0));
                    MSG msg{ctl, WM_KEYDOWN, vk, 0};
                    // Returning without Skip keeps the key from the toolkit, so the character is
                    // not inserted. A key the filter lets through is skipped below, and the change
                    // it makes comes back by the text event.
                    if (ctl->PreTranslateMessage(&msg)) return;  // swallowed
                }
                e.Skip();
            });
            if (kind != Ctl::NumberEdit) break;
            // Every paste goes through the control's own paste, never the toolkit's.
            auto paste = [this, alive, wnd, id, t](long from, long to, bool primary) {
                // The range from and to is what the paste replaces; an equal pair is a bare caret.
                // The text and the range go into the state first, because UserPaste is given only
                // the control's id and the source.
                if (!alive.lock() || m_pushing || !wnd->IsWindow()) return;
                auto& s = wnd->Control(id);
                s.text = Str(t->GetValue());
                s.selStart = static_cast<int>(from);
                s.selEnd = static_cast<int>(to);
                UserPaste(*wnd, id, primary);
                // The paste runs window code, which may close the window or drop the control, so
                // everything is tested again before the widget is touched.
                if (!alive.lock() || !wnd->IsWindow() || !wnd->HasControl(id)) return;
                const auto& now = wnd->Control(id);
                // The text goes in before the selection, since ChangeValue moves the caret. An
                // unchanged text is not written at all, as after a paste that was refused.
                m_pushing = true;
                if (Str(t->GetValue()) != now.text) t->ChangeValue(Wx(now.text));
                t->SetSelection(now.selStart, now.selEnd);
                m_pushing = false;
            };
            // The event is not skipped, so the toolkit does not paste a second time.
            t->Bind(wxEVT_TEXT_PASTE, [paste, t](wxClipboardTextEvent&) {
                long from = 0, to = 0;
                t->GetSelection(&from, &to);
                paste(from, to, false);
            });
            t->Bind(wxEVT_MIDDLE_DOWN, [paste, t](wxMouseEvent& e) {
                long at = 0;
                // Where wx cannot tell the position, the paste goes to the end of the text.
                if (t->HitTest(e.GetPosition(), &at) == wxTE_HT_UNKNOWN) at = t->GetLastPosition();
                t->SetFocus();
                // A middle click pastes the primary selection at the pointer. The range is empty,
                // so text that is selected elsewhere in the edit is not replaced.
                paste(at, at, true);
            });
            break;
        }
        case Ctl::Check:
            w->Bind(wxEVT_CHECKBOX, [live, wnd, id](wxCommandEvent&) {
                if (live()) wnd->UserClick(id);
            });
            break;
        case Ctl::Radio:
            w->Bind(wxEVT_RADIOBUTTON, [live, wnd, id](wxCommandEvent&) {
                if (live()) wnd->UserClick(id);
            });
            break;
        case Ctl::Button:
            // An owner-drawn button clicks itself from the mouse and keys it gets.
            if (!IsOwnerDrawn(m_wnd.Control(id).spec))
                w->Bind(wxEVT_BUTTON, [live, wnd, id](wxCommandEvent&) {
                    if (live()) wnd->UserClick(id);
                });
            break;
        case Ctl::ComboBox:
            // A drop-down list is a wxChoice and an editable combo a wxComboBox. Each sends one of
            // these two events, so binding both serves either widget.
            w->Bind(wxEVT_CHOICE, [live, wnd, id](wxCommandEvent& e) {
                if (live()) wnd->UserSelect(id, e.GetSelection());
            });
            w->Bind(wxEVT_COMBOBOX, [live, wnd, id](wxCommandEvent& e) {
                if (live()) wnd->UserSelect(id, e.GetSelection());
            });
            if (auto* cb = dynamic_cast<wxComboBox*>(w))
                cb->Bind(wxEVT_TEXT, [live, wnd, id, cb](wxCommandEvent&) {
                    if (live()) wnd->UserSetText(id, Str(cb->GetValue()));
                });
            break;
        case Ctl::ListBox:
            if (m_wnd.Control(id).IsMultiSel()) {
                auto* lb = static_cast<wxListBox*>(w);
                // The toolkit's own click would select the row alone: here a
                // click toggles the row under the pointer and leaves the rest.
                w->Bind(wxEVT_LEFT_DOWN, [live, wnd, id, lb](wxMouseEvent& e) {
                    const int row = lb->HitTest(lb->ScreenToClient(wxGetMousePosition()));
                    if (row == wxNOT_FOUND) return e.Skip();
                    lb->SetFocus();
                    // The event is not skipped, so the widget's own selection stays as it is until
                    // Push brings it in line with the state.
                    if (live()) wnd->UserSelect(id, row);
                });
                // Keys change the toolkit's selection itself: the layer takes
                // each item that changed, as one click each.
                w->Bind(wxEVT_LISTBOX, [live, wnd, id, lb](wxCommandEvent&) {
                    if (!live() || !wnd->HasControl(id)) return;
                    // The rows are collected before the first one is reported, because UserSelect
                    // changes the state they are compared with. With rows 1 and 3 selected in the
                    // widget and 1 and 2 in the state, changed holds 2 and 3: one click takes row
                    // 2 off, the other puts row 3 on.
                    std::vector<int> changed;
                    for (unsigned i = 0; i < lb->GetCount(); ++i)
                        if (lb->IsSelected(static_cast<int>(i)) !=
                            wnd->Control(id).ItemSelected(static_cast<int>(i)))
                            changed.push_back(static_cast<int>(i));
                    // A click can close the window or drop the list, so both are tested again
                    // before the next one.
                    for (int i : changed)
                        if (live() && wnd->HasControl(id)) wnd->UserSelect(id, i);
                });
            } else {
                w->Bind(wxEVT_LISTBOX, [live, wnd, id](wxCommandEvent& e) {
                    if (live()) wnd->UserSelect(id, e.GetSelection());
                });
            }
            w->Bind(wxEVT_LISTBOX_DCLICK, [live, wnd, id](wxCommandEvent&) {
                if (live()) wnd->UserDoubleClick(id);
            });
            break;
        case Ctl::Spin:
            w->Bind(wxEVT_SPIN_UP, [live, wnd, id](wxSpinEvent& e) {
                // The veto holds the widget at its value; the position is the layer's, and
                // UserSpin is what moves it.
                e.Veto();
                if (live()) wnd->UserSpin(id, true);
            });
            w->Bind(wxEVT_SPIN_DOWN, [live, wnd, id](wxSpinEvent& e) {
                e.Veto();
                if (live()) wnd->UserSpin(id, false);
            });
            break;
        case Ctl::Slider:
            w->Bind(wxEVT_SLIDER, [live, wnd, id](wxCommandEvent& e) {
                if (live()) wnd->UserSlide(id, e.GetInt());
            });
            break;
        case Ctl::ListCtrl:
            // Push selects rows with SetItemState, which sends this same event; live() holds those
            // back.
            w->Bind(wxEVT_LIST_ITEM_SELECTED, [live, wnd, id](wxListEvent& e) {
                if (live()) wnd->UserSelect(id, static_cast<int>(e.GetIndex()));
            });
            w->Bind(wxEVT_LIST_ITEM_ACTIVATED, [live, wnd, id](wxListEvent&) {
                if (live()) wnd->UserDoubleClick(id);
            });
            break;
        case Ctl::Tree: {
            // A tree its control object draws takes its mouse and keys as messages.
            if (IsOwnerDrawnWindow(w)) break;
            // The mouse and the keys go into the layer with the item and zone
            // the control's own hit test finds; the layer's state comes back
            // as the items' selection, images and colours.
            auto* tree = static_cast<wxTreeCtrl*>(w);
            // Gives the handle of the item at a point in the tree's own coordinates, 0 if there is
            // none, and sets zone to the matching TVHT value. Several wx flags can be set
            // together, so the first match in the order of the tests decides.
            auto hit = [tree](wxPoint at, UINT& zone) -> HTREEITEM {
                int flags = 0;
                wxTreeItemId item = tree->HitTest(at, flags);
                auto* d = item.IsOk() ? dynamic_cast<TreeData*>(tree->GetItemData(item)) : nullptr;
                zone = (flags & wxTREE_HITTEST_ONITEMBUTTON)      ? TVHT_ONITEMBUTTON
                       : (flags & wxTREE_HITTEST_ONITEMICON)      ? TVHT_ONITEMICON
                       : (flags & wxTREE_HITTEST_ONITEMLABEL)     ? TVHT_ONITEMLABEL
                       : (flags & wxTREE_HITTEST_ONITEMSTATEICON) ? TVHT_ONITEMSTATEICON
                       : (flags & wxTREE_HITTEST_ONITEMINDENT)    ? TVHT_ONITEMINDENT
                       : (flags & wxTREE_HITTEST_ONITEMRIGHT)     ? TVHT_ONITEMRIGHT
                                                                  : TVHT_NOWHERE;
                return d ? d->handle : 0;
            };
            // Makes the handler for one mouse message, so the handlers bound below differ only in
            // the message they report.
            auto mouse = [live, wnd, id, tree, hit](UINT message) {
                return [live, wnd, id, tree, hit, message](wxMouseEvent& e) {
                    if (!live()) return e.Skip();
                    UINT zone = 0;
                    HTREEITEM item = hit(e.GetPosition(), zone);
                    const UINT keys = (e.ControlDown() ? MK_CONTROL : 0) |
                                      (e.ShiftDown() ? MK_SHIFT : 0) |
                                      (e.LeftIsDown() ? MK_LBUTTON : 0);
                    // A left press is not skipped, so the toolkit does not give the tree the focus
                    // on its own.
                    if (message == WM_LBUTTONDOWN) tree->SetFocus();
                    UserTreeMouse(*wnd, id, message, item, zone, keys, CPoint(e.GetX(), e.GetY()));
                    // UserTreeMouse may have closed the window, so this is tested before the
                    // double click is reported.
                    if (message == WM_LBUTTONDBLCLK && wnd->IsWindow()) wnd->UserDoubleClick(id);
                    // The right button's context menu and plain moves stay the toolkit's.
                    if (message == WM_RBUTTONDOWN || message == WM_MOUSEMOVE) e.Skip();
                };
            };
            tree->Bind(wxEVT_LEFT_DOWN, mouse(WM_LBUTTONDOWN));
            tree->Bind(wxEVT_LEFT_UP, mouse(WM_LBUTTONUP));
            tree->Bind(wxEVT_LEFT_DCLICK, mouse(WM_LBUTTONDBLCLK));
            tree->Bind(wxEVT_RIGHT_DOWN, mouse(WM_RBUTTONDOWN));
            // Only a move with the left button down, a drag, goes to the layer; the others are
            // skipped unseen.
            tree->Bind(wxEVT_MOTION, [live, mouse](wxMouseEvent& e) {
                if (live() && e.LeftIsDown()) return mouse(WM_MOUSEMOVE)(e);
                e.Skip();
            });
            tree->Bind(wxEVT_KEY_DOWN, [live, wnd, id](wxKeyEvent& e) {
                UINT vk = 0;
                switch (e.GetKeyCode()) {
                    case WXK_UP:
                        vk = VK_UP;
                        break;
                    case WXK_DOWN:
                        vk = VK_DOWN;
                        break;
                    case WXK_LEFT:
                        vk = VK_LEFT;
                        break;
                    case WXK_RIGHT:
                        vk = VK_RIGHT;
                        break;
                    case WXK_PAGEUP:
                        vk = VK_PRIOR;
                        break;
                    case WXK_PAGEDOWN:
                        vk = VK_NEXT;
                        break;
                    case WXK_HOME:
                        vk = VK_HOME;
                        break;
                    case WXK_END:
                        vk = VK_END;
                        break;
                    default:
                        break;
                }
                // Keys outside the list above leave vk at 0 and stay with the toolkit. The listed
                // ones are not skipped, or the toolkit would move its own selection as well as the
                // layer.
                if (!live() || !vk) return e.Skip();
                UserKey(*wnd, id, vk,
                        (e.ControlDown() ? MK_CONTROL : 0) | (e.ShiftDown() ? MK_SHIFT : 0));
            });
            break;
        }
        case Ctl::Custom:
            w->Bind(wxEVT_LEFT_DOWN, [live, wnd, id](wxMouseEvent& e) {
                // Skipped, unlike the double click below, so that the press also reaches the
                // window's other handlers.
                e.Skip();
                if (live()) wnd->UserClick(id);
            });
            w->Bind(wxEVT_LEFT_DCLICK, [live, wnd, id](wxMouseEvent&) {
                if (live()) wnd->UserDoubleClick(id);
            });
            break;
        default:
            break;
    }
    // Lists and trees hand right clicks to their window as WM_CONTEXTMENU; edits
    // keep the toolkit's own menu.
    if ((kind == Ctl::ListBox || kind == Ctl::ListCtrl || kind == Ctl::Tree) &&
        !(kind == Ctl::Tree && IsOwnerDrawnWindow(w)))
        w->Bind(wxEVT_CONTEXT_MENU, [live, wnd, id, w](wxContextMenuEvent& e) {
            if (!live()) return;
            wxPoint at = e.GetPosition();
            // A menu asked for from the keyboard has no pointer position and arrives as
            // wxDefaultPosition; the widget's top left corner is used then. Either way the point
            // is in screen coordinates.
            if (at == wxDefaultPosition) at = w->ClientToScreen(wxPoint(0, 0));
            wnd->UserContextMenu(id, CPoint(at.x, at.y));
        });
}

// Called when one control has changed. Id 0 stands for the window itself, and there a dialog has a
// title to update while a panel has none.
void WxDialogView::Refresh(int controlId)
{
    if (controlId == 0) {
        if (m_dialog && m_window) m_dialog->SetTitle(Wx(m_wnd.Title()));
        return;
    }
    // A tree is rebuilt once after a run of changes, not at every item.
    if (m_wnd.HasControl(controlId) && m_wnd.Control(controlId).spec.kind == Ctl::Tree &&
        m_window && !IsOwnerDrawnWindow(Widget(controlId))) {
        // Only the id that enters an empty set posts the call. For changes to trees 5, 5 and 7,
        // the first 5 is inserted at size 1 and posts, the second is not inserted, and 7 makes the
        // size 2; the single call then pushes both trees.
        if (m_treesPending.insert(controlId).second && m_treesPending.size() == 1)
            m_window->CallAfter([this, alive = std::weak_ptr<bool>(m_alive)] {
                // The call is queued on m_window, which can outlive the view.
                if (!alive.lock()) return;
                std::set<int> ids;
                // The set is emptied first, because a rebuild notifies the window and that may
                // report new changes. Those then start a run of their own and do not alter the set
                // being walked.
                ids.swap(m_treesPending);
                for (int id : ids) Push(id);
            });
        return;
    }
    Push(controlId);
    LayOutIfNeeded();
}

// Pushes the widgets at once, trees included, without the delay Refresh gives them. Push may put
// another window in place of a widget, but under the same key, so the walk over the map stays
// valid.
void WxDialogView::RefreshAll()
{
    if (m_dialog) m_dialog->SetTitle(Wx(m_wnd.Title()));
    for (auto& [id, w] : m_widgets) Push(id);
    LayOutIfNeeded();
}

// Lays the page out even though no push has asked for it.
void WxDialogView::FlowAgain()
{
    m_needLayout = true;
    LayOutIfNeeded();
}

void WxDialogView::LayOutIfNeeded()
{
    if (!m_needLayout || !m_layout || !m_window) return;
    // Cleared before the layout runs, so a request made during Relayout is kept for the next call.
    m_needLayout = false;
    m_layout->Relayout();
}

// Writes one control's state into its widget. Where setting a value again would disturb the user
// or cost a layout, it is compared first. An id without a widget or without a control is passed
// over.
void WxDialogView::Push(int id)
{
    if (!m_window) return;
    wxWindow* w = Widget(id);
    // An id in m_adopting is having its owner-drawn window made at this moment; a push from inside
    // that would start a second replacement.
    if (!w || !m_wnd.HasControl(id) || m_adopting.count(id)) return;
    const ControlState& s = m_wnd.Control(id);
    // Stays set to the end of the function, as the setters below can send the same events a user
    // does. Nothing after this point may return early, or the view would go on ignoring the user.
    m_pushing = true;
    // The widget may be replaced and destroyed here, so the code below has to go on with the
    // returned window.
    if (IsOwnerDrawn(m_wnd, id)) w = AdoptOwnerDrawn(id, w);
    if (w->IsEnabled() != s.enabled) w->Enable(s.enabled);
    if (w->IsShown() != s.visible) {
        w->Show(s.visible);
        // The label has to follow its control, or a caption would stand alone on the page. Showing
        // or hiding also changes the room the page needs.
        if (auto it = m_labels.find(id); it != m_labels.end()) it->second->Show(s.visible);
        m_needLayout = true;
    }
    // A new text may be wider than the old one: the page is laid out again.
    auto setLabel = [&](const CString& text) {
        if (Str(w->GetLabel()) == text) return;
        w->SetLabel(Wx(text));
        m_needLayout = true;
    };
    switch (s.spec.kind) {
        case Ctl::Static:
        case Ctl::Button:
        case Ctl::GroupBox:
            if (IsOwnerDrawnWindow(w))
                SyncOwnerDrawnWindow(w, m_wnd, id);
            else
                setLabel(s.text);
            break;
        case Ctl::Edit:
        case Ctl::NumberEdit: {
            auto* t = static_cast<wxTextCtrl*>(w);
            // ChangeValue moves the caret. When the change came from typing, the widget already
            // holds this text and is left alone, so the caret stays where the user has it.
            if (Str(t->GetValue()) != s.text) {
                t->ChangeValue(Wx(s.text));
                if (!t->IsMultiLine()) {
                    wxSize want = WidthFor(t, s.text);
                    // The edit only grows: a text that needs 120 pixels widens a minimum of 100,
                    // and a shorter text afterwards leaves it at 120.
                    if (want.x > t->GetMinSize().x) {
                        t->SetMinSize(want);
                        m_needLayout = true;
                    }
                }
            }
            t->SetEditable(!(s.spec.style & ES_READONLY));
            break;
        }
        case Ctl::Check:
            setLabel(s.text);
            // The widget has two states, so any check value other than 0 shows as ticked.
            static_cast<wxCheckBox*>(w)->SetValue(s.check != 0);
            break;
        case Ctl::Radio:
            setLabel(s.text);
            // Only a checked button is written: setting it makes wx clear the others of its group.
            if (s.check) static_cast<wxRadioButton*>(w)->SetValue(true);
            break;
        case Ctl::ComboBox:
        case Ctl::ListBox: {
            auto* items = dynamic_cast<wxItemContainer*>(w);
            // Items are replaced only when their number or one of the texts differs, because Set
            // drops the widget's selection. The selection is written after the items for the same
            // reason.
            bool same = items->GetCount() == s.items.size();
            for (unsigned i = 0; same && i < s.items.size(); ++i)
                same = Str(items->GetString(i)) == s.items[i];
            if (!same) {
                wxArrayString a;
                for (auto& it : s.items) a.Add(Wx(it));
                items->Set(a);
            }
            if (auto* ch = dynamic_cast<wxChoice*>(w)) ch->SetSelection(s.sel);
            if (auto* lb = dynamic_cast<wxListBox*>(w); lb && s.IsMultiSel()) {
                for (unsigned i = 0; i < lb->GetCount(); ++i) {
                    const bool want = s.ItemSelected(static_cast<int>(i));
                    // Only rows that differ are touched. The second argument takes a row off as
                    // well as putting it on, without changing the others in a multiple-selection
                    // list.
                    if (lb->IsSelected(static_cast<int>(i)) != want)
                        lb->SetSelection(static_cast<int>(i), want);
                }
            } else if (lb) {
                if (s.sel >= 0)
                    lb->SetSelection(s.sel);
                else if (lb->GetSelection() != wxNOT_FOUND)
                    lb->Deselect(lb->GetSelection());
            }
            if (auto* cb = dynamic_cast<wxComboBox*>(w)) {
                if (s.sel >= 0) cb->SetSelection(s.sel);
                // The text comes after the selection, because selecting an item puts that item's
                // text into the field, while the state may hold something typed that matches no
                // item.
                if (Str(cb->GetValue()) != s.text) cb->ChangeValue(Wx(s.text));
            }
            break;
        }
        case Ctl::Slider: {
            if (IsOwnerDrawnWindow(w)) {
                SyncOwnerDrawnWindow(w, m_wnd, id);
                break;
            }
            auto* sl = static_cast<wxSlider*>(w);
            // The limits can run backwards, lower 10 and upper 0 for instance, and wx wants the
            // smaller one first. The range goes in before the position, which wx holds within it.
            sl->SetRange(std::min(s.lower, s.upper), std::max(s.lower, s.upper));
            sl->SetValue(s.pos);
            break;
        }
        case Ctl::Progress: {
            auto* g = static_cast<wxGauge*>(w);
            // A wxGauge counts from 0, so the lower limit is taken off: 20 to 70 at 30 gives a
            // range of 50 and a value of 10. The absolute values serve limits that run down, 70 to
            // 20 at 60 giving 50 and 10 too. An empty range becomes 1.
            g->SetRange(std::max(1, std::abs(s.upper - s.lower)));
            g->SetValue(std::abs(s.pos - s.lower));
            break;
        }
        case Ctl::ListCtrl: {
            if (IsOwnerDrawn(s.spec)) {
                SyncOwnerDrawnWindow(w, m_wnd, id);
                break;
            }
            auto* lc = static_cast<wxListCtrl*>(w);
            if (lc->GetColumnCount() != static_cast<int>(s.columns.size())) {
                // ClearAll takes the rows away with the columns; the code below sets the rows
                // again in either case.
                lc->ClearAll();
                for (size_t c = 0; c < s.columns.size(); ++c)
                    lc->InsertColumn(static_cast<long>(c), Wx(s.columns[c]), wxLIST_FORMAT_LEFT,
                                     s.columnWidths[c]);
            }
            if (s.IsOwnerData()) {
                lc->SetItemCount(s.virtualCount);
                // The count may be the same while the contents are not, so the visible cells are
                // asked for again.
                lc->Refresh();
            } else {
                lc->DeleteAllItems();
                for (size_t r = 0; r < s.cells.size(); ++r) {
                    const auto& row = s.cells[r];
                    long at =
                        lc->InsertItem(static_cast<long>(r), row.empty() ? wxString() : Wx(row[0]));
                    // Column 0 is the text of the item itself, so this starts at 1. Cells beyond
                    // the last column are dropped. An empty row still got a blank line above,
                    // which keeps row numbers equal to those in the state.
                    for (size_t c = 1; c < row.size() && c < s.columns.size(); ++c)
                        lc->SetItem(at, static_cast<long>(c), Wx(row[c]));
                }
            }
            // rowState and the widget can differ in length, so the loop stops at the shorter. The
            // mask limits the change to the selected bit; which row has the focus mark is left
            // alone.
            for (size_t r = 0; r < s.rowState.size() && static_cast<long>(r) < lc->GetItemCount();
                 ++r)
                lc->SetItemState(static_cast<long>(r),
                                 (s.rowState[r] & LVIS_SELECTED) ? wxLIST_STATE_SELECTED : 0,
                                 wxLIST_STATE_SELECTED);
            break;
        }
        case Ctl::Tree:
            if (IsOwnerDrawnWindow(w))
                SyncOwnerDrawnWindow(w, m_wnd, id);
            else
                PushTree(static_cast<wxTreeCtrl*>(w), id);
            break;
        case Ctl::Custom:
            SyncOwnerDrawnWindow(w, m_wnd, id);
            break;
        default:
            break;
    }
    m_pushing = false;
}

// Builds the pane's tool bar and turns its events back into the pane's commands. The picture strip
// is loaded once; the update handlers share it through a shared pointer, as they go on cutting
// pictures from it after this function has returned.
wxWindow* WxDialogView::MakePaneToolBar(CDockablePane& pane)
{
    auto* tb = new wxToolBar(m_window, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                             wxTB_HORIZONTAL | wxTB_FLAT | wxTB_NODIVIDER);
    const int size = pane.m_toolImageSize;
    tb->SetToolBitmapSize(wxSize(size, size));
    auto strip =
        std::make_shared<const Image>(g_bitmapSource ? g_bitmapSource(pane.m_toolBitmap) : Image());
    // Picture n of the strip; grey where the strip has none.
    auto picture = [strip, size](int n) {
        wxImage img(size, size);
        const Image& s = *strip;
        // Picture n starts at column n * size: with a size of 16, picture 2 is columns 32 to 47
        // and needs a strip at least 48 wide. A negative n, a picture running past the edge or a
        // strip with fewer than three channels leaves the image as created. A strip lower than
        // size fills only the rows it has.
        if (n >= 0 && !s.Empty() && s.channels >= 3 && (n + 1) * size <= s.width)
            for (int y = 0; y < size && y < s.height; ++y)
                for (int x = 0; x < size; ++x) {
                    const BYTE* p = s.Pixel(n * size + x, y);
                    img.SetRGB(x, y, p[0], p[1], p[2]);
                }
        return wxBitmap(img);
    };
    std::weak_ptr<bool> alive = m_alive;
    CDockablePane* owner = &pane;
    for (size_t i = 0; i < pane.m_tools.size(); ++i) {
        const CDockablePane::Tool& tool = pane.m_tools[i];
        // A tool without an image number takes the picture at its own position: the tool at index
        // 3 shows picture 3. The update handler below uses the same rule.
        const int shownImage = tool.image >= 0 ? tool.image : static_cast<int>(i);
        const wxItemKind kind = tool.kind == CDockablePane::Tool::Check      ? wxITEM_CHECK
                                : tool.kind == CDockablePane::Tool::DropDown ? wxITEM_DROPDOWN
                                                                             : wxITEM_NORMAL;
        // The handlers are bound by wx id, so each tool gets a new one, and the command id travels
        // inside the handler. Two tools with the same command stay separate that way.
        const int wxid = wxWindow::NewControlId();
        tb->AddTool(wxid, wxString(), picture(shownImage), Wx(tool.tip.Left(63)), kind);
        const UINT id = tool.id, menuId = tool.menuId;
        auto run = [alive, owner, id, menuId, kind](wxCommandEvent&) {
            if (!alive.lock() || !owner->IsWindow()) return;
            // run is bound to the button and to its arrow, so either opens the menu. A drop-down
            // tool without a menu id sends its command like the other tools.
            if (kind == wxITEM_DROPDOWN && menuId) {
                CMenu menu;
                if (CMenu* popup = menu.LoadMenu(menuId) ? menu.GetSubMenu(0) : nullptr)
                    popup->TrackPopupMenu(TPM_LEFTALIGN, 0, 0, owner);
                return;
            }
            owner->SendMessage(WM_COMMAND, id);
        };
        tb->Bind(wxEVT_TOOL, run, wxid);
        tb->Bind(wxEVT_TOOL_DROPDOWN, run, wxid);
        // The pane may give a tool another picture (the sort button shows the current sort).
        auto shown = std::make_shared<int>(shownImage);
        tb->Bind(
            wxEVT_UPDATE_UI,
            [alive, owner, id, i, tb, wxid, shown, picture](wxUpdateUIEvent& e) {
                if (!alive.lock() || !owner->IsWindow()) return;
                // The pane's command routing fills in ui, the way a menu item is updated. A
                // negative m_checked or m_enabled is taken as no answer, and the tool keeps the
                // state it has.
                CCmdUI ui;
                ui.m_nID = id;
                owner->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
                if (ui.m_checked >= 0) e.Check(ui.m_checked != 0);
                if (ui.m_enabled >= 0) e.Enable(ui.m_enabled != 0);
                // The tools are read from the pane again at each update, so the index is checked
                // against their present number.
                if (i >= owner->m_tools.size()) return;
                const int want =
                    owner->m_tools[i].image >= 0 ? owner->m_tools[i].image : static_cast<int>(i);
                if (want != *shown) {
                    *shown = want;
                    tb->SetToolNormalBitmap(wxid, picture(want));
                    tb->Refresh(false);
                }
            },
            wxid);
    }
    // Has to follow the last AddTool; tools added before it are not shown until it runs.
    tb->Realize();
    return tb;
}

// Rebuilds the whole tree from the state in three passes: the items, then which are open, then
// selection and colours. Push calls it with m_pushing set, so the selection events it causes are
// not taken for the user's.
void WxDialogView::PushTree(wxTreeCtrl* tc, int id)
{
    const ControlState& s = m_wnd.Control(id);
    const bool images = s.treeImages && !s.treeImages->Strips().empty();
    // The image list is made on the first push that has strips and kept for later rebuilds.
    // AssignImageList makes the tree its owner.
    if (images && !tc->GetImageList()) {
        const int cx = s.treeImages->Width(), cy = s.treeImages->Height();
        auto* list = new wxImageList(cx, cy, true);
        for (const auto& strip : s.treeImages->Strips()) {
            const Image img = g_bitmapSource ? g_bitmapSource(strip.bitmapId) : Image();
            if (img.Empty() || img.channels < 3) continue;
            const COLORREF m = strip.mask;
            // Cuts the strip into pictures cx wide and drops a narrower rest: a strip 70 wide with
            // a cx of 16 gives four, starting at 0, 16, 32 and 48.
            for (int x0 = 0; x0 + cx <= img.width; x0 += cx) {
                wxImage part(cx, std::min(cy, img.height));
                part.SetMask(true);
                part.SetMaskColour(GetRValue(m), GetGValue(m), GetBValue(m));
                for (int y = 0; y < part.GetHeight(); ++y)
                    for (int x = 0; x < cx; ++x) {
                        const BYTE* p = img.Pixel(x0 + x, y);
                        part.SetRGB(x, y, p[0], p[1], p[2]);
                    }
                list->Add(wxBitmap(part));
            }
        }
        tc->AssignImageList(list);
    }
    // Drawing is held until Thaw at the end, so the half-built tree does not show. A return
    // between the two would leave the tree frozen.
    tc->Freeze();
    tc->DeleteAllItems();
    wxTreeItemId root = tc->AddRoot("");
    // Handle 0 leads to the root, which the tree's style hides, so an item whose parent is 0
    // appears at the top level.
    std::map<HTREEITEM, wxTreeItemId> ids{{0, root}};
    for (auto& it : s.tree) {
        // Parents have to come before their children in s.tree. An item whose parent is not in ids
        // yet is left out, and so are the items below it.
        auto p = ids.find(it.parent);
        if (p == ids.end()) continue;
        wxTreeItemId item = tc->AppendItem(p->second, Wx(it.text), images ? it.image : -1,
                                           images ? it.selectedImage : -1, new TreeData(it.handle));
        ids[it.handle] = item;
        if (it.state & TVIS_BOLD) tc->SetItemBold(item);
    }
    // A pass of its own, because an item has no children yet at the moment it is appended, and wx
    // cannot open an item that has none.
    for (auto& it : s.tree)
        if (it.expanded && ids.count(it.handle)) tc->Expand(ids[it.handle]);
    // The colours are what the window answers to the custom-draw question.
    NMTVCUSTOMDRAW cd;
    cd.nmcd.hdr.code = NM_CUSTOMDRAW;
    cd.nmcd.dwDrawStage = CDDS_PREPAINT;
    // The first notification asks about the control as a whole. Items are asked about one by one
    // only if the answer has CDRF_NOTIFYITEMDRAW in it.
    const bool perItem = (m_wnd.NotifyParent(id, cd.nmcd.hdr) & CDRF_NOTIFYITEMDRAW) != 0;
    for (auto& it : s.tree) {
        auto at = ids.find(it.handle);
        if (at == ids.end()) continue;
        if (it.state & TVIS_SELECTED) tc->SelectItem(at->second, true);
        if (!perItem || !m_wnd.IsWindow() || !m_wnd.HasControl(id)) continue;
        NMTVCUSTOMDRAW item;
        item.nmcd.hdr.code = NM_CUSTOMDRAW;
        item.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
        item.nmcd.dwItemSpec = static_cast<DWORD_PTR>(it.handle);
        // The selection and the item's own data go along, so the window can choose the colours by
        // them.
        item.nmcd.uItemState = (it.state & TVIS_SELECTED) ? CDIS_SELECTED : 0;
        item.nmcd.lItemlParam = static_cast<LPARAM>(it.data);
        m_wnd.NotifyParent(id, item.nmcd.hdr);
        auto colour = [](COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); };
        // A colour still at kDefaultColour is not written, and the item keeps the tree's own.
        if (item.clrText != kDefaultColour) tc->SetItemTextColour(at->second, colour(item.clrText));
        if (item.clrTextBk != kDefaultColour)
            tc->SetItemBackgroundColour(at->second, colour(item.clrTextBk));
    }
    tc->Thaw();
}

// Puts an owner-drawn window in the place of the plain widget, once; later calls find it there and
// only follow the size its object prefers. Callers have to use the returned window, as w may have
// been destroyed.
wxWindow* WxDialogView::AdoptOwnerDrawn(int id, wxWindow* w)
{
    if (!IsOwnerDrawnWindow(w)) {
        // A control object took the control over: its window replaces the widget.
        m_adopting.insert(id);
        // A tree keeps its frame and both scroll bars.
        const long style = m_wnd.Control(id).spec.kind == Ctl::Tree
                               ? wxBORDER_THEME | wxVSCROLL | wxHSCROLL
                               : wxBORDER_NONE;
        wxWindow* drawn =
            MakeOwnerDrawnWindow(w->GetParent(), m_wnd, id, w->GetSize(), style, nullptr);
        m_adopting.erase(id);
        // The new window takes over the old one's slot in the sizer while the old one still holds
        // it; destroying w first would take the slot away.
        if (wxSizer* sizer = w->GetContainingSizer()) sizer->Replace(w, drawn);
        w->Destroy();
        m_widgets[id] = drawn;
        drawn->SetName(wxString::Format("ctl%d", id));
        // The old handlers went with the old widget, so the new window gets its own.
        BindEvents(id, drawn);
        w = drawn;
        m_needLayout = true;
    }
    // The size the control asks for, once the object is bound.
    auto* object = dynamic_cast<OwnerDrawn*>(m_wnd.GetDlgItem(id));
    // A zero in either dimension means no preference. The size is compared with the present
    // minimum, so repeated pushes of an unchanged control do not lay the page out again.
    const CSize want = object ? object->PreferredSize() : CSize();
    if (want.cx > 0 && want.cy > 0 && w->GetMinSize() != wxSize(want.cx, want.cy)) {
        w->SetMinSize(wxSize(want.cx, want.cy));
        w->SetSize(wxSize(want.cx, want.cy));
        m_needLayout = true;
    }
    return w;
}

// During a modal run the dialog is shown and hidden by ShowModal and EndModal, so calls made then
// are ignored.
void WxDialogView::Show(bool show)
{
    if (m_modal || !m_window) return;
    m_window->Show(show);
    // A panel that appears needs room, which the parent's layout has to give it.
    if (show && m_window->GetParent()) m_window->GetParent()->Layout();
}

// Moves the toolkit's focus to the given control. m_pushing keeps the focus handler from calling
// MoveFocus in turn. A control that has the focus already, or is not on screen, is left alone.
void WxDialogView::FocusControl(int controlId)
{
    wxWindow* w = Widget(controlId);
    if (w && wxWindow::FindFocus() != w && w->IsShownOnScreen()) {
        m_pushing = true;
        w->SetFocus();
        m_pushing = false;
    }
}

// Ignored unless RunModal is waiting, since wx allows EndModal only on a dialog that is shown
// modally.
void WxDialogView::EndModal(int result)
{
    if (m_dialog && m_modal) m_dialog->EndModal(result);
}

// Blocks until EndModal and returns the result given there. m_modal is set around ShowModal
// because Show, EndModal and the destructor act on it. A view that is a panel cannot run modally
// and answers IDCANCEL.
int WxDialogView::RunModal()
{
    if (!m_dialog) return IDCANCEL;
    m_modal = true;
    PlaceDialog();
    int r = m_dialog->ShowModal();
    m_modal = false;
    return r;
}

// Null for a null window, for one without a view and for one whose view is not a wx view.
wxWindow* WxWindowOf(const CWnd* wnd)
{
    auto* v = wnd ? dynamic_cast<WxWindowView*>(wnd->View()) : nullptr;
    return v ? v->Host() : nullptr;
}

// A dialog gets a top-level window over its parent's, or over the application's top window when
// the parent has none. Any other window becomes a panel in its parent's wx window, and gets no
// view here when there is no such window.
void WxViewFactory::CreateView(CWnd& wnd)
{
    if (auto* dlg = dynamic_cast<CDialog*>(&wnd)) {
        wxWindow* parent = WxWindowOf(dlg->GetParent());
        if (!parent && wxTheApp) parent = wxTheApp->GetTopWindow();
        wnd.SetView(std::make_unique<WxDialogView>(wnd, parent, true));
        return;
    }
    // A window inside a host that is shown already (a module opened into a tab).
    if (wxWindow* host = WxWindowOf(wnd.GetParent()))
        wnd.SetView(std::make_unique<WxDialogView>(wnd, host, false));
}

// False means the dialog has no wx view to run. True says only that the modal loop ran; the result
// handed to EndModal is not passed on.
bool WxViewFactory::RunModal(CDialog& dlg)
{
    auto* v = dynamic_cast<WxDialogView*>(dlg.View());
    if (!v) return false;
    v->RunModal();
    return true;
}

}  // namespace platform
