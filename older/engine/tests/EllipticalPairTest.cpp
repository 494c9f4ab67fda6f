// Equal arc-length resampling: on circles where the outline bends gently
// clockwise, on chords elsewhere.
#include <gtest/gtest.h>

#include "older/engine/EllipticalPair.h"
#include "older/engine/tests/RecordingServices.h"

TEST(MeasureOutline, ResamplesOnCirclesOrChords)
{
    EllipticalPair pair;
    struct Case {
        const char* what;
        double radius;
        bool clockwise;
        double mark;
    };
    for (const Case& c : {Case{"clockwise", 100, true, -1}, Case{"clockwise, wide", 600, true, 0},
                          Case{"counter-clockwise", 100, false, 0}}) {
        SCOPED_TRACE(c.what);
        const CArray<GLPoint> corners = CircleOutline(c.radius, 36, c.clockwise);
        CArray<GLPoint> outline = corners;
        pair.MeasureOutline(90, outline);
        ASSERT_GE(outline.GetSize(), 90);
        ASSERT_LE(outline.GetSize(), 91);
        double inside = 0.0;
        for (const GLPoint& p : outline) {
            const double r = GLPoint().Distance2D(p);
            EXPECT_LE(r, c.radius * (1 + 1e-6));
            inside = std::max(inside, c.radius - r);
            // A fraction that hits a corner's table value exactly gives that corner as it was.
            bool corner = false;
            for (const GLPoint& q : corners) corner = corner || p == q;
            if (!corner) {
                EXPECT_EQ(p.w, c.mark);
            }
        }
        if (c.clockwise) {
            EXPECT_LT(inside, c.radius * 1e-5);  // on the circle
        } else {
            EXPECT_GT(inside, c.radius * 1e-3);  // between corners the chords fall inside
        }
        EXPECT_NEAR(pair.perimeter, 36 * 2 * c.radius * std::sin(3.141592653589793 / 36), 1e-9);
    }
}

TEST(MeasureOutline, SquareCornersStayOnTheSidesAndCountsAreNOrNPlusOne)
{
    EllipticalPair pair;
    CArray<GLPoint> square;
    for (const GLPoint& p : {GLPoint(0, 0), GLPoint(10, 0), GLPoint(10, 10), GLPoint(0, 10)})
        square.Add(p);
    for (int n : {4, 7, 8, 10, 33, 100, 333}) {
        SCOPED_TRACE(n);
        CArray<GLPoint> s = square;
        pair.MeasureOutline(n, s);
        EXPECT_GE(s.GetSize(), n);
        EXPECT_LE(s.GetSize(), n + 1);
        for (const GLPoint& p : s) {
            const bool onSide = std::fabs(p.x) < 1e-12 || std::fabs(p.x - 10) < 1e-12 ||
                                std::fabs(p.y) < 1e-12 || std::fabs(p.y - 10) < 1e-12;
            EXPECT_TRUE(onSide) << p.x << ", " << p.y;
            EXPECT_EQ(p.w, 0.0);
        }
        EXPECT_EQ(s[0], GLPoint(0, 0));
    }

    // t = 1 lands on the start, through the closing segment.
    CArray<GLPoint> copy = square;
    pair.MeasureOutline(8, copy);  // builds the table of the square
    GLPoint end(-1, -1, -1, -1);
    pair.PointAtFraction(end, square, 1.0);
    EXPECT_EQ(end, GLPoint(0, 0, 0, 0));
    GLPoint half;
    pair.PointAtFraction(half, square, 0.5);
    EXPECT_EQ(half, square[2]);  // a table value hit exactly gives the corner itself

    // The normal points to the right of the way round.
    const GLPoint n = pair.NormalAt(1, square);
    EXPECT_NEAR(n.x, std::sqrt(0.5), 1e-15);
    EXPECT_NEAR(n.y, -std::sqrt(0.5), 1e-15);
    EXPECT_EQ(n.w, 0.0);

    CArray<GLPoint> empty;
    pair.MeasureOutline(10, empty);
    EXPECT_TRUE(empty.IsEmpty());
}

TEST(MeasureOutline, ACountThatIsNotPositiveChangesNothing)
{
    // Stepping by 0 or backwards would never reach the end.
    EllipticalPair pair;
    for (double n : {0.0, -150.0}) {
        CArray<GLPoint> c = CircleOutline(10, 12);
        pair.MeasureOutline(n, c);
        EXPECT_EQ(c.GetSize(), 12);
    }
}
