/*
 * Paints a push button in seven configurable colours instead of the system look. The constructors
 * and SetColors store the colours, and DrawItem reads them together with the item state to fill
 * the face, draw the frame and place the caption. Frames are built from one-pixel outlines, and
 * the caption is split into lines here rather than by GDI. OnCreate switches the window to
 * owner-draw, which is what makes Windows ask for the painting.
 */
#include "main/controls/ColorButton.h"

#include <vector>

BEGIN_MESSAGE_MAP(CColorButton, COwnerDrawButton)
ON_MESSAGE(WM_CREATE, &CColorButton::OnCreate)
END_MESSAGE_MAP()

CColorButton::CColorButton()
{
    SetDefaultColors();
}

CColorButton::CColorButton(COLORREF text, COLORREF face)
{
    SetDefaultColors();
    m_TextColor = text;
    m_FaceColor = face;
}

CColorButton::CColorButton(COLORREF text, COLORREF face, COLORREF disabledFace)
    : CColorButton(text, face)
{
    m_DisabledFaceColor = disabledFace;
}

CColorButton::CColorButton(COLORREF text, COLORREF face, COLORREF disabledFace, COLORREF light,
                           COLORREF highlight, COLORREF shadow, COLORREF darkShadow)
    : m_TextColor(text),
      m_FaceColor(face),
      m_DisabledFaceColor(disabledFace),
      m_LightColor(light),
      m_HighlightColor(highlight),
      m_ShadowColor(shadow),
      m_DarkShadowColor(darkShadow)
{
}

// The longer overloads store their extra colours and end here, so one call causes one repaint. The
// handle test allows colours to be set before the window exists.
void CColorButton::SetColors(COLORREF text, COLORREF face)
{
    m_TextColor = text;
    m_FaceColor = face;
    if (GetSafeHwnd()) Invalidate(TRUE);
}

void CColorButton::SetColors(COLORREF text, COLORREF face, COLORREF disabledFace)
{
    m_DisabledFaceColor = disabledFace;
    SetColors(text, face);
}

void CColorButton::SetColors(COLORREF text, COLORREF face, COLORREF disabledFace, COLORREF light,
                             COLORREF highlight, COLORREF shadow, COLORREF darkShadow)
{
    m_LightColor = light;
    m_HighlightColor = highlight;
    m_ShadowColor = shadow;
    m_DarkShadowColor = darkShadow;
    SetColors(text, face, disabledFace);
}

// Copies the system colours as they are now; a later change of the system scheme shows after
// another call.
void CColorButton::SetDefaultColors()
{
    m_TextColor = GetSysColor(COLOR_BTNTEXT);
    m_FaceColor = GetSysColor(COLOR_BTNFACE);
    m_DisabledFaceColor = GetSysColor(COLOR_BTNFACE);
    m_LightColor = GetSysColor(COLOR_3DLIGHT);
    m_HighlightColor = GetSysColor(COLOR_BTNHIGHLIGHT);
    m_ShadowColor = GetSysColor(COLOR_BTNSHADOW);
    m_DarkShadowColor = GetSysColor(COLOR_3DDKSHADOW);
}

LRESULT CColorButton::OnCreate(WPARAM, LPARAM)
{
    if (!GetSafeHwnd()) return -1;
    // The button type is a number within the mask, not a set of flags, so the old value must be
    // cleared whole before the new one goes in.
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
    return 0;
}

void CColorButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    const UINT state = lpDrawItemStruct->itemState;
    CRect r;
    static_cast<RECT&>(r) = lpDrawItemStruct->rcItem;
    CRect focus = r;
    // The thickest frame is 3 pixels, a black line plus two bevel lines, so an inset of 4 keeps
    // the focus rectangle clear of it.
    focus.DeflateRect(4, 4);
    CRect raised = r;
    // The caption normally sits one pixel up and left; drawn in r itself when pressed, it seems to
    // move in with the button.
    raised.OffsetRect(-1, -1);
    const CString caption = GetWindowText();

    const bool disabled = (state & ODS_DISABLED) != 0;
    const bool pressed = (state & ODS_SELECTED) != 0;
    FillSolid(dc, r, disabled ? m_DisabledFaceColor : m_FaceColor);
    if (pressed)
        DrawFrame(dc, r, 1);
    else if (state & (ODS_FOCUS | ODS_DEFAULT))
        DrawFrame(dc, r, 6);
    else
        DrawFrame(dc, r, 2);

    if (disabled) {
        // White first, then grey one pixel up and left over it, which gives the engraved look of a
        // disabled caption.
        DrawButtonText(dc, r, caption, RGB(255, 255, 255));
        DrawButtonText(dc, raised, caption, RGB(128, 128, 128));
    } else if (pressed) {
        DrawButtonText(dc, r, caption, m_TextColor);
    } else {
        DrawButtonText(dc, raised, caption, m_TextColor);
    }
    if (state & ODS_FOCUS) dc->DrawFocusRect(focus);
}

// Right and bottom are exclusive, hence the - 1. LineTo leaves out its end point, so the lines
// stay inside the rectangle. The last two lines overwrite the shared corners at top right and
// bottom left.
void CColorButton::Outline(CDC* dc, const CRect& r, COLORREF topLeft, COLORREF bottomRight)
{
    DrawLine(dc, r.left, r.top, r.right, r.top, topLeft);
    DrawLine(dc, r.left, r.top, r.left, r.bottom, topLeft);
    DrawLine(dc, r.left, r.bottom - 1, r.right, r.bottom - 1, bottomRight);
    DrawLine(dc, r.right - 1, r.top, r.right - 1, r.bottom, bottomRight);
}

// Flag 4 is a black outline, 2 the raised bevel and 1 the sunken one, drawn from the outside in.
// With 6, black lies at offset 0, highlight and dark shadow at 1, light and shadow at 2.
void CColorButton::DrawFrame(CDC* dc, CRect rect, int flags)
{
    if (flags & 4) {
        Outline(dc, rect, RGB(0, 0, 0), RGB(0, 0, 0));
        rect.DeflateRect(1, 1);
    }
    if (flags & 2) {
        Outline(dc, rect, m_HighlightColor, m_DarkShadowColor);
        rect.DeflateRect(1, 1);
        Outline(dc, rect, m_LightColor, m_ShadowColor);
    }
    if (flags & 1) {
        Outline(dc, rect, m_DarkShadowColor, m_DarkShadowColor);
        rect.DeflateRect(1, 1);
        Outline(dc, rect, m_ShadowColor, m_ShadowColor);
    }
}

void CColorButton::DrawLine(CDC* dc, long x1, long y1, long x2, long y2, COLORREF colour)
{
    const COLORREF old = dc->SelectPenColor(colour);
    dc->MoveTo(static_cast<int>(x1), static_cast<int>(y1));
    dc->LineTo(static_cast<int>(x2), static_cast<int>(y2));
    dc->SelectPenColor(old);
}

void CColorButton::DrawButtonText(CDC* dc, const CRect& rect, const CString& caption,
                                  COLORREF colour)
{
    const DWORD style = GetStyle();
    std::vector<CString> lines;
    if (style & BS_MULTILINE) {
        int from = 0;
        // Runs one step past the last character to store the final line. An empty caption thus
        // still gives one empty line.
        for (int i = 0; i <= caption.GetLength(); ++i)
            if (i == caption.GetLength() || caption[i] == '\n') {
                lines.push_back(caption.Mid(from, i - from));
                from = i + 1;
            }
    } else {
        lines.push_back(caption);
    }
    const int n = static_cast<int>(lines.size());
    // GetTextExtent does not break lines, so this is the height of one line even for a caption
    // with several.
    const int h = dc->GetTextExtent(caption).cy;
    const COLORREF old = dc->SetTextColor(colour);
    dc->SetBkMode(TRANSPARENT);

    // Centres the block: two lines of 16 in a height of 40 start at (40 - 32) / 2 - 1 = 3 below
    // the top.
    int y0 = rect.top + (rect.Height() - n * h) / 2 - 1;
    // BS_VCENTER is BS_TOP and BS_BOTTOM combined, so having both or neither keeps the centred
    // position. BS_CENTER is built the same way from left and right.
    const DWORD vertical = style & BS_VCENTER;
    if (vertical == BS_TOP)
        y0 = rect.top + 2;
    else if (vertical == BS_BOTTOM)
        y0 = rect.bottom - n * h - 2;
    UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    switch (style & BS_CENTER) {
        case BS_CENTER:
            format = DT_CENTER;
            break;
        case BS_LEFT:
            format = DT_LEFT;
            break;
        case BS_RIGHT:
            format = DT_RIGHT;
            break;
        default:
            break;
    }
    for (int i = 0; i < n; ++i)
        dc->DrawText(lines[static_cast<size_t>(i)],
                     CRect(rect.left + 3, y0 + i * h, rect.right - 3, y0 + (i + 1) * h), format);
    dc->SetTextColor(old);
}

void CColorButton::FillSolid(CDC* dc, const CRect& rect, COLORREF colour)
{
    dc->FillSolidRect(rect, colour);
}
