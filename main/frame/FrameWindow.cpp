// The main program's window side: the wx application, the main frame with the
// 3D view, dropped files, keys, the splash, the start-up tip and the self-test.
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/timer.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>

#include "main/app/AppGlobals.h"
#include "main/app/DocumentServices.h"
#include "main/app/SplashScreenEx.h"
#include "main/app/TessarinMentriApp.h"
#include "main/app/TessarinMentriDoc.h"
#include "main/app/TipsClass.h"
#include "main/frame/FrameKeys.h"
#include "main/frame/MainFrame.h"
#include "main/frame/RibbonIcons.h"
#include "main/frame/TreeImages.h"
#include "main/view/ViewServices.h"
#include "main/viewwin/TTView.h"
#include "platform/audio/SdlSoundSink.h"
#include "platform/core/Paths.h"
#include "platform/core/Process.h"
#include "platform/core/Prompt.h"
#include "platform/media/ImageIO.h"
#include "platform/ui/WxFrameView.h"
#include "platform/ui/WxLayoutReport.h"
#include "platform/ui/WxPrompts.h"
#include "platform/ui/WxUiLoop.h"
#include "platform/ui/WxWindowPlacement.h"

namespace tessarin {

namespace {

// In a self-test (TESSARIN_SELFTEST_SHOT or TESSARIN_SELFTEST_LOG set) nobody
// sits at the screen: the program answers its own questions (No, or OK) and
// writes what it asked, and its window title, into the log when there is one.
class SelfTestPrompts : public platform::PromptService {
public:
    explicit SelfTestPrompts(CString log) : m_log(std::move(log)) {}
    int Message(const CString& text, const CString&, UINT type) override
    {
        // Line breaks become blanks so that one question stays one line of the log.
        CString one = text;
        one.Replace('\r', ' ');
        one.Replace('\n', ' ');
        Write("prompt: " + one);
        // The mask drops the icon and default-button bits: MB_YESNO | MB_ICONQUESTION is 0x24, and
        // 0x24 & 0x0F leaves 4, MB_YESNO.
        switch (type & MB_TYPEMASK) {
            case MB_YESNO:
            case MB_YESNOCANCEL:
                return IDNO;
            case MB_OKCANCEL:
                return IDOK;
            default:
                return platform::DefaultAnswer(type);
        }
    }
    // The choosers answer as if cancelled and leave the caller's variable as it was.
    bool ChooseFile(platform::FileChoice&) override { return false; }
    bool ChooseFolder(const CString&, CString&) override { return false; }
    bool ChooseColor(COLORREF&) override { return false; }
    // Opens, appends and closes for each line, so what is written survives a sudden std::exit.
    // Without a log name, or when the file cannot be opened, the line is dropped.
    void Write(const CString& line)
    {
        if (m_log.IsEmpty()) return;
        if (std::FILE* f = std::fopen(m_log, "a")) {
            std::fprintf(f, "%s\n", line.GetString());
            std::fclose(f);
        }
    }

private:
    CString m_log;
};

// An unset variable and an empty one both give an empty string, so setting a self-test variable to
// nothing does not start a self-test.
CString EnvText(const char* name)
{
    const char* v = std::getenv(name);
    return v ? CString(v) : CString();
}

// The splash as a shaped top-most window that slides in.
class SplashView : public platform::WindowView {
public:
    // Copies the splash image once, pixel by pixel, into a wx bitmap; a later change of the image
    // would not show. The text is different: it is read from m_splash at each paint, so Refresh is
    // enough to show a new one. The splash is held by reference and must outlive this view.
    explicit SplashView(CSplashScreenEx& splash) : m_splash(splash)
    {
        const platform::Image& img = splash.Bitmap();
        wxImage wimg(img.width, img.height);
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const BYTE* p = img.Pixel(x, y);
                wimg.SetRGB(x, y, p[0], p[1], p[2]);
            }
        m_bitmap = wxBitmap(wimg);
        m_frame =
            new wxFrame(nullptr, wxID_ANY, "", wxPoint(splash.Position().x, splash.Position().y),
                        wxSize(img.width, img.height),
                        wxFRAME_SHAPED | wxBORDER_NONE | wxSTAY_ON_TOP | wxFRAME_NO_TASKBAR |
                            wxFRAME_TOOL_WINDOW);
        // An empty region leaves the window a plain rectangle.
        if (!splash.Region().empty()) {
            wxRegion region;
            for (const CRect& r : splash.Region())
                region.Union(r.left, r.top, r.Width(), r.Height());
            m_frame->SetShape(region);
        }
        m_frame->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(m_frame);
            dc.DrawBitmap(m_bitmap, 0, 0);
            const CString& text = m_splash.Text();
            if (!text.IsEmpty()) {
                dc.SetTextForeground(wxColour(GetRValue(m_splash.TextColor()),
                                              GetGValue(m_splash.TextColor()),
                                              GetBValue(m_splash.TextColor())));
                CRect r = m_splash.TextRect();
                dc.DrawLabel(wxString::FromUTF8(text.GetString()),
                             wxRect(0, 0, r.Width(), r.Height()), wxALIGN_CENTRE);
            }
        });
        // Takes the base class wxEvent so that the mouse and key handlers can share it.
        auto press = [this](wxEvent&) { m_splash.OnUserPress(); };
        for (auto type : {wxEVT_LEFT_DOWN, wxEVT_RIGHT_DOWN, wxEVT_MIDDLE_DOWN})
            m_frame->Bind(type, [press](wxMouseEvent& e) { press(e); });
        m_frame->Bind(wxEVT_KEY_DOWN, [press](wxKeyEvent& e) { press(e); });
        m_slide.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Step(); });
    }
    ~SplashView() override
    {
        // The timer stops first because its tick moves m_frame. Destroy lets wx delete the window
        // when its pending events are done.
        m_slide.Stop();
        if (m_frame) m_frame->Destroy();
    }
    void Refresh(int) override { m_frame->Refresh(); }
    void RefreshAll() override { m_frame->Refresh(); }
    void FocusControl(int) override {}
    void Show(bool show) override
    {
        if (!show) {
            m_frame->Hide();
            return;
        }
        m_target = wxPoint(m_splash.Position().x, m_splash.Position().y);
        // A negative direction means no slide: the window appears where it was created. Otherwise
        // it is moved to its starting offset before it is shown, so it does not flash up at the
        // target.
        if (m_splash.AnimateDirection() >= 0) {
            m_step = 0;
            m_frame->Move(Offset(0));
            m_frame->ShowWithoutActivating();
            m_slide.Start(51);  // ten steps over 510 ms
        } else {
            m_frame->ShowWithoutActivating();
        }
    }

private:
    // Gives the window's place after a step, counted back from the target. With direction 0 and an
    // image 500 wide, step 0 lies 500 to the left, step 5 lies 250 to the left and step 10 is the
    // target itself. Directions 0 to 2 come from the left, the right and the top; anything else
    // comes from below.
    wxPoint Offset(int step) const
    {
        const platform::Image& img = m_splash.Bitmap();
        double left = 1.0 - step / 10.0;
        int dx = 0, dy = 0;
        switch (m_splash.AnimateDirection()) {
            case 0:
                dx = -static_cast<int>(img.width * left);
                break;
            case 1:
                dx = static_cast<int>(img.width * left);
                break;
            case 2:
                dy = -static_cast<int>(img.height * left);
                break;
            default:
                dy = static_cast<int>(img.height * left);
                break;
        }
        return wxPoint(m_target.x + dx, m_target.y + dy);
    }
    void Step()
    {
        // The tenth tick stops the timer but still makes its move, which lands exactly on the
        // target. The limit of 10 below keeps an extra tick from overshooting.
        if (++m_step >= 10) m_slide.Stop();
        m_frame->Move(Offset(std::min(m_step, 10)));
    }

    CSplashScreenEx& m_splash;
    wxFrame* m_frame = nullptr;
    wxBitmap m_bitmap;
    wxTimer m_slide;
    wxPoint m_target;
    int m_step = 0;
};

// The program's window: the main frame on its wx view, with the 3D view in
// the client area between the panes.
class WxHost : public AppWindowHost {
public:
    // selfTest is null in a normal run and is not owned.
    explicit WxHost(SelfTestPrompts* selfTest) : m_selfTest(selfTest) {}
    ~WxHost() override
    {
        // The user may have closed the frame already, so it is destroyed only while its window
        // exists.
        if (m_frame && m_frame->IsWindow()) m_frame->DestroyWindow();
    }

    // Builds from the inside out: the frame with its document, then the wx window around it, then
    // the 3D view in the client area. The ribbon and tree image sources are set before Build, so
    // they are in place while the window is made. On a false return m_view is still null.
    bool CreateMainWindow(CTessarinMentriDoc& doc) override
    {
        m_frame = std::make_unique<CMainFrame>();
        if (!m_frame->LoadFrame(&doc)) return false;
        m_doc = &doc;
        platform::SetRibbonImageSource(
            [](const CMFCRibbonBaseElement& e, int size) { return RibbonIcon(e.GetID(), size); });
        platform::SetBitmapSource(tessarin::TreeBitmap);
        platform::WxFrameView* v = platform::WxFrameView::Build(*m_frame);
        m_frameView = v;
        m_wx = v->Frame();
        platform::PlaceProgramWindow(m_wx, wxSize(1280, 900), "Workspace");
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        m_view = new CTTView(v->Client());
        sizer->Add(m_view, 1, wxEXPAND);
        v->Client()->SetSizer(sizer);
        wxTheApp->SetTopWindow(m_wx);
        BindWindow();
        m_shot = EnvText("TESSARIN_SELFTEST_SHOT");
        auto& vs = GetViewServices();
        // The view's first initial update shows the tip of the day.
        vs.showStartupTip = [] { ShowStartupTip(); };
        // The callback already there is kept and called first. The cursor report serves as the
        // sign that a frame is done, which is how OnFrameDone gets its call.
        auto shown = vs.showCursorPoint;
        vs.showCursorPoint = [this, shown](const CString& x, const CString& y, const CString& z) {
            if (shown) shown(x, y, z);
            OnFrameDone();
        };
        return true;
    }

    void ShowMainWindow() override
    {
        m_frame->ShowWindow(SW_SHOW);
        if (m_frame->View()) m_frame->View()->Show(true);
        m_frame->RefreshTitle();
        wxRect screen = wxDisplay(0u).GetGeometry();
        SplashMetrics().screen = CSize(screen.width, screen.height);
        wxRect r = m_wx->GetRect();
        // GetRight and GetBottom name the last pixel inside, while CRect ends one past it: x 100
        // and width 1280 give 1379, so 1380 is stored.
        SplashMetrics().owner = CRect(r.x, r.y, r.GetRight() + 1, r.GetBottom() + 1);
        // The splash is centred on the screen, so the metrics above must be filled in before it is
        // created.
        StartExtras();
        m_view->OnInitialUpdate();
    }

private:
    void BindWindow()
    {
        // The handlers hold the raw frame pointer together with a weak reference to m_alive. Each
        // tests the reference first, since the wx window can still send events when the host is
        // gone.
        CMainFrame* frame = m_frame.get();
        std::weak_ptr<bool> alive = m_alive;
        m_wx->DragAcceptFiles(true);
        m_wx->Bind(wxEVT_DROP_FILES, [alive](wxDropFilesEvent& e) {
            if (!alive.lock()) return;
            for (int i = 0; i < e.GetNumberOfFiles(); ++i) {
                CString path(e.GetFiles()[i].utf8_string());
                // The length test asks for a name before the extension: "a.tth" with 5 characters
                // passes, ".tth" alone does not. Case is ignored, and only the first matching file
                // of a drop is opened.
                if (path.GetLength() > 4 && path.Right(4).CompareNoCase(".tth") == 0) {
                    CTessarinMentriApp::Current()->OpenDocumentFile(path);
                    break;
                }
            }
        });
        m_wx->Bind(wxEVT_IDLE, [alive, frame](wxIdleEvent& e) {
            // Without Skip, wx would not go on to its own idle work.
            e.Skip();
            if (alive.lock() && frame->IsWindow()) frame->RefreshTitle();
        });
        // Tests that drive the program read where its controls are on the screen.
        platform::ReportLayoutWhileAlive(m_frameView, frame, alive);
        tessarin::BindFrameKeys(*m_wx, *frame, alive);
    }

    // The first frames: the splash.
    void StartExtras()
    {
        auto* splash = new CSplashScreenEx;
        // The bitmap is set only once Create has succeeded; if either fails, the splash is
        // destroyed instead of shown, and the program starts without it.
        if (splash->Create(nullptr, nullptr, 3000,
                           CSplashScreenEx::CSS_FADEIN | 2 | CSplashScreenEx::CSS_SHADOW |
                               CSplashScreenEx::CSS_CENTERSCREEN) &&
            splash->SetBitmap(CSplashScreenEx::IDB_SPLASH, 255, 255, 255))
            splash->Show();
        else
            splash->DestroyWindow();
    }

    // A self-test saves the view's first frame and closes the program.
    void OnFrameDone()
    {
        // Runs at every cursor report, but acts only in a run that wants a picture, and only once.
        // m_done is set before the work, so a report arriving during it returns here.
        if (m_shot.IsEmpty() || m_done || !m_view) return;
        m_done = true;
        m_frame->RefreshTitle();
        if (m_selfTest) m_selfTest->Write("title: " + m_frame->FrameTitle());
        platform::Image img = m_view->ReadBack(3);
        // A picture that cannot be saved ends the program with exit code 3, so a test can tell it
        // from a normal close.
        int rc = platform::SaveImage(m_shot, img) ? 0 : 3;
        std::weak_ptr<bool> alive = m_alive;
        CMainFrame* frame = m_frame.get();
        // This runs inside the view's own callback, so closing waits until the event loop has
        // control again. By then the frame may be gone, hence the two tests.
        wxTheApp->CallAfter([alive, frame, rc] {
            if (rc) std::exit(rc);
            if (alive.lock() && frame->IsWindow()) frame->SendMessage(WM_CLOSE);
        });
    }

    SelfTestPrompts* m_selfTest;
    std::unique_ptr<CMainFrame> m_frame;
    CTessarinMentriDoc* m_doc = nullptr;
    wxFrame* m_wx = nullptr;
    platform::WxFrameView* m_frameView = nullptr;
    CTTView* m_view = nullptr;
    CString m_shot;
    bool m_done = false;
    // Declared last and so destroyed first: the weak references expire before m_frame is freed.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

class TessarinWxApp : public wxApp {
public:
    explicit TessarinWxApp(CTessarinMentriApp& app) : m_app(app) {}

    // The prompt service comes first because later steps may ask questions. The splash maker and
    // the window host must be set before InitInstance, which starts the program proper.
    bool OnInit() override
    {
        SetAppName("Tessarin2");
        CString log = EnvText("TESSARIN_SELFTEST_LOG");
        // Either variable alone makes a self-test; with only the picture's path set, log is empty
        // and nothing is written.
        if (!log.IsEmpty() || !EnvText("TESSARIN_SELFTEST_SHOT").IsEmpty()) {
            m_selfTest = std::make_unique<SelfTestPrompts>(log);
            platform::SetPromptService(m_selfTest.get());
        } else {
            m_prompts = std::make_unique<platform::WxPrompts>("Tessarin2");
            platform::SetPromptService(m_prompts.get());
        }
        platform::InstallWxLayer();
        // A program under the test harness stays silent: without a session
        // bus SDL's audio start forks dbus helpers, which the sanitizers hang.
        if (!m_selfTest) platform::InstallSoundPlayer();
        SetSplashViewMaker([](CSplashScreenEx& s) { s.SetView(std::make_unique<SplashView>(s)); });
        m_host = std::make_unique<WxHost>(m_selfTest.get());
        m_app.SetWindowHost(m_host.get());
        std::vector<CString> args;
        for (int i = 1; i < argc; ++i) args.emplace_back(argv[i].utf8_string());
        m_app.SetCommandLine(std::move(args));
        // wx does not call OnExit after a false return from OnInit, so the program is shut down
        // here.
        if (!m_app.InitInstance()) {
            m_app.ExitInstance();
            return false;
        }
        // Files handed over by later starts.
        m_handOver.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { m_app.ServeHandOver(); });
        // Looks for handed-over files four times a second, and only after a successful start.
        m_handOver.Start(250);
        return true;
    }

    int OnExit() override
    {
        // Takes things down in reverse: no hand-over may reach a program that is closing, and
        // ExitInstance still needs the wx layer and the prompts, so those go after it.
        m_handOver.Stop();
        int rc = m_app.ExitInstance();
        SetSplashViewMaker(nullptr);
        platform::UninstallWxLayer();
        platform::UninstallSoundPlayer();
        platform::SetPromptService(nullptr);
        return rc;
    }

private:
    CTessarinMentriApp& m_app;
    wxTimer m_handOver;
    std::unique_ptr<platform::WxPrompts> m_prompts;
    std::unique_ptr<SelfTestPrompts> m_selfTest;
    // Declared after m_selfTest and so destroyed before it, as the host keeps a raw pointer to it.
    std::unique_ptr<WxHost> m_host;
};

}  // namespace

int RunTessarinMentri(CTessarinMentriApp& app, int argc, char** argv)
{
    platform::IgnoreFileSizeSignal();
    platform::KeepFreedMemory();
    // A second copy quits before any window, and leaves the first one's
    // crash flag alone.
    if (!app.TakeInstanceLock()) {
        // Leaves out the program's name: argc 3 gives two arguments. With argc 0 the range is
        // empty instead of starting past its end.
        std::vector<CString> args(argv + (argc > 0 ? 1 : 0), argv + argc);
        app.SetCommandLine(std::move(args));
        app.PassToRunningCopy();
        app.ExitInstance();
        return 0;
    }
    // Runs before wxEntry reads the same argc and argv, so an argument taken out here does not
    // reach wx.
    platform::InitGlutOnce(&argc, argv);
    // wx owns the application object from here on and deletes it when wxEntry cleans up.
    wxApp::SetInstance(new TessarinWxApp(app));
    return wxEntry(argc, argv);
}

}  // namespace tessarin
