#pragma once
// The drawing pass under the off-screen context: a 400 x 400 frame showing
// -10 .. 10 both ways (0.05 drawing units a pixel) on white, with the view's
// state scripted through the seam, and pixels read back by drawing position.
#include <GL/glew.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <ostream>

#include "companion/document/CadContour.h"
#include "companion/document/CadGroup.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "companion/document/ViewDrawState.h"
#include "companion/document/tests/DocumentFixture.h"
#include "platform/gl/OffscreenContext.h"

namespace zarn_test {

constexpr int kFrame = 400;
constexpr double kHalfSpan = 10.0;
constexpr double kPx = 2.0 * kHalfSpan / kFrame;

struct Rgb {
    int r, g, b;
};

// What the scripted view answers.
struct ScriptedView {
    ViewDrawState state;
    bool boxShown = false;
    GLPoint cursor;
    GLUquadric* quadric = nullptr;
    double transparency = 0.0;
    int boxDraws = 0;
};
inline ScriptedView g_view;

class RenderGL : public testing::Test {
protected:
    void SetUp() override
    {
        unsetenv("DISPLAY");
        ASSERT_TRUE(m_ctx.Ok() && m_ctx.MakeCurrent()) << m_ctx.Error();
        g_view = ScriptedView{};
        g_view.quadric = gluNewQuadric();
        PlumoServices& s = GetPlumoServices();
        s.UnitsPerPixel = [] { return kPx; };
        s.Quadric = [] { return g_view.quadric; };
        s.CursorPosition = [] { return g_view.cursor; };
        s.SelectionBoxShown = [] { return g_view.boxShown; };
        s.Transparency = [] { return g_view.transparency; };
        s.DrawState = [] { return &g_view.state; };
        s.DrawSelectionBox = [] { ++g_view.boxDraws; };
        g_pPlumoDoc = &m_doc;
    }
    void TearDown() override
    {
        m_doc.m_Drawing.DeleteAll();
        GetPlumoServices() = PlumoServices{};
        g_pPlumoDoc = nullptr;
        gluDeleteQuadric(g_view.quadric);
    }

    CDrawing& Drawing() { return m_doc.m_Drawing; }

    // One frame of whatever draw does; a close-up shows centre +- halfSpan
    // across the frame (the probes then read it as if it were the usual span).
    platform::Image Frame(const std::function<void()>& draw, const GLPoint& centre = GLPoint(),
                          double halfSpan = kHalfSpan)
    {
        glViewport(0, 0, kFrame, kFrame);
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(centre.x - halfSpan, centre.x + halfSpan, centre.y - halfSpan, centre.y + halfSpan,
                -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glColor3d(0, 0, 0);
        glLineWidth(1);
        draw();
        glFinish();
        return platform::ReadFramebuffer(0, 0, kFrame, kFrame, 3);
    }
    // A frame of one contour drawn on its own.
    platform::Image ContourFrame(VCadContour* c, VCadGroup* g = nullptr)
    {
        return Frame([&] { Drawing().DrawContour(c, g); });
    }

public:
    static int Column(double x) { return static_cast<int>(std::floor((x + kHalfSpan) / kPx)); }
    static int Row(double y) { return static_cast<int>(std::floor((kHalfSpan - y) / kPx)); }
    static Rgb At(const platform::Image& img, int col, int row)
    {
        if (col < 0 || row < 0 || col >= img.width || row >= img.height) return {255, 255, 255};
        const BYTE* p = img.Pixel(col, row);
        return {p[0], p[1], p[2]};
    }
    // The inkiest pixel within r pixels of the drawing point (white when none).
    static Rgb Ink(const platform::Image& img, const GLPoint& p, int r = 2)
    {
        Rgb best{255, 255, 255};
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                const Rgb c = At(img, Column(p.x) + dx, Row(p.y) + dy);
                if (c.r + c.g + c.b < best.r + best.g + best.b) best = c;
            }
        return best;
    }
    static bool Blank(const Rgb& c) { return c.r > 245 && c.g > 245 && c.b > 245; }
    static bool Near(const Rgb& c, const Rgb& want, int tol = 40)
    {
        return std::abs(c.r - want.r) <= tol && std::abs(c.g - want.g) <= tol &&
               std::abs(c.b - want.b) <= tol;
    }
    // Ink of colour want at some cover (smoothed lines are partly covered) on
    // white: the pixel's distance from white is a multiple of want's.
    static bool Shows(const Rgb& c, const Rgb& want, int tol = 22)
    {
        const double d[3] = {255.0 - c.r, 255.0 - c.g, 255.0 - c.b};
        const double w[3] = {255.0 - want.r, 255.0 - want.g, 255.0 - want.b};
        const double k =
            (d[0] * w[0] + d[1] * w[1] + d[2] * w[2]) / (w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
        if (k < 0.3) return false;
        for (int i = 0; i < 3; ++i)
            if (std::fabs(d[i] - k * w[i]) > tol) return false;
        return true;
    }
    static bool IsRed(const Rgb& c) { return Shows(c, {255, 0, 0}); }
    // Pixels of the whole frame for which the test holds.
    template <class Pred>
    static int Count(const platform::Image& img, Pred pred)
    {
        int n = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) n += pred(At(img, x, y)) ? 1 : 0;
        return n;
    }

protected:
    platform::OffscreenContext m_ctx{kFrame, kFrame};
    CPlumoDoc m_doc;
};

inline std::ostream& operator<<(std::ostream& os, const Rgb& c)
{
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Pixel colours of the drawing's colours at full cover, on white.
constexpr Rgb kLineInk{0, 0, 153};
constexpr Rgb kArcInk{0, 153, 76};
constexpr Rgb kCircleInk{0, 153, 0};
constexpr Rgb kBezierInk{204, 76, 76};
constexpr Rgb kBlackInk{0, 0, 0};

// Contours of one element each.
inline VCadContour* Single(VCadObject* e)
{
    auto* c = new VCadContour;
    c->AddObject(e, false, false);
    return c;
}
inline VCadObject* NewArc(const GLPoint& centre, double r, double a0, double sweep, bool ccw)
{
    auto* e = new VCadObject;
    const double a1 = ccw ? a0 + sweep : a0 - sweep;
    e->SetArc(centre + GLPoint(r * std::cos(a0), r * std::sin(a0)), centre,
              centre + GLPoint(r * std::cos(a1), r * std::sin(a1)), sweep, ccw);
    return e;
}
inline VCadObject* NewCircle(const GLPoint& centre, double r)
{
    auto* e = new VCadObject;
    e->SetCircle(centre, r);
    return e;
}
inline VCadObject* NewPolyline(std::vector<GLPoint> run)
{
    auto* e = new VCadObject;
    e->SetPolyline(std::move(run));
    return e;
}
// A straight two-segment Bezier from (x0, y) to (x1, y), its parameter even along x.
inline VCadObject* NewStraightBezier(double x0, double x1, double y)
{
    std::vector<GLPoint> controls;
    for (int i = 0; i <= 6; ++i) controls.emplace_back(x0 + (x1 - x0) * i / 6.0, y);
    auto* e = new VCadObject;
    e->SetBezier(controls);
    return e;
}

}  // namespace zarn_test
