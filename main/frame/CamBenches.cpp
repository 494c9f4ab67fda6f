/*
 * Carries out the frame's bench commands on the global view's 3-axis and rotary benches, and gives
 * the CAM code callbacks that read the frame's globals. Run offers an operation to Run3 first and
 * takes the rotary bench only for what Run3 declines. InstallCamBenches puts one instance in the
 * place of the earlier command handler and remembers that handler; RemoveCamBenches puts it back
 * and copies the field records into it. Bench commands do nothing while there is no view.
 */
#include "main/frame/CamBenches.h"

#include <memory>

#include "main/app/AppGlobals.h"
#include "main/app/FrameSettings.h"
#include "main/app/TessarinMentriDoc.h"
#include "main/cam/BenchItem.h"
#include "main/cam/CamServices.h"
#include "main/exchange/ZMapper.h"
#include "main/frame/GCodeTexts.h"
#include "main/frame/MainFrame.h"
#include "main/frame/Post4.h"
#include "main/frame/PostDialog.h"
#include "main/frame/ToolBox.h"
#include "main/frame/ToolPreviewWnd.h"
#include "main/view/ViewServices.h"
#include "main/viewwin/TTView.h"

// Uses g_pView untested, so the caller must have checked it, as Run does. The result tells whether
// the operation belongs to this bench, not whether it succeeded: an operation without a case here
// goes on to the rotary bench's switch.
bool CCamBenches::Run3(tessarin::BenchOp op)
{
    using tessarin::BenchOp;
    CWorkBench& b = g_pView->m_WorkBench;
    switch (op) {
        case BenchOp::AddOutsidePath:
            b.AddOutsidePath();
            break;
        case BenchOp::AddInsidePath:
            b.AddInsidePath();
            break;
        case BenchOp::AddCenterlinePath:
            b.AddCenterlinePath();
            break;
        case BenchOp::Pocket:
            b.OnPocket();
            break;
        case BenchOp::Engrave:
            b.OnEngrave();
            break;
        case BenchOp::AutoPath:
            b.AutoPath();
            break;
        case BenchOp::DeletePaths:
            b.DeletePaths();
            break;
        case BenchOp::ZoomToSelection:
            b.ZoomToSelection();
            break;
        case BenchOp::ZoomToAll:
            b.ZoomToAll();
            break;
        case BenchOp::ZoomToEnvelope:
            b.ZoomToEnvelope();
            break;
        case BenchOp::Undo:
            b.Undo();
            break;
        case BenchOp::Redo:
            b.Redo();
            break;
        case BenchOp::ToggleSimulation:
            b.ToggleSimulation(false);
            break;
        case BenchOp::TogglePause:
            b.TogglePause();
            break;
        default:
            return false;
    }
    return true;
}

INT_PTR CCamBenches::RunToolCrib()
{
    CToolBox dlg;
    return dlg.DoModal();
}

// Both dialogs work on the same post processor object, m_GCodePost; only the bench differs.
void CCamBenches::RunPost(bool fourth)
{
    if (!g_pView) return;
    if (fourth) {
        CPost4 dlg(g_pView->m_WorkBench4, g_pView->m_GCodePost);
        dlg.DoModal();
    } else {
        CPostDialog dlg(g_pView->m_WorkBench, g_pView->m_GCodePost);
        dlg.DoModal();
    }
}

// Which record the reference names is settled at the call: the view's, or the base class's when
// there is no view. Fetch it afresh instead of keeping it across the view's creation or end.
tessarin::Bench4Fields& CCamBenches::Bench4()
{
    return g_pView ? g_pView->m_WorkBench4.m_Fields : WorkbenchCommands::Bench4();
}

tessarin::Bench3Fields& CCamBenches::Bench3()
{
    return g_pView ? g_pView->m_WorkBench.m_Fields : WorkbenchCommands::Bench3();
}

void CCamBenches::Stop3AxisSimulation()
{
    if (g_pView) g_pView->m_WorkBench.ToggleSimulation(true);
}

void CCamBenches::ShowBench()
{
    if (g_pView) g_pView->m_WorkBench.ShowBench(true);
}

void CCamBenches::SendToBench(const std::vector<C3DObject*>& objects)
{
    if (!g_pView) return;
    CWorkBench& bench = g_pView->m_WorkBench;
    // The count from before tells below whether AddObject added anything at all.
    const int before = bench.m_Items.GetSize();
    for (C3DObject* o : objects) bench.AddObject(*o);
    // A lone item on a centred bench sits on the origin.
    if (bench.m_Items.GetSize() == 1 && g_Origin == 0) {
        bench.m_Items[0]->m_Position = GLPoint(0, 0, 0, 0);
        bench.m_Items[0]->UpdateExtents();
    }
    // The object just sent is the one to cut: selected, with its outline
    // picked, so the path buttons work on it before any click on the bench.
    const int current = bench.m_CurrentItem;
    // With 2 items before and still 2 now, nothing arrived and the old selection stays. The range
    // test guards the index into m_Items.
    if (bench.m_Items.GetSize() == before || current < 0 || current >= bench.m_Items.GetSize())
        return;
    // Handles go off for every item, the one selected next included.
    for (int i = 0; i < bench.m_Items.GetSize(); ++i)
        bench.m_Items[i]->m_bSelected = bench.m_Items[i]->m_bShowHandles = false;
    CBenchItem& item = *bench.m_Items[current];
    item.m_bSelected = true;
    item.m_SelectedProfile = CBenchItem::kOutline;
    bench.UpdateFlags();
}

void CCamBenches::Run(tessarin::BenchOp op)
{
    if (!g_pView) return;
    using tessarin::BenchOp;
    // A 3-axis operation ends here, so the rotary bench's pass flags are not refreshed for it.
    if (Run3(op)) return;
    CWorkBench4& b = g_pView->m_WorkBench4;
    switch (op) {
        case BenchOp::TangentialPaths:
            b.MakeTangentialPaths();
            break;
        case BenchOp::RootingPaths:
            b.MakeRootingPaths();
            break;
        case BenchOp::RootWallPaths:
            b.MakeRootWallPaths();
            break;
        case BenchOp::ShapedToolPaths:
            b.MakeShapedToolPaths();
            break;
        case BenchOp::ToggleSimulation4:
            b.ToggleSimulation(false);
            break;
        case BenchOp::TogglePause4:
            b.TogglePause();
            break;
        case BenchOp::UpdatePaths4:
            b.UpdatePaths();
            break;
        default:
            break;
    }
    b.RefreshPassFlags();
}

void CCamBenches::RemoveMissingObjects()
{
    if (!g_pView) return;
    g_pView->m_WorkBench.RemoveMissingObjects();
    g_pView->m_WorkBench4.RemoveMissingObject();
}

namespace tessarin {

namespace {
// Owns the installed instance, and being non-null is also the mark that the installation is done.
std::unique_ptr<CCamBenches> g_cam;
WorkbenchCommands* g_previous = nullptr;
ToolPreviewFactory g_previousPreview = nullptr;
}  // namespace

void InstallCamBenches()
{
    // A second run would destroy the instance that is still registered and then remember it as the
    // earlier handler.
    if (g_cam) return;
    g_cam = std::make_unique<CCamBenches>();
    // The fields the ribbon already set stay what they were; the rotary
    // bench's are its own settings.
    g_cam->Bench3() = Benches().Bench3();
    // The 3-axis fields are copied before this switch, while the earlier handler is still the one
    // in place.
    g_previous = SetWorkbenchCommands(g_cam.get());
    g_previousPreview = SetToolPreviewFactory(&CToolPreviewWnd::Make);
    CamServices& cam = GetCamServices();
    // The callbacks read the globals at each call, so a text, colour or document changed later is
    // seen without installing again.
    cam.Home4th = [] { return g_Home4th; };
    cam.Prolog = [](bool fourth) { return fourth ? g_Prolog4th : g_Prolog2D; };
    cam.Epilog = [](bool fourth) { return fourth ? g_Epilog4th : g_Epilog2D; };
    cam.ProjectFolder = []() -> CString { return g_pDoc ? g_pDoc->GetProjectFolder() : CString(); };
    cam.PathColors = [](COLORREF& plunge, COLORREF& rapid, COLORREF& feed) {
        plunge = g_PlungeColor;
        rapid = g_RapidColor;
        feed = g_FeedColor;
    };
    cam.ToolState = []() -> CncToolState* { return g_pMainFrame; };
    cam.TakeToolValues = [] {
        if (g_pMainFrame) g_pMainFrame->OnToolValueChanged();
    };
    cam.ShowProgress = [](int pos, int range) {
        if (g_pMainFrame) g_pMainFrame->ShowProgress(pos, range);
    };
    // Hands out the flag's address, so a long calculation can look at it again and again without
    // another call.
    cam.AbortFlag = [] { return &tessarin::AbortRequested(); };
    tessarin::InstallCutSimServices();
}

void RemoveCamBenches()
{
    if (!g_cam) return;
    SetWorkbenchCommands(g_previous);
    SetToolPreviewFactory(g_previousPreview);
    g_previousPreview = nullptr;
    // The earlier handler is back by now and takes over both records. They are read through g_cam,
    // which is why it is released only at the end.
    Benches().Bench3() = g_cam->Bench3();
    Benches().Bench4() = g_cam->Bench4();
    g_previous = nullptr;
    CamServices& cam = GetCamServices();
    cam.Home4th = nullptr;
    cam.Prolog = nullptr;
    cam.Epilog = nullptr;
    cam.ProjectFolder = nullptr;
    cam.PathColors = nullptr;
    cam.ToolState = nullptr;
    cam.TakeToolValues = nullptr;
    cam.ShowProgress = nullptr;
    cam.AbortFlag = nullptr;
    tessarin::GetCutSimServices() = tessarin::CutSimServices();
    // Clearing the pointer also lets InstallCamBenches run again.
    g_cam.reset();
}

}  // namespace tessarin
