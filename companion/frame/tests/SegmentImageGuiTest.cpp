// "Segment Image" in zarn's frame on a 1366x768 screen: a photo group chosen,
// the dialog opened by the palette's button, the full process run, and the
// traced outlines seen over the photo in a screenshot beside the test programs.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>

#include <wx/display.h>
#include <wx/frame.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "companion/dialogs/SegImageDlg.h"
#include "companion/document/CadContour.h"
#include "companion/document/CadGroup.h"
#include "companion/document/CadObject.h"
#include "companion/document/PhotoImage.h"
#include "companion/document/PlumoDoc.h"
#include "companion/frame/MainFrame.h"
#include "companion/frame/PlumoApp.h"
#include "companion/frame/tests/ShownFrame.h"
#include "companion/view/PlumoViewCanvas.h"
#include "platform/core/Paths.h"
#include "platform/testing/OwnScreen.h"
#include "platform/testing/WxGuiTest.h"
#include "platform/ui/WxDialogView.h"
#include "platform/ui/WxFrameView.h"
#include "platform/ui/WxWindowPlacement.h"

#include "platform/testing/ServerPixels.h"
#undef None
#undef Bool
#undef Status

namespace {

using frametest::FindNamed;
using frametest::SaveShot;
using frametest::WaitFor;

// Takes image segmentation from a pointer click on the palette to contours in the document, and
// judges the drawing by pixels read back from the screen. PhotoGroup builds the input, a red disc
// on a light ground, which has to be in the document before the click. From then on a 50 ms timer
// drives the dialog through the states of a small machine, while the test body waits for the last
// state and for the dialog to be gone. The handler leaves its measurements in locals of the test,
// which are checked at the end.
bool Dark(const wxImage& img, int x, int y)
{
    return img.GetRed(x, y) < 70 && img.GetGreen(x, y) < 70 && img.GetBlue(x, y) < 70;
}

// The disc's 210, 30, 30 passes and the ground's 235, 235, 225 fails on green. A pixel cannot be
// both reddish and dark, since one needs red above 120 and the other below 70.
bool Reddish(const wxImage& img, int x, int y)
{
    return img.GetRed(x, y) > 120 && img.GetGreen(x, y) < 110 && img.GetBlue(x, y) < 110;
}

// Dark outline pixels with the photo's red disc right beside them.
int OutlineOverPhoto(const wxImage& img)
{
    int n = 0;
    // The margin of 3 keeps the probes at x + d and y + d inside the image.
    for (int y = 3; y < img.GetHeight() - 3; ++y)
        for (int x = 3; x < img.GetWidth() - 3; ++x) {
            if (!Dark(img, x, y)) continue;
            bool red = false;
            // Looks along a cross of 3 pixels each way and stops at the first red one, so a dark
            // pixel adds at most 1 to the count.
            for (int d = -3; d <= 3 && !red; ++d)
                red = Reddish(img, x + d, y) || Reddish(img, x, y + d);
            n += red;
        }
    return n;
}

class SegmentImageOnScreen : public frametest::ShownFrame {
protected:
    // SetUp calls this after the canvas is made and before the frame is shown. The palette member
    // is still null then, hence the path through frame.
    void InstallSeams() override { frame->m_wndToolsPane.m_wndToolsMain.InstallTransparencySeam(); }
    // A selected group framed by a 200 x 150 rectangle showing a photo of a
    // red disc on a light ground.
    VCadGroup* PhotoGroup()
    {
        CDrawing& d = app.GetDocument()->m_Drawing;
        auto* g = new VCadGroup;
        g->name = "photo";
        auto* c = new VCadContour;
        // The fifth point repeats the first, so the four lines close the rectangle.
        const GLPoint pts[] = {GLPoint(0, 0), GLPoint(200, 0), GLPoint(200, 150), GLPoint(0, 150),
                               GLPoint(0, 0)};
        for (int i = 0; i < 4; ++i) {
            auto* e = new VCadObject;
            e->SetLine(pts[i], pts[i + 1]);
            c->AddObject(e, false, false);
        }
        d.AddContour(c, false);
        // The link between group and contour is kept on both sides, so both lists are filled.
        g->contours.push_back(c);
        c->groups.push_back(g);
        auto* p = new CPhotoImage;
        p->width = 200;
        p->height = 150;
        p->bytesPerPixel = 3;
        p->pixels.resize(200 * 150 * 3);
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 200; ++x) {
                // The disc has its centre at (100, 75) and radius 50: x = 150 on the middle row
                // gives 2500 and is inside, x = 151 gives 2601 and is outside.
                const bool disc = (x - 100) * (x - 100) + (y - 75) * (y - 75) <= 50 * 50;
                // Rows lie one after another at 3 bytes a pixel, so x = 1, y = 2 starts at byte
                // 1203.
                BYTE* px = &p->pixels[(static_cast<size_t>(y) * 200 + x) * 3];
                px[0] = disc ? 210 : 235;
                px[1] = disc ? 30 : 235;
                px[2] = disc ? 30 : 225;
            }
        g->photo = p;
        p->UpdateTexture(3, false);
        // Comes before SetProjectBox, which is given the group's box.
        g->UpdateBounds();
        d.m_Groups.push_back(g);
        d.SetProjectBox(g->box);
        c->selection = 1;
        return g;
    }
};

TEST_F(SegmentImageOnScreen, ThePaletteOpensTheDialogAndTheOutlinesShowOverThePhoto)
{
    const wxRect screen = wxDisplay(0u).GetGeometry();
    VCadGroup* g = PhotoGroup();
    ASSERT_NE(g->photo->textureName, 0u) << "the photo shows as a texture";
    NextFrame();
    NextFrame();

    // The palette's "Segment Image to Vectors", in view, by a real click.
    wxWindow* button = PaletteControl(371);
    ASSERT_NE(button, nullptr);
    // Being within the screen is not enough, because a scrolled page can cut the button off; its
    // visible part must be the whole rectangle.
    if (!screen.Contains(button->GetScreenRect()) ||
        platform::testing::VisiblePart(button) != button->GetScreenRect()) {
        wxWindow* page = button;
        // Climbs to the nearest scrolled ancestor. Without one it ends at the topmost window, and
        // the cast below then gives null.
        while (page->GetParent() && !dynamic_cast<wxScrolledWindow*>(page))
            page = page->GetParent();
        auto* scroller = dynamic_cast<wxScrolledWindow*>(page);
        ASSERT_NE(scroller, nullptr);
        int unitX = 1, unitY = 1;
        scroller->GetScrollPixelsPerUnit(&unitX, &unitY);
        const wxPoint at = scroller->CalcUnscrolledPosition(button->GetPosition());
        // Scroll counts in units, not pixels: y = 95 at 10 pixels a unit becomes 9, rounded down
        // so that the button's top is not scrolled past. A unit of 0 means there is no vertical
        // scrolling.
        scroller->Scroll(0, unitY > 0 ? at.y / unitY : 0);
        WaitFor([&] {
            return screen.Contains(button->GetScreenRect()) &&
                   platform::testing::VisiblePart(button) == button->GetScreenRect();
        });
        platform::testing::WaitForPaint(scroller);
    }
    // Read only now, since scrolling moves the button and the click needs its final place.
    const wxRect r = button->GetScreenRect();
    ASSERT_TRUE(screen.Contains(r));

    enum { kWaitDialog, kWaitRun, kWaitFrame, kDone } state = kWaitDialog;
    wxRect dialogRect;
    int framesAtEnd = 0;
    int outline = -1, outlineBefore = -1;
    size_t outlines = 0;
    wxTimer poll;
    poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        CSegImageDlg* dlg = CSegImageDlg::Current();
        // Ticks that come before the dialog is up change nothing, so the first state simply waits.
        if (!dlg || !dlg->IsWindowVisible()) return;
        auto* view = dynamic_cast<platform::WxDialogView*>(dlg->View());
        if (!view) return;
        switch (state) {
            case kWaitDialog:
                dialogRect = wxGetTopLevelParent(view->Window())->GetScreenRect();
                // The baseline is taken before the run starts, while no traced outline can be on
                // the canvas.
                outlineBefore =
                    OutlineOverPhoto(platform::testing::ServerPixels(canvas->GetScreenRect()));
                dlg->m_ColorSlider.SetPos(20);
                dlg->m_SpatialSlider.SetPos(10);
                dlg->UserClick(CSegImageDlg::IDC_FULL_PROCESS);
                state = kWaitRun;
                break;
            case kWaitRun:
                if (dlg->Busy()) return;
                outlines = app.GetDocument()->m_Drawing.m_PreviewLines.size();
                framesAtEnd = canvas->FrameCount();
                canvas->Refresh(false);
                state = kWaitFrame;
                break;
            case kWaitFrame: {
                // Goes on only after two more frames: with framesAtEnd at 10 the shot is taken
                // from 12 on. Each tick that is too early asks for another redraw.
                if (canvas->FrameCount() <= framesAtEnd + 1) {
                    canvas->Refresh(false);
                    return;
                }
                const wxImage shot = platform::testing::ServerPixels(screen);
                SaveShot(shot, "zarn-segment-image.png");
                outline =
                    OutlineOverPhoto(platform::testing::ServerPixels(canvas->GetScreenRect()));
                dlg->UserClick(IDOK);
                state = kDone;
                poll.Stop();
                break;
            }
            case kDone:
                break;
        }
    });
    // Started before the click, so the ticks are already coming when the dialog appears.
    poll.Start(50);
    wxUIActionSimulator sim;
    ASSERT_TRUE(platform::testing::PointerTo(sim, r.GetPosition() + wxPoint(r.width / 2, r.height / 2)));
    sim.MouseClick();
    ASSERT_TRUE(WaitFor([&] { return state == kDone && !CSegImageDlg::Current(); }, 60))
        << "state " << state;
    poll.Stop();
    EXPECT_TRUE(screen.Contains(dialogRect)) << dialogRect.x << "," << dialogRect.y << " "
                                             << dialogRect.width << "x" << dialogRect.height;
    EXPECT_EQ(outlines, 3u) << "the ground's frame, the disc and the closing empty list";
    EXPECT_GT(outline, 40) << "the disc's outline drawn over the photo";
    // Dark pixels near red that were there beforehand must stay under a quarter: an outline of 200
    // allows at most 49.
    EXPECT_LT(outlineBefore, outline / 4);
    // The closing empty list counts among the preview lines but adds no contour here.
    EXPECT_EQ(app.GetDocument()->m_Drawing.GetContourCount(), 3) << "the frame and two outlines";
}

}  // namespace
