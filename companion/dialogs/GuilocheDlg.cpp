/*
 * Drives the guilloche generator live: Settings() gathers the controls, CGuillocheGeometry turns
 * them into runs of points, and the runs go into the drawing's m_PreviewLines. GeneratePattern
 * redraws the two envelopes alone, while OnPreview replaces all the runs with the chosen fill.
 * Runs 0 and 1 are treated as the outer and inner envelope throughout. OnNext converts the runs
 * into contours, shrinks the radius by the inner band and starts the next ring. Edit values pass
 * through members, so UpdateData(TRUE) has to run before Settings(), and UpdateData(FALSE) after a
 * member is changed in code.
 */
#include "companion/dialogs/GuilocheDlg.h"

#include <algorithm>

#include "companion/document/ConvertCurves.h"
#include "companion/document/Drawing.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogPlace.h"

using platform::Ctl;

namespace {
constexpr double kTwoPi = 2.0 * 3.141592653589793;
constexpr const char* kEnvelopes = "Envelopes";
constexpr const char* kFill = "Fill";
constexpr const char* kLineModulation = "Line Modulation";
constexpr const char* kModifiers = "Envelope Modifiers";

// The drawing's preview runs, empty without a document.
std::vector<std::vector<GLPoint>>* PreviewRuns()
{
    // Points at the drawing's own vector, so writing through it changes the preview directly. It
    // is looked up anew on each call, and callers must test for null.
    CDrawing* d = DocumentDrawing();
    return d ? &d->m_PreviewLines : nullptr;
}
}  // namespace

const platform::DialogTemplate& CGuilocheDlg::Template()
{
    static const platform::DialogTemplate t{
        IDD,
        "Guiloche",
        {
            {IDC_MAX_RADIUS, Ctl::NumberEdit, "Maximum Radius"},
            {IDC_FILL_TYPE, Ctl::ComboBox, "Fill Type", "", 0, CBS_DROPDOWNLIST},
            {IDC_SKIP_STYLE, Ctl::ComboBox, "Skip Style", "", 0, CBS_DROPDOWNLIST},
            {IDC_OUTER_ORDER, Ctl::NumberEdit, "Outter Envelope: Elliptical Order", kEnvelopes},
            {IDC_OUTER_ORDER_SPIN, Ctl::Spin, "", kEnvelopes, IDC_OUTER_ORDER},
            {IDC_OUTER_COEFF, Ctl::Slider, "Elliptical Coeff", kEnvelopes},
            {IDC_OUT_BAND, Ctl::Slider, "OutBand Radius %", kEnvelopes},
            {IDC_OUTER_PHASE, Ctl::Slider, "Phase", kEnvelopes},
            {IDC_INNER_ORDER, Ctl::NumberEdit, "Inner Envelope: Elliptical Order", kEnvelopes},
            {IDC_INNER_ORDER_SPIN, Ctl::Spin, "", kEnvelopes, IDC_INNER_ORDER},
            {IDC_INNER_COEFF, Ctl::Slider, "Elliptical Coeff", kEnvelopes},
            {IDC_IN_BAND, Ctl::Slider, "InBand Radius %", kEnvelopes},
            {IDC_INNER_PHASE, Ctl::Slider, "Phase", kEnvelopes},
            {IDC_INCLUDE_OUTER, Ctl::Check, "Include Outer envelope", kEnvelopes},
            {IDC_INCLUDE_INNER, Ctl::Check, "Include Inner Envelope", kEnvelopes},
            {IDC_DENSITY_FREQ, Ctl::Slider, "Density Frequency", kFill},
            {IDC_DENSITY_MOD, Ctl::Slider, "Density Modulus", kFill},
            {IDC_LINE_FREQ, Ctl::Slider, "Freq.", kLineModulation},
            {IDC_LINE_AMPLITUDE, Ctl::Slider, "Amplitude", kLineModulation},
            {IDC_LINE_PHASE, Ctl::Slider, "Phase", kLineModulation},
            {IDC_LEVEL, Ctl::NumberEdit, "Level", kModifiers},
            {IDC_LEVEL_SPIN, Ctl::Spin, "", kModifiers, IDC_LEVEL},
            {IDC_ENV1_FREQ, Ctl::Slider, "", kModifiers},
            {IDC_ENV1_AMP, Ctl::Slider, "", kModifiers},
            {IDC_ENV1_PHASE, Ctl::Slider, "", kModifiers},
            {IDC_ENV2_FREQ, Ctl::Slider, "", kModifiers},
            {IDC_ENV2_AMP, Ctl::Slider, "", kModifiers},
            {IDC_ENV2_PHASE, Ctl::Slider, "", kModifiers},
            {IDC_PREVIEW, Ctl::Button, "Preview"},
            {IDC_RESET_ALL, Ctl::Button, "Reset All"},
            {IDC_NEXT, Ctl::Button, "Next", "", 0, BS_DEFPUSHBUTTON},
            {IDCANCEL, Ctl::Button, "Cancel"},
        }};
    return t;
}

namespace {
const platform::TemplateRegistration kRegistration(CGuilocheDlg::Template());
}  // namespace

// The band and phase sliders, the density pair and the six modifier sliders are mapped as id
// ranges, so their ids in the header must stay consecutive and in order. The line sliders have
// scattered ids and get entries of their own. For envelopes and modifiers, code 5 leads to the
// handlers that redraw the envelopes alone and code 8 to those that rebuild the fill; the fill
// sliders rebuild it on both.
BEGIN_MESSAGE_MAP(CGuilocheDlg, CDialogEx)
ON_BN_CLICKED(CGuilocheDlg::IDC_PREVIEW, &CGuilocheDlg::OnPreview)
ON_BN_CLICKED(CGuilocheDlg::IDC_NEXT, &CGuilocheDlg::OnNext)
ON_BN_CLICKED(CGuilocheDlg::IDC_RESET_ALL, &CGuilocheDlg::OnResetAll)
ON_CBN_SELCHANGE(CGuilocheDlg::IDC_FILL_TYPE, &CGuilocheDlg::OnSelectionChanged)
ON_CBN_SELCHANGE(CGuilocheDlg::IDC_SKIP_STYLE, &CGuilocheDlg::OnSelectionChanged)
ON_EN_KILLFOCUS(CGuilocheDlg::IDC_MAX_RADIUS, &CGuilocheDlg::OnMaxRadiusKillFocus)
ON_NOTIFY(UDN_DELTAPOS, CGuilocheDlg::IDC_OUTER_ORDER_SPIN, &CGuilocheDlg::OnOuterOrderSpin)
ON_NOTIFY(UDN_DELTAPOS, CGuilocheDlg::IDC_INNER_ORDER_SPIN, &CGuilocheDlg::OnInnerOrderSpin)
ON_NOTIFY(UDN_DELTAPOS, CGuilocheDlg::IDC_LEVEL_SPIN, &CGuilocheDlg::OnLevelSpin)
ON_NOTIFY(5, CGuilocheDlg::IDC_LINE_FREQ, &CGuilocheDlg::OnFillChanged)
ON_NOTIFY(8, CGuilocheDlg::IDC_LINE_FREQ, &CGuilocheDlg::OnFillChanged)
ON_NOTIFY_RANGE(5, CGuilocheDlg::IDC_LINE_AMPLITUDE, CGuilocheDlg::IDC_LINE_AMPLITUDE,
                &CGuilocheDlg::OnFillChanged)
ON_NOTIFY_RANGE(8, CGuilocheDlg::IDC_LINE_AMPLITUDE, CGuilocheDlg::IDC_LINE_AMPLITUDE,
                &CGuilocheDlg::OnFillChanged)
ON_NOTIFY(5, CGuilocheDlg::IDC_LINE_PHASE, &CGuilocheDlg::OnFillChanged)
ON_NOTIFY(8, CGuilocheDlg::IDC_LINE_PHASE, &CGuilocheDlg::OnFillChanged)
ON_NOTIFY_RANGE(5, CGuilocheDlg::IDC_DENSITY_FREQ, CGuilocheDlg::IDC_DENSITY_MOD,
                &CGuilocheDlg::OnFillChanged)
ON_NOTIFY_RANGE(8, CGuilocheDlg::IDC_DENSITY_FREQ, CGuilocheDlg::IDC_DENSITY_MOD,
                &CGuilocheDlg::OnFillChanged)
ON_NOTIFY(5, CGuilocheDlg::IDC_OUTER_COEFF, &CGuilocheDlg::OnEnvelopeChanging)
ON_NOTIFY(8, CGuilocheDlg::IDC_OUTER_COEFF, &CGuilocheDlg::OnEnvelopeEnded)
ON_NOTIFY(5, CGuilocheDlg::IDC_INNER_COEFF, &CGuilocheDlg::OnEnvelopeChanging)
ON_NOTIFY(8, CGuilocheDlg::IDC_INNER_COEFF, &CGuilocheDlg::OnEnvelopeEnded)
ON_NOTIFY_RANGE(5, CGuilocheDlg::IDC_OUT_BAND, CGuilocheDlg::IDC_INNER_PHASE,
                &CGuilocheDlg::OnEnvelopeChanging)
ON_NOTIFY_RANGE(8, CGuilocheDlg::IDC_OUT_BAND, CGuilocheDlg::IDC_INNER_PHASE,
                &CGuilocheDlg::OnEnvelopeEnded)
ON_NOTIFY(SliderGdi::CSliderGdiCtrl::kReleasedCapture, CGuilocheDlg::IDC_OUT_BAND,
          &CGuilocheDlg::OnOutBandReleased)
ON_NOTIFY_RANGE(5, CGuilocheDlg::IDC_ENV1_FREQ, CGuilocheDlg::IDC_ENV2_PHASE,
                &CGuilocheDlg::OnModifierChanging)
ON_NOTIFY_RANGE(8, CGuilocheDlg::IDC_ENV1_FREQ, CGuilocheDlg::IDC_ENV2_PHASE,
                &CGuilocheDlg::OnModifierEnded)
END_MESSAGE_MAP()

CGuilocheDlg::CGuilocheDlg() : CDialogEx(Template()), m_dMaxRadius(g_bPlumoMetric ? 50.0 : 4.0)
{
    // Live: the canvas it draws in stays in view.
    platform::SetDialogPlace(IDD, platform::DialogPlace::BesideOwner);
}

void CGuilocheDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialogEx::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_OUTER_COEFF, m_OuterCoeff);
    DDX_Control(pDX, IDC_INNER_COEFF, m_InnerCoeff);
    DDX_Control(pDX, IDC_OUT_BAND, m_OutBand);
    DDX_Control(pDX, IDC_IN_BAND, m_InBand);
    DDX_Control(pDX, IDC_OUTER_PHASE, m_OuterPhase);
    DDX_Control(pDX, IDC_INNER_PHASE, m_InnerPhase);
    DDX_Control(pDX, IDC_DENSITY_FREQ, m_DensityFreq);
    DDX_Control(pDX, IDC_DENSITY_MOD, m_DensityMod);
    DDX_Control(pDX, IDC_LINE_FREQ, m_LineFreq);
    DDX_Control(pDX, IDC_LINE_AMPLITUDE, m_LineAmplitude);
    DDX_Control(pDX, IDC_LINE_PHASE, m_LinePhase);
    // m_Env follows the six consecutive ids from IDC_ENV1_FREQ: frequency, amplitude and phase of
    // the outer envelope, then the same three of the inner. StoreModifier and LoadLevel rely on
    // this order.
    for (int i = 0; i < 6; ++i) DDX_Control(pDX, IDC_ENV1_FREQ + i, m_Env[i]);
    DDX_Control(pDX, IDC_FILL_TYPE, m_FillType);
    DDX_Control(pDX, IDC_SKIP_STYLE, m_SkipStyle);
    DDX_Control(pDX, IDC_MAX_RADIUS, m_MaxRadiusEdit);
    DDX_Control(pDX, IDC_OUTER_ORDER, m_OuterOrderEdit);
    DDX_Control(pDX, IDC_INNER_ORDER, m_InnerOrderEdit);
    DDX_Control(pDX, IDC_LEVEL, m_LevelEdit);
    DDX_Text(pDX, IDC_MAX_RADIUS, m_dMaxRadius);
    DDX_Text(pDX, IDC_OUTER_ORDER, m_nOuterOrder);
    DDX_Text(pDX, IDC_INNER_ORDER, m_nInnerOrder);
    DDX_Text(pDX, IDC_LEVEL, m_nLevel);
    // m_nLevel - 1 indexes m_Levels, so a typed level is forced into 1 to kLevels: a 0 becomes 1.
    // The clamp changes the member; the edit shows it at the next UpdateData(FALSE).
    m_nLevel = std::clamp(m_nLevel, 1, GuillocheSettings::kLevels);
    DDX_Check(pDX, IDC_INCLUDE_OUTER, m_bIncludeOuter);
    DDX_Check(pDX, IDC_INCLUDE_INNER, m_bIncludeInner);
}

BOOL CGuilocheDlg::OnInitDialog()
{
    // Has to run first, as its data exchange attaches the sliders, combos and edits set up below.
    CDialogEx::OnInitDialog();
    m_nOuterOrder = 2;
    m_nInnerOrder = 4;
    m_dMaxRadius = g_bPlumoMetric ? 50.0 : 4.0;
    m_MaxRadiusEdit.m_nDecimalPlaces = g_bPlumoMetric ? 2 : 4;
    for (CNumericEdit* e : {&m_OuterOrderEdit, &m_InnerOrderEdit, &m_LevelEdit})
        e->m_nDecimalPlaces = 0;
    // The lists are emptied before filling because Settings() works by index: entry 1 of the fill
    // list means line fill, and the skip style is passed on as its row number.
    for (CComboBox* c : {&m_FillType, &m_SkipStyle}) c->ResetContent();
    m_FillType.AddString("Sine");
    m_FillType.AddString("Line");
    for (const char* s : {"Full Pattern", "1/2 Pattern", "1/4 Pattern", "1/4 Skip"})
        m_SkipStyle.AddString(s);
    m_FillType.SetCurSel(0);
    m_SkipStyle.SetCurSel(0);
    // One row of slider setup. It holds a reference, so the loop below sets up the dialog's own
    // sliders and not copies.
    struct Slider {
        SliderGdi::CSliderGdiCtrlT<double>& s;
        const char* caption;
        double lo, hi;
        int decimals;
        double value;
    };
    // Each row gives slider, caption, lowest and highest value, decimals and starting value. The
    // inner band, for example, runs from 10 to 100 with one decimal and starts at 75.
    for (const Slider& s : {
             Slider{m_Env[0], "Env1 Freq %", 0, 75, 0, 0},
             Slider{m_Env[1], "Env1 Amp %", 0, 75, 0, 0},
             Slider{m_Env[2], "Env1 Phase %", 0, 100, 0, 0},
             Slider{m_Env[3], "Env2 Freq %", 0, 75, 0, 0},
             Slider{m_Env[4], "Env2 Amp %", 0, 75, 0, 0},
             Slider{m_Env[5], "Env2 Phase %", 0, 100, 0, 0},
             Slider{m_OutBand, "OutBand Radius %", 10, 100, 1, 100},
             Slider{m_InBand, "InBand Radius %", 10, 100, 1, 75},
             Slider{m_OuterCoeff, "Coefficient", 0.3, 1.0, 2, 0.75},
             Slider{m_InnerCoeff, "Coefficient", 0.3, 1.0, 2, 0.75},
             Slider{m_LineFreq, "Frequency", 1, 80, 0, 1},
             Slider{m_LineAmplitude, "Amplitude %", 0, 80, 1, 0},
             Slider{m_LinePhase, "Phase %", 0, 100, 1, 0},
             Slider{m_OuterPhase, "Phase %", 0, 100, 1, 100},
             Slider{m_InnerPhase, "Phase %", 0, 100, 1, 100},
             Slider{m_DensityFreq, "Density Frq.", 1, 100, 0, 25},
             Slider{m_DensityMod, "Density Mod.", 1, 50, 0, 10},
         }) {
        s.s.SetRange(s.lo, s.hi, s.decimals, s.value, FALSE);
        s.s.SetCaption(s.caption, FALSE);
    }
    // Must come before GeneratePattern, which begins by reading the edits back and would otherwise
    // replace the defaults set above with the old text.
    UpdateData(FALSE);
    GeneratePattern();
    FitViewToPreview();
    platform::MoveFocus(this, IDC_NEXT);
    // FALSE tells the framework that the focus has already been placed; TRUE would let it move to
    // the first control.
    return FALSE;
}

// Sliders and combos are read directly, but radius and orders come from the members and are as
// fresh as the last UpdateData(TRUE).
GuillocheSettings CGuilocheDlg::Settings() const
{
    GuillocheSettings s;
    s.maxRadius = m_dMaxRadius;
    s.outerOrder = m_nOuterOrder;
    s.innerOrder = m_nInnerOrder;
    s.outerCoeff = m_OuterCoeff.GetPos();
    s.innerCoeff = m_InnerCoeff.GetPos();
    s.outerBandPercent = m_OutBand.GetPos();
    s.innerBandPercent = m_InBand.GetPos();
    s.outerPhasePercent = m_OuterPhase.GetPos();
    s.innerPhasePercent = m_InnerPhase.GetPos();
    // Any selection other than row 1 counts as sine, including the -1 of an empty selection.
    s.fillType =
        m_FillType.GetCurSel() == 1 ? GuillocheSettings::lineFill : GuillocheSettings::sineFill;
    // No selection gives -1, which is raised to 0, the full pattern.
    s.skipStyle = std::max(0, m_SkipStyle.GetCurSel());
    s.densityFreq = m_DensityFreq.GetPos();
    s.densityMod = m_DensityMod.GetPos();
    s.lineFreq = m_LineFreq.GetPos();
    s.lineAmpPercent = m_LineAmplitude.GetPos();
    s.linePhasePercent = m_LinePhase.GetPos();
    // All levels go into the settings, not just the one the sliders show, so modifiers set on
    // different levels act together.
    for (int i = 0; i < GuillocheSettings::kLevels; ++i) s.levels[i] = m_Levels[i];
    return s;
}

// The quick redraw used while an envelope slider moves. It touches runs 0 and 1; fill runs after
// them stay until OnPreview replaces the whole vector or OnNext or OnCancel empties it.
void CGuilocheDlg::GeneratePattern()
{
    UpdateData(TRUE);
    auto* runs = PreviewRuns();
    if (runs && runs->size() > 1) {
        (*runs)[0].clear();
        (*runs)[1].clear();
    }
    m_OuterRun.clear();
    m_InnerRun.clear();
    // A radius of zero leaves both envelopes empty, and the view is still refreshed so that the
    // old ones disappear.
    if (m_dMaxRadius == 0.0) {
        InvalidateView();
        return;
    }
    const GuillocheSettings s = Settings();
    const CGuillocheGeometry g(s);
    m_OuterRun = g.OuterEnvelope();
    m_InnerRun = g.InnerEnvelope();
    if (runs) {
        // OnNext and OnCancel leave the vector empty, so the two envelope places may have to be
        // made again.
        if (runs->size() < 2) runs->resize(2);
        (*runs)[0] = m_OuterRun;
        (*runs)[1] = m_InnerRun;
    }
    InvalidateView();
}

// The full redraw: reads the edits once, then lets the line or sine generator replace every
// preview run. The two generators do not read the edits themselves, so they depend on this call.
void CGuilocheDlg::OnPreview()
{
    UpdateData(TRUE);
    if (Settings().fillType == GuillocheSettings::lineFill)
        GeneratePreviewA();
    else
        GeneratePreviewB();
    InvalidateView();
}

void CGuilocheDlg::GeneratePreviewA()
{
    const GuillocheSettings s = Settings();
    auto* runs = PreviewRuns();
    if (!runs) return;
    *runs = CGuillocheGeometry(s).LineFill();
}

void CGuilocheDlg::GeneratePreviewB()
{
    const GuillocheSettings s = Settings();
    auto* runs = PreviewRuns();
    if (!runs) return;
    *runs = CGuillocheGeometry(s).SineFill();
}

void CGuilocheDlg::OnNext()
{
    UpdateData(TRUE);
    CDrawing* drawing = DocumentDrawing();
    if (!drawing) return;
    // Works on a copy, so the loop does not depend on what happens to the drawing's preview during
    // conversion.
    const std::vector<std::vector<GLPoint>> runs = drawing->m_PreviewLines;
    bool saved = false;
    for (size_t i = 0; i < runs.size(); ++i) {
        // The envelopes at places 0 and 1 become contours when their boxes are ticked; the later
        // runs, the fill, are not subject to the boxes.
        if (i == 0 && !m_bIncludeOuter) continue;
        if (i == 1 && !m_bIncludeInner) continue;
        // A run of one point or none makes no contour.
        if (runs[i].size() < 2) continue;
        // One undo step takes back the whole ring.
        if (!saved && g_pPlumoDoc) g_pPlumoDoc->SaveUndoState();
        // Set at the first usable run, so a ring with nothing to convert saves no undo state.
        saved = true;
        // The view's curve settings are changed for this conversion alone, with Beziers off and an
        // arc tolerance of 0.05, and put back straight after it. An early exit added between the
        // two calls would have to restore them too.
        const CurveSettings kept = ViewCurveSettings();
        CurveSettings rings = kept;
        rings.allowBeziers = 0;
        rings.polyArcTolerance = 0.05;
        SetViewCurveSettings(rings);
        CConvertCurves convert;
        convert.SetPoints(runs[i]);
        convert.Convert(drawing);
        SetViewCurveSettings(kept);
    }
    drawing->ClearSelection(nullptr);
    // The next ring starts where the inner band of this one lies. With the band at 75 a radius of
    // 50 becomes 37.5, and after another step 28.125.
    m_dMaxRadius = m_InBand.GetPos() / 100.0 * m_dMaxRadius;
    // Writes the new radius to its edit before GeneratePattern reads the edit back; without this
    // the old radius would return.
    UpdateData(FALSE);
    // Drops the finished ring's fill as well, so the next ring starts with its two envelopes.
    drawing->m_PreviewLines.clear();
    GeneratePattern();
}

// Clears the modifiers of every level and zeroes the six sliders that show them. Radius, orders,
// bands, fill and the current level keep their values.
void CGuilocheDlg::OnResetAll()
{
    for (EnvelopeLevel& l : m_Levels) l = EnvelopeLevel{};
    for (auto& s : m_Env) s.SetPos(0.0, TRUE);
    GeneratePattern();
}

void CGuilocheDlg::OnCancel()
{
    // The preview belongs to the drawing and would outlive the dialog, so it is emptied here, and
    // the view is refreshed at the end.
    if (auto* runs = PreviewRuns()) runs->clear();
    CDialogEx::OnCancel();
    InvalidateView();
}

// Uses the sign of the delta and not its size: zero or less raises the order by one, more than
// zero lowers it. The order stops at 1 going down and has no upper limit here: from 2, a delta of
// 1 gives 1, and another leaves it at 1.
void CGuilocheDlg::StepOrder(int& order, int delta)
{
    if (delta <= 0)
        ++order;
    else if (order > 1)
        --order;
}

void CGuilocheDlg::OnOuterOrderSpin(NMHDR* hdr, LRESULT* result)
{
    StepOrder(m_nOuterOrder, reinterpret_cast<NMUPDOWN*>(hdr)->iDelta);
    // Shows the new order before OnPreview reads the edits; otherwise the old text would undo the
    // step.
    UpdateData(FALSE);
    OnPreview();
    *result = 1;  // the order is ours, not the spin's position
}

void CGuilocheDlg::OnInnerOrderSpin(NMHDR* hdr, LRESULT* result)
{
    StepOrder(m_nInnerOrder, reinterpret_cast<NMUPDOWN*>(hdr)->iDelta);
    UpdateData(FALSE);
    OnPreview();
    *result = 1;
}

// Changes which level the six sliders show. Nothing is regenerated, since every level is already
// part of the pattern.
void CGuilocheDlg::OnLevelSpin(NMHDR* hdr, LRESULT* result)
{
    const int delta = reinterpret_cast<NMUPDOWN*>(hdr)->iDelta;
    if (delta <= 0)
        m_nLevel = std::min(m_nLevel + 1, GuillocheSettings::kLevels);
    else
        m_nLevel = std::max(m_nLevel - 1, 1);
    LoadLevel();
    UpdateData(FALSE);
    *result = 1;
}

// The inverse of StoreModifier: a stored amplitude of 0.25 shows as 25, and a phase of half a
// turn, about 3.14, shows as 50.
void CGuilocheDlg::LoadLevel()
{
    const EnvelopeLevel& l = m_Levels[m_nLevel - 1];
    m_Env[0].SetPos(l.outerFreq, TRUE);
    m_Env[1].SetPos(l.outerAmp * 100.0, TRUE);
    m_Env[2].SetPos(l.outerPhase / kTwoPi * 100.0, TRUE);
    m_Env[3].SetPos(l.innerFreq, TRUE);
    m_Env[4].SetPos(l.innerAmp * 100.0, TRUE);
    m_Env[5].SetPos(l.innerPhase / kTwoPi * 100.0, TRUE);
}

// Writes one slider into the current level. The id must be one of the six modifier ids, as it also
// gives the index into m_Env.
void CGuilocheDlg::StoreModifier(int id)
{
    EnvelopeLevel& l = m_Levels[m_nLevel - 1];
    const double v = m_Env[id - IDC_ENV1_FREQ].GetPos();
    switch (id) {
        case IDC_ENV1_FREQ:
            l.outerFreq = v;
            break;
        case IDC_ENV1_AMP:
            l.outerAmp = v / 100.0;
            break;
        case IDC_ENV1_PHASE:
            // Percent of a full turn to radians: 25 gives 0.25 * 2 pi, about 1.57.
            l.outerPhase = v / 100.0 * kTwoPi;
            break;
        case IDC_ENV2_FREQ:
            l.innerFreq = v;
            break;
        case IDC_ENV2_AMP:
            l.innerAmp = v / 100.0;
            break;
        // The one id left is IDC_ENV2_PHASE.
        default:
            l.innerPhase = v / 100.0 * kTwoPi;
            break;
    }
}

void CGuilocheDlg::OnFillChanged(NMHDR*, LRESULT*)
{
    // The envelopes do not show these sliders' effect, so the fill is rebuilt even while they
    // move.
    OnPreview();
}

void CGuilocheDlg::OnEnvelopeChanging(NMHDR*, LRESULT*)
{
    GeneratePattern();
}

void CGuilocheDlg::OnEnvelopeEnded(NMHDR*, LRESULT*)
{
    OnPreview();
}

void CGuilocheDlg::OnOutBandReleased(NMHDR*, LRESULT*)
{
    GeneratePattern();
}

void CGuilocheDlg::OnModifierChanging(NMHDR* hdr, LRESULT*)
{
    // Brings m_nLevel up to date and into range before StoreModifier uses it as an index.
    UpdateData(TRUE);
    StoreModifier(static_cast<int>(hdr->idFrom));
    GeneratePattern();
}

void CGuilocheDlg::OnModifierEnded(NMHDR* hdr, LRESULT*)
{
    UpdateData(TRUE);
    StoreModifier(static_cast<int>(hdr->idFrom));
    // Once the value is stored, the fill is rebuilt to match the envelopes drawn during the move.
    OnPreview();
}
