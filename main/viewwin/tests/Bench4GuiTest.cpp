// The rotary bench in the view: the gear on its blank with the axis marker
// and the job path in the move colours, then the simulation moving the tool
// and turning the gear between two screenshots.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "main/cam/BenchItem.h"
#include "main/cam/WorkBench4.h"
#include "main/viewwin/tests/ViewGuiFixture.h"
#include "platform/core/Paths.h"

namespace {

constexpr double kPi = 3.141592653589793;

// A 20-tooth star with its tooth space's profile.
std::unique_ptr<C3DObject> StarGear()
{
    auto g = std::make_unique<C3DObject>();
    g->m_Name = "Gear";
    g->m_Type = 0;
    g->m_Teeth = 20;
    g->m_TipRadius = 22;
    g->m_PitchRadius = 20;
    g->m_Thickness = 10;
    g->m_OutlineColour = RGB(0, 0, 255);
    for (int i = 0; i < 40; ++i) {
        const double r = i % 2 ? 18 : 22, a = i * kPi / 20;
        g->m_Outline.Add(GLPoint(r * std::cos(a), r * std::sin(a), 0, 0));
    }
    for (GLPoint p : {GLPoint(1.5, 0, 0, 0), GLPoint(0.8, -4, 0, 0), GLPoint(-0.8, -4, 0, 0),
                      GLPoint(-1.5, 0, 0, 0)})
        g->m_Outline3.Add(p);
    g->m_BoundsMin = GLPoint(-22, -22, 0, 0);
    g->m_BoundsMax = GLPoint(22, 22, 10, 0);
    return g;
}

// A small cube standing for the cutter.
void MakeCube(C3DObject& o, double h)
{
    for (int i = 0; i < 8; ++i)
        o.m_Vertices.Add(GLPoint(i & 1 ? h : -h, i & 2 ? h : -h, i & 4 ? 4 * h : 0, 0));
    for (int i : {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                  2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3})
        o.m_Indices.Add(i);
    o.m_Material = 4;
    o.m_Type = 0;
}

bool IsOutline(const BYTE* p)
{
    return p[2] > 200 && p[0] < 60 && p[1] < 60;
}

struct Counts {
    int rapid = 0, plunge = 0, feed = 0, outline = 0, marker = 0, markerYellow = 0;
};

Counts Count(const platform::Image& img)
{
    Counts c;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const BYTE* p = img.Pixel(x, y);
            const int r = p[0], g = p[1], b = p[2];
            c.rapid += r > 220 && g < 40 && b < 40;
            c.feed += g > 220 && r < 40 && b < 40;
            c.plunge += r > 220 && g > 220 && b < 40;
            c.outline += IsOutline(p);
            // The marker lies under the translucent blank: its grey and
            // yellow come out lighter, the yellow well below the plunge's.
            c.marker += std::abs(r - g) < 8 && std::abs(g - b) < 12 && r > 90 && r < 135;
            c.markerYellow += std::abs(r - g) < 12 && r > 150 && r < 230 && b < 100;
        }
    return c;
}

// Pixels that are the gear's outline in one shot and not in the other.
int OutlineMoved(const platform::Image& a, const platform::Image& b)
{
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) n += IsOutline(a.Pixel(x, y)) != IsOutline(b.Pixel(x, y));
    return n;
}

int Changed(const platform::Image& a, const platform::Image& b)
{
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const BYTE* p = a.Pixel(x, y);
            const BYTE* q = b.Pixel(x, y);
            n += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 30;
        }
    return n;
}

class Bench4Gui : public viewtest::ViewGuiFixture {
protected:
    platform::Image Shoot(const char* name)
    {
        platform::Image img = WaitFrames(2);
        if (const char* bin = std::getenv("TESSARIN_BIN_DIR"))
            platform::SaveImage(platform::JoinPath(bin, CString("../") + name), img);
        return img;
    }
};

TEST_F(Bench4Gui, GearOnItsBlankWithMarkerAndPathThenTheSimulationMovesToolAndGear)
{
    // The gear is in millimetres; the program starts in inches.
    const BYTE metric = g_bMetric;
    g_bMetric = 1;
    tessarin::GetViewServices().is4thAxisMode = [] { return true; };
    Open();
    std::unique_ptr<C3DObject> gear = StarGear();
    CWorkBench4& bench = view->m_WorkBench4;
    bench.SendObject(*gear);
    ASSERT_NE(bench.m_pItem, nullptr);
    MakeCube(view->m_ToolObject, 1.5);
    // Four spaces cut by hand: a rapid above, a plunge and a feed along the axis.
    for (int k = 0; k < 4; ++k) {
        const double a = k * kPi / 10 + 0.3;
        bench.m_JobPath.Add({1, GLPoint(8, 0, 10, a), GLPoint(2, 0, 0, 0)});
        bench.m_JobPath.Add({0, GLPoint(8, 0, -3, a), GLPoint(2, 0, 0, 0)});
        bench.m_JobPath.Add({2, GLPoint(-8, 0, -3, a), GLPoint(2, 0, 0, 0)});
        bench.m_JobPath.Add({1, GLPoint(-8, 0, 10, a), GLPoint(2, 0, 0, 0)});
    }
    const platform::Image before = Shoot("bench4.png");
    const Counts c = Count(before);
    EXPECT_GT(c.rapid, 40);
    EXPECT_GT(c.plunge, 10);
    EXPECT_GT(c.feed, 40);
    EXPECT_GT(c.outline, 100) << "the gear's outline";
    EXPECT_GT(c.marker + c.markerYellow, 10) << "the axis marker";
    EXPECT_NE(bench.m_JobList, 0u) << "the path is kept as a display list";

    bench.ToggleSimulation(false);
    ASSERT_TRUE(bench.m_bSimOn);
    const platform::Image first = WaitFrames(2);
    WaitFrames(60);
    // 0.56 mm a frame: past the first rapid (16 mm with its turn) and the plunge (13 mm).
    EXPECT_GE(bench.m_SimIndex, 2);
    EXPECT_NEAR(bench.m_PrevA, 0.3, 1e-9) << "the blank stays turned to the first space";
    const platform::Image after = Shoot("bench4-simulated.png");
    EXPECT_GT(Changed(first, after), 200);
    EXPECT_GT(OutlineMoved(first, after), 100) << "the gear turns with the blank";
    bench.ToggleSimulation(true);
    bench.Clear();
    g_bMetric = metric;
}

}  // namespace
