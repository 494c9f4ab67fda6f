/*
 * Drawing here paints nothing: each draw call appends a DrawOp to m_ops, in call order, for
 * something else to replay. Colours, font and background mode are copied into the op at the time
 * of the call, so they must be set before the draw they are meant for. Text sizes and system
 * colours come from built-in approximations unless a hook is installed through SetTextMeasure or
 * SetSysColors. DrawText and GetTextExtent both reach MeasureText when a font is selected and fall
 * back on the context's fixed cell size otherwise.
 */
#include "platform/ui/DC.h"

#include <algorithm>

namespace platform {

namespace {
SysColorFn g_sysColors = nullptr;
TextMeasureFn g_measure = nullptr;
}  // namespace

// Returns the previous hook so that a caller can put it back; null returns to the built-in
// colours.
SysColorFn SetSysColors(SysColorFn fn)
{
    return std::exchange(g_sysColors, fn);
}

TextMeasureFn SetTextMeasure(TextMeasureFn fn)
{
    return std::exchange(g_measure, fn);
}

CSize MeasureText(const CString& face, int height, int weight, bool italic, const CString& text)
{
    if (g_measure) return g_measure(face, height, weight, italic, text);
    // A negative height is the em size itself, a positive one a cell height of which four fifths
    // is em, and 0 means an em of 12. Height -12 gives 7 wide characters (8 from weight 700) and a
    // 15 high line; height 20 gives em 16, width 9 and height 20.
    const int em = height < 0 ? -height : height > 0 ? height * 4 / 5 : 12;
    const int cw = std::max(1, (em * 11 + 10) / 20) + (weight >= 700 ? 1 : 0);
    return CSize(text.GetLength() * cw, (em * 5 + 3) / 4);
}

// Drops the mnemonic markers: "&File" gives "File", "A&&B" gives "A&B", and a lone '&' at the end
// vanishes. With DT_NOPREFIX the text comes back unchanged.
CString DisplayedText(const CString& text, UINT format)
{
    if (format & DT_NOPREFIX) return text;
    CString shown;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] == '&') {
            if (i + 1 < text.GetLength() && text[i + 1] == '&') shown += '&';
            ++i;
            if (i < text.GetLength() && text[i] != '&') shown += text[i];
            continue;
        }
        shown += text[i];
    }
    return shown;
}

}  // namespace platform

COLORREF GetSysColor(int index)
{
    COLORREF c = 0;
    switch (index) {
        case COLOR_WINDOW:
        case COLOR_HIGHLIGHTTEXT:
        case COLOR_BTNHIGHLIGHT:
            c = RGB(255, 255, 255);
            break;
        case COLOR_HIGHLIGHT:
            c = RGB(0, 120, 215);
            break;
        case COLOR_BTNFACE:
            c = RGB(240, 240, 240);
            break;
        case COLOR_BTNSHADOW:
            c = RGB(160, 160, 160);
            break;
        case COLOR_GRAYTEXT:
            c = RGB(109, 109, 109);
            break;
        case COLOR_INACTIVECAPTIONTEXT:
            c = RGB(212, 208, 200);
            break;
        case COLOR_3DDKSHADOW:
            c = RGB(105, 105, 105);
            break;
        case COLOR_3DLIGHT:
            c = RGB(227, 227, 227);
            break;
        case COLOR_HOTLIGHT:
            c = RGB(0, 102, 204);
            break;
        default:
            c = 0;  // the text colours
            break;
    }
    // The hook receives the built-in colour too, so it can override some indices and return c for
    // the rest.
    return platform::g_sysColors ? platform::g_sysColors(index, c) : c;
}

int GetSystemMetrics(int index)
{
    switch (index) {
        case SM_CXBORDER:
        case SM_CYBORDER:
            return 1;
        case SM_CXICON:
        case SM_CYICON:
            return 32;
        case SM_CXDRAG:
        case SM_CYDRAG:
            return 4;
        default:
            return 0;
    }
}

using platform::DrawOp;

void CDC::FillSolidRect(const CRect& r, COLORREF c)
{
    DrawOp op;
    op.kind = DrawOp::FillRect;
    op.rect = r;
    op.colour = c;
    m_ops.push_back(op);
}

void CDC::FrameRect(const CRect& r, COLORREF c)
{
    DrawOp op;
    op.kind = DrawOp::FrameRect;
    op.rect = r;
    op.colour = c;
    m_ops.push_back(op);
}

void CDC::LineTo(int x, int y)
{
    DrawOp op;
    op.kind = DrawOp::Line;
    // The rect holds the start and end points, not an area, so right may be less than left.
    op.rect = CRect(m_at.x, m_at.y, x, y);
    op.colour = m_penColour;
    m_ops.push_back(op);
    m_at = CPoint(x, y);
}

// Records the text raw, '&' markers included, with the format beside it. The result is the text
// height, counting only explicit line breaks and not wrapping: "a\nb" is two lines, or one with
// DT_SINGLELINE.
int CDC::DrawText(const CString& text, const CRect& r, UINT format)
{
    DrawOp op;
    op.kind = DrawOp::Text;
    op.rect = r;
    op.text = text;
    op.format = format;
    op.colour = m_textColour;
    op.back = m_backColour;
    op.opaque = m_bkMode == OPAQUE;
    op.weight = m_weight;
    op.italic = m_italic;
    if (m_font) {
        op.hasFont = true;
        op.face = m_logFont.lfFaceName;
        op.fontHeight = m_logFont.lfHeight;
    }
    m_ops.push_back(op);
    int lines = 1;
    if (!(format & DT_SINGLELINE))
        for (int i = 0; i < text.GetLength(); ++i) lines += text[i] == '\n';
    return lines * (m_font ? GetTextExtent("Ag").cy : m_textHeight);
}

// The font's LOGFONT is copied, so later changes to the font show only after it is selected again.
// Null, or a font that yields no LOGFONT, brings back the default text settings.
const CFont* CDC::SelectObject(const CFont* font)
{
    const CFont* old = m_font;
    LOGFONT lf;
    if (font && font->GetLogFont(&lf)) {
        m_font = font;
        m_logFont = lf;
        m_weight = lf.lfWeight;
        m_italic = lf.lfItalic != 0;
    } else {
        m_font = nullptr;
        m_weight = FW_NORMAL;
        m_italic = false;
    }
    return old;
}

void CDC::DrawFocusRect(const CRect& r)
{
    DrawOp op;
    op.kind = DrawOp::FocusRect;
    op.rect = r;
    m_ops.push_back(op);
}

void CDC::DrawEdge(const CRect& r, UINT edge, UINT flags)
{
    DrawOp op;
    op.kind = DrawOp::Edge;
    op.rect = r;
    op.style = edge;
    op.format = flags;
    m_ops.push_back(op);
}

// The control type is ignored; the op is a check box whatever is passed.
void CDC::DrawFrameControl(const CRect& r, UINT, UINT state)
{
    DrawOp op;
    op.kind = DrawOp::CheckBox;
    op.rect = r;
    op.style = state;
    m_ops.push_back(op);
}

void CDC::DrawImage(const void* imageList, int index, const CRect& r, UINT style, COLORREF blend)
{
    DrawOp op;
    op.kind = DrawOp::Image;
    op.rect = r;
    // Only the address is kept, so the image list must outlive the recorded op.
    op.imageList = imageList;
    op.image = index;
    op.style = style;
    op.back = blend;
    m_ops.push_back(op);
}

void CDC::BitBlt(int x, int y, int w, int h, const std::shared_ptr<const platform::Pixels>& bitmap,
                 int sx, int sy)
{
    if (!bitmap) return;
    // What lies outside the bitmap is not drawn.
    if (sx < 0) x -= sx, w += sx, sx = 0;
    // The destination moves by the amount cut off, keeping the remaining pixels in place: y 10, h
    // 20, sy -5 become y 15, h 15, sy 0. sy is cleared last because both adjustments read it.
    if (sy < 0) y -= sy, h += sy, sy = 0;
    w = std::min(w, bitmap->width - sx);
    h = std::min(h, bitmap->height - sy);
    if (w <= 0 || h <= 0) return;
    StretchBlt(x, y, w, h, bitmap, sx, sy, w, h);
}

// Zero or negative sizes record nothing, so mirroring is not available. Unlike BitBlt, the source
// rectangle is not clipped to the bitmap. The op shares ownership of the pixels.
void CDC::StretchBlt(int x, int y, int w, int h,
                     const std::shared_ptr<const platform::Pixels>& bitmap, int sx, int sy, int sw,
                     int sh, UINT style)
{
    if (!bitmap || w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return;
    DrawOp op;
    op.kind = DrawOp::Bitmap;
    op.rect = CRect(x, y, x + w, y + h);
    op.source = CRect(sx, sy, sx + sw, sy + sh);
    op.bitmap = bitmap;
    op.style = style;
    m_ops.push_back(op);
}

void CDC::DrawGraphics(std::shared_ptr<const platform::Graphics> graphics)
{
    if (!graphics) return;
    DrawOp op;
    op.kind = DrawOp::Graphics;
    op.graphics = std::move(graphics);
    m_ops.push_back(op);
}

CSize CDC::GetTextExtent(const CString& text) const
{
    if (m_font)
        return platform::MeasureText(m_logFont.lfFaceName, m_logFont.lfHeight, m_weight, m_italic,
                                     text);
    return CSize(text.GetLength() * m_charWidth, m_textHeight);
}

// Clipping is itself an op and affects no other call here, so its place in the sequence matters
// and each push needs a matching PopClip.
void CDC::PushClip(const CRect& r)
{
    DrawOp op;
    op.kind = DrawOp::ClipPush;
    op.rect = r;
    m_ops.push_back(op);
}

void CDC::PopClip()
{
    DrawOp op;
    op.kind = DrawOp::ClipPop;
    m_ops.push_back(op);
}
