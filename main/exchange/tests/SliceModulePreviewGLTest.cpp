// The slicing module's preview in an off-screen context: the animation's
// steps through the slice groups and back to the first, two steps a frame
// above 100 planes, and the viewer stacking the groups when cumulative.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "main/exchange/SliceModule.h"
#include "main/exchange/tests/ExchangeFixture.h"
#include "main/exchange/tests/PreviewFrame.h"
#include "main/exchange/tests/SliceMeshes.h"
#include "main/view/ActiveViewFrame.h"
#include "main/view/ViewFrame.h"
#include "platform/gl/OffscreenContext.h"

namespace {

constexpr int kSize = 128;

class SliceModulePreview : public exchangetest::ExchangeTest {
protected:
    void SetUp() override
    {
        unsetenv("DISPLAY");
        ExchangeTest::SetUp();
        ASSERT_TRUE(ctx.Ok()) << ctx.Error();
        ASSERT_TRUE(ctx.MakeCurrent());
        ASSERT_TRUE(
            m.Create("", nullptr, TRUE, tessarin::SliceModuleTemplate(), WS_CHILD | WS_VISIBLE, 1));
        m.InitModule();
    }
    void TearDown() override
    {
        tessarin::SetActiveViewFrame(nullptr);
        ExchangeTest::TearDown();
    }
    // A step: 20 x 20 below, 10 x 10 above, sliced into three groups.
    void SliceStep()
    {
        C3DObject source;
        slicetest::AddBox(source, GLPoint(-10, -10, 0, 0), GLPoint(10, 10, 5, 0), true);
        slicetest::AddBox(source, GLPoint(-5, -5, 5, 0), GLPoint(5, 5, 12, 0), true);
        m.CreateSliceObject(&source);
        m.SetDlgItemText(1351, "3");
        m.UserClick(1015);
        ASSERT_EQ(m.m_SliceTable.size(), 4u);
    }
    std::vector<int> Frames(int n)
    {
        std::vector<int> shown;
        for (int i = 0; i < n; ++i) {
            exchangetest::PreviewFrame(kSize, 0.5f, 20.0, [this] { m.DrawModuleScene(); });
            shown.push_back(m.m_nCurrentSlice);
        }
        return shown;
    }
    int BlackInViewer()
    {
        const platform::Image img =
            exchangetest::PreviewFrame(kSize, 0.5f, 20.0, [this] { m.DrawModuleScene(); });
        int n = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = img.width / 2; x < img.width; ++x) {
                const BYTE* p = img.Pixel(x, y);
                n += p[0] < 40 && p[1] < 40 && p[2] < 40;
            }
        return n;
    }

    platform::OffscreenContext ctx{kSize, kSize};
    CSliceModule m;
};

TEST_F(SliceModulePreview, TheAnimationStepsThroughEveryGroupAndBackToTheFirst)
{
    SliceStep();
    m.m_bAnimate = 1;
    EXPECT_EQ(Frames(6), (std::vector<int>{0, 1, 2, 3, 0, 1}));
    // Above 100 planes two steps a frame.
    m.m_nSliceCount = 150;
    m.m_nCurrentSlice = -1;
    EXPECT_EQ(Frames(3), (std::vector<int>{1, 3, 1}));
    // A value the slider put beyond the table goes round to the first.
    m.m_nSliceCount = 4;
    m.m_nCurrentSlice = 9;
    EXPECT_EQ(Frames(1), (std::vector<int>{0}));
    m.m_bAnimate = 0;
    EXPECT_EQ(Frames(2), (std::vector<int>{0, 0}));
}

TEST_F(SliceModulePreview, ASingleGroupKeepsShowingThatGroup)
{
    C3DObject source;
    slicetest::AddBox(source, GLPoint(0, 0, 0, 0), GLPoint(4, 4, 4, 0), true);
    m.CreateSliceObject(&source);
    m.SetDlgItemText(1351, "3");
    m.UserClick(1015);
    ASSERT_EQ(m.m_SliceTable.size(), 1u);
    m.m_bAnimate = 1;
    EXPECT_EQ(Frames(3), (std::vector<int>{0, 0, 0}));
}

TEST_F(SliceModulePreview, TheCumulativeViewerStacksTheGroupsUpToTheCurrentOne)
{
    tessarin::ViewFrame view;
    view.m_Client = CSize(kSize, kSize);
    tessarin::SetActiveViewFrame(&view);
    SliceStep();
    m.m_nCurrentSlice = 2;  // the small square
    const int alone = BlackInViewer();
    m.m_bCumulative = 1;
    const int stacked = BlackInViewer();
    EXPECT_GT(alone, 20);
    EXPECT_GT(stacked, alone + 20);
    m.m_nCurrentSlice = 4;  // beyond the table: nothing
    EXPECT_EQ(BlackInViewer(), 0);
}

TEST_F(SliceModulePreview, AnAxisARoundingAwayFromPlusZIsNotMirrored)
{
    // The viewer turns such an axis by nothing, as the DXF stack does.
    const double nearlyZ[][4] = {{1e-9, 0.0, 1.0, 0.0}, {0.0, -2e-9, 1.0, 0.0}};
    for (const auto& axis : nearlyZ) {
        const std::array<float, 16> same = tessarin::SliceViewerRotation(axis);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(same[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
    }
    // -z turns over, any other axis is brought onto +z.
    const double axes[][4] = {{0, 0, -1, 0}, {1, 0, 0, 0}, {0.6, 0, 0.8, 0}, {0, -0.8, 0.6, 0}};
    for (const auto& a : axes) {
        const std::array<float, 16> turn = tessarin::SliceViewerRotation(a);
        double z[3];
        for (int r = 0; r < 3; ++r)
            z[r] = turn[0 * 4 + r] * a[0] + turn[1 * 4 + r] * a[1] + turn[2 * 4 + r] * a[2];
        EXPECT_NEAR(z[0], 0.0, 1e-6);
        EXPECT_NEAR(z[1], 0.0, 1e-6);
        EXPECT_NEAR(z[2], 1.0, 1e-6);
    }
}

}  // namespace
