// The body decoration: bore, ring circle and the windows the nine spoke
// shapes leave, each window a contour the solid kernel accepts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "older/engine/Decorate.h"
#include "older/engine/PolygonClip.h"
#include "older/engine/Services.h"
#include "older/engine/tests/OutlineCheck.h"

namespace {

double Radius(const GLPoint& p)
{
    return std::hypot(p.x, p.y);
}

struct Ratios {
    Ratios(double leg = 10, double rim = 10, double boss = 10)
    {
        tessarina::g_legRatio = leg;
        tessarina::g_rimRatio = rim;
        tessarina::g_bossRatio = boss;
    }
    ~Ratios() { tessarina::g_legRatio = tessarina::g_rimRatio = tessarina::g_bossRatio = 10.0; }
};

struct StatusServices : tessarina::Services {
    StatusServices() { tessarina::SetServices(this); }
    ~StatusServices() override { tessarina::SetServices(nullptr); }
    void SetStatusText(const CString& text, bool alert) override
    {
        texts.push_back(std::string(text.GetString()) + (alert ? " alert" : ""));
    }
    void ReportProgress(int done, int total) override { progress.push_back({done, total}); }
    std::vector<std::string> texts;
    std::vector<std::pair<int, int>> progress;
};

void ExpectWindowsInAnnulus(const CDecorate& d, double inner, double outer)
{
    for (int i = 0; i < d.m_outlineCount; ++i) {
        SCOPED_TRACE(i);
        const CArray<GLPoint>& w = d.m_outlines[i];
        ASSERT_GE(w.GetSize(), 3);
        EXPECT_TRUE(PassesContourCheck(w));
        for (int k = 0; k < w.GetSize(); ++k) {
            EXPECT_GE(Radius(w[k]), inner - 0.02);  // chords of the 63-point boss
            EXPECT_LE(Radius(w[k]), outer + 1e-6);
        }
    }
}

}  // namespace

TEST(Decorate, BoreRingAndCache)
{
    Ratios ratios;
    CDecorate none;
    none.BuildOutlines(0, 0, false, 0, 50, 0);
    EXPECT_EQ(none.m_outlineCount, 0);
    EXPECT_TRUE(none.m_boreOutline.IsEmpty());

    CDecorate bore;
    bore.BuildOutlines(0, 0, false, 0, 50, 10);
    ASSERT_EQ(bore.m_boreOutline.GetSize(), 50);
    for (int i = 0; i < 50; ++i) EXPECT_NEAR(Radius(bore.m_boreOutline[i]), 5.0, 1e-12);
    EXPECT_EQ(bore.m_outlineCount, 0);

    CDecorate ring;
    ring.BuildOutlines(4, 0, true, 0, 50, 10);
    EXPECT_TRUE(ring.m_boreOutline.IsEmpty());
    EXPECT_EQ(ring.m_outlineCount, 0);
    ASSERT_EQ(ring.m_outlines[0].GetSize(), 126);
    for (int i = 0; i < 126; ++i) EXPECT_NEAR(Radius(ring.m_outlines[0][i]), 55.0, 1e-12);

    // The same settings again, or only another eccentricity: nothing rebuilt.
    CDecorate cached;
    cached.BuildOutlines(4, 0, false, 0, 50, 10);
    cached.m_boreOutline.Add(GLPoint(99, 99));
    cached.BuildOutlines(4, 0, false, 0, 50, 10);
    cached.m_eccentricity = 0.3;
    cached.BuildOutlines(4, 0, false, 0, 50, 10);
    EXPECT_EQ(cached.m_boreOutline.GetSize(), 51);
    tessarina::g_legRatio = 12;
    cached.BuildOutlines(4, 0, false, 0, 50, 10);
    EXPECT_EQ(cached.m_boreOutline.GetSize(), 50);
}

TEST(Decorate, StandardSpokesLeaveClosedWindows)
{
    Ratios ratios;
    StatusServices services;
    CDecorate d;
    d.BuildOutlines(4, 0, false, 0, 50, 10);
    ASSERT_EQ(d.m_outlineCount, 4);
    ExpectWindowsInAnnulus(d, 10.0, 45.0);
    for (int i = 0; i < 4; ++i) {
        const CArray<GLPoint>& w = d.m_outlines[i];
        int onRim = 0;
        for (int k = 0; k < w.GetSize(); ++k)
            if (std::fabs(Radius(w[k]) - 45.0) < 0.05) ++onRim;
        EXPECT_GE(onRim, 2) << i;
        // The window lies between two spokes (45 degrees off each), and
        // widens towards the rim as the spokes narrow.
        double inner = 1e9, innerSpan = 0, outerSpan = 0, cx = 0, cy = 0;
        for (int k = 0; k < w.GetSize(); ++k) {
            cx += w[k].x;
            cy += w[k].y;
        }
        const double middle = std::atan2(cy, cx);
        EXPECT_NEAR(std::fabs(std::remainder(middle - M_PI / 4, M_PI / 2)), 0.0, 0.03) << i;
        for (int k = 0; k < w.GetSize(); ++k) inner = std::min(inner, Radius(w[k]));
        for (int k = 0; k < w.GetSize(); ++k) {
            const double r = Radius(w[k]);
            const double off =
                std::fabs(std::remainder(std::atan2(w[k].y, w[k].x) - middle, 2 * M_PI));
            if (r < inner + 5) innerSpan = std::max(innerSpan, off);
            if (r > 40) outerSpan = std::max(outerSpan, off);
        }
        EXPECT_LT(innerSpan, outerSpan) << i;
        EXPECT_LT(outerSpan, M_PI / 4) << i;
    }
    ASSERT_FALSE(services.progress.empty());
    EXPECT_EQ(services.progress.back(), std::make_pair(0, 0));

    // One spoke leaves one C-shaped region: no windows, the count stays 1.
    CDecorate one;
    one.BuildOutlines(1, 0, false, 0, 50, 10);
    EXPECT_EQ(one.m_outlineCount, 1);
    for (const CArray<GLPoint>& w : one.m_outlines) EXPECT_TRUE(w.IsEmpty());
    EXPECT_EQ(one.m_boreOutline.GetSize(), 50);

    // A typed negative count is no spokes, not the whole web cut away.
    CDecorate negative;
    negative.BuildOutlines(-3, 0, false, 0, 50, 10);
    EXPECT_EQ(negative.m_outlineCount, 0);
    for (const CArray<GLPoint>& w : negative.m_outlines) EXPECT_TRUE(w.IsEmpty());
}

TEST(Decorate, NineSpokeTypes)
{
    Ratios ratios;
    struct Case {
        int type;
        int spokes;
        int windows;  // -1: any number above 0
    };
    const Case cases[] = {{0, 5, 5}, {1, 5, -1}, {2, 5, -1}, {3, 5, -1},  {4, 5, -1},
                          {5, 5, 5}, {6, 5, 5},  {7, 5, 5},  {8, 12, -1}, {42, 5, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CDecorate d;
        d.BuildOutlines(c.spokes, c.type, false, 0, 50, 10);
        if (c.windows >= 0)
            EXPECT_EQ(d.m_outlineCount, c.windows);
        else
            EXPECT_GT(d.m_outlineCount, 1);
        ExpectWindowsInAnnulus(d, 10.0 - 1e-6, 45.0);
    }

    // A small Boss Ratio: the spoke's inner end is held inside the boss, so
    // the windows still end on the boss arc.
    {
        Ratios small(10, 10, 2);
        CDecorate d;
        d.BuildOutlines(4, 0, false, 0, 50, 10);
        ASSERT_EQ(d.m_outlineCount, 4);
        ExpectWindowsInAnnulus(d, 6.0, 45.0);
    }

    // "Circle2" rings are about as large as the body: only arcs cross it.
    {
        CDecorate d;
        d.BuildOutlines(3, 2, false, 0, 50, 10);
        ASSERT_GT(d.m_outlineCount, 1);
        ExpectWindowsInAnnulus(d, 10.0, 45.0);
    }

    // The foam is the same for the same spoke count, another for another.
    CDecorate a, b, other;
    a.BuildOutlines(12, 8, false, 0, 50, 10);
    b.BuildOutlines(12, 8, false, 0, 50, 10);
    other.BuildOutlines(13, 8, false, 0, 50, 10);
    ASSERT_EQ(a.m_outlineCount, b.m_outlineCount);
    for (int i = 0; i < a.m_outlineCount; ++i) {
        ASSERT_EQ(a.m_outlines[i].GetSize(), b.m_outlines[i].GetSize());
        for (int k = 0; k < a.m_outlines[i].GetSize(); ++k)
            EXPECT_EQ(a.m_outlines[i][k], b.m_outlines[i][k]);
    }
    bool differs = a.m_foamCount != other.m_foamCount;
    for (int k = 0; k < std::min(a.m_foamCount, other.m_foamCount) && !differs; ++k)
        differs = a.m_foamCircles[k].m_centre != other.m_foamCircles[k].m_centre;
    EXPECT_TRUE(differs);
    CDecorate many;
    Ratios thin(1, 10, 10);
    many.BuildOutlines(200, 8, false, 0, 50, 10);
    EXPECT_LE(many.m_foamCount, 100);
    EXPECT_LE(many.m_outlineCount, 200);
}

TEST(Decorate, NonCircularRim)
{
    Ratios ratios;
    CDecorate d;
    d.m_pitchA = 20;
    d.m_order = 2;
    d.m_eccentricity = 0.2;
    d.m_toothAllowance = 1.0;
    // Typed from the formula: a (1 - e^2) n^2 / (e cos(n t) + sqrt(e^2 + (1 - e^2) n^2)).
    EXPECT_NEAR(d.PitchRadiusAt(2, 0.0, 20, 0.2), 20 * 0.96 * 4 / (0.2 + std::sqrt(0.04 + 3.84)),
                1e-12);
    d.m_asymmetric = 1;
    d.m_asymmetry = 1.5;
    // t = 1: phi = fmod(2 (2 pi - 1), 2 pi) = 2 pi - 2 = 4.2832 > pi / 1.5, so
    // psi = (2 pi - phi) 1.5 / 2 = 1.5.
    EXPECT_NEAR(d.PitchRadiusAt(2, 1.0, 20, 0.2),
                20 * 0.96 * 4 / (0.2 * std::cos(1.5) + std::sqrt(3.84 + 0.04)), 1e-6);
    d.m_asymmetric = 0;
    d.BuildOutlines(4, 0, false, 1, 30, 6);
    ASSERT_EQ(d.m_outlineCount, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(PassesContourCheck(d.m_outlines[i]));
        for (int k = 0; k < d.m_outlines[i].GetSize(); ++k) {
            const GLPoint& p = d.m_outlines[i][k];
            const double rim = d.PitchRadiusAt(2, std::atan2(p.y, p.x), 20, 0.2) - 3.0 - 1.5;
            EXPECT_LE(Radius(p), rim + 0.05);
        }
    }
    // "Curved" in non-circular mode is built as "Taper".
    CDecorate curved, taper;
    for (CDecorate* x : {&curved, &taper}) {
        x->m_pitchA = 20;
        x->m_order = 2;
        x->m_eccentricity = 0.2;
    }
    curved.BuildOutlines(4, 7, false, 1, 30, 6);
    taper.BuildOutlines(4, 6, false, 1, 30, 6);
    ASSERT_EQ(curved.m_outlineCount, taper.m_outlineCount);
    for (int i = 0; i < curved.m_outlineCount; ++i) {
        ASSERT_EQ(curved.m_outlines[i].GetSize(), taper.m_outlines[i].GetSize());
        for (int k = 0; k < curved.m_outlines[i].GetSize(); ++k)
            EXPECT_EQ(curved.m_outlines[i][k], taper.m_outlines[i][k]);
    }
}

// The clipper out of memory: the last build's outlines stay, the user sees
// the alert, and the program goes on.
TEST(Decorate, ClipperFailureKeepsTheLastOutlines)
{
    Ratios ratios;
    StatusServices services;
    CDecorate d;
    d.BuildOutlines(4, 0, false, 0, 50, 10);
    ASSERT_EQ(d.m_outlineCount, 4);
    const CArray<GLPoint> first = d.m_outlines[0];
    tessarina::SetClipAllocationBudget(20);
    d.BuildOutlines(6, 0, false, 0, 50, 10);
    tessarina::SetClipAllocationBudget(-1);
    EXPECT_EQ(d.m_outlineCount, 4);
    ASSERT_EQ(d.m_outlines[0].GetSize(), first.GetSize());
    EXPECT_EQ(d.m_boreOutline.GetSize(), 50);
    ASSERT_EQ(services.texts.size(), 1u);
    EXPECT_EQ(services.texts[0], "Solid Creation Failed. alert");
    // The same settings build once memory is back.
    d.BuildOutlines(6, 0, false, 0, 50, 10);
    EXPECT_EQ(d.m_outlineCount, 6);
}
