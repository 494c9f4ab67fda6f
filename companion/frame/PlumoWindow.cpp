// The companion's window side: the wx application, the main frame with the
// drawing's canvas between the panes, dropped files and the self-test.
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include "companion/document/PlumoDialogs.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "companion/frame/MainFrame.h"
#include "companion/frame/PlumoApp.h"
#include "companion/tools/RadialMenuWindow.h"
#include "companion/view/PlumoViewCanvas.h"
#include "platform/core/Paths.h"
#include "platform/core/Process.h"
#include "platform/media/ImageIO.h"
#include "platform/ui/WxFrameView.h"
#include "platform/ui/WxLayoutReport.h"
#include "platform/ui/WxPopupMenu.h"
#include "platform/ui/WxPrompts.h"
#include "platform/ui/WxUiLoop.h"
#include "platform/ui/WxWindowPlacement.h"

namespace zarn {

namespace {

CString EnvText(const char* name)
{
    const char* v = std::getenv(name);
    return v ? CString(v) : CString();
}

class WxHost : public AppWindowHost {
public:
    ~WxHost() override
    {
        if (m_frame && m_frame->IsWindow()) m_frame->DestroyWindow();
        platform::SetToolImageSource(nullptr);
    }

    bool CreateMainWindow(CPlumoDoc& doc) override
    {
        m_frame = std::make_unique<CMainFrame>();
        if (!m_frame->LoadFrame(&doc)) return false;
        CMainFrame* frame = m_frame.get();
        platform::SetToolImageSource([frame](const CMFCToolBar& bar, int button, int size) {
            return frame->ButtonImage(bar, button, size);
        });
        platform::WxFrameView* v = platform::WxFrameView::Build(*m_frame);
        m_frameView = v;
        m_wx = v->Frame();
        platform::PlaceProgramWindow(m_wx, wxSize(1280, 900), "Workspace");
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        m_canvas = new PlumoViewCanvas(v->Client());
        // The view fills the document's seam; the palette's slider follows it too.
        frame->m_wndToolsPane.m_wndToolsMain.InstallTransparencySeam();
        InstallRadialMenu();
        sizer->Add(m_canvas, 1, wxEXPAND);
        v->Client()->SetSizer(sizer);
        wxTheApp->SetTopWindow(m_wx);
        BindWindow();
        m_shot = EnvText("TESSARIN_SELFTEST_SHOT");
        if (!m_shot.IsEmpty()) m_canvas->m_onFirstFrame = [this] { SaveShotAndClose(); };
        m_canvas->m_onGroupPicked = [frame](VCadGroup* g) {
            frame->m_wndPropsPane.m_wndPropsDlg.SelectGroup(g, false);
        };
        return true;
    }

    void ShowMainWindow() override
    {
        // Showing can run the event loop (the window manager's placement), and a
        // self-test may then close the frame: it waits until the view has started.
        m_showing = true;
        m_frame->RefreshTitle();
        m_frame->ShowWindow(SW_SHOW);
        if (m_frame->View()) m_frame->View()->Show(true);
        // The view's start: options, timers, the recovery copy or the project.
        // Its project question is not asked at start: under a window manager the
        // dialog comes up behind the frame being mapped and the program looks
        // frozen. The project box starts at its defaults; "Project Size" asks.
        std::function<bool(ProjectValues&)>& askSlot = GetPlumoDialogs().NewProject;
        std::function<bool(ProjectValues&)> ask = askSlot;
        askSlot = nullptr;
        if (m_canvas) m_canvas->View().OnInitialUpdate();
        askSlot = std::move(ask);
        m_showing = false;
        if (m_closeWhenShown) CloseAfterShot(m_shotResult);
    }

private:
    void BindWindow()
    {
        std::weak_ptr<bool> alive = m_alive;
        CMainFrame* frame = m_frame.get();
        m_wx->DragAcceptFiles(true);
        m_wx->Bind(wxEVT_DROP_FILES, [alive](wxDropFilesEvent& e) {
            if (!alive.lock()) return;
            for (int i = 0; i < e.GetNumberOfFiles(); ++i) {
                const CString path(e.GetFiles()[i].utf8_string());
                if (platform::ExtensionOf(path).CompareNoCase(".zarn") == 0) {
                    if (CPlumoApp* app = CPlumoApp::Current()) app->OpenDocumentFile(path);
                    break;
                }
            }
        });
        m_wx->Bind(wxEVT_IDLE, [alive, frame](wxIdleEvent& e) {
            e.Skip();
            if (alive.lock() && frame->IsWindow()) frame->RefreshTitle();
        });
        // Tests that drive the program read where its controls are on the screen.
        platform::ReportLayoutWhileAlive(m_frameView, frame, alive);
    }

    // A self-test saves the canvas's first frame and closes the program.
    void SaveShotAndClose()
    {
        if (m_done) return;
        m_done = true;
        platform::Image img = m_canvas->ReadBack(3);
        const int rc = platform::SaveImage(m_shot, img) ? 0 : 3;
        std::fflush(stderr);
        if (m_showing) {
            m_closeWhenShown = true;
            m_shotResult = rc;
            return;
        }
        CloseAfterShot(rc);
    }

    void CloseAfterShot(int rc)
    {
        std::weak_ptr<bool> alive = m_alive;
        CMainFrame* frame = m_frame.get();
        wxTheApp->CallAfter([alive, frame, rc] {
            if (rc) std::exit(rc);
            if (alive.lock() && frame->IsWindow()) frame->SendMessage(WM_CLOSE);
        });
    }

    std::unique_ptr<CMainFrame> m_frame;
    wxFrame* m_wx = nullptr;
    platform::WxFrameView* m_frameView = nullptr;
    PlumoViewCanvas* m_canvas = nullptr;
    CString m_shot;
    bool m_done = false;
    bool m_showing = false;
    bool m_closeWhenShown = false;
    int m_shotResult = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

class PlumoWxApp : public wxApp {
public:
    explicit PlumoWxApp(CPlumoApp& app) : m_app(app) {}

    bool OnInit() override
    {
        SetAppName("zarn");
        m_prompts = std::make_unique<platform::WxPrompts>("Zarn");
        platform::SetPromptService(m_prompts.get());
        platform::InstallWxLayer();
        m_host = std::make_unique<WxHost>();
        m_app.SetWindowHost(m_host.get());
        if (!m_app.InitInstance()) {
            m_app.ExitInstance();
            return false;
        }
        return true;
    }

    int OnExit() override
    {
        const int rc = m_app.ExitInstance();
        m_host.reset();
        platform::UninstallWxLayer();
        platform::SetPromptService(nullptr);
        return rc;
    }

private:
    CPlumoApp& m_app;
    std::unique_ptr<platform::WxPrompts> m_prompts;
    std::unique_ptr<WxHost> m_host;
};

}  // namespace

int RunPlumo(CPlumoApp& app, int argc, char** argv)
{
    platform::IgnoreFileSizeSignal();
    platform::KeepFreedMemory();
    std::vector<CString> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    app.SetCommandLine(std::move(args));
    // A second copy, and the switches that end the program, end here before
    // any window.
    if (!app.StartBeforeWindows()) return app.ExitInstance();
    platform::InitGlutOnce(&argc, argv);
    // The last run's crash note is read before this run's handler clears it.
    CPlumoView::InstallCrashReport();
    wxApp::SetInstance(new PlumoWxApp(app));
    const int rc = wxEntry(argc, argv);
    CPlumoView::EndCrashReport();
    return rc;
}

}  // namespace zarn
