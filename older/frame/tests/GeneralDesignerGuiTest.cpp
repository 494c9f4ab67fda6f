// The user's road through the "General Toothing" designer in the older
// program's window: the category opened, the pair previewed, the Roots
// rotor chosen on the page, "Create Wheel", the creation dialog answered, the
// rotor in the project.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>

#include <chrono>
#include <cmath>
#include <functional>

#include "older/app/DialogSeam.h"
#include "older/app/TessarinaDoc.h"
#include "older/dialogs/PartDialogs.h"
#include "older/engine/MechanismEngine.h"
#include "older/frame/GeneralTab.h"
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

class GeneralDesignerGui : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Screen().Started()) << "Xvfb at 1366x768";
        ASSERT_TRUE(platform::testing::StartWxOnce());
        platform::SettingsStore::SetCurrentKey("TessarinMotion");
        g_Mechanism.Clear();
        tessarina::SetServices(&services);
        tessarina::InstallGeneralTab();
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
        tessarina::SetDesignerFactory(7, nullptr);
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
};

}  // namespace

TEST_F(GeneralDesignerGui, TheRootsRotorPreviewedAndCreateWheelAddsThePart)
{
    CProjectBar& bar = frame->m_wndRibbonBar;
    bar.UserSelectCategory(bar.DesignerCategory(7));
    ASSERT_TRUE(WaitFor([] { return g_activeDesigner == 7; }));
    // The page, reached as the frame reaches it (its own header meets gtk's).
    tessarina::Designer* designer = tessarina::DesignerOf(7);
    ASSERT_NE(designer, nullptr);
    CWnd* page = designer->Panel();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(WaitFor([page] { return page->IsWindowVisible() != FALSE; }));
    // The elliptical pair's box: the pinion beside the wheel.
    EXPECT_GT(doc->m_maxX, -doc->m_minX);
    const wxImage before = Preview();

    const double ellipticalRight = doc->m_maxX;
    page->UserClick(616);
    ASSERT_TRUE(WaitFor([&] { return doc->m_maxX != ellipticalRight; }));
    // Two equal two-lobed rotors one pitch diameter (module 5, 20 teeth)
    // apart, their tips at 1.5 pitch radii; the box 1.2 times theirs.
    EXPECT_NEAR(doc->m_maxY, 1.2 * 75.0, 1e-9);
    EXPECT_NEAR(doc->m_minY, -1.2 * 75.0, 1e-9);
    EXPECT_NEAR(doc->m_maxX + doc->m_minX, 1.2 * 100.0, 1e-6);
    const wxImage after = Preview();
    EXPECT_GT(Changed(before, after), 500) << "the preview shows the rotors";

    // The screenshot once the preview has drawn the rotors a few times.
    Preview();
    const CString bin = platform::ExecutableFolder();
    platform::testing::ServerPixels(win.view->Frame()->GetScreenRect())
        .SaveFile(wxString::FromUTF8(
                      platform::JoinPath(bin, "../tessarina-general-toothing.png").GetString()),
                  wxBITMAP_TYPE_PNG);

    bool asked = false;
    platform::ScriptModal(122, [&](CDialog& d) {
        asked = true;
        d.UserType(399, "Rotor");
        d.UserClick(IDOK);
    });
    // "Create Wheel" of this category (each category has its own).
    CMFCRibbonBaseElement* create = nullptr;
    CMFCRibbonCategory* category = bar.DesignerCategory(7);
    for (int i = 0; i < category->GetPanelCount() && !create; ++i)
        for (int j = 0; j < category->GetPanel(i)->GetCount() && !create; ++j)
            if (category->GetPanel(i)->GetElement(j)->GetID() == 32772)
                create = category->GetPanel(i)->GetElement(j);
    ASSERT_NE(create, nullptr);
    create->UserClick();
    EXPECT_TRUE(WaitFor([&] { return asked; }));
    ASSERT_TRUE(WaitFor([] { return g_Mechanism.m_parts.GetSize() == 1; }));
    EXPECT_EQ(g_Mechanism.m_parts[0]->m_name, "Rotor");
    EXPECT_EQ(g_Mechanism.m_parts[0]->m_kind, 12);
    EXPECT_EQ(bar.GetActiveDesigner(), 0);
}
