/*
 * Pushes, copies, assigns and clears an ElementIds next to a std::vector given the same values,
 * comparing the two after every push so that a fault in the move from inline storage to a block
 * shows at the step where it happens.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "companion/document/CadObject.h"

namespace {

// The box ids keep one or two in place and move to a block past that.
TEST(ElementIdsTest, ReadsLikeAVectorAcrossTheInlineLimit)
{
    ElementIds ids;
    EXPECT_TRUE(ids.empty());
    std::vector<int> expected;
    for (int i = 0; i < 9; ++i) {
        ids.push_back(10 * i - 3);
        expected.push_back(10 * i - 3);
        ASSERT_EQ(ids, expected) << "after " << i + 1;
        ASSERT_EQ(ids.back(), expected.back());
    }
    EXPECT_EQ(ids.front(), -3);
    EXPECT_EQ(ids.at(8), 77);
    EXPECT_THROW(ids.at(9), std::out_of_range);

    const ElementIds copy = ids;
    ids[0] = 5;
    EXPECT_EQ(copy.front(), -3) << "a copy has its own ids";
    EXPECT_EQ(std::vector<int>(copy), expected);

    ids = {4};
    EXPECT_EQ(ids, std::vector<int>{4});
    ids.clear();
    EXPECT_TRUE(ids.empty());
    // The same copy assignment is tried on a cleared list and then on an inline one of two ids.
    ids = copy;
    EXPECT_EQ(ids, copy);
    ElementIds small{1, 2};
    small = copy;
    EXPECT_EQ(small, expected) << "an inline list grows to take a long one";
}

}  // namespace
