// The "Spur Gears" preview drawn off screen: the wheel round the origin and
// the pinion in mesh beside it, and both turned after a nudge.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "older/dialogs/InvoluteDlg.h"
#include "older/engine/Services.h"
#include "platform/gl/OffscreenContext.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/UserInput.h"

namespace {

constexpr int kSide = 320;
constexpr double kHalf = 40.0;  // x, y in -40 .. 40

class InvolutePreview : public ::testing::Test {
protected:
    void SetUp() override
    {
        unsetenv("DISPLAY");
        ASSERT_TRUE(m_ctx.Ok() && m_ctx.MakeCurrent()) << m_ctx.Error();
        ASSERT_TRUE(page.Create(nullptr));
        page.metric = 1;
        page.pitchValue = 1.0;
        page.gearTeeth = 40;
        page.pinionTeeth = 10;
        page.UpdateData(FALSE);
        page.Generate();
    }
    platform::Image Draw()
    {
        glViewport(0, 0, kSide, kSide);
        glClearColor(0.5f, 0.5f, 0.5f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-kHalf, kHalf, -kHalf, kHalf, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        page.AnimateStep();
        glFinish();
        return platform::ReadFramebuffer(0, 0, kSide, kSide, 3);
    }
    // Black pixels between the two radii about (cx, 0).
    static int Ring(const platform::Image& img, double cx, double r0, double r1)
    {
        int n = 0;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const double wx = (x + 0.5) / kSide * 2 * kHalf - kHalf;
                const double wy = (y + 0.5) / kSide * 2 * kHalf - kHalf;
                const double r = std::hypot(wx - cx, wy);
                const unsigned char* q = img.Pixel(x, y);
                n += r >= r0 && r <= r1 && q[0] < 20 && q[1] < 20 && q[2] < 20;
            }
        return n;
    }
    platform::OffscreenContext m_ctx{kSide, kSide};
    tessarina::Services services;
    InvoluteDlg page;
};

TEST_F(InvolutePreview, BothGearsDrawnInMeshAndTurnedByANudge)
{
    ASSERT_NEAR(page.gear.m_outsideRadius, 21.0, 1e-3);
    ASSERT_NEAR(page.pinion.m_outsideRadius, 6.0, 1e-3);
    const platform::Image first = Draw();
    // The teeth between root and tip circles of each gear, the pinion's
    // centre at the sum of the pitch radii.
    EXPECT_GT(Ring(first, 0.0, 18.5, 21.3), 200) << "the wheel's teeth";
    EXPECT_GT(Ring(first, 25.0, 3.5, 6.3), 60) << "the pinion's teeth";
    {
        platform::KeysHeld shift(MK_SHIFT);
        for (int i = 0; i < 8; ++i) page.NudgeRotation(1);  // half a wheel tooth
    }
    const platform::Image turned = Draw();
    int changed = 0;
    for (size_t i = 0; i < turned.pixels.size(); ++i)
        changed += turned.pixels[i] != first.pixels[i];
    EXPECT_GT(changed, 300) << "the turned pair drawn anew";
    EXPECT_GT(Ring(turned, 25.0, 3.5, 6.3), 60) << "the pinion still in mesh";
}

}  // namespace
