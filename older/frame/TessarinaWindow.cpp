// The older program's window side: the wx application, the main frame with the
// caption bar above the view, and the self-test.
#include "older/frame/TessarinaWindow.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/timer.h>

#include <cstdlib>
#include <memory>

#include "older/app/Designer.h"
#include "older/app/DialogSeam.h"
#include "older/app/ShapesTab.h"
#include "older/app/StatusLine.h"
#include "older/app/RibbonImages.h"
#include "older/app/TessarinaDoc.h"
#include "older/dialogs/PlateOutline.h"
#include "older/engine/MechanismEngine.h"
#include "older/engine/Placement.h"
#include "older/engine/PlateSettings.h"
#include "older/engine/Services.h"
#include "older/frame/AboutDlg.h"
#include "older/frame/ClockPartCommands.h"
#include "older/frame/GeneralTab.h"
#include "older/frame/InvoluteTab.h"
#include "older/frame/NonCircTab.h"
#include "older/frame/PinTab.h"
#include "older/frame/RatchetTab.h"
#include "older/frame/VarPitchTab.h"
#include "older/frame/MainFrame.h"
#include "older/frame/ViewCanvas.h"
#include "older/engine/Simulation.h"
#include "older/view/CrashFilter.h"
#include "older/view/MechanismDraw.h"
#include "older/view/TessarinaView.h"
#include "older/view/ViewServices.h"
#include "older/frame/ProjectTreeTab.h"
#include "platform/audio/SdlSoundSink.h"
#include "platform/core/InstanceLock.h"
#include "platform/core/Paths.h"
#include "platform/core/Process.h"
#include "platform/core/SettingsStore.h"
#include "platform/gl/GLCanvasBase.h"
#include "platform/media/ImageIO.h"
#include "platform/ui/WxFrameView.h"
#include "platform/ui/WxLayoutReport.h"
#include "platform/ui/WxPrompts.h"
#include "platform/ui/WxUiLoop.h"
#include "platform/ui/WxWindowPlacement.h"

namespace tessarina {
namespace {

// The name under which the window placement is restored and saved; ExitCleanup deletes the section
// by the same literal, so the two must stay equal.
constexpr const char* kWorkspace = "Workspace";

// An unset variable and an empty one both come back as an empty string, so one IsEmpty test covers
// the two.
CString EnvText(const char* name)
{
    const char* v = std::getenv(name);
    return v ? CString(v) : CString();
}

// A COLORREF holds red in its lowest byte: 0x00334D1F gives red 31, green 77 and blue 51.
wxColour Wx(COLORREF c)
{
    return wxColour(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The caption bar as a strip above the view.
class CaptionStrip : public wxPanel {
public:
    // Keeps a reference to the frame's caption bar and draws from it at each paint, so the bar has
    // to outlive the strip.
    CaptionStrip(wxWindow* parent, CMFCCaptionBar& bar)
        : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(-1, 24)), m_bar(bar)
    {
        // The paint handler fills the whole strip itself, so the system's separate background
        // erase is turned off to avoid flicker.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        // The sizer leaves out a hidden window, so after Show the parent is laid out again and the
        // view takes or gives back the strip's height.
        m_bar.m_onChanged = [this] {
            Show(m_bar.IsVisible() != FALSE);
            GetParent()->Layout();
            Refresh();
        };
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(this);
            dc.SetBackground(wxBrush(Wx(m_bar.GetBackColor())));
            dc.Clear();
            dc.SetTextForeground(Wx(m_bar.GetTextColor()));
            const int align = m_bar.GetAlignment() == CMFCCaptionBar::ALIGN_CENTER
                                  ? wxALIGN_CENTRE
                                  : wxALIGN_LEFT | wxALIGN_CENTRE_VERTICAL;
            wxRect r = GetClientRect();
            r.Deflate(6, 0);
            dc.DrawLabel(wxString::FromUTF8(m_bar.GetText().GetString()), r, align);
        });
    }
    // The callback holds this strip's address, and a later change to the bar would call into a
    // destroyed window.
    ~CaptionStrip() override { m_bar.m_onChanged = nullptr; }

private:
    CMFCCaptionBar& m_bar;
};

// Where the view's canvas goes. The view itself lives as long as the area;
// its canvas is made at the area's first paint, once the window is on the
// screen: a GL canvas made before that fails now and then with a GLX BadValue.
class ViewArea : public wxPanel {
public:
    // Makes the view at once but leaves the canvas for later, so code that needs only the view can
    // use it before anything is on the screen.
    ViewArea(wxWindow* parent, CMainFrame& frame) : wxPanel(parent)
    {
        SetSizer(new wxBoxSizer(wxVERTICAL));
        SetBackgroundColour(wxColour(31, 77, 51));
        m_view = std::make_unique<CTessarinaView>();
        // The unit that the frame read from the settings is handed over before OnInitialUpdate, so
        // the view starts up with it.
        m_view->m_metric = frame.m_viewMetric;
        m_view->OnInitialUpdate();
        ConnectView(m_view.get());
        frame.SetActiveView(m_view.get());
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            // The paint DC is made even though nothing is drawn with it: wxWidgets requires one in
            // a paint handler, and on some platforms the area would otherwise be repainted without
            // end.
            wxPaintDC dc(this);
            // Several paints can arrive before the deferred call runs; m_asked lets only the first
            // one ask. CallAfter puts the creation of the child window outside the paint event.
            if (!m_canvas && !m_asked) {
                m_asked = true;
                CallAfter([this] { MakeCanvas(); });
            }
        });
    }
    // Withdraws the view from the frame, if it is still the active one, and from the view hooks
    // before anything is deleted. The canvas is deleted by hand because the base class would
    // remove child windows only after the member m_view was already gone.
    ~ViewArea() override
    {
        if (g_pMainFrame && g_pMainFrame->GetActiveView() == m_view.get())
            g_pMainFrame->SetActiveView(nullptr);
        ConnectView(nullptr);
        // The canvas goes before the view it hosts.
        delete m_canvas;
        m_canvas = nullptr;
    }
    ViewCanvas* Canvas() const { return m_canvas; }
    CTessarinaView* View() const { return m_view.get(); }
    // Called once the canvas exists (at once when it does already).
    void WhenCanvas(std::function<void(ViewCanvas*)> f)
    {
        // Only one waiting callback is kept; a second call before the canvas exists replaces the
        // first.
        if (m_canvas)
            f(m_canvas);
        else
            m_whenCanvas = std::move(f);
    }

private:
    void MakeCanvas()
    {
        if (m_canvas) return;
        m_canvas = new ViewCanvas(this, *m_view);
        GetSizer()->Add(m_canvas, 1, wxEXPAND);
        Layout();
        if (m_whenCanvas) {
            // The callback is moved out and the member cleared before the call, so it runs once
            // and may itself call WhenCanvas again.
            auto f = std::move(m_whenCanvas);
            m_whenCanvas = nullptr;
            f(m_canvas);
        }
    }
    std::unique_ptr<CTessarinaView> m_view;
    // A child window of this panel, null until MakeCanvas has run.
    ViewCanvas* m_canvas = nullptr;
    bool m_asked = false;
    std::function<void(ViewCanvas*)> m_whenCanvas;
};

// The splash picture: the program's name on a plate.
wxBitmap SplashPicture()
{
    wxBitmap bmp(420, 220, 24);
    wxMemoryDC dc(bmp);
    dc.SetBackground(wxBrush(wxColour(31, 77, 51)));
    dc.Clear();
    dc.SetPen(wxPen(wxColour(200, 170, 90), 4));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    // The frame leaves 8 pixels on every side: 8 + 404 = 412 of 420 across and 8 + 204 = 212 of
    // 220 down.
    dc.DrawRectangle(8, 8, 404, 204);
    dc.SetTextForeground(wxColour(240, 230, 200));
    wxFont big(wxFontInfo(28).Bold());
    dc.SetFont(big);
    dc.DrawLabel("Tessarina", wxRect(0, 40, 420, 80), wxALIGN_CENTRE);
    dc.SetFont(wxFontInfo(11));
    // Trim(false) takes the blanks off the front of the version text, which would push the centred
    // line to the right.
    dc.DrawLabel(wxString::FromUTF8(g_versionText.GetString()).Trim(false), wxRect(0, 130, 420, 40),
                 wxALIGN_CENTRE);
    // The bitmap is released from the memory DC before it is handed out; while selected it must
    // not be used elsewhere.
    dc.SelectObject(wxNullBitmap);
    return bmp;
}

// A borderless window that runs its own life on two timers. The hold of 3000 ms starts together
// with the fade in, not after it, so the picture is gone after about 3000 + 1200 = 4200 ms.
class Splash : public wxFrame {
public:
    Splash()
        : wxFrame(nullptr, wxID_ANY, "", wxDefaultPosition, wxSize(420, 220),
                  wxBORDER_NONE | wxSTAY_ON_TOP | wxFRAME_NO_TASKBAR | wxFRAME_TOOL_WINDOW),
          m_bitmap(SplashPicture())
    {
        // Centred on the first display: on a screen 1920 by 1080 at the origin the corner falls at
        // (750, 430).
        const wxRect screen = wxDisplay(0u).GetGeometry();
        Move(screen.x + (screen.width - 420) / 2, screen.y + (screen.height - 220) / 2);
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(this);
            dc.DrawBitmap(m_bitmap, 0, 0);
        });
        m_blend.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Step(); });
        m_hold.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { FadeOut(); });
        // Fully transparent before it is shown, or the picture would flash up at full strength
        // ahead of the first step.
        SetTransparent(0);
        ShowWithoutActivating();
        m_step = 0;
        m_in = true;
        m_blend.Start(51);  // ten steps over 510 ms
        m_hold.StartOnce(3000);
    }

private:
    void FadeOut()
    {
        m_in = false;
        m_step = 0;
        m_blend.Start(120);  // ten steps over 1200 ms
    }
    // Serves both fades. Step 3 gives 3 * 255 / 10 = 76, used as it is on the way in and as 255 -
    // 76 = 179 on the way out; multiplying first keeps the whole-number division from dropping to
    // 0.
    void Step()
    {
        ++m_step;
        const int level = std::min(m_step, 10) * 255 / 10;
        SetTransparent(static_cast<wxByte>(m_in ? level : 255 - level));
        if (m_step < 10) return;
        m_blend.Stop();
        // Only the end of the fade out removes the window. Destroy puts off the deletion of a
        // top-level window, so the timer that called this is not deleted under its own handler.
        if (!m_in) Destroy();
    }
    wxBitmap m_bitmap;
    wxTimer m_blend;
    wxTimer m_hold;
    int m_step = 0;
    bool m_in = true;
};

}  // namespace

// The window destroys itself after its fade out, so the caller neither deletes it nor keeps the
// pointer.
wxWindow* ShowSplash()
{
    return new Splash;
}

// Fills the hooks that are still empty, leaving those already set, and then builds the wx window
// around the frame. The frame must have been loaded, because the view area takes its unit from the
// settings read there.
MainWindow BuildMainWindow(CMainFrame& frame)
{
    tessarina::ProtocolHooks& hooks = tessarina::Hooks();
    if (!hooks.drawMechanism) hooks.drawMechanism = [] { tessarina::DrawMechanism(g_Mechanism); };
    // "Rotate on/off" runs the train a step a frame; CCW and CW step the selection.
    if (!hooks.stepMechanism)
        hooks.stepMechanism = [](double step) {
            tessarina::StepMechanismFrame(step);
            tessarina::DrawMechanism(g_Mechanism);
        };
    if (!tessarina::DocHooks().nudgeSelected)
        tessarina::DocHooks().nudgeSelected = [](double step) {
            NudgeSelected(g_Mechanism, step, tessarina::RibbonSwingDegrees());
        };
    // Placement's clicks and the plates the view drags.
    if (!hooks.checkMeshRules) hooks.checkMeshRules = [] { return CheckMeshRules(g_Mechanism); };
    if (!hooks.completePlacement) hooks.completePlacement = [] { CompletePlacement(g_Mechanism); };
    if (!hooks.updateMechanismExtents) hooks.updateMechanismExtents = [] { UpdateMechanismExtents(g_Mechanism); };
    if (!hooks.rebuildPlates) hooks.rebuildPlates = [] { RebuildPlates(g_Mechanism); };
    if (!tessarina::ViewHooksOf().movePlates) tessarina::ViewHooksOf().movePlates = MovePlates;
    // A loaded project: its train set by one step of 0, the corner view, and
    // the plates tab ticked and sized from the loaded plates.
    if (!tessarina::DocHooks().afterLoad)
        tessarina::DocHooks().afterLoad = [] {
            StepMechanism(g_Mechanism, 0.0);
            // Changes only the ribbon category here; the frame and the view are looked up at the
            // time of loading and may be missing.
            if (g_pMainFrame) g_pMainFrame->m_wndRibbonBar.ActivateDesigner(0);
            if (g_pTessarinaView) g_pTessarinaView->OnViewIso();
            RestorePlateSettings(g_Mechanism);
        };
    InstallClockPartCommands();
    platform::SetRibbonImageSource(&RibbonButtonImage);
    platform::WxFrameView* v = platform::WxFrameView::Build(frame);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* caption = new CaptionStrip(v->Client(), frame.m_wndCaptionBar);
    // Proportion 0 keeps the caption at its own height, and proportion 1 gives the view area the
    // rest.
    sizer->Add(caption, 0, wxEXPAND);
    auto* area = new ViewArea(v->Client(), frame);
    sizer->Add(area, 1, wxEXPAND);
    v->Client()->SetSizer(sizer);
    return {v, caption, area};
}

namespace {

// What the engine asks of the document; the view and the tree add theirs
// when they arrive.
struct DocumentServices : ViewServices {
    void SetModified() override
    {
        if (CTessarinaDoc* doc = CTessarinaDoc::Current()) doc->SetModifiedFlag(TRUE);
    }
    // Without a document the caller's value stays untouched and false is returned.
    bool GetShaftDiameter(double& diameter) override
    {
        CTessarinaDoc* doc = CTessarinaDoc::Current();
        if (doc) diameter = doc->m_shaftDiameter;
        return doc != nullptr;
    }
    void SetShaftDiameter(double diameter) override
    {
        if (CTessarinaDoc* doc = CTessarinaDoc::Current()) doc->m_shaftDiameter = diameter;
    }
    void UpdateAllViews() override
    {
        if (Hooks().redrawAllViews) Hooks().redrawAllViews();
    }
    void RefreshPlateControls() override
    {
        // UpdateData(FALSE) carries the stored values to the controls, not the other way; without
        // the plates tab there is nothing to refresh.
        if (g_pShapesTab) g_pShapesTab->UpdateData(FALSE);
    }
    bool BuildPlateOutline(GearSolid& plate, double left, double right, double top,
                           double bottom) override
    {
        // The call needs a rectangle to fill, but the interface has no place for it, so it is
        // dropped. The namespace is written out because the bare name would find this member
        // instead.
        PlateRect rect;
        tessarina::BuildPlateOutline(plate, left, right, top, bottom, rect);
        return true;
    }
    // A plate shown or hidden from the project tree ticks its side's box.
    void SetPlateSide(const CString& side, bool visible) override
    {
        PlateSettings& s = Plates();
        const struct {
            const char* name;
            int* box;
        } sides[] = {{"Front", &s.front}, {"Back", &s.back},   {"Left", &s.left},
                     {"Right", &s.right}, {"Top", &s.top},     {"Bottom", &s.bottom}};
        // "Left" with visible true sets s.left to 1; a name that is not in the table changes no
        // box.
        for (const auto& e : sides)
            if (side == e.name) *e.box = visible ? 1 : 0;
        RefreshPlateControls();
    }
};

// Owns what lives as long as the program: prompts, sounds, document and main frame. OnInit builds
// them from the services upwards, and OnExit takes them down in an order that leaves no hook
// pointing at something already gone.
class TessarinaWxApp : public wxApp {
public:
    bool OnInit() override
    {
        SetAppName("Tessarina");
        m_prompts = std::make_unique<platform::WxPrompts>("Tessarina");
        platform::SetPromptService(m_prompts.get());
        platform::InstallWxLayer();
        m_doc = std::make_unique<CTessarinaDoc>();
        SetServices(&m_services);
        // The escapement's tick and tock, from the program's own sounds.
        m_sounds = std::make_unique<platform::SdlSoundSink>(platform::JoinPath(
            platform::JoinPath(platform::ResourceFolder(), "older"), "sounds"));
        m_previousSounds = platform::SetSoundSink(m_sounds.get());
        // The factories are installed before LoadFrame, which builds the tabs from them; a
        // designer registered later would find a plain page in its place.
        InstallInvoluteTab();
        InstallGeneralTab();
        InstallNonCircTab();
        InstallPinTab();
        InstallRatchetTab();
        InstallVarPitchTab();
        InstallProjectTree();
        m_frame = std::make_unique<CMainFrame>();
        if (!m_frame->LoadFrame(m_doc.get())) return false;
        CMainFrame* frame = m_frame.get();
        // The global is read at each call, so a data folder changed in the settings is used from
        // then on, and the folder is created when it is asked for.
        DocHooks().dataFolder = [] {
            platform::CreateFolders(g_gearDataFolder);
            return g_gearDataFolder;
        };

        const MainWindow w = BuildMainWindow(*m_frame);
        platform::WxFrameView* v = w.view;
        m_wx = v->Frame();
        wxFrame* shown = m_wx;
        DocHooks().titleChanged = [frame, shown](const CString& title) {
            const CString text = title + " - Tessarina";
            frame->SetWindowText(text);
            shown->SetTitle(wxString::FromUTF8(text.GetString()));
        };
        platform::PlaceProgramWindow(m_wx, wxSize(1280, 900), kWorkspace);
        m_shot = EnvText("TESSARIN_SELFTEST_SHOT");
        // The cast holds because BuildMainWindow puts a ViewArea into this field.
        m_area = static_cast<ViewArea*>(w.viewArea);
        SetTopWindow(m_wx);
        wxFrame* wx = m_wx;
        CTessarinaDoc* doc = m_doc.get();
        m_wx->Bind(wxEVT_CLOSE_WINDOW, [wx, doc](wxCloseEvent& e) {
            // Unsaved changes are asked about first; Cancel keeps the program.
            if (e.CanVeto() && !doc->SaveModified()) {
                e.Veto();
                return;
            }
            // The placement is saved while the window still exists; Skip then lets wxWidgets go on
            // and destroy it.
            platform::SaveProgramWindow(wx, kWorkspace);
            e.Skip();
        });
        // With a picture path set, the first drawn frame is saved and the program closes. This is
        // arranged before the window is shown, as showing it brings the paint that makes the
        // canvas.
        if (!m_shot.IsEmpty())
            m_area->WhenCanvas([this](ViewCanvas* canvas) {
                m_canvas = canvas;
                canvas->m_onFirstFrame = [this] { SaveShotAndClose(); };
            });
        // Tests that drive the program read where its controls are on the screen.
        platform::ReportLayoutWhileAlive(v, m_frame.get(), m_alive);
        m_frame->ShowWindow(SW_SHOW);
        if (m_frame->View()) m_frame->View()->Show(true);
        // A self-test closes before the splash would go.
        if (m_shot.IsEmpty()) ShowSplash();
        return true;
    }

    // The frame goes first, while the document and services it uses are still there. The document
    // hooks follow, since their functions hold the frame's address, and the sound sink is swapped
    // back before its object is freed.
    int OnExit() override
    {
        *m_alive = false;
        m_alive.reset();
        m_frame.reset();
        DocHooks() = DocumentHooks();
        SetServices(nullptr);
        if (m_sounds) {
            platform::SetSoundSink(m_previousSounds);
            m_sounds.reset();
        }
        m_doc.reset();
        ExitCleanup();
        platform::UninstallWxLayer();
        platform::SetPromptService(nullptr);
        return wxApp::OnExit();
    }

private:
    // Called from the canvas's first frame. The closing is put off with CallAfter so that the
    // canvas is not destroyed while its own callback is running.
    void SaveShotAndClose()
    {
        platform::Image img = m_canvas->ReadBack(3);
        const int rc = platform::SaveImage(m_shot, img) ? 0 : 3;
        std::fflush(stderr);
        // The deferred call may run after OnExit; the weak pointer is empty by then, and the
        // frame's bare address is not touched.
        std::weak_ptr<bool> alive = m_alive;
        CMainFrame* frame = m_frame.get();
        CallAfter([alive, frame, rc] {
            // A picture that could not be saved ends the process at once with code 3, without
            // OnExit, so a test can tell it from a normal close.
            if (rc) std::exit(rc);
            if (alive.lock() && frame->IsWindow()) frame->SendMessage(WM_CLOSE);
        });
    }

    std::unique_ptr<platform::WxPrompts> m_prompts;
    std::unique_ptr<platform::SdlSoundSink> m_sounds;
    platform::SoundSink* m_previousSounds = nullptr;
    DocumentServices m_services;
    std::unique_ptr<CTessarinaDoc> m_doc;
    std::unique_ptr<CMainFrame> m_frame;
    wxFrame* m_wx = nullptr;
    ViewArea* m_area = nullptr;
    ViewCanvas* m_canvas = nullptr;
    CString m_shot;
    // A token for deferred or watching code: OnExit sets it to false and drops it before the frame
    // is destroyed.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace

int RunTessarina(int argc, char** argv)
{
    platform::IgnoreFileSizeSignal();
    platform::KeepFreedMemory();
    // Shares the main program's lock name, so only one of the two runs; a
    // second copy ends before any window.
    platform::InstanceLock lock("TessarinIsRunning");
    // A second copy returns 0, the same as a normal end. The lock is a local, so it is held until
    // the event loop has finished and this function returns.
    if (!lock.TryAcquire()) return 0;
    // The key is chosen before wxEntry, because OnInit reads the settings and the window placement
    // from the store.
    platform::SettingsStore::SetCurrentKey("TessarinMotion");
    // A fault reports the last step started and ends the program.
    InstallCrashFilter();
    platform::InitGlutOnce(&argc, argv);
    // wxWidgets takes over the application object; wxEntry then runs OnInit, the event loop and
    // OnExit.
    wxApp::SetInstance(new TessarinaWxApp);
    return wxEntry(argc, argv);
}

}  // namespace tessarina

namespace tessarina {
// Null until the area's first paint has led to a canvas, and also when the window holds no
// ViewArea.
platform::GLCanvasBase* ViewCanvasOf(const MainWindow& window)
{
    auto* area = dynamic_cast<ViewArea*>(window.viewArea);
    return area ? area->Canvas() : nullptr;
}

// Unlike the canvas, the view is there as soon as BuildMainWindow returns; the area keeps
// ownership.
CTessarinaView* ViewOf(const MainWindow& window)
{
    auto* area = dynamic_cast<ViewArea*>(window.viewArea);
    return area ? area->View() : nullptr;
}
}  // namespace tessarina
