// Camera frames into grey pictures: the luma byte of each 16- and 32-bit layout, the mean of
// RGB, bottom-up frames made upright, and frames too short or of another bit count dropped.
#include "main/exchange/FrameConversion.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using tessarin::ConvertFrame;

// A 2 x 2 picture: top row 10, 20; bottom row 30, 40 as luma.
struct Case {
    const char* what;
    int bits, luma;
    std::vector<BYTE> frame;
};

TEST(FrameConversion, EachLayoutGivesTheUprightLuma)
{
    const Case cases[] = {
        {"YUY2, top row first", 16, 0, {10, 128, 20, 128, 30, 128, 40, 128}},
        {"UYVY takes the second byte", 16, 1, {128, 10, 128, 20, 128, 30, 128, 40}},
        {"RGB24 bottom row first, mean of three",
         24,
         -1,
         {30, 30, 30, 39, 40, 41, 10, 10, 10, 18, 20, 22}},
        {"RGB32 with its fourth byte ignored",
         32,
         -1,
         {30, 30, 30, 255, 40, 40, 40, 255, 10, 10, 10, 255, 20, 20, 20, 255}},
        {"AYUV takes its Y byte",
         32,
         1,
         {255, 30, 0, 0, 255, 40, 0, 0, 255, 10, 0, 0, 255, 20, 0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> grey(4, 0);
        ASSERT_TRUE(ConvertFrame(c.frame.data(), c.frame.size(), c.bits, c.luma, 2, 2, grey.data()))
            << c.what;
        EXPECT_EQ(grey, (std::vector<BYTE>{10, 20, 30, 40})) << c.what;
    }
}

TEST(FrameConversion, ShortAndOddFramesAreDroppedWithNothingWritten)
{
    const std::vector<BYTE> frame(64, 77);
    const struct {
        const char* what;
        size_t length;
        int bits;
    } cases[] = {{"16 bits one byte short", 4 * 4 * 2 - 1, 16},
                 {"24 bits one row short", 4 * 3 * 3, 24},
                 {"32 bits empty", 0, 32},
                 {"8 bits", 64, 8},
                 {"12 bits", 64, 12}};
    for (const auto& c : cases) {
        std::vector<BYTE> grey(16, 5);
        EXPECT_FALSE(ConvertFrame(frame.data(), c.length, c.bits, -1, 4, 4, grey.data())) << c.what;
        EXPECT_EQ(grey, std::vector<BYTE>(16, 5)) << c.what;
    }
    std::vector<BYTE> grey(16, 5);
    EXPECT_FALSE(ConvertFrame(nullptr, 64, 16, 0, 4, 4, grey.data()));
    EXPECT_FALSE(ConvertFrame(frame.data(), 64, 16, 0, 0, 4, grey.data()));
    // A longer frame than needed gives its first W x H pixels.
    EXPECT_TRUE(ConvertFrame(frame.data(), 64, 16, 0, 4, 4, grey.data()));
    EXPECT_EQ(grey, std::vector<BYTE>(16, 77));
    EXPECT_EQ(tessarin::FrameBytesNeeded(24, 640, 480), 921600u);
}

}  // namespace
