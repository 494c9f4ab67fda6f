/*
 * Turns the ribbon's numbers and the page's own controls into an EllipticalPair, and passes the
 * pair's curves on to the view, the project and an angle table. Nearly every change ends in
 * Generate, which reads the controls, corrects values that do not fit together, sets up the cutter
 * and teeth, rebuilds the pair and then updates bounds and view. An imported centrode is centred
 * first and then takes the same path. The spoke settings are globals shared with other code, so
 * they are copied into the pair and the on flag is copied back. GeneralDesigner at the end adapts
 * the page to the Designer interface.
 */
#include "older/dialogs/GeneralDlg.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "older/app/ProjectBar.h"
#include "older/app/TessarinaDoc.h"
#include "older/dialogs/RibbonExchange.h"
#include "older/engine/AddGears.h"
#include "older/engine/MechanismEngine.h"
#include "older/engine/Simplify.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/solid/DxfCurves.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/UserInput.h"

using platform::Ctl;

GeneralDlg* g_GeneralDlg = nullptr;

namespace {

constexpr double kPi = 3.1415926538;
// Exactly twice kPi as written above, so the angle table's end and its conversion to degrees
// agree.
constexpr double kTwoPi = 6.2831853076;
constexpr int kCategory = 7;
constexpr tessarina::RibbonExchange kRibbon{kCategory};
// These ids belong to the ribbon and are reached through kRibbon. 622 and 623 are also radios on
// the page, which go through the page's own exchange, so the two sets must not be mixed.
constexpr UINT kPitchEdit = 624, kTeethEdit = 622, kPressureEdit = 623, kShaftEdit = 32836;
constexpr int kWheelOrder = 612, kPinionOrder = 609, kShiftList = 618, kCutterTeeth = 625;

// Each name serves both as a group box's caption and as the group its controls refer to, so the
// two cannot drift apart.
constexpr const char* kEllipticals = "Ellipticals";
constexpr const char* kParams = "Params";
constexpr const char* kShaper = "Shaper Control";
constexpr const char* kRoots = "Roots";
constexpr const char* kRack = "Rack";

// The document's hook decides the folder when one is installed; otherwise the platform's default
// is used.
CString DataFolder()
{
    const auto& f = tessarina::DocHooks().dataFolder;
    return f ? f() : platform::DefaultDataFolder();
}

}  // namespace

namespace tessarina {
GeneralHooks& GeneralFrame()
{
    static GeneralHooks hooks;
    return hooks;
}
}  // namespace tessarina

const platform::DialogTemplate& GeneralDlg::Template()
{
    // The resolution and tooth-form labels stand beside blank radios; laid
    // out in one column here, each radio carries its label and the labels
    // stay hidden.
    static const platform::DialogTemplate t{
        IDD,
        "General Toothing",
        {
            {414, Ctl::GroupBox, kEllipticals},
            {417, Ctl::GroupBox, kParams, kEllipticals},
            {416, Ctl::Static, "Eccen", kParams},
            {384, Ctl::Edit, "", kParams},
            {366, Ctl::Check, "Mod", kParams},
            {418, Ctl::Static, "Mod Coeff", kParams},
            {613, Ctl::Edit, "", kParams},
            {425, Ctl::Static, "Resolution", kEllipticals},
            {422, Ctl::Static, "Lo", kEllipticals, 0, 0, true},
            {423, Ctl::Static, "Med", kEllipticals, 0, 0, true},
            {424, Ctl::Static, "Hi", kEllipticals, 0, 0, true},
            {428, Ctl::Static, "Ultra", kEllipticals, 0, 0, true},
            {619, Ctl::Radio, "Lo", kEllipticals, 0, WS_GROUP},
            {620, Ctl::Radio, "Med", kEllipticals},
            {621, Ctl::Radio, "Hi", kEllipticals},
            {626, Ctl::Radio, "Ultra", kEllipticals},
            {415, Ctl::Static, "Wheel Order", kEllipticals},
            {612, Ctl::ComboBox, "", kEllipticals, 0, CBS_DROPDOWNLIST | WS_GROUP},
            {413, Ctl::Static, "Pinion Order", kEllipticals},
            {609, Ctl::ComboBox, "", kEllipticals, 0, CBS_DROPDOWNLIST},
            {367, Ctl::Check, "Planetary Ring", kEllipticals},
            {614, Ctl::Button, "Tooth Wheel", kEllipticals},
            {615, Ctl::Button, "Tooth Pinion", kEllipticals},
            {632, Ctl::Button, "Angles", kEllipticals},
            {420, Ctl::GroupBox, kShaper},
            {426, Ctl::Static, "Tooth Count", kShaper},
            {625, Ctl::ComboBox, "", kShaper, 0, CBS_DROPDOWNLIST},
            {622, Ctl::Radio, "Involute", kShaper, 0, WS_GROUP},
            {623, Ctl::Radio, "HypoCycloidal", kShaper},
            {421, Ctl::Static, "Profile Shift", kShaper},
            {618, Ctl::ComboBox, "", kShaper, 0, CBS_DROPDOWNLIST | WS_GROUP},
            {419, Ctl::GroupBox, kRoots},
            {616, Ctl::Check, "Roots Blower as Pitchline", kRoots},
            {427, Ctl::GroupBox, kRack},
            {617, Ctl::Check, "Rack as Pitchline", kRack},
            {633, Ctl::Check, " Tab Right", kRack},
            {634, Ctl::Check, " Tab Left", kRack},
        }};
    return t;
}

namespace {
const platform::TemplateRegistration kRegistration(GeneralDlg::Template(),
                                                   platform::TemplateUse::Page);
}  // namespace

BEGIN_MESSAGE_MAP(GeneralDlg, CWnd)
ON_CBN_SELCHANGE(612, &GeneralDlg::OnRegenerate)
ON_CBN_SELCHANGE(625, &GeneralDlg::OnRegenerate)
ON_BN_CLICKED(619, &GeneralDlg::OnRegenerate)
ON_BN_CLICKED(620, &GeneralDlg::OnRegenerate)
ON_BN_CLICKED(621, &GeneralDlg::OnRegenerate)
ON_CBN_SELCHANGE(609, &GeneralDlg::OnPinionOrder)
ON_BN_CLICKED(366, &GeneralDlg::OnSettingChanged)
ON_BN_CLICKED(367, &GeneralDlg::OnSettingChanged)
ON_BN_CLICKED(617, &GeneralDlg::OnSettingChanged)
ON_BN_CLICKED(622, &GeneralDlg::OnSettingChanged)
ON_BN_CLICKED(623, &GeneralDlg::OnSettingChanged)
ON_BN_CLICKED(633, &GeneralDlg::OnSettingChanged)
ON_BN_CLICKED(634, &GeneralDlg::OnSettingChanged)
ON_BN_CLICKED(616, &GeneralDlg::OnRootsBlower)
ON_CBN_SELCHANGE(618, &GeneralDlg::OnProfileShift)
ON_BN_CLICKED(614, &GeneralDlg::OnToothWheel)
ON_BN_CLICKED(615, &GeneralDlg::OnToothPinion)
ON_BN_CLICKED(632, &GeneralDlg::ExportAngleTable)
END_MESSAGE_MAP()

GeneralDlg::GeneralDlg()
{
    g_GeneralDlg = this;
}

GeneralDlg::~GeneralDlg()
{
    // A page created later has taken over the pointer, and destroying this one must not clear it.
    if (g_GeneralDlg == this) g_GeneralDlg = nullptr;
}

BOOL GeneralDlg::Create(CWnd* parent)
{
    if (!CreateFromTemplate(Template(), parent, IDD)) return FALSE;
    // The page is a plain CWnd and not a CDialog, so OnInitDialog is called by hand, once the
    // controks exist.
    return OnInitDialog();
}

// The open view decides the units; the global setting counts only while there is no view.
bool GeneralDlg::Metric() const
{
    if (tessarina::DocumentView* v = tessarina::GetDocumentView()) return v->m_metric;
    return tessarina::g_metric;
}

// Gives the zero-based row, and row 0 when the control is missing. Callers turn it into a value:
// an order is the row + 1, the cutter's teeth are 12 minus the row.
int GeneralDlg::Selection(int id) const
{
    auto* c = static_cast<CComboBox*>(GetDlgItem(id));
    return c ? c->GetCurSel() : 0;
}

void GeneralDlg::Select(int id, int row)
{
    if (auto* c = static_cast<CComboBox*>(GetDlgItem(id))) c->SetCurSel(row);
}

BOOL GeneralDlg::OnInitDialog()
{
    resolutionIndex = 0;
    for (int id : {kWheelOrder, kPinionOrder}) {
        auto* c = static_cast<CComboBox*>(GetDlgItem(id));
        if (!c) continue;
        c->ResetContent();
        for (int order = 1; order <= 9; ++order) c->AddString(std::to_string(order).c_str());
        c->SetCurSel(0);
    }
    if (auto* c = static_cast<CComboBox*>(GetDlgItem(kCutterTeeth))) {
        c->ResetContent();
        // Rows run downwards, from 12 teeth in row 0 to 2 teeth in row 10; Generate relies on this
        // order.
        for (int teeth = 12; teeth >= 2; --teeth) c->AddString(std::to_string(teeth).c_str());
        c->SetCurSel(0);
    }
    if (auto* c = static_cast<CComboBox*>(GetDlgItem(kShiftList))) {
        c->ResetContent();
        for (const char* s : {"+50%", "+40%", "+30%", "+20%", "+10%", "On Pitch", "-10%", "-20%",
                              "-30%", "-40%", "-50%"})
            c->AddString(s);
        // Row 5 is "On Pitch", the zero point that OnProfileShift counts from.
        c->SetCurSel(5);
    }
    shaftDiameter = Metric() ? 5.0 : 0.25;
    pair.shaftDiameter = shaftDiameter;
    pair.eccentricity = eccentricity;
    // The defaults must reach the controls before Generate, which begins by reading them back.
    UpdateData(FALSE);
    Generate();
    return TRUE;
}

BOOL GeneralDlg::PreTranslateMessage(MSG* pMsg)
{
    // Return regenerates the pair and goes no further, so it has no other effect on the page.
    if (pMsg && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
        Generate();
        return TRUE;
    }
    return CWnd::PreTranslateMessage(pMsg);
}

void GeneralDlg::ExchangeRibbon(bool save)
{
    kRibbon.Exchange(save, kPressureEdit, pressureAngle, "%.4f");
    kRibbon.Exchange(save, kPitchEdit, pitchValue, "%.4f");
    kRibbon.Exchange(save, kTeethEdit, toothCount);
    kRibbon.Exchange(save, kShaftEdit, shaftDiameter, "%.4f");
}

// Reading takes the leading number and raises no message: "1.5x" gives 1.5, and empty text or
// plain letters give 0. Showing uses the normal exchange.
void GeneralDlg::ReadLenientDouble(double& value, CDataExchange* pDX, int id)
{
    if (pDX->m_bSaveAndValidate) {
        CString text;
        GetDlgItemText(id, text);
        value = std::strtod(text.GetString(), nullptr);
    } else {
        DDX_Text(pDX, id, value);
    }
}

void GeneralDlg::DoDataExchange(CDataExchange* pDX)
{
    // The ribbon's four numbers travel with the page's controls, so each UpdateData call reads or
    // rewrites both places.
    ExchangeRibbon(pDX->m_bSaveAndValidate != FALSE);
    DDX_Check(pDX, 366, modified);
    DDX_Check(pDX, 367, planetaryRing);
    ReadLenientDouble(eccentricity, pDX, 384);
    ReadLenientDouble(modCoefficient, pDX, 613);
    DDX_Check(pDX, 616, rootsBlower);
    // A radio exchange gives the index within the group, which runs from one WS_GROUP control to
    // the next in template order. So 619, 620, 621 and 626 give 0 to 3, and the wheel order combo,
    // with its own WS_GROUP, ends the group.
    DDX_Radio(pDX, 619, resolutionIndex);
    DDX_Radio(pDX, 622, toothFormIndex);
    DDX_Check(pDX, 617, rackPitchLine);
    DDX_Check(pDX, 633, tabRight);
    DDX_Check(pDX, 634, tabLeft);
}

void GeneralDlg::Generate()
{
    // Kept before UpdateData overwrites the member, as the value to fall back on.
    const double lastPitch = pitchValue;
    UpdateData(TRUE);
    // A pitch of 0 would give a module of 25.4 / 0 in inches and curves of
    // no number: the last value stands, shown again on the ribbon.
    if (!(pitchValue > 0.0) || !std::isfinite(pitchValue)) {
        pitchValue = lastPitch > 0.0 && std::isfinite(lastPitch) ? lastPitch : 5.0;
        kRibbon.Exchange(false, kPitchEdit, pitchValue, "%.4f");
    }
    const bool metric = Metric();
    pair.cutter.m_toolForm = toothFormIndex;
    pair.resolutionIndex = resolutionIndex;
    // The rack wins over the Roots blower when both are checked, and mode 1 is the elliptical
    // pair.
    pair.pairMode = rackPitchLine ? 3 : rootsBlower ? 2 : 1;
    pair.pinionOrder = Selection(kPinionOrder) + 1;
    pair.wheelOrder = Selection(kWheelOrder) + 1;
    // A planetary ring needs more lobes than the pinion running inside it. Wheel order 1 with
    // pinion order 4 becomes 2 with 1; wheel 3 with pinion 3 becomes 3 with 2. The combos are
    // moved too, so the page shows the orders really used.
    if (planetaryRing && pair.pairMode == 1) {
        if (pair.wheelOrder < 2) {
            pair.wheelOrder = 2;
            Select(kWheelOrder, 1);
        }
        if (pair.pinionOrder >= pair.wheelOrder) {
            pair.pinionOrder = pair.wheelOrder - 1;
            Select(kPinionOrder, pair.pinionOrder - 1);
            pair.pinionOrder = Selection(kPinionOrder) + 1;
            UpdateData(FALSE);
        }
    }
    pair.cutter.Setup(pitchValue, pressureAngle, 12 - Selection(kCutterTeeth), profileShift,
                      metric);
    pair.SetupToothSystem(pitchValue, pressureAngle, toothCount, metric);
    pair.shaftDiameter = shaftDiameter;
    // The document keeps a copy, which the two methods that add gears to the project read back.
    if (CTessarinaDoc* doc = CTessarinaDoc::Current()) doc->m_shaftDiameter = shaftDiameter;
    pair.planetaryRing = planetaryRing;
    // An ellipse's eccentricity must stay below 1. The member is capped here, while the edit shows
    // the capped value only after the next UpdateData(FALSE).
    if (eccentricity > 0.9) eccentricity = 0.9;
    pair.eccentricity = eccentricity;
    pair.modCoefficient = modCoefficient;
    pair.modified = modified ? 1 : 0;
    pair.tabRight = tabRight ? 1 : 0;
    pair.tabLeft = tabLeft ? 1 : 0;
    pair.decorationSettings = {g_spokesOn, g_spokeType, g_spokeCount};
    pair.Rebuild();
    // Only the on flag returns from the pair; the spoke type and count go one way.
    g_spokesOn = pair.decorationSettings.spokesOn;
    // WheelBounds and CentrodeBounds write the same four bound fields, so the whole pair's bounds
    // must be current before the extents are taken from them.
    pair.UpdateBounds();
    SetPreviewExtents();
    tessarina::RedrawViews();
}

// Widens the pair's bounds by a fifth, measured from the origin: -50 to 150 becomes -60 to 180.
// Without a document nothing happens.
void GeneralDlg::SetPreviewExtents()
{
    if (CTessarinaDoc* doc = CTessarinaDoc::Current()) {
        doc->m_minX = pair.xMin * 1.2;
        doc->m_maxX = pair.xMax * 1.2;
        doc->m_minY = pair.yMin * 1.2;
        doc->m_maxY = pair.yMax * 1.2;
    }
}

void GeneralDlg::NudgeRotation(int direction)
{
    const double step = tessarina::ShiftHeld() ? 0.5 : 0.1;
    // Only direction 1 turns forwards; any other value turns back.
    pair.gear.m_rotation += direction == 1 ? step : -step;
    tessarina::RedrawViews();
}

void GeneralDlg::AnimateStep()
{
    CTessarinaDoc* doc = CTessarinaDoc::Current();
    // The gear turns only while the document is simulating, but the preview is drawn on each call.
    if (doc && doc->m_simulating) {
        pair.gear.m_rotation += g_Mechanism.m_reverse ? -0.135 : 0.135;
        tessarina::RedrawViews();
    }
    pair.DrawPreview();
}

// Stops a running simulation and brings back the zero position. The pair is not rebuilt, so the
// extents come from the bounds it already holds.
void GeneralDlg::OnActivateDesigner()
{
    if (CTessarinaDoc* doc = CTessarinaDoc::Current()) doc->m_simulating = false;
    UpdateData(FALSE);
    pair.gear.m_rotation = 0.0;
    SetPreviewExtents();
}

void GeneralDlg::ShowProject()
{
    if (CProjectBar* bar = tessarina::Ribbon()) bar->ActivateDesigner(0);
    if (tessarina::GeneralFrame().showProjectTab) tessarina::GeneralFrame().showProjectTab();
}

// Fills a record with both gears and adds the one gearIndex names, 0 for the wheel and 1 for the
// pinion. The callers must set the decoration count and measure the outline first, because the
// pair's profile block is copied at the very start.
void GeneralDlg::HandOver(int gearIndex)
{
    EllipticalPairRecord record;
    // The cast limits the assignment to the shared base block; the rest of the record's profile
    // keeps its initial values.
    static_cast<GearProfileBlock&>(record.profile) = pair.gear;
    const CArray<GLPoint>* curves[2] = {&pair.wheelCurve, &pair.pinionCurve};
    const CDecorate* decorations[2] = {&pair.wheelDecoration, &pair.pinionDecoration};
    const double orders[2] = {static_cast<double>(pair.wheelOrder),
                              static_cast<double>(pair.pinionOrder)};
    for (int g = 0; g < 2; ++g) {
        EllipticalPairRecord::Gear& to = record.gears[g];
        to.outline.Copy(*curves[g]);
        const CDecorate& d = *decorations[g];
        to.decorate.m_boreOutline.Copy(d.m_boreOutline);
        for (int i = 0; i < d.m_outlineCount && i < 200; ++i)
            to.decorate.m_outlines[i].Copy(d.m_outlines[i]);
        to.decorate.m_outlineCount = d.m_outlineCount;
        to.lobes = orders[g];
        to.centre = g == 0 ? 0.0 : pair.centre.x;
    }
    // Each gear's outside diameter: twice its farthest point.
    double far[2] = {0.0, 0.0};
    for (int g = 0; g < 2; ++g)
        for (const GLPoint& p : *curves[g]) far[g] = std::max(far[g], std::hypot(p.x, p.y));
    // These two fields carry the wheel's and the pinion's diameter. They are set on the record's
    // copy, after the block was copied, so the pair's own block stays as it was.
    record.profile.m_toothRemoval = 2.0 * far[0];
    record.profile.m_reserved424[0] = 2.0 * far[1];
    record.loopCount = decorations[gearIndex]->m_outlineCount;
    record.mode = pair.pairMode;
    record.internal = pair.planetaryRing != 0;
    record.values[0] = pair.eccentricity;
    record.values[1] = pair.baseRadius;
    // A coefficient of 0 stands for plain lobes, even if the page still holds one from earlier.
    record.values[2] = pair.modified ? pair.modCoefficient : 0.0;
    // The wheel's teeth, or the pinion's per lobe (the project multiplies).
    record.toothValue = gearIndex == 0 || pair.wheelOrder == 0
                            ? pair.gear.m_teeth
                            : pair.gear.m_teeth / pair.wheelOrder;
    AddEllipticalGearToProject(record, gearIndex);
}

void GeneralDlg::AddGearToProject()
{
    ShowProject();
    pair.gear.m_decorationCount = pair.wheelDecoration.m_outlineCount;
    // The document's shaft diameter may have changed since the last Generate, so it is taken again
    // before the outline is measured.
    if (CTessarinaDoc* doc = CTessarinaDoc::Current()) pair.shaftDiameter = doc->m_shaftDiameter;
    pair.MeasureOutline(1000, pair.wheelCurve);
    if (!pair.wheelCurve.IsEmpty()) HandOver(0);
}

void GeneralDlg::AddPinionToProject()
{
    // Tested before the project is shown, so without a pinion the view stays where it is.
    if (pair.pinionCurve.IsEmpty()) return;
    if (CTessarinaDoc* doc = CTessarinaDoc::Current()) pair.shaftDiameter = doc->m_shaftDiameter;
    pair.MeasureOutline(2000, pair.pinionCurve);
    pair.gear.m_decorationCount = pair.pinionDecoration.m_outlineCount;
    ShowProject();
    HandOver(1);
}

void GeneralDlg::ImportCentrodeDxf()
{
    CString folder;
    folder.Format("%s/Centrodes/", DataFolder().GetString());
    CFileDialog dialog(TRUE, nullptr, "*.dxf", OFN_FILEMUSTEXIST, "(*.dxf)|*.dxf|", this);
    // The dialog keeps only this pointer, so folder must live until DoModal returns.
    dialog.m_ofn.lpstrInitialDir = folder.GetString();
    if (dialog.DoModal() != IDOK) return;
    pair.centrode.RemoveAll();
    // The wheel curve must be empty by the time ApplyPickedPoint runs. It would otherwise scale
    // the new centre by the old wheel's width, although that centre is already in the drawing's
    // own size.
    pair.wheelCurve.RemoveAll();
    pair.cutterWheel.RemoveAll();
    pair.extraOutline1.RemoveAll();
    pair.extraOutline2.RemoveAll();
    std::vector<platform::DxfCurve> drawing;
    if (!platform::ReadDxfCurves(dialog.GetPathName(), drawing)) return;
    // Each curve at 1001 fractions of its length.
    std::vector<std::vector<GLPoint>> curves;
    for (const platform::DxfCurve& c : drawing) {
        curves.emplace_back();
        for (int i = 0; i <= 1000; ++i) {
            const SG_POINT p = platform::PointFromCoefficient(c, i * 0.001);
            curves.back().push_back(GLPoint(p.x, p.y, 0.0, 0.0));
        }
    }
    TakeCentrodeCurves(curves);
}

// Joins the curves, in the order given, into one counterclockwise centrode and centres it on the
// middle of its box. Points are appended, so the caller empties the centrode first.
void GeneralDlg::TakeCentrodeCurves(const std::vector<std::vector<GLPoint>>& curves)
{
    for (const auto& c : curves)
        for (const GLPoint& p : c) pair.centrode.Add(GLPoint(p.x, p.y, 0.0, 0.0));
    const int n = pair.centrode.GetSize();
    if (n == 0) return;
    double sum = 0.0;
    for (int i = 1; i < n; ++i) {
        const GLPoint& a = pair.centrode[i - 1];
        const GLPoint& b = pair.centrode[i];
        // Sums twice the signed area, positive when counterclockwise. The unit square from (0,0)
        // by (1,0), (1,1) and (0,1) back to (0,0) gives 0 + 1 + 1 + 0 = 2. The edge from the last
        // point to the first is not added; it contributes nothing when the outline closes on
        // itself.
        sum += a.x * b.y - a.y * b.x;
    }
    if (sum < 0.0) {
        // Clockwise: stored the other way round.
        pair.scratchOutline.RemoveAll();
        for (int i = n - 1; i >= 0; --i) pair.scratchOutline.Add(pair.centrode[i]);
        pair.centrode.RemoveAll();
        pair.centrode.Append(pair.scratchOutline);
        pair.scratchOutline.RemoveAll();
    }
    pair.CentrodeBounds();
    centrePoint = GLPoint((pair.xMin + pair.xMax) / 2.0, (pair.yMin + pair.yMax) / 2.0);
    ApplyPickedPoint();
    UpdateData(FALSE);
    Generate();
    tessarina::RedrawViews();
}

// Moves the centrode so that centrePoint becomes its origin, then regenerates with wheel order 1.
void GeneralDlg::ApplyPickedPoint()
{
    Select(kWheelOrder, 0);
    if (!pair.wheelCurve.IsEmpty()) {
        pair.WheelBounds();
        const double wheelWidth = pair.xMax - pair.xMin;
        pair.CentrodeBounds();
        const double centrodeWidth = pair.xMax - pair.xMin;
        if (wheelWidth > 0.0) {
            // The point was picked on the wheel as drawn, so it is scaled to the centrode's size.
            // With a wheel 100 wide and a centrode 50 wide, (20, 10) becomes (10, 5).
            centrePoint.x *= centrodeWidth / wheelWidth;
            centrePoint.y *= centrodeWidth / wheelWidth;
        }
    }
    pair.CentrodeBounds();
    const GLPoint boxCentre((pair.xMin + pair.xMax) / 2.0, (pair.yMin + pair.yMax) / 2.0);
    // The offset from the box's middle has to be taken before the points move. It is zero after an
    // import, which picks that middle itself.
    pair.centrodeOffset = GLPoint(centrePoint.x - boxCentre.x, centrePoint.y - boxCentre.y);
    for (GLPoint& p : pair.centrode) {
        p.x -= centrePoint.x;
        p.y -= centrePoint.y;
    }
    // The points are now relative to this centre; keeping the old value would shift them again on
    // the next call.
    centrePoint = GLPoint();
    UpdateData(FALSE);
    Generate();
}

// Serves whichever request is pending and clears it afterwards; a pick that nothing waits for is
// ignored.
void GeneralDlg::TakePickedPoint(const GLPoint& point)
{
    if (pickCentreRequest) {
        centrePoint = GLPoint(point.x, point.y);
        UpdateData(FALSE);
        ApplyPickedPoint();
        pickCentreRequest = 0;
    }
    if (pickSecondRequest) {
        secondPoint = GLPoint(point.x, point.y);
        UpdateData(FALSE);
        Generate();
        pickSecondRequest = 0;
    }
}

// Wheel order 2, pinion order 1 and a coefficient of 1.5 give
// "Angles-Mod-1.50-Order-2.Order-1.txt". The same settings give the same path, so a new export
// takes the place of the last one.
CString GeneralDlg::AngleTablePath() const
{
    CString project = "UnTitled Project";
    if (CTessarinaDoc* doc = CTessarinaDoc::Current()) project = doc->m_projectName;
    const CString folder = platform::JoinPath(DataFolder(), platform::SafeObjectFileName(project));
    CString name;
    if (pair.modified)
        name.Format("Angles-Mod-%0.2f-Order-%d.Order-%d.txt", pair.modCoefficient, pair.wheelOrder,
                    pair.pinionOrder);
    else
        name.Format("Angles-Order-%d.Order-%d.txt", pair.wheelOrder, pair.pinionOrder);
    return platform::JoinPath(folder, name);
}

void GeneralDlg::ExportAngleTable()
{
    if (pair.pinionCurve.IsEmpty()) {
        AfxMessageBox("No Pinion Exists");
        return;
    }
    if (pair.pairMode != 1) {
        AfxMessageBox("Must be elliptical pinion to generate angular tables.");
        return;
    }
    const CString path = AngleTablePath();
    platform::CreateFolders(platform::FolderOf(path));
    std::string text;
    char line[128];
    std::snprintf(line, sizeof line, "Center Distance: %.4f \r\n", pair.centre.x);
    text += line;
    // The table covers one full turn of the pinion: orders 2 and 1 for wheel and pinion need half
    // a turn, 180 degrees. The cast keeps 1 / 2 from becoming 0 in integer division.
    const double end = static_cast<double>(pair.pinionOrder) / pair.wheelOrder * kTwoPi;
    // The step is kPi / 1800, a tenth of a degree.
    for (double theta = 0.0; theta < end; theta += 0.0017453292521111112) {
        const double mate = pair.MateAngle(theta);
        std::snprintf(line, sizeof line, "%.4f  , %.4f \r\n", theta * 180.0 / kPi,
                      std::fmod(mate * -180.0 / kPi, 360.0));
        text += line;
    }
    if (!platform::WriteWholeFileAtomic(path.GetString(), text)) {
        AfxMessageBox("FileOpen Error.");
        return;
    }
    CString done;
    done.Format("FIle of angle tables generated at : %s", path.GetString());
    AfxMessageBox(done);
}

void GeneralDlg::OnRegenerate()
{
    Generate();
}

void GeneralDlg::OnPinionOrder()
{
    // Writes the members back first, so Generate reads the last accepted values and not text still
    // being typed. The order combos are not part of the exchange, so the new choice stands.
    UpdateData(FALSE);
    Generate();
}

void GeneralDlg::OnSettingChanged()
{
    UpdateData(TRUE);
    Generate();
}

void GeneralDlg::OnRootsBlower()
{
    UpdateData(TRUE);
    // A Roots rotor needs at least two lobes, so order 1 is raised to 2 before the pair is built.
    if (Selection(kWheelOrder) == 0) Select(kWheelOrder, 1);
    Generate();
    pair.SyncSettings();
    g_spokesOn = pair.decorationSettings.spokesOn;
}

void GeneralDlg::OnProfileShift()
{
    UpdateData(TRUE);
    // Row 0, "+50%", gives -5 * -0.1 = 0.5, and row 10 gives -0.5. The list is not part of the
    // exchange, so the shift changes only here.
    profileShift = (Selection(kShiftList) - 5) * -0.1;
    Generate();
}

// Works on the curves the last Generate left; the controls are not read first.
void GeneralDlg::OnToothWheel()
{
    pair.ToothWheel();
    tessarina::RedrawViews();
}

void GeneralDlg::OnToothPinion()
{
    pair.ToothPinion();
    tessarina::RedrawViews();
}

namespace tessarina {
namespace {
// Owns the page and passes the frame's calls on to it. If the page could not be created, Panel
// returns null, which is how the frame can tell.
class GeneralDesigner : public Designer {
public:
    explicit GeneralDesigner(CWnd* parent) { m_ok = m_page.Create(parent) != FALSE; }
    CWnd* Panel() override { return m_ok ? &m_page : nullptr; }
    void Generate() override { m_page.Generate(); }
    void AnimateStep() override { m_page.AnimateStep(); }
    void NudgeRotation(int direction) override { m_page.NudgeRotation(direction); }
    void OnActivateDesigner() override { m_page.OnActivateDesigner(); }
    void AddGearToProject() override { m_page.AddGearToProject(); }
    void AddPinionToProject() override { m_page.AddPinionToProject(); }
    void ApplyDecorationSettings() override
    {
        m_page.pair.decorationSettings = {g_spokesOn, g_spokeType, g_spokeCount};
        // Applies the spoke settings to the existing pair, without reading the controls or calling
        // Generate.
        m_page.pair.SyncSettings();
        g_spokesOn = m_page.pair.decorationSettings.spokesOn;
        tessarina::RedrawViews();
    }
    void TakePickedPoint(const GLPoint& point) override { m_page.TakePickedPoint(point); }
    void TakeControlValues() override { m_page.UpdateData(TRUE); }
    void RefreshControls() override { m_page.UpdateData(FALSE); }
    void SetUnits(bool /*metric*/, double shaftDiameter, bool /*reset*/) override
    {
        // Only the member changes here. Generate reads the shaft diameter from the ribbon again,
        // so the new value lasts only once the ribbon shows it too.
        m_page.shaftDiameter = shaftDiameter;
    }
    void RibbonCommand(unsigned id) override
    {
        // This 625 is the ribbon's command and has nothing to do with the page's cutter combo of
        // the same number.
        if (id == 625) m_page.ImportCentrodeDxf();
    }

private:
    GeneralDlg m_page;
    bool m_ok = false;
};
}  // namespace

std::unique_ptr<Designer> MakeGeneralDesigner(CWnd* parent)
{
    return std::make_unique<GeneralDesigner>(parent);
}

}  // namespace tessarina
