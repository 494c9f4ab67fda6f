// The lantern, ratchet and variable-pitch designers in the older program's
// window: each category opened shows its page and its preview; the "Ratchets"
// page with its two pallet groups on the screen; a pick in the lantern's
// tooth mode reaches the driver's mask.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>

#include <chrono>
#include <cmath>
#include <functional>

#include "older/app/DialogSeam.h"
#include "older/app/TessarinaDoc.h"
#include "older/dialogs/PartDialogs.h"
#include "older/dialogs/PinSpurdlg.h"
#include "older/engine/MechanismEngine.h"
#include "older/frame/MainFrame.h"
#include "older/frame/PinTab.h"
#include "older/frame/RatchetTab.h"
#include "older/frame/TessarinaWindow.h"
#include "older/frame/VarPitchTab.h"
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

// Pixels that differ between two pictures of the same size.
int Changed(const wxImage& a, const wxImage& b)
{
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return -1;
    int n = 0;
    const unsigned char* p = a.GetData();
    const unsigned char* q = b.GetData();
    for (int i = 0; i < a.GetWidth() * a.GetHeight() * 3; ++i) n += p[i] != q[i];
    return n;
}

class NewDesignersGui : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Screen().Started()) << "Xvfb at 1366x768";
        ASSERT_TRUE(platform::testing::StartWxOnce());
        platform::SettingsStore::SetCurrentKey("TessarinMotion");
        g_Mechanism.Clear();
        tessarina::SetServices(&services);
        tessarina::InstallPinTab();
        tessarina::InstallRatchetTab();
        tessarina::InstallVarPitchTab();
        tessarina::InstallPartDialogs();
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
        for (int n : {2, 4, 5}) tessarina::SetDesignerFactory(n, nullptr);
        tessarina::Dialogs() = tessarina::DialogEntries();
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

    // The category of a designer opened, its page shown; null otherwise.
    CWnd* Open(int number)
    {
        CProjectBar& bar = frame->m_wndRibbonBar;
        bar.UserSelectCategory(bar.DesignerCategory(number));
        if (!WaitFor([number] { return g_activeDesigner == number; })) {
            ADD_FAILURE() << "designer " << g_activeDesigner << " instead of " << number;
            return nullptr;
        }
        tessarina::Designer* designer = tessarina::DesignerOf(number);
        CWnd* page = designer ? designer->Panel() : nullptr;
        if (!page || !WaitFor([page] { return page->IsWindowVisible() != FALSE; })) {
            ADD_FAILURE() << "page of " << number << (page ? " hidden" : " missing");
            return nullptr;
        }
        return page;
    }
};

}  // namespace

TEST_F(NewDesignersGui, EachCategoryShowsItsPageAndPreview)
{
    struct Case {
        int number;
        const char* caption;
    };
    wxImage last = Preview();
    for (const Case c :
         {Case{2, "Lantern and Pinion"}, Case{5, "Ratchets"}, Case{4, "Imaginary Gears"}}) {
        CWnd* page = Open(c.number);
        ASSERT_NE(page, nullptr) << c.caption;
        CString title;
        page->GetWindowText(title);
        EXPECT_EQ(title, c.caption);
        EXPECT_GT(doc->m_maxX, 0.0) << c.caption;
        const wxImage now = Preview();
        EXPECT_GT(Changed(last, now), 500) << c.caption << ": its preview";
        last = now;
    }
}

TEST_F(NewDesignersGui, ALanternPickThenTheRatchetsPageWithItsTwoGroups)
{
    // The lantern's tooth mode takes the next picked point.
    CWnd* pins = Open(2);
    ASSERT_NE(pins, nullptr);
    pins->UserClick(444);
    pins->UserClick(636);
    ASSERT_NE(g_pPinSpurdlg, nullptr);
    ASSERT_EQ(g_pPinSpurdlg->pickMode, 1);
    const unsigned before = g_pPinSpurdlg->ToothMask();
    const double cx =
        g_pPinSpurdlg->pinion.m_pitchDiameter / 2 + g_pPinSpurdlg->wheel.pitchDiameter / 2;
    const double a = 2 * 2 * 3.1415926538 / g_pPinSpurdlg->pinionTeeth - 3.1415926538;
    OnPointPicked(GLPoint(cx + 10 * std::cos(a), 10 * std::sin(a)));
    EXPECT_EQ(g_pPinSpurdlg->ToothMask(), before ^ 4u);

    CWnd* page = Open(5);
    ASSERT_NE(page, nullptr);
    for (int id : {576, 443, 328, 331, 558, 562, 566, 567}) {
        CWnd* c = page->GetDlgItem(id);
        ASSERT_NE(c, nullptr) << id;
        EXPECT_TRUE(c->IsWindowVisible()) << id;
    }
    page->UserClick(443);
    EXPECT_FALSE(page->GetDlgItem(558)->IsWindowEnabled());
    page->UserClick(576);
    Preview();
    const CString bin = platform::ExecutableFolder();
    platform::testing::ServerPixels(win.view->Frame()->GetScreenRect())
        .SaveFile(
            wxString::FromUTF8(platform::JoinPath(bin, "../tessarina-ratchets.png").GetString()),
            wxBITMAP_TYPE_PNG);
}
