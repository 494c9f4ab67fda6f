#pragma once
// The older program's one 3D view: an orthographic camera fitted to the
// project box, the frame's fixed drawing order, and the mouse and keys turned
// into camera motion, picks and plate drags. What a frame shows between the
// background and the overlay comes from the document's AnimateActiveDesigner.
#include <functional>

#include "older/app/TessarinaDoc.h"
#include "older/engine/BallController.h"
#include "older/engine/GLPoint.h"
#include "older/view/ViewHost.h"
#include "platform/gl/Glew.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/Wnd.h"

#include <GL/glu.h>

// The mouse's pick ray: the world points under the mouse at window depth 1
// (far) and 0 (near), and the unit direction from far to near.
struct PickRay {
    GLPoint farPoint;
    GLPoint nearPoint;
    GLPoint direction;
};
extern PickRay g_pickRay;

// The view's background colour, red, green, blue in 0..1.
extern double g_backgroundColour[3];

// What the view asks of the plates (they live with the mechanism's shafts).
namespace tessarina {
struct ViewHooks {
    // Moves every plate by -offset; the zero offset after a drag rebuilds them.
    std::function<void(const GLPoint& offset)> movePlates;
    // The readout overlay of the selected part.
    std::function<void()> drawPartReadout;
};
ViewHooks& ViewHooksOf();
}  // namespace tessarina

constexpr UINT ID_VIEW_FRONT = 32794;
constexpr UINT ID_VIEW_BACK = 32773;
constexpr UINT ID_VIEW_LEFT = 32798;
constexpr UINT ID_VIEW_TOP = 32868;
constexpr UINT ID_VIEW_ISO = 32807;

// The frame's active view: the ribbon's view commands reach it first.
class CTessarinaView : public CWnd, public tessarina::DocumentView {
public:
    // Modifier keys held with a mouse event.
    enum { kCtrl = 1, kShift = 2 };
    // The keys the view takes while it has the focus.
    enum class Key { Up, Down, Escape, R };

    CTessarinaView();
    ~CTessarinaView() override;
    CTessarinaView(const CTessarinaView&) = delete;
    CTessarinaView& operator=(const CTessarinaView&) = delete;

    // The window it draws in (not owned); null while there is none.
    void SetHost(tessarina::ViewHost* host) { m_host = host; }
    tessarina::ViewHost* Host() const { return m_host; }

    // The window's context exists: the GL state, lights and material.
    void OnCreate();
    // The colour and hover settings, read once.
    void OnInitialUpdate();
    void OnSize(int width, int height);
    // A paint: one frame, never re-entered.
    void OnDraw();
    // The 25 ms timer: a frame while the document runs.
    void OnTimer();
    static constexpr int kTimerPeriodMs = 25;

    void OnLButtonDown(int flags, int x, int y);
    void OnLButtonUp();
    void OnLButtonDblClk(int x, int y);
    void OnRButtonDown(int x, int y);
    void OnRButtonUp();
    void OnMButtonDown(int x, int y);
    void OnMButtonUp();
    void OnMouseMove(int x, int y);
    void OnMouseWheel(int delta);
    void ZoomIn();
    void ZoomOut();
    void OnKeyDown(Key key);

    // The ribbon's commands.
    void OnToggleRotation();
    void OnViewFront();
    void OnViewBack();
    void OnViewLeft();
    void OnViewTop();
    void OnViewIso();

    virtual void InitGLState();
    virtual void SetupScene(int width, int height);
    virtual void RenderFrame();
    virtual void GetPixelFormatRequest(int* colourMode, int* depthMode, int* doubleBuffer);

    void FitViewToProject();
    // The designer previews' own projection: the scene's volume, pan and
    // zoom, no rotation; the projection matrix stays current.
    void SetViewProjection();
    // The midpoint of the near and far points under (x, y); storeRay keeps
    // them in g_pickRay.
    GLPoint UnprojectMouse(int x, int y, bool storeRay);
    void AlignViewToDirectionY(double dx, double dy, double dz);
    void AlignViewToDirectionZ(double dx, double dy, double dz);
    void ResetMainView();
    void StartMeasureLine();
    bool IsMeasureStartSet() const;
    void DrawGrid();
    void DrawOrientationGizmo();
    // Turns the camera by the angles (degrees) as the presets do.
    void TurnCamera(double degreesX, double degreesY, double degreesZ);
    // A designer tab, not the project, is in front.
    bool DesignerMode() const;
    // On the "Imaginary Gears" page a click measures the base radius of the
    // next tooth from the wheel's centre; the next click then places its tip.
    void MeasurePickRadius(const GLPoint& p);

    double m_scale = 0.6;
    double m_xRatio = 1.0, m_yRatio = 1.0;
    int m_width = 0, m_height = 0;
    bool m_rotating = false;
    bool m_awaitingPick = false;
    int m_pickMode = 0;
    double m_pickRadius = 0.0;
    GLPoint m_mouseWorld;
    GLPoint m_cornerTopLeft, m_cornerBottomRight;
    GLUquadric* m_quadric = nullptr;
    int m_glError = 0;
    double m_fitSpanX = 0, m_fitSpanY = 0;
    double m_viewCentre[2] = {0, 0};
    double m_rotCentre[3] = {0, 0, 0};
    double m_pan[3] = {0, 0, 0};
    double m_span = 0;
    bool m_panning = false, m_zooming = false;
    int m_lastMouse[2] = {0, 0};
    GLPoint m_panAnchor;
    // Identity until the first scene set-up, so an early mouse move unprojects
    // something defined.
    double m_modelview[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    double m_projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    int m_viewport[4] = {0, 0, 1, 1};
    bool m_leftDown = false;
    bool m_userZoomed = false;
    bool m_measuring = false;
    GLPoint m_measureStart, m_measureEnd;
    bool m_draggingPlates = false;
    GLUtesselator* m_tess = nullptr;
    double m_clipLeft = 0, m_clipRight = 0, m_clipBottom = 0, m_clipTop = 0;
    unitquaternion m_homeRotation;
    CBallController m_ball;
    // Frames a pending snapshot has waited.
    int m_snapshotDelay = 0;

protected:
    DECLARE_MESSAGE_MAP()

private:
    void Repaint();
    void Capture();
    void ReportGLError(GLenum error);
    void SetPresetRotation(double a, double b, double c);
    void TakeRotation(const unitquaternion& q);
    bool BallSized() const { return m_ball.m_width > 0 && m_ball.m_height > 0; }
    void ProjectionVolume();
    void ViewTransform(bool withRotation);

    tessarina::ViewHost* m_host = nullptr;
    bool m_inFrame = false;
};

// The one view; null while none exists.
extern CTessarinaView* g_pTessarinaView;

namespace tessarina {
// The view answers the document's, the placement's and the designers' hooks
// (pick mode, mouse point, front view, repaints, arcball drag, awaiting
// pick); null takes its answers back.
void ConnectView(CTessarinaView* view);
// Each distinct GL error code is shown once per run; this forgets them.
void ForgetShownGLErrors();
}  // namespace tessarina
