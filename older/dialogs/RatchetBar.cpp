/*
 * Takes the ratchet page from typed numbers to a drawn wheel. UpdateData moves values between the
 * members and both the page's edits and the ribbon, and copies the program-wide recoil, direction
 * and escapement flags into the members. Generate reads the controls, builds the wheel and the
 * chosen pallets, and sets the document's view extents; AnimateStep then advances and draws that
 * wheel without rebuilding it. Because Generate starts by reading the controls, code that changes
 * a member must write it out with UpdateData(FALSE) first, or the old text comes back.
 * RatchetDesigner, at the end, owns the page and forwards the frame's calls to it.
 */
#include "older/dialogs/RatchetBar.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "older/app/ProjectBar.h"
#include "older/app/TessarinaDoc.h"
#include "older/dialogs/RibbonExchange.h"
#include "older/engine/AddGears.h"
#include "older/engine/DesignerPreview.h"
#include "older/engine/EscapementAdvance.h"
#include "older/engine/GearBuild.h"
#include "older/engine/MechanismEngine.h"
#include "older/engine/Simplify.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UserInput.h"

using platform::Ctl;

// Set by the constructor, so the page built last holds it; the destructor clears it only if it
// still points to the page being destroyed.
CRatchetBar* g_pRatchetBar = nullptr;
bool g_ratchetBounce = true;

namespace {

constexpr int kCategory = 5;
constexpr tessarina::RibbonExchange kRibbon{kCategory};
constexpr UINT kPitchEdit = 32788, kTeethEdit = 32861, kShaftEdit = 32836, kWitnessEdit = 32886,
               kUndercutEdit = 32870, kRadialEdit = 32822, kDepthEdit = 32780;
// Edits enabled for pallet type 0. The defaults button 561 is not among them and stays enabled for
// both types.
constexpr int kGrahamIds[] = {558, 559, 560, 563};
constexpr int kGrasshopperIds[] = {562, 564, 565, 566, 567};

// Each title also ties the edits to their group box in the template, so box and edits must use the
// same constant.
constexpr const char* kGrahamGroup = "Pend Arc";
constexpr const char* kGrasshopperGroup = " ";

bool Whole(double v)
{
    return v == std::trunc(v);
}

}  // namespace

namespace tessarina {
RatchetHooks& RatchetFrame()
{
    // A local static is constructed on the first call, so code running during static
    // initialization can already use it.
    static RatchetHooks hooks;
    return hooks;
}
}  // namespace tessarina

const platform::DialogTemplate& CRatchetBar::Template()
{
    // The two radios stand together so that they make one group; each
    // group box below holds the edits of its pallet.
    static const platform::DialogTemplate t{
        IDD,
        "Ratchets",
        {
            {576, Ctl::Radio, "Graham", "", 0, WS_GROUP},
            {443, Ctl::Radio, "Grasshopper"},
            {328, Ctl::GroupBox, kGrahamGroup},
            {561, Ctl::Button, "Set Defaults for Current Gear", kGrahamGroup},
            // The note wraps in its narrow column as the dialog resource's does.
            {329, Ctl::Static,
             "Above button will set defaults\nto 90 degree pallet calculations.\nModify from "
             "there to match your\ndesired pallet size. ",
             kGrahamGroup},
            {558, Ctl::Edit, "Tooth Span", kGrahamGroup},
            {559, Ctl::Edit, "Drop/Lock Ang", kGrahamGroup},
            {560, Ctl::Edit, "Shaft Diam", kGrahamGroup},
            {563, Ctl::Edit, "Boss Ratio", kGrahamGroup},
            {331, Ctl::GroupBox, kGrasshopperGroup},
            {562, Ctl::Edit, "Tooth Span", kGrasshopperGroup},
            {564, Ctl::Edit, "Shaft Diam", kGrasshopperGroup},
            {565, Ctl::Edit, "Boss Ratio", kGrasshopperGroup},
            {566, Ctl::Edit, "Pend Arc", kGrasshopperGroup},
            {332, Ctl::Static, "Deg", kGrasshopperGroup, 566},
            {567, Ctl::Edit, "Arm Ratio", kGrasshopperGroup},
        }};
    return t;
}

namespace {
const platform::TemplateRegistration kRegistration(CRatchetBar::Template(),
                                                   platform::TemplateUse::Page);
}  // namespace

BEGIN_MESSAGE_MAP(CRatchetBar, CWnd)
ON_BN_CLICKED(561, &CRatchetBar::OnSetDefaults)
ON_BN_CLICKED(576, &CRatchetBar::OnPalletType)
ON_BN_CLICKED(443, &CRatchetBar::OnPalletType)
END_MESSAGE_MAP()

CRatchetBar::CRatchetBar()
{
    g_pRatchetBar = this;
    // Without a document the header's default diameter stays.
    if (CTessarinaDoc* doc = CTessarinaDoc::Current()) shaftDiameter = doc->m_shaftDiameter;
}

CRatchetBar::~CRatchetBar()
{
    if (g_pRatchetBar == this) g_pRatchetBar = nullptr;
}

BOOL CRatchetBar::Create(CWnd* parent)
{
    if (!CreateFromTemplate(Template(), parent, IDD)) return FALSE;
    return OnInitDialog();
}

BOOL CRatchetBar::OnInitDialog()
{
    metric = tessarina::DesignerMetric() ? 1 : 0;
    if (CTessarinaDoc* doc = CTessarinaDoc::Current()) shaftDiameter = doc->m_shaftDiameter;
    grahamShaft = shaftDiameter;
    // In inches the metric default of 5.0 would be far too large a shaft.
    if (!metric) grasshopperShaft = 0.25;
    // The values must reach the controls before OnPalletType, whose first act is to read them
    // back; otherwise the ribbon's old texts would replace the document's shaft diameter. The
    // second write below shows what Generate corrected.
    UpdateData(FALSE);
    OnPalletType();
    UpdateData(FALSE);
    return TRUE;
}

// Unlike the page's edits, a ribbon text that reads as 0 does replace its value. An empty tooth
// count therefore gives 0, which Generate raises to 3.
void CRatchetBar::ExchangeRibbon(bool save)
{
    kRibbon.Exchange(save, kPitchEdit, pitchValue, "%.4f");
    kRibbon.Exchange(save, kTeethEdit, teeth);
    kRibbon.Exchange(save, kShaftEdit, shaftDiameter, "%.2f");
    kRibbon.Exchange(save, kWitnessEdit, witnessRatio, "%.2f");
    kRibbon.Exchange(save, kUndercutEdit, undercutRatio, "%.2f");
    kRibbon.Exchange(save, kRadialEdit, radialRatio, "%.2f");
    kRibbon.Exchange(save, kDepthEdit, depthRatio, "%.2f");
}

void CRatchetBar::DoDataExchange(CDataExchange* pDX)
{
    const bool save = pDX->m_bSaveAndValidate != FALSE;
    ExchangeRibbon(save);
    // These three are copied from the globals in both directions, so a value set only in the
    // member is lost at the next exchange.
    recoil = g_recoil ? 1 : 0;
    direction = g_escapeCcw ? 1 : 0;
    escapement = g_escapement ? 1 : 0;
    // A page text that reads as 0 leaves its value as it was.
    const std::pair<int, double*> edits[] = {
        {558, &grahamSpan},      {559, &dropLock},        {560, &grahamShaft},
        {563, &grahamBoss},      {562, &grasshopperSpan}, {564, &grasshopperShaft},
        {565, &grasshopperBoss}, {566, &pendulumArc},     {567, &armRatio},
    };
    for (auto [id, value] : edits) {
        if (save) {
            CString text;
            GetDlgItemText(id, text);
            const double v = std::strtod(text.GetString(), nullptr);
            // strtod also accepts "inf" and "nan", which are refused here along with 0; negative
            // numbers pass.
            if (v != 0.0 && std::isfinite(v)) *value = v;
        } else {
            DDX_Text(pDX, id, *value);
        }
    }
    DDX_Radio(pDX, 576, palletType);
    // DDX_Radio gives -1 when neither radio is checked, which would leave both sets of edits
    // disabled.
    if (palletType < 0) palletType = 0;
}

void CRatchetBar::EnablePalletEdits()
{
    for (int id : kGrahamIds)
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(palletType == 0);
    for (int id : kGrasshopperIds)
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(palletType == 1);
}

void CRatchetBar::OnPalletType()
{
    UpdateData(TRUE);
    EnablePalletEdits();
    Generate();
}

// Sets the span to a quarter of the teeth, moved off whole numbers: 30 teeth give 7.5, and 32 give
// 8, which becomes 7.5. The shaft comes from the wheel as last generated.
void CRatchetBar::OnSetDefaults()
{
    grahamSpan = teeth / 4.0;
    if (Whole(grahamSpan)) grahamSpan -= 0.5;
    grahamShaft = wheel.m_shaftDiameter;
    CTessarinaDoc* doc = CTessarinaDoc::Current();
    const bool running = doc && doc->m_simulating;
    // The simulation flag is held off just while the controls are written, then put back before
    // the rebuild.
    if (doc) doc->m_simulating = false;
    UpdateData(FALSE);
    if (doc) doc->m_simulating = running;
    Generate();
}

// Rebuilds everything from the controls: wheel settings first, then the profile and pallets for
// the chosen kind, then the view extents, and last the redraw. Spans that do not fit the tooth
// count are corrected on the way and written back to the page.
void CRatchetBar::Generate()
{
    UpdateData(TRUE);
    // With the floor of 3, half below is at least 1.
    if (teeth < 3) teeth = 3;
    wheel.m_shaftDiameter = shaftDiameter;
    if (CTessarinaDoc* doc = CTessarinaDoc::Current()) doc->m_shaftDiameter = shaftDiameter;
    wheel.m_thicknessFactor = 0.5;
    wheel.m_ratchetFace = witnessRatio;
    wheel.m_ratchetOptionB = direction != 0;
    wheel.m_ratchetTip = radialRatio;
    wheel.m_ratchetOptionA = recoil != 0;
    wheel.m_ratchetDepth = depthRatio;
    wheel.m_ratchetBack = undercutRatio;
    wheel.m_escapeWheel = true;
    wheel.m_rotation = 0.0;
    wheel.m_spokeCount = g_spokesOn ? g_spokeCount : 0;
    wheel.m_decorationMode = 0;
    wheel.m_spokeType = g_spokeType;
    palletRadius = 0.0;
    const bool m = metric != 0;
    const int half = teeth / 2;

    if (!escapement) {
        wheel.m_escapementKind = 0;
        BuildGearProfile(m, &wheel, false, pitchValue, teeth, 20.0);
    } else if (palletType == 0) {
        // The span must stay under half the teeth: with 10 teeth half is 5, so a span of 7.5
        // becomes 4.5. It is written back so that the next read does not bring 7.5 again.
        if (half <= grahamSpan) {
            grahamSpan = half - 0.5;
            UpdateData(FALSE);
        }
        // A whole span loses half a tooth, so 4 is built as 3.5. The edit keeps showing 4 until
        // the next write, and reading it again gives the same 3.5.
        if (Whole(grahamSpan)) grahamSpan -= 0.5;
        wheel.m_escapementKind = 1;
        BuildGearProfile(m, &wheel, false, pitchValue, teeth, 20.0);
        BuildGrahamPallet(wheel, grahamSpan, grahamShaft, dropLock, grahamBoss, graham);
        wheel.m_escapementCentre = graham.pivotDistance;
    } else {
        // Recoil is left out of a pass that had to shorten the span. With 10 teeth a span of 8
        // becomes 4 and this build runs without recoil, whatever the ribbon says.
        bool passRecoil = true;
        if (half <= grasshopperSpan) {
            grasshopperSpan = half - 1;
            UpdateData(FALSE);
            passRecoil = false;
        }
        wheel.m_ratchetOptionA = passRecoil && recoil != 0;
        wheel.m_palletOutline1.RemoveAll();
        wheel.m_escapementKind = 2;
        BuildGearProfile(m, &wheel, false, pitchValue, teeth, 20.0);
        BuildGrasshopperEscapement(wheel, grasshopperSpan, pendulumArc, grasshopper);
        palletRadius = 1.05 * std::max(grasshopper.travel1, grasshopper.travel2);
        wheel.m_grasshopperSizes[0] = grasshopper.travel1;
        wheel.m_grasshopperSizes[1] = grasshopper.travel2;
        wheel.m_grasshopperSizes[2] = grasshopperBoss;
        wheel.m_grasshopperSizes[3] = armRatio;
        wheel.m_grasshopperSizes[4] = grasshopperShaft;
        wheel.m_palletAngles[3] = grasshopper.arcUsed;
        wheel.m_palletAngles[2] = 0.0;
        // The wheel keeps the exact arc while the page takes whole degrees: an arc of 12.7 is
        // stored above as 12.7, but the edit shows 12 and the next Generate starts from 12.
        pendulumArc = std::trunc(grasshopper.arcUsed);
        grasshopperSpan = grasshopper.spanUsed;
        wheel.m_escapeGeometry[tessarina::kSpanUsedSlot] = grasshopper.spanUsed;
        UpdateData(FALSE);
        // The second build runs with the travels, arc and span stored above, which were not known
        // until the escapement had been built on the first profile.
        BuildGearProfile(m, &wheel, false, pitchValue, teeth, 20.0);
    }
    if (escapement) {
        // AnimateStep turns the arbor by the second of these values, so a rebuilt escapement
        // starts from angle 0.
        wheel.m_escapeValues560[0] = 0.0;
        wheel.m_escapeValues560[1] = 0.0;
        wheel.m_escapeGeometry[tessarina::kPalletShaftSlot] = grahamShaft;
    }

    const double h = wheel.m_outsideRadius;
    double minX = -h, maxX = h, minY = -h, maxY = h;
    if (escapement) {
        const double rx = palletType == 0 ? graham.xMax : grasshopper.xMax;
        // The 1000 limit holds back just the pallets' reach; a wheel with a larger radius still
        // sets the extent through the max and min below.
        const double ry = std::min(palletType == 0 ? graham.yMax : grasshopper.yMax, 1000.0);
        const double rn = std::max(palletType == 0 ? graham.yMin : grasshopper.yMin, -1000.0);
        maxX = std::max(h, std::min(rx, 1000.0));
        minY = std::min(-h, rn);
        maxY = std::max(h, ry);
    }
    if (CTessarinaDoc* doc = CTessarinaDoc::Current()) {
        // The minima are never above 0, so the factor widens the view on every side: a radius of
        // 75 with pallets reaching x = 110 gives -90 to 132.
        doc->m_minX = minX * 1.2;
        doc->m_maxX = maxX * 1.2;
        doc->m_minY = minY * 1.2;
        doc->m_maxY = maxY * 1.2;
    }
    tessarina::RedrawViews();
}

// A dir of 1 turns forward and any other value back; Shift makes the step 15 times larger.
void CRatchetBar::NudgeRotation(int dir)
{
    const double step = tessarina::ShiftHeld() ? 1.5 : 0.1;
    AdvanceEscapement(dir == 1 ? step : -step, wheel);
    tessarina::RedrawViews();
}

// Moves the wheel only while the simulation runs, but draws it on every call. A plain ratchet
// swings to and fro at the slider's speed; an escape wheel takes fixed steps of 2 in the chosen
// direction.
void CRatchetBar::AnimateStep()
{
    CTessarinaDoc* doc = CTessarinaDoc::Current();
    const bool running = doc && doc->m_simulating;
    if (running && !escapement) {
        int s = 0;
        if (CProjectBar* bar = tessarina::Ribbon())
            if (bar->m_pSpeedSlider) s = bar->m_pSpeedSlider->GetPos();
        // The added 0.01 keeps the wheel moving with the slider at 0; a position of 50 gives 5.01.
        double step = s / 100.0 * 10.0 + 0.01;
        if (g_Mechanism.m_reverse) step = -step;
        if (g_ratchetBounce) step = -step;
        const int half = teeth / 2;
        // The swing covers two teeth for an even count: 30 teeth make half 15 and the limit 24
        // degrees. A flip takes effect at the next call, since this step keeps its sign. The test
        // on half avoids a division by zero when TakeControlValues has read a count below 2
        // without Generate's floor.
        if (half > 0 && wheel.m_rotation + step > 360.0 / half) g_ratchetBounce = !g_ratchetBounce;
        if (wheel.m_rotation + step < 0.0) g_ratchetBounce = !g_ratchetBounce;
        AdvanceEscapement(step, wheel);
    } else if (running) {
        AdvanceEscapement(direction ? -2.0 : 2.0, wheel);
    }
    DrawGearProfile(wheel);
    if (escapement && wheel.m_escapementKind != 2) {
        // The pallet's arbor.
        const double r = grahamShaft / 2.0;
        const double a = wheel.m_escapeValues560[1];
        const double c = std::cos(a), sn = std::sin(a);
        const double cx = wheel.m_escapementCentre;
        glColor3d(0.0, 0.0, 0.0);
        glBegin(GL_LINE_LOOP);
        for (int i = 0; i < 50; ++i) {
            const double t = i * 0.125663706152;
            const double x = cx + r * std::cos(t), y = r * std::sin(t);
            // The circle is laid out around (cx, 0) and then turned about the origin, so the
            // arbor's centre swings with the angle instead of spinning in place. Fifty steps of
            // 2*pi/50 make the circle, and the line loop closes it.
            glVertex3d(c * x - sn * y, sn * x + c * y, 0.0);
        }
        glEnd();
    }
}

// A hook the frame has not set is skipped.
void CRatchetBar::LayOutPane()
{
    const auto& hooks = tessarina::RatchetFrame();
    const auto& f = escapement ? hooks.restorePane : hooks.shrinkPane;
    if (f) f();
}

void CRatchetBar::OnActivateDesigner()
{
    if (CTessarinaDoc* doc = CTessarinaDoc::Current()) doc->m_simulating = false;
    // Writing first puts this page's values on the ribbon, so that Generate reads them back and
    // not older texts.
    UpdateData(FALSE);
    LayOutPane();
    Generate();
}

void CRatchetBar::ApplySettings()
{
    // The read also refreshes the escapement flag, which LayOutPane needs to choose between the
    // two pane sizes.
    UpdateData(TRUE);
    LayOutPane();
    Generate();
}

// Does not call Generate itself: the wheel is handed over as the last build and any later steps
// left it.
void CRatchetBar::AddGearToProject()
{
    if (CProjectBar* bar = tessarina::Ribbon()) bar->ActivateDesigner(0);
    if (tessarina::RatchetFrame().showProjectTab) tessarina::RatchetFrame().showProjectTab();
    AddEscapeWheelToProject(wheel, shaftDiameter);
}

namespace tessarina {
namespace {
// Holds the page by value, so page and designer live and die together. Creating the page already
// runs a first Generate; if creation fails, Panel returns null.
class RatchetDesigner : public Designer {
public:
    explicit RatchetDesigner(CWnd* parent) { m_ok = m_page.Create(parent) != FALSE; }
    CWnd* Panel() override { return m_ok ? &m_page : nullptr; }
    void Generate() override { m_page.Generate(); }
    void AnimateStep() override { m_page.AnimateStep(); }
    void NudgeRotation(int direction) override { m_page.NudgeRotation(direction); }
    void OnActivateDesigner() override { m_page.OnActivateDesigner(); }
    void AddGearToProject() override { m_page.AddGearToProject(); }
    void ApplyDecorationSettings() override { m_page.Generate(); }
    void TakeControlValues() override { m_page.UpdateData(TRUE); }
    void RefreshControls() override { m_page.UpdateData(FALSE); }
    // Changes members alone. RefreshControls has to follow before anything reads the controls, or
    // the old texts win. Without reset the pallet shafts keep their numbers.
    void SetUnits(bool metric, double shaftDiameter, bool reset) override
    {
        m_page.metric = metric ? 1 : 0;
        m_page.shaftDiameter = shaftDiameter;
        if (reset) {
            m_page.grahamShaft = shaftDiameter;
            m_page.grasshopperShaft = shaftDiameter;
        }
    }
    void RibbonCommand(unsigned id) override
    {
        // Other command ids are ignored.
        if (id == 611) {
            m_page.escapement = g_escapement ? 1 : 0;
            m_page.ApplySettings();
        }
    }

private:
    CRatchetBar m_page;
    bool m_ok = false;
};
}  // namespace

std::unique_ptr<Designer> MakeRatchetDesigner(CWnd* parent)
{
    return std::make_unique<RatchetDesigner>(parent);
}

}  // namespace tessarina
