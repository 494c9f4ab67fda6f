#pragma once
// zarn's frame shown on its own 1366x768 screen for the window tests: the
// application and its document, the frame with the editing canvas drawn at
// least twice, the palette's buttons found and clicked, the canvas and the
// screen read back from the X server (and XTest's fake input at hand), and
// screenshots kept beside the test programs.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>

#include <wx/display.h>
#include <wx/frame.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include "companion/document/PlumoDoc.h"
#include "companion/frame/MainFrame.h"
#include "companion/frame/PlumoApp.h"
#include "companion/frame/tests/FrameFixture.h"
#include "companion/view/PlumoViewCanvas.h"
#include "platform/core/Paths.h"
#include "platform/testing/OwnScreen.h"
#include "platform/testing/WxGuiTest.h"
#include "platform/testing/WxWait.h"
#include "platform/ui/WxFrameView.h"
#include "platform/ui/WxWindowPlacement.h"

#include <X11/extensions/XTest.h>
#include "platform/testing/ServerPixels.h"
// Xlib's names the tests do not use.
#undef None
#undef Bool
#undef Status

namespace frametest {

inline platform::testing::OwnScreen& Screen()
{
    static platform::testing::OwnScreen screen(1366, 768);
    return screen;
}

inline bool WaitFor(const std::function<bool()>& done, int seconds = 10)
{
    return platform::testing::WaitFor(done, std::chrono::seconds(seconds));
}

inline void SaveShot(const wxImage& img, const char* name)
{
    if (const char* bin = std::getenv("TESSARIN_BIN_DIR"); bin && img.IsOk())
        img.SaveFile(wxString::FromUTF8(platform::JoinPath(bin, CString("../") + name).GetString()),
                     wxBITMAP_TYPE_PNG);
}

inline wxWindow* FindNamed(wxWindow* root, const wxString& name)
{
    if (root->GetName() == name) return root;
    for (wxWindow* c : root->GetChildren())
        if (wxWindow* w = FindNamed(c, name)) return w;
    return nullptr;
}

class ShownFrame : public PlumoFixture {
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
        InstallSeams();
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
        ASSERT_TRUE(platform::testing::WaitForShown(wx->Frame())) << "the frame laid out";
        palette = &frame->m_wndToolsPane.m_wndToolsMain;
    }
    void TearDown() override
    {
        if (frame && frame->IsWindow()) frame->DestroyWindow();
        platform::testing::Settle();
        frame.reset();
        app.ExitInstance();
        PlumoFixture::TearDown();
    }
    // What a test's frame has beyond the default one, made before it shows.
    virtual void InstallSeams() {}

    // The palette's window of a control, beside the slider (the property
    // page names its own controls too).
    wxWindow* PaletteControl(int id)
    {
        wxWindow* slider = FindNamed(wx->Frame(), "ctl1611");
        if (!slider) return nullptr;
        wxWindow* page = slider;
        while (page->GetParent() && !dynamic_cast<wxScrolledWindow*>(page))
            page = page->GetParent();
        return FindNamed(page, wxString::Format("ctl%d", id));
    }
    // A real click in the middle of a palette button.
    void ClickPalette(wxWindow* button)
    {
        wxUIActionSimulator sim;
        const wxRect b = button->GetScreenRect();
        ASSERT_TRUE(platform::testing::PointerTo(sim, b.GetPosition() + wxPoint(b.width / 2, b.height / 2)));
        sim.MouseClick();
        platform::testing::InputHandled();
    }
    void NextFrame()
    {
        const int n = canvas->FrameCount();
        canvas->Refresh(false);
        WaitFor([&] { return canvas->FrameCount() > n; });
        // The frame drawn reaches the server before it is read back.
        platform::testing::WaitForPaint(canvas);
    }
    // The canvas as the screen shows it after one more frame.
    wxImage CanvasShot()
    {
        NextFrame();
        return platform::testing::ServerPixels(canvas->GetScreenRect());
    }

    CPlumoApp app;
    std::unique_ptr<CMainFrame> frame;
    platform::WxFrameView* wx = nullptr;
    zarn::PlumoViewCanvas* canvas = nullptr;
    CToolsMain* palette = nullptr;
};

}  // namespace frametest
