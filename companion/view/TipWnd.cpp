/*
 * Keeps one tip's text, size, place and colours, and passes them to the host if there is one.
 * SetTipText only measures and stores, so new text reaches the host at the next Show, or at a
 * MoveTo while the tip is visible. Hide drops the placement, and Show then does nothing until
 * MoveTo is called again.
 */
#include "companion/view/TipWnd.h"

#include "companion/view/ViewHost.h"

namespace {
// The system's info-tip text colour and the selection's text colour.
constexpr COLORREF kInfoText = RGB(0, 0, 0);
constexpr COLORREF kHighlightText = RGB(255, 255, 255);
}  // namespace

void CTipWnd::SetTipText(const CString& text)
{
    CString t = !entry.IsEmpty() ? entry : fixed ? value : text;
    t.TrimRight();
    shownText = t;
    // Without a host the size is estimated: three characters give 27 by 20, then 33 by 26 with the
    // margins.
    const CSize extent = host ? host->TipTextExtent(t) : CSize(9 * t.GetLength(), 20);
    size = CSize(extent.cx + 6, extent.cy + 6);
}

void CTipWnd::MoveTo(int x, int y)
{
    position = CPoint(x, y);
    placed = true;
    if (visible) Show();
}

void CTipWnd::Hide()
{
    if (!placed) return;
    placed = false;
    visible = false;
    if (host) host->HideTip(index);
}

void CTipWnd::Show()
{
    if (!placed) return;
    visible = true;
    if (host)
        host->ShowTip(index, CRect(position, size), shownText, TextColour(), TextBackground());
}

COLORREF CTipWnd::TextColour() const
{
    return highlight ? kHighlightText : kInfoText;
}

COLORREF CTipWnd::TextBackground() const
{
    if (highlight) return fixed ? RGB(176, 0, 128) : RGB(0, 0, 144);
    return fixed ? RGB(255, 160, 160) : RGB(255, 255, 255);
}
