/*
 * Builds cut paths from square outlines and checks the resulting points: tabs, depth levels, tool
 * offsets, direction, sign rules and what survives storing. Each test fills in the settings first,
 * then calls MakeCenterlinePath or MakeOffsetPath, since those turn the settings and the outline
 * into points and also write corrected values back into the settings. The helpers recover tabs and
 * levels from the finished points alone, so the expected figures are worked out by hand from the
 * outline's length and the depths.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "main/cam/CutPath.h"
#include "main/cam/tests/ToolLibraryFixture.h"
#include "platform/core/File.h"

namespace {

// Corners run counter-clockwise from (x0, y0). The closing edge back to the first corner is
// implied, not stored as a fifth point.
CArray<GLPoint> Square(double side, double x0 = 0, double y0 = 0)
{
    CArray<GLPoint> o;
    o.Add(GLPoint(x0, y0, 0, 0));
    o.Add(GLPoint(x0 + side, y0, 0, 0));
    o.Add(GLPoint(x0 + side, y0 + side, 0, 0));
    o.Add(GLPoint(x0, y0 + side, 0, 0));
    return o;
}

// A flat path with one level at -5 and the tab top at -3.
void OneLevel(CCutPath& p, int tabs, double tabLength)
{
    CutPathSettings& s = p.m_Settings;
    s.m_Tabs = tabs;
    s.m_TabLength = tabLength;
    // Measured up from the full depth, -5 + 2 = -3, which is the height the callers pass to
    // TabsOf.
    s.m_TabHeight = 2;
    s.m_Depth = 5;
    s.m_DepthPerPass = 5;
    s.m_SafeZ = 10;
    s.m_ToolDiameter = 6;
}

struct Tab {
    double x0, y0, x1, y1;
};

// Tabs as the points show them: a feed up to the tab top starts one, a plunge
// from it (or the closing feed down at the first point) ends it.
std::vector<Tab> TabsOf(const CCutPath& p, double top)
{
    std::vector<Tab> tabs;
    for (int i = 1; i < p.m_Points.GetSize(); ++i) {
        const CutPoint& a = p.m_Points[i - 1];
        const CutPoint& b = p.m_Points[i];
        const bool up = a.m_Position.z != top && b.m_Position.z == top;
        const bool down = a.m_Position.z == top && b.m_Position.z != top;
        if (up) tabs.push_back({b.m_Position.x, b.m_Position.y, 0, 0});
        // A descent before the first recorded start has no tab to close, and back() on an empty
        // vector would be undefined.
        if (down && !tabs.empty()) {
            tabs.back().x1 = b.m_Position.x;
            tabs.back().y1 = b.m_Position.y;
        }
    }
    return tabs;
}

// The heights of the plunges at the first point, in order: the levels.
std::vector<double> LevelsOf(const CCutPath& p, const GLPoint& first)
{
    std::vector<double> z;
    for (int i = 0; i < p.m_Points.GetSize(); ++i) {
        const CutPoint& c = p.m_Points[i];
        // Tabs also end with plunges, but elsewhere on the outline, so the position test keeps
        // them out. The tab that ends at the first point closes with a feed, kind 2, and is left
        // out by its kind.
        if (c.m_Kind == 0 && c.m_Position.x == first.x && c.m_Position.y == first.y)
            z.push_back(c.m_Position.z);
    }
    return z;
}

// Shoelace sum, with the modulo joining the last point to the first. Counter-clockwise outlines
// come out positive: Square(100) sums to 20000 and returns 10000. An empty outline skips the loop
// and gives 0.
double SignedArea(const CArray<GLPoint>& o)
{
    double a = 0;
    for (int i = 0; i < o.GetSize(); ++i) {
        const GLPoint& p = o[i];
        const GLPoint& q = o[(i + 1) % o.GetSize()];
        a += p.x * q.y - q.x * p.y;
    }
    return a / 2;
}

using CutPathPassesTest = camtest::ToolLibraryTest;

TEST_F(CutPathPassesTest, FourTabsOnTheSquareEndWhereTheyShould)
{
    CCutPath p;
    OneLevel(p, 4, 8);
    CArray<GLPoint> sq = Square(100);
    ASSERT_TRUE(p.MakeCenterlinePath(sq));
    // The call records the mode itself: 1 for a centre line, while MakeOffsetPath leaves 2 for
    // outside and 0 for inside.
    EXPECT_EQ(p.m_Settings.m_Mode, 1);
    const std::vector<Tab> tabs = TabsOf(p, -3);
    ASSERT_EQ(tabs.size(), 4u);
    // The gaps are (400 - 4 x 8) / 4 = 92, and each tab follows a gap. Measured along the outline
    // the tabs start at 92, 192, 292 and 392 and end 8 further on, each at a corner; 192 is 92 up
    // the right side, hence (100, 92).
    const Tab expected[] = {{92, 0, 100, 0}, {100, 92, 100, 100}, {8, 100, 0, 100}, {0, 8, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(tabs[i].x0, expected[i].x0, 1e-9) << i;
        EXPECT_NEAR(tabs[i].y0, expected[i].y0, 1e-9) << i;
        EXPECT_NEAR(tabs[i].x1, expected[i].x1, 1e-9) << i;
        EXPECT_NEAR(tabs[i].y1, expected[i].y1, 1e-9) << i;
    }
    // The first three end with a plunge back to the level, the last one with
    // the feed down at the first point that closes the level.
    const CutPoint& last = p.m_Points[p.m_Points.GetSize() - 2];
    EXPECT_EQ(last.m_Kind, 2);
    EXPECT_EQ(last.m_Position.z, -5);
    EXPECT_EQ(p.m_Points[0].m_Kind, 1);
    EXPECT_EQ(p.m_Points[0].m_Position.z, 10);
    EXPECT_EQ(p.m_Points[p.m_Points.GetSize() - 1].m_Kind, 1);
    EXPECT_EQ(p.m_Settings.m_Tabs, 4);
    EXPECT_EQ(p.m_Settings.m_LastPoint.y, 100);  // the outline's last point
}

TEST_F(CutPathPassesTest, ATabRunsOverACornerOneTabLengthAlongTheOutline)
{
    CCutPath p;
    OneLevel(p, 3, 50);  // gaps (400 - 150) / 3
    CArray<GLPoint> sq = Square(100);
    ASSERT_TRUE(p.MakeCenterlinePath(sq));
    const std::vector<Tab> tabs = TabsOf(p, -3);
    ASSERT_EQ(tabs.size(), 3u);
    // The first gap is 83.33 long, so the tab covers 83.33 to 133.33 along the outline: 16.67 up
    // to the corner, then 33.33 up the right side.
    EXPECT_NEAR(tabs[0].x0, 250.0 / 3, 1e-9);
    EXPECT_NEAR(tabs[0].y0, 0, 1e-9);
    EXPECT_NEAR(tabs[0].x1, 100, 1e-9);
    EXPECT_NEAR(tabs[0].y1, 100.0 / 3, 1e-9);
    // The corner itself is cut at the tab top.
    bool cornerOnTop = false;
    for (int i = 0; i < p.m_Points.GetSize(); ++i) {
        const GLPoint& q = p.m_Points[i].m_Position;
        // The corner has to be a point of its own; joining the tab's two ends directly would cut
        // across it.
        cornerOnTop |= q.x == 100 && q.y == 0 && q.z == -3;
    }
    EXPECT_TRUE(cornerOnTop);
}

TEST_F(CutPathPassesTest, TabCountAndSpacingRules)
{
    struct Case {
        int tabs;
        double length;
        // The count left in the settings once the path is made, which is also what gets stored. It
        // can differ from both the requested count and the number of tabs cut.
        int storedTabs;
        size_t made;
    };
    // In the first case 200 / 30 rounds down to 6, leaving gaps of (400 - 180) / 6 = 36.67, which
    // are above 30. The second sits exactly on the limit: 4 x 50 = 200 is not more than half the
    // length, so the count stays 4 although no tab fits.
    const std::vector<Case> cases = {
        {10, 30, 6, 6},  // 10 x 30 > 400 / 2: lowered to 6, and it stays 6
        {4, 50, 4, 0},   // gaps of 50 are not above the tab length: no tab
        {0, 8, 0, 0},    // no tab count, no tab
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tabs);
        CCutPath p;
        OneLevel(p, c.tabs, c.length);
        CArray<GLPoint> sq = Square(100);
        ASSERT_TRUE(p.MakeCenterlinePath(sq));
        EXPECT_EQ(p.m_Settings.m_Tabs, c.storedTabs);
        EXPECT_EQ(TabsOf(p, -3).size(), c.made);
        CMemFile file;
        {
            // The storing archive ends with this block, before the rewind, so that everything it
            // holds has reached the file when the loading archive starts.
            CArchive ar(&file, CArchive::store);
            p.Serialize(ar);
        }
        file.SeekToBegin();
        CCutPath back;
        CArchive ar(&file, CArchive::load);
        back.Serialize(ar);
        EXPECT_EQ(back.m_Settings.m_Tabs, c.storedTabs);
    }
}

TEST_F(CutPathPassesTest, FlatLevelsEndWithTheFinalPassAndTabsOnlyBelowTheTabTop)
{
    CCutPath p;
    CutPathSettings& s = p.m_Settings;
    s.m_Depth = 5;
    s.m_DepthPerPass = 2;
    s.m_FinalPass = 0.5;
    s.m_SafeZ = 10;
    CArray<GLPoint> sq = Square(100);
    ASSERT_TRUE(p.MakeCenterlinePath(sq));
    // The final pass keeps the last 0.5 for itself, so the steps of 2 stop at -4.5 instead of
    // going on to -6, and -5 follows alone.
    EXPECT_EQ(LevelsOf(p, GLPoint(0, 0, 0, 0)), (std::vector<double>{-2, -4, -4.5, -5}));

    CCutPath t;
    OneLevel(t, 4, 8);
    t.m_Settings.m_DepthPerPass = 1;
    t.m_Settings.m_TabHeight = 2.5;  // tab top -2.5
    ASSERT_TRUE(t.MakeCenterlinePath(sq));
    std::vector<double> tabbed;  // the level of each tab start
    for (int i = 1; i < t.m_Points.GetSize(); ++i)
        if (t.m_Points[i].m_Position.z == -2.5 && t.m_Points[i - 1].m_Position.z != -2.5)
            tabbed.push_back(t.m_Points[i - 1].m_Position.z);
    // Levels -1 and -2 lie above the tab top and are cut right round. The three deeper ones get
    // four tabs each, which makes twelve starts.
    EXPECT_EQ(tabbed, (std::vector<double>{-3, -3, -3, -3, -4, -4, -4, -4, -5, -5, -5, -5}));
    EXPECT_EQ(LevelsOf(t, GLPoint(0, 0, 0, 0)), (std::vector<double>{-1, -2, -3, -4, -5}));
}

TEST_F(CutPathPassesTest, TaperedToolsOffsetEachLevelByItsOwnRadius)
{
    struct Case {
        const char* what;
        int type;
        double taper, diameter, flat, finalPass;
        // Expected heights from the top down, one outline for each. With depth 3, step 1 and a
        // final pass of 0.5, the steps end at -2.5 and the last level is -3.
        std::vector<double> levels;
    };
    const std::vector<Case> cases = {
        {"V bit: no diameter", 2, 45, 6, 0, 0, {-1, -2, -3}},
        {"tapered end mill with its radius", 0, 10, 6, 1, 0, {-1, -2, -3}},
        {"final pass before the full depth", 2, 30, 6, 0, 0.5, {-1, -2, -2.5, -3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCutPath p;
        CutPathSettings& s = p.m_Settings;
        s.m_ToolType = c.type;
        s.m_ToolTaper = c.taper;
        s.m_ToolDiameter = c.diameter;
        s.m_BottomFlat = c.flat;
        s.m_Depth = 3;
        s.m_DepthPerPass = 1;
        s.m_FinalPass = c.finalPass;
        s.m_SafeZ = 10;
        CArray<GLPoint> sq = Square(100);
        ASSERT_TRUE(p.MakeOffsetPath(sq, true));
        EXPECT_EQ(s.m_Mode, 2);
        EXPECT_EQ(s.m_Depth, 3) << "tapered records keep their depth positive";
        ASSERT_EQ(p.m_Outlines.GetSize(), static_cast<int>(c.levels.size()));
        for (int i = 0; i < p.m_Outlines.GetSize(); ++i) {
            const CArray<GLPoint>& o = *p.m_Outlines.GetPolyline(i);
            const double z = c.levels[i];
            // A tapered tool is wider at the surface the deeper it goes, so each level needs its
            // own offset. At -2 the 45 degree V bit gives 2 and its right side lies at 102; the 10
            // degree end mill at -1 gives 0.176 + 0.5 + 3 = 3.676.
            double radius = std::tan(c.taper * 3.1415926538 / 180) * std::fabs(z) + c.flat / 2;
            // The diameter counts for tools other than type 2; a V bit's width comes from its
            // taper and flat alone.
            if (c.type != 2) radius += c.diameter / 2;
            double maxX = -1e9;
            for (int k = 0; k < o.GetSize(); ++k) {
                maxX = std::max(maxX, o[k].x);
                EXPECT_EQ(o[k].z, z);
            }
            EXPECT_NEAR(maxX, 100 + radius, 1e-3) << i;
        }
        // Each outline is one level: safe height, plunge to it, round, up again.
        EXPECT_EQ(p.m_Points[1].m_Kind, 0);
        EXPECT_EQ(p.m_Points[1].m_Position.z, c.levels[0]);
    }
}

TEST_F(CutPathPassesTest, ClimbAndConventionalDirections)
{
    for (bool outside : {true, false}) {
        for (bool climb : {false, true}) {
            SCOPED_TRACE(std::string(outside ? "outside" : "inside") + (climb ? " climb" : ""));
            CCutPath p;
            p.m_Settings.m_ToolDiameter = 6;
            p.m_Settings.m_Depth = 1;
            p.m_Settings.m_bClimb = climb;
            CArray<GLPoint> sq = Square(100);
            ASSERT_TRUE(p.MakeOffsetPath(sq, outside));
            EXPECT_EQ(p.m_Settings.m_Mode, outside ? 2 : 0);
            ASSERT_EQ(p.m_Outlines.GetSize(), 1);
            const CArray<GLPoint>& o = *p.m_Outlines.GetPolyline(0);
            // Without climb the area is positive both outside and inside: the side of the cut does
            // not change the direction here.
            EXPECT_EQ(SignedArea(o) < 0, climb) << "climb milling runs clockwise";
            double minX = 1e9;
            for (int k = 0; k < o.GetSize(); ++k) minX = std::min(minX, o[k].x);
            // Half the diameter of 6 moves the left side from 0 to -3 outside or to 3 inside.
            EXPECT_NEAR(minX, outside ? -3 : 3, 1e-3);
        }
    }
    // The centre line follows the outline, reversed for climb milling whichever
    // way it was drawn.
    CArray<GLPoint> cw = Square(100);
    CArray<GLPoint> reversed;
    // Square runs counter-clockwise, so this copy is clockwise. The positive area below shows that
    // the path turned it round.
    for (int i = cw.GetSize() - 1; i >= 0; --i) reversed.Add(cw[i]);
    CCutPath c;
    ASSERT_TRUE(c.MakeCenterlinePath(reversed));
    EXPECT_GT(SignedArea(*c.m_Outlines.GetPolyline(0)), 0);
}

TEST_F(CutPathPassesTest, AVanishingInsideOffsetMakesNoPath)
{
    CCutPath p;
    p.m_Settings.m_ToolDiameter = 6;
    p.m_Settings.m_Depth = 1;
    // An inside offset of 3 from both sides needs more than 6 of width, so a square of 4 leaves
    // nothing.
    CArray<GLPoint> small = Square(4);
    EXPECT_FALSE(p.MakeOffsetPath(small, false));
    EXPECT_EQ(p.m_Points.GetSize(), 0);
    ASSERT_EQ(camtest::Reported().size(), 1u);
    EXPECT_EQ(std::string(camtest::Reported()[0].GetString()), "view:No Path Created. Tool Size?");

    // The list of messages is shared, so the one above must go before the silent failures can be
    // checked.
    camtest::Reported().clear();
    CArray<GLPoint> none;
    CCutPath e;
    EXPECT_FALSE(e.MakeOffsetPath(none, true));
    EXPECT_FALSE(e.MakeCenterlinePath(none));
    EXPECT_TRUE(camtest::Reported().empty()) << "an empty outline fails without a message";
}

TEST_F(CutPathPassesTest, SignRules)
{
    CCutPath p;
    CutPathSettings& s = p.m_Settings;
    s.m_Depth = 2;
    s.m_DepthPerPass = -0.5;
    s.m_SafeZ = -10;
    CArray<GLPoint> sq = Square(10);
    ASSERT_TRUE(p.MakeCenterlinePath(sq));
    // Flat paths turn the depth negative, unlike the tapered ones, which leave it positive. Step
    // and safe height become positive whatever sign they came with.
    EXPECT_EQ(s.m_Depth, -2);
    EXPECT_EQ(s.m_DepthPerPass, 0.5);
    EXPECT_EQ(s.m_SafeZ, 10);
    EXPECT_EQ(LevelsOf(p, GLPoint(0, 0, 0, 0)), (std::vector<double>{-0.5, -1, -1.5, -2}));

    s.m_DepthPerPass = 0;
    s.m_Depth = 3;
    // No outline is passed in, so the passes come from what the earlier call left in the record.
    // The new points replace the old: three levels follow, not seven.
    p.RebuildPasses();
    // A step of 0 would never reach the depth; it is replaced by 1.
    EXPECT_EQ(s.m_DepthPerPass, 1);
    EXPECT_EQ(LevelsOf(p, GLPoint(0, 0, 0, 0)), (std::vector<double>{-1, -2, -3}));
    s.m_Mode = 3;  // not a profile: the sign rules only
    s.m_Depth = 4;
    p.RebuildPasses();
    EXPECT_EQ(s.m_Depth, -4);
    // Depth 4 would give four levels if the passes were rebuilt; three shows that the earlier
    // points were left alone.
    EXPECT_EQ(LevelsOf(p, GLPoint(0, 0, 0, 0)).size(), 3u);
}

TEST_F(CutPathPassesTest, AGeneratedPathReadsBackWithoutItsOutlines)
{
    CCutPath p;
    OneLevel(p, 4, 8);
    p.m_Settings.m_ToolNumber = 3;
    p.m_Settings.m_Profile = 102;
    CArray<GLPoint> sq = Square(100);
    ASSERT_TRUE(p.MakeOffsetPath(sq, true));
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        p.Serialize(ar);
    }
    file.SeekToBegin();
    CCutPath back;
    CArchive ar(&file, CArchive::load);
    back.Serialize(ar);
    EXPECT_EQ(back.m_Outlines.GetSize(), 0);
    ASSERT_EQ(back.m_Points.GetSize(), p.m_Points.GetSize());
    for (int i = 0; i < p.m_Points.GetSize(); ++i) {
        EXPECT_EQ(back.m_Points[i].m_Kind, p.m_Points[i].m_Kind);
        EXPECT_EQ(back.m_Points[i].m_Position.x, p.m_Points[i].m_Position.x);
        EXPECT_EQ(back.m_Points[i].m_Position.z, p.m_Points[i].m_Position.z);
    }
    EXPECT_EQ(back.m_Settings.m_Mode, 2);
    // Set as 5 and made negative when the path was built, so the negative value is the one stored.
    EXPECT_EQ(back.m_Settings.m_Depth, -5);
    EXPECT_EQ(back.m_Settings.m_Profile, 102);
    EXPECT_EQ(back.m_Settings.m_LastPoint.x, p.m_Settings.m_LastPoint.x);
}

TEST_F(CutPathPassesTest, PolylineLengthIsClosed)
{
    CArray<GLPoint> none;
    EXPECT_EQ(CCutPath::PolylineLength(none), 0);
    CArray<GLPoint> tri;
    // The differing heights must not count: seen from above this is a 3-4-5 triangle, and the
    // length 12 includes the closing side of 5.
    tri.Add(GLPoint(0, 0, 5, 0));
    tri.Add(GLPoint(3, 0, -5, 0));
    tri.Add(GLPoint(3, 4, 0, 0));
    EXPECT_DOUBLE_EQ(CCutPath::PolylineLength(tri), 12);
    EXPECT_DOUBLE_EQ(CCutPath::PolylineLength(Square(100)), 400);
}

}  // namespace
