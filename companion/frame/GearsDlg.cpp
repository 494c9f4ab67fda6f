/*
 * Shows the caller's names in a list box and gives back the index of the chosen one. The caller
 * fills m_Names before the dialog runs; OnInitDialog loads the list and OnOK reads the choice into
 * m_nSelected.
 */
#include "companion/frame/GearsDlg.h"

#include "platform/ui/Controls.h"
#include "platform/ui/DataExchange.h"

using platform::Ctl;

const platform::DialogTemplate& CGearsDlg::Template()
{
    // The list style leaves out LBS_SORT, so the rows keep the order of m_Names and a row number
    // is an index into it.
    static const platform::DialogTemplate t{
        IDD,
        "Select Gear Name",
        {
            {IDC_GEARS, Ctl::ListBox, "Gear List", "", 0, LBS_NOTIFY | WS_VSCROLL},
            {IDOK, Ctl::Button, "OK", "", 0, BS_DEFPUSHBUTTON},
            {IDCANCEL, Ctl::Button, "Cancel"},
        }};
    return t;
}

namespace {
const platform::TemplateRegistration kRegistration(CGearsDlg::Template());
}  // namespace

CGearsDlg::CGearsDlg() : CDialogEx(Template()) {}

BOOL CGearsDlg::OnInitDialog()
{
    // The names go in before the exchange so it can select the first.
    auto* list = static_cast<CListBox*>(GetDlgItem(IDC_GEARS));
    for (const CString& name : m_Names) list->AddString(name);
    m_nSelected = 0;
    return CDialogEx::OnInitDialog();
}

void CGearsDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_LBIndex(pDX, IDC_GEARS, m_nSelected);
}

void CGearsDlg::OnOK()
{
    if (!UpdateData(TRUE)) return;
    if (m_nSelected < 0) {
        m_nSelected = 0;
        EndDialog(IDCANCEL);
        return;
    }
    EndDialog(IDOK);
}
