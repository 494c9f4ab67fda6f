/*
 * Sizes, places and paints a popup balloon that points at a spot on an anchor bar. CreateTip makes
 * the popup and lays it out; SetValue then sets the arrow from that layout and shows it. Every
 * change of layout or arrow also renews the popup's shape, taken from the same Balloon path that
 * Paint fills. After a Relayout the arrow is stale until SetValue runs again.
 */
#include "companion/controls/SlideTipWnd.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/ScreenInput.h"

using platform::PointF;
using platform::RectF;
using platform::SizeF;

namespace SliderGdi {

SlideTipWnd::SlideTipWnd() = default;

SlideTipWnd::~SlideTipWnd()
{
    // The qualified name makes plain that this class's own version runs, as virtual calls in a
    // destructor go no further down.
    SlideTipWnd::DestroyWindow();
}

platform::FontSpec SlideTipWnd::Font(float dpiY) const
{
    // Points become pixels at 72 points to the inch: 8 points at 96 dpi are about 10.7 pixels.
    return {m_strFontName, m_fFontSize * dpiY / 72.0f, 0};
}

SizeF SlideTipWnd::MeasureText(float startWidth, const CString& text, int lines,
                               float maxWidth) const
{
    const platform::FontSpec font = Font();
    const float fh = platform::CurrentTextMeasurer().LineHeight(font);
    float w = startWidth;
    platform::TextLayout lay;
    for (;;) {
        lay = platform::MeasureText(text, font, {0, 0, w, lines * 1.5f * fh});
        const bool oneLine =
            lay.fitted == text.GetLength() && lay.lines == 1 && lay.size.Width <= w;
        // A text that never fills one line (a line break in it) stops at
        // the screen's width instead of widening for ever.
        if (oneLine || w >= maxWidth || fh <= 0) break;
        // The last step is capped at the limit, so the test above is sure to end the loop.
        w = std::min(w + fh, std::max(maxWidth, startWidth));
    }
    const float h = lay.lines == 1 ? 1.5f * fh : lines * 1.1f * lay.size.Height;
    return {std::max(w, startWidth), h};
}

// The window reaches from the text block to the bar's middle, which leaves room for the arrow over
// the bar. For a bar from 100 to 120 and H = 30 it spans 65 to 110. For a bar from 10 to 30 the
// top would be -25, so on a screen starting at 0 it flips below and spans 20 to 65.
void SlideTipWnd::LayoutWindow(const CRect& a, const CString& measure, int lines)
{
    const CRect work = platform::CurrentScreenInput().WorkArea();
    const SizeF size = MeasureText(static_cast<float>(a.Width()), measure, lines,
                                   static_cast<float>(work.Width()));
    const int W = static_cast<int>(std::ceil(size.Width + 0.5f));
    const int H = static_cast<int>(std::ceil(size.Height + 0.5f));

    int left = a.left, right = left + W + 1;
    // Past the screen's right edge the balloon lines up with the bar's right end; right must be
    // set first, as left is worked out from it.
    if (right > work.right) right = a.right, left = right - W - 1;
    m_bAbove = true;
    int top = a.top - H - kGap, bottom = a.top + (a.bottom - a.top) / 2;
    if (top < work.top) {
        m_bAbove = false;
        top = a.top + (a.bottom - a.top) / 2;
        bottom = a.bottom + H + kGap;
    }
    m_rcClient = {0, 0, static_cast<float>(right - left), static_cast<float>(bottom - top)};
    if (m_bAbove)
        m_rcText = {0, 0, m_rcClient.Width, size.Height};
    else
        m_rcText = {0, m_rcClient.Height - size.Height, m_rcClient.Width, size.Height};
    m_WindowRect = CRect(left, top, right + 1, bottom + 1);
    if (m_popup) {
        m_popup->Place(m_WindowRect);
        m_popup->SetShape(Balloon());
    }
}

BOOL SlideTipWnd::CreateTip(const CRect& anchor, const CString& measure, int lines)
{
    if (m_hWnd) return FALSE;
    // The callback holds this object's address; the popup is owned here and goes in DestroyWindow,
    // before the object does.
    m_popup = platform::CreatePopup([this](platform::Graphics& g) { Paint(g); });
    if (!m_popup) return FALSE;
    // m_hWnd only marks the tip as alive here: CreateTip, Relayout and DestroyWindow test it.
    m_hWnd = this;
    // Comes after the popup is made, since LayoutWindow places and shapes it only if it exists.
    LayoutWindow(anchor, measure, lines);
    return TRUE;
}

bool SlideTipWnd::Relayout(const CRect& anchor, const CString& measure, int lines)
{
    if (!m_hWnd) return false;
    LayoutWindow(anchor, measure, lines);
    return true;
}

void SlideTipWnd::SetValue(const CString& value, float x, bool show)
{
    m_strValue = value;
    // The arrow ends on the client edge away from the text block: the bottom when the tip is
    // above, the top when it is below.
    m_ptArrow = {x, m_bAbove ? m_rcClient.GetBottom() : m_rcClient.Y};
    if (!m_popup) return;
    m_popup->SetShape(Balloon());
    if (show) {
        m_popup->Refresh();
        m_popup->Show(true);
    }
}

BOOL SlideTipWnd::DestroyWindow()
{
    if (!m_hWnd) return FALSE;
    m_popup.reset();
    m_hWnd = nullptr;
    return TRUE;
}

platform::GraphicsPath SlideTipWnd::Balloon() const
{
    platform::GraphicsPath path;
    path.AddRoundedRect(m_rcText, 5);
    const float edge = m_bAbove ? m_rcText.GetBottom() : m_rcText.Y;
    const float cx = m_rcClient.X, cw = m_rcClient.Width;
    // The arrow's base is the middle 4% of the width: from 96 to 104 on a 200 pixel balloon.
    path.AddLines({{cx + 0.48f * cw, edge}, m_ptArrow, {cx + 0.52f * cw, edge}});
    path.CloseFigure();
    return path;
}

void SlideTipWnd::Paint(platform::Graphics& g) const
{
    g.Clear(kColourKey);
    const platform::GraphicsPath balloon = Balloon();
    g.DrawPath(platform::Pen{0xFF000000, 1}, balloon);
    platform::Brush fill;
    fill.colour = kFill;
    g.FillPath(fill, balloon);
    const platform::FontSpec font = Font(g.GetDpiY());
    const float fh = g.FontHeight(font);
    RectF line{m_rcText.X, m_rcText.Y, m_rcText.Width, 1.5f * fh};
    if (!m_strCaption.IsEmpty()) {
        g.DrawString(m_strCaption, font, line, {}, 0xFF000000);
        line.Y += fh;
    }
    g.DrawString("Val = " + m_strValue, font, line, {}, 0xFF000000);
}

}  // namespace SliderGdi
