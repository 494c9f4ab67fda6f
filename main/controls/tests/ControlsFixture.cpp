/*
 * Routes spin control 2003's UDN_DELTAPOS to the dialog's own OnDelta.
 */
#include "main/controls/tests/ControlsFixture.h"

namespace controlstest {
BEGIN_MESSAGE_MAP(NumbersDlg, CDialog)
ON_NOTIFY(UDN_DELTAPOS, 2003, &NumbersDlg::OnDelta)
END_MESSAGE_MAP()
}  // namespace controlstest
