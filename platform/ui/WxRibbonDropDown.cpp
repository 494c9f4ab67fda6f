#include "platform/ui/WxRibbonDropDown.h"

#include <algorithm>

#include <wx/display.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/ribbon/art.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/sizer.h>

namespace platform {

bool WxRibbonPanel::Realize()
{
    // A folded panel hides its controls, and a sizer leaves hidden windows
    // out of its minimum: shown for the measuring, hidden again after.
    std::vector<wxWindow*> hidden;
    if (GetSizer())
        for (wxWindow* child : GetChildren())
            if (!child->IsShown()) {
                child->Show();
                hidden.push_back(child);
            }
    const bool ok = wxRibbonPanel::Realize();
    // Without its sizer (its controls are in the drop-down) the panel cannot
    // measure them: the last sizes stand.
    if (GetSizer()) {
        m_whole = GetMinNotMinimisedSize();
        m_folded = GetMinSize();
    }
    if (IsMinimised())
        for (wxWindow* child : hidden) child->Hide();
    return ok;
}

WxRibbonPage::WxRibbonPage(wxRibbonBar* bar, const wxString& label, std::vector<int> foldOrder)
    : wxRibbonPage(bar, wxID_ANY, label), m_foldOrder(std::move(foldOrder))
{
}

bool WxRibbonPage::Realize()
{
    const bool ok = wxRibbonPage::Realize();
    return Layout() && ok;
}

bool WxRibbonPage::Layout()
{
    // The toolkit's own layout then finds the row fitting: it hides its
    // scroll buttons and leaves the sizes given here as they are.
    FoldToFit();
    return wxRibbonPage::Layout();
}

bool WxRibbonPage::FoldToFit()
{
    wxRibbonArtProvider* art = GetArtProvider();
    if (!art || GetMajorAxis() != wxHORIZONTAL || GetSize().x <= 0) return false;
    std::vector<WxRibbonPanel*> panels;
    for (wxWindow* child : GetChildren()) {
        auto* p = dynamic_cast<WxRibbonPanel*>(child);
        if (!p) return false;  // not a page of ours: the toolkit lays it out
        panels.push_back(p);
    }
    if (panels.empty()) return false;
    const int n = static_cast<int>(panels.size());
    const int height = GetSize().y - art->GetMetric(wxRIBBON_ART_PAGE_BORDER_TOP_SIZE) -
                       art->GetMetric(wxRIBBON_ART_PAGE_BORDER_BOTTOM_SIZE);
    const int room = GetSize().x - art->GetMetric(wxRIBBON_ART_PAGE_BORDER_LEFT_SIZE) -
                     art->GetMetric(wxRIBBON_ART_PAGE_BORDER_RIGHT_SIZE) -
                     art->GetMetric(wxRIBBON_ART_PANEL_X_SEPARATION_SIZE) * (n - 1);
    // A panel open in its drop-down, or one lower page than its controls,
    // stays folded; one that cannot fold stays whole.
    std::vector<int> whole(n), folded(n);
    std::vector<bool> canUnfold(n), fold(n, false);
    for (int i = 0; i < n; ++i) {
        WxRibbonPanel* p = panels[static_cast<size_t>(i)];
        const wxSize w = p->WholeSize(), f = p->FoldedSize();
        const bool measured = p->GetSizer() && w.x > 0 && f.x > 0;
        whole[i] = measured ? w.x : p->GetSize().x;
        folded[i] = measured ? std::min(f.x, w.x) : whole[i];
        canUnfold[i] = measured && !p->IsMinimised(wxSize(w.x, height));
        if (!canUnfold[i]) fold[i] = true;
    }
    auto width = [&](int i) { return fold[i] ? folded[i] : whole[i]; };
    int used = 0;
    for (int i = 0; i < n; ++i) used += width(i);
    // The fold order: the category's first, then right to left.
    std::vector<int> order;
    for (int i : m_foldOrder)
        if (i >= 0 && i < n && std::find(order.begin(), order.end(), i) == order.end())
            order.push_back(i);
    for (int i = n - 1; i >= 0; --i)
        if (std::find(order.begin(), order.end(), i) == order.end()) order.push_back(i);
    std::vector<int> foldedNow;
    for (int i : order) {
        if (used <= room) break;
        if (fold[i]) continue;
        fold[i] = true;
        used -= whole[i] - folded[i];
        foldedNow.push_back(i);
    }
    if (used > room) return false;
    // What the room left holds unfolds again, the last folded first.
    for (auto it = foldedNow.rbegin(); it != foldedNow.rend(); ++it)
        if (used + whole[*it] - folded[*it] <= room) {
            used += whole[*it] - folded[*it];
            fold[*it] = false;
        }
    for (int i = 0; i < n; ++i) {
        WxRibbonPanel* p = panels[static_cast<size_t>(i)];
        const wxSize now = p->GetSize();
        if (now.x != width(i)) p->SetSize(width(i), height);
    }
    return true;
}

WxRibbonDropDown::WxRibbonDropDown(wxWindow* owner, WxRibbonPanel* panel,
                                   std::function<void()> onClose)
    : m_panel(panel), m_onClose(std::move(onClose))
{
    m_window = new wxFrame(owner, wxID_ANY, panel->GetLabel(), wxDefaultPosition, wxDefaultSize,
                           wxFRAME_NO_TASKBAR | wxFRAME_FLOAT_ON_PARENT | wxBORDER_SIMPLE);
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_host = new wxPanel(m_window, wxID_ANY);
    // The ribbon's own ground: the labels keep the colour the look gave them.
    if (wxRibbonArtProvider* art = panel->GetArtProvider())
        m_host->SetBackgroundColour(art->GetColour(wxRIBBON_ART_PAGE_BACKGROUND_COLOUR));
    top->Add(m_host, 1, wxEXPAND);
    m_window->SetSizer(top);
    // The panel's own controls move over: their commands, values and state
    // stay the ones the ribbon knows.
    std::vector<wxWindow*> children(panel->GetChildren().begin(), panel->GetChildren().end());
    for (wxWindow* child : children) {
        child->Reparent(m_host);
        child->Show();
        m_moved.push_back(child);
    }
    if (wxSizer* s = panel->GetSizer()) {
        panel->SetSizer(nullptr, false);
        auto* frame = new wxBoxSizer(wxVERTICAL);
        frame->Add(s, 1, wxEXPAND | wxALL, 4);
        m_host->SetSizer(frame);
    }
    m_window->Fit();
    // Below the folded button, inside the screen.
    const wxRect button = panel->GetScreenRect();
    const wxSize size = m_window->GetSize();
    int d = wxDisplay::GetFromWindow(panel);
    const wxRect area = wxDisplay(d == wxNOT_FOUND ? 0u : static_cast<unsigned>(d)).GetClientArea();
    wxPoint pos(button.GetLeft(), button.GetBottom() + 1);
    pos.x = std::max(area.GetLeft(), std::min(pos.x, area.GetRight() + 1 - size.x));
    if (pos.y + size.y > area.GetBottom() + 1) pos.y = std::max(area.GetTop(), button.y - size.y);
    m_window->Move(pos);
    m_window->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
        if (e.GetKeyCode() == WXK_ESCAPE)
            RequestClose();
        else
            e.Skip();
    });
    m_window->Show();
    m_window->Raise();
    // Its keys first: Escape closes it, and its edits are typed into.
    m_host->SetFocus();
    wxEvtHandler::AddFilter(this);
}

WxRibbonDropDown::~WxRibbonDropDown()
{
    wxEvtHandler::RemoveFilter(this);
    wxSizer* outer = m_host->GetSizer();
    wxSizer* s = nullptr;
    if (outer && outer->GetItemCount() == 1) s = outer->GetItem(static_cast<size_t>(0))->GetSizer();
    if (s) outer->Detach(s);
    for (wxWindow* child : m_moved) {
        child->Reparent(m_panel);
        child->Hide();
    }
    if (s) m_panel->SetSizer(s);
    m_window->Destroy();
    // Measured again with its controls back; the page lays it out.
    m_panel->Realize();
    if (wxWindow* page = m_panel->GetParent()) page->Layout();
    m_panel->Refresh();
}

bool WxRibbonDropDown::Holds(const wxWindow* w) const
{
    for (; w; w = w->GetParent())
        if (w == m_window) return true;
    return false;
}

void WxRibbonDropDown::RequestClose()
{
    if (m_closing) return;
    m_closing = true;
    // The owner deletes the drop-down after the event that asked for it.
    if (m_onClose) m_window->CallAfter([cb = m_onClose] { cb(); });
}

int WxRibbonDropDown::FilterEvent(wxEvent& event)
{
    const wxEventType t = event.GetEventType();
    if (t == wxEVT_LEFT_UP) {
        auto* bar = dynamic_cast<wxRibbonButtonBar*>(event.GetEventObject());
        if (bar && Holds(bar)) {
            // The toolkit's release handler ends by closing the popup of the
            // ribbon page it takes the bar's parent for; here the parent is
            // no panel of a page, and the cast it does would run on a
            // window of another kind. The click is made here instead.
            wxRibbonButtonBarButtonBase* pressed = bar->GetActiveItem();
            const wxPoint at = static_cast<wxMouseEvent&>(event).GetPosition();
            const bool over = pressed && bar->GetItemRect(bar->GetItemId(pressed)).Contains(at);
            // A leave clears the pressed look and the hover.
            wxMouseEvent leave(wxEVT_LEAVE_WINDOW);
            leave.SetEventObject(bar);
            bar->ProcessWindowEvent(leave);
            if (over) {
                wxRibbonButtonBarEvent click(wxEVT_RIBBONBUTTONBAR_CLICKED, bar->GetItemId(pressed),
                                             bar, pressed);
                click.SetEventObject(bar);
                bar->ProcessWindowEvent(click);
            }
            return Event_Processed;
        }
    }
    // Escape closes it wherever the keyboard is: a drop-down opened by a
    // click need not have the focus.
    if (t == wxEVT_KEY_DOWN && static_cast<wxKeyEvent&>(event).GetKeyCode() == WXK_ESCAPE) {
        RequestClose();
        return Event_Processed;
    }
    if (t == wxEVT_LEFT_DOWN || t == wxEVT_RIGHT_DOWN || t == wxEVT_MIDDLE_DOWN) {
        auto* w = wxDynamicCast(event.GetEventObject(), wxWindow);
        // A click on the folded button itself is the panel's: it closes the drop-down.
        if (w && w != m_panel && !Holds(w)) RequestClose();
    }
    return Event_Skip;
}

}  // namespace platform
