#pragma once
// What the 3D view and its overlay take from the main frame, the module pane and
// the font layer. The frame and the view fill these; left empty, log lines are
// collected for tests and everything else does nothing.
#include <functional>
#include <vector>

#include "platform/core/String.h"
#include "platform/core/Types.h"

class C3DObject;
class C3DDatabase;
class CTool;
class CWorkBench;
class CWorkBench4;
class GLPoint;

namespace tessarin {

struct FunctionalLiveValues;
class SummaryLineSink;

// The view's mouse events that other subsystems take a picked point from.
enum class ViewMouse { LButtonDown, LButtonUp, MouseMove };

struct ViewServices {
    // CModulePane::Log: one line appended as data, never as a format.
    std::function<void(const CString& line)> log;
    // CMainFrame::ShowProgress.
    std::function<void(int pos, int range)> showProgress;
    // m_b3AxisMode / m_b4thAxisMode of the main frame.
    std::function<bool()> is3AxisMode;
    std::function<bool()> is4thAxisMode;
    // CFileLoader::LoadCompass: the compass mesh, owned by the caller; null when missing.
    std::function<C3DObject*()> loadCompass;
    // Bitmap text of the overlay: pixel length and drawing at a raster position.
    std::function<int(int fontType, const CString& text)> bitmapLength;
    std::function<void(int fontType, double x, double y, const CString& text)> drawBitmapText;
    // The view's client size in pixels and its placement state (0 none, 1 pick, 2 place, 6 move).
    std::function<CSize()> clientSize;
    std::function<int()> placementState;
    // The document's mechanism database (placement read-outs); null without a document.
    std::function<C3DDatabase*()> database;
    // Reads "tspin.dxf" of the base folder into the tool object's contours; false when it fails.
    std::function<bool()> loadToolShape;
    // The ribbon's X, Y and Z edits (320, 321, 322), written after every frame.
    std::function<void(const CString& x, const CString& y, const CString& z)> showCursorPoint;
    // TextOut on the print device context.
    std::function<void(int x, int y, const CString& text)> printText;

    // Module pane: the open module's type (-1 when none), its mouse hooks with
    // the picked model point (called only for the types that have them), and
    // WM_COMMAND 1025 (regenerate) posted to its window.
    std::function<int()> openModuleType;
    std::function<void(int moduleType, ViewMouse event, const GLPoint& p)> moduleMouse;
    std::function<void()> postModuleRegenerate;
    // The view's module-view mode (1 while the palette has the focus) and
    // module-shown flag, filled by the view.
    std::function<int()> moduleViewMode;
    std::function<bool()> moduleShown;
    // The functional designer's live analysis while it is open; null otherwise.
    std::function<const FunctionalLiveValues*()> functionalLive;
    // Properties dialog: an edit box of it has the keyboard focus.
    std::function<bool()> propertyEditHasFocus;
    // Project pane: the "Mouse Selection On/Off" switch (on when unset).
    std::function<bool()> mouseSelection;
    // Project tree: pick the object nearest the pick ray, highlight the one a
    // click would pick, drop the selection.
    std::function<void()> treePickObjectAt;
    std::function<void()> treeHighlightNearest;
    std::function<void()> treeDeselectAll;
    // Workbenches (fourth = the 4th-axis bench): mouse with the picked point,
    // keys (Escape cancels the bench's action, Delete removes items).
    std::function<void(bool fourth, ViewMouse event, const GLPoint& p)> benchMouse;
    std::function<void(bool fourth, int key)> benchKey;
    // A frame's scene in the milling modes (the bench, its items and toolpaths)
    // and the 3-axis bench's step after the frame.
    std::function<void(bool fourth)> drawWorkbench;
    std::function<void()> workbenchEndOfFrame;
    // Module pane: the open module's preview, drawn instead of the mechanism
    // while the view shows it; the properties dialog's angle read-out.
    std::function<void()> drawModulePreview;
    // The boxes the projection is fitted to instead of the document's: the open
    // module's while the view shows its preview, the bench's in a milling mode.
    std::function<void(GLPoint& min, GLPoint& max)> moduleBox;
    std::function<void(bool fourth, GLPoint& min, GLPoint& max)> benchBox;
    std::function<void()> refreshPropertyAngle;
    std::function<void()> loadWorkbenchSettings;
    // Main frame: its current CNC tool (null without a frame); the view's zoom
    // mode of the 3-axis bench (1 CNC table area, 2 selected object, else all).
    std::function<const CTool*()> currentTool;
    std::function<int()> zoomMode;
    // The view's two workbenches, which the milling read-outs show; null without a view.
    std::function<CWorkBench*()> workBench3;
    std::function<CWorkBench4*()> workBench4;
    // CMainFrame::FindMatchingTool: the tool-table index of a path's tool, -1 when none.
    std::function<int(int toolNumber, int toolType, double taper, double diameter)>
        findMatchingTool;
    // The type code of the view's tool object (3 a slitting saw).
    std::function<int()> toolObjectType;
    // Start-up: the tip of the first initial update and the undo folder's clean-up.
    std::function<void()> showStartupTip;
    std::function<void()> clearUndoFiles;
};

// Set by Escape in the view; long operations poll it and clear it when they start.
bool& AbortRequested();

ViewServices& GetViewServices();

void ViewLog(const CString& line);
bool View3AxisMode();
bool View4thAxisMode();
// The lines logged while no log sink is set; taking them empties the store.
std::vector<CString> TakeViewLog();

}  // namespace tessarin
