// zarn's generators on a 1366x768 screen: the guilloche wizard and the
// reducer opened from the palette's buttons, previewing in the editing view
// beside their dialogs and writing on "Next" and "OK", and the vine drawn
// along the tool's rubber band by synthetic mouse events; screenshots beside
// the test programs.
#include <gtest/gtest.h>

#include <wx/toplevel.h>

#include "companion/dialogs/GuilocheDlg.h"
#include "companion/dialogs/Hypo.h"
#include "companion/tools/RadialMenuWindow.h"
#include "platform/ui/WxDialogView.h"

#include "companion/frame/tests/ShownFrame.h"

namespace {

using frametest::SaveShot;
using frametest::WaitFor;

// Pixels of a colour family on the canvas: near black (the preview runs
// without a style), or the reducer's rotor red.
int Pixels(const wxImage& img, bool (*want)(int r, int g, int b))
{
    int n = 0;
    for (int y = 0; y < img.GetHeight(); ++y)
        for (int x = 0; x < img.GetWidth(); ++x)
            n += want(img.GetRed(x, y), img.GetGreen(x, y), img.GetBlue(x, y));
    return n;
}
bool Dark(int r, int g, int b)
{
    return r + g + b < 120;
}
bool Red(int r, int g, int b)
{
    return r > 180 && g < 90 && b < 90;
}
bool Green(int r, int g, int b)
{
    return g > 90 && g > r + 40 && g > b + 20;
}

class GeneratorsOnScreen : public frametest::ShownFrame {
protected:
    void InstallSeams() override
    {
        frame->m_wndToolsPane.m_wndToolsMain.InstallTransparencySeam();
        zarn::InstallRadialMenu();
    }

    // The dialog's window, whole on the screen.
    void ExpectOnScreen(CDialog* dlg, const char* name)
    {
        auto* view = dynamic_cast<platform::WxDialogView*>(dlg->View());
        ASSERT_NE(view, nullptr) << name;
        ASSERT_TRUE(WaitFor([&] { return view->Window()->IsShownOnScreen(); })) << name;
        const wxRect whole = wxGetTopLevelParent(view->Window())->GetScreenRect();
        EXPECT_TRUE(wxDisplay(0u).GetGeometry().Contains(whole)) << name;
    }
    // A project box round the generators' parts, so the view shows them whole.
    void FitAroundOrigin(double half)
    {
        GLBounds box;
        box.min = GLPoint(-half, -half, 0, 0);
        box.max = GLPoint(half, half, 0, 0);
        app.GetDocument()->m_Drawing.SetProjectBox(box);
        NextFrame();
    }
    // The dialog moved to the screen's left edge, as a user drags it off the
    // drawing.
    void MoveAside(CDialog* dlg)
    {
        auto* view = dynamic_cast<platform::WxDialogView*>(dlg->View());
        if (!view) return;
        wxWindow* top = wxGetTopLevelParent(view->Window());
        top->Move(0, 90);
        EXPECT_TRUE(WaitFor([&] { return top->GetScreenPosition() == wxPoint(0, 90); }));
        EXPECT_TRUE(platform::testing::WaitForPaint(top));
    }
};

TEST_F(GeneratorsOnScreen, GuillochePreviewsBesideItsWizardAndNextWritesTheRing)
{
    CPlumoDoc* doc = app.GetDocument();
    FitAroundOrigin(60);
    const int dark = Pixels(CanvasShot(), Dark);
    palette->UserClick(1027);  // "Guiloche Wizard"
    auto* wizard = dynamic_cast<CGuilocheDlg*>(doc->m_pDialogs[0]);
    ASSERT_NE(wizard, nullptr);
    ExpectOnScreen(wizard, "Guiloche");
    MoveAside(wizard);
    wizard->UserClick(CGuilocheDlg::IDC_PREVIEW);
    ASSERT_EQ(doc->m_Drawing.m_PreviewLines.size(), 12u);
    platform::testing::Settle();
    const wxImage preview = CanvasShot();
    SaveShot(platform::testing::ServerPixels(wxDisplay(0u).GetGeometry()),
             "zarn-guilloche-wizard.png");
    EXPECT_GT(Pixels(preview, Dark), dark + 500) << "the envelopes and sine lines in the view";

    wizard->UserClick(CGuilocheDlg::IDC_NEXT);
    EXPECT_EQ(doc->m_Drawing.GetContourCount(), 10);
    wizard->UserClick(IDCANCEL);
    EXPECT_TRUE(doc->m_Drawing.m_PreviewLines.empty());
}

TEST_F(GeneratorsOnScreen, ReducerPreviewsInColourAndOkWritesItsParts)
{
    CPlumoDoc* doc = app.GetDocument();
    FitAroundOrigin(70);
    const int red = Pixels(CanvasShot(), Red);
    palette->UserClick(385);  // "Cycloidic Reducer."
    auto* hypo = dynamic_cast<CHypo*>(doc->m_pDialogs[6]);
    ASSERT_NE(hypo, nullptr);
    ExpectOnScreen(hypo, "HypoCycloids");
    MoveAside(hypo);
    platform::testing::Settle();
    const wxImage preview = CanvasShot();
    SaveShot(platform::testing::ServerPixels(wxDisplay(0u).GetGeometry()), "zarn-reducer.png");
    EXPECT_GT(Pixels(preview, Red), red + 200) << "the rotor in red";
    hypo->UserClick(IDOK);
    EXPECT_EQ(doc->m_Drawing.GetContourCount(), 16);
    EXPECT_TRUE(doc->m_Drawing.m_PreviewStyles.empty());
}

TEST_F(GeneratorsOnScreen, VineGrowsAlongTheRubberBand)
{
    CPlumoDoc* doc = app.GetDocument();
    palette->UserClick(1009);  // "Harris Vine."
    ASSERT_TRUE(WaitFor([&] { return doc->m_ToolMode == 11; }));
    const wxSize size = canvas->GetClientSize();
    const wxPoint a = canvas->ClientToScreen(wxPoint(size.x / 3, size.y / 2));
    const wxPoint b = canvas->ClientToScreen(wxPoint(size.x * 2 / 3, size.y / 2));
    wxUIActionSimulator sim;
    ASSERT_TRUE(platform::testing::PointerTo(sim, a));
    sim.MouseClick();
    platform::testing::InputHandled();
    const int before = Pixels(CanvasShot(), Green);
    for (int i = 1; i <= 4; ++i) {
        ASSERT_TRUE(platform::testing::PointerTo(sim, a + (b - a) * i / 4));
    }
    const wxImage drawn = CanvasShot();
    SaveShot(drawn, "zarn-vine.png");
    const VineNode* root = doc->m_Drawing.m_Vine.GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->turnedChild) << "cut down from the rubber band";
    EXPECT_GT(Pixels(drawn, Green), before + 300) << "the vine's arcs";
}

}  // namespace
