#pragma once
// What the project document asks of the main frame, the 3D view, the panes,
// the workbenches and the exchange modules. Each later subsystem installs its
// part; until then the default does nothing, so the document runs headless.
#include "platform/core/String.h"

class CPolylineList;
class CWorkBench;

namespace tessarin {

class DocumentServices {
public:
    virtual ~DocumentServices() = default;

    // Main frame.
    virtual bool InMillingMode() { return false; }
    virtual void ReturnToDesign() {}
    // The spoke combo box: the selected index, the text of an item, reselecting.
    virtual int SelectedSpoke() { return 0; }
    virtual CString SpokeName(int /*index*/) { return CString(); }
    virtual void SelectSpoke(int /*index*/) {}
    virtual void ShowToolsTab() {}
    virtual void ShowProjectTab() {}
    // CMainFrame::ShowProgress: (0, n) starts at n steps, (i, -1) advances,
    // (0, 0) resets.
    virtual void ShowProgress(int /*pos*/, int /*range*/) {}
    // The title bar shows the document's title again.
    virtual void RefreshTitle() {}

    // Workbenches (both) and the tool table.
    // Without a view: the document's own bench.
    virtual void ClearWorkbenches();
    virtual void LoadToolTable() {}
    virtual void RemoveMissingBenchObjects() {}
    // The 3-axis bench the project stores; without a view one of the document's own.
    virtual CWorkBench& Workbench();

    // 3D view.
    virtual void ClearInfoDisplay() {}
    // CTTView::ToggleSimulation: 1 forces it off, 0 toggles.
    virtual void ToggleSimulation(int /*forceOff*/) {}
    // Clears the view's simulation-on flag directly (Save does).
    virtual void StopSimulationFlag() {}
    virtual void StartMeasure() {}
    virtual void ShowMessage(const CString& /*text*/, COLORREF /*colour*/) {}
    virtual void Redraw() {}

    // Panes.
    virtual void FillTree(int /*sortType*/) {}
    virtual void ShowPropertiesTab(bool /*module*/) {}
    // C3dPropDlg::EnableUndoRedo of the properties pane.
    virtual void EnableUndoRedo(bool /*undo*/, bool /*redo*/) {}
    // Command 1028 to the open module while the palette has the focus (design
    // mode 1) and no output module has the view; false when nothing was posted.
    virtual bool PostModuleReset() { return false; }

    // Exchange: the DXF reader appending the drawing's polylines to the list.
    virtual bool ReadDxfPolylines(const CString& /*path*/, CPolylineList& /*into*/)
    {
        return false;
    }
};

DocumentServices& DocServices();
// Installs a service; null restores the default. Returns the previous one.
DocumentServices* SetDocumentServices(DocumentServices* services);

}  // namespace tessarin
