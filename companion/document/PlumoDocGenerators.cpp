// The palette's generators: the modeless generator dialogs, the modal tools
// and the circular slots the document builds itself.
#include <cmath>

#include "companion/document/CadContour.h"
#include "companion/document/GeneratorPreview.h"
#include "companion/document/PlumoDialogs.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "platform/core/Prompt.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"

namespace {
// Serves the palette's shape generators. Circular slots are built here from the dialog's values:
// sizes are limited and checked first, then each slot becomes a closed contour of four arcs. The
// other generators are modeless dialogs, made on first use, kept in the document's m_pDialogs
// array and shown again later. The remaining commands run dialogs, two of them only when a group
// is selected.
constexpr double kPi = 3.141592653589793;
constexpr double kMaxSlotRadius = 2000.0;
}  // namespace

const char* const CPlumoDoc::kSlotSizes = "Slot sizes do not fit.";

void CPlumoDoc::OnCircularSlots()
{
    SlotValues v;
    GLPoint centre;
    // The view's pivot is preferred and the middle of the selection's box is the fallback. Both
    // are read before the selection is cleared below.
    if (!ViewSelectionPivot(centre)) centre = m_Drawing.GetSelectionBox().Center();
    v.centreX = centre.x;
    v.centreY = centre.y;
    if (!RunSlotDialog(v)) return;
    SaveUndoState();
    m_Drawing.ClearSelection(nullptr);

    const int n = v.count;
    const GLPoint c(v.centreX, v.centreY, 0.0, 0.0);
    double sweep = v.sweepPercent, r = v.radius;
    const double w = v.width;
    // Also guards the division by n below.
    if (n <= 0) return;
    if (sweep <= 10.0) sweep = 10.0;
    if (sweep > 100.0) sweep = 100.0;
    if (r > kMaxSlotRadius) return;
    // A small radius is raised, not refused: a width of 10 gives a radius of at least 25.
    if (r < 2.5 * w) r = 2.5 * w;
    const double pitch = 2.0 * kPi / n;
    // The share of the pitch one slot may fill, end caps included. With 4 slots at 50 percent,
    // radius 25 and width 10, the pitch is 90 degrees and u is 45. Each cap takes asin(5 / 20),
    // about 14.5 degrees, which leaves sides of about 16.
    const double u = pitch * sweep / 100.0;
    // A width of 0 or less, or a radius not clear of the half width, leaves
    // the end caps undefined; sides of no sweep would turn the slot inside out.
    const double h = w > 0.0 && r > w / 2.0 ? std::asin((w / 2.0) / (r - w / 2.0)) : 0.0;
    // The negated comparison also refuses a sweep that is not a number.
    if (w <= 0.0 || r <= w / 2.0 || !(u - 2.0 * h > 0.0)) {
        AfxMessageBox(kSlotSizes, MB_OK);
        return;
    }
    const double ri = r - w / 2.0, ro = r + w / 2.0;
    auto at = [&c](double radius, double a) {
        return GLPoint(c.x + radius * std::cos(a), c.y + radius * std::sin(a), 0.0, 0.0);
    };
    for (int i = 0; i < n; ++i) {
        const double a1 = i * pitch + h, a2 = i * pitch + u - h;
        // The slot's outline runs p0 to p1 along the inner side, round p2 to p3, back along the
        // outer side to p4, and round p5 to p0. Each arc starts where the last one ended, so the
        // contour closes without a joining line.
        const GLPoint p0 = at(ri, a1), p1 = at(ri, a2), p2 = at(r, a2), p3 = at(ro, a2),
                      p4 = at(ro, a1), p5 = at(r, a1);
        auto* contour = new VCadContour;
        const struct {
            GLPoint start, centre, end;
            double sweep;
            bool ccw;
        } arcs[] = {
            {p0, c, p1, u - 2.0 * h, true},
            {p1, p2, p3, kPi, false},
            {p3, c, p4, u - 2.0 * h, false},
            {p4, p5, p0, kPi, false},
        };
        for (const auto& a : arcs) {
            auto* e = new VCadObject;
            e->SetArc(a.start, a.centre, a.end, a.sweep, a.ccw);
            contour->AddObject(e, false, false);
        }
        // The old selection was cleared above, so the new slots alone end up selected.
        contour->selection = 1;
        m_Drawing.AddContour(contour, false);
    }
    SetViewToolStep();
    PlaceViewSelectionPivot(c);
    InvalidateView();
}

namespace {

struct GeneratorSlot {
    int slot;
    UINT templateId;
};
// Slot numbers count from 1, and OpenGenerator subtracts 1 to index the dialog array. Each number
// must stay unique, or two generators would share one window.
constexpr GeneratorSlot kGuilloche{1, 474}, kSeaShells{2, 487}, kRingPulley{3, 491},
    kLaserHoles{5, 498}, kClubFoot{6, 500}, kHypo{7, 504};

}  // namespace

void CPlumoDoc::OpenGenerator(int slot, UINT templateId)
{
    // A reference into the array, so the dialog made below is kept for the next call.
    CDialog*& dlg = m_pDialogs[slot - 1];
    if (!dlg) {
        dlg = MakeGeneratorDialog(slot);
        // A generator whose library is not there has no window to make.
        // Made on first use and shown at once, as every later use shows it.
        if (!dlg || !platform::FindTemplate(templateId) || !dlg->Create(templateId, ViewWindow()))
            return;
    }
    dlg->ShowWindow(SW_SHOW);
    // Only dialogs that are also generator previews are told they were shown; for others the cast
    // gives null.
    if (auto* p = dynamic_cast<CGeneratorPreview*>(dlg)) p->OnShown();
}

void CPlumoDoc::OnGuillocheWizard()
{
    // Lines left by an earlier preview are dropped before the dialog opens.
    m_Drawing.m_PreviewLines.clear();
    OpenGenerator(kGuilloche.slot, kGuilloche.templateId);
    InvalidateView();
}

void CPlumoDoc::OnSeaShells()
{
    OpenGenerator(kSeaShells.slot, kSeaShells.templateId);
}
void CPlumoDoc::OnRingPulley()
{
    OpenGenerator(kRingPulley.slot, kRingPulley.templateId);
}
void CPlumoDoc::OnLaserHoles()
{
    OpenGenerator(kLaserHoles.slot, kLaserHoles.templateId);
}
void CPlumoDoc::OnClubFoot()
{
    OpenGenerator(kClubFoot.slot, kClubFoot.templateId);
}
void CPlumoDoc::OnCycloidicReducer()
{
    OpenGenerator(kHypo.slot, kHypo.templateId);
}

void CPlumoDoc::OnCelticFill()
{
    if (m_Drawing.GetSelectedGroups(1).empty()) return;
    RunCelticFillDialog();
    InvalidateView();
}

void CPlumoDoc::OnFastPath()
{
    if (m_Drawing.GetSelectedGroups(1).empty()) return;
    RunFastPathDialog();
}

BOOL CPlumoDoc::OnTextTool()
{
    RunTextToolDialog();
    return TRUE;
}
