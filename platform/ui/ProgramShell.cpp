/*
 * Takes a program from its instance lock to its exit code. RunProgram does what must precede the
 * window, then wx calls OnInit, which installs the prompts and the wx layer before building the
 * frame and its view. OnExit takes both down again.
 */
#include "platform/ui/ProgramShell.h"

#include "platform/gl/GLCanvasBase.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/timer.h>
#include <cstdlib>

#include "platform/core/InstanceLock.h"
#include "platform/core/Process.h"
#include "platform/core/SettingsStore.h"
#include "platform/media/ImageIO.h"
#include "platform/ui/WxPrompts.h"
#include "platform/ui/WxUiLoop.h"
#include "platform/ui/WxWindowPlacement.h"

namespace platform {

namespace {

constexpr const char* kWorkspace = "Workspace";

class ClearView : public GLCanvasBase {
public:
    ClearView(wxWindow* parent, const float* rgb, CString shotPath)
        : GLCanvasBase(parent), m_shot(std::move(shotPath))
    {
        for (int i = 0; i < 3; ++i) m_rgb[i] = rgb[i];
    }

protected:
    void OnDrawGL() override
    {
        glClearColor(m_rgb[0], m_rgb[1], m_rgb[2], 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    void OnFrameDone() override
    {
        // Only the first finished frame is saved; later paints, or an empty path, do nothing.
        if (m_shot.IsEmpty() || m_done) return;
        m_done = true;
        Image img = ReadBack(3);
        int rc = SaveImage(m_shot, img) ? 0 : 3;
        std::fflush(stderr);
        // Close after the paint handler returns.
        CallAfter([this, rc] {
            // A failed save leaves at once with code 3, which an ordinary close would not report.
            if (rc) std::exit(rc);
            wxGetTopLevelParent(this)->Close(true);
        });
    }

private:
    float m_rgb[3];
    CString m_shot;
    bool m_done = false;
};

class ShellApp : public wxApp {
public:
    ShellApp(const ProgramInfo& info, InstanceLock* lock) : m_info(info), m_lock(lock) {}

    bool OnInit() override
    {
        SetAppName(m_info.title);
        m_prompts = std::make_unique<WxPrompts>(m_info.title);
        SetPromptService(m_prompts.get());
        InstallWxLayer();  // posted commands, timers and dialog views on wx
        const char* shot = std::getenv("TESSARIN_SELFTEST_SHOT");
        auto* frame =
            new wxFrame(nullptr, wxID_ANY, m_info.title, wxDefaultPosition, wxSize(800, 600));
        auto* view = new ClearView(frame, m_info.clear, shot ? CString(shot) : CString());
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(view, 1, wxEXPAND);
        frame->SetSizer(sizer);
        PlaceProgramWindow(frame, wxSize(800, 600), kWorkspace);
        frame->Bind(wxEVT_CLOSE_WINDOW, [frame](wxCloseEvent& e) {
            SaveProgramWindow(frame, kWorkspace);
            // Skipping passes the event on to the default handler, which destroys the frame;
            // without it the window would stay open.
            e.Skip();
        });
        frame->Show();
        return true;
    }

    int OnExit() override
    {
        UninstallWxLayer();
        // The service is a plain pointer into m_prompts, so it is withdrawn before the app object
        // frees it.
        SetPromptService(nullptr);
        return wxApp::OnExit();
    }

private:
    ProgramInfo m_info;
    InstanceLock* m_lock;
    std::unique_ptr<WxPrompts> m_prompts;
};

}  // namespace

int RunProgram(int argc, char** argv, const ProgramInfo& info)
{
    IgnoreFileSizeSignal();
    KeepFreedMemory();
    // Lives on this stack frame, so it lasts until wxEntry has returned.
    InstanceLock lock(info.lockName);
    if (!lock.TryAcquire()) return 0;  // another copy runs: quit silently
    SettingsStore::SetCurrentKey(info.settingsKey);
    InitGlutOnce(&argc, argv);
    // wxEntry runs the instance set here and deletes it during its clean-up.
    wxApp::SetInstance(new ShellApp(info, &lock));
    return wxEntry(argc, argv);
}

}  // namespace platform
