/*
 * Lists the shafts of a database and returns the chosen one as an object index. OnInitDialog fills
 * the list and m_Indices side by side, and OnOK uses that table to turn the selected line into
 * m_Result. The database must not change in between, because the indices are positions in its
 * object array.
 */
#include "main/app/ShaftSelect.h"

#include "main/app/AppGlobals.h"
#include "main/app/TessarinMentriDoc.h"
#include "main/mechanism/3DObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataExchange.h"

using platform::Ctl;

const platform::DialogTemplate& CShaftSelect::Template()
{
    static const platform::DialogTemplate t{IDD,
                                            "Select Shaft to match to.",
                                            {
                                                {1213, Ctl::ListBox, "Shafts"},
                                                {IDOK, Ctl::Button, "OK", "", 0, BS_DEFPUSHBUTTON},
                                                {IDCANCEL, Ctl::Button, "Cancel"},
                                            }};
    return t;
}

BEGIN_MESSAGE_MAP(CShaftSelect, CDialog)
ON_LBN_SELCHANGE(1213, &CShaftSelect::OnSelChange)
END_MESSAGE_MAP()

namespace {
const platform::TemplateRegistration kRegistration(CShaftSelect::Template(),
                                                   platform::TemplateUse::Dialog);
}  // namespace

CShaftSelect::CShaftSelect(C3DDatabase* db) : CDialog(Template()), m_pDb(db) {}

void CShaftSelect::DoDataExchange(CDataExchange* pDX)
{
    DDX_LBIndex(pDX, 1213, m_Selection);
}

BOOL CShaftSelect::OnInitDialog()
{
    CDialog::OnInitDialog();
    C3DDatabase* db = m_pDb ? m_pDb : (g_pDoc ? &g_pDoc->m_Database : nullptr);
    auto* list = static_cast<CListBox*>(GetDlgItem(1213));
    m_Count = 0;
    if (db)
        for (int i = 0; i < db->m_Objects.GetSize() && m_Count < kMaxShafts; ++i) {
            C3DObject* o = db->m_Objects[i];
            if (o->m_Type != 4) continue;
            list->AddString(o->m_Name);
            m_Indices[m_Count++] = i;
        }
    // Without a database or a shaft there is nothing to choose, so the dialog ends as cancelled
    // and m_Result stays -1.
    if (m_Count == 0) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    m_Selection = 0;
    list->SetCurSel(0);
    return TRUE;
}

void CShaftSelect::OnSelChange()
{
    UpdateData(TRUE);
}

void CShaftSelect::OnOK()
{
    if (!UpdateData(TRUE)) return;
    // With no line selected the dialog stays open.
    if (m_Selection < 0 || m_Selection >= m_Count) return;
    m_Result = m_Indices[m_Selection];
    EndDialog(IDOK);
}
