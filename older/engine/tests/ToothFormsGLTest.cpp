// A timing pulley and a sprocket drawn off screen, filled from the centre:
// the groove bottoms and the tips stand where their sizes say.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "older/engine/GearBuild.h"
#include "older/engine/GearProfile.h"
#include "older/engine/Simplify.h"
#include "platform/gl/OffscreenContext.h"

namespace {

constexpr int kSide = 256;
constexpr double kTwoPi = 6.283185307179586;

struct View {
    double half;  // the view shows x, y in -half .. half
    bool Lit(const platform::Image& img, double r, double a) const
    {
        const double x = r * std::cos(a), y = r * std::sin(a);
        const int px = static_cast<int>((x + half) / (2 * half) * kSide);
        const int py = static_cast<int>((y + half) / (2 * half) * kSide);
        return img.Pixel(px, py)[0] > 0;
    }
};

// The outline is star-shaped about the centre: a fan from it fills it.
platform::Image Filled(const CArray<GLPoint>& outline, double half)
{
    glViewport(0, 0, kSide, kSide);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-half, half, -half, half, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3d(1, 1, 1);
    glBegin(GL_TRIANGLE_FAN);
    glVertex2d(0, 0);
    for (int i = 0; i <= outline.GetSize(); ++i) {
        const GLPoint& q = outline[i % outline.GetSize()];
        glVertex2d(q.x, q.y);
    }
    glEnd();
    glFinish();
    return platform::ReadFramebuffer(0, 0, kSide, kSide, 3);
}

double Outermost(const CArray<GLPoint>& o)
{
    double r = 0;
    for (int i = 0; i < o.GetSize(); ++i) r = std::fmax(r, std::hypot(o[i].x, o[i].y));
    return r;
}

double Innermost(const CArray<GLPoint>& o)
{
    double r = 1e300;
    for (int i = 0; i < o.GetSize(); ++i) r = std::fmin(r, std::hypot(o[i].x, o[i].y));
    return r;
}

}  // namespace

TEST(ToothFormsDraw, PulleyAndSprocketGroovesAndTips)
{
    unsetenv("DISPLAY");
    platform::OffscreenContext ctx(kSide, kSide);
    ASSERT_TRUE(ctx.Ok() && ctx.MakeCurrent()) << ctx.Error();
    const double savedTolerance = tessarina::g_tolerance;
    tessarina::g_tolerance = 0.01;

    struct Case {
        const char* name;
        int family, row;
        bool metric;
        double margin;  // three pixels or more at the view's scale
    };
    for (const Case& c :
         {Case{"T5 pulley", 1, 3, true, 0.4}, Case{"#40 sprocket", 2, 2, false, 0.05}}) {
        SCOPED_TRACE(c.name);
        GearProfile p;
        p.m_family = c.family;
        p.m_tableIndex = c.row;
        BuildGearProfile(c.metric, &p, false, 1.0, 20, 20);
        ASSERT_GT(p.m_outline.GetSize(), 40);
        const double outer = Outermost(p.m_outline), inner = Innermost(p.m_outline);
        const View view{1.15 * p.m_outsideDiameter / 2};
        const platform::Image img = Filled(p.m_outline, view.half);
        const double pitch = kTwoPi / 20;
        for (int j = 0; j < 20; ++j) {
            SCOPED_TRACE(j);
            // The groove bottom (or the roller's seat) on the groove's middle.
            const double g = j * pitch;
            EXPECT_TRUE(view.Lit(img, inner - c.margin, g));
            EXPECT_FALSE(view.Lit(img, inner + 2 * c.margin, g));
            // The land or the tooth tip half a pitch on.
            const double t = g + pitch / 2;
            EXPECT_TRUE(view.Lit(img, outer - c.margin, t));
            EXPECT_FALSE(view.Lit(img, outer + c.margin, t));
        }
    }
    tessarina::g_tolerance = savedTolerance;
}
