#include "companion/document/ConvertCurves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

#include "companion/document/CadContour.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "companion/document/tests/DocumentFixture.h"

namespace {

constexpr double kPi = 3.141592653589793;

CurveSettings g_settings;
std::vector<CString> g_messages;

// A document of our own, the view's curve settings under the test's control.
class ZarnConvertCurves : public testing::Test {
protected:
    void SetUp() override
    {
        g_settings = CurveSettings{};
        g_messages.clear();
        g_pPlumoDoc = &m_doc;
        m_doc.m_Drawing.ClearSearchDatabases();
        GetPlumoServices().CurveConversion = [] { return g_settings; };
        GetPlumoServices().ShowMessage = [](const CString& t) { g_messages.push_back(t); };
    }
    void TearDown() override
    {
        GetPlumoServices() = PlumoServices{};
        g_pPlumoDoc = nullptr;
        g_bPlumoMetric = true;
    }

    // Converts the run and returns the kinds of the one contour made (empty when none).
    std::vector<int> Convert(const std::vector<GLPoint>& run, bool closed)
    {
        const int before = m_doc.m_Drawing.GetContourCount();
        CConvertCurves cc;
        cc.SetPoints(run);
        cc.SetClosed(closed);
        cc.Convert(&m_doc.m_Drawing);
        EXPECT_LE(cc.m_Points.size(), 1u) << "the run is consumed";
        std::vector<int> kinds;
        if (m_doc.m_Drawing.GetContourCount() == before) return kinds;
        m_last = m_doc.m_Drawing.GetContour(m_doc.m_Drawing.GetContourCount() - 1);
        for (int i = 0; i < m_last->GetCount(); ++i) kinds.push_back(m_last->GetObject(i)->kind);
        return kinds;
    }

    CPlumoDoc m_doc;
    VCadContour* m_last = nullptr;
};

std::vector<GLPoint> ArcPoints(double cx, double cy, double r, double fromDeg, double toDeg,
                               double stepDeg)
{
    std::vector<GLPoint> pts;
    for (double a = fromDeg; a <= toDeg + 1e-9; a += stepDeg)
        pts.emplace_back(cx + r * std::cos(a * kPi / 180), cy + r * std::sin(a * kPi / 180));
    return pts;
}

TEST_F(ZarnConvertCurves, ClosedRectangleRestartsAtItsLongSide)
{
    // Loaded from four lines whose first side is a short one.
    VCadContour* rect = zarn_test::Polygon({{0, 0}, {2, 0}, {2, 10}, {0, 10}, {0, 0}});
    m_doc.m_Drawing.AddContour(rect, false);
    CConvertCurves cc;
    cc.LoadContour(rect);
    EXPECT_EQ(cc.m_bClosed, 1);
    EXPECT_EQ(cc.m_Points.size(), 8u);
    cc.Convert(&m_doc.m_Drawing);
    VCadContour* out = m_doc.m_Drawing.GetContour(1);
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->GetCount(), 4);
    const GLPoint corners[] = {{2, 10}, {0, 10}, {0, 0}, {2, 0}, {2, 10}};
    for (int i = 0; i < 4; ++i) {
        const VCadObject* e = out->GetObject(i);
        EXPECT_EQ(e->kind, VCadObject::line);
        EXPECT_EQ(e->GetFirstPoint(), corners[i]) << i;
        EXPECT_EQ(e->GetLastPoint(), corners[i + 1]) << i;
    }
    EXPECT_EQ(out->selection, 1);
    EXPECT_EQ(out->indexEntries.size(), 3u) << "filed in the contour index";
    EXPECT_EQ(m_doc.m_Drawing.m_bHasSelection, true);
}

TEST_F(ZarnConvertCurves, RunsBecomeTheRightElements)
{
    const auto quarter = ArcPoints(0, 0, 10, 0, 90, 3);
    const auto five = ArcPoints(0, 0, 10, 0, 15, 3);  // indices 0..5: too short for an arc
    struct Case {
        const char* what;
        std::vector<GLPoint> run;
        bool closed;
        BYTE arcs, beziers;
        std::vector<int> kinds;
    } cases[] = {
        {"two points", {{0, 0}, {3, 4}}, false, 1, 1, {2}},
        {"one point", {{1, 1}}, false, 1, 1, {}},
        {"one point repeated", {{1, 1}, {1, 1}, {1, 1}}, false, 1, 1, {}},
        {"quarter circle", quarter, false, 1, 1, {6}},
        {"quarter circle, flags off", quarter, false, 0, 0, std::vector<int>(30, 2)},
        {"six points on a circle", five, false, 1, 1, std::vector<int>(5, 2)},
    };
    for (const Case& c : cases) {
        g_settings.allowArcs = c.arcs;
        g_settings.allowBeziers = c.beziers;
        EXPECT_EQ(Convert(c.run, c.closed), c.kinds) << c.what;
    }
    // The arc runs from the first to the last point, counter-clockwise.
    g_settings = CurveSettings{};
    ASSERT_EQ(Convert(quarter, false), std::vector<int>{6});
    const VCadObject* arc = m_last->GetObject(0);
    EXPECT_NEAR(arc->arc.centre.x, 0.0, 1e-4);
    EXPECT_NEAR(arc->arc.radius, 10.0, 1e-4);
    EXPECT_TRUE(arc->arc.ccw);
    EXPECT_NEAR(arc->arc.sweep, kPi / 2, 1e-6);
    EXPECT_EQ(arc->GetLastPoint(), quarter.back());
}

TEST_F(ZarnConvertCurves, PendingPointsBeforeAnArc)
{
    // A tight angle tolerance keeps the smooth cubic below out of every circle
    // test while the exact arc still passes.
    g_settings.allowArcTol = 1e-4;
    for (int pending : {19, 20}) {
        std::vector<GLPoint> run;
        for (int i = 0; i < pending - 1; ++i) {
            const double t = 0.5 * i;
            run.emplace_back(-60.0 + 3.0 * t, -30.0 + 0.01 * t * t * t);
        }
        // The last pending point sits just outside the arc's start, off its tangent.
        run.emplace_back(0.0, -10.3);
        const auto arc = ArcPoints(0, 0, 10, -90, 0, 3);
        run.insert(run.end(), arc.begin(), arc.end());
        const std::vector<int> kinds = Convert(run, false);
        ASSERT_FALSE(kinds.empty()) << pending;
        EXPECT_EQ(kinds.back(), VCadObject::arcKind) << pending;
        const std::vector<int> before(kinds.begin(), kinds.end() - 1);
        const VCadObject* last = m_last->GetObject(m_last->GetCount() - 2);
        EXPECT_EQ(last->GetLastPoint(), arc.front()) << "the fitted run ends at the arc's start";
        if (pending == 19) {
            EXPECT_EQ(before, std::vector<int>(19, VCadObject::line));
        } else {
            EXPECT_NE(std::find(before.begin(), before.end(), VCadObject::bezier), before.end())
                << "20 pending points are fitted with Bezier curves";
            EXPECT_LT(before.size(), 20u);
        }
    }
}

TEST_F(ZarnConvertCurves, FullCircleIsOneCircleElement)
{
    std::vector<GLPoint> run = ArcPoints(5, 5, 8, 0, 357, 3);
    ASSERT_EQ(Convert(run, true), std::vector<int>{VCadObject::circle});
    const VCadObject* c = m_last->GetObject(0);
    EXPECT_NEAR(c->arc.centre.x, 5.0, 1e-4);
    EXPECT_NEAR(c->arc.centre.y, 5.0, 1e-4);
    EXPECT_NEAR(c->arc.radius, 8.0, 1e-4);
    EXPECT_DOUBLE_EQ(c->arc.sweep, 2 * kPi);
}

TEST_F(ZarnConvertCurves, ToleranceUnitsAndRepeatedPoints)
{
    g_settings.allowArcs = g_settings.allowBeziers = 0;
    // 0.0001 off the chord: below 0.001 / 5 mm, above 0.001 / 5 / 25.4 inch.
    const std::vector<GLPoint> bent{{0, 0}, {1, 0.0001}, {2, 0}};
    EXPECT_EQ(Convert(bent, false).size(), 1u) << "metric";
    g_bPlumoMetric = false;
    EXPECT_EQ(Convert(bent, false).size(), 2u) << "inch";
    g_bPlumoMetric = true;

    // Repeated points count once, but only when all four components match.
    m_doc.m_nPointsBefore = 0;
    Convert({{0, 0}, {1, 0}, {1, 0}, {2, 1}}, false);
    EXPECT_EQ(m_doc.m_nPointsBefore, 3);
    m_doc.m_nPointsBefore = 0;
    Convert({{0, 0}, {1, 0, 0, 0}, {1, 0, 0, 1}, {2, 1}}, false);
    EXPECT_EQ(m_doc.m_nPointsBefore, 4);
}

TEST_F(ZarnConvertCurves, InchCircleCheckIsTighter)
{
    // 0.003 of radial wobble passes the 0.01 check in millimetres, not the 0.001 in inches.
    // A sharp turn after the arc ends the turn test early, so the radial check runs.
    std::vector<GLPoint> run = ArcPoints(0, 0, 10, 0, 90, 3);
    for (size_t i = 0; i < run.size(); ++i) {
        const double f = 1.0 + (i % 2 ? 0.0003 : 0.0);
        run[i] = GLPoint(run[i].x * f, run[i].y * f);
    }
    run.emplace_back(-5.0, 20.0);
    run.emplace_back(-4.0, 35.0);
    EXPECT_EQ(Convert(run, false).front(), VCadObject::arcKind);
    g_bPlumoMetric = false;
    EXPECT_NE(Convert(run, false).front(), VCadObject::arcKind);
}

TEST_F(ZarnConvertCurves, OptimiserCountsAndReports)
{
    // Ten collinear steps and a square: both re-fitted, the counters summed.
    VCadContour* steps = new VCadContour;
    for (int i = 0; i < 10; ++i) {
        auto* e = new VCadObject;
        e->SetLine(GLPoint(i, 0), GLPoint(i + 1, 0));
        steps->AppendObject(e);
    }
    steps->selection = 1;
    VCadContour* square = zarn_test::Polygon({{0, 5}, {3, 5}, {3, 8}, {0, 8}, {0, 5}});
    square->selection = 1;
    VCadContour* untouched = zarn_test::Line(50, 50, 60, 60);
    m_doc.m_Drawing.AddContour(steps, false);
    m_doc.m_Drawing.AddContour(square, false);
    m_doc.m_Drawing.AddContour(untouched, false);
    m_doc.OptimizeSelection();
    // 11 distinct points become 2; the square's 5 (closed) come back as 5.
    EXPECT_EQ(m_doc.m_nPointsBefore, 11 + 5);
    EXPECT_EQ(m_doc.m_nPointsAfter, 1 + 4);
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_STREQ(g_messages[0].GetString(), "Points optimised from 16 to 5");
    ASSERT_EQ(m_doc.m_Drawing.GetContourCount(), 3);
    EXPECT_EQ(m_doc.m_Drawing.GetContour(0), untouched);
    EXPECT_EQ(m_doc.m_Drawing.GetContour(1)->GetCount(), 1);
    EXPECT_EQ(m_doc.m_Drawing.GetContour(2)->GetCount(), 4);
}

TEST_F(ZarnConvertCurves, TurnTestSurvivesCosinesPastOne)
{
    // Collinear steps whose cosine rounds to just above 1 at i = 4: unclamped,
    // acos gave NaN there and cut the run at 3.
    const double dx = 0.07923489689955754, dy = 0.7205795578410992;
    const double steps[] = {0.7733107713827422, 1.5899378232441475, 2.8621554259779813,
                            1.775604942623489,  1.4314820225409384, 0.8809104845801214,
                            1.6891892974521219};
    CConvertCurves cc;
    cc.m_Points.emplace_back(0.0, 0.0);
    for (double k : steps) {
        const GLPoint& p = cc.m_Points.back();
        cc.m_Points.emplace_back(p.x + k * dx, p.y + k * dy);
    }
    int kind = CConvertCurves::noRun;
    EXPECT_EQ(cc.FindArcRun(kind), 7);
    EXPECT_EQ(kind, CConvertCurves::arcRun);
}

TEST_F(ZarnConvertCurves, ArcRunsEndWhereTheTurnAnglesFirstDiffer)
{
    // Most steps of the arc search are told from the turns' cosines, without
    // their angles: every step must still go as the angles' difference says,
    // with the tolerance set to one step's difference exactly and a rounding
    // step either side of it.
    auto turn = [](const GLPoint& a, const GLPoint& b, const GLPoint& e) {
        const GLPoint u = b - a, v = e - b;
        return std::acos(std::clamp(Dot4(u, v) / (u.Length() * v.Length()), -1.0, 1.0));
    };
    auto difference = [&turn](const std::vector<GLPoint>& p, int i) {
        return std::fabs(turn(p[0], p[i / 3], p[i]) - turn(p[0], p[2 * (i / 3)], p[i]));
    };
    auto expectedRun = [&difference](CConvertCurves& cc, double tol, int& kind) {
        kind = CConvertCurves::noRun;
        int last = 1;
        for (int i = 3; i < static_cast<int>(cc.m_Points.size()); ++i) {
            if (!(difference(cc.m_Points, i) < tol))
                return kind == CConvertCurves::arcRun && last >= 6 ? cc.CheckArcRun(last) : last;
            last = i;
            kind = CConvertCurves::arcRun;
        }
        return last;
    };
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int arcs = 0, cut = 0;
    for (int r = 0; r < 300; ++r) {
        // An arc whose points stray from it more and more, from none at all
        // to far past any tolerance, so the run ends somewhere along it.
        const double radius = std::pow(10.0, 3 * unit(rng) - 1);
        const double step = (0.5 + 30 * unit(rng)) * kPi / 180;
        const double stray = std::pow(10.0, -8 + 7 * unit(rng));
        std::vector<GLPoint> run;
        for (int k = 0; k < 40; ++k) {
            const double off = stray * k * k * (unit(rng) - 0.5);
            run.emplace_back((radius + off) * std::cos(step * k),
                             (radius + off) * std::sin(step * k));
        }
        const double at = difference(run, 3 + static_cast<int>(unit(rng) * 36));
        for (double tol : {0.05, at, std::nextafter(at, 0.0), std::nextafter(at, 1.0)}) {
            g_settings.allowArcTol = tol;
            CConvertCurves cc;
            cc.m_Points = run;
            int kind = -1, wanted = -1;
            const int got = cc.FindArcRun(kind);
            EXPECT_EQ(got, expectedRun(cc, tol, wanted)) << "run " << r << " tolerance " << tol;
            EXPECT_EQ(kind, wanted) << "run " << r << " tolerance " << tol;
            ++(got >= 6 ? arcs : cut);
        }
    }
    // Both long arcs and runs cut short came up.
    EXPECT_GT(arcs, 100);
    EXPECT_GT(cut, 100);
}

TEST(ZarnPathToGLPoints, DividesBy65536)
{
    const ClipperLib::Path path{{65536, -131072}, {98304, 1}, {0, 0}};
    CArray<GLPoint> out;
    out.Add(GLPoint(7, 7));
    PathToGLPoints(path, out);
    ASSERT_EQ(out.GetSize(), 3);
    EXPECT_EQ(out[0], GLPoint(1.0, -2.0, 0.0, 0.0));
    EXPECT_EQ(out[1], GLPoint(1.5, 1.0 / 65536.0, 0.0, 0.0));
    EXPECT_EQ(out[2], GLPoint(0.0, 0.0, 0.0, 0.0));
}

}  // namespace

namespace {

TEST_F(ZarnConvertCurves, LongTracedStretchesAreKeptWhole)
{
    // 3,000 points no arc fits, every one outside the thinning tolerance: the
    // whole stretch goes to the fitter at once.
    std::vector<GLPoint> run;
    for (int i = 0; i < 3000; ++i) run.emplace_back(0.05 * i, (i % 2) * 0.2 + std::sin(0.01 * i));
    const std::vector<int> kinds = Convert(run, false);
    ASSERT_FALSE(kinds.empty());
    EXPECT_EQ(m_last->GetFirstObject()->GetFirstPoint(), run.front());
    EXPECT_EQ(m_last->GetLastObject()->GetLastPoint(), run.back());
    for (int i = 1; i < m_last->GetCount(); ++i)
        EXPECT_EQ(m_last->GetObject(i - 1)->GetLastPoint(), m_last->GetObject(i)->GetFirstPoint())
            << "element " << i;
}

TEST_F(ZarnConvertCurves, MixedRunsGiveTheSameElements)
{
    // Arcs between noisy stretches, repeated points and both closings, hashed
    // element by element (kinds and point bits) against what the conversion
    // gave before it stopped moving the run's tail.
    auto noisy = [](std::vector<GLPoint>& run, int count, double x0, unsigned seed) {
        for (int i = 0; i < count; ++i) {
            seed = seed * 1103515245u + 12345u;
            run.emplace_back(x0 + 0.4 * i, 0.15 * static_cast<double>((seed >> 16) % 7));
        }
    };
    auto append = [](std::vector<GLPoint>& run, const std::vector<GLPoint>& more) {
        run.insert(run.end(), more.begin(), more.end());
    };
    std::vector<std::vector<GLPoint>> runs(4);
    noisy(runs[0], 40, -20, 1);
    append(runs[0], ArcPoints(10, 10, 10, -90, 60, 3));
    runs[0].push_back(runs[0].back());
    noisy(runs[0], 7, 30, 2);
    append(runs[0], ArcPoints(40, 0, 5, 90, 200, 4));
    noisy(runs[0], 25, 50, 3);
    noisy(runs[1], 20, 0, 4);  // exactly twenty, nothing after
    append(runs[2], ArcPoints(0, 0, 20, 0, 180, 2));
    noisy(runs[2], 30, -20, 5);
    runs[2].push_back(runs[2].front());
    for (int k = 0; k < 6; ++k) {
        noisy(runs[3], 3 + 9 * k, 100.0 * k, 6u + static_cast<unsigned>(k));
        append(runs[3], ArcPoints(100.0 * k + 40, 5, 4 + k, 0, 120, 5));
    }
    const std::uint64_t expected[4][2] = {
        {12408893203456977094ull, 12528340288064073987ull},
        {11706717080970589312ull, 7795166620223606741ull},
        {9008458430077285328ull, 9008458430077285328ull},
        {4610156373883537982ull, 2317789343546518188ull},
    };
    std::vector<int> seen;
    for (size_t r = 0; r < runs.size(); ++r)
        for (int closed = 0; closed < 2; ++closed) {
            const std::vector<int> kinds = Convert(runs[r], closed == 1);
            ASSERT_FALSE(kinds.empty()) << r;
            seen.insert(seen.end(), kinds.begin(), kinds.end());
            std::uint64_t h = 1469598103934665603ull;
            auto mix = [&h](const void* p, size_t n) {
                for (size_t i = 0; i < n; ++i)
                    h = (h ^ static_cast<const unsigned char*>(p)[i]) * 1099511628211ull;
            };
            for (int i = 0; i < m_last->GetCount(); ++i) {
                const VCadObject* e = m_last->GetObject(i);
                mix(&e->kind, sizeof e->kind);
                for (int k = 0; k < e->GetPointCount(); ++k) {
                    const GLPoint p = e->GetPoint(k);
                    mix(&p.x, sizeof p.x);
                    mix(&p.y, sizeof p.y);
                }
            }
            EXPECT_EQ(h, expected[r][closed]) << "run " << r << (closed ? " closed" : " open");
        }
    for (int kind : {VCadObject::line, VCadObject::arcKind, VCadObject::bezier})
        EXPECT_NE(std::find(seen.begin(), seen.end(), kind), seen.end()) << "kind " << kind;
}

}  // namespace
