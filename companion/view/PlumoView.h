#pragma once
// The companion's editing view: the document's drawing in an orthographic
// 2-D projection fitted to the project box, zoomed about the cursor, panned,
// turned with the arcball and reset; one paint for any number of repaint
// requests; GL errors reported once, after the paint; the editing options
// read at start-up; the three timers (the five-minute recovery copy, the
// overlay's ageing); the overlay, the progress dial and the orientation
// inset. The window it is shown in is a ViewHost, so all of it runs in
// tests over an off-screen context.
#include <csignal>
#include <memory>
#include <vector>

#include "companion/document/AngleGauge.h"
#include "companion/document/Intersector.h"
#include "companion/document/RefNode.h"
#include "companion/document/Trimmer.h"
#include "companion/document/ViewDrawState.h"
#include "companion/kernel/BallController.h"
#include "companion/kernel/GLBounds.h"
#include "companion/kernel/GLPoint.h"
#include "companion/view/DimensionTips.h"
#include "companion/view/GLOverlay.h"
#include "companion/view/SelectionBox.h"
#include "companion/view/TextureTable.h"
#include "companion/view/ViewGizmo.h"
#include "companion/view/ViewHost.h"
#include "platform/core/String.h"
#include "platform/core/Types.h"

struct GLUquadric;
class VCadContour;
class VCadGroup;
class VCadObject;

// The number and name of the last rendering step started; the crash report
// shows the number.
extern volatile std::sig_atomic_t g_PlumoTraceCode;
extern CString g_PlumoTraceText;

// The standard-view commands.
constexpr UINT ID_VIEW_TOP = 310;
constexpr UINT ID_VIEW_BOTTOM = 311;
constexpr UINT ID_VIEW_SIDE = 312;
constexpr UINT ID_VIEW_FRONT = 314;
constexpr UINT ID_VIEW_OBLIQUE = 317;
// The view's Ctrl+right-click menu and its command.
constexpr UINT IDR_VIEW_NODE_MENU = 370;
constexpr UINT ID_ADD_NODE = 32834;

class CPlumoView {
public:
    // Sets g_pPlumoView and fills the view's entries of the document's seam.
    explicit CPlumoView(zarn::ViewHost* host);
    ~CPlumoView();
    CPlumoView(const CPlumoView&) = delete;
    CPlumoView& operator=(const CPlumoView&) = delete;

    // Window life: after the context exists (textures), before it goes.
    void OnCreate();
    void OnDestroy();
    // Reads the options, starts the timers, offers a recovery copy left by a
    // crash, else asks for the project, and says so in the overlay.
    void OnInitialUpdate();

    // The projection for the current client size and project box, and the
    // clear; a zero-sized client leaves everything as it was.
    void OnSize(int type, int cx, int cy);
    // One frame: the projection, the drawing, the insets and the overlay.
    void OnDraw();
    void DocDraw();
    void InvalidateOnce(bool erase = true);
    void OnTimer(int id);

    // The drawing point under a client point (midway between the near and
    // far planes); with storeRay the ray is kept for 3-D picking.
    void ScreenToDrawing(GLPoint& result, int x, int y, bool storeRay);
    void ShowStatusMessage(const CString& text, COLORREF colour = 0);

    // Zoom and pan showing the box whole, with a margin, in the part of the
    // canvas left uncovered; once now and again at the next paint, when a
    // dialog opened meanwhile stands where it will stay. The turn is kept.
    void FitView(const GLBounds& box);
    // Commands 310, 311, 312, 314 and 317.
    void OnStandardView(UINT id);
    static unitquaternion StandardRotation(UINT id, int* viewId = nullptr);

    // Navigation; flags are MK_CONTROL, MK_SHIFT and the buttons held.
    void OnMouseWheel(int delta, int x, int y);
    void OnLButtonDown(UINT flags, int x, int y);
    void OnLButtonUp(UINT flags, int x, int y);
    void OnLButtonDblClk(UINT flags, int x, int y);
    void OnRButtonDown(UINT flags, int x, int y);
    void OnRButtonUp(UINT flags, int x, int y);
    void OnMButtonDown(UINT flags, int x, int y);
    void OnMButtonUp(UINT flags, int x, int y);
    void OnMouseMove(UINT flags, int x, int y);
    // While the document imports a DXF file the mouse edits nothing.
    static bool ImportBusy();

    // Esc leaves the tool and Space ends the curve being drawn (both keep a
    // started curve); Delete deletes the selection; the arrows and page keys
    // nudge the selection box; other keys go to the dimension tips.
    void OnKeyDown(UINT vk);
    // The select tool's part of a left press: true when the selection box
    // took it (or refused it and went). And of the release.
    bool EditPress(int x, int y);
    void EditRelease(int x, int y);
    // A started curve of more than one point is kept; the tool's points go,
    // and with leaveTool the tool too.
    void CancelTool(bool leaveTool);
    // True when anything was deleted; nothing selected takes no snapshot.
    bool DeleteSelection();
    // The arrows move the shown selection box by 2 pixels, the page keys turn it.
    bool NudgeSelection(UINT vk);
    void AnchorSelection(VCadContour* contour, VCadGroup* group);
    // Node editing of a selected ungrouped contour: the press on one of its
    // nodes, each move (Ctrl splits or joins where the node goes), and the
    // end, where the contour is joined to a touching open one or filed again.
    // A right click: with Ctrl on a point of an element the "Add Node" menu,
    // else the radial context menu.
    void ContextClick(int x, int y);
    static std::vector<zarn::RadialMenuItem> RadialMenuItems(bool undo, bool redo);
    // Command 32834: a node put in the element at the picked point.
    void OnAddNode();
    // The overlays around the drawing. A ruler tick: where, its class (0 to
    // 3: longer ticks and grid lines) and whether it lies below zero.
    struct RulerTick {
        double at;
        int cls;
        bool negative;
    };
    static int RulerTickClass(int n, bool metric);
    static double RulerTickLength(int cls, bool metric);
    static std::vector<RulerTick> RulerTicks(double low, double high, bool metric);
    // The project box grown to take in the origin.
    static GLBounds ProjectArea(const GLBounds& project);
    void DrawProjectArea();
    void DrawOriginMarker();
    void DrawRubberBand();
    // The tool icons in the top-right corner, in pixels with y up from the
    // bottom edge: a texture of the icon table and where it goes.
    struct IconRect {
        double x0, y0, x1, y1;
    };
    struct ToolIcon {
        int texture;
        IconRect rect;
    };
    // Slot a of the top row (48 pixels square) and of the row below it
    // (32 high; the two slots at the right 32 wide, the others 48).
    static IconRect IconSlot(int a, double right, double top);
    static IconRect LowerIconSlot(int a, double right, double top);
    // The icons a tool mode shows, the held modifiers and node editing in them.
    static std::vector<ToolIcon> ToolIcons(int mode, bool ctrl, bool leftShift, bool rightShift,
                                           bool nodeEditing, double right, double top);
    void DrawToolIcons();
    void DrawIcon(int texture, const IconRect& r);
    // A Ctrl or Shift key went down or up: true (and a repaint asked for)
    // when the held modifiers differ from those the last frame's icons showed.
    bool ModifiersChanged();
    bool StartNodeDrag();
    void DragPickedNode(const GLPoint& p);
    void FinishNodeDrag();
    // The fillet tool: whether the corner at the picked line's nearer end
    // takes an arc of filletRadius (the two lines kept in filletFirst and
    // filletSecond), and the arc put in; false when nothing changed.
    bool PickFilletCorner(const GLPoint& p);
    bool MakeFillet();

    // Picking and snapping of the cursor point: the raw drawing point under
    // the cursor, snapped to a node, a point on an element, an intersection,
    // a tangent point or the grid, or placed by typed dimensions (last is the
    // last press point). Refreshes pickedNode and nodePicked.
    GLPoint ResolveCursorPoint(const GLPoint& raw, const GLPoint& last);
    // The smallest distance to an element near p; the element is picked
    // (type 7, its nearest point) within the pick radius.
    double PickNearestElement(const GLPoint& p);
    // The same over the candidates of an index query; empty entries and
    // elements without points are passed over.
    double PickNearestAmong(const std::vector<ElementHit>& candidates, const GLPoint& p,
                            double radius);
    // The distance to the nearest node (999999 for none); picked within 10 pixels.
    double SnapToNearestNode(const GLPoint& p);
    bool IntersectionSnap();
    bool TangentSnap();
    // Each coordinate moved towards zero to a multiple of the grid step,
    // while a tool is active and a grid step is chosen.
    void SnapToGrid(GLPoint& p) const;
    // The cursor for the picked node.
    void UpdateCursor();
    // The measurements of the element under construction into the tips,
    // placed beside the mouse at the client point.
    void DrawToolReadouts(CPoint mouse);
    // Tip 0: a length; tip 1: an angle in degrees and its supplement.
    void ShowDistanceReadout(double distance);
    void ShowAngleReadout(double angle);
    // What a segment's angle is read from in incremental mode: the curve
    // itself, or the element a line goes on from; null for none.
    const VCadObject* ReadoutReference(const VCadObject* tool) const;
    // A left press with a drawing tool: the snapped or typed point to the
    // document's tool.
    void ToolPress(int x, int y);
    // The client point where a drawing point is shown.
    CPoint DrawingToClient(const GLPoint& p) const;
    // The document's tool mode, 0 without a document.
    int ToolMode() const;

    // Cursor shapes besides the ten cursors (0 to 9).
    static constexpr int kArrowCursor = -1;
    static constexpr int kCrossCursor = -2;
    // The system's cursors over the selection box's grips.
    static constexpr int kSizeNWSECursor = -3;
    static constexpr int kSizeNSCursor = -4;
    static constexpr int kSizeNESWCursor = -5;
    static constexpr int kSizeWECursor = -6;
    static constexpr int kSizeAllCursor = -7;
    static constexpr int kHandCursor = -8;

    // Menu setters: the field and its stored key.
    void SetTipMode(int mode);
    void SetSnapMode(int index);
    // The options of "Settings" into the fields (defaults for missing or
    // unreadable values).
    void ReadSettings();

    // The crash note of the last run, checked before the handler of this run
    // is installed: the note's path in the work folder, and whether the last
    // run left one.
    static CString CrashNotePath();
    static bool LastRunCrashed();
    static void InstallCrashReport();
    static void EndCrashReport();
    static bool s_bLastRunCrashed;
    static const char* const kRecoveryQuestion;

    zarn::ViewHost* Host() const { return m_pHost; }
    GLUquadric* quadric = nullptr;
    double transparency = 0.0;
    int glError = 0;
    bool paintPending = false;
    bool inPaint = false;
    bool scaleChanged = false;
    double lastUnitsPerPixel = 0.0;

    int clientWidth = 0, clientHeight = 0;
    int viewportWidth = 0, viewportHeight = 0;
    double aspectX = 1.0, aspectY = 1.0;
    double windowCentre[2] = {0.0, 0.0};
    GLPoint viewTarget;
    GLPoint pan;
    double zoom = 1.0;
    GLBounds fitBox;
    bool fitPending = false;
    double depthRange = 5000.0;
    double orthoLeft = 0.0, orthoRight = 0.0, orthoBottom = 0.0, orthoTop = 0.0;
    double unitsPerPixelX = 1.0, unitsPerPixelY = 1.0;
    double modelview[16] = {};
    double projection[16] = {};
    int viewport[4] = {};

    CBallController ball;
    unitquaternion standardRotation;
    int standardViewId = 5;

    bool panActive = false;
    bool zoomDragActive = false;
    bool zoomDragging = false;
    bool arcballActive = false;
    bool arcballAllowed = true;
    CPoint dragStartClient;
    GLPoint panStartPoint;
    GLPoint panAtPress;
    GLPoint rightPressPoint;
    unsigned long lastClickTick = 0;
    CPoint lastMouseClient;
    GLPoint cursorPoint;
    bool ctrlDown = false;
    bool shiftDown = false;
    // The modifiers the last frame's tool icons showed.
    bool paintedCtrl = false;
    bool paintedLeftShift = false;
    bool paintedRightShift = false;
    // The angle a drawing tool's read-out measures, drawn as a gauge.
    CAngleGauge angleGauge;

    double progressFraction = 0.0;

    // Options of "Settings".
    int tipMode = 1;
    int gridSnapIndex = 0;
    bool showGrid = false;
    bool nodeEditing = false;
    bool autoJoinBeziers = true;
    bool bezierConvert = false;
    bool snapToIntersections = true;
    bool arcsInOffsets = true;
    double angleSnap = 5.0;
    double allowArcTolerance = 0.05;
    bool polyArc = true;
    double polyPercent = 50.0;
    bool allowArcs = true;
    bool allowBeziers = true;
    double polyArcTolerance = 0.001;
    double SnapsMM[5] = {0.0, 0.1, 0.25, 0.5, 1.0};
    double SnapsIN[5] = {0.0, 0.01, 0.1, 0.25, 0.5};
    bool rubberBand = false;
    bool hideReferencePoints = false;
    bool toolStep = false;
    bool selectionBoxActive = false;
    bool showReferenceDatabase = false;

    // Picking (cursor resolution) and the press that starts a segment.
    RefNode pickedNode;
    bool nodePicked = false;
    // A contour's node is being dragged (node editing).
    bool nodeDragging = false;
    bool nodeDragMoved = false;
    bool skipNodeDrag = false;
    GLPoint hoverPoint;
    bool intersectionSnapped = false;
    bool tangentSnapped = false;
    GLPoint pressPoint;
    CPoint pressClient;
    int currentCursor = kArrowCursor;
    CDimensionTips dimensionTips;

    ViewDrawState drawState;
    CSelectionBox selectionBox{this};
    // The select tool: a press in empty space draws a rubber band; a press
    // on a grip drags the box.
    bool rubberBandActive = false;
    bool boxDragActive = false;
    // What the selection commands start from: the first group and contour
    // selected, the last contour deselected.
    VCadGroup* firstSelectedGroup = nullptr;
    bool firstGroupSelected = false;
    VCadContour* firstSelectedContour = nullptr;
    bool firstContourSelected = false;
    VCadContour* lastDeselectedContour = nullptr;
    VCadContour* lastPickedContour = nullptr;
    double filletRadius = 1.0;
    VCadObject* filletFirst = nullptr;
    VCadObject* filletSecond = nullptr;
    CTrimmer trimmer;
    CGLOverlay overlay;
    CViewGizmo gizmo;
    CTextureTable textures;

    // The ray of the last ScreenToDrawing that stored one.
    static GLPoint s_RayFar, s_RayNear, s_RayDirection;

    // "Create Depth Image of STL": asks for the JPEG's path and frames the
    // meshes (or the ungrouped rectangle drawn round them); the next frame
    // renders them from above and saves the depth buffer as grey levels.
    void CreateDepthImage(const std::vector<VCadGroup*>& meshes);
    // Renders and saves the pending picture; false when none was pending.
    bool RenderDepthImage();
    // The grey levels of a depth buffer (rows bottom-up) as a top-down picture:
    // nearer is lighter; one value everywhere gives black.
    static std::vector<BYTE> DepthToGrey(const std::vector<float>& depth, int width, int height);
    bool depthImagePending = false;
    CString depthImagePath;
    GLPoint depthImageMin, depthImageMax;

private:
    void InstallServices();
    void RemoveServices();
    // Applies the projection and the view transform to the current context.
    void SetUpProjection();
    void ApplyFit();
    void CaptureMatrices();
    void ReportGlError();
    void Autosave();
    bool OfferRecovery();
    CGLOverlay::Frame OverlayFrame() const;

    zarn::ViewHost* m_pHost;
    int m_prevGlError = 0;
    // The autosave: the stream of the last copy written, and whether the
    // failure since the last good copy has been shown.
    std::vector<BYTE> m_lastAutosave;
    bool m_bAutosaved = false;
    bool m_bAutosaveFailureShown = false;
};

extern CPlumoView* g_pPlumoView;
