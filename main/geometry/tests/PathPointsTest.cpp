/*
 * Checks the grips laid around a box and the search for a grip near a point, under a fixed pixel
 * size.
 */
#include <gtest/gtest.h>

#include "main/geometry/PathPoints.h"

namespace {

// The pixel-size hook is static, so the destructor clears it even when an ASSERT leaves the test
// early.
struct PixelScope {
    explicit PixelScope(CPathPoints::PixelSizeFn f) { CPathPoints::s_pfnPixelSize = f; }
    ~PixelScope() { CPathPoints::s_pfnPixelSize = nullptr; }
};

TEST(PathPoints, GripsAndNearestInListOrder)
{
    PixelScope px([](double* w, double* h) {
        *w = 0.1;
        *h = 0.2;
    });
    CPathPoints pp;
    EXPECT_EQ(pp.FindNearPoint(0, 0), -1);
    pp.SetBoxGrips(GLPoint(-10, -10), GLPoint(10, 10));
    ASSERT_EQ(pp.m_Grips.GetSize(), 13);
    EXPECT_EQ(pp.m_Grips[0].id, 11);
    // Ten pixels beyond the corner (10, 10): 10 + 10 * 0.1 = 11 across and 10 + 10 * 0.2 = 12 up.
    EXPECT_DOUBLE_EQ(pp.m_Grips[0].point.x, 11.0);
    EXPECT_DOUBLE_EQ(pp.m_Grips[0].point.y, 12.0);
    EXPECT_EQ(pp.m_Grips[12].id, 6);
    // The result is a grip's id, not its index: index 0 lies at (11, 12), far from this point.
    EXPECT_EQ(pp.FindNearPoint(0.3, 0.2), 0);
    EXPECT_EQ(pp.FindNearPoint(10.2, 10.1), 7);
    EXPECT_EQ(pp.FindNearPoint(5, 5), -1);
    pp.SetBoxGrips(GLPoint(-1, -1), GLPoint(1, 1));
    EXPECT_EQ(pp.m_Grips.GetSize(), 13);  // replaced, not appended
}

}  // namespace
