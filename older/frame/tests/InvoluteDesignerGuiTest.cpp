// The user's road through the "Spur Gears" designer in the older program's
// window: the category opened, teeth typed on the ribbon, the preview
// redrawn, "Create Wheel", "Create Solid Gear" answered, the wheel in the
// project.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>

#include <chrono>
#include <functional>

#include "older/app/DialogSeam.h"
#include "older/app/TessarinaDoc.h"
#include "older/dialogs/InvoluteDlg.h"
#include "older/engine/MechanismEngine.h"
#include "older/frame/InvoluteTab.h"
#include "older/frame/MainFrame.h"
#include "older/frame/TessarinaWindow.h"
#include "older/view/ViewServices.h"
#include "platform/core/Paths.h"
#include "platform/core/SettingsStore.h"
#include "platform/testing/OwnScreen.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/WxGuiTest.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/WxFrameView.h"
#include "platform/ui/WxWindowPlacement.h"

#include "platform/testing/ServerPixels.h"
#undef None
#undef Bool
#undef Status

namespace {

platform::testing::OwnScreen& Screen()
{
    static platform::testing::OwnScreen screen(1366, 768);
    return screen;
}

bool WaitFor(const std::function<bool()>& done, int seconds = 20)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done() && std::chrono::steady_clock::now() < until) platform::testing::PumpWx(20);
    return done();
}

// Pixels of the preview's outlines: dark on the view's light background.
int DarkPixels(const wxImage& img)
{
    int n = 0;
    const unsigned char* p = img.GetData();
    for (int i = 0; i < img.GetWidth() * img.GetHeight(); ++i, p += 3)
        if (p[0] < 60 && p[1] < 60 && p[2] < 60) ++n;
    return n;
}

class InvoluteDesignerGui : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Screen().Started()) << "Xvfb at 1366x768";
        ASSERT_TRUE(platform::testing::StartWxOnce());
        platform::SettingsStore::SetCurrentKey("TessarinMotion");
        g_Mechanism.Clear();
        tessarina::SetServices(&services);
        tessarina::InstallInvoluteTab();
        doc = std::make_unique<CTessarinaDoc>();
        frame = std::make_unique<CMainFrame>();
        ASSERT_TRUE(frame->LoadFrame(doc.get()));
        win = tessarina::BuildMainWindow(*frame);
        platform::PlaceProgramWindow(win.view->Frame(), wxSize(1280, 900), "Workspace");
        wxTheApp->SetTopWindow(win.view->Frame());
        frame->ShowWindow(SW_SHOW);
        win.view->Show(true);
        ASSERT_TRUE(WaitFor([this] {
            platform::GLCanvasBase* c = tessarina::ViewCanvasOf(win);
            return c && c->IsShownOnScreen() && c->FrameCount() > 0;
        })) << "the view's first frame";
        canvas = tessarina::ViewCanvasOf(win);
        platform::testing::PumpWx(200);
    }
    void TearDown() override
    {
        platform::ClearModalScripts();
        if (frame && frame->IsWindow()) frame->DestroyWindow();
        platform::testing::PumpWx(100);
        frame.reset();
        doc.reset();
        g_Mechanism.Clear();
        g_Mechanism.EndPlacement();
        tessarina::SetDesignerFactory(1, nullptr);
        tessarina::Dialogs() = tessarina::DialogEntries();
        tessarina::InvoluteFrame() = {};
        tessarina::SetServices(nullptr);
    }
    // The preview as drawn a few frames from now.
    wxImage Preview()
    {
        const long start = canvas->FrameCount();
        WaitFor([&] {
            canvas->Refresh();
            return canvas->FrameCount() >= start + 3;
        });
        return platform::testing::ServerPixels(canvas->GetScreenRect());
    }

    platform::testing::SandboxHome home;
    tessarina::ViewServices services;
    std::unique_ptr<CTessarinaDoc> doc;
    std::unique_ptr<CMainFrame> frame;
    tessarina::MainWindow win{};
    platform::GLCanvasBase* canvas = nullptr;
};

}  // namespace

TEST_F(InvoluteDesignerGui, TypedTeethRedrawThePreviewAndCreateWheelAddsThePart)
{
    CProjectBar& bar = frame->m_wndRibbonBar;
    bar.UserSelectCategory(bar.DesignerCategory(1));
    ASSERT_TRUE(WaitFor([] { return g_activeDesigner == 1; }));
    ASSERT_NE(g_pInvoluteDlg, nullptr);
    const wxImage before = Preview();
    const int dark = DarkPixels(before);
    EXPECT_GT(dark, 200) << "both gears drawn";

    bar.GetEdit(1, 32862)->UserSetEditText("60");
    ASSERT_TRUE(WaitFor([] { return g_pInvoluteDlg->gear.m_teeth == 60; }));
    const wxImage after = Preview();
    EXPECT_NE(DarkPixels(after), dark) << "the preview shows the new wheel";

    // The helical type's options, shown for the screenshot.
    g_pInvoluteDlg->UserClick(406);
    ASSERT_TRUE(
        WaitFor([] { return g_pInvoluteDlg->GetDlgItem(405)->IsWindowVisible() != FALSE; }));
    platform::testing::PumpWx(300);
    const CString bin = platform::ExecutableFolder();
    platform::testing::ServerPixels(win.view->Frame()->GetScreenRect())
        .SaveFile(
            wxString::FromUTF8(platform::JoinPath(bin, "../tessarina-spur-gears.png").GetString()),
            wxBITMAP_TYPE_PNG);

    g_nextPartNumber = 7;
    bool asked = false;
    platform::ScriptModal(122, [&](CDialog& d) {
        asked = true;
        d.UserType(482, "6");
        d.UserType(399, "Big Wheel");
        d.UserClick(IDOK);
    });
    bar.FindByID(32772, FALSE)->UserClick();
    ASSERT_TRUE(WaitFor([] { return g_Mechanism.m_parts.GetSize() == 1; }));
    EXPECT_TRUE(asked);
    EXPECT_EQ(g_Mechanism.m_parts[0]->m_name, "Big Wheel");
    EXPECT_EQ(bar.GetActiveDesigner(), 0);
    EXPECT_EQ(platform::SettingsStore::Current().GetString("Setup", "LastThick", ""), "6.0000");
}
