/*
 * Runs the gear designer's page: it reads the ribbon and page controls into members, copies them
 * onto two linked profiles, rebuilds both and redraws the views. The handlers that change a choice
 * end in Generate, which starts by reading the controls, so a member shown in a control must be
 * written out with UpdateData(FALSE) before Generate or the old control value comes back. Nudging
 * and animating turn the wheel and derive the pinion's angle from it without a rebuild. An adapter
 * at the end hands the page to the frame as a Designer, and optional hooks reach the frame and the
 * calculators.
 */
#include "older/dialogs/InvoluteDlg.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <utility>

#include "older/app/ProjectBar.h"
#include "older/app/TessarinaDoc.h"
#include "older/dialogs/RibbonExchange.h"
#include "older/engine/AddGears.h"
#include "older/engine/Decorate.h"
#include "older/engine/DesignerPreview.h"
#include "older/engine/GearBuild.h"
#include "older/engine/MechanismEngine.h"
#include "older/engine/Simplify.h"
#include "older/engine/ToothSystem.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UserInput.h"

using platform::Ctl;

InvoluteDlg* g_pInvoluteDlg = nullptr;

namespace {

constexpr int kSpurCategory = 1;
constexpr tessarina::RibbonExchange kRibbon{kSpurCategory};
// These edits sit on the ribbon, not on the page, so they go through kRibbon in ExchangeRibbon and
// not through the DDX calls.
constexpr UINT kPressureEdit = 32815, kPitchEdit = 32789, kWheelTeethEdit = 32862,
               kPinionTeethEdit = 32866, kShaftEdit = 32836;
constexpr UINT kWheelShift = 32838, kPinionShift = 32839, kWheelStub = 32856, kPinionStub = 32857,
               kWheelWidth = 32884, kPinionWidth = 32885;

// Each title serves twice in the template: as the caption of its group box and as the group name
// its controls carry. The shared constant keeps the two identical.
constexpr const char* kHelical = "Helical Gear Data";
constexpr const char* kBevel = "Bevel Gear Data";
constexpr const char* kPulley = "Timing Pulley Type";
constexpr const char* kSprocket = "Sprocket Type";

// The option group of each type that has one, by its controls' ids.
const int kHelicalIds[] = {541, 409, 405, 404, 418, 366};
// A control added to one of these groups in the template needs its id here as well, or
// ShowTypeControls leaves it visible for the other gear types.
const int kBevelIds[] = {542, 359, 444, 445, 543, 459, 358};
const int kPulleyIds[] = {544, 525, 526};
const int kSprocketIds[] = {598, 519, 595, 599, 596, 600, 565, 601, 597, 602, 566, 367};

// The pinion turns with the wheel by the tooth ratio, the other way unless
// it meshes inside the wheel.
void FollowWheel(GearProfile& gear, GearProfile& pinion)
{
    // Guards the division for a pinion without teeth; written as a negation, the test also stops a
    // NaN count. The pinion's angle is then left as it was.
    if (!(pinion.m_teeth > 0.0)) return;
    // The angle is derived from the wheel's whole angle and not added up step by step, so no error
    // builds up. With 22 and 15 teeth, a wheel at 1.5 puts the pinion at 2.2, or at -2.2 for an
    // outside mesh.
    pinion.m_rotation = gear.m_rotation * gear.m_teeth / pinion.m_teeth;
    if (!pinion.m_mateInternal) pinion.m_rotation = -pinion.m_rotation;
}

}  // namespace

namespace tessarina {

InvoluteHooks& InvoluteFrame()
{
    static InvoluteHooks hooks;
    return hooks;
}

// A row outside the table gives an empty string. A row's own label wins; otherwise the number is
// printed, with "B-" in front from row 16 on, so a number 40 there reads "B-40".
CString ChainLabel(int row)
{
    CString s;
    if (row < 0 || row >= kChainRows) return s;
    const ChainRow& r = kChainTable[row];
    if (r.label)
        s = r.label;
    else if (row >= 16)
        s.Format("B-%d", r.number);
    else
        s.Format("%d", r.number);
    return s;
}

}  // namespace tessarina

// The order of the type radios fixes the gearType numbers, because DDX_Radio counts from 398,
// where WS_GROUP opens the group: 0 spur, 1 epicyclic, 2 helical, 3 bevel, 4 four-bar, 5 timing
// pulley, 6 sprocket. Moving a radio would shift the comparisons made all over this page. The
// bevel radios from 359 give bevelForm in the same way.
const platform::DialogTemplate& InvoluteDlg::Template()
{
    static const platform::DialogTemplate t{
        IDD,
        "Spur Gears",
        {
            {303, Ctl::GroupBox, "Gear"},
            {302, Ctl::Static, "Type", "Gear"},
            // The type labels stand above blank radios in a grid; laid out in
            // one column here, each radio carries its label and the labels
            // stay hidden.
            {304, Ctl::Static, "Spur", "Gear", 0, 0, true},
            {536, Ctl::Static, "EpiCyc", "Gear", 0, 0, true},
            {537, Ctl::Static, "Helical", "Gear", 0, 0, true},
            {538, Ctl::Static, "Bevel", "Gear", 0, 0, true},
            {539, Ctl::Static, "4-bar", "Gear", 0, 0, true},
            {540, Ctl::Static, "Timing", "Gear", 0, 0, true},
            {545, Ctl::Static, "Pulley", "Gear", 0, 0, true},
            {305, Ctl::Static, "Sprocket", "Gear", 0, 0, true},
            {398, Ctl::Radio, "Spur", "Gear", 0, WS_GROUP},
            {389, Ctl::Radio, "EpiCyc", "Gear"},
            {406, Ctl::Radio, "Helical", "Gear"},
            {357, Ctl::Radio, "Bevel", "Gear"},
            {351, Ctl::Radio, "4-bar", "Gear"},
            {352, Ctl::Radio, "Timing Pulley", "Gear"},
            {593, Ctl::Radio, "Sproket", "Gear"},
            {541, Ctl::GroupBox, kHelical},
            {409, Ctl::Static, "Helical Angle", kHelical},
            {405, Ctl::Edit, "", kHelical, 0, WS_GROUP},
            {404, Ctl::Check, "Left-Handed", kHelical},
            {418, Ctl::Check, "Do not resize", kHelical},
            {366, Ctl::Check, "Knuckle Gear", kHelical},
            {542, Ctl::GroupBox, kBevel},
            {359, Ctl::Radio, "Straight", kBevel, 0, WS_GROUP},
            {444, Ctl::Radio, "Helical", kBevel},
            {445, Ctl::Radio, "Zerol", kBevel},
            {543, Ctl::Static, "Shaft Angle", kBevel},
            {459, Ctl::Edit, "", kBevel, 0, WS_GROUP},
            {358, Ctl::Check, "Left Handed", kBevel},
            {544, Ctl::GroupBox, kPulley},
            {525, Ctl::ComboBox, "", kPulley, 0, CBS_DROPDOWNLIST},
            {526, Ctl::Button, "Belt Length", kPulley},
            {598, Ctl::GroupBox, kSprocket},
            {519, Ctl::Static, "Chain number", kSprocket},
            {595, Ctl::ComboBox, "", kSprocket, 0, CBS_DROPDOWNLIST},
            {599, Ctl::Static, "  Pitch", kSprocket},
            {596, Ctl::NumberEdit, "", kSprocket},
            {600, Ctl::Static, "Thickness", kSprocket},
            {565, Ctl::NumberEdit, "", kSprocket},
            {601, Ctl::Static, "RollerDia", kSprocket},
            {597, Ctl::NumberEdit, "", kSprocket},
            {602, Ctl::Static, "RollerWidth", kSprocket},
            {566, Ctl::NumberEdit, "", kSprocket},
            {367, Ctl::Check, "Pointed", kSprocket},
            {524, Ctl::Button, "??"},
        }};
    return t;
}

namespace {
// Runs during static initialisation. Template() builds its table on first call, so the order in
// which source files are initialised does not matter.
const platform::TemplateRegistration kRegistration(InvoluteDlg::Template(),
                                                   platform::TemplateUse::Page);
}  // namespace

// The 4-bar radio shares the spur handler, as neither has an option group. The hand checks, the
// bevel radios and the two angle edits have no entry here: changing them rebuilds nothing at once,
// and their values are taken at the next UpdateData(TRUE).
BEGIN_MESSAGE_MAP(InvoluteDlg, CWnd)
ON_BN_CLICKED(398, &InvoluteDlg::OnSpur)
ON_BN_CLICKED(351, &InvoluteDlg::OnSpur)
ON_BN_CLICKED(389, &InvoluteDlg::OnEpiCyc)
ON_BN_CLICKED(406, &InvoluteDlg::OnHelical)
ON_BN_CLICKED(357, &InvoluteDlg::OnBevel)
ON_BN_CLICKED(352, &InvoluteDlg::OnTimingPulley)
ON_BN_CLICKED(593, &InvoluteDlg::OnSprocket)
ON_BN_CLICKED(524, &InvoluteDlg::OnGearCalculator)
ON_CBN_SELCHANGE(525, &InvoluteDlg::OnPulleyTypeChanged)
ON_BN_CLICKED(526, &InvoluteDlg::OnBeltLength)
ON_BN_CLICKED(418, &InvoluteDlg::OnOptionChanged)
ON_BN_CLICKED(367, &InvoluteDlg::OnOptionChanged)
ON_BN_CLICKED(366, &InvoluteDlg::OnKnuckleGear)
ON_CBN_SELCHANGE(595, &InvoluteDlg::OnChainSelected)
END_MESSAGE_MAP()

InvoluteDlg::InvoluteDlg()
{
    g_pInvoluteDlg = this;
    // Each profile points at the other inside this same object, so the page has to stay at one
    // address for as long as the profiles are used.
    gear.m_mate = &pinion;
    pinion.m_mate = &gear;
    if (CTessarinaDoc* doc = CTessarinaDoc::Current()) shaftDiameter = doc->m_shaftDiameter;
    spokesOn = g_spokesOn ? 1 : 0;
}

InvoluteDlg::~InvoluteDlg()
{
    // Clears the global only if it still names this page; a page made later has already put itself
    // there and must not be lost.
    if (g_pInvoluteDlg == this) g_pInvoluteDlg = nullptr;
}

// The controls have to exist before OnInitDialog fills the lists, so it is called from here once
// the template has been created. A failed template returns FALSE with nothing filled.
BOOL InvoluteDlg::Create(CWnd* parent)
{
    if (!CreateFromTemplate(Template(), parent, IDD)) return FALSE;
    return OnInitDialog();
}

void InvoluteDlg::LoadChainPreset()
{
    // A combo box without a selection reports -1, which the clamp turns into row 0, so the table
    // is not read out of bounds.
    const int row = std::clamp(chainIndex, 0, tessarina::kChainRows - 1);
    const tessarina::ChainRow& r = tessarina::kChainTable[row];
    // The table is in inches; a metric page multiplies by 25.4, so a pitch of 0.5 becomes 12.7.
    // Thickness, roller diameter and roller width are scaled alike.
    const double scale = metric ? 25.4 : 1.0;
    chainPitch = r.pitch * scale;
    sprocketThickness = r.sprocketThickness * scale;
    rollerDiameter = r.rollerDiameter * scale;
    rollerWidth = r.rollerWidth * scale;
}

BOOL InvoluteDlg::OnInitDialog()
{
    auto* chains = static_cast<CComboBox*>(GetDlgItem(595));
    if (chains) {
        chains->ResetContent();
        // The rows are added in table order, because the list position is used directly as the
        // index into kChainTable.
        for (int row = 0; row < tessarina::kChainRows; ++row)
            chains->AddString(tessarina::ChainLabel(row).GetString());
        chains->SetCurSel(15);
    }
    chainIndex = 15;
    LoadChainPreset();
    if (auto* pulleys = static_cast<CComboBox*>(GetDlgItem(525))) {
        pulleys->ResetContent();
        // As with the chains, the list position is the row in kBeltTable, so this list must keep
        // the table's order too.
        for (const tessarina::BeltRow& b : tessarina::kBeltTable) pulleys->AddString(b.label);
        pulleys->SetCurSel(0);
    }
    pulleyTypeIndex = 0;

    spokesOn = g_spokesOn ? 1 : 0;
    if (CTessarinaDoc* doc = CTessarinaDoc::Current()) shaftDiameter = doc->m_shaftDiameter;
    legRatio = 10.0;
    rimRatio = 10.0;
    spokeCount = 5;
    decorationFlag = 0;
    spokeType = 1;
    SetDecorationControls(5, 0, spokesOn != 0, 10.0, 10.0);
    metric = tessarina::DesignerMetric() ? 1 : 0;

    for (GearProfile* p : {&gear, &pinion}) {
        p->m_spokeCount = spokesOn ? spokeCount : 0;
        p->m_decorationMode = decorationFlag;
        p->m_spokeType = spokeType;
    }
    // Generate reads the pinion's pitch diameter for the wheel's mate radius before it builds the
    // pinion, so a pinion profile is built here ahead of the first run.
    pinion.m_fromMate = true;
    pinion.m_escapeWheel = false;
    pinion.m_mateRadius = gear.m_pitchDiameter / 2;
    BuildGearProfile(metric != 0, &pinion, false, pitchValue, pinionTeeth, pressureAngle);
    UpdateData(FALSE);
    return TRUE;
}

void InvoluteDlg::ExchangeRibbon(bool save)
{
    kRibbon.Exchange(save, kPressureEdit, pressureAngle, "%.4f");
    kRibbon.Exchange(save, kPitchEdit, pitchValue, "%.4f");
    kRibbon.Exchange(save, kWheelTeethEdit, gearTeeth);
    kRibbon.Exchange(save, kPinionTeethEdit, pinionTeeth);
    kRibbon.Exchange(save, kShaftEdit, shaftDiameter, "%.4f");
    // The internal-wheel choice is no edit field: it is copied from the program's global in both
    // directions, so a value set only in the member is overwritten at the next exchange.
    wheelInternal = g_wheelInternal ? 1 : 0;
    kRibbon.Exchange(save, kWheelShift, wheelShift, "%.2f");
    kRibbon.Exchange(save, kPinionShift, pinionShift, "%.2f");
    kRibbon.Exchange(save, kWheelStub, wheelStub, "%.2f");
    kRibbon.Exchange(save, kPinionStub, pinionStub, "%.2f");
    kRibbon.Exchange(save, kWheelWidth, wheelWidth, "%.2f");
    kRibbon.Exchange(save, kPinionWidth, pinionWidth, "%.2f");
}

void InvoluteDlg::DoDataExchange(CDataExchange* pDX)
{
    const bool save = pDX->m_bSaveAndValidate != FALSE;
    ExchangeRibbon(save);
    DDX_Radio(pDX, 398, gearType);
    // The angle edits read as plain decimals, whatever they hold.
    for (auto [id, value] : {std::pair<int, double*>{405, &helixAngle}, {459, &shaftAngle}}) {
        if (save) {
            CString text;
            GetDlgItemText(id, text);
            *value = std::strtod(text.GetString(), nullptr);
        } else {
            DDX_Text(pDX, id, *value);
        }
    }
    DDX_Check(pDX, 404, helixLeftHanded);
    DDX_Check(pDX, 358, bevelLeftHanded);
    DDX_Check(pDX, 418, doNotResize);
    DDX_Check(pDX, 366, knuckle);
    DDX_Check(pDX, 367, pointed);
    DDX_Radio(pDX, 359, bevelForm);
    DDX_CBIndex(pDX, 525, pulleyTypeIndex);
    DDX_CBIndex(pDX, 595, chainIndex);
    DDX_Text(pDX, 596, chainPitch);
    DDX_Text(pDX, 565, sprocketThickness);
    DDX_Text(pDX, 597, rollerDiameter);
    DDX_Text(pDX, 566, rollerWidth);
}

// Sets all four groups on every call, so the group of the previous type disappears without being
// remembered. Types 0, 1 and 4 match none and leave all of them hidden. It goes by gearType, which
// must have been read from the radios first.
void InvoluteDlg::ShowTypeControls()
{
    auto show = [this](const int* ids, size_t n, bool on) {
        for (size_t i = 0; i < n; ++i)
            if (CWnd* w = GetDlgItem(ids[i])) w->ShowWindow(on ? SW_SHOW : SW_HIDE);
    };
    show(kHelicalIds, std::size(kHelicalIds), gearType == 2);
    show(kBevelIds, std::size(kBevelIds), gearType == 3);
    show(kPulleyIds, std::size(kPulleyIds), gearType == 5);
    show(kSprocketIds, std::size(kSprocketIds), gearType == 6);
}

// Rebuilds both profiles from the controls, in a fixed order: read the controls, take the shared
// decoration settings, fill the profile fields, build the wheel, build the pinion, set the drawing
// bounds, redraw. BuildGearProfile gets only a few numbers as arguments, so the fields have to be
// set before it is called.
void InvoluteDlg::Generate()
{
    UpdateData(TRUE);
    ShowTypeControls();
    // m_family tells which list m_tableIndex belongs to: 1 for the belt rows, 2 for the chain
    // rows, 0 for the remaining types. The sprocket test comes second because it overrides the
    // family 0 just set by the else branch.
    for (GearProfile* p : {&gear, &pinion}) {
        if (gearType == 5) {
            p->m_family = 1;
            p->m_tableIndex = pulleyTypeIndex;
        } else {
            p->m_family = 0;
            p->m_tableIndex = pulleyTypeIndex;
        }
        if (gearType == 6) {
            p->m_family = 2;
            p->m_tableIndex = chainIndex;
            p->m_styleOption = pointed ? 1 : 0;
        }
    }
    // The decoration settings are shared globals, so they are copied in on every run; values set
    // only in these members do not survive it.
    spokeCount = g_spokeCount;
    legRatio = tessarina::g_legRatio;
    spokesOn = g_spokesOn ? 1 : 0;
    rimRatio = tessarina::g_rimRatio;
    spokeType = g_spokeType;
    epicyclic = gearType == 1 ? 1 : 0;
    // A negative diameter is not passed on, so the document keeps its last usable value; 0 is
    // accepted.
    if (shaftDiameter >= 0)
        if (CTessarinaDoc* doc = CTessarinaDoc::Current()) doc->m_shaftDiameter = shaftDiameter;

    gear.m_profileShift = wheelShift;
    gear.m_depthFactor = wheelStub;
    gear.m_thicknessFactor = wheelWidth;
    pinion.m_profileShift = pinionShift;
    pinion.m_depthFactor = pinionStub;
    pinion.m_thicknessFactor = pinionWidth;
    // Epicyclic teeth are built without the ribbon's shift, stub and width. Only the profiles are
    // reset, not the members, so the entered numbers apply again once another type is chosen.
    if (epicyclic) {
        for (GearProfile* p : {&gear, &pinion}) {
            p->m_profileShift = 0.0;
            p->m_depthFactor = 1.0;
            p->m_thicknessFactor = 1.0;
        }
    }
    for (GearProfile* p : {&gear, &pinion}) {
        p->m_spokeCount = spokesOn ? spokeCount : 0;
        p->m_decorationMode = 0;
        p->m_spokeType = spokeType;
        // Both angles return to 0, which keeps the pair in step with FollowWheel, since 0 times
        // any ratio is 0. A nudged or animated position is therefore lost on each rebuild.
        p->m_rotation = 0.0;
        p->m_cycloidal = epicyclic != 0;
        // The angle reaches the profile only for helical gears that may be resized. With "Do not
        // resize" checked the profile is built with angle 0, while CreationChoices still reports
        // the entered angle.
        p->m_helixAngle = gearType == 2 && !doNotResize ? helixAngle : 0.0;
        p->m_knuckle = knuckle;
    }
    gear.m_teethCopy = gearTeeth;
    gear.m_mateTeeth = pinionTeeth;
    pinion.m_teethCopy = pinionTeeth;
    pinion.m_mateTeeth = gearTeeth;

    const bool m = metric != 0;
    // Epicyclic pairs are built twice. Each build takes its mate's radius from the mate's current
    // pitch diameter, so this first pass gives the builds below diameters that belong to the
    // present settings.
    if (epicyclic) {
        gear.m_isPinion = false;
        gear.m_mateRadius = pinion.m_pitchDiameter / 2;
        BuildGearProfile(m, &gear, false, pitchValue, gearTeeth, pressureAngle);
        pinion.m_isPinion = true;
        pinion.m_mateRadius = gear.m_pitchDiameter / 2;
        pinion.m_teethCopy = gearTeeth;
        pinion.m_mateTeeth = pinionTeeth;
        BuildGearProfile(m, &pinion, false, pitchValue, pinionTeeth, pressureAngle);
    }
    gear.m_mateRadius = pinion.m_pitchDiameter / 2;
    BuildGearProfile(m, &gear, false, pitchValue, gearTeeth, pressureAngle);
    // Read after the wheel's build, so the pinion works with the pitch diameter that build has
    // left, not with the one from the previous run.
    pinion.m_mateRadius = gear.m_pitchDiameter / 2;
    BuildGearProfile(m, &pinion, false, pitchValue, pinionTeeth, pressureAngle);

    if (CTessarinaDoc* doc = CTessarinaDoc::Current()) {
        // The bounds put the wheel at the origin and the pinion to its right. With outside radii
        // 60 and 40, x runs from -60 to 60 + 2 * 40 = 140, and y from -60 to 60, the larger radius
        // on both sides.
        const double r = gear.m_outsideRadius, rp = pinion.m_outsideRadius;
        const double y = std::max(r, rp);
        doc->m_minX = -r;
        doc->m_maxX = r + 2 * rp;
        doc->m_minY = -y;
        doc->m_maxY = y;
    }
    tessarina::RedrawViews();
}

// A direction of 1 turns the wheel forward and any other value turns it back, by 0.1 or, with
// Shift held, by 0.5.
void InvoluteDlg::NudgeRotation(int direction)
{
    const double step = tessarina::ShiftHeld() ? 0.5 : 0.1;
    gear.m_rotation += direction == 1 ? step : -step;
    FollowWheel(gear, pinion);
    tessarina::RedrawViews();
}

// Turns the pair only while the document is simulating, but draws both profiles in either case, so
// it also serves a still picture.
void InvoluteDlg::AnimateStep()
{
    CTessarinaDoc* doc = CTessarinaDoc::Current();
    if (doc && doc->m_simulating) {
        int s = 0;
        if (CProjectBar* bar = tessarina::Ribbon())
            if (bar->m_pSpeedSlider) s = bar->m_pSpeedSlider->GetPos();
        // The added 0.01 keeps the gears moving with the slider at 0 or without a slider. Position
        // 50 gives 5.01 per step and 100 gives 10.01; reverse changes only the sign.
        double step = s / 100.0 * 10.0 + 0.01;
        if (g_Mechanism.m_reverse) step = -step;
        gear.m_rotation += step;
        FollowWheel(gear, pinion);
    }
    DrawGearProfile(gear);
    DrawGearProfile(pinion);
}

void InvoluteDlg::FitPane(int type)
{
    // The same four types that have an option group in ShowTypeControls; a type that gains a group
    // has to be added in both places.
    const bool wide = type == 2 || type == 3 || type == 5 || type == 6;
    const auto& hooks = tessarina::InvoluteFrame();
    const auto& f = wide ? hooks.restorePane : hooks.shrinkPane;
    if (f) f();
}

// The members are written to the controls before Generate, which reads them straight back;
// otherwise it would take over whatever the ribbon was showing. The simulation is stopped first,
// so the pair comes up standing still.
void InvoluteDlg::OnActivateDesigner()
{
    SetDecorationControls(spokeCount, spokeType, spokesOn != 0, legRatio, rimRatio);
    if (CTessarinaDoc* doc = CTessarinaDoc::Current()) doc->m_simulating = false;
    FitPane(gearType);
    UpdateData(FALSE);
    Generate();
}

void InvoluteDlg::AddGearToProject()
{
    if (CProjectBar* bar = tessarina::Ribbon()) bar->ActivateDesigner(0);
    if (tessarina::InvoluteFrame().showProjectTab) tessarina::InvoluteFrame().showProjectTab();
    AddInvoluteGearToProject(gear);
}

void InvoluteDlg::AddPinionToProject()
{
    if (CProjectBar* bar = tessarina::Ribbon()) bar->ActivateDesigner(0);
    if (tessarina::InvoluteFrame().showProjectTab) tessarina::InvoluteFrame().showProjectTab();
    AddInvoluteGearToProject(pinion);
}

void InvoluteDlg::OnSpur()
{
    FitPane(0);
    Generate();
}

void InvoluteDlg::OnEpiCyc()
{
    UpdateData(TRUE);
    FitPane(1);
    Generate();
}

void InvoluteDlg::OnHelical()
{
    UpdateData(TRUE);
    FitPane(2);
    Generate();
}

void InvoluteDlg::OnBevel()
{
    UpdateData(TRUE);
    FitPane(3);
    Generate();
}

void InvoluteDlg::OnTimingPulley()
{
    UpdateData(TRUE);
    FitPane(5);
    Generate();
}

void InvoluteDlg::OnSprocket()
{
    UpdateData(TRUE);
    FitPane(6);
    Generate();
}

void InvoluteDlg::OnGearCalculator()
{
    if (tessarina::InvoluteFrame().gearCalculator)
        tessarina::InvoluteFrame().gearCalculator(static_cast<int>(gear.m_teethCopy),
                                                  static_cast<int>(pinion.m_teethCopy), pitchValue);
}

void InvoluteDlg::OnPulleyTypeChanged()
{
    UpdateData(TRUE);
    if (auto* c = static_cast<CComboBox*>(GetDlgItem(525))) pulleyTypeIndex = c->GetCurSel();
    Generate();
}

void InvoluteDlg::OnBeltLength()
{
    if (auto* c = static_cast<CComboBox*>(GetDlgItem(525))) pulleyTypeIndex = c->GetCurSel();
    // With nothing selected the index is -1, and the clamp then uses the first belt's pitch. The
    // tooth counts are those of the last exchange, as the ribbon is not read here.
    const int row = std::clamp(pulleyTypeIndex, 0, tessarina::kBeltRows - 1);
    if (tessarina::InvoluteFrame().beltCalculator)
        tessarina::InvoluteFrame().beltCalculator(gearTeeth, pinionTeeth,
                                                  tessarina::kBeltTable[row].pitch);
}

void InvoluteDlg::OnOptionChanged()
{
    Generate();
}

void InvoluteDlg::OnKnuckleGear()
{
    UpdateData(TRUE);
    gear.m_knuckle = knuckle;
    pinion.m_knuckle = knuckle;
    Generate();
}

void InvoluteDlg::OnChainSelected()
{
    if (auto* c = static_cast<CComboBox*>(GetDlgItem(595))) chainIndex = c->GetCurSel();
    // The preset has to be in the edits before Generate runs, because Generate reads them back;
    // without the UpdateData(FALSE) the previous chain's numbers would replace it.
    LoadChainPreset();
    UpdateData(FALSE);
    Generate();
}

// Changes the members only. The ribbon edits must be refreshed before the next Generate, which
// would otherwise read the old numbers back.
void InvoluteDlg::ToothDefaults()
{
    wheelShift = pinionShift = 0.0;
    wheelStub = pinionStub = 1.0;
    wheelWidth = pinionWidth = 0.5;
}

// Reports the members as last read and does not touch the controls; call UpdateData(TRUE) first if
// an edit may have changed since.
tessarina::Services::InvoluteChoices InvoluteDlg::CreationChoices() const
{
    tessarina::Services::InvoluteChoices c;
    c.gearType = gearType;
    c.spiral = bevelForm;
    c.spiralHand = bevelLeftHanded;
    c.shaftAngle = shaftAngle;
    c.helixAngle = helixAngle;
    c.helixHand = helixLeftHanded;
    c.keepProfile = doNotResize != 0;
    return c;
}

namespace tessarina {
namespace {
class InvoluteDesigner : public Designer {
public:
    // A page that could not be created is remembered in m_ok, and Panel() then returns null; that
    // is the only sign of the failure.
    explicit InvoluteDesigner(CWnd* parent) { m_ok = m_page.Create(parent) != FALSE; }
    CWnd* Panel() override { return m_ok ? &m_page : nullptr; }
    void Generate() override { m_page.Generate(); }
    void AnimateStep() override { m_page.AnimateStep(); }
    void NudgeRotation(int direction) override { m_page.NudgeRotation(direction); }
    void OnActivateDesigner() override { m_page.OnActivateDesigner(); }
    void AddGearToProject() override { m_page.AddGearToProject(); }
    void AddPinionToProject() override { m_page.AddPinionToProject(); }
    void ApplyDecorationSettings() override { m_page.Generate(); }
    void TakeControlValues() override { m_page.UpdateData(TRUE); }
    void RefreshControls() override { m_page.UpdateData(FALSE); }
    // Stores the unit and the shaft diameter without converting the page's other lengths or
    // rebuilding.
    void SetUnits(bool metric, double shaftDiameter, bool /*reset*/) override
    {
        m_page.metric = metric ? 1 : 0;
        m_page.shaftDiameter = shaftDiameter;
    }
    void RibbonCommand(unsigned id) override
    {
        if (id == 32853) {
            m_page.wheelInternal = g_wheelInternal ? 1 : 0;
            // Wheel and pinion flags change together: the wheel's describes itself, the pinion's
            // describes its mate, and FollowWheel takes the turning direction from the latter. The
            // profiles are not rebuilt here.
            m_page.gear.m_internal = m_page.wheelInternal != 0;
            m_page.pinion.m_mateInternal = m_page.wheelInternal != 0;
        }
        if (id == 32840) m_page.ToothDefaults();
    }
    Services::InvoluteChoices CreationChoices() override { return m_page.CreationChoices(); }
    void TakePartDesign(const PartDesign& d) override
    {
        m_page.wheelShift = d.wheelShift;
        m_page.wheelStub = d.stub;
        m_page.wheelWidth = d.width;
        m_page.gearType = d.gearType;
        // A part that is not bevel leaves the page's bevel settings as they were, and likewise for
        // helical below. The pinion's values are not touched either.
        if (d.bevel) {
            m_page.bevelForm = d.spiral;
            m_page.bevelLeftHanded = d.spiralHand;
            m_page.shaftAngle = d.shaftAngle;
        }
        if (d.helical) {
            m_page.helixLeftHanded = d.helixHand;
            m_page.helixAngle = d.helixAngle;
        }
    }
    bool InternalOption() override { return m_page.wheelInternal != 0; }
    // Sets the profile flags but not wheelInternal, so InternalOption() goes on reporting the
    // user's choice.
    void SetInternalProfiles(bool internal) override
    {
        m_page.gear.m_internal = internal;
        m_page.pinion.m_mateInternal = internal;
    }

private:
    InvoluteDlg m_page;
    bool m_ok = false;
};
}  // namespace

// Returns an object even if its page failed to open, so check Panel() for null before showing it.
std::unique_ptr<Designer> MakeInvoluteDesigner(CWnd* parent)
{
    return std::make_unique<InvoluteDesigner>(parent);
}

}  // namespace tessarina
