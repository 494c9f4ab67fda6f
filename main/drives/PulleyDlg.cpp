/*
 * Runs the pulley page, where a belt type, a tooth count and a width become a wheel object.
 * LoadSettings restores the stored choice, fills the controls and calls Regenerate, which rebuilds
 * the profile and writes outline, radii and name into m_pObject; choosing another type leads there
 * as well. DrawPreview shows that object and OnAddToProject passes it on. m_BeltType must stay a
 * valid row of the belt table, because it indexes the names.
 */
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
    // The loop writes kBeltTypeCount names, so that count must not exceed 30; entries past it stay
    // empty.
    CString names[30];
    for (int i = 0; i < kBeltTypeCount; ++i) names[i] = BeltTypeNames()[i];
    SetBeltProfileNames(names);
}
}  // namespace

}  // namespace tessarin

// OnReGen, OnChangeTeeth and OnDeltaPosTeeth are inherited. The teeth field reports both while it
// changes and when it loses the focus.
BEGIN_MESSAGE_MAP(CPulleyDlg, CDriveWheelDlg)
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

CPulleyDlg::CPulleyDlg() : CDriveWheelDlg({1020, 1027, "LastPulleyWidth", "LastPulleyWidthI"})
{
    platform::RegisterTemplate(tessarin::PulleyDlgTemplate(), platform::TemplateUse::Page);
    tessarin::GiveBeltNamesToSummary();
}

void CPulleyDlg::DoDataExchange(CDataExchange* pDX)
{
    CDriveWheelDlg::DoDataExchange(pDX);
    DDX_Control(pDX, 1018, m_TypeList);
}

void CPulleyDlg::LoadSettings()
{
    StartLoading();
    m_TypeList.ResetContent();
    for (int i = 0; i < tessarin::kBeltTypeCount; ++i)
        m_TypeList.AddString(tessarin::BeltTypeNames()[i]);
    // A stored type outside the table would leave the list without a selection.
    int type = static_cast<int>(GetProfileInt(tessarin::kSection, "LastPulley", tessarin::kXL));
    if (type < 0 || type >= tessarin::kBeltTypeCount) type = tessarin::kXL;
    m_Teeth = static_cast<int>(GetProfileInt(tessarin::kSection, "LastPulleyTeeth", 10));
    m_BeltType = type;
    // The object is used without a test, so it must exist before LoadSettings is called.
    m_pObject->m_SubType = type;
    FillControls();
    Regenerate();
}

void CPulleyDlg::ReadControls()
{
    CDriveWheelDlg::ReadControls();
    // The list can be typed into and then may have no selection (-1); the last valid row is kept
    // in that case.
    if (m_TypeList.GetCurSel() >= 0) m_BeltType = m_TypeList.GetCurSel();
}

void CPulleyDlg::FillControls()
{
    CDriveWheelDlg::FillControls();
    // SetCurSel sends no CBN_SELCHANGE, so filling the controls does not set off OnSelChangeType.
    m_TypeList.SetCurSel(m_BeltType);
}

void CPulleyDlg::Regenerate()
{
    C3DObject* o = BeginRegenerate(13);
    if (!o) return;
    WriteProfileInt(tessarin::kSection, "LastPulleyTeeth", m_Teeth);

    CBeltProfile& g = m_Profile;
    g.SetBelt(m_BeltType, m_Teeth);
    g.BuildToothSpace();
    o->m_Outline.RemoveAll();
    o->m_TipRadius = g.m_OutsideDiameter / 2.0;
    o->m_Outline.Append(g.m_Groove);
    // The pair works from the single tooth space in m_Outline, so it runs before the whole wheel
    // replaces that outline.
    g.m_Pair.BuildToothOutline(o);
    g.BuildFullOutline();
    // Must come before the copy into m_Outline, which takes m_Unit as it is left here.
    tessarin::PullInside(g.m_Unit, g.m_OutsideDiameter / 2.0);
    o->m_Param1776 = g.m_RootDiameter / 2.0;
    o->m_TipRadius = g.m_OutsideDiameter / 2.0;
    o->m_Outline.RemoveAll();
    o->m_Outline.Append(g.m_Unit);

    o->m_PitchRadius = g.m_PitchDiameter / 2.0;
    o->m_Teeth = m_Teeth;
    // Arc length per tooth on the pitch circle: a pitch diameter of 2 with 20 teeth gives 0.314.
    // m_Teeth must not be 0.
    o->m_BeltPitch = 2.0 * o->m_PitchRadius / m_Teeth * 3.1415926538;
    o->m_Position = GLPoint(0.0, 0.0, 0.0, 0.0);
    tessarin::SetWheelTableIndex(*o, m_BeltType);
    auto& host = tessarin::Host();
    host.SetModuleBox(g.m_BoxMin, g.m_BoxMax);

    o->m_SubType = m_BeltType;
    o->m_Name.Format("Pulley-%s", tessarin::BeltTypeNames()[m_BeltType].GetString());
    FinishRegenerate(tessarin::CurrentDecorationSettings());
}

void CPulleyDlg::DrawPreview()
{
    // 910 stands while the wheel is being drawn, 911 once the drawing has returned.
    g_TraceCode = 910;
    if (m_pObject) tessarin::DrawWheelPreview(*m_pObject);
    g_TraceCode = 911;
}

void CPulleyDlg::OnAddToProject()
{
    AddToProject("LastPulley", m_TypeList.GetCurSel());
}

void CPulleyDlg::OnSelChangeType()
{
    tessarin::Host().ShowToolsTab();
    ReadControls();
    // Stored after ReadControls, which has just put the new row into m_BeltType.
    WriteProfileInt(tessarin::kSection, "LastPulley", m_BeltType);
    Regenerate();
}

void CPulleyDlg::OnBeltLengthCalculator()
{
    // Without a selection the row falls back on m_BeltType, so kBeltPitch is not indexed by -1.
    const int row = m_TypeList.GetCurSel() >= 0 ? m_TypeList.GetCurSel() : m_BeltType;
    auto* calc = new CBeltLength;
    calc->SetPulley(m_Teeth, 0, tessarin::kBeltPitch[row]);
    calc->DoModal();
    delete calc;
}

void CPulleyDlg::OnKillFocus(CWnd* pNewWnd)
{
    CPaneDialog::OnKillFocus(pNewWnd);
    tessarin::Host().SetRotationAllowed(true);
}
