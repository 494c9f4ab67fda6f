// The non-circular gear engine on its own: pitch curves of the three families,
// the centre distance of a pair, the rack cutter, teeth cut by rolling it along
// a curve, and degenerate input that must end without a hang or a throw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "main/gears/NonCircEngine.h"
#include "main/gears/NonCircFields.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/MechanismServices.h"

namespace gf = tessarin::gearfields;
namespace nc = tessarin::noncirc;

namespace {

constexpr double kPi = 3.1415926538;
// Exactly twice kPi, so angles wrapped with either constant agree.
constexpr double kTwoPi = 6.2831853076;

// The cases fill this struct by position, so a reordered or inserted field would silently change
// them. An asymmetry of 1 means symmetric lobes. The elliptical pair uses wheelOrder and
// pinionOrder, while the Roots wheel takes its lobe count from order.
struct Gear {
    double teeth = 20;
    double module = 3;
    int wheelOrder = 1;
    int pinionOrder = 1;
    double eccentricity = 0;
    double asymmetry = 1;
    bool internal = false;
    double order = 1;
};

// The caller owns the returned object. CurveScale is not set here, so the spiral tests must write
// it before their set-up call.
std::unique_ptr<C3DObject> Make(const Gear& g)
{
    auto o = std::make_unique<C3DObject>();
    gf::Teeth(o.get()) = g.teeth;
    gf::Module(o.get()) = g.module;
    gf::PressureAngle(o.get()) = 20.0;
    gf::HeightFactor(o.get()) = 1.0;
    gf::ToothWidthFactor(o.get()) = 0.5;
    gf::Shift(o.get()) = 0.0;
    nc::WheelOrder(o.get()) = g.wheelOrder;
    nc::PinionOrder(o.get()) = g.pinionOrder;
    nc::Eccentricity(o.get()) = g.eccentricity;
    nc::LobeAsymmetry(o.get()) = g.asymmetry;
    nc::Order(o.get()) = g.order;
    gf::Planetary(o.get()) = g.internal ? 1 : 0;
    return o;
}

double Radius(const GLPoint& p)
{
    return std::hypot(p.x, p.y);
}

double PolarAngle(const GLPoint& p)
{
    double a = std::atan2(p.y, p.x);
    return a < 0 ? a + kTwoPi : a;
}

// The modulo joins the last point to the first. An empty curve gives 0, and an open spiral must
// not be measured this way, since the jump back to its start would count.
double ClosedLength(const CArray<GLPoint>& c)
{
    double l = 0;
    for (int i = 0; i < c.GetSize(); ++i) {
        const GLPoint& a = c[i];
        const GLPoint& b = c[(i + 1) % c.GetSize()];
        l += std::hypot(b.x - a.x, b.y - a.y);
    }
    return l;
}

// The outline point whose polar angle is nearest to a.
GLPoint NearestInAngle(const CArray<GLPoint>& out, double a)
{
    GLPoint best;
    double gap = 1e9;
    for (int i = 0; i < out.GetSize(); ++i) {
        // Wrapping the difference makes a point at 6.28 a near neighbour of angle 0. Without it,
        // points just below the axis would seem a full turn away.
        double d = std::fabs(std::remainder(PolarAngle(out[i]) - a, kTwoPi));
        if (d < gap) {
            gap = d;
            best = out[i];
        }
    }
    return best;
}

class NonCircEngineTest : public ::testing::Test {
protected:
    void SetUp() override { g_bMetric = 1; }
    // Each test gets a fresh engine, but the loop passes within a test share it, so values set in
    // one case last until a set-up call or an assignment replaces them.
    CNonCircEngine engine;
};

}  // namespace

TEST_F(NonCircEngineTest, PitchRadiusOfTheLobedFamily)
{
    struct Case {
        double e, g, n, c, theta, want;
    };
    const double e = 0.5;
    const double s1 = 1.0;  // sqrt(n^2 (1 - e^2) + e^2) with n = 1
    const double c1 = 0.75;
    // For two lobes the root is of 4 * 0.75 + 0.25 = 3.25, about 1.803.
    const double s2 = std::sqrt(4 * 0.75 + 0.25);
    // The numerator is (1 - e^2) times the scale times n^2, here 0.75 * 2 * 4 = 6.
    const double c2 = 0.75 * 2 * 4;
    // The expected radius is C n^2 (1 - e^2) / (s + e cos(phase)). With asymmetry g and one lobe,
    // the phase is g times the angle up to pi / g. After that it runs back from the full turn at
    // the rate g / (2g - 1), so for g = 2 the angle pi has phase 2/3 pi.
    const Case cases[] = {
        // A circle of radius C whatever the angle.
        {0.0, 1.0, 1, 7.0, 0.0, 7.0},
        {0.0, 1.0, 1, 7.0, 2.5, 7.0},
        // An ellipse about its focus: minimum at 0, maximum at pi.
        {e, 1.0, 1, 1.0, 0.0, c1 / (s1 + e)},
        {e, 1.0, 1, 1.0, kPi, c1 / (s1 - e)},
        // Two lobes, scale 2.
        {e, 1.0, 2, 2.0, 0.3, c2 / (s2 + e * std::cos(0.6))},
        // Asymmetry 2: the rise takes pi/2, the fall the other 3pi/2, and both
        // branches meet at the maximum.
        {e, 2.0, 1, 1.0, kPi / 2, c1 / (s1 - e)},
        {e, 2.0, 1, 1.0, kPi / 4, c1 / (s1 + e * std::cos(kPi / 2))},
        {e, 2.0, 1, 1.0, kPi, c1 / (s1 + e * std::cos(2.0 / 3.0 * kPi))},
        // A negative angle stays on the rising branch.
        {e, 2.0, 1, 1.0, -0.3, c1 / (s1 + e * std::cos(-0.6))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "e " << c.e << " g " << c.g << " theta " << c.theta);
        // PitchRadius takes the angle, order and scale as arguments but reads the eccentricity and
        // asymmetry from the engine, so both must be set before the call.
        engine.m_Eccentricity = c.e;
        engine.m_LobeAsymmetry = c.g;
        EXPECT_NEAR(engine.PitchRadius(c.theta, c.n, c.c), c.want, 1e-12);
    }

    // With asymmetry 2 the radius rises up to pi/2 and falls from there.
    engine.m_Eccentricity = e;
    engine.m_LobeAsymmetry = 2.0;
    const double top = c1 / (s1 - e);
    EXPECT_NEAR(engine.PitchRadius(kPi / 2 + 1e-9, 1, 1), top, 1e-8);
    double prev = engine.PitchRadius(0, 1, 1);
    for (double t = 0.05; t < kTwoPi; t += 0.05) {
        const double r = engine.PitchRadius(t, 1, 1);
        // The step across the maximum is left out, since neither direction need hold there. The
        // maximum is near 1.571: the sample at 1.55 is checked as rising, 1.60 not at all, and
        // 1.65 as falling.
        if (t < kPi / 2 - 0.01) EXPECT_GT(r, prev) << t;
        if (t - 0.05 > kPi / 2) EXPECT_LT(r, prev) << t;
        prev = r;
    }
}

TEST_F(NonCircEngineTest, TangentAngle)
{
    // On a circle the tangent is square to the radius.
    engine.m_Eccentricity = 0.0;
    // An exact match needs the engine to use the same rounded pi as this test, since the true pi /
    // 2 is about 1e-10 away.
    EXPECT_DOUBLE_EQ(engine.TangentAngle(1.0, 1, 5), kPi / 2);
    // On the ellipse r = 0.75 / (1 + 0.5 cos t): atan(r / r') in [0, pi).
    engine.m_Eccentricity = 0.5;
    // The ratio r / r' is (1 + 0.5 cos t) / (0.5 sin t), which is 2 at pi / 2 and -2 at 3 pi / 2.
    // The negative arctangent is raised by pi, giving about 2.034. Both values assume symmetric
    // lobes, and the asymmetry is left at the engine's initial value.
    EXPECT_NEAR(engine.TangentAngle(kPi / 2, 1, 1), std::atan(2.0), 1e-4);
    EXPECT_NEAR(engine.TangentAngle(3 * kPi / 2, 1, 1), kPi - std::atan(2.0), 1e-4);
}

TEST_F(NonCircEngineTest, EllipticalSetUp)
{
    // Eccentricity 0, orders 1 and 1: two circles of radius C, a = 2C.
    auto circle = Make({});
    engine.SetupElliptical(circle.get());
    EXPECT_EQ(engine.m_CurveKind, 1);
    // Twenty teeth of module 3 give a pitch radius of 20 * 3 / 2 = 30. The tolerance leaves room
    // for a scale found numerically.
    EXPECT_NEAR(engine.m_C, 30.0, 0.01);
    for (const CArray<GLPoint>* c : {&engine.m_WheelCurve, &engine.m_PinionCurve}) {
        // The count fits steps of 0.01 from 0 to 6.28.
        ASSERT_EQ(c->GetSize(), 629);
        for (int i = 0; i < c->GetSize(); ++i) EXPECT_NEAR(Radius((*c)[i]), engine.m_C, 1e-9);
    }
    EXPECT_NEAR(engine.m_CentreDistance, 2 * engine.m_C, 1e-9);
    EXPECT_DOUBLE_EQ(engine.m_PinionCentre.x, engine.m_CentreDistance);

    struct Case {
        Gear g;
        bool internal;
    } cases[] = {
        {{20, 2, 2, 1, 0.4, 1, false}, false},
        {{21, 2.5, 3, 2, 0.3, 1.4, false}, false},
        {{20, 2, 2, 1, 0.4, 1, true}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "orders " << c.g.wheelOrder << "/" << c.g.pinionOrder
                                        << " internal " << c.internal);
        auto wheel = Make(c.g);
        engine.SetupElliptical(wheel.get());
        // The wheel's perimeter is its order times the teeth's circular pitches.
        const double want = c.g.teeth * c.g.wheelOrder * kPi * c.g.module;
        EXPECT_NEAR(ClosedLength(engine.m_WheelCurve) / want, 1.0, 1e-6);
        EXPECT_DOUBLE_EQ(engine.m_LobeAsymmetry, c.g.asymmetry);
        // The centre distance of the symmetric curves.
        engine.m_LobeAsymmetry = 1.0;
        const double rw0 = engine.PitchRadius(0, c.g.wheelOrder, engine.m_C);
        // Outside, the wheel's smallest radius meets the pinion's largest, which lies at pi /
        // order, so at pi / 2 for a pinion of order 2. Inside a ring, both smallest radii point
        // the same way and are subtracted.
        const double a = c.internal ? rw0 - engine.PitchRadius(0, c.g.pinionOrder, engine.m_C)
                                    : rw0 + engine.PitchRadius(kPi / c.g.pinionOrder,
                                                               c.g.pinionOrder, engine.m_C);
        EXPECT_NEAR(engine.m_CentreDistance, a, 1e-9);
        // The centre of an internal pinion has to lie within the ring's pitch curve.
        if (c.internal) EXPECT_LT(engine.m_PinionCentre.x, rw0);
    }
}

TEST_F(NonCircEngineTest, RootsWheelOfTwoLobes)
{
    auto wheel = Make({20, 2, 1, 1, 0, 1, false, 2.0});
    engine.SetupRoots(wheel.get());
    EXPECT_EQ(engine.m_CurveKind, 3);
    EXPECT_DOUBLE_EQ(engine.m_RootsR, 20.0);
    // Each lobe takes one outer and one inner arc of the rolling circle, so R = 2 * 2 * rho and
    // rho = 20 / 4 = 5. The tip is then at 20 + 10 = 30 and the innermost point at 20 - 10 = 10.
    EXPECT_DOUBLE_EQ(engine.m_RootsRho, 5.0);
    EXPECT_DOUBLE_EQ(gf::PitchRadius(wheel.get()), 20.0);
    EXPECT_DOUBLE_EQ(gf::ReferencePitchRadius(wheel.get()), 20.0);
    EXPECT_DOUBLE_EQ(engine.m_CentreDistance, 40.0);
    EXPECT_DOUBLE_EQ(gf::TipRadius(wheel.get()), 30.0);

    const CArray<GLPoint>& c = engine.m_WheelCurve;
    // The half-turn comparison below pairs point i with point i + size / 2, which needs an even
    // count.
    ASSERT_EQ(c.GetSize() % 2, 0);
    const int lobe = c.GetSize() / 2;
    EXPECT_NEAR(c[0].x, 10.0, 1e-12);  // the innermost point R - 2 rho
    double tip = 0;
    for (int i = 0; i < lobe; ++i) {
        // The second lobe is the first turned by pi.
        EXPECT_NEAR(c[i + lobe].x, -c[i].x, 1e-9);
        EXPECT_NEAR(c[i + lobe].y, -c[i].y, 1e-9);
        tip = std::max(tip, Radius(c[i]));
    }
    EXPECT_NEAR(tip, 30.0, 1e-3);
    ASSERT_EQ(engine.m_PinionCurve.GetSize(), c.GetSize());
    for (int i = 0; i < c.GetSize(); ++i) EXPECT_EQ(engine.m_PinionCurve[i].x, c[i].x);
}

TEST_F(NonCircEngineTest, SpiralSetUpMatchesTheTeethLength)
{
    auto wheel = Make({20, 2});
    // Must be set before SetupLogSpiral, which takes the growth rate k from it.
    nc::CurveScale(wheel.get()) = 0.1;
    engine.SetupLogSpiral(wheel.get());
    EXPECT_EQ(engine.m_CurveKind, 2);
    EXPECT_DOUBLE_EQ(engine.m_SpiralK, 0.1);
    // The length is summed along r = A exp(k t) for one turn, without a closing chord, because the
    // ends lie at different radii. For 20 teeth of module 2 it must be about 125.7, which puts A
    // near 14.3 and the outer end near 26.8.
    double length = 0;
    GLPoint prev(engine.m_SpiralA, 0);
    for (int i = 1; i < 6284; ++i) {
        const double t = i * 0.001;
        const double r = engine.m_SpiralA * std::exp(0.1 * t);
        const GLPoint p(r * std::cos(t), r * std::sin(t));
        length += std::hypot(p.x - prev.x, p.y - prev.y);
        prev = p;
    }
    EXPECT_NEAR(length / (20 * kPi * 2), 1.0, 2e-5);
}

TEST_F(NonCircEngineTest, RackCutterShapes)
{
    struct Case {
        bool internal;
        double stub;
        double addendum, dedendum;  // in modules
    } cases[] = {
        {false, 1.0, 1.05, 1.25},
        {false, 0.8, 1.05, 1.0},
        // An internal wheel swaps the depths and ignores the stub.
        {true, 0.8, 1.25, 1.05},
    };
    const double m = 2;
    const double t = std::tan(20 * kPi / 180);
    // A quarter of the pitch pi * m, about 1.571 here: half the width of a space on the pitch line
    // at a tooth width factor of 0.5.
    const double w = 0.5 * 2 * m * kPi / 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "internal " << c.internal << " stub " << c.stub);
        auto o = Make({20, m});
        gf::Planetary(o.get()) = c.internal;
        gf::HeightFactor(o.get()) = c.stub;
        gf::Shift(o.get()) = 0.1;
        // BuildRackCutter reads the gear from m_pObject, and no set-up call has stored one in this
        // test. The object belongs to o, so the pointer is good only for this pass.
        engine.m_pObject = o.get();
        engine.BuildRackCutter(1.0);
        // The stub factor scales the dedendum alone: 1.25 * 0.8 = 1.0 module, with the addendum
        // still 1.05. A shift of 0.1 module is 0.2 here.
        const double a1 = c.addendum * m, a2 = c.dedendum * m, s = 0.1 * m;
        EXPECT_NEAR(gf::Addendum(o.get()), a1, 1e-12);
        EXPECT_NEAR(gf::Dedendum(o.get()), a2, 1e-12);
        const CArray<GLPoint>& tooth = engine.m_CutterTooth;
        ASSERT_EQ(tooth.GetSize(), 7);
        // The cutter widens upwards along the 20 degree flanks. In the first case the corner at
        // the addendum is near (-2.335, 2.3), while the lower corner is only 0.661 from the
        // middle.
        EXPECT_NEAR(tooth[0].x, -w - t * a1, 1e-12);
        EXPECT_NEAR(tooth[0].y, s + a1, 1e-12);
        EXPECT_NEAR(tooth[1].x, t * a2 - w, 1e-12);
        EXPECT_NEAR(tooth[2].y, s - a2, 1e-12);
        EXPECT_NEAR(tooth[4].y, s + a1 + 50, 1e-12);
        EXPECT_EQ(tooth[6].x, tooth[0].x);
        // Material on either side of the space, meeting at x = 0 below the root.
        const CArray<GLPoint>& left = engine.m_LeftHalfTooth;
        const CArray<GLPoint>& right = engine.m_RightHalfTooth;
        ASSERT_EQ(left.GetSize(), 7);
        ASSERT_EQ(right.GetSize(), 7);
        EXPECT_NEAR(left[0].x, -2 * w, 1e-12);
        // The half teeth take the shift with the opposite sign to the cutter. In the first case
        // their top is at 2.1 - 0.2 = 1.9, against 2.3 for the cutter.
        EXPECT_NEAR(left[0].y, a1 - s, 1e-12);
        EXPECT_NEAR(left[2].y, -a2 - s, 1e-12);
        EXPECT_NEAR(left[3].y, -a2, 1e-12);
        EXPECT_NEAR(left[5].y, -4 * w, 1e-12);
        EXPECT_NEAR(right[4].x, w - t * a2, 1e-12);
        EXPECT_NEAR(right[5].x, w + t * a1, 1e-12);
        EXPECT_NEAR(right[5].y, a1 - s, 1e-12);
    }
}

TEST_F(NonCircEngineTest, CutTeethPlacesSpacesByPhaseAndTrimsTheTips)
{
    struct Case {
        double phase;
        bool spaceAtZero;
    } cases[] = {{0.0, true}, {3 * kPi / 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        auto wheel = Make({20, 3});
        engine.SetupElliptical(wheel.get());
        int calls = 0, last = 0, count = 0;
        // The callback captures locals of this pass by reference, so it has to be set again in
        // each pass before CutTeeth runs.
        engine.m_OnSpaceCut = [&](int done, int n) {
            ++calls;
            last = done;
            count = n;
        };
        engine.m_MinCutStep = 0.2;
        // The phase is not a plain turn of the gear: a turn by 3 pi / 2 would be 15 whole pitches
        // of a 20-tooth gear and would leave the space at 0.
        engine.CutTeeth(wheel.get(), c.phase);
        // Two stations belong to each tooth, while the callback runs once per space.
        EXPECT_EQ(engine.m_StationAngles.GetSize(), 40);
        EXPECT_EQ(calls, 20);
        EXPECT_EQ(last, 20);
        EXPECT_EQ(count, 20);
        const CArray<GLPoint>& out = wheel->m_Outline;
        ASSERT_GT(out.GetSize(), 200);
        const double r = engine.m_C;
        // With m_C near 30 and an addendum of 1.05 * 3 = 3.15, the trimmed tips lie near 33.12 and
        // the roots near 26.25.
        const double top = r + 0.99 * gf::Addendum(wheel.get());
        double highest = 0, lowest = 1e9;
        int crossings = 0;
        for (int i = 0; i < out.GetSize(); ++i) {
            highest = std::max(highest, Radius(out[i]));
            lowest = std::min(lowest, Radius(out[i]));
            const bool above = Radius(out[i]) > r;
            const bool nextAbove = Radius(out[(i + 1) % out.GetSize()]) > r;
            // A tooth crosses the pitch circle once on each flank, so 20 teeth give 40 changes of
            // side. The modulo above includes the closing edge.
            crossings += above != nextAbove;
        }
        // Tips trimmed on the offset pitch curve, roots a dedendum inside it.
        EXPECT_LE(highest, top + 1e-3);
        EXPECT_GT(highest, top - 0.05);
        EXPECT_NEAR(lowest, r - 1.25 * 3, 0.2);
        EXPECT_EQ(crossings, 40) << "20 teeth";
        const double atZero = Radius(NearestInAngle(out, 0.0));
        if (c.spaceAtZero)
            EXPECT_LT(atZero, r - 3.0);
        else
            EXPECT_GT(atZero, top - 0.05);
    }
}

TEST_F(NonCircEngineTest, SpiralTeethCountTheStationsAndCloseOnTheRoot)
{
    auto wheel = Make({20, 2});
    nc::CurveScale(wheel.get()) = 0.1;
    engine.SetupLogSpiral(wheel.get());
    engine.m_MinCutStep = 0.2;
    engine.CutTeeth(wheel.get(), 2 * kPi * 0.25);
    const int stations = engine.m_StationAngles.GetSize();
    EXPECT_GT(stations, 30);
    // The spiral's tooth count is overwritten with half the stations, and the integer division
    // drops an odd one: 41 stations would give 20 teeth.
    EXPECT_DOUBLE_EQ(gf::Teeth(wheel.get()), stations / 2);

    const CArray<GLPoint>& out = wheel->m_Outline;
    ASSERT_GT(out.GetSize(), 100);
    const double first = engine.m_StationAngles[0];
    const double A = engine.m_SpiralA;
    const double dedendum = gf::Dedendum(wheel.get());
    // The outline begins with the root arc at angle 0 and ends with the
    // closing point just short of a full turn, on the root one turn out.
    const double root = A * std::exp(0.1 * first) - dedendum;
    const GLPoint start = out[0];
    EXPECT_NEAR(Radius(start), root, 1e-3);
    // The start may lie on either side of the axis numerically, so its angle is wrapped before the
    // comparison.
    EXPECT_LT(std::fabs(std::remainder(PolarAngle(start), kTwoPi)), 0.002);
    EXPECT_GT(PolarAngle(out[1]), PolarAngle(start)) << "round the root arc, not back";
    const GLPoint end = out[out.GetSize() - 1];
    // The closing angle is 1e-7 short of kTwoPi. There the spiral has grown by a factor of about
    // 1.874, so the outline ends on a much larger root radius than it began with, and the two ends
    // do not coincide.
    EXPECT_NEAR(Radius(end), A * std::exp(0.1 * 6.2831852076) - dedendum, 1e-3);
    const double endAngle = std::remainder(PolarAngle(end), kTwoPi);
    EXPECT_LT(std::fabs(endAngle), 0.002);
}

TEST_F(NonCircEngineTest, DegenerateInputEndsWithoutTeeth)
{
    struct Case {
        const char* what;
        Gear g;
        int kind;  // 1 elliptical, 2 spiral
        // A negative value leaves the scale as the set-up computed it. Zero is a real override.
        double scaleOverride;
        bool empty;
    } cases[] = {
        // The spiral's teeth come from its length: without a count it keeps
        // its unscaled start radius and is still cut.
        {"no teeth, spiral", {0, 3}, 2, -1, false},
        {"module 0, spiral", {20, 0}, 2, -1, true},
        {"no teeth, ellipse", {0, 3}, 1, -1, true},
        {"module 0, ellipse", {20, 0}, 1, -1, true},
        {"order 0", {20, 3, 0, 0, 0, 1, false, 0.0}, 1, -1, true},
        {"curve of radius 0", {20, 3}, 1, 0.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto wheel = Make(c.g);
        nc::CurveScale(wheel.get()) = 0.1;
        if (c.kind == 2)
            engine.SetupLogSpiral(wheel.get());
        else
            engine.SetupElliptical(wheel.get());
        // Applied after the set-up call, which computes m_C itself and would overwrite an earlier
        // value.
        if (c.scaleOverride >= 0) engine.m_C = c.scaleOverride;
        // A leftover point, so that an empty outline afterwards shows that CutTeeth cleared it
        // rather than never having filled it.
        wheel->m_Outline.Add(GLPoint(1, 1));
        EXPECT_NO_THROW(engine.CutTeeth(wheel.get(), 1.0));
        // For the case that is still cut, only the absence of an exception is required.
        if (!c.empty) continue;
        EXPECT_EQ(wheel->m_Outline.GetSize(), 0);
        // The engine is shared by the cases, so stations left by an earlier cut must be cleared
        // even when the new input yields no teeth.
        EXPECT_EQ(engine.m_StationAngles.GetSize(), 0);
    }
}
