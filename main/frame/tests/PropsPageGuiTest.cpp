// The properties page on screen: the module pane's first tab shows its
// controls, and what the page writes reaches the widgets.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dcscreen.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/textctrl.h>

#include <chrono>
#include <cstdlib>
#include <set>

#include "main/app/TessarinMentriDoc.h"
#include "main/frame/MainFrame.h"
#include "main/mechanism/3DObject.h"
#include "platform/core/Prompt.h"
#include "platform/core/SettingsStore.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/WxGuiTest.h"
#include "platform/ui/WxDialogView.h"
#include "platform/ui/WxFrameView.h"
#include "platform/ui/WxUiLoop.h"

// Xlib last: its macros clash with the names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef None
#undef Bool
#undef Status

namespace {

// The distinct colours of a screen rectangle, read from the X server.
int ScreenColours(const wxRect& r)
{
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 0;
    XImage* xi = XGetImage(d, DefaultRootWindow(d), r.x, r.y, static_cast<unsigned>(r.width),
                           static_cast<unsigned>(r.height), AllPlanes, ZPixmap);
    std::set<unsigned long> seen;
    if (xi) {
        for (int y = 0; y < r.height; y += 2)
            for (int x = 0; x < r.width; x += 2) seen.insert(XGetPixel(xi, x, y));
        XDestroyImage(xi);
    }
    XCloseDisplay(d);
    return static_cast<int>(seen.size());
}

TEST(PropsPageGui, ShowsInTheModulePaneAndFollowsTheObject)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "gui tests run under Xvfb";
    ASSERT_TRUE(platform::testing::StartWxOnce());
    platform::testing::SandboxHome home;
    platform::ScriptedPrompts prompts;
    platform::SettingsStore::SetCurrentKey("Tessarin-Mentri");
    CTessarinMentriDoc doc;
    doc.OnNewDocument();
    auto frame = std::make_unique<CMainFrame>();
    ASSERT_TRUE(frame->LoadFrame(&doc));
    platform::WxFrameView* wx = platform::WxFrameView::Build(*frame);
    wx->Frame()->SetSize(1200, 850);
    frame->ShowWindow(SW_SHOW);
    wx->Show(true);
    platform::testing::PumpWx(500);

    C3dPropDlg& page = frame->m_wndModulePane.m_wndProps;
    auto* view = dynamic_cast<platform::WxDialogView*>(page.View());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->Window()->IsShownOnScreen());
    for (int id : {1098, 1099, 1015, 1113, 1091}) {
        wxWindow* w = view->Widget(id);
        ASSERT_NE(w, nullptr) << id;
        EXPECT_TRUE(w->IsShownOnScreen()) << id;
    }
    auto* del = dynamic_cast<wxButton*>(view->Widget(1098));
    ASSERT_NE(del, nullptr);
    EXPECT_EQ("Delete", del->GetLabel());
    auto* name = dynamic_cast<wxTextCtrl*>(view->Widget(1001));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ("No Selection", name->GetValue());
    // Real pixels: buttons, labels and edits, not an empty panel.
    const wxRect pageRect = view->Window()->GetScreenRect();
    EXPECT_GT(pageRect.width, 100);
    EXPECT_GT(ScreenColours(pageRect), 8);

    auto* wheel = new C3DObject;
    wheel->m_Name = "Wheel";
    wheel->m_Type = 0;
    doc.m_Database.m_Objects.Add(wheel);
    page.SetObject(wheel);
    platform::testing::PumpWx(100);
    EXPECT_EQ("Wheel", name->GetValue());

    frame->DestroyWindow();
    platform::testing::PumpWx(100);
}

}  // namespace
