/*
 * Builds the pitch curves of a pair of lobed, non-circular gears and answers how far the mate
 * turns for a given turn of the wheel. Rebuild is the entry point: for pair mode 1 it scales
 * baseRadius until the wheel curve is as long as the gear's pitch circle, resamples both curves
 * evenly and passes the result to the decorations; modes 2 and 3 go to their own builders.
 * SetupToothSystem must have set the gear's sizes first, as the fit measures against its pitch
 * diameter. The mate angles integrate the same radius function with the step left by the last
 * build.
 */
#include "older/engine/EllipticalPair.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kTwoPi = 6.2831853076;
constexpr double kPi = 3.1415926538;
constexpr double kGentleTurn = 0.2617993878166667;  // 15 degrees
constexpr int kFitPasses = 49;

// Includes the segment from the last corner back to the first; a single point gives 0.
double ClosedLength(const CArray<GLPoint>& outline)
{
    const int n = outline.GetSize();
    if (n == 0) return 0.0;
    double length = 0.0;
    for (int i = 1; i < n; ++i) length += outline[i].Distance2D(outline[i - 1]);
    return length + outline[n - 1].Distance2D(outline[0]);
}

// Starts afresh and discards the old bounds, so joining two outlines needs a second set of
// variables. An empty outline leaves 9999 and -9999, which lose to real bounds in a later min or
// max.
void Widen(const CArray<GLPoint>& outline, double shiftX, double& x0, double& x1, double& y0,
           double& y1)
{
    x0 = 9999.0;
    x1 = -9999.0;
    y0 = 9999.0;
    y1 = -9999.0;
    for (const GLPoint& p : outline) {
        x0 = std::min(x0, p.x + shiftX);
        x1 = std::max(x1, p.x + shiftX);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
}
}  // namespace

EllipticalPair::EllipticalPair() = default;

// Replaces the outline with samples spaced evenly along its closed length. arcTable gets each
// corner's share of the length from the start, 0 for the first; the last stays below 1 by the
// share of the closing segment. An empty outline, a bad count or zero length leaves the corners as
// they were. Afterwards the table still describes the old corners, not the new samples.
void EllipticalPair::MeasureOutline(double count, CArray<GLPoint>& outline)
{
    const int n = outline.GetSize();
    // A count that is not positive would step by 0 or backwards and never end.
    if (n == 0 || !(count > 0.0)) return;
    double length = 0.0;
    for (int i = 1; i < n; ++i) length += outline[i].Distance2D(outline[i - 1]);
    length += outline[n - 1].Distance2D(outline[0]);
    perimeter = length;
    // All corners on one spot: there is no length to share out.
    if (!(length > 0.0)) return;

    arcTable.RemoveAll();
    scratchOutline.RemoveAll();
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        if (i > 0) sum += outline[i].Distance2D(outline[i - 1]);
        arcTable.Add(sum / length);
    }
    xMin = 9999.0;
    xMax = -9999.0;
    yMin = 9999.0;
    yMax = -9999.0;

    // The step comes to 1 / count. With count 4 the samples sit at 0, 0.25, 0.5, 0.75 and 1, and
    // the one at 1 lands on the first corner again.
    const double step = 1.0 / (length / (length / count));
    for (double t = 0.0; t <= 1.0; t += step) {
        GLPoint p;
        PointAtFraction(p, outline, t);
        scratchOutline.Add(p);
    }
    // Replaced only after the loop, because PointAtFraction reads the old corners for each sample.
    outline.RemoveAll();
    outline.Append(scratchOutline);
    scratchOutline.RemoveAll();
}

// The direction is taken between the two neighbours, wrapping at both ends, and turned to its
// right-hand side: travel along +x gives a normal along -y. On the clockwise pitch curves this
// points inward.
GLPoint EllipticalPair::NormalAt(int i, const CArray<GLPoint>& outline) const
{
    const int n = outline.GetSize();
    const int before = i == 0 ? n - 1 : i - 1;
    const int after = i + 1 >= n ? 0 : i + 1;
    const GLPoint d = outline[after] - outline[before];
    GLPoint normal(d.y, -d.x, 0.0, 0.0);
    normal.Normalize();
    return normal;
}

// Finds the segment holding fraction t in arcTable and places the point on an arc through a gentle
// bend, or else on the straight chord. The table must come from this same outline; a differing
// size leaves result untouched. t outside 0 to 1 wraps round.
void EllipticalPair::PointAtFraction(GLPoint& result, const CArray<GLPoint>& outline, double t)
{
    const int n = outline.GetSize();
    if (n == 0 || arcTable.GetSize() != n) return;
    while (t > 1.0) t -= 1.0;
    while (t < 0.0) t += 1.0;

    int lo = 0, hi = n - 1, mid = 0;
    while (hi - lo > 1) {
        mid = lo + (hi - lo) / 2;
        const double v = arcTable[mid];
        if (v < t) {
            lo = mid;
        } else if (v > t) {
            hi = mid;
        } else {
            // An exact hit copies the corner with whatever w it already has.
            result = outline[mid];
            return;
        }
    }
    // mid is the last corner probed and may lie on either side of t. For corners at 0, 0.25, 0.5
    // and 0.75 and t = 0.4 the search ends with mid = 2, so i1 steps back to 1 and f is 0.15 /
    // 0.25 = 0.6.
    int i1 = mid;
    if (t < arcTable[mid] && i1 > 0) i1 -= 1;
    int i2 = i1 + 1;
    double end;
    // Beyond the last corner the point is on the closing segment, which the table has no entry
    // for, so its end is set to 1.
    if (!(arcTable[n - 1] > t)) {
        i1 = n - 1;
        i2 = 0;
        end = 1.0;
    } else {
        if (i2 >= n) i2 = n - 1;
        end = arcTable[i2];
    }
    const double span = end - arcTable[i1];
    const double f = span != 0.0 ? (t - arcTable[i1]) / span : 0.0;

    const GLPoint& p1 = outline[i1];
    const GLPoint& p2 = outline[i2];
    const GLPoint k1 = NormalAt(i1, outline);
    const GLPoint k2 = NormalAt(i2, outline);
    const float p1x = static_cast<float>(p1.x), p1y = static_cast<float>(p1.y);
    const float p2x = static_cast<float>(p2.x), p2y = static_cast<float>(p2.y);
    const float q1x = p1x + 10.0f * static_cast<float>(k1.x),
                q1y = p1y + 10.0f * static_cast<float>(k1.y);
    const float q2x = p2x + 10.0f * static_cast<float>(k2.x),
                q2y = p2y + 10.0f * static_cast<float>(k2.y);
    // Each normal is held as a line through two points ten units apart. d is the determinant of
    // the pair; 0 means they are parallel and have no crossing to use as a centre.
    const float d = (p1x - q1x) * (p2y - q2y) - (p1y - q1y) * (p2x - q2x);

    const GLPoint& p0 = outline[i1 == 0 ? n - 1 : i1 - 1];
    // Positive for a clockwise bend. A bend of 5 degrees the other way wraps to 355, fails the
    // gentle test and gets the chord, so arcs are fitted to clockwise bends of at most 15 degrees.
    double turn = std::atan2(p1.y - p0.y, p1.x - p0.x) - std::atan2(p2.y - p1.y, p2.x - p1.x);
    if (turn < 0.0) turn += kTwoPi;
    if (turn > kTwoPi) turn -= kTwoPi;

    if (d != 0.0f && turn != 0.0 && turn <= kGentleTurn) {
        const float c1 = p1x * q1y - p1y * q1x;
        const float c2 = p2x * q2y - p2y * q2x;
        const float cx = (c1 * (p2x - q2x) - c2 * (p1x - q1x)) / d;
        const float cy = (c1 * (p2y - q2y) - c2 * (p1y - q1y)) / d;
        const GLPoint centre(cx, cy, 0.0, 0.0);
        const double rho = centre.Distance2D(p1);
        const double b1 = std::atan2(p1.y - centre.y, p1.x - centre.x);
        const double b2 = std::atan2(p2.y - centre.y, p2.x - centre.x);
        double sweep = b2 - b1;
        // Takes the short way round when the two angles lie on either side of the atan2 jump at
        // pi.
        if (sweep > kPi) sweep -= kTwoPi;
        if (sweep < -kPi) sweep += kTwoPi;
        // w records the bend: -1 when the normals turn clockwise from p1 to p2, 1 the other way,
        // and 0 for a radius above 500 as for a chord.
        const double mark = rho > 500.0 ? 0.0 : (d < 0.0f ? -1.0 : 1.0);
        result = GLPoint(centre.x + rho * std::cos(b1 + f * sweep),
                         centre.y + rho * std::sin(b1 + f * sweep), 0.0, mark);
        return;
    }
    GLPoint u = p2 - p1;
    u.Normalize();
    const double dist = p1.Distance2D(p2);
    result = p1 + (dist * f) * u;
    result.w = 0.0;
}

// pitch is the module when metric, otherwise the diametral pitch. Sizes are worked out in
// millimetres first, and a zero pitch or tooth count gives zeros, not a division by zero. The
// wheel at the end follows cutter.m_toolForm, which must be set beforehand.
void EllipticalPair::SetupToothSystem(double pitch, double pressureAngle, double teeth, bool metric)
{
    gear.m_pressureAngle = pressureAngle;
    gear.m_metric = metric;
    double module;
    if (metric) {
        gear.m_diametralPitch = pitch != 0.0 ? 25.4 / pitch : 0.0;
        module = pitch;
    } else {
        gear.m_diametralPitch = pitch;
        module = pitch != 0.0 ? 25.4 / pitch : 0.0;
    }
    gear.m_module = module;
    gear.m_teeth = teeth;
    const double d = teeth * module;
    gear.m_pitchDiameter = d;
    gear.m_circularPitch = teeth != 0.0 ? d / teeth * kPi : 0.0;
    // 0.3183 of the circular pitch is almost exactly one module, and 0.3683 about 1.157 modules.
    gear.m_addendum = 0.3183 * gear.m_circularPitch;
    gear.m_dedendum = 0.3683 * gear.m_circularPitch;
    gear.m_wholeDepth = gear.m_addendum + gear.m_dedendum;
    gear.m_outsideDiameter = d + 2.0 * gear.m_addendum;
    gear.m_outsideRadius = gear.m_outsideDiameter / 2.0;
    gear.m_rootDiameter = d - 2.0 * gear.m_dedendum;
    if (!metric) {
        // The lengths go back to inches while m_module stays in millimetres. Diametral pitch 10
        // with 20 teeth gives module 2.54, diameter 50.8 and, after this, 2 inches.
        for (double* v : {&gear.m_pitchDiameter, &gear.m_circularPitch, &gear.m_addendum,
                          &gear.m_dedendum, &gear.m_wholeDepth, &gear.m_outsideDiameter,
                          &gear.m_outsideRadius, &gear.m_rootDiameter})
            *v /= 25.4;
    }
    cutterWheel.RemoveAll();
    switch (cutter.m_toolForm) {
        case 1:
            cutter.BuildRoundToothWheel(cutterWheel);
            break;
        case 2:
            cutter.BuildWheelForm2(cutterWheel);
            break;
        default:
            cutter.BuildWheelForm0(cutterWheel);
            break;
    }
}

// The radius is smallest at theta 0 and, for plain lobes, largest at pi / order. Order 1 is an
// ellipse about its focus: a = 10 and e = 0.5 give 7.5 / 1.5 = 5 and 7.5 / 0.5 = 15. e below 1
// keeps s larger than e, so the divisor stays positive.
double EllipticalPair::PitchRadius(double theta, int order, double a) const
{
    const double e = eccentricity;
    const double n = order;
    const double numerator = a * n * n * (1.0 - e * e);
    const double s = std::sqrt(e * e + n * n * (1.0 - e * e));
    if (!modified) return numerator / (s + e * std::cos(n * theta));
    // The rising half of each lobe squeezed into 0 .. pi/k, the falling half
    // stretched over the rest; both meet at cos = -1.
    const double k = modCoefficient;
    // Reduced to a single lobe. With k = 2 the radius peaks at 90 degrees and falls over the other
    // 270; k = 1 gives the plain lobe, and k must exceed 0.5 for the falling half to work.
    const double o = std::fmod(n * theta, kTwoPi);
    if (o <= kPi / k) return numerator / (s + e * std::cos(k * o));
    return numerator / (s + e * std::cos(k / (2.0 * k - 1.0) * (kTwoPi - o)));
}

void EllipticalPair::BuildPitchCurves()
{
    pinionCurve.RemoveAll();
    wheelCurve.RemoveAll();
    // Kept as a member because the mate angle sums use it, so a fitted pair integrates more finely
    // than the 0.01 Rebuild starts with.
    step = 0.001;
    for (double t = 0.0; t < kTwoPi; t += 0.001) {
        const double r = PitchRadius(t, wheelOrder, baseRadius);
        // The negated angle makes the curve run clockwise, the direction in which PointAtFraction
        // fits arcs.
        wheelCurve.Add(GLPoint(r * std::cos(-t), r * std::sin(-t), 0.0, 0.0));
    }
    for (double t = 0.0; t < kTwoPi; t += 0.001) {
        const double r = PitchRadius(t, pinionOrder, baseRadius);
        pinionCurve.Add(GLPoint(r * std::cos(-t), r * std::sin(-t), 0.0, 0.0));
    }
}

// Sets the distance at which the curves touch at angle 0. A ring takes the difference of the two
// radii; otherwise a = 10, e = 0.5 and orders of 1 give 5 + 15 = 20. storeStart also records the
// two radii.
void EllipticalPair::CentreDistanceFromRadii(bool storeStart)
{
    double rw, rp;
    if (planetaryRing) {
        rw = PitchRadius(0.0, wheelOrder, baseRadius);
        rp = PitchRadius(0.0, pinionOrder, baseRadius);
        centreDistance = rw - rp;
    } else {
        // The wheel's smallest radius against the pinion's largest, of the
        // plain lobes.
        const unsigned char kept = modified;
        // Modified lobes peak earlier than pi / order, so the largest radius would be missed
        // there. The flag is put back before anything else reads it.
        modified = 0;
        rw = PitchRadius(0.0, wheelOrder, baseRadius);
        rp = PitchRadius(kPi / pinionOrder, pinionOrder, baseRadius);
        modified = kept;
        centreDistance = rw + rp;
    }
    centre = GLPoint(centreDistance, 0.0, 0.0, 0.0);
    if (storeStart) {
        wheelStartRadius = rw;
        pinionStartRadius = rp;
    }
}

// One step of the fit; true means the length is within 1e-5 of the pitch circle. With no wheel
// curve it just sets the starting distance. Radii grow in proportion to baseRadius, so a length
// 1.1 times too long divides it by 1.1; the curves are then stale until BuildPitchCurves runs
// again.
bool EllipticalPair::CheckPerimeter()
{
    if (wheelCurve.IsEmpty()) {
        CentreDistanceFromRadii(true);
        return false;
    }
    const double circumference = gear.m_pitchDiameter * kPi;
    if (circumference < 0.1) return false;
    const double length = ClosedLength(wheelCurve);
    if (length < 0.1) return false;
    const double g = length / circumference;
    if (std::fabs(g - 1.0) <= 1e-5) return true;
    baseRadius /= g;
    CentreDistanceFromRadii(false);
    return false;
}

bool EllipticalPair::Rebuild()
{
    step = 0.01;
    wheelToothed = 0;
    pinionToothed = 0;
    extraOutline3.RemoveAll();
    if (pairMode == 1) {
        // The curve must be empty here, so that the first check records the starting radii and
        // does not measure a curve from earlier settings.
        wheelCurve.RemoveAll();
        CheckPerimeter();
        for (int pass = 0; pass < kFitPasses; ++pass) {
            BuildPitchCurves();
            if (CheckPerimeter()) break;
        }
        cutter.m_curveKind = resolutionIndex;
        const int count = tessarina::ResolutionIntervals(resolutionIndex);
        MeasureOutline(count, wheelCurve);
        MeasureOutline(count, pinionCurve);
        // SyncSettings reads the orders, the base radius and the eccentricity back from the gear,
        // so these must be stored before it is called.
        gear.m_conjugateValue384 = wheelOrder;
        gear.m_reserved392[0] = pinionOrder;
        gear.m_reserved392[1] = baseRadius;
        gear.m_shaftDiameter = shaftDiameter;
        gear.m_eccentricity = eccentricity;
        SyncSettings();
    } else if (pairMode == 2) {
        BuildRootsPair();
    } else if (pairMode == 3) {
        BuildRack();
    }
    WheelBounds();
    PinionBounds();
    return true;
}

// In mode 2 an even order is turned by half a lobe, 90 degrees for order 2. With an odd number of
// equal lobes a gap already lies opposite each lobe, so no offset is needed.
double EllipticalPair::MateAngle(double theta) const
{
    if (pairMode == 1)
        return planetaryRing ? MateAngleRing(theta) : MateAngleExternal(modified, theta);
    if (pairMode == 2) return wheelOrder % 2 == 0 ? theta + kPi / wheelOrder : theta;
    return 0.0;
}

double EllipticalPair::MateAngleExternal(bool modifiedLobes, double theta) const
{
    // Brings a negative turn into one period of the pinion order: for order 1, -1 becomes about
    // 5.283. Without it the sum below would be skipped.
    if (theta < 0.0) theta = std::fmod(theta, -kTwoPi * pinionOrder) + kTwoPi * pinionOrder;
    // The rolling condition: d(psi) = r_w / (A - r_w) d(theta).
    double s = 0.0;
    // Summed from 0 on each call, so the cost grows with theta. The result moves in whole steps,
    // as the last one is added in full.
    if (theta > 0.0 && step > 0.0)
        for (double t = 0.0; t < theta; t += step) {
            const double r = PitchRadius(t, wheelOrder, baseRadius);
            s += step * r / (centreDistance - r);
        }
    const double g = kPi / pinionOrder;
    // The offset turns a pinion peak, g away from its start, towards the wheel, matching the
    // smallest-against-largest radii used for the centre distance.
    if (!modifiedLobes) return s + kPi - g;
    const double k = modCoefficient;
    if (kPi / k >= g) return s + kPi - g / k;
    return s + kPi - (kTwoPi - g * (2.0 * k - 1.0) / k);
}

// The distance is less than the wheel radius, so the sum runs negative: radii 30 and 10 give a
// distance of 20 and 30 / (20 - 30) = -3. No offset is added, since both curves start at angle 0,
// and a negative theta gives 0.
double EllipticalPair::MateAngleRing(double theta) const
{
    double s = 0.0;
    if (theta > 0.0 && step > 0.0)
        for (double t = 0.0; t < theta; t += step) {
            const double r = PitchRadius(t, wheelOrder, baseRadius);
            s += step * r / (centreDistance - r);
        }
    return s;
}

// Copies the pair's values into both decorations and rebuilds their outlines. Outside mode 1 it
// switches spokes off in the stored settings themselves, not just for this build. Zero spokes
// still go through BuildOutlines, and an empty curve is skipped.
void EllipticalPair::SyncSettings()
{
    DecorationSettings& d = decorationSettings;
    if (pairMode == 3) BuildRack();
    if (pairMode != 1) d.spokesOn = false;
    const int spokes = d.spokesOn ? d.spokeCount : 0;
    for (CDecorate* c : {&wheelDecoration, &pinionDecoration}) {
        c->m_toothAllowance = gear.m_dedendum;
        c->m_eccentricity = gear.m_eccentricity;
        c->m_pitchA = gear.m_reserved392[1];
        c->m_asymmetry = modCoefficient;
        c->m_asymmetric = modified;
    }
    wheelDecoration.m_order = gear.m_conjugateValue384;
    pinionDecoration.m_order = gear.m_reserved392[0];
    // What is left inside the tooth depth: pitch diameter 100 with addendum 2 and dedendum 2.3
    // gives 45.7.
    const double radius = gear.m_pitchDiameter / 2.0 - (gear.m_addendum + gear.m_dedendum);
    if (!wheelCurve.IsEmpty())
        wheelDecoration.BuildOutlines(spokes, d.spokeType, planetaryRing != 0, 1, radius,
                                      shaftDiameter);
    if (!pinionCurve.IsEmpty())
        pinionDecoration.BuildOutlines(spokes, d.spokeType, false, 1, radius, shaftDiameter);
    gear.m_decorationCount = spokes;
    // The flag is raised just for the two builds above and must be cleared after them.
    wheelDecoration.m_asymmetric = 0;
    pinionDecoration.m_asymmetric = 0;
}

// The box of the pair as mounted, with the wheel at the origin and the pinion moved out to centre.
// WheelBounds and PinionBounds write the same four fields for one curve about its own centre.
void EllipticalPair::UpdateBounds()
{
    double x0, x1, y0, y1;
    Widen(wheelCurve, 0.0, xMin, xMax, yMin, yMax);
    Widen(pinionCurve, centre.x, x0, x1, y0, y1);
    xMin = std::min(xMin, x0);
    xMax = std::max(xMax, x1);
    yMin = std::min(yMin, y0);
    yMax = std::max(yMax, y1);
}

void EllipticalPair::CentrodeBounds()
{
    Widen(centrode, 0.0, xMin, xMax, yMin, yMax);
}

void EllipticalPair::WheelBounds()
{
    Widen(wheelCurve, 0.0, xMin, xMax, yMin, yMax);
}

void EllipticalPair::PinionBounds()
{
    Widen(pinionCurve, 0.0, xMin, xMax, yMin, yMax);
}

namespace tessarina {

// An index outside 1 to 3, including 0, gives the coarsest division.
int ResolutionIntervals(int resolutionIndex)
{
    switch (resolutionIndex) {
        case 1:
            return 3000;
        case 2:
            return 5000;
        case 3:
            return 15000;
        default:
            return 1000;
    }
}

// One shared object, created on the first call and reused. MeasureOutline overwrites its table and
// scratch outline, so callers must not use it at the same time.
EllipticalPair& ResamplingPair()
{
    static EllipticalPair pair;
    return pair;
}

}  // namespace tessarina
