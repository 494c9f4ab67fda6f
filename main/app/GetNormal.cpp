/*
 * Asks for the three components of a direction and moves them between the edit boxes and public
 * members, which the caller sets before and reads after the dialog runs.
 */
#include "main/app/GetNormal.h"

#include "platform/ui/DataExchange.h"

using platform::Ctl;

const platform::DialogTemplate& CGetNormal::Template()
{
    // Built on the first call, so the registration below and every dialog object share one
    // template whatever the start-up order.
    static const platform::DialogTemplate t{IDD,
                                            "Enter new normal",
                                            {
                                                {1349, Ctl::Edit, "X"},
                                                {1350, Ctl::Edit, "Y"},
                                                {1175, Ctl::Edit, "Z"},
                                                {IDOK, Ctl::Button, "OK", "", 0, BS_DEFPUSHBUTTON},
                                                {IDCANCEL, Ctl::Button, "Cancel"},
                                            }};
    return t;
}

namespace {
const platform::TemplateRegistration kRegistration(CGetNormal::Template(),
                                                   platform::TemplateUse::Dialog);
}  // namespace

CGetNormal::CGetNormal() : CDialog(Template()) {}

void CGetNormal::DoDataExchange(CDataExchange* pDX)
{
    // One list serves both directions, filling the boxes or reading them back. The numbers stay as
    // typed: 0, 0, 2 is not scaled to length 1.
    DDX_Text(pDX, 1349, m_X);
    DDX_Text(pDX, 1350, m_Y);
    DDX_Text(pDX, 1175, m_Z);
}
