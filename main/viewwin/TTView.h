#pragma once
// The main program's 3D view: owns the GL context (through the canvas base),
// draws each frame, runs the 10 ms simulation clock and turns mouse and keys
// into camera changes, picking and measuring.
#include <wx/timer.h>

#include <memory>

#include <initializer_list>

#include "main/cam/GCodePost.h"
#include "main/cam/WorkBench.h"
#include "main/cam/WorkBench4.h"
#include "main/geometry/GLPoint.h"
#include "main/mechanism/3DObject.h"
#include "main/view/BallController.h"
#include "main/view/InfoDisplay.h"
#include "main/view/ShaderProgram.h"
#include "main/view/SimulationClock.h"
#include "main/view/ViewCamera.h"
#include "main/view/ViewFrame.h"
#include "main/view/ViewGizmo.h"
#include "main/view/ViewPresets.h"
#include "main/view/ViewServices.h"
#include "platform/gl/GLCanvasBase.h"

class CTTView;
namespace tessarin {
struct VideoRecord;
}
class C3DDatabase;
extern CTTView* g_pView;

class CTTView : public platform::GLCanvasBase, public tessarin::ViewFrame {
public:
    explicit CTTView(wxWindow* parent, std::function<std::int64_t()> clock = tessarin::MonotonicMs);
    ~CTTView() override;

    // Settings, the simulation timer and the start-up messages.
    void OnInitialUpdate();

    void Redraw(bool erase = false);
    void ShowMessage(const CString& text, COLORREF colour = 0);

    // Clock.
    void OnTimer();
    void ToggleSimulation(bool forceOff);

    // Mouse and keys (client pixels).
    bool PickPoint(int x, int y, bool storeRay, GLPoint& out);
    void OnLButtonDown(int x, int y, bool ctrl, bool shift);
    void OnLButtonUp(int x, int y);
    void OnLButtonDblClk(int x, int y);
    void OnMouseMove(int x, int y);
    void OnRButtonDown(int x, int y);
    void OnRButtonUp();
    void OnMButtonDown(int x, int y);
    void OnMButtonUp(int x, int y);
    void OnMouseWheel(int delta);
    bool OnKeyDown(int key);
    void StartMeasure();
    void OnSizeChanged(int cx, int cy);

    // Presets.
    void SelectPreset(tessarin::ViewPreset preset);
    void OnViewDefault() { SelectPreset(tessarin::ViewPreset::Default); }
    void OnViewPreset0() { SelectPreset(tessarin::ViewPreset::Preset0); }
    void OnViewPreset1() { SelectPreset(tessarin::ViewPreset::Preset1); }
    void OnViewPreset2() { SelectPreset(tessarin::ViewPreset::Preset2); }
    void OnViewPreset3() { SelectPreset(tessarin::ViewPreset::Preset3); }
    void OnViewPreset3B() { SelectPreset(tessarin::ViewPreset::Preset3B); }
    void OnViewPreset4() { SelectPreset(tessarin::ViewPreset::Preset4); }
    void OnViewPreset5B() { SelectPreset(tessarin::ViewPreset::Preset5B); }
    void OnViewPreset6() { SelectPreset(tessarin::ViewPreset::Preset6); }
    void OnViewPreset7() { SelectPreset(tessarin::ViewPreset::Preset7); }
    void OnViewPreset8() { SelectPreset(tessarin::ViewPreset::Preset8); }
    void OnViewPreset9() { SelectPreset(tessarin::ViewPreset::Preset9); }
    void ResetPan();
    void ViewAlongNormal(double nx, double ny, double nz);
    void ViewAlongNormalY(double nx, double ny, double nz);

    int PlacementState() const;

    // Snapshot and recording requests of the properties dialog and the designers.
    void RequestSnapshot(const CString& jpegPath);
    void RequestDepthSnapshot(const CString& bmpPath, bool invert);
    // The "Rec" command: a movie of 301 frames at 1024 x 768; false when one runs already.
    bool StartVideoRecording(const CString& aviPath);
    // Ends a running recording (the file keeps the frames so far); true when one ran.
    bool StopVideoRecording();
    bool IsRecording() const { return m_pRecording != nullptr; }
    // The view's 10 ms timer runs only while something moves, records, fades
    // or waits for a frame; idle, the program waits for events.
    bool Ticking() const { return m_Timer.IsRunning(); }

    // The document's reset emptied both workbenches: the overlay's bench item goes with them.
    void ClearWorkbenches();
    // Summary.txt of the project into its folder; false when it could not be written.
    bool WriteSummaryReport(const CString& projectFolder);

    // The milling benches, built first: the 3-axis one, then the 4th-axis one.
    CWorkBench m_WorkBench;
    CWorkBench4 m_WorkBench4;
    // The one post processor: a loaded .pst stays in force until another replaces it.
    CGCodePost m_GCodePost;
    unitquaternion m_SavedRotation;
    // The current CNC tool's shape: the frame's tool selection fills it, the
    // workbenches draw it; its contour 0 is the cross-section from "tspin.dxf".
    C3DObject m_ToolObject;
    C3DObject& ToolObject() { return m_ToolObject; }
    CViewGizmo m_Gizmo;
    C3DObject* m_pCompass = nullptr;  // owned; null without the compass mesh
    tessarin::SimulationClock m_Clock;

    bool m_bButtonDown = false, m_bRotating = false, m_bPanning = false, m_bZoomDrag = false;
    bool m_bPressCtrl = false;  // Ctrl held at the last left press (the bench selects with it)
    // The box designer's plate drag, with its start and current model points.
    bool m_bBoxDrag = false;
    GLPoint m_BoxDragStart, m_BoxDragCurrent;
    CPoint m_LastMouse{0, 0};
    GLPoint m_PanAnchor;
    int m_DragObject = -1;
    GLPoint m_LastDragPoint;
    GLPoint m_CursorPoint;
    bool m_bRotationAllowed = true;
    int m_ViewPreset = 0;
    bool m_bMouseMoved = false;
    bool m_bRedrawRequested = false;
    bool m_bSimulating = false;
    // Output requests, served at the end of the next frame before its buffers are swapped:
    // the JPEG (m_bSnapshotPending) and the depth map (m_bDepthSnapshotPending), each under
    // its own name; the depth map comes out white on black while m_bInvertDepth is set.
    bool m_bSnapshotPending = false;
    CString m_SnapshotFileName;
    CString m_DepthFileName;
    bool m_bInvertDepth = false;
    double m_SnapAngle = 22.5;
    int m_FramesDrawn = 0;
    int m_RefusedFrames = 0;

protected:
    void OnInitGL() override;
    void OnDrawGL() override;
    void OnResizeGL(int width, int height) override;
    void OnFrameDone() override;

private:
    void BindEvents();
    // The benches' and the overlay's reach into each other and into this view.
    void InstallBenchServices();
    void RemoveBenchServices();
    void DrawCornerInsets();
    void ServeOutputRequests();
    void AppendVideoFrame();
    // Says in the view where the movie went.
    void ReportMovie();
    bool NeedsTicks() const;
    // Starts the timer again when something needs its ticks.
    void WakeTimer();
    void InstallOutputServices();
    void RemoveOutputServices();
    // The open module's type when it is one of kinds, else -1.
    int OpenModuleOf(std::initializer_list<int> kinds) const;
    void ModuleMouse(int type, tessarin::ViewMouse event, const GLPoint& p);
    C3DDatabase* Database() const;

    wxTimer m_Timer;
    std::unique_ptr<tessarin::VideoRecord> m_pRecording;
    CString m_MoviePath;
    bool m_bInitialUpdateDone = false;
};
