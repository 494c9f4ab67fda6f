/*
 * Draws ViewFrame frames into a 320 x 240 offscreen GL context and checks them through pixels read
 * back, GL state and the camera. The fixture resets the process-wide settings and view services
 * before each test; a test then plugs in the lambdas it needs, such as a module's box, its preview
 * or the database, before it calls DocDraw. DocDraw leaves the camera fitted and its matrices
 * saved, so picks and pixel sizes are taken after it. Where no context can be made the tests are
 * skipped.
 */
#include "main/view/ViewFrame.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "main/geometry/PathPoints.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/DatabaseServices.h"
#include "main/view/ViewServices.h"
#include "platform/gl/OffscreenContext.h"
#include "platform/testing/TempDir.h"

namespace {

constexpr int kW = 320, kH = 240;

class ViewFrameGL : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to come before the context is made, so that no X display is found through the
        // environment.
        unsetenv("DISPLAY");
        ctx = std::make_unique<platform::OffscreenContext>(kW, kH);
        // A skip leaves SetUp at once and the test body does not run, but TearDown still does.
        if (!ctx->Ok() || !ctx->MakeCurrent()) GTEST_SKIP() << ctx->Error();
        tessarin::MechSettings() = tessarin::MechanismSettings{};
        tessarin::GetViewServices() = tessarin::ViewServices{};
        tessarin::GetViewServices().clientSize = [] { return CSize(kW, kH); };
        frame.m_Client = CSize(kW, kH);
    }
    // The services are global and can hold lambdas that refer to the fixture or to a test's
    // locals, so they are dropped before the next test could call them.
    void TearDown() override { tessarin::GetViewServices() = tessarin::ViewServices{}; }
    // Declared before frame and so destroyed after it: the context still exists while frame is
    // torn down.
    std::unique_ptr<platform::OffscreenContext> ctx;
    tessarin::ViewFrame frame;
};

TEST_F(ViewFrameGL, IdleOverlayLeavesGLStateAndAMessagePassRestoresIt)
{
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    // A push without its pop would not show in one frame but would fill the matrix stack over
    // many, so the depths are compared directly.
    GLint projDepth = 0, mvDepth = 0;
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &projDepth);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &mvDepth);
    frame.m_InfoDisplay.DrawOverlay();
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    EXPECT_DOUBLE_EQ(frame.m_InfoDisplay.m_LineHeight, 0.0);  // no 2D set-up ran

    frame.m_InfoDisplay.AddMessage("m", 0);
    frame.m_InfoDisplay.DrawOverlay();
    GLint p2 = 0, m2 = 0;
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &p2);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &m2);
    EXPECT_EQ(p2, projDepth);
    EXPECT_EQ(m2, mvDepth);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_DOUBLE_EQ(frame.m_InfoDisplay.m_LineHeight, 18.0);
}

// After each frame a grip is picked within five of the pixels shown, also
// after a zoom.
TEST_F(ViewFrameGL, GripsArePickedAtTheSizeTheFrameShows)
{
    tessarin::MechSettings().sceneMin[0] = tessarin::MechSettings().sceneMin[1] = -10.0;
    tessarin::MechSettings().sceneMax[0] = tessarin::MechSettings().sceneMax[1] = 10.0;
    for (double scale : {0.6, 2.4}) {
        SCOPED_TRACE(scale);
        frame.m_Camera.m_Scale = scale;
        frame.DocDraw();
        // m_UnitsPerPixelX leaves the zoom out, so a pixel as shown is that value divided by the
        // scale.
        const double pixel = frame.m_Camera.m_UnitsPerPixelX / scale;
        ASSERT_GT(pixel, 0.0);
        CPathPoints grips;
        grips.SetBoxGrips(GLPoint(-10, -10, 0, 0), GLPoint(10, 10, 0, 0));
        // Grip 0 sits in the middle of the box, here the origin. 4.5 pixels away is within the
        // reach of five, 5.5 is not, and -1 means no grip.
        EXPECT_EQ(grips.FindNearPoint(4.5 * pixel, 0.0), 0);
        EXPECT_EQ(grips.FindNearPoint(5.5 * pixel, 0.0), -1);
        // The outer grips stand ten pixels off the corner.
        EXPECT_EQ(grips.FindNearPoint(10 + 10 * pixel, 10 + 10 * pixel), 11);
    }
}

TEST_F(ViewFrameGL, FrameDrawsTheBandsAndSavesMatricesForPicking)
{
    frame.DocDraw();
    glFinish();
    const platform::Image img = platform::ReadFramebuffer(0, 0, kW, kH, 3);
    const auto c =
        tessarin::ChooseBackground(frame.m_GradBot, frame.m_GradTop, 0, false, false, false, false);
    float bottom[3];
    tessarin::BandColour(c, 0, bottom);
    // Image rows count from the top, so kH - 1 is the lowest row, where band 0 lies. The tolerance
    // of 3 levels in 255 leaves room for rounding.
    const BYTE* p = img.Pixel(3, kH - 1);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], bottom[i] * 255, 3) << i;
    ASSERT_TRUE(frame.m_Camera.m_MatricesSaved);
    GLPoint centre;
    // One pixel is 120 / 240 / 0.6 = 0.83 units, so a tolerance of 0.5 asks for less than a pixel
    // of error.
    ASSERT_TRUE(frame.m_Camera.PickPoint(kW / 2, kH / 2, false, centre));
    EXPECT_NEAR(centre.x, 0, 0.5);
    EXPECT_NEAR(centre.y, 0, 0.5);
    // The default box (-50..50) fills the window of 120 at zoom 0.6 about the centre.
    EXPECT_NEAR(frame.m_TopLeftPoint.y, 60 / 0.6, 1.0);
}

TEST_F(ViewFrameGL, MeasuringLineSetsTheDistanceHintOnlyOnceStarted)
{
    frame.m_bMeasuring = true;
    frame.DocDraw();  // start still cleared: nothing drawn, hint untouched
    EXPECT_TRUE(frame.m_InfoDisplay.m_Hint.IsEmpty());
    // The points are 3 apart in x, 4 in y and level in z, so the distance is sqrt(9 + 16) = 5.
    frame.m_MeasureStart = GLPoint(1, 2, 3, 0);
    frame.m_MeasureEnd = GLPoint(4, 6, 3, 0);
    frame.DocDraw();
    EXPECT_STREQ(frame.m_InfoDisplay.m_Hint, "Distance: 5.0000");
}

TEST_F(ViewFrameGL, SliceProjectionTakesTheRightHalfWhenAsked)
{
    frame.m_Client = CSize(0, 0);  // not yet sized: 500 x 500
    // The right half starts where the left one ends, at x = 500, and is just as wide.
    frame.SetProjection(true);
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    EXPECT_EQ(vp[0], 500);
    EXPECT_EQ(vp[2], 500);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    // SetProjection leaves the projection matrix current, so a caller has to switch the mode
    // before it touches the model view.
    EXPECT_EQ(mode, GL_PROJECTION);
    frame.m_Client = CSize(kW, kH);
    frame.SetProjection(false);
    glGetIntegerv(GL_VIEWPORT, vp);
    EXPECT_EQ(vp[0], 0);
}

TEST_F(ViewFrameGL, ModulePreviewGridOverTheModulesBox)
{
    auto& vs = tessarin::GetViewServices();
    vs.openModuleType = [] { return 6; };
    vs.moduleBox = [](GLPoint& mn, GLPoint& mx) {
        mn = GLPoint(0, -20, 0, 0);
        mx = GLPoint(40, 20, 0, 0);
    };
    vs.drawModulePreview = [this] { frame.DrawGuideLine(); };
    frame.m_ModuleViewMode = 1;
    platform::testing::SandboxHome home;
    frame.SetupShaders();  // the reversed depth's clear value, as the view's creation sets it
    frame.DocDraw();
    glFinish();
    const platform::Image img = platform::ReadFramebuffer(0, 0, kW, kH, 3);
    auto grey = [](const BYTE* p) {
        return std::abs(p[0] - p[1]) < 8 && std::abs(p[1] - p[2]) < 8 && p[0] > 120 && p[0] < 180;
    };
    int left = 0, right = 0;
    for (int x = 0; x < kW; ++x) {
        GLPoint m;
        // One pick at half height serves the whole column, because world x does not change along a
        // column while the view is not turned.
        ASSERT_TRUE(frame.m_Camera.PickPoint(x, kH / 2, false, m));
        // Each grey pixel adds 1 to the count of its side. Columns from -2 to 0 count as right, so
        // a line on the box's edge at 0 is not taken for one left of it.
        for (int y = 0; y < kH; ++y) (m.x < -2 ? left : right) += grey(img.Pixel(x, y));
    }
    EXPECT_EQ(left, 0) << "a box right of 0 gets no lines left of it";
    EXPECT_GT(right, 200);
    EXPECT_NEAR(frame.m_Camera.m_CenterX, 20, 1e-9);
}

// A designer that still holds the focus shows its preview, not the project:
// the first object it handed over is placed all the same, on that frame.
TEST_F(ViewFrameGL, FirstObjectIsPlacedWhileAModulePreviewIsShown)
{
    C3DDatabase db;
    auto& vs = tessarin::GetViewServices();
    int previews = 0;
    vs.openModuleType = [] { return 0; };
    vs.drawModulePreview = [&] { ++previews; };
    vs.database = [&] { return &db; };
    frame.m_ModuleViewMode = 1;
    auto* gear = new C3DObject;
    gear->m_Name = "Spur";
    gear->m_Position = GLPoint(3, 4, 5, 0);
    // Only makes the object pending and puts the view in mode 1; the placing waits for the next
    // frame.
    db.StartPlaceObject(gear);
    ASSERT_EQ(tessarin::View().mode, 1);
    frame.DocDraw();
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(db.m_pPending, nullptr);
    EXPECT_EQ(db.m_pSelected, gear);
    // The same pointer comes back, so the database holds the object itself and not a copy, and
    // gear can still be read. Placing has moved it from (3, 4, 5) to the origin.
    ASSERT_EQ(db.FindObject("Spur"), gear);
    EXPECT_FALSE(gear->m_Position != GLPoint(0, 0, 0, 0)) << "at the origin";
    EXPECT_EQ(tessarin::View().mode, 0);
}

}  // namespace
