/*
 * Draws the project tree, turns mouse positions into rows and zones, and carries out the commands
 * of its context menus. Rows hold only text, so a part is looked up by name in g_Mechanism when it
 * is needed. The selection belongs to the parts: a click changes it there and RefreshSelection
 * copies it to the rows. Painting, HitTest, ZonePoint and ShownItems rely on the same 16-pixel
 * bands after the row's indent and must be changed together. A right click passes through OnRClick
 * to OnContextMenu, which stores the row's name for MenuPart to find.
 */
#include "older/app/VividTree.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "older/app/ColorCtrl.h"
#include "older/app/Designer.h"
#include "older/app/DialogSeam.h"
#include "older/app/GradientFill.h"
#include "older/app/TreeCtrlDlg.h"
#include "older/engine/MechanismEngine.h"
#include "older/engine/Placement.h"
#include "older/engine/Services.h"
#include "older/engine/Simulation.h"
#include "older/engine/TrainEdits.h"
#include "platform/core/Prompt.h"
#include "platform/solid/Kinematic.h"
#include "platform/ui/DC.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Menu.h"
#include "platform/ui/ScreenInput.h"

namespace {

constexpr double kPi = 3.1415926538;
constexpr double kTwoPi = 6.2831853076;

const platform::MenuTemplate& ProjectMenu()
{
    static const platform::MenuTemplate m{IDR_PROJECT_MENU,
                                          {{0,
                                            "Project",
                                            {{ID_RENAME_PROJECT, "Rename Project", {}},
                                             {ID_SELECT_ALL, "Select All", {}},
                                             {ID_DELETE_ALL, "Delete All", {}}}}}};
    return m;
}

const platform::MenuTemplate& PartMenu()
{
    static const platform::MenuTemplate m{
        IDR_PART_MENU,
        {{0,
          "Part",
          {{ID_RENAME_GEAR, "Rename Gear", {}}, {ID_DELETE_TRAIN, "Delete Train", {}}}}}};
    return m;
}

GearSolid* PartNamed(const CString& name)
{
    return FindSolidInList(name, g_Mechanism.m_parts);
}

// The state image number sits in bits 12 to 15 of the item state, where INDEXTOSTATEIMAGEMASK puts
// it: image 2 is stored as 0x2000 and comes back as 2.
int StateImage(const CTreeCtrl& tree, HTREEITEM item)
{
    return static_cast<int>(tree.GetItemState(item, TVIS_STATEIMAGEMASK) >> 12);
}

// Only kind 9 with escapement kind 1 or 2 counts. OnMasterRotation asks this because such a part
// shows its angle from m_pawlRotation instead of m_angle.
bool IsEscapeWheel(const GearSolid& p)
{
    return p.m_kind == 9 &&
           (p.m_profile.m_escapementKind == 1 || p.m_profile.m_escapementKind == 2);
}

// The eight item icons, 16 x 16, drawn once: the project, an involute gear, a
// lantern pinion, a pin wheel, a shaft, a plate, a bearing and an elliptical gear.
std::shared_ptr<const platform::Pixels> Icon(int index)
{
    // The lambda runs once, on the first call; later calls share the finished pixels, so painting
    // doesn't compute them again.
    static const auto icons = [] {
        std::array<std::shared_ptr<platform::Pixels>, VividTree::kIcons> all;
        for (int k = 0; k < VividTree::kIcons; ++k) {
            auto p = std::make_shared<platform::Pixels>();
            p->width = p->height = VividTree::kIconSize;
            p->rgba.assign(static_cast<size_t>(16 * 16 * 4), 0);
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) {
                    const double dx = x - 7.5, dy = y - 7.5;
                    const double r = std::hypot(dx, dy), a = std::atan2(dy, dx);
                    COLORREF c = 0;
                    bool on = false;
                    switch (k) {
                        case 0:  // a folder
                            on = (y >= 4 && y <= 13 && x >= 1 && x <= 14) ||
                                 (y >= 2 && y < 4 && x >= 1 && x <= 6);
                            c = RGB(230, 180, 60);
                            break;
                        case 1:  // a toothed wheel
                            // The cosine is positive over ten stretches of the circle, which gives
                            // ten teeth: the rim reaches 7.5 there and 5.5 between them, round a
                            // hole of radius 2.
                            on = r <= 5.5 + (std::cos(10 * a) > 0 ? 2.0 : 0.0) && r >= 2.0;
                            c = RGB(70, 90, 170);
                            break;
                        case 2:  // a lantern: two discs joined by pins
                            on = (y == 2 || y == 13)
                                     ? x >= 3 && x <= 12
                                     : y > 2 && y < 13 && (x == 4 || x == 8 || x == 11);
                            c = RGB(150, 100, 40);
                            break;
                        case 3:  // a wheel with pins round it
                            on = (r <= 4.5 && r >= 2.0) ||
                                 (r >= 6.0 && r <= 7.5 && std::cos(8 * a) > 0.6);
                            c = RGB(40, 130, 80);
                            break;
                        case 4:  // a shaft
                            on = x >= 6 && x <= 9;
                            c = RGB(110, 110, 120);
                            break;
                        case 5:  // a plate
                            on = x >= 2 && x <= 13 && y >= 3 && y <= 12 && std::hypot(dx, dy) > 2.0;
                            c = RGB(160, 120, 80);
                            break;
                        case 6:  // a bearing ring
                            on = r >= 3.5 && r <= 7.0;
                            c = RGB(90, 90, 90);
                            break;
                        default:  // an ellipse with teeth
                            // Dividing dy by 0.6 flattens the circle: the outline reaches 7 pixels
                            // sideways but only 4.2 up and down.
                            on = std::hypot(dx / 1.0, dy / 0.6) <= 7.0 &&
                                 std::hypot(dx / 1.0, dy / 0.6) >= 2.5;
                            c = RGB(170, 60, 60);
                            break;
                    }
                    if (!on) continue;
                    BYTE* px = p->At(x, y);
                    px[0] = GetRValue(c), px[1] = GetGValue(c), px[2] = GetBValue(c), px[3] = 255;
                }
            all[static_cast<size_t>(k)] = std::move(p);
        }
        return all;
    }();
    return icons[static_cast<size_t>(std::clamp(index, 0, VividTree::kIcons - 1))];
}

}  // namespace

BEGIN_MESSAGE_MAP(VividTree, CTreeCtrl)
ON_MESSAGE(WM_MOUSEMOVE, &VividTree::OnMouseMove)
ON_MESSAGE(WM_LBUTTONDOWN, &VividTree::OnLButtonDown)
ON_MESSAGE(WM_RBUTTONDOWN, &VividTree::OnRButtonDown)
ON_MESSAGE(WM_SETFOCUS, &VividTree::OnFocus)
ON_MESSAGE(WM_KILLFOCUS, &VividTree::OnFocusLost)
ON_NOTIFY_REFLECT(NM_RCLICK, &VividTree::OnRClick)
ON_NOTIFY_REFLECT(TVN_ITEMEXPANDING, &VividTree::OnItemExpanding)
ON_COMMAND(ID_RENAME_PROJECT, &VividTree::OnRenameProject)
ON_COMMAND(ID_SELECT_ALL, &VividTree::OnSelectAll)
ON_COMMAND(ID_DELETE_ALL, &VividTree::OnDeleteAll)
ON_COMMAND(ID_DELETE_TRAIN, &VividTree::OnDeleteTrain)
ON_COMMAND(ID_RENAME_GEAR, &VividTree::OnRenameGear)
ON_COMMAND(ID_SET_GEAR_COLOR, &VividTree::OnSetGearColor)
ON_COMMAND(ID_SWAP_LINK_SIDES, &VividTree::OnSwapLinkSides)
ON_COMMAND(ID_ADJUST_INDICATOR, &VividTree::OnAdjustIndicator)
ON_COMMAND(ID_REVERSE_NORMAL, &VividTree::OnReverseNormal)
ON_COMMAND(ID_MASTER_ROTATION, &VividTree::OnMasterRotation)
ON_COMMAND(ID_TOOL_WIZARD, &VividTree::OnToolWizard)
ON_COMMAND(ID_SUGGEST_GEARS, &VividTree::OnSuggestGears)
ON_COMMAND(ID_SHAFT_DIAMETER_ALL, &VividTree::OnShaftDiameterAll)
ON_COMMAND(ID_PLATE_BEARING_OD, &VividTree::OnPlateBearingOD)
ON_COMMAND(ID_TREE_LIGHT_CONTROLS, &VividTree::OnLightControls)
ON_COMMAND(ID_CLEAR_DECORATION, &VividTree::OnClearDecoration)
END_MESSAGE_MAP()

VividTree::VividTree()
{
    platform::RegisterMenu(ProjectMenu());
    platform::RegisterMenu(PartMenu());
}

// Images 1 to 6 are their own icons, 11 to 15 (the elliptical gears by lobe count) share icon 7,
// and the rest, 0 included, show the folder.
int VividTree::IconOf(int image)
{
    switch (image) {
        case 1:
            return 1;
        case 2:
            return 2;
        case 3:
            return 3;
        case 4:
            return 4;
        case 5:
            return 5;
        case 6:
            return 6;
        default:
            return image >= 11 && image <= 15 ? 7 : 0;
    }
}

int VividTree::Depth(HTREEITEM item) const
{
    int depth = 0;
    for (HTREEITEM p = GetParentItem(item); p; p = GetParentItem(p)) ++depth;
    return depth;
}

// The rows of open branches, counted from the top of the tree. Scrolling isn't taken into account,
// so callers add or subtract m_scrollRow themselves.
std::vector<HTREEITEM> VividTree::VisibleItems() const
{
    std::vector<HTREEITEM> rows;
    for (HTREEITEM h = GetFirstVisibleItem(); h; h = GetNextVisibleItem(h)) rows.push_back(h);
    return rows;
}

// The reverse of HitTest: a point inside the given zone of the row, at 8, 24, 40 or 54 pixels from
// the indent. An item in a closed branch gives (-1, -1), for which HitTest finds no item; one
// scrolled off the top gives a negative y.
CPoint VividTree::ZonePoint(HTREEITEM item, UINT zone) const
{
    const std::vector<HTREEITEM> rows = VisibleItems();
    const auto at = std::find(rows.begin(), rows.end(), item);
    if (at == rows.end()) return CPoint(-1, -1);
    const int row = static_cast<int>(at - rows.begin()) - m_scrollRow;
    const int x0 = Depth(item) * kIndent;
    const int y = row * kRowHeight + kRowHeight / 2;
    switch (zone) {
        case TVHT_ONITEMBUTTON:
            return CPoint(x0 + 8, y);
        case TVHT_ONITEMSTATEICON:
            return CPoint(x0 + 16 + 8, y);
        case TVHT_ONITEMICON:
            return CPoint(x0 + 32 + 8, y);
        default:
            return CPoint(x0 + 50 + 4, y);
    }
}

std::vector<platform::ShownItem> VividTree::ShownItems() const
{
    std::vector<platform::ShownItem> out;
    const std::vector<HTREEITEM> rows = VisibleItems();
    for (size_t r = static_cast<size_t>(std::max(m_scrollRow, 0)); r < rows.size(); ++r) {
        const HTREEITEM item = rows[r];
        const int x0 = Depth(item) * kIndent;
        const int top = (static_cast<int>(r) - m_scrollRow) * kRowHeight;
        // The label's zone as the hit test has it.
        const CString text = GetItemText(item);
        // Counts 7 pixels a character instead of measuring the text. For "Gear" that is 50 + 28 +
        // 4 = 82, so the zone runs from 48 to 82 past the indent.
        const int labelEnd = 50 + text.GetLength() * 7 + 4;
        out.push_back({text, CRect(x0 + 48, top, x0 + labelEnd, top + kRowHeight),
                       GetItemState(item, TVIS_SELECTED) != 0});
    }
    return out;
}

// Returns the row at the point together with its zone. A point in the indent or to the right of
// the label still gives the row, so callers that act on the item must test the zone as well.
HTREEITEM VividTree::HitTest(CPoint point, UINT* flags) const
{
    if (flags) *flags = TVHT_NOWHERE;
    // Tested before the division, which rounds toward zero and would turn a small negative y into
    // row 0.
    if (point.y < 0 || point.x < 0) return 0;
    const std::vector<HTREEITEM> rows = VisibleItems();
    const int row = point.y / kRowHeight + m_scrollRow;
    if (row < 0 || row >= static_cast<int>(rows.size())) return 0;
    const HTREEITEM item = rows[static_cast<size_t>(row)];
    const int x = point.x - Depth(item) * kIndent;
    const int labelEnd = 50 + GetItemText(item).GetLength() * 7 + 4;
    // After the indent come three bands of 16 pixels for button, check box and icon, then the
    // label. An x of 20 is the check box, 40 the icon and 60 the label, which ends at 61 for a
    // text of one character.
    UINT zone = x < 0          ? TVHT_ONITEMINDENT
                : x < 16       ? TVHT_ONITEMBUTTON
                : x < 32       ? TVHT_ONITEMSTATEICON
                : x < 48       ? TVHT_ONITEMICON
                : x < labelEnd ? TVHT_ONITEMLABEL
                               : TVHT_ONITEMRIGHT;
    if (flags) *flags = zone;
    return item;
}

// Any state other than kUnchecked counts as checked.
bool VividTree::IsChecked(HTREEITEM item) const
{
    return StateImage(*this, item) != kUnchecked;
}

// The clicked row decides for its whole branch: each row below takes its new state, whatever it
// had before, and SetPartVisible is called with each row's text. The branch is walked with a list
// instead of recursion. Redrawing the views is left to the caller.
void VividTree::ToggleCheck(HTREEITEM item)
{
    const int state = IsChecked(item) ? kUnchecked : kChecked;
    std::vector<HTREEITEM> todo{item};
    while (!todo.empty()) {
        HTREEITEM h = todo.back();
        todo.pop_back();
        SetItemState(h, INDEXTOSTATEIMAGEMASK(state), TVIS_STATEIMAGEMASK);
        SetPartVisible(GetItemText(h), state == kChecked);
        for (HTREEITEM c = GetChildItem(h); c; c = GetNextSiblingItem(c)) todo.push_back(c);
    }
    Invalidate();
}

// Gives the indexes of the selected parts, closed branches included. A part found through two rows
// is listed once, and a selected part without a row is left out. The indexes hold only until the
// part list changes.
std::vector<int> VividTree::SelectedParts() const
{
    std::vector<int> out;
    if (!IsWindow()) return out;
    for (HTREEITEM h = GetRootItem(); h;) {
        const int i = FindSolidByName(GetItemText(h), g_Mechanism.m_parts);
        if (i >= 0 && g_Mechanism.m_parts[i]->m_selectState != 0 &&
            std::find(out.begin(), out.end(), i) == out.end())
            out.push_back(i);
        // Tree order: the first child, else the next sibling, else an ancestor's.
        HTREEITEM next = GetChildItem(h);
        for (HTREEITEM u = h; !next && u; u = GetParentItem(u)) next = GetNextSiblingItem(u);
        h = next;
    }
    return out;
}

// Copies the parts' selection to the rows, never the other way. A row that names no part loses its
// mark. Only rows in open branches are touched, while the count goes over the parts and so
// includes those in closed branches.
void VividTree::RefreshSelection()
{
    if (!IsWindow()) return;
    for (HTREEITEM h : VisibleItems()) {
        const GearSolid* p = PartNamed(GetItemText(h));
        SetItemState(h, p && p->m_selectState != 0 ? TVIS_SELECTED : 0, TVIS_SELECTED);
    }
    m_selectedCount = 0;
    for (GearSolid* p : g_Mechanism.m_parts) m_selectedCount += p && p->m_selectState != 0;
    if (m_dialog && m_dialog->IsWindow())
        m_dialog->GetDlgItem(CTreeCtrlDlg::IDC_EDIT_GEAR)->EnableWindow(m_selectedCount > 0);
    Invalidate();
}

void VividTree::UpdateViews()
{
    tessarina::GetServices().UpdateAllViews();
}

// ---- the mouse ----

LRESULT VividTree::OnMouseMove(WPARAM, LPARAM point)
{
    // Hovering matters only while a pick is awaited; then the row under the mouse becomes the
    // selection, so the user sees what a click would take.
    if (!tessarina::GetServices().IsAwaitingPick()) return 0;
    UINT zone = 0;
    HTREEITEM item = HitTest(CPoint(GET_X_LPARAM(point), GET_Y_LPARAM(point)), &zone);
    if (!item || !(zone & TVHT_ONITEM)) return 0;
    SelectItem(item);
    // Staying on the same row is ignored, which saves a new selection and a redraw of the views
    // for each small move.
    if (!IsWindow() || item == m_lastHover) return 0;
    m_lastHover = item;
    g_Mechanism.ClearSelection();
    SelectByTreeText(g_Mechanism, GetItemText(item), false);
    RefreshSelection();
    UpdateViews();
    return 0;
}

LRESULT VividTree::OnLButtonDown(WPARAM, LPARAM point)
{
    UINT zone = 0;
    HTREEITEM item = HitTest(CPoint(GET_X_LPARAM(point), GET_Y_LPARAM(point)), &zone);
    if (!item) return 0;
    // The button and the check box are handled first and leave the selection alone. After them,
    // TVHT_ONITEM can only mean the icon or the label.
    if (zone & TVHT_ONITEMBUTTON) {
        UserExpand(item, TVE_TOGGLE);
        return 0;
    }
    if (zone & TVHT_ONITEMSTATEICON) {
        ToggleCheck(item);
        UpdateViews();
        return 0;
    }
    if (!(zone & TVHT_ONITEM)) return 0;
    if (tessarina::GetServices().IsAwaitingPick()) {
        // The hover chose the target; the click takes it as the view's pick does.
        const int i = g_Mechanism.m_selectedPart;
        const GLPoint at = i >= 0 && i < g_Mechanism.m_parts.GetSize()
                               ? g_Mechanism.m_parts[i]->m_position
                               : g_Mechanism.m_selectedPoint;
        // Forgotten so that the next pick reacts to this row again, even if the mouse hasn't left
        // it.
        m_lastHover = 0;
        OnPointPicked(at);
        return 0;
    }
    SelectItem(item);
    if (!IsWindow()) return 0;
    SelectByTreeText(g_Mechanism, GetItemText(item), false);
    RefreshSelection();
    UpdateViews();
    return 0;
}

// Only remembers the row and sends NM_RCLICK through the owner; the message map reflects it to
// OnRClick. A click outside the check box, icon and label remembers no row, and OnContextMenu then
// uses the selected one.
LRESULT VividTree::OnRButtonDown(WPARAM, LPARAM point)
{
    UINT zone = 0;
    m_rightClickItem = HitTest(CPoint(GET_X_LPARAM(point), GET_Y_LPARAM(point)), &zone);
    if (!(zone & TVHT_ONITEM)) m_rightClickItem = 0;
    NMHDR h;
    h.code = NM_RCLICK;
    if (m_pOwner) m_pOwner->NotifyParent(m_nID, h);
    return 0;
}

LRESULT VividTree::OnFocus(WPARAM, LPARAM)
{
    m_focused = true;
    Invalidate();
    return 0;
}

LRESULT VividTree::OnFocusLost(WPARAM, LPARAM)
{
    m_focused = false;
    Invalidate();
    return 0;
}

void VividTree::OnRClick(NMHDR*, LRESULT* result)
{
    // All bits set makes both coordinates -1, the usual sign of a menu not opened at a point;
    // OnContextMenu then takes the cursor's position.
    SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(this), static_cast<LPARAM>(0xFFFFFFFF));
    *result = 1;
}

void VividTree::OnItemExpanding(NMHDR* hdr, LRESULT* result)
{
    // A result of 1 stops the change. Only collapsing can be stopped, and only while m_allowExpand
    // is false; expanding goes ahead either way.
    const auto* nm = reinterpret_cast<NMTREEVIEW*>(hdr);
    *result = nm->action == TVE_COLLAPSE && !m_allowExpand ? 1 : 0;
}

// Chooses the menu by what the row names and adds the commands that suit the part. The remembered
// row is used once and cleared, so a menu opened later without a right click goes to the selected
// row.
void VividTree::OnContextMenu(CWnd*, CPoint screen)
{
    HTREEITEM item = m_rightClickItem ? m_rightClickItem : GetSelectedItem();
    m_rightClickItem = 0;
    if (!item) return;
    SelectItem(item);
    if (!IsWindow()) return;
    const CString text = GetItemText(item);
    CMenu menu;
    CMenu* popup = nullptr;
    // The project's own row is never taken for a part, even when a part has the same name. Rows
    // that name no part get the project menu, and a shaft finds its bearing command there.
    GearSolid* part = m_dialog && item == m_dialog->ProjectItem() ? nullptr : PartNamed(text);
    if (!part) {
        menu.LoadMenu(IDR_PROJECT_MENU);
        popup = menu.GetSubMenu(0);
        m_menuItemName = text;
        if (!(m_dialog && item == m_dialog->ProjectItem()) && FindShaftByName(text))
            popup->AppendMenu(MF_STRING, ID_PLATE_BEARING_OD, "Set Plate Bearing OD");
    } else {
        menu.LoadMenu(IDR_PART_MENU);
        popup = menu.GetSubMenu(0);
        m_menuItemName = text;
        // The pair is stored now for OnSuggestGears to use later, and the command is offered only
        // with exactly two parts selected.
        const std::vector<int> selected = SelectedParts();
        if (selected.size() == 2) {
            m_distanceParts[0] = selected[0];
            m_distanceParts[1] = selected[1];
            popup->AppendMenu(MF_STRING, ID_SUGGEST_GEARS, "Calc Gears between centers");
        }
        if (!part->m_extraOutline.IsEmpty())
            popup->AppendMenu(MF_STRING, ID_TOOL_WIZARD, "Run Tool Wizard.");
        if (part->m_isMaster)
            popup->AppendMenu(MF_STRING, ID_MASTER_ROTATION, "Set Master Rotation angle.");
        if (part->m_hasLink) popup->AppendMenu(MF_STRING, ID_SWAP_LINK_SIDES, "Swap Linkage Sides");
        popup->AppendMenu(MF_STRING, ID_SET_GEAR_COLOR, "Set Gear Color");
        if (part->m_kind == 7)
            popup->AppendMenu(MF_STRING, ID_ADJUST_INDICATOR, "Adjust Indicator Pointer.");
        if (part->m_kind == 8)
            popup->AppendMenu(MF_STRING, ID_REVERSE_NORMAL, "Reverse Handle Normal Direction.");
        // Reversing a bevel's face is offered only while no part names this one as its master.
        bool drives = false;
        for (GearSolid* p : g_Mechanism.m_parts) drives = drives || (p && p->m_masterName == text);
        if (part->m_kind == 0 && part->m_profile.m_bevel == 1 && !drives)
            popup->AppendMenu(MF_STRING, ID_REVERSE_NORMAL, "Reverse Bevel Face Direction.");
    }
    if (screen.x == -1 && screen.y == -1) {
        POINT at{0, 0};
        if (GetCursorPos(&at))
            screen = CPoint(at.x, at.y);
        else
            screen = CPoint(0, 0);
    }
    // The commands come back to this tree, which is passed as the owner. The popup belongs to
    // menu, so menu has to live until the call returns.
    popup->TrackPopupMenu(TPM_LEFTALIGN, screen.x, screen.y, this);
}

// ---- the commands ----

GearSolid* VividTree::MenuPart() const
{
    // Looked up afresh by each command, so no pointer is kept that a deletion could leave behind.
    // Null when no part has the stored name.
    return PartNamed(m_menuItemName);
}

void VividTree::OnRenameProject()
{
    if (!m_dialog || !m_dialog->ProjectItem()) return;
    CString name = GetItemText(m_dialog->ProjectItem());
    if (tessarina::AskProjectName(name) != IDOK) return;
    m_dialog->SetProjectName(name);
}

void VividTree::OnSelectAll()
{
    for (GearSolid* p : g_Mechanism.m_parts)
        if (p) p->m_selectState = 2;
    RefreshSelection();
}

void VividTree::OnDeleteAll()
{
    if (AfxMessageBox("Are you sure? This will delete all mechanisms!", MB_YESNO) == IDYES)
        DeleteAllMechanisms(g_Mechanism);
    UpdateViews();
}

void VividTree::OnDeleteTrain()
{
    if (!MenuPart()) return;
    if (AfxMessageBox("Are you sure..Train from this gear onwards will be removed!", MB_YESNO) !=
        IDYES)
        return;
    DeleteTrain(g_Mechanism, m_menuItemName);
}

// Parts are tied to their masters by name, so the new name goes to the part and to each
// m_masterName that held the old one: with G1 renamed to G5, the parts driven by G1 now name G5. A
// name already in use is refused, because lookups go by name.
void VividTree::OnRenameGear()
{
    if (m_menuItemName.Find("Shaft -") >= 0 || !MenuPart()) return;
    const CString old = m_menuItemName;
    CString name = old;
    if (tessarina::AskGearName(name) == IDCANCEL) return;
    if (FindSolidByName(name, g_Mechanism.m_parts) >= 0) {
        AfxMessageBox("Sorry, Gear already exists with that name.");
        return;
    }
    for (GearSolid* p : g_Mechanism.m_parts) {
        if (!p) continue;
        if (p->m_name == old) p->m_name = name;
        if (p->m_masterName == old) p->m_masterName = name;
    }
    m_menuItemName = name;
    if (m_dialog) m_dialog->FillTree();
}

void VividTree::OnSetGearColor()
{
    CColorDialog dialog;
    if (dialog.DoModal() != IDOK) return;
    const COLORREF c = dialog.GetColor();
    // Goes to all selected parts, not just the one the menu was opened on. Channels from 0 to 255
    // become 0 to 1, so 51 gives 0.2.
    for (GearSolid* p : g_Mechanism.m_parts) {
        if (!p || p->m_selectState == 0) continue;
        p->m_useCustomColour = true;
        p->m_customColour[0] = GetRValue(c) / 255.0;
        p->m_customColour[1] = GetGValue(c) / 255.0;
        p->m_customColour[2] = GetBValue(c) / 255.0;
    }
    UpdateViews();
}

void VividTree::OnSwapLinkSides()
{
    GearSolid* p = MenuPart();
    if (!p || !p->m_hasLink) return;
    // The body is built again, on its new side, at the next draw.
    sgCObject::DeleteObject(p->m_pawlSolid);
    p->m_pawlSolid = nullptr;
    p->m_linkInFront = !p->m_linkInFront;
    UpdateViews();
}

// Begins a placement and leaves it open: the part is marked as being placed, made both the
// selected and the active one and viewed along its axis, and the engine is put in mode 4.
void VividTree::OnAdjustIndicator()
{
    const int i = FindSolidByName(m_menuItemName, g_Mechanism.m_parts);
    if (i < 0) return;
    GearSolid* p = g_Mechanism.m_parts[i];
    p->m_placing = true;
    g_Mechanism.m_selectedPart = g_Mechanism.m_activePart = i;
    tessarina::GetServices().LookAlongAxis(p->m_axis, false);
    g_Mechanism.m_mode = 4;
    UpdateViews();
}

void VividTree::OnReverseNormal()
{
    GearSolid* p = MenuPart();
    if (!p) return;
    p->m_axis = p->m_axis * -1.0f;
    UpdateViews();
}

void VividTree::OnMasterRotation()
{
    GearSolid* p = MenuPart();
    if (!p) return;
    const bool escape = IsEscapeWheel(*p);
    // The pawl rotation is divided here by the same -360 it is multiplied with below, so the
    // dialog opens with the stored angle in degrees.
    double angle =
        escape ? p->m_profile.m_pawlRotation * -180.0 / kPi / 360.0 : p->m_angle * 180.0 / kPi;
    tessarina::AskMasterRotation(angle);
    // The dialog speaks degrees; the part turns in radians.
    p->m_angle = angle * kPi / 180.0;
    if (escape) {
        // The pawl rotation is the entered angle times -360, so its full turns equal the degrees
        // entered with the sign reversed. 10.5 degrees give about -65.97 radians, which is -10.5
        // turns, cut to -10; the rotation is then ten angular pitches below the offset in
        // m_escapeGeometry[1], all in degrees.
        GearProfileBlock& b = p->m_profile;
        b.m_pawlRotation = -angle * kPi / 180.0 * 360.0;
        b.m_rotation = std::trunc(b.m_pawlRotation / kTwoPi) * b.m_angularPitch * 180.0 / kPi +
                       b.m_escapeGeometry[1] * 180.0 / kPi;
    }
    tessarina::GetServices().StepMechanism(0.0);
    UpdateViews();
}

void VividTree::OnToolWizard()
{
    GearSolid* p = MenuPart();
    if (!p) return;
    std::vector<GLPoint> outline(p->m_extraOutline.begin(), p->m_extraOutline.end());
    tessarina::ShowToolBitWizard(outline);
}

void VividTree::OnSuggestGears()
{
    const int n = g_Mechanism.m_parts.GetSize();
    const int a = m_distanceParts[0], b = m_distanceParts[1];
    // The indexes were stored when the menu opened, so they are checked against the present list.
    if (a < 0 || b < 0 || a >= n || b >= n) return;
    const GLPoint& p = g_Mechanism.m_parts[a]->m_position;
    const GLPoint& q = g_Mechanism.m_parts[b]->m_position;
    tessarina::ShowGearSuggestions(p.Distance(q));
}

// Changes the parts whose rows are checked, in closed branches too; the selection plays no role.
void VividTree::OnShaftDiameterAll()
{
    double diameter = 0.0;
    if (tessarina::AskShaftDiameter(diameter) != IDOK) return;
    for (HTREEITEM h = GetRootItem(); h;) {
        GearSolid* p = IsChecked(h) ? PartNamed(GetItemText(h)) : nullptr;
        if (p) {
            p->m_shaftDiameter = diameter;
            p->m_boreOutline.RemoveAll();
            for (int i = 0; i < 50; ++i) {
                // The step is a fiftieth of a full turn, 6.2831853076 / 50, so the points go round
                // once and the last stops a step short of the first. A diameter of 6 starts at (3,
                // 0).
                const double a = i * 0.125663706152;
                p->m_boreOutline.Add(
                    GLPoint(diameter / 2 * std::cos(a), diameter / 2 * std::sin(a), 0, 0));
            }
            p->Build();
        }
        HTREEITEM next = GetChildItem(h);
        for (HTREEITEM u = h; !next && u; u = GetParentItem(u)) next = GetNextSiblingItem(u);
        h = next;
    }
    UpdateViews();
}

void VividTree::OnPlateBearingOD()
{
    GearSolid* shaft = FindShaftByName(m_menuItemName);
    if (!shaft) return;
    // Begins with the size the tree shows as Bearing OD: the stored one if it lies above 0 and up
    // to 1000, else the shaft's diameter.
    double d = shaft->m_profile.m_baseDiameter;
    if (!(d > 0.0 && d <= 1000.0)) d = shaft->m_shaftDiameter;
    if (tessarina::AskBearingDiameter(d) != IDOK) return;
    shaft->m_profile.m_baseDiameter = d;
    RebuildPlates(g_Mechanism);
    UpdateViews();
}

void VividTree::OnLightControls()
{
    CColorCtrl dialog(this);
    dialog.DoModal();
}

void VividTree::OnClearDecoration()
{
    if (GearSolid* p = MenuPart()) p->m_decorate.Clear();
}

// ---- drawing ----

bool VividTree::VerticalScroll(int& pos, int& range, int& page)
{
    // When all rows fit, the tree goes back to the top, so no row stays out of reach after
    // branches close. Otherwise the top row is kept between 0 and rows - page: 30 rows with room
    // for 10 allow 0 to 20.
    const int rows = static_cast<int>(VisibleItems().size());
    page = std::max(1, ClientSize().cy / kRowHeight);
    if (rows <= page) {
        m_scrollRow = 0;
        return false;
    }
    range = rows;
    m_scrollRow = std::clamp(m_scrollRow, 0, rows - page);
    pos = m_scrollRow;
    return true;
}

// Each code only proposes a new top row, and the clamp at the end brings it into range. With 30
// rows and 10 to a page, a page down from 15 proposes 25 and stops at 20.
void VividTree::OnVScroll(UINT code, UINT pos, CWnd*)
{
    const int rows = static_cast<int>(VisibleItems().size());
    const int page = std::max(1, ClientSize().cy / kRowHeight);
    int top = m_scrollRow;
    switch (code) {
        case SB_LINEUP:
            --top;
            break;
        case SB_LINEDOWN:
            ++top;
            break;
        case SB_PAGEUP:
            top -= page;
            break;
        case SB_PAGEDOWN:
            top += page;
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            top = static_cast<int>(pos);
            break;
        default:
            break;
    }
    m_scrollRow = std::clamp(top, 0, std::max(0, rows - page));
    Invalidate();
}

// Paints from back to front: the gradient, then for each row the lines, button, check box, icon
// and label. It reads m_scrollRow but doesn't change it.
void VividTree::PaintClient(CDC& dc, const CRect& client)
{
    if (m_horizontalGradient)
        GradientFillRect(client, m_backFrom, m_backTo, dc, false);
    else
        GradientFillRect(client, m_backFrom, m_backTo, dc, true);
    const std::vector<HTREEITEM> rows = VisibleItems();
    const HTREEITEM caret = GetSelectedItem();
    dc.SetBkMode(TRANSPARENT);
    for (size_t r = static_cast<size_t>(std::max(0, m_scrollRow)); r < rows.size(); ++r) {
        const HTREEITEM item = rows[r];
        const int top = (static_cast<int>(r) - m_scrollRow) * kRowHeight;
        if (top > client.bottom) break;
        const int x0 = client.left + Depth(item) * kIndent;
        const int mid = top + kRowHeight / 2;
        // The lines to the parent and the button.
        dc.SelectPenColor(RGB(128, 128, 128));
        if (GetParentItem(item)) {
            dc.MoveTo(x0 - kIndent + 8, mid);
            dc.LineTo(x0 + 4, mid);
        }
        if (ItemHasChildren(item)) {
            const CRect box(x0 + 4, mid - 4, x0 + 13, mid + 5);
            dc.FillSolidRect(box, RGB(255, 255, 255));
            dc.FrameRect(box, RGB(128, 128, 128));
            dc.SelectPenColor(RGB(0, 0, 0));
            dc.MoveTo(box.left + 2, mid);
            dc.LineTo(box.right - 2, mid);
            // The upright stroke turns the minus into a plus for a closed branch.
            if (!GetItemState(item, TVIS_EXPANDED)) {
                dc.MoveTo(x0 + 8, box.top + 2);
                dc.LineTo(x0 + 8, box.bottom - 2);
            }
        }
        // The check box.
        const CRect check(x0 + 18, mid - 6, x0 + 31, mid + 7);
        dc.FillSolidRect(check, RGB(255, 255, 255));
        dc.FrameRect(check, RGB(60, 60, 60));
        if (IsChecked(item)) {
            dc.SelectPenColor(RGB(0, 0, 0));
            dc.MoveTo(check.left + 3, mid);
            dc.LineTo(check.left + 5, mid + 3);
            dc.LineTo(check.right - 3, mid - 4);
        }
        int image = 0, selectedImage = 0;
        GetItemImage(item, image, selectedImage);
        dc.BitBlt(x0 + 32, mid - kIconSize / 2, kIconSize, kIconSize, Icon(IconOf(image)), 0, 0);
        const CString text = GetItemText(item);
        const CSize extent = dc.GetTextExtent(text);
        const CRect label(x0 + 50, top + 1, x0 + 50 + extent.cx + 6, top + kRowHeight - 1);
        COLORREF ink = RGB(0, 0, 0);
        if (GetItemState(item, TVIS_SELECTED)) {
            GradientFillRect(label, m_selectColour, m_backTo, dc, false);
        }
        // The solid highlight goes over the gradient, and only on the current row while the tree
        // has the focus; other selected rows keep the gradient.
        if (item == caret && GetItemState(item, TVIS_SELECTED) && m_focused) {
            dc.FillSolidRect(label, GetSysColor(COLOR_HIGHLIGHT));
            ink = GetSysColor(COLOR_HIGHLIGHTTEXT);
        }
        dc.SetTextColor(ink);
        dc.DrawText(text, CRect(label.left + 3, label.top, label.right, label.bottom),
                    DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
}
