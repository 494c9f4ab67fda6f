// The "NonCircular Gears" preview drawn off screen: both toothed outlines
// with the pinion at its driven angle, their decorations, the pair's values
// in two columns, and the pitch curves only with "Pitch Circle" on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "older/app/TessarinaDoc.h"
#include "older/dialogs/NonCirc.h"
#include "older/engine/Services.h"
#include "platform/gl/OffscreenContext.h"

namespace {

constexpr int kSide = 400;
constexpr double kLeft = -100.0, kBottom = -190.0, kSpan = 380.0;

// Registers itself as the services while it lives and records screen text instead of drawing it,
// so tests can read the values and their positions.
struct TextServices : tessarina::Services {
    TextServices() { tessarina::SetServices(this); }
    ~TextServices() override { tessarina::SetServices(nullptr); }
    void DrawScreenText(int line, int column, const CString& text) override
    {
        lines.push_back({line, column, text.GetString()});
    }
    struct Line {
        int line, column;
        std::string text;
    };
    std::vector<Line> lines;
};

class NonCircPreview : public ::testing::Test {
protected:
    void SetUp() override
    {
        unsetenv("DISPLAY");
        // A fatal failure here keeps the test body from running, so nothing is drawn without a
        // current context.
        ASSERT_TRUE(m_ctx.Ok() && m_ctx.MakeCurrent()) << m_ctx.Error();
        g_spokesOn = false;
        g_showPitchCircle = false;
        ASSERT_TRUE(page.Create(nullptr));
        page.Generate();
    }
    void TearDown() override
    {
        g_spokesOn = false;
        g_showPitchCircle = false;
    }
    platform::Image Draw()
    {
        glViewport(0, 0, kSide, kSide);
        glClearColor(0.9f, 0.9f, 0.9f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(kLeft, kLeft + kSpan, kBottom, kBottom + kSpan, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // Only the text of the latest frame is kept, so a second Draw does not mix with the first.
        services.lines.clear();
        page.AnimateStep();
        glFinish();
        return platform::ReadFramebuffer(0, 0, kSide, kSide, 3);
    }
    // x = 0 lands at 100 / 380 * 400, cut down to pixel 105. The cast cuts toward zero, so a point
    // just outside the left edge also gives 0; Covered's margin discards it.
    static int PixelX(double x) { return static_cast<int>((x - kLeft) / kSpan * kSide); }
    static int PixelY(double y) { return static_cast<int>((y - kBottom) / kSpan * kSide); }
    static const unsigned char* At(const platform::Image& img, int x, int y)
    {
        // Pixel rows are counted from the top of the image while y here grows upward, so y = 0
        // reads row 399.
        return img.Pixel(x, kSide - 1 - y);
    }
    static bool Dark(const unsigned char* p) { return p[0] < 80 && p[1] < 80 && p[2] < 80; }
    static bool Red(const unsigned char* p) { return p[0] > 180 && p[1] < 80 && p[2] < 80; }
    // Share of the outline's points (turned and shifted) that have a pixel
    // of the kind beside them.
    static double Covered(const platform::Image& img, const CArray<GLPoint>& outline,
                          double degrees, double shiftX, bool (*match)(const unsigned char*))
    {
        int tried = 0, hit = 0;
        for (int i = 0; i < outline.GetSize(); i += 7) {
            GLPoint p = outline[i];
            // The turn is about the origin and the shift comes after it, since each gear turns
            // about its own centre.
            p.Rotate(degrees, GLPoint());
            const int x = PixelX(p.x + shiftX), y = PixelY(p.y);
            // The margin keeps the 3 by 3 search inside the image, and points out of view count
            // neither for nor against.
            if (x < 2 || y < 2 || x >= kSide - 2 || y >= kSide - 2) continue;
            ++tried;
            bool any = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) any = any || match(At(img, x + dx, y + dy));
            hit += any;
        }
        // With no point tried the share is 0, so an empty outline fails the thresholds instead of
        // passing them.
        return tried ? static_cast<double>(hit) / tried : 0.0;
    }
    static int Count(const platform::Image& img, bool (*match)(const unsigned char*))
    {
        int n = 0;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) n += match(At(img, x, y));
        return n;
    }

    // Members are destroyed in reverse order, so the context and the text services outlive the
    // document and the page.
    platform::OffscreenContext m_ctx{kSide, kSide};
    TextServices services;
    CTessarinaDoc doc;
    CNonCirc page;
};

TEST_F(NonCircPreview, OutlinesAtTheirAnglesAndThePairsValues)
{
    NonCircPair& pair = page.pair;
    pair.driverAngle = 25.0;
    // The driven angle is set along with the driver's, so the page and the checks below use the
    // same pose.
    pair.drivenAngle = pair.DrivenAngle(25.0);
    const platform::Image img = Draw();
    EXPECT_GT(Covered(img, pair.toothedOutline1, 25.0, 0.0, Dark), 0.95);
    EXPECT_GT(Covered(img, pair.toothedOutline2, pair.drivenAngle, pair.centreDistance, Dark),
              0.95);
    EXPECT_EQ(Count(img, Red), 0);

    std::set<int> left, right;
    // Sets ignore repeats and drawing order; only which lines appear in each column is checked.
    for (const auto& l : services.lines) (l.column == 0 ? left : right).insert(l.line);
    EXPECT_EQ(left, (std::set<int>{4, 5, 6, 7, 8, 9, 10, 12, 37, 38, 39, 40, 41}));
    EXPECT_EQ(right, (std::set<int>{4, 5, 6, 7, 8, 9, 10, 37, 38, 39, 40, 41, 42}));
    char text[64];
    for (const auto& l : services.lines) {
        if (l.line == 12) {
            std::snprintf(text, sizeof text, "Center Dist.  :   %.4f", pair.centreDistance);
            EXPECT_EQ(l.text, text);
        }
        if (l.line == 37) {
            std::snprintf(text, sizeof text, "Teeth         :   %.4f", l.column ? 42.0 : 21.0);
            EXPECT_EQ(l.text, text);
        }
        if (l.line == 7) {
            EXPECT_EQ(l.text, "Root  Diameter:  Variable");
        }
        if (l.line == 4 && l.column == 1) {
            // A pitch diameter of 5 * 42 = 210 plus an addendum of 5 on both sides gives 220.0000.
            std::snprintf(text, sizeof text, "Gear MajorDia:    %.4f", 2 * 52.5 * 2 + 2 * 5.0);
            EXPECT_EQ(l.text, text);
        }
    }

    // "Pitch Circle" adds the wheel's curve in black and the pinion's in red.
    g_showPitchCircle = true;
    const platform::Image curves = Draw();
    EXPECT_GT(Covered(curves, pair.pitchCurve1, 25.0, 0.0, Dark), 0.95);
    EXPECT_GT(Covered(curves, pair.pitchCurve2, pair.drivenAngle, pair.centreDistance, Red), 0.8);
}

TEST_F(NonCircPreview, DecorationsInsideBothBodies)
{
    auto inner = [&](const platform::Image& img, double cx, double within) {
        int n = 0;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                // Takes the pixel's centre back to drawing units, the reverse of PixelX and
                // PixelY, measured from the gear's centre at (cx, 0).
                const double wx = kLeft + (x + 0.5) * kSpan / kSide - cx,
                             wy = kBottom + (y + 0.5) * kSpan / kSide;
                const double r = std::hypot(wx, wy);
                n += r < within && Dark(At(img, x, y));
            }
        return n;
    };
    // The plain picture is the baseline: dark pixels near the centres that appear without spokes
    // cancel out in the comparisons.
    const platform::Image plain = Draw();
    g_spokesOn = true;
    g_spokeCount = 4;
    g_spokeType = 0;
    // The pair is generated again once the spoke settings are in place, and the outline counts
    // confirm that both gears received a decoration.
    page.Generate();
    ASSERT_GT(page.pair.decoration1.m_outlineCount, 0);
    ASSERT_GT(page.pair.decoration2.m_outlineCount, 0);
    const platform::Image spoked = Draw();
    // Well inside each gear's shortest pitch radius (21 and 58).
    EXPECT_GT(inner(spoked, 0.0, 14.0), inner(plain, 0.0, 14.0) + 20);
    const double c = page.pair.centreDistance;
    EXPECT_GT(inner(spoked, c, 50.0), inner(plain, c, 50.0) + 50);
}

}  // namespace
