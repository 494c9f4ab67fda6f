// The case plates' outlines: joint counts and places, notches and tabs by the
// plate's kind, the edges that meet no plate, the tab width the thickness
// forces, and the clock-faced arch.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "older/dialogs/PlateOutline.h"
#include "older/engine/GearSolid.h"
#include "older/engine/PlateSettings.h"
#include "older/engine/Services.h"

namespace {

using tessarina::PlateRect;
using tessarina::PlateSettings;

struct CountingServices : tessarina::Services {
    void RefreshPlateControls() override { ++refreshes; }
    int refreshes = 0;
};

struct PlateOutlineTest : ::testing::Test {
    void SetUp() override
    {
        saved = tessarina::Plates();
        PlateSettings& s = tessarina::Plates();
        s = PlateSettings();
        s.front = s.back = s.left = s.right = s.top = s.bottom = 1;
        s.tabbed = 1;
        s.tabWidth = 20;
        s.materialThickness = 5;
        s.width = s.height = s.depth = 100;
        tessarina::SetServices(&services);
    }
    void TearDown() override
    {
        tessarina::SetServices(nullptr);
        tessarina::Plates() = saved;
    }
    // A plate 100 wide, 60 high with its left-bottom corner at the origin.
    const CArray<GLPoint>& Build(const char* name, double width = 100, double height = 60)
    {
        plate.m_name = name;
        plate.m_outline.RemoveAll();
        tessarina::BuildPlateOutline(plate, 0, width, height, 0, rect);
        return plate.m_outline;
    }
    // The points that lie off the rectangle's top edge line, as x pairs.
    static std::vector<GLPoint> Off(const CArray<GLPoint>& out, double y)
    {
        std::vector<GLPoint> v;
        for (const GLPoint& p : out)
            if (std::fabs(p.y - y) > 1e-9 && std::fabs(p.y - y) < 6) v.push_back(p);
        return v;
    }
    PlateSettings saved;
    CountingServices services;
    GearSolid plate;
    PlateRect rect;
};

TEST_F(PlateOutlineTest, TopEdgeJointsByPlateKind)
{
    struct Case {
        const char* name;
        double depthY;  // where the joint's far side lies
    } cases[] = {{"Front", 55}, {"Back", 55}, {"Top", 65}, {"Bottom", 65}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CArray<GLPoint>& out = Build(c.name);
        // The top edge walks from the left-top corner.
        ASSERT_GE(out.GetSize(), 10);
        EXPECT_EQ(out[0], GLPoint(0, 60));
        const double xs[] = {20, 20, 40, 40, 60, 60, 80, 80};
        const double ys[] = {60, c.depthY, c.depthY, 60, 60, c.depthY, c.depthY, 60};
        for (int i = 0; i < 8; ++i) {
            EXPECT_NEAR(out[1 + i].x, xs[i], 1e-9) << i;
            EXPECT_NEAR(out[1 + i].y, ys[i], 1e-9) << i;
        }
        EXPECT_EQ(out[9], GLPoint(100, 60));
    }
}

TEST_F(PlateOutlineTest, EveryOutlineClosedAndSidesOutward)
{
    for (const char* name : {"Front", "Back", "Left", "Right", "Top", "Bottom"}) {
        SCOPED_TRACE(name);
        const CArray<GLPoint>& out = Build(name, 100, 100);
        ASSERT_GE(out.GetSize(), 5);
        EXPECT_EQ(out[0], out[out.GetSize() - 1]);
        double minX = 1e9, maxX = -1e9;
        for (const GLPoint& p : out) minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        const bool tabsSideways = plate.m_name != "Front" && plate.m_name != "Back";
        EXPECT_DOUBLE_EQ(minX, tabsSideways ? -5 : 0);
        EXPECT_DOUBLE_EQ(maxX, tabsSideways ? 105 : 100);
    }
}

TEST_F(PlateOutlineTest, EdgesWithoutJoints)
{
    struct Case {
        const char* what;
        void (*set)(PlateSettings&);
        const char* name;
        double width, height;
        int points;  // a plain rectangle has 5
    } cases[] = {
        // Only the bottom edge keeps its two joints.
        {"no top plate", [](PlateSettings& s) { s.top = 0; }, "Front", 100, 30, 5 + 2 * 4},
        {"no top plate on a side", [](PlateSettings& s) { s.top = 0; }, "Left", 100, 30,
         5 + 2 * 4},
        // 30 < 2w: neither the top nor the bottom edge, the sides of 100 keep theirs.
        {"short edge", [](PlateSettings&) {}, "Front", 30, 100, 5 + 2 * 2 * 4},
        {"not tabbed", [](PlateSettings& s) { s.tabbed = 0; }, "Top", 100, 100, 5},
        {"bottom suppressed", [](PlateSettings& s) { s.plateFlag = 1; }, "Right", 100, 30,
         5 + 2 * 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        c.set(tessarina::Plates());
        const CArray<GLPoint>& out = Build(c.name, c.width, c.height);
        EXPECT_EQ(out.GetSize(), c.points);
        EXPECT_EQ(out[0], out[out.GetSize() - 1]);
    }
    // Without a top plate the top edge runs straight from corner to corner.
    SetUp();
    tessarina::Plates().top = 0;
    const CArray<GLPoint>& out = Build("Front");
    EXPECT_EQ(out[0], GLPoint(0, 60));
    EXPECT_EQ(out[1], GLPoint(100, 60));
}

TEST_F(PlateOutlineTest, ThicknessWidensTheTabWidth)
{
    tessarina::Plates().materialThickness = 12;
    Build("Front", 200, 200);
    EXPECT_DOUBLE_EQ(tessarina::Plates().tabWidth, 24);
    EXPECT_EQ(services.refreshes, 1);
    // The outline already uses it: 200 / 48 = 4 notches, the first from 4.
    EXPECT_NEAR(plate.m_outline[1].x, 100 - 3.5 * 24, 1e-9);
}

TEST_F(PlateOutlineTest, ZeroTabWidthBuildsNoJointsThenTwiceTheThickness)
{
    PlateSettings& s = tessarina::Plates();
    s.tabWidth = 0;
    EXPECT_EQ(Build("Front").GetSize(), 5);
    EXPECT_DOUBLE_EQ(s.tabWidth, 10);
    // The next plate has joints 10 wide: 100 / 20 = 5 on its top edge.
    const CArray<GLPoint>& next = Build("Front");
    EXPECT_GT(next.GetSize(), 5);
    EXPECT_NEAR(next[1].x, 50 - 4.5 * 10, 1e-9);
    // And with a thickness of 0 as well nothing divides by a zero width.
    s.tabWidth = 0;
    s.materialThickness = 0;
    EXPECT_EQ(Build("Left").GetSize(), 5);
    EXPECT_EQ(Build("Unknown").GetSize(), 0);
}

TEST_F(PlateOutlineTest, ClockFacedArch)
{
    tessarina::Plates().clockFaced = 1;
    const CArray<GLPoint>& out = Build("Front", 100, 60);
    ASSERT_GT(out.GetSize(), 60);
    EXPECT_NEAR(out[0].x, 50 + 50 * std::cos(3.110176727262), 1e-9);
    EXPECT_NEAR(out[0].y, 60 + 50 * std::sin(3.110176727262), 1e-9);
    int arch = 0;
    for (int i = 0; i + 1 < out.GetSize(); ++i)
        if (out[i].y > 60 + 1e-9) {
            EXPECT_NEAR(std::hypot(out[i].x - 50, out[i].y - 60), 50, 1e-9);
            ++arch;
        }
    EXPECT_EQ(arch, 63);  // 3.110 down to above 0 in steps of 0.05
    EXPECT_EQ(out[0], out[out.GetSize() - 1]);
    // The side plate of the same case is square-topped.
    EXPECT_EQ(Build("Left")[0], GLPoint(0, 60));
}

}  // namespace
