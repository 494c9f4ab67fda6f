/*
 * Checks the compass and axes insets that CViewGizmo draws over a ViewFrame by comparing a frame
 * with an inset to one without. Frame renders and reads back a picture, Changed counts the
 * differing pixels in a rectangle, and ComputeInsetLayout supplies the rectangles. When the whole
 * picture has as many changed pixels as the inset alone, nothing outside the inset was touched.
 */
#include "main/view/ViewGizmo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "main/mechanism/3DObject.h"
#include "main/mechanism/DatabaseServices.h"
#include "main/view/ViewFrame.h"
#include "main/view/ViewServices.h"
#include "platform/gl/OffscreenContext.h"
#include "platform/testing/TempDir.h"

namespace {

constexpr int kW = 400, kH = 300;

class ViewGizmoGL : public ::testing::Test {
protected:
    void SetUp() override
    {
        unsetenv("DISPLAY");
        ctx = std::make_unique<platform::OffscreenContext>(kW, kH);
        if (!ctx->Ok() || !ctx->MakeCurrent()) GTEST_SKIP() << ctx->Error();
        tessarin::MechSettings() = tessarin::MechanismSettings{};
        tessarin::GetViewServices() = tessarin::ViewServices{};
        frame.m_Client = CSize(kW, kH);
        // Sets GL state, so it needs the context made current above.
        frame.SetupShaders();  // the view's reversed depth: cleared to 0
        gizmo.Init();
    }
    void TearDown() override { tessarin::GetViewServices() = tessarin::ViewServices{}; }

    // Pixels of the rectangle (GL window coordinates) that differ from the frame without insets.
    int Changed(const platform::Image& a, const platform::Image& b, const int r[4]) const
    {
        int n = 0;
        for (int y = r[1]; y < r[1] + r[3]; ++y)
            for (int x = r[0]; x < r[0] + r[2]; ++x) {
                // GL counts rows from the bottom and the image from the top: y = 0 is image row
                // 299.
                const BYTE* p = a.Pixel(x, kH - 1 - y);
                const BYTE* q = b.Pixel(x, kH - 1 - y);
                // The comparison applies to the sum of the three differences, so a pixel adds 0 or
                // 1: 10 + 10 + 10 does not count, 11 + 10 + 10 does.
                n += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 30;
            }
        return n;
    }
    platform::Image Frame(bool axes, C3DObject* compass)
    {
        // Paints the whole background, so it has to come before the insets or they would be
        // covered.
        frame.DocDraw();
        if (compass) gizmo.DrawCompass(frame, compass);
        if (axes) gizmo.DrawAxes(frame);
        glFinish();
        return platform::ReadFramebuffer(0, 0, kW, kH, 3);
    }

    platform::testing::SandboxHome home;
    // Declared before frame and gizmo, so the context outlives both.
    std::unique_ptr<platform::OffscreenContext> ctx;
    tessarin::ViewFrame frame;
    CViewGizmo gizmo;
};

// A square plate 10 wide in x and y, facing +z.
void MakeCompass(C3DObject& o)
{
    const GLPoint c[4] = {{-5, -5, 0, 0}, {5, -5, 0, 0}, {5, 5, 0, 0}, {-5, 5, 0, 0}};
    // Two triangles that share the diagonal from corner 0 to corner 2.
    for (int i : {0, 1, 2, 0, 2, 3}) o.m_Vertices.Add(c[i]);
    o.m_Axis = GLPoint(0, 0, 1, 0);
    o.m_Material = 24;
    o.m_Opaque = 1;
    // The z range stays inverted, like that of an empty box; CompassWindow takes only the x and y
    // bounds.
    o.m_BoundsMin = GLPoint(-5, -5, 9999, 0);
    o.m_BoundsMax = GLPoint(5, 5, -9999, 0);
}

}  // namespace

TEST_F(ViewGizmoGL, CirclesOnlyInTheirCornerAndTheStacksKept)
{
    const platform::Image plain = Frame(false, nullptr);
    GLint proj = 0, mv = 0;
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &proj);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &mv);
    const platform::Image with = Frame(true, nullptr);
    const tessarin::InsetLayout l = tessarin::ComputeInsetLayout(kW, kH);
    EXPECT_GT(Changed(with, plain, l.axes), 40) << "circles drawn";
    const int whole[4] = {0, 0, kW, kH};
    EXPECT_EQ(Changed(with, plain, whole), Changed(with, plain, l.axes)) << "outside the corner";
    GLint proj2 = 0, mv2 = 0, mode = 0;
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &proj2);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &mv2);
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(proj2, proj);
    EXPECT_EQ(mv2, mv);
    EXPECT_EQ(mode, GL_MODELVIEW);
}

TEST_F(ViewGizmoGL, CompassFillsItsInsetAndGivesTheViewportBack)
{
    C3DObject compass;
    MakeCompass(compass);
    const platform::Image plain = Frame(false, nullptr);
    const platform::Image with = Frame(false, &compass);
    const tessarin::InsetLayout l = tessarin::ComputeInsetLayout(kW, kH);
    // Ten pixels are trimmed from each side, because the 1.1 margin of the compass window leaves a
    // strip around the plate uncovered.
    const int inner[4] = {l.compass[0] + 10, l.compass[1] + 10, l.compass[2] - 20,
                          l.compass[3] - 20};
    EXPECT_EQ(Changed(with, plain, inner), inner[2] * inner[3]) << "plate covers the inset";
    const BYTE* mid =
        with.Pixel(l.compass[0] + l.compass[2] / 4, kH - 1 - (l.compass[1] + l.compass[3] / 4));
    EXPECT_GT(mid[0] + mid[1] + mid[2], 90) << "lit by its material, not a black disc";
    const int whole[4] = {0, 0, kW, kH};
    EXPECT_EQ(Changed(with, plain, whole), Changed(with, plain, l.compass)) << "outside";
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    EXPECT_EQ(vp[2], kW);
    EXPECT_EQ(vp[3], kH);

    // A compass flat in y is left out.
    compass.m_BoundsMax.y = compass.m_BoundsMin.y;
    // Without a height there is no window to frame, so the picture must equal the plain one
    // everywhere.
    const platform::Image flat = Frame(false, &compass);
    EXPECT_EQ(Changed(flat, plain, whole), 0);
}
