// The engraving module's preview in an off-screen context: the source picture
// left and the working picture right, the red and blue histograms along their
// top edges, the white and black limit markers over the source histogram and
// the region outlines over the working picture; and the box the view frames.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "main/exchange/ImageSpect.h"
#include "main/exchange/tests/ExchangeFixture.h"
#include "main/exchange/tests/PreviewFrame.h"
#include "platform/core/Prompt.h"
#include "platform/gl/OffscreenContext.h"
#include "platform/media/ImageIO.h"

namespace {

constexpr int kSize = 140;  // one pixel a unit over -70 .. 70

class ImageSpectPreview : public exchangetest::ExchangeTest {
protected:
    void SetUp() override
    {
        unsetenv("DISPLAY");
        ExchangeTest::SetUp();
        ASSERT_TRUE(ctx.Ok()) << ctx.Error();
        ASSERT_TRUE(ctx.MakeCurrent());
        ASSERT_TRUE(
            m.Create("", nullptr, TRUE, tessarin::ImageSpectTemplate(), WS_CHILD | WS_VISIBLE, 1));
        m.InitModule();
    }
    platform::Image Frame()
    {
        return exchangetest::PreviewFrame(kSize, 0.5f, kSize / 2.0,
                                          [this] { m.DrawModuleScene(); });
    }
    // Pixel at scene point (x, y).
    static const BYTE* At(const platform::Image& img, double x, double y)
    {
        const int px = std::clamp(static_cast<int>(x + kSize / 2.0), 0, kSize - 1);
        const int py = std::clamp(static_cast<int>(kSize / 2.0 - y), 0, kSize - 1);
        return img.Pixel(px, py);
    }
    static int Count(const platform::Image& img, double x0, double x1, double y0, double y1,
                     const std::function<bool(const BYTE*)>& is)
    {
        int n = 0;
        for (double y = y0; y < y1; ++y)
            for (double x = x0; x < x1; ++x) n += is(At(img, x, y));
        return n;
    }

    platform::OffscreenContext ctx{kSize, kSize};
    platform::ScriptedPrompts prompts;
    ImageSpect m;
};

bool Red(const BYTE* p)
{
    return p[0] > 200 && p[1] < 60 && p[2] < 60;
}
bool Blue(const BYTE* p)
{
    return p[2] > 200 && p[0] < 60 && p[1] < 60;
}
bool Green(const BYTE* p)
{
    return p[1] > 200 && p[0] < 60 && p[2] < 60;
}

TEST_F(ImageSpectPreview, BothPicturesHistogramsMarkersAndOutlinesAreDrawn)
{
    EXPECT_EQ(Count(Frame(), -70, 70, -70, 70, Red), 0) << "nothing before a picture";

    // 64 x 32: a dark left half and a light right half; the working one inverted.
    platform::Image img;
    img.width = 64;
    img.height = 32;
    img.channels = 1;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) img.pixels.push_back(x < 32 ? 40 : 200);
    const CString path(Path("two.png").c_str());
    ASSERT_TRUE(platform::SaveImage(path, img));
    prompts.ChooseFilePath(path);
    m.UserClick(1258);
    ASSERT_EQ(m.m_nWidth, 64);
    m.UserClick(1327);
    m.m_WhiteSlider.SetPos(128);
    m.m_BlackSlider.SetPos(40);
    // One region outline: a square in picture rows and columns.
    for (const GLPoint& p :
         {GLPoint(8, 8, 0, 0), GLPoint(24, 8, 0, 0), GLPoint(24, 24, 0, 0), GLPoint(8, 24, 0, 0)})
        m.m_Regions.GetPolyline(0)->Add(p);

    const platform::Image f = Frame();
    EXPECT_NE(m.m_SourceTexture, 0u);
    EXPECT_NE(m.m_WorkingTexture, 0u);
    // The pictures, unlit white times their grey.
    struct Spot {
        double x, y;
        int grey;
    } spots[] = {{-48, -10, 40}, {-10, -10, 200}, {3, -10, 215}, {40, -10, 55}};
    for (const Spot& s : spots)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(At(f, s.x, s.y)[k], s.grey, 4) << s.x;
    // Histograms above the top edge (y 16, bars up to 16 + 32 / 4): red over the
    // source, blue over the working picture.
    EXPECT_GT(Count(f, -64, -1, 17, 24, Red), 4);
    EXPECT_GT(Count(f, 1, 64, 17, 24, Blue), 4);
    EXPECT_EQ(Count(f, 1, 64, 17, 30, Red), 0);
    // Markers reach 1.5 times the tallest bar (y 28): blue at white 128
    // (x -32), green at black 40 (x -54).
    EXPECT_GT(Count(f, -34, -30, 25, 28, Blue), 2);
    EXPECT_GT(Count(f, -56, -52, 25, 28, Green), 2);
    // The outline over the working picture, row 8 at y 16 - 8.
    EXPECT_GT(Count(f, 9, 23, 7, 10, Red), 8);

    // The box the view frames: the source's, widened.
    EXPECT_DOUBLE_EQ(host.boxMin.x, -0.65 * 64);
    EXPECT_DOUBLE_EQ(host.boxMax.y, 16 + 32 / 4.0);
    EXPECT_DOUBLE_EQ(m.m_SceneMax.x, 64);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
