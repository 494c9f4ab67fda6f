/*
 * Describes a one-field dialog, registers its template at static initialisation, and moves the
 * number between the IDC_DISTANCE edit and distance, which is public so that the dialog's creator
 * can read it.
 */
#include "older/dialogs/ShaftDist.h"

#include "platform/ui/DataExchange.h"

using platform::Ctl;

const platform::DialogTemplate& CShaftDist::Template()
{
    static const platform::DialogTemplate t{
        IDD,
        "New Shaft Distance",
        {
            {IDC_DISTANCE, Ctl::Edit, "Desired Shaft Distance: "},
            {IDOK, Ctl::Button, "OK", "", 0, BS_DEFPUSHBUTTON},
        }};
    return t;
}

namespace {
const platform::TemplateRegistration kRegistration(CShaftDist::Template());
}  // namespace

CShaftDist::CShaftDist() : CDialog(Template()) {}

void CShaftDist::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_DISTANCE, distance);
}
