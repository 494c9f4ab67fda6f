// What the frame answers for the document, the view, the mechanism model, the
// mesh builders, the file loader, the CAM code, the train calculator and the
// modules of the module pane while it exists.
#include <memory>

#include "main/app/AppGlobals.h"
#include "main/app/DocumentServices.h"
#include "main/app/FileLoader.h"
#include "main/app/FrameSettings.h"
#include "main/app/TessarinMentriDoc.h"
#include "main/cam/BenchItem.h"
#include "main/cam/CamServices.h"
#include "main/cam/ToolLibrary.h"
#include "main/controls/CherryTree.h"
#include "main/exchange/DXFImportAdapter.h"
#include "main/frame/CamBenches.h"
#include "main/frame/MainFrame.h"
#include "main/gears/Decorate.h"
#include "main/gears/DecorateServices.h"
#include "main/geometry/ClipperBridge.h"
#include "main/mechanism/DatabaseServices.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/ModuleHost.h"
#include "main/mechanism/MotionRules.h"
#include "main/mechanism/PlacementServices.h"
#include "main/panes/PropsServices.h"
#include "main/traincalc/TrainCalc.h"
#include "main/view/MeshServices.h"
#include "main/view/ViewServices.h"
#include "main/viewwin/ReliefLighting.h"
#include "main/viewwin/TTView.h"
#include "platform/core/Numbers.h"

namespace {

// Looked up afresh on each call instead of being captured, so a callback that outlives the frame
// gets whatever g_pMainFrame holds at that moment, and callers must test the result for null.
CMainFrame* Frame()
{
    return g_pMainFrame;
}

// Goes through the frame, so no frame means no document. The frame may also exist while Document()
// returns null, hence the second test in Database() and the other callers.
CTessarinMentriDoc* Doc()
{
    return g_pMainFrame ? g_pMainFrame->Document() : nullptr;
}

C3DDatabase* Database()
{
    CTessarinMentriDoc* d = Doc();
    // The database is a member of the document, so this pointer is good only as long as the
    // document and should be fetched again rather than stored.
    return d ? &d->m_Database : nullptr;
}

void Log(const CString& line)
{
    // Without a module pane the line is dropped, not queued.
    if (g_pModulePane) g_pModulePane->LogLine(line);
}

void Progress(int pos, int range)
{
    if (CMainFrame* f = Frame()) f->ShowProgress(pos, range);
}

// Each override resolves its target at call time. When the target is absent, actions do nothing
// and queries give false, 0 or an empty string, except that the two workbench methods fall back to
// the base class.
class FrameDocServices : public tessarin::DocumentServices {
public:
    void RemoveMissingBenchObjects() override { tessarin::Benches().RemoveMissingObjects(); }
    CWorkBench& Workbench() override
    {
        // A reference has to be returned even without a view, so the base class supplies the bench
        // in that case.
        return g_pView ? g_pView->m_WorkBench : DocumentServices::Workbench();
    }
    void ClearWorkbenches() override
    {
        if (!g_pView) return DocumentServices::ClearWorkbenches();
        // Both benches are emptied whichever milling mode is active. On each one the simulation
        // toggle comes before Clear, so it runs while the bench still has its contents.
        g_pView->m_WorkBench.ToggleSimulation(true);
        g_pView->m_WorkBench.Clear();
        g_pView->m_WorkBench4.ToggleSimulation(true);
        g_pView->m_WorkBench4.Clear();
    }
    void LoadToolTable() override { CToolLibrary::LoadToolTable(); }
    bool InMillingMode() override
    {
        CMainFrame* f = Frame();
        // Either mode counts: with m_b3AxisMode off and m_b4thAxisMode on, the answer is still
        // true.
        return f && (f->m_b3AxisMode || f->m_b4thAxisMode);
    }
    void ReturnToDesign() override
    {
        if (CMainFrame* f = Frame()) f->ReturnToDesign();
    }
    int SelectedSpoke() override
    {
        CMainFrame* f = Frame();
        // 0 is returned for a missing frame or selector as well as for a selector at index 0, so a
        // caller cannot tell these cases apart.
        return f && f->m_pSpokeType ? f->m_pSpokeType->GetCurSel() : 0;
    }
    CString SpokeName(int index) override
    {
        CMainFrame* f = Frame();
        return f && f->m_pSpokeType ? f->m_pSpokeType->GetItem(index) : CString();
    }
    void SelectSpoke(int index) override
    {
        // Both the frame and its selector have to exist; the selector pointer is tested on its own
        // because a frame may have none.
        if (CMainFrame* f = Frame(); f && f->m_pSpokeType) f->m_pSpokeType->SelectItem(index);
    }
    void ShowToolsTab() override
    {
        if (CMainFrame* f = Frame()) f->ShowToolsTab(0);
    }
    void ShowProjectTab() override
    {
        if (CMainFrame* f = Frame()) f->ShowProjectTab(0);
    }
    void ShowProgress(int pos, int range) override { Progress(pos, range); }
    void RefreshTitle() override
    {
        if (CMainFrame* f = Frame()) f->RefreshTitle();
    }
    void ClearInfoDisplay() override
    {
        if (g_pView) g_pView->m_InfoDisplay.Clear();
    }
    void ToggleSimulation(int forceOff) override
    {
        // The interface passes an int and the view takes a bool, so every non-zero value, 2 or -1
        // included, becomes true.
        if (g_pView) g_pView->ToggleSimulation(forceOff != 0);
    }
    void StopSimulationFlag() override
    {
        // Writes the flag directly and bypasses ToggleSimulation, so nothing else that a toggle
        // does happens here.
        if (g_pView) g_pView->m_bSimulating = false;
    }
    void StartMeasure() override
    {
        if (g_pView) g_pView->StartMeasure();
    }
    void ShowMessage(const CString& text, COLORREF colour) override
    {
        if (g_pView) g_pView->ShowMessage(text, colour);
    }
    void Redraw() override
    {
        if (g_pView) g_pView->Redraw();
    }
    void FillTree(int sortType) override
    {
        if (g_pProjectPane) g_pProjectPane->FillTree(sortType);
    }
    void ShowPropertiesTab(bool module) override
    {
        if (g_pModulePane) g_pModulePane->ShowPropertiesTab(module);
    }
    // The reset reaches a module only while the palette shows its preview.
    bool PostModuleReset() override
    {
        auto& host = tessarin::Host();
        // Without a view DesignMode() gives 0 through FrameModuleHost, so the reset is refused
        // then too.
        if (host.DesignMode() != 1 || host.OutputModuleShown() || !g_pModulePane) return false;
        // True means the command was queued for the module's window, not that the reset has
        // already run.
        return g_pModulePane->PostCommand(1028);
    }
    void EnableUndoRedo(bool undo, bool redo) override
    {
        if (g_pModulePane) g_pModulePane->m_wndProps.EnableUndoRedo(undo, redo);
    }
    bool ReadDxfPolylines(const CString& path, CPolylineList& into) override
    {
        return tessarin::ReadDxfPolylines(path, into);
    }
};

// Serves the database in the same late-bound way as FrameDocServices: targets are looked up per
// call, and a missing one turns the call into a no-op or false.
class FrameDbServices : public tessarin::DatabaseServices {
public:
    void RemoveMissingObjects() override { tessarin::Benches().RemoveMissingObjects(); }
    void FillTree(int sortType) override
    {
        if (g_pProjectPane) g_pProjectPane->FillTree(sortType);
    }
    // The pane sets g_pModulePane in its constructor, before it has a window, so the pointer alone
    // does not prove that the pane can be used.
    bool ModulePaneExists() override { return g_pModulePane && g_pModulePane->IsWindow(); }
    void PostModuleCommand(int command) override
    {
        if (g_pModulePane) g_pModulePane->PostCommand(static_cast<UINT>(command));
    }
    // Asks the installed module host rather than the view, so the answer follows whichever host is
    // in place.
    bool OutputModuleShown() override { return tessarin::Host().OutputModuleShown(); }
    void CloseOutputModule() override
    {
        if (g_pModulePane) g_pModulePane->CloseOutputModule();
    }
    void BuildExtrusion(C3DObject& obj) override
    {
        if (CMainFrame* f = Frame()) f->m_MeshBuilder.BuildExtrusion(&obj, false);
    }
    void SetModifiedFlag() override
    {
        if (CTessarinMentriDoc* d = Doc()) d->SetModifiedFlag();
    }
    void ClearCurrentObject() override
    {
        // m_pPropObject is a reference to the properties page's own m_pObject, so this assignment
        // clears the page's pointer itself. It deletes nothing; the object stays with its owner.
        if (g_pModulePane) g_pModulePane->m_pPropObject = nullptr;
    }
    void ClearInfoDisplay() override
    {
        if (g_pView) g_pView->m_InfoDisplay.Clear();
    }
    // The view must exist and report GL as ready. Callers can test this before
    // MakeViewContextCurrent, which gives no sign when it did nothing.
    bool ViewReady() override { return g_pView && g_pView->GLReady(); }
    void MakeViewContextCurrent() override
    {
        if (g_pView) g_pView->MakeCurrent();
    }
};

// What every module of the module pane asks of the document, the frame, the
// view and the pane.
class FrameModuleHost : public tessarin::ModuleHost {
public:
    // The leading :: is needed: inside the class a plain Database() would name this method and
    // recurse without end.
    C3DDatabase* Database() override { return ::Database(); }
    void SaveUndoSnapshot() override
    {
        if (CTessarinMentriDoc* d = Doc()) d->SaveUndoSnapshot();
    }
    CString ProjectFolder() override
    {
        CTessarinMentriDoc* d = Doc();
        return d ? d->GetProjectFolder() : CString();
    }
    bool WriteSummaryReport() override
    {
        CTessarinMentriDoc* d = Doc();
        // Evaluated left to right: without a document or a view nothing is written and the result
        // is false. The folder comes from the document here, while the properties page passes its
        // own.
        return d && g_pView && g_pView->m_InfoDisplay.WriteSummaryReport(d->GetProjectFolder());
    }
    bool FrameClosing() override { return g_bClosing; }
    void ResetSimulation() override
    {
        if (CTessarinMentriDoc* d = Doc()) d->OnResetSimulation();
    }
    void ShowToolsTab() override
    {
        if (CMainFrame* f = Frame()) f->ShowToolsTab(0);
    }
    void ShowProjectTab() override
    {
        if (CMainFrame* f = Frame()) f->ShowProjectTab(0);
    }
    void ShowProgress(int pos, int range) override { Progress(pos, range); }
    void SetFrameShaftDiameter(double diameter) override
    {
        CMainFrame* f = Frame();
        if (!f) return;
        // The member is set even when the edit box does not exist, and it keeps the full double
        // while the box gets text formatted with 4.
        f->m_ShaftDiam = diameter;
        if (f->m_pShaftDia) f->m_pShaftDia->SetEditText(platform::FormatFixed(diameter, 4));
    }
    void ClearFrameSpokes() override
    {
        // Only the enable flag is cleared; the selector keeps its current entry, so SelectedSpoke
        // still reports it.
        if (CMainFrame* f = Frame()) f->m_bSpokeEnable = false;
    }
    // Without a view the mode reads as 0, which fails the test for mode 1 in PostModuleReset.
    int DesignMode() override { return g_pView ? g_pView->m_ModuleViewMode : 0; }
    void SetDesignMode(int mode) override
    {
        if (g_pView) g_pView->m_ModuleViewMode = mode;
    }
    bool OutputModuleShown() override { return g_pView && g_pView->m_bModuleShown; }
    void SetOutputModuleShown(bool shown) override
    {
        if (g_pView) g_pView->m_bModuleShown = shown;
    }
    // The default is the reverse of the other queries: without a view rotation counts as allowed,
    // since nothing has forbidden it.
    bool RotationAllowed() override { return !g_pView || g_pView->m_bRotationAllowed; }
    void SetRotationAllowed(bool allowed) override
    {
        if (g_pView) g_pView->m_bRotationAllowed = allowed;
    }
    bool SimulationRunning() override { return g_pView && g_pView->m_bSimulating; }
    void SetSimulationRunning(bool running) override
    {
        if (g_pView) g_pView->m_bSimulating = running;
    }
    bool BoxDrag(GLPoint& start, GLPoint& current) override
    {
        // When no box is being dragged, start and current are left untouched, so a caller may read
        // them only after a true result.
        if (!g_pView || !g_pView->m_bBoxDrag) return false;
        start = g_pView->m_BoxDragStart;
        current = g_pView->m_BoxDragCurrent;
        return true;
    }
    void ClearInfoDisplay() override
    {
        if (g_pView) g_pView->m_InfoDisplay.Clear();
    }
    void SetHint(const CString& text) override
    {
        if (g_pView) g_pView->m_InfoDisplay.SetHint(text);
    }
    void ClearHint() override
    {
        if (g_pView) g_pView->m_InfoDisplay.ClearHint();
    }
    void SetInfoObjects(C3DObject* primary, C3DObject* secondary) override
    {
        if (!g_pView) return;
        // Both slots are written on every call, so the previous pair never survives in part.
        g_pView->m_InfoDisplay.SetInfoObject(primary);
        g_pView->m_InfoDisplay.SetInfoObject2(secondary);
    }
    void DefaultView() override
    {
        if (g_pView) g_pView->OnViewDefault();
    }
    void ViewPreset1() override
    {
        if (g_pView) g_pView->OnViewPreset1();
    }
    void ViewPreset3() override
    {
        if (g_pView) g_pView->OnViewPreset3();
    }
    void Redraw(bool erase) override
    {
        if (g_pView) g_pView->Redraw(erase);
    }
    void RepaintNow() override
    {
        if (g_pView) g_pView->DrawNow();
    }
    void DrawGrid() override
    {
        // The module pane calls this from DrawModulePreview for the types whose table row asks for
        // a grid, before the preview itself is drawn.
        if (g_pView) g_pView->DrawGuideLine();
    }
    void RequestDepthSnapshot(const CString& path, bool invert) override
    {
        if (g_pView) g_pView->RequestDepthSnapshot(path, invert);
    }
    bool DepthSnapshotPending() override { return g_pView && g_pView->m_bDepthSnapshotPending; }
    void ShowPropertiesTab(bool module) override
    {
        if (g_pModulePane) g_pModulePane->ShowPropertiesTab(module);
    }
    void SetModuleBox(const GLPoint& mn, const GLPoint& mx) override
    {
        // Writes into the open module's record, where the pane's moduleBox hook reads it back for
        // the view. OpenModule publishes the record before it creates the dialog, so a module can
        // set its box while it is still being built. With no module open the box is dropped.
        if (ModuleRecord* r = g_pModulePane ? g_pModulePane->OpenModuleRecord() : nullptr) {
            r->m_BoxMin = mn;
            r->m_BoxMax = mx;
        }
    }
};

// The properties page's reach into the document, the view, the frame, the
// project tree and the decoration generator.
void InstallPropsServices(CDecorate& decorator)
{
    // Fills a shared table in place. Two entries keep a reference to decorator, so it must outlive
    // them; RemoveServices empties the table before it destroys the decorator.
    auto& p = tessarin::GetPropsServices();
    p.database = Database;
    p.saveUndoSnapshot = [] {
        if (CTessarinMentriDoc* d = Doc()) d->SaveUndoSnapshot();
    };
    p.undo = [] {
        if (CTessarinMentriDoc* d = Doc()) d->Undo();
    };
    p.redo = [] {
        if (CTessarinMentriDoc* d = Doc()) d->Redo();
    };
    p.resetSimulation = [] {
        if (CTessarinMentriDoc* d = Doc()) d->OnResetSimulation();
    };
    p.projectFolder = [] {
        CTessarinMentriDoc* d = Doc();
        return d ? d->GetProjectFolder() : CString();
    };
    p.showMessage = [](const CString& text) {
        // The page supplies no colour, so 0 goes in the place where FrameDocServices passes the
        // caller's COLORREF.
        if (g_pView) g_pView->ShowMessage(text, 0);
    };
    p.redraw = [](bool erase) {
        if (g_pView) g_pView->Redraw(erase);
    };
    p.startMeasure = [] {
        if (g_pView) g_pView->StartMeasure();
    };
    p.toggleSimulation = [](bool forceOff) {
        if (g_pView) g_pView->ToggleSimulation(forceOff);
    };
    p.clearOverlay = [] {
        if (!g_pView) return;
        // Removes the messages and the hint one by one instead of calling Clear on the info
        // display, which other services use for a full reset.
        g_pView->m_InfoDisplay.m_Messages.RemoveAll();
        g_pView->m_InfoDisplay.ClearHint();
    };
    p.setHint = [](const CString& text) {
        if (g_pView) g_pView->m_InfoDisplay.SetHint(text);
    };
    p.get3dGrid = [] { return g_pView && g_pView->m_b3dGrid; };
    p.set3dGrid = [](bool on) {
        if (g_pView) g_pView->m_b3dGrid = on;
    };
    p.shadersAvailable = [] { return g_pView && g_pView->m_bShadersActive; };
    p.clearOutputModuleFlag = [] {
        // Lowers the flag only; the module itself stays open until the pane's CloseOutputModule.
        if (g_pView) g_pView->m_bModuleShown = false;
    };
    p.requestSnapshot = [](const CString& path) {
        if (g_pView) g_pView->RequestSnapshot(path);
    };
    // The view's writer has no codec to choose: it always writes MJPEG.
    p.startVideoRecording = [](const CString& path, bool) {
        return g_pView && g_pView->StartVideoRecording(path);
    };
    p.isRecording = [] { return g_pView && g_pView->IsRecording(); };
    p.writeSummaryReport = [](const CString& folder) {
        return g_pView && g_pView->WriteSummaryReport(folder);
    };
    p.showProgress = Progress;
    p.sendTo4thAxis = [](C3DObject& obj) {
        // Sends the object without changing the frame's mode; switching over is a separate call,
        // enter4thAxisMode.
        if (g_pView) g_pView->m_WorkBench4.SendObject(obj);
    };
    p.enter4thAxisMode = [] {
        if (CMainFrame* f = Frame()) f->Enter4thAxisMode();
    };
    p.copyDecorationSettings = [](C3DObject& obj) {
        tessarin::SetObjectDecoration(obj, tessarin::CurrentDecorationSettings());
    };
    p.closing = [] { return g_bClosing; };
    p.makeShaftHole = [&decorator](C3DObject& obj) {
        // The object has to be set first, because MakeShaftHole receives only the shaft shape.
        // m_pObject keeps pointing at obj after the call.
        decorator.m_pObject = &obj;
        decorator.MakeShaftHole(obj.m_ShaftShape);
    };
    p.decorateObject = [&decorator](C3DObject& obj) { decorator.DecorateObject(&obj); };
    p.fillTree = [](int sortType) {
        if (g_pProjectPane) g_pProjectPane->FillTree(sortType);
    };
    p.invalidateTree = [] {
        if (g_pProjectPane) g_pProjectPane->Invalidate(TRUE);
    };
    p.sendToWorkbench = [] {
        if (g_pProjectPane) g_pProjectPane->OnSendToWorkbench();
    };
}

// What placing an object asks of the project tree; the view's video recording
// stays reachable, since the view leaves a service installed before it in place.
class FramePlacement : public tessarin::PlacementServices {
public:
    void DeselectTree() override
    {
        if (g_pProjectPane) g_pProjectPane->m_wndFileView.DeselectAll();
    }
    // False also covers the case without a view, where there is no recording to stop.
    bool StopVideoRecording() override { return g_pView && g_pView->StopVideoRecording(); }
};

// Holds the service objects and, beside them, what was registered before. The setters receive raw
// addresses of these members, so the struct is allocated once on the heap and must not move or die
// while it is registered.
struct Installed {
    FrameDocServices doc;
    FramePlacement placement;
    tessarin::PlacementServices* oldPlacement = nullptr;
    FrameDbServices db;
    FrameModuleHost host;
    tessarin::ModuleHost* oldHost = nullptr;
    CDecorate decorator;
    tessarin::DocumentServices* oldDoc = nullptr;
    tessarin::DatabaseServices* oldDb = nullptr;
    tessarin::TrainProgressFn oldTrain = nullptr;
    tessarin::LightingWindowFactory oldLighting;
};
// Besides owning the services it marks that some frame has installed them, which InstallServices
// tests.
std::unique_ptr<Installed> g_installed;

}  // namespace

// One frame at a time answers; a second one (tests) leaves the first one's in place.
void CMainFrame::InstallServices()
{
    // m_bServices stops a second call on the same frame, g_installed a call from another one. Only
    // the frame that gets past this line has m_bServices set, and that is how RemoveServices knows
    // whose job the undoing is.
    if (m_bServices || g_installed) return;
    m_bServices = true;
    g_installed = std::make_unique<Installed>();
    // Each of these setters returns the value it replaces. It is kept so that RemoveServices can
    // put it back.
    g_installed->oldDoc = tessarin::SetDocumentServices(&g_installed->doc);
    g_installed->oldDb = tessarin::SetDatabaseServices(&g_installed->db);
    g_installed->oldHost = tessarin::SetModuleHost(&g_installed->host);
    g_installed->oldPlacement = tessarin::SetPlacementServices(&g_installed->placement);
    g_installed->oldTrain = tessarin::SetTrainCalcProgress(&Progress);
    // The address is handed over, not the value, so a later change of g_bMetric is seen without
    // another call.
    tessarin::SetBridgeMetricFlag(&g_bMetric);
    tessarin::MechSettings().Load();

    GetMechanismServices().DrawObjects = [] {
        if (CTessarinMentriDoc* d = Doc()) d->m_Database.DrawObjects();
    };
    tessarin::RuleServices().StopSimulation = [] {
        // True is the forced-off argument, so the call does not start a simulation that was at
        // rest.
        if (g_pView) g_pView->ToggleSimulation(true);
    };
    CCherryTree::SetViewRedraw([] {
        if (g_pView) g_pView->Redraw(true);
    });
    // The decorator lives inside g_installed, so the references captured here stay good after this
    // method returns.
    InstallPropsServices(g_installed->decorator);
    auto& vs = tessarin::GetViewServices();
    vs.log = Log;
    vs.propertyEditHasFocus = [] { return g_bPropsEditHasFocus; };
    // MouseSelection is static, so unlike the tree entries below this one needs no test for a
    // pane.
    vs.mouseSelection = [] { return CProjectPane::MouseSelection(); };
    vs.treePickObjectAt = [] {
        if (g_pProjectPane) g_pProjectPane->m_wndFileView.PickObjectAt();
    };
    vs.treeHighlightNearest = [] {
        if (g_pProjectPane) g_pProjectPane->m_wndFileView.HighlightNearestObject();
    };
    vs.treeDeselectAll = [] {
        if (g_pProjectPane) g_pProjectPane->m_wndFileView.DeselectAll();
    };
    vs.refreshPropertyAngle = [] {
        if (g_pModulePane) g_pModulePane->m_wndProps.RefreshAngle();
    };
    vs.showProgress = Progress;
    vs.is3AxisMode = [] { return Frame() && Frame()->m_b3AxisMode != 0; };
    vs.is4thAxisMode = [] { return Frame() && Frame()->m_b4thAxisMode != 0; };
    // Points at the frame's own m_CurrentTool, so a change of tool shows through it. It must not
    // be kept beyond the frame's life.
    vs.currentTool = []() -> const CTool* { return Frame() ? &Frame()->m_CurrentTool : nullptr; };
    vs.findMatchingTool = [](int number, int type, double taper, double diameter) {
        // -1 stands for no frame, since 0 could be a real index.
        return Frame() ? Frame()->FindMatchingTool(number, type, taper, diameter) : -1;
    };
    auto& bs = tessarin::GetBenchServices();
    // The bench entries read the globals when they are called, so a clamp distance, bench size or
    // origin changed later takes effect without installing again.
    bs.ClampDist = [] { return g_ClampDist; };
    bs.BenchSize = [](double& x, double& y) {
        x = g_WorkBenchX;
        y = g_WorkBenchY;
    };
    bs.OriginMode = [] { return g_Origin; };
    // The same test as FrameDocServices::InMillingMode, repeated for the benches; a change to what
    // counts as milling has to be made in both.
    bs.InMillingMode = [] { return Frame() && (Frame()->m_b3AxisMode || Frame()->m_b4thAxisMode); };
    vs.database = Database;
    vs.loadCompass = []() -> C3DObject* {
        CTessarinMentriDoc* d = Doc();
        // The explicit return type in the lambda lets the loader's pointer and nullptr come out as
        // one type, and null means that no compass is available.
        return d ? d->m_FileLoader.LoadCompass() : nullptr;
    };
    vs.loadToolShape = [] { return Frame() && Frame()->LoadToolShape(); };
    vs.showCursorPoint = [](const CString& x, const CString& y, const CString& z) {
        if (CMainFrame* f = Frame()) f->ShowCursorPoint(x, y, z);
    };
    vs.clearUndoFiles = [] {
        if (CTessarinMentriDoc* d = Doc()) d->ClearUndoFiles();
    };
    auto& ms = tessarin::GetMeshServices();
    ms.showProgress = Progress;
    ms.log = Log;
    auto& fl = tessarin::GetFileLoaderServices();
    fl.showProgress = Progress;
    fl.log = Log;
    fl.database = Database;
    auto& cam = GetCamServices();
    cam.Log = [](const CString& line) { Log(line); };
    cam.DataFolder = [] { return tessarin::DataFolder(); };
    // Follows the filling of the CamServices table; RemoveServices goes the other way and removes
    // the benches before it empties that table.
    tessarin::InstallCamBenches();
    // The factory that was active before is kept here and moved back on removal.
    g_installed->oldLighting = tessarin::InstallReliefLighting();
}

void CMainFrame::RemoveServices()
{
    // A frame that never installed returns here, so closing a second frame leaves the first one's
    // services alone. Past this line g_installed is known to exist.
    if (!m_bServices) return;
    m_bServices = false;
    // The former services go back first, while g_installed still lives, so no registered pointer
    // is left aimed at a destroyed object.
    tessarin::SetDocumentServices(g_installed->oldDoc);
    tessarin::SetDatabaseServices(g_installed->oldDb);
    tessarin::SetModuleHost(g_installed->oldHost);
    // Someone may have replaced the placement service since the install. Restoring then would
    // throw out the newer one, so the old one returns only while ours is still in place.
    if (&tessarin::PlaceServices() == &g_installed->placement)
        tessarin::SetPlacementServices(g_installed->oldPlacement);
    tessarin::SetTrainCalcProgress(g_installed->oldTrain);
    // Moving is fine because g_installed is destroyed at the end of this method and the stored
    // factory is not read again.
    tessarin::SetLightingWindowFactory(std::move(g_installed->oldLighting));
    tessarin::SetBridgeMetricFlag(nullptr);
    GetMechanismServices().DrawObjects = nullptr;
    tessarin::RuleServices().StopSimulation = nullptr;
    CCherryTree::SetViewRedraw(nullptr);
    // Replacing the whole table also drops the two lambdas that refer to the decorator, which has
    // to happen before the reset below.
    tessarin::GetPropsServices() = tessarin::PropsServices{};
    // Cleared entry by entry instead of as a whole: CModulePane keeps its own hooks, such as
    // moduleBox and moduleMouse, in the same table and removes them in its destructor. An entry
    // added in InstallServices needs a matching line here.
    auto& vs = tessarin::GetViewServices();
    vs.log = nullptr;
    vs.propertyEditHasFocus = nullptr;
    vs.mouseSelection = nullptr;
    vs.treePickObjectAt = nullptr;
    vs.treeHighlightNearest = nullptr;
    vs.treeDeselectAll = nullptr;
    vs.refreshPropertyAngle = nullptr;
    vs.showProgress = nullptr;
    vs.is3AxisMode = nullptr;
    vs.is4thAxisMode = nullptr;
    vs.currentTool = nullptr;
    vs.findMatchingTool = nullptr;
    auto& bs = tessarin::GetBenchServices();
    bs.ClampDist = nullptr;
    bs.BenchSize = nullptr;
    bs.OriginMode = nullptr;
    bs.InMillingMode = nullptr;
    vs.database = nullptr;
    vs.loadCompass = nullptr;
    vs.loadToolShape = nullptr;
    vs.showCursorPoint = nullptr;
    vs.clearUndoFiles = nullptr;
    // These tables get a fresh default value, so entries added to them later need no extra line
    // here.
    tessarin::GetMeshServices() = tessarin::MeshServices{};
    tessarin::GetFileLoaderServices() = tessarin::FileLoaderServices{};
    tessarin::RemoveCamBenches();
    GetCamServices() = CamServices{};
    // Must stay last: it destroys the service objects and the decorator that the registrations
    // above pointed to. It also lets another frame install.
    g_installed.reset();
}
