#pragma once
// What the view's window tests share: wx started once per process, and a view
// of kW x kH in its own frame drawing a test database, its frames waited for
// and read back.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/DatabaseServices.h"
#include "main/mechanism/MechanismServices.h"
#include "main/view/ViewServices.h"
#include "main/viewwin/TTView.h"
#include "platform/media/ImageIO.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/ToolkitWarnings.h"
#include "platform/testing/WxWait.h"

namespace viewtest {

constexpr int kW = 400, kH = 300;

// Every test program of this folder holds several suites: wx is started by
// whichever comes first.
inline bool StartWx()
{
    static bool ok = [] {
        if (wxTheApp) return true;
        static int argc = 1;
        static char name[] = "main_viewwin_gui_tests";
        static char* argv[] = {name, nullptr};
        platform::testing::FailOnToolkitWarnings();
        wxApp::SetInstance(new wxApp);
        if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) return false;
        platform::InitGlutOnce(&argc, argv);
        return true;
    }();
    return ok;
}

// The database the view's services draw.
inline C3DDatabase* g_db = nullptr;

class ViewGuiFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "gui tests run under Xvfb";
        ASSERT_TRUE(StartWx());
        tessarin::MechSettings() = tessarin::MechanismSettings{};
        auto& s = tessarin::MechSettings();
        s.sceneMin[0] = s.sceneMin[1] = -50;
        s.sceneMax[0] = s.sceneMax[1] = 50;
        s.sceneMax[2] = 10;
        tessarin::View() = tessarin::ViewState{};
        g_db = &db;
        GetMechanismServices().DrawObjects = [] { g_db->DrawObjects(); };
        tessarin::GetViewServices().database = [] { return g_db; };
    }
    void TearDown() override
    {
        if (frame) frame->Destroy();
        platform::testing::Settle();
        GetMechanismServices().DrawObjects = nullptr;
        tessarin::GetViewServices() = tessarin::ViewServices{};
        g_db = nullptr;
    }
    virtual CTTView* MakeView(wxFrame* parent) { return new CTTView(parent); }
    // The view in a frame of its own, on screen, with its first frames drawn.
    void Open()
    {
        frame = new wxFrame(nullptr, wxID_ANY, "view", wxDefaultPosition, wxDefaultSize);
        frame->Show();
        ASSERT_TRUE(platform::testing::WaitForShown(frame));
        view = MakeView(frame);
        view->SetMinSize(wxSize(kW, kH));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(view, 1, wxEXPAND);
        frame->SetSizerAndFit(sizer);
        frame->Show();
        WaitFrames(2);
    }
    // Draws until the view has finished that many more frames; its pixels.
    platform::Image WaitFrames(int frames)
    {
        const int before = view->FrameCount();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (view->FrameCount() < before + frames && std::chrono::steady_clock::now() < until) {
            view->Refresh(false);
            wxTheApp->Yield(true);
            wxMilliSleep(10);
        }
        EXPECT_GE(view->FrameCount(), before + frames);
        view->MakeCurrent();
        return view->ReadBack(3);
    }

    platform::testing::SandboxHome home;
    C3DDatabase db;
    wxFrame* frame = nullptr;
    CTTView* view = nullptr;
};

}  // namespace viewtest
