#pragma once
// What the drawing model takes from the companion's view and main frame.
// Each entry is filled by the window that owns the value; left empty it gives
// the view's start-up value, so the model runs on its own in tests and tools.
#include <vector>

#include "companion/kernel/GLPoint.h"
#include "platform/core/String.h"
#include "platform/core/Types.h"

class GLBounds;
class VCadContour;
class VCadGroup;
class CPlumoDoc;
class CDrawing;
struct GLUquadric;
class VCadObject;
class CPhotoImage;
class CTrimmer;
class CWnd;
struct ViewDrawState;

struct CurveSettings {
    BYTE allowArcs = 1;
    BYTE allowBeziers = 1;
    double allowArcTol = 0.05;
    double polyArcTolerance = 0.001;
};

struct PlumoServices {
    // CPlumoView: transparency fraction (0 to 1), the "Options" curve settings,
    // drawing units per screen pixel, the quadric for disks, the anchor contour.
    double (*Transparency)() = nullptr;
    // The palette's "Transparency %" slider, set from a fraction.
    void (*SetTransparency)(double fraction) = nullptr;
    CurveSettings (*CurveConversion)() = nullptr;
    double (*UnitsPerPixel)() = nullptr;
    GLUquadric* (*Quadric)() = nullptr;
    VCadContour* (*GetAnchorContour)() = nullptr;
    void (*SetAnchorContour)(VCadContour* contour) = nullptr;
    // The view's primary group, cleared with the selection.
    void (*SetAnchorGroup)(VCadGroup* group) = nullptr;
    // CPlumoView::ShowMessage: a timed line in the view.
    void (*ShowMessage)(const CString& text) = nullptr;
    // CGLOverlay::SetText and CGLOverlay::Clear of the view's overlay.
    void (*SetOverlayText)(const CString& text) = nullptr;
    void (*ClearOverlay)() = nullptr;
    // CMainFrame::SetProgress and StepProgress of the companion's frame.
    int (*SetProgress)(int position, int range) = nullptr;
    void (*StepProgress)() = nullptr;
    // CPlumoView: the "AutoBezier" option, the drag-in-progress flag, the Ctrl
    // key, clearing the tool-step flag and one repaint request.
    bool (*AutoBezier)() = nullptr;
    bool (*Dragging)() = nullptr;
    bool (*CtrlDown)() = nullptr;
    // The Trim tool tells the two Shift keys apart.
    bool (*LeftShiftDown)() = nullptr;
    bool (*RightShiftDown)() = nullptr;
    void (*ClearToolStep)() = nullptr;
    void (*InvalidateOnce)() = nullptr;
    // CPlumoDoc's tool mode (0 idle, 13 the fillet tool), CPlumoView's fillet
    // radius and whether its selection box is shown.
    int (*ToolMode)() = nullptr;
    double (*FilletRadius)() = nullptr;
    bool (*SelectionBoxShown)() = nullptr;
    // CPlumoView's cursor position in drawing units.
    GLPoint (*CursorPosition)() = nullptr;
    // CPlumoView's state for the drawing pass, and CSelectionBox::Draw.
    ViewDrawState* (*DrawState)() = nullptr;
    void (*DrawSelectionBox)() = nullptr;
    // CPlumoView's "ArcsinOffsets" option: polygon results fitted with curves
    // (on) or made of straight lines (off). Its current group, and the
    // element last picked (null when the picked flag is clear).
    bool (*ArcsinOffsets)() = nullptr;
    VCadGroup* (*GetAnchorGroup)() = nullptr;
    VCadObject* (*PickedElement)() = nullptr;
    // The selection box's centre dot, when the view's tool-step flag is set
    // and the dot is placed.
    bool (*SelectionPivot)(GLPoint& pivot) = nullptr;
    // The centre dot moved to the point and marked placed, the box updated
    // around the selection keeping that centre.
    void (*PlaceSelectionPivot)(const GLPoint& pivot) = nullptr;
    // CSelectionBox::Update of the view, after a command that left a new selection.
    void (*UpdateSelectionBox)() = nullptr;
    // Writes the view's curve-conversion options back.
    void (*SetCurveConversion)(const CurveSettings& settings) = nullptr;
    // The solid extruder (CExtruder::Extrude), supplied by its library.
    void (*Extrude)(VCadGroup* group, double thickness, bool closedOnly) = nullptr;
    // CPhotoImage::UpdateTexture of the photo pipeline: the texture from the
    // photo's pixels, making the view's context current unless it already is.
    void (*UpdateTexture)(CPhotoImage* photo, int bytesPerPixel, bool contextCurrent) = nullptr;
    // Deletes a texture in the view's context (a destroyed photo's).
    void (*ReleaseTexture)(unsigned int name) = nullptr;
    // CTrimmer::ClearRecords of the view's trim object: pending cuts name
    // elements that a load replaces.
    void (*ClearTrimRecords)() = nullptr;
    // CPlumoView's trim object.
    CTrimmer* (*Trimmer)() = nullptr;
    // CPlumoView's progressFraction: above 0 the canvas shows the progress
    // dial (1 at the start of a long read, falling to 0 at its end).
    void (*SetProgressFraction)(double fraction) = nullptr;
    // CMainFrame: the title shown, the tool pane, an item taken out of the
    // menu being shown. CPlumoApp::AddToRecentFileList. CPlumoView's tool-step flag.
    void (*RefreshTitle)() = nullptr;
    void (*ShowToolPane)() = nullptr;
    void (*RemoveMenuItem)(UINT id) = nullptr;
    void (*AddToRecentFiles)(const CString& path) = nullptr;
    void (*SetToolStep)() = nullptr;
    // CPlumoView as a window: the parent of the generator dialogs.
    CWnd* (*EditingView)() = nullptr;
    // CPlumoView zoomed and panned so the box shows whole in the part of the
    // canvas that no window of the program covers (a live dialog beside it).
    void (*FitView)(const GLBounds& box) = nullptr;
};

PlumoServices& GetPlumoServices();

double ViewTransparency();
void SetViewTransparency(double fraction);
// Without a view the seam keeps the options itself, so a command that
// changes them for its duration still sees its own change.
CurveSettings ViewCurveSettings();
void SetViewCurveSettings(const CurveSettings& settings);
bool ViewArcsinOffsets();
VCadGroup* ViewAnchorGroup();
VCadObject* ViewPickedElement();
void UpdateViewSelectionBox();
bool ViewSelectionPivot(GLPoint& pivot);
void PlaceViewSelectionPivot(const GLPoint& pivot);
double ViewUnitsPerPixel();
GLUquadric* ViewQuadric();
VCadContour* ViewAnchorContour();
void SetViewAnchorContour(VCadContour* contour);
void SetViewAnchorGroup(VCadGroup* group);
int SetFrameProgress(int position, int range);
void StepFrameProgress();
void ShowViewMessage(const CString& text);
// The overlay's fixed line; without a view the seam keeps the last text.
void SetViewOverlayText(const CString& text);
void ClearViewOverlay();
CString ViewOverlayText();
bool ViewAutoBezier();
bool ViewDragging();
bool ViewCtrlDown();
bool ViewLeftShiftDown();
bool ViewRightShiftDown();
void ClearViewToolStep();
void InvalidateView();
int DocumentToolMode();
double ViewFilletRadius();
bool ViewSelectionBoxShown();
GLPoint ViewCursorPosition();
// The view's drawing-pass state; without a view, one of start-up values.
ViewDrawState& ViewDrawingState();
void DrawViewSelectionBox();
void UpdatePhotoTexture(CPhotoImage* photo, int bytesPerPixel, bool contextCurrent);
void ReleaseViewTexture(unsigned int name);
void ClearViewTrimRecords();
// The view's trim object; without a view, one this seam holds.
CTrimmer& ViewTrimmer();
// The view's progress dial, with one repaint request.
void SetViewProgress(double fraction);
void RefreshFrameTitle();
void ShowToolPane();
void RemoveMenuItem(UINT id);
void AddToRecentFiles(const CString& path);
void SetViewToolStep();
CWnd* ViewWindow();
// The view fitted to the box; an empty or unbounded box leaves it as it is.
void FitViewTo(const GLBounds& box);
// The view fitted to the drawing's preview lines, after a generator's first preview.
void FitViewToPreview();
// A path for File > Save As, empty when the user cancelled.
CString ChooseSavePath(const CString& title);
// At program start, before the document: "Zarn" in the suite's data folder
// (the main program's "DataFolder" setting, else ~/TessarinData), created.
void InitPlumoWorkFolder();

// The companion's one document; null until it exists.
extern CPlumoDoc* g_pPlumoDoc;
// While 1, elements and contours are neither filed in nor taken out of the
// drawing's indexes one by one; bulk operations rebuild them once afterwards.
extern BYTE g_bBulkEdit;

// The document's drawing, null without a document.
CDrawing* DocumentDrawing();
// The document's element under construction loses its points: the next
// tool click starts a new chain.
void ResetDocumentToolPoints();
// CPlumoDoc::ClearToolMode: the drawing tools are left.
void ClearDocumentToolMode();
// The document's stored layer value; 0 without a document.
int DocumentStoredLayer();
// The companion's work folder: TempData and the diagnostic files go there.
// Created when first written to.
extern CString g_PlumoWorkFolder;
// The drawing's current layer for new elements; 0 without a document.
int DocumentCurrentLayer();
// CPlumoDoc::UpdateGroupFrame: re-centres a group's mesh on the origin.
void UpdateDocumentGroupFrame(VCadGroup* group);
