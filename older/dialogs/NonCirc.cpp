/*
 * Runs the designer page for a pair of lobed gears, moving numbers between the ribbon, the page's
 * fields and the NonCircPair that computes the geometry. Generate reads the ribbon, and Rebuild
 * then corrects the input, sets up the pair, puts both gears in their starting mesh and builds the
 * decorations. AnimateStep and NudgeRotation change the wheel's angle and derive the pinion's from
 * it. HandOver copies the finished pair into a record for the project. Spoke settings come from
 * globals and the shaft diameter is shared through the document, so the page takes them again
 * before building decorations.
 */
#include "older/dialogs/NonCirc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "older/app/ProjectBar.h"
#include "older/app/TessarinaDoc.h"
#include "older/dialogs/RibbonExchange.h"
#include "older/engine/AddGears.h"
#include "older/engine/MechanismEngine.h"
#include "older/engine/Simplify.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UserInput.h"

CNonCirc* g_NonCirc = nullptr;
int g_TeethDirection = 1;

namespace {

constexpr double kPi = 3.1415926538;
constexpr int kCategory = 3;
constexpr tessarina::RibbonExchange kRibbon{kCategory};
constexpr UINT kPitchEdit = 32786, kPressureEdit = 32812, kMaxPressureEdit = 32802,
               kTeethEdit = 32859, kWheelOrderEdit = 32792, kPinionOrderEdit = 32793,
               kEccentricityEdit = 32791, kShaftEdit = 32836;
// The spin ranges of the ribbon's tooth count and orders.
constexpr int kFewestTeeth = 4, kMostTeeth = 1000;
constexpr double kMostLobes = 50.0;

}  // namespace

namespace tessarina {
// Built on the first call, so the hooks can be filled at any point of start-up. ShowProject tests
// its hook first because calling an empty std::function throws.
NonCircHooks& NonCircFrame()
{
    static NonCircHooks hooks;
    return hooks;
}
}  // namespace tessarina

const platform::DialogTemplate& CNonCirc::Template()
{
    static const platform::DialogTemplate t{IDD, "NonCircular Gears", {}};
    return t;
}

namespace {
const platform::TemplateRegistration kRegistration(CNonCirc::Template(),
                                                   platform::TemplateUse::Page);
}  // namespace

// Commands 1 and 2 are the standard OK and Cancel: OK regenerates, while Cancel adds the wheel to
// the project instead of closing anything. 119 adds the pinion.
BEGIN_MESSAGE_MAP(CNonCirc, CWnd)
ON_COMMAND(1, &CNonCirc::OnOk)
ON_COMMAND(2, &CNonCirc::OnCancel)
ON_COMMAND(119, &CNonCirc::OnPinion)
END_MESSAGE_MAP()

CNonCirc::CNonCirc()
{
    g_NonCirc = this;
}

CNonCirc::~CNonCirc()
{
    // Cleared only when it still points here, so a page created later keeps its entry when an
    // older one is destroyed.
    if (g_NonCirc == this) g_NonCirc = nullptr;
}

BOOL CNonCirc::Create(CWnd* parent)
{
    if (!CreateFromTemplate(Template(), parent, IDD)) return FALSE;
    return OnInitDialog();
}

BOOL CNonCirc::OnInitDialog()
{
    UpdateData(FALSE);
    if (CTessarinaDoc* doc = CTessarinaDoc::Current()) shaftDiameter = doc->m_shaftDiameter;
    legRatio = rimRatio = 10.0;
    spokeCount = 4;
    spokeType = 0;
    spokesOn = g_spokesOn ? 1 : 0;
    SetDecorationControls(4, 0, spokesOn != 0, 10.0, 10.0);
    metric = tessarina::DesignerMetric() ? 1 : 0;
    return TRUE;
}

void CNonCirc::DoDataExchange(CDataExchange* pDX)
{
    const bool save = pDX->m_bSaveAndValidate != FALSE;
    if (save) {
        // A pitch not above 0 makes every radius 0: the value it had stands.
        double pitch = pitchValue;
        if (kRibbon.Read(kPitchEdit, pitch) && !(pitch > 0.0 && std::isfinite(pitch)))
            kRibbon.Write(kPitchEdit, "%.4f", pitchValue);
        else
            pitchValue = pitch;
        // The typed count is limited to a million either way before the cast, since converting a
        // double beyond int's range is undefined; Rebuild applies the real range.
        double typed = teeth;
        if (kRibbon.Read(kTeethEdit, typed)) {
            const int count = typed > 1e6    ? 1000000
                              : typed < -1e6 ? -1000000
                                             : static_cast<int>(typed);
            // Remembers which way the count moved, for Rebuild's step off even numbers: 21 to 22
            // goes on to 23, and 21 to 20 goes on to 19. An unchanged count keeps the last
            // direction.
            if (count > teeth) g_TeethDirection = 1;
            if (count < teeth) g_TeethDirection = 0;
            teeth = count;
        }
    } else {
        kRibbon.Write(kPitchEdit, "%.4f", pitchValue);
        if (CMFCRibbonEdit* e = kRibbon.Edit(kTeethEdit)) {
            CString text;
            text.Format("%d", teeth);
            e->SetEditText(text);
        }
    }
    kRibbon.Exchange(save, kPressureEdit, pressureAngle, "%.4f");
    // A computed result, so it is written in both directions and never read back.
    kRibbon.Write(kMaxPressureEdit, "%.2f", maxPressure);
    kRibbon.Exchange(save, kWheelOrderEdit, wheelOrder, "%.0f");
    kRibbon.Exchange(save, kPinionOrderEdit, pinionOrder, "%.0f");
    kRibbon.Exchange(save, kEccentricityEdit, eccentricity, "%.2f");
    kRibbon.Exchange(save, kShaftEdit, shaftDiameter, "%.3f");
}

void CNonCirc::Generate()
{
    UpdateData(TRUE);
    Rebuild();
    SetExtents();
    tessarina::GetServices().UpdateAllViews();
    tessarina::RedrawViews();
}

// Each correction goes to the ribbon at once through UpdateData(FALSE), because
// ApplyDecorationSettings later starts with UpdateData(TRUE) and would otherwise bring the
// rejected value back into the fields.
void CNonCirc::Rebuild()
{
    spokeCount = g_spokeCount;
    spokesOn = g_spokesOn ? 1 : 0;
    legRatio = tessarina::g_legRatio;
    rimRatio = tessarina::g_rimRatio;
    spokeType = g_spokeType;
    if (teeth % 2 == 0) {
        teeth += g_TeethDirection == 1 ? 1 : -1;
        UpdateData(FALSE);
    }
    // Beyond the ribbon's spin range the count comes back to its nearest odd end.
    if (teeth > kMostTeeth || teeth < kFewestTeeth) {
        // The step off an even count comes first, so its overshoot is caught here: 1000 raised to
        // 1001 ends at 999, and 4 lowered to 3 ends at 5.
        teeth = teeth > kMostTeeth ? kMostTeeth - 1 : kFewestTeeth + 1;
        UpdateData(FALSE);
    }
    // Stored before the decorations are built, since ApplyDecorationSettings takes the bore from
    // the document when there is one.
    if (CTessarinaDoc* doc = CTessarinaDoc::Current()) doc->m_shaftDiameter = shaftDiameter;
    if (eccentricity >= 1.0) {
        eccentricity = 0.9;
        UpdateData(FALSE);
    }
    // The negated test also catches NaN, which fails >= and so becomes 0.
    if (!(eccentricity >= 0.0)) {
        eccentricity = 0.0;
        UpdateData(FALSE);
    }
    // Whole lobes within the spin range, so that the pitch curves and the
    // driven angle count the same lobes.
    for (double* order : {&wheelOrder, &pinionOrder}) {
        // 2.6 lobes become 3, 0.2 becomes 1 and 80 becomes 50; NaN or infinity becomes 1.
        const double whole =
            std::isfinite(*order) ? std::clamp(std::round(*order), 1.0, kMostLobes) : 1.0;
        if (whole != *order) {
            *order = whole;
            UpdateData(FALSE);
        }
    }
    pair.Setup(metric != 0, pitchValue, pressureAngle, teeth, eccentricity, wheelOrder,
               pinionOrder);
    pair.driverAngle = 0.0;
    pair.drivenAngle = pair.DrivenAngle(0.0);
    maxPressure = pair.maxEffectivePressure * 180.0 / kPi;
    ApplyDecorationSettings();
    UpdateData(FALSE);
    SetExtents();
    tessarina::GetServices().UpdateAllViews();
}

// The wheel sits at the origin and the pinion at (centreDistance, 0), so the width reaches half a
// pitch diameter beyond each centre.
void CNonCirc::SetExtents()
{
    CTessarinaDoc* doc = CTessarinaDoc::Current();
    if (!doc) return;
    const double a = pair.pitchDiameter / 2.0, c = pair.centreDistance;
    doc->m_minX = -a;
    doc->m_maxX = c + a;
    doc->m_minY = -c;
    doc->m_maxY = c;
}

// Gathers the ribbon's and the globals' values and gives them to the pair. Spokes switched off are
// passed as a count of 0, while spokeCount keeps the chosen number.
void CNonCirc::ApplyDecorationSettings()
{
    UpdateData(TRUE);
    decoration.Clear();
    spokeCount = g_spokeCount;
    spokesOn = g_spokesOn ? 1 : 0;
    legRatio = tessarina::g_legRatio;
    rimRatio = tessarina::g_rimRatio;
    spokeType = g_spokeType;
    pair.rimRatio = rimRatio;
    pair.legRatio = legRatio;
    pair.spokeCount = spokesOn ? spokeCount : 0;
    pair.decorationMode = 1;
    pair.spokeType = spokeType;
    CTessarinaDoc* doc = CTessarinaDoc::Current();
    pair.boreDiameter = doc ? doc->m_shaftDiameter : shaftDiameter;
    pair.BuildDecorations();
}

void CNonCirc::OnActivateDesigner()
{
    SetDecorationControls(spokeCount, spokeType, spokesOn != 0, legRatio, rimRatio);
    if (CTessarinaDoc* doc = CTessarinaDoc::Current()) doc->m_simulating = false;
    // The fields go to the ribbon before Generate, which starts by reading the ribbon back; in the
    // other order old edit text would replace the page's values.
    UpdateData(FALSE);
    if (pair.pitchCurve1.IsEmpty()) Generate();
    SetExtents();
}

void CNonCirc::AnimateStep()
{
    CTessarinaDoc* doc = CTessarinaDoc::Current();
    if (doc && doc->m_simulating) {
        int position = 0;
        if (CProjectBar* bar = tessarina::Ribbon())
            if (bar->m_pSpeedSlider) position = bar->m_pSpeedSlider->GetPos();
        // Degrees per step: slider position 0 still creeps at 0.01, and 50 turns 10.01.
        double step = position / 100.0 * 20.0 + 0.01;
        if (g_Mechanism.m_reverse) step = -step;
        pair.driverAngle += step;
        // Computed afresh from the wheel's angle, not stepped, because the ratio between the gears
        // can change round each lobe.
        pair.drivenAngle = pair.DrivenAngle(pair.driverAngle);
    }
    pair.Draw();
}

void CNonCirc::NudgeRotation(int direction)
{
    const double step = tessarina::ShiftHeld() ? 0.5 : 0.1;
    pair.driverAngle += direction == 1 ? step : -step;
    pair.drivenAngle = pair.DrivenAngle(pair.driverAngle);
    tessarina::RedrawViews();
}

void CNonCirc::ShowProject()
{
    if (CProjectBar* bar = tessarina::Ribbon()) bar->ActivateDesigner(0);
    if (tessarina::NonCircFrame().showProjectTab) tessarina::NonCircFrame().showProjectTab();
}

// Fills a record with both gears and passes it on with the index, 0 for the wheel or 1 for the
// pinion; another value would index outside the two-entry arrays. The record is freed on return,
// so the receiver must copy what it keeps.
void CNonCirc::HandOver(int gearIndex)
{
    auto record = std::make_unique<NonCircPairRecord>();
    GearProfileBlock& b = record->profile;
    const NonCircPair& p = pair;
    b.m_teeth = p.teeth;
    b.m_diametralPitch = p.diametralPitch;
    b.m_module = p.module;
    b.m_pressureAngle = p.pressureAngle;
    b.m_circularPitch = p.circularPitch;
    b.m_toothThickness = p.toothThickness;
    b.m_wholeDepth = p.wholeDepth;
    b.m_pitchDiameter = p.pitchDiameter;
    b.m_rootDiameter = p.rootDiameter;
    b.m_baseDiameter = p.baseDiameter;
    b.m_outsideDiameter = p.outsideDiameter;
    b.m_addendum = p.addendum;
    b.m_dedendum = p.dedendum;
    b.m_profileShift = p.profileShift;
    b.m_eccentricity = p.eccentricity;
    // Some fields carry values their names do not suggest: the cone distance holds the pitch
    // radius, the next two hold the lobe counts, and the escapement centre holds the centre
    // distance.
    b.m_coneDistance = p.pitchDiameter / 2.0;
    b.m_conjugateValue384 = p.wheelOrder;
    b.m_reserved392[0] = p.pinionOrder;
    b.m_escapementCentre = p.centreDistance;
    b.m_teethCopy = p.teeth1;
    b.m_mateTeeth = p.teeth2;
    b.m_metric = p.metric != 0;
    if (CTessarinaDoc* doc = CTessarinaDoc::Current()) b.m_shaftDiameter = doc->m_shaftDiameter;
    // The smaller pitch radius of the pair, which limits the shaft.
    double smallest = 0.0;
    // Lets the first radius in whatever its size; with both curves empty the result stays 0.
    bool first = true;
    for (const CArray<GLPoint>* curve : {&p.pitchCurve1, &p.pitchCurve2})
        for (const GLPoint& q : *curve) {
            const double r = std::hypot(q.x, q.y);
            if (first || r < smallest) smallest = r;
            first = false;
        }
    b.m_reserved536[0] = smallest;
    const CArray<GLPoint>* outlines[2] = {&p.toothedOutline1, &p.toothedOutline2};
    const CDecorate* bodies[2] = {&p.decoration1, &p.decoration2};
    double far = 0.0;
    for (const GLPoint& q : *outlines[gearIndex]) far = std::max(far, std::hypot(q.x, q.y));
    b.m_outsideRadius = far;
    for (int g = 0; g < 2; ++g) {
        NonCircPairRecord::Gear& to = record->gears[g];
        to.outline.Copy(*outlines[g]);
        // Repeats the first point to close the loop, as the pair's own outline is left open.
        if (!to.outline.IsEmpty()) to.outline.Add(to.outline[0]);
        to.bore.Copy(bodies[g]->m_boreOutline);
        const int loops = std::min(bodies[g]->m_outlineCount, NonCircPairRecord::kLoops);
        for (int i = 0; i < loops && i < 200; ++i) to.loops[i].Copy(bodies[g]->m_outlines[i]);
    }
    AddNonCircGearToProject(*record, gearIndex);
}

void CNonCirc::AddGearToProject()
{
    ShowProject();
    HandOver(0);
}

void CNonCirc::AddPinionToProject()
{
    ShowProject();
    HandOver(1);
}

namespace tessarina {
namespace {
class NonCircDesigner : public Designer {
public:
    explicit NonCircDesigner(CWnd* parent) { m_ok = m_page.Create(parent) != FALSE; }
    CWnd* Panel() override { return m_ok ? &m_page : nullptr; }
    void Generate() override { m_page.Generate(); }
    void AnimateStep() override { m_page.AnimateStep(); }
    void NudgeRotation(int direction) override { m_page.NudgeRotation(direction); }
    void OnActivateDesigner() override { m_page.OnActivateDesigner(); }
    void AddGearToProject() override { m_page.AddGearToProject(); }
    void AddPinionToProject() override { m_page.AddPinionToProject(); }
    void ApplyDecorationSettings() override
    {
        m_page.ApplyDecorationSettings();
        tessarina::RedrawViews();
    }
    void TakeControlValues() override { m_page.UpdateData(TRUE); }
    void RefreshControls() override { m_page.UpdateData(FALSE); }
    void SetUnits(bool metric, double shaftDiameter, bool /*reset*/) override
    {
        // Only stored here; the next Generate decides by it whether the pitch is a module or a
        // diametral pitch.
        m_page.metric = metric ? 1 : 0;
        m_page.shaftDiameter = shaftDiameter;
    }

private:
    CNonCirc m_page;
    bool m_ok = false;
};
}  // namespace

std::unique_ptr<Designer> MakeNonCircDesigner(CWnd* parent)
{
    return std::make_unique<NonCircDesigner>(parent);
}

}  // namespace tessarina
