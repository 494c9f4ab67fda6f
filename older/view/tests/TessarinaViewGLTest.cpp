// The view drawn off screen: the camera fitted to project boxes, the
// projection against matrices worked out by hand, the background bands, the
// unprojected mouse, the grid's lines, the captures, the GL error report,
// the overlay text and the part texture.
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "older/app/StatusLine.h"
#include "older/engine/MechanismEngine.h"
#include "older/view/ScreenText.h"
#include "older/view/TextureHolder.h"
#include "older/view/tests/ViewFixture.h"
#include "platform/core/Paths.h"
#include "platform/core/Prompt.h"
#include "platform/gl/OffscreenContext.h"
#include "platform/media/AviWriter.h"
#include "platform/ui/RibbonBar.h"

namespace {

// Lets the view draw into an off-screen context. It keeps a reference, so the context must outlive
// it, and it counts redraw requests without acting on them: a test has to call RenderFrame itself.
struct OffscreenHost : tessarina::ViewHost {
    explicit OffscreenHost(platform::OffscreenContext& c) : ctx(c) {}
    bool MakeCurrent() override { return ctx.MakeCurrent(); }
    void ClientSize(int& w, int& h) const override
    {
        w = ctx.Width();
        h = ctx.Height();
    }
    void Invalidate() override { ++invalidated; }
    platform::Image ReadFrame() override
    {
        // Waits until the queued drawing is finished, so the pixels read next belong to the
        // complete frame.
        glFinish();
        return platform::ReadFramebuffer(0, 0, ctx.Width(), ctx.Height(), 3);
    }
    platform::OffscreenContext& ctx;
    int invalidated = 0;
};

using Mat = std::array<double, 16>;  // column-major, as GL keeps them

Mat Identity()
{
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}
// Returns a times b, so b acts on a point first. Row i, column j sits at index j * 4 + i in this
// layout, and r must start at zero because the inner loop adds into it.
Mat Mul(const Mat& a, const Mat& b)
{
    Mat r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k) r[j * 4 + i] += a[k * 4 + i] * b[j * 4 + k];
    return r;
}
Mat Translate(double x, double y, double z)
{
    Mat m = Identity();
    m[12] = x, m[13] = y, m[14] = z;
    return m;
}
Mat Scale(double s)
{
    Mat m = Identity();
    m[0] = m[5] = m[10] = s;
    return m;
}
// The matrix glOrtho builds. Called with n = 9999 and f = -9999, as below, m[10] is 2 / 19998,
// which is positive, and m[14] is 0: z = -9999 lands on the near plane and z = 9999 on the far
// one.
Mat Ortho(double l, double r, double b, double t, double n, double f)
{
    Mat m = Identity();
    m[0] = 2 / (r - l);
    m[5] = 2 / (t - b);
    m[10] = -2 / (f - n);
    m[12] = -(r + l) / (r - l);
    m[13] = -(t + b) / (t - b);
    m[14] = -(f + n) / (f - n);
    return m;
}
// Half a turn about z: a rotation whose matrix is plain to write.
Mat HalfTurnZ()
{
    Mat m = Identity();
    m[0] = m[5] = -1;
    return m;
}

class ViewGL : public viewtest::ViewFixture {
protected:
    // The context has to be current before OnCreate runs. The background colour and the list of GL
    // errors already shown are global, so both are reset here; otherwise a result could depend on
    // which test ran earlier.
    void SetUp() override
    {
        unsetenv("DISPLAY");
        ViewFixture::SetUp();
        ASSERT_TRUE(m_ctx.Ok() && m_ctx.MakeCurrent()) << m_ctx.Error();
        m_view = std::make_unique<CTessarinaView>();
        m_view->SetHost(&m_host);
        m_view->OnCreate();
        g_backgroundColour[0] = 0.6824, g_backgroundColour[1] = 0.8430, g_backgroundColour[2] = 1.0;
        tessarina::ForgetShownGLErrors();
    }
    void TearDown() override
    {
        // The view goes first, while the context it drew into and the hooks it calls still exist.
        m_view.reset();
        ViewFixture::TearDown();
    }
    // Mind the argument order: both minima, then both maxima for x and y, and the z range last.
    void Box(double minX, double minY, double maxX, double maxY, double minZ, double maxZ)
    {
        m_doc.m_minX = minX, m_doc.m_minY = minY, m_doc.m_maxX = maxX, m_doc.m_maxY = maxY;
        m_doc.m_minZ = minZ, m_doc.m_maxZ = maxZ;
    }
    platform::Image Frame()
    {
        glFinish();
        return platform::ReadFramebuffer(0, 0, m_ctx.Width(), m_ctx.Height(), 3);
    }
    // Declaration order matters: m_host binds to m_ctx, and m_view, declared last, is destroyed
    // before either of them.
    platform::OffscreenContext m_ctx{400, 300};
    OffscreenHost m_host{m_ctx};
    std::unique_ptr<CTessarinaView> m_view;
};

TEST_F(ViewGL, CameraFitsTheProjectBoxAndTheTiltedRayWidensItForDepth)
{
    struct Case {
        const char* name;
        double box[6];
        GLPoint farMinusNear;
        double spanX, spanY, centreX, centreY, span;
    };
    const Case cases[] = {
        {"the initial 0..10 box", {0, 0, 10, 10, 0, 1}, {}, 12, 12, 6, 6, 12},
        {"1.2 times the midpoint", {10, 20, 30, 40, 0, 1}, {}, 24, 24, 24, 36, 24},
        {"a deep box under a tilted ray",
         {0, 0, 10, 2, 0, 100},
         {0.6, 0, 0.8},
         60,
         2.4,
         6,
         1.2,
         60},
        {"a deep box, the ray tilted in y",
         {0, 0, 10, 2, 0, 100},
         {0, -0.28, 0.96},
         12,
         28,
         6,
         1.2,
         28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Box(c.box[0], c.box[1], c.box[2], c.box[3], c.box[4], c.box[5]);
        g_pickRay.nearPoint = GLPoint(1, 1, 1);
        // The near point lies off the origin, so a fit that used the far point alone instead of
        // the difference would give other spans. A zero difference stands for a ray without tilt.
        g_pickRay.farPoint = g_pickRay.nearPoint + c.farMinusNear;
        m_view->FitViewToProject();
        EXPECT_NEAR(m_view->m_fitSpanX, c.spanX, 1e-9);
        EXPECT_NEAR(m_view->m_fitSpanY, c.spanY, 1e-9);
        EXPECT_NEAR(m_view->m_rotCentre[0], c.centreX, 1e-9);
        EXPECT_NEAR(m_view->m_rotCentre[1], c.centreY, 1e-9);
        // The centre stays on the plane z = 0 even for the box that is 100 deep, whose middle
        // would be at 50.
        EXPECT_EQ(m_view->m_rotCentre[2], 0.0);
        EXPECT_EQ(m_view->m_viewCentre[0], m_view->m_rotCentre[0]);
        EXPECT_EQ(m_view->m_viewCentre[1], m_view->m_rotCentre[1]);
        EXPECT_NEAR(m_view->m_span, c.span, 1e-9);
    }
}

// The longer window side gets the ratio below 1, and the volume is widened by its inverse. At 800
// x 400 the x ratio is 400 / 800 = 0.5, so the half span of 6 becomes 12 around the centre 6,
// giving -6..18, while y keeps 0..12.
TEST_F(ViewGL, SceneVolumeFollowsTheWindowsAspectAndTheTransformOrder)
{
    struct Case {
        int w, h;
        double xRatio, yRatio, left, right, bottom, top;
    };
    const Case cases[] = {
        {800, 400, 0.5, 1, -6, 18, 0, 12},
        {300, 600, 1, 0.5, 0, 12, -6, 18},
        {400, 400, 1, 1, 0, 12, 0, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        ASSERT_TRUE(m_ctx.Resize(c.w, c.h));
        m_view->m_scale = 2;
        m_view->m_pan[0] = 1, m_view->m_pan[1] = -2, m_view->m_pan[2] = 0.5;
        // Half a turn tells a wrong order of rotation and translation apart while keeping the
        // expected matrix simple. Pi is a float here, so the sines are not quite zero, hence the
        // tolerance of 1e-5 below.
        m_view->m_ball.m_current = unitquaternion(3.14159265f, vector3(0, 0, 1));
        m_view->SetupScene(c.w, c.h);
        EXPECT_DOUBLE_EQ(m_view->m_xRatio, c.xRatio);
        EXPECT_DOUBLE_EQ(m_view->m_yRatio, c.yRatio);
        EXPECT_DOUBLE_EQ(m_view->m_clipLeft, c.left);
        EXPECT_DOUBLE_EQ(m_view->m_clipRight, c.right);
        EXPECT_DOUBLE_EQ(m_view->m_clipBottom, c.bottom);
        EXPECT_DOUBLE_EQ(m_view->m_clipTop, c.top);
        EXPECT_EQ(m_view->m_viewport[2], c.w);
        EXPECT_EQ(m_view->m_viewport[3], c.h);
        // P = (1, -2, 0.5), R = (6, 6, 0), s = 2.
        const Mat expected =
            Mul(Mul(Mul(Mul(Mul(Ortho(c.left, c.right, c.bottom, c.top, 9999, -9999),
                                Translate(-1, 2, 0.5)),
                            Translate(7, 4, -0.5)),
                        HalfTurnZ()),
                    Scale(2)),
                Translate(-7, -4, -0.5));
        // The product applies its rightmost factor first. For 800 x 400 the world point (6, 6, 0)
        // goes to (-1, 2, -0.5), is scaled to (-2, 4, -1), turned to (2, -4, -1), then moved to
        // (9, 0, -1.5) and (8, 2, -1). The volume -6..18 by 0..12 puts that at x = 2 / 12 and y =
        // -4 / 6.
        for (int i = 0; i < 16; ++i) {
            EXPECT_NEAR(m_view->m_projection[i], expected[i], 1e-5) << "element " << i;
            EXPECT_EQ(m_view->m_modelview[i], Identity()[i])
                << "the camera lives in the projection";
        }
    }
}

TEST_F(ViewGL, BackgroundBandsRunFromTheColourToTwoThirdsOfIt)
{
    // Compares a pixel's bytes with colour parts in 0..1, allowing 3 levels of 255 for rounding.
    auto expectNear = [](const BYTE* p, double r, double g, double b, const char* where) {
        EXPECT_NEAR(p[0], r * 255, 3) << where;
        EXPECT_NEAR(p[1], g * 255, 3) << where;
        EXPECT_NEAR(p[2], b * 255, 3) << where;
    };
    // Box 0..10: the volume's bottom is world y 0, so the lowest band is C0;
    // the highest band starts at 59/60 of the height.
    const double* c = g_backgroundColour;
    // The factor falls linearly from 1 to 0.65 over 60 bands. The top band starts one step short
    // of the end, so k is 1 - 0.35 * 59 / 60, about 0.656, and red 0.6824 shows as about 114 of
    // 255.
    const double k = 1 + (0.65 - 1) * 59.0 / 60;
    // SetupScene paints the background itself, so no RenderFrame is needed before reading the
    // pixels.
    m_view->SetupScene(400, 300);
    platform::Image img = Frame();
    // Image rows count from the top, so row 299 is the bottom of the 300 rows.
    expectNear(img.Pixel(200, 299), c[0], c[1], c[2], "bottom, project");
    expectNear(img.Pixel(200, 0), c[0] * k, c[1] * k, c[2] * k, "top, project");

    m_designerMode = 1;
    // The designer bands run between two fixed colours and ignore g_backgroundColour, which still
    // holds the project's blue.
    m_view->SetupScene(400, 300);
    img = Frame();
    expectNear(img.Pixel(200, 299), 0.49359, 0.523437, 0.70234, "bottom, designer");
    expectNear(img.Pixel(200, 0), 0.49359 + (0.39203 - 0.49359) * 59 / 60,
               0.523437 + (0.38734 - 0.523437) * 59 / 60, 0.70234 + (0.407 - 0.70234) * 59 / 60,
               "top, designer");
}

TEST_F(ViewGL, UnprojectingGivesTheMidpointAndKeepsThePickRay)
{
    // A square window keeps both ratios at 1, so the volume is 0..12 each way and the middle pixel
    // falls on (6, 6).
    ASSERT_TRUE(m_ctx.Resize(400, 400));
    m_view->m_scale = 1;
    m_view->SetupScene(400, 400);
    const GLPoint mid = m_view->UnprojectMouse(200, 200, true);
    EXPECT_NEAR(mid.x, 6, 1e-6);
    EXPECT_NEAR(mid.y, 6, 1e-6);
    EXPECT_NEAR(mid.z, 0, 1e-6);
    // The depth range is 9999 to -9999, which puts the near point at the negative z. The midpoint
    // of the two is therefore z = 0, and the stored direction runs from the far point to the near
    // one.
    EXPECT_NEAR(g_pickRay.nearPoint.z, -9999, 1e-3);
    EXPECT_NEAR(g_pickRay.farPoint.z, 9999, 1e-3);
    EXPECT_EQ(g_pickRay.direction, GLPoint(0, 0, -1, 0));
    // The corners are the window's edges in world units; DrawGrid's line counts in a later test
    // depend on them.
    EXPECT_NEAR(m_view->m_cornerTopLeft.x, 0, 1e-6);
    EXPECT_NEAR(m_view->m_cornerTopLeft.y, 12, 1e-6);
    EXPECT_NEAR(m_view->m_cornerBottomRight.x, 12, 1e-6);
    EXPECT_NEAR(m_view->m_cornerBottomRight.y, 0, 1e-6);
    // Without storeRay the ray stays.
    m_view->UnprojectMouse(0, 0, false);
    // The pixel (0, 0) lies at world x = 0, so a ray stored by that call would have changed this
    // 6.
    EXPECT_NEAR(g_pickRay.nearPoint.x, 6, 1e-6);
}

// The GL_LINES segments DrawGrid hands to GL.
int GridSegments(CTessarinaView& view)
{
    std::vector<GLfloat> buffer(1 << 16);
    // The buffer has to be given before the switch to GL_FEEDBACK; GL rejects the mode change
    // otherwise.
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    view.DrawGrid();
    // Going back to GL_RENDER returns how many floats were written, or a negative number if the
    // buffer overflowed. The loop would then not run and the count would be 0. The largest grid
    // expected here needs 216 * 7 = 1512 floats of 65536.
    const int n = glRenderMode(GL_RENDER);
    int segments = 0;
    for (int i = 0; i < n;) {
        const auto token = static_cast<GLenum>(buffer[static_cast<size_t>(i)]);
        if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            ++segments;
            // A line takes 7 floats: its token and two vertices of x, y and z, as GL_3D asks for.
            i += 7;
        } else {
            ADD_FAILURE() << "unexpected feedback token " << token;
            // The length of another entry is not known here, so the walk cannot find the next
            // token and has to stop.
            break;
        }
    }
    return segments;
}

TEST_F(ViewGL, GridDrawsMinorAndMajorLinesInDesignersOnly)
{
    // Box -5..5 at scale 6 / 4.85: the corners at +-4.85, off every step.
    Box(-5, -5, 5, 5, 0, 1);
    // The box gives a half span of 6, and the scale divides it: 6 / (6 / 4.85) = 4.85. No grid
    // step ends exactly there, so rounding at the window's edge cannot add or drop a line.
    m_view->m_scale = 6 / 4.85;
    ASSERT_TRUE(m_ctx.Resize(400, 400));
    m_designerMode = 1;
    m_view->SetupScene(400, 400);
    // The counts below hold for these corners alone, so the test stops here if they are off.
    ASSERT_NEAR(m_view->m_cornerBottomRight.x, 4.85, 1e-6);
    struct Case {
        bool metric;
        int segments;
    };
    // From 0 both ways (0 itself twice), across and up: steps 1 and 10 give
    // 5 + 5 lines a side and a direction, then 1 + 1; steps 0.1 and 1 give
    // 49 + 49, then 5 + 5.
    for (const Case c : {Case{true, 2 * 10 + 2 * 2}, Case{false, 2 * 98 + 2 * 10}}) {
        // Switching the unit needs no new SetupScene, since the corners stay the same and only the
        // steps change.
        m_view->m_metric = c.metric;
        EXPECT_EQ(GridSegments(*m_view), c.segments) << (c.metric ? "millimetres" : "inches");
    }
    m_designerMode = 0;
    EXPECT_EQ(GridSegments(*m_view), 0) << "no grid in the project";
}

TEST_F(ViewGL, ProjectFrameShowsTheGizmoAndTheMeasuringLine)
{
    ASSERT_TRUE(m_ctx.Resize(500, 500));
    m_view->m_measuring = true;
    m_view->m_measureStart = GLPoint(1, 5, 0);
    m_view->m_measureEnd = GLPoint(11, 5, 0);
    m_view->RenderFrame();
    const platform::Image img = Frame();
    // The gizmo's yellow sphere in the lower left fifth, its red X axis right of it.
    int yellow = 0, red = 0, white = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const BYTE* p = img.Pixel(x, y);
            // Rows count downward, so the lower left fifth of 500 x 500 is x below 100 and y from
            // 400.
            const bool corner = x < 100 && y >= 400;
            // Adding the condition counts 1 for each matching pixel. The untinted background has
            // red 0.6824 * 255 = 174 at most, below the three red thresholds, so it is not
            // mistaken for any of these colours.
            yellow += corner && p[0] > 200 && p[1] > 200 && p[2] < 60;
            red += corner && p[0] > 200 && p[1] < 60 && p[2] < 60;
            white += p[0] > 245 && p[1] > 245 && p[2] > 245;
        }
    EXPECT_GT(yellow, 10) << "the sphere at the gizmo's centre";
    EXPECT_GT(red, 10) << "the X axis and its cone";
    EXPECT_GT(white, 50) << "the measuring line";
    EXPECT_EQ(m_view->m_glError, 0);
}

// A pending snapshot lets ten frames pass, each asking the host for another, and the eleventh
// writes the file. That frame also clears both capture flags and stops the simulation.
TEST_F(ViewGL, SnapshotWaitsTenFramesThenWritesTheJpegAndStopsTheAnimation)
{
    m_view->m_snapshotPath = m_home.File("shot.jpg");
    m_view->m_snapshotPending = true;
    m_view->m_capturing = true;
    m_doc.m_simulating = true;
    // The host does not redraw by itself, so the loop plays the part of the window answering those
    // requests.
    for (int i = 0; i < 10; ++i) m_view->RenderFrame();
    EXPECT_FALSE(platform::FileExists(m_view->m_snapshotPath)) << "not before the eleventh frame";
    EXPECT_EQ(m_host.invalidated, 10) << "each waiting frame asks for the next";
    EXPECT_TRUE(m_doc.m_simulating);
    m_view->RenderFrame();
    platform::Image shot;
    ASSERT_TRUE(platform::LoadImage(m_view->m_snapshotPath, shot, 3));
    EXPECT_EQ(shot.width, 400);
    EXPECT_EQ(shot.height, 300);
    // The bottom row is the background colour (JPEG keeps it roughly).
    EXPECT_NEAR(shot.Pixel(200, 299)[2], 255, 12);
    EXPECT_FALSE(m_view->m_capturing);
    EXPECT_FALSE(m_view->m_snapshotPending);
    EXPECT_FALSE(m_doc.m_simulating);
}

// RenderFrame feeds the writer until m_framesLeft runs out, then drops the writer and clears the
// flags. The progress bar is the second output checked, read after each frame.
TEST_F(ViewGL, RecordingHands150FramesToTheWriterAndEndsByItself)
{
    CMFCRibbonProgressBar progress{ID_PROGRESS_BAR, 500, 10};
    // The upper limit of 1000 leaves room for the first position of 750, which a range ending at
    // 500 could not hold.
    progress.SetRange(0, 1000);
    tessarina::SetStatusTargets(nullptr, &progress);
    const CString movie = m_home.File("movie.avi");
    m_view->m_aviWriter = std::make_unique<AviMovieWriter>(movie);
    m_view->m_framesLeft = 150;
    m_view->m_capturing = true;
    m_doc.m_simulating = true;
    std::vector<int> positions;
    // The bound of 150 keeps a recording that fails to stop from looping forever, and the size
    // check after the loop catches one that stops early.
    for (int i = 0; i < 150 && m_view->m_capturing; ++i) {
        m_view->RenderFrame();
        positions.push_back(progress.GetPos());
    }
    // The bar is a local object, so the global pointer to it is cleared before the first ASSERT,
    // which could leave the function.
    tessarina::SetStatusTargets(nullptr, nullptr);
    ASSERT_EQ(positions.size(), 150u);
    // The frames left out of 100, on the bar's 500 for a whole.
    EXPECT_EQ(positions[0], 750);
    EXPECT_EQ(positions[1], 745);
    EXPECT_EQ(positions[100], 250);
    EXPECT_EQ(positions.back(), 0) << "the end reports 0 of 1";
    EXPECT_FALSE(m_view->m_capturing);
    EXPECT_FALSE(m_doc.m_simulating);
    EXPECT_EQ(m_view->m_aviWriter, nullptr) << "the writer is closed and deleted";
    const platform::AviInfo info = platform::ReadAviInfo(movie);
    ASSERT_TRUE(info.valid);
    // The movie has its own size, whatever the window's, which is 400 x 300 here.
    EXPECT_EQ(info.width, 1024);
    EXPECT_EQ(info.height, 768);
    EXPECT_EQ(info.totalFrames, 150);
    EXPECT_TRUE(info.framesAreJpeg);
}

TEST_F(ViewGL, EachGLErrorIsShownOnceAndRepeatsGoToStandardError)
{
    platform::ScriptedPrompts prompts;
    int bad = 0;
    // The hook runs within RenderFrame and raises a GL error while bad is not zero. It holds a
    // reference to a local, so no frame may be drawn after this test body ends.
    tessarina::Hooks().drawMechanism = [&bad] {
        if (bad == 1) glEnable(0x7FFF);  // invalid enum
        if (bad == 2) glLineWidth(-1);   // invalid value
    };
    bad = 1;
    for (int i = 0; i < 5; ++i) m_view->RenderFrame();
    EXPECT_EQ(m_view->m_glError, GL_INVALID_ENUM);
    bad = 2;
    for (int i = 0; i < 3; ++i) m_view->RenderFrame();
    bad = 0;
    m_view->RenderFrame();
    // m_glError describes the latest frame, so a frame without errors sets it back to 0.
    EXPECT_EQ(m_view->m_glError, 0);
    // Eight faulty frames, five of one kind and three of the other, make two messages.
    ASSERT_EQ(prompts.Messages().size(), 2u) << "one box per distinct error, not one per frame";
    EXPECT_EQ(prompts.Messages()[0].text,
              CString("CTessarin Motion:\n\tAn OpenGL error occurred: invalid enumerant\n"));
    EXPECT_EQ(prompts.Messages()[0].type, static_cast<UINT>(MB_OK | MB_ICONWARNING));
    EXPECT_NE(prompts.Messages()[1].text.Find("invalid value"), -1);
}

// ---- Overlay text ----

TEST(ScreenTextPlace, LinesColumnsAndTheCaptureHeight)
{
    struct Case {
        int line, column;
        bool capturing;
        double x, y, h;
    };
    const Case cases[] = {
        {12, 0, false, 0, 650 - 12 * 16.791666666666668, 10.833333333333334},
        {13, 1, false, 533.3333333333334, 650 - 33 * 16.791666666666668, 10.833333333333334},
        {10, 2, true, 0, 650 - 10 * 16.791666666666668, 21.666666666666668},
    };
    for (const Case& c : cases) {
        const ScreenTextPlace p = PlaceScreenText(c.line, c.column, c.capturing);
        // These compare exactly, so the table has to write its values as the same double
        // arithmetic yields them; 448.5 would do only with a tolerance.
        EXPECT_EQ(p.x, c.x) << "line " << c.line;
        EXPECT_EQ(p.y, c.y) << "line " << c.line;
        EXPECT_EQ(p.height, c.h) << "line " << c.line;
    }
    EXPECT_NEAR(PlaceScreenText(12, 0, false).y, 448.5, 0.01);
    EXPECT_NEAR(PlaceScreenText(13, 0, false).y, 95.9, 0.05);
}

// Rows (bottom-up, in 600ths of the height) holding lit pixels of a colour.
struct Lit {
    int count = 0;
    // With no match low stays above high, and their difference means nothing, so check count
    // before using either.
    double low = 1e9, high = -1e9;
};
// match is a plain function pointer, so a lambda passed here cannot capture anything.
Lit LitRows(const platform::Image& img, bool (*match)(const BYTE*))
{
    Lit lit;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (match(img.Pixel(x, y))) {
                ++lit.count;
                const double up = (img.height - 1 - y) * 600.0 / img.height;
                lit.low = std::min(lit.low, up);
                lit.high = std::max(lit.high, up);
            }
    return lit;
}

bool White(const BYTE* p)
{
    return p[0] > 200 && p[1] > 200 && p[2] > 200;
}

class ScreenTextGL : public ViewGL {
protected:
    // Leaves identity matrices behind. A text position such as y = 448.5 would then lie far
    // outside -1..1, so text that shows up proves that DrawScreenText sets its own projection.
    void Clear(float grey)
    {
        glViewport(0, 0, m_ctx.Width(), m_ctx.Height());
        glClearColor(grey, grey, grey, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    void SetUp() override
    {
        ViewGL::SetUp();
        ASSERT_TRUE(m_ctx.Resize(800, 600));
        // Resizing the context does not reach the view, so its own size is set by hand to match.
        m_view->m_width = 800;
        m_view->m_height = 600;
        ASSERT_NE(g_ScreenText.m_font, nullptr) << "the stroke font of the resource folder";
    }
    // The font, its loader and g_solidMode are global and outlive the test. The loader must be put
    // back before the font is reloaded, because the reload calls it.
    void TearDown() override
    {
        g_ScreenText.m_loadFont = [] { return sgCFont::LoadFont("./romans.shx"); };
        if (!g_ScreenText.m_font) g_ScreenText.Reset(g_ScreenText.m_loadFont());
        g_solidMode = false;
        ViewGL::TearDown();
    }
};

TEST_F(ScreenTextGL, DesignerTextSitsOnItsLineAndDoublesWhileCapturing)
{
    m_designerMode = 1;
    Clear(0);
    DrawScreenText(12, 0, "HHHH");
    const Lit normal = LitRows(Frame(), &White);
    ASSERT_GT(normal.count, 20);
    EXPECT_NEAR(normal.low, 448.5, 2) << "on line 12's baseline";
    EXPECT_NEAR(normal.high - normal.low, 10.83, 2.5) << "a capital's height";

    // DrawScreenText takes no view as an argument, yet it follows this flag.
    m_view->m_capturing = true;
    Clear(0);
    DrawScreenText(12, 0, "HHHH");
    const Lit doubled = LitRows(Frame(), &White);
    m_view->m_capturing = false;
    // The low edge stays at 448.5, so the doubled text grows upward from the same baseline.
    EXPECT_NEAR(doubled.low, 448.5, 2);
    EXPECT_NEAR(doubled.high - doubled.low, 21.67, 3) << "twice as high";
}

TEST_F(ScreenTextGL, ProjectTextIsGreenOverSolidPartsAndBlackOverEdges)
{
    // Mid grey is about 127 in each channel, which matches neither the green nor the black sought
    // below. The expected green is 0.343 * 255, about 87, and comes from the 0.843 that SetUp put
    // into the background colour.
    Clear(0.5f);
    g_solidMode = true;
    DrawScreenText(12, 0, "HHHH");
    // fmod(0.843 + 0.5, 1) of green.
    const Lit green = LitRows(
        Frame(), [](const BYTE* p) { return p[0] < 10 && std::abs(p[1] - 87) < 4 && p[2] < 10; });
    EXPECT_GT(green.count, 20);

    Clear(0.5f);
    g_solidMode = false;
    DrawScreenText(12, 0, "HHHH");
    const Lit black =
        LitRows(Frame(), [](const BYTE* p) { return p[0] < 10 && p[1] < 10 && p[2] < 10; });
    EXPECT_GT(black.count, 20);
}

TEST_F(ScreenTextGL, MissingFontIsToldOnceAndTheFirstRetryDrawsNothing)
{
    m_designerMode = 1;
    platform::ScriptedPrompts prompts;
    // A start-up load that failed, then a retry that finds the font: that
    // call only loads it.
    g_ScreenText.Reset(nullptr);
    Clear(0);
    DrawScreenText(12, 0, "HHHH");
    EXPECT_EQ(LitRows(Frame(), &White).count, 0);
    ASSERT_NE(g_ScreenText.m_font, nullptr);
    // The second call finds the font that the first one loaded, so the text appears now.
    DrawScreenText(12, 0, "HHHH");
    EXPECT_GT(LitRows(Frame(), &White).count, 20);
    EXPECT_TRUE(prompts.Messages().empty());

    // No font anywhere: one message, then silence, the current directory
    // untouched.
    const std::filesystem::path before = std::filesystem::current_path();
    // The replaced loader always fails, so each of the three calls below meets a missing font;
    // TearDown puts the real one back.
    g_ScreenText.m_loadFont = [] { return static_cast<sgCFont*>(nullptr); };
    g_ScreenText.Reset(nullptr);
    Clear(0);
    for (int i = 0; i < 3; ++i) DrawScreenText(12, 0, "HHHH");
    EXPECT_EQ(LitRows(Frame(), &White).count, 0);
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_EQ(prompts.Messages()[0].text, CString("Failed secondary font loading."));
    EXPECT_EQ(prompts.Messages()[0].type, static_cast<UINT>(MB_OK));
    EXPECT_EQ(std::filesystem::current_path(), before);
}

// ---- Part texture ----

class PartTextureGL : public ViewGL {
protected:
    // Writes a black picture with a red top row and a blue bottom row, so that a flipped row order
    // shows. At a height of 1 both colours fall on the same row.
    CString Bmp(const char* name, int w, int h)
    {
        platform::Image img;
        img.width = w;
        img.height = h;
        img.channels = 3;
        img.pixels.assign(static_cast<size_t>(w) * h * 3, 0);
        for (int x = 0; x < w; ++x) {
            img.pixels[static_cast<size_t>(x) * 3] = 255;                    // the top row red
            img.pixels[(static_cast<size_t>(h - 1) * w + x) * 3 + 2] = 255;  // the bottom row blue
        }
        const CString path = m_home.File(name);
        // ASSERT cannot be used in a function that returns a value, so a failed save is recorded
        // and the path is still returned.
        EXPECT_TRUE(platform::SaveImage(path, img));
        return path;
    }
};

TEST_F(PartTextureGL, PowerOfTwoSidesLoadInTheFilesRowOrderAndOthersGiveMinusOne)
{
    platform::Image pixels;
    const CString good = Bmp("good.bmp", 2, 2);
    ASSERT_TRUE(LoadBmpPixels(good, pixels));
    EXPECT_EQ(pixels.channels, 3);
    // BMP files usually store the bottom row first, and GL too takes the first row as the bottom,
    // so the rows are not flipped on loading and blue comes out as row 0.
    EXPECT_EQ(pixels.Pixel(0, 0)[2], 255) << "the file's first row is the picture's bottom";
    EXPECT_EQ(pixels.Pixel(0, 1)[0], 255);
    EXPECT_GE(LoadPartTexture(good), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // A side of 1 is refused although it is a power of two. In the other pairs one side is wrong
    // and the other right, so both must be tested.
    for (auto [w, h] : {std::pair{1, 2}, std::pair{2, 1}, std::pair{3, 4}, std::pair{4, 5},
                        std::pair{6, 8}, std::pair{8, 6}}) {
        const CString path = Bmp("side.bmp", w, h);
        EXPECT_EQ(LoadPartTexture(path), -1) << w << " x " << h;
    }
    // Not a BMP, cut short, missing.
    platform::Image png;
    ASSERT_TRUE(platform::LoadImage(good, png, 3));
    const CString pngPath = m_home.File("picture.png");
    ASSERT_TRUE(platform::SaveImage(pngPath, png));
    const CString disguised = m_home.File("disguised.bmp");
    // The name now says BMP while the content is a PNG, so the loader has to judge by the content.
    std::rename(pngPath.GetString(), disguised.GetString());
    EXPECT_EQ(LoadPartTexture(disguised), -1);
    const CString cut = m_home.File("cut.bmp");
    {
        std::FILE* f = std::fopen(cut.GetString(), "wb");
        ASSERT_NE(f, nullptr);
        // The length is given as 14 because the data holds zero bytes, at which a string function
        // would stop. Closing the file before the load makes sure the bytes are on disk.
        std::fwrite("BM\x46\0\0\0\0\0\0\0\x36\0\0\0", 1, 14, f);
        std::fclose(f);
    }
    EXPECT_EQ(LoadPartTexture(cut), -1);
    EXPECT_EQ(LoadPartTexture(m_home.File("none.bmp")), -1);
}

TEST_F(PartTextureGL, TheShippedPictureLoads)
{
    // The tests' data folder is older/view/tests/data of the source tree.
    const char* data = std::getenv("TESSARIN_TEST_DATA");
    ASSERT_NE(data, nullptr);
    // Four steps up from older/view/tests/data: tests, view, older, root. A trailing slash in the
    // variable would use up one step and end in older.
    const std::filesystem::path root =
        std::filesystem::path(data).parent_path().parent_path().parent_path().parent_path();
    const CString shipped((root / "resources/older/Texture1.bmp").string());
    platform::Image pixels;
    ASSERT_TRUE(LoadBmpPixels(shipped, pixels));
    EXPECT_EQ(pixels.width, 256);
    EXPECT_EQ(pixels.height, 256);
    // Found in the resource folder by its full path, whatever the current
    // directory, which stays as it is.
    platform::testing::ScopedEnv resources("TESSARIN_RESOURCE_DIR", (root / "resources").string());
    const std::filesystem::path before = std::filesystem::current_path();
    // Moves away from the source tree, so a path relative to the current directory would not find
    // the picture.
    std::filesystem::current_path(m_home.Path().GetString());
    const int name = LoadPartTexture();
    const std::filesystem::path after = std::filesystem::current_path();
    // The current directory belongs to the whole process, so it is put back before the checks and
    // later tests do not inherit it.
    std::filesystem::current_path(before);
    EXPECT_GE(name, 0);
    EXPECT_EQ(after, std::filesystem::path(m_home.Path().GetString()));
}

// The holder is global, so it is emptied before and after. 32 names fill it; the 33rd raises the
// capacity to 40, keeps the earlier entries and marks the 7 unused ones with -1.
TEST_F(PartTextureGL, HolderFillsItsEntriesInOrderAndGrowsByEight)
{
    ResetTextureHolder();
    std::vector<GLuint> names;
    for (int i = 0; i < 32; ++i) names.push_back(AllocateTextureName());
    // The pointer is kept across the growth below: the holder stays where it is, and m_names is
    // read afresh through it each time.
    TextureHolder* h = GetTextureHolder();
    EXPECT_EQ(h->m_capacity, 32);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(h->m_names[i], static_cast<int>(names[i]));
    const GLuint more = AllocateTextureName();
    EXPECT_EQ(h->m_capacity, 40);
    EXPECT_EQ(h->m_count, 33);
    EXPECT_EQ(h->m_names[0], static_cast<int>(names[0])) << "the old entries are kept";
    EXPECT_EQ(h->m_names[32], static_cast<int>(more));
    for (int i = 33; i < 40; ++i) EXPECT_EQ(h->m_names[i], -1);
    ResetTextureHolder();
    // Fetches the holder again rather than using h, which was taken before the reset.
    EXPECT_EQ(GetTextureHolder()->m_count, 0);
}

}  // namespace
