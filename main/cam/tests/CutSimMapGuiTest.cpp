// The cut stock drawn in the view's kind of context (a wx GL canvas) after the map cut it on
// its own off-screen renderer: the stock where it stands, the background through a cut that
// went below the floor and around the stock.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>

#include "platform/gl/GLCanvasBase.h"
#include "platform/gl/OffscreenContext.h"

#include <wx/frame.h>
#include <wx/sizer.h>

#include "main/cam/tests/CutSimFixture.h"
#include "platform/core/Paths.h"
#include "platform/media/ImageIO.h"
#include "platform/testing/WxGuiTest.h"

using camtest::SimLog;

namespace {

constexpr int kWidth = 320, kHeight = 160;  // 4 pixels per unit over -8 .. 72 x -4 .. 36
constexpr float kClear[3] = {0.2f, 0.4f, 0.8f};

class StockCanvas : public platform::GLCanvasBase {
public:
    explicit StockCanvas(wxWindow* parent) : GLCanvasBase(parent) {}
    std::function<void()> draw;
    platform::Image shot;

protected:
    void OnDrawGL() override
    {
        // The view's depth convention: cleared to 0, the nearest surface the greatest.
        glClearColor(kClear[0], kClear[1], kClear[2], 1.0f);
        glClearDepth(0.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-8, 72, -4, 36, 100, -100);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_LIGHT0);
        const float dir[4] = {0, 0, 1, 0}, white[4] = {1, 1, 1, 1}, none[4] = {0, 0, 0, 1};
        glLightfv(GL_LIGHT0, GL_POSITION, dir);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
        glLightfv(GL_LIGHT0, GL_SPECULAR, white);
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
        if (draw) draw();
        glFinish();
        glReadBuffer(GL_BACK);
        shot = platform::ReadFramebuffer(0, 0, kWidth, kHeight, 3);
    }
};

bool IsBackground(const platform::Image& img, double x, double y)
{
    const BYTE* p = img.Pixel(static_cast<int>((x + 8) * 4), static_cast<int>((36 - y) * 4));
    int diff = 0;
    for (int c = 0; c < 3; ++c) diff += std::abs(p[c] - static_cast<int>(kClear[c] * 255));
    return diff < 12;
}

struct CutSimGui : camtest::CutSimTest {};

}  // namespace

TEST_F(CutSimGui, CutStockIsDrawnAsASolidWithTheCutThroughOpen)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "gui tests run under Xvfb";
    ASSERT_TRUE(platform::testing::StartWxOnce());
    auto* frame = new wxFrame(nullptr, wxID_ANY, "cut stock");
    frame->Show();
    ASSERT_TRUE(platform::testing::WaitForShown(frame));
    auto* canvas = new StockCanvas(frame);
    canvas->SetMinSize(wxSize(kWidth, kHeight));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(canvas, 1, wxEXPAND);
    frame->SetSizerAndFit(sizer);
    frame->Show();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (canvas->FrameCount() < 1 && std::chrono::steady_clock::now() < until) {
        canvas->Refresh(false);
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
    ASSERT_GE(canvas->FrameCount(), 1);
    canvas->draw = [this] { map.Draw(); };

    // Drawn while the grid is still being built: the blocks so far, and a progress line.
    int reads = 0;
    map.m_Clock = [&] { return now + (++reads > 20 ? 200ul : 0ul); };
    InitStock();
    ASSERT_TRUE(map.IsReady()) << prompts.LastText();
    ASSERT_TRUE(map.IsPreparing());
    SimLog().clear();
    ASSERT_TRUE(canvas->DrawNow());
    CString line;
    line.Format("Grid preparation %d of 1024 blocks", map.BlockCount());
    ASSERT_FALSE(SimLog().empty());
    EXPECT_EQ(SimLog().back(), line);
    EXPECT_FALSE(IsBackground(canvas->shot, 1, 0.5));
    EXPECT_TRUE(IsBackground(canvas->shot, 40, 20));

    // Built whole, then cut: a pass below the floor (-1) at y 12, one above it at y 24.
    map.m_Clock = [&] { return now; };
    map.PrepareGrid(false);
    UseTool(0, 6.0);
    CArray<GLPoint> at;
    for (double x = 10; x <= 30; x += 0.5) at.Add(GLPoint(x, 12, -2.5, 0));
    for (double x = 40; x <= 50; x += 0.5) at.Add(GLPoint(x, 24, -0.5, 0));
    map.CutAt(at);
    ASSERT_TRUE(canvas->DrawNow());
    const platform::Image img = canvas->shot;
    if (const char* bin = std::getenv("TESSARIN_BIN_DIR"))
        platform::SaveImage(platform::JoinPath(bin, "../cut-stock.png"), img);
    EXPECT_TRUE(IsBackground(img, -4, 16)) << "beside the stock";
    EXPECT_TRUE(IsBackground(img, 20, 12)) << "cut through";
    EXPECT_TRUE(IsBackground(img, 12, 13)) << "cut through";
    EXPECT_FALSE(IsBackground(img, 20, 5)) << "stock";
    EXPECT_FALSE(IsBackground(img, 45, 24)) << "cut, not through";
    EXPECT_FALSE(IsBackground(img, 60, 30)) << "stock";
    // Only the cut blocks were compiled again; the next frame replays every list.
    for (int i = 0; i < map.BlockCount(); ++i) ASSERT_FALSE(map.Block(i)->m_bDirty);
    EXPECT_NE(map.Block(12 * 32 + 10)->m_ListId, 0u);

    // Reset: the old lists go with the next frame, which shows no stock.
    map.Reset();
    ASSERT_TRUE(canvas->DrawNow());
    EXPECT_TRUE(IsBackground(canvas->shot, 20, 5));
    frame->Destroy();
    platform::testing::Settle();
}
