/*
 * Finds the nearest place where one element meets others, ahead of or behind a position measured
 * along that element. TrimFindIntersections filters the candidates and passes each to the
 * IntersectFrom method for the element's kind, which picks the pair routine by the other's kind.
 * Apart from line with line, a pair routine gathers its meeting points as Candidate values and
 * lets RunFrame choose, guided by a Frame of starting bounds, window and joint rules. In all of
 * them a is the element being trimmed, b the one that may cut it, and t a position along a.
 */
#include "companion/document/Trimmer.h"

#include <array>
#include <cmath>

#include "companion/document/CadContour.h"
#include "companion/document/Drawing.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "companion/document/PositionAlongObject.h"
#include "companion/kernel/BezierIntersect.h"
#include "companion/kernel/LineCircleIntersections.h"

namespace {
// A distance between points: ends this close count as the same joint.
constexpr double kNear = 0.01;
// Measured in positions along the element, not in drawing units, so its real length grows with the
// element.
constexpr double kSlack = 0.001;
// Starting bound beyond the positions expected, so that the first candidate on the right side of
// the start is accepted.
constexpr double kFar = 9999.0;

// How a candidate's position must lie between the start and the best so far.
enum class Window {
    // No slack on either side: a candidate equal to the best so far is refused, one exactly at the
    // start is accepted.
    strict,     // from <= t < best (backward: best < t <= from)
    inclusive,  // both bounds widened by the slack and inclusive
    // The two slack kinds differ only forward. Backward both ask for t > best - slack, without
    // equality.
    slackLE,    // best widened, inclusive; from widened
    slackLT     // best widened, exclusive; from widened
};

// Which ends of a shared contour are only joints, not crossings.
enum class Joints { none, bEnds, aEnds, neighbour, neighbourAfter, seamKept, arcLineBack };

// One meeting point of a and b. The two points differ only where a is an arc and its own point at
// t is wanted for the cut.
struct Candidate {
    GLPoint p;      // where the curves meet, for the joint tests
    double t;       // position along A
    GLPoint point;  // what goes into the point slot
};

// The settings by which a pair routine steers RunFrame. The best values are starting bounds that
// lie outside the positions expected, one for each direction, and the joint rule may differ by
// direction too.
struct Frame {
    double bestForward;
    double bestBackward;
    Window window;
    Joints forwardJoints;
    Joints backwardJoints;
};

bool Near(const GLPoint& a, const GLPoint& b)
{
    return a.IsNear(b, kNear);
}

// The element's place in its contour; its cached index goes stale on inserts.
int IndexInContour(const VCadObject* e)
{
    // The cached index is used only after checking that it still names this element; otherwise the
    // contour is searched. An element without a contour, or not found in its own, gives -1.
    const VCadContour* c = e->owner;
    if (!c) return -1;
    if (c->GetObject(e->elementIndex) == e) return e->elementIndex;
    for (int i = 0; i < c->GetCount(); ++i)
        if (c->GetObject(i) == e) return i;
    return -1;
}

// False for an element without a contour, as is the test for the last one.
bool IsFirstOfContour(const VCadObject* e)
{
    return e->owner && e->owner->GetFirstObject() == e;
}

bool IsLastOfContour(const VCadObject* e)
{
    return e->owner && e->owner->GetLastObject() == e;
}

// Tells whether the meeting point p is merely where two elements of one contour join, by the rule
// the pair routine chose for this direction.
bool JointHolds(Joints rule, const GLPoint& p, const VCadObject* a, const VCadObject* b)
{
    // Elements of different contours have no joints: if their ends happen to touch, that is a real
    // crossing.
    if (rule == Joints::none || !a->owner || a->owner != b->owner) return false;
    const bool onBFirst = Near(p, b->GetFirstPoint());
    const bool onBLast = Near(p, b->GetLastPoint());
    switch (rule) {
        case Joints::bEnds:
            return onBFirst || onBLast;
        case Joints::aEnds:
            return Near(p, a->GetFirstPoint()) || Near(p, a->GetLastPoint());
        case Joints::neighbour:
            // b must directly follow a and start at p, or directly precede it and end at p. With a
            // at index 2, an arc at 3 starting at p is a joint, one at 5 is not. Where a closed
            // contour's last element meets its first, the indices do not follow one another, so
            // that point stays a crossing.
            return (onBFirst && IndexInContour(b) == IndexInContour(a) + 1) ||
                   (onBLast && IndexInContour(a) == IndexInContour(b) + 1);
        case Joints::neighbourAfter:
            // Only the element right after a is excused; the end of the one before a counts as a
            // crossing.
            return onBFirst && IndexInContour(b) == IndexInContour(a) + 1;
        case Joints::seamKept:
            // b's start is a joint unless a is the contour's last element, and b's end unless a is
            // its first. So the point where a closed contour meets itself can still stop a cut.
            return (onBFirst && !IsLastOfContour(a)) || (onBLast && !IsFirstOfContour(a));
        case Joints::arcLineBack:
            // b's end is a joint in any case, b's start only when b is not the contour's first
            // element.
            return (onBFirst && !IsFirstOfContour(b)) || onBLast;
        default:
            return false;
    }
}

// Forward and backward mirror each other: from is the near bound and best the far one, which
// RunFrame pulls in. Forward from 0.5 with best 0.8, inclusive lets 0.4995 and 0.8005 through,
// while strict refuses both.
bool InWindow(Window w, bool forward, double t, double best, double from)
{
    switch (w) {
        case Window::strict:
            return forward ? t < best && t >= from : t > best && t <= from;
        case Window::inclusive:
            return forward ? t <= best + kSlack && t >= from - kSlack
                           : t >= best - kSlack && t <= from + kSlack;
        case Window::slackLE:
            return forward ? t <= best + kSlack && t >= from - kSlack
                           : t > best - kSlack && t <= from + kSlack;
        case Window::slackLT:
            return forward ? t < best + kSlack && t >= from - kSlack
                           : t > best - kSlack && t <= from + kSlack;
    }
    return false;
}

// Every candidate inside the window narrows it, joints included; only a
// candidate that is no joint makes the answer found.
int RunFrame(const std::vector<Candidate>& candidates, const VCadObject* a, const VCadObject* b,
             const Frame& f, bool forward, double from, GLPoint& point, double& pos)
{
    // Forward from 0.2 in a strict window, candidates at 0.9, 0.4 and 0.6 go like this: 0.9 is
    // taken, 0.4 replaces it, 0.6 is refused because best is now 0.4.
    double best = forward ? f.bestForward : f.bestBackward;
    bool found = false;
    for (const Candidate& c : candidates) {
        if (!InWindow(f.window, forward, c.t, best, from)) continue;
        best = c.t;
        // Position and point are written before the joint test, so they may change even when the
        // answer is none. Callers must go by the answer, not by these values.
        pos = c.t;
        point = c.point;
        if (JointHolds(forward ? f.forwardJoints : f.backwardJoints, c.p, a, b)) continue;
        found = true;
    }
    return found ? CTrimmer::kFound : CTrimmer::kNone;
}

// Neighbouring segments share an end point: segment 0 uses points 0 to 3, segment 1 points 3 to 6.
std::array<GLPoint, 4> Segment(const VCadObject& e, int s)
{
    return {e.GetPoint(3 * s), e.GetPoint(3 * s + 1), e.GetPoint(3 * s + 2), e.GetPoint(3 * s + 3)};
}

// The one segment a box query named, or all of them.
std::vector<int> UsedSegments(const VCadObject& e, int part)
{
    // Seven points make segments 0 and 1. A part that is negative or past the end falls back to
    // all segments instead of none, which is why callers pass -1 for the whole curve. Fewer than
    // four points make no segment at all.
    const int count = e.GetPointCount();
    if (count < 4) return {};
    if (part >= 0 && part < count / 3 && 3 * part + 3 < count) return {part};
    std::vector<int> all;
    for (int s = 0; 3 * s < count - 3; ++s) all.push_back(s);
    return all;
}

// Circles and arcs alike keep their centre in point 1 and a point of the circumference in point 0,
// from which RadiusOf takes the radius.
GLPoint CentreOf(const VCadObject& c)
{
    return c.GetPoint(1);
}

double RadiusOf(const VCadObject& c)
{
    return c.GetPoint(1).Distance2D(c.GetPoint(0));
}

// Works on the whole circle even when c is an arc, so routines for arcs must test each point with
// InSweep afterwards.
std::vector<GLPoint> LineWithCircle(const VCadObject& line, const VCadObject& c)
{
    CArray<GLPoint> out;
    LineCircleIntersections(out, line.GetFirstPoint(), line.GetLastPoint(), CentreOf(c),
                            RadiusOf(c));
    std::vector<GLPoint> v;
    for (int i = 0; i < out.GetSize(); ++i) v.push_back(out[i]);
    return v;
}

// Also takes whole circles. Touching circles give the same point twice, which does no harm: in
// RunFrame the second is refused or sets the same values again.
std::vector<GLPoint> CircleWithCircle(const VCadObject& a, const VCadObject& b)
{
    GLPoint p1, p2;
    if (!CircleCircleIntersection(a, b, p1, p2)) return {};
    return {p1, p2};
}

std::vector<GLPoint> BezierWithCircle(const VCadObject& bezier, int s, const VCadObject& c)
{
    std::vector<GLPoint> out;
    const double r = RadiusOf(c);
    // The circle goes in as an ellipse with two equal radii. Clearing z afterwards leaves plain
    // points of the drawing plane.
    IntersectBezierEllipse(Segment(bezier, s), CentreOf(c), r, r, out);
    for (GLPoint& p : out) p.z = 0.0;
    return out;
}

std::vector<GLPoint> BezierWithLine(const VCadObject& bezier, int s, const VCadObject& line)
{
    // Here z is left as the solver set it: IntersectBezierLine reads it as the fraction within the
    // segment. Callers must clear it before using the result as a point.
    std::vector<GLPoint> out;
    IntersectBezierLine(Segment(bezier, s), line.GetFirstPoint(), line.GetLastPoint(), out);
    return out;
}

// A point 2.5 from the start of a line of length 10 is at 0.25. The distance has no sign, so a
// point before the start would read as one after it.
double AlongLine(const VCadObject& a, const GLPoint& p)
{
    return (p - a.GetFirstPoint()).Length() / a.GetLength();
}

// Tells whether p lies within the arc's sweep and sets t to its position there. Routines where the
// arc is b use only the yes or no.
bool InSweep(const VCadObject& arc, const GLPoint& p, double& t)
{
    return arc.ArcContainsAngle(p, t);
}
}  // namespace

bool CircleCircleIntersection(const VCadObject& a, const VCadObject& b, GLPoint& p1, GLPoint& p2)
{
    // Point 1 is the centre and point 0 lies on the circumference, for arcs as for circles; sweeps
    // are ignored here.
    const GLPoint c1 = a.GetPoint(1), c2 = b.GetPoint(1);
    const double r1 = c1.Distance2D(a.GetPoint(0)), r2 = c2.Distance2D(b.GetPoint(0));
    const double d = c1.Distance2D(c2);
    // One centre: the same circle or one inside the other, and no chord to solve.
    if (d == 0.0) return false;
    // One circle lies wholly inside the other when its radius and the centre distance together
    // fall short of the larger radius.
    if (r1 > d + r2 || r2 > d + r1) return false;
    // Circles that should touch can end up slightly apart through rounding, so a gap of up to
    // 0.0001 still counts as touching.
    if (d - (r1 + r2) > 0.0001) return false;
    // Distance from a's centre to the common chord, and below it the square of half the chord.
    // Radii 5 and 5 with centres 6 apart give along = 36 / 12 = 3 and h2 = 25 - 9 = 16, so the
    // points lie 4 to either side of the centre line.
    const double along = (r1 * r1 - r2 * r2 + d * d) / (2.0 * d);
    const double h2 = r1 * r1 - along * along;
    // Within the permitted gap h2 can turn negative: radii of 5 with centres 10.00005 apart give
    // about -0.00025. This test keeps such values away from the square root.
    if (h2 > 1e-7) {
        const double h = std::sqrt(h2);
        // The foot of the chord on the line between the centres; the two points are then set off
        // from it at right angles, one to each side.
        const double mx = c1.x + (c2.x - c1.x) * along / d;
        const double my = c1.y + (c2.y - c1.y) * along / d;
        p1 = GLPoint(mx + h * (c2.y - c1.y) / d, my - h * (c2.x - c1.x) / d);
        p2 = GLPoint(mx - h * (c2.y - c1.y) / d, my + h * (c2.x - c1.x) / d);
        return true;
    }
    // Touching, or apart by a hair: the point of a that faces b.
    p1 = GLPoint(c1.x + r1 * (c2.x - c1.x) / d, c1.y + r1 * (c2.y - c1.y) / d);
    // Both outputs are set whenever the answer is true, so a caller can use the pair without
    // telling touching from crossing.
    p2 = p1;
    return true;
}

GLPoint CTrimmer::TrimFindIntersections(VCadObject* element,
                                        const std::vector<ElementHit>& candidates, GLPoint pick,
                                        bool& found, bool forward, int part, double start)
{
    found = false;
    if (!element || element->GetPointCount() == 0) return GLPoint();
    // Distances are compared as differences of positions along the element, not as lengths in the
    // drawing.
    double bestDistance = 99999.0;
    const VCadObject* bestElement = nullptr;
    // The answer when nothing is found. Callers that compare it with an end point rely on this, as
    // TrimContour does for circles.
    GLPoint result = element->GetLastPoint();
    double x = PositionAlongObject(pick, *element);
    // A given start replaces the pick's position, and 0.0 is a valid one; only a negative value
    // means that the pick decides.
    if (start >= 0.0) x = start;
    // Working values for the pair routines, which may change them without finding anything. They
    // are read only after a hit.
    GLPoint point = pick;
    double pos = 9999.0;
    for (const ElementHit& hit : candidates) {
        VCadObject* b = hit.first;
        // The element itself usually turns up in its own box query and must not cut itself.
        // Candidates without a contour have no layer to check and are passed over.
        if (!b || b == element || !b->owner) continue;
        const VCadContour* contour = b->owner;
        // Only layers 0 to 253 are checked for being enabled; a contour with another layer number
        // takes part in any case. The document is asked first, and the contour's own drawing only
        // when there is no document.
        if (contour->layer >= 0 && contour->layer <= 253) {
            const bool enabled =
                g_pPlumoDoc ? g_pPlumoDoc->IsLayerEnabled(contour->layer)
                            : !contour->drawing || contour->drawing->IsLayerEnabled(contour->layer);
            if (!enabled) continue;
        }
        // Contours that belong to a group do not cut anything.
        if (!contour->groups.empty()) continue;
        bool hitFound = false;
        switch (element->kind) {
            case VCadObject::line:
                hitFound = IntersectFromLine(element, b, hit.second, point, pos, forward, x);
                break;
            // Only a Bezier needs to know which of its own segments was picked; the other kinds
            // get just the candidate's segment.
            case VCadObject::bezier:
                hitFound =
                    IntersectFromBezier(element, b, part, hit.second, point, pos, forward, x);
                break;
            case VCadObject::circle:
                hitFound = IntersectFromCircle(element, b, hit.second, point, pos, forward, x);
                break;
            case VCadObject::arcKind:
                hitFound = IntersectFromArc(element, b, hit.second, point, pos, forward, x);
                break;
            default:
                break;
        }
        if (!hitFound) continue;
        const double t = pos;
        // Needed because line with line takes no direction and some windows let positions slightly
        // behind the start through. A crossing exactly at the start stays, at distance 0.
        if (forward ? t < x : t > x) continue;
        const double d = forward ? t - x : x - t;
        // Forward from 0.3, crossings at 0.25, 0.9 and 0.5 give 0.5: the first lies behind, the
        // last is nearer than 0.9. On a tie the earlier candidate stays.
        if (d < bestDistance) {
            bestDistance = d;
            bestElement = b;
            result = point;
        }
    }
    found = bestElement != nullptr;
    return result;
}

bool CTrimmer::IntersectFromLine(VCadObject* a, VCadObject* b, int bPart, GLPoint& point, double& t,
                                 bool forward, double from)
{
    switch (b->kind) {
        case VCadObject::line:
            // Two lines meet in one point at most, so neither direction nor start goes in;
            // TrimFindIntersections sorts out the wrong side.
            return IntersectLineLine(a, b, point, t) == kFound;
        case VCadObject::bezier:
            return IntersectLineBezier(a, b, point, t, forward, from, bPart) == kFound;
        case VCadObject::circle:
            return IntersectLineCircle(a, b, point, t, forward, from) == kFound;
        case VCadObject::arcKind:
            return IntersectLineArc(a, b, point, t, forward, from) == kFound;
        default:
            return false;
    }
}

// The picked segment aPart reaches only the circle routine; the others search the whole of a.
// bPart matters only when b is a Bezier too.
bool CTrimmer::IntersectFromBezier(VCadObject* a, VCadObject* b, int aPart, int bPart,
                                   GLPoint& point, double& t, bool forward, double from)
{
    switch (b->kind) {
        case VCadObject::line:
            return IntersectBezierLine(a, b, point, t, forward, from) == kFound;
        case VCadObject::bezier:
            return IntersectBezierBezier(a, b, point, t, forward, from, bPart) == kFound;
        case VCadObject::circle:
            return IntersectBezierCircle(a, b, point, t, forward, from, aPart) == kFound;
        case VCadObject::arcKind:
            return IntersectBezierArc(a, b, point, t, forward, from) == kFound;
        default:
            return false;
    }
}

// bPart is used only when b is a Bezier, to search just the segment the box query named.
bool CTrimmer::IntersectFromCircle(VCadObject* a, VCadObject* b, int bPart, GLPoint& point,
                                   double& t, bool forward, double from)
{
    switch (b->kind) {
        case VCadObject::line:
            return IntersectCircleLine(a, b, point, t, forward, from) == kFound;
        case VCadObject::bezier:
            return IntersectCircleBezier(a, b, point, t, forward, from, bPart) == kFound;
        case VCadObject::circle:
            return IntersectCircleCircle(a, b, point, t, forward, from) == kFound;
        case VCadObject::arcKind:
            return IntersectCircleArc(a, b, point, t, forward, from) == kFound;
        default:
            return false;
    }
}

// As for circles, bPart only narrows the search in a Bezier b.
bool CTrimmer::IntersectFromArc(VCadObject* a, VCadObject* b, int bPart, GLPoint& point, double& t,
                                bool forward, double from)
{
    switch (b->kind) {
        case VCadObject::line:
            return IntersectArcLine(a, b, point, t, forward, from) == kFound;
        case VCadObject::bezier:
            return IntersectArcBezier(a, b, point, t, forward, from, bPart) == kFound;
        case VCadObject::circle:
            return IntersectArcCircle(a, b, point, t, forward, from) == kFound;
        case VCadObject::arcKind:
            return IntersectArcArc(a, b, point, t, forward, from) == kFound;
        default:
            return false;
    }
}

int CTrimmer::IntersectLineLine(VCadObject* a, VCadObject* b, GLPoint& point, double& t)
{
    const GLPoint p1 = a->GetFirstPoint(), p2 = a->GetLastPoint();
    const GLPoint p3 = b->GetFirstPoint(), p4 = b->GetLastPoint();
    // End on start is how chained lines meet, in any contour.
    if (Near(p2, p3) || Near(p1, p4)) return kNone;
    // The determinant of the two directions, zero when the lines are parallel; na and nb over it
    // give the positions along a and b. For a from (0,0) to (10,0) and b from (4,-5) to (4,5) they
    // are 100, 40 and 50, so the lines meet at 0.4 of a and 0.5 of b.
    const double den = (p4.y - p3.y) * (p2.x - p1.x) - (p4.x - p3.x) * (p2.y - p1.y);
    const double na = (p4.x - p3.x) * (p1.y - p3.y) - (p4.y - p3.y) * (p1.x - p3.x);
    const double nb = (p2.x - p1.x) * (p1.y - p3.y) - (p2.y - p1.y) * (p1.x - p3.x);
    // Without a single meeting point the answer is 1 for lines on top of one another and 0 for
    // parallel ones. Neither equals kFound, so IntersectFromLine treats both as no crossing.
    if (den == 0.0) return na == 0.0 && nb == 0.0 ? 1 : 0;
    // The tolerance is a fraction of each line's length: 0.001 on a line of 100 units allows 0.1
    // past its ends.
    const double e = g_bPlumoMetric ? 0.0001 : 0.001;
    const double ua = na / den, ub = nb / den;
    if (ua < -e || ua > 1.0 + e || ub < -e || ub > 1.0 + e) return kNone;
    const GLPoint p(p1.x + ua * (p2.x - p1.x), p1.y + ua * (p2.y - p1.y));
    // Set before the joint test, so the point changes even when the answer is none.
    point = p;
    // Within one contour, a crossing at either end of a is the joint with a neighbour and must not
    // stop the cut.
    if (a->owner && a->owner == b->owner && (Near(p, p2) || Near(p, p1))) return kNone;
    t = p.Distance2D(p1) / p1.Distance2D(p2);
    return kFound;
}

int CTrimmer::IntersectLineBezier(VCadObject* a, VCadObject* b, GLPoint& point, double& t,
                                  bool forward, double from, int bPart)
{
    std::vector<Candidate> c;
    for (int s : UsedSegments(*b, bPart))
        for (GLPoint p : BezierWithLine(*b, s, *a)) {
            // z is dropped because the position wanted is the one along the line, not within the
            // Bezier.
            p.z = 0.0;
            c.push_back({p, AlongLine(*a, p), p});
        }
    // Positions on a line run from 0 to 1, so 2 and -1 lie safely outside on either side.
    const Frame f{2.0, -1.0, Window::strict, Joints::bEnds, Joints::bEnds};
    return RunFrame(c, a, b, f, forward, from, point, t);
}

int CTrimmer::IntersectLineCircle(VCadObject* a, VCadObject* b, GLPoint& point, double& t,
                                  bool forward, double from)
{
    std::vector<Candidate> c;
    for (const GLPoint& p : LineWithCircle(*a, *b)) c.push_back({p, AlongLine(*a, p), p});
    // The inclusive window also admits a crossing a hair behind the start; TrimFindIntersections
    // drops it later if it is on the wrong side.
    const Frame f{kFar, -kFar, Window::inclusive, Joints::bEnds, Joints::bEnds};
    return RunFrame(c, a, b, f, forward, from, point, t);
}

int CTrimmer::IntersectLineArc(VCadObject* a, VCadObject* b, GLPoint& point, double& t,
                               bool forward, double from)
{
    std::vector<Candidate> c;
    for (const GLPoint& p : LineWithCircle(*a, *b)) {
        double u = 0.0;
        // The points come from the whole circle; only those on the arc itself can cut the line.
        if (InSweep(*b, p, u)) c.push_back({p, AlongLine(*a, p), p});
    }
    // The directions differ: forward, an arc on either side of the line in the contour is a joint
    // where they meet; backward, only one that follows the line is.
    const Frame f{kFar, -kFar, Window::inclusive, Joints::neighbour, Joints::neighbourAfter};
    return RunFrame(c, a, b, f, forward, from, point, t);
}

int CTrimmer::IntersectBezierLine(VCadObject* a, VCadObject* b, GLPoint& point, double& t,
                                  bool forward, double from)
{
    std::vector<Candidate> c;
    for (int s : UsedSegments(*a, -1))
        for (GLPoint p : BezierWithLine(*a, s, *b)) {
            // Segment number plus the fraction within it, so 0.25 into segment 2 is 2.25. It must
            // be read before z is cleared on the next line.
            const double along = s + p.z;
            p.z = 0.0;
            c.push_back({p, along, p});
        }
    // One more than the point count lies past every position: seven points make two segments with
    // positions up to 2, and the bound is 8.
    const double n = a->GetPointCount();
    const Frame f{n + 1.0, -1.0, Window::slackLE, Joints::aEnds, Joints::aEnds};
    return RunFrame(c, a, b, f, forward, from, point, t);
}

int CTrimmer::IntersectBezierBezier(VCadObject* a, VCadObject* b, GLPoint& point, double& t,
                                    bool forward, double from, int bPart)
{
    std::vector<Candidate> c;
    const std::vector<int> bSegments = UsedSegments(*b, bPart);
    for (int s : UsedSegments(*a, -1))
        for (int u : bSegments) {
            // The leading colons on the call below are needed: inside the class the plain name
            // means this method, not the kernel's function.
            std::vector<GLPoint> out;
            ::IntersectBezierBezier(Segment(*a, s), Segment(*b, u), out);
            for (GLPoint p : out) {
                p.z = 0.0;
                c.push_back({p, PositionAlongBezier(p, *a), p});
            }
        }
    const double n = a->GetPointCount();
    // No joint rule applies here: two Beziers of one contour that meet at their ends count as
    // crossing there.
    const Frame f{n + 1.0, -1.0, Window::slackLE, Joints::none, Joints::none};
    return RunFrame(c, a, b, f, forward, from, point, t);
}

int CTrimmer::IntersectBezierCircle(VCadObject* a, VCadObject* b, GLPoint& point, double& t,
                                    bool forward, double from, int aPart)
{
    std::vector<Candidate> c;
    // Only the picked segment is searched when aPart names one, yet the position is still measured
    // along the whole curve.
    for (int s : UsedSegments(*a, aPart))
        for (const GLPoint& p : BezierWithCircle(*a, s, *b))
            c.push_back({p, PositionAlongObject(p, *a), p});
    const double n = a->GetPointCount();
    const Frame f{n + 1.0, -1.0, Window::slackLT, Joints::aEnds, Joints::aEnds};
    return RunFrame(c, a, b, f, forward, from, point, t);
}

int CTrimmer::IntersectBezierArc(VCadObject* a, VCadObject* b, GLPoint& point, double& t,
                                 bool forward, double from)
{
    std::vector<Candidate> c;
    for (int s : UsedSegments(*a, -1))
        for (const GLPoint& p : BezierWithCircle(*a, s, *b)) {
            double u = 0.0;
            if (InSweep(*b, p, u)) c.push_back({p, PositionAlongObject(p, *a), p});
        }
    // A whole-number division: four points give 2 for one segment, seven give 4 for two, so the
    // bound stays above the last position.
    const Frame f{static_cast<double>((a->GetPointCount() + 1) / 2), -1.0, Window::slackLT,
                  Joints::aEnds, Joints::aEnds};
    return RunFrame(c, a, b, f, forward, from, point, t);
}

int CTrimmer::IntersectCircleLine(VCadObject* a, VCadObject* b, GLPoint& point, double& t,
                                  bool forward, double from)
{
    std::vector<Candidate> c;
    // The line goes in first because LineWithCircle takes it so; here a is the circle, and the
    // position is measured along it.
    for (const GLPoint& p : LineWithCircle(*b, *a)) c.push_back({p, PositionAlongCircle(p, *a), p});
    const Frame f{kFar, -kFar, Window::strict, Joints::bEnds, Joints::bEnds};
    return RunFrame(c, a, b, f, forward, from, point, t);
}

int CTrimmer::IntersectCircleBezier(VCadObject* a, VCadObject* b, GLPoint& point, double& t,
                                    bool forward, double from, int bPart)
{
    std::vector<Candidate> c;
    for (int s : UsedSegments(*b, bPart))
        for (const GLPoint& p : BezierWithCircle(*b, s, *a))
            c.push_back({p, PositionAlongCircle(p, *a), p});
    // The bound comes from b's points although the position is along a. Any Bezier with a segment
    // has at least four points, so it is 5 or more.
    const double n = b->GetPointCount();
    const Frame f{n + 1.0, -1.0, Window::strict, Joints::bEnds, Joints::bEnds};
    return RunFrame(c, a, b, f, forward, from, point, t);
}

int CTrimmer::IntersectCircleCircle(VCadObject* a, VCadObject* b, GLPoint& point, double& t,
                                    bool forward, double from)
{
    std::vector<Candidate> c;
    for (const GLPoint& p : CircleWithCircle(*a, *b))
        c.push_back({p, PositionAlongCircle(p, *a), p});
    // When the circles touch, both points are equal and the strict window refuses the second.
    const Frame f{kFar, -kFar, Window::strict, Joints::bEnds, Joints::bEnds};
    return RunFrame(c, a, b, f, forward, from, point, t);
}

int CTrimmer::IntersectCircleArc(VCadObject* a, VCadObject* b, GLPoint& point, double& t,
                                 bool forward, double from)
{
    std::vector<Candidate> c;
    for (const GLPoint& p : CircleWithCircle(*a, *b)) {
        double u = 0.0;
        // The sweep test is on b, the arc; a is a full circle, so any point on it will do, and its
        // position is measured separately.
        if (InSweep(*b, p, u)) c.push_back({p, PositionAlongCircle(p, *a), p});
    }
    const Frame f{kFar, -kFar, Window::strict, Joints::bEnds, Joints::bEnds};
    return RunFrame(c, a, b, f, forward, from, point, t);
}

int CTrimmer::IntersectArcLine(VCadObject* a, VCadObject* b, GLPoint& point, double& t,
                               bool forward, double from)
{
    std::vector<Candidate> c;
    for (const GLPoint& p : LineWithCircle(*b, *a)) {
        double u = 0.0;
        // The sweep test already yields the position along a. The cut gets the arc's own point at
        // that position, while p is kept for comparing with the ends of b.
        if (InSweep(*a, p, u)) c.push_back({p, u, a->GetPointAt(u)});
    }
    // Forward, the point where a closed contour meets itself stays a crossing; backward, a line's
    // end is a joint in any case and its start only if the line is not the contour's first
    // element.
    const Frame f{kFar, -kFar, Window::strict, Joints::seamKept, Joints::arcLineBack};
    return RunFrame(c, a, b, f, forward, from, point, t);
}

int CTrimmer::IntersectArcBezier(VCadObject* a, VCadObject* b, GLPoint& point, double& t,
                                 bool forward, double from, int bPart)
{
    std::vector<Candidate> c;
    for (int s : UsedSegments(*b, bPart))
        for (const GLPoint& p : BezierWithCircle(*b, s, *a)) {
            double u = 0.0;
            // b is limited by its segment, a by its sweep; as with a line, the cut point is taken
            // from the arc itself.
            if (InSweep(*a, p, u)) c.push_back({p, u, a->GetPointAt(u)});
        }
    const double n = b->GetPointCount();
    const Frame f{n + 1.0, -1.0, Window::strict, Joints::bEnds, Joints::bEnds};
    return RunFrame(c, a, b, f, forward, from, point, t);
}

int CTrimmer::IntersectArcCircle(VCadObject* a, VCadObject* b, GLPoint& point, double& t,
                                 bool forward, double from)
{
    std::vector<Candidate> c;
    for (const GLPoint& p : CircleWithCircle(*a, *b)) {
        double u = 0.0;
        // Here the computed meeting point itself goes into the cut, not the arc's point at u.
        if (InSweep(*a, p, u)) c.push_back({p, u, p});
    }
    const Frame f{kFar, -kFar, Window::strict, Joints::bEnds, Joints::bEnds};
    return RunFrame(c, a, b, f, forward, from, point, t);
}

int CTrimmer::IntersectArcArc(VCadObject* a, VCadObject* b, GLPoint& point, double& t, bool forward,
                              double from)
{
    std::vector<Candidate> c;
    for (const GLPoint& p : CircleWithCircle(*a, *b)) {
        double ub = 0.0, u = 0.0;
        // The point must lie on both arcs. ub serves only for the test on b, and a position past
        // the end of a is refused as well.
        if (!InSweep(*b, p, ub) || !InSweep(*a, p, u) || u > 1.0) continue;
        c.push_back({p, u, a->GetPointAt(u)});
    }
    // Only the forward search keeps a closed contour's meeting point as a crossing; backward, both
    // ends of b are joints when the arcs share a contour.
    const Frame f{kFar, -kFar, Window::strict, Joints::seamKept, Joints::bEnds};
    return RunFrame(c, a, b, f, forward, from, point, t);
}
