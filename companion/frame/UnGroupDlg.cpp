/*
 * Asks how far to ungroup and leaves the answer in m_nUngroupMode, which the data exchange ties to
 * the two radio buttons.
 */
#include "companion/frame/UnGroupDlg.h"

#include "platform/ui/DataExchange.h"

using platform::Ctl;

const platform::DialogTemplate& CUnGroupDlg::Template()
{
    static const platform::DialogTemplate t{
        IDD,
        "Ungroup",
        {
            {-1, Ctl::Static, "Multiple levels of grouping detected."},
            {IDC_PREVIOUS, Ctl::Radio, "Ungroup to previous groups", "", 0, WS_GROUP},
            {IDC_ALL, Ctl::Radio, "Undo all groupings."},
            {IDOK, Ctl::Button, "OK", "", 0, BS_DEFPUSHBUTTON},
            {IDCANCEL, Ctl::Button, "Cancel"},
        }};
    return t;
}

namespace {
const platform::TemplateRegistration kRegistration(CUnGroupDlg::Template());
}  // namespace

CUnGroupDlg::CUnGroupDlg() : CDialogEx(Template()) {}

BOOL CUnGroupDlg::OnInitDialog()
{
    // Each time the gentler choice first.
    m_nUngroupMode = 0;
    // Comes after the reset because the base call carries the member's value into the buttons.
    return CDialogEx::OnInitDialog();
}

void CUnGroupDlg::DoDataExchange(CDataExchange* pDX)
{
    // The number is the position within the group that starts at the WS_GROUP button, so the
    // template's order decides that IDC_PREVIOUS is 0 and IDC_ALL is 1.
    DDX_Radio(pDX, IDC_PREVIOUS, m_nUngroupMode);
}
