#pragma once
// Drawing recorded operations with wx, and the wx window of an owner-drawn
// control: it paints what its control object records and passes the mouse,
// keys, focus and size on to it as window messages.
#include <functional>
#include <vector>

#include <wx/window.h>

#include "platform/ui/DC.h"
#include "platform/ui/ShownItems.h"

class CWnd;

class wxDC;

namespace platform {

// The toolkit's system colours, for SetSysColors.
COLORREF WxSysColor(int index, COLORREF fallback);
// A line of text in a logical font, as wx draws it (for SetTextMeasure).
CSize WxMeasureText(const CString& face, int height, int weight, bool italic, const CString& text);
// The context's text metrics from the wx DC's current font.
void MeasureInto(wxDC& dc, CDC& cdc);
// win (may be null) lends the native look to check boxes and focus outlines.
void RenderDrawOps(wxDC& dc, const std::vector<DrawOp>& ops, wxWindow* win = nullptr);

// A painter that draws instead of the control object; false leaves it to it.
using AreaPainter = std::function<bool(wxDC&, const wxSize&)>;
// The window of an owner-drawn control id of wnd.
wxWindow* MakeOwnerDrawnWindow(wxWindow* parent, CWnd& wnd, int id, const wxSize& size, long border,
                               AreaPainter painter);
bool IsOwnerDrawnWindow(const wxWindow* w);
// The items the window's control object shows of its own; none when it shows
// none or has gone.
std::vector<ShownItem> OwnerDrawnItems(const wxWindow* w);
// From now on the window forwards nothing to its dialog object, which may be
// freed before the toolkit deletes the window.
void DetachOwnerDrawnWindow(wxWindow* w);
// After the control's state changed: repaint, and take or give back the mouse.
void SyncOwnerDrawnWindow(wxWindow* w, CWnd& wnd, int id);

}  // namespace platform
