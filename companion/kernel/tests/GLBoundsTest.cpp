/*
 * Grows boxes from points and checks their corners, sizes, centre, overlap, containment and reset.
 * Boxes come from Over, which feeds its points to Grow one by one, or straight from the default
 * constructor, whose inverted x and y corners are the state that growth starts from. Tables hold
 * the expected numbers, and comparisons are exact because the inputs give results a double holds
 * without rounding.
 */
#include "companion/kernel/GLBounds.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <type_traits>

namespace {

// Starts from the default box, so its corners take part in the result: x and y are inverted (9999
// and -9999) and give way to the first point, while z and w start at 0 and remain a limit.
GLBounds Over(std::initializer_list<GLPoint> pts)
{
    GLBounds b;
    for (const GLPoint& p : pts) zarn::Grow(b, p);
    return b;
}

// Compares all four coordinates exactly, w included, and prints them so that a failure shows which
// one is off.
void ExpectPoint(const GLPoint& p, const GLPoint& want, const char* what)
{
    EXPECT_EQ(p, want) << what << ": (" << p.x << ", " << p.y << ", " << p.z << ", " << p.w << ")";
}

TEST(ZarnGLBounds, EmptyGrowthAndCentre)
{
    // Two corners and nothing else: callers take the centre of a line's two end points.
    static_assert(sizeof(GLBounds) == 2 * sizeof(GLPoint));
    static_assert(std::is_standard_layout_v<GLBounds>);
    struct Case {
        const char* what;
        GLBounds box;
        // Sizes are max minus min with no clamping, so the empty box gives -9999 - 9999 = -19998
        // for width and height, but 0 for depth.
        double width, height, depth;
        GLPoint min, max, centre;
    } cases[] = {
        {"empty",
         GLBounds(),
         -19998,
         -19998,
         0,
         {9999, 9999, 0, 0},
         {-9999, -9999, 0, 0},
         {0, 0, 0, 0}},
        {"one point", Over({{3, 4}}), 0, 0, 0, {3, 4, 0, 0}, {3, 4, 0, 0}, {3, 4, 0, 0}},
        // The empty corners' z = w = 0 stay as the other limit.
        {"positive z and w",
         Over({{1, 2, 5, 3}, {3, 6, 7, 4}}),
         2,
         4,
         7,
         {1, 2, 0, 0},
         {3, 6, 7, 4},
         {2, 4, 3.5, 0}},
        {"negative z and w",
         Over({{1, 2, -5, -3}, {3, 6, -7, -4}}),
         2,
         4,
         7,
         {1, 2, -7, -4},
         {3, 6, 0, 0},
         {2, 4, -3.5, -4}},  // centre w is min.w
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.box.Width(), c.width) << c.what;
        EXPECT_EQ(c.box.Height(), c.height) << c.what;
        EXPECT_EQ(c.box.Depth(), c.depth) << c.what;
        ExpectPoint(c.box.min, c.min, c.what);
        ExpectPoint(c.box.max, c.max, c.what);
        ExpectPoint(c.box.Center(), c.centre, c.what);
    }
    // Top left pairs the smallest x with the largest y, as y grows upwards: 1 from the first
    // point, 6 from the second.
    ExpectPoint(Over({{1, 2}, {3, 6}}).TopLeft(), {1, 6, 0, 0}, "top left");
}

TEST(ZarnGLBounds, OverlapIsStrictContainsIsInclusive)
{
    const GLBounds unit = Over({{0, 0}, {1, 1}});
    struct Case {
        GLBounds other;
        bool overlaps;
    } cases[] = {
        {Over({{0.5, 0.5}, {2, 2}}), true},
        {Over({{1, 0}, {2, 1}}), false},  // shares an edge
        {Over({{0, 1}, {1, 2}}), false},
        {Over({{1.5, 0}, {2, 1}}), false},
        {Over({{0.2, 0.2, 50, 0}, {0.4, 0.4, 60, 0}}), true},  // z ignored
        {Over({{-1, -1}, {3, 3}}), true},
    };
    // Asked both ways round, since the answer must not depend on which box is the caller.
    for (const auto& c : cases) {
        EXPECT_EQ(unit.Overlaps(c.other), c.overlaps);
        EXPECT_EQ(c.other.Overlaps(unit), c.overlaps);
    }
    EXPECT_TRUE(unit.Contains({1, 0.5}));
    EXPECT_TRUE(unit.Contains({0, 0, -30, 0}));
    // There is no tolerance: a ten-millionth past the edge is already outside.
    EXPECT_FALSE(unit.Contains({1.0000001, 0.5}));
    EXPECT_TRUE(unit.ContainsBox(Over({{0, 0}, {1, 0.5}})));
    EXPECT_FALSE(unit.ContainsBox(Over({{0.5, 0.5}, {2, 0.5}})));
    EXPECT_FALSE(GLBounds().Overlaps(unit));
    EXPECT_FALSE(GLBounds().Contains({0, 0}));
    // Not even a box reaching the default corners overlaps the empty one: its min of 9999 would
    // have to be strictly below the other's max of 9999.
    EXPECT_FALSE(GLBounds().Overlaps(Over({{-9999, -9999}, {9999, 9999}})));
    EXPECT_TRUE(unit.ContainsBox(unit));
    EXPECT_TRUE(unit.Contains({1, 0})) << "a point on a shared edge is inside";
}

TEST(ZarnGLBounds, ResetMatchesANewBox)
{
    // These points move corners in all four coordinates, to min (-5, 2, -7, 0) and max (1, 6, 3,
    // 8), so a Reset that forgot z or w would show.
    GLBounds b = Over({{1, 2, 3, 4}, {-5, 6, -7, 8}});
    GLBounds copy(b);
    EXPECT_EQ(copy.min, b.min);
    EXPECT_EQ(copy.max, b.max);
    b.Reset();
    EXPECT_EQ(b.min, GLBounds().min);
    EXPECT_EQ(b.max, GLBounds().max);
}

}  // namespace
