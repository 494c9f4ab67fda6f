// The user's road through the "NonCircular Gears" designer in the older
// program's window: the "Elliptical" category opened, the pair previewed,
// the eccentricity typed and regenerated, "Create Pinion", the creation
// dialog answered, the pinion in the project.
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
#include "older/engine/Simulation.h"
#include "older/frame/MainFrame.h"
#include "older/frame/NonCircTab.h"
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

class NonCircDesignerGui : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Screen().Started()) << "Xvfb at 1366x768";
        ASSERT_TRUE(platform::testing::StartWxOnce());
        platform::SettingsStore::SetCurrentKey("TessarinMotion");
        g_Mechanism.Clear();
        tessarina::SetServices(&services);
        tessarina::InstallNonCircTab();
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
        tessarina::SetDesignerFactory(3, nullptr);
        tessarina::FollowerSeam() = tessarina::FollowerFunctions();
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

TEST_F(NonCircDesignerGui, ThePairPreviewedRegeneratedAndCreatePinionAddsThePart)
{
    CProjectBar& bar = frame->m_wndRibbonBar;
    bar.UserSelectCategory(bar.DesignerCategory(3));
    ASSERT_TRUE(WaitFor([] { return g_activeDesigner == 3; }));
    EXPECT_STREQ(CProjectBar::CategoryName(3), "Elliptical");
    tessarina::Designer* designer = tessarina::DesignerOf(3);
    ASSERT_NE(designer, nullptr);
    CWnd* page = designer->Panel();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(WaitFor([page] { return page->IsWindowVisible() != FALSE; }));
    // The default pair (module 5, 21 teeth, e = 0.6): the box from the
    // wheel's size either side to the pinion beyond the centre distance.
    EXPECT_DOUBLE_EQ(doc->m_minX, -52.5);
    EXPECT_GT(doc->m_maxX, 150.0);
    EXPECT_EQ(bar.GetEdit(3, 32802)->GetEditText(), "46.87");
    const wxImage before = Preview();
    // A button of this category (each category has its own).
    auto button = [&](UINT id) {
        CMFCRibbonBaseElement* found = nullptr;
        CMFCRibbonCategory* category = bar.DesignerCategory(3);
        for (int i = 0; i < category->GetPanelCount() && !found; ++i)
            for (int j = 0; j < category->GetPanel(i)->GetCount() && !found; ++j)
                if (category->GetPanel(i)->GetElement(j)->GetID() == id)
                    found = category->GetPanel(i)->GetElement(j);
        return found;
    };

    const double right = doc->m_maxX;
    bar.GetEdit(3, 32791)->SetEditText("0.2");
    ASSERT_NE(button(32828), nullptr);
    button(32828)->UserClick();
    ASSERT_TRUE(WaitFor([&] { return doc->m_maxX != right; }));
    const wxImage after = Preview();
    EXPECT_GT(Changed(before, after), 500) << "the preview shows the rounder pair";

    Preview();
    const CString bin = platform::ExecutableFolder();
    platform::testing::ServerPixels(win.view->Frame()->GetScreenRect())
        .SaveFile(
            wxString::FromUTF8(platform::JoinPath(bin, "../tessarina-noncircular.png").GetString()),
            wxBITMAP_TYPE_PNG);

    bool asked = false;
    platform::ScriptModal(122, [&](CDialog& d) {
        asked = true;
        d.UserType(399, "Lobed");
        d.UserClick(IDOK);
    });
    CMFCRibbonBaseElement* create = button(32771);
    ASSERT_NE(create, nullptr);
    create->UserClick();
    EXPECT_TRUE(WaitFor([&] { return asked; }));
    ASSERT_TRUE(WaitFor([] { return g_Mechanism.m_parts.GetSize() == 1; }));
    EXPECT_EQ(g_Mechanism.m_parts[0]->m_name, "Lobed");
    EXPECT_EQ(g_Mechanism.m_parts[0]->m_kind, 2);
    EXPECT_EQ(g_Mechanism.m_parts[0]->m_lobes, 2.0);
    EXPECT_EQ(bar.GetActiveDesigner(), 0);
    EXPECT_TRUE(tessarina::FollowerSeam().radius != nullptr);
}
