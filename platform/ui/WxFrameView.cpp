/*
 * Shows a CFrameWnd model as a wxWidgets window with a ribbon, tab notebooks and dockable panes.
 * Build makes the view, gives it to the frame and only then docks the panes, because their views
 * refer back to it. User input travels from a control to the model element, and the element's
 * callbacks travel back through PushElement, SyncRibbon or Sync, which copy model state into the
 * controls. The flags m_pushing and m_syncing mark that return trip, so a control being updated is
 * not mistaken for the user. Deferred work and many handlers hold a weak reference to m_alive,
 * since the toolkit's windows can outlast the view.
 */
#include "platform/ui/WxFrameView.h"

#include <algorithm>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <wx/aui/framemanager.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/ribbon/art.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/page.h>
#include <wx/ribbon/panel.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/core/SettingsStore.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MenuBar.h"
#include "platform/ui/RecentFileList.h"
#include "platform/ui/RibbonBar.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/WxRibbonDropDown.h"
#include "platform/ui/WxWindowPlacement.h"

namespace platform {

namespace {
// Model strings are taken as UTF-8. FromUTF8 gives an empty string for bytes that are not valid
// UTF-8, so a label in another encoding would come out blank.
wxString Wx(const CString& s)
{
    return wxString::FromUTF8(s.GetString());
}
// The inverse of Wx. Field text goes through it before being compared with model text, so both
// sides of the comparison are UTF-8.
CString Str(const wxString& s)
{
    return CString(std::string(s.utf8_str()));
}
using Kind = CMFCRibbonBaseElement::Kind;
constexpr const char* kWorkspace = "Workspace";
// Below this a pane's stored size is a mistake, not a choice.
constexpr int kSmallestPane = 60;

// The pictures are the program's resources; until they exist each button
// gets a plain square so the layout is right.
wxBitmap Square(int size)
{
    wxBitmap b(size, size);
    wxMemoryDC dc(b);
    dc.SetBackground(*wxLIGHT_GREY_BRUSH);
    dc.Clear();
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(0, 0, size, size);
    // The bitmap has to be released from the device context before it is copied or drawn
    // elsewhere; while selected it still belongs to the context.
    dc.SelectObject(wxNullBitmap);
    return b;
}
// A function-local static, so the source exists from the first call on, whatever order other
// static objects are built in.
RibbonImageSource& ImageSource()
{
    static RibbonImageSource source;
    return source;
}

// With no element or no source set, the image stays empty and ButtonBitmap turns it into the plain
// square, so a caller gets a usable bitmap either way.
wxBitmap ButtonImage(const CMFCRibbonBaseElement* e, int size)
{
    Image img;
    if (e && ImageSource()) img = ImageSource()(*e, size);
    return ButtonBitmap(img, size);
}
}  // namespace

// Accepts a picture only at exactly the size asked for, with 3 or 4 channels, and never scales: a
// 32-pixel picture asked for at 16 gives the plain square. The channels are copied in the order
// they are stored, as red, green, blue and, if present, alpha.
wxBitmap ButtonBitmap(const Image& img, int size)
{
    if (img.Empty() || img.width != size || img.height != size ||
        (img.channels != 3 && img.channels != 4))
        return Square(size);
    wxImage w(size, size);
    // SetAlpha needs an alpha plane to write to, so it is made before the copying starts.
    if (img.channels == 4) w.InitAlpha();
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const BYTE* p = img.Pixel(x, y);
            w.SetRGB(x, y, p[0], p[1], p[2]);
            if (img.channels == 4) w.SetAlpha(x, y, p[3]);
        }
    return wxBitmap(w);
}

// The source is consulted while buttons are being made. Set it before Build: buttons that already
// exist keep the bitmap they were given.
void SetRibbonImageSource(RibbonImageSource source)
{
    ImageSource() = std::move(source);
}

// The frame owns the view through the unique_ptr; the returned pointer is only borrowed and must
// not be deleted. BuildPanes runs after SetView, so the frame already has its view when the pane
// views are attached.
WxFrameView* WxFrameView::Build(CFrameWnd& frame)
{
    auto* v = new WxFrameView(frame);
    frame.SetView(std::unique_ptr<WindowView>(v));
    v->BuildPanes();
    return v;
}

// Builds the window from the outside in: ribbon and tool bars first, then the host panel for
// docking, then menu and status bar. Panes are left to BuildPanes.
WxFrameView::WxFrameView(CFrameWnd& frame) : m_wnd(frame)
{
    m_frame =
        new wxFrame(nullptr, wxID_ANY, Wx(frame.Title()), wxDefaultPosition, wxSize(1000, 700));
    // Handlers test this token before they touch the view. Destroy on a top-level window is
    // deferred, so events can still arrive after the view has gone, when a captured this would
    // dangle.
    std::weak_ptr<bool> alive = m_alive;
    CFrameWnd* f = &frame;
    // A close the user asks for is vetoed and sent on as WM_CLOSE, so the model decides whether
    // the window goes. Placement and pane sizes are saved first, while the windows still have
    // their real sizes. A close that cannot be vetoed, or one with no live view or window behind
    // it, is left to wx.
    m_frame->Bind(wxEVT_CLOSE_WINDOW, [this, alive, f](wxCloseEvent& e) {
        if (alive.lock() && f->IsWindow() && e.CanVeto()) {
            SaveProgramWindow(static_cast<wxFrame*>(e.GetEventObject()), kWorkspace);
            SavePaneSizes();
            e.Veto();
            f->SendMessage(WM_CLOSE);
        } else {
            e.Skip();
        }
    });
    // The idle pass asks every element for its state, as the frame's idle does.
    m_frame->Bind(wxEVT_IDLE, [alive, f](wxIdleEvent& e) {
        e.Skip();
        if (alive.lock() && f->IsWindow()) f->OnIdleUpdateCmdUI();
    });
    // BuildRibbon adds its rows through the frame's sizer, so the sizer must be set before it
    // runs. The order of adding is the order from top to bottom, and the dock host, with
    // proportion 1, takes the height that is left.
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_frame->SetSizer(top);
    BuildRibbon();
    BuildToolBars();
    m_dockHost = new wxPanel(m_frame, wxID_ANY);
    top->Add(m_dockHost, 1, wxEXPAND);
    // The manager is given the host panel rather than the frame, so panes dock around the client
    // area and cannot take space from the ribbon above it.
    m_aui = std::make_unique<wxAuiManager>(m_dockHost);
    m_client = new wxPanel(m_dockHost, wxID_ANY);
    m_aui->AddPane(m_client, wxAuiPaneInfo().Name("client").CenterPane());
    BuildMenuBar();
    BuildStatusBar();
    // CHAR_HOOK reaches the frame before the focused control sees the key. A key that is no
    // accelerator must be skipped, or typing into the fields would stop working.
    if (frame.Accelerators())
        m_frame->Bind(wxEVT_CHAR_HOOK, [this, alive](wxKeyEvent& e) {
            if (!alive.lock() || !m_wnd.IsWindow() || !OnAcceleratorKey(e)) e.Skip();
        });
}

// Order matters here: the drop-down goes while the ribbon panel it came from still exists, the
// callbacks are cleared next, and the windows go last.
WxFrameView::~WxFrameView()
{
    m_dropDown.reset();
    *m_alive = false;
    // These callbacks capture this view. The model objects holding them can live longer than the
    // view, so the callbacks are emptied before it goes.
    if (m_wnd.Ribbon()) m_wnd.Ribbon()->m_onLayoutChanged = nullptr;
    if (m_wnd.MenuBar()) m_wnd.MenuBar()->m_onChanged = nullptr;
    for (CMFCToolBar* t : m_wnd.ToolBars()) t->m_onChanged = nullptr;
    m_wnd.m_onToolBarsChanged = nullptr;
    if (CMFCStatusBar* s = m_wnd.StatusBar()) {
        s->m_onChanged = nullptr;
        s->m_onProgressCreated = nullptr;
        if (s->Progress()) s->Progress()->m_onChanged = nullptr;
    }
    // Without a ribbon the loop runs over an empty vector and does nothing.
    for (auto* e :
         m_wnd.Ribbon() ? m_wnd.Ribbon()->AllElements() : std::vector<CMFCRibbonBaseElement*>())
        e->m_onChanged = nullptr;
    // The manager has pushed its own event handler onto the host panel and must take it off again
    // before that panel is destroyed.
    if (m_aui) m_aui->UnInit();
    if (m_frame) m_frame->Destroy();
}

wxWindow* WxFrameView::Host() const
{
    return m_dockHost;
}

void WxFrameView::RefreshAll()
{
    m_frame->SetTitle(Wx(m_wnd.Title()));
    for (CDockablePane* p : m_wnd.Panes())
        if (auto* pv = dynamic_cast<WxPaneView*>(p->View())) pv->Show(p->IsWindowVisible());
}

namespace {
// A window manager that tells a window its frame before mapping it: wx then
// realizes a new frame at once but shows it only on the manager's answer.
bool ShownOnManagersAnswer(GtkWidget* top)
{
    GdkScreen* screen = gtk_widget_get_screen(top);
    // The backend is checked first because the hint query is meant for X11 screens only; on
    // another backend, such as Wayland, the answer is simply false.
    return screen && GDK_IS_X11_SCREEN(screen) &&
           gdk_x11_screen_supports_net_wm_hint(
               screen, gdk_atom_intern_static_string("_NET_REQUEST_FRAME_EXTENTS"));
}
}  // namespace

void WxFrameView::Show(bool show)
{
    // In that late show GTK lays the frame out at the size it has been given
    // so far, which wx leaves at a pixel or two: the menu bar cannot fit its
    // titles in it and GTK complains. Given its own size first, the frame's
    // first layout is at its real width.
    GtkWidget* top = m_frame->GetHandle();
    // Only a first show qualifies. A window that is shown or already realized has been through
    // this stage, and overwriting its allocation would upset a layout that is in use.
    if (show && !m_frame->IsShown() && !gtk_widget_get_realized(top) &&
        ShownOnManagersAnswer(top)) {
        int width = 0, height = 0;
        gtk_window_get_size(GTK_WINDOW(top), &width, &height);
        GtkAllocation own{0, 0, width, height};
        gtk_widget_set_allocation(top, &own);
    }
    m_frame->Show(show);
    if (show) m_frame->Layout();
}

// Gives each model pane a panel in the dock host, fills it with a notebook or a dialog, and
// describes it to the docking manager. Nothing is arranged until the Update at the end, so all
// panes are placed in one pass.
void WxFrameView::BuildPanes()
{
    // The largest restored width and height over all panes. They stay 0 when no stored size was
    // accepted, and the dock limits are then left alone.
    int keptWidth = 0, keptHeight = 0;
    for (CDockablePane* p : m_wnd.Panes()) {
        auto* win = new wxPanel(m_dockHost, wxID_ANY);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        win->SetSizer(sizer);
        p->SetView(std::make_unique<WxPaneView>(*this, win));
        if (CMFCTabCtrl* tabs = p->Tabs()) {
            auto* book = new wxNotebook(win, wxID_ANY);
            // Tabs that do not fit scroll, so the pane may be narrower than its tab row.
            if (tabs->Scrolls()) gtk_notebook_set_scrollable(GTK_NOTEBOOK(book->GetHandle()), TRUE);
            sizer->Add(book, 1, wxEXPAND);
            tabs->SetView(std::make_unique<WxTabsView>(*tabs, book));
        } else if (p->Template() && !p->Template()->controls.empty()) {
            // A pane dialog docked by itself.
            auto v = std::make_unique<WxDialogView>(*p, win, false);
            sizer->Add(v->Window(), 1, wxEXPAND);
            v->Window()->Show();
            p->SetView(std::move(v));
        }
        wxAuiPaneInfo info;
        // The size the user dragged the pane to, from the last run.
        wxSize best(p->InitialRect().Width(), p->InitialRect().Height());
        // The default of -1 means nothing was stored. It fails the range test below, so the pane
        // keeps its initial size, as it does for a value outside 60 to 4000.
        const int stored = SettingsStore::Current().GetInt(kWorkspace, PaneSizeEntry(p), -1);
        // One number is stored per pane, the extent the user can drag: height for a pane docked at
        // top or bottom, width for one at a side. The other dimension comes from the initial
        // rectangle.
        const bool across = p->DockSide() == CBRS_ALIGN_BOTTOM || p->DockSide() == CBRS_ALIGN_TOP;
        if (stored >= kSmallestPane && stored <= 4000) {
            (across ? best.y : best.x) = stored;
            (across ? keptHeight : keptWidth) = std::max(across ? keptHeight : keptWidth, stored);
        }
        // The name comes from the control ID, which tells the manager's panes apart. The least
        // size is half the initial one, so a pane that starts at 300 by 200 can shrink to 150 by
        // 100.
        info.Name(wxString::Format("pane%d", p->GetDlgCtrlID()))
            .Caption(Wx(p->Caption()))
            .BestSize(best)
            .MinSize(p->InitialRect().Width() / 2, p->InitialRect().Height() / 2)
            .CloseButton(true)
            .Show(p->IsWindowVisible() != FALSE);
        switch (p->DockSide()) {
            case CBRS_ALIGN_BOTTOM:
                info.Bottom();
                break;
            case CBRS_ALIGN_RIGHT:
                info.Right();
                break;
            case CBRS_ALIGN_TOP:
                info.Top();
                break;
            default:
                info.Left();
                break;
        }
        m_aui->AddPane(win, info);
        // Only side panes follow the model's width; a pane at top or bottom is as wide as its dock
        // makes it.
        if (!across) FollowPaneWidth(p, win);
    }
    // The docks take their best sizes only from a laid-out host: the manager
    // shrinks them to fit a host that still has no size, and keeps them so.
    m_frame->Layout();
    // A new dock takes at most a third of the window; a size the user
    // dragged to last time may be more.
    if (keptWidth > 0 || keptHeight > 0) {
        double w = 1.0 / 3, h = 1.0 / 3;
        m_aui->GetDockSizeConstraint(&w, &h);
        const wxSize host = m_dockHost->GetClientSize();
        // The limit is a fraction of the host, held between the present limit and 0.8. On a host
        // 1000 wide, a kept width of 500 gives (500 + 40) / 1000 = 0.54, while a kept 200 gives
        // 0.24 and is raised to the present limit. A host without a size is skipped, which also
        // avoids dividing by zero.
        if (keptWidth > 0 && host.x > 0) w = std::clamp((keptWidth + 40.0) / host.x, w, 0.8);
        if (keptHeight > 0 && host.y > 0) h = std::clamp((keptHeight + 40.0) / host.y, h, 0.8);
        m_aui->SetDockSizeConstraint(w, h);
    }
    m_aui->Update();
}

// Ties a side pane's width to the model both ways: the size event reports the real width to the
// model, and the model's callback asks for a new one. Both lambdas keep the raw pane and window
// pointers, and the token covers only the view's lifetime.
void WxFrameView::FollowPaneWidth(CDockablePane* p, wxWindow* win)
{
    std::weak_ptr<bool> alive = m_alive;
    win->Bind(wxEVT_SIZE, [alive, p, win](wxSizeEvent& e) {
        e.Skip();
        // A hidden panel can still get size events, and its width then says nothing about what the
        // user sees.
        if (alive.lock() && win->IsShown()) p->ViewWidth(e.GetSize().x);
    });
    // Requests are merged. The insert succeeds only for the first one, which queues the deferred
    // call; later requests find the pane in the set and queue nothing.
    p->m_onWidthChanged = [this, alive, p, win] {
        if (!alive.lock()) return;
        // Applied once the toolkit has laid out what came before: a width
        // asked for while a notebook is still switching its page (a tab that
        // narrows the pane as it opens) would be drawn with negative sizes.
        // The last width asked for is the one taken.
        if (m_paneWidthPending.insert(p).second)
            m_frame->CallAfter([this, alive, p, win] {
                if (!alive.lock()) return;
                // Taken out before the width is applied, so a request raised while applying it
                // queues a new call instead of being lost. The width is read from the model only
                // now, which is why the latest request wins.
                m_paneWidthPending.erase(p);
                ApplyPaneWidth(p, win);
            });
    };
}

// Gives the docked pane the model's width, or the notebook's least width if that is larger.
// Hidden, floating and unknown panes are left as they are, since they have no dock to resize.
void WxFrameView::ApplyPaneWidth(CDockablePane* p, wxWindow* win)
{
    {
        wxAuiPaneInfo& info = m_aui->GetPane(win);
        if (!info.IsOk() || !info.IsShown() || info.IsFloating()) return;
        // A dock keeps its size while it holds panes: moved to a new row, the
        // pane gets a new dock, made at its new best width.
        // Never below what its notebook needs: GTK draws a notebook given
        // less than its least width with negative sizes. The model learns
        // the width the pane got from its size event.
        int least = 0;
        for (wxWindow* c : win->GetChildren())
            if (auto* book = dynamic_cast<wxNotebook*>(c)) {
                gint low = 0, natural = 0;
                gtk_widget_get_preferred_width(GTK_WIDGET(book->GetHandle()), &low, &natural);
                least = std::max(least, static_cast<int>(low));
            }
        // With a model width of 120 and a notebook that needs 180, the pane gets 180. The model is
        // told the corrected figure as well, so it does not go on holding a width that cannot be
        // shown.
        const int width = std::max(p->Width(), least);
        p->ViewWidth(width);
        info.BestSize(width, std::max(1, win->GetSize().y));
        // The row alternates between 0 and 1, so the pane is always sent to a row other than its
        // present one, and its old dock size is not reused.
        info.Row(info.dock_row == 0 ? 1 : 0);
        m_aui->Update();
    }
}

// The settings key shared by BuildPanes, which reads it, and KeepPaneSize, which writes it.
// Control ID 101 gives "Pane101Size", so changing a pane's ID loses its stored size.
CString WxFrameView::PaneSizeEntry(const CDockablePane* p)
{
    CString entry;
    entry.Format("Pane%dSize", p->GetDlgCtrlID());
    return entry;
}

// Records the present size of a docked, visible pane twice: with the manager for this run and in
// the settings for the next. A pane that is hidden, floating or smaller than the least accepted
// size leaves both records untouched.
void WxFrameView::KeepPaneSize(wxWindow* window)
{
    wxAuiPaneInfo& info = m_aui->GetPane(window);
    if (!info.IsOk() || !info.IsShown() || info.IsFloating()) return;
    const wxSize size = window->GetSize();
    // The side is taken from where the pane is docked now, since the user may have moved it. A
    // pane at the bottom measuring 800 by 150 stores 150.
    const bool across =
        info.dock_direction == wxAUI_DOCK_BOTTOM || info.dock_direction == wxAUI_DOCK_TOP;
    const int extent = across ? size.y : size.x;
    if (extent < kSmallestPane) return;
    // A dock that goes and comes back takes its panes' best size: the one
    // the user dragged it to, not the first one.
    info.BestSize(size);
    // The caller passes only a window, so the pane that supplies the settings key is found by
    // comparing its view's host with it.
    for (CDockablePane* p : m_wnd.Panes())
        if (auto* pv = dynamic_cast<WxPaneView*>(p->View()); pv && pv->Host() == window)
            SettingsStore::Current().WriteInt(kWorkspace, PaneSizeEntry(p), extent);
}

// The constructor's close handler calls this before the model is asked to close, when the panes
// still have sizes worth keeping.
void WxFrameView::SavePaneSizes()
{
    for (CDockablePane* p : m_wnd.Panes())
        if (auto* pv = dynamic_cast<WxPaneView*>(p->View())) KeepPaneSize(pv->Host());
}

// Does nothing once the frame view has gone, or when the pane is already in the state asked for,
// which saves a needless new layout.
void WxPaneView::Show(bool show)
{
    if (!m_frameAlive.lock()) return;
    wxAuiPaneInfo& info = m_frame.Aui().GetPane(m_window);
    if (info.IsOk() && info.IsShown() != show) {
        // The size has to be kept before the pane is hidden: KeepPaneSize ignores panes that are
        // not shown.
        if (!show) m_frame.KeepPaneSize(m_window);
        info.Show(show);
        m_frame.Aui().Update();
    }
}

// Keeps a wxNotebook in step with the model's tabs. Model changes arrive through m_onChanged and
// run Sync; page changes by the user go to SetActiveTab. The closing Sync fills the notebook with
// the tabs that exist already.
WxTabsView::WxTabsView(CMFCTabCtrl& tabs, wxNotebook* book) : m_tabs(tabs), m_book(book)
{
    m_tabs.m_onChanged = [this] { Sync(); };
    // Destroy events propagate from child windows to their parents, so the sender is compared with
    // the notebook itself; otherwise the loss of one page's child would clear m_book. Once it is
    // null, Sync does nothing.
    m_book->Bind(wxEVT_DESTROY,
                 [this, alive = std::weak_ptr<bool>(m_alive)](wxWindowDestroyEvent& e) {
                     e.Skip();
                     if (alive.lock() && e.GetEventObject() == m_book) m_book = nullptr;
                 });
    CMFCTabCtrl* t = &tabs;
    m_book->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this, t](wxBookCtrlEvent& e) {
        e.Skip();
        // Only a change made by the user goes to the model. Changes made by Sync, those arriving
        // while the model is switching, and those naming the active tab are dropped, or the two
        // sides would keep answering each other.
        if (!m_syncing && !t->Switching() && e.GetSelection() != t->GetActiveTab())
            t->SetActiveTab(e.GetSelection());
    });
    Sync();
}

WxTabsView::~WxTabsView()
{
    m_tabs.m_onChanged = nullptr;
}

wxWindow* WxTabsView::Host() const
{
    return m_book;
}

void WxTabsView::Sync()
{
    // SetView and the page calls below can lead back here, so a nested call returns at once and
    // leaves the work to the outer one.
    if (m_syncing || !m_book) return;
    m_syncing = true;
    // Pages follow the tabs: a tab's window gets a panel in the notebook.
    std::vector<wxWindow*> want;
    // One entry is kept for each tab, null when the tab has no window to show, so that an index
    // into want is also the tab's index.
    for (int i = 0; i < m_tabs.GetTabsNum(); ++i) {
        CWnd* w = m_tabs.GetTabWnd(i);
        wxWindow* page = WxWindowOf(w);
        // A tab window that has a dialog template but no toolkit window yet gets its dialog view
        // here, created inside the notebook so that it can become a page.
        if (w && !page && w->IsWindow() && w->Template()) {
            auto v = std::make_unique<WxDialogView>(*w, m_book, false);
            page = v->Window();
            w->SetView(std::move(v));
        }
        if (auto* dv = w ? dynamic_cast<WxDialogView*>(w->View()) : nullptr) page = dv->Window();
        want.push_back(page);
    }
    // Runs backwards because removing a page shifts those after it. RemovePage only detaches the
    // window without destroying it, so a tab that comes back can use its page again.
    for (int i = static_cast<int>(m_book->GetPageCount()) - 1; i >= 0; --i)
        if (std::find(want.begin(), want.end(), m_book->GetPage(static_cast<size_t>(i))) ==
            want.end())
            m_book->RemovePage(static_cast<size_t>(i));
    for (size_t i = 0; i < want.size(); ++i) {
        if (!want[i]) continue;
        // Null entries can leave fewer pages than tabs. If tab 0 has no window, tab 1 is inserted
        // at min(1, 0) = 0, since an index past the end would be refused.
        int at = m_book->FindPage(want[i]);
        if (at == wxNOT_FOUND)
            m_book->InsertPage(std::min(i, m_book->GetPageCount()), want[i],
                               Wx(m_tabs.GetTabLabel(static_cast<int>(i))));
        else
            m_book->SetPageText(static_cast<size_t>(at),
                                Wx(m_tabs.GetTabLabel(static_cast<int>(i))));
        want[i]->Show();
    }
    int active = m_tabs.GetActiveTab();
    if (active >= 0 && active < static_cast<int>(want.size()) &&
        want[static_cast<size_t>(active)]) {
        // Looked up by window, because null entries make page and tab numbers differ.
        // ChangeSelection is used since, unlike SetSelection, it sends no page-changed events.
        int at = m_book->FindPage(want[static_cast<size_t>(active)]);
        if (at != wxNOT_FOUND && m_book->GetSelection() != at)
            m_book->ChangeSelection(static_cast<size_t>(at));
    }
    m_syncing = false;
}

// ---- ribbon ----

void WxFrameView::BuildRibbon()
{
    // Builds a top row of plain controls (application button, quick access, tab-row elements) and
    // the ribbon bar below it, then hooks up the callbacks and runs the first SyncRibbon and
    // ApplyLook. Without a model ribbon nothing is made and m_ribbon gets no bar, which the later
    // methods test for.
    CMFCRibbonBar* bar = m_wnd.Ribbon();
    if (!bar) return;
    auto* topRow = new wxBoxSizer(wxHORIZONTAL);
    m_frame->GetSizer()->Add(topRow, 0, wxEXPAND);
    // The application button opens the main panel as a menu.
    if (CMFCRibbonApplicationButton* app = bar->ApplicationButton()) {
        CString text = app->GetText();
        // Here the part after the line break is the one shown: "Menu\nM" gives "M". Text without a
        // break is used whole, and an empty result falls back to "M".
        int nl = text.Find('\n');
        CString shown = nl >= 0 ? text.Mid(nl + 1) : text;
        auto* b = new wxButton(m_frame, wxID_ANY, Wx(shown.IsEmpty() ? CString("M") : shown),
                               wxDefaultPosition, wxSize(40, 28));
        b->SetToolTip(Wx(app->m_tooltip));
        topRow->Add(b, 0, wxALL, 2);
        // The menu is built anew for each click, so its labels, recent files and disabled items
        // are those of the moment.
        b->Bind(wxEVT_BUTTON, [this, bar, b](wxCommandEvent&) {
            wxMenu menu;
            std::map<int, std::function<void()>> acts;
            auto add = [&](const CString& label, std::function<void()> act, bool enabled) {
                int id = wxWindow::NewControlId();
                menu.Append(id, Wx(label))->Enable(enabled);
                acts[id] = std::move(act);
            };
            if (auto* main = bar->MainPanel()) {
                for (int i = 0; i < main->GetCount(); ++i) {
                    auto* e = main->GetElement(i);
                    if (e->GetKind() == Kind::Separator) {
                        menu.AppendSeparator();
                    } else if (auto* rf = dynamic_cast<CMFCRibbonRecentFilesList*>(e)) {
                        auto files = rf->Files();
                        // The position k is captured by value; a reference would be read only
                        // after the loop has ended.
                        for (size_t k = 0; k < files.size(); ++k)
                            add(
                                files[k], [rf, k] { rf->UserOpen(static_cast<int>(k)); }, true);
                    } else {
                        add(
                            e->GetText(), [e] { e->UserClick(); }, !e->IsDisabled());
                    }
                }
                menu.AppendSeparator();
                for (auto& e : main->Bottom())
                    add(
                        e->GetText(), [p = e.get()] { p->UserClick(); }, !e->IsDisabled());
            }
            // The call returns when the menu has closed, so the chosen action runs after it. A
            // dismissed menu gives wxID_NONE, which is not in the map, and nothing happens.
            int chosen = b->GetPopupMenuSelectionFromUser(menu, wxPoint(0, b->GetSize().y));
            if (auto it = acts.find(chosen); it != acts.end()) it->second();
        });
    }
    // The element may be missing for a command. The button is made all the same, with the plain
    // square and no tooltip text, and the click goes to the bar by command ID.
    for (UINT id : bar->QuickAccessCommands()) {
        auto* e = bar->FindByID(id, FALSE);
        auto* b = new wxBitmapButton(m_frame, wxID_ANY, ButtonImage(e, 16));
        b->SetToolTip(Wx(PlainLabel(e ? e->GetText() : CString())));
        topRow->Add(b, 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
        b->Bind(wxEVT_BUTTON, [bar, id](wxCommandEvent&) { bar->UserQuickAccess(id); });
    }
    // Pushes the tab-row elements that follow to the right end of the row.
    topRow->AddStretchSpacer();
    for (auto& t : bar->TabElements()) {
        // A button bar lives only inside the ribbon: a tab-row button is a plain button.
        if (t->GetKind() == Kind::Button) {
            CMFCRibbonBaseElement* e = t.get();
            CString text = e->GetText();
            // Here the part before the line break is the label, the opposite of the application
            // button: "Help\nH" gives "Help". If nothing is left, the tooltip text stands in.
            if (text.Find('\n') >= 0) text = text.Left(text.Find('\n'));
            auto* b =
                new wxButton(m_frame, wxID_ANY, Wx(text.IsEmpty() ? e->GetToolTipText() : text));
            if (!e->GetToolTipText().IsEmpty()) b->SetToolTip(Wx(e->GetToolTipText()));
            std::weak_ptr<bool> alive = m_alive;
            b->Bind(wxEVT_BUTTON, [this, alive, e, b](wxCommandEvent&) {
                if (!alive.lock() || m_pushing) return;
                // A button without sub-items is a plain command. With sub-items it opens a menu of
                // them, and only the chosen sub-item is clicked.
                if (e->SubItems().empty()) {
                    e->UserClick();
                    return;
                }
                wxMenu menu;
                std::map<int, CMFCRibbonBaseElement*> items;
                for (auto& sub : e->SubItems()) {
                    int id = wxWindow::NewControlId();
                    menu.Append(id, Wx(sub->GetText()))->Enable(!sub->IsDisabled());
                    items[id] = sub.get();
                }
                int chosen = b->GetPopupMenuSelectionFromUser(menu, wxPoint(0, b->GetSize().y));
                if (auto it = items.find(chosen); it != items.end()) it->second->UserClick();
            });
            m_controls[e] = b;
            topRow->Add(b, 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
            continue;
        }
        // Catches the button bar that AddElement makes for a group. In that case it returns null
        // and the bar itself is what goes into the row.
        wxRibbonButtonBar* none = nullptr;
        if (wxWindow* w = AddElement(t.get(), m_frame, none))
            topRow->Add(w, 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
        if (none) topRow->Add(none, 0, wxALL, 2);
    }
    m_ribbon = new wxRibbonBar(m_frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                               wxRIBBON_BAR_DEFAULT_STYLE & ~wxRIBBON_BAR_SHOW_PAGE_ICONS);
    std::weak_ptr<bool> alive = m_alive;
    for (int c = 0; c < bar->GetCategoryCount(); ++c) {
        CMFCRibbonCategory* cat = bar->GetCategory(c);
        auto* page = new WxRibbonPage(m_ribbon, Wx(cat->GetName()), cat->CollapseOrder());
        // The outer index is the category and the inner one the panel, both in model order.
        // PanelView relies on this, so no category or panel may be skipped here.
        m_panelViews.emplace_back();
        for (int p = 0; p < cat->GetPanelCount(); ++p) {
            CMFCRibbonPanel* panel = cat->GetPanel(p);
            auto* rp = new WxRibbonPanel(page, Wx(panel->GetName()));
            m_panelViews.back().push_back(rp);
            auto* sizer = new wxBoxSizer(wxHORIZONTAL);
            rp->SetSizer(sizer);
            // Controls stand in columns of three, as the button bars stack
            // their small buttons, so a panel is about as wide as its widest
            // row rather than as all its controls side by side.
            wxRibbonButtonBar* buttons = nullptr;
            wxBoxSizer* column = nullptr;
            int rows = 0;
            for (int i = 0; i < panel->GetCount(); ++i) {
                CMFCRibbonBaseElement* e = panel->GetElement(i);
                if (e->GetKind() == Kind::Separator) {
                    buttons = nullptr;
                    column = nullptr;
                    continue;
                }
                // AddElement may reuse the bar, start a new one or reset it to null. Comparing
                // with the old pointer shows when a new bar has to go into the sizer, so that none
                // is added twice.
                wxRibbonButtonBar* before = buttons;
                wxWindow* w = AddElement(e, rp, buttons);
                if (buttons && buttons != before) {
                    sizer->Add(buttons, 0, wxALIGN_CENTER_VERTICAL);
                    column = nullptr;
                }
                // Null means the element went into a button bar or has no control of its own, so
                // there is nothing to stack.
                if (!w) continue;
                // Seven controls in a row give columns of 3, 3 and 1. A separator or a new button
                // bar also ends the column, which keeps the controls in the model's order.
                if (!column || rows == 3) {
                    column = new wxBoxSizer(wxVERTICAL);
                    sizer->Add(column, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 2);
                    rows = 0;
                }
                column->Add(w, 0, wxALIGN_RIGHT | wxTOP | wxBOTTOM, 1);
                ++rows;
            }
            // A folded panel opens our drop-down, not the toolkit's. A click
            // soon after the one before on the same spot comes as a double
            // click only: it opens the panel all the same.
            auto fold = [this, alive, rp](wxMouseEvent& ev) {
                if (!alive.lock() || !rp->IsMinimised()) return ev.Skip();
                // Read before closing, since CloseDropDown would erase the answer. A click on the
                // panel whose drop-down is open therefore only closes it, and a click on another
                // folded panel switches to that one.
                const bool wasOpen = m_dropDown && m_dropDown->Panel() == rp;
                CloseDropDown();
                if (!wasOpen) OpenDropDown(rp);
            };
            rp->Bind(wxEVT_LEFT_DOWN, fold);
            rp->Bind(wxEVT_LEFT_DCLICK, fold);
        }
    }
    m_frame->GetSizer()->Add(m_ribbon, 0, wxEXPAND);
    m_ribbon->Bind(wxEVT_SIZE, [this, alive](wxSizeEvent& e) {
        e.Skip();
        if (alive.lock()) CloseDropDown();
    });
    m_ribbon->Bind(wxEVT_RIBBONBAR_PAGE_CHANGED, [this, bar](wxRibbonBarEvent& e) {
        CloseDropDown();
        // While SyncRibbon is setting the page the model already knows about it; only a page the
        // user picked is reported.
        if (m_pushing) return;
        int i = m_ribbon->GetPageNumber(e.GetPage());
        if (i >= 0 && i < bar->GetCategoryCount()) bar->UserSelectCategory(bar->GetCategory(i));
    });
    bar->m_onLayoutChanged = [this] { SyncRibbon(); };
    bar->m_onLookChanged = [this] { ApplyLook(); };
    SyncRibbon();
    ApplyLook();
}

// Recolours the ribbon from the model's look. It runs once after the ribbon is built and again
// whenever the model reports a new look.
void WxFrameView::ApplyLook()
{
    CMFCRibbonBar* bar = m_wnd.Ribbon();
    if (!bar || !m_ribbon) return;
    const CMFCRibbonBar::Look& look = bar->GetLook();
    // COLORREF packs its channels as blue, green, red from the high byte down, so they are taken
    // out one by one rather than handed over as a single number.
    auto colour = [](COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); };
    // The bar's own flat art for every look, recoloured: the art with
    // gradients measures panels so wide that on a 1366-pixel screen most of
    // them fold up. Pages and panels share the bar's art.
    wxRibbonArtProvider* art = m_ribbon->GetArtProvider();
    if (!art) return;
    art->SetColourScheme(colour(look.primary), colour(look.secondary), colour(look.tertiary));
    // The labels of the toolkit's own controls in the panels take the look's
    // text colour, so they stay readable on a dark look. A field keeps the
    // entry's own colours: the look's light text on its white would vanish.
    for (auto& [element, control] : m_controls) {
        // Controls in the top row stand outside the ribbon and keep their normal colours.
        if (!control || !m_ribbon->IsDescendant(control)) continue;
        if (!dynamic_cast<wxTextEntry*>(control)) {
            control->SetForegroundColour(colour(look.tertiary));
            continue;
        }
        // An edit field shares its parent panel with its caption, so the caption is found among
        // the field's siblings.
        if (wxWindow* box = control->GetParent())
            for (wxWindow* label : box->GetChildren())
                if (dynamic_cast<wxStaticText*>(label))
                    label->SetForegroundColour(colour(look.tertiary));
    }
    m_ribbon->Refresh();
}

// Makes the control for one element and returns the window the caller must put in a sizer. Buttons
// and groups return null instead: they join the bar in buttons, which is created when null and is
// passed back so that the next button can share it. Any other kind resets buttons to null.
wxWindow* WxFrameView::AddElement(CMFCRibbonBaseElement* e, wxWindow* parent,
                                  wxRibbonButtonBar*& buttons)
{
    e->m_onChanged = [this, e] { PushElement(e); };
    std::weak_ptr<bool> alive = m_alive;
    // Shared by the handlers below: true only while the view exists and no update from the model
    // is in progress.
    auto live = [this, alive] { return alive.lock() && !m_pushing; };
    if (e->GetKind() == Kind::Button || e->GetKind() == Kind::Group) {
        // A group has no control of its own. Its sub-items are added one after the other as
        // ordinary buttons of the same bar.
        std::vector<CMFCRibbonBaseElement*> items;
        if (e->GetKind() == Kind::Group)
            for (auto& s : e->SubItems()) items.push_back(s.get());
        else
            items.push_back(e);
        for (auto* item : items) {
            if (!buttons) {
                buttons = new wxRibbonButtonBar(parent, wxID_ANY);
                // A greyed button still says what it is for.
                buttons->SetShowToolTipsForDisabled(true);
            }
            int id = wxWindow::NewControlId();
            const wxString label = Wx(PlainLabel(item->GetText()));
            // Trim changes the string it is called on, so a copy is tested and the label itself
            // stays as it was.
            const bool unlabelled = wxString(label).Trim().IsEmpty();
            // A button bar stacks only buttons it can make smaller: a group's
            // buttons with a picture alone start large and fold into stacks of three.
            const bool large = item->m_nLargeImageIndex >= 0 || item->m_bAlwaysLarge ||
                               (unlabelled && e->GetKind() == Kind::Group);
            const CString tip = item->GetToolTipText().IsEmpty() ? PlainLabel(item->GetText())
                                                                 : item->GetToolTipText();
            buttons->AddButton(id, label, ButtonImage(item, large ? 32 : 16), Wx(tip));
            // A narrow page keeps a button's label: it folds the panel first.
            if (!unlabelled) buttons->SetButtonMinSizeClass(id, wxRIBBON_BUTTONBAR_BUTTON_MEDIUM);
            // Lets PushElement find the bar and the ID from the element alone; toolkit buttons in
            // a bar are not windows and cannot be stored in m_controls.
            m_buttons[item] = {buttons, id};
            item->m_onChanged = [this, item] { PushElement(item); };
            // The bar pointer is captured by value. The parameter is a reference to the caller's
            // variable, which may be null or name another bar by the time of the click.
            buttons->Bind(
                wxEVT_RIBBONBUTTONBAR_CLICKED,
                [this, live, item, id, buttons](wxRibbonButtonBarEvent& ev) {
                    if (ev.GetId() != id) return ev.Skip();
                    if (live()) Command(buttons, [item] { item->UserClick(); });
                },
                id);
        }
        return nullptr;
    }
    buttons = nullptr;  // a control ends the run of buttons
    wxWindow* w = nullptr;
    switch (e->GetKind()) {
        case Kind::CheckBox: {
            auto* cb = new wxCheckBox(parent, wxID_ANY, Wx(e->GetText()));
            // The check mark is the update handler's to set; a click is only the command.
            cb->Bind(wxEVT_CHECKBOX, [this, live, e, cb](wxCommandEvent&) {
                if (!live()) return;
                m_pushing = true;
                // The toolkit has already flipped the box when this runs, so it is set back to the
                // model's state. If the command changes that state, PushElement brings the new
                // mark.
                cb->SetValue(e->IsChecked() != FALSE);
                m_pushing = false;
                Command(cb, [e] { e->UserClick(); });
            });
            w = cb;
            break;
        }
        case Kind::Edit: {
            auto* ed = static_cast<CMFCRibbonEdit*>(e);
            auto* box = new wxPanel(parent, wxID_ANY);
            auto* s = new wxBoxSizer(wxHORIZONTAL);
            box->SetSizer(s);
            if (!e->GetText().IsEmpty())
                s->Add(new wxStaticText(box, wxID_ANY, Wx(e->GetText())), 0,
                       wxALIGN_CENTER_VERTICAL | wxRIGHT, 3);
            auto* t = new wxTextCtrl(box, wxID_ANY, Wx(ed->GetEditText()), wxDefaultPosition,
                                     wxSize(std::max(40, ed->Width()), -1), wxTE_PROCESS_ENTER);
            s->Add(t, 0, wxALIGN_CENTER_VERTICAL);
            // Used both for Enter and for leaving the field. The comparison keeps an unchanged
            // field from sending a command, for instance on leaving it after Enter has already
            // committed the same text.
            auto commit = [live, ed, t] {
                if (live() && Str(t->GetValue()) != ed->GetEditText())
                    ed->UserSetEditText(Str(t->GetValue()));
            };
            t->Bind(wxEVT_TEXT_ENTER, [commit](wxCommandEvent&) { commit(); });
            t->Bind(wxEVT_KILL_FOCUS, [commit](wxFocusEvent& ev) {
                ev.Skip();
                commit();
            });
            if (ed->HasSpin()) {
                auto* sp = new wxSpinButton(box, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                            wxSP_VERTICAL);
                sp->SetRange(-1000000, 1000000);
                s->Add(sp, 0, wxALIGN_CENTER_VERTICAL);
                // The veto holds the spin button at its own position, so it does not run into its
                // range. It serves only as a pair of arrows; the value is stepped by the model.
                sp->Bind(wxEVT_SPIN_UP, [live, ed](wxSpinEvent& ev) {
                    ev.Veto();
                    if (live()) ed->UserSpin(true);
                });
                sp->Bind(wxEVT_SPIN_DOWN, [live, ed](wxSpinEvent& ev) {
                    ev.Veto();
                    if (live()) ed->UserSpin(false);
                });
            }
            // The map holds the text field while the caller gets the surrounding panel:
            // PushElement picks its action by the control's type and would find nothing to update
            // on the panel.
            m_controls[e] = t;
            if (!e->GetToolTipText().IsEmpty()) t->SetToolTip(Wx(e->GetToolTipText()));
            box->Fit();
            return box;
        }
        case Kind::ComboBox: {
            auto* cbm = static_cast<CMFCRibbonComboBox*>(e);
            auto* box = new wxPanel(parent, wxID_ANY);
            auto* s = new wxBoxSizer(wxHORIZONTAL);
            box->SetSizer(s);
            if (!e->GetText().IsEmpty())
                s->Add(new wxStaticText(box, wxID_ANY, Wx(e->GetText())), 0,
                       wxALIGN_CENTER_VERTICAL | wxRIGHT, 3);
            // The model's width, at least 50, plus 30 pixels: 40 gives 80 and 100 gives 130.
            auto* ch = new wxChoice(box, wxID_ANY, wxDefaultPosition,
                                    wxSize(std::max(50, cbm->Width()) + 30, -1));
            s->Add(ch, 0, wxALIGN_CENTER_VERTICAL);
            ch->Bind(wxEVT_CHOICE, [live, cbm](wxCommandEvent& ev) {
                if (live()) cbm->UserSelect(ev.GetSelection());
            });
            m_controls[e] = ch;
            // The choice starts empty; this call fills in its items and selection. It finds the
            // control through m_controls, so the entry has to be made first.
            PushElement(e);
            box->Fit();
            return box;
        }
        case Kind::Slider: {
            auto* sm = static_cast<CMFCRibbonSlider*>(e);
            // The upper end is kept at least one above the lower, so a model range of 0 to 0
            // becomes 0 to 1 and the slider never gets an empty range.
            auto* sl = new wxSlider(parent, wxID_ANY, sm->GetPos(), sm->GetRangeMin(),
                                    std::max(sm->GetRangeMin() + 1, sm->GetRangeMax()),
                                    wxDefaultPosition, wxSize(std::max(50, sm->Width()) + 30, -1));
            sl->Bind(wxEVT_SLIDER, [live, sm](wxCommandEvent& ev) {
                if (live()) sm->UserSetPos(ev.GetInt());
            });
            w = sl;
            break;
        }
        case Kind::Progress: {
            auto* pm = static_cast<CMFCRibbonProgressBar*>(e);
            // A gauge counts from zero, so only the span is passed on: a range of 10 to 60 becomes
            // 50. An empty range becomes 1.
            w = new wxGauge(parent, wxID_ANY, std::max(1, pm->GetRangeMax() - pm->GetRangeMin()),
                            wxDefaultPosition, wxSize(pm->Width(), std::min(30, pm->Height())));
            break;
        }
        case Kind::Label:
            w = new wxStaticText(parent, wxID_ANY, Wx(e->GetText()));
            break;
        default:
            return nullptr;
    }
    // Registered before the push, which looks the control up here and gives it its first enabled
    // state and value.
    m_controls[e] = w;
    if (!e->GetToolTipText().IsEmpty()) w->SetToolTip(Wx(e->GetToolTipText()));
    PushElement(e);
    return w;
}

wxRibbonButtonBar* WxFrameView::ButtonBarOf(const CMFCRibbonBaseElement* e) const
{
    auto it = m_buttons.find(e);
    return it == m_buttons.end() ? nullptr : it->second.bar;
}

// Gives wxID_NONE for an element that has no button in a bar, the counterpart of the null from
// ButtonBarOf.
int WxFrameView::ButtonIdOf(const CMFCRibbonBaseElement* e) const
{
    auto it = m_buttons.find(e);
    return it == m_buttons.end() ? wxID_NONE : it->second.id;
}

// For an edit or combo box this is the field itself, not the panel that holds it and its caption.
wxWindow* WxFrameView::ControlOf(const CMFCRibbonBaseElement* e) const
{
    auto it = m_controls.find(e);
    return it == m_controls.end() ? nullptr : it->second;
}

// Answers from the state last sent to the toolkit, not from the model; an element without a button
// in a bar counts as disabled.
bool WxFrameView::ButtonEnabled(const CMFCRibbonBaseElement* e) const
{
    auto it = m_buttons.find(e);
    return it != m_buttons.end() && it->second.enabled;
}

// Copies one element's state from the model to its button or control. It is safe to call for an
// element that has neither. m_pushing is raised throughout, so handlers set off by these changes
// do not report them back as user input.
void WxFrameView::PushElement(CMFCRibbonBaseElement* e)
{
    m_pushing = true;
    if (auto it = m_buttons.find(e); it != m_buttons.end()) {
        bool on = !e->IsDisabled();
        // The idle pass can bring many calls, so the bar is touched only when the state differs
        // from the one remembered.
        if (it->second.enabled != on) {
            it->second.bar->EnableButton(it->second.id, on);
            it->second.enabled = on;
        }
    }
    if (wxWindow* w = ControlOf(e)) {
        if (w->IsEnabled() == (e->IsDisabled() != FALSE)) w->Enable(!e->IsDisabled());
        if (auto* cb = dynamic_cast<wxCheckBox*>(w)) cb->SetValue(e->IsChecked() != FALSE);
        if (auto* ch = dynamic_cast<wxChoice*>(w)) {
            auto* cbm = static_cast<CMFCRibbonComboBox*>(e);
            if (static_cast<int>(ch->GetCount()) != cbm->GetCount()) {
                ch->Clear();
                for (int i = 0; i < cbm->GetCount(); ++i) ch->Append(Wx(cbm->GetItem(i)));
            }
            // Set after any refill, because Clear drops the selection.
            ch->SetSelection(cbm->GetCurSel());
        } else if (auto* t = dynamic_cast<wxTextCtrl*>(w)) {
            auto* ed = static_cast<CMFCRibbonEdit*>(e);
            // ChangeValue sends no text event, and leaving equal text alone keeps the user's
            // cursor where it is.
            if (Str(t->GetValue()) != ed->GetEditText()) t->ChangeValue(Wx(ed->GetEditText()));
        } else if (auto* sl = dynamic_cast<wxSlider*>(w)) {
            auto* sm = static_cast<CMFCRibbonSlider*>(e);
            // The range goes first, so the position is judged against the new limits and not the
            // old ones.
            sl->SetRange(sm->GetRangeMin(), std::max(sm->GetRangeMin() + 1, sm->GetRangeMax()));
            sl->SetValue(sm->GetPos());
        } else if (auto* g = dynamic_cast<wxGauge*>(w)) {
            auto* pm = static_cast<CMFCRibbonProgressBar*>(e);
            if (pm->IsInfiniteMode()) {
                g->Pulse();
            } else {
                const int span = std::max(1, pm->GetRangeMax() - pm->GetRangeMin());
                g->SetRange(span);
                // A new, shorter range arrives before the position meant for it, and the
                // toolkit asserts on a value outside its range.
                g->SetValue(std::clamp(pm->GetPos() - pm->GetRangeMin(), 0, span));
            }
        } else if (auto* st = dynamic_cast<wxStaticText*>(w)) {
            st->SetLabel(Wx(e->GetText()));
        }
    }
    m_pushing = false;
}

// Each drop-down gets its own serial number. The callback handed to it closes the drop-down only
// while that number is current, so a late call from an earlier one cannot close its successor.
void WxFrameView::OpenDropDown(WxRibbonPanel* panel)
{
    std::weak_ptr<bool> alive = m_alive;
    const unsigned serial = ++m_dropDownSerial;
    m_dropDown = std::make_unique<WxRibbonDropDown>(m_frame, panel, [this, alive, serial] {
        if (alive.lock() && serial == m_dropDownSerial) CloseDropDown();
    });
}

// Does nothing when no drop-down is open, so callers need not check.
void WxFrameView::CloseDropDown()
{
    m_dropDown.reset();
}

// Runs a button's or check box's command, at once if its control is not in an open drop-down and
// otherwise after the present event.
void WxFrameView::Command(wxWindow* from, std::function<void()> run)
{
    if (!m_dropDown || !m_dropDown->Holds(from)) {
        run();
        return;
    }
    // A command ends the drop-down, which goes before the command runs (it
    // may open a dialog); its controls go home after the event that is
    // still being handled.
    std::weak_ptr<bool> alive = m_alive;
    // The serial is copied when the command is queued. If another drop-down has opened by then, it
    // stays open, but the command still runs; if the view has gone, the command is dropped.
    m_frame->CallAfter([this, alive, serial = m_dropDownSerial, run = std::move(run)] {
        if (!alive.lock()) return;
        if (serial == m_dropDownSerial) CloseDropDown();
        run();
    });
}

// Indexes follow the model's categories and panels; one out of range, negative ones included,
// gives null.
WxRibbonPanel* WxFrameView::PanelView(int category, int panel) const
{
    if (category < 0 || category >= static_cast<int>(m_panelViews.size())) return nullptr;
    const auto& panels = m_panelViews[static_cast<size_t>(category)];
    return panel >= 0 && panel < static_cast<int>(panels.size())
               ? panels[static_cast<size_t>(panel)]
               : nullptr;
}

wxFrame* WxFrameView::DropDown() const
{
    return m_dropDown ? m_dropDown->Window() : nullptr;
}

WxRibbonPanel* WxFrameView::DropDownPanel() const
{
    return m_dropDown ? m_dropDown->Panel() : nullptr;
}

// Brings the visible pages and the active one in line with the model, after a layout change and
// once when the ribbon is built.
void WxFrameView::SyncRibbon()
{
    CMFCRibbonBar* bar = m_wnd.Ribbon();
    if (!bar || !m_ribbon) return;
    // No drop-down outlives the page it came from.
    CloseDropDown();
    m_pushing = true;
    // Page and category numbers agree because BuildRibbon adds one page for each category, in
    // order. Pages already in the right state are left alone.
    for (int c = 0; c < bar->GetCategoryCount(); ++c)
        if (m_ribbon->IsPageShown(static_cast<size_t>(c)) !=
            (bar->GetCategory(c)->IsVisible() != FALSE))
            m_ribbon->ShowPage(static_cast<size_t>(c), bar->GetCategory(c)->IsVisible() != FALSE);
    // Page visibility changes the tab row, so the bar is laid out again before the active page is
    // chosen from the pages now shown.
    m_ribbon->Realize();
    for (int c = 0; c < bar->GetCategoryCount(); ++c)
        if (bar->GetCategory(c) == bar->GetActiveCategory())
            m_ribbon->SetActivePage(static_cast<size_t>(c));
    m_pushing = false;
}

}  // namespace platform
