/*
 * Shows a value in a balloon-shaped popup beside an anchor rectangle. CreateTip makes the popup
 * and sizes it from a sample text, Relayout repeats the sizing for a changed anchor, and SetValue
 * then stores the real text, aims the pointer and can show the result. LayoutWindow records which
 * side of the anchor the balloon is on, and Balloon turns those rectangles into one path used for
 * both the window's shape and its painting. SetValue reads the rectangles, so it has to follow
 * each layout.
 */
#include "main/controls/TipWnd.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/ScreenInput.h"

using platform::PointF;
using platform::RectF;
using platform::SizeF;

CTipWnd::CTipWnd() = default;

CTipWnd::~CTipWnd()
{
    CTipWnd::DestroyWindow();
}

platform::FontSpec CTipWnd::Font(float dpiY) const
{
    return {m_FontFamily, m_FontSize * dpiY / 72.0f, 0};
}

// Widens by one line height a round until the text fits on one line: from 40 with a line height of
// 16, a text 70 wide is tried at 40, 56 and 72. A single line gets 1.5 line heights, here 24.
SizeF CTipWnd::MeasureText(float startWidth, const CString& text, int lines, float maxWidth) const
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
        w = std::min(w + fh, std::max(maxWidth, startWidth));
    }
    const float h = lay.lines == 1 ? 1.5f * fh : lines * 1.1f * lay.size.Height;
    return {std::max(w, startWidth), h};
}

void CTipWnd::LayoutWindow(const CRect& a, const CString& measure, int lines)
{
    const CRect work = platform::CurrentScreenInput().WorkArea();
    const SizeF size = MeasureText(static_cast<float>(a.Width()), measure, lines,
                                   static_cast<float>(work.Width()));
    const int W = static_cast<int>(std::ceil(size.Width + 0.5f));
    const int H = static_cast<int>(std::ceil(size.Height + 0.5f));

    int left = a.left, right = left + W + 1;
    if (right > work.right) right = a.right, left = right - W - 1;
    m_bPointerBelow = true;
    int top = a.top - H - kGap, bottom = a.top + (a.bottom - a.top) / 2;
    // With no room above, the balloon moves under the anchor. Either way the window reaches to the
    // anchor's middle, so the pointer can overlap it.
    if (top < work.top) {
        m_bPointerBelow = false;
        top = a.top + (a.bottom - a.top) / 2;
        bottom = a.bottom + H + kGap;
    }
    m_ClientRect = {0, 0, static_cast<float>(right - left), static_cast<float>(bottom - top)};
    if (m_bPointerBelow)
        m_TextRect = {0, 0, m_ClientRect.Width, size.Height};
    else
        m_TextRect = {0, m_ClientRect.Height - size.Height, m_ClientRect.Width, size.Height};
    m_WindowRect = CRect(left, top, right + 1, bottom + 1);
    if (m_popup) {
        m_popup->Place(m_WindowRect);
        m_popup->SetShape(Balloon());
    }
}

BOOL CTipWnd::CreateTip(const CRect& anchor, const CString& measure, int lines)
{
    if (m_hWnd) return FALSE;
    m_popup = platform::CreatePopup([this](platform::Graphics& g) { Paint(g); });
    if (!m_popup) return FALSE;
    // The object's own address marks that the popup exists; a second CreateTip fails until
    // DestroyWindow clears it.
    m_hWnd = this;
    LayoutWindow(anchor, measure, lines);
    return TRUE;
}

bool CTipWnd::Relayout(const CRect& anchor, const CString& measure, int lines)
{
    if (!m_hWnd) return false;
    LayoutWindow(anchor, measure, lines);
    return true;
}

void CTipWnd::SetValue(const CString& value, float x, bool show)
{
    m_Value = value;
    // The pointer's tip lies on the client edge facing the anchor; x is in client coordinates.
    m_Apex = {x, m_bPointerBelow ? m_ClientRect.GetBottom() : m_ClientRect.Y};
    if (!m_popup) return;
    m_popup->SetShape(Balloon());
    if (show) {
        m_popup->Refresh();
        m_popup->Show(true);
    }
}

BOOL CTipWnd::DestroyWindow()
{
    if (!m_hWnd) return FALSE;
    m_popup.reset();
    m_hWnd = nullptr;
    return TRUE;
}

platform::GraphicsPath CTipWnd::Balloon() const
{
    platform::GraphicsPath path;
    path.AddRoundedRect(m_TextRect, 5);
    const float edge = m_bPointerBelow ? m_TextRect.GetBottom() : m_TextRect.Y;
    const float cx = m_ClientRect.X, cw = m_ClientRect.Width;
    // The pointer's base is 4% of the width: 96 to 104 in a client 200 wide.
    path.AddLines({{cx + 0.48f * cw, edge}, m_Apex, {cx + 0.52f * cw, edge}});
    path.CloseFigure();
    return path;
}

void CTipWnd::Paint(platform::Graphics& g) const
{
    g.Clear(kColourKey);
    const platform::GraphicsPath balloon = Balloon();
    g.DrawPath(platform::Pen{0xFF000000, 1}, balloon);
    platform::Brush fill;
    fill.colour = kFill;
    g.FillPath(fill, balloon);
    const platform::FontSpec font = Font(g.GetDpiY());
    const float fh = g.FontHeight(font);
    RectF line{m_TextRect.X, m_TextRect.Y, m_TextRect.Width, 1.5f * fh};
    if (!m_Caption.IsEmpty()) {
        g.DrawString(m_Caption, font, line, {}, 0xFF000000);
        // One font height down, not 1.5: at 16 the caption has 0 to 24 and the value 16 to 40.
        line.Y += fh;
    }
    g.DrawString("Val = " + m_Value, font, line, {}, 0xFF000000);
}
