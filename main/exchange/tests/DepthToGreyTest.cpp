/*
 * Checks how depths become four-byte grey pixels: the span between the nearest and farthest drawn
 * depth maps onto 0 to 255, or the reverse on request. Flat, empty, NaN and null input follow the
 * ordinary case.
 */
#include "main/exchange/DepthToGrey.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(DepthToGrey, StretchesBetweenNearestAndFarthestDrawnDepth)
{
    // Background 0 and the far plane 1 take no part in the span.
    const float depth[] = {0.0f, 0.2f, 0.4f, 0.6f, 1.0f};
    tessarin::DepthSpan s = tessarin::FindDepthSpan(depth, 5);
    EXPECT_FLOAT_EQ(s.minimum, 0.2f);
    EXPECT_FLOAT_EQ(s.maximum, 0.6f);
    std::vector<BYTE> px = tessarin::DepthToGreyPixels(depth, 5, 1, false);
    // 0.4 lies halfway from 0.2 to 0.6, and 0.5 * 255 = 127.5 is cut to 127.
    const int grey[] = {0, 0, 127, 255, 0};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(px[i * 4], grey[i]) << i;
        EXPECT_EQ(px[i * 4 + 2], grey[i]) << i;
        EXPECT_EQ(px[i * 4 + 3], 0);
    }
    px = tessarin::DepthToGreyPixels(depth, 5, 1, true);
    EXPECT_EQ(px[2 * 4], 255 - 127);
    // Inversion reaches the fourth byte as well, 0 becoming 255.
    EXPECT_EQ(px[3], 255);
}

TEST(DepthToGrey, FlatEmptyAndBrokenViewsStayDefined)
{
    // A flat view has no span: no division by zero, every level defined.
    const float flat[] = {0.5f, 0.5f, 0.0f, 0.5f};
    for (BYTE b : tessarin::DepthToGreyPixels(flat, 2, 2, false)) EXPECT_EQ(b, 0);
    const float empty[] = {0.0f, 0.0f};
    std::vector<BYTE> px = tessarin::DepthToGreyPixels(empty, 2, 1, true);
    EXPECT_EQ(px[0], 255);
    const float odd[] = {std::numeric_limits<float>::quiet_NaN(), 0.3f, 0.9f};
    px = tessarin::DepthToGreyPixels(odd, 3, 1, false);
    EXPECT_EQ(px[0], 0);
    // Byte 8 starts the third pixel, whose 0.9 tops the span despite the NaN.
    EXPECT_EQ(px[8], 255);
    EXPECT_TRUE(tessarin::DepthToGreyPixels(nullptr, 3, 1, false).empty());
}
