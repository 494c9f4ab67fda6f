// The elliptical pair's pitch curves, the Roots rotor and the rack, and the
// teeth the cutter puts on them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "older/engine/Decorate.h"
#include "older/engine/EllipticalPair.h"
#include "older/engine/tests/RecordingServices.h"

namespace {

// Short of the true pi by about 5e-11, so values taken from it need tolerances wider than that, as
// in the 1e-9 and 1e-12 checks below.
constexpr double kPi = 3.1415926538;

double ClosedLength(const CArray<GLPoint>& c)
{
    // The modulo brings the last point back to the first, so the closing side counts. The result
    // is the perimeter of the polygon, slightly below that of the smooth curve it samples; an
    // empty outline gives 0.
    double l = 0.0;
    for (int i = 0; i < c.GetSize(); ++i) l += c[i].Distance2D(c[(i + 1) % c.GetSize()]);
    return l;
}

// The designer's calling order.
void Build(EllipticalPair& pair, int wheel, int pinion, double e, bool ring = false,
           bool modified = false, double k = 1.5, int mode = 1, double module = 1.0,
           double teeth = 30)
{
    // The fourth argument is the profile shift. It is zero here, so a test that needs a shift runs
    // Setup and Rebuild again after Build.
    pair.cutter.Setup(module, 20.0, 12, 0.0, true);
    pair.SetupToothSystem(module, 20.0, teeth, true);
    // These inputs must be set before Rebuild, which derives the curves from them. Build does not
    // touch resolutionIndex, tabRight or tabLeft, so a test sets those on the pair before calling
    // it.
    pair.pairMode = mode;
    pair.wheelOrder = wheel;
    pair.pinionOrder = pinion;
    pair.planetaryRing = ring;
    pair.eccentricity = e;
    pair.modCoefficient = k;
    pair.modified = modified;
    pair.Rebuild();
    pair.UpdateBounds();
}

// Arc length of the polar curve r(u) from u0 to u1.
template <class F>
double PolarLength(F r, double u0, double u1)
{
    // The arc is summed as 20000 chords. Each chord adds a positive length, so u1 may lie below u0
    // without changing the sign, and equal limits give 0.
    const int n = 20000;
    double l = 0.0;
    GLPoint last(r(u0) * std::cos(u0), r(u0) * std::sin(u0));
    for (int i = 1; i <= n; ++i) {
        const double u = u0 + (u1 - u0) * i / n;
        const GLPoint p(r(u) * std::cos(u), r(u) * std::sin(u));
        l += p.Distance2D(last);
        last = p;
    }
    return l;
}

// One row of the pitch law table. k shapes the lobes only where modified is true; the plain rows
// carry 1, which would give the same lobes anyway.
struct Law {
    int wheel, pinion;
    double e;
    bool modified;
    double k;
};

}  // namespace

TEST(EllipticalPitchCurves, CirclesAtZeroEccentricityFitTheSpurCircumference)
{
    // The orders differ so that the radius is seen to scale with the order: on 3/2 the wheel has
    // radius 3a and the pinion 2a, giving a centre distance of 5a.
    for (auto [wheel, pinion] : {std::pair{1, 1}, {2, 1}, {3, 2}}) {
        SCOPED_TRACE(std::to_string(wheel) + "/" + std::to_string(pinion));
        EllipticalPair pair;
        Build(pair, wheel, pinion, 0.0);
        const double a = pair.baseRadius;
        // With no eccentricity the radius may not depend on the angle, so an arbitrary 0.7 has to
        // give the same value as any other.
        EXPECT_NEAR(pair.PitchRadius(0.7, wheel, a), a * wheel, 1e-9);
        // 30 teeth of module 1: circumference 30 pi.
        EXPECT_NEAR(2 * kPi * a * wheel, kPi * 30.0, 30.0 * 1e-5);
        EXPECT_DOUBLE_EQ(pair.centreDistance, a * wheel + a * pinion);
        EXPECT_EQ(pair.centre.x, pair.centreDistance);
        const int n = pair.wheelCurve.GetSize();
        // Resampling into N intervals may give N points or one more, so both sizes are right.
        EXPECT_TRUE(n == 1000 || n == 1001) << n;
    }
}

TEST(EllipticalPitchCurves, CentreDistanceAndMateAnglesOfEachKind)
{
    EllipticalPair pair;
    Build(pair, 2, 1, 0.4);
    const double a = pair.baseRadius;
    // The wheel's point at angle 0 faces the pinion's point at angle pi, so the distance is the
    // sum of those two radii and not of both radii at 0.
    EXPECT_NEAR(pair.centreDistance, pair.PitchRadius(0, 2, a) + pair.PitchRadius(kPi, 1, a),
                1e-12);
    // The starting offset is pi - pi / order of the pinion, which is 0 for order 1.
    EXPECT_NEAR(pair.MateAngle(0.0), kPi - kPi / 1, 1e-12);

    // Modified lobes with k = 1 are the plain ones.
    EllipticalPair plain, one;
    Build(plain, 2, 3, 0.3);
    Build(one, 2, 3, 0.3, false, true, 1.0);
    // The sizes have to agree before points are compared by index, otherwise the loop could read
    // past the shorter curve.
    ASSERT_EQ(plain.wheelCurve.GetSize(), one.wheelCurve.GetSize());
    for (int i = 0; i < plain.wheelCurve.GetSize(); i += 37)
        EXPECT_NEAR(plain.wheelCurve[i].Distance2D(one.wheelCurve[i]), 0.0, 1e-7);
    EXPECT_NEAR(plain.MateAngle(1.0), one.MateAngle(1.0), 1e-9);

    // A ring: the difference of the radii at 0, and no half-turn offset.
    EllipticalPair ring;
    Build(ring, 2, 1, 0.3, true);
    const double ar = ring.baseRadius;
    // Inside a ring both centres lie on the same side of the contact, so the radii are subtracted.
    EXPECT_NEAR(ring.centreDistance, ring.PitchRadius(0, 2, ar) - ring.PitchRadius(0, 1, ar),
                1e-12);
    EXPECT_EQ(ring.MateAngle(0.0), 0.0);
    // The external angle contains the offset pi - pi / order, which the ring takes off again. For
    // this order 1 pinion the offset is 0, so the two angles coincide.
    EXPECT_NEAR(ring.MateAngle(0.8), ring.MateAngleExternal(false, 0.8) - (kPi - kPi / 1), 1e-9);

    // Roots: half a lobe for an even count only.
    for (int n : {2, 3, 4}) {
        EllipticalPair roots;
        Build(roots, n, 1, 0.0, false, false, 1.5, 2);
        // With an even lobe count the rotor looks the same at 0 and at pi, so the second one needs
        // half a lobe to set a root against a tip: 0.3 + pi / 2 = 1.871 for two lobes. With three
        // lobes a tip already lies opposite a root, and the angle stays 0.3.
        EXPECT_NEAR(roots.MateAngle(0.3), n % 2 == 0 ? 0.3 + kPi / n : 0.3, 1e-12) << n;
    }
    EllipticalPair rack;
    Build(rack, 1, 1, 0.0, false, false, 1.5, 3);
    EXPECT_EQ(rack.MateAngle(0.3), 0.0);
}

TEST(EllipticalPitchCurves, RebuildClearsTheToothedFlagsAndTheThirdOutline)
{
    EllipticalPair pair;
    Build(pair, 1, 1, 0.2);
    pair.wheelToothed = pair.pinionToothed = 1;
    pair.extraOutline3.Add(GLPoint(1, 1));
    for (int mode : {1, 2, 3}) {
        pair.pairMode = mode;
        // Raised again for each mode, because the Rebuild of the pass before has cleared them.
        pair.wheelToothed = pair.pinionToothed = 1;
        pair.Rebuild();
        EXPECT_FALSE(pair.wheelToothed);
        EXPECT_FALSE(pair.pinionToothed);
        EXPECT_TRUE(pair.extraOutline3.IsEmpty());
    }
}

// The pair rolls without sliding: the wheel's radius at the contact and the
// pinion's across from it add up to the centre distance (differ by it for a
// ring), and both curves roll off the same length.
TEST(EllipticalPitchCurves, PitchLawOverOrdersEccentricitiesAndLobeShapes)
{
    // The rows cover equal orders, wheels of higher and lower order than the pinion, and modified
    // lobes. Only the last two rows use k.
    const Law laws[] = {
        {1, 1, 0.2, false, 1},  {1, 1, 0.6, false, 1},  {2, 1, 0.4, false, 1},
        {3, 2, 0.3, false, 1},  {2, 3, 0.5, false, 1},  {4, 1, 0.25, false, 1},
        {1, 1, 0.4, true, 1.5}, {2, 2, 0.3, true, 2.0},
    };
    for (const Law& l : laws) {
        SCOPED_TRACE(std::to_string(l.wheel) + "/" + std::to_string(l.pinion) +
                     " e=" + std::to_string(l.e) + (l.modified ? " k=" + std::to_string(l.k) : ""));
        EllipticalPair pair;
        Build(pair, l.wheel, l.pinion, l.e, false, l.modified, l.k);
        const double a = pair.baseRadius, A = pair.centreDistance;
        // The fit, on the curves of the final size.
        pair.BuildPitchCurves();
        // 30 teeth of module 1 need a length of 94.25, so the relative bound allows an error of
        // about 0.0009.
        EXPECT_NEAR(ClosedLength(pair.wheelCurve) / (kPi * 30.0), 1.0, 1e-5);

        // The curves are sampled over 0 .. 2 pi, where the lobes are shaped.
        auto wrap = [](double u) {
            // fmod keeps the sign of its first argument, so a negative angle needs a full turn
            // added: -4 becomes 2.283. The pinion angles below are negative and depend on this.
            u = std::fmod(u, 2 * kPi);
            return u < 0 ? u + 2 * kPi : u;
        };
        auto rw = [&](double u) { return pair.PitchRadius(wrap(u), l.wheel, a); };
        auto rp = [&](double u) { return pair.PitchRadius(wrap(u), l.pinion, a); };
        // The mate angle at 0 is not zero for pinion orders above 1, so the pinion's rolled arc is
        // measured from this start and not from 0.
        const double psi0 = pair.MateAngle(0.0);
        for (double theta : {0.0, 0.5, 1.3, 2.9, 4.4, 6.0}) {
            SCOPED_TRACE(theta);
            const double psi = pair.MateAngle(theta);
            // The pinion point facing the wheel lies at angle -pi - psi.
            EXPECT_NEAR(rw(theta) + rp(-kPi - psi), A, A * 2e-3);
            const double wheelArc = PolarLength(rw, 0.0, theta);
            // The limits run from the present contact back to the starting one. PolarLength is
            // positive either way, so the order does not matter.
            const double pinionArc = PolarLength(rp, -kPi - psi, -kPi - psi0);
            // The floor of 1e-3 keeps the bound from shrinking to zero at theta 0, where neither
            // curve has rolled any length.
            EXPECT_NEAR(wheelArc, pinionArc, std::max(1e-3, wheelArc * 2e-3));
        }
    }
    // A ring of order 2 about a pinion of order 1.
    EllipticalPair ring;
    Build(ring, 2, 1, 0.3, true);
    const double a = ring.baseRadius, A = ring.centreDistance;
    for (double theta : {0.0, 0.7, 2.0, 3.5}) {
        const double psi = ring.MateAngle(theta);
        // The contact lies on the same side of both centres, so the pinion angle is -psi, without
        // the half turn used for the external pair.
        EXPECT_NEAR(ring.PitchRadius(theta, 2, a) - ring.PitchRadius(-psi, 1, a), A, A * 5e-3)
            << theta;
    }
}

TEST(EllipticalPitchCurves, ResampledAtEachResolutionEvenlyWithMarks)
{
    for (int res = 0; res < 4; ++res) {
        EllipticalPair pair;
        // Set before Build, since Rebuild resamples the curves at this resolution.
        pair.resolutionIndex = res;
        Build(pair, 2, 1, 0.4);
        const int n = tessarina::ResolutionIntervals(res);
        EXPECT_EQ(pair.cutter.m_curveKind, res);
        for (const CArray<GLPoint>* c : {&pair.wheelCurve, &pair.pinionCurve}) {
            ASSERT_TRUE(c->GetSize() == n || c->GetSize() == n + 1) << c->GetSize();
            // Divided by the number of intervals, not of points: the possible extra point lies at
            // the end of the outline and adds no interval.
            const double spacing = ClosedLength(*c) / n;
            int marked = 0;
            // Stopping at n - 1 leaves out the closing side and the possible extra point, whose
            // spacing may differ.
            for (int i = 1; i < n; ++i) {
                EXPECT_NEAR((*c)[i].Distance2D((*c)[i - 1]), spacing, spacing * 1e-3);
                // w is nonzero on points the resampler placed on a circle and 0 on those placed on
                // a chord.
                marked += (*c)[i].w != 0.0;
            }
            // A clockwise ellipse bends gently clockwise everywhere.
            EXPECT_GT(marked, n / 2);
        }
    }
    EXPECT_EQ(tessarina::ResolutionIntervals(3), 15000);
}

TEST(RootsAndRack, RotorLobesTipsAndRoots)
{
    for (int n : {2, 3}) {
        SCOPED_TRACE(n);
        EllipticalPair pair;
        // Module 2 with 20 teeth gives a pitch diameter of 40, hence R = 20.
        Build(pair, n, 1, 0.0, false, false, 1.5, 2, 2.0, 20);
        const double R = pair.gear.m_pitchDiameter / 2;
        ASSERT_NEAR(R, 20.0, 1e-12);
        double lo = 1e9, hi = 0;
        for (const GLPoint& p : pair.wheelCurve) {
            const double r = std::hypot(p.x, p.y);
            lo = std::min(lo, r);
            hi = std::max(hi, r);
        }
        // The lobes reach R / n to either side of the pitch circle: radii 10 to 30 for two lobes,
        // 13.33 to 26.67 for three.
        EXPECT_NEAR(hi, R + R / n, 1e-3);
        EXPECT_NEAR(lo, R - R / n, 1e-9);
        // One tip per lobe.
        int tips = 0;
        const int m = pair.wheelCurve.GetSize();
        auto rad = [&](int i) {
            // Adding m before the modulo lets i = -1 wrap to the last point, so a tip at index 0
            // is still found.
            return std::hypot(pair.wheelCurve[(i + m) % m].x, pair.wheelCurve[(i + m) % m].y);
        };
        // The comparison is strict on one side only, so two equal samples at a tip count once: in
        // 29.9, 30, 30, 29.9 the first 30 passes and the second fails. Requiring more than R
        // leaves out small bumps near the roots.
        for (int i = 0; i < m; ++i)
            tips += rad(i) > rad(i - 1) && rad(i) >= rad(i + 1) && rad(i) > R;
        EXPECT_EQ(tips, n);
        ASSERT_EQ(pair.pinionCurve.GetSize(), m);
        EXPECT_EQ(pair.pinionCurve[m / 2], pair.wheelCurve[m / 2]);
        // Both rotors have the pitch radius R, so the centres lie 2R = 40 apart.
        EXPECT_EQ(pair.centre.x, 2 * R);
    }
}

TEST(RootsAndRack, RackLengthCentreTabsAndRimRatio)
{
    const double m = 2.0;
    const int z = 6;
    auto rack = [&](bool right, bool left, EllipticalPair& pair) {
        // The tabs go in before Build, whose Rebuild shapes the rack ends from them.
        pair.tabRight = right;
        pair.tabLeft = left;
        Build(pair, 1, 1, 0.0, false, false, 1.5, 3, m, z);
    };
    EllipticalPair plain;
    rack(false, false, plain);
    const CArray<GLPoint>& c = plain.wheelCurve;
    // The last two points of a rack without tabs are the bottom corners of its body, so the
    // toothed edge ends at the third from last.
    const GLPoint first = c[0], last = c[c.GetSize() - 3];
    // Six teeth at a pitch of 2 pi make a length of about 37.7, centred on x = 0; the outside
    // radius holds half of it, about 18.85.
    EXPECT_NEAR(last.x - first.x, z * kPi * m, 0.01);
    EXPECT_NEAR(first.x + last.x, 0.0, 1e-9);
    EXPECT_NEAR(plain.gear.m_outsideRadius, (last.x - first.x) / 2, 1e-6);
    EXPECT_TRUE(plain.pinionCurve.IsEmpty());
    EXPECT_TRUE(plain.cutterWheel.GetSize() > 0);

    // The knob of the next rack sits in this one's socket.
    EllipticalPair tabs;
    rack(true, true, tabs);
    // The body depth is worked out here independently of the rack builder and from the current rim
    // ratio, so a change to the builder's depth formula has to be repeated here. For this module g
    // is about 0.729.
    const double g = (0.78539816345 - 1.157 * std::tan(20 * kPi / 180)) * m;
    const double depth = g + (g + 2.157 * m) * (1 + tessarina::g_rimRatio / 50);
    // The tab is scaled by a quarter of the depth. The socket centre lies 1.8q in from the right
    // end and 2q down, which is half the depth, and the circle's radius is about 1.28q.
    const double q = depth / 4, rho = std::hypot(0.8 * q, q);
    const GLPoint socket(last.x - 1.8 * q, last.y - 2 * q);
    // Moving a rack by its own length puts its left end on this one's right end, so a knob point
    // shifted by this amount must fall on the socket circle.
    const double joined = last.x - first.x;
    int onSocket = 0, onKnob = 0;
    for (const GLPoint& p : tabs.wheelCurve) {
        // The two boxes keep the tooth flanks out of the count, as they could cross the circle by
        // chance.
        const bool lowRight = p.x > last.x - 3 * q && p.y < last.y - q / 2;
        const bool lowLeft = p.x < first.x + 0.5 * q && p.y < first.y - q / 2;
        if (lowRight && std::fabs(p.Distance2D(socket) - rho) < 1e-6) ++onSocket;
        if (lowLeft && std::fabs(GLPoint(p.x + joined, p.y).Distance2D(socket) - rho) < 1e-3)
            ++onKnob;
    }
    EXPECT_GT(onSocket, 100);
    EXPECT_GT(onKnob, 100);

    // "Rim Ratio" moves only the two bottom corners of the body.
    const double kept = tessarina::g_rimRatio;
    tessarina::g_rimRatio = 20.0;
    EllipticalPair deeper;
    rack(false, false, deeper);
    tessarina::g_rimRatio = kept;
    ASSERT_EQ(deeper.wheelCurve.GetSize(), c.GetSize());
    const int n = c.GetSize();
    for (int i = 0; i < n - 2; ++i) EXPECT_EQ(deeper.wheelCurve[i], c[i]) << i;
    for (int i = n - 2; i < n; ++i) {
        EXPECT_EQ(deeper.wheelCurve[i].x, c[i].x);
        // Lower corners mean a deeper body, which holds as long as the usual ratio is below 20.
        EXPECT_LT(deeper.wheelCurve[i].y, c[i].y);
    }
}

namespace {
struct Cancelling : RecordingServices {
    bool IsCancelRequested() override { return cancel; }
    bool cancel = false;
    bool Alerted(const std::string& text) const
    {
        // The whole entry has to match, punctuation included, so a changed message text fails the
        // tests that look for it.
        return std::find(calls.begin(), calls.end(), "alert " + text) != calls.end();
    }
};
}  // namespace

TEST(EllipticalToothing, ToothCountsRefusalsAndTheShiftOfEachGear)
{
    Cancelling services;
    EllipticalPair pair;
    Build(pair, 2, 1, 0.3);
    // Toothing replaces the pitch curve in place, so a copy is taken first.
    const CArray<GLPoint> pitch = pair.pinionCurve;
    pair.ToothPinion();
    // Teeth are shared out by order: 30 on the order 2 wheel leaves 30 * 1 / 2 = 15 for the
    // pinion.
    EXPECT_EQ(pair.cutter.m_partTeeth, 15);
    EXPECT_TRUE(pair.pinionToothed);
    EXPECT_NE(pair.pinionCurve.GetSize(), pitch.GetSize());
    EXPECT_NEAR(pair.gear.m_outsideRadius, pair.baseRadius + pair.gear.m_addendum, 1e-12);

    pair.ToothWheel();
    EXPECT_EQ(pair.cutter.m_partTeeth, 30);
    EXPECT_TRUE(pair.wheelToothed);
    // Cleared so that the alert found next can only come from the second press.
    services.calls.clear();
    const CArray<GLPoint> toothed = pair.wheelCurve;
    pair.ToothWheel();
    EXPECT_TRUE(services.Alerted("Wheel already toothed!."));
    EXPECT_EQ(pair.wheelCurve.GetSize(), toothed.GetSize());

    // 40 teeth on orders 3 and 2: the pinion would get 80/3.
    EllipticalPair odd;
    Build(odd, 3, 2, 0.2, false, false, 1.5, 1, 1.0, 40);
    services.calls.clear();
    odd.ToothWheel();
    // The wheel's own 40 teeth are whole, so it is cut with a warning. Only the pinion, with 40 *
    // 2 / 3 = 26.67 teeth, is refused.
    EXPECT_TRUE(services.Alerted("Warning..Pinion Gear would have fractional tooth count!."));
    EXPECT_TRUE(odd.wheelToothed);
    const int before = odd.pinionCurve.GetSize();
    odd.ToothPinion();
    EXPECT_TRUE(services.Alerted("Failure: Pinion Gear would have fractional tooth count!."));
    EXPECT_FALSE(odd.pinionToothed);
    EXPECT_EQ(odd.pinionCurve.GetSize(), before);

    for (int mode : {2, 3}) {
        EllipticalPair other;
        Build(other, 2, 1, 0.0, false, false, 1.5, mode);
        const int n = other.wheelCurve.GetSize();
        services.calls.clear();
        other.ToothWheel();
        other.ToothPinion();
        // The rack mode gives the same message as the rotor, and both gears refuse, hence two
        // alerts in either mode.
        EXPECT_EQ(std::count(services.calls.begin(), services.calls.end(),
                             "alert You cannot tooth a Roots Blower!."),
                  2);
        EXPECT_FALSE(other.wheelToothed || other.pinionToothed);
        EXPECT_EQ(other.wheelCurve.GetSize(), n);
    }
}

TEST(EllipticalToothing, ThePinionIsCutWithTheShiftNegated)
{
    RecordingServices services;
    EllipticalPair pair;
    Build(pair, 1, 1, 0.2);
    // Build has set a zero shift, so the cutter and tooth system are set up again with 0.2 and the
    // curves rebuilt before cutting.
    pair.cutter.Setup(1.0, 20.0, 12, 0.2, true);
    pair.SetupToothSystem(1.0, 20.0, 30, true);
    pair.Rebuild();
    CArray<GLPoint> pitch = pair.pinionCurve;
    pair.ToothPinion();
    ASSERT_TRUE(pair.pinionToothed);
    // The negated shift lasts only for the cut; afterwards both fields hold 0.2 again, ready for
    // the wheel.
    EXPECT_EQ(pair.cutter.m_shift, 0.2);
    EXPECT_EQ(pair.gear.m_profileShift, 0.2);

    // The same cut by a cutter set to -0.2 at the same phase.
    ToothGenerator negative;
    negative.Setup(1.0, 20.0, 12, -0.2, true);
    CArray<GLPoint> expected;
    // Orders 1/1 give the pinion all 30 teeth. The phase is taken from the finished cut, since
    // another phase would turn the teeth along the curve and no point would match.
    ASSERT_TRUE(negative.Generate(30, pair.cutter.m_phase, &pitch, true, &expected));
    ASSERT_EQ(pair.pinionCurve.GetSize(), expected.GetSize());
    for (int i = 0; i < expected.GetSize(); i += 11) EXPECT_EQ(pair.pinionCurve[i], expected[i]);

    pair.ToothWheel();
    EXPECT_EQ(pair.gear.m_profileShift, 0.2);
    EXPECT_EQ(pair.cutter.m_shift, 0.2);
}

TEST(EllipticalToothing, ACancelledRunLeavesThePitchCurveAndFlags)
{
    Cancelling services;
    EllipticalPair pair;
    Build(pair, 2, 1, 0.3);
    const CArray<GLPoint> wheel = pair.wheelCurve, pinion = pair.pinionCurve;
    const double outside = pair.gear.m_outsideRadius, diameter = pair.gear.m_pitchDiameter;
    // Two different values, so that restoring one shift field from the other would show.
    pair.gear.m_profileShift = 0.7;
    pair.cutter.m_shift = 0.3;
    services.cancel = true;
    pair.ToothWheel();
    pair.ToothPinion();
    EXPECT_FALSE(pair.wheelToothed || pair.pinionToothed);
    ASSERT_EQ(pair.wheelCurve.GetSize(), wheel.GetSize());
    ASSERT_EQ(pair.pinionCurve.GetSize(), pinion.GetSize());
    for (int i = 0; i < wheel.GetSize(); ++i) ASSERT_EQ(pair.wheelCurve[i], wheel[i]);
    for (int i = 0; i < pinion.GetSize(); ++i) ASSERT_EQ(pair.pinionCurve[i], pinion[i]);
    EXPECT_EQ(pair.gear.m_outsideRadius, outside);
    EXPECT_EQ(pair.gear.m_pitchDiameter, diameter);
    EXPECT_EQ(pair.gear.m_profileShift, 0.7);
    EXPECT_EQ(pair.cutter.m_shift, 0.3);

    // The next press cuts.
    services.cancel = false;
    pair.ToothWheel();
    EXPECT_TRUE(pair.wheelToothed);
}
