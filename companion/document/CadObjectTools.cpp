// The drawing tools' element: clicks collected by kind, and the finishers
// that turn the collected points into arcs, circles, boxes, spirals and vines.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "companion/document/CadContour.h"
#include "companion/document/CadObject.h"
#include "companion/document/Drawing.h"
#include "companion/document/HarrisVine.h"
#include "companion/document/PlumoServices.h"
#include "companion/document/Trimmer.h"
#include "platform/core/Prompt.h"

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = kPi / 2.0;
constexpr double kTwoPi = 2.0 * kPi;
constexpr double kNear = 0.01;
// A click this many pixels from a curve's first point closes the curve there.
constexpr double kBezierClosePixels = 6.0;
// Far more turns than any screen shows; a spiral past it would only eat memory.
constexpr int kMaxSpiralQuarters = 100000;

double Angle(const GLPoint& p, const GLPoint& c)
{
    return std::atan2(p.y - c.y, p.x - c.x);
}

// Start and end of quarter q of radius r about lc (relative to the centre click).
void QuarterEnds(int q, const GLPoint& lc, double r, GLPoint& start, GLPoint& end)
{
    // Row q holds the unit directions of a quarter's ends, counter-clockwise from the positive x
    // axis; each row's end is the next row's start. Quarter 0 of radius 2 about (0, 0) runs from
    // (2, 0) to (0, 2).
    static const double kStart[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    static const double kEnd[4][2] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}};
    start = lc + GLPoint(r * kStart[q][0], r * kStart[q][1], 0.0, 0.0);
    end = lc + GLPoint(r * kEnd[q][0], r * kEnd[q][1], 0.0, 0.0);
}

// The caller owns the result and must pass an r that matches the distance from centre to start.
VCadObject* QuarterArc(const GLPoint& start, const GLPoint& centre, const GLPoint& end, double r)
{
    auto* e = new VCadObject;
    e->SetArc(start, centre, end, kHalfPi, true);
    e->arc.radius = r;
    return e;
}
}  // namespace

// Stores a click as the current kind requires and answers what the tool should do next. A
// discarded click is not always removed: some kinds test the second point only after storing it.
int VCadObject::AddToolPoint(GLPoint p, bool flag)
{
    // Remembers even a click that is refused below. Beziers record theirs in AddBezierToolPoint,
    // so a closing click is remembered as the first point and a repeated one not at all.
    if (kind != bezier) lastToolPoint = {p, flag};
    const int before = GetPointCount();
    switch (kind) {
        case ruler:
            points.push_back({p, flag});
            return GetPointCount() > 1 ? toolDiscard : toolMore;
        case line:
            if (before == 1 && p.IsNear(GetLastPoint(), kNear)) return toolDiscard;
            points.push_back({p, flag});
            return GetPointCount() == 2 ? toolComplete : toolMore;
        case arcKind:
            if (before == 2 && p.IsNear(GetLastPoint(), kNear)) return toolDiscard;
            points.push_back({p, flag});
            if (GetPointCount() != 3) return toolMore;
            // Judged by the point being added: the preview's last solve may
            // have been through another cursor position.
            SolveArcThrough(p);
            if (arc.valid) return toolComplete;
            // No arc passes through the three points, so the third is taken back and the first two
            // remain for another try.
            points.pop_back();
            return toolDiscard;
        case circle3Point:
            points.push_back({p, flag});
            if (GetPointCount() == 2)
                return p.IsNear(GetFirstPoint(), kNear) ? toolDiscard : toolMore;
            return GetPointCount() == 3 ? toolComplete : toolMore;
        case boxKind:
        case circleCentre:
        case spiral:
        case vine:
            points.push_back({p, flag});
            if (GetPointCount() == 2)
                return p.IsNear(GetFirstPoint(), kNear) ? toolDiscard : toolComplete;
            keep = true;
            return toolMore;
        case bezier:
            if (before > 0) {
                // The radius is in screen pixels, so it shrinks in drawing units as the view zooms
                // in. The first point itself is stored instead of the click, which makes the ends
                // coincide exactly.
                if (p.Distance2D(GetFirstPoint()) < kBezierClosePixels * ViewUnitsPerPixel()) {
                    AddBezierToolPoint(GetFirstPoint(), flag);
                    return toolEnd;
                }
                // Clicking the last point again ends the curve without adding a point.
                if (p.IsNear(GetLastPoint(), kNear)) return toolEnd;
            }
            AddBezierToolPoint(p, flag);
            return toolMore;
        default:
            return toolMore;
    }
}

// p is a copy, so growing points cannot disturb it. Smoothing starts with the second point, and
// the answer is false in every case.
bool VCadObject::AddBezierToolPoint(GLPoint p, bool flag)
{
    lastToolPoint = {p, flag};
    points.push_back({p, flag});
    if (points.size() == 1)
        keep = true;
    else
        SmoothBezier();
    return false;
}

// Answers false, without turning the element into a circle, when a point is lacking or no circle
// passes through the three.
bool VCadObject::FinishThreePointCircle()
{
    if (points.size() < 3) return false;
    SolveArcThrough(GetLastPoint());
    if (!arc.valid) return false;
    SetCircle(arc.centre, arc.centre.Distance2D(GetFirstPoint()));
    Rebuild();
    return true;
}

// The first click is the centre and the last lies on the rim: (0, 0) and (3, 4) give radius 5.
void VCadObject::FinishCentreCircle()
{
    if (points.size() < 2) return;
    SetCircle(GetFirstPoint(), GetFirstPoint().Distance2D(GetLastPoint()));
    Rebuild();
}

void VCadObject::FinishBox()
{
    CDrawing* drawing = DocumentDrawing();
    if (points.size() < 2 || !drawing) return;
    // Copied before points is cleared below. The corners may be clicked in either order: (5, 1)
    // and (2, 4) give lo = (2, 1) and hi = (5, 4).
    const GLPoint f = GetFirstPoint(), l = GetLastPoint();
    const GLPoint lo(std::min(f.x, l.x), std::min(f.y, l.y), 0.0, 0.0);
    const GLPoint hi(std::max(f.x, l.x), std::max(f.y, l.y), 0.0, 0.0);
    // This element ends up empty; the box consists of four new lines in a contour of their own,
    // created around the first of them.
    points.clear();
    kind = line;
    const GLPoint corners[5] = {lo, GLPoint(hi.x, lo.y, 0.0, 0.0), hi,
                                GLPoint(lo.x, hi.y, 0.0, 0.0), lo};
    VCadContour* contour = nullptr;
    for (int i = 0; i < 4; ++i) {
        auto* e = new VCadObject;
        e->SetLine(corners[i], corners[i + 1]);
        if (!contour)
            contour = drawing->NewContourFor(e);
        else
            contour->AddObject(e, false, false);
    }
    contour->Rebuild(false);
}

void VCadObject::FinishSpiral()
{
    BuildSpiral();
}

// Builds quarter arcs about a, each g times larger than the one before, until they reach the
// circle through b, then turns the whole so that its outer end points at b. The result is empty if
// the settings or the distance allow no spiral.
std::vector<std::unique_ptr<VCadObject>> SpiralArcs(const GLPoint& a, const GLPoint& b, double g,
                                                    double dampingValue, double r0, bool& capped)
{
    std::vector<std::unique_ptr<VCadObject>> arcs;
    capped = false;
    const double d = a.Distance2D(b);
    // Written as negations so that NaN is refused too.
    if (!(g > 1.0) || !(r0 > 0.0) || !(d > 0.0) || d < r0) return arcs;
    const double damping = dampingValue / 10.0;
    const double settled = g_bPlumoMetric ? 0.001 : 0.0001;
    int q = 0;
    double r = r0;
    GLPoint lc;
    GLPoint start, end;
    for (;;) {
        QuarterEnds(q, lc, r, start, end);
        // Leaves start, end, lc and r describing the quarter that goes too far; the closing arc is
        // made from them.
        if (end.Distance2D(GLPoint()) > d) break;
        if (static_cast<int>(arcs.size()) == kMaxSpiralQuarters) {
            capped = true;
            break;
        }
        arcs.emplace_back(QuarterArc(start + a, lc + a, end + a, r));
        // The next centre lies on the line through the old centre and the joint, so the arcs meet
        // without a kink. With r0 = 1 and g = 2 the first quarter ends at (0, 1); the new centre
        // is (0, -1), and quarter 1 of radius 2 starts at (0, 1) again.
        lc = end;
        r *= g;
        switch (q) {
            case 0:
                lc.y -= r;
                break;
            case 1:
                lc.x += r;
                break;
            case 2:
                lc.y += r;
                break;
            default:
                lc.x -= r;
                break;
        }
        q = (q + 1) % 4;
        if (damping > 0.0) {
            // Damping shrinks the part of the ratio above 1: a setting of 3 turns 1.5 into 1.35,
            // then 1.245. The floor of 1.001 keeps the radius growing.
            const double reduced = (1.0 - damping) * (g - 1.0);
            g = std::max(1.0 + reduced, 1.001);
            if (reduced < settled) {
                // q, lc and r have already moved on, so the ends must be recomputed for the
                // closing quarter.
                QuarterEnds(q, lc, r, start, end);
                break;
            }
        }
    }

    // The quarter that crosses the cursor circle, cut where it does.
    std::unique_ptr<VCadObject> closing(QuarterArc(start + a, lc + a, end + a, r));
    VCadObject cursorCircle;
    cursorCircle.kind = VCadObject::circle;
    const GLPoint on = a + GLPoint(d, 0.0, 0.0, 0.0);
    cursorCircle.points = {{on, false}, {a, false}, {on, false}};
    cursorCircle.arc.centre = a;
    cursorCircle.arc.radius = d;
    CTrimmer trimmer;
    GLPoint x;
    double t = 0.0;
    // If the closing quarter does not cross the circle it is dropped, and the spiral ends where
    // the last whole arc did.
    GLPoint outer = closing->GetFirstPoint();
    if (trimmer.IntersectArcCircle(closing.get(), &cursorCircle, x, t, true, 0.0) ==
        CTrimmer::kFound) {
        closing->SetPoint(2, x);
        double sweep = std::fabs(Angle(closing->GetFirstPoint(), closing->arc.centre) -
                                 Angle(x, closing->arc.centre));
        // The arc is at most a quarter turn, so a larger difference comes from the jump at pi:
        // from pi to -3.0 it is about 6.14, which becomes 0.14.
        if (sweep > kHalfPi) sweep = kTwoPi - sweep;
        closing->arc.sweep = sweep;
        closing->keep = true;
        arcs.push_back(std::move(closing));
        outer = x;
    }
    const double turn = Angle(b, a) - Angle(outer, a);
    for (auto& e : arcs) e->Rotate(turn, a, false);
    return arcs;
}

void VCadObject::BuildSpiral()
{
    CDrawing* drawing = DocumentDrawing();
    if (points.size() < 2 || !drawing) return;
    // The settings start at 0: a ratio of 1 or less never leaves the cursor
    // circle, and neither does a spiral from radius 0.
    if (!(drawing->m_SpiralRatio > 1.0) || !(drawing->m_SpiralInitial > 0.0)) {
        AfxMessageBox(
            "Spiral settings make no spiral: ratio must be above 1 and the start radius above 0.",
            MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    bool capped = false;
    auto arcs = SpiralArcs(GetFirstPoint(), GetLastPoint(), drawing->m_SpiralRatio,
                           drawing->m_SpiralDamping, drawing->m_SpiralInitial, capped);
    if (capped)
        AfxMessageBox("The spiral was stopped at 100000 quarter turns.", MB_OK | MB_ICONINFORMATION);
    // Also the case when the cursor is closer to the centre than the start radius.
    if (arcs.empty()) return;
    // Built apart from the drawing and filed once, when it is whole.
    auto* contour = new VCadContour;
    // release hands each arc over to the contour.
    for (auto& e : arcs) contour->AddObject(e.release(), false, false);
    contour->Rebuild(true);
    drawing->AddContour(contour, false);
}

// Turns a copy of the vine template into one node's element. Scaling to the node's height and the
// quarter turns happen about the origin, before the move to the node's place, so they do not shift
// that place; the turn about start comes last and swings the finished node with the whole vine.
void VCadObject::PlaceAsVineCopy(const VineNode& node, double angle, const GLPoint& start)
{
    const double h = node.rectangle.max.y - node.rectangle.min.y;
    // An orientation outside 1 to 3 means no quarter turn.
    const int turn = node.orientation >= 1 && node.orientation <= 3 ? node.orientation : 0;
    const GLPoint origin;
    Scale(origin, origin, GLPoint(h, h, 0.0, 0.0));
    Rotate(turn * kHalfPi, origin, true);
    Scale(origin, node.origin, GLPoint(1.0, 1.0, 1.0, 0.0));
    Rotate(angle, start, true);
}

void VCadObject::FinishVine()
{
    CDrawing* drawing = DocumentDrawing();
    if (points.empty() || !drawing) return;
    CHarrisVine& vine = drawing->m_Vine;
    const double a = Angle(ViewCursorPosition(), GetFirstPoint());
    SetFrameProgress(0, vine.GetElementBudget());
    // The tree is walked once per side with the same angle, so both sides lean alike.
    for (int side = 0; side < 2; ++side) PlaceVineNode(vine.GetRoot(), a - CHarrisVine::kStemLean, 0, side);
    SetFrameProgress(0, 0);
    ClearDocumentToolMode();
}

// Places a node, then its turned and straight children; a null child ends the branch. Angle and
// start point pass down unchanged, since each node is placed from its own origin and not relative
// to its parent.
void VCadObject::PlaceVineNode(const VineNode* node, double angle, int level, int side)
{
    CDrawing* drawing = DocumentDrawing();
    if (!node || !drawing || points.empty()) return;
    StepFrameProgress();
    // level is a copy, so the root counts as 1 and siblings see the same depth.
    ++level;
    auto* e = new VCadObject(drawing->m_Vine.GetTemplate(side));
    e->PlaceAsVineCopy(*node, angle, GetFirstPoint());
    e->keep = true;
    // The root carries only its second side.
    if (side == 0 && level == 1)
        delete e;
    else
        drawing->AddObject(e, true, false);
    PlaceVineNode(node->turnedChild.get(), angle, level, side);
    PlaceVineNode(node->straightChild.get(), angle, level, side);
}
