// The lantern, ratchet and variable-pitch previews drawn off screen: the
// cage's pin circles and rim with the pinion beside it, the escape wheel with
// its Graham pallet and the pallet's arbor loop, the master wheel with its
// pinion.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

#include "older/app/TessarinaDoc.h"
#include "older/dialogs/PinSpurdlg.h"
#include "older/dialogs/RatchetBar.h"
#include "older/dialogs/VarPitchdlg.h"
#include "older/engine/Services.h"
#include "platform/core/CrtRand.h"
#include "platform/gl/OffscreenContext.h"

namespace {

// Each test creates a page, sets its fields, generates the parts and lets AnimateStep draw them
// into an off-screen picture. The expected points are then computed from the page's own geometry,
// and the share of them that lands on dark pixels is compared with a threshold. Draw records the
// world box it used and DarkNear maps points back through it, so a picture must be checked before
// the next one is drawn.
constexpr int kSide = 400;
constexpr double kPi = 3.1415926538;

class Previews : public ::testing::Test {
protected:
    void SetUp() override
    {
        unsetenv("DISPLAY");
        // Without a current context the GL calls would have nothing to draw on, so the test body
        // is not run.
        ASSERT_TRUE(m_ctx.Ok() && m_ctx.MakeCurrent()) << m_ctx.Error();
        g_spokesOn = false;
        g_escapement = false;
    }
    void TearDown() override { g_escapement = false; }
    // The world box [left, left + span] x [bottom, bottom + span] on white.
    platform::Image Draw(double left, double bottom, double span, const std::function<void()>& draw)
    {
        m_left = left;
        m_bottom = bottom;
        m_span = span;
        glViewport(0, 0, kSide, kSide);
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // A square box on a square viewport keeps circles round; a span of 130 over 400 pixels
        // makes one pixel 0.325 units.
        glOrtho(left, left + span, bottom, bottom + span, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        draw();
        // Drawing must be complete before the pixels are read back.
        glFinish();
        return platform::ReadFramebuffer(0, 0, kSide, kSide, 3);
    }
    // A dark pixel within one pixel of the world point.
    bool DarkNear(const platform::Image& img, double x, double y) const
    {
        // With left -40 and span 130, x = 30 gives 70 / 130 * 400 = 215.4, so column 215.
        const int px = static_cast<int>((x - m_left) / m_span * kSide);
        const int py = static_cast<int>((y - m_bottom) / m_span * kSide);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int X = px + dx, Y = py + dy;
                // Neighbours outside the picture are skipped, so a point well outside it counts as
                // not drawn.
                if (X < 0 || Y < 0 || X >= kSide || Y >= kSide) continue;
                // World y grows upwards while the image's rows are counted from the top.
                const unsigned char* p = img.Pixel(X, kSide - 1 - Y);
                // All three channels must be low, so a bright colour does not count as a line.
                if (p[0] < 90 && p[1] < 90 && p[2] < 90) return true;
            }
        return false;
    }
    // The share of points with a dark pixel at them.
    double Drawn(const platform::Image& img, const std::vector<GLPoint>& points) const
    {
        // An empty list must fail the thresholds, not divide by zero.
        if (points.empty()) return 0.0;
        int n = 0;
        for (const GLPoint& q : points) n += DarkNear(img, q.x, q.y);
        return static_cast<double>(n) / points.size();
    }
    static std::vector<GLPoint> Ring(double cx, double cy, double r, int n = 24)
    {
        std::vector<GLPoint> v;
        // The angle stops one step short of the full turn, so no point counts twice.
        for (int i = 0; i < n; ++i)
            v.emplace_back(cx + r * std::cos(i * 2 * kPi / n), cy + r * std::sin(i * 2 * kPi / n));
        return v;
    }

    // Declared first and so destroyed last: the context outlives the other members.
    platform::OffscreenContext m_ctx{kSide, kSide};
    tessarina::Services services;
    CTessarinaDoc doc;
    double m_left = 0, m_bottom = 0, m_span = 1;
};

TEST_F(Previews, CagePinsRimAndThePinionBeside)
{
    PinSpurdlg page;
    ASSERT_TRUE(page.Create(nullptr));
    page.pitchValue = 5.0;
    page.cageTeeth = 10;
    page.pinionTeeth = 10;
    page.pinDiameter = 5.0;
    page.Generate();
    ASSERT_EQ(page.wheel.pins.GetSize(), 10);
    // The box reaches from -40 to 90, wide enough for the rim of radius 30 and the pinion centred
    // at 50.
    const platform::Image img = Draw(-40, -65, 130, [&] { page.AnimateStep(); });
    // Radius 2.5 is half the pin diameter set above.
    for (const GLPoint& pin : page.wheel.pins)
        EXPECT_GT(Drawn(img, Ring(pin.x, pin.y, 2.5)), 0.9) << pin.x << "," << pin.y;
    EXPECT_GT(Drawn(img, Ring(0, 0, 30.0, 60)), 0.9) << "the rim";
    // Between the pins, inside the rim, nothing.
    EXPECT_FALSE(DarkNear(img, 10, 10));
    std::vector<GLPoint> pinion;
    const double c = page.pinion.m_centreDistance;
    // Two parts of 10 teeth at pitch 5 have pitch radii of 25 each.
    EXPECT_NEAR(c, 50.0, 1e-9);
    for (int i = 0; i < page.pinion.m_outline.GetSize(); i += 7) {
        GLPoint q = page.pinion.m_outline[i];
        // The outline is turned about its own centre first and moved afterwards; the other order
        // would swing it around the wheel. Rotate takes degrees, while the stored angle is in
        // radians.
        q.Rotate(page.pinion.m_endAngle * 180 / kPi, GLPoint());
        pinion.emplace_back(q.x + c, q.y);
    }
    EXPECT_GT(Drawn(img, pinion), 0.9) << "the pinion at its mate's side";
}

TEST_F(Previews, EscapeWheelWithTheGrahamPalletAndItsArbor)
{
    CRatchetBar page;
    ASSERT_TRUE(page.Create(nullptr));
    g_escapement = true;
    page.pitchValue = 2.0;
    page.teeth = 30;
    page.escapement = 1;
    page.grahamShaft = 5.0;
    // Puts the fields into the controls, so that reading the controls back does not bring old
    // values.
    page.UpdateData(FALSE);
    page.Generate();
    ASSERT_EQ(page.wheel.m_escapementKind, 1);
    const double D = page.wheel.m_escapementCentre;
    // The pallet's arbor has to lie outside the wheel.
    ASSERT_GT(D, page.wheel.m_outsideRadius);
    const platform::Image img = Draw(-40, -50, 100, [&] { page.AnimateStep(); });
    // Half the shaft of 5 set above.
    EXPECT_GT(Drawn(img, Ring(D, 0, 2.5, 30)), 0.9) << "the arbor loop";
    std::vector<GLPoint> pallet, wheel;
    // The pallet is stored about its arbor, so it is moved by the arbor's distance along x.
    for (const GLPoint& q : page.wheel.m_work) pallet.emplace_back(q.x + D, q.y);
    EXPECT_GT(Drawn(img, pallet), 0.9) << "the pallet about its arbor";
    for (int i = 0; i < page.wheel.m_outline.GetSize(); i += 5)
        wheel.push_back(page.wheel.m_outline[i]);
    EXPECT_GT(Drawn(img, wheel), 0.9) << "the escape wheel";
}

TEST_F(Previews, MasterWheelWithItsPinion)
{
    // The master's shape depends on random numbers, so the seed is set before anything is
    // generated.
    platform::CrtSrand(3);
    CVarPitchdlg page;
    ASSERT_TRUE(page.Create(nullptr));
    page.pitchValue = 2.0;
    page.wheelTeeth = 22;
    page.UpdateData(FALSE);
    page.Generate();
    page.GeneratePinion();
    ASSERT_FALSE(page.pinion.m_outline.IsEmpty());
    // With wheel radius R and pinion radius r, the right edge is 2.4 * (R + r) - 1.1 * R = 1.3 * R
    // + 2.4 * r, beyond the R + 2 * r the pair can need side by side.
    const double span = 2.4 * (page.wheel.m_outsideRadius + page.pinion.m_outsideRadius);
    const double left = -1.1 * page.wheel.m_outsideRadius;
    const platform::Image img = Draw(left, -span / 2, span, [&] { page.AnimateStep(); });
    std::vector<GLPoint> master, pinion;
    for (int i = 0; i < page.wheel.m_outline.GetSize(); i += 5)
        master.push_back(page.wheel.m_outline[i]);
    EXPECT_GT(Drawn(img, master), 0.9) << "the master";
    const double c = page.pinion.m_centreDistance;
    // A centre inside the master's pitch circle would put the pinion on top of it.
    EXPECT_GT(c, page.wheel.m_pitchDiameter / 2);
    for (int i = 0; i < page.pinion.m_outline.GetSize(); i += 5) {
        GLPoint q = page.pinion.m_outline[i];
        q.Rotate(page.pinion.m_endAngle * 180 / kPi, GLPoint());
        pinion.emplace_back(q.x + c, q.y);
    }
    EXPECT_GT(Drawn(img, pinion), 0.85) << "the pinion beside";
}

}  // namespace
