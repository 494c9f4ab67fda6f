/*
 * Turns window events into camera moves, picking and input for modules and benches, and paces
 * redraws with a timer that stops when nothing needs it. The constructor publishes callbacks in
 * the mechanism, view and bench service tables; most reach the view through g_pView, and the
 * destructor withdraws them. A left press or a move first becomes a model point through PickPoint,
 * then goes to the open module, the camera drags, the benches and the tree. Handlers change state
 * and ask for a frame with Redraw; OnDrawGL draws it later and OnFrameDone clears the request.
 */
#include "main/viewwin/TTView.h"

#include <GL/freeglut.h>
#include <wx/event.h>

#include <algorithm>
#include <cmath>

#include "main/cam/BenchItem.h"
#include "main/exchange/VideoRecording.h"
#include "main/geometry/SafeSqrt.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/DatabaseServices.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/PlacementServices.h"
#include "main/mechanism/Simulation.h"
#include "main/view/ActiveViewFrame.h"
#include "main/view/ChordTolerance.h"
#include "main/view/CrashFilter.h"
#include "main/view/DrawGuard.h"
#include "main/view/MeshBuilder.h"
#include "main/view/ViewServices.h"
#include "platform/core/Numbers.h"
#include "platform/core/Paths.h"
#include "platform/core/SettingsStore.h"

// Set by the constructor and cleared by the destructor of the same view. The service callbacks
// test it on each call because they can outlive neither assumption: there may be no view, or a
// newer one.
CTTView* g_pView = nullptr;

namespace {

// Measuring and drawing both choose their font here, so a width from bitmapLength matches the text
// drawn. Numbers other than 0 and 1 fall back to the 24 point face.
void* FontFor(int fontType)
{
    switch (fontType) {
        case 0:
            return GLUT_BITMAP_HELVETICA_12;
        case 1:
            return GLUT_BITMAP_HELVETICA_18;
        default:
            return GLUT_BITMAP_TIMES_ROMAN_24;
    }
}

// Shared by all frames of the program, so a frame that starts while another is still being drawn
// finds it set and is refused in OnDrawGL.
bool g_bDrawing = false;

}  // namespace

CTTView::CTTView(wxWindow* parent, std::function<std::int64_t()> clock)
    : platform::GLCanvasBase(parent), m_Clock(std::move(clock)), m_Timer(this)
{
    // Set before the callbacks are installed, since they look the view up through this pointer
    // instead of capturing it.
    g_pView = this;
    tessarin::InstallCrashFilter();
    auto& ms = GetMechanismServices();
    ms.ShowMessage = [](const CString& text, COLORREF colour) {
        if (g_pView) g_pView->ShowMessage(text, colour);
    };
    ms.Redraw = [](bool erase) {
        if (g_pView) g_pView->Redraw(erase);
    };
    auto& vs = tessarin::GetViewServices();
    vs.clientSize = [] { return g_pView ? g_pView->m_Client : CSize(0, 0); };
    // Reads the shared view state and no member of the view, so it needs no g_pView test.
    vs.placementState = [] { return tessarin::View().mode; };
    vs.moduleViewMode = [] { return g_pView ? g_pView->m_ModuleViewMode : 0; };
    vs.moduleShown = [] { return g_pView && g_pView->m_bModuleShown; };
    tessarin::SetActiveViewFrame(this);
    vs.bitmapLength = [](int font, const CString& text) {
        return glutBitmapLength(FontFor(font),
                                reinterpret_cast<const unsigned char*>(text.GetString()));
    };
    vs.drawBitmapText = [](int font, double x, double y, const CString& text) {
        // One raster position is enough for the whole string, as each bitmap character moves it on
        // by its own width. If the position falls outside the clip volume, OpenGL marks it invalid
        // and none of the text appears.
        glRasterPos2d(x, y);
        void* f = FontFor(font);
        for (const char* p = text.GetString(); *p; ++p) {
            g_TraceCode = 98735;
            // The cast keeps characters above 127 from turning negative where char is signed.
            glutBitmapCharacter(f, static_cast<unsigned char>(*p));
        }
    };
    m_Gizmo.Init();
    InstallOutputServices();
    InstallBenchServices();
    // The mesh comes from the file loader, which lives above this library.
    if (vs.loadCompass) m_pCompass = vs.loadCompass();
    BindEvents();
}

// Tears down in order: first the timer and the recording, then the services, then the GL program,
// and g_pView last because earlier steps still compare against it.
CTTView::~CTTView()
{
    m_Timer.Stop();
    m_pRecording.reset();
    RemoveOutputServices();
    // Must run while g_pView still points here; it returns at once otherwise and would leave
    // callbacks to the dying benches in the tables.
    RemoveBenchServices();
    delete m_pCompass;
    // GL objects can be deleted only with their context current, so the release is skipped when
    // MakeCurrent fails.
    if (m_bShadersActive && MakeCurrent()) m_Program.Release();
    // If another view has taken over g_pView, the tables hold that view's callbacks and must be
    // left alone.
    if (g_pView == this) {
        g_pView = nullptr;
        auto& ms = GetMechanismServices();
        ms.ShowMessage = nullptr;
        ms.Redraw = nullptr;
        auto& vs = tessarin::GetViewServices();
        vs.clientSize = nullptr;
        vs.moduleViewMode = nullptr;
        vs.moduleShown = nullptr;
        tessarin::SetActiveViewFrame(nullptr);
        vs.bitmapLength = nullptr;
        vs.drawBitmapText = nullptr;
    }
}

// Connects the window's events to the On... handlers, which take plain pixels and key codes and so
// can be called without a wx event. Capture is handled here and not in the handlers.
void CTTView::BindEvents()
{
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnTimer(); });
    // Whatever an event started (a simulation, a recording, a message) gets
    // its ticks once the event is handled.
    Bind(wxEVT_IDLE, [this](wxIdleEvent& e) {
        // Skipping lets wxWidgets do its own idle processing as well.
        e.Skip();
        WakeTimer();
    });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
        // Key events go to the focused window, so a click has to claim the focus before hotkeys
        // work here.
        SetFocus();
        OnLButtonDown(e.GetX(), e.GetY(), e.ControlDown(), e.ShiftDown());
        // Capture keeps moves and the release coming when a drag leaves the window. The test
        // avoids capturing twice when the other button is already down.
        if (!HasCapture()) CaptureMouse();
    });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
        OnLButtonUp(e.GetX(), e.GetY());
        // With both buttons held, the first release gives up the capture; the test lets the second
        // one pass without releasing what is no longer held.
        if (HasCapture()) ReleaseMouse();
    });
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) { OnLButtonDblClk(e.GetX(), e.GetY()); });
    Bind(wxEVT_MOTION, [this](wxMouseEvent& e) { OnMouseMove(e.GetX(), e.GetY()); });
    Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& e) {
        OnRButtonDown(e.GetX(), e.GetY());
        if (!HasCapture()) CaptureMouse();
    });
    Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent&) {
        OnRButtonUp();
        if (HasCapture()) ReleaseMouse();
    });
    Bind(wxEVT_MIDDLE_DOWN, [this](wxMouseEvent& e) { OnMButtonDown(e.GetX(), e.GetY()); });
    Bind(wxEVT_MIDDLE_UP, [this](wxMouseEvent& e) { OnMButtonUp(e.GetX(), e.GetY()); });
    Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) { OnMouseWheel(e.GetWheelRotation()); });
    // When the system takes the capture away, the button release may never arrive, so the drags
    // end here. wxWidgets also expects a window that captures the mouse to handle this event.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
        m_bButtonDown = m_bPanning = m_bZoomDrag = m_bRotating = false;
    });
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
        OnKeyDown(e.GetKeyCode());
        e.Skip();  // the frame's accelerators see the key as well
    });
    // The right button pans. Handling the event without Skip keeps it from travelling on to a
    // parent that might open a menu.
    Bind(wxEVT_CONTEXT_MENU, [](wxContextMenuEvent&) {});
}

// Loads the settings and starts the clock. It may run again for a renewed document, so it rereads
// the settings and clears the undo files each time, while m_bInitialUpdateDone holds back the
// one-time parts.
void CTTView::OnInitialUpdate()
{
    m_SnapAngle = platform::ParseDouble(GetProfileString("Settings", "Snap", "22.5").GetString());
    m_GradBot = GetProfileInt("Settings", "GlobalGradBot", 15308660);
    m_GradTop = GetProfileInt("Settings", "GlobalGradTop", 16707260);
    m_ToolColor = GetProfileInt("Settings", "GlobalToolColor", 9431008);
    m_b3dGrid = GetProfileInt("Settings", "3dGrid", 1) != 0;
    g_ChordTolerance =
        platform::ParseDouble(GetProfileString("Settings", "Tolerance", ".001").GetString());
    tessarin::Tracking().snapDegrees = m_SnapAngle;
    // Started without asking NeedsTicks; OnTimer stops it again once a completed tick finds
    // nothing left to do.
    m_Timer.Start(10);
    g_TraceCode = 111;
    auto& vs = tessarin::GetViewServices();
    // The tip once per run, however often the document is renewed.
    if (!m_bInitialUpdateDone && vs.showStartupTip) vs.showStartupTip();
    if (!m_bInitialUpdateDone) g_TraceCode = 4;
    // Opens the gate in WakeTimer, which ignores idle events until this is set.
    m_bInitialUpdateDone = true;
    if (vs.clearUndoFiles) vs.clearUndoFiles();
    if (vs.loadWorkbenchSettings) vs.loadWorkbenchSettings();
    ShowMessage("Select Tool on Left or load project to begin.", 0);
    // A missing loader counts as a failed load, so the message below reports failure in both
    // cases.
    const bool toolShape = vs.loadToolShape && vs.loadToolShape();
    ShowMessage(toolShape ? "Initializing complete." : "Tool shape load failed.", 0);
}

// Only queues a paint, so several calls before the next one can end in a single frame. The flag
// stays set until OnFrameDone.
void CTTView::Redraw(bool erase)
{
    m_bRedrawRequested = true;
    Refresh(erase);
}

void CTTView::ShowMessage(const CString& text, COLORREF colour)
{
    m_InfoDisplay.AddMessage(text, static_cast<int>(colour));
}

int CTTView::PlacementState() const
{
    return tessarin::View().mode;
}

void CTTView::ClearWorkbenches()
{
    m_WorkBench.Clear();
    m_WorkBench4.Clear();
    m_InfoDisplay.OnWorkbenchesCleared();
}

// Fills two tables: the bench services let the benches reach the view, and the view services let
// other code reach the benches. An entry added here also needs its reset in RemoveBenchServices.
void CTTView::InstallBenchServices()
{
    auto& bs = tessarin::GetBenchServices();
    // Looks the service up on each call and keeps no pointer, so a database installed or replaced
    // later is found.
    bs.Database = []() -> C3DDatabase* {
        auto& vs = tessarin::GetViewServices();
        return vs.database ? vs.database() : nullptr;
    };
    bs.BenchCorner = [] { return g_pView ? g_pView->m_WorkBench.m_BenchCorner : GLPoint(); };
    bs.SetInfoItem = [](CBenchItem* item) {
        if (g_pView) g_pView->m_InfoDisplay.m_pInfoItem = item;
    };
    bs.ViewPreset5B = [] {
        if (g_pView) g_pView->OnViewPreset5B();
    };
    bs.BuildExtrusion = [](C3DObject& obj) { CMeshBuilder().BuildExtrusion(&obj, true); };
    bs.SetHint = [](const CString& text) {
        if (g_pView) g_pView->m_InfoDisplay.SetHint(text);
    };
    // The abort flag and the idle mode are set even without a view; just the redraw depends on
    // one.
    bs.EscapeView = [] {
        tessarin::AbortRequested() = true;
        tessarin::View().mode = 0;
        if (g_pView) g_pView->Redraw(true);
    };
    bs.PropertyEditHasFocus = [] {
        auto& vs = tessarin::GetViewServices();
        return vs.propertyEditHasFocus && vs.propertyEditHasFocus();
    };
    bs.ToolObject = []() -> C3DObject* { return g_pView ? &g_pView->m_ToolObject : nullptr; };
    // Without a view the three outputs stay as they were, so the caller must give them starting
    // values.
    bs.ViewExtent = [](double& width, double& height, double& zoom) {
        if (!g_pView) return;
        width = g_pView->m_Camera.m_ViewWidth;
        height = g_pView->m_Camera.m_ViewHeight;
        zoom = g_pView->m_Camera.m_Scale;
    };
    bs.ResetView = [] {
        if (g_pView) g_pView->OnViewDefault();
    };
    bs.ResetPan = [] {
        if (g_pView) g_pView->ResetPan();
    };
    bs.ClearViewDrag = [] {
        if (g_pView) g_pView->m_bButtonDown = g_pView->m_bPanning = false;
    };
    bs.ShowRotateCursor = [] {
        if (g_pView) g_pView->SetCursor(wxCursor(wxCURSOR_POINT_RIGHT));
    };
    bs.StrokeText = [](const char* text) {
        // freeglut has to be initialised before it can draw characters, and the canvas may not
        // have done so yet; repeated calls are expected by the function's use here.
        platform::InitGlutOnce(nullptr, nullptr);
        for (const char* c = text; *c; ++c)
            glutStrokeCharacter(GLUT_STROKE_ROMAN, static_cast<unsigned char>(*c));
    };
    auto& vs = tessarin::GetViewServices();
    // The milling benches' seams, each dispatched on its fourth flag.
    vs.drawWorkbench = [](bool fourth) {
        if (!g_pView) return;
        if (fourth)
            g_pView->m_WorkBench4.Draw();
        else
            g_pView->m_WorkBench.Draw();
    };
    // Anything that is neither a press nor a release is treated as a move. The 3-axis press also
    // takes the Ctrl state from m_bPressCtrl, so OnLButtonDown must store it before it calls this.
    vs.benchMouse = [](bool fourth, tessarin::ViewMouse event, const GLPoint& p) {
        if (!g_pView) return;
        if (!fourth) {
            CWorkBench& b = g_pView->m_WorkBench;
            if (event == tessarin::ViewMouse::LButtonDown)
                b.OnViewLButtonDown(p, g_pView->m_bPressCtrl);
            else if (event == tessarin::ViewMouse::LButtonUp)
                b.OnViewLButtonUp(p);
            else
                b.OnViewMouseMove(p);
            return;
        }
        CWorkBench4& b = g_pView->m_WorkBench4;
        if (event == tessarin::ViewMouse::LButtonDown)
            b.OnViewLButtonDown(p);
        else if (event == tessarin::ViewMouse::LButtonUp)
            b.OnViewLButtonUp(p);
        else
            b.OnViewMouseMove(p);
    };
    vs.benchKey = [](bool fourth, int key) {
        if (!g_pView) return;
        // Maps the numeric pad's Delete to the ordinary one, so the benches need to know a single
        // code.
        const int k = key == WXK_NUMPAD_DELETE ? WXK_DELETE : key;
        if (fourth)
            g_pView->m_WorkBench4.PreTranslateKey(k);
        else
            g_pView->m_WorkBench.PreTranslateKey(k);
    };
    // The 3-axis box is copied from stored corners, while the 4th-axis bench is asked for its own.
    // Without a view, min and max are left untouched.
    vs.benchBox = [](bool fourth, GLPoint& min, GLPoint& max) {
        if (!g_pView) return;
        if (fourth) {
            g_pView->m_WorkBench4.GetBox(min, max);
        } else {
            min = g_pView->m_WorkBench.m_ViewMin;
            max = g_pView->m_WorkBench.m_ViewMax;
        }
    };
    vs.workbenchEndOfFrame = [] {
        if (g_pView) g_pView->m_WorkBench.DrawSimTrail();
    };
    vs.loadWorkbenchSettings = [] {
        if (!g_pView) return;
        g_pView->m_WorkBench.LoadSettings();
        g_pView->m_WorkBench4.LoadSettings();
    };
    // These pointers refer to members of the view and end with it, so callers should fetch them
    // again and not keep them.
    vs.workBench3 = []() -> CWorkBench* { return g_pView ? &g_pView->m_WorkBench : nullptr; };
    vs.workBench4 = []() -> CWorkBench4* { return g_pView ? &g_pView->m_WorkBench4 : nullptr; };
    vs.zoomMode = [] { return g_pView ? g_pView->m_WorkBench.m_ZoomMode : 0; };
    vs.toolObjectType = [] { return g_pView ? g_pView->m_ToolObject.m_Type : 0; };
}

void CTTView::RemoveBenchServices()
{
    // A view created later has installed its own callbacks over these; clearing them here would
    // cut it off.
    if (g_pView != this) return;
    // The benches are destroyed after this body; they must not reach back into us.
    auto& bs = tessarin::GetBenchServices();
    bs.Database = nullptr;
    bs.BenchCorner = nullptr;
    bs.SetInfoItem = nullptr;
    bs.ViewPreset5B = nullptr;
    bs.BuildExtrusion = nullptr;
    bs.SetHint = nullptr;
    bs.EscapeView = nullptr;
    bs.PropertyEditHasFocus = nullptr;
    bs.ToolObject = nullptr;
    bs.ViewExtent = nullptr;
    bs.ResetView = nullptr;
    bs.ResetPan = nullptr;
    bs.ClearViewDrag = nullptr;
    bs.ShowRotateCursor = nullptr;
    bs.StrokeText = nullptr;
    auto& vs = tessarin::GetViewServices();
    vs.drawWorkbench = nullptr;
    vs.benchMouse = nullptr;
    vs.benchKey = nullptr;
    vs.benchBox = nullptr;
    vs.workbenchEndOfFrame = nullptr;
    vs.loadWorkbenchSettings = nullptr;
    vs.workBench3 = nullptr;
    vs.workBench4 = nullptr;
    vs.zoomMode = nullptr;
    vs.toolObjectType = nullptr;
}

bool CTTView::WriteSummaryReport(const CString& projectFolder)
{
    return m_InfoDisplay.WriteSummaryReport(projectFolder);
}

C3DDatabase* CTTView::Database() const
{
    auto& vs = tessarin::GetViewServices();
    return vs.database ? vs.database() : nullptr;
}

// Returns the open module's type if it is listed, else -1, also when the service is absent. With
// module 31 open, {27, 31} gives 31 and {11} gives -1.
int CTTView::OpenModuleOf(std::initializer_list<int> kinds) const
{
    auto& vs = tessarin::GetViewServices();
    const int type = vs.openModuleType ? vs.openModuleType() : -1;
    for (int k : kinds)
        if (k == type) return type;
    return -1;
}

// A negative type does nothing, so callers can pass the result of OpenModuleOf straight in without
// testing it.
void CTTView::ModuleMouse(int type, tessarin::ViewMouse event, const GLPoint& p)
{
    auto& vs = tessarin::GetViewServices();
    if (type >= 0 && vs.moduleMouse) vs.moduleMouse(type, event, p);
}

// ---- GL set-up and frame ----

void CTTView::OnInitGL()
{
    g_TraceCode = 3112;
    SetupShaders();
    // Zoom scales the model and its normals with it; this makes OpenGL bring them back to unit
    // length so that the lighting does not change with the scale.
    glEnable(GL_NORMALIZE);
    glEnableClientState(GL_NORMAL_ARRAY);
}

void CTTView::OnResizeGL(int width, int height)
{
    OnSizeChanged(width, height);
    glViewport(0, 0, width, height);
}

// Makes no GL call of its own. The stored size answers the clientSize service and gives
// OnMouseMove the pixel of the bottom-right corner.
void CTTView::OnSizeChanged(int cx, int cy)
{
    m_Client = CSize(cx, cy);
    m_Ball.SetWindowSize(cx, cy);
}

void CTTView::OnDrawGL()
{
    // Marks a frame as running until this scope ends, so a paint that arrives from inside the
    // drawing cannot start a second one.
    tessarin::DrawGuard guard(g_bDrawing);
    if (!guard.Entered()) {
        // A refused frame returns before the output requests are served, so a waiting snapshot
        // stays pending for a later frame.
        ++m_RefusedFrames;
        return;
    }
    DocDraw();
    DrawCornerInsets();
    ServeOutputRequests();  // before the swap: the back buffer is still the frame
}

void CTTView::OnFrameDone()
{
    g_TraceCode = 1161;
    // Cleared once the frame is done, so a Redraw made while drawing loses its flag here, though
    // its queued paint remains.
    m_bRedrawRequested = false;
    m_bFrameInProgress = false;
    ++m_FramesDrawn;
    auto& vs = tessarin::GetViewServices();
    if (tessarin::View3AxisMode() && vs.workbenchEndOfFrame) {
        g_TraceCode = 6807;
        vs.workbenchEndOfFrame();
    }
    g_TraceCode = 1167;
    if (vs.showCursorPoint) {
        CString x, y, z;
        // Four decimals for the readout: 1.23456 is shown as 1.2346.
        x.Format("%.4f", m_CursorPoint.x);
        y.Format("%.4f", m_CursorPoint.y);
        z.Format("%.4f", m_CursorPoint.z);
        vs.showCursorPoint(x, y, z);
    }
    g_TraceCode = 1667;
}

// ---- clock ----

void CTTView::OnTimer()
{
    // Gathers the state the clock decides on. The clock answers with a set of actions, and the
    // rest of this method just carries them out.
    tessarin::TickInput in;
    in.placementState = PlacementState();
    in.simulationOn = m_bSimulating;
    in.fourthAxisSimulating = tessarin::View4thAxisMode() && m_WorkBench4.m_bSimOn;
    in.moduleViewMode = m_ModuleViewMode;
    in.snapshotPending = m_bSnapshotPending || m_bDepthSnapshotPending;
    const tessarin::TickActions a = m_Clock.Tick(in, m_bMouseMoved);
    // A skipped tick leaves before EndTick and the idle test, so the timer keeps running.
    if (a.skipped) return;
    if (a.redrawNoErase) Redraw(false);
    if (a.rotateSelected) {
        auto& vs = tessarin::GetViewServices();
        C3DDatabase* db = vs.database ? vs.database() : nullptr;
        // Forward running is the negative direction: a step of 2 turns the selection by -2, or by
        // +2 in reverse.
        if (db) db->RotateSelected(g_SimReverse ? g_SimStep : -g_SimStep);
        // With no database or no objects there is nothing to turn, so the frame is requested here.
        if (!db || db->m_Objects.GetSize() == 0) Redraw(false);
    }
    if (a.redraw) Redraw(false);
    if (a.ageMessages) m_InfoDisplay.AgeMessages();
    m_Clock.EndTick();
    // The timer stops itself when idle; the idle handler calls WakeTimer, which starts it again
    // after an event creates new work.
    if (!NeedsTicks()) m_Timer.Stop();
}

// Lists the reasons to keep ticking. A feature that relies on OnTimer must have its condition
// here, or the timer stops under it and WakeTimer will not bring it back. Messages count because
// AgeMessages runs from the tick.
bool CTTView::NeedsTicks() const
{
    return m_bSimulating || m_pRecording || m_bSnapshotPending || m_bDepthSnapshotPending ||
           PlacementState() == 1 || m_bMouseMoved || m_WorkBench4.m_bSimOn ||
           m_InfoDisplay.m_Messages.GetSize() > 0;
}

void CTTView::WakeTimer()
{
    if (!m_bInitialUpdateDone || m_Timer.IsRunning() || !NeedsTicks()) return;
    // The clock hears of the restart before the first new tick reaches it.
    m_Clock.Resume();
    m_Timer.Start(10);
}

// Flips the simulation, but forceOff wins: called with true while stopped, the flag goes on and
// straight off again, so the result is off from either state.
void CTTView::ToggleSimulation(bool forceOff)
{
    m_bSimulating = !m_bSimulating;
    if (forceOff) m_bSimulating = false;
    // The ticks pass a move by: a new escapement still being turned into
    // place stays where it stands, so that it runs.
    C3DDatabase* db = m_bSimulating && PlacementState() == 6 ? Database() : nullptr;
    // db is set only when the simulation is starting during a move (state 6). Targets of other
    // types stay in the move.
    if (db && db->m_pMoveTarget && db->m_pMoveTarget->m_Type == 9) db->EndMoveObject();
    if (!m_bSimulating) {
        m_InfoDisplay.ClearHint();
        Redraw(false);
    } else {
        m_InfoDisplay.SetHint(tessarin::SimulationHint(g_SimStep, m_Clock.Period()));
    }
}

// ---- mouse and keys ----

bool CTTView::PickPoint(int x, int y, bool storeRay, GLPoint& out)
{
    // On failure out must not be used, and the shared ray keeps its last good value.
    if (!m_Camera.PickPoint(x, y, storeRay, out)) return false;
    // Publishes the ray for code that picks objects along it. Helper picks, such as the window
    // corners and pan points, pass false so that they do not replace the cursor's ray.
    if (storeRay) {
        tessarin::View().pickRayFar = g_PickRayFar;
        tessarin::View().pickRayDir = g_PickRayDir;
    }
    return true;
}

namespace {
constexpr int kHypoModule = 1, kBoxModule = 11, kCelticModule = 27, kFunctionalModule = 31;
}  // namespace

// Offers the press in a fixed order: the open module, then the camera drag chosen by the modifier
// keys, then a bench, and last the tree and the placement. A bench mode ends the chain early.
void CTTView::OnLButtonDown(int x, int y, bool ctrl, bool shift)
{
    GLPoint p;
    // Before the first frame, or with singular matrices, there is no point to use.
    if (!PickPoint(x, y, true, p)) return;
    tessarin::Tracking().pickPoint = p;
    // Starts the object drag from this point, so the first move adds just the distance travelled
    // since the press.
    if (m_DragObject >= 0) m_LastDragPoint = p;
    using tessarin::ViewMouse;
    if (OpenModuleOf({kBoxModule}) >= 0) {
        ModuleMouse(kBoxModule, ViewMouse::LButtonDown, p);
        m_bBoxDrag = true;
    }
    ModuleMouse(OpenModuleOf({kFunctionalModule, kHypoModule}), ViewMouse::LButtonDown, p);
    // Both ends start at the press, so the measured line has zero length until the mouse moves.
    if (m_bMeasuring) m_MeasureStart = m_MeasureEnd = p;
    if (m_bBoxDrag) m_BoxDragStart = m_BoxDragCurrent = p;
    ModuleMouse(OpenModuleOf({kCelticModule}), ViewMouse::LButtonDown, p);
    m_bButtonDown = true;
    // Ctrl with Shift rotates, Ctrl alone pans and Shift alone zooms. When rotation is not
    // allowed, Ctrl with Shift falls through to panning.
    if (ctrl && shift && m_bRotationAllowed) {
        m_Ball.MouseDown(CPoint(x, y));
        m_bRotating = true;
    } else if (ctrl) {
        m_bPanning = true;
        PickPoint(x, y, false, m_PanAnchor);
        m_LastMouse = CPoint(x, y);
    } else if (shift) {
        m_bZoomDrag = true;
        m_LastMouse = CPoint(x, y);
    }
    auto& vs = tessarin::GetViewServices();
    const bool threeAxis = tessarin::View3AxisMode(), fourthAxis = tessarin::View4thAxisMode();
    if (threeAxis || fourthAxis) {
        // The bench takes the click; it never reaches the tree or the placement.
        m_bPressCtrl = ctrl;
        // If both modes are on, the 3-axis bench gets the click.
        if (vs.benchMouse) vs.benchMouse(fourthAxis && !threeAxis, ViewMouse::LButtonDown, p);
        return;
    }
    const int state = PlacementState();
    // A missing service means that mouse selection is allowed. State 1 picks even when it is
    // turned off, but a module preview blocks the pick in both cases.
    const bool mouseSelection = !vs.mouseSelection || vs.mouseSelection();
    const bool modulePreview = m_ModuleViewMode == 1 || m_bModuleShown;
    if ((mouseSelection || state == 1) && !modulePreview && vs.treePickObjectAt)
        vs.treePickObjectAt();
    C3DDatabase* db = Database();
    if (!db) return;
    // State 2 sets down the pending object and state 6 ends a move. In other states the click has
    // done its work with the tree pick above.
    if (state == 2)
        db->PlacePendingObject();
    else if (state == 6)
        db->EndMoveObject();
}

// A failed pick skips the module and bench calls, but the drag flags are still cleared; otherwise
// the view would go on dragging with no button held.
void CTTView::OnLButtonUp(int x, int y)
{
    GLPoint p;
    const bool picked = PickPoint(x, y, true, p);
    using tessarin::ViewMouse;
    auto& vs = tessarin::GetViewServices();
    if (picked) {
        const bool threeAxis = tessarin::View3AxisMode();
        if ((threeAxis || tessarin::View4thAxisMode()) && vs.benchMouse)
            vs.benchMouse(!threeAxis, ViewMouse::LButtonUp, p);
        // The box module hears of a release only when its drag began with a press in this view.
        if (m_bBoxDrag) ModuleMouse(OpenModuleOf({kBoxModule}), ViewMouse::LButtonUp, p);
        ModuleMouse(OpenModuleOf({kFunctionalModule, kCelticModule}), ViewMouse::LButtonUp, p);
    }
    m_bButtonDown = m_bPanning = m_bZoomDrag = m_bRotating = m_bMeasuring = m_bBoxDrag = false;
    m_MeasureStart = GLPoint(0, 0, 0, 0);
    m_BoxDragStart = GLPoint(0, 0, 0, 0);
}

void CTTView::OnLButtonDblClk(int x, int y)
{
    GLPoint p;
    // Called for the ray it stores; the point itself is not used.
    PickPoint(x, y, true, p);
    m_Camera.m_PanX = m_Camera.m_PanY = m_Camera.m_PanZ = 0.0;
    m_Camera.m_Scale = 1.0;
    // Returns to the last preset or normal view, whereas the Z key goes to the unrotated view.
    m_Ball.m_CurrentRotation = m_SavedRotation;
    auto& vs = tessarin::GetViewServices();
    if (m_ModuleViewMode != 1 && !m_bModuleShown && vs.treeDeselectAll) vs.treeDeselectAll();
    Redraw(false);
}

void CTTView::OnMouseMove(int x, int y)
{
    GLPoint p;
    // Set before the pick, so the clock learns of the movement even when no model point can be
    // found.
    m_bMouseMoved = true;
    if (!PickPoint(x, y, true, p)) return;
    tessarin::Tracking().pickPoint = p;
    tessarin::Tracking().snapDegrees = m_SnapAngle;  // the options may have changed it
    if (m_bButtonDown && m_DragObject >= 0) {
        C3DDatabase* db = Database();
        // The index was stored earlier and the list may have become shorter since, so it is
        // checked on each move.
        if (db && m_DragObject < db->m_Objects.GetSize()) {
            // Moves by the difference from the last point, so the object keeps its offset from the
            // cursor: from (2, 0, 0) to (2.5, 1, 0) adds (0.5, 1, 0).
            GLPoint d = p - m_LastDragPoint;
            db->m_Objects[m_DragObject]->m_Position += d;
        }
        m_LastDragPoint = p;
        Redraw(false);
    }
    m_CursorPoint = p;
    GLPoint corner;
    // The visible corners move with the camera, so they are picked again here; a failed pick keeps
    // the old corner.
    if (PickPoint(0, 0, false, corner)) m_TopLeftPoint = corner;
    if (PickPoint(m_Client.cx, m_Client.cy, false, corner)) m_BottomRightPoint = corner;
    using tessarin::ViewMouse;
    ModuleMouse(OpenModuleOf({kCelticModule, kFunctionalModule}), ViewMouse::MouseMove, p);
    if (m_bMeasuring) {
        m_MeasureEnd = p;
        Redraw(false);
    }
    if (m_bBoxDrag) {
        m_BoxDragCurrent = p;
        Redraw(false);
    }
    auto& vs = tessarin::GetViewServices();
    if (tessarin::View3AxisMode() && vs.benchMouse) vs.benchMouse(false, ViewMouse::MouseMove, p);
    if (m_bPanning) {
        GLPoint anchor, q;
        // Both pixels are picked with the present camera, because the previous pan has already
        // shifted the model points. If either fails the pan stays, but m_LastMouse still advances,
        // so the next good move does not jump.
        if (PickPoint(m_LastMouse.x, m_LastMouse.y, false, anchor) && PickPoint(x, y, false, q)) {
            m_Camera.m_PanX -= q.x - anchor.x;
            m_Camera.m_PanY -= q.y - anchor.y;
            m_Camera.m_PanZ -= q.z - anchor.z;
        }
        m_LastMouse = CPoint(x, y);
        Redraw(false);
    } else if (m_bZoomDrag) {
        // Each pixel upward adds 0.01: from y 300 to y 290 the scale grows by 0.1. The step is
        // fixed, unlike the wheel's, and the clamp keeps the scale above zero.
        m_Camera.m_Scale += (m_LastMouse.y - y) * 0.01;
        m_Camera.m_Scale = std::clamp(m_Camera.m_Scale, 0.005, 1500.0);
        m_LastMouse = CPoint(x, y);
        Redraw(true);
    } else if (m_bRotating) {
        m_Ball.MouseMove(CPoint(x, y));
        Redraw(true);
    }
    // Excludes 3-axis mode, which was served above, so one move never reaches both benches.
    if (tessarin::View4thAxisMode() && !tessarin::View3AxisMode() && vs.benchMouse)
        vs.benchMouse(true, ViewMouse::MouseMove, p);
    const int state = PlacementState();
    if (state == 2) Redraw(true);  // the guides follow the cursor
    if (state == 1 && vs.treeHighlightNearest) vs.treeHighlightNearest();
}

// Pans in any mode, with no call to a module, a bench or the tree. OnMouseMove does the panning
// from m_LastMouse.
void CTTView::OnRButtonDown(int x, int y)
{
    m_bPanning = true;
    PickPoint(x, y, false, m_PanAnchor);
    m_LastMouse = CPoint(x, y);
}

void CTTView::OnRButtonUp()
{
    m_bPanning = false;
}

void CTTView::OnMButtonDown(int x, int y)
{
    if (!m_bRotationAllowed) return;
    m_Ball.MouseDown(CPoint(x, y));
    m_bRotating = true;
    Redraw(true);
}

void CTTView::OnMButtonUp(int x, int y)
{
    m_Ball.MouseUp(CPoint(x, y));
    m_bRotating = false;
    Redraw(true);
}

// Only the sign of delta counts, and each event changes the scale by a tenth of itself. One step
// in and one out do not cancel: 1.0 becomes 1.1, then 0.99. The limits are narrower than those of
// the zoom drag.
void CTTView::OnMouseWheel(int delta)
{
    if (delta < 0)
        m_Camera.m_Scale -= m_Camera.m_Scale * 0.1;
    else
        m_Camera.m_Scale += m_Camera.m_Scale * 0.1;
    m_Camera.m_Scale = std::clamp(m_Camera.m_Scale, 0.05, 1000.0);
    Redraw(true);
}

// Returns true when the view has used the key. The event binding ignores the result and passes the
// key on in either case.
bool CTTView::OnKeyDown(int key)
{
    auto& vs = tessarin::GetViewServices();
    const bool threeAxis = tessarin::View3AxisMode();
    // In a bench mode all keys go to the bench, Escape included; the EscapeView service lets the
    // bench ask for the view's part of that.
    if (threeAxis || tessarin::View4thAxisMode()) {
        if (vs.benchKey) vs.benchKey(!threeAxis, key);
        return false;
    }
    if (key == WXK_ESCAPE) {
        tessarin::AbortRequested() = true;
        // Stops a recording and returns the database to idle (placement or move cancelled).
        if (C3DDatabase* db = Database()) db->CancelVideo();
        m_bRedrawRequested = true;
        tessarin::View().mode = 0;
        Refresh(true);
        return true;
    }
    if (key == 'R' || key == 'r' || key == WXK_F3) {
        // R belongs to an edit of the properties page while one has the focus.
        if (key != WXK_F3 && vs.propertyEditHasFocus && vs.propertyEditHasFocus()) return false;
        const int type = vs.openModuleType ? vs.openModuleType() : -1;
        // Regeneration needs an open module in view mode 1 that is not yet shown; otherwise the
        // key is left unused.
        if (type < 0 || m_ModuleViewMode != 1 || m_bModuleShown) return false;
        if (vs.postModuleRegenerate) vs.postModuleRegenerate();
        ShowMessage("R hotkey used for Regen", 0);
        return true;
    }
    if (key == 'Z' || key == 'z') {
        m_Camera.m_PanX = m_Camera.m_PanY = m_Camera.m_PanZ = 0.0;
        m_Camera.m_Scale = 0.6;
        // m_SavedRotation is not touched, so a double click still returns to the last preset.
        m_Ball.m_CurrentRotation = unitquaternion();
        ShowMessage("Zoom to defaults", 0);
        m_bRedrawRequested = true;
        Refresh(false);
        return true;
    }
    return false;
}

// Only arms the tool. The next left press sets both ends of the line, moves carry the far end
// along, and the release disarms it.
void CTTView::StartMeasure()
{
    m_bMeasuring = true;
    m_MeasureStart = GLPoint(-999, -999, 0, 0);
    ShowMessage("Drag a line to measure distance.", 0);
    m_InfoDisplay.ClearHint();
}

// ---- presets ----

void CTTView::SelectPreset(tessarin::ViewPreset preset)
{
    // Choosing a preset also lets go of an object being dragged, which stays at its present
    // position.
    if (m_DragObject >= 0) {
        ShowMessage("Item locked in place.", 0);
        m_DragObject = -1;
    }
    m_ViewPreset = tessarin::PresetNumber(preset);
    // Saved as well as applied, because ResetPan and the double click go back to it. Pan and scale
    // are left as they are.
    m_SavedRotation = tessarin::PresetRotation(preset);
    m_Ball.m_CurrentRotation = m_SavedRotation;
    Redraw(false);
}

// Asks for no frame, so the caller must call Redraw when the change should show at once.
void CTTView::ResetPan()
{
    m_Camera.m_PanX = m_Camera.m_PanY = m_Camera.m_PanZ = 0.0;
    m_Camera.m_Scale = 1.0;
    m_Ball.m_CurrentRotation = m_SavedRotation;
}

void CTTView::ViewAlongNormal(double nx, double ny, double nz)
{
    unitquaternion q;
    // When no rotation can be formed from the normal, the default preset is shown instead of an
    // unusable one.
    if (!tessarin::AlongNormalRotation(nx, ny, nz, false, q)) {
        OnViewDefault();
        return;
    }
    // Becomes the view that ResetPan and a double click restore; m_ViewPreset keeps the number of
    // the last preset.
    m_SavedRotation = q;
    m_Ball.m_CurrentRotation = q;
    Redraw(false);
}

void CTTView::ViewAlongNormalY(double nx, double ny, double nz)
{
    unitquaternion q;
    tessarin::AlongNormalRotation(nx, ny, nz, true, q);
    m_SavedRotation = q;
    m_Ball.m_CurrentRotation = q;
    Redraw(false);
}
