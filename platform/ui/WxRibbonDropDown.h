#pragma once
// A ribbon page that folds its panels in the category's order only as far as
// the bar needs; a ribbon panel that has folded to its button, and the
// drop-down that shows the whole panel when the button is clicked. The toolkit's own drop-down
// measures a folded panel without its hidden controls (an empty strip from
// the second time on) and closes as soon as a field inside it takes the
// focus; this one keeps the controls' size, lets its edits take typed text
// and closes on Escape, a click outside it or a command.
#include <functional>
#include <vector>

#include <wx/event.h>
#include <wx/eventfilter.h>
#include <wx/ribbon/page.h>
#include <wx/ribbon/panel.h>

class wxFrame;
class wxPanel;

namespace platform {

class WxRibbonPanel : public wxRibbonPanel {
public:
    WxRibbonPanel(wxWindow* parent, const wxString& label) : wxRibbonPanel(parent, wxID_ANY, label)
    {
    }
    // Measures with the controls a fold has hidden, so the panel never comes
    // back narrower than its controls.
    bool Realize() override;
    // Its size with every control shown, and folded to its button, as the
    // last measuring found them.
    wxSize WholeSize() const { return m_whole; }
    wxSize FoldedSize() const { return m_folded; }

private:
    wxSize m_whole, m_folded;
};

// The toolkit grows folded panels narrowest first and stops at the first one
// whose whole form does not fit, so one wide panel early in that order keeps
// every later one folded however much room the bar has left. This page
// starts from every panel whole and folds them one by one in its fold order
// until the row fits, then unfolds again whatever the room left holds.
class WxRibbonPage : public wxRibbonPage {
public:
    // foldOrder: panel indices, the first to fold first; panels it does not
    // name fold after them, right to left.
    WxRibbonPage(wxRibbonBar* bar, const wxString& label, std::vector<int> foldOrder);
    bool Realize() override;
    bool Layout() override;

private:
    // Sizes the panels for the page's width; false when even every panel
    // folded does not fit (the toolkit's scrolling takes over).
    bool FoldToFit();

    std::vector<int> m_foldOrder;
};

class WxRibbonDropDown : public wxEventFilter {
public:
    // Opens below the folded panel; closing is the owner's (onClose asks it).
    WxRibbonDropDown(wxWindow* owner, WxRibbonPanel* panel, std::function<void()> onClose);
    // The controls go back to their panel, which folds again.
    ~WxRibbonDropDown() override;
    WxRibbonDropDown(const WxRibbonDropDown&) = delete;
    WxRibbonDropDown& operator=(const WxRibbonDropDown&) = delete;

    WxRibbonPanel* Panel() const { return m_panel; }
    wxFrame* Window() const { return m_window; }
    // Whether a window lies in the drop-down.
    bool Holds(const wxWindow* w) const;

    int FilterEvent(wxEvent& event) override;

private:
    void RequestClose();

    WxRibbonPanel* m_panel;
    wxFrame* m_window = nullptr;
    wxPanel* m_host = nullptr;
    std::vector<wxWindow*> m_moved;
    std::function<void()> m_onClose;
    bool m_closing = false;
};

}  // namespace platform
