// "Celtic Fill" in zarn on a 1366x768 screen: a selected square group, the
// palette's button, Preview with its busy pie, the lit knot, then "Cord
// Design" and OK put the cords into the drawing. Screenshots of the pie and
// the knot are kept beside the test programs.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <wx/timer.h>

#include "companion/dialogs/CelticFill.h"
#include "platform/core/ProfileSettings.h"
#include "platform/gl/GLCanvasBase.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Wnd.h"

#include "companion/frame/tests/ShownFrame.h"

namespace {

using frametest::FindNamed;
using frametest::SaveShot;
using frametest::WaitFor;

platform::GLCanvasBase* FindCanvas(wxWindow* root)
{
    if (auto* c = dynamic_cast<platform::GLCanvasBase*>(root)) return c;
    for (wxWindow* w : root->GetChildren())
        if (auto* c = FindCanvas(w)) return c;
    return nullptr;
}

wxWindow* CelticDialog()
{
    for (wxWindow* w : wxTopLevelWindows)
        if (w->IsShown() && w->GetLabel() == "Celtic Fill") return w;
    return nullptr;
}

// What the preview's canvas drew last, from its own buffer: under Xvfb the
// server's copy of a GL window inside a modal dialog reads back black.
wxImage Drawn(platform::GLCanvasBase* view)
{
    const platform::Image img = view->ReadBack(3);
    if (img.Empty()) return wxImage();
    wxImage out(img.width, img.height);
    std::copy(img.pixels.begin(), img.pixels.end(), out.GetData());
    return out;
}

struct Tones {
    int lit = 0, green = 0, warm = 0;
};

// The cord material leans to green, the active cord's to red and yellow.
Tones Count(const wxImage& img)
{
    Tones t;
    for (int y = 0; y < img.GetHeight(); ++y)
        for (int x = 0; x < img.GetWidth(); ++x) {
            const int r = img.GetRed(x, y), g = img.GetGreen(x, y), b = img.GetBlue(x, y);
            if (r + g + b < 60) continue;
            ++t.lit;
            if (g > r + 12) ++t.green;
            if (r + 4 >= g && r > b + 20) ++t.warm;
        }
    return t;
}

class CelticFillOnScreen : public frametest::ShownFrame {};

TEST_F(CelticFillOnScreen, PaletteButtonPreviewAndOkPutTheKnotInTheDrawing)
{
    CPlumoDoc* doc = app.GetDocument();
    VCadGroup* g = frametest::AddGroup(doc->m_Drawing, "Knot", 0, 100);
    for (VCadContour* c : g->contours) {
        c->Rebuild(false);
        c->selection = 1;
    }
    g->UpdateBounds();
    g_ProfileSettings.SetInt("CelticDensity", 4);
    g_ProfileSettings.SetInt("CelticOut", 1);
    const int before = doc->m_Drawing.GetContourCount();
    const wxRect screen = wxDisplay(0u).GetGeometry();

    int opened = 0;
    auto run = GetPlumoDialogs().CelticFill;
    ASSERT_TRUE(run) << "the frame fills the dialog slot";
    GetPlumoDialogs().CelticFill = [&opened, run] {
        ++opened;
        run();
    };
    wxWindow* button = PaletteControl(379);
    ASSERT_NE(button, nullptr) << "the palette's Celtic button";
    // The palette's page scrolls when the screen is short.
    if (platform::testing::VisiblePart(button) != button->GetScreenRect()) {
        wxWindow* page = button;
        while (page->GetParent() && !dynamic_cast<wxScrolledWindow*>(page)) page = page->GetParent();
        if (auto* scroller = dynamic_cast<wxScrolledWindow*>(page)) {
            scroller->Scroll(0, scroller->GetVirtualSize().y);
            WaitFor([&] { return platform::testing::VisiblePart(button) == button->GetScreenRect(); });
            platform::testing::WaitForPaint(scroller);
        }
    }
    ASSERT_EQ(platform::testing::VisiblePart(button), button->GetScreenRect());

    // The dialog runs its own loop: a timer inside it plays the user.
    enum { kOpen, kBusy, kKnot, kDone } step = kOpen;
    bool fits = false, pieSeen = false;
    std::vector<int> hidden;
    Tones knot;
    int polls = 0, framesAtIdle = -1;
    CString seen;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        ++polls;
        wxWindow* dlg = CelticDialog();
        // The layer's dialog: the window that holds the focus once it is up.
        auto* fill = dynamic_cast<CCelticFill*>(platform::FocusWindow());
        wxWindow* preview = dlg ? FindNamed(dlg, "ctl1585") : nullptr;
        platform::GLCanvasBase* view = dlg ? FindCanvas(dlg) : nullptr;
        seen.Format("dialog %d preview %d canvas %d frames %d", dlg != nullptr, preview != nullptr,
                    view != nullptr, view ? view->FrameCount() : -1);
        if (!preview || !view || !fill) return;
        if (polls > 2400) {
            fill->UserClick(IDCANCEL);  // a minute without getting on: end the test
            return;
        }
        switch (step) {
        case kOpen:
            if (polls < 5 || view->FrameCount() < 1) return;
            fits = screen.Contains(dlg->GetScreenRect());
            // Every control in full view as the dialog opens: none needs scrolling.
            for (const platform::ControlSpec& c : CCelticFill::Template().controls) {
                const wxWindow* w = FindNamed(dlg, wxString::Format("ctl%d", c.id));
                const wxRect r = w ? w->GetScreenRect() : wxRect();
                if (!w || !screen.Contains(r) || platform::testing::VisiblePart(w) != r)
                    hidden.push_back(c.id);
            }
            fill->UserClick(CCelticFill::IDC_PREVIEW);
            step = kBusy;
            break;
        case kBusy: {
            if (preview->IsEnabled()) {
                // Back to idle before the pie was seen: go on to the knot.
                if (polls > 400) step = kKnot;
                return;
            }
            const wxImage shot = Drawn(view);
            const wxSize s = view->GetClientSize();
            if (shot.IsOk() && shot.GetRed(s.x / 2 + 2, s.y / 2 - s.y * 15 / 100) > 100) {
                pieSeen = true;
                SaveShot(shot, "zarn-celtic-busy.png");
                step = kKnot;
            }
            break;
        }
        case kKnot: {
            if (!preview->IsEnabled()) return;
            if (framesAtIdle < 0) {
                // Cord 2 picked: drawn in the active material.
                fill->UserSelect(CCelticFill::IDC_CORD, 1);
                framesAtIdle = view->FrameCount();
            }
            if (view->FrameCount() < framesAtIdle + 2) {
                view->Refresh(false);
                return;
            }
            const wxImage shot = Drawn(view);
            knot = Count(shot);
            SaveShot(shot, "zarn-celtic-knot.png");
            SaveShot(platform::testing::ServerPixels(dlg->GetScreenRect()), "zarn-celtic-dialog.png");
            fill->UserClick(CCelticFill::IDC_CORD_DESIGN);
            step = kDone;
            break;
        }
        case kDone:
            fill->UserClick(IDOK);
            break;
        }
    });
    timer.Start(25);
    // What a click on the palette's button runs.
    frame->m_wndToolsPane.m_wndToolsMain.UserClick(379);
    ASSERT_TRUE(WaitFor([&] { return step == kDone && !CelticDialog(); }, 10))
        << "step " << step << ": " << seen.GetString() << " opened " << opened;
    timer.Stop();

    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(fits) << "the dialog on the 1366x768 screen";
    EXPECT_EQ(hidden, std::vector<int>{}) << "controls cut or scrolled away";
    EXPECT_TRUE(pieSeen) << "the busy pie while the fill ran";
    EXPECT_GT(knot.lit, 5000) << "the knot is drawn";
    EXPECT_GT(knot.green, 500) << "cords in the cord material";
    EXPECT_GT(knot.warm, 100) << "cord 1 in the active material";
    EXPECT_EQ(doc->m_Drawing.GetContourCount(), before + 5) << "the square's five cords";
    EXPECT_EQ(g_ProfileSettings.GetInt("CelticOut", -1), 0);
}

}  // namespace
