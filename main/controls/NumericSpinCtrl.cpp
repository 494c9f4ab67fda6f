/*
 * Steps a double that lives as text in the buddy edit: OnDeltaPos parses the text, adds the step,
 * limits or wraps the sum and writes it back formatted. SetRange derives an integer range from the
 * number of steps, and SetIntegerPos maps a value onto it. Without a buddy, reads give 0.0 and no
 * text is written. A range set before the window exists is kept and applied by PreSubclassWindow.
 */
#include "main/controls/NumericSpinCtrl.h"

#include <clocale>
#include <cmath>

#include "platform/core/Numbers.h"

namespace {
// Trailing zeros, then a trailing decimal symbol.
CString TrimZeros(CString text, char symbol)
{
    // "2.500" becomes "2.5" and "3.00" becomes "3". The text must contain the symbol, or "100"
    // would shrink to "1"; FormatValue checks that first.
    int n = text.GetLength();
    while (n > 0 && text[n - 1] == '0') --n;
    while (n > 0 && text[n - 1] == symbol) --n;
    return text.Left(n);
}
}  // namespace

BEGIN_MESSAGE_MAP(CNumericSpinCtrl, CSpinButtonCtrl)
ON_NOTIFY_REFLECT_EX(UDN_DELTAPOS, &CNumericSpinCtrl::OnDeltaPos)
END_MESSAGE_MAP()

CNumericSpinCtrl::CNumericSpinCtrl()
{
    // Read once, at construction; it has to match the symbol that Format writes, or trimming finds
    // nothing to trim.
    const lconv* lc = std::localeconv();
    if (lc && lc->decimal_point && lc->decimal_point[0]) m_cDecimalSymbol = lc->decimal_point[0];
}

void CNumericSpinCtrl::SetRange(double minimum, double maximum, double step)
{
    m_dMin = minimum;
    m_dMax = maximum;
    m_dStep = step;
    // A zero step would divide by zero below; the bounds are stored, but the integer range stays
    // as it was.
    if (step == 0.0) return;
    const double q = std::fabs((maximum - minimum) / step);
    // 0 to 100 by 0.5 gives 200 positions. The cap is the largest value that survives the cast to
    // short in SetIntegerPos.
    m_nIntRange = q > 32767.0 ? 32767 : static_cast<int>(q);
    if (!Attached()) return;
    SetRange32(0, m_nIntRange);
    SetIntegerPos(GetPos());
}

void CNumericSpinCtrl::GetRange(double& minimum, double& maximum, double& step) const
{
    minimum = m_dMin;
    maximum = m_dMax;
    step = m_dStep;
}

void CNumericSpinCtrl::SetPos(double value)
{
    SetBuddyValue(value);
    SetIntegerPos(value);
}

double CNumericSpinCtrl::GetPos() const
{
    CWnd* buddy = Attached() ? GetBuddy() : nullptr;
    if (!buddy) return 0.0;
    return platform::ParseDouble(buddy->GetWindowText().GetString());
}

CString CNumericSpinCtrl::FormatValue(double value) const
{
    CString text;
    if (m_nDecimalPlaces == -1) {
        text.Format("%g", value);
        return text;
    }
    CString probe;
    probe.Format("%g", value);
    // "%g" decides the notation: with 2 places 1500000 probes as "1.5e+06", is formatted as
    // "1.50e+06" and is trimmed to "1.5e+06".
    const bool exponent = probe.Find('e') >= 0;
    CString format;
    format.Format(exponent ? "%%.%de" : "%%.%df", m_nDecimalPlaces);
    text.Format(format.GetString(), value);
    if (!m_bTrimTrailingZeros || text.Find(m_cDecimalSymbol) < 0) return text;
    if (exponent) {
        // The exponent is split off so that the zero of "e+10" is not trimmed.
        const int e = text.Find('e');
        return TrimZeros(text.Left(e), m_cDecimalSymbol) + text.Mid(e);
    }
    return TrimZeros(text, m_cDecimalSymbol);
}

void CNumericSpinCtrl::SetBuddyValue(double value)
{
    CWnd* buddy = Attached() ? GetBuddy() : nullptr;
    if (!buddy) return;
    CString text;
    // A custom format bypasses the decimal places and the trimming.
    if (!m_strFormat.IsEmpty())
        text.Format(m_strFormat.GetString(), value);
    else
        text = FormatValue(value);
    buddy->SetWindowText(text);
}

void CNumericSpinCtrl::SetIntegerPos(double value)
{
    // Equal bounds would make the division below divide by zero.
    if (m_dMax == m_dMin || !Attached()) return;
    // Rounded to the nearest position: 2.5 in 0 to 10 with an integer range of 100 gives 25.
    // Values outside the bounds take the nearer end.
    int pos = 0;
    if (value < m_dMin)
        pos = 0;
    else if (value > m_dMax)
        pos = m_nIntRange;
    else
        pos = static_cast<int>((value - m_dMin) / (m_dMax - m_dMin) * m_nIntRange + 0.5);
    SetPos32(static_cast<short>(pos & 0xFFFF));
}

BOOL CNumericSpinCtrl::OnDeltaPos(NMHDR* hdr, LRESULT* result)
{
    auto* nm = reinterpret_cast<NMUPDOWN*>(hdr);
    double v = GetPos() + nm->iDelta * m_dStep;
    const bool wrap = (GetStyle() & UDS_WRAP) != 0;
    if (nm->iDelta < 0) {
        // Absorbs rounding, so a step that lands a hair past a bound neither wraps nor clamps: 0.2
        // + 0.1 exceeds a maximum of 0.3 by about 6e-17, far below 1e-9.
        const double tolerance = std::max(std::fabs(std::max(v, m_dMin) * 1e-9), 1e-9);
        if (m_dMin - v > tolerance) v = wrap ? m_dMax : m_dMin;
    } else {
        const double tolerance = std::max(std::fabs(std::max(v, m_dMax) * 1e-9), 1e-9);
        if (v - m_dMax > tolerance) v = wrap ? m_dMin : m_dMax;
    }
    SetBuddyValue(v);
    // In the up-down protocol a zero result lets the control go on with its own position change.
    if (result) *result = 0;
    return FALSE;
}

void CNumericSpinCtrl::PreSubclassWindow()
{
    CSpinButtonCtrl::PreSubclassWindow();
    ReapplyRange();
}

void CNumericSpinCtrl::ReapplyRange()
{
    SetRange(m_dMin, m_dMax, m_dStep);
}
