#include "main/drives/PulleyDlg.h"

#include "main/drives/BeltLength.h"
#include "main/drives/DriveModule.h"
#include "main/gears/DecorateServices.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/ModuleHost.h"
#include "main/view/CrashFilter.h"
#include "main/view/ObjectSummary.h"
#include "platform/core/SettingsStore.h"
#include "platform/ui/DataExchange.h"

namespace tessarin {

const platform::DialogTemplate& PulleyDlgTemplate()
{
    using platform::Ctl;
    static const platform::DialogTemplate t{
        321,
        "Pulleys",
        {
            {1018, Ctl::ComboBox, "    Type of Pulley", "", 0, CBS_DROPDOWN},
            {1027, Ctl::NumberEdit, "Face Width"},
            {1020, Ctl::NumberEdit, "Teeth"},
            {1024, Ctl::Spin, "", "", 1020},
            {1021, Ctl::Button, "Add To Project"},
            {1023, Ctl::Button, "ReGen"},
            {1289, Ctl::Button, "Belt Length Calculator"},
        }};
    return t;
}

namespace {
const platform::TemplateRegistration kRegistration(PulleyDlgTemplate(),
                                                   platform::TemplateUse::Page);

constexpr const char* kSection = "Settings";
constexpr int kXL = 10;

// The object summary names a pulley's belt from 30 entries.
void GiveBeltNamesToSummary()
{
    CString names[30];
    for (int i = 0; i < kBeltTypeCount; ++i) names[i] = BeltTypeNames()[i];
    SetBeltProfileNames(names);
}
}  // namespace

}  // namespace tessarin

BEGIN_MESSAGE_MAP(CPulleyDlg, CPaneDialog)
ON_BN_CLICKED(1021, &CPulleyDlg::OnAddToProject)
ON_BN_CLICKED(1023, &CPulleyDlg::OnReGen)
ON_CBN_SELCHANGE(1018, &CPulleyDlg::OnSelChangeType)
ON_EN_CHANGE(1020, &CPulleyDlg::OnChangeTeeth)
ON_EN_KILLFOCUS(1020, &CPulleyDlg::OnChangeTeeth)
ON_NOTIFY(UDN_DELTAPOS, 1024, &CPulleyDlg::OnDeltaPosTeeth)
ON_BN_CLICKED(1289, &CPulleyDlg::OnBeltLengthCalculator)
ON_COMMAND(1025, &CPulleyDlg::Regenerate)
ON_UPDATE_COMMAND_UI(1021, &CPulleyDlg::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1023, &CPulleyDlg::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1289, &CPulleyDlg::OnUpdateButton)
END_MESSAGE_MAP()

CPulleyDlg::CPulleyDlg()
{
    platform::RegisterTemplate(tessarin::PulleyDlgTemplate(), platform::TemplateUse::Page);
    tessarin::GiveBeltNamesToSummary();
}

CPulleyDlg::~CPulleyDlg()
{
    delete m_pObject;
}

void CPulleyDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, 1018, m_TypeList);
    DDX_Control(pDX, 1020, m_TeethEdit);
    DDX_Control(pDX, 1027, m_WidthEdit);
}

void CPulleyDlg::LoadSettings()
{
    delete m_pObject;
    m_pObject = new C3DObject;
    UpdateData(FALSE);  // binds the controls
    m_TypeList.ResetContent();
    for (int i = 0; i < tessarin::kBeltTypeCount; ++i)
        m_TypeList.AddString(tessarin::BeltTypeNames()[i]);
    // A stored type outside the table would leave the list without a selection.
    int type = static_cast<int>(GetProfileInt(tessarin::kSection, "LastPulley", tessarin::kXL));
    if (type < 0 || type >= tessarin::kBeltTypeCount) type = tessarin::kXL;
    m_Teeth = static_cast<int>(GetProfileInt(tessarin::kSection, "LastPulleyTeeth", 10));
    m_BeltType = type;
    m_pObject->m_SubType = type;
    m_TeethEdit.m_nDecimalLimit = 0;
    m_WidthEdit.m_nDecimalLimit = 3;
    m_bFilling = true;
    SetDlgItemText(1027, tessarin::StoredFaceWidth("LastPulleyWidth", "LastPulleyWidthI"));
    m_bFilling = false;
    FillControls();
    Regenerate();
}

void CPulleyDlg::ReadControls()
{
    m_Teeth = tessarin::TeethInEdit(*this, 1020);
    if (m_TypeList.GetCurSel() >= 0) m_BeltType = m_TypeList.GetCurSel();
}

void CPulleyDlg::FillControls()
{
    // The dialog's own writes are no keystrokes: the caller regenerates once.
    m_bFilling = true;
    SetDlgItemInt(1020, static_cast<UINT>(m_Teeth), TRUE);
    m_TypeList.SetCurSel(m_BeltType);
    m_bFilling = false;
}

void CPulleyDlg::Regenerate()
{
    C3DObject* o = m_pObject;
    if (!o) return;
    ReadControls();
    o->m_Type = 13;
    o->m_Material = 18;
    o->m_Metric = g_bMetric;
    o->m_Hidden = 0;
    if (m_Teeth < 4) m_Teeth = 4;
    WriteProfileInt(tessarin::kSection, "LastPulleyTeeth", m_Teeth);

    CBeltProfile& g = m_Profile;
    g.SetBelt(m_BeltType, m_Teeth);
    g.BuildToothSpace();
    o->m_Outline.RemoveAll();
    o->m_TipRadius = g.m_OutsideDiameter / 2.0;
    o->m_Outline.Append(g.m_Groove);
    g.m_Pair.BuildToothOutline(o);
    g.BuildFullOutline();
    tessarin::PullInside(g.m_Unit, g.m_OutsideDiameter / 2.0);
    o->m_Param1776 = g.m_RootDiameter / 2.0;
    o->m_TipRadius = g.m_OutsideDiameter / 2.0;
    o->m_Outline.RemoveAll();
    o->m_Outline.Append(g.m_Unit);

    o->m_PitchRadius = g.m_PitchDiameter / 2.0;
    o->m_Teeth = m_Teeth;
    o->m_BeltPitch = 2.0 * o->m_PitchRadius / m_Teeth * 3.1415926538;
    o->m_Position = GLPoint(0.0, 0.0, 0.0, 0.0);
    tessarin::SetWheelTableIndex(*o, m_BeltType);
    auto& host = tessarin::Host();
    host.SetModuleBox(g.m_BoxMin, g.m_BoxMax);

    o->m_SubType = m_BeltType;
    o->m_Name.Format("Pulley-%s", tessarin::BeltTypeNames()[m_BeltType].GetString());
    tessarin::DecorationSettings deco = tessarin::CurrentDecorationSettings();
    if (!deco.spokeEnable) deco.spokeCount = 0;
    tessarin::SetObjectDecoration(*o, deco);
    m_Decorate.DecorateObject(o);
    o->m_Thickness = tessarin::TakeFaceWidth(*this, 1027, "LastPulleyWidth", "LastPulleyWidthI");
    o->MarkForRebuild();
    host.SetInfoObjects(o, nullptr);
    host.Redraw(false);
}

void CPulleyDlg::DrawPreview()
{
    g_TraceCode = 910;
    if (m_pObject) tessarin::DrawWheelPreview(*m_pObject);
    g_TraceCode = 911;
}

void CPulleyDlg::OnAddToProject()
{
    auto& host = tessarin::Host();
    host.SaveUndoSnapshot();
    ReadControls();
    WriteProfileInt(tessarin::kSection, "LastPulley", m_TypeList.GetCurSel());
    if (!tessarin::HandWheelToProject(m_pObject, m_MeshBuilder)) return;
    Regenerate();
    host.ShowProjectTab();
    host.ShowPropertiesTab(false);
}

void CPulleyDlg::OnReGen()
{
    tessarin::Host().ShowToolsTab();
    Regenerate();
}

void CPulleyDlg::OnSelChangeType()
{
    tessarin::Host().ShowToolsTab();
    ReadControls();
    WriteProfileInt(tessarin::kSection, "LastPulley", m_BeltType);
    Regenerate();
}

void CPulleyDlg::OnChangeTeeth()
{
    if (m_bFilling) return;
    tessarin::Host().ShowToolsTab();
    Regenerate();
}

void CPulleyDlg::OnDeltaPosTeeth(NMHDR* hdr, LRESULT* result)
{
    const auto* nm = reinterpret_cast<const NMUPDOWN*>(hdr);
    tessarin::Host().ShowToolsTab();
    ReadControls();
    m_Teeth += nm->iDelta == 1 ? -1 : 1;
    if (m_Teeth < 4) m_Teeth = 4;
    FillControls();
    Regenerate();
    *result = 0;
}

void CPulleyDlg::OnBeltLengthCalculator()
{
    const int row = m_TypeList.GetCurSel() >= 0 ? m_TypeList.GetCurSel() : m_BeltType;
    auto* calc = new CBeltLength;
    calc->SetPulley(m_Teeth, 0, tessarin::kBeltPitch[row]);
    calc->DoModal();
    delete calc;
}

void CPulleyDlg::OnSetFocus(CWnd* pOldWnd)
{
    CPaneDialog::OnSetFocus(pOldWnd);
    tessarin::TakeViewFor(m_pObject);
}

void CPulleyDlg::OnKillFocus(CWnd* pNewWnd)
{
    CPaneDialog::OnKillFocus(pNewWnd);
    tessarin::Host().SetRotationAllowed(true);
}
