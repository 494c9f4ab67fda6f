/*
 * Describes the dial settings dialog as one static control template and registers that template
 * during static initialisation. The framework then calls OnInitDialog once per opening and
 * OnSelChangeFont on each pick in the font list. Both go through one profile entry, so the choice
 * carries over.
 */
#include "main/gears/DialDlg.h"

#include "platform/core/ProfileSettings.h"
#include "platform/ui/DataExchange.h"

using platform::Ctl;

const platform::DialogTemplate& CDialDlg::Template()
{
    // Built on the first call, so the static registration below can use it whatever the
    // initialisation order.
    static const platform::DialogTemplate t{
        IDD,
        "Dial Maker",
        {
            {kFont, Ctl::ComboBox, "Font", "", 0, CBS_DROPDOWN | CBS_SORT | WS_VSCROLL},
            {1346, Ctl::Slider, ""},
            {1347, Ctl::Slider, ""},
            {1081, Ctl::Radio, "1 degree", "Gradicules", 0, WS_GROUP},
            {1055, Ctl::Radio, "5 degree", "Gradicules"},
            {1056, Ctl::Radio, "10 degree", "Gradicules"},
            {1083, Ctl::Check, "Number every 10 degrees"},
            {1348, Ctl::Edit, "Increment"},
            {1089, Ctl::Edit, "Message Line"},
            {IDOK, Ctl::Button, "OK", "", 0, BS_DEFPUSHBUTTON},
            {IDCANCEL, Ctl::Button, "Cancel"},
        }};
    return t;
}

namespace {
const platform::TemplateRegistration kRegistration(CDialDlg::Template(),
                                                   platform::TemplateUse::Dialog);
}

BEGIN_MESSAGE_MAP(CDialDlg, CDialog)
ON_CBN_SELCHANGE(CDialDlg::kFont, &CDialDlg::OnSelChangeFont)
END_MESSAGE_MAP()

CDialDlg::CDialDlg(CWnd* pParent) : CDialog(Template(), pParent) {}

void CDialDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, kFont, m_FontList);
}

BOOL CDialDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches m_FontList; selecting an entry before that
    // would have no control to act on.
    CDialog::OnInitDialog();
    m_FontList.SetCurSel(g_ProfileSettings.GetInt("LastFont", 0));
    return TRUE;
}

void CDialDlg::OnSelChangeFont()
{
    // Stored at once, so a cancelled dialog still remembers it.
    g_ProfileSettings.SetInt("LastFont", m_FontList.GetCurSel());
}
