// zarn's generators on a 1366x768 screen: the guilloche wizard and the
// reducer opened from the palette's buttons, previewing in the editing view
// beside their dialogs and writing on "Next" and "OK", and the vine drawn
// along the tool's rubber band by synthetic mouse events; screenshots beside
// the test programs.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>

#include <wx/display.h>
#include <wx/frame.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include "companion/dialogs/GuilocheDlg.h"
#include "companion/dialogs/Hypo.h"
#include "companion/document/PlumoDoc.h"
#include "companion/frame/MainFrame.h"
#include "companion/frame/PlumoApp.h"
#include "companion/frame/tests/FrameFixture.h"
#include "companion/tools/RadialMenuWindow.h"
#include "companion/view/PlumoViewCanvas.h"
#include "platform/core/Paths.h"
#include "platform/testing/OwnScreen.h"
#include "platform/testing/WxGuiTest.h"
#include "platform/ui/WxDialogView.h"
#include "platform/ui/WxFrameView.h"
#include "platform/ui/WxWindowPlacement.h"

#include "platform/testing/ServerPixels.h"

namespace {

platform::testing::OwnScreen& Screen()
{
    static platform::testing::OwnScreen screen(1366, 768);
    return screen;
}

bool WaitFor(const std::function<bool()>& done, int seconds = 10)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done() && std::chrono::steady_clock::now() < until) platform::testing::PumpWx(20);
    return done();
}

void SaveShot(const wxImage& img, const char* name)
{
    if (const char* bin = std::getenv("TESSARIN_BIN_DIR"); bin && img.IsOk())
        img.SaveFile(wxString::FromUTF8(platform::JoinPath(bin, CString("../") + name).GetString()),
                     wxBITMAP_TYPE_PNG);
}

wxWindow* FindNamed(wxWindow* root, const wxString& name)
{
    if (root->GetName() == name) return root;
    for (wxWindow* c : root->GetChildren())
        if (wxWindow* w = FindNamed(c, name)) return w;
    return nullptr;
}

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

class GeneratorsOnScreen : public frametest::PlumoFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Screen().Started()) << "Xvfb at 1366x768";
        ASSERT_TRUE(platform::testing::StartWxOnce());
        PlumoFixture::SetUp();
        app.SetCommandLine({});
        ASSERT_TRUE(app.InitInstance());
        frame = std::make_unique<CMainFrame>();
        ASSERT_TRUE(frame->LoadFrame(app.GetDocument()));
        wx = platform::WxFrameView::Build(*frame);
        canvas = new zarn::PlumoViewCanvas(wx->Client());
        frame->m_wndToolsPane.m_wndToolsMain.InstallTransparencySeam();
        zarn::InstallRadialMenu();
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(canvas, 1, wxEXPAND);
        wx->Client()->SetSizer(sizer);
        platform::PlaceProgramWindow(wx->Frame(), wxSize(1280, 900), "Workspace");
        frame->ShowWindow(SW_SHOW);
        wx->Show(true);
        ASSERT_TRUE(WaitFor(
            [&] {
                canvas->Refresh(false);
                return canvas->FrameCount() >= 2;
            },
            30))
            << "the canvas draws";
        platform::testing::PumpWx(300);
        palette = &frame->m_wndToolsPane.m_wndToolsMain;
    }
    void TearDown() override
    {
        if (frame && frame->IsWindow()) frame->DestroyWindow();
        platform::testing::PumpWx(100);
        frame.reset();
        app.ExitInstance();
        PlumoFixture::TearDown();
    }
    // The palette's window of a control, beside the slider (the property
    // page names its own controls too).
    wxWindow* Control(int id)
    {
        wxWindow* slider = FindNamed(wx->Frame(), "ctl1611");
        if (!slider) return nullptr;
        wxWindow* page = slider;
        while (page->GetParent() && !dynamic_cast<wxScrolledWindow*>(page))
            page = page->GetParent();
        return FindNamed(page, wxString::Format("ctl%d", id));
    }
    void NextFrame()
    {
        const int n = canvas->FrameCount();
        canvas->Refresh(false);
        WaitFor([&] { return canvas->FrameCount() > n; });
        platform::testing::PumpWx(50);
    }

    CPlumoApp app;
    std::unique_ptr<CMainFrame> frame;
    platform::WxFrameView* wx = nullptr;
    zarn::PlumoViewCanvas* canvas = nullptr;
    CToolsMain* palette = nullptr;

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
        wxGetTopLevelParent(view->Window())->Move(0, 90);
        platform::testing::PumpWx(200);
    }
    wxImage CanvasShot()
    {
        NextFrame();
        return platform::testing::ServerPixels(canvas->GetScreenRect());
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
    platform::testing::PumpWx(200);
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
    platform::testing::PumpWx(200);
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
    sim.MouseMove(a);
    platform::testing::PumpWx(100);
    sim.MouseClick();
    platform::testing::PumpWx(100);
    const int before = Pixels(CanvasShot(), Green);
    for (int i = 1; i <= 4; ++i) {
        sim.MouseMove(a + (b - a) * i / 4);
        platform::testing::PumpWx(60);
    }
    const wxImage drawn = CanvasShot();
    SaveShot(drawn, "zarn-vine.png");
    const VineNode* root = doc->m_Drawing.m_Vine.GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->turnedChild) << "cut down from the rubber band";
    EXPECT_GT(Pixels(drawn, Green), before + 300) << "the vine's arcs";
}

}  // namespace
