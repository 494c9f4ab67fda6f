#pragma once
// The main frame on screen over a fresh document: ribbon pictures, tree
// images, both panes and the 3D view in a real window under Xvfb, the frames
// the view draws, and what the X server shows of a window. Every window test
// of the frame and of the designer modules starts from it. Include it last:
// Xlib's macros follow.
#include <gtest/gtest.h>

#include <algorithm>

#include <wx/display.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "main/app/TessarinMentriDoc.h"
#include "main/frame/MainFrame.h"
#include "main/frame/RibbonIcons.h"
#include "main/frame/TreeImages.h"
#include "main/viewwin/TTView.h"
#include "platform/core/Prompt.h"
#include "platform/core/SettingsStore.h"
#include "platform/media/ImageIO.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/WxGuiTest.h"
#include "platform/ui/WxDialogView.h"
#include "platform/ui/WxFrameView.h"

#include "platform/testing/ServerPixels.h"
#undef None
#undef Bool
#undef Status

namespace frametest {

// Draws at least that many frames more (30 s at the most) and reads the last back.
inline platform::Image Frames(CTTView* view, int frames)
{
    const int before = view->FrameCount();
    platform::testing::WaitFor(
        [&] {
            view->Refresh(false);
            return view->FrameCount() >= before + frames;
        },
        std::chrono::seconds(30));
    EXPECT_GE(view->FrameCount(), before + frames);
    view->MakeCurrent();
    return view->ReadBack(3);
}

// Pixels dark enough to be an outline or a label (every channel below 60).
inline int DarkPixels(const platform::Image& img)
{
    int n = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const BYTE* p = img.Pixel(x, y);
            n += p[0] < 60 && p[1] < 60 && p[2] < 60;
        }
    return n;
}

// Pixels that differ clearly between two frames.
inline int ChangedPixels(const platform::Image& a, const platform::Image& b)
{
    int n = 0;
    for (int y = 0; y < a.height && y < b.height; ++y)
        for (int x = 0; x < a.width && x < b.width; ++x) {
            const BYTE* p = a.Pixel(x, y);
            const BYTE* q = b.Pixel(x, y);
            n += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 60;
        }
    return n;
}

// Pixels within tolerance of a colour (the three channels' differences summed).
inline int PixelsNear(const platform::Image& img, COLORREF c, int tolerance = 40)
{
    const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    int n = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const BYTE* p = img.Pixel(x, y);
            n += std::abs(p[0] - r) + std::abs(p[1] - g) + std::abs(p[2] - b) < tolerance;
        }
    return n;
}

class ShownFrame : public ::testing::Test {
public:
    // What the X server shows of a window (the toolkit's screen DC keeps
    // returning the first picture once the window has changed).
    static wxImage Grab(wxWindow* w) { return platform::testing::ServerPixels(w->GetScreenRect()); }

protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartScreen());
        ASSERT_TRUE(platform::testing::StartWxOnce());
        platform::SettingsStore::SetCurrentKey("Tessarin-Mentri");
        BeforeOpen();
        doc = std::make_unique<CTessarinMentriDoc>();
        doc->OnNewDocument();
        frame = std::make_unique<CMainFrame>();
        ASSERT_TRUE(frame->LoadFrame(doc.get()));
        platform::SetRibbonImageSource([](const CMFCRibbonBaseElement& e, int size) {
            return tessarin::RibbonIcon(e.GetID(), size);
        });
        platform::SetBitmapSource(tessarin::TreeBitmap);
        wx = platform::WxFrameView::Build(*frame);
        view = new CTTView(wx->Client());
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(view, 1, wxEXPAND);
        wx->Client()->SetSizer(sizer);
        Place(wx->Frame());
        frame->ShowWindow(SW_SHOW);
        wx->Show(true);
        view->OnInitialUpdate();
        platform::testing::WaitFor(
            [&] {
                view->Refresh(false);
                return view->FrameCount() >= 2;
            },
            std::chrono::seconds(30));
        ASSERT_GE(view->FrameCount(), 2) << "the view draws";
        // The ribbon and the panes painted around it.
        ASSERT_TRUE(platform::testing::WaitForShown(wx->Frame()));
    }
    void TearDown() override
    {
        // Without a frame the toolkit may not have started (no X server):
        // nothing to let go, and its loop is not there to run.
        if (!frame) return;
        if (frame->IsWindow()) frame->DestroyWindow();
        platform::testing::Settle();
        frame.reset();
        doc.reset();
        platform::SetBitmapSource(nullptr);
    }
    // The display the window goes on: the test runner's Xvfb.
    virtual void StartScreen()
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "gui tests run under Xvfb";
    }
    // Settings and stand-ins a test needs before the frame loads.
    virtual void BeforeOpen() {}
    // A button of the ribbon's active page, clicked as the user does.
    void ClickRibbon(UINT id)
    {
        for (CMFCRibbonBaseElement* e : frame->m_wndRibbonBar.GetElementsByID(id))
            if (e->Category() == frame->m_wndRibbonBar.GetActiveCategory()) {
                e->UserClick();
                platform::testing::Settle();
                return;
            }
        ADD_FAILURE() << "no element " << id << " on the active page";
    }
    // A palette button clicked; back once what it opened is laid out and painted.
    void ClickPalette(UINT id)
    {
        frame->m_wndLeftPane.m_wndMechBar.UserClick(id);
        Settled();
    }
    // Everything posted handled and the frame laid out and painted again.
    void Settled()
    {
        platform::testing::Settle();
        EXPECT_TRUE(platform::testing::WaitForPaint(wx->Frame())) << "the frame paints";
    }
    // 1200x850, or less on a smaller screen: shots of the frame read only
    // what lies on the screen.
    virtual void Place(wxFrame* top)
    {
        const wxRect area = wxDisplay(0u).GetClientArea();
        top->SetSize(wxRect(area.GetPosition(),
                            wxSize(std::min(1200, area.width), std::min(850, area.height))));
    }

    platform::testing::SandboxHome home;
    platform::ScriptedPrompts prompts;
    std::unique_ptr<CTessarinMentriDoc> doc;
    std::unique_ptr<CMainFrame> frame;
    platform::WxFrameView* wx = nullptr;
    CTTView* view = nullptr;  // owned by the frame's window
};

}  // namespace frametest
