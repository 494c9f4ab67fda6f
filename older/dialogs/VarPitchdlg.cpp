/*
 * Runs the designer page that makes a master wheel and its mating pinion. Values travel from the
 * ribbon through UpdateData into the page's fields, from there into BuildGearProfile, and
 * AnimateStep draws the finished outlines. Generate makes a new wheel and empties the pinion, so
 * GeneratePinion has to follow whenever a mate is wanted. The shaft diameter is shared with the
 * current document, which may be absent and is tested at each use. VarPitchDesigner, at the end,
 * wraps the page in the frame's Designer interface.
 */
#include "older/dialogs/VarPitchdlg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "older/app/ProjectBar.h"
#include "older/app/TessarinaDoc.h"
#include "older/dialogs/RibbonExchange.h"
#include "older/dialogs/RandomMaster.h"
#include "older/engine/AddGears.h"
#include "older/engine/DesignerPreview.h"
#include "older/engine/GearBuild.h"
#include "older/engine/MechanismEngine.h"
#include "older/engine/Simplify.h"
#include "platform/core/Prompt.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataExchange.h"

// Set by the newest page; the destructor clears it only when no later page has taken the pointer
// over.
CVarPitchdlg* g_pVarPitchdlg = nullptr;

namespace {

constexpr int kCategory = 4;
constexpr tessarina::RibbonExchange kRibbon{kCategory};
constexpr UINT kPitchEdit = 32790, kTeethEdit = 32863, kShaftEdit = 32836, kOrderEdit = 32871;

}  // namespace

namespace tessarina {
// The static is built on the first call, so hooks can be set whatever the start-up order. An empty
// showProjectTab is allowed, and ShowProject tests for it.
VarPitchHooks& VarPitchFrame()
{
    static VarPitchHooks hooks;
    return hooks;
}
}  // namespace tessarina

const platform::DialogTemplate& CVarPitchdlg::Template()
{
    static const platform::DialogTemplate t{IDD, "Imaginary Gears", {}};
    return t;
}

namespace {
const platform::TemplateRegistration kRegistration(CVarPitchdlg::Template(),
                                                   platform::TemplateUse::Page);
}  // namespace

BEGIN_MESSAGE_MAP(CVarPitchdlg, CWnd)
ON_BN_CLICKED(448, &CVarPitchdlg::GeneratePinion)
END_MESSAGE_MAP()

CVarPitchdlg::CVarPitchdlg()
{
    g_pVarPitchdlg = this;
    wheel.m_conjugate = true;
    pinion.m_conjugate = true;
    if (CTessarinaDoc* doc = CTessarinaDoc::Current()) shaftDiameter = doc->m_shaftDiameter;
}

CVarPitchdlg::~CVarPitchdlg()
{
    if (g_pVarPitchdlg == this) g_pVarPitchdlg = nullptr;
}

BOOL CVarPitchdlg::Create(CWnd* parent)
{
    if (!CreateFromTemplate(Template(), parent, IDD)) return FALSE;
    return OnInitDialog();
}

BOOL CVarPitchdlg::OnInitDialog()
{
    if (CTessarinaDoc* doc = CTessarinaDoc::Current()) shaftDiameter = doc->m_shaftDiameter;
    metric = tessarina::DesignerMetric() ? 1 : 0;
    wheel.m_thicknessFactor = 0.5;
    pinion.m_thicknessFactor = 0.5;
    pinion.m_fromMate = true;
    pinion.m_escapeWheel = false;
    pinion.m_mateRadius = wheel.m_pitchDiameter / 2.0;
    pinion.m_pitchDiameter = pinionOrder * wheel.m_pitchDiameter;
    // Without its master yet this builds nothing.
    BuildGearProfile(metric != 0, &pinion, false, pitchValue, pinionOrder, pressureAngle);
    UpdateData(FALSE);
    return TRUE;
}

void CVarPitchdlg::ExchangeRibbon(bool save)
{
    kRibbon.Exchange(save, kPitchEdit, pitchValue, "%.4f");
    kRibbon.Exchange(save, kTeethEdit, wheelTeeth);
    kRibbon.Exchange(save, kShaftEdit, shaftDiameter, "%.2f");
    kRibbon.Exchange(save, kOrderEdit, pinionOrder);
}

void CVarPitchdlg::DoDataExchange(CDataExchange* pDX)
{
    ExchangeRibbon(pDX->m_bSaveAndValidate != FALSE);
    // Runs after loading and saving alike: an order of 0 would give the pinion no teeth and no
    // pitch diameter, since both are products of it.
    if (pinionOrder < 1) pinionOrder = 1;
}

// The wheel sits at the origin and the pinion gets its full diameter to the right of it, then all
// sides grow by a fifth. Wheel radius 50 and pinion radius 30 give x from -60 to 132 and y from
// -60 to 60.
void CVarPitchdlg::SetPreviewExtents()
{
    const double f = wheel.m_outsideRadius;
    double minX = -f, maxX = f, minY = -f, maxY = f;
    if (!pinion.m_outline.IsEmpty()) {
        const double m = pinion.m_outsideRadius;
        maxX = f + 2.0 * m;
        maxY = std::max(f, m);
        minY = -maxY;
    }
    if (CTessarinaDoc* doc = CTessarinaDoc::Current()) {
        doc->m_minX = minX * 1.2;
        doc->m_maxX = maxX * 1.2;
        doc->m_minY = minY * 1.2;
        doc->m_maxY = maxY * 1.2;
    }
}

// Reads the ribbon first, so that the build uses the numbers now shown there. The old pinion is
// dropped because it was made for the former master.
void CVarPitchdlg::Generate()
{
    UpdateData(TRUE);
    if (CTessarinaDoc* doc = CTessarinaDoc::Current()) doc->m_shaftDiameter = shaftDiameter;
    wheel.m_conjugateDirty = true;
    pinion.m_conjugateDirty = true;
    wheel.m_rotation = 0.0;
    pinion.m_rotation = 0.0;
    pinion.m_outline.RemoveAll();
    wheel.m_decorate.BuildOutlines(0, 0, false, 0, shaftDiameter, shaftDiameter);
    // The build leaves only the pitch circle: a master that will not close
    // puts back the one from before.
    CArray<GLPoint> previous;
    previous.Append(wheel.m_outline);
    const double previousRadius = wheel.m_outsideRadius;
    BuildGearProfile(metric != 0, &wheel, false, pitchValue, wheelTeeth, pressureAngle);
    pinion.m_pitchDiameter = pinionOrder * wheel.m_pitchDiameter;
    // On the very first run there is no earlier outline, so a failed master leaves the bare pitch
    // circle in place.
    if (!RandomMaster(*this) && !previous.IsEmpty()) {
        wheel.m_outline.RemoveAll();
        wheel.m_outline.Append(previous);
        wheel.m_outsideRadius = previousRadius;
    }
    SetPreviewExtents();
    tessarina::RedrawViews();
}

void CVarPitchdlg::GeneratePinion()
{
    UpdateData(TRUE);
    if (CTessarinaDoc* doc = CTessarinaDoc::Current()) doc->m_shaftDiameter = shaftDiameter;
    pinion.m_shaftDiameter = shaftDiameter;
    pinion.m_mateRadius = wheel.m_pitchDiameter / 2.0;
    // Points at a member of this same page, so it stays valid as long as the pinion does.
    pinion.m_mate = &wheel;
    pinion.m_conjugateDirty = true;
    // The mate's tooth count follows the order: order 2 with 22 wheel teeth asks for 44.
    BuildGearProfile(metric != 0, &pinion, false, pitchValue, pinionOrder * wheelTeeth,
                     pressureAngle);
    SetPreviewExtents();
    tessarina::RedrawViews();
}

void CVarPitchdlg::AnimateStep()
{
    CTessarinaDoc* doc = CTessarinaDoc::Current();
    if (doc && doc->m_simulating) {
        int s = 0;
        if (CProjectBar* bar = tessarina::Ribbon())
            if (bar->m_pSpeedSlider) s = bar->m_pSpeedSlider->GetPos();
        // Slider 50 gives a step of 10.01; the 0.01 keeps the gears creeping at slider 0.
        double step = s / 100.0 * 20.0 + 0.01;
        if (g_Mechanism.m_reverse) step = -step;
        wheel.m_rotation += step;
        if (pinion.m_teeth > 0.0) {
            // Worked out from the wheel's total turn and not added up, so the mesh cannot drift.
            // 22 teeth against 44 turn the pinion half as far, backwards unless it is internal.
            const double follow = wheelTeeth / pinion.m_teeth * wheel.m_rotation;
            pinion.m_rotation = pinion.m_internal ? follow : -follow;
        }
    }
    DrawGearProfile(wheel);
    if (showPinion && !pinion.m_outline.IsEmpty()) DrawGearProfile(pinion);
}

void CVarPitchdlg::OnActivateDesigner()
{
    if (CTessarinaDoc* doc = CTessarinaDoc::Current()) doc->m_simulating = false;
    // The fields go to the ribbon before Generate, which reads them back from there.
    UpdateData(FALSE);
    if (wheel.m_outline.IsEmpty()) Generate();
    SetPreviewExtents();
}

void CVarPitchdlg::OnViewPoint(const GLPoint& point)
{
    // A turned wheel no longer lines up with its outline as stored, so the first pick only turns
    // it back and the user has to pick again.
    if (wheel.m_rotation != 0.0) {
        wheel.m_rotation = 0.0;
        tessarina::RedrawViews();
        return;
    }
    const tessarina::ProtocolHooks& hooks = tessarina::Hooks();
    if (hooks.setPickMode) hooks.setPickMode(4);
    pickBaseRadius = hooks.pickRadius ? hooks.pickRadius() : 0.0;
    pickAngle = std::atan2(point.y, point.x);
    BackupWheelOutline(*this);
    tessarina::RedrawViews();
    pickAngle = std::atan2(point.y, point.x);
    const double sq = point.x * point.x + point.y * point.y;
    pickTipRadius = sq < 1e-7 ? 0.0 : std::sqrt(sq);
    InsertToothAtPick(*this);
    tessarina::RedrawViews();
}

void CVarPitchdlg::ShowProject()
{
    if (CProjectBar* bar = tessarina::Ribbon()) bar->ActivateDesigner(0);
    if (tessarina::VarPitchFrame().showProjectTab) tessarina::VarPitchFrame().showProjectTab();
}

void CVarPitchdlg::AddGearToProject()
{
    ShowProject();
    AddVarPitchGearToProject(wheel);
}

void CVarPitchdlg::AddPinionToProject()
{
    if (pinion.m_outline.IsEmpty()) {
        if (AfxMessageBox("No Pinion yet Created. Create one?", MB_YESNO) != IDYES) return;
        GeneratePinion();
    }
    ShowProject();
    AddVarPitchGearToProject(pinion);
}

namespace tessarina {
namespace {
class VarPitchDesigner : public Designer {
public:
    explicit VarPitchDesigner(CWnd* parent) { m_ok = m_page.Create(parent) != FALSE; }
    CWnd* Panel() override { return m_ok ? &m_page : nullptr; }
    void Generate() override { m_page.Generate(); }
    void AnimateStep() override { m_page.AnimateStep(); }
    void OnActivateDesigner() override { m_page.OnActivateDesigner(); }
    void AddGearToProject() override { m_page.AddGearToProject(); }
    void AddPinionToProject() override { m_page.AddPinionToProject(); }
    // Runs a full Generate, so a changed decoration also draws a new master and empties the
    // pinion.
    void ApplyDecorationSettings() override { m_page.Generate(); }
    void OnViewPoint(const GLPoint& mouse) override { m_page.OnViewPoint(mouse); }
    void TakeControlValues() override { m_page.UpdateData(TRUE); }
    void RefreshControls() override { m_page.UpdateData(FALSE); }
    void SetUnits(bool metric, double shaftDiameter, bool /*reset*/) override
    {
        // Stores the values only. RefreshControls has to follow before the next Generate, which
        // would otherwise read the ribbon's old shaft diameter back over this one.
        m_page.metric = metric ? 1 : 0;
        m_page.shaftDiameter = shaftDiameter;
    }
    void RibbonCommand(unsigned id) override
    {
        if (id == 32795) m_page.GeneratePinion();
    }

private:
    CVarPitchdlg m_page;
    bool m_ok = false;
};
}  // namespace

std::unique_ptr<Designer> MakeVarPitchDesigner(CWnd* parent)
{
    return std::make_unique<VarPitchDesigner>(parent);
}

}  // namespace tessarina
