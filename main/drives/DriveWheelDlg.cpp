/*
 * Keeps one working wheel in step with the tooth count and face width edits. The teeth handlers
 * end in the derived class's Regenerate, for which BeginRegenerate and FinishRegenerate supply the
 * first and last steps. StartLoading has to run first, since it creates the wheel and binds the
 * edits. AddToProject gives the wheel away and regenerates its blank successor.
 */
#include "main/drives/DriveWheelDlg.h"

#include "main/drives/DriveModule.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/ModuleHost.h"
#include "platform/core/SettingsStore.h"
#include "platform/ui/DataExchange.h"

CDriveWheelDlg::~CDriveWheelDlg()
{
    delete m_pObject;
}

void CDriveWheelDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, m_Ids.teethEdit, m_TeethEdit);
    DDX_Control(pDX, m_Ids.widthEdit, m_WidthEdit);
}

void CDriveWheelDlg::StartLoading()
{
    delete m_pObject;
    m_pObject = new C3DObject;
    UpdateData(FALSE);  // binds the controls
    m_TeethEdit.m_nDecimalLimit = 0;
    m_WidthEdit.m_nDecimalLimit = 3;
    m_bFilling = true;
    SetDlgItemText(m_Ids.widthEdit, tessarin::StoredFaceWidth(m_Ids.widthKey, m_Ids.widthKeyInch));
    m_bFilling = false;
}

void CDriveWheelDlg::ReadControls()
{
    m_Teeth = tessarin::TeethInEdit(*this, m_Ids.teethEdit);
}

void CDriveWheelDlg::FillControls()
{
    // Without the flag, a change notice raised by this write would make OnChangeTeeth regenerate
    // as well.
    m_bFilling = true;
    SetDlgItemInt(m_Ids.teethEdit, static_cast<UINT>(m_Teeth), TRUE);
    m_bFilling = false;
}

C3DObject* CDriveWheelDlg::BeginRegenerate(int type)
{
    C3DObject* o = m_pObject;
    if (!o) return nullptr;
    ReadControls();
    o->m_Type = type;
    o->m_Material = 18;
    o->m_Metric = g_bMetric;
    o->m_Hidden = 0;
    // Only the member is raised, not the edit: typing 12 passes through 1, which counts as 4 teeth
    // while the edit still shows 1.
    if (m_Teeth < 4) m_Teeth = 4;
    return o;
}

// Needs the wheel that BeginRegenerate returned, as the pointer is not tested here. The settings
// come by value, so clearing the spoke count leaves the caller's copy alone.
void CDriveWheelDlg::FinishRegenerate(tessarin::DecorationSettings deco)
{
    C3DObject* o = m_pObject;
    if (!deco.spokeEnable) deco.spokeCount = 0;
    tessarin::SetObjectDecoration(*o, deco);
    m_Decorate.DecorateObject(o);
    o->m_Thickness =
        tessarin::TakeFaceWidth(*this, m_Ids.widthEdit, m_Ids.widthKey, m_Ids.widthKeyInch);
    o->MarkForRebuild();
    auto& host = tessarin::Host();
    host.SetInfoObjects(o, nullptr);
    host.Redraw(false);
}

void CDriveWheelDlg::AddToProject(const char* key, int choice)
{
    auto& host = tessarin::Host();
    host.SaveUndoSnapshot();
    ReadControls();
    WriteProfileInt("Settings", key, choice);
    if (!tessarin::HandWheelToProject(m_pObject, m_MeshBuilder)) return;
    // m_pObject is now a blank record, so the same wheel is built again for further use.
    Regenerate();
    host.ShowProjectTab();
    host.ShowPropertiesTab(false);
}

void CDriveWheelDlg::OnReGen()
{
    tessarin::Host().ShowToolsTab();
    Regenerate();
}

void CDriveWheelDlg::OnChangeTeeth()
{
    if (m_bFilling) return;
    tessarin::Host().ShowToolsTab();
    Regenerate();
}

void CDriveWheelDlg::OnDeltaPosTeeth(NMHDR* hdr, LRESULT* result)
{
    const auto* nm = reinterpret_cast<const NMUPDOWN*>(hdr);
    tessarin::Host().ShowToolsTab();
    ReadControls();
    // A delta of 1 counts down and any other counts up: 10 becomes 9 or 11, while 4 stays at 4
    // going down.
    m_Teeth += nm->iDelta == 1 ? -1 : 1;
    if (m_Teeth < 4) m_Teeth = 4;
    FillControls();
    Regenerate();
    *result = 0;
}

void CDriveWheelDlg::OnSetFocus(CWnd* pOldWnd)
{
    CPaneDialog::OnSetFocus(pOldWnd);
    // The view is the module's: tools tab, no free rotation, the default view.
    auto& host = tessarin::Host();
    host.ShowToolsTab();
    host.SetRotationAllowed(false);
    host.DefaultView();
    host.ClearInfoDisplay();
    host.SetInfoObjects(m_pObject, nullptr);
}
