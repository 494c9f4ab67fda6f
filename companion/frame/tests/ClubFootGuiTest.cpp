// The club-foot escapement on a 1366x768 screen: opened from the palette's
// button, the dialog whole and in view beside the canvas, the default
// escapement drawn live in the canvas's preview, a changed value redrawn,
// the simulation running on its timer, and OK putting the escapement into
// the drawing; screenshots beside the test programs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <wx/dialog.h>

#include "companion/dialogs/ClubFootDlg.h"
#include "companion/frame/DialogSlots.h"
#include "platform/ui/WxDialogView.h"

#include "companion/frame/tests/ShownFrame.h"

#include <GL/glu.h>

namespace {

using frametest::SaveShot;
using frametest::WaitFor;

// The preview's black lines: well darker than the paper and the grid; what
// stands over the canvas (the dialog) left out.
int DarkPixels(const wxImage& img, const wxRect& leftOut = wxRect())
{
    int n = 0;
    for (int y = 0; y < img.GetHeight(); ++y)
        for (int x = 0; x < img.GetWidth(); ++x)
            n += !leftOut.Contains(x, y) &&
                 img.GetRed(x, y) + img.GetGreen(x, y) + img.GetBlue(x, y) < 150;
    return n;
}

int DifferentPixels(const wxImage& a, const wxImage& b)
{
    if (a.GetSize() != b.GetSize()) return -1;
    int n = 0;
    const unsigned char *p = a.GetData(), *q = b.GetData();
    for (int i = 0; i < a.GetWidth() * a.GetHeight() * 3; ++i) n += p[i] != q[i];
    return n;
}

class ClubFootOnScreen : public frametest::ShownFrame {
protected:
    void TearDown() override
    {
        zarn::ClearDialogSlots();
        ShownFrame::TearDown();
    }
    // Where a box of the drawing shows, in the canvas's client pixels.
    wxRect DrawnRect(const GLBounds& box)
    {
        const CPlumoView& v = canvas->View();
        double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
        for (const GLPoint& p : {box.min, box.max, GLPoint(box.min.x, box.max.y, 0, 0),
                                 GLPoint(box.max.x, box.min.y, 0, 0)}) {
            double x = 0, y = 0, z = 0;
            gluProject(p.x, p.y, 0.0, v.modelview, v.projection, v.viewport, &x, &y, &z);
            y = v.viewport[3] - y;
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
        return wxRect(wxPoint(static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0))),
                      wxPoint(static_cast<int>(std::ceil(x1)), static_cast<int>(std::ceil(y1))));
    }
};

TEST_F(ClubFootOnScreen, PaletteButtonOpensTheLiveEscapementAndOkWritesIt)
{
    CPlumoDoc* doc = app.GetDocument();
    const wxImage empty = CanvasShot();

    wxWindow* button = PaletteControl(384);
    ASSERT_NE(button, nullptr) << "the palette's club-foot button";
    const wxRect screen = wxDisplay(0u).GetGeometry();
    ASSERT_TRUE(screen.Contains(button->GetScreenRect()));
    ClickPalette(button);
    ASSERT_TRUE(WaitFor([&] { return doc->m_pDialogs[5] != nullptr; }));
    auto* dlg = dynamic_cast<CClubFootDlg*>(doc->m_pDialogs[5]);
    ASSERT_NE(dlg, nullptr);
    auto* view = dynamic_cast<platform::WxDialogView*>(dlg->View());
    ASSERT_NE(view, nullptr);
    wxWindow* top = wxGetTopLevelParent(view->Window());
    ASSERT_TRUE(platform::testing::WaitForShown(top));
    EXPECT_EQ(dynamic_cast<wxDialog*>(top)->GetTitle(), "ClubFoot Escapement");
    EXPECT_TRUE(screen.Contains(top->GetScreenRect()))
        << top->GetScreenRect().x << "," << top->GetScreenRect().y << " "
        << top->GetScreenRect().width << "x" << top->GetScreenRect().height;

    // Beside the canvas, not over its middle.
    const wxRect drawn = canvas->GetScreenRect();
    const wxRect over = top->GetScreenRect();
    EXPECT_FALSE(over.Contains(drawn.GetPosition() + wxPoint(drawn.width / 2, drawn.height / 2)))
        << "the dialog at " << over.x << "," << over.y << " " << over.width << "x" << over.height
        << " covers the middle of the canvas at " << drawn.x << "," << drawn.y << " "
        << drawn.width << "x" << drawn.height;
    wxRect covered = over.Intersect(drawn);
    if (!covered.IsEmpty()) covered.Offset(-drawn.x, -drawn.y);

    // The default escapement in the canvas's preview, where the canvas shows.
    ASSERT_EQ(doc->m_Drawing.m_PreviewLines.size(), 4u);
    const wxImage shown = CanvasShot();
    // All of it, fitted into the canvas beside the dialog (it reaches well
    // past the project box).
    const wxRect whole = DrawnRect(doc->m_Drawing.GetPreviewBox());
    const wxRect client(wxPoint(0, 0), canvas->GetClientSize());
    EXPECT_TRUE(client.Contains(whole))
        << whole.x << "," << whole.y << " " << whole.width << "x" << whole.height;
    EXPECT_FALSE(whole.Intersects(covered)) << "under the dialog";
    const int freeWidth = client.width - covered.width;
    EXPECT_TRUE(whole.width * 2 > freeWidth || whole.height * 2 > client.height)
        << "fitted, not lost small in the middle";
    EXPECT_GT(DarkPixels(shown, covered), DarkPixels(empty, covered) + 500)
        << "the wheel and pallet drawn";
    SaveShot(platform::testing::ServerPixels(screen), "zarn-clubfoot.png");

    // A changed value redraws the preview.
    dlg->UserSetText(CClubFootDlg::IDC_TEETH, "30");
    dlg->UserClick(CClubFootDlg::IDC_REGEN);
    EXPECT_EQ(doc->m_Drawing.m_PreviewLines[0].size() % 30, 0u);
    EXPECT_GT(DifferentPixels(shown, CanvasShot()), 500) << "the thirty-tooth wheel drawn";

    // Simulate swings the pallet on the timer; one frame mid-swing.
    dlg->UserClick(CClubFootDlg::IDC_ADD_FORK);
    const wxImage still = CanvasShot();
    dlg->UserClick(CClubFootDlg::IDC_SIMULATE);
    ASSERT_TRUE(WaitFor([&] { return dlg->m_dSimTime > 0.1; }));
    EXPECT_GT(DifferentPixels(still, CanvasShot()), 200) << "the pallet and lever moved";
    SaveShot(platform::testing::ServerPixels(screen), "zarn-clubfoot-simulation.png");

    // OK with the fork puts ten contours into the drawing and closes.
    dlg->UserClick(IDOK);
    EXPECT_FALSE(dlg->m_bTimerRunning);
    EXPECT_EQ(doc->m_Drawing.GetContourCount(), 10);
    EXPECT_TRUE(doc->m_Drawing.m_PreviewLines.empty());
    EXPECT_TRUE(WaitFor([&] { return !top->IsShownOnScreen(); }));
}

}  // namespace
