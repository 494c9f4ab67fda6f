// The photometric module's drawing in an off-screen context under the 3D view's own lights:
// the shading image with the four normal maps above it after the normals, and the lit relief
// after "Create 3D", in the module and as the project's "BasRelief".
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "main/exchange/PhotoMetrics.h"
#include "main/exchange/tests/ExchangeFixture.h"
#include "main/exchange/tests/LitDome.h"
#include "main/view/ViewFrame.h"
#include "platform/core/Prompt.h"
#include "platform/gl/OffscreenContext.h"
#include "platform/media/ImageIO.h"

namespace {

constexpr int kSize = 160;  // one pixel a photo pixel over 0 .. 160 in x and y

// How the relief looks along two lines through the dome's middle, (80, 30 .. 90) and
// (55 .. 105, 60), and over the photo's place.
struct Look {
    int mean = 0;    // brightness over the photo's place
    int crest = 0;   // the dome's top, facing every light
    int toward = 0;  // the flank facing the view's lights, which shine from below
    int away = 0;    // the flank facing away from them
    int turns = 0;   // how often the brightness along the lines turns from rising to falling
};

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
        const std::vector<CString> paths =
            exchangetest::SaveLitDome(exchangetest::MakeLitDome(160, 120), Path("d"));
        ASSERT_EQ(paths.size(), 4u);
        prompts.ChooseFilePaths(paths);
        m.UserClick(1406);
        ASSERT_TRUE(m.m_bNormalsReady);
    }
    // A frame over left .. left + span in x and bottom .. bottom + span in y, lit as the view
    // lights its scene, with the current colour the view leaves behind.
    template <class Draw>
    platform::Image Frame(Draw draw, double left = 0, double bottom = 0, double span = kSize)
    {
        glViewport(0, 0, kSize, kSize);
        glClearColor(0.5f, 0.5f, 0.5f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(left, left + span, bottom, bottom + span, -1000, 1000);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        tessarin::ViewFrame view;
        view.SetupLights();
        view.PlaceLights();
        glColor4f(1, 1, 1, 0.5f);
        glEnable(GL_DEPTH_TEST);
        draw();
        glFinish();
        return platform::ReadFramebuffer(0, 0, kSize, kSize);
    }
    platform::Image Frame()
    {
        return Frame([this] { m.DrawModuleScene(); });
    }
    // Grey level at scene point (x, y) of a frame over 0 .. 160, and how many pixels of a box
    // differ from the background.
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
    static Look LookOf(const platform::Image& img)
    {
        Look l;
        long sum = 0, n = 0;
        for (int y = 4; y < 116; ++y)
            for (int x = 4; x < 156; ++x, ++n) sum += Grey(img, x, y);
        l.mean = static_cast<int>(sum / n);
        l.crest = Grey(img, 80, 60);
        l.toward = Grey(img, 80, 22);
        l.away = Grey(img, 80, 98);
        // Facets shaded one by one make the brightness zig-zag along a line.
        auto turns = [&](int x0, int y0, int dx, int dy, int steps) {
            int last = 0;
            for (int i = 0; i < steps; ++i) {
                const int d = Grey(img, x0 + (i + 1) * dx, y0 + (i + 1) * dy) -
                              Grey(img, x0 + i * dx, y0 + i * dy);
                if (std::abs(d) <= 1) continue;
                const int sign = d > 0 ? 1 : -1;
                l.turns += last != 0 && sign != last;
                last = sign;
            }
        };
        turns(80, 30, 0, 1, 60);
        turns(55, 60, 1, 0, 50);
        return l;
    }
    static void Save(const platform::Image& img, const char* name)
    {
        platform::SaveImage(name, img);  // for a look by eye after a failure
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

// At "Gradient Field Scale." 1 the relief is a dome a little taller than the photo's: its
// top is nearly flat and its flanks turn towards and away from the lights.
TEST_F(PhotoMetricsPreview, ReliefIsLitBrightOnTheCrestAndShadedSmoothly)
{
    m.m_ScaleSlider.SetPos(1.0);
    m.UserClick(1387);
    ASSERT_FALSE(m.m_Sculpture.m_Vertices.IsEmpty());
    const platform::Image img = Frame();
    Save(img, "photometric-relief.png");
    EXPECT_GT(Drawn(img, 0, 158, 0, 118), 150 * 110 / 2);
    const Look l = LookOf(img);
    EXPECT_GT(l.mean, 120);
    EXPECT_GT(l.crest, 150);
    EXPECT_GT(l.toward - l.away, 40);
    EXPECT_LE(l.turns, 4);

    // The shading image as its texture shows through the light.
    m.UserClick(1391);
    ASSERT_EQ(m.m_Sculpture.m_TextureOn, 1);
    const Look textured = LookOf(Frame());
    EXPECT_GT(textured.mean, 120);
    EXPECT_GT(textured.toward - textured.away, 20);
    EXPECT_LE(textured.turns, 4);
}

// The slider's own 10 makes a steep dome whose flanks face the lights almost side-on.
TEST_F(PhotoMetricsPreview, SteepReliefIsStillLit)
{
    m.UserClick(1387);
    const platform::Image img = Frame();
    Save(img, "photometric-steep-relief.png");
    const Look l = LookOf(img);
    EXPECT_GT(l.mean, 100);
    EXPECT_GT(l.toward - l.away, 20);
    EXPECT_LE(l.turns, 4);
}

TEST_F(PhotoMetricsPreview, BasReliefInTheProjectIsLitTheSameWay)
{
    m.m_ScaleSlider.SetPos(1.0);
    m.UserClick(1387);
    m.UserSetText(1394, "100");  // Y and Z follow at the relief's proportions
    m.UserClick(1400);           // closed, so the walls and plate come along
    m.UserClick(1393);
    ASSERT_EQ(host.db.m_Objects.GetSize(), 1);
    C3DObject* relief = host.db.m_Objects[0];
    // 100 x 75 about the origin: framed so that each pixel shows the photo pixel it did.
    const platform::Image img = Frame([relief] { relief->Draw(); }, -50, -37.5, 100);
    Save(img, "photometric-basrelief.png");
    const Look l = LookOf(img);
    EXPECT_GT(l.mean, 120);
    EXPECT_GT(l.crest, 150);
    EXPECT_GT(l.toward - l.away, 40);
    EXPECT_LE(l.turns, 4);
}

}  // namespace
