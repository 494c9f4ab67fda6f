// Teeth cut along a pitch curve by the rolled rack cutter: spacing, module
// correction, partial gears, cutter heights and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "main/gears/FunctionalFields.h"
#include "main/gears/FunctionalToothing.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/MechanismServices.h"

namespace {

namespace gf = tessarin::gearfields;
namespace fn = tessarin::functional;

// About 2e-10 above pi. The partial wheel test compares m_EndAngle for equality with kTwoPi - 1,
// so these digits must agree with those the cutter uses.
constexpr double kPi = 3.1415926538;
constexpr double kTwoPi = 6.2831853076;

// A function-local static lets the message callback below do without a capture; since it outlives
// each test, SetUp has to empty it.
std::vector<CString>& Messages()
{
    static std::vector<CString> m;
    return m;
}

class FunctionalToothingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Messages().clear();
        GetMechanismServices().ShowMessage = [](const CString& t, COLORREF) {
            Messages().push_back(t);
        };
        g_bMetric = 1;
    }
    // The services object outlives the fixture, so the callback is taken out again rather than
    // left to collect messages from other tests.
    void TearDown() override { GetMechanismServices().ShowMessage = nullptr; }

    // A gear of N teeth, module 3, on a circular pitch curve of radius r.
    static std::unique_ptr<C3DObject> Gear(double r, double teeth = 18.0)
    {
        // Module 3 and 18 teeth fit a radius of 27 exactly. With a different radius the cutter has
        // to correct the module, which the tests use on purpose.
        auto o = std::make_unique<C3DObject>();
        o->m_Type = 31;
        gf::Teeth(o.get()) = teeth;
        gf::Module(o.get()) = 3.0;
        gf::PressureAngle(o.get()) = 20.0;
        gf::HeightFactor(o.get()) = 1.0;
        gf::ToothWidthFactor(o.get()) = 0.52;
        fn::Order(o.get()) = 1.0;
        // Two samples of equal radius, at 0 and at pi, are enough to describe a circle.
        o->m_PitchCurve.m_Samples.SetSize(2);
        o->m_PitchCurve.m_Samples[0] = {0.0, r};
        o->m_PitchCurve.m_Samples[1] = {kPi, r};
        o->m_PitchCurve.Rebuild();
        return o;
    }
    static double Radius(const GLPoint& p) { return std::hypot(p.x, p.y); }

    CFunctionalToothing tooth;
};

// A radius of 30 does not suit 18 teeth of module 3, so the module must grow to 60 / 18 = 3.333, a
// factor of 1.111. The half pitch is pi x 30 / 18 = 5.236.
TEST_F(FunctionalToothingTest, CircleGetsEvenlySpacedSpacesAndTheModuleThatFits)
{
    const double R = 30.0, N = 18.0;
    auto o = Gear(R, N);
    int reported = 0;
    tooth.m_OnSpaceCut = [&](int done, int count) {
        // Progress must count 1, 2, 3 up to 18 without a gap or a repeat.
        EXPECT_EQ(done, ++reported);
        EXPECT_EQ(count, 18);
    };
    tooth.ToothObject(o.get(), 0.0);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(reported, 18);
    const double hp = kPi * R / N;
    EXPECT_NEAR(tooth.m_HalfPitch, hp, 1e-3);  // the length leaves out the last step
    EXPECT_NEAR(tooth.m_ModuleFactor, 2.0 * R / (3.0 * N), 1e-4);
    const double m = gf::Module(o.get());
    EXPECT_NEAR(m, 2.0 * R / N, 1e-3);
    EXPECT_NEAR(gf::DiametralPitch(o.get()), 25.4 / m, 1e-12);
    // Two positions per tooth, one half pitch apart, so 36 for 18 teeth.
    ASSERT_EQ(tooth.m_Positions.GetSize(), 36);
    // The walk measures chords, which fall a little short of the arc.
    for (int i = 0; i < 36; ++i) EXPECT_NEAR(tooth.m_Positions[i], i * hp / R, 2e-3) << i;

    // Between root and tip; one deepest point per space, at the space centres.
    const CArray<GLPoint>& out = o->m_Outline;
    ASSERT_GT(out.GetSize(), 18 * 10);
    std::vector<int> deep(18, 0);
    for (int i = 0; i < out.GetSize(); ++i) {
        const double r = Radius(out[i]);
        EXPECT_GT(r, R - 1.25 * m - 0.01);
        EXPECT_LT(r, R + 0.98 * 1.05 * m + 0.01);
        // Only points near the bottom of a space, which lies 1.25 m below the pitch circle, are
        // assigned to a space.
        if (r < R - 1.2 * m) {
            double a = std::atan2(out[i].y, out[i].x);
            if (a < 0.0) a += kTwoPi;
            // Spaces are 2 hp / R = 20 degrees apart. A point at 359 degrees rounds to 18, and the
            // modulo brings it back to space 0.
            const int k = static_cast<int>(std::lround(a / (2.0 * hp / R))) % 18;
            // The remainder keeps a point just below a full turn close to space 0 instead of a
            // whole turn away. The limit is a quarter of the spacing, 5 degrees.
            EXPECT_NEAR(std::remainder(a - k * 2.0 * hp / R, kTwoPi), 0.0, 0.5 * hp / R);
            ++deep[k];
        }
    }
    for (int k = 0; k < 18; ++k) EXPECT_GT(deep[k], 0) << k;
    EXPECT_NEAR(gf::Addendum(o.get()), 1.05 * m, 1e-12);
}

TEST_F(FunctionalToothingTest, PartialWheelStopsShortAndClosesAtTipLevel)
{
    const double R = 27.0;
    auto o = Gear(R);
    fn::PartialTurn(o.get()) = 1.0;
    tooth.ToothObject(o.get(), 0.0);
    // One radian of the turn stays without teeth, leaving 5.283 rad. The 18 teeth share that arc,
    // so the half pitch is 27 x 5.283 / 36 = 3.962.
    const double end = kTwoPi - 1.0;
    EXPECT_EQ(tooth.m_EndAngle, end);
    const double hp = tooth.m_HalfPitch;
    EXPECT_NEAR(hp, R * end / 18.0 / 2.0, 1e-3);
    // The uncovered turn leaves room for two half pitches: one more position.
    ASSERT_EQ(tooth.m_Positions.GetSize(), 37);
    EXPECT_NEAR(tooth.m_Positions[35], 35.0 * hp / R, 2e-3);
    const double m = gf::Module(o.get());
    int arc = 0;
    for (int i = 0; i < o->m_Outline.GetSize(); ++i) {
        const GLPoint& p = o->m_Outline[i];
        double a = std::atan2(p.y, p.x);
        if (a < 0.0) a += kTwoPi;
        // Beyond the extra space and its half teeth on either side.
        if (a > end + 2.2 * hp / R && a < kTwoPi - 0.1) {
            EXPECT_NEAR(Radius(p), R + 0.98 * 1.05 * m, 0.02) << a;
            ++arc;
        }
    }
    // Without this count the radius check above would pass even if no point fell into the window.
    EXPECT_GT(arc, 10);
}

TEST_F(FunctionalToothingTest, CutterHeightsFollowStubShiftAndInternalFlag)
{
    struct Case {
        double stub, shift;
        BYTE internal;
        double tip, root;  // in modules, below and above the pitch line
    };
    // A stub factor of 0.8 shortens the tip of the external cutter from 1.25 to 1.0 modules and
    // leaves the other side at 1.05. For an internal gear the two heights change places and the
    // stub factor has no effect.
    for (const Case& c : {Case{1.0, 0.0, 0, 1.25, 1.05}, Case{0.8, 0.0, 0, 1.0, 1.05},
                          Case{1.0, 0.0, 1, 1.05, 1.25}, Case{0.8, 0.0, 1, 1.05, 1.25},
                          Case{1.0, 0.2, 0, 1.25, 1.05}}) {
        // Packs the case into one number: 10.8 is the internal gear with stub 0.8, 21 the one with
        // shift 0.2.
        SCOPED_TRACE(c.stub + 10 * c.internal + 100 * c.shift);
        auto o = Gear(27.0);
        gf::HeightFactor(o.get()) = c.stub;
        gf::Shift(o.get()) = c.shift;
        gf::Planetary(o.get()) = c.internal;
        // Only the templates are built here, without cutting, so the target has to be set by hand
        // first.
        tooth.m_pTarget = o.get();
        tooth.BuildCutterTemplates();
        ASSERT_EQ(tooth.m_Cutter.GetSize(), 7);
        const double m = 3.0;
        // With shift 0.2 and module 3 the full cutter's tip lies at -3.75 + 0.6 = -3.15, and that
        // of the half cutters at -3.75 - 0.6 = -4.35.
        EXPECT_NEAR(tooth.m_Cutter[1].y, -c.tip * m + c.shift * m, 1e-12);
        EXPECT_NEAR(tooth.m_Cutter[0].y, c.root * m + c.shift * m, 1e-12);
        // The addendum stored in the gear follows the internal flag alone: 3.75 or 3.15, whatever
        // the stub factor or shift.
        EXPECT_NEAR(gf::Addendum(o.get()), c.internal ? 1.25 * m : 1.05 * m, 1e-12);
        // The half cutters take the shift the other way round.
        EXPECT_NEAR(tooth.m_LeftCutter[2].y, -c.tip * m - c.shift * m, 1e-12);
        EXPECT_NEAR(tooth.m_RightCutter[5].y, c.root * m - c.shift * m, 1e-12);
        EXPECT_EQ(tooth.m_LeftCutter[3].y, tooth.m_RightCutter[3].y);
        // The cutter's half thickness on its pitch line is w x a quarter pitch x 2.
        const double t = std::tan(20.0 * kPi / 180.0);
        const double d = 0.52 * 2.0 * m * 0.78539816345;
        // The flank widens by tan 20 per unit of height. At 3.15 above the pitch line that adds
        // 1.147 to the half thickness of 2.450.
        EXPECT_NEAR(tooth.m_Cutter[3].x, d + t * c.root * m, 1e-12);
        // The last point repeats the first, which closes the contour.
        EXPECT_EQ(tooth.m_Cutter[6].x, tooth.m_Cutter[0].x);
        EXPECT_EQ(tooth.m_Cutter[6].y, tooth.m_Cutter[0].y);
    }
}

TEST_F(FunctionalToothingTest, PinionPositionsRunUpToPi)
{
    const double R = 27.0;
    auto o = Gear(R);
    // The flag reverses the direction of the walk; the gear is otherwise the same as a wheel.
    fn::PinionFlag(o.get()) = 1;
    tooth.ToothObject(o.get(), 0.0);
    const CArray<double>& pos = tooth.m_Positions;
    ASSERT_EQ(pos.GetSize(), 36);
    const double hp = tooth.m_HalfPitch;
    // Walked backwards from pi and then reversed: ascending, pi last.
    EXPECT_NEAR(pos[35], kPi, 1e-9);
    // Differences are taken modulo a turn, so a jump of 2 pi between two neighbours does not count
    // as an uneven step.
    for (int i = 0; i < 35; ++i)
        EXPECT_NEAR(std::remainder(pos[i + 1] - pos[i], kTwoPi), hp / R, 1e-4) << i;
    EXPECT_GT(o->m_Outline.GetSize(), 100);
}

TEST_F(FunctionalToothingTest, RefusesWhatCannotBeToothed)
{
    struct Case {
        const char* what;
        int samples;
        double teeth, order;
        double x0;
        double partial;
    };
    for (const Case& c : {Case{"emptied curve", 0, 18, 1, 0, 0}, Case{"one sample", 1, 18, 1, 0, 0},
                          Case{"no teeth", 2, 0, 1, 0, 0}, Case{"order 0", 2, 18, 0, 0, 0},
                          Case{"no position", 2, 18, 1, 500.0, 0.01}}) {
        SCOPED_TRACE(c.what);
        Messages().clear();
        auto o = Gear(27.0, c.teeth);
        o->m_PitchCurve.m_Samples.SetSize(c.samples);
        o->m_PitchCurve.Rebuild();
        fn::Order(o.get()) = c.order;
        fn::PartialTurn(o.get()) = c.partial;
        // A marker point: whether it survives shows if a refusal came before or after the old
        // outline was dropped.
        o->m_Outline.Add(GLPoint(1, 2, 0, 0));
        tooth.ToothObject(o.get(), c.x0);
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0], CString("Toothing Failure."));
        // The first four cases are refused with outline and module untouched. In the last the
        // curve is fit for cutting but the start offset of 500 leaves no position, and by then the
        // outline has already been emptied.
        if (c.x0 == 0.0) {
            ASSERT_EQ(o->m_Outline.GetSize(), 1);  // kept as it was
            EXPECT_EQ(gf::Module(o.get()), 3.0);
        } else {
            EXPECT_EQ(o->m_Outline.GetSize(), 0);
        }
    }
}

}  // namespace
