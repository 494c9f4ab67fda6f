/*
 * Describes a one-number form as a static template, registers it at program start and moves the
 * number between the edit control and bearingSize.
 */
#include "older/dialogs/BearingOD.h"

#include "platform/ui/DataExchange.h"

using platform::Ctl;

const platform::DialogTemplate& CBearingOD::Template()
{
    static const platform::DialogTemplate t{IDD,
                                            "Plate Bearing OD",
                                            {
                                                {591, Ctl::NumberEdit, "Bearing Size"},
                                                {IDOK, Ctl::Button, "OK", "", 0, BS_DEFPUSHBUTTON},
                                                {IDCANCEL, Ctl::Button, "Cancel"},
                                            }};
    return t;
}

namespace {
// Template() builds its static on first use, so this call is valid during static initialization
// whatever order the files start in.
const platform::TemplateRegistration kRegistration(CBearingOD::Template());
}  // namespace

CBearingOD::CBearingOD(CWnd* pParent) : CDialog(Template(), pParent) {}

void CBearingOD::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, 591, bearingSize);
}
