// The cords' surfaces: heights between crossings, the width modulation along
// a cord, and how many quads a path of points gives.
#include <gtest/gtest.h>

#include <cmath>

#include "companion/generators/Pocket.h"

namespace {

constexpr double kRootTwo = 1.4142135;

// A straight cord of points 0.5 apart along x from 0 to 10, its two control
// points at the ends; a cell size that makes the base width the width setting.
class ZarnCelticRibbons : public testing::Test {
protected:
    void SetUp() override
    {
        m_pocket.cellSize = kRootTwo;
        Settings(0.5, 20.0, 0.0, false);
    }
    void Settings(double width, double frequency, double amplitude, bool asymmetric)
    {
        CTile& t = m_pocket.tile;
        t.m_CordThickness.assign(10, width);
        t.m_CordModFrequency.assign(10, frequency);
        t.m_CordModAmplitude.assign(10, amplitude);
        t.m_CordAsymmetric.assign(10, asymmetric);
        t.m_CordRemoved.assign(10, false);
    }
    static CordPiece Straight(int profile, bool overStart, bool overEnd, int crossing = -1)
    {
        CordPiece c;
        c.profile = profile;
        std::vector<GLPoint> seg;
        for (int i = 0; i <= 20; ++i) seg.emplace_back(0.5 * i, 0.0);
        CordControlPoint a, b;
        a.position = seg.front();
        b.position = seg.back();
        a.over = overStart;
        b.over = overEnd;
        a.crossingSlot = b.crossingSlot = crossing;
        c.controlPoints = {a, b};
        c.segments = {seg};
        return c;
    }
    // Ring i of a surface whose path has no skipped point: the cross-section
    // at path point i with its height added.
    std::vector<GLPoint> Ring(const std::vector<GLPoint>& s, size_t n, size_t i) const
    {
        std::vector<GLPoint> ring;
        const size_t steps = s.size() / (4 * n);
        for (size_t m = 0; m < n; ++m)
            ring.push_back(i < steps ? s[4 * n * i + 4 * m] : s[4 * n * (i - 1) + 4 * m + 3]);
        return ring;
    }
    static double MeanZ(const std::vector<GLPoint>& ring)
    {
        double z = 0;
        for (const GLPoint& p : ring) z += p.z;
        return z / static_cast<double>(ring.size());
    }

    CPocket m_pocket;
};

TEST_F(ZarnCelticRibbons, OverThenUnderRampsBetweenFlatEnds)
{
    // Crossing slot 0 is 0.5 wide: flat for a quarter unit at each end.
    m_pocket.cordRecords = {Straight(0, true, false, 0)};
    m_pocket.BuildRibbons();
    const std::vector<GLPoint>& s = m_pocket.cordSurfaces[0];
    const size_t n = m_pocket.tile.m_Profiles[0].outline.size();
    ASSERT_EQ(s.size(), 4 * n * 20);
    const double C = 0.5 * m_pocket.tile.m_Profiles[0].height;
    const double lo = 0.5 * kRootTwo / 1.41421352 / 2.0, hi = 10.0 - lo;
    for (size_t i = 0; i <= 20; ++i) {
        const double x = 0.5 * static_cast<double>(i);
        SCOPED_TRACE(x);
        double want = C / 2;
        if (x >= hi)
            want = -C / 2;
        else if (x > lo)
            want = C / 2 - C * (std::sin((x - lo) / (hi - lo) * M_PI - M_PI / 2) + 1) / 2;
        EXPECT_NEAR(MeanZ(Ring(s, n, i)), want, 1e-6);
    }
    EXPECT_NEAR(MeanZ(Ring(s, n, 10)), 0.0, 1e-6) << "half way down at the middle";

    // Both ends over: flat on top all along.
    m_pocket.cordRecords = {Straight(0, true, true, 0)};
    m_pocket.BuildRibbons();
    for (size_t i = 0; i <= 20; ++i)
        EXPECT_NEAR(MeanZ(Ring(m_pocket.cordSurfaces[0], n, i)), C / 2, 1e-6) << i;
}

TEST_F(ZarnCelticRibbons, WidthFollowsTheModulation)
{
    // The open cord's length counts its way back to the start: 20, so a
    // frequency of 2 gives a wavelength of 10, the path's own length.
    struct Case {
        const char* what;
        double frequency, amplitude;
        bool asymmetric;
        double widths[5];  // at 0, 2.5, 5, 5.5 and 10 along, as fractions of the base width
    } cases[] = {
        {"amplitude 0", 2, 0, false, {1, 1, 1, 1, 1}},
        {"frequency 0", 0, 0.5, false, {1, 1, 1, 1, 1}},
        {"symmetric", 2, 0.5, false, {1, 0.75, 0.5, 0.5 + 0.5 * 0.0245, 1}},
        {"asymmetric", 2, 0.5, true, {1, 0.75, 0.5, 1 - 0.5 * 0.0245, 1}},
    };
    const size_t at[5] = {0, 5, 10, 11, 20};
    const size_t n = m_pocket.tile.m_Profiles[0].outline.size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settings(0.5, c.frequency, c.amplitude, c.asymmetric);
        m_pocket.cordRecords = {Straight(0, true, true)};
        m_pocket.BuildRibbons();
        for (int k = 0; k < 5; ++k) {
            const std::vector<GLPoint> ring = Ring(m_pocket.cordSurfaces[0], n, at[k]);
            // Corners 0 and 3 of the thin ribbon lie across the cord.
            EXPECT_NEAR(ring[0].Distance2D(ring[3]), 0.5 * c.widths[k], 2e-3) << at[k];
        }
    }
}

TEST_F(ZarnCelticRibbons, QuadCountsAndCordsWithoutSurface)
{
    for (int profile = 0; profile < 6; ++profile) {
        m_pocket.cordRecords = {Straight(profile, false, false)};
        m_pocket.BuildRibbons();
        const size_t n = m_pocket.tile.m_Profiles[profile].outline.size();
        EXPECT_EQ(m_pocket.cordSurfaces[0].size(), 4 * n * 20) << "profile " << profile;
    }

    CordPiece tiny;
    tiny.segments = {{GLPoint(0, 0), GLPoint(0.004, 0), GLPoint(0.008, 0)}};
    tiny.controlPoints.resize(2);
    CordPiece removed = Straight(2, false, false);
    removed.slot = 1;
    m_pocket.tile.m_CordRemoved[1] = true;
    m_pocket.cordRecords = {tiny, removed, Straight(2, false, false)};
    m_pocket.BuildRibbons();
    ASSERT_EQ(m_pocket.cordSurfaces.size(), 3u) << "one list per cord, in order";
    EXPECT_TRUE(m_pocket.cordSurfaces[0].empty()) << "every point within 0.01";
    EXPECT_TRUE(m_pocket.cordSurfaces[1].empty()) << "removed";
    EXPECT_FALSE(m_pocket.cordSurfaces[2].empty());
}

TEST(ZarnCelticRibbonHelpers, RampSlopeAndLength)
{
    EXPECT_EQ(CPocket::PolylineLength({}), 0.0);
    EXPECT_DOUBLE_EQ(CPocket::PolylineLength({GLPoint(0, 0), GLPoint(3, 4), GLPoint(3, 0)}), 9.0);
    EXPECT_EQ(CPocket::SigmoidRamp(0.5, 1, 3, 2, 4), 2.0);
    EXPECT_EQ(CPocket::SigmoidRamp(3.5, 1, 3, 2, 4), 4.0);
    EXPECT_DOUBLE_EQ(CPocket::SigmoidRamp(2, 1, 3, 2, 4), 3.0);
    EXPECT_EQ(CPocket::SlopeAngle(1, 2, 0), 0.0);
    EXPECT_EQ(CPocket::SlopeAngle(1, 1, 5), 0.0);
    EXPECT_DOUBLE_EQ(CPocket::SlopeAngle(0, 1, 1), M_PI / 4);
    EXPECT_DOUBLE_EQ(CPocket::SlopeAngle(1, 0, 1), -M_PI / 4);
}

}  // namespace
