#pragma once
// Where a program's controls are on the screen, as text, for tests that drive
// the real program with synthetic input: they read the positions here and
// click there. One line per item, tab-separated:
//   kind  name  label  x y width height  flags
// kinds: "top" (a shown top-level window, label its title), "window" (a shown
// window: name is its control id when it has one, else its wx name), "tab",
// "panel", "button" and "field" of the ribbon (name the command id), "item" of
// a tree (a native one or one its control object draws) and "row" of a list (name the control's),
// "page" of a notebook. A field's label is what it holds. Each top-level window's line comes before
// the lines of what it holds. Coordinates are the screen's, clipped to
// what shows; what does not show is left out. Flags: "active", "selected",
// "disabled", "focused", "folded", "checked" (a ticked check box).
#include <memory>
#include <string>

class CFrameWnd;

namespace platform {

class WxFrameView;

// The report of every shown top-level window; the ribbon of the frame wnd is
// named through its view when there is one.
std::string LayoutReportText(const WxFrameView* frame, const CFrameWnd* wnd);

// Writes the report to path whenever it changed since the last call, on idle
// after the toolkit laid the windows out. The file is replaced whole.
class LayoutReporter {
public:
    explicit LayoutReporter(std::string path) : m_path(std::move(path)) {}
    void Update(const WxFrameView* frame, const CFrameWnd* wnd);

private:
    std::string m_path;
    std::string m_last;
};

// When the environment's TESSARIN_LAYOUT_REPORT names a file, keeps it up to
// date on every idle for as long as alive holds and the frame wnd is open.
void ReportLayoutWhileAlive(const WxFrameView* frame, const CFrameWnd* wnd,
                            std::weak_ptr<bool> alive);

}  // namespace platform
