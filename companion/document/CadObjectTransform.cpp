// Rotating, scaling and mirroring elements and contours with circles and arcs
// kept circular (or stretched, as the lock settings say), Bezier smoothing and
// arcs as cubic pieces.
#include <algorithm>
#include <cmath>

#include "companion/document/CadContour.h"
#include "companion/document/CadGroup.h"
#include "companion/document/CadObject.h"
#include "companion/document/PlumoServices.h"
#include "platform/core/ProfileSettings.h"

namespace {
// Moves, turns, scales and smooths drawing geometry at two levels. The element methods change the
// control points and the arc data kept beside them, then sync the spline of a Bezier. The contour
// methods run these over their elements, rebuild the contour, and carry a group's solid mesh along
// when its mode is 2. Angles come in as radians and become degrees for the point class. The two
// arc functions work around the origin, so their points are relative to the arc's centre.
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 2.0 * kPi;

double Degrees(double radians)
{
    return radians * 180.0 / kPi;
}

GLPoint Turned(const GLPoint& p, double a)
{
    return GLPoint(p.x * std::cos(a) - p.y * std::sin(a), p.x * std::sin(a) + p.y * std::cos(a),
                   0.0, 0.0);
}

bool Locked(const char* key)
{
    // A setting that is absent falls back to 1, so curves stay locked unless told otherwise.
    return g_ProfileSettings.GetInt(key, 1) == 1;
}
}  // namespace

std::vector<GLPoint> ArcPieceToBezier(double r, double b, double c)
{
    const double h = (c - b) / 2.0;
    const double x0 = r * std::cos(h), y0 = r * std::sin(h);
    // Handle length as a share of the radius. A quarter turn has h = 45 degrees and tan(h) = 1, so
    // with r = 1, b = 0 the handles land at (1, 0.5523) and (0.5523, 1).
    const double k = 0.5522847498 * std::tan(h);
    // The handles are worked out for a piece lying symmetrically about the x axis, then turned to
    // its middle angle.
    const double turn = b + h;
    return {GLPoint(r * std::cos(b), r * std::sin(b), 0.0, 0.0),
            Turned(GLPoint(x0 + k * y0, k * x0 - y0), turn),
            Turned(GLPoint(x0 + k * y0, y0 - k * x0), turn),
            GLPoint(r * std::cos(c), r * std::sin(c), 0.0, 0.0)};
}

std::vector<std::vector<GLPoint>> ArcToBezierPieces(double r, double a0, double a1)
{
    std::vector<std::vector<GLPoint>> pieces;
    const double dir = a0 < a1 ? 1.0 : -1.0;
    double remaining = std::min(std::fabs(a1 - a0), kTwoPi);
    // A sweep of 200 degrees gives pieces of 90, 90 and 20. The threshold stops rounding residue
    // from adding a sliver, and equal angles give no pieces.
    while (remaining > 0.0001) {
        const double step = std::min(remaining, kPi / 2.0);
        const double e = a0 + dir * step;
        pieces.push_back(ArcPieceToBezier(r, a0, e));
        remaining -= std::fabs(e - a0);
        a0 = e;
    }
    return pieces;
}

void VCadObject::Rotate(double angle, const GLPoint& centre, bool rebuild)
{
    const double deg = Degrees(angle);
    if (kind == circle) {
        arc.centre.Rotate(deg, centre);
        // The rim point goes back to angle 0 of the moved centre, so a circle's start does not
        // turn with it.
        const GLPoint on = arc.centre + GLPoint(arc.radius, 0.0, 0.0, 0.0);
        SetPoint(0, on);
        SetPoint(1, arc.centre);
        SetPoint(2, on);
    } else {
        for (ElementPoint& p : points) p.point.Rotate(deg, centre);
        if (kind == arcKind) arc.centre.Rotate(deg, centre);
        if (kind == bezier) SyncSpline();
    }
    if (rebuild) Rebuild();
}

void VCadObject::Scale(const GLPoint& from, const GLPoint& to, const GLPoint& factors)
{
    const bool unit = factors.x == 1.0 && factors.y == 1.0;
    auto map = [&](const GLPoint& p) {
        // With from (10, 0), to (20, 0) and factors of 2, the point (13, 1) becomes (26, 2).
        GLPoint d = p - from;
        if (!unit) d.Scale(factors);
        return d + to;
    };
    if (kind == circle) {
        arc.centre = map(arc.centre);
        // One radius has to serve both axes: factors 2 and 3 double it, and a mirror by -1 and 1
        // keeps it.
        arc.radius *= std::fabs(std::min(factors.x, factors.y));
        const GLPoint on = arc.centre + GLPoint(arc.radius, 0.0, 0.0, 0.0);
        points = {{on, false}, {arc.centre, false}, {on, false}};
        return;
    }
    if (kind == arcKind) {
        // A mirror turns the direction; the ends are joined again by an arc of the old sweep.
        if (factors.x < 0.0 || factors.y < 0.0) arc.ccw = !arc.ccw;
        SetPoint(0, map(GetPoint(0)));
        SetPoint(2, map(GetPoint(2)));
        // The centre is solved from the mapped ends, not mapped itself, so both must be set first.
        const GLPoint c = CalcArcCentre(GetPoint(0), GetPoint(2));
        SetPoint(1, c);
        arc.centre = c;
        arc.radius = c.Distance2D(GetPoint(0));
        return;
    }
    for (ElementPoint& p : points) p.point = map(p.point);
    if (kind == bezier) SyncSpline();
}

void VCadObject::ScaleAndOffset(const GLPoint& offset, const GLPoint& scale)
{
    auto map = [&](GLPoint p) {
        // Scaling is about the origin and comes first, so the offset itself is not scaled.
        p.Scale(scale);
        return p + offset;
    };
    for (ElementPoint& p : points) p.point = map(p.point);
    arc.centre = map(arc.centre);
    if (kind == bezier) SyncSpline();
}

int VCadObject::SmoothBezier()
{
    std::vector<GLPoint> anchors;
    // Anchors sit at every third index with two handles between them; the old handles are dropped.
    for (size_t i = 0; i < points.size(); i += 3) anchors.push_back(points[i].point);
    // Five points give anchors 0 and 3 in the loop, and the end at index 4 would be lost.
    if (points.size() % 3 == 2) anchors.push_back(points.back().point);
    spline.ComputeHandles(anchors, 0.25);
    const std::vector<GLPoint> smooth = spline.GetInputPoints();
    points.clear();
    for (const GLPoint& p : smooth) points.push_back({p, false});
    SyncSpline();
    arc.changedIndex = 999999;
    return GetPointCount();
}

void VCadContour::Rotate(double angle, const GLPoint& centre)
{
    // Elements skip their own rebuild because the contour rebuilds once afterwards.
    for (int i = 0; i < GetCount(); ++i) GetObject(i)->Rotate(angle, centre, false);
    Rebuild(true);
    if (groups.size() != 1 || groups[0]->solid.solidMode != 2) return;
    VCadGroup* g = groups[0];
    // The mesh is held relative to the centre of the group's box.
    const GLPoint pivot = centre - g->box.Center();
    for (GLPoint& v : g->solidVertices) v.Rotate(Degrees(angle), pivot);
    UpdateDocumentGroupFrame(g);
    g->solidChanged = true;
}

void VCadContour::Scale(const GLPoint& from, const GLPoint& to, const GLPoint& factors,
                        bool convertUnlocked, bool skipMesh)
{
    const bool lockArcs = Locked("LockArcs");
    const bool lockCircles = Locked("LockCircles");
    const bool unequal = factors.x != factors.y;
    for (int i = 0; i < GetCount(); ++i) {
        VCadObject* e = GetObject(i);
        const bool unlocked = (e->kind == VCadObject::circle && !lockCircles) ||
                              (e->kind == VCadObject::arcKind && !lockArcs);
        // Conversion must precede scaling, which keeps circles and arcs circular whatever the
        // factors.
        if (unlocked && unequal && convertUnlocked) e->ToBezier();
        e->Scale(from, to, factors);
    }
    Rebuild(true);
    if (groups.empty() || skipMesh) return;
    VCadGroup* g = groups.back();
    if (g->solid.solidMode != 2) return;
    GLPoint s = factors;
    // Depth follows only an even scale: factors 2 and 2 give 2, while 2 and 1 leave it at 1.
    s.z = factors.x != factors.y ? 1.0 : factors.x;
    for (GLPoint& v : g->solidVertices) v.Scale(s);
    // The vertices were scaled about their own origin, so the shift reaches the solid through the
    // centre of the rebuilt contour's box.
    const GLPoint c = box.Center();
    g->solid.centre.x = c.x;
    g->solid.centre.y = c.y;
    g->solidChanged = true;
}
