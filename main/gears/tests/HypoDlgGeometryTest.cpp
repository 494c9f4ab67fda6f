// The cage gear geometry on the module's working objects, without a window:
// the cage's sizes and pins, the spur's teeth as the envelope of the pins, the
// ring variants, missing teeth and the resampled outline.
#include <algorithm>
#include <cmath>
#include <vector>

#include "main/gears/DecorateFields.h"
#include "main/gears/tests/HypoFixture.h"
#include "platform/core/ProfileSettings.h"

namespace gf = tessarin::gearfields;
namespace df = tessarin::decofields;
using hypotest::Angle;
using hypotest::HypoTest;
using hypotest::kTwoPi;
using hypotest::Radius;

namespace {

// Every place a pin centre takes relative to the spur while the pair turns:
// the path of one pin from its gap outwards, both ways, turned onto every
// tooth. Derived from the rolling pitch circles, not from the module.
std::vector<GLPoint> PinPath(double rs, double rc, int teeth, bool ringCage, bool ringSpur,
                             double reach)
{
    std::vector<GLPoint> one;
    for (int sign : {1, -1}) {
        for (double t = 0; t < 3.0; t += 0.001) {
            GLPoint w;
            if (ringCage || ringSpur) {
                // One inside the other, both turning the same way.
                const double b = rs - rc;
                w = GLPoint(b * std::cos(t) + rc * std::cos(-b / rc * t),
                            b * std::sin(t) + rc * std::sin(-b / rc * t));
            } else {
                const double a = rs + rc;
                w = GLPoint(a * std::cos(t) - rc * std::cos(a / rc * t),
                            a * std::sin(t) - rc * std::sin(a / rc * t));
            }
            // Beyond the teeth the pin can touch nothing.
            if (ringSpur ? Radius(w) < rs - reach : Radius(w) > rs + reach) break;
            one.emplace_back(w.x, sign * w.y);
        }
    }
    std::vector<GLPoint> all;
    for (int k = 0; k < teeth; ++k) {
        const double a = k * kTwoPi / teeth;
        for (const GLPoint& p : one)
            all.emplace_back(p.x * std::cos(a) - p.y * std::sin(a),
                             p.x * std::sin(a) + p.y * std::cos(a));
    }
    return all;
}

// The smallest and largest distance of the outline's points from the pin
// path: a point nearer than the pin radius is cut by a pin, a point farther is
// material no pin ever touches.
std::pair<double, double> DistanceRange(const CArray<GLPoint>& outline,
                                        const std::vector<GLPoint>& path)
{
    double lo = 1e300, hi = 0;
    for (int i = 0; i < outline.GetSize(); ++i) {
        double best = 1e300;
        for (const GLPoint& w : path)
            best = std::min(best, std::hypot(outline[i].x - w.x, outline[i].y - w.y));
        lo = std::min(lo, best);
        hi = std::max(hi, best);
    }
    return {lo, hi};
}

// Resampled to 50 even steps a tooth; the resampler keeps the corners (tips,
// the ends of the root arcs) on top of those.
void ExpectResampled(const CArray<GLPoint>& out, int teeth)
{
    const int n = out.GetSize();
    ASSERT_GE(n, 50 * teeth);
    EXPECT_LE(n, 56 * teeth);
    double length = 0;
    for (int i = 0; i < n; ++i)
        length += std::hypot(out[(i + 1) % n].x - out[i].x, out[(i + 1) % n].y - out[i].y);
    const double step = length / (50 * teeth);
    for (int i = 0; i < n; ++i)
        ASSERT_LT(std::hypot(out[(i + 1) % n].x - out[i].x, out[(i + 1) % n].y - out[i].y),
                  step * 1.15)
            << "after point " << i;
}

}  // namespace

TEST_F(HypoTest, CageSizesForModuleFiveAndTwelvePins)
{
    const double tan20 = std::tan(20 * 3.1415926538 / 180);
    const double cos20 = std::cos(20 * 3.1415926538 / 180);
    struct Case {
        BYTE metric;
        double rim;
        double u;
    } cases[] = {{1, 10, 1.0}, {1, 20, 1.0}, {0, 10, 25.4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "metric " << int(c.metric) << " rim " << c.rim);
        g_bMetric = c.metric;
        deco.rimRatio = c.rim;
        CHypoDlg dlg;
        dlg.BuildCage(GLPoint(5.0, 12.0, 20.0, 0.1));
        C3DObject* cage = dlg.m_pCage;
        EXPECT_DOUBLE_EQ(gf::DiametralPitch(cage), 5.08);
        EXPECT_DOUBLE_EQ(gf::Module(cage), 5.0);
        EXPECT_DOUBLE_EQ(gf::Teeth(cage), 12);
        EXPECT_NEAR(gf::Addendum(cage), 5 / c.u, 1e-12);
        EXPECT_NEAR(gf::Clearance(cage), 2.75 / c.u, 1e-12);
        EXPECT_NEAR(gf::CircularPitch(cage), 15.707963269 / c.u, 1e-9);
        EXPECT_NEAR(gf::ToothThickness(cage), (10 * tan20 + 7.8539816345) / c.u, 1e-9);
        EXPECT_NEAR(gf::Dedendum(cage), 5.25 / c.u, 1e-12);
        EXPECT_NEAR(gf::PitchRadius(cage), 30 / c.u, 1e-12);
        EXPECT_NEAR(gf::BaseRadius(cage), 30 * cos20 / c.u, 1e-9);
        EXPECT_NEAR(gf::RootRadius(cage), 24.75 / c.u, 1e-12);
        const double outside = 35 * (1 + c.rim / 100) / c.u;
        EXPECT_NEAR(gf::TipRadius(cage), outside, 1e-12);
        EXPECT_NEAR(cage->m_ToothAngle, kTwoPi / 12, 1e-9);
        // Twelve pin centres on the pitch circle, the disc of the outside radius round them.
        ASSERT_EQ(cage->m_ExtraPoints.GetSize(), 12);
        for (int i = 0; i < 12; ++i) {
            EXPECT_NEAR(Radius(cage->m_ExtraPoints[i]), 30 / c.u, 1e-9);
            EXPECT_NEAR(Angle(cage->m_ExtraPoints[i]), i * kTwoPi / 12, 1e-6);
        }
        ASSERT_EQ(cage->m_Outline.GetSize(), 629);
        for (int i = 0; i < 629; i += 50) EXPECT_NEAR(Radius(cage->m_Outline[i]), outside, 1e-9);
    }
    g_bMetric = 1;
    CHypoDlg ring;
    ring.m_CageRing = 1;
    ring.BuildCage(GLPoint(5.0, 12.0, 20.0, 4.0));
    EXPECT_EQ(ring.m_pCage->m_Outline.GetSize(), 0) << "a ring cage has no disc";
    EXPECT_EQ(ring.m_pCage->m_ExtraPoints.GetSize(), 12);
}

TEST_F(HypoTest, PinsAreLimitedToEightyPercentOfTheirSpacingOnAtLeastThreePins)
{
    struct Case {
        double typed;  // pins asked for
        double built;
        double pin;  // diameter asked for
        double kept;
    } cases[] = {
        {12, 12, 20, 30 * kTwoPi / 12 * 0.8},
        {12, 12, 5, 5},
        // Two pins build three, and the limit is that of three.
        {2, 3, 20, 7.5 * kTwoPi / 3 * 0.8},
        {-4, 3, 20, 7.5 * kTwoPi / 3 * 0.8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.typed << " pins of " << c.pin);
        CHypoDlg dlg;
        dlg.m_PinDiameter = c.pin;
        dlg.BuildCage(GLPoint(5.0, c.typed, 20.0, c.pin));
        EXPECT_DOUBLE_EQ(gf::Teeth(dlg.m_pCage), c.built);
        EXPECT_EQ(dlg.m_pCage->m_ExtraPoints.GetSize(), static_cast<int>(c.built));
        EXPECT_NEAR(dlg.m_pCage->m_PinDiameter, c.kept, 1e-9);
        EXPECT_NEAR(dlg.m_PinDiameter, c.kept, 1e-9);
    }

    // Through the regeneration: the spur's gaps, the pin holes and the stored setting.
    const double limit = 30 * kTwoPi / 12 * 0.8;
    {
        CHypoDlg dlg;
        dlg.m_PinDiameter = 20;
        dlg.Regenerate();
        EXPECT_NEAR(dlg.m_pCage->m_PinDiameter, limit, 1e-9);
        EXPECT_NEAR(gf::RootRadius(dlg.m_pSpur), 40 - limit / 2, 1e-9);
        double lowest = 1e300;
        for (int i = 0; i < dlg.m_pSpur->m_Outline.GetSize(); ++i)
            lowest = std::min(lowest, Radius(dlg.m_pSpur->m_Outline[i]));
        EXPECT_NEAR(lowest, 40 - limit / 2, 0.05);
    }
    EXPECT_NEAR(g_ProfileSettings.GetDouble("HypoPinM", 0), limit, 1e-4);
}

TEST_F(HypoTest, SpurFlanksAreTheEnvelopeOfThePins)
{
    struct Case {
        double cageTeeth, spurTeeth;
        int cageRing;
        int backlash;  // radio index
        double factor;
    } cases[] = {
        {12, 16, 0, 0, 1.0}, {20, 9, 0, 0, 1.0},   {12, 16, 0, 4, 1.1},
        {24, 16, 1, 0, 1.0}, {24, 16, 1, 2, 1.02},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.cageTeeth << " pins, " << c.spurTeeth << " teeth, ring cage "
                     << c.cageRing << ", backlash " << c.factor);
        CHypoDlg dlg;
        dlg.m_CageTeeth = c.cageTeeth;
        dlg.m_SpurTeeth = c.spurTeeth;
        dlg.m_CageRing = c.cageRing;
        dlg.m_BacklashChoice = c.backlash;
        dlg.m_PinDiameter = 5;
        dlg.Regenerate();
        const double rs = 2.5 * c.spurTeeth, rc = 2.5 * c.cageTeeth;
        ASSERT_DOUBLE_EQ(gf::PitchRadius(dlg.m_pSpur), rs);
        const CArray<GLPoint>& out = dlg.m_pSpur->m_Outline;
        ASSERT_GT(out.GetSize(), 0);
        const double rb = 2.5 * c.factor;
        const auto path = PinPath(rs, rc, static_cast<int>(c.spurTeeth), c.cageRing, false,
                                  gf::TipRadius(dlg.m_pSpur) - rs + rb);
        const auto [lo, hi] = DistanceRange(out, path);
        EXPECT_GT(lo, rb * 0.98) << "a pin cuts into a tooth";
        EXPECT_LT(hi, rb * 1.02) << "material no pin touches";
        // The cage's holes keep the pin's own size whatever the backlash.
        const CArray<GLPoint>& hole =
            *dlg.m_pCage->m_Contours.GetPolyline(df::SpokeCount(*dlg.m_pCage) - 1);
        ASSERT_EQ(hole.GetSize(), 629);
        const GLPoint centre = dlg.m_pCage->m_ExtraPoints[dlg.m_pCage->m_ExtraPoints.GetSize() - 1];
        EXPECT_NEAR(std::hypot(hole[100].x - centre.x, hole[100].y - centre.y), 2.5, 1e-9);
        EXPECT_DOUBLE_EQ(dlg.m_pCage->m_PinDiameter, 5);
        // The spur meshes beside the cage, or inside the ring.
        EXPECT_DOUBLE_EQ(dlg.m_pSpur->m_Position.x, c.cageRing ? rc - rs : rc + rs);
    }
}

TEST_F(HypoTest, RingSpurAroundTheCageOrAnExternalOneWhenTheCageDoesNotFit)
{
    CHypoDlg dlg;
    Open(dlg);
    dlg.SetDlgItemText(1030, "8");
    dlg.SetDlgItemText(1031, "30");
    dlg.CheckDlgButton(1073, 1);
    dlg.UserClick(1023);
    C3DObject* spur = dlg.m_pSpur;
    EXPECT_EQ(gf::Planetary(spur), 1);
    EXPECT_EQ(Said("No Rhythmics in Planetaries"), 1);
    const double rs = 75, rc = 20;
    EXPECT_DOUBLE_EQ(spur->m_Position.x, rc - rs);
    // The ring's teeth are its first contour, the ring itself its outline.
    const CArray<GLPoint>& teeth = *spur->m_Contours.GetPolyline(0);
    ExpectResampled(teeth, 30);
    double lo = 1e300, hi = 0;
    for (int i = 0; i < teeth.GetSize(); ++i) {
        lo = std::min(lo, Radius(teeth[i]));
        hi = std::max(hi, Radius(teeth[i]));
    }
    {
        const auto path = PinPath(rs, rc, 30, false, true, rs - lo + 3);
        const auto [plo, phi] = DistanceRange(teeth, path);
        EXPECT_GT(plo, 2.5 * 0.98) << "a pin cuts into a tooth";
        EXPECT_LT(phi, 2.5 * 1.02) << "material no pin touches";
    }
    EXPECT_LT(lo, rs) << "tips inside the pitch circle";
    EXPECT_NEAR(hi, rs + 2.5, 0.05) << "gaps reach out by the pin radius";
    ASSERT_GT(spur->m_Outline.GetSize(), 0);
    EXPECT_GT(Radius(spur->m_Outline[0]), hi);

    // A ring no larger than the cage (the count rule keeps the module from
    // asking for one) gives way to an external spur.
    dlg.SetDlgItemText(1030, "20");
    dlg.SetDlgItemText(1031, "16");
    dlg.UserClick(1023);
    dlg.m_SpurRing = 1;
    gf::Planetary(spur) = 1;
    roundtest::Overlay().clear();
    dlg.m_pCage->m_Contours.RemoveAll();
    dlg.GenerateSpurTeeth();
    EXPECT_EQ(Said("Cage too large to fit in Spur."), 1);
    EXPECT_EQ(dlg.m_SpurRing, 0);
    EXPECT_EQ(dlg.Control(1073).check, 0);
    EXPECT_EQ(gf::Planetary(dlg.m_pSpur), 0);
    EXPECT_DOUBLE_EQ(dlg.m_pSpur->m_Position.x, 50 + 40);
    ExpectResampled(dlg.m_pSpur->m_Outline, 16);
}

TEST_F(HypoTest, ToothMaskKeepsTheChosenTeethAndCutsTheRestToTheClearance)
{
    struct Case {
        double teeth;
        DWORD mask;
        std::vector<int> present;
    } cases[] = {
        {12, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {12, 1u << 5, {5}},
        {12, (1u << 2) | (1u << 3), {2, 3}},
        // Teeth 3 and 35 share a bit.
        {40, 1u << 3, {3, 35}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.teeth << " teeth, mask " << c.mask);
        CHypoDlg dlg;
        dlg.m_SpurTeeth = c.teeth;
        dlg.m_CageTeeth = 10;
        dlg.m_pSpur->m_ToothMask = c.mask;
        dlg.Regenerate();
        C3DObject* spur = dlg.m_pSpur;
        const CArray<GLPoint>& out = spur->m_Outline;
        const int n = static_cast<int>(c.teeth);
        ExpectResampled(out, n);
        const double theta = kTwoPi / n;
        const double clear = gf::ToothThickness(spur);
        const double tip = gf::TipRadius(spur);
        const double root = gf::RootRadius(spur);
        ASSERT_LT(clear, tip);
        ASSERT_GT(clear, root + 0.5);
        // By sector: the highest point of each tooth and the lowest of each gap.
        std::vector<double> top(n, 0), gapLow(n, 1e300);
        for (int i = 0; i < out.GetSize(); ++i) {
            const double a = Angle(out[i]);
            const double r = Radius(out[i]);
            const int tooth = static_cast<int>(a / theta) % n;
            top[tooth] = std::max(top[tooth], r);
            const int gap = static_cast<int>(std::lround(a / theta)) % n;
            if (std::fabs(a - std::lround(a / theta) * theta) < theta / 10)
                gapLow[gap] = std::min(gapLow[gap], r);
        }
        for (int l = 0; l < n; ++l) {
            SCOPED_TRACE(testing::Message() << "tooth " << l);
            const bool present = std::count(c.present.begin(), c.present.end(), l) > 0;
            const bool before = std::count(c.present.begin(), c.present.end(), (l + n - 1) % n);
            if (present)
                EXPECT_NEAR(top[l], tip, 0.05);
            else
                EXPECT_NEAR(top[l], clear, 1e-6);
            // A gap stays cut beside a present tooth; between two missing ones it closes.
            if (present || before)
                EXPECT_NEAR(gapLow[l], root, 0.05);
            else
                EXPECT_NEAR(gapLow[l], clear, 1e-6);
        }
    }
}
