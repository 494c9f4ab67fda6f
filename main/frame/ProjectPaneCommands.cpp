// The project tree's context menu and its object commands.
#include <algorithm>
#include <cmath>

#include "main/app/AppGlobals.h"
#include "main/app/FileLoader.h"
#include "main/app/GetNormal.h"
#include "main/app/GetNumberDlg.h"
#include "main/app/RenameDlg.h"
#include "main/app/TessarinMentriDoc.h"
#include "main/frame/BenchCommands.h"
#include "main/frame/MainFrame.h"
#include "main/frame/ProjectPane.h"
#include "main/gears/DecorateServices.h"
#include "main/gears/GearPairFields.h"
#include "main/gears/RoundDlg.h"
#include "main/mechanism/3DObject.h"
#include "main/panes/PropsServices.h"
#include "platform/core/Prompt.h"
#include "platform/ui/Menu.h"

namespace {

// Converts between the radians kept in objects and the degrees shown in dialogs. Both directions
// use this one value, so an angle shown and confirmed unchanged comes back the same up to
// rounding.
constexpr double kPi = 3.1415926538;
constexpr int kRoundGearModule = 0;
constexpr int kSlicingModule = 32;

C3DDatabase* Database()
{
    return g_pDoc ? &g_pDoc->m_Database : nullptr;
}

void Message(const char* text)
{
    // The callback may be unset; the text is then dropped without a sign. The same test guards the
    // redraw callback below.
    if (auto& show = tessarin::GetPropsServices().showMessage) show(text);
}

void Snapshot()
{
    if (g_pDoc) g_pDoc->SaveUndoSnapshot();
}

void Redraw()
{
    if (auto& redraw = tessarin::GetPropsServices().redraw) redraw(true);
}

C3dPropDlg* Props()
{
    // Points into the module pane, so it is null without that pane and should be fetched when
    // needed, not kept.
    return g_pModulePane ? &g_pModulePane->m_wndProps : nullptr;
}

void ShowInProperties(C3DObject* obj)
{
    if (C3dPropDlg* p = Props()) p->SetObject(obj);
}

// A rotor's mate: an object of its type linked to it by a gear link either way.
C3DObject* FindGearMate(C3DDatabase& db, const C3DObject* obj)
{
    // Links name their target by text, so the match is on m_Name, and only links of kind 0 count.
    // It looks in one direction; the loop below asks both ways because the link may be stored on
    // either object.
    auto linked = [](const C3DObject* from, const C3DObject* to) {
        for (int i = 0; i < from->m_Slaves.GetSize(); ++i)
            if (from->m_Slaves[i].m_Kind == 0 && from->m_Slaves[i].m_Name == to->m_Name)
                return true;
        return false;
    };
    // The first match in database order wins. The object itself is left out, and null means that
    // nothing is linked.
    for (C3DObject* o : db.m_Objects)
        if (o != obj && o->m_Type == obj->m_Type && (linked(obj, o) || linked(o, obj))) return o;
    return nullptr;
}

}  // namespace

C3DObject* CProjectPane::FirstSelectedObject() const
{
    // Walks displayed items only, so a selected object inside a closed branch is not found.
    // Headings and the vertex and triangle lines carry no object and are passed over.
    const CViewTree& t = m_wndFileView;
    for (HTREEITEM h = t.GetFirstVisibleItem(); h; h = t.GetNextVisibleItem(h))
        if (t.IsSelected(h) && t.ObjectOf(h)) return t.ObjectOf(h);
    return nullptr;
}

std::vector<C3DObject*> CProjectPane::SelectedObjects(bool treeOrder) const
{
    // The list is a copy of the pointers, so callers may rebuild the tree while going through it.
    // Tree order also reaches items in closed branches; display order leaves them out. An object
    // shown under two headings can appear twice if both items are selected.
    const CViewTree& t = m_wndFileView;
    std::vector<C3DObject*> out;
    auto next = [&](HTREEITEM h) {
        return treeOrder ? t.GetNextTreeItem(h, CViewTree::kTreeOrder) : t.GetNextVisibleItem(h);
    };
    for (HTREEITEM h = t.GetRootItem(); h; h = next(h))
        if (t.IsSelected(h) && t.ObjectOf(h)) out.push_back(t.ObjectOf(h));
    return out;
}

void CProjectPane::OnContextMenu(CWnd* pWnd, CPoint point)
{
    if (pWnd != &m_wndFileView) {
        CDockablePane::OnContextMenu(pWnd, point);
        return;
    }
    // Cleared first, so a click beside the items does not leave the commands acting on the item of
    // an earlier menu.
    m_hContextItem = 0;
    // Windows reports a menu opened from the keyboard as the point (-1, -1), which is no place to
    // hit-test.
    if (point.x != -1 || point.y != -1) {
        UINT zone = 0;
        HTREEITEM item = m_wndFileView.HitTest(point, &zone);
        // The hit test can also return an item for a click on its indent or to the right of its
        // text; TVHT_ONITEM accepts just its icon, label or state image.
        if (item && (zone & TVHT_ONITEM)) {
            // A right click does not by itself select a tree item. Selecting it here makes the
            // commands that read the selection work on the same object as those that read
            // m_hContextItem.
            m_wndFileView.SelectItem(item);
            m_hContextItem = item;
        }
    }
    platform::MoveFocus(this, kProjectTreeId);
    C3DObject* obj = ContextObject();
    CMenu menu;
    // Headings and count lines carry no object and so get no menu. The menu is loaded anew each
    // time, so the entries appended below do not pile up from one opening to the next.
    if (!g_pMainFrame || !obj || !menu.LoadMenu(IDR_PROJECT_POPUP)) return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup) return;
    C3DDatabase* db = Database();
    popup->AppendMenu(MF_STRING, 368, "Rename Object");
    if (obj->m_Type == 0) {
        popup->AppendMenu(MF_STRING, 367, "Strip Teeth");
        popup->AppendMenu(MF_STRING, 369, "Send To Design");
    }
    // The rotation time is stored on the driver, so the entry is offered just for that object.
    if (db && db->m_pSelected == obj)
        popup->AppendMenu(MF_STRING, 371, "Set Time of Master Rotation");
    popup->AppendMenu(MF_STRING, 370, "Set As Driver (Master)");
    popup->AppendMenu(MF_STRING, 372, "Reverse Orientation.");
    if (obj->m_Type == 12 && obj->m_SubType == 2)
        popup->AppendMenu(MF_STRING, 375, "Add Blower Casing.");
    if (obj->m_ShaftShape != 0) popup->AppendMenu(MF_STRING, 446, "Set Angle of Shafthole.");
    if (obj->m_Type != 4) {
        popup->AppendMenu(MF_STRING, 408, "Send selected To 3-Axis Workbench.");
        popup->AppendMenu(MF_STRING, 444, "Send selected To Slicing Module.");
    }
    if (obj->m_Type == 28) popup->AppendMenu(MF_STRING, 437, "Change Normal.");
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

void CProjectPane::OnRenameObject()
{
    C3DObject* obj = ContextObject();
    C3DDatabase* db = Database();
    if (!obj || !db) {
        AfxMessageBox("No Object found selected.");
        return;
    }
    CRenameDlg dlg;
    dlg.m_Prompt.Format("Rename Object from %s to ?", obj->m_Name.GetString());
    dlg.m_NewName = obj->m_Name;
    // The new name goes through the database. Setting m_Name here would leave links that name this
    // object, like those FindGearMate compares, with the old text.
    if (dlg.DoModal() == IDOK) db->RenameObject(obj, dlg.m_NewName);
}

void CProjectPane::OnStripTeeth()
{
    Snapshot();
    C3DObject* obj = ContextObject();
    if (!obj || obj->m_Type != 0 || obj->m_TipRadius <= 0.0) return;
    // The teeth are replaced by a plain circle of the reference pitch radius, read before the
    // outline is emptied.
    const double r = tessarin::gearfields::ReferencePitchRadius(obj);
    constexpr int kPoints = 2000;
    obj->m_Outline.SetSize(0);
    for (int i = 0; i < kPoints; ++i) {
        // Dividing by 2001 rather than 2000 keeps the circle from repeating its start: point 0
        // lies at 0 degrees and the last, 1999, at about 359.64.
        const double a = i * 6.2831853076 / (kPoints + 1);
        obj->m_Outline.Add(GLPoint(r * std::cos(a), r * std::sin(a), 0.0, 0.0));
    }
    // The outline has to be complete before the mesh is built from it.
    m_MeshBuilder.BuildExtrusion(obj, false);
    obj->MarkForRebuild();
}

void CProjectPane::OnSendToDesign()
{
    C3DObject* obj = FirstSelectedObject();
    if (!obj || !g_pModulePane) return;
    ShowInProperties(obj);
    g_pModulePane->OpenModule(kRoundGearModule);
    // Opening can end with another module or without the dialog, so both are tested before
    // g_pRoundDlg is used.
    if (g_pModulePane->OpenModuleType() != kRoundGearModule || !g_pRoundDlg) return;
    CRoundDlg& dlg = *g_pRoundDlg;
    dlg.SetFocus();
    namespace gf = tessarin::gearfields;
    // The gear's values go into the dialog's members first; UpdateData(FALSE) below then shows
    // them together.
    dlg.m_WheelTeeth = obj->m_Teeth;
    dlg.m_DP = gf::DiametralPitch(obj);
    dlg.m_Module = obj->m_Module;
    dlg.m_WheelShift = gf::Shift(obj);
    dlg.m_WheelHeight = gf::HeightFactor(obj);
    dlg.m_WheelToothWidth = gf::ToothWidthFactor(obj);
    dlg.m_PressureAngle = gf::ReferencePressureAngle(obj);
    dlg.m_ToothForm = gf::ToothForm(obj);
    dlg.m_FaceWidth = gf::FaceWidth(obj);
    dlg.m_GearType = gf::GearKind(obj);
    // The object keeps the helix angle in radians and the dialog takes degrees: 0.5236 becomes
    // about 30.
    dlg.m_WheelAngle = gf::HelixAngle(obj) * 180.0 / kPi;
    dlg.m_BevelType = gf::BevelType(obj);
    dlg.UpdateData(FALSE);
    // These three boxes are set directly on their controls, not through members as above.
    dlg.m_Planetary.SetCheck(gf::Planetary(obj) ? 1 : 0);
    // The box means the opposite of the flag: it is checked for a gear that is not left-hand.
    dlg.m_WheelHand.SetCheck(gf::LeftHand(obj) ? 0 : 1);
    dlg.m_GleasonBox.SetCheck(obj->GetRecordValue<BYTE>(gf::kGleasonFlag) ? 1 : 0);
    // The object's spoke, hole and shaft settings go to the main frame, which holds them for the
    // decoration controls. This comes before Regenerate, so that the gear is rebuilt with both
    // sets of values in place.
    if (g_pMainFrame) {
        const tessarin::DecorationSettings d = tessarin::ObjectDecoration(*obj);
        CMainFrame& f = *g_pMainFrame;
        f.m_bSpokeEnable = d.spokeEnable;
        f.m_SpokeLeg = d.legRatio;
        f.m_SpokeRim = d.rimRatio;
        f.m_SpokeBoss = d.bossRatio;
        f.m_ShaftDiam = d.shaftDiameter;
        f.m_SpokeNum = d.spokeCount;
        f.m_SpokeType = d.spokeType;
        f.m_HoleType = d.shaftType;
        f.FillDecorations();
    }
    dlg.Regenerate();
}

void CProjectPane::OnSetAsDriver()
{
    C3DDatabase* db = Database();
    if (!db) return;
    // While the current driver is of type 9 no other can be chosen, although type 9 is itself
    // among the types allowed to become one.
    if (db->m_pSelected && db->m_pSelected->m_Type == 9) {
        Message("Sorry, Clock movements cannot change masters.");
        return;
    }
    static constexpr int kDrivers[] = {0, 1, 2, 5, 6, 9, 13, 14, 23, 24};
    // Goes through the selection in display order. An unsuitable type ends the command, the answer
    // No moves on to the next selected object, and Yes ends it with that object as the driver.
    for (C3DObject* obj : SelectedObjects(false)) {
        if (std::find(std::begin(kDrivers), std::end(kDrivers), obj->m_Type) ==
            std::end(kDrivers)) {
            Message("Selected Object cannot be a driver. ");
            return;
        }
        if (AfxMessageBox("Are you sure, you will have to repair any linkages which break?",
                          MB_YESNO) == IDYES) {
            // The pointer and the index describe the same driver and have to change together.
            db->m_pSelected = obj;
            db->m_SelectedIndex = db->FindObjectIndex(obj->m_Name);
            // Rebuilds with the stored sort so that the driver's mark moves to the new object. The
            // return follows at once, so one call sets at most one driver.
            FillTree(0);
            return;
        }
    }
}

void CProjectPane::OnSetMasterRotationTime()
{
    CGetNumberDlg dlg;
    dlg.m_Prompt = "Please enter time(Seconds) of a single rotation of Master Object.";
    dlg.m_Value = 0.0;
    // Cancel keeps the time the driver has.
    if (dlg.DoModal() != IDOK) return;
    C3DDatabase* db = Database();
    // The driver is looked up after the dialog has closed; without one the entered time is
    // dropped.
    if (db && db->m_pSelected) db->m_pSelected->m_Param6472 = dlg.m_Value;
}

void CProjectPane::OnReverseOrientation()
{
    // Taken before the axis changes, so the snapshot holds the old direction.
    Snapshot();
    C3DObject* obj = ContextObject();
    if (!obj) return;
    // Negating all three parts turns the axis round and keeps its length: (0, 0, 1) becomes (0, 0,
    // -1).
    obj->m_Axis.x = -obj->m_Axis.x;
    obj->m_Axis.y = -obj->m_Axis.y;
    obj->m_Axis.z = -obj->m_Axis.z;
    Redraw();
}

void CProjectPane::OnAddBlowerCasing()
{
    Snapshot();
    C3DObject* obj = ContextObject();
    C3DDatabase* db = Database();
    if (!obj || !db) return;
    if (obj->m_Type != 12 && obj->m_SubType != 2) {
        Message("Selected Object is not a roots Blower. ");
        return;
    }
    C3DObject* mate = FindGearMate(*db, obj);
    if (!mate) {
        Message("No Mate Found.");
        return;
    }
    CString text;
    text.Format("Using object %s as mate", mate->m_Name.GetString());
    Message(text);
    if (C3dPropDlg* p = Props()) p->BuildBlowerCasing(obj, mate);
}

void CProjectPane::OnSetShaftHoleAngle()
{
    std::vector<C3DObject*> selected = SelectedObjects(true);
    if (selected.empty()) return;
    // Just the first selected object in tree order is changed, even when several are selected.
    C3DObject* obj = selected.front();
    CGetNumberDlg dlg;
    dlg.m_Prompt = "Please enter Angle of ShaftHole.";
    // The dialog works in degrees and the object in radians: 1.5708 is shown as about 90, and an
    // entry of 90 is stored as about 1.5708.
    dlg.m_Value = obj->m_HoleAngle * 180.0 / kPi;
    // Cancel leaves the object, its spokes and its shaft hole as they are.
    if (dlg.DoModal() != IDOK) return;
    obj->m_HoleAngle = dlg.m_Value * kPi / 180.0;
    if (C3dPropDlg* p = Props()) {
        // The command below carries no object, so the properties dialog must be given this one
        // first. SendMessage returns after the command has been handled.
        p->SetObject(obj);
        p->SendMessage(WM_COMMAND, 1008);
    }
}

void CProjectPane::OnSendToWorkbench()
{
    // Tree order also takes selected objects from closed branches, and several can be sent in one
    // go.
    std::vector<C3DObject*> selected = SelectedObjects(true);
    if (selected.empty())
        Message("No objects sent.");
    else
        tessarin::Benches().SendToBench(selected);
    if (g_pMainFrame) g_pMainFrame->Enter3AxisMode();
}

void CProjectPane::OnSendToSlicing()
{
    C3DObject* obj = FirstSelectedObject();
    if (!obj || !g_pModulePane) return;
    ShowInProperties(obj);
    g_pModulePane->OpenModule(kSlicingModule);
    ModuleRecord* r = g_pModulePane->OpenModuleRecord();
    // The record is checked for type and dialog because opening may have left another module, or
    // none, in place.
    if (!r || r->m_nType != kSlicingModule || !r->m_pDialog) return;
    r->m_pDialog->SetFocus();
    // A module need not supply takeObject; the object is handed over only when it does.
    if (r->m_Calls.takeObject) r->m_Calls.takeObject(obj);
}

void CProjectPane::OnChangeNormal()
{
    std::vector<C3DObject*> selected = SelectedObjects(true);
    // Only the first selected object counts, and it must be of type 28, the type for which the
    // menu offers this entry.
    if (selected.empty() || selected.front()->m_Type != 28) return;
    C3DObject* obj = selected.front();
    CGetNormal dlg;
    dlg.m_X = obj->m_Axis.x;
    dlg.m_Y = obj->m_Axis.y;
    dlg.m_Z = obj->m_Axis.z;
    // Cancel leaves the axis as it was; nothing is written to the object before this point.
    if (dlg.DoModal() != IDOK) return;
    obj->m_Axis.x = dlg.m_X;
    obj->m_Axis.y = dlg.m_Y;
    obj->m_Axis.z = dlg.m_Z;
}

void CProjectPane::OnWireSolidToggle()
{
    for (C3DObject* obj : SelectedObjects(false)) {
        obj->MarkForRebuild();
        // Any nonzero value counts as wire, so the flag always ends up as exactly 0 or 1. Each
        // object is switched on its own, so a mixed selection stays mixed.
        obj->m_Wireframe = obj->m_Wireframe ? 0 : 1;
        Redraw();
    }
}

void CProjectPane::OnSaveSelectedStl()
{
    for (C3DObject* obj : SelectedObjects(false)) {
        // Each object gets a loader of its own, so nothing kept in one carries over to the next
        // save.
        CFileLoader loader;
        loader.SaveStl(obj, true);
    }
}

void CProjectPane::OnDeleteSelected()
{
    // Each deletion rebuilds the tree and its items with it: the objects are
    // collected first, and only those still in the project are asked about.
    std::vector<C3DObject*> selected = SelectedObjects(false);
    for (C3DObject* obj : selected) {
        // Fetched again for each object, since the deletion before may have changed what is there.
        C3DDatabase* db = Database();
        // The pointer is compared and not followed, so an object deleted in an earlier round, or
        // listed twice, is skipped without touching its memory.
        if (!db ||
            std::find(db->m_Objects.begin(), db->m_Objects.end(), obj) == db->m_Objects.end())
            continue;
        if (C3dPropDlg* p = Props()) {
            // OnDeleteObject takes no argument and works on the object the properties dialog
            // holds, so SetObject has to come first.
            p->SetObject(obj);
            p->OnDeleteObject();
        }
    }
}

void CProjectPane::OnGo3Axis()
{
    // This and the other output commands below just pass the request to the main frame and do
    // nothing while there is none.
    if (g_pMainFrame) g_pMainFrame->Enter3AxisMode();
}

void CProjectPane::OnGo4thAxis()
{
    if (g_pMainFrame) g_pMainFrame->Enter4thAxisMode();
}

void CProjectPane::OnDxfOutput()
{
    if (g_pMainFrame) g_pMainFrame->OnDXFModule();
}

void CProjectPane::OnStlOutput()
{
    if (g_pMainFrame) g_pMainFrame->OnStlModule();
}

void CProjectPane::OnPrintOutput()
{
    if (g_pMainFrame) g_pMainFrame->OnPrintModule();
}

void CProjectPane::OnAddMemberFunction()
{
    AfxMessageBox("Add member function...");
}

void CProjectPane::OnNewFolder()
{
    AfxMessageBox("New Folder...");
}
