/*
 * Lets the user pick an object for the master to drive. The caller sets m_pDatabase and m_pMaster
 * before the dialog opens; OnInitDialog fills the list and records in m_IndexMap which object each
 * row stands for, and OnOK turns the selected row back into an object index in m_Result.
 */
#include "main/mechanism/AddLinkDlg.h"

#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/MechanismServices.h"

const platform::DialogTemplate& CAddLinkDlg::Template()
{
    static const platform::DialogTemplate t{
        333,
        "Add Linkage ",
        {
            {1202, platform::Ctl::Static, "  Select Object to be driven by this Object"},
            {1105, platform::Ctl::ListBox, ""},
            {IDOK, platform::Ctl::Button, "OK", "", 0, BS_DEFPUSHBUTTON},
            {IDCANCEL, platform::Ctl::Button, "Cancel"},
        }};
    return t;
}

namespace {
const platform::TemplateRegistration kRegistration(CAddLinkDlg::Template(),
                                                   platform::TemplateUse::Dialog);
}  // namespace

CAddLinkDlg::CAddLinkDlg(CWnd* pParent) : CDialog(Template(), pParent) {}

void CAddLinkDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, 1105, m_List);
    DDX_Text(pDX, 1202, m_Text);
}

BOOL CAddLinkDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    int rows = 0;
    if (m_pDatabase) {
        const CArray<C3DObject*>& objects = m_pDatabase->m_Objects;
        for (int i = 0; i < objects.GetSize() && rows < kMaxRows; ++i) {
            C3DObject* o = objects[i];
            // Skipped objects make row and object numbers differ: if object 0 is the master, row 0
            // may stand for object 1.
            if (o == m_pMaster || m_pDatabase->IsDriven(o)) continue;
            m_List.AddString(o->m_Name);
            m_IndexMap[rows++] = i;
        }
    }
    m_List.SetCurSel(0);
    if (rows == 0) {
        ShowViewMessage("No undriven objects available.", 0);
        m_Result = -1;
        // Closes with IDOK although nothing was chosen, so the caller has to test m_Result for -1.
        EndDialog(IDOK);
        return FALSE;
    }
    return TRUE;
}

void CAddLinkDlg::OnOK()
{
    const int row = m_List.GetCurSel();
    m_Result = row >= 0 && row < m_List.GetCount() && row < kMaxRows ? m_IndexMap[row] : -1;
    CDialog::OnOK();
}
