#pragma once
// What the properties page asks of the document, the 3D view, the main frame,
// the project tree, the decoration generator and the 4th-axis workbench. Those
// sit above the panes, so the frame fills these in; left empty, each call does
// nothing (and a question answers "no"), so the page runs headless in tests.
#include <functional>
#include <vector>

#include "platform/core/String.h"

class C3DDatabase;
class C3DObject;

namespace tessarin {

struct PropsServices {
    // Document: its database, the undo snapshots, the simulation reset and
    // the project's folder (created when missing; empty when there is none).
    std::function<C3DDatabase*()> database;
    std::function<void()> saveUndoSnapshot;
    std::function<void()> undo;
    std::function<void()> redo;
    std::function<void()> resetSimulation;
    std::function<CString()> projectFolder;

    // 3D view.
    std::function<void(const CString& text)> showMessage;
    std::function<void(bool erase)> redraw;
    std::function<void()> startMeasure;
    std::function<void(bool forceOff)> toggleSimulation;
    // The timed overlay messages go and the hint line is emptied.
    std::function<void()> clearOverlay;
    std::function<void(const CString& text)> setHint;
    std::function<bool()> get3dGrid;
    std::function<void(bool on)> set3dGrid;
    std::function<bool()> shadersAvailable;
    std::function<void()> clearOutputModuleFlag;
    // The next frame is saved there as JPEG.
    std::function<void(const CString& path)> requestSnapshot;
    // Starts a recording into the file (the simulation runs while it does);
    // false when one runs already or it cannot start.
    std::function<bool(const CString& path, bool chooseCodec)> startVideoRecording;
    std::function<bool()> isRecording;
    std::function<void()> resetFrameCounters;
    // Summary.txt into the project folder; false when it could not be written.
    std::function<bool(const CString& folder)> writeSummaryReport;
    // The view's plane-motion object (-1 none); kept here until the view has one.
    int planeMotionObject = -1;

    // Main frame.
    std::function<void(int pos, int range)> showProgress;
    std::function<void()> enter4thAxisMode;
    // Copies the frame's current decoration settings into the object's block.
    std::function<void(C3DObject& obj)> copyDecorationSettings;
    // Set once the program is closing.
    std::function<bool()> closing;

    // Decoration generator: the shaft-hole polygon of the object's shaft type
    // into its hole outline, and the decoration of its outline.
    std::function<void(C3DObject& obj)> makeShaftHole;
    std::function<void(C3DObject& obj)> decorateObject;

    // Project tree: refill (0 = the stored sort), repaint, and its
    // "Send selected To 3-Axis Workbench.".
    std::function<void(int sortType)> fillTree;
    std::function<void()> invalidateTree;
    std::function<void()> sendToWorkbench;
    // 4th-axis workbench: the object becomes its item.
    std::function<void(C3DObject& obj)> sendTo4thAxis;

    // Starts a program with its arguments (never a shell); the process id or -1.
    std::function<int(const CString& program, const std::vector<CString>& args)> launch;
};

PropsServices& GetPropsServices();

}  // namespace tessarin
