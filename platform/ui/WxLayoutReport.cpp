/*
 * Walks the live window tree, turns it into lines of text and keeps a file equal to that text.
 * LayoutReportText loops over the top-level windows; for the frame's own window it first adds the
 * ribbon's tabs and elements, then Windows descends through the children and hands lists, trees
 * and notebooks to helpers that find their parts. Rectangles of parts go through OnScreen to be
 * moved and clipped, and Line drops whatever ends up empty. ReportLayoutWhileAlive ties this to
 * the idle event, and LayoutReporter remembers the last text written so that an unchanged layout
 * costs no write.
 */
#include "platform/ui/WxLayoutReport.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/page.h>
#include <wx/ribbon/panel.h>
#include <wx/textentry.h>
#include <wx/toplevel.h>
#include <wx/treectrl.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/ui/FrameWnd.h"
#include "platform/ui/RibbonBar.h"
#include "platform/ui/WxDrawOps.h"
#include "platform/ui/WxFrameView.h"

namespace platform {

namespace {

// The tab strip's rectangles are the ribbon's own; a member pointer taken
// through a derived class reads them without changing the toolkit.
struct RibbonTabs : wxRibbonBar {
    static const wxRibbonPageTabInfoArray& Of(const wxRibbonBar& bar)
    {
        // The member pointer's type belongs to wxRibbonBar, where the field is declared, so it
        // applies to a bar that is not a RibbonTabs and needs no cast. Naming it through the
        // derived struct is what grants access to a protected member. The reference points into
        // the bar and must not outlive it.
        return bar.*(&RibbonTabs::m_pages);
    }
};

std::string Clean(const wxString& s)
{
    std::string t = s.utf8_string();
    // A tab or line break inside a label would split its field or line for the reader. Going byte
    // by byte cannot damage UTF-8 text, since its multi-byte characters hold no byte below 0x80.
    for (char& c : t)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return t;
}

// The part of a window the user sees: its rectangle clipped by every parent
// up to its top-level window.
wxRect Visible(const wxWindow* w)
{
    wxRect r = w->GetScreenRect();
    // A top-level window skips the loop and keeps its whole rectangle, frame included. For others
    // the top-level window's client area is the last clip. A window scrolled out of a parent ends
    // up empty here.
    for (const wxWindow* p = w->GetParent(); p && !w->IsTopLevel(); p = p->GetParent()) {
        r.Intersect(wxRect(p->ClientToScreen(wxPoint(0, 0)), p->GetClientSize()));
        if (p->IsTopLevel()) break;
    }
    return r;
}

// Only what shows is reported, clipped to what shows of it.
void Line(std::ostringstream& out, const char* kind, const std::string& name,
          const std::string& label, const wxRect& shown, const std::string& flags = {})
{
    if (shown.IsEmpty()) return;
    const wxRect& r = shown;
    out << kind << '\t' << name << '\t' << label << '\t' << r.x << ' ' << r.y << ' ' << r.width
        << ' ' << r.height << '\t' << flags << '\n';
}

// A part of a window's client area on the screen, as far as it shows.
wxRect OnScreen(const wxWindow* w, wxRect r)
{
    r.SetPosition(w->ClientToScreen(r.GetPosition()));
    return r.Intersect(Visible(w));
}

void TreeItems(std::ostringstream& out, const wxTreeCtrl* tree, const std::string& name)
{
    // Starts at the first row in view, so rows scrolled off above are not visited. Rows past the
    // lower edge are clipped away by OnScreen.
    for (wxTreeItemId item = tree->GetFirstVisibleItem(); item.IsOk();
         item = tree->GetNextVisible(item)) {
        wxRect r;
        if (!tree->GetBoundingRect(item, r, true)) continue;
        Line(out, "item", name, Clean(tree->GetItemText(item)), OnScreen(tree, r),
             tree->IsSelected(item) ? "selected" : "");
    }
}

// A list box's rows, found as its notebook's tabs are: by hit tests down its middle.
void ListRows(std::ostringstream& out, wxListBox* list, const std::string& name)
{
    const wxSize size = list->GetClientSize();
    int row = wxNOT_FOUND, from = 0;
    // Runs one step past the last pixel, where the hit is forced to wxNOT_FOUND so that the last
    // row is closed too. With rows 20 high in a list 50 high, y = 20 reports row 0 as 0 to 19, y =
    // 40 reports row 1, and y = 50 reports row 2 with the 10 pixels that show.
    for (int y = 0; y <= size.y; ++y) {
        const int hit = y < size.y ? list->HitTest(wxPoint(size.x / 2, y)) : wxNOT_FOUND;
        if (hit == row) continue;
        if (row != wxNOT_FOUND)
            Line(out, "row", name, Clean(list->GetString(static_cast<unsigned>(row))),
                 OnScreen(list, wxRect(0, from, size.x, y - from)),
                 list->IsSelected(row) ? "selected" : "");
        row = hit;
        from = y;
    }
}

// wx gives no tab rectangles for a notebook: its hit test, run along the tab
// strip, shows where each tab starts and ends.
void NotebookTabs(std::ostringstream& out, wxNotebook* book, const std::string& name)
{
    const wxSize size = book->GetSize();
    // Tries heights 2, 5, 8 and so on, below 48 or the book's height, and stops at the first one
    // that meets a tab.
    for (int y = 2; y < std::min(size.y, 48); y += 3) {
        int page = wxNOT_FOUND, from = 0;
        bool any = false;
        for (int x = 0; x <= size.x; ++x) {
            const int hit = x < size.x ? book->HitTest(wxPoint(x, y)) : wxNOT_FOUND;
            if (hit == page) continue;
            if (page != wxNOT_FOUND) {
                // One pixel high, because only this scan line is known to hit the tab; its width
                // is the full run of hits.
                wxRect r(from, y, x - from, 1);
                Line(out, "page", name, Clean(book->GetPageText(static_cast<size_t>(page))),
                     OnScreen(book, r), page == book->GetSelection() ? "selected" : "");
                any = true;
            }
            page = hit;
            from = x;
        }
        if (any) return;
    }
}

// What the user reads on a ribbon element: its text without the mnemonic, or
// its tooltip when it shows only a picture.
std::string ElementLabel(const CMFCRibbonBaseElement& e)
{
    std::string text;
    for (char c : std::string(e.GetText().GetString()))
        if (c != '&') text += c;
    // Trims spaces at both ends: " &Save as " has lost its mnemonic by now, first is 1, the last
    // letter is at 7, and 7 characters are kept. A text of spaces alone becomes empty and so falls
    // back to the tooltip.
    const size_t first = text.find_first_not_of(' ');
    text = first == std::string::npos ? ""
                                      : text.substr(first, text.find_last_not_of(' ') - first + 1);
    if (text.empty()) text = e.GetToolTipText().GetString();
    return Clean(wxString::FromUTF8(text));
}

void Ribbon(std::ostringstream& out, const WxFrameView& frame)
{
    wxRibbonBar* bar = frame.RibbonBar();
    if (!bar || !bar->IsShownOnScreen()) return;
    const wxRibbonPageTabInfoArray& tabs = RibbonTabs::Of(*bar);
    for (size_t i = 0; i < tabs.GetCount(); ++i) {
        const wxRibbonPageTabInfo& t = tabs.Item(i);
        // Skipped tabs still count in i, so a tab's reported name is its place among all tabs and
        // does not shift when another is hidden.
        if (!t.shown || !t.page) continue;
        Line(out, "tab", std::to_string(i), Clean(t.page->GetLabel()), OnScreen(bar, t.rect),
             t.active ? "active" : "");
    }
}

void Elements(std::ostringstream& out, const WxFrameView& frame, const CMFCRibbonBar& ribbon)
{
    for (CMFCRibbonBaseElement* e : ribbon.AllElements()) {
        const std::string id = std::to_string(e->GetID());
        const std::string text = ElementLabel(*e);
        // An element is looked up first as a button drawn by a button bar, which has no window of
        // its own and needs the bar's item rectangle, then as a real control. One with neither
        // gets no line.
        if (wxRibbonButtonBar* buttons = frame.ButtonBarOf(e)) {
            if (!buttons->IsShownOnScreen()) continue;
            const wxRect r = buttons->GetItemRect(frame.ButtonIdOf(e));
            if (r.IsEmpty()) continue;
            Line(out, "button", id, text, OnScreen(buttons, r),
                 frame.ButtonEnabled(e) ? "" : "disabled");
        } else if (wxWindow* w = frame.ControlOf(e)) {
            if (w->IsShownOnScreen()) Line(out, "field", id, text, Visible(w));
        }
    }
}

void Windows(std::ostringstream& out, wxWindow* w)
{
    // A hidden window ends the descent, so nothing below it is reported.
    if (!w->IsShownOnScreen()) return;
    const std::string name = Clean(w->GetName());
    // A ribbon page gets no line of its own, but its children are still walked below.
    if (auto* panel = dynamic_cast<wxRibbonPanel*>(w)) {
        Line(out, "panel", "", Clean(panel->GetLabel()), Visible(w),
             panel->IsMinimised() ? "folded" : "");
    } else if (!dynamic_cast<wxRibbonPage*>(w)) {
        // Fields show what they hold; other windows their label.
        wxString label = w->GetLabel();
        // These casts run in order and a later match overwrites the label, so a window that is
        // several of these types shows the last one's text.
        if (auto* text = dynamic_cast<wxTextEntry*>(w)) label = text->GetValue();
        if (auto* choice = dynamic_cast<wxChoice*>(w)) label = choice->GetStringSelection();
        if (auto* list = dynamic_cast<wxListBox*>(w)) label = list->GetStringSelection();
        std::string flags = w->IsEnabled() ? "" : "disabled";
        // Flags are joined by single spaces: a disabled, ticked box gives "disabled checked".
        if (w == wxWindow::FindFocus()) flags += flags.empty() ? "focused" : " focused";
        auto* check = dynamic_cast<wxCheckBox*>(w);
        auto* radio = dynamic_cast<wxRadioButton*>(w);
        if ((check && check->GetValue()) || (radio && radio->GetValue()))
            flags += flags.empty() ? "checked" : " checked";
        Line(out, "window", name, Clean(label), Visible(w), flags);
    }
    if (auto* list = dynamic_cast<wxListBox*>(w)) ListRows(out, list, name);
    if (auto* tree = dynamic_cast<wxTreeCtrl*>(w)) TreeItems(out, tree, name);
    for (const ShownItem& i : OwnerDrawnItems(w))
        Line(out, "item", name, Clean(wxString::FromUTF8(i.label.GetString())),
             OnScreen(w, wxRect(i.box.left, i.box.top, i.box.Width(), i.box.Height())),
             i.selected ? "selected" : "");
    if (auto* book = dynamic_cast<wxNotebook*>(w)) NotebookTabs(out, book, name);
    // Top-level children such as dialogs are left to the caller's loop over wxTopLevelWindows;
    // following them here would report them twice.
    for (wxWindow* child : w->GetChildren())
        if (!child->IsTopLevel()) Windows(out, child);
}

}  // namespace

std::string LayoutReportText(const WxFrameView* frame, const CFrameWnd* wnd)
{
    std::ostringstream out;
    for (wxWindow* top : wxTopLevelWindows) {
        if (!top->IsShownOnScreen()) continue;
        auto* tlw = dynamic_cast<wxTopLevelWindow*>(top);
        Line(out, "top", Clean(top->GetName()), Clean(tlw ? tlw->GetTitle() : top->GetLabel()),
             top->GetScreenRect(), tlw && tlw->IsActive() ? "active" : "");
        // The ribbon's parts follow their window's, as every window's do.
        if (frame && top == static_cast<wxWindow*>(frame->Frame())) {
            // Without a frame view the ribbon's tabs and elements are both left out; without wnd
            // or its ribbon only the elements are.
            Ribbon(out, *frame);
            if (wnd && wnd->Ribbon()) Elements(out, *frame, *wnd->Ribbon());
        }
        // Starts at the top-level window itself, so it gets a "window" line besides its "top"
        // line.
        Windows(out, top);
    }
    return out.str();
}

void LayoutReporter::Update(const WxFrameView* frame, const CFrameWnd* wnd)
{
    std::string text = LayoutReportText(frame, wnd);
    // m_last starts empty, so no file appears until some window shows.
    if (text == m_last) return;
    // Written beside the target and renamed over it, so a reader finds the old report or the new
    // one, not a half-written one. The inner scope closes the stream before the rename.
    const std::string part = m_path + ".part";
    {
        std::ofstream f(part, std::ios::binary | std::ios::trunc);
        f << text;
        if (!f) return;
    }
    std::error_code ec;
    std::filesystem::rename(part, m_path, ec);
    // Remembered only once the rename succeeded; after a failure m_last still differs and the next
    // call tries again.
    if (!ec) m_last = std::move(text);
}

void ReportLayoutWhileAlive(const WxFrameView* frame, const CFrameWnd* wnd,
                            std::weak_ptr<bool> alive)
{
    const char* path = std::getenv("TESSARIN_LAYOUT_REPORT");
    if (!path || !*path) return;
    auto reporter = std::make_shared<LayoutReporter>(path);
    // The handler sits on the application, which must already exist, and it shares ownership of
    // the reporter. It is not unbound when the frame goes, so each later idle event depends on the
    // check below.
    wxTheApp->Bind(wxEVT_IDLE, [reporter, frame, wnd, alive](wxIdleEvent& e) {
        e.Skip();
        // The order matters: alive is tested first because frame and wnd may be dangling once it
        // has expired. Here wnd must not be null, while frame may be.
        if (alive.lock() && wnd->IsWindow()) reporter->Update(frame, wnd);
    });
}

}  // namespace platform
