#include "main/view/DrawGuard.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

int g_frames = 0;
bool g_drawing = false;

void Frame(int nested)
{
    tessarin::DrawGuard guard(g_drawing);
    if (!guard.Entered()) return;
    ++g_frames;
    for (int i = 0; i < nested; ++i) Frame(0);  // paint messages pumped inside a frame
    if (nested > 100) throw std::runtime_error("driver");
}

TEST(DrawGuard, NeverNestsHoweverOftenRefusedAndLetsGoOnEveryExit)
{
    g_frames = 0;
    Frame(60);  // more than the 50 refusals that used to release the guard
    EXPECT_EQ(g_frames, 1);
    EXPECT_FALSE(g_drawing);
    EXPECT_THROW(Frame(101), std::runtime_error);
    EXPECT_FALSE(g_drawing);
    Frame(0);
    EXPECT_EQ(g_frames, 3);
}

}  // namespace
