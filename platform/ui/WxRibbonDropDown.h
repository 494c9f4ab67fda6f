#pragma once
// A ribbon panel that has folded to its button, and the drop-down that shows
// the whole panel when the button is clicked. The toolkit's own drop-down
// measures a folded panel without its hidden controls (an empty strip from
// the second time on) and closes as soon as a field inside it takes the
// focus; this one keeps the controls' size, lets its edits take typed text
// and closes on Escape, a click outside it or a command.
#include <functional>
#include <vector>

#include <wx/event.h>
#include <wx/eventfilter.h>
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
