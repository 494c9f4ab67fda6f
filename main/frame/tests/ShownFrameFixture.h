#pragma once
// The main frame on screen over a fresh document: ribbon pictures, tree
// images, both panes and the 3D view in a real window under Xvfb, and what
// the X server shows of a window. Include it last: Xlib's macros follow.
#include <gtest/gtest.h>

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
#include "platform/testing/TempDir.h"
#include "platform/testing/WxGuiTest.h"
#include "platform/ui/WxDialogView.h"
#include "platform/ui/WxFrameView.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef None
#undef Bool
#undef Status

namespace frametest {

class ShownFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "gui tests run under Xvfb";
        ASSERT_TRUE(platform::testing::StartWxOnce());
        platform::SettingsStore::SetCurrentKey("Tessarin-Mentri");
        doc = std::make_unique<CTessarinMentriDoc>();
        doc->OnNewDocument();
        frame = std::make_unique<CMainFrame>();
        ASSERT_TRUE(frame->LoadFrame(doc.get()));
        platform::SetRibbonImageSource([](const CMFCRibbonBaseElement& e, int size) {
            return platform::RibbonIcon(e.GetID(), size);
        });
        platform::SetBitmapSource(tessarin::TreeBitmap);
        wx = platform::WxFrameView::Build(*frame);
        view = new CTTView(wx->Client());
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(view, 1, wxEXPAND);
        wx->Client()->SetSizer(sizer);
        wx->Frame()->SetSize(1200, 850);
        frame->ShowWindow(SW_SHOW);
        wx->Show(true);
        view->OnInitialUpdate();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (view->FrameCount() < 2 && std::chrono::steady_clock::now() < until) {
            view->Refresh(false);
            platform::testing::PumpWx(20);
        }
        platform::testing::PumpWx(300);
    }
    void TearDown() override
    {
        if (frame && frame->IsWindow()) frame->DestroyWindow();
        platform::testing::PumpWx(100);
        frame.reset();
        doc.reset();
        platform::SetBitmapSource(nullptr);
    }
    // What the X server shows of a window (a blit from the toolkit's screen
    // DC keeps returning the first picture once the window has changed).
    static wxImage Grab(wxWindow* w)
    {
        const wxRect r = w->GetScreenRect();
        Display* d = XOpenDisplay(nullptr);
        if (!d) return wxImage();
        wxImage img(r.width, r.height);
        XImage* xi = XGetImage(d, DefaultRootWindow(d), r.x, r.y, static_cast<unsigned>(r.width),
                               static_cast<unsigned>(r.height), AllPlanes, ZPixmap);
        if (xi) {
            for (int y = 0; y < r.height; ++y)
                for (int x = 0; x < r.width; ++x) {
                    const unsigned long p = XGetPixel(xi, x, y);
                    img.SetRGB(x, y, (p >> 16) & 255, (p >> 8) & 255, p & 255);
                }
            XDestroyImage(xi);
        }
        XCloseDisplay(d);
        return xi ? img : wxImage();
    }

    platform::testing::SandboxHome home;
    platform::ScriptedPrompts prompts;
    std::unique_ptr<CTessarinMentriDoc> doc;
    std::unique_ptr<CMainFrame> frame;
    platform::WxFrameView* wx = nullptr;
    CTTView* view = nullptr;
};

}  // namespace frametest
