// The resampling of whole gear outlines walks the outline once; it must give
// point for point what the walk that inserts and removes in place gives.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "main/gears/tests/GearPairTestFixture.h"
#include "main/gears/tests/PlainResample.h"

using namespace gearpairtest;
using plainresample::ResampleInPlace;

namespace {

// The generator's whole-gear outline before resampling: the one-tooth outline
// turned round the gear tooth by tooth, as the generator turns it.
CArray<GLPoint> Replicated(const CArray<GLPoint>& tooth, int z)
{
    CArray<GLPoint> out;
    const double step = 360.0 / z;
    // The angle is summed tooth by tooth and not taken as t * step: the outlines are compared bit
    // for bit, and with a step such as 0.36 the two ways round differently.
    double angle = 0.0;
    for (int t = 0; t < z; ++t, angle += step) {
        // This shortened pi has to stay as it is. One with more digits shifts the turned points by
        // about 2e-10 of a half turn's angle, which the bitwise comparison reports.
        const double a = angle * 3.1415926538 / 180.0;
        const double c = std::cos(a), s = std::sin(a);
        for (int i = 0; i < tooth.GetSize(); ++i) {
            const GLPoint& p = tooth[i];
            out.Add(GLPoint(p.x * c - p.y * s, p.x * s + p.y * c, p.z, p.w));
        }
    }
    return out;
}

// Compares bytes, not values, so a NaN matches the same NaN and 0.0 differs from -0.0. With == the
// "NaN point" outline could not pass and the "signed zeros" one would lose its point.
bool SamePoint(const GLPoint& a, const GLPoint& b)
{
    return std::memcmp(&a.x, &b.x, sizeof(double)) == 0 &&
           std::memcmp(&a.y, &b.y, sizeof(double)) == 0 &&
           std::memcmp(&a.z, &b.z, sizeof(double)) == 0 &&
           std::memcmp(&a.w, &b.w, sizeof(double)) == 0;
}

// The sizes are asserted first so that want[i] stays in range. A failed ASSERT leaves only this
// helper, so a calling loop still goes on to its next case.
void ExpectSameOutline(const CArray<GLPoint>& got, const CArray<GLPoint>& want)
{
    ASSERT_EQ(got.GetSize(), want.GetSize());
    for (int i = 0; i < got.GetSize(); ++i)
        ASSERT_TRUE(SamePoint(got[i], want[i]))
            << i << ": " << got[i].x << "," << got[i].y << " vs " << want[i].x << "," << want[i].y;
}

GearSpec Spec(double teeth, double module)
{
    GearSpec s;
    s.teeth = teeth;
    s.module = module;
    return s;
}

}  // namespace

// One gear to outline and resample, with the partner it is generated against. The swap flag is set
// here for the gears with fewer teeth than their partner, as Pair::Generate does for the pinion.
struct WholeGearCase {
    const char* name;
    GearSpec gear, partner;
    bool swap;
    double fillet;
};

// GoogleTest finds this by the argument's type, so it has to stay in the same namespace as the
// struct; otherwise a failure prints the parameter as raw bytes.
void PrintTo(const WholeGearCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<WholeGearCase> WholeGearCases()
{
    GearSpec ring = Spec(120, 1);
    ring.planetary = true;
    GearSpec helical = Spec(100, 1.5);
    helical.kind = 1;
    // GearSpec takes the helix in radians, so 20 degrees goes in as about 0.349.
    helical.helix = Rad(20.0);
    GearSpec cycloidWheel = Spec(96, 1);
    cycloidWheel.form = 1;
    GearSpec cycloidPinion = Spec(8, 1);
    cycloidPinion.form = 1;
    GearSpec bigCycloid = Spec(1000, 0.5);
    bigCycloid.form = 1;
    return {
        {"Spur20", Spec(20, 2), Spec(100, 2), true, 0.0},
        {"Spur20Fillet", Spec(20, 2), Spec(100, 2), true, 0.76},
        {"Spur100", Spec(100, 2), Spec(20, 2), false, 0.0},
        {"Spur1000", Spec(1000, 0.5), Spec(20, 0.5), false, 0.0},
        {"Internal120", ring, Spec(30, 1), false, 0.0},
        {"Helical100", helical, Spec(25, 1.5), false, 0.0},
        {"CycloidWheel96", cycloidWheel, cycloidPinion, false, 0.0},
        {"CycloidPinion8", cycloidPinion, cycloidWheel, true, 0.0},
        {"CycloidWheel1000", bigCycloid, cycloidPinion, false, 0.0},
    };
}

// One test per gear: the in-place reference walk is slow on the 1000-tooth
// outlines, and separate tests run side by side.
class WholeGearResample : public ::testing::TestWithParam<WholeGearCase> {};

TEST_P(WholeGearResample, OutlineMatchesTheInPlaceWalk)
{
    const WholeGearCase& c = GetParam();
    // Set before the gears are filled and generated; the scope puts the old unit flag back even
    // when an assertion leaves the test early.
    MetricScope metric(1);
    auto gear = MakeGear(c.gear);
    auto partner = MakeGear(c.partner);
    CGearPair gen;
    gen.m_FilletRadius = c.fillet;
    gen.m_bSwap = c.swap;
    gen.GenerateGear(gear.get(), partner.get());
    gen.BuildToothProfile();
    // The copy has to be taken between the two generator calls. Here the gear's outline still
    // holds a single tooth; ReplicateTeeth then replaces it with the whole resampled gear.
    CArray<GLPoint> want = Replicated(f::Outline(gear.get()), static_cast<int>(c.gear.teeth));
    // Fifty steps a tooth: 1000 for the 20-tooth gear, 50000 for the 1000-tooth ones.
    ResampleInPlace(want, c.gear.teeth * 50.0);

    gen.ReplicateTeeth();
    ExpectSameOutline(f::Outline(gear.get()), want);
}

INSTANTIATE_TEST_SUITE_P(GearPairResample, WholeGearResample, ::testing::ValuesIn(WholeGearCases()),
                         [](const ::testing::TestParamInfo<WholeGearCase>& info) {
                             // The name becomes part of the test's name, so case names must be
                             // unique and made of letters and digits, without spaces.
                             return std::string(info.param.name);
                         });

TEST(GearPairResample, EdgeCasesOfTheWalkMatchTheInPlaceWalk)
{
    // Wrapping round the end (the last point's successor is the first), a
    // removal at index 0, the index limit of the walk and tiny outlines.
    struct Case {
        const char* name;
        CArray<GLPoint> points;
        double steps;
    };
    // Points on a circle whose radius wobbles in a fixed pattern from -6 to +6 times the jitter.
    // For i = 1, 7919 % 13 is 2, so a jitter of 0.05 gives 10 - 0.2 = 9.8. The product fits an int
    // for the 30000 points used here.
    auto polygon = [](int n, double r, double jitter) {
        CArray<GLPoint> p;
        for (int i = 0; i < n; ++i) {
            const double a = 6.283185307179586 * i / n;
            const double rr = r + jitter * ((i * 7919) % 13 - 6);
            // Each point gets its own z and w, so a result with the right x and y but the wrong
            // neighbour's other values still shows up as a difference.
            p.Add(GLPoint(rr * std::cos(a), rr * std::sin(a), 0.25 * i, i));
        }
        return p;
    };
    CArray<GLPoint> two;
    two.Add(GLPoint(0, 0, 0, 0));
    two.Add(GLPoint(1, 0, 0, 0));
    // Six points in one place give edges of no length; their w from 0 to 5 tells which of them is
    // kept.
    CArray<GLPoint> dupes;
    for (int i = 0; i < 6; ++i) dupes.Add(GLPoint(0, 0, 0, i));
    dupes.Add(GLPoint(10, 0, 0, 0));
    dupes.Add(GLPoint(10, 10, 0, 0));
    // The last point's successor is the first and runs on in its direction: the
    // walk removes the first point and ends.
    CArray<GLPoint> wrap;
    for (const auto& [x, y] :
         {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}, {0.0, 10.0}, {-0.5, 0.0}})
        wrap.Add(GLPoint(x, y, 0, 0));
    // The wrapping case must stay first: the checks after the loop read cases[0].
    Case cases[] = {
        {"first point removed by wrapping round", wrap, 4},
        {"dense circle merged", polygon(400, 10, 0), 7},
        {"sparse circle split", polygon(7, 10, 0), 300},
        {"jittered", polygon(300, 10, 0.05), 123},
        {"past the index limit", polygon(30000, 100, 0.001), 40000},
        {"split past the index limit", polygon(100, 100, 0), 30000},
        {"two points", two, 3},
        {"two points merged", two, 0.5},
        {"repeated points", dupes, 11},
        {"repeated points merged", dupes, 2},
    };
    // Taken by reference, because the resampled points written into the case are read again after
    // the loop.
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        CArray<GLPoint> want = c.points;
        ResampleInPlace(want, c.steps);
        CPointArrayPair pair;
        pair.ResampleClosedPolyline(c.points, c.steps);
        ExpectSameOutline(c.points, want);
        // The walk works on the outline passed in and must leave the object's own points empty.
        EXPECT_EQ(pair.m_aPoints.GetSize(), 0);
    }
    // Five points went in and (0, 0) was removed, so the old second point (10, 0) is now at index
    // 0 and (-0.5, 0) at index 3.
    ASSERT_EQ(cases[0].points.GetSize(), 4);
    EXPECT_EQ(cases[0].points[0].x, 10.0);
    EXPECT_EQ(cases[0].points[3].x, -0.5);
}

TEST(GearPairResample, TurnsNearTheLimitAndAtTheCutMatchTheInPlaceWalk)
{
    // Dense walks whose turns sit at the 0.25 rad limit and whose directions
    // swing across the negative x axis, where the two atan2 values jump by a
    // full turn; signed zeros, a NaN point and huge and tiny coordinates too.
    struct Case {
        const char* name;
        double heading;  // start direction
        // Radians added to the heading before each step, so the values are the angles between
        // successive edges.
        std::vector<double> turns;
        double scale;
    };
    const double kNear[] = {0.0, 1e-15, -1e-15, 1e-10, -1e-10, 1e-8, -1e-8};
    std::vector<double> atLimit, atCut, mixed;
    // Each offset is used on both signs of the limit, so the heading swings out by a quarter
    // radian and comes back. With 1e-8 the turns are 0.25000001 and -0.24999999, one just beyond
    // the limit and one just within it.
    for (double e : kNear) {
        atLimit.push_back(0.25 + e);
        atLimit.push_back(-0.25 + e);
        atCut.push_back(e);
        atCut.push_back(-e);
    }
    // The multiples run from -5 to 5, so turns reach 0.3 either way: 4 * 0.06 = 0.24 stays under
    // the limit and 5 * 0.06 goes over it. For k = 1 the turn is -0.06 + 1e-15.
    for (int k = 0; k < 60; ++k) mixed.push_back(((k * 37) % 11 - 5) * 0.06 + kNear[k % 7]);
    // Even squared, the two extreme scales stay within a double's range: about 1e300 and 1e-240.
    Case cases[] = {
        {"turns at the limit", 0.3, atLimit, 1.0},
        {"turns at the limit, leftwards", 3.1, atLimit, 1.0},
        {"straight along the cut", 3.141592653589793, atCut, 1.0},
        {"wiggle across the cut", 3.141592653589793, mixed, 1.0},
        {"wiggle across the positive axis", 0.0, mixed, 1.0},
        {"huge", 1.0, mixed, 1e150},
        {"tiny", 1.0, mixed, 1e-120},
    };
    auto walk = [](const Case& c) {
        CArray<GLPoint> p;
        double x = 0.0, y = 0.0, h = c.heading;
        p.Add(GLPoint(0, 0, 0, 0));
        for (int rep = 0; rep < 3; ++rep) {
            for (double t : c.turns) {
                h += t;
                x += c.scale * std::cos(h);
                y += c.scale * std::sin(h);
                p.Add(GLPoint(x, y, 0, rep));
            }
        }
        // The last point lies about 56.6 step lengths from the end of the walk, which puts long
        // closing edges beside the short ones.
        p.Add(GLPoint(x + c.scale * 40, y - c.scale * 40, 0, 0));
        return p;
    };
    CArray<GLPoint> zeros;
    // The first four points are equal in value but not in bits. Further on, the step from (-2,
    // 0.0) to (-3, -0.0) has a y difference of -0.0, so atan2 gives -pi where the step before it
    // gave +pi, though the line is straight.
    for (const auto& [x, y] : {std::pair{0.0, 0.0},
                               {-0.0, 0.0},
                               {-0.0, -0.0},
                               {0.0, -0.0},
                               {-1.0, -0.0},
                               {-2.0, 0.0},
                               {-3.0, -0.0},
                               {-3.0, 5.0}})
        zeros.Add(GLPoint(x, y, 0, 0));
    CArray<GLPoint> nan = zeros;
    // Set between finite points, so the edges on both sides of it are NaN and comparisons with
    // them come out false.
    nan.InsertAt(3, GLPoint(std::nan(""), 0, 0, 0));
    std::vector<std::pair<const char*, CArray<GLPoint>>> outlines;
    for (const Case& c : cases) outlines.emplace_back(c.name, walk(c));
    outlines.emplace_back("signed zeros", zeros);
    outlines.emplace_back("NaN point", nan);
    for (auto& [name, points] : outlines) {
        for (double steps : {20.0, 60.0, 200.0}) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(steps));
            // Both walks change what they are given, so each gets a copy and the next step count
            // starts from the same points.
            CArray<GLPoint> want = points;
            ResampleInPlace(want, steps);
            CArray<GLPoint> got = points;
            CPointArrayPair pair;
            pair.ResampleClosedPolyline(got, steps);
            ExpectSameOutline(got, want);
        }
    }
}
