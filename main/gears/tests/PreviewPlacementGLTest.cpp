// The gear pair previews in an off-screen context: each gear is drawn at its
// own placement, so a turned wheel neither carries the pinion round with it
// nor leaves its turn on what the view draws next.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "main/gears/tests/FunctionalFixture.h"
#include "main/gears/tests/NonCircFixture.h"
#include "platform/gl/OffscreenContext.h"

namespace {

constexpr int kSize = 64;

// Draws one preview frame with the wheel turned and returns the model-view
// matrix the preview left behind.
template <class Draw>
std::array<double, 16> MatrixAfter(Draw draw)
{
    glViewport(0, 0, kSize, kSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-100, 100, -100, 100, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    draw();
    std::array<double, 16> m{};
    glGetDoublev(GL_MODELVIEW_MATRIX, m.data());
    glFinish();
    return m;
}

void ExpectIdentity(const std::array<double, 16>& m)
{
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], i % 5 == 0 ? 1.0 : 0.0, 1e-9) << i;
}

struct Context {
    Context()
    {
        unsetenv("DISPLAY");
        EXPECT_TRUE(ctx.Ok()) << ctx.Error();
        EXPECT_TRUE(ctx.MakeCurrent());
    }
    platform::OffscreenContext ctx{kSize, kSize};
};

class RoundPreview : public roundtest::RoundDlgTest, public Context {};
class NonCircPreview : public noncirctest::NonCircTest, public Context {};
class FunctionalPreview : public functest::FunctionalTest, public Context {};

TEST_F(RoundPreview, LeavesTheMatrixAsItFoundIt)
{
    Open();
    dlg.m_pWheel->m_Angle = 1.0;
    ExpectIdentity(MatrixAfter([&] { dlg.DrawPreview(); }));
}

TEST_F(NonCircPreview, LeavesTheMatrixAsItFoundIt)
{
    Open();
    dlg.m_pWheel->m_Angle = 1.0;
    ExpectIdentity(MatrixAfter([&] { dlg.DrawPreview(); }));
}

TEST_F(FunctionalPreview, LeavesTheMatrixAsItFoundIt)
{
    Open();
    Wheel()->m_Angle = 1.0;
    ExpectIdentity(MatrixAfter([&] { dlg.DrawPreview(); }));
}

}  // namespace
