// The editing view's selection: a press picks or toggles contours and their
// outermost groups, hands the selection box its drags, or starts the rubber
// band; the keys that end a tool, delete and nudge the selection.
#include <GL/glu.h>

#include <cmath>

#include "companion/document/CadContour.h"
#include "companion/document/CadGroup.h"
#include "companion/document/CadObject.h"
#include "companion/document/Drawing.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "companion/document/RefNode.h"
#include "companion/view/PlumoView.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/Menu.h"
#include "platform/ui/WinMessages.h"

namespace {

// Relies on the contour's group list running from inner to outer, so the last entry is the one
// picked. An ungrouped contour gives null, which callers must test for.
VCadGroup* Outermost(const VCadContour* c)
{
    return c->groups.empty() ? nullptr : c->groups.back();
}

// Group and contours get the same state in one go, so that a group never reads as selected while
// its contours do not. The group must not be null.
void SetGroupSelection(VCadGroup* g, int state)
{
    g->selected = state;
    for (VCadContour* c : g->contours) c->selection = state;
}

// Both conditions count: DeleteSelection resets the mode and empties the vertices, after which the
// group is no longer treated as a mesh.
bool HasMesh(const VCadGroup* g)
{
    return g->solid.solidMode == 2 && !g->solidVertices.empty();
}

}  // namespace

// Fills only the anchors that are still empty, so the first pick stays the anchor while Shift adds
// more. The group goes first: its front contour then becomes the contour anchor, even when another
// contour of that group was pressed. Without Shift, EditPress overwrites the anchors afterwards.
void CPlumoView::AnchorSelection(VCadContour* contour, VCadGroup* group)
{
    CDrawing* d = DocumentDrawing();
    if (d) d->m_bHasSelection = true;
    if (group && !firstSelectedGroup) {
        firstSelectedGroup = group;
        firstGroupSelected = true;
        if (!firstSelectedContour && !group->contours.empty())
            firstSelectedContour = group->contours.front();
    }
    if (contour && !firstSelectedContour) {
        firstSelectedContour = contour;
        firstContourSelected = true;
    }
}

// True means the press now belongs to a node drag and EditPress stops there. False lets the same
// press go on to select.
bool CPlumoView::StartNodeDrag()
{
    if (!nodePicked || !nodeEditing || selectionBoxActive) return false;
    VCadObject* e = pickedNode.element;
    const int t = pickedNode.type;
    if (!e || !(t == nodeHandle || t == nodeSplineNode || t == nodeJoint || t == nodeStart ||
                t == nodeEnd))
        return false;
    // Only an ungrouped contour that is already selected gives up its nodes. The first press on an
    // unselected contour therefore falls through and selects it, and the next one can drag.
    VCadContour* c = e->owner;
    if (!c || c->selection == 0 || !c->groups.empty()) return false;
    UpdateCursor();
    nodeDragging = true;
    nodeDragMoved = false;
    // A spline node turns its handles from where they stood at the press.
    if (t == nodeSplineNode && e->kind == VCadObject::bezier) e->spline.SaveNodes();
    return true;
}

void CPlumoView::FinishNodeDrag()
{
    // Cleared before the checks, so the drag is over even when nothing can be committed.
    nodeDragging = false;
    CDrawing* d = DocumentDrawing();
    VCadObject* e = pickedNode.element;
    VCadContour* c = e ? e->owner : nullptr;
    // The contour may have left the drawing during the drag; one that has no index there is
    // neither rebuilt nor committed.
    if (!d || !c || d->IndexOfContour(c) < 0) return;
    c->Rebuild(true);
    if (g_pPlumoDoc) g_pPlumoDoc->CommitContour(c);
}

void CPlumoView::DragPickedNode(const GLPoint& to)
{
    VCadObject* e = pickedNode.element;
    VCadContour* c = e ? e->owner : nullptr;
    if (!c || !g_pPlumoDoc) return;
    GLPoint p = to;
    p.z = 0.0;
    p.w = 0.0;
    // Compared exactly and in x and y only. A repeated position returns here, before the undo
    // snapshot is taken.
    if (p.x == pickedNode.point.x && p.y == pickedNode.point.y) return;
    // Other kinds are turned away before the snapshot too, since none of the branches below would
    // move them.
    if (e->kind != VCadObject::line && e->kind != VCadObject::arcKind &&
        e->kind != VCadObject::bezier)
        return;
    // The snapshot waits for a move that changes the node, so a click
    // leaves Undo as it was.
    if (!nodeDragMoved) {
        g_pPlumoDoc->SaveUndoState();
        nodeDragMoved = true;
    }
    // Has to be read before the move: dragging one end of the start node opens the contour, and
    // the repair below works only on one that was closed until now.
    const bool wasClosed = c->IsClosed();
    if (e->kind == VCadObject::line)
        e->DragLineNode(p, pickedNode);
    else if (e->kind == VCadObject::arcKind)
        e->DragArcNode(p, pickedNode);
    else
        e->DragHandle(p, pickedNode);
    // Keeps the picked node under the cursor, so the next call compares with and drags from the
    // new place.
    pickedNode.point = p;
    if (ctrlDown) {
        // With Ctrl held each move is committed at once. The owner is then read again, so that the
        // rebuild at the end works on the contour that holds the element after the commit.
        g_pPlumoDoc->CommitContour(c);
        c = e->owner;
        if (!c) return;
    } else if (wasClosed && !c->IsClosed() && c->GetCount() > 0) {
        // The contour's own start node: both of its ends follow.
        auto moveEnd = [&](VCadObject* x, bool atEnd) {
            // A spline end moves through DragHandle, with a node made up for that end; arcs and
            // lines take the new point directly. A line of two points uses index 0 or 1.
            if (x->kind == VCadObject::bezier) {
                RefNode n;
                n.element = x;
                n.type = nodeJoint;
                n.point = atEnd ? x->GetLastPoint() : x->GetFirstPoint();
                x->DragHandle(p, n);
            } else if (x->kind == VCadObject::arcKind) {
                if (atEnd)
                    x->SetEndPoint(p);
                else
                    x->SetStartPoint(p);
            } else {
                x->SetPoint(atEnd ? x->GetPointCount() - 1 : 0, p);
            }
            x->Rebuild();
        };
        // The end that is not yet at p is the one left behind. If the last line's end was dragged
        // from (0,0) to (1,1), the start still reads (0,0), so object 0 is moved. At most one end
        // is moved here.
        if (!c->GetStartPoint().IsNear(p, 1e-9))
            moveEnd(c->GetObject(0), false);
        else if (!c->GetEndPoint().IsNear(p, 1e-9))
            moveEnd(c->GetObject(c->GetCount() - 1), true);
    }
    // The element comes first, since the contour is rebuilt from its elements.
    e->Rebuild();
    c->Rebuild(true);
}

// Tries the uses of a press in a fixed order: node drag, fillet, selection box, then picking. It
// returns true only when a node drag or the selection box has used up the press.
bool CPlumoView::EditPress(int x, int y)
{
    const int mode = ToolMode();
    CDrawing* d = DocumentDrawing();
    // EditRelease sets skipNodeDrag to replay a short press as a plain click; without it the
    // replay could start the same drag again.
    if (!skipNodeDrag && StartNodeDrag()) return true;
    if (nodeDragging) FinishNodeDrag();
    // The corner comes from PickFilletCorner. The picked node is dropped whether or not a fillet
    // was made, so the press goes on as if no node were hovered.
    if (mode == 13 && nodePicked) {
        MakeFillet();
        nodePicked = false;
    }
    GLPoint p;
    ScreenToDrawing(p, x, y, true);
    SnapToGrid(p);
    p.z = 0.0;
    p.w = 0.0;
    if (selectionBoxActive) {
        // The mouse is captured before the box sees the press. If the box refuses it, box and
        // capture are both given up, but the press still counts as used, so closing the box does
        // not also pick what lies beneath.
        if (m_pHost) m_pHost->CaptureMouse();
        boxDragActive = selectionBox.OnLButtonDown(p);
        if (!boxDragActive) {
            selectionBoxActive = false;
            if (m_pHost) m_pHost->ReleaseMouse();
        }
        return true;
    }
    if (!d || mode != 0) {
        // A drawing tool's press leaves the selection behind.
        if (d && !shiftDown && !ctrlDown) d->ClearSelection(nullptr);
        return false;
    }
    dimensionTips.ResetEntry();
    pressClient = CPoint(x, y);
    VCadContour* picked = nullptr;
    VCadGroup* pickedGroup = nullptr;
    bool hit = false;
    if (nodePicked) {
        // The node's own point replaces the mouse position, so pressPoint below lies exactly on
        // the node.
        p = pickedNode.point;
        p.z = 0.0;
        p.w = 0.0;
        VCadObject* e = pickedNode.element;
        if (e && e->owner) {
            hit = true;
            VCadContour* c = e->owner;
            VCadGroup* g = Outermost(c);
            picked = c;
            switch (c->selection) {
                case 0:
                    if (g) {
                        SetGroupSelection(g, 1);
                        pickedGroup = g;
                    }
                    c->selection = 1;
                    AnchorSelection(c, g);
                    break;
                case 1:
                    // Pressing a selected contour again without Shift asks for the selection box.
                    // If Update returns 0 the box stays off and the press continues as a plain
                    // selection further down.
                    if (!shiftDown) {
                        selectionBoxActive = selectionBox.Update(false) != 0;
                        pickedGroup = selectionBox.GetCommonGroup();
                    } else {
                        c->selection = 0;
                        if (g) SetGroupSelection(g, 0);
                        lastDeselectedContour = c;
                    }
                    break;
                default:
                    c->selection = 0;
                    if (g) SetGroupSelection(g, 0);
                    break;
            }
        }
    } else {
        // Photos and meshes are picked by their box.
        for (VCadGroup* g : d->GetOutermostGroups()) {
            if (!g->photo && !HasMesh(g)) continue;
            // The box test takes the first group that contains the point, so list order decides
            // where boxes overlap. A group without contours is passed over because its first
            // contour stands for it as the pick.
            if (!g->box.Contains(p) || g->contours.empty()) continue;
            hit = true;
            picked = g->contours.front();
            pickedGroup = g;
            if (g->selected == 0) {
                SetGroupSelection(g, 1);
                AnchorSelection(picked, g);
            } else if (!shiftDown) {
                selectionBoxActive = selectionBox.Update(false) != 0;
            } else {
                SetGroupSelection(g, 0);
            }
            break;
        }
        // Reached only when no node was picked: a press on empty ground without Shift or Ctrl
        // starts the band.
        if (!shiftDown && !ctrlDown && !hit) rubberBandActive = true;
    }
    pressPoint = p;
    // Without Shift the pick replaces the old selection and its anchors; a press on nothing sets
    // the anchors to null. While the box is active the selection must survive, as it is what the
    // box works on.
    if (!shiftDown && !selectionBoxActive) {
        d->ClearSelection(picked);
        firstSelectedContour = picked;
        firstSelectedGroup = picked ? Outermost(picked) : nullptr;
        firstContourSelected = picked != nullptr;
        firstGroupSelected = firstSelectedGroup != nullptr;
        if (picked) d->m_bHasSelection = true;
    }
    lastPickedContour = picked;
    if (m_pHost) m_pHost->ShowGroupProperties(pickedGroup);
    if (rubberBandActive && m_pHost) m_pHost->CaptureMouse();
    return false;
}

void CPlumoView::EditRelease(int x, int y)
{
    if (nodeDragging) {
        const unsigned long now = m_pHost ? m_pHost->TickCount() : 0;
        // Under 100 ticks since lastClickTick counts as a click: 5000 and then 5060 gives 60, so
        // the press is replayed; at 5150 the drag is finished and committed.
        if (now - lastClickTick < 100) {
            // Too short for a drag: a click, pressed again without the node.
            nodeDragging = false;
            // With the drag flag and the node both cleared, the replay commits nothing and looks
            // for photos and meshes instead. A rubber band it starts is closed again at the end of
            // this same call.
            nodePicked = false;
            skipNodeDrag = true;
            EditPress(x, y);
            skipNodeDrag = false;
        } else {
            FinishNodeDrag();
        }
    }
    GLPoint p;
    ScreenToDrawing(p, x, y, false);
    p.z = 0.0;
    p.w = 0.0;
    if (selectionBoxActive && boxDragActive) {
        // A hovered node overrides the mouse position, so the box can be dropped exactly on it.
        if (nodePicked) p = pickedNode.point;
        // Only the drag ends; selectionBoxActive stays set, so the next press goes to the box
        // again.
        boxDragActive = false;
        selectionBox.OnLButtonUp(p);
        if (m_pHost) m_pHost->ReleaseMouse();
    }
    if (rubberBandActive) {
        rubberBandActive = false;
        selectionBox.SelectInRect();
        if (m_pHost) m_pHost->ReleaseMouse();
    }
}

// Escape passes true and leaves the tool; Space passes false, which only restarts the element
// being drawn.
void CPlumoView::CancelTool(bool leaveTool)
{
    if (CPlumoDoc* doc = g_pPlumoDoc) {
        VCadObject* t = doc->m_pToolObject;
        // A started curve is kept rather than lost.
        if (t && t->kind == VCadObject::bezier && t->GetPointCount() > 1)
            doc->CommitScratchElement();
        // The tool object is read afresh, as the commit above may have changed it. The restart
        // comes before the mode is cleared, and the kind is set to none last.
        if (doc->m_pToolObject) doc->RestartToolElement();
        if (leaveTool) {
            doc->ClearToolMode();
            if (doc->m_pToolObject) doc->m_pToolObject->kind = VCadObject::none;
        }
    }
    dimensionTips.ResetEntry();
    InvalidateOnce(true);
}

// Returns false when there is nothing to delete, and OnKeyDown then offers the key to the
// dimension tips.
bool CPlumoView::DeleteSelection()
{
    CPlumoDoc* doc = g_pPlumoDoc;
    CDrawing* d = DocumentDrawing();
    if (!doc || !d) return false;
    std::vector<VCadGroup*> meshes;
    for (VCadGroup* g : d->GetSelectedGroups(1))
        if (HasMesh(g)) meshes.push_back(g);
    bool refUnderCursor = false;
    // A reference point within 0.01 of the cursor counts even if it is not selected.
    for (const CDrawing::refpnt& r : d->m_RefPoints)
        if (r.point.IsNear(cursorPoint, 0.01)) refUnderCursor = true;
    bool refSelected = false;
    for (const CDrawing::refpnt& r : d->m_RefPoints) refSelected = refSelected || r.selected;
    const bool contours = d->CountSelectedContours() > 0;
    // A stray Delete takes no snapshot, so the redo chain stays.
    if (meshes.empty() && !refUnderCursor && !refSelected && !contours) return false;
    doc->SaveUndoState();
    // Meshes take precedence: if any are selected, only their solid data is removed, while
    // contours and reference points stay for a further Delete.
    if (!meshes.empty()) {
        for (VCadGroup* g : meshes) {
            g->hasOutline = false;
            g->solid.solidMode = 0;
            g->solidVertices.clear();
            g->solidIndices.clear();
            g->solidNormals.clear();
            g->solidEdges.clear();
            g->solidChanged = true;
        }
        InvalidateOnce(true);
        return true;
    }
    if (refUnderCursor) d->RemoveRefPointAt(cursorPoint);
    if (refSelected) d->DeleteSelectedRefPoints();
    if (contours) d->DeleteSelectedContours();
    selectionBoxActive = false;
    boxDragActive = false;
    // These pointers could still name contours that were just deleted, so they are reset before
    // anything reads them again.
    firstSelectedContour = nullptr;
    firstSelectedGroup = nullptr;
    lastPickedContour = nullptr;
    lastDeselectedContour = nullptr;
    d->m_bHasSelection = false;
    InvalidateOnce(true);
    return true;
}

bool CPlumoView::NudgeSelection(UINT vk)
{
    // The step is two screen pixels in drawing units, so zooming in makes it finer: at 0.5 units
    // per pixel an arrow key moves the selection by 1.0.
    const double dx = 2.0 * unitsPerPixelX, dy = 2.0 * unitsPerPixelY;
    switch (vk) {
        case VK_LEFT:
            selectionBox.Nudge(GLPoint(-dx, 0.0, 0.0, 0.0), false, 0);
            return true;
        case VK_UP:
            selectionBox.Nudge(GLPoint(0.0, dy, 0.0, 0.0), false, 0);
            return true;
        case VK_RIGHT:
            selectionBox.Nudge(GLPoint(dx, 0.0, 0.0, 0.0), false, 0);
            return true;
        case VK_DOWN:
            selectionBox.Nudge(GLPoint(0.0, -dy, 0.0, 0.0), false, 0);
            return true;
        // Page Up and Page Down pass no offset, only the flag and a direction of 1 or -1.
        case VK_PRIOR:
            selectionBox.Nudge(GLPoint(0.0, 0.0, 0.0, 0.0), true, 1);
            return true;
        case VK_NEXT:
            selectionBox.Nudge(GLPoint(0.0, 0.0, 0.0, 0.0), true, -1);
            return true;
        default:
            return false;
    }
}

void CPlumoView::OnKeyDown(UINT vk)
{
    if (vk == VK_ESCAPE) {
        CancelTool(true);
        return;
    }
    if (vk == VK_SPACE) {
        CancelTool(false);
        return;
    }
    if (vk == VK_DELETE && !shiftDown && DeleteSelection()) return;
    // Arrow keys reach the selection only while its box is active; otherwise they pass to the
    // dimension tips.
    if (selectionBoxActive && NudgeSelection(vk)) return;
    dimensionTips.OnKey(vk);
}

namespace {

const platform::MenuTemplate& NodeMenu()
{
    static const platform::MenuTemplate menu{IDR_VIEW_NODE_MENU,
                                             {{0, "CntrlOpti", {{ID_ADD_NODE, "Add Node", {}}}}}};
    return menu;
}

}  // namespace

std::vector<zarn::RadialMenuItem> CPlumoView::RadialMenuItems(bool undo, bool redo)
{
    // Both available gives image 5, only undo 6, only redo 7, neither 8.
    const int undoImage = undo && redo ? 5 : undo ? 6 : redo ? 7 : 8;
    return {{1000, 6, 0, "Lines"},           {360, 1, 1, "Beziers"}, {347, 0, 2, "Finish"},
            {349, 4, 3, "Options"},          {359, 5, 4, "Trim"},    {1001, 7, 9, "Arcs"},
            {353, 3, undoImage, "Undo/Redo"}};
}

void CPlumoView::ContextClick(int x, int y)
{
    if (ctrlDown && nodePicked &&
        (pickedNode.type == nodeNearest || pickedNode.type == nodeStart)) {
        // Registered on first use only; later clicks find the menu already there.
        if (!platform::FindMenu(IDR_VIEW_NODE_MENU)) platform::RegisterMenu(NodeMenu());
        CMenu menu;
        if (!menu.LoadMenu(IDR_VIEW_NODE_MENU)) return;
        CMenu* sub = menu.GetSubMenu(0);
        if (!sub) return;
        // The popup needs screen coordinates, while x and y are client ones. TPM_RETURNCMD makes
        // the call return the chosen id, so the command is handled right here.
        const CPoint at = m_pHost ? m_pHost->ClientToScreenPoint(CPoint(x, y)) : CPoint(x, y);
        if (sub->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, at.x, at.y,
                                nullptr) == ID_ADD_NODE)
            OnAddNode();
        return;
    }
    if (!m_pHost || m_pHost->RadialMenuOpen()) return;
    const CPlumoDoc* doc = g_pPlumoDoc;
    m_pHost->OpenRadialMenu(
        RadialMenuItems(doc && doc->m_bUndoAvailable, doc && doc->m_bRedoAvailable), CPoint(x, y));
}

void CPlumoView::OnAddNode()
{
    CDrawing* d = DocumentDrawing();
    if (!d || !g_pPlumoDoc || !pickedNode.element) return;
    // The snapshot must precede the split for Undo to restore the whole element. The picked node
    // describes the element before the split, so it is dropped afterwards.
    g_pPlumoDoc->SaveUndoState();
    d->SplitObjectAt(pickedNode);
    nodePicked = false;
    InvalidateOnce(true);
}
