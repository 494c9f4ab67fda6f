/*
 * Keeps a button's check state and two keyed bitmaps, and paints the button from them. One shared
 * source supplies the bitmaps, so SetBitmapSource has to come before SetBitmaps, and SetBitmaps
 * before SizeToContent. While attached, the control's own state holds the check value and m_nCheck
 * is a copy; a click flips it through SetCheck, and DrawItem reads it back through GetCheck.
 */
#include "platform/ui/ButtonST.h"

#include "platform/ui/DrawItem.h"

namespace {
CButtonST::BitmapSource& Source()
{
    static CButtonST::BitmapSource source;
    return source;
}

// A copy with the colour's pixels made fully transparent.
std::shared_ptr<const platform::Pixels> Keyed(const std::shared_ptr<const platform::Pixels>& p,
                                              COLORREF key)
{
    if (!p) return nullptr;
    // Copied because the source's pixels are shared and const; other holders must not see the
    // keyed alpha.
    auto out = std::make_shared<platform::Pixels>(*p);
    for (int y = 0; y < out->height; ++y)
        for (int x = 0; x < out->width; ++x)
            if (out->Colour(x, y) == key) out->At(x, y)[3] = 0;
    return out;
}
}  // namespace

BEGIN_MESSAGE_MAP(CButtonST, COwnerDrawButton)
ON_CONTROL_REFLECT_EX(BN_CLICKED, &CButtonST::OnClicked)
END_MESSAGE_MAP()

void CButtonST::SetBitmapSource(BitmapSource source)
{
    Source() = std::move(source);
}

void CButtonST::SetButtonStyle(UINT style, BOOL redraw)
{
    // The type is one value, not a set of flags, so it is masked out before comparing; BS_PUSHLIKE
    // and the like drop away.
    const UINT type = style & BS_TYPEMASK;
    m_bCheckBox = type == BS_AUTOCHECKBOX || type == BS_CHECKBOX;
    if (redraw && Attached()) Changed();
}

BOOL CButtonST::SetBitmaps(UINT checkedId, COLORREF checkedTransparent, UINT uncheckedId,
                           COLORREF uncheckedTransparent)
{
    const BitmapSource& src = Source();
    m_bmpIn = src ? Keyed(src(checkedId), checkedTransparent) : nullptr;
    m_bmpOut = src ? Keyed(src(uncheckedId), uncheckedTransparent) : nullptr;
    if (Attached()) Changed();
    return m_bmpIn && m_bmpOut ? TRUE : FALSE;
}

void CButtonST::SizeToContent()
{
    // The unchecked bitmap sets the size when both exist; with neither, the size goes back to zero
    // and PreferredSize returns an empty one.
    const std::shared_ptr<const platform::Pixels>& b = m_bmpOut ? m_bmpOut : m_bmpIn;
    m_size = b ? CSize(b->width, b->height) : CSize();
    if (Attached()) Changed();
}

CSize CButtonST::PreferredSize() const
{
    // Room round the picture for the raised or sunken edge.
    return m_size.cx > 0 ? CSize(m_size.cx + 4, m_size.cy + 4) : CSize();
}

void CButtonST::SetCheck(int check, BOOL repaint)
{
    // Any non-zero value is stored as 1. With repaint FALSE the state still changes and only the
    // redraw is left out.
    m_nCheck = check ? 1 : 0;
    if (!Attached()) return;
    St().check = m_nCheck;
    if (repaint) Changed();
}

int CButtonST::GetCheck() const
{
    return Attached() ? St().check : m_nCheck;
}

BOOL CButtonST::OnClicked()
{
    // Flipped before returning, so a parent handler that then calls GetCheck gets the new state.
    if (m_bCheckBox) SetCheck(GetCheck() ? 0 : 1);
    return FALSE;  // the parent gets the click too
}

std::shared_ptr<const platform::Pixels> CButtonST::ShownBitmap() const
{
    return GetCheck() || IsPressed() ? m_bmpIn : m_bmpOut;
}

void CButtonST::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    CRect r;
    static_cast<RECT&>(r) = lpDrawItemStruct->rcItem;
    const bool in = GetCheck() || (lpDrawItemStruct->itemState & ODS_SELECTED);
    dc->FillSolidRect(r, in ? RGB(200, 214, 236) : GetSysColor(COLOR_BTNFACE));
    dc->DrawEdge(r, in ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    if (const auto b = ShownBitmap()) {
        // Centred, then moved one pixel right and down while in: a 16-pixel picture in a 20-pixel
        // button starts at 2, or at 3 when pressed.
        const int x = r.left + (r.Width() - b->width) / 2 + (in ? 1 : 0);
        const int y = r.top + (r.Height() - b->height) / 2 + (in ? 1 : 0);
        dc->BitBlt(x, y, b->width, b->height, b, 0, 0);
    }
    if (lpDrawItemStruct->itemState & ODS_FOCUS) {
        CRect f = r;
        f.DeflateRect(3, 3);
        dc->DrawFocusRect(f);
    }
}
