/*
 * Runs the sprocket page, where a chain, a tooth count, a width and the tooth shape become a wheel
 * object. LoadSettings fills the controls before it calls Regenerate, because Regenerate reads the
 * chain list and the check box directly. Regenerate has the profile build one tooth space, then
 * the whole wheel, copies the measures into the object and limits the bore before
 * FinishRegenerate. m_Chain holds the last chosen row and stands in when the list has no
 * selection.
 */
#include "main/drives/SprocketDlg.h"

#include "main/drives/DriveModule.h"
#include "main/gears/DecorateServices.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/ModuleHost.h"
#include "main/view/CrashFilter.h"
#include "platform/core/SettingsStore.h"
#include "platform/ui/DataExchange.h"

namespace tessarin {

const platform::DialogTemplate& SprocketDlgTemplate()
{
    using platform::Ctl;
    static const platform::DialogTemplate t{
        323,
        "Sprockets",
        {
            {1039, Ctl::ComboBox, "Sprocket Type", "", 0, CBS_DROPDOWN},
            {1038, Ctl::NumberEdit, "Teeth"},
            {1024, Ctl::Spin, "", "", 1038},
            {1040, Ctl::NumberEdit, "Face Width"},
            {1044, Ctl::Check, "Pointed Teeth"},
            {1041, Ctl::Button, "Add To Project"},
            {1042, Ctl::Button, "ReGen"},
        }};
    return t;
}

namespace {
const platform::TemplateRegistration kRegistration(SprocketDlgTemplate(),
                                                   platform::TemplateUse::Page);
constexpr const char* kSection = "Settings";
}  // namespace

}  // namespace tessarin

BEGIN_MESSAGE_MAP(CSprocketDlg, CDriveWheelDlg)
ON_BN_CLICKED(1041, &CSprocketDlg::OnAddToProject)
ON_BN_CLICKED(1042, &CSprocketDlg::OnReGen)
ON_BN_CLICKED(1044, &CSprocketDlg::OnPointedTeeth)
ON_CBN_SELCHANGE(1039, &CSprocketDlg::OnSelChangeChain)
ON_EN_CHANGE(1038, &CSprocketDlg::OnChangeTeeth)
ON_EN_KILLFOCUS(1038, &CSprocketDlg::OnChangeTeeth)
ON_NOTIFY(UDN_DELTAPOS, 1024, &CSprocketDlg::OnDeltaPosTeeth)
ON_COMMAND(1025, &CSprocketDlg::Regenerate)
ON_UPDATE_COMMAND_UI(1041, &CSprocketDlg::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1042, &CSprocketDlg::OnUpdateButton)
END_MESSAGE_MAP()

CSprocketDlg::CSprocketDlg()
    : CDriveWheelDlg({1038, 1040, "LastSprocketWidth", "LastSprocketWidthI"})
{
    platform::RegisterTemplate(tessarin::SprocketDlgTemplate(), platform::TemplateUse::Page);
}

void CSprocketDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, 1044, m_PointedBox);
    DDX_Control(pDX, 1039, m_ChainList);
    CDriveWheelDlg::DoDataExchange(pDX);
}

void CSprocketDlg::LoadSettings()
{
    StartLoading();
    m_ChainList.ResetContent();
    // Rows go in by table order, so a list index is also a row of kChains.
    for (const tessarin::ChainRow& row : tessarin::kChains) m_ChainList.AddString(row.text);
    m_PointedBox.SetCheck(GetProfileInt(tessarin::kSection, "LastSprocketPoint", 0) == 1 ? 1 : 0);
    // A stored row outside the table would leave the list without a selection.
    int chain = static_cast<int>(GetProfileInt(tessarin::kSection, "LastSprocket", 0));
    if (chain < 0 || chain >= tessarin::kChainCount) chain = 0;
    m_Chain = chain;
    m_pObject->m_SubType = chain;
    FillControls();
    Regenerate();
}

void CSprocketDlg::FillControls()
{
    CDriveWheelDlg::FillControls();
    m_ChainList.SetCurSel(m_Chain);
}

void CSprocketDlg::Regenerate()
{
    C3DObject* o = BeginRegenerate(14);
    if (!o) return;
    const int i = m_ChainList.GetCurSel() >= 0 ? m_ChainList.GetCurSel() : m_Chain;

    CSprocketProfile& g = m_Profile;
    g.SetChain(i, m_Teeth);
    const bool pointed = m_PointedBox.GetCheck() == 1;
    WriteProfileInt(tessarin::kSection, "LastSprocketPoint", pointed ? 1 : 0);
    // Must be set before BuildToothSpace, which picks the outside diameter by it.
    g.m_bPointed = pointed;
    g.BuildToothSpace();
    o->m_Outline.RemoveAll();
    // m_Outline holds one tooth space just for m_Pair; the whole wheel takes its place afterwards.
    o->m_Outline.Append(g.m_Profile);
    m_Pair.BuildToothOutline(o);
    g.BuildFullOutline();
    // Read after BuildFullOutline, which measures both diameters from the finished points.
    o->m_Param1776 = g.m_RootDiameter / 2.0;
    o->m_TipRadius = g.m_OutsideDiameter / 2.0;
    o->m_Outline.RemoveAll();
    o->m_Outline.Append(g.m_Profile);

    o->m_PitchRadius = g.m_PitchDiameter / 2.0;
    o->m_Teeth = m_Teeth;
    // Measured along the arc, so slightly more than the chain's own pitch: #40 with 10 teeth has a
    // pitch diameter of 1.618 in and gets 0.508 here, not 0.5.
    o->m_BeltPitch = 2.0 * o->m_PitchRadius / m_Teeth * 3.1415926538;
    o->m_Position = GLPoint(0.0, 0.0, 0.0, 0.0);
    tessarin::SetWheelTableIndex(*o, m_Chain);
    auto& host = tessarin::Host();
    host.SetModuleBox(g.m_BoxMin, g.m_BoxMax);
    o->m_SubType = i;
    // The number is not unique: "#41" and "British-41" both give Sprocket-#41, and m_SubType tells
    // them apart.
    o->m_Name.Format("Sprocket-#%d", tessarin::kChains[i].number);

    // A bore wider than the root allows is brought inside it, on the ribbon too.
    tessarin::DecorationSettings deco = tessarin::CurrentDecorationSettings();
    const double root = o->m_Param1776;
    // The shaft radius may reach 0.8 of the root radius: with a root radius of 1, a shaft diameter
    // of 2 becomes 1.6. deco is a local copy, so the host has to be told separately.
    if (deco.shaftDiameter / 2.0 > 0.8 * root) {
        deco.shaftDiameter = 1.6 * root;
        host.SetFrameShaftDiameter(deco.shaftDiameter);
    }
    FinishRegenerate(deco);
}

void CSprocketDlg::DrawPreview()
{
    g_TraceCode = 911;
    if (m_pObject) tessarin::DrawWheelPreview(*m_pObject);
}

void CSprocketDlg::OnAddToProject()
{
    AddToProject("LastSprocket", m_ChainList.GetCurSel());
}

void CSprocketDlg::OnPointedTeeth()
{
    // Regenerate reads the check box itself, so its state needs no handling here.
    ReadControls();
    Regenerate();
}

void CSprocketDlg::OnSelChangeChain()
{
    tessarin::Host().ShowToolsTab();
    ReadControls();
    // This class has no ReadControls of its own, so the row is taken here; -1 keeps the old one.
    if (m_ChainList.GetCurSel() >= 0) m_Chain = m_ChainList.GetCurSel();
    Regenerate();
}
