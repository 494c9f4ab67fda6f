/*
 * Asks for one distance and hands it to the caller through m_Distance. OnInitDialog clears it, so
 * a value set before the dialog opens does not appear, and OnCancel clears it again whatever was
 * typed.
 */
#include "main/drives/BeltLen.h"

#include "platform/ui/Controls.h"
#include "platform/ui/DataExchange.h"

using platform::Ctl;

namespace {
const platform::TemplateRegistration kRegistration(CBeltLen::Template());
}

const platform::DialogTemplate& CBeltLen::Template()
{
    // Local to the function so that kRegistration can use it during static initialisation,
    // whatever order other statics are built in.
    static const platform::DialogTemplate t{
        IDD,
        "Options for belt or chain driven object. ",
        {
            {1089, Ctl::Edit, "Shaft to Shaft Distance"},
            {IDOK, Ctl::Button, "Enforce the above distance", "", 0, WS_GROUP | BS_DEFPUSHBUTTON},
            {IDCANCEL, Ctl::Button, "Free Placement mode."},
        }};
    return t;
}

CBeltLen::CBeltLen(CWnd* pParent) : CDialogEx(Template(), pParent)
{
    platform::RegisterTemplate(Template());
}

void CBeltLen::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, 1089, m_Distance);
}

BOOL CBeltLen::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    m_Distance = 0.0;
    UpdateData(FALSE);
    return TRUE;
}

void CBeltLen::OnOK()
{
    CDialogEx::OnOK();
}

void CBeltLen::OnCancel()
{
    m_Distance = 0.0;
    UpdateData(FALSE);
    CDialogEx::OnCancel();
}
