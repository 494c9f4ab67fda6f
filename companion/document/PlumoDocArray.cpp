// The palette's circular and grid arrays, mirror and scale. Copies keep the
// source's group ids and get groups of their own mirroring the source's;
// a group's moved mark makes a group shared by several contours move once.
#include <cmath>

#include "companion/document/CadContour.h"
#include "companion/document/CadGroup.h"
#include "companion/document/PlumoDialogs.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "platform/core/SettingsStore.h"

namespace {

constexpr double kPi = 3.141592653589793;
// With these factors Scale only carries a contour from its first point to its second, without
// resizing it.
const GLPoint kUnit(1.0, 1.0, 1.0, 0.0);

// The angle runs from the positive x axis towards positive y: centre (10, 0), radius 5 and 90
// degrees give (10, 5).
GLPoint Bearing(const GLPoint& centre, double radius, double degrees)
{
    const double a = degrees * kPi / 180.0;
    return GLPoint(centre.x + radius * std::cos(a), centre.y + radius * std::sin(a));
}

// The groups list runs from inner to outer, so the last entry is the outermost. Ungrouped contours
// give null, which callers must check.
VCadGroup* Outermost(const VCadContour* c)
{
    return c->groups.empty() ? nullptr : c->groups.back();
}

}  // namespace

// Reaches only the groups of the current selection. Run it before each pass that relies on the
// marks: a mark left from an earlier pass would make that group be skipped.
void CPlumoDoc::ClearMarks()
{
    for (VCadGroup* g : m_Drawing.GetSelectedGroups(1)) g->marked = false;
}

// The source's outermost group is noted by its index in the drawing, -1 for none, so the note
// holds only while the group list keeps its order. RelinkPastedGroups has to follow before the
// copies' groups are touched.
std::vector<VCadContour*> CPlumoDoc::AddCopies(const std::vector<VCadContour*>& sources)
{
    std::vector<VCadContour*> copies;
    for (const VCadContour* s : sources) {
        auto* copy = new VCadContour(*s);
        VCadGroup* g = Outermost(s);
        copy->sourceGroupIndex = g ? m_Drawing.IndexOfGroup(g) : -1;
        m_Drawing.AddContour(copy, false);
        copies.push_back(copy);
    }
    return copies;
}

// The selection itself counts as one of the n places, so 4 copies in the dialog add 3 new sets.
// Each set is copied from the selection and placed from its centre, so no error builds up from one
// copy to the next.
int CPlumoDoc::OnCircularArray()
{
    if (!m_Drawing.m_bHasSelection) return 0;
    CircularArrayValues v;
    GLPoint pivot;
    if (ViewSelectionPivot(pivot)) {
        v.centreX = pivot.x;
        v.centreY = pivot.y;
    }
    if (!RunCircularArrayDialog(v)) return 1;
    SaveUndoState();
    const GLPoint t(v.centreX, v.centreY);
    const int n = v.copies;
    // Zero stands for no wished radius: the selection then keeps its present distance from the
    // centre.
    const double wanted = v.useRadius ? v.radius : 0.0;
    // Past this point n is at least 2, which also keeps the division by n below from meeting zero.
    if (n - 1 < 1) return 1;

    ClearMarks();
    const std::vector<VCadContour*> selected = m_Drawing.GetSelectedContours(1);
    GLPoint c = m_Drawing.GetSelectionBox().Center();
    const double sweep = v.mode == 1 ? (n - 1) * v.degrees : v.degrees;
    // In modes other than 1 the angle is shared among all n places: 360 degrees and n = 4 give a
    // step of 90, so the copies stand 90, 180 and 270 degrees on from the selection.
    const double step = sweep / n;
    double r = t.Distance2D(c);
    // The selection is first moved along its own bearing to the wished radius. With the centre at
    // (0, 0), a selection at (3, 4) and a radius of 10, the target is (6, 8). A selection right on
    // the centre has bearing 0 and moves along positive x.
    if (wanted > 0.0 && std::fabs(wanted - r) > 1e-9) {
        const GLPoint target = Bearing(t, wanted, std::atan2(c.y - t.y, c.x - t.x) * 180.0 / kPi);
        for (VCadContour* s : selected) {
            s->Scale(c, target, kUnit, false, false);
            VCadGroup* g = Outermost(s);
            if (g && !g->marked) {
                g->pivot = g->pivot - c + target;
                g->marked = true;
            }
        }
        // Radius and centre are taken anew because the copies below are placed from where the
        // selection now stands.
        r = wanted;
        c = m_Drawing.GetSelectionBox().Center();
    }
    const double bearing = std::atan2(c.y - t.y, c.x - t.x) * 180.0 / kPi;
    double at = bearing + step;
    for (int k = 0; k < n - 1; ++k, at += step) {
        const GLPoint o = Bearing(t, r, at);
        const std::vector<VCadContour*> copies = AddCopies(selected);
        for (VCadContour* copy : copies) {
            copy->Scale(c, o, kUnit, false, true);
            copy->arrayFrom = c;
            copy->arrayTo = o;
            // The copy turns about its own new centre by the angle it has travelled, so it keeps
            // facing the array's centre as the selection does.
            if (v.correctRotation) {
                copy->Rotate((at - bearing) * kPi / 180.0, o);
                copy->arrayRotation = at - bearing;
            }
            // Copy k turns by k increments about its own position.
            if (v.incrementalRotation) {
                const double turn = (k + 1) * v.increment;
                copy->Rotate(turn * kPi / 180.0, o);
                copy->arrayIncrement = turn;
            }
        }
        RelinkPastedGroups(copies);
        ClearMarks();
        for (VCadContour* copy : copies) {
            VCadGroup* g = Outermost(copy);
            if (!g || g->marked) continue;
            const double turn = copy->arrayRotation + copy->arrayIncrement;
            // Shift first, then turn: the turn is centred on o, the copy's new place.
            g->pivot = g->pivot - c + o;
            g->pivot.Rotate(turn, o);
            g->marked = true;
            if (!g->hasOutline) continue;
            g->UpdateBounds();
            if (g->solid.solidMode == 2) {
                // The mesh vertices are turned about o expressed relative to the group's box
                // centre, so the bounds have to be brought up to date before this.
                const GLPoint about = o - g->box.Center();
                for (GLPoint& p : g->solidVertices) p.Rotate(turn, about);
                UpdateGroupFrame(g);
            }
            g->UpdateBounds();
            g->solidChanged = true;
        }
    }
    InvalidateView();
    return 1;
}

int CPlumoDoc::OnGridArray()
{
    if (!m_Drawing.m_bHasSelection) return 0;
    GridArrayValues v;
    v.selection = m_Drawing.GetSelectionBox();
    if (!RunGridArrayDialog(v)) return 1;
    SaveUndoState();
    const GLBounds box = m_Drawing.GetSelectionBox();
    const GLPoint c = box.Center();
    // Type 1 takes the spacing as the gap between neighbours, other types as the distance from
    // centre to centre. A selection 20 wide with spacing 5 repeats every 25 in type 1, otherwise
    // every 5.
    const double pitchX = v.type == 1 ? box.Width() + v.spacingX : v.spacingX;
    const double pitchY = v.type == 1 ? box.Height() + v.spacingY : v.spacingY;
    const std::vector<VCadContour*> selected = m_Drawing.GetSelectedContours(1);
    // Every offset is measured from the selection's own centre. Three columns and two rows give
    // six places, of which five are new copies.
    for (int i = 0; i < v.columns; ++i) {
        for (int j = 0; j < v.rows; ++j) {
            if (i == 0 && j == 0) continue;  // the selection itself
            const GLPoint o(c.x + i * pitchX, c.y + j * pitchY);
            const std::vector<VCadContour*> copies = AddCopies(selected);
            RelinkPastedGroups(copies);
            ClearMarks();
            for (VCadContour* copy : copies) {
                copy->Scale(c, o, kUnit, false, true);
                VCadGroup* g = Outermost(copy);
                if (!g || g->marked) continue;
                g->pivot = g->pivot - c + o;
                g->marked = true;
                if (g->hasOutline) g->solidChanged = true;
                g->UpdateBounds();
            }
        }
    }
    InvalidateView();
    return 1;
}

int CPlumoDoc::OnMirror()
{
    auto& settings = platform::SettingsStore::Current();
    MirrorValues v;
    v.makeCopy = settings.GetInt("Settings", "MirrorKeepOrig", 0) != 0;
    v.direction = settings.GetInt("Settings", "MirrorDirection", 0);
    // Cancel leaves before the settings are written, so only confirmed choices are offered next
    // time.
    if (!RunMirrorDialog(v)) return 1;
    settings.WriteInt("Settings", "MirrorKeepOrig", v.makeCopy ? 1 : 0);
    settings.WriteInt("Settings", "MirrorDirection", v.direction);
    const std::vector<VCadContour*> selected = m_Drawing.GetSelectedContours(1);
    if (selected.empty()) return 1;
    SaveUndoState();

    GLBounds box;
    for (VCadContour* s : selected) {
        // A box wider than 9999 is rebuilt before it is merged, so that it cannot pull the mirror
        // centre away with a stale width.
        if (s->box.Width() > 9999) s->Rebuild(false);
        zarn::Grow(box, s->box.min);
        zarn::Grow(box, s->box.max);
    }
    const GLPoint centre = box.Center();
    GLPoint g = centre;
    // A copy is set down one full box size away, so it touches the original: a box from -10 to 10
    // in x with direction 1 gives a copy from 10 to 30. Without a copy, g stays at the centre and
    // the selection flips in place.
    if (v.makeCopy) {
        switch (v.direction) {
            case 0:
                g.y += box.Height();
                break;
            case 1:
                g.x += box.Width();
                break;
            case 2:
                g.y -= box.Height();
                break;
            case 3:
                g.x -= box.Width();
                break;
            default:
                break;
        }
    }
    // Directions 0 and 2 flip y, 1 and 3 flip x. Without a copy the two directions of a pair
    // therefore give the same result.
    GLPoint factors = kUnit;
    if (v.direction == 0 || v.direction == 2) factors.y = -1.0;
    if (v.direction == 1 || v.direction == 3) factors.x = -1.0;

    const std::vector<VCadContour*> working = v.makeCopy ? AddCopies(selected) : selected;
    ClearMarks();
    // The mesh is flipped once per group below, not once per contour.
    for (VCadContour* w : working) w->Scale(centre, g, factors, false, true);
    RelinkPastedGroups(working);
    for (VCadContour* w : working) {
        VCadGroup* grp = Outermost(w);
        if (!grp || grp->marked) continue;
        grp->marked = true;
        grp->UpdateBounds();
        const GLPoint mid = grp->box.Center();
        GLPoint p = grp->pivot - centre + g - mid;
        p.x *= factors.x;
        p.y *= factors.y;
        grp->pivot = p + mid;
        if (!grp->hasOutline) continue;
        for (GLPoint& q : grp->solidVertices) q.Scale(factors);
        grp->UpdateBounds();
        grp->solidChanged = true;
    }
    InvalidateView();
    return 1;
}

// Works in two passes: the selection is scaled about the chosen anchor, then shifted if its centre
// is not the one from the dialog.
int CPlumoDoc::OnScaleSelected()
{
    ClearViewToolStep();
    if (!m_Drawing.m_bHasSelection) return 0;
    ScaleValues v;
    v.box = m_Drawing.GetSelectionBox();
    v.centreX = v.box.Center().x;
    v.centreY = v.box.Center().y;
    if (!RunScaleDialog(v)) return 1;
    SaveUndoState();
    const GLPoint c = v.box.Center();
    const double hw = v.box.Width() / 2.0, hh = v.box.Height() / 2.0;
    // The anchor is the point that stays put. For a box from (0, 0) to (20, 10), anchor 0 is (0,
    // 10) and anchor 2 is (20, 0); values outside 0 to 3 keep the centre.
    GLPoint a = c;
    switch (v.anchor) {
        case 0:
            a = GLPoint(c.x - hw, c.y + hh);
            break;
        case 1:
            a = GLPoint(c.x + hw, c.y + hh);
            break;
        case 2:
            a = GLPoint(c.x + hw, c.y - hh);
            break;
        case 3:
            a = GLPoint(c.x - hw, c.y - hh);
            break;
        default:
            break;
    }
    const GLPoint factors(v.widthPercent / 100.0, v.heightPercent / 100.0, 1.0, 0.0);
    const std::vector<VCadContour*> selected = m_Drawing.GetSelectedContours(1);
    const int n = static_cast<int>(selected.size());
    // A group's mesh is scaled with its first contour only.
    ClearMarks();
    SetFrameProgress(0, n);
    for (int i = 0; i < n; ++i) {
        SetFrameProgress(i, n);
        VCadContour* s = selected[static_cast<size_t>(i)];
        VCadGroup* g = Outermost(s);
        // The mark is read here and set only afterwards, so the group's first contour passes false
        // and the later ones true.
        s->Scale(a, a, factors, true, g && g->marked);
        if (g) g->marked = true;
    }
    const GLPoint want(v.centreX, v.centreY);
    const GLPoint now = m_Drawing.GetSelectionBox().Center();
    // The dialog's centre wins over the anchor. A box from 0 to 20 in x doubled about its left
    // edge has its centre at 20; if the dialog says 10, everything moves back by 10. Differences
    // within 0.01 are left alone.
    if (!now.IsNear(want, 0.01)) {
        SetFrameProgress(0, n);
        for (int i = 0; i < n; ++i) {
            SetFrameProgress(i, n);
            selected[static_cast<size_t>(i)]->Scale(now, want, kUnit, false, true);
        }
    }
    SetFrameProgress(0, 0);
    InvalidateView();
    return 1;
}
