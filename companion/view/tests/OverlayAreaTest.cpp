// The rulers' tick classes in millimetres and inches, and the project area
// drawn from the origin.
#include <gtest/gtest.h>

#include <vector>

#include "companion/view/PlumoView.h"

namespace {

// Checks static helpers of the view that work from their arguments alone, so no window, document
// or GL context is set up. The ruler helpers class a tick by its number, give its length and list
// the ticks of a range; ProjectArea stretches a box to the origin; ToolIcons places the icons for
// a tool and the held keys. Expected values are tables and small ranges worked out by hand.
TEST(RulerTicks, LongerTicksFallOnFifthsTenthsAndFiftiethsOrOnQuartersHalvesAndInches)
{
    struct Case {
        bool metric;
        int n;
        // 0 is the shortest tick and 3 the longest, and the largest divisor wins. In millimetres
        // 25 divides by 5 but not 10 and is 1, while 50 is 3. Inch ticks count sixteenths: 12 is
        // three quarters and 1, 24 is one and a half inches and 2.
        int cls;
    } cases[] = {
        {true, 0, 3},   {true, 1, 0},   {true, 5, 1},   {true, 10, 2},  {true, 25, 1},
        {true, 50, 3},  {true, 70, 2},  {false, 1, 0},  {false, 4, 1},  {false, 8, 2},
        {false, 12, 1}, {false, 16, 3}, {false, 24, 2}, {false, 32, 3},
    };
    for (const Case& k : cases)
        EXPECT_EQ(CPlumoView::RulerTickClass(k.n, k.metric), k.cls) << k.metric << " " << k.n;
    EXPECT_DOUBLE_EQ(CPlumoView::RulerTickLength(3, true), 16.5);
    EXPECT_DOUBLE_EQ(CPlumoView::RulerTickLength(0, false), 0.157);
    EXPECT_DOUBLE_EQ(CPlumoView::RulerTickLength(1, false), 0.314);

    // Inches from -0.25 to 1: the positive run counts from 0 at the origin,
    // the negative one from 1 one sixteenth below it.
    const auto ticks = CPlumoView::RulerTicks(-0.25, 1.0, false);
    // From 0 to 1 inch there are 17 sixteenths with both ends; from -1/16 down to -1/4 there are
    // 4.
    ASSERT_EQ(ticks.size(), 17u + 4u);
    EXPECT_DOUBLE_EQ(ticks[0].at, 0.0);
    EXPECT_EQ(ticks[0].cls, 3);
    EXPECT_DOUBLE_EQ(ticks[16].at, 1.0);
    EXPECT_EQ(ticks[16].cls, 3);
    // In the positive run the index is the number of sixteenths, so 8 is the half inch.
    EXPECT_EQ(ticks[8].cls, 2);
    // The negative run follows the positive one and does not repeat the origin, so index 17 is its
    // first tick and index 20 its fourth, at -4/16.
    EXPECT_TRUE(ticks[17].negative);
    EXPECT_DOUBLE_EQ(ticks[17].at, -0.0625);
    EXPECT_EQ(ticks[20].cls, 1);  // the fourth below zero
    EXPECT_DOUBLE_EQ(ticks[20].at, -0.25);
}

TEST(ProjectArea, TakesInTheOriginForABoxAtPositiveCoordinates)
{
    GLBounds b;
    b.min = GLPoint(20, 30, 0, 0);
    b.max = GLPoint(120, 80, 0, 0);
    // The lower corner (20, 30) is pulled to the origin, while the upper one stays at (120, 80).
    const GLBounds a = CPlumoView::ProjectArea(b);
    EXPECT_EQ(a.min.x, 0.0);
    EXPECT_EQ(a.min.y, 0.0);
    EXPECT_EQ(a.max.x, 120.0);
    EXPECT_EQ(a.max.y, 80.0);
    // A lower corner already below the origin is kept, so the area never cuts the box.
    b.min = GLPoint(-10, -5, 0, 0);
    EXPECT_EQ(CPlumoView::ProjectArea(b).min.x, -10.0);
    EXPECT_EQ(CPlumoView::ProjectArea(b).min.y, -5.0);
}

}  // namespace

namespace {

// Icons as (texture, left edge, bottom edge, width) on a client 800 x 600.
struct Icon {
    int texture;
    // Heights count upwards from the bottom: the top row starts at 600 - 48 = 552, and the row
    // below at 518, so its 32 high icons end 2 pixels short of it.
    double x0, y0, w;
};

TEST(ToolIcons, EachModeShowsItsIconAndTheTrimmerTheHeldModifiers)
{
    struct Case {
        const char* what;
        int mode;
        // In trim mode Ctrl turns icon 8 into 11, left Shift 6 into 9 and right Shift 7 into 10.
        // The bezier row holds all three keys and still expects its one icon.
        bool ctrl, leftShift, rightShift, nodeEditing;
        std::vector<Icon> icons;
    } cases[] = {
        {"lines", 1, false, false, false, false, {{0, 752, 552, 48}}},
        {"beziers", 2, true, true, true, false, {{1, 752, 552, 48}}},
        {"trim, nothing held",
         3,
         false,
         false,
         false,
         false,
         {{2, 752, 552, 48}, {8, 768, 518, 32}, {6, 672, 518, 48}, {7, 720, 518, 48}}},
        {"trim, Ctrl and left Shift",
         3,
         true,
         true,
         false,
         false,
         {{2, 752, 552, 48}, {11, 768, 518, 32}, {9, 672, 518, 48}, {7, 720, 518, 48}}},
        {"trim, right Shift",
         3,
         false,
         false,
         true,
         false,
         {{2, 752, 552, 48}, {8, 768, 518, 32}, {6, 672, 518, 48}, {10, 720, 518, 48}}},
        {"circle", 6, false, false, false, false, {{12, 752, 552, 48}}},
        {"spiral", 10, false, false, false, false, {{16, 752, 552, 48}}},
        {"select with node editing, Ctrl",
         0,
         true,
         false,
         false,
         true,
         {{11, 768, 518, 32}, {3, 704, 552, 48}}},
        {"fillet", 13, false, false, false, false, {{8, 768, 518, 32}}},
        {"ruler", 9, false, false, false, true, {{15, 752, 552, 48}, {3, 704, 552, 48}}},
    };
    for (const Case& k : cases) {
        const auto icons = CPlumoView::ToolIcons(k.mode, k.ctrl, k.leftShift, k.rightShift,
                                                 k.nodeEditing, 800, 600);
        // Ends the test on a difference, as the loop below indexes the expected list by the
        // returned one. The order of the icons counts as well.
        ASSERT_EQ(icons.size(), k.icons.size()) << k.what;
        for (size_t i = 0; i < icons.size(); ++i) {
            const CPlumoView::ToolIcon& got = icons[i];
            const Icon& want = k.icons[i];
            EXPECT_EQ(got.texture, want.texture) << k.what << " " << i;
            EXPECT_EQ(got.rect.x0, want.x0) << k.what << " " << i;
            EXPECT_EQ(got.rect.y0, want.y0) << k.what << " " << i;
            EXPECT_EQ(got.rect.x1 - got.rect.x0, want.w) << k.what << " " << i;
            // Top-row icons are square, the row below 32 high.
            EXPECT_EQ(got.rect.y1 - got.rect.y0, want.y0 == 552 ? 48.0 : 32.0) << k.what;
            // The rightmost icons touch the edge exactly: 752 + 48 and 768 + 32 are both 800.
            EXPECT_LE(got.rect.x1, 800.0) << k.what;
        }
    }
}

}  // namespace
