// The frame's milling commands: the tool and job-setting edits of the two
// milling categories, the tool crib, "Prev"/"Next", "Post", "Return" and the
// workbench buttons, with their update rules.
#include <memory>

#include "main/app/DocumentServices.h"
#include "main/app/TessarinMentriDoc.h"
#include "main/frame/BenchCommands.h"
#include "main/frame/MainFrame.h"
#include "main/frame/ProjectPane.h"
#include "main/frame/RibbonNumbers.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/MechanismServices.h"
#include "main/viewwin/TTView.h"
#include "platform/core/Numbers.h"
#include "platform/core/Paths.h"

namespace tessarin {
namespace {
WorkbenchCommands g_ownBenches;
// This pointer is not null at any time: it starts at the built-in object and SetWorkbenchCommands
// puts that back in place of a null, so Benches() can return a reference without a test.
WorkbenchCommands* g_benches = &g_ownBenches;
}  // namespace

WorkbenchCommands& Benches()
{
    return *g_benches;
}

// Installs another set of commands, or the built-in one for null. The result is null when the
// built-in set was in use, so handing the result back later restores the earlier state in both
// cases. Only the pointer is kept: the caller owns the object and must keep it alive until it is
// replaced.
WorkbenchCommands* SetWorkbenchCommands(WorkbenchCommands* benches)
{
    WorkbenchCommands* old = g_benches == &g_ownBenches ? nullptr : g_benches;
    g_benches = benches ? benches : &g_ownBenches;
    return old;
}

}  // namespace tessarin

namespace {

CString Whole(int v)
{
    CString s;
    s.Format("%d", v);
    return s;
}

void Set(CMFCRibbonEdit* e, const CString& text)
{
    // A category need not have every edit, so a missing one is passed over.
    if (e) e->SetEditText(text);
}

// The job-setting edit of a category by its command id.
CMFCRibbonEdit* JobEdit(const CMainFrame::MillingControls& c, UINT id)
{
    // Both milling categories use the ids 401, 402 and 403, so the search stays within one
    // category's list. An id the category lacks gives null, which Set ignores.
    for (CMFCRibbonEdit* e : c.job)
        if (e && e->GetID() == id) return e;
    return nullptr;
}

}  // namespace

// Tells whose edits are in front of the user, going by the ribbon tab and not by the milling mode.
CMainFrame::MillingControls* CMainFrame::ActiveMillingCategory()
{
    CMFCRibbonCategory* active = m_wndRibbonBar.GetActiveCategory();
    // The test for a null active category matters: the category pointers start as null too, and
    // two nulls would compare equal.
    if (active && active == m_p3AxisCategory) return &m_3Axis;
    if (active && active == m_p4thAxisCategory) return &m_4thAxis;
    return nullptr;
}

C3DObject* CMainFrame::ToolObject()
{
    return g_pView ? &g_pView->ToolObject() : nullptr;
}

bool CMainFrame::BuildToolObject(const CTool& tool)
{
    C3DObject* obj = ToolObject();
    // Without a view there is no tool to show, which does not count as a failed build.
    if (!obj) return true;
    // The type code picks the builder: 3 is the slitting saw.
    obj->m_Type = tool.m_ToolType;
    const bool built =
        m_MeshBuilder.BuildToolMesh(obj, tool.m_Diameter, tool.m_Taper, tool.m_FluteLength,
                                    tool.m_BottomFlat, tool.m_CornerRadius);
    // The bounds are computed after the mesh because they depend on the new geometry. This step,
    // the name and the rebuild mark also follow a build that returned false; the result only
    // reports it.
    if (CTessarinMentriDoc* doc = Document()) doc->m_Database.ComputeObjectBounds(obj);
    obj->m_Name = tool.m_Name;
    obj->MarkForRebuild();
    // The ribbon's elements repaint themselves as the tool edits change.
    return built;
}

bool CMainFrame::LoadToolShape()
{
    C3DObject* obj = ToolObject();
    // Here a missing view is a failure, unlike in BuildToolObject, since the shape has nowhere to
    // go.
    if (!obj) return false;
    // The reader appends: the cross-section must come out as contour 0.
    obj->m_Contours.RemoveAll();
    const CString path =
        platform::JoinPath(platform::JoinPath(platform::ResourceFolder(), "main"), "tspin.dxf");
    // The order of the tests matters: contour 0 is only looked at once the file has been read and
    // has yielded at least one contour. A file that reads well but leaves contour 0 empty counts
    // as failed.
    return tessarin::DocServices().ReadDxfPolylines(path, obj->m_Contours) &&
           obj->m_Contours.GetSize() > 0 && !obj->m_Contours.GetPolyline(0)->IsEmpty();
}

// Writes the current tool and the bench's job values into the edits of the category in front; with
// another tab in front it does nothing. It is also how a refused entry is undone, because the
// stored value replaces the typed text. Feed and plunge show one decimal, the spindle none and
// lengths three, so a step over of 0.0625 shows rounded to three places.
void CMainFrame::UpdateToolEdits()
{
    MillingControls* c = ActiveMillingCategory();
    if (!c) return;
    Set(c->desc, m_ToolName);
    Set(c->feed, platform::FormatFixed(m_Feed, 1));
    Set(c->plunge, platform::FormatFixed(m_Plunge, 1));
    Set(c->spindle, platform::FormatFixed(m_Spindle, 0));
    Set(c->stepOver, platform::FormatFixed(m_StepOver, 3));
    Set(c->depthPerPass, platform::FormatFixed(m_DepthPerPass, 3));
    // The same id means different things in the two categories: 401 is the depth on the 3-axis
    // bench and the face width on the 4th-axis one. The category and the bench fields therefore
    // have to be chosen together, here and in OnJobSetting.
    if (c == &m_3Axis) {
        const tessarin::Bench3Fields& b = tessarin::Benches().Bench3();
        Set(JobEdit(*c, 401), platform::FormatFixed(b.depth, 3));
        Set(JobEdit(*c, 402), platform::FormatFixed(b.finalPass, 3));
        Set(JobEdit(*c, 403), platform::FormatFixed(b.safeZ, 3));
        Set(JobEdit(*c, 421), platform::FormatFixed(b.tabWidth, 3));
        Set(JobEdit(*c, 448), platform::FormatFixed(b.tabHeight, 3));
        Set(JobEdit(*c, 422), Whole(b.tabs));
    } else {
        const tessarin::Bench4Fields& b = tessarin::Benches().Bench4();
        Set(JobEdit(*c, 401), platform::FormatFixed(b.faceWidth, 3));
        Set(JobEdit(*c, 402), platform::FormatFixed(b.finalPass, 3));
        Set(JobEdit(*c, 403), platform::FormatFixed(b.safeZ, 3));
        Set(JobEdit(*c, 424), platform::FormatFixed(b.clearance, 3));
        Set(JobEdit(*c, 425), Whole(b.segments));
    }
}

void CMainFrame::OnToolValueChanged()
{
    MillingControls* c = ActiveMillingCategory();
    if (!c) return;
    // A missing edit is passed on as empty text.
    auto text = [](const CMFCRibbonEdit* e) { return e ? e->GetEditText() : CString(); };
    const int refused = TakeToolEdits(text(c->desc), text(c->feed), text(c->plunge),
                                      text(c->spindle), text(c->stepOver), text(c->depthPerPass));
    // A negative result means that no number was refused.
    if (refused < 0) return;
    // The result of TakeToolEdits indexes this array, so its order must match the order of the
    // numbers in that call: 0 is feed, 1 plunge, 2 spindle, 3 step over and 4 depth per pass. The
    // description comes first in the call but is not counted.
    const CMFCRibbonEdit* numbers[] = {c->feed, c->plunge, c->spindle, c->stepOver,
                                       c->depthPerPass};
    tessarin::RibbonNumbers::Refuse(numbers[refused], false);
    UpdateToolEdits();  // the refused text goes back to the value kept
}

// The id is not used: whichever edit changed, all job edits of the category in front are read
// again into the bench fields. One RibbonNumbers object goes through all the reads, so a single
// test at the end tells whether one of them was refused. With no milling tab in front nothing is
// read.
void CMainFrame::OnJobSetting(UINT)
{
    MillingControls* c = ActiveMillingCategory();
    tessarin::RibbonNumbers numbers;
    if (c == &m_3Axis) {
        tessarin::Bench3Fields& b = tessarin::Benches().Bench3();
        numbers.Read(JobEdit(*c, 401), b.depth);
        numbers.Read(JobEdit(*c, 402), b.finalPass);
        numbers.Read(JobEdit(*c, 403), b.safeZ);
        numbers.Read(JobEdit(*c, 421), b.tabWidth);
        numbers.Read(JobEdit(*c, 448), b.tabHeight);
        numbers.Read(JobEdit(*c, 422), b.tabs);
    } else if (c == &m_4thAxis) {
        tessarin::Bench4Fields& b = tessarin::Benches().Bench4();
        numbers.Read(JobEdit(*c, 403), b.safeZ);
        numbers.Read(JobEdit(*c, 401), b.faceWidth);
        numbers.Read(JobEdit(*c, 425), b.segments);
        numbers.Read(JobEdit(*c, 424), b.clearance);
        numbers.Read(JobEdit(*c, 402), b.finalPass);
    }
    if (numbers.Refused()) UpdateToolEdits();  // the refused text goes back to the value kept
}

void CMainFrame::OnToolBox()
{
    AfterToolCrib(static_cast<int>(tessarin::Benches().RunToolCrib()));
}

void CMainFrame::OnPrevToolButton()
{
    OnPrevTool();
}

void CMainFrame::OnNextToolButton()
{
    OnNextTool();
}

void CMainFrame::OnPost()
{
    tessarin::WorkbenchCommands& benches = tessarin::Benches();
    if (m_b4thAxisMode) {
        // The operation is a toggle, so it runs only while the simulation does; on a stopped one
        // it would start it. The simulation is thus stopped before the post begins.
        if (benches.Bench4().simRunning) benches.Run(tessarin::BenchOp::ToggleSimulation4);
        benches.RunPost(true);
    } else {
        // This branch also serves when neither milling mode is on.
        benches.RunPost(false);
    }
}

void CMainFrame::OpenBench3Axis()
{
    // Without a view the bench cannot be examined and counts as not empty, so the mode is entered
    // with neither the send nor the message.
    const bool empty = g_pView && g_pView->m_WorkBench.m_Items.GetSize() == 0;
    if (empty && g_pProjectPane && !g_pProjectPane->Selection().empty()) {
        g_pProjectPane->OnSendToWorkbench();  // and into the mode
        return;
    }
    Enter3AxisMode();
    if (empty)
        ShowViewMessage("The bench is empty: select objects in the project, then Send to 3-axis.",
                        0);
}

void CMainFrame::OpenBench4thAxis()
{
    CWorkBench4* bench = g_pView ? &g_pView->m_WorkBench4 : nullptr;
    // The selection is only tried on an empty bench, so an item already on it is not replaced.
    if (bench && !bench->m_pItem && g_pProjectPane && g_pModulePane) {
        const std::vector<C3DObject*> selected = g_pProjectPane->Selection();
        // The 4th-axis bench holds a single item, so only the first selected object is sent.
        if (!selected.empty()) {
            // As the properties page's "Send to 4th axis": it refuses what the
            // rotary axis cannot cut, and enters the mode.
            g_pModulePane->m_wndProps.SetObject(selected.front());
            g_pModulePane->m_wndProps.OnSendTo4thAxis();
            // The mode flag tells whether the send went through. After a refusal in design mode
            // the code goes on, enters the mode all the same and shows the message if the bench
            // still has no item.
            if (m_b4thAxisMode) return;
        }
    }
    Enter4thAxisMode();
    if (bench && !bench->m_pItem)
        ShowViewMessage("The bench is empty: select a gear in the project, then Send to 4th axis.",
                        0);
}

void CMainFrame::OnReturn()
{
    ReturnToDesign();
}

// An id runs a bench operation, flips a field between 0 and 1, or copies the position of a slider
// or list into the bench. The fields are held by reference, so the flips act on the bench itself.
// Whether a button is enabled or checked is settled separately in OnUpdateBenchCommand, which
// reads the same fields.
void CMainFrame::OnBenchCommand(UINT id)
{
    using tessarin::BenchOp;
    tessarin::WorkbenchCommands& benches = tessarin::Benches();
    tessarin::Bench3Fields& b3 = benches.Bench3();
    tessarin::Bench4Fields& b4 = benches.Bench4();
    // Set by commands after which the tool and job edits are written anew. The one call after the
    // switch serves them all, once the operation has finished.
    bool updateEdits = false;
    switch (id) {
        case 404:
            benches.Run(BenchOp::AddOutsidePath);
            break;
        case 405:
            benches.Run(BenchOp::AddInsidePath);
            break;
        case 419:
            benches.Run(BenchOp::AddCenterlinePath);
            break;
        case 406:
            benches.Run(BenchOp::Pocket);
            break;
        case 407:
            benches.Run(BenchOp::Engrave);
            break;
        case 415:
            // The automatic path exists for the 3-axis bench only; outside that mode the command
            // does nothing.
            if (m_b3AxisMode) benches.Run(BenchOp::AutoPath);
            break;
        case 420:
            benches.Run(BenchOp::DeletePaths);
            break;
        case 409:
            benches.Run(BenchOp::ZoomToSelection);
            break;
        case 410:
            benches.Run(BenchOp::ZoomToAll);
            break;
        case 411:
            benches.Run(BenchOp::ZoomToEnvelope);
            break;
        // The ids run against the usual order: 413 is undo and 412 is redo. OnUpdateBenchCommand
        // pairs them with canUndo and canRedo in the same way.
        case 413:
            benches.Run(BenchOp::Undo);
            break;
        case 412:
            benches.Run(BenchOp::Redo);
            break;
        case 388:
            b3.climb = b3.climb ? 0 : 1;
            updateEdits = true;
            break;
        case 443:
            b3.hidePaths = b3.hidePaths ? 0 : 1;
            break;
        case 438:
            benches.Run(BenchOp::ToggleSimulation);
            break;
        case 439:
            benches.Run(BenchOp::TogglePause);
            break;
        case 440:
            b3.simReverse = b3.simReverse ? 0 : 1;
            // Changing direction also lifts a pause, so a running simulation moves on in the new
            // direction straight away. Command 436 does the same for the 4th axis.
            b3.simPause = 0;
            break;
        case 441:
            // The slider pointer is null until the ribbon has been built; the bench then keeps its
            // speed.
            if (m_3Axis.speed) b3.simSpeed = m_3Axis.speed->GetPos();
            break;
        case 442:
            // The field holds the position in the list, not the resolution as a measure.
            if (m_pResolution) b3.resolution = m_pResolution->GetCurSel();
            break;
        case 426:
            benches.Run(BenchOp::UpdatePaths4);
            break;
        case 427:
            benches.Run(BenchOp::TangentialPaths);
            updateEdits = true;
            break;
        case 428:
            benches.Run(BenchOp::RootingPaths);
            updateEdits = true;
            break;
        case 429:
            benches.Run(BenchOp::RootWallPaths);
            updateEdits = true;
            break;
        case 430:
            benches.Run(BenchOp::ShapedToolPaths);
            updateEdits = true;
            break;
        case 431:
            b4.oneDirection = b4.oneDirection ? 0 : 1;
            updateEdits = true;
            break;
        case 434:
            b4.keepRootDepth = b4.keepRootDepth ? 0 : 1;
            updateEdits = true;
            break;
        case 447:
            b4.tipToRoot = b4.tipToRoot ? 0 : 1;
            updateEdits = true;
            break;
        case 432:
            benches.Run(BenchOp::ToggleSimulation4);
            break;
        case 435:
            benches.Run(BenchOp::TogglePause4);
            break;
        case 436:
            b4.reverse = b4.reverse ? 0 : 1;
            b4.simPause = 0;
            break;
        case 433:
            if (m_4thAxis.speed) b4.simSpeed = m_4thAxis.speed->GetPos();
            break;
        default:
            break;
    }
    if (updateEdits) UpdateToolEdits();
}

// Only reads the bench fields and changes nothing. A toggle's check mark shows the field that
// OnBenchCommand flipped, so a mark stays right when other code changes that field.
void CMainFrame::OnUpdateBenchCommand(CCmdUI* pCmdUI)
{
    const tessarin::Bench3Fields& b3 = tessarin::Benches().Bench3();
    const tessarin::Bench4Fields& b4 = tessarin::Benches().Bench4();
    switch (pCmdUI->m_nID) {
        // The allow array does not follow the order of the ids: 0 is inside, 1 outside, 2 engrave,
        // 3 pocket, 4 automatic and 5 centerline. Code that fills it has to keep to this order.
        case 405:
            pCmdUI->Enable(b3.allow[0]);
            break;
        case 404:
            pCmdUI->Enable(b3.allow[1]);
            break;
        case 407:
            pCmdUI->Enable(b3.allow[2]);
            break;
        case 406:
            pCmdUI->Enable(b3.allow[3]);
            break;
        case 415:
            pCmdUI->Enable(b3.allow[4]);
            break;
        case 419:
            pCmdUI->Enable(b3.allow[5]);
            break;
        case 420:
            pCmdUI->Enable(TRUE);
            break;
        case 413:
            pCmdUI->Enable(b3.canUndo);
            break;
        case 412:
            pCmdUI->Enable(b3.canRedo);
            break;
        case 388:
            pCmdUI->SetCheck(b3.climb);
            break;
        case 443:
            pCmdUI->SetCheck(b3.hidePaths);
            break;
        case 438:
            pCmdUI->SetCheck(b3.simRunning);
            break;
        case 439:
            pCmdUI->SetCheck(b3.simPause);
            break;
        case 440:
            pCmdUI->SetCheck(b3.simReverse);
            break;
        case 427:
        case 428:
        case 429:
        case 430: {
            // The four path commands have consecutive ids, so the distance from 427 is the index
            // into both arrays: 429 gives 2, the root wall paths. The ids must stay consecutive
            // and the arrays must hold four entries.
            const size_t op = pCmdUI->m_nID - 427;
            pCmdUI->SetCheck(b4.mark[op]);
            pCmdUI->Enable(b4.avail[op]);
            break;
        }
        case 431:
            pCmdUI->SetCheck(b4.oneDirection);
            break;
        case 434:
            pCmdUI->SetCheck(b4.keepRootDepth);
            break;
        case 447:
            pCmdUI->SetCheck(b4.tipToRoot);
            break;
        case 432:
            pCmdUI->SetCheck(b4.simRunning);
            break;
        case 435:
            pCmdUI->SetCheck(b4.simPause);
            break;
        case 436:
            pCmdUI->SetCheck(b4.reverse);
            break;
        default:
            break;
    }
}

// Takes the steps that DoFrameStep has no case for. Stopping the 3-axis simulation is left to the
// bench, while the 4th-axis stop only clears the running flag, so its pause and direction fields
// keep their values too.
void CMainFrame::DoBenchStep(tessarin::FrameStep step)
{
    tessarin::WorkbenchCommands& benches = tessarin::Benches();
    switch (step) {
        case tessarin::FrameStep::Stop3AxisCutSimulation:
            benches.Stop3AxisSimulation();
            break;
        case tessarin::FrameStep::Stop4thAxisSimulation:
            // The speed stays what the slider set: at 0 the next On/Off
            // would not move the tool until the slider was touched.
            benches.Bench4().simRunning = 0;
            break;
        case tessarin::FrameStep::ShowBench:
            benches.ShowBench();
            break;
        default:
            break;
    }
}
