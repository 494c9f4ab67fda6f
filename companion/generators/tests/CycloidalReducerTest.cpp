// The cycloidal reducer's geometry: the defaults and the limits of the
// parameter update, the rotor profile against its base epitrochoid and the
// pins, the parts of each layout, the profile's minimum step and the
// simulation's input steps.
#include "companion/generators/CycloidalReducer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;

CCycloidalReducer Reducer(const ReducerInputs& in)
{
    CCycloidalReducer r;
    r.UpdateParameters(in);
    return r;
}

double Cross(const GLPoint& a, const GLPoint& b, const GLPoint& c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

bool SegmentsCross(const GLPoint& a, const GLPoint& b, const GLPoint& c, const GLPoint& d)
{
    const double d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0)) && d1 != 0 && d2 != 0 && d3 != 0 &&
           d4 != 0;
}

TEST(CycloidalReducer, MetricDefaultsNeedNoLimitAndReduceFiveToOne)
{
    const CCycloidalReducer r = Reducer(ReducerInputs{});
    EXPECT_EQ(r.N, 5);
    EXPECT_DOUBLE_EQ(r.R, 50.0);
    EXPECT_DOUBLE_EQ(r.Rr, 5.0);
    EXPECT_DOUBLE_EQ(r.E, 2.25);
    EXPECT_EQ(r.E2, 0.0);
    EXPECT_NEAR(-1.0 / r.Ratio(), -5.0, 1e-12);
}

TEST(CycloidalReducer, LayoutsAndLimits)
{
    ReducerInputs in;
    in.differential = true;
    in.dualRotor = true;
    const CCycloidalReducer diff = Reducer(in);
    EXPECT_FALSE(diff.dual) << "the differential layout has no second rotor";
    EXPECT_NEAR(-1.0 / diff.Ratio(), -2.5, 1e-12) << "-N / 2";
    EXPECT_DOUBLE_EQ(diff.E2, 5.0 * 0.35);
    EXPECT_EQ(diff.Parts(0.2).size(), 4u) << "rotor, pins, outer ring, flange";

    in.secondEccentricityPercent = 80;  // above the first
    EXPECT_DOUBLE_EQ(Reducer(in).E2, Reducer(in).E);

    ReducerInputs tiny;
    tiny.ringDiameter = 2;
    const CCycloidalReducer raised = Reducer(tiny);
    const double n = 5, rMin = std::sqrt(25.0 * 7 * 7 * 7 / (27 * n) + 2.25 * 2.25 * 36);
    EXPECT_NEAR(raised.R, rMin, 1e-12) << "the ring diameter raised to 2 R_min";
    EXPECT_NEAR(raised.Rr, 5.0, 1e-9);
    EXPECT_NEAR(raised.E, 2.25, 1e-9);

    ReducerInputs fat;
    fat.pinDiameter = 60;  // pins that would overlap on the ring
    const CCycloidalReducer thinned = Reducer(fat);
    EXPECT_LE(thinned.Rr, std::sin(kPi / 6) * thinned.R + 1e-12);

    ReducerInputs dual;
    dual.dualRotor = true;
    const auto parts = Reducer(dual).Parts(0.2);
    ASSERT_EQ(parts.size(), 4u) << "two rotors, pins, flange";
    EXPECT_EQ(parts[2].circles.size(), 6u) << "one circle per pin";
    EXPECT_FALSE(parts[1].profile.empty());
    EXPECT_NEAR(parts[1].circles[0].centre.x, -2.25, 1e-12) << "the second rotor's bore";
}

// The rotor is the inner parallel curve, at the pin radius, of the
// epitrochoid the pin centres trace relative to it: every sample lies one
// pin radius off that curve along its normal, every pin touches it, no pin
// cuts into it and the outline does not cross itself.
TEST(CycloidalReducer, RotorIsTheEpitrochoidsParallelTouchingEveryPin)
{
    for (int pins : {6, 11, 24}) {
        SCOPED_TRACE(pins);
        ReducerInputs in;
        in.pins = pins;
        const CCycloidalReducer r = Reducer(in);
        const int n = r.N;
        const double R = r.R, E = r.E, Rr = r.Rr;
        auto base = [&](double x) {
            return GLPoint(R * std::cos(x) - E * std::cos((n + 1) * x) + E,
                           R * std::sin(x) - E * std::sin((n + 1) * x));
        };
        auto slope = [&](double x) {
            return GLPoint(-R * std::sin(x) + E * (n + 1) * std::sin((n + 1) * x),
                           R * std::cos(x) - E * (n + 1) * std::cos((n + 1) * x));
        };
        const std::vector<GLPoint> profile = r.SampleProfile(CCycloidalReducer::rotor1, n * 400);
        for (size_t k = 0; k < profile.size(); ++k) {
            const double x = 2 * kPi * k / profile.size();
            const GLPoint off = profile[k] - base(x), t = slope(x);
            ASSERT_NEAR(off.Distance2D(GLPoint()), Rr, 1e-9) << k;
            ASSERT_NEAR((off.x * t.x + off.y * t.y) / t.Distance2D(GLPoint()), 0.0, 1e-9) << k;
        }
        for (int i = 0; i <= n; ++i) {
            const double a = 2 * kPi * i / (n + 1);
            const GLPoint pin(R * std::cos(a), R * std::sin(a));
            const GLPoint contact = r.RotorPoint(a);
            EXPECT_NEAR(contact.Distance2D(pin), Rr, 1e-6) << "pin " << i;
            const double h = 1e-6;
            const GLPoint tangent = r.RotorPoint(a + h) - r.RotorPoint(a - h);
            const GLPoint radial = contact - pin;
            EXPECT_NEAR(
                (tangent.x * radial.x + tangent.y * radial.y) / tangent.Distance2D(GLPoint()) / Rr,
                0.0, 1e-6)
                << "pin " << i << " tangent at its contact";
            double nearest = 1e9;
            for (const GLPoint& p : profile) nearest = std::min(nearest, p.Distance2D(pin));
            EXPECT_GE(nearest, Rr - 1e-6) << "pin " << i << " clear of the rotor";
        }
        const size_t m = profile.size();
        for (size_t a = 0; a < m; ++a)
            for (size_t b = a + 2; b < m; ++b) {
                if (a == 0 && b == m - 1) continue;
                ASSERT_FALSE(SegmentsCross(profile[a], profile[(a + 1) % m], profile[b],
                                           profile[(b + 1) % m]))
                    << a << " " << b;
            }
    }
}

TEST(CycloidalReducer, ProfileSkipsSamplesWithinTheMinimumStep)
{
    std::vector<GLPoint> samples;
    for (int i = 0; i < 8; ++i) samples.emplace_back(0.15 * i, 0.0);
    const std::vector<GLPoint> kept = CCycloidalReducer::ThinProfile(samples, 0.2);
    std::vector<double> xs;
    for (const GLPoint& p : kept) xs.push_back(p.x);
    // Steps of 0.15: every second sample, the last one too near, closed at the first.
    const std::vector<double> want{0.0, 0.3, 0.6, 0.9, 0.0};
    ASSERT_EQ(xs.size(), want.size());
    for (size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], want[i], 1e-12) << i;

    const CCycloidalReducer r = Reducer(ReducerInputs{});
    const std::vector<GLPoint> profile = r.Parts(0.2)[0].profile;
    EXPECT_LT(profile.size(), 5u * 500 + 2);
    for (size_t i = 1; i + 1 < profile.size(); ++i)
        ASSERT_GT(profile[i].Distance2D(profile[i - 1]), 0.2) << i;
}

TEST(CycloidalReducer, SimulationTicksBySpeed)
{
    struct Case {
        double speed, perTick;
    } cases[] = {{0, 0.0}, {20, 0.06}, {100, 0.3}};
    for (const Case& c : cases) {
        // The accumulator is shared and keeps what it held: measure steadily.
        for (int i = 0; i < 3; ++i) CCycloidalReducer::Tick(c.speed);
        double turned = 0;
        for (int i = 0; i < 10; ++i) turned += CCycloidalReducer::Tick(c.speed);
        EXPECT_NEAR(turned / 10, c.perTick, 1e-12) << c.speed;
    }
}

}  // namespace
