/*
 * Draws a button from up to three bitmap resources. DrawItem picks the bitmap for the state, works
 * out where it and the focus rectangle go, then paints the edge, the bitmap and the focus
 * rectangle in that order, so that each lies over the one before. Alignment is not stored in a
 * field: the setters write it into the window style and DrawItem reads it back on the next paint.
 * It has no effect while m_bStretch is set.
 */
#include "main/controls/ImageButton.h"

#include <algorithm>

#include "main/controls/BitmapResource.h"

CImageButton::CImageButton(UINT normal, UINT pressed, UINT disabled, BOOL stretch)
    : m_bStretch(stretch), m_nNormalID(normal), m_nPressedID(pressed), m_nDisabledID(disabled)
{
}

DWORD CImageButton::SetAlign(DWORD mask, DWORD align)
{
    // Read before ModifyStyle so that the caller gets the earlier bits. Masking align keeps a
    // stray bit from changing the rest of the style.
    const DWORD old = GetStyle() & mask;
    ModifyStyle(mask, align & mask);
    Invalidate(TRUE);
    return old;
}

DWORD CImageButton::SetHorizontalAlign(DWORD align)
{
    return SetAlign(BS_CENTER, align);
}

DWORD CImageButton::SetVerticalAlign(DWORD align)
{
    return SetAlign(BS_VCENTER, align);
}

CSize CImageButton::PreferredSize() const
{
    // The normal bitmap inside the edge and the focus rectangle.
    auto bmp = m_nNormalID ? tessarin::LoadBitmapResource(m_nNormalID) : nullptr;
    // With no normal bitmap, or one that does not load, the size is a default CSize without the
    // margin.
    if (!bmp) return CSize();
    return CSize(bmp->width + 8, bmp->height + 8);
}

namespace {
// Where an unstretched bitmap goes along one axis: the focus rectangle's
// start, the bitmap's and the first source pixel.
struct Place {
    int focus, dest, source;
};
// Positions count from the item's edge, while face is the length inside the frame. With face 100,
// bitmap 40 and border 1, the far side gives focus 60 and dest 61, and the centre gives 31 and 32.
// A bitmap too long for the face starts at the near side and loses its first pixels instead: face
// 20 and bitmap 50 give source 30 at the far side, 15 in the centre.
Place PlaceAxis(DWORD bits, DWORD nearBit, DWORD farBit, int face, int bitmap, int border)
{
    Place p{2 * border, 3 * border, 0};
    if (bits == nearBit) return p;
    if (bits == farBit) {
        p.focus = face - bitmap;
        if (p.focus < 2 * border) p.focus = 2 * border, p.source = bitmap - face;
    } else {
        p.focus = (face - bitmap) / 2 + border;
        if (p.focus < 2 * border) p.focus = 2 * border, p.source = (bitmap - face) / 2;
    }
    p.dest = p.focus + border;
    return p;
}
}  // namespace

void CImageButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    const UINT state = lpDrawItemStruct->itemState;
    const int cx = GetSystemMetrics(SM_CXBORDER), cy = GetSystemMetrics(SM_CYBORDER);
    CRect item;
    static_cast<RECT&>(item) = lpDrawItemStruct->rcItem;
    CRect face = item;
    face.DeflateRect(2 * cx, 2 * cy);
    const int w = face.Width(), h = face.Height();

    const bool selected = (state & ODS_SELECTED) != 0;
    const bool disabled = (state & (ODS_GRAYED | ODS_DISABLED)) != 0;
    UINT id = m_nNormalID;
    bool dither = false;
    // Pressed is tested first, so a button that is both pressed and disabled is not dithered.
    if (selected) {
        if (m_nPressedID) id = m_nPressedID;
    } else if (disabled) {
        if (m_nDisabledID)
            id = m_nDisabledID;
        else
            dither = true;
    }
    // Without a bitmap both sizes stay 0, and just the edge and any focus rectangle are drawn.
    std::shared_ptr<platform::Pixels> bmp = id ? tessarin::LoadBitmapResource(id) : nullptr;
    const int bw = bmp ? bmp->width : 0, bh = bmp ? bmp->height : 0;

    CPoint dest, focusAt, source;
    CSize size(bw, bh);
    if (m_bStretch) {
        size = CSize(w - cx, h - cy);
        dest = CPoint(3 * cx, 3 * cy);
        focusAt = CPoint(2 * cx, 2 * cy);
    } else {
        const DWORD style = GetStyle();
        // BS_CENTER is BS_LEFT and BS_RIGHT together, and BS_VCENTER is BS_TOP and BS_BOTTOM, so
        // each serves as the mask of its axis. A style with neither bit set is centred.
        const Place x = PlaceAxis(style & BS_CENTER, BS_LEFT, BS_RIGHT, w, bw, cx);
        const Place y = PlaceAxis(style & BS_VCENTER, BS_TOP, BS_BOTTOM, h, bh, cy);
        dest = CPoint(x.dest, y.dest);
        focusAt = CPoint(x.focus, y.focus);
        source = CPoint(x.source, y.source);
    }
    CRect focus(focusAt.x, focusAt.y, focusAt.x + 2 * cx + size.cx, focusAt.y + 2 * cy + size.cy);

    dc->DrawEdge(item, selected ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_SOFT);
    const CPoint press = selected ? CPoint(cx, cy) : CPoint(0, 0);
    // What the face leaves for the bitmap, measured from where it sat unpressed.
    const int roomX = w - press.x - dest.x, roomY = h - press.y - dest.y;
    // Shifted only after the room is computed, which already subtracts the press offset; the other
    // order would count it twice.
    dest.Offset(press.x, press.y);
    focus.OffsetRect(press.x, press.y);

    if (bmp) {
        if (dither) {
            const COLORREF faceColour = GetSysColor(COLOR_BTNFACE);
            // A checkerboard of face colour: even rows start at column 0, odd rows at column 1.
            // The bound matters for odd widths: at width 5, row 1 would otherwise reach column 5.
            for (int j = 0; j < bh; ++j)
                for (int i = 0; i < bw; i += 2)
                    if (i + j % 2 < bw) bmp->SetColour(i + j % 2, j, faceColour);
        }
        if (m_bStretch)
            dc->StretchBlt(dest.x, dest.y, size.cx, size.cy, bmp, source.x, source.y, bw - source.x,
                           bh - source.y);
        else
            dc->BitBlt(dest.x, dest.y, std::min(size.cx, roomX), std::min(size.cy, roomY), bmp,
                       source.x, source.y);
    }
    if (state & ODS_FOCUS) dc->DrawFocusRect(focus);
}
