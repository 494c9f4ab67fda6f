#pragma once
// The two workbenches as the frame's milling commands reach them: the fields
// the ribbon reads and writes, and the operations its buttons start. The CAM
// side installs its benches; until then the frame keeps the fields itself and
// the operations do nothing.
#include <vector>

#include "main/cam/Bench3Fields.h"
#include "main/cam/Bench4Fields.h"
#include "platform/core/Types.h"

class C3DObject;

namespace tessarin {

// Operations of the two benches started from the ribbon.
enum class BenchOp {
    AddOutsidePath,
    AddInsidePath,
    AddCenterlinePath,
    Pocket,  // CWorkBench::ApplySettings
    Engrave,
    AutoPath,
    DeletePaths,
    ZoomToSelection,
    ZoomToAll,
    ZoomToEnvelope,
    Undo,
    Redo,
    ToggleSimulation,  // not forced
    TogglePause,
    TangentialPaths,
    RootingPaths,
    RootWallPaths,
    ShapedToolPaths,
    ToggleSimulation4,
    TogglePause4,
    UpdatePaths4,  // command 426
};

class WorkbenchCommands {
public:
    virtual ~WorkbenchCommands() = default;
    virtual Bench3Fields& Bench3() { return m_bench3; }
    virtual Bench4Fields& Bench4() { return m_bench4; }
    virtual void Run(BenchOp) {}
    // CWorkBench::ToggleSimulation(TRUE): the 3-axis cut simulation stopped.
    virtual void Stop3AxisSimulation() { m_bench3.simRunning = 0; }
    // CWorkBench::ShowBench(TRUE): the bench takes the view and rebuilds its
    // drawing.
    virtual void ShowBench() { m_bench3.rebuild = 1; }
    // The tool crib dialog, modal: IDOK when a tool was chosen.
    virtual INT_PTR RunToolCrib() { return IDCANCEL; }
    // The post dialogs: CPost4 for the 4th axis, CPostDialog otherwise.
    virtual void RunPost(bool /*fourth*/) {}
    // The database lost objects (deleted, renamed, cleared) or a new project
    // began: the 3-axis bench drops the items of objects that are gone.
    virtual void RemoveMissingObjects() {}
    // "Send selected To 3-Axis Workbench.": the objects become bench items in
    // that order (CWorkBench::AddObject); a single item goes to the origin when
    // the options say so. Until the bench takes objects nothing is added.
    virtual void SendToBench(const std::vector<C3DObject*>& /*objects*/) {}

private:
    Bench3Fields m_bench3;
    Bench4Fields m_bench4;
};

WorkbenchCommands& Benches();
// Installs the benches; null restores the frame's own fields. Returns the
// previous one.
WorkbenchCommands* SetWorkbenchCommands(WorkbenchCommands* benches);

}  // namespace tessarin
