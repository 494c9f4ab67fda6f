/*
 * Paints a gradient as one-pixel solid bands, stepping down the rectangle when vertical and across
 * it otherwise; an empty rectangle paints nothing.
 */
#include "older/app/GradientFill.h"

namespace {
// Since i stops at n - 1, the end colour is approached but not reached: from 0 to 255 over 4 bands
// gives 0, 63, 127, 191.
BYTE Mix(BYTE a, BYTE b, int i, int n)
{
    return static_cast<BYTE>(a + (static_cast<int>(b) - a) * i / n);
}
}  // namespace

void GradientFillRect(const CRect& rect, COLORREF from, COLORREF to, CDC& dc, bool vertical)
{
    const int n = vertical ? rect.Height() : rect.Width();
    if (n <= 0 || (vertical ? rect.Width() : rect.Height()) <= 0) return;
    for (int i = 0; i < n; ++i) {
        const COLORREF c = RGB(Mix(GetRValue(from), GetRValue(to), i, n),
                               Mix(GetGValue(from), GetGValue(to), i, n),
                               Mix(GetBValue(from), GetBValue(to), i, n));
        const CRect band = vertical
                               ? CRect(rect.left, rect.top + i, rect.right, rect.top + i + 1)
                               : CRect(rect.left + i, rect.top, rect.left + i + 1, rect.bottom);
        dc.FillSolidRect(band, c);
    }
}
