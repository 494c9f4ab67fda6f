// Frames of the view drawn off screen: one paint for many requests, a GL
// error reported once after the paint, the drawing and the progress dial on
// the pixels, texture uploads, the DXF import's dial, and the crash report
// of a fault inside a frame.
#include <GL/glew.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>

#include "companion/document/PhotoImage.h"
#include "companion/view/ImageResample.h"
#include "companion/view/tests/ViewFixture.h"
#include "platform/core/File.h"

namespace {

// Collects the fractions passed to the SetProgressFraction hook that the DXF test installs. That
// hook is a lambda without captures, so it can only reach a variable outside the test body. The
// test clears it before each import.
std::vector<double> g_progressSeen;

// Adds a real off-screen GL context to ViewFixture, so that a test can draw a frame with the
// view's own OnDraw and then look at pixels, textures or GL errors.
class ViewFrames : public viewtest::ViewFixture {
protected:
    void SetUp() override
    {
        // With DISPLAY gone from the environment before the context is made, nothing created
        // afterwards can find an X server through it.
        unsetenv("DISPLAY");
        ctx = std::make_unique<platform::OffscreenContext>(400, 300);
        ASSERT_TRUE(ctx->Ok()) << ctx->Error();
        // The host gets its context and its size before the base SetUp runs, so whatever that sets
        // up already finds both.
        host.gl = ctx.get();
        host.Resize(400, 300);
        ViewFixture::SetUp();
    }
    void TearDown() override
    {
        // The base goes first, while the context still lives and the host still points at it. The
        // host's pointer is cleared before the context is destroyed, so it never dangles.
        ViewFixture::TearDown();
        host.gl = nullptr;
        ctx.reset();
    }
    // Draws one frame and reads the whole client back at three bytes a pixel. Row 0 of the image
    // is the top of the window, which the dial test relies on. The context is made current again
    // first, so the read does not depend on what OnDraw leaves current.
    platform::Image Frame()
    {
        view->OnDraw();
        ctx->MakeCurrent();
        return platform::ReadFramebuffer(0, 0, host.width, host.height, 3);
    }
    // The limits leave out blended edge pixels as well as the paper: at about (230, 242, 255) the
    // paper passes the red test but fails the green and blue ones.
    static bool Red(const platform::Image& img, int x, int y)
    {
        const BYTE* p = img.Pixel(x, y);
        return p[0] > 200 && p[1] < 60 && p[2] < 60;
    }
    std::unique_ptr<platform::OffscreenContext> ctx;
};

TEST_F(ViewFrames, ManyRequestsGiveOnePaintAndEachPaintTakesNewOnes)
{
    // The first call reaches the host and the other 99 find a paint already pending, so the count
    // stays at 1. Only the frame drawn below clears paintPending and lets the next request
    // through.
    for (int i = 0; i < 100; ++i) view->InvalidateOnce(true);
    EXPECT_EQ(host.invalidations, 1);
    Frame();
    EXPECT_FALSE(view->paintPending);
    EXPECT_EQ(g_PlumoTraceCode, 1161);
    EXPECT_EQ(g_PlumoTraceText, "EndGLDraw1");
    for (int i = 0; i < 100; ++i) view->InvalidateOnce(true);
    EXPECT_EQ(host.invalidations, 2);
}

TEST_F(ViewFrames, AGlErrorIsReportedOnceAfterThePaint)
{
    Frame();
    for (int frame = 0; frame < 10; ++frame) {
        ctx->MakeCurrent();
        // GL records the error and changes nothing else, so each frame starts with an error
        // waiting in the context. The context has to be current for the error to land there.
        glEnable(0x1234);  // an invalid enum, every frame
        Frame();
        EXPECT_TRUE(prompts.Messages().empty()) << "never inside the paint";
    }
    // Ten faulty frames leave a single posted call. The message appears only when that call is
    // run, which keeps a modal prompt out of the paint.
    ASSERT_EQ(host.posted.size(), 1u);
    host.RunPosted();
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_EQ(prompts.Messages()[0].text,
              "CTessarin Motion:\n\tAn OpenGL error occurred: invalid enumerant\n");
    EXPECT_EQ(prompts.Messages()[0].type & MB_ICONEXCLAMATION, MB_ICONEXCLAMATION);
    // Gone and back: reported again.
    Frame();
    // The frame without an error just before this is what makes the report possible again. The ten
    // frames above show that an error repeated without a break stays at one message.
    ctx->MakeCurrent();
    glEnable(0x1234);
    Frame();
    host.RunPosted();
    EXPECT_EQ(prompts.Messages().size(), 2u);
}

TEST_F(ViewFrames, TheDrawingIsShownFittedAndThePaperIsTheViewsColour)
{
    // The larger side spans the window's shorter side, so a pixel is 100 / 300 = 1/3 unit. The box
    // then covers columns 50 to 350 and rows 37.5 to 262.5, and the line lies near row 150.
    SetProjectBox(0, 0, 100, 75);
    AddLine(0, 37.5, 100, 37.5);
    platform::Image img = Frame();
    // The paper.
    const BYTE* corner = img.Pixel(395, 295);
    EXPECT_NEAR(corner[0], 230, 2);
    EXPECT_NEAR(corner[1], 242, 2);
    EXPECT_NEAR(corner[2], 255, 2);
    // The line across the box: a dark row somewhere near the box's middle
    // (the project area's outline lies at the box's top and bottom).
    auto darkRow = [&](const platform::Image& im) {
        // Searches rows 75 to 224, which leaves out the outline near rows 37 and 262. Columns 60
        // to 339 lie within the line's 50 to 350, so a row of the line can pass the limit of 250
        // dark pixels out of 280. The paper's channel sum, about 727, is far above 450.
        for (int y = im.height / 4; y < im.height * 3 / 4; ++y) {
            int dark = 0;
            for (int x = 60; x < 340; ++x) {
                const BYTE* p = im.Pixel(x, y);
                dark += p[0] + p[1] + p[2] < 450;
            }
            if (dark > 250) return y;
        }
        return -1;
    };
    const int row = darkRow(img);
    ASSERT_GE(row, 0);
    double cx = 0, cy = 0;
    GLPoint p;
    view->ScreenToDrawing(p, 200, row, false);
    EXPECT_NEAR(p.y, 37.5, 2 * view->unitsPerPixelY);
    // Zoomed in about a point above the line, the line moves down the window.
    view->OnMouseWheel(120, 200, row - 50);
    // The cursor stood 50 pixels above the line and zooming in stretches that distance, so the row
    // number grows. Were the line to leave the searched rows, darkRow would return -1 and the
    // comparison would fail.
    const int zoomedRow = darkRow(Frame());
    EXPECT_GT(zoomedRow, row);
    (void)cx;
    (void)cy;
}

TEST_F(ViewFrames, ProgressDialSweepsClockwiseFromTheTop)
{
    // Draws a frame at the given fraction and counts the red pixels in each quarter of the dial's
    // square. The indexes run clockwise from the upper right: pixel (20, 5) counts in 0 and pixel
    // (5, 20) in 2.
    auto quadrants = [&](double fraction) {
        view->progressFraction = fraction;
        platform::Image img = Frame();
        // The dial's square: a tenth of the shorter side, at the top left.
        const int side = 30, top = 0;
        int q[4] = {};  // upper right, lower right, lower left, upper left
        for (int y = top; y < top + side; ++y)
            for (int x = 0; x < side; ++x) {
                if (!Red(img, x, y)) continue;
                const bool right = x >= side / 2, upper = y < side / 2;
                q[upper ? (right ? 0 : 3) : (right ? 1 : 2)]++;
            }
        return std::vector<int>(q, q + 4);
    };
    const std::vector<int> quarter = quadrants(0.25);
    EXPECT_GT(quarter[0], 20);
    EXPECT_EQ(quarter[1] + quarter[2] + quarter[3], 0);
    const std::vector<int> none = quadrants(0.0);
    EXPECT_EQ(none[0] + none[1] + none[2] + none[3], 0);
}

TEST_F(ViewFrames, PicturesAreUploadedAtTheirTextureSizes)
{
    ctx->MakeCurrent();
    struct {
        // Picture size, flags and the texture size expected. With flags 0 the 640 by 480 picture
        // keeps its size; with 1 each side goes up to a power of two, 640 to 1024 and 480 to 512.
        // The 3000 by 2000 picture ends at 1024 on both sides.
        int w, h, flags, tw, th;
    } cases[] = {{640, 480, 0, 640, 480},
                 {640, 480, 1, 1024, 512},
                 {3000, 2000, 0, 1024, 1024},
                 {5, 3, 0, 5, 3}};
    for (const auto& c : cases) {
        std::vector<BYTE> pixels(static_cast<size_t>(c.w) * c.h * 3, 128);
        const unsigned name =
            CreateTextureFromImage(pixels.data(), c.w, c.h, 3, 0, c.flags, GL_TEXTURE_2D,
                                   GL_TEXTURE_2D, GL_MAX_TEXTURE_SIZE);
        ASSERT_NE(name, 0u);
        GLint w = 0, h = 0;
        // The query reads whichever texture is bound, so this relies on CreateTextureFromImage
        // leaving the new one bound.
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
        EXPECT_EQ(w, c.tw);
        EXPECT_EQ(h, c.th);
        GLuint n = name;
        glDeleteTextures(1, &n);
    }
    BYTE one[3] = {};
    // Five bytes a pixel is refused with name 0. The buffer holds only three bytes, so the refusal
    // has to come before any pixel is read, and the check below shows that it leaves no GL error
    // behind.
    EXPECT_EQ(CreateTextureFromImage(one, 1, 1, 5, 0, 0, GL_TEXTURE_2D, GL_TEXTURE_2D,
                                     GL_MAX_TEXTURE_SIZE),
              0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ViewFrames, TheDxfImportMovesTheDialDownAndBackToNothing)
{
    std::vector<double> seen;
    // Kept so that the last line of the test can put the hook back. The replacement records each
    // fraction and still passes it to the view, whose dial value is checked too.
    auto viewSide = GetPlumoServices().SetProgressFraction;
    GetPlumoServices().SetProgressFraction = [](double f) {
        g_progressSeen.push_back(f);
        g_pPlumoView->progressFraction = f;
    };
    g_progressSeen.clear();
    std::ostringstream dxf;
    dxf << "0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < 6000; ++i)
        dxf << "0\nLINE\n8\n0\n10\n"
            << i << ".0\n20\n0.0\n30\n0.0\n11\n"
            << i << ".0\n21\n5.0\n31\n0.0\n";
    dxf << "0\nENDSEC\n0\nEOF\n";
    const CString path = home.File("lines.dxf");
    ASSERT_TRUE(platform::WriteWholeFileAtomic(path, dxf.str()));
    prompts.ChooseFilePath(path);
    doc->OnImportDxf();
    seen = g_progressSeen;
    ASSERT_GE(seen.size(), 4u);
    EXPECT_EQ(seen.front(), 1.0);
    EXPECT_EQ(seen.back(), 0.0);
    // The dial opens at 1.0 and counts down. The loop starts at 2, so the first value after the
    // opening one is not compared with it, and it leaves out the final 0.0, which has its own
    // check.
    for (size_t i = 2; i + 1 < seen.size(); ++i) EXPECT_LT(seen[i], seen[i - 1]) << i;
    EXPECT_EQ(view->progressFraction, 0.0);

    // A file refused before dxflib reads it never shows the dial.
    g_progressSeen.clear();
    const CString bad = home.File("long.dxf");
    ASSERT_TRUE(platform::WriteWholeFileAtomic(
        bad, "0\nSECTION\n2\nENTITIES\n999\n" + std::string(5000, 'x') + "\n0\nEOF\n"));
    prompts.ChooseFilePath(bad);
    doc->OnImportDxf();
    EXPECT_TRUE(g_progressSeen.empty());
    EXPECT_EQ(view->progressFraction, 0.0);
    GetPlumoServices().SetProgressFraction = viewSide;
}

TEST_F(ViewFrames, AFaultInsideAFrameReportsTheStepAndEnds)
{
    // The frame faults in a forked child. The fork copies only this thread: a
    // lock that one of the GL driver's worker threads held at that moment stays
    // held in the child, which then never gets going. Such a child is killed and
    // the fork tried again; a report that never comes fails all three tries.
    const auto faultInChild = [&](std::string& out, int& status) {
        int fds[2];
        if (pipe(fds) != 0) return false;
        const pid_t pid = fork();
        if (pid < 0) return false;
        if (pid == 0) {
            close(fds[0]);
            // The child's stderr becomes the pipe, so the parent can read what the crash report
            // writes to descriptor 2.
            dup2(fds[1], 2);
            CPlumoView::InstallCrashReport();
            // Makes OnDraw call the DrawSelectionBox hook, which raises the signal in the middle
            // of the frame.
            view->selectionBoxActive = true;
            GetPlumoServices().DrawSelectionBox = [] { raise(SIGSEGV); };
            view->OnDraw();
            _exit(0);  // resuming would get here
        }
        // The parent has to drop its copy of the write end. While it stayed open, read would not
        // see the end of the pipe when the child exits, and each try would run into its time
        // limit.
        close(fds[1]);
        out.clear();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        bool ended = false;
        while (std::chrono::steady_clock::now() < until) {
            pollfd p{fds[0], POLLIN, 0};
            // A timeout or an interrupted wait just goes round again. The 200 ms slices let the
            // loop look at the 20 second limit even when the child writes nothing.
            if (poll(&p, 1, 200) <= 0) continue;
            char buf[256];
            const ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0) {
                ended = true;
                break;
            }
            out.append(buf, static_cast<size_t>(n));
        }
        close(fds[0]);
        // A child that never closed the pipe is killed first, as waitpid would otherwise block on
        // it. The wait comes before the test of ended, so a failed try is reaped as well.
        if (!ended) kill(pid, SIGKILL);
        return waitpid(pid, &status, 0) == pid && ended;
    };
    std::string out;
    int status = 0;
    bool ended = false;
    for (int attempt = 0; attempt < 3 && !ended; ++attempt) ended = faultInChild(out, status);
    ASSERT_TRUE(ended) << "the faulting frame never ended\n" << out;
    // The report handler ends the process by an ordinary exit with 128 plus the signal number, 139
    // for SIGSEGV on Linux, and does not let the signal kill it.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGSEGV);
    EXPECT_NE(out.find("Error found , Zarn: 7\n"), std::string::npos) << out;
    std::string note;
    ASSERT_TRUE(platform::ReadWholeFile(CPlumoView::CrashNotePath(), note));
    EXPECT_EQ(note, "Error found , Zarn: 7\n");
    EXPECT_TRUE(CPlumoView::LastRunCrashed());
}

}  // namespace

namespace {

TEST_F(ViewFrames, EachFrameSaysWhatItDrewSelected)
{
    AddLine(0, 0, 5, 5);
    Frame();
    EXPECT_FALSE(view->drawState.anyContourSelected);
    // The flag is set straight on the contour, so only the next frame can bring it into drawState.
    // The last frame of the test shows that the value is worked out afresh and does not stick.
    doc->m_Drawing.GetContour(0)->selection = 1;
    Frame();
    EXPECT_TRUE(view->drawState.anyContourSelected);
    EXPECT_FALSE(view->drawState.anyGroupSelected);
    doc->m_Drawing.GetContour(0)->selection = 0;
    Frame();
    EXPECT_FALSE(view->drawState.anyContourSelected);
}

}  // namespace

namespace {

TEST_F(ViewFrames, TheToolIconsBecomeTexturesWhenTheContextIsMade)
{
    view->OnCreate();
    EXPECT_EQ(g_PlumoTraceCode, 1);
    ctx->MakeCurrent();
    for (int slot = 0; slot < CTextureTable::kSlots; ++slot) {
        const unsigned name = view->textures.Get(slot);
        ASSERT_NE(name, 0u) << slot;
        EXPECT_TRUE(glIsTexture(name)) << slot;
        // glIsTexture only proves that the name belongs to a texture. The width can be asked of
        // the bound texture alone, and a width above 0 shows that an image was really uploaded.
        glBindTexture(GL_TEXTURE_2D, name);
        GLint w = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        EXPECT_GT(w, 0) << "slot " << slot << " has its icon";
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    view->OnDestroy();
    ctx->MakeCurrent();
    for (int slot = 0; slot < CTextureTable::kSlots; ++slot)
        EXPECT_EQ(view->textures.Get(slot), 0u);
}

}  // namespace

namespace {

TEST_F(ViewFrames, APhotosTextureIsMadeThroughTheView)
{
    CPhotoImage photo;
    photo.width = 300;
    photo.height = 200;
    photo.bytesPerPixel = 3;
    photo.pixels.assign(300 * 200 * 3, 90);
    UpdatePhotoTexture(&photo, 3, false);
    ASSERT_NE(photo.textureName, 0u);
    ctx->MakeCurrent();
    EXPECT_TRUE(glIsTexture(photo.textureName));
    // Pixels that do not match the sides are not read.
    CPhotoImage cut = photo;
    // The copy took over the first photo's texture name. Set to 0, it shows whether a texture is
    // made for the cut pixels: 100 bytes where 300 * 200 * 3 = 180000 are needed.
    cut.textureName = 0;
    cut.pixels.resize(100);
    UpdatePhotoTexture(&cut, 3, true);
    EXPECT_EQ(cut.textureName, 0u);
}

}  // namespace
