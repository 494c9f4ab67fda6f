// The "General Toothing" preview drawn off screen: the wheel coloured by its
// curvature marks, the pinion turned by the mate angle beside it, the
// decorations, the values beside the pair and the cutter's inset in the
// lower-left corner for an elliptical pair only.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "older/app/TessarinaDoc.h"
#include "older/dialogs/GeneralDlg.h"
#include "older/engine/Services.h"
#include "platform/gl/OffscreenContext.h"

namespace {

// Draws the page's preview into an off-screen framebuffer and judges it by counting coloured
// pixels in boxes and rings. Each test sets up the pair, calls Draw, and turns world coordinates
// into pixels with PixelX and PixelY, so the boxes follow the same projection as the drawing. The
// 400 pixels cover 80 units, which makes one unit 5 pixels and puts the wheel's centre at pixel
// (125, 200) counted from the bottom. Screen text never reaches the image: the services object
// catches it in a list that Draw empties first.
constexpr int kSide = 400;
constexpr double kLeft = -25.0, kBottom = -40.0, kSpan = 80.0;
constexpr double kPi = 3.1415926538;

struct TextServices : tessarina::Services {
    // Registers itself while it lives, so text drawn by the page lands in this list; the
    // destructor clears the pointer before it can dangle.
    TextServices() { tessarina::SetServices(this); }
    ~TextServices() override { tessarina::SetServices(nullptr); }
    void DrawScreenText(int line, int column, const CString& text) override
    {
        lines.push_back(std::to_string(line) + ":" + std::to_string(column) + " " +
                        text.GetString());
    }
    std::vector<std::string> lines;
};

class GeneralPreview : public ::testing::Test {
protected:
    void SetUp() override
    {
        unsetenv("DISPLAY");
        ASSERT_TRUE(m_ctx.Ok() && m_ctx.MakeCurrent()) << m_ctx.Error();
        g_spokesOn = false;
        ASSERT_TRUE(page.Create(nullptr));
        page.pitchValue = 1.0;
        page.toothCount = 30;
        // FALSE copies the members out to the controls, so a later read of the controls gives back
        // the same pitch and tooth count.
        page.UpdateData(FALSE);
        page.Generate();
    }
    // The flag is a global that outlives the fixture; left on, it would add spokes to the next
    // test's wheel.
    void TearDown() override { g_spokesOn = false; }
    platform::Image Draw()
    {
        glViewport(0, 0, kSide, kSide);
        glClearColor(0.2f, 0.2f, 0.2f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(kLeft, kLeft + kSpan, kBottom, kBottom + kSpan, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // Emptied for each frame, so the line counts in the tests belong to the last Draw alone.
        services.lines.clear();
        page.AnimateStep();
        // Waits until the drawing is complete before the pixels are read back.
        glFinish();
        return platform::ReadFramebuffer(0, 0, kSide, kSide, 3);
    }
    static int PixelX(double x) { return static_cast<int>((x - kLeft) / kSpan * kSide); }
    static int PixelY(double y) { return static_cast<int>((y - kBottom) / kSpan * kSide); }
    // The image's rows run top-down; these boxes count from the bottom.
    static const unsigned char* At(const platform::Image& img, int x, int y)
    {
        // Row 0 from the bottom is image row 399.
        return img.Pixel(x, kSide - 1 - y);
    }
    // Pixels of a colour in a pixel box.
    static int Count(const platform::Image& img, int x0, int y0, int x1, int y1,
                     bool (*match)(const unsigned char*))
    {
        int n = 0;
        // The upper bounds are exclusive and the box is clamped to the image, so a box partly
        // outside counts just its visible pixels.
        for (int y = std::max(y0, 0); y < std::min(y1, kSide); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, kSide); ++x) n += match(At(img, x, y));
        return n;
    }
    // The background of 0.2 is about 51 of 255, well below this threshold.
    static bool Lit(const unsigned char* p) { return p[0] > 100 || p[1] > 100 || p[2] > 100; }
    static bool Magenta(const unsigned char* p)
    {
        return p[0] > 200 && p[1] > 100 && p[1] < 160 && p[2] > 200;
    }
    static bool Primary(const unsigned char* p)
    {
        // One channel nearly full and the other two nearly dark: pure red, green or blue. The grey
        // background fails because 51 is not below 40.
        const int hi = (p[0] > 200) + (p[1] > 200) + (p[2] > 200);
        const int lo = (p[0] < 40) + (p[1] < 40) + (p[2] < 40);
        return hi == 1 && lo == 2;
    }

    // Members are destroyed in reverse order, so the page goes first, while the document, the
    // services and the GL context still exist.
    platform::OffscreenContext m_ctx{kSide, kSide};
    TextServices services;
    CTessarinaDoc doc;
    GeneralDlg page;
};

TEST_F(GeneralPreview, WheelMarksPinionAtItsMateAngleTextAndInset)
{
    EllipticalPair& pair = page.pair;
    // The boxes below rely on this range: the marks are searched up to half the centre distance,
    // and the pinion has to reach into the 80 unit view.
    ASSERT_GT(pair.centre.x, 25.0);
    ASSERT_LT(pair.centre.x, 40.0);
    // Marks on the upper half of the wheel only.
    for (GLPoint& p : pair.wheelCurve) p.w = p.y > 0.5 ? 1.0 : -1.0;
    // Unturned, so the marked upper half of the curve is also the upper half of the picture.
    pair.gear.m_rotation = 0.0;
    const platform::Image img = Draw();
    const int wheelLeft = PixelX(-25), wheelRight = PixelX(25), middle = PixelY(0);
    EXPECT_GT(Count(img, wheelLeft, middle + 3, PixelX(pair.centre.x / 2), kSide, Magenta), 100)
        << "the marked half in its colour";
    // Both boxes stay 3 pixels, or 0.6 units, away from the centre line, where the colour changes.
    EXPECT_EQ(Count(img, wheelLeft, 0, wheelRight, middle - 3, Magenta), 0);

    // The pinion turned by the mate angle of 30 degrees, beside the wheel.
    pair.gear.m_rotation = 30.0;
    const platform::Image turned = Draw();
    // MateAngle works in radians. Its result is negated because the pinion turns against the
    // wheel, and converted to degrees for Rotate.
    const double beta = pair.MateAngle(30.0 * kPi / 180) * -180 / kPi;
    int hits = 0, tried = 0;
    for (int i = 0; i < pair.pinionCurve.GetSize(); i += 10) {
        GLPoint p = pair.pinionCurve[i];
        p.Rotate(beta, GLPoint());
        const int x = PixelX(p.x + pair.centre.x), y = PixelY(p.y);
        // Points near the border are left out, so that the box of 3 by 3 pixels round each tested
        // point lies inside the image.
        if (x < 2 || x >= kSide - 2 || y < 2 || y >= kSide - 2) continue;
        ++tried;
        hits += Count(turned, x - 1, y - 1, x + 2, y + 2, Lit) > 0;
    }
    ASSERT_GT(tried, 50);
    // Integer arithmetic: with 100 points tried, at least 96 must have a lit pixel within one
    // pixel of their place.
    EXPECT_GT(hits, tried * 95 / 100);

    EXPECT_EQ(services.lines.size(), 3u);
    char text[96];
    std::snprintf(text, sizeof text, "4:0 Gear 1st order Elliptical Radius: %.4f", pair.baseRadius);
    EXPECT_EQ(services.lines[0], text);
    std::snprintf(text, sizeof text, "6:0 Center Dist:  %.4f", pair.centre.x);
    EXPECT_EQ(services.lines[2], text);

    // The cutter's points in the lower-left fifth, nowhere else.
    const int inset = Count(turned, 0, 0, kSide / 5, kSide / 5, Primary);
    EXPECT_GT(inset, 50);
    // Starts 2 pixels right of the inset and covers the full height; stray primary pixels there
    // must stay under a tenth of the inset's count.
    EXPECT_LT(Count(turned, kSide / 5 + 2, 0, kSide, kSide, Primary), inset / 10);

    // A Roots pair has no inset and only two text lines.
    page.UserClick(616);
    const platform::Image roots = Draw();
    EXPECT_EQ(Count(roots, 0, 0, kSide / 5, kSide / 5, Primary), 0);
    EXPECT_EQ(services.lines.size(), 2u);
}

TEST_F(GeneralPreview, DecorationsDrawnInsideTheWheel)
{
    auto inner = [&](const platform::Image& img) {
        int n = 0;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                // The centre of the pixel in world units, each pixel being 0.2 units wide.
                const double wx = kLeft + (x + 0.5) * kSpan / kSide,
                             wy = kBottom + (y + 0.5) * kSpan / kSide;
                const double r = std::hypot(wx, wy);
                n += r > 3.5 && r < 9.0 && Lit(At(img, x, y));
            }
        return n;
    };
    // The baseline is taken before the spokes are switched on, so other lit pixels in the ring do
    // not count as decoration.
    const int plain = inner(Draw());
    g_spokesOn = true;
    g_spokeCount = 4;
    g_spokeType = 0;
    // The globals are set first, since the decoration's outline is expected right after this call.
    page.Generate();
    ASSERT_GT(page.pair.wheelDecoration.m_outlineCount, 0);
    EXPECT_GT(inner(Draw()), plain + 100);
}

}  // namespace
