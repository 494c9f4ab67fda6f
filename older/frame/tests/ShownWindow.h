#pragma once
// Tessarina's main window shown on its own 1366x768 screen for the window
// tests: a sandbox home, the engine's window services, the document, the frame
// and its wx view placed as the program places it, the 3D view drawn once, and
// the X server's pointer and keyboard (XTest) with the screen read back from
// the server. Screenshots go beside the test programs.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/ribbon/buttonbar.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "older/app/DialogSeam.h"
#include "older/app/StatusLine.h"
#include "older/app/TessarinaDoc.h"
#include "older/engine/MechanismEngine.h"
#include "older/engine/Placement.h"
#include "older/frame/MainFrame.h"
#include "older/frame/TessarinaWindow.h"
#include "older/view/TessarinaView.h"
#include "older/view/ViewServices.h"
#include "platform/core/Paths.h"
#include "platform/core/SettingsStore.h"
#include "platform/testing/OwnScreen.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/WxGuiTest.h"
#include "platform/testing/WxWait.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/WxFrameView.h"
#include "platform/ui/WxWindowPlacement.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include "platform/testing/ServerPixels.h"
// Xlib's names the tests do not use.
#undef None
#undef Bool
#undef Status

namespace tessarina::windowtest {

inline platform::testing::OwnScreen& Screen()
{
    static platform::testing::OwnScreen screen(1366, 768);
    return screen;
}

// Pumps until the condition holds or the time is up; the condition's last answer.
inline bool WaitFor(const std::function<bool()>& done, int seconds = 20)
{
    return platform::testing::WaitFor(done, std::chrono::seconds(seconds));
}

// Pixels that differ between two pictures; -1 when their sizes differ.
inline int Changed(const wxImage& a, const wxImage& b)
{
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return -1;
    int n = 0;
    const unsigned char* p = a.GetData();
    const unsigned char* q = b.GetData();
    for (int i = 0; i < a.GetWidth() * a.GetHeight(); ++i, p += 3, q += 3)
        n += p[0] != q[0] || p[1] != q[1] || p[2] != q[2];
    return n;
}

// The outlook bar's tabs.
inline wxNotebook* FindBook(wxWindow* w)
{
    if (auto* b = dynamic_cast<wxNotebook*>(w)) return b;
    for (wxWindow* c : w->GetChildren())
        if (wxNotebook* b = FindBook(c)) return b;
    return nullptr;
}

// A picture beside the test programs, as <name> (when the build says where).
inline void SaveShot(const wxImage& img, const char* name)
{
    if (const char* bin = std::getenv("TESSARIN_BIN_DIR"); bin && img.IsOk())
        img.SaveFile(wxString::FromUTF8(platform::JoinPath(bin, CString("../") + name).GetString()),
                     wxBITMAP_TYPE_PNG);
}

class ShownWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Screen().Started()) << "Xvfb at 1366x768";
        ASSERT_TRUE(platform::testing::StartWxOnce());
        platform::SettingsStore::SetCurrentKey("TessarinMotion");
        g_Mechanism.Clear();
        g_nextShaftNumber = 1;
        tessarina::SetServices(UsedServices());
        doc = std::make_unique<CTessarinaDoc>();
        ASSERT_NO_FATAL_FAILURE(InstallSeams());
        frame = std::make_unique<CMainFrame>();
        ASSERT_TRUE(frame->LoadFrame(doc.get()));
        win = tessarina::BuildMainWindow(*frame);
        platform::PlaceProgramWindow(win.view->Frame(), WindowSize(), "Workspace");
        wxTheApp->SetTopWindow(win.view->Frame());
        frame->ShowWindow(SW_SHOW);
        win.view->Show(true);
        ASSERT_TRUE(WaitFor([this] {
            platform::GLCanvasBase* c = tessarina::ViewCanvasOf(win);
            return c && c->IsShownOnScreen() && c->FrameCount() > 0;
        })) << "the view's first frame";
        canvas = tessarina::ViewCanvasOf(win);
        view = tessarina::ViewOf(win);
        ASSERT_NE(view, nullptr);
        dpy = XOpenDisplay(nullptr);
        ASSERT_NE(dpy, nullptr);
        ASSERT_TRUE(platform::testing::WaitForShown(win.view->Frame())) << "the window laid out";
    }
    void TearDown() override
    {
        platform::ClearModalScripts();
        if (doc) doc->m_simulating = false;
        if (dpy) XCloseDisplay(dpy);
        dpy = nullptr;
        if (frame && frame->IsWindow()) frame->DestroyWindow();
        platform::testing::Settle();
        frame.reset();
        doc.reset();
        g_Mechanism.Clear();
        g_Mechanism.EndPlacement();
        RemoveSeams();
        tessarina::SetServices(nullptr);
        tessarina::ResetStatusLine();
    }
    // What a test's window has beyond the default one: set before the frame
    // is made, taken away once it is gone.
    virtual void InstallSeams() {}
    virtual void RemoveSeams() {}
    virtual tessarina::Services* UsedServices() { return &services; }
    virtual wxSize WindowSize() const { return {1280, 900}; }

    // The pointer to a point of the screen, then a press and release there;
    // each back once the program has handled it.
    void MoveToScreen(const wxPoint& p)
    {
        XTestFakeMotionEvent(dpy, -1, p.x, p.y, CurrentTime);
        XSync(dpy, False);
        EXPECT_TRUE(WaitFor([&] { return wxGetMousePosition() == p; })) << "the pointer moved";
        // GTK hands pointer motion on at its next frame: one painted frame
        // later the program has it.
        EXPECT_TRUE(platform::testing::WaitForPaint(win.view->Frame()));
        platform::testing::InputHandled();
    }
    void Press(unsigned button, bool down)
    {
        XTestFakeButtonEvent(dpy, button, down ? True : False, CurrentTime);
        XSync(dpy, False);
        platform::testing::InputHandled();
    }
    void Click()
    {
        Press(1, true);
        Press(1, false);
    }
    void ClickAt(const wxPoint& p)
    {
        MoveToScreen(p);
        Click();
    }
    void ClickOn(wxWindow* w)
    {
        const wxRect r = w->GetScreenRect();
        ClickAt({r.x + r.width / 2, r.y + r.height / 2});
    }
    void Key(KeySym key, bool down)
    {
        XTestFakeKeyEvent(dpy, XKeysymToKeycode(dpy, key), down ? True : False, CurrentTime);
        XSync(dpy, False);
        platform::testing::InputHandled();
    }

    // Where the shown ribbon button of a command is on the screen, (-1, -1)
    // while none shows; with a category, only that category's.
    wxPoint RibbonButton(UINT id, const CMFCRibbonCategory* category = nullptr) const
    {
        std::vector<const CMFCRibbonBaseElement*> found;
        if (category) {
            for (int p = 0; p < category->GetPanelCount(); ++p)
                for (int i = 0; i < category->GetPanel(p)->GetCount(); ++i)
                    if (category->GetPanel(p)->GetElement(i)->GetID() == id)
                        found.push_back(category->GetPanel(p)->GetElement(i));
        } else {
            for (const CMFCRibbonBaseElement* e : frame->m_wndRibbonBar.GetElementsByID(id))
                found.push_back(e);
        }
        for (const CMFCRibbonBaseElement* e : found) {
            if (e->GetKind() != CMFCRibbonBaseElement::Kind::Button) continue;
            wxRibbonButtonBar* bar = win.view->ButtonBarOf(e);
            if (!bar || !bar->IsShownOnScreen()) continue;
            const wxRect item = bar->GetItemRect(win.view->ButtonIdOf(e));
            if (item.IsEmpty()) continue;
            return bar->ClientToScreen(item.GetTopLeft()) +
                   wxPoint(item.width / 2, item.height / 2);
        }
        return {-1, -1};
    }
    // The same once it stays put over a laid out and painted frame (a
    // category's panels take their places after it is shown); (-1, -1) when
    // it never does.
    wxPoint SettledRibbonButton(UINT id, const CMFCRibbonCategory* category = nullptr) const
    {
        wxPoint last(-2, -2);
        const bool settled = WaitFor([&] {
            const wxPoint p = RibbonButton(id, category);
            const bool still = p == last;
            last = p;
            platform::testing::WaitForPaint(win.view->Frame());
            platform::testing::Settle();
            return still && p.x != -1;
        });
        return settled ? last : wxPoint(-1, -1);
    }

    // Waits for n more frames of the view.
    bool NextFrames(int n = 2)
    {
        const long start = canvas->FrameCount();
        return WaitFor([&] {
            canvas->Refresh();
            return canvas->FrameCount() >= start + n;
        });
    }
    // The view as the screen shows it a few frames from now.
    wxImage Preview()
    {
        NextFrames(3);
        return platform::testing::ServerPixels(canvas->GetScreenRect());
    }
    wxImage WindowPixels() const
    {
        return platform::testing::ServerPixels(win.view->Frame()->GetScreenRect());
    }

    platform::testing::SandboxHome home;
    tessarina::ViewServices services;
    std::unique_ptr<CTessarinaDoc> doc;
    std::unique_ptr<CMainFrame> frame;
    tessarina::MainWindow win{};
    platform::GLCanvasBase* canvas = nullptr;
    CTessarinaView* view = nullptr;
    Display* dpy = nullptr;
};

}  // namespace tessarina::windowtest
