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

namespace platform {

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
};

ViewServices& GetViewServices();

void ViewLog(const CString& line);
bool View3AxisMode();
bool View4thAxisMode();
// The lines logged while no log sink is set; taking them empties the store.
std::vector<CString> TakeViewLog();

}  // namespace platform
