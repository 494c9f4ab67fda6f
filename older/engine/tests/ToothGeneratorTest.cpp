// Teeth cut on a pitch curve by a rolling reference wheel: a circle gives a
// regular involute gear, the search and chain rules, the refusals and the
// cancel, the three tool forms' inside tests and the preview wheels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "older/engine/Services.h"
#include "older/engine/ToothGenerator.h"
#include "older/engine/tests/ToothFormCheck.h"

namespace {

constexpr double kPi = 3.141592653589793;

// Progress as the frame sees it; the user answers Yes to "Quit Operation?"
// at the given report.
struct ScriptedProgress : tessarina::Services {
    ScriptedProgress() { tessarina::SetServices(this); }
    ~ScriptedProgress() override { tessarina::SetServices(nullptr); }
    void ReportProgress(int done, int total) override
    {
        reports.push_back({done, total});
        if (cancelAt >= 0 && static_cast<int>(reports.size()) >= cancelAt) cancelled = true;
    }
    bool IsCancelRequested() override { return cancelled; }
    std::vector<std::pair<int, int>> reports;
    int cancelAt = -1;
    bool cancelled = false;
};

CArray<GLPoint> Circle(double r, int n)
{
    // A negative count runs clockwise.
    CArray<GLPoint> c;
    const int m = std::abs(n);
    for (int i = 0; i < m; ++i) {
        const double a = 2 * kPi * i / n;
        c.Add(GLPoint(r * std::cos(a), r * std::sin(a)));
    }
    return c;
}

double Inv(double a)
{
    return std::tan(a) - a;
}

// Polar angles, in 0 .. 2 pi, where the closed outline crosses the radius
// outward (up) and inward (down), in walking order.
void Crossings(const CArray<GLPoint>& l, double r, std::vector<double>& up,
               std::vector<double>& down)
{
    const int n = l.GetSize();
    for (int i = 0; i < n; ++i) {
        const GLPoint& a = l[i];
        const GLPoint& b = l[(i + 1) % n];
        const double ra = Radius(a), rb = Radius(b);
        if ((ra < r) == (rb < r)) continue;
        const double t = (r - ra) / (rb - ra);
        double ang = std::atan2(a.y + (b.y - a.y) * t, a.x + (b.x - a.x) * t);
        if (ang < 0) ang += 2 * kPi;
        (ra < r ? up : down).push_back(ang);
    }
}

bool InsideOutline(const CArray<GLPoint>& l, double x, double y)
{
    bool in = false;
    const int n = l.GetSize();
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const GLPoint &a = l[i], &b = l[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

// The angular widths of the outline's material along the circle of radius
// rho, whichever way the outline runs.
std::vector<double> InsideRuns(const CArray<GLPoint>& l, double rho)
{
    const int steps = 7200;
    const double da = 2 * kPi / steps;
    std::vector<bool> in(steps);
    for (int k = 0; k < steps; ++k)
        in[k] = InsideOutline(l, rho * std::cos(k * da), rho * std::sin(k * da));
    int start = 0;
    while (start < steps && in[start]) ++start;
    std::vector<double> runs;
    int len = 0;
    for (int k = 1; k <= steps; ++k) {
        if (in[(start + k) % steps]) {
            ++len;
        } else if (len) {
            runs.push_back(len * da);
            len = 0;
        }
    }
    return runs;
}

class Generator : public ::testing::Test {
protected:
    ScriptedProgress progress;
    ToothGenerator gen;
};

TEST_F(Generator, SetupGivesTheToothSystemInMillimetresOrInches)
{
    gen.Setup(2.0, 20.0, 20, 0.0, true);
    EXPECT_DOUBLE_EQ(gen.m_pitchDiameter, 40.0);
    EXPECT_NEAR(gen.m_circularPitch, 2 * 3.1415926538, 1e-12);
    EXPECT_NEAR(gen.m_addendum, 0.3183 * gen.m_circularPitch, 1e-12);
    EXPECT_NEAR(gen.m_rootDiameter, 40 - 2 * 0.3683 * gen.m_circularPitch, 1e-12);
    EXPECT_NEAR(gen.m_baseDiameter, 40 * std::cos(20 * kPi / 180), 1e-8);
    EXPECT_NEAR(gen.m_tipRadius, 20 + gen.m_addendum, 1e-12);
    EXPECT_EQ(gen.m_curveKind, 0);

    gen.m_curveKind = 3;
    gen.Setup(10.0, 14.5, 30, 0.0, false);  // diametral pitch 10: 3 in pitch diameter
    EXPECT_EQ(gen.m_curveKind, 0);
    EXPECT_NEAR(gen.m_module, 2.54, 1e-12);
    EXPECT_NEAR(gen.m_pitchDiameter, 3.0, 1e-12);
    EXPECT_NEAR(gen.m_addendum, 0.3183 * kPi / 10, 1e-8);
}

// A circle whose circumference holds the part's teeth at the wheel's circular
// pitch: the cut is the involute gear of the same tooth system.
class RegularGear : public Generator, public ::testing::WithParamInterface<bool> {};

TEST_P(RegularGear, CircleWithMatchingCircumferenceCutsTheInvoluteGear)
{
    gen.Setup(2.0, 20.0, 20, 0.0, true);
    const int N = 30;
    const double R = N * 2.0 / 2;  // circumference N * pi * m
    // Counter-clockwise, or clockwise with the wheel turned to the outside.
    const bool reverse = GetParam();
    CArray<GLPoint> curve = Circle(R, reverse ? -720 : 720);
    CArray<GLPoint> out;
    ASSERT_TRUE(gen.Generate(N, 0.0, &curve, reverse, &out));
    ASSERT_GT(out.GetSize(), 100);
    ASSERT_TRUE(AllFinite(out));

    std::vector<double> up, down;
    Crossings(out, R, up, down);
    ASSERT_EQ(up.size(), static_cast<size_t>(N));
    ASSERT_EQ(down.size(), static_cast<size_t>(N));
    std::sort(up.begin(), up.end());
    for (int i = 1; i < N; ++i) EXPECT_NEAR(up[i] - up[i - 1], 2 * kPi / N, 0.01) << "tooth " << i;

    // Tooth thickness against the involute: half a pitch on the pitch circle,
    // and the involute's narrowing higher up.
    const double alpha = 20 * kPi / 180, rb = R * std::cos(alpha);
    for (double rho : {R, R + 1.0}) {
        const std::vector<double> runs = InsideRuns(out, rho);
        ASSERT_EQ(runs.size(), static_cast<size_t>(N)) << "radius " << rho;
        const double expected = kPi / N + 2 * Inv(alpha) - 2 * Inv(std::acos(rb / rho));
        for (size_t i = 0; i < runs.size(); ++i)
            EXPECT_NEAR(runs[i], expected, 0.012) << "radius " << rho << " tooth " << i;
    }
    double rMax = 0, rMin = 1e9;
    for (int i = 0; i < out.GetSize(); ++i) {
        rMax = std::max(rMax, Radius(out[i]));
        rMin = std::min(rMin, Radius(out[i]));
    }
    EXPECT_NEAR(rMax, R + gen.m_addendum, 0.1);
    EXPECT_NEAR(rMin, R - gen.m_addendum, 0.15) << "the wheel's tip reaches one addendum in";
    EXPECT_EQ(progress.reports.back(), std::make_pair(0, 1));
}

INSTANTIATE_TEST_SUITE_P(BothWays, RegularGear, ::testing::Bool());

TEST_F(Generator, RollAngleStartsAtThePhase)
{
    gen.Setup(2.0, 20.0, 20, 0.0, true);
    CArray<GLPoint> curve = Circle(30, 60);
    struct Case {
        double phase;
        bool reverse;
        double roll;
    } cases[] = {{0.0, false, 0.0}, {0.5, false, kPi / 20}, {0.5, true, -kPi / 20}};
    for (const Case& c : cases) {
        gen.m_curve = &curve;
        gen.m_pointCount = curve.GetSize();
        gen.m_phase = c.phase;
        gen.m_reverse = c.reverse;
        ASSERT_TRUE(gen.BuildRollingPath());
        EXPECT_NEAR(gen.m_records[0].m_rollAngle, c.roll, 1e-9) << c.phase;
        // The wheel sits on the outside of a counter-clockwise curve.
        const double side = c.reverse ? -1 : 1;
        EXPECT_NEAR(gen.m_records[0].m_centre.x, 30 + side * 20, 1e-9);
        EXPECT_NEAR(gen.m_records[1].m_rollAngle - gen.m_records[0].m_rollAngle,
                    side * 2 * curve[1].Distance(curve[0]) / 40, 1e-12);
    }
}

TEST_F(Generator, CurveKindThreeRunsSixtyPassesWithHalfTheSearchStep)
{
    gen.Setup(2.0, 20.0, 20, 0.0, true);
    CArray<GLPoint> curve = Circle(30, 1200);
    for (int kind : {0, 3}) {
        gen.m_curveKind = kind;
        progress.reports.clear();
        progress.cancelled = false;
        progress.cancelAt = 1200 + 2;  // the first pass's report
        CArray<GLPoint> out;
        EXPECT_FALSE(gen.Generate(10, 0.0, &curve, false, &out));
        EXPECT_EQ(gen.m_passes, kind == 3 ? 60 : 40);
        EXPECT_EQ(progress.reports[1201], std::make_pair(0, kind == 3 ? 60 : 40));
        gen.RunPass(0);
        EXPECT_EQ(gen.m_window, 120);
        EXPECT_EQ(gen.m_step, kind == 3 ? 3 : 6);
    }
}

TEST_F(Generator, ChainEndsWhereTheNextCrossingIsFarBeyondTheAverageStep)
{
    gen.m_passes = 40;
    struct Case {
        double farDistance;
        int points;
    } cases[] = {{110.0, 25}, {50.0, 26}, {1200.0, 25}};
    for (const Case& c : cases) {
        for (int i = 0; i < 25; ++i) gen.m_keys[0].Add(keys{{}, {}, GLPoint(10.0 + i, -0.001)});
        gen.m_keys[1].Add(keys{{}, {}, GLPoint(34.0 + c.farDistance, 0.0)});
        CArray<GLPoint> out;
        out.Add(GLPoint(1, 1));
        gen.m_output = &out;
        gen.ChainOutput();
        ASSERT_EQ(out.GetSize(), c.points) << c.farDistance;
        EXPECT_DOUBLE_EQ(out[0].x, 10.0);
        gen.m_keys[0].RemoveAll();
        gen.m_keys[1].RemoveAll();
    }
    // The start is the first crossing just below the x axis: passes whose
    // first crossing lies above it are not starts.
    gen.m_keys[0].Add(keys{{}, {}, GLPoint(5, -3)});
    gen.m_keys[2].Add(keys{{}, {}, GLPoint(5, -1)});
    gen.m_keys[3].Add(keys{{}, {}, GLPoint(5, 0.5)});
    CArray<GLPoint> out;
    gen.m_output = &out;
    gen.ChainOutput();
    ASSERT_EQ(out.GetSize(), 3);
    EXPECT_DOUBLE_EQ(out[0].y, -1);
    EXPECT_DOUBLE_EQ(out[1].y, 0.5);
}

TEST_F(Generator, RefusalsCancelAndNoCrossingKeepTheOutputAsTheyShould)
{
    gen.Setup(2.0, 20.0, 20, 0.0, true);
    CArray<GLPoint> empty, curve = Circle(30, 300);
    CArray<GLPoint> out;
    out.Add(GLPoint(7, 7));
    // An empty curve, and an emptied "Teeth" edit.
    EXPECT_FALSE(gen.Generate(30, 0.0, &empty, false, &out));
    EXPECT_FALSE(gen.Generate(0, 0.0, &curve, false, &out));
    EXPECT_FALSE(gen.Generate(-2, 0.0, &curve, false, &out));
    ASSERT_EQ(out.GetSize(), 1);
    EXPECT_EQ(out[0], GLPoint(7, 7));
    EXPECT_TRUE(progress.reports.empty());

    for (int at : {5, 300 + 3}) {  // on the rolling path, in the passes
        progress.reports.clear();
        progress.cancelled = false;
        progress.cancelAt = at;
        EXPECT_FALSE(gen.Generate(30, 0.0, &curve, false, &out)) << at;
        ASSERT_EQ(out.GetSize(), 1);
        EXPECT_EQ(out[0], GLPoint(7, 7));
        EXPECT_EQ(progress.reports.back(), std::make_pair(0, 1)) << "the bar goes back";
    }

    progress.cancelAt = -1;
    progress.cancelled = false;
    gen.m_toolForm = 7;  // no such form: nothing cuts
    EXPECT_TRUE(gen.Generate(30, 0.0, &curve, false, &out));
    EXPECT_EQ(out.GetSize(), 0);
}

TEST_F(Generator, ToolFormsTellInsideFromOutside)
{
    gen.Setup(2.0, 20.0, 20, 0.0, true);  // pitch radius 20, tip 22, root 17.7
    const double p = kPi / 20;
    struct Case {
        int form;
        double rho, phi;
        bool inside;
    } cases[] = {
        {0, 23.0, 0.0, false},
        {0, 17.0, 0.5, true},
        {0, 20.0, 0.05, true},
        {0, 20.0, 0.1, false},
        {0, 20.0, 2 * kPi - 0.05, true},  // tooth 0 wraps past 2 pi
        {0, 21.5, 0.05, false},
        {0, 21.5, 0.02, true},
        {0, 18.5, p, false},
        {1, 21.0, 0.0, true},
        {1, 21.0, p, false},
        {1, 19.0, 2 * p, true},
        {1, 19.0, p, false},
        {1, 18.0, p, true},
        {1, 22.0, 0.0, false},
        {1, 21.0, 2 * kPi - 0.01, true},
        {2, 19.0, 0.05, true},
        {2, 19.0, 0.2, false},
        {2, 21.0, 0.2, true},
        {2, 23.0, 0.0, false},
        {2, 17.0, p, true},
    };
    for (const Case& c : cases) {
        GLPoint contact(-1, -1);
        double pen = -5;
        const bool in = c.form == 0   ? gen.InsideForm0(c.rho, c.phi, contact, pen)
                        : c.form == 1 ? gen.InsideForm1(c.rho, c.phi, contact, pen)
                                      : gen.InsideForm2(c.rho, c.phi, contact, pen);
        EXPECT_EQ(in, c.inside) << "form " << c.form << " at " << c.rho << ", " << c.phi;
    }
    // The contact is the nearer flank at the sample's radius; the penetration
    // its angular distance.
    GLPoint contact;
    double pen = 0;
    ASSERT_TRUE(gen.InsideForm0(20.0, 0.05, contact, pen));
    EXPECT_NEAR(Radius(contact), 20.0, 1e-9);
    EXPECT_NEAR(std::atan2(contact.y, contact.x), kPi / 40, 1e-9);
    EXPECT_NEAR(pen, kPi / 40 - 0.05, 1e-9);
    ASSERT_TRUE(gen.InsideForm1(21.0, 0.02, contact, pen));
    EXPECT_NEAR(Radius(contact), 21.0, 1e-9);
    const double r = std::tan(kPi / 40) * 20;
    EXPECT_NEAR(contact.Distance2D(GLPoint(20, 0)), r, 1e-9) << "on the tooth circle";
    EXPECT_GT(contact.y, 0) << "the crossing on the sample's side";
}

TEST_F(Generator, PreviewWheelsHaveTheirPointsAndRadii)
{
    gen.Setup(2.0, 20.0, 20, 0.0, true);
    CArray<GLPoint> w0, w1, w2;
    gen.BuildWheelForm0(w0);
    gen.BuildRoundToothWheel(w1);
    gen.BuildWheelForm2(w2);
    EXPECT_EQ(w0.GetSize(), 41 * 20 * 2);
    EXPECT_EQ(w2.GetSize(), 41 * 20 * 2);
    EXPECT_EQ(w1.GetSize(), 20 * 2 * 315);
    auto range = [](const CArray<GLPoint>& l, double& lo, double& hi) {
        lo = 1e9, hi = 0;
        for (int i = 0; i < l.GetSize(); ++i) {
            lo = std::min(lo, Radius(l[i]));
            hi = std::max(hi, Radius(l[i]));
        }
    };
    double lo, hi;
    range(w0, lo, hi);
    EXPECT_NEAR(lo, gen.m_rootDiameter / 2, 1e-9);
    EXPECT_NEAR(hi, gen.m_tipRadius, 1e-9);
    range(w2, lo, hi);
    EXPECT_NEAR(lo, gen.m_rootDiameter / 2, 1e-9);
    EXPECT_NEAR(hi, gen.m_tipRadius, 1e-9);
    const double r = std::tan(3.1415926538 / 40) * 20;
    range(w1, lo, hi);
    EXPECT_NEAR(lo, 20 - r, 1e-4);
    EXPECT_NEAR(hi, 20 + r, 1e-4);
    // Tooth 0's flanks at the pitch circle, half a tooth either side.
    EXPECT_NEAR(std::atan2(w0[0].y, w0[0].x), -std::atan2(w0[1].y, w0[1].x), 1e-12);
}

}  // namespace
