/*
 * Moves numbers between dialog fields and variables independently of the process locale. Values
 * are formatted and parsed in a private C locale, with the user's decimal separator turned into a
 * point before parsing. The unit helpers supply the matching format and decimal count, and the
 * range check reports a bad integer and fails the exchange.
 */
#include "companion/dialogs/DialogExchange.h"

#include <locale.h>
#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "companion/controls/NumericLocale.h"
#include "companion/kernel/GLPoint.h"
#include "platform/core/Prompt.h"
#include "platform/ui/ControlState.h"
#include "platform/ui/DecimalText.h"
#include "platform/ui/Wnd.h"

namespace {
// Created once and kept for the life of the program.
locale_t CLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return c;
}
}  // namespace

namespace zarn {

// uselocale switches only the calling thread, and the previous locale is put back before
// returning. Text beyond 63 characters is cut.
CString FormatNumber(const char* format, double value)
{
    // The user's numeric locale must not turn the point into a comma here.
    const locale_t old = uselocale(CLocale());
    char buf[64];
    std::snprintf(buf, sizeof buf, format, value);
    uselocale(old);
    return CString(buf);
}

// With a comma as separator "12,5" gives 12.5. Parsing stops at the first character that does not
// fit, so "3mm" gives 3.
double ReadNumber(const CString& text)
{
    std::string s = text.GetString();
    const char sep = g_NumericLocale.Decimal();
    if (sep != '.')
        for (char& c : s)
            if (c == sep) c = '.';
    return strtod_l(s.c_str(), nullptr, CLocale());
}

// Keep the digits equal to UnitDecimals.
const char* UnitFormat()
{
    return g_bPlumoMetric ? "%.2f" : "%.4f";
}

int UnitDecimals()
{
    return g_bPlumoMetric ? 2 : 4;
}

}  // namespace zarn

// A control that implements DecimalTextSource supplies its own decimal text before parsing.
void DDX_FormattedDouble(CDataExchange* pDX, int nIDC, double& value, const char* format)
{
    CString text;
    if (pDX->m_bSaveAndValidate) {
        DDX_Text(pDX, nIDC, text);
        if (auto* src = dynamic_cast<const platform::DecimalTextSource*>(
                pDX->m_pDlgWnd->BoundControl(nIDC)))
            text = src->DecimalText(text);
        value = zarn::ReadNumber(text);
    } else {
        text = zarn::FormatNumber(format, value);
        DDX_Text(pDX, nIDC, text);
    }
}

// Call it straight after the field's exchange: the label comes from the last control exchanged.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal)
{
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
    CString what;
    what.Format("enter an integer between %d and %d.", minVal, maxVal);
    CString label;
    if (pDX->m_pDlgWnd && pDX->m_pDlgWnd->HasControl(pDX->m_idLastControl))
        label = pDX->m_pDlgWnd->Control(pDX->m_idLastControl).spec.caption;
    AfxMessageBox(platform::FieldMessage(label, what), MB_ICONEXCLAMATION);
    pDX->Fail();
}
