// The milling modes on screen: entering 3-axis mode shows the "3-Axis CNC"
// tab in the ribbon, returning to design takes it away again.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/ribbon/bar.h>

#include "main/app/TessarinMentriDoc.h"
#include "main/frame/MainFrame.h"
#include "platform/core/SettingsStore.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/WxFrameView.h"
#include "platform/ui/WxUiLoop.h"
#include "shared/ZarData.h"

namespace {

// The suite's other tests may have started the toolkit and its layer already.
bool StartWxOnce()
{
    if (wxTheApp) return true;
    // The toolkit takes argc by reference and argv as writable strings, so both are static and
    // outlive this call.
    static int argc = 1;
    static char name[] = "main_frame_gui_tests";
    static char* argv[] = {name, nullptr};
    // The application object has to be set before wxEntryStart, which initialises the toolkit
    // around it. The platform layer goes in last, once CallOnInit has succeeded.
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) return false;
    platform::InstallWxLayer();
    return true;
}

// No main loop runs in a test, so events are handled here by yielding again and again until the
// time is up. The short sleep keeps the wait from spinning the processor.
void Pump(int ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
}

// Copies the pixels from the screen instead of asking the window to draw itself, so the window
// must be shown and already painted, and anything lying over it is in the picture too.
wxImage Shot(wxWindow* w)
{
    const wxRect r = w->GetScreenRect();
    wxBitmap shot(r.GetWidth(), r.GetHeight(), 24);
    {
        // The inner scope ends the memory DC, which releases the bitmap before it is converted.
        wxScreenDC scr;
        wxMemoryDC dc(shot);
        dc.Blit(0, 0, r.GetWidth(), r.GetHeight(), &scr, r.GetX(), r.GetY());
    }
    return shot.ConvertToImage();
}

// Pixels that differ between two shots in their top rows (the tab row).
int TabRowDifference(const wxImage& a, const wxImage& b, int rows)
{
    // A pixel counts once however many channels differ. Only the area common to both images is
    // read: heights of 120 and 118 with 28 rows compare 28 rows.
    int n = 0;
    const int w = std::min(a.GetWidth(), b.GetWidth());
    const int h = std::min({a.GetHeight(), b.GetHeight(), rows});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (a.GetRed(x, y) != b.GetRed(x, y) || a.GetGreen(x, y) != b.GetGreen(x, y) ||
                a.GetBlue(x, y) != b.GetBlue(x, y))
                ++n;
    return n;
}

TEST(MillingModeOnScreen, ThreeAxisCategoryShowsAndHides)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "gui tests run under Xvfb";
    ASSERT_TRUE(StartWxOnce());
    const std::string segment = "TessarinFrameGui" + std::to_string(getpid());
    platform::testing::ScopedEnv ownSegment(zardata::kSegmentNameEnv, segment);
    wxInitAllImageHandlers();
    platform::testing::SandboxHome home;
    platform::SettingsStore::SetCurrentKey("Tessarin-Mentri");
    // Indexed by step: 0 is design mode at the start, 1 is 3-axis mode, 2 is design mode again.
    // They live outside the block because they are checked after the frame is gone.
    wxImage shots[3];
    bool pageShown[3] = {};
    bool active3Axis[3] = {};
    {
        // The document is declared first so that it outlives the frame, which is given its
        // address.
        CTessarinMentriDoc doc;
        CMainFrame frame;
        ASSERT_TRUE(frame.LoadFrame(&doc));
        platform::WxFrameView* v = platform::WxFrameView::Build(frame);
        v->Frame()->SetSize(wxSize(1280, 900));
        frame.ShowWindow(SW_SHOW);
        v->Show(true);
        const size_t page = static_cast<size_t>(v->PageOf(1));
        ASSERT_EQ(frame.m_wndRibbonBar.GetCategory(1), frame.m_p3AxisCategory);
        for (int step = 0; step < 3; ++step) {
            if (step == 1) frame.Enter3AxisMode();
            v->RibbonBar()->Refresh();
            if (step == 2) frame.ReturnToDesign();
            // Painting waits in the event queue, so the shot has to come after the pump or it
            // would show the previous step.
            Pump(600);
            shots[step] = Shot(v->RibbonBar());
            if (step == 1) Shot(v->Frame()).SaveFile("/tmp/whole.png", wxBITMAP_TYPE_PNG);
            pageShown[step] = v->RibbonBar()->IsPageShown(page);
            active3Axis[step] = v->RibbonBar()->GetActivePage() == static_cast<int>(page);
        }
        if (const char* out = std::getenv("TESSARIN_MILLING_SHOT")) {
            wxInitAllImageHandlers();
            shots[1].SaveFile(wxString::FromUTF8(out), wxBITMAP_TYPE_PNG);
        }
        frame.DestroyWindow();
        Pump(100);
    }

    EXPECT_FALSE(pageShown[0]);
    EXPECT_TRUE(pageShown[1]);
    EXPECT_TRUE(active3Axis[1]);
    EXPECT_FALSE(pageShown[2]);
    ASSERT_TRUE(shots[0].IsOk() && shots[1].IsOk() && shots[2].IsOk());
    const int rows = 28;
    const int shownDiff = TabRowDifference(shots[0], shots[1], rows);
    const int backDiff = TabRowDifference(shots[0], shots[2], rows);
    EXPECT_GT(shownDiff, 100) << "the new tab shows in the tab row";
    // The limit is relative, so a few changed pixels are tolerated: with a shownDiff of 400,
    // backDiff must stay below 100.
    EXPECT_LT(backDiff, shownDiff / 4) << "and is gone again";
}

}  // namespace
