/*
 * Passes the document's questions and requests to the view and frame through the callbacks in one
 * shared PlumoServices. An empty entry is no error: a request is skipped or handled locally, and a
 * question gets a fixed default, so document code runs without a view. Curve settings, overlay
 * text, draw state and the trimmer have local storage here for that case. The Document functions
 * read g_pPlumoDoc instead and allow for it being null. The work folder and the save dialog are
 * set up here too.
 */
#include "companion/document/PlumoServices.h"

#include <cmath>

#include "companion/document/CadGroup.h"
#include "companion/document/PhotoImage.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/Trimmer.h"
#include "companion/document/ViewDrawState.h"
#include "platform/core/Paths.h"
#include "platform/core/SettingsStore.h"
#include "platform/ui/FileDialog.h"

CPlumoDoc* g_pPlumoDoc = nullptr;
// OnCut sets this to 1 while it removes more than 10 contours, so 11 raise it and 10 do not, and
// puts it back to 0 afterwards.
BYTE g_bBulkEdit = 0;
// Holds the default location until InitPlumoWorkFolder applies the stored setting. The undo and
// clipboard files lie in TempData below it.
CString g_PlumoWorkFolder = platform::JoinPath(platform::DefaultDataFolder(), "Zarn");

// Built on the first call, so entries can be filled even while other globals are still being
// initialised.
PlumoServices& GetPlumoServices()
{
    static PlumoServices services;
    return services;
}

double ViewTransparency()
{
    auto f = GetPlumoServices().Transparency;
    return f ? f() : 0.0;
}

void SetViewTransparency(double fraction)
{
    if (auto f = GetPlumoServices().SetTransparency) f(fraction);
}

namespace {
// Stands in for the view's settings, so a value set without a view is returned by the next read.
// The getter and setter entries have to be filled together, or a set would go to one place and the
// read come from another.
CurveSettings& SeamCurveSettings()
{
    static CurveSettings settings;
    return settings;
}
}  // namespace

CurveSettings ViewCurveSettings()
{
    auto f = GetPlumoServices().CurveConversion;
    return f ? f() : SeamCurveSettings();
}

void SetViewCurveSettings(const CurveSettings& settings)
{
    if (auto f = GetPlumoServices().SetCurveConversion)
        f(settings);
    else
        SeamCurveSettings() = settings;
}

bool ViewArcsinOffsets()
{
    auto f = GetPlumoServices().ArcsinOffsets;
    return f ? f() : true;
}

VCadGroup* ViewAnchorGroup()
{
    auto f = GetPlumoServices().GetAnchorGroup;
    return f ? f() : nullptr;
}

void UpdateViewSelectionBox()
{
    if (auto f = GetPlumoServices().UpdateSelectionBox) f();
}

// False means either no callback or no pivot; without a callback, pivot is left untouched.
bool ViewSelectionPivot(GLPoint& pivot)
{
    auto f = GetPlumoServices().SelectionPivot;
    return f && f(pivot);
}

void PlaceViewSelectionPivot(const GLPoint& pivot)
{
    if (auto f = GetPlumoServices().PlaceSelectionPivot) f(pivot);
}

VCadObject* ViewPickedElement()
{
    auto f = GetPlumoServices().PickedElement;
    return f ? f() : nullptr;
}

// The default of 1.0 counts one drawing unit per pixel, which keeps sizes scaled by it from
// collapsing to zero.
double ViewUnitsPerPixel()
{
    auto f = GetPlumoServices().UnitsPerPixel;
    return f ? f() : 1.0;
}

GLUquadric* ViewQuadric()
{
    auto f = GetPlumoServices().Quadric;
    return f ? f() : nullptr;
}

VCadContour* ViewAnchorContour()
{
    auto f = GetPlumoServices().GetAnchorContour;
    return f ? f() : nullptr;
}

void SetViewAnchorContour(VCadContour* contour)
{
    if (auto f = GetPlumoServices().SetAnchorContour) f(contour);
}

void SetViewAnchorGroup(VCadGroup* group)
{
    if (auto f = GetPlumoServices().SetAnchorGroup) f(group);
}

int SetFrameProgress(int position, int range)
{
    auto f = GetPlumoServices().SetProgress;
    return f ? f(position, range) : 0;
}

void StepFrameProgress()
{
    if (auto f = GetPlumoServices().StepProgress) f();
}

// Points into the document itself, so the result is valid only as long as that document lives.
CDrawing* DocumentDrawing()
{
    return g_pPlumoDoc ? &g_pPlumoDoc->m_Drawing : nullptr;
}

void ShowViewMessage(const CString& text)
{
    if (auto f = GetPlumoServices().ShowMessage) f(text);
}

namespace {
// Kept here as well as sent to the view, so ViewOverlayText answers without a callback.
CString& OverlayText()
{
    static CString text;
    return text;
}
}  // namespace

void SetViewOverlayText(const CString& text)
{
    // Stored before the callback runs, so a callback that asks for the overlay text already gets
    // the new one.
    OverlayText() = text;
    if (auto f = GetPlumoServices().SetOverlayText) f(text);
}

void ClearViewOverlay()
{
    OverlayText().Empty();
    if (auto f = GetPlumoServices().ClearOverlay) f();
}

CString ViewOverlayText()
{
    return OverlayText();
}

int DocumentCurrentLayer()
{
    const CDrawing* d = DocumentDrawing();
    return d ? d->m_CurrentLayer : 0;
}

bool ViewAutoBezier()
{
    auto f = GetPlumoServices().AutoBezier;
    return f ? f() : true;
}

bool ViewDragging()
{
    auto f = GetPlumoServices().Dragging;
    return f ? f() : false;
}

bool ViewCtrlDown()
{
    auto f = GetPlumoServices().CtrlDown;
    return f ? f() : false;
}

bool ViewLeftShiftDown()
{
    auto f = GetPlumoServices().LeftShiftDown;
    return f ? f() : false;
}

bool ViewRightShiftDown()
{
    auto f = GetPlumoServices().RightShiftDown;
    return f ? f() : false;
}

void ClearViewToolStep()
{
    if (auto f = GetPlumoServices().ClearToolStep) f();
}

void InvalidateView()
{
    if (auto f = GetPlumoServices().InvalidateOnce) f();
}

// The document handles the group when there is one; without it the group updates its own frame,
// and a null group is ignored.
void UpdateDocumentGroupFrame(VCadGroup* group)
{
    if (g_pPlumoDoc) {
        g_pPlumoDoc->UpdateGroupFrame(group);
    } else if (group) {
        group->UpdateGroupFrame();
    }
}

// The callback's answer wins over the document's own mode; 0, the value ClearToolMode sets, is
// returned when there is neither.
int DocumentToolMode()
{
    if (auto f = GetPlumoServices().ToolMode) return f();
    return g_pPlumoDoc ? g_pPlumoDoc->m_ToolMode : 0;
}

// Without a callback the default follows the unit setting: 1.0 in metric, 0.1 otherwise.
double ViewFilletRadius()
{
    auto f = GetPlumoServices().FilletRadius;
    return f ? f() : (g_bPlumoMetric ? 1.0 : 0.1);
}

bool ViewSelectionBoxShown()
{
    auto f = GetPlumoServices().SelectionBoxShown;
    return f ? f() : false;
}

void ResetDocumentToolPoints()
{
    if (g_pPlumoDoc) g_pPlumoDoc->m_pToolObject->ResetPoints();
}

void ClearDocumentToolMode()
{
    if (g_pPlumoDoc) g_pPlumoDoc->ClearToolMode();
}

int DocumentStoredLayer()
{
    return g_pPlumoDoc ? g_pPlumoDoc->m_StoredLayer : 0;
}

GLPoint ViewCursorPosition()
{
    auto f = GetPlumoServices().CursorPosition;
    return f ? f() : GLPoint();
}

// A filled entry must return a real object, as its pointer is dereferenced unchecked. The fallback
// is one static object, so changes made to it last between calls.
ViewDrawState& ViewDrawingState()
{
    if (auto f = GetPlumoServices().DrawState) return *f();
    static ViewDrawState idle;
    return idle;
}

void DrawViewSelectionBox()
{
    if (auto f = GetPlumoServices().DrawSelectionBox) f();
}

// The callback goes first because it may set textureName, from which shown is then taken. Without
// a callback, shown follows the name the photo already has.
void UpdatePhotoTexture(CPhotoImage* photo, int bytesPerPixel, bool contextCurrent)
{
    if (auto f = GetPlumoServices().UpdateTexture) f(photo, bytesPerPixel, contextCurrent);
    // A photo shows under the drawing once it has a texture, read from a file too.
    if (photo) photo->shown = photo->textureName != 0;
}

void ReleaseViewTexture(unsigned int name)
{
    if (auto f = GetPlumoServices().ReleaseTexture) f(name);
}

// TakeLoaded calls this before it changes the drawing. With no callback, the records of whichever
// trimmer ViewTrimmer returns are cleared.
void ClearViewTrimRecords()
{
    if (auto f = GetPlumoServices().ClearTrimRecords)
        f();
    else
        ViewTrimmer().ClearRecords();
}

CTrimmer& ViewTrimmer()
{
    // Unlike the draw state, a null result is allowed here and leads to the local trimmer.
    if (auto f = GetPlumoServices().Trimmer)
        if (CTrimmer* t = f()) return *t;
    static CTrimmer trimmer;
    return trimmer;
}

// Asks for a redraw even when no progress callback is set.
void SetViewProgress(double fraction)
{
    if (auto f = GetPlumoServices().SetProgressFraction) f(fraction);
    InvalidateView();
}

void RefreshFrameTitle()
{
    if (auto f = GetPlumoServices().RefreshTitle) f();
}

void ShowToolPane()
{
    if (auto f = GetPlumoServices().ShowToolPane) f();
}

void RemoveMenuItem(UINT id)
{
    if (auto f = GetPlumoServices().RemoveMenuItem) f(id);
}

void AddToRecentFiles(const CString& path)
{
    if (auto f = GetPlumoServices().AddToRecentFiles) f(path);
}

void SetViewToolStep()
{
    if (auto f = GetPlumoServices().SetToolStep) f();
}

CWnd* ViewWindow()
{
    auto f = GetPlumoServices().EditingView;
    return f ? f() : nullptr;
}

void FitViewTo(const GLBounds& box)
{
    const bool bounded = std::isfinite(box.Width()) && std::isfinite(box.Height()) &&
                         box.Width() >= 0.0 && box.Height() >= 0.0;
    if (!bounded) return;
    if (auto f = GetPlumoServices().FitView) f(box);
}

void FitViewToPreview()
{
    if (CDrawing* d = DocumentDrawing()) FitViewTo(d->GetPreviewBox());
}

// Suggests the title with the extension added, so "Plan" becomes "Plan.zarn". An empty result
// means the user cancelled, and callers must not save then.
CString ChooseSavePath(const CString& title)
{
    CFileDialog dlg(FALSE, "zarn", title + ".zarn", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    "Zarn Files (*.zarn)|*.zarn||");
    // Drawings live in the data folder, whatever folder the program started in.
    const CString folder = g_PlumoWorkFolder;
    // The dialog structure holds just a pointer, so folder has to stay alive until DoModal
    // returns.
    dlg.m_ofn.lpstrInitialDir = folder;
    if (dlg.DoModal() != IDOK) return CString();
    return dlg.GetPathName();
}

// Replaces the default work folder with Zarn inside the stored data folder and creates it. A
// setting stored as empty counts like a missing one, which keeps the path from losing its base.
void InitPlumoWorkFolder()
{
    const CString data = platform::SettingsStore::ForKey("Tessarin-Mentri")
                             .GetString("Setup", "DataFolder", platform::DefaultDataFolder());
    g_PlumoWorkFolder =
        platform::JoinPath(data.IsEmpty() ? platform::DefaultDataFolder() : data, "Zarn");
    platform::CreateFolders(g_PlumoWorkFolder);
}
