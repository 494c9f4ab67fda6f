/*
 * Lays out a small dialog from a static template and carries one number between edit control 564
 * and shaftDiameter whenever dialog data is exchanged.
 */
#include "older/dialogs/ShaftAdj.h"

#include "platform/ui/DataExchange.h"

using platform::Ctl;

const platform::DialogTemplate& CShaftAdj::Template()
{
    static const platform::DialogTemplate t{
        IDD,
        "Shaft Resizing",
        {
            {1000, Ctl::Static,
             "This selection will allow you to change gear shaft diameters as well as Shaft "
             "Diameters. When complete you will have to save and reload the project to see any "
             "change."},
            {564, Ctl::NumberEdit, "New Shaft Diameter"},
            {IDOK, Ctl::Button, "OK", "", 0, BS_DEFPUSHBUTTON},
            {IDCANCEL, Ctl::Button, "Cancel"},
        }};
    return t;
}

namespace {
// Calls Template() during static initialisation; that first call builds the function-local static,
// so the order in which source files initialise does not matter.
const platform::TemplateRegistration kRegistration(CShaftAdj::Template());
}  // namespace

CShaftAdj::CShaftAdj(CWnd* pParent) : CDialog(Template(), pParent) {}

void CShaftAdj::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, 564, shaftDiameter);
}
