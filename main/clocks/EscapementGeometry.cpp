// The parts the escapement families share: the dispatch by type, the whole
// escape wheel from one tooth, the six-arc anchor of the lever escapements,
// the dead-beat escapement itself and the check that a design came out as
// numbers.
#include "main/clocks/EscapementGeometry.h"

#include <algorithm>
#include <cmath>

#include "main/clocks/EscapementFields.h"
#include "main/clocks/EscapementMath.h"
#include "main/clocks/GeometryChecks.h"
#include "main/gears/DecorateFields.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/MechanismServices.h"

using namespace tessarin::escmath;
namespace ef = tessarin::escfields;

namespace tessarin {

// Types outside 0 to 3 build nothing, which leaves the outlines as empty as Rebuild made them.
void EscapementGeometry::Generate()
{
    switch (m_In.type) {
        case 0:
            BuildDeadBeat();
            break;
        case 1:
            BuildRecoil();
            break;
        case 2:
        case 3:
            BuildChronometer();
            break;
        default:
            break;
    }
}

void EscapementGeometry::DecorateWithShaft(C3DObject* obj, double shaftDiameter)
{
    // A copy, so turning the spokes off here does not reach the settings the wheel is decorated
    // with.
    tessarin::DecorationSettings deco = m_In.decoration;
    deco.spokeCount = 0;
    deco.shaftDiameter = shaftDiameter;
    tessarin::SetObjectDecoration(*obj, deco);
    m_Decorate.DecorateObject(obj);
}

// ---------------------------------------------------------------------------
// The whole wheel.

void EscapementGeometry::BuildWheelFromTooth()
{
    C3DObject* w = m_pWheel;
    // The bounds start inverted, so the first points pull them open; this works because the wheel
    // surrounds the origin.
    w->m_BoundsMin = GLPoint(1.0, 1.0, 0.0, 0.0);
    w->m_BoundsMax = GLPoint(-1.0, -1.0, 1.0, 0.0);
    const int n = static_cast<int>(w->m_Teeth);
    const double step = 360.0 / n;
    // The outline is both source and target, so the tooth is kept aside while its turned copies
    // are written.
    m_SavedTooth.Copy(w->m_Outline);
    double largest = 0.0;
    double smallest = 9999999.0 / 2.0;
    for (const GLPoint& p : m_SavedTooth) {
        // The resampling would quietly drop points that are no numbers.
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) m_bToothInvalid = true;
        const double r = Len(p);
        if (r > largest) largest = r;
        if (r < smallest) smallest = r;
    }
    m_Scratch.BuildToothOutline(w);
    w->m_Outline.RemoveAll();
    // Copy k is the tooth turned by k pitches, 24 degrees each for 15 teeth. The bounds come from
    // these turned points, before the resampling.
    for (int k = 0; k < n; ++k) {
        const double a = k * step * kDegree;
        const double c = std::cos(a), s = std::sin(a);
        for (const GLPoint& p : m_SavedTooth) {
            const GLPoint q(p.x * c - p.y * s, p.x * s + p.y * c, p.z, p.w);
            if (q.x > w->m_BoundsMax.x) w->m_BoundsMax.x = q.x;
            if (q.x < w->m_BoundsMin.x) w->m_BoundsMin.x = q.x;
            if (q.y > w->m_BoundsMax.y) w->m_BoundsMax.y = q.y;
            if (q.y < w->m_BoundsMin.y) w->m_BoundsMin.y = q.y;
            w->m_Outline.Add(q);
        }
    }
    m_SavedTooth.RemoveAll();
    m_Scratch.ResampleClosedPolyline(w->m_Outline, w->m_Teeth * 50.0);
    // The measured extremes are stored last: the outside radius set here replaces the nominal one,
    // which the tooth builders have to read first.
    ef::RootRadius(w) = smallest;
    ef::OutsideRadius(w) = largest;
}

// ---------------------------------------------------------------------------
// Dead-beat.

void EscapementGeometry::StartLeverWheel(const char* name, double pitchRadius,
                                         std::initializer_list<GLPoint> points)
{
    // The tooth builders read the radii, tooth count and points set here, so this call comes
    // before them. The order of the points matters: tooth and pallet builders pick them by index,
    // with the pivot at 0.
    C3DObject* w = m_pWheel;
    w->m_Name = name;
    w->m_Type = 9;
    w->m_Teeth = m_In.teeth;
    w->m_Position = GLPoint();
    ef::OutsideRadius(w) = m_In.diameter / 2.0;
    ef::PitchRadius(w) = pitchRadius;
    CArray<GLPoint>& cp = ef::ConstructionPoints(w);
    cp.RemoveAll();
    for (const GLPoint& q : points) cp.Add(q);
}

void EscapementGeometry::SetLeverAngles()
{
    // Tip relief counts as drop, the same sum BuildDeadBeat gives to its layout.
    ef::DropAngle(m_pWheel) = (m_In.drop + m_In.tipRelief) * kDegree;
    ef::LockAngle(m_pWheel) = m_In.lock * kDegree;
}

void EscapementGeometry::BuildDeadBeat()
{
    C3DObject* w = m_pWheel;
    const double n = m_In.teeth;
    const double r = m_In.diameter / 2.0;
    w->m_SubType = 3;
    const LeverLayout lay(n, m_In.span, r, m_In.drop + m_In.tipRelief);
    const GLPoint &p = lay.p, &xa = lay.xa, &xb = lay.xb, &ea = lay.ea, &eb = lay.eb;
    // Lock and t add up to 90 / n degrees about the pivot: with 30 teeth and a lock of 1, t is 2
    // and the total 3. q3 and q5 take their angle from q2 and q4 but their distance from the pivot
    // from xb and ea.
    const GLPoint q1 = RotAbout(p, xa, Rad(m_In.lock));
    const double t = 90.0 / n - m_In.lock;
    const GLPoint q2 = RotAbout(p, q1, Rad(t));
    const GLPoint q3 = p + Len(xb - p) * Polar(1.0, Ang(q2 - p));
    const GLPoint q4 = RotAbout(p, eb, Rad(t));
    const GLPoint q5 = p + Len(ea - p) * Polar(1.0, Ang(q4 - p));

    StartLeverWheel("DeadBeat", 0.9 * Len(q3), {p, xa, q1, q3, q5, eb});
    BuildDeadBeatTooth();
    BuildWheelFromTooth();
    // A quarter of pi / n, 1.5 degrees for 30 teeth. BuildAnchor reads it, so it is set before the
    // pallet is built.
    ef::Swing(w) = kPi / n * 0.5 * 0.5;
    SetLeverAngles();
    BuildDeadBeatPallet();
}

void EscapementGeometry::BuildDeadBeatTooth()
{
    C3DObject* w = m_pWheel;
    const CArray<GLPoint>& cp = ef::ConstructionPoints(w);
    if (cp.GetSize() < 2) return;
    const double ro = ef::OutsideRadius(w);
    const double ri = ef::PitchRadius(w);
    const double h = ro - ri;
    w->m_Outline.RemoveAll();
    const GLPoint t0 = cp[1];
    const double a0 = Ang(t0);
    const double a1 = a0 + m_In.tipRelief * kDegree;
    // The flank's slant across h becomes an angle at the root circle: with ro = 50, ri = 45 and a
    // back angle of 10 degrees it adds about 1.1 degrees.
    const double a2 = a1 + std::atan(std::tan(m_In.back * kDegree) * h / ri);
    const double a3 =
        a0 + kTwoPi / w->m_Teeth + std::atan(std::tan(m_In.forward * kDegree) * h / ri);
    w->m_Outline.Add(t0);
    w->m_Outline.Add(Polar(ro, a1));
    w->m_Outline.Add(Polar(ri, a2));
    w->m_Outline.Add(Polar(ri, a3));
}

void EscapementGeometry::BuildDeadBeatPallet()
{
    const CArray<GLPoint>& cp = ef::ConstructionPoints(m_pWheel);
    if (cp.GetSize() < 6) return;
    AnchorCorners c;
    c.outerLeft = cp[2];
    c.innerLeft = cp[3];
    c.innerRight = cp[4];
    c.outerRight = cp[5];
    // A shaft of 5 with a boss ratio of 10 gives a hub of 15.
    c.hubDiameter = m_In.palletShaft * (1.0 + m_In.decoration.bossRatio / 5.0);
    c.rightArmLength = Len(cp[2] - cp[0]);
    BuildAnchor(c);
}

void EscapementGeometry::BuildAnchor(const AnchorCorners& c)
{
    C3DObject* pal = m_pPallet;
    const GLPoint p = ef::ConstructionPoints(m_pWheel)[0];
    const double a = ef::Swing(m_pWheel);
    pal->m_Outline.RemoveAll();
    pal->m_Position = p;
    const double rh = c.hubDiameter / 2.0;
    // The arms' inner arcs reach eight swings past the faces; for the dead-beat swing of pi / (4n)
    // that is one tooth pitch, 12 degrees at 30 teeth.
    const GLPoint q3t = RotAbout(p, c.innerLeft, -8.0 * a);
    const GLPoint q5t = RotAbout(p, c.innerRight, 8.0 * a);
    const GLPoint h1 = p + rh * Unit(q3t - p);
    const double beta = Ang(h1 - p) - kHalfPi;
    const GLPoint b1 = p + Polar(rh, beta);
    const double d = Len(c.outerLeft - p);
    // Makes the line b1-b2 tangent to the hub at b1 and so parallel to the arm's inner side, rh
    // away from it. With rh = 5 and d = 50, gamma is beta plus 84.3 degrees.
    const double gamma = beta + kHalfPi - std::asin(rh / d);
    const GLPoint b2 = p + Polar(d, gamma);
    const GLPoint h2 = p + rh * Unit(q5t - p);
    const double delta = Ang(h2 - p) + kHalfPi;
    GLPoint b3 = p + Polar(rh, delta);
    // With b3 past b1 the arc from b3 to b1 would run nearly the whole way round the hub; a
    // hundredth of a degree short of b1 it stays tiny.
    if (c.recoil && Ang(b3 - p) > Ang(b1 - p)) b3 = RotAbout(p, b1, Rad(-0.01));
    const double eps = delta - (kHalfPi - std::asin(rh / Len(c.outerRight - p)));
    const GLPoint b4 = p + Polar(c.rightArmLength, eps);

    const GLPoint o;
    auto arc = [&](const GLPoint& from, const GLPoint& to, bool clockwise) {
        m_Scratch.AddArcPoints(o, from - p, to - p, pal, clockwise);
    };
    // The arcs follow one another round the anchor, and the straight lines between their ends form
    // the arm sides and the faces at the teeth; the last one closes from outerLeft to innerLeft.
    // The order therefore decides the shape.
    arc(c.innerLeft, q3t, true);
    arc(h1, h2, false);
    arc(q5t, c.innerRight, true);
    arc(c.outerRight, b4, false);
    arc(b3, b1, false);
    arc(b2, c.outerLeft, false);
    ef::RootRadius(pal) = c.hubDiameter;
    ef::OutsideRadius(pal) = Len(b2 - b4);
    if (c.recoil) pal->m_SubType = 11;
    DecorateWithShaft(pal, m_In.palletShaft);
}

// ---------------------------------------------------------------------------
// The finished design.

bool EscapementGeometry::Rebuild()
{
    // Old outlines and points go first: several builders return early when points are missing, and
    // would otherwise leave the last design's shape standing.
    C3DObject* w = m_pWheel;
    w->m_Outline.RemoveAll();
    w->m_Name = "Escapement";
    m_pPallet->m_Name = "Esc-Pallet";
    m_pPallet->m_Outline.RemoveAll();
    m_pThird->m_Outline.RemoveAll();
    // All of the detent's contours: a lever escapement after a chronometer
    // would otherwise keep showing the old locking stone.
    m_pThird->m_Contours.RemoveAll();
    m_pPallet->m_Contours.GetPolyline(0)->RemoveAll();
    m_pThird->m_ExtraPoints.RemoveAll();
    ef::ConstructionPoints(w).RemoveAll();
    m_pPallet->m_Angle = 0.0;
    w->m_Angle = 0.0;
    tessarin::SetObjectDecoration(*w, m_In.decoration);

    // BuildWheelFromTooth raises this flag but does not lower it, so a bad design would spoil the
    // ones after it.
    m_bToothInvalid = false;
    // Tested before generating, since the cost lies in building the points.
    if (!WithinReach()) {
        ClearGeometry();
        return false;
    }
    Generate();
    if (!ef::ConstructionPoints(w).IsEmpty()) {
        if (!m_In.decoration.spokeEnable) tessarin::decofields::SpokeCount(*w) = 0;
        if (GeometryFinite()) m_Decorate.DecorateObject(w);
    }
    // A wheel without a whole tooth has nothing to show either.
    const bool toothed = m_In.type < 0 || m_In.type > 3 || !w->m_Outline.IsEmpty();
    if (toothed && !m_bToothInvalid && GeometryFinite()) return true;
    // OnAddToProject recognises a refused design by its empty outline, so no partial geometry may
    // stay behind.
    ClearGeometry();
    return false;
}

bool EscapementGeometry::WithinReach() const
{
    // Every arc is drawn in chords of 0.5 mm (0.02 in) and every tooth in a
    // few dozen points: a wheel of a million teeth, or one a kilometre
    // across, would take all the memory there is before it showed.
    constexpr double kMaxTeeth = 100000.0;
    constexpr double kMaxChordsAcross = 2e6;
    const double chord = g_bMetric ? 0.5 : 0.02;
    // A metric wheel of 100 with a 50 percent roller spans 200 chords; a roller larger than the
    // wheel scales the figure up to its own size.
    const double across = m_In.diameter * std::max(1.0, m_In.chronoPercent / 100.0) / chord;
    // Comparisons with a value that is no number are false, so such a diameter is refused here
    // too.
    return m_In.teeth <= kMaxTeeth && std::fabs(across) <= kMaxChordsAcross;
}

bool EscapementGeometry::GeometryFinite() const
{
    return ObjectGeometryFinite(m_pWheel) && ObjectGeometryFinite(m_pPallet) &&
           ObjectGeometryFinite(m_pThird);
}

void EscapementGeometry::ClearGeometry()
{
    for (C3DObject* o : {m_pWheel, m_pPallet, m_pThird}) ClearObjectGeometry(o);
}

}  // namespace tessarin
