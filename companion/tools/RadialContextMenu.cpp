/*
 * Runs a menu whose items sit on a circle around the cursor. Show sizes the window, has the item
 * rectangles computed and hands over to the installed runner; mouse events then mark items, run
 * one, or end the menu. Drawing tools are started directly on the tool palette, while other items
 * go out as commands that reach the handlers here or, failing that, the document. One item opens a
 * conventional popup with canvas options, whose handlers change the view and whose update handlers
 * set its check marks. The mouse handlers rely on the rectangles computed at the start.
 */
#include "companion/tools/RadialContextMenu.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "companion/document/CadObject.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "companion/tools/ToolsMain.h"
#include "companion/view/PlumoView.h"
#include "platform/core/ProfileSettings.h"
#include "platform/ui/Menu.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// One runner shared by all menus. It is empty until SetRunner is called, and Show then skips it.
CRadialContextMenu::Runner& TheRunner()
{
    static CRadialContextMenu::Runner runner;
    return runner;
}

constexpr UINT ID_TIPS_ABSOLUTE = 32801, ID_TIPS_INCREMENTAL = 32802, ID_TIPS_NONE = 32813;
// The four snap steps must stay consecutive: the range entries in the message map span them, and
// subtracting 32802 turns 32803 to 32806 into the indices 1 to 4.
constexpr UINT ID_SNAP_OFF = 32783, ID_SNAP_1 = 32803, ID_SNAP_4 = 32806;
constexpr UINT ID_DRAW_REF_POINTS = 32827, ID_HIDE_REF_POINTS = 32828;
constexpr UINT ID_NODE_EDITING = 32825, ID_GRID = 32814, ID_AUTO_JOIN = 32823;

// Built on first use. The whole menu hangs under one top entry, which ShowOptionsMenu fetches as
// submenu 0. The labels of the snap steps are placeholders until OnUpdateSnapMode writes the real
// sizes.
const platform::MenuTemplate& OptionsMenu()
{
    using platform::MenuItemSpec;
    static const platform::MenuTemplate menu{
        CRadialContextMenu::IDR_CANVAS_OPTIONS,
        {{0,
          "Canvas Options",
          {
              {0,
               "Tips Inc/Abs",
               {{ID_TIPS_ABSOLUTE, "Absolute", {}},
                {ID_TIPS_INCREMENTAL, "Incremental", {}},
                {ID_TIPS_NONE, "None", {}}}},
              {0,
               "Snap X/Y",
               {{ID_SNAP_OFF, "Off", {}},
                {32803, ".1 mm", {}},
                {32804, ".25mm", {}},
                {32805, ".5mm", {}},
                {ID_SNAP_4, "1mm", {}}}},
              {0,
               "Primitives",
               {{ID_DRAW_REF_POINTS, "Draw Ref Points", {}},
                {ID_HIDE_REF_POINTS, "Hide Ref Points", {}}}},
              {0, "Draw Options", {{ID_AUTO_JOIN, "Auto Join Beziers", {}}}},
              {ID_NODE_EDITING, "Node Editing", {}},
              {ID_GRID, "Grid", {}},
              {0, "Edit", {{57635, "Cut", {}}, {57634, "Copy", {}}, {32853, "Paste", {}}}},
              {32868, "Group", {}},
              {32869, "UnGroup", {}},
          }}}};
    return menu;
}

// Without a document the mode is 0, which matches no tool.
int Mode()
{
    return g_pPlumoDoc ? g_pPlumoDoc->m_ToolMode : 0;
}

}  // namespace

// Related options share one handler, which tells them apart by the id it receives. Ids with no
// entry here, such as cut or group, pass on to the document in OnCmdMsg.
BEGIN_MESSAGE_MAP(CRadialContextMenu, CWnd)
ON_COMMAND(CRadialContextMenu::ID_FINISH, &CRadialContextMenu::OnFinish)
ON_COMMAND(CRadialContextMenu::ID_UNDO_REDO, &CRadialContextMenu::OnUndoRedo)
ON_COMMAND(ID_TIPS_ABSOLUTE, &CRadialContextMenu::OnTipMode)
ON_COMMAND(ID_TIPS_INCREMENTAL, &CRadialContextMenu::OnTipMode)
ON_COMMAND(ID_TIPS_NONE, &CRadialContextMenu::OnTipMode)
ON_COMMAND(ID_SNAP_OFF, &CRadialContextMenu::OnSnapMode)
ON_COMMAND_RANGE(ID_SNAP_1, ID_SNAP_4, &CRadialContextMenu::OnSnapMode)
ON_COMMAND(ID_DRAW_REF_POINTS, &CRadialContextMenu::OnDrawRefPoints)
ON_COMMAND(ID_HIDE_REF_POINTS, &CRadialContextMenu::OnHideRefPoints)
ON_COMMAND(ID_NODE_EDITING, &CRadialContextMenu::OnNodeEditing)
ON_COMMAND(ID_GRID, &CRadialContextMenu::OnGrid)
ON_COMMAND(ID_AUTO_JOIN, &CRadialContextMenu::OnAutoJoinBeziers)
ON_UPDATE_COMMAND_UI(ID_TIPS_ABSOLUTE, &CRadialContextMenu::OnUpdateTipMode)
ON_UPDATE_COMMAND_UI(ID_TIPS_INCREMENTAL, &CRadialContextMenu::OnUpdateTipMode)
ON_UPDATE_COMMAND_UI(ID_TIPS_NONE, &CRadialContextMenu::OnUpdateTipMode)
ON_UPDATE_COMMAND_UI(ID_SNAP_OFF, &CRadialContextMenu::OnUpdateSnapMode)
ON_UPDATE_COMMAND_UI_RANGE(ID_SNAP_1, ID_SNAP_4, &CRadialContextMenu::OnUpdateSnapMode)
ON_UPDATE_COMMAND_UI(ID_DRAW_REF_POINTS, &CRadialContextMenu::OnUpdateDrawRefPoints)
ON_UPDATE_COMMAND_UI(ID_HIDE_REF_POINTS, &CRadialContextMenu::OnUpdateHideRefPoints)
ON_UPDATE_COMMAND_UI(ID_NODE_EDITING, &CRadialContextMenu::OnUpdateNodeEditing)
ON_UPDATE_COMMAND_UI(ID_GRID, &CRadialContextMenu::OnUpdateGrid)
ON_UPDATE_COMMAND_UI(ID_AUTO_JOIN, &CRadialContextMenu::OnUpdateAutoJoinBeziers)
END_MESSAGE_MAP()

CRadialContextMenu::CRadialContextMenu()
{
    // The registered menu outlives this object, so a second instance finds it and does not
    // register it again.
    if (!platform::FindMenu(IDR_CANVAS_OPTIONS)) platform::RegisterMenu(OptionsMenu());
}

CRadialContextMenu::~CRadialContextMenu() = default;

void CRadialContextMenu::SetRunner(Runner runner)
{
    TheRunner() = std::move(runner);
}

void CRadialContextMenu::SetItemSize(int width, int height)
{
    // To be set before Show, because the window, the circle and the item rectangles are derived
    // from it.
    itemSize = CSize(width, height);
}

void CRadialContextMenu::AddItem(int id, int position, int image, const CString& label)
{
    // Positions run from 0 at the top, clockwise to 7. An item already at the position is
    // replaced, and the new one has no computed rectangle until OnInitDialog.
    RadialItem item;
    item.id = id;
    item.image = image;
    item.text = label;
    items[position] = item;
}

CRect CRadialContextMenu::WindowRect(CPoint cursor, int dpi) const
{
    // The window is six items wide up to 120 dpi and shrinks in proportion above that. Items of 40
    // pixels give 240 at 120 dpi, and 40 * 3 = 120 at 240 dpi.
    const double scale = std::max(1.0, dpi / 120.0);
    const int w = static_cast<int>(itemSize.cx * (6 / scale));
    const int h = static_cast<int>(itemSize.cy * (6 / scale));
    const int side = std::max(w, h);
    // Centred on the cursor but never left of or above 0: with a width of 240 and the cursor at x
    // = 50, the left edge is 0 instead of -70.
    const int left = std::max(0, cursor.x - w / 2), top = std::max(0, cursor.y - h / 2);
    return CRect(left, top, left + side, top + side);
}

bool CRadialContextMenu::Show(CWnd* parent, CPoint cursor, int dpi)
{
    parentWindow = parent;
    // Clears what the previous showing left; otherwise EndMenu would return at once.
    ended = false;
    result = 0;
    const CRect r = WindowRect(cursor, dpi);
    // The window handle is set just while the menu runs and cleared before returning.
    m_hWnd = this;
    OnInitDialog(CSize(r.Width(), r.Height()));
    if (TheRunner()) TheRunner()(*this, r);
    m_hWnd = nullptr;
    // The result is still 0 if the runner returned without EndMenu, and that counts as not
    // confirmed, like a cancel.
    return result == IDOK;
}

void CRadialContextMenu::OnInitDialog(CSize client)
{
    // The client area is treated as a square of its longer side, so that the items lie on a
    // circle.
    const int side = std::max(client.cx, client.cy);
    clientSize = CSize(side, side);
    for (auto& [pos, item] : items)
        if (item.Valid()) ComputeItemRect(pos, item.rect);
}

bool CRadialContextMenu::ComputeItemRect(int position, CRect& rect) const
{
    if (position < 0 || position > 7) return false;
    // Leaves half an item between the items and the window's edge. A client of 240 with items of
    // 40 gives a radius of 80.
    const double r = clientSize.cx / 2.0 - itemSize.cx;
    const CPoint c(clientSize.cx / 2, clientSize.cy / 2);
    // Screen y grows downwards, so -90 degrees is the top and larger positions go clockwise. With
    // the sizes above, position 0 is centred at (120, 40) and its rectangle starts at (100, 20);
    // position 2 is centred at (200, 120).
    const double a = (-90.0 + 45.0 * position) * kPi / 180.0;
    const double x = c.x + std::cos(a) * r, y = c.y + std::sin(a) * r;
    const int left = static_cast<int>(std::trunc(x - itemSize.cx / 2));
    const int top = static_cast<int>(std::trunc(y - itemSize.cy / 2));
    rect = CRect(left, top, left + itemSize.cx, top + itemSize.cy);
    return true;
}

bool CRadialContextMenu::HitTest(const RadialItem& item, CPoint point) const
{
    if (item.rect.PtInRect(point)) return true;
    const int cx = clientSize.cx / 2, cy = clientSize.cy / 2;
    int x = point.x, y = point.y;
    const int dx = std::abs(cx - x), dy = std::abs(cy - y);
    const int sx = cx - x >= 0 ? 1 : -1, sy = cy - y >= 0 ? 1 : -1;
    // Walk the straight line toward the centre: an item is hit from anywhere
    // beyond it in its direction.
    if (dx >= dy) {
        // Bresenham's line: the longer axis moves each step, and d decides when the shorter one
        // follows. With the centre at (120, 120), a pointer at (120, 5) walks down and meets the
        // top item at y = 20. A pointer between an item and the centre walks away from the item
        // and misses it.
        int d = 2 * dy - dx;
        while (x != cx) {
            if (item.rect.PtInRect(CPoint(x, y))) return true;
            x += sx;
            if (d >= 0) {
                y += sy;
                d += 2 * (dy - dx);
            } else {
                d += 2 * dy;
            }
        }
    } else {
        int d = 2 * dx - dy;
        while (y != cy) {
            if (item.rect.PtInRect(CPoint(x, y))) return true;
            y += sy;
            if (d >= 0) {
                x += sx;
                d += 2 * (dx - dy);
            } else {
                d += 2 * dx;
            }
        }
    }
    return false;
}

void CRadialContextMenu::OnMouseMove(CPoint point)
{
    // Stored before anything else, as OnLButtonUp uses it to choose between undo and redo.
    lastMouse = point;
    // Coming within three pixels of the edge closes the menu without running an item.
    if (clientSize.cx - point.x < 3 || point.x < 3 || clientSize.cy - point.y < 3 || point.y < 3) {
        EndMenu(IDOK);
        return;
    }
    for (auto& [pos, item] : items) {
        if (!item.Valid()) continue;
        const bool hit = HitTest(item, point);
        // Asks for a redraw only when an item's state changes, not on each move.
        if (hit != item.hot) {
            item.hot = hit;
            if (onInvalidate) onInvalidate();
        }
    }
}

void CRadialContextMenu::OnLButtonUp(CPoint point)
{
    // Swallows the first release after the options popup, so it neither runs an item nor cancels
    // the menu.
    if (ignoreNextRelease) {
        ignoreNextRelease = false;
        return;
    }
    for (auto& [pos, item] : items) {
        if (!item.Valid() || !HitTest(item, point)) continue;
        // The options item leaves the radial menu open, unlike the others, which end it after
        // running.
        if (item.id == static_cast<int>(ID_OPTIONS)) {
            ShowOptionsMenu(point);
            return;
        }
        // One item serves both directions: the pointer below its centre means redo, at or above it
        // undo. It must be set before RunItem, since OnUndoRedo reads it.
        redoHalf =
            item.id == static_cast<int>(ID_UNDO_REDO) && item.rect.CenterPoint().y < lastMouse.y;
        RunItem(item.id);
        EndMenu(IDOK);
        return;
    }
    // A release that hits no item cancels, and Show returns false.
    EndMenu(IDCANCEL);
}

// The four drawing tools are called on the palette and do nothing when there is none. Other ids
// are sent to this window as WM_COMMAND, which leads to the message map.
void CRadialContextMenu::RunItem(int id)
{
    CToolsMain* palette = CToolsMain::Current();
    switch (id) {
        case 1000:
            if (palette) palette->OnDrawLines();
            break;
        case 1001:
            if (palette) palette->OnDrawArcs();
            break;
        case 360:
            if (palette) palette->OnDrawBezier();
            break;
        case 359:
            if (palette) palette->OnTrimming();
            break;
        default:
            SendMessage(WM_COMMAND, static_cast<WPARAM>(id), 0);
            break;
    }
}

void CRadialContextMenu::OnRButtonUp()
{
    EndMenu(IDOK);
}

void CRadialContextMenu::EndMenu(int r)
{
    // The first ending wins; later calls change neither the result nor notify again. The flag is
    // set before onEnd, so a call back from there returns at once.
    if (ended) return;
    ended = true;
    result = r;
    if (onEnd) onEnd();
}

// Returns -1 for an empty position and then leaves hot untouched. An item also counts as hot while
// its tool is the active one, for example item 360 in mode 2.
int CRadialContextMenu::ImageAt(int position, bool& hot) const
{
    auto it = items.find(position);
    if (it == items.end() || !it->second.Valid()) return -1;
    const RadialItem& item = it->second;
    const int mode = Mode();
    const bool active = (mode == 1 && item.id == 1000) || (mode == 2 && item.id == 360) ||
                        (mode == 3 && item.id == 359) || (mode == 5 && item.id == 1001);
    hot = item.hot || active;
    return item.image;
}

void CRadialContextMenu::OnFinish()
{
    CPlumoDoc* doc = g_pPlumoDoc;
    if (!doc) return;
    VCadObject* e = doc->m_pToolObject;
    const int mode = doc->m_ToolMode;
    if (mode == 1) {
        e->ResetPoints();
    } else if (mode == 2) {
        // Mode 2 commits the element before the points are reset; mode 1 drops the points without
        // committing.
        doc->CommitScratchElement();
        e->ResetPoints();
    } else if (mode == 3 || (mode >= 6 && mode <= 12)) {
        doc->ClearToolMode();
    }
    // Reached in each mode, so the tool object ends up without points whichever branch ran.
    e->ResetPoints();
    if (g_pPlumoView) g_pPlumoView->InvalidateOnce(false);
}

void CRadialContextMenu::OnUndoRedo()
{
    CPlumoDoc* doc = g_pPlumoDoc;
    if (!doc) return;
    // redoHalf was set by the release that chose this item. Nothing happens when that direction
    // has no step available.
    if (redoHalf) {
        if (doc->m_bRedoAvailable) doc->OnRedo();
    } else if (doc->m_bUndoAvailable) {
        doc->OnUndo();
    }
}

// ---- the canvas options ----

void CRadialContextMenu::ShowOptionsMenu(CPoint client)
{
    CMenu menu;
    if (menu.LoadMenu(IDR_CANVAS_OPTIONS)) {
        if (CMenu* sub = menu.GetSubMenu(0)) {
            // The popup wants screen coordinates; without a converter the client point is used as
            // it is.
            const CPoint at = clientToScreen ? clientToScreen(client) : client;
            // The capture is let go while the popup tracks the mouse and taken back afterwards, as
            // the radial menu is still open. The popup's commands come to this window, its owner.
            if (onCapture) onCapture(false);
            sub->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, this);
            if (onCapture) onCapture(true);
        }
    }
    ignoreNextRelease = true;
}

BOOL CRadialContextMenu::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    // Clipboard and grouping commands are the document's.
    return g_pPlumoDoc && g_pPlumoDoc->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CRadialContextMenu::OnTipMode(UINT id)
{
    if (!g_pPlumoView) return;
    // The view's modes are 0 for incremental, 1 for absolute and 2 for none; OnUpdateTipMode uses
    // the same mapping.
    g_pPlumoView->SetTipMode(id == ID_TIPS_ABSOLUTE ? 1 : id == ID_TIPS_INCREMENTAL ? 0 : 2);
}

void CRadialContextMenu::OnSnapMode(UINT id)
{
    if (g_pPlumoView)
        g_pPlumoView->SetSnapMode(id == ID_SNAP_OFF ? 0 : static_cast<int>(id - 32802));
}

void CRadialContextMenu::OnDrawRefPoints()
{
    if (CToolsMain* p = CToolsMain::Current()) p->OnAddRefPoints();
    // The mode is read after the palette call, so the points are unhidden only if mode 4 is then
    // active.
    if (Mode() == 4 && g_pPlumoView) g_pPlumoView->hideReferencePoints = false;
}

void CRadialContextMenu::OnHideRefPoints()
{
    // Toggles for the running view alone; unlike the three switches below, it is not written to
    // the settings.
    if (g_pPlumoView) g_pPlumoView->hideReferencePoints = !g_pPlumoView->hideReferencePoints;
}

void CRadialContextMenu::OnNodeEditing()
{
    if (!g_pPlumoView) return;
    g_pPlumoView->nodeEditing = !g_pPlumoView->nodeEditing;
    // Written on each toggle, as 1 or 0, after the view has changed. Grid and auto join follow the
    // same pattern.
    g_ProfileSettings.SetInt("NodeEdit", g_pPlumoView->nodeEditing ? 1 : 0);
}

void CRadialContextMenu::OnGrid()
{
    if (!g_pPlumoView) return;
    g_pPlumoView->showGrid = !g_pPlumoView->showGrid;
    g_ProfileSettings.SetInt("DoGrid", g_pPlumoView->showGrid ? 1 : 0);
}

void CRadialContextMenu::OnAutoJoinBeziers()
{
    if (!g_pPlumoView) return;
    g_pPlumoView->autoJoinBeziers = !g_pPlumoView->autoJoinBeziers;
    g_ProfileSettings.SetInt("AutoBezier", g_pPlumoView->autoJoinBeziers ? 1 : 0);
}

void CRadialContextMenu::OnUpdateTipMode(CCmdUI* pCmdUI)
{
    const int want = pCmdUI->m_nID == ID_TIPS_ABSOLUTE      ? 1
                     : pCmdUI->m_nID == ID_TIPS_INCREMENTAL ? 0
                                                            : 2;
    pCmdUI->SetCheck(g_pPlumoView && g_pPlumoView->tipMode == want);
}

void CRadialContextMenu::OnUpdateSnapMode(CCmdUI* pCmdUI)
{
    const int index = pCmdUI->m_nID == ID_SNAP_OFF ? 0 : static_cast<int>(pCmdUI->m_nID - 32802);
    pCmdUI->SetCheck(g_pPlumoView && g_pPlumoView->gridSnapIndex == index);
    // "Off" keeps its label, and without a view there is no table to read from.
    if (index == 0 || !g_pPlumoView) return;
    CString text;
    // The label follows the current unit, so a step of 0.25 reads "0.25 mm" in metric and comes
    // from the inch table otherwise.
    if (g_bPlumoMetric)
        text.Format("%.2f mm", g_pPlumoView->SnapsMM[index]);
    else
        text.Format("%.2f in", g_pPlumoView->SnapsIN[index]);
    pCmdUI->SetText(text);
}

void CRadialContextMenu::OnUpdateDrawRefPoints(CCmdUI* pCmdUI)
{
    // Checked while mode 4 is active; without a document Mode gives 0 and the mark stays off.
    pCmdUI->SetCheck(Mode() == 4);
}

void CRadialContextMenu::OnUpdateHideRefPoints(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(g_pPlumoView && g_pPlumoView->hideReferencePoints);
}

void CRadialContextMenu::OnUpdateNodeEditing(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(g_pPlumoView && g_pPlumoView->nodeEditing);
}

void CRadialContextMenu::OnUpdateGrid(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(g_pPlumoView && g_pPlumoView->showGrid);
}

void CRadialContextMenu::OnUpdateAutoJoinBeziers(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(g_pPlumoView && g_pPlumoView->autoJoinBeziers);
}
