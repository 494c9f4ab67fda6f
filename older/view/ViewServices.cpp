/*
 * Answers the engine's service calls by passing them on to the current view, its document, the
 * project tree and the dialogs, which are reached through globals. The class keeps no state in
 * these methods. The view and the tree may be absent, so calls that go through their pointers test
 * them first and otherwise do nothing or return a neutral answer. The changes of orientation and
 * extents finish by asking the view's host for a repaint.
 */
#include "older/view/ViewServices.h"

#include <vector>

#include "older/app/Designer.h"
#include "older/app/DialogSeam.h"
#include "older/app/StatusLine.h"
#include "older/app/TessarinaDoc.h"
#include "older/app/TreeCtrlDlg.h"
#include "older/view/MechanismDraw.h"
#include "older/view/ScreenText.h"
#include "older/view/TessarinaView.h"

namespace tessarina {

// Copies the ray last stored in g_pickRay; without a view it returns false and leaves both points
// untouched.
bool ViewServices::GetPickRay(GLPoint& farPoint, GLPoint& nearPoint)
{
    if (!g_pTessarinaView) return false;
    farPoint = g_pickRay.farPoint;
    nearPoint = g_pickRay.nearPoint;
    return true;
}

bool ViewServices::IsAwaitingPick()
{
    return g_pTessarinaView && g_pTessarinaView->m_awaitingPick;
}

bool ViewServices::IsMetric()
{
    return g_pTessarinaView && g_pTessarinaView->m_metric;
}

void ViewServices::TurnCamera(double degreesX, double degreesY, double degreesZ)
{
    if (g_pTessarinaView) g_pTessarinaView->TurnCamera(degreesX, degreesY, degreesZ);
}

void ViewServices::DeleteDisplayList(unsigned list)
{
    CTessarinaView* view = g_pTessarinaView;
    // glDeleteLists works on the current context, so the view's own context has to be made current
    // first. If that fails, nothing is deleted.
    if (!view || !view->Host() || !view->Host()->MakeCurrentForLists()) return;
    glDeleteLists(list, 1);
}

void ViewServices::DrawScreenText(int line, int column, const CString& text)
{
    ::DrawScreenText(line, column, text);
}

Services::PreviewCircles ViewServices::GetPreviewCircles()
{
    PreviewCircles c;
    c.base = g_showBaseCircle;
    c.pitch = g_showPitchCircle;
    c.root = g_showRootCircle;
    c.outside = g_showTipCircle;
    return c;
}

void ViewServices::ReportProgress(int done, int total)
{
    ::ReportProgress(done, total);
}

void ViewServices::SetStatusText(const CString& text, bool alert)
{
    ::SetStatusText(text, alert);
}

bool ViewServices::IsCancelRequested()
{
    return g_cancelRequested;
}

void ViewServices::SetAwaitingPick(bool awaiting)
{
    if (g_pTessarinaView) g_pTessarinaView->m_awaitingPick = awaiting;
}

void ViewServices::LookAlongAxis(const GLPoint& axis, bool fromSide)
{
    CTessarinaView* view = g_pTessarinaView;
    if (!view) return;
    if (fromSide) {
        view->AlignViewToDirectionY(axis.x, axis.y, axis.z);
    } else {
        view->AlignViewToDirectionZ(axis.x, axis.y, axis.z);
    }
    // The turn only changes the view's state; the picture follows with the repaint requested here.
    if (view->Host()) view->Host()->Invalidate();
}

void ViewServices::ResetViewOrientation()
{
    if (!g_pTessarinaView) return;
    g_pTessarinaView->ResetMainView();
    if (g_pTessarinaView->Host()) g_pTessarinaView->Host()->Invalidate();
}

void ViewServices::SetMechanismExtents(const GLPoint& min, const GLPoint& max, bool refit)
{
    // The document takes the new bounds even when no view exists, and before a refit of the view.
    if (CTessarinaDoc* doc = CTessarinaDoc::Current()) {
        doc->m_minX = min.x, doc->m_minY = min.y, doc->m_minZ = min.z;
        doc->m_maxX = max.x, doc->m_maxY = max.y, doc->m_maxZ = max.z;
    }
    CTessarinaView* view = g_pTessarinaView;
    if (!view) return;
    // A view the user zoomed keeps its own framing.
    if (refit && !view->m_userZoomed) view->FitViewToProject();
    if (view->Host()) view->Host()->Invalidate();
}

bool ViewServices::IsDraggingPlates()
{
    return g_pTessarinaView && g_pTessarinaView->m_draggingPlates;
}

bool ViewServices::RunCreateDialog(CreateRequest& request)
{
    CreateOptions o;
    o.code = request.code;
    o.mode = request.mode;
    o.size = request.size;
    o.chain = request.chain;
    // The request receives the answers only after OK, so a cancelled dialog leaves it exactly as
    // the engine filled it.
    if (AskCreateOptions(o) != IDOK) return false;
    request.name = o.name;
    request.faceWidth = o.faceWidth;
    request.palletThickness = o.palletThickness;
    request.secondSize = o.secondSize;
    request.clearance = o.clearance;
    return true;
}

Services::InvoluteChoices ViewServices::GetInvoluteChoices()
{
    Designer* involute = DesignerOf(1);
    // Without the designer the engine gets default-constructed choices.
    return involute ? involute->CreationChoices() : InvoluteChoices();
}

void ViewServices::RefillTree()
{
    if (g_pTreeDlg) g_pTreeDlg->FillTree();
}

void ViewServices::SelectTreeItem(const CString& name, bool)
{
    // The engine names the part it picked: its items show it, and the other
    // highlights follow the selection the pick left.
    if (!g_pTreeDlg) return;
    // The highlights are refreshed before the named item is selected. The caller's redraw flag is
    // not used, and the item selection is passed true in each case.
    g_pTreeDlg->m_tree.RefreshSelection();
    g_pTreeDlg->SelectItemByName(name, true);
}

bool ViewServices::AddTreePart(GearSolid& part)
{
    // A missing tree counts as success, so the engine can add parts without one.
    return g_pTreeDlg ? g_pTreeDlg->AddPart(part) : true;
}

Services::TreeSelection ViewServices::GetTreeSelection()
{
    TreeSelection s;
    if (!g_pTreeDlg) return s;
    const std::vector<int> parts = g_pTreeDlg->m_tree.SelectedParts();
    // The count covers the whole selection, but only two parts are named: parts 4, 7 and 9 give
    // count 3, first 4 and second 7. With fewer chosen, the unused fields keep their defaults.
    s.count = static_cast<int>(parts.size());
    if (!parts.empty()) s.first = parts[0];
    if (parts.size() > 1) s.second = parts[1];
    return s;
}

void ViewServices::StepMechanism(double angle)
{
    StepMechanismFrame(angle);
}

}  // namespace tessarina
