/*
 * Describes and registers the rotation-angle dialog, cuts the caller's angle before the fields are
 * filled, and offers that cut value as the starting text for the new one.
 */
#include "older/dialogs/MasterRot.h"

#include <cmath>

#include "platform/ui/DataExchange.h"

using platform::Ctl;

const platform::DialogTemplate& CMasterRot::Template()
{
    static const platform::DialogTemplate t{
        IDD,
        "Dialog",
        {
            {578, Ctl::Edit, "Current Rotation Angle", "", 0, ES_READONLY},
            {565, Ctl::NumberEdit, "Desired Rotation Angle"},
            {IDOK, Ctl::Button, "OK", "", 0, BS_DEFPUSHBUTTON},
            {IDCANCEL, Ctl::Button, "Cancel"},
        }};
    return t;
}

namespace {
const platform::TemplateRegistration kRegistration(CMasterRot::Template());
}  // namespace

CMasterRot::CMasterRot(CWnd* pParent) : CDialog(Template(), pParent) {}

void CMasterRot::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, 578, currentAngle);
    DDX_Text(pDX, 565, desiredAngle);
}

// The cut goes toward zero, so 12.34567 becomes 12.3456 and -12.34567 becomes -12.3456.
BOOL CMasterRot::OnInitDialog()
{
    // Cut on doubles: a long simulation's angle lies beyond any int.
    currentAngle = std::isfinite(currentAngle) ? std::trunc(currentAngle * 10000.0) / 10000.0 : 0.0;
    desiredAngle = currentAngle;
    // The base class moves the fields into the controls, so both angles must be set by now.
    return CDialog::OnInitDialog();
}
