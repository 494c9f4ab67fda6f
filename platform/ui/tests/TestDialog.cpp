/*
 * Routes the notifications of the test dialog's controls, by control id and code, to the CTestDlg
 * handlers that log them.
 */
#include "platform/ui/tests/TestDialog.h"

namespace uitest {

// The UDN_DELTAPOS range 1003 to 1005 serves both spins with one handler, which tells them apart
// by the id it is given. The radio range 1010 to 1011 works the same way.
BEGIN_MESSAGE_MAP(CTestDlg, CDialog)
ON_BN_CLICKED(1032, &CTestDlg::OnRegen)
ON_EN_CHANGE(1002, &CTestDlg::OnTeethChange)
ON_EN_CHANGE(1004, &CTestDlg::OnCountChange)
ON_EN_SETFOCUS(1002, &CTestDlg::OnTeethSetFocus)
ON_EN_KILLFOCUS(1002, &CTestDlg::OnTeethKillFocus)
ON_NOTIFY_RANGE(UDN_DELTAPOS, 1003, 1005, &CTestDlg::OnSpin)
ON_BN_CLICKED(1007, &CTestDlg::OnPlanetary)
ON_CONTROL_RANGE(BN_CLICKED, 1010, 1011, &CTestDlg::OnFormRadio)
ON_CBN_SELCHANGE(1012, &CTestDlg::OnKindChange)
ON_LBN_SELCHANGE(1013, &CTestDlg::OnItemChange)
ON_LBN_DBLCLK(1013, &CTestDlg::OnItemDouble)
ON_NOTIFY(LVN_ITEMCHANGED, 1016, &CTestDlg::OnReportChanged)
ON_NOTIFY(TVN_SELCHANGED, 1017, &CTestDlg::OnTreeChanged)
ON_NOTIFY(TVN_SELCHANGING, 1017, &CTestDlg::OnTreeChanging)
ON_NOTIFY(TVN_ITEMEXPANDING, 1017, &CTestDlg::OnTreeExpanding)
ON_NOTIFY(NM_CLICK, 1018, &CTestDlg::OnCustomClick)
ON_COMMAND(1025, &CTestDlg::OnCommand1025)
END_MESSAGE_MAP()

}  // namespace uitest
