#pragma once
// A designer module's test on screen: a fresh document and main frame with the
// 3D view in its client area, the frames the view draws read back, and the
// frame taken down again.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "main/app/TessarinMentriDoc.h"
#include "main/frame/MainFrame.h"
#include "main/viewwin/TTView.h"
#include "platform/media/ImageIO.h"
#include "platform/testing/WxGuiTest.h"
#include "platform/ui/WxFrameView.h"

namespace designertest {

// Draws at least that many frames more (30 s at the most) and reads the last back.
inline platform::Image Frames(CTTView* view, int frames)
{
    const int before = view->FrameCount();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (view->FrameCount() < before + frames && std::chrono::steady_clock::now() < until) {
        view->Refresh(false);
        platform::testing::PumpWx(20);
    }
    EXPECT_GE(view->FrameCount(), before + frames);
    view->MakeCurrent();
    return view->ReadBack(3);
}

struct DesignerWindow {
    std::unique_ptr<CTessarinMentriDoc> doc;
    std::unique_ptr<CMainFrame> frame;
    CTTView* view = nullptr;  // owned by the frame's window

    // False when the frame does not load.
    bool Open()
    {
        doc = std::make_unique<CTessarinMentriDoc>();
        doc->OnNewDocument();
        frame = std::make_unique<CMainFrame>();
        if (!frame->LoadFrame(doc.get())) return false;
        platform::WxFrameView* wx = platform::WxFrameView::Build(*frame);
        view = new CTTView(wx->Client());
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(view, 1, wxEXPAND);
        wx->Client()->SetSizer(sizer);
        wx->Frame()->SetSize(1200, 850);
        frame->ShowWindow(SW_SHOW);
        wx->Show(true);
        view->OnInitialUpdate();
        return true;
    }
    ~DesignerWindow()
    {
        if (frame) {
            frame->DestroyWindow();
            platform::testing::PumpWx(100);
        }
        frame.reset();
        doc.reset();
    }
};

}  // namespace designertest
