/*
 * Intersects a segment with a circle and checks which points come back, in what order and how
 * precisely. Hits makes the call and copies the result into a vector, which the tests compare with
 * fixed points or with the same formula worked in double. Order matters: the foot of the centre on
 * the line plus the half chord, along p1 to p2, comes before the foot minus it.
 */
#include "companion/kernel/LineCircleIntersections.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The point put in beforehand would come back as an extra hit at the front if the function only
// appended.
std::vector<GLPoint> Hits(GLPoint p1, GLPoint p2, GLPoint c, double r)
{
    CArray<GLPoint> out;
    out.Add(GLPoint(99, 99));  // must be emptied first
    LineCircleIntersections(out, p1, p2, c, r);
    std::vector<GLPoint> v;
    for (int i = 0; i < out.GetSize(); ++i) v.push_back(out[i]);
    return v;
}

TEST(ZarnLineCircle, CasesAgainstTheCircleOfRadiusFive)
{
    // Of two crossings only those within the segment are kept, so (-3, 0) to (3, 0) loses both 5
    // and -5. A tangent point is not held to the segment: (0, 5) is returned though x only runs
    // from -10 to -8. A zero-length segment has no direction and gives nothing, even when it lies
    // on the circle.
    struct Case {
        const char* what;
        GLPoint p1, p2;
        std::vector<GLPoint> want;
    } cases[] = {
        {"both points, foot plus chord first", {-10, 0}, {10, 0}, {{5, 0}, {-5, 0}}},
        {"the second lies before p1", {0, 0}, {10, 0}, {{5, 0}}},
        {"reversed segment reverses the order", {10, 0}, {-10, 0}, {{-5, 0}, {5, 0}}},
        {"exact tangency", {-10, 5}, {10, 5}, {{0, 5}}},
        {"tangent point outside the segment", {-10, 5}, {-8, 5}, {{0, 5}}},
        {"a miss empties the output", {-10, 6}, {10, 6}, {}},
        {"chord beyond both ends", {-3, 0}, {3, 0}, {}},
        {"zero-length segment", {5, 0}, {5, 0}, {}},
        {"ends on the circle are kept", {-5, 0}, {5, 0}, {{5, 0}, {-5, 0}}},
    };
    for (const Case& c : cases) {
        const std::vector<GLPoint> got = Hits(c.p1, c.p2, GLPoint(0, 0), 5);
        // Stops the test on a wrong count, as the loop below indexes both vectors by the size of
        // one.
        ASSERT_EQ(got.size(), c.want.size()) << c.what;
        for (size_t i = 0; i < got.size(); ++i) {
            // The float reciprocal of |d| alone costs up to 1e-7 relative.
            EXPECT_NEAR(got[i].x, c.want[i].x, 1e-6) << c.what << " #" << i;
            EXPECT_NEAR(got[i].y, c.want[i].y, 1e-6) << c.what << " #" << i;
            EXPECT_EQ(got[i].z, 0.0) << c.what;
            EXPECT_EQ(got[i].w, 0.0) << c.what;
        }
    }
}

TEST(ZarnLineCircle, ZAndWOfTheInputsAreIgnored)
{
    const std::vector<GLPoint> got =
        Hits(GLPoint(-10, 0, 3, 4), GLPoint(10, 0, -2, 1), GLPoint(0, 0, 7, 7), 5);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_NEAR(got[0].x, 5, 1e-6);
    EXPECT_EQ(got[0].y, 0.0);
    EXPECT_EQ(got[0].z, 0.0);
    EXPECT_EQ(got[0].w, 0.0);
}

// The half chord is rounded to float: close to the double answer, not equal.
TEST(ZarnLineCircle, SinglePrecisionHalfChordStaysWithinAboutOneInTenMillion)
{
    const GLPoint c(0.1, 0.2);
    const double r = 7.3;
    bool anyDiffers = false;
    // Each line crosses the circle twice: the farthest is 7.2 from the centre at y = -7, inside
    // the radius of 7.3, which leaves a half chord of about 1.2.
    for (double y = -7.0; y <= 7.0; y += 0.37) {
        const std::vector<GLPoint> got = Hits(GLPoint(-20, y), GLPoint(20, y), c, r);
        ASSERT_EQ(got.size(), 2u) << y;
        const double half = std::sqrt(r * r - (y - c.y) * (y - c.y));
        const double want[2] = {c.x + half, c.x - half};
        for (int i = 0; i < 2; ++i) {
            const double err = std::fabs(got[i].x - want[i]) / r;
            EXPECT_LT(err, 2e-7) << y;
            EXPECT_EQ(got[i].y, y);
            if (err > 1e-12) anyDiffers = true;
        }
    }
    // At least one result must differ from the double answer, so a half chord kept in double would
    // fail here even though it is more exact.
    EXPECT_TRUE(anyDiffers);
}

}  // namespace
