// The segmentation worker beside the UI thread: while a full run traces the
// photo, the UI thread keeps drawing the drawing's preview list and the
// photo's group as the view does, and takes the result in when the run ends.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "companion/dialogs/SegImageDlg.h"
#include "companion/document/PhotoImage.h"
#include "companion/document/tests/PolygonOpsTest.h"
#include "platform/core/Prompt.h"
#include "platform/ui/UiLoop.h"

namespace {

using namespace zarn_test;

class SegmentImageThreads : public PolygonDocument {};

TEST_F(SegmentImageThreads, TheViewDrawsThePreviewListEveryMillisecondWhileTheWorkerRuns)
{
    platform::ScriptedPrompts prompts;
    GetPlumoServices().UpdateTexture = [](CPhotoImage* p, int, bool) { ++p->textureName; };
    VCadGroup* g = Group({Rect(0, 0, 100, 30)}, "photo");
    g->photo = new CPhotoImage;
    CPhotoImage& p = *g->photo;
    p.width = 1000;
    p.height = 300;
    p.bytesPerPixel = 1;
    p.pixels.resize(1000 * 300);
    for (size_t i = 0; i < p.pixels.size(); ++i) p.pixels[i] = static_cast<BYTE>(218 + i * 7 % 5);
    for (int r = 60; r < 240; ++r)
        for (int c = 500; c < 700; ++c) p.pixels[static_cast<size_t>(r) * 1000 + c] = 30;

    CSegImageDlg dlg(g, &d);
    ASSERT_TRUE(dlg.Create(CSegImageDlg::IDD));
    dlg.ShowWindow(SW_SHOW);
    dlg.m_ColorSlider.SetPos(20);
    dlg.m_SpatialSlider.SetPos(10);
    for (const int button : {CSegImageDlg::IDC_PREVIEW, CSegImageDlg::IDC_FULL_PROCESS}) {
        dlg.UserClick(button);
        double drawn = 0;
        for (int i = 0; i < 120000 && dlg.Busy(); ++i) {
            // What the view's pass reads: the preview runs, the group's box
            // (brought up to date as it draws the photo) and the texture.
            for (const std::vector<GLPoint>& run : d.m_PreviewLines)
                for (const GLPoint& q : run) drawn += q.x;
            g->UpdateBounds();
            drawn += g->box.Width() + g->photo->textureName;
            platform::Manual().RunPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_FALSE(dlg.Busy());
        EXPECT_GT(drawn, 0);
    }
    EXPECT_EQ(d.m_PreviewLines.size(), 3u) << "the ground's frame, the block, the closing list";
    dlg.UserClick(IDOK);
    EXPECT_EQ(d.GetContourCount(), 3);
}

}  // namespace
