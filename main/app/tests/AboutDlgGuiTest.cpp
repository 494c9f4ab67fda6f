// The about box on screen: it opens, the credits run in their black area and
// the toolkit paints their letters.
#include <gtest/gtest.h>

#include <cstdlib>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/window.h>

#include "main/app/AboutDlg.h"
#include "main/app/CreditsPainter.h"
#include "main/app/VideoSelect.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/ToolkitWarnings.h"
#include "platform/ui/UiLoop.h"
#include "platform/ui/WxDialogView.h"
#include "platform/ui/WxUiLoop.h"

namespace {

// Starts wxWidgets once for the whole test process; later tests find wxTheApp set and return at
// once. The argument variables are static because wx goes on using them after this function
// returns.
bool StartWxOnce()
{
    if (wxTheApp) return true;
    static int argc = 1;
    static char name[] = "main_app_gui_tests";
    static char* argv[] = {name, nullptr};
    platform::testing::FailOnToolkitWarnings();
    wxApp::SetInstance(new wxApp);
    return wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
}

struct Counts {
    int black = 0, green = 0, text = 0, all = 0;
};

// Sorts pixels into three colour classes that cannot overlap: black needs green below 8, green
// needs it above 200, and text needs it between 91 and 169. For example (0, 255, 0) counts as
// green and (128, 128, 255) as text. Blended edge pixels may fit no class, but they still count in
// all.
Counts CountColours(const wxImage& img)
{
    Counts n;
    for (int y = 0; y < img.GetHeight(); ++y)
        for (int x = 0; x < img.GetWidth(); ++x) {
            int r = img.GetRed(x, y), g = img.GetGreen(x, y), b = img.GetBlue(x, y);
            ++n.all;
            if (r < 8 && g < 8 && b < 8) ++n.black;
            if (r < 40 && g > 200 && b < 40) ++n.green;
            if (b > 200 && r > 90 && r < 170 && g > 90 && g < 170) ++n.text;
        }
    return n;
}

TEST(AboutDlgOnScreen, OpensWithTheCreditsRunning)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "gui tests run under Xvfb";
    ASSERT_TRUE(StartWxOnce());
    platform::testing::SandboxHome home;
    platform::InstallWxLayer();
    CAboutDlg dlg;
    bool shown = false;
    Counts painted, screen;
    wxSize area;
    // DoModal blocks, so the checks run from a timer inside its loop after 2.5 seconds of running
    // credits. The timer is stopped first so that it cannot fire again during the work. Results go
    // into outer variables and are tested after the box has closed.
    platform::CurrentLoop().StartTimer(0xAB0117, 2500, [&] {
        platform::CurrentLoop().StopTimer(0xAB0117);
        auto* view = dynamic_cast<platform::WxDialogView*>(dlg.View());
        wxWindow* credits = view ? view->Widget(CAboutDlg::IDC_CREDITS) : nullptr;
        if (credits) {
            shown = view->Window()->IsShownOnScreen();
            area = credits->GetClientSize();
            // What the painter makes of the running credits...
            tessarin::CreditsPainter painter;
            wxBitmap bmp(area.GetWidth(), area.GetHeight(), 24);
            {
                // The inner scope ends the memory DC before ConvertToImage, because a bitmap still
                // selected into a DC must not be read elsewhere.
                wxMemoryDC dc(bmp);
                painter.Paint(dc, area, dlg.m_Credits);
            }
            painted = CountColours(bmp.ConvertToImage());
            // ...and what the screen shows of the whole box.
            wxWindow* box = view->Window();
            const wxRect r = box->GetScreenRect();
            wxBitmap shot(r.GetWidth(), r.GetHeight(), 24);
            {
                wxScreenDC scr;
                wxMemoryDC dc(shot);
                dc.Blit(0, 0, r.GetWidth(), r.GetHeight(), &scr, r.GetX(), r.GetY());
            }
            wxImage img = shot.ConvertToImage();
            if (const char* out = std::getenv("TESSARIN_ABOUT_SHOT")) {
                // PNG is not among the handlers wx loads by default, so SaveFile would fail
                // without this.
                wxInitAllImageHandlers();
                img.SaveFile(wxString::FromUTF8(out), wxBITMAP_TYPE_PNG);
            }
            // Turns the credits' screen position into a position inside the shot, whose origin is
            // the corner of the box. The rectangle is then clipped to the shot, since GetSubImage
            // requires one that lies inside the image.
            const wxPoint at = credits->GetScreenPosition() - r.GetPosition();
            screen = CountColours(img.GetSubImage(
                wxRect(at, area).Intersect(wxRect(0, 0, r.GetWidth(), r.GetHeight()))));
        }
        // Runs even when the credits control was not found, so the test fails on its expectations
        // below and does not hang in DoModal.
        dlg.EndDialog(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    platform::UninstallWxLayer();

    EXPECT_TRUE(shown);
    EXPECT_GE(area.GetWidth(), 400);
    EXPECT_GE(area.GetHeight(), 200);
    EXPECT_GT(painted.black, painted.all / 2) << "a black grid";
    EXPECT_GT(painted.green, 0) << "falling green letters";
    EXPECT_GT(painted.text, 0) << "the title group being revealed";
    EXPECT_GT(screen.black, screen.all / 2) << "the credits area on screen";
    EXPECT_GT(screen.green + screen.text, 0);
}

// Copies the pixels from the screen, not from the window's own drawing, so the result is what is
// really visible at that place.
wxImage Shot(wxWindow* w)
{
    const wxRect r = w->GetScreenRect();
    wxBitmap shot(r.GetWidth(), r.GetHeight(), 24);
    {
        wxScreenDC scr;
        wxMemoryDC dc(shot);
        dc.Blit(0, 0, r.GetWidth(), r.GetHeight(), &scr, r.GetX(), r.GetY());
    }
    return shot.ConvertToImage();
}

TEST(AboutDlgOnScreen, VideoPageShowsOnItsLightGreen)
{
    ASSERT_TRUE(StartWxOnce());
    platform::InstallWxLayer();
    CVideoSelect dlg;
    // Stays at -1 when the page control is not found, so the final comparison with all / 2, which
    // is then 0, fails.
    int green = -1, all = 0;
    platform::CurrentLoop().StartTimer(0xAB0118, 1500, [&] {
        platform::CurrentLoop().StopTimer(0xAB0118);
        auto* view = dynamic_cast<platform::WxDialogView*>(dlg.View());
        wxWindow* page = view ? view->Widget(CVideoSelect::IDC_PAGE) : nullptr;
        if (page) {
            wxImage img = Shot(page);
            if (const char* out = std::getenv("TESSARIN_VIDEO_SHOT")) {
                wxInitAllImageHandlers();
                img.SaveFile(wxString::FromUTF8(out), wxBITMAP_TYPE_PNG);
            }
            green = 0;
            for (int y = 0; y < img.GetHeight(); ++y)
                for (int x = 0; x < img.GetWidth(); ++x, ++all)
                    if (img.GetRed(x, y) == 0xCC && img.GetGreen(x, y) == 0xFF &&
                        img.GetBlue(x, y) == 0x99)
                        ++green;
        }
        dlg.EndDialog(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    platform::UninstallWxLayer();
    EXPECT_GT(green, all / 2) << "the page's background";
}

}  // namespace
