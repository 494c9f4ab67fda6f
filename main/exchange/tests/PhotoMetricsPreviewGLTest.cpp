// The photometric module's drawing in an off-screen context: the shading image with the
// four normal maps above it after the normals, and the lit relief after "Create 3D".
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "main/exchange/PhotoMetrics.h"
#include "main/exchange/tests/ExchangeFixture.h"
#include "main/exchange/tests/LitDome.h"
#include "platform/core/Prompt.h"
#include "platform/gl/OffscreenContext.h"
#include "platform/media/ImageIO.h"

namespace {

constexpr int kSize = 160;  // one pixel a photo pixel over 0 .. 160 in x and y

class PhotoMetricsPreview : public exchangetest::ExchangeTest {
protected:
    void SetUp() override
    {
        unsetenv("DISPLAY");
        ExchangeTest::SetUp();
        ASSERT_TRUE(ctx.Ok()) << ctx.Error();
        ASSERT_TRUE(ctx.MakeCurrent());
        ASSERT_TRUE(m.Create("", nullptr, TRUE, tessarin::PhotoMetricsTemplate(),
                             WS_CHILD | WS_VISIBLE, 1));
        m.InitModule();
        const exchangetest::LitDome d = exchangetest::MakeLitDome(160, 120);
        std::vector<CString> paths;
        for (size_t k = 0; k < 4; ++k) {
            platform::Image img;
            img.width = 160;
            img.height = 120;
            img.channels = 1;
            img.pixels = d.photos[k];
            const CString p = Path("d" + std::to_string(k) + ".bmp").c_str();
            ASSERT_TRUE(platform::SaveImage(p, img));
            paths.push_back(p);
        }
        prompts.ChooseFilePaths(paths);
        m.UserClick(1406);
        ASSERT_TRUE(m.m_bNormalsReady);
    }
    platform::Image Frame()
    {
        glViewport(0, 0, kSize, kSize);
        glClearColor(0.5f, 0.5f, 0.5f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, kSize, 0, kSize, -1000, 1000);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // The view's own light over the scene.
        const GLfloat dir[] = {0.3f, 0.3f, 1.0f, 0.0f};
        glLightfv(GL_LIGHT0, GL_POSITION, dir);
        glEnable(GL_LIGHT0);
        m.DrawModuleScene();
        glFinish();
        return platform::ReadFramebuffer(0, 0, kSize, kSize);
    }
    // Grey level at scene point (x, y), and how many pixels of a box differ from the background.
    static int Grey(const platform::Image& img, int x, int y)
    {
        const BYTE* p =
            img.Pixel(std::clamp(x, 0, kSize - 1), std::clamp(kSize - 1 - y, 0, kSize - 1));
        return (p[0] + p[1] + p[2]) / 3;
    }
    static int Drawn(const platform::Image& img, int x0, int x1, int y0, int y1)
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += std::abs(Grey(img, x, y) - 127) > 8;
        return n;
    }

    platform::OffscreenContext ctx{kSize, kSize};
    platform::ScriptedPrompts prompts;
    CPhotoMetrics m;
};

TEST_F(PhotoMetricsPreview, ShadingAndFourNormalMapsAfterTheNormals)
{
    const platform::Image img = Frame();
    // The shading fills the photo's place; the maps sit side by side above it.
    EXPECT_GT(Drawn(img, 0, 160, 0, 120), 160 * 120 * 3 / 4);
    for (int k = 0; k < 4; ++k) {
        int bright = 0;
        for (int y = 121; y < 150; ++y)
            for (int x = 40 * k + 1; x < 40 * k + 39; ++x) bright += Grey(img, x, y) > 150;
        EXPECT_GT(bright, 20) << "map " << k + 1;
    }
}

TEST_F(PhotoMetricsPreview, ReliefIsDrawnLitInsteadOfTheShading)
{
    m.UserClick(1387);
    ASSERT_FALSE(m.m_Sculpture.m_Vertices.IsEmpty());
    const platform::Image img = Frame();
    EXPECT_GT(Drawn(img, 0, 158, 0, 118), 150 * 110 / 2);
    // The dome's flanks face the light differently: light and shade across it.
    int lo = 255, hi = 0;
    for (int x = 50; x < 110; x += 5) {
        lo = std::min(lo, Grey(img, x, 60));
        hi = std::max(hi, Grey(img, x, 60));
    }
    EXPECT_GT(hi - lo, 20);
    platform::Image copy = img;
    platform::FlipRows(copy);
    platform::SaveImage("photometric-relief.png", copy);
}

}  // namespace
