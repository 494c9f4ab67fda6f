// The properties page's commands on the current object and the project.
#include <cmath>
#include <vector>

#include "main/app/AppGlobals.h"
#include "main/app/GetNumberDlg.h"
#include "main/app/ShaftSelect.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/AddLinkDlg.h"
#include "main/mechanism/DatabaseServices.h"
#include "platform/core/ProfileSettings.h"
#include "main/panes/3dPropDlg.h"
#include "main/panes/PropsServices.h"
#include "main/view/CrashFilter.h"
#include "main/view/MeshObjectFields.h"
#include "platform/core/Paths.h"
#include "platform/core/Process.h"
#include "platform/core/Prompt.h"

namespace {

// All four are cut from the same value of pi, so they fit together: kTwoPi is exactly twice kPi,
// and kQuarterPi a quarter of it. Change them together or not at all.
constexpr double kTwoPi = 6.2831853076;
constexpr double kHalfPi = 1.5707963269;
constexpr double kPi = 3.1415926538;
constexpr double kQuarterPi = 0.78539816345;
constexpr int kFreeMoveMode = 6;
// The hint line while a movie is recorded.
constexpr const char* kRecordingHint = "Recording video: Esc stops it.";

tessarin::PropsServices& Svc()
{
    return tessarin::GetPropsServices();
}

// The small helpers here pass a call on to a hook of PropsServices and do nothing when that hook
// is unset, so commands can call them without a test.
void Message(const CString& text)
{
    if (Svc().showMessage) Svc().showMessage(text);
}

// Saves the state that Undo returns to, so it has to run before a command changes the project. It
// has nothing to do with the picture that OnSnapshot takes.
void Snapshot()
{
    if (Svc().saveUndoSnapshot) Svc().saveUndoSnapshot();
}

void Redraw(bool erase = false)
{
    if (Svc().redraw) Svc().redraw(erase);
}

void Refill()
{
    if (Svc().fillTree) Svc().fillTree(0);
}

// Reports two things: the result says whether the driver is a shaft (type 4), and *master receives
// the driver whatever its type, or null when there is none or an argument is null. Callers use the
// second to tell "driven by something else" from "not driven at all".
bool ShaftDriven(C3DDatabase* db, C3DObject* obj, C3DObject** master)
{
    *master = db && obj ? db->FindMasterOf(obj) : nullptr;
    return *master && (*master)->m_Type == 4;
}

// localtime_r fills the caller's own struct rather than the buffer that localtime shares between
// calls.
std::tm LocalNow()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

CString FormatTime(const char* format, const std::tm& local)
{
    char buf[128];
    // strftime returns 0 when the text does not fit and then leaves the buffer's content
    // undefined. Building the string from n characters gives an empty name in that case instead of
    // stray bytes.
    const size_t n = std::strftime(buf, sizeof buf, format, &local);
    return CString(std::string(buf, n).c_str());
}

}  // namespace

C3DDatabase* C3dPropDlg::Database() const
{
    return Svc().database ? Svc().database() : nullptr;
}

// Day of the month, then the time: the 7th at 14:05:09 gives "Snapshot07-14.05.09.jpg". Dots stand
// between the time's parts, since a colon is not allowed in file names on every system.
CString C3dPropDlg::SnapshotName(const std::tm& local)
{
    return FormatTime("Snapshot%d-%H.%M.%S.jpg", local);
}

CString C3dPropDlg::VideoName(const std::tm& local)
{
    return FormatTime("Video%d-%H.%M.%S.avi", local);
}

void C3dPropDlg::OnDeleteObject()
{
    C3DObject* obj = m_pObject;
    C3DDatabase* db = Database();
    if (!obj || !db) {
        Message("No Object selected for deletion");
        return;
    }
    CString question;
    question.Format("Delete Object %s Are you sure?", obj->m_Name.GetString());
    if (AfxMessageBox(question, MB_YESNO) == IDNO) return;
    Snapshot();
    // Dropped before the deletion, so a refresh during it cannot read an object that is being
    // destroyed.
    m_pObject = nullptr;
    db->DeleteObject(obj);
    Message("Object Deleted.");
    Redraw();
    // Cleared once more, so the page ends without a current object even if one of the calls above
    // set one.
    m_pObject = nullptr;
}

// Makes the current object the driver of the one picked in the dialog. The link is kept in the
// driver's m_Slaves with the driven object's name, a kind and its index in the database.
void C3dPropDlg::OnAddLinkage()
{
    C3DObject* obj = m_pObject;
    C3DDatabase* db = Database();
    if (!obj || !db) {
        Message("No Object selected.");
        return;
    }
    CAddLinkDlg dlg;
    dlg.m_pDatabase = db;
    dlg.m_pMaster = obj;
    if (dlg.DoModal() != IDOK) {
        Message("Operation Canceled.");
        return;
    }
    Snapshot();
    const int index = dlg.m_Result;
    // An index outside the database adds no link; the page is then only shown afresh.
    if (index >= 0 && index < db->m_Objects.GetSize()) {
        C3DObject* driven = db->m_Objects[index];
        // The driven object's type decides the kind: type 16 gives 3, type 4 gives 1, others 0. A
        // driver of type 4 overrides this, so a type 16 object on a shaft gets kind 1, not 3, and
        // also takes over the shaft's id.
        int kind = driven->m_Type == 16 ? 3 : driven->m_Type == 4 ? 1 : 0;
        if (obj->m_Type == 4) {
            kind = 1;
            driven->m_ShaftId = obj->m_ShaftId;
        }
        // The driven object no longer drives its new master.
        for (int i = driven->m_Slaves.GetSize() - 1; i >= 0; --i)
            if (driven->m_Slaves[i].m_Name == obj->m_Name) driven->m_Slaves.RemoveAt(i);
        // Added only after the reverse link is gone, so the two objects never drive each other
        // directly. The loop above runs backwards because RemoveAt shifts the later entries down,
        // and a forward loop would skip the one after each removal.
        obj->m_Slaves.Add(driven->m_Name, kind, index);
        CString text;
        text.Format("New Linkage: %s Drives %s", obj->m_Name.GetString(),
                    driven->m_Name.GetString());
        Message(text);
        db->FitShaftLength(obj);
        Refill();
    }
    ShowObject();
}

void C3dPropDlg::OnRemoveLink()
{
    C3DObject* obj = m_pObject;
    if (!obj) {
        Message("No Object selected for deletion");
        return;
    }
    if (obj->m_Slaves.GetSize() == 0) {
        Message("No Links to remove");
        return;
    }
    const int sel = m_LinkList.GetCurSel();
    // GetCurSel gives -1 when no row is selected, and the list could be out of step with the
    // object, so both ends are checked before the row is used as an index.
    if (sel < 0 || sel >= obj->m_Slaves.GetSize()) return;
    CString question;
    question.Format("Remove %s's linkage to %s? ", obj->m_Name.GetString(),
                    obj->m_Slaves[sel].m_Name.GetString());
    if (AfxMessageBox(question, MB_YESNO) == IDNO) {
        Message("Link removal canceled.");
        return;
    }
    // Taken after the confirmation, so an answer of No leaves no undo step behind.
    Snapshot();
    obj->m_Slaves.RemoveAt(sel);
    ShowObject();
}

void C3dPropDlg::OnAddShaft()
{
    C3DObject* obj = m_pObject;
    C3DDatabase* db = Database();
    if (!obj || !db) {
        Message("No Object Selected.");
    } else if (obj->m_Type == 4) {
        Message("Cannot Add a shaft to a shaft.");
    } else if (obj->m_ShaftId != -1) {
        Message("Object already has a shaft.");
    } else {
        db->CreateShaftFor(obj);
        Refill();
    }
}

void C3dPropDlg::OnMoveOnShaft()
{
    C3DObject* obj = m_pObject;
    C3DDatabase* db = Database();
    if (!obj || !db) {
        Message("No Object selected.");
        return;
    }
    // Stored before the test, so a failed search also clears the target of an earlier move.
    db->m_pMoveTarget = db->FindShaftOf(obj);
    if (!db->m_pMoveTarget) {
        Message("Object Not linked to a shaft.");
        return;
    }
    Snapshot();
    // StartMoveObject takes no arguments: the moving object and its target must both be in the
    // database before the call.
    db->m_pMoving = obj;
    db->StartMoveObject();
    Redraw();
}

// Picks a way to move by type. Type 16 is refused and type 9 moves freely, both without looking
// for a driver. The rest need one: type 7 then moves freely, a shaft as driver sends the user to
// Move on Shaft, and a gear as driver starts the guided move.
void C3dPropDlg::OnMoveOnGear()
{
    C3DObject* obj = m_pObject;
    C3DDatabase* db = Database();
    if (!obj || !db) {
        Message("No Object selected.");
        return;
    }
    // A free move has no second object to follow, so the object is its own target, and the view's
    // mode is set directly instead of calling StartMoveObject.
    auto freeMove = [&] {
        db->m_pMoveTarget = obj;
        db->m_pMoving = obj;
        tessarin::View().mode = kFreeMoveMode;
        Redraw(true);
    };
    if (obj->m_Type == 16) {
        Message("Salve Object...Select driver of slave.");
        return;
    }
    if (obj->m_Type == 9) {
        freeMove();
        return;
    }
    C3DObject* master = db->FindMasterOf(obj);
    db->m_pMoveTarget = master;
    if (obj->m_Type == 17 && master && master->m_Type == 17) {
        // The driver was already stored as the target, so a refusal has to take it back.
        db->m_pMoveTarget = nullptr;
        Message("Delete Rack and replace,Racks cannot be moved.");
        return;
    }
    if (!master) {
        Message("No Applicable Driver Gear Found.");
        return;
    }
    Snapshot();
    if (obj->m_Type == 7) {
        freeMove();
    } else if (master->m_Type == 4) {
        db->m_pMoveTarget = nullptr;
        Message("Use Move on Shaft, Object not driven by gear.");
    } else {
        db->m_pMoving = obj;
        db->StartMoveObject();
        Redraw();
    }
}

void C3dPropDlg::OnMoveNGrave()
{
    // A reference, so the assignments below change the shared state. It holds the index of the
    // object in plane motion, or -1 for none.
    int& planeObject = Svc().planeMotionObject;
    // The button is a toggle: a second press ends the motion. This comes before the selection is
    // looked at, so an item can be locked even when nothing is selected any more.
    if (planeObject != -1) {
        Message(" Item Locked in position. ");
        planeObject = -1;
        return;
    }
    C3DObject* obj = m_pObject;
    C3DDatabase* db = Database();
    if (!obj || !db) {
        Message(" No Object Selected. Select 1 object for plane motion. ");
    } else if (obj->m_Type == 28) {
        // The lookup goes by name and gives -1 when it fails, which leaves plane motion off.
        planeObject = db->FindObjectIndex(obj->m_Name);
        Message(planeObject == -1 ? "Error in plane motion selection name"
                                  : " Click and move item on screen in selected plane.");
    } else {
        Message("Only Ngrave objects can be moved.");
    }
}

void C3dPropDlg::OnCorrectionAngle()
{
    C3DObject* obj = m_pObject;
    C3DDatabase* db = Database();
    C3DObject* master = nullptr;
    // An object without a driver ends the command silently; one driven by something other than a
    // shaft gets the message.
    if (!ShaftDriven(db, obj, &master)) {
        if (master) Message("Only shaft driven gears may be realigned.");
        return;
    }
    CGetNumberDlg dlg;
    dlg.m_Prompt = "Please enter Correction Angle of Shaft.";
    // Cancel leaves the gear's correction as it was.
    if (dlg.DoModal() != IDOK) return;
    if (db->m_pSelected) obj->m_ShaftCorrection = dlg.m_Value / 360.0 * kTwoPi;
    // Degrees become radians above: 90 gives 1.5708. More than a full turn falls back to 0 and is
    // not wrapped, so 450 gives 0, not 90, while 360 itself is kept.
    if (obj->m_ShaftCorrection > kTwoPi) obj->m_ShaftCorrection = 0.0;
    db->RotateSelected(0.0);
    Redraw();
}

// Adds the step, in radians, to a shaft-driven object's correction; 0.01 is about 0.57 degrees.
// The sign of the step chooses which limit applies.
void C3dPropDlg::StepCorrection(double step)
{
    C3DObject* obj = m_pObject;
    C3DDatabase* db = Database();
    C3DObject* master = nullptr;
    const bool shaft = ShaftDriven(db, obj, &master);
    if (!master) return;
    if (shaft)
        obj->m_ShaftCorrection += step;
    else
        Message("Only shaft driven gears may be realigned.");
    // Passing a full turn starts again at 0 and drops the remainder: 6.28 plus 0.01 is 6.29, above
    // 6.2832, and becomes 0.
    if (step > 0.0 && obj->m_ShaftCorrection > kTwoPi) obj->m_ShaftCorrection = 0.0;
    if (step < 0.0 && obj->m_ShaftCorrection < -kTwoPi) obj->m_ShaftCorrection = 0.0;
    db->RotateSelected(0.0);
    Redraw();
}

void C3dPropDlg::OnAnglePlus()
{
    StepCorrection(0.01);
}

void C3dPropDlg::OnAngleMinus()
{
    StepCorrection(-0.01);
}

void C3dPropDlg::OnShaftToShaft()
{
    C3DObject* obj = m_pObject;
    C3DDatabase* db = Database();
    if (obj && db && obj->m_Type != 4) {
        // Any other object stands for the shaft it sits on. When one is found it also becomes the
        // page's current object, and stays so if the dialog is cancelled. When none is found, obj
        // is null and the message below follows.
        obj = db->FindShaftOf(obj);
        if (obj) m_pObject = obj;
    }
    if (!obj || !db) {
        Message("No Shaft selected. Option ignored.");
        return;
    }
    CShaftSelect dlg(db);
    if (dlg.DoModal() != IDOK) {
        if (dlg.m_Count == 0) Message("No shafts available to match to.");
        return;
    }
    const int chosen = dlg.m_Result;
    // The shaft itself may be among the choices, so its own index is ruled out before the range
    // check.
    if (chosen == db->FindObjectIndex(obj->m_Name))
        Message("Cannot match shaft to itself.");
    else if (chosen >= 0 && chosen < db->m_Objects.GetSize())
        db->ShaftMatch(obj, db->m_Objects[chosen]);
    else
        Message("Database Error.");
}

// Rebuilds the object's mesh from its settings. CollarLost calls it too, after storing new collar
// values.
void C3dPropDlg::OnReSpoke()
{
    C3DObject* obj = m_pObject;
    if (!obj) return;
    UpdateData(TRUE);
    // Must come before the arrays are emptied, or Undo would return to an object without a mesh.
    Snapshot();
    if (Svc().copyDecorationSettings) Svc().copyDecorationSettings(*obj);
    // Emptied because the builders fill them afresh; old triangles and normals would otherwise
    // remain beside the new ones.
    obj->m_Vertices.RemoveAll();
    obj->m_Indices.RemoveAll();
    obj->m_Normals.RemoveAll();
    obj->m_Outline2.RemoveAll();
    if (obj->m_Type == 4) {
        // A shaft's outline is its cross-section.
        obj->m_Outline.RemoveAll();
        if (Svc().makeShaftHole)
            Svc().makeShaftHole(*obj);
        else
            tessarin::DbServices().MakeShaftHole(*obj);
        // The new cross-section is taken from m_Outline2, which was emptied above, so it holds
        // only what the hole step put there. Moving it to m_Outline and emptying m_Outline2 leaves
        // that array free for the decoration step.
        obj->m_Outline.Copy(obj->m_Outline2);
        obj->m_Outline2.RemoveAll();
    }
    if (Svc().decorateObject) Svc().decorateObject(*obj);
    // Kind 4 gets the bevel builder, any other kind except 0 the twisted one, and 0 the plain
    // extrusion. Testing for 4 first matters, as it would also pass the second test.
    const int kind = tessarin::meshfields::GearKind(obj);
    if (kind == 4)
        m_MeshBuilder.BuildBevelGear(obj);
    else if (kind != 0)
        m_MeshBuilder.BuildTwistedExtrusion(obj);
    else
        m_MeshBuilder.BuildExtrusion(obj, false);
    obj->MarkForRebuild();
    Redraw(true);
    if (Svc().invalidateTree) Svc().invalidateTree();
}

void C3dPropDlg::OnChangeName()
{
    C3DObject* obj = m_pObject;
    C3DDatabase* db = Database();
    if (!obj || !db) return;
    CString text;
    m_NameEdit.GetWindowText(text);
    if (text.IsEmpty()) {
        AfxMessageBox("Name Change Failure.");
        return;
    }
    Snapshot();
    // Links hold the names of their objects, so a name written straight into m_Name would leave
    // those entries on the old one. The change goes through the database instead.
    db->RenameObject(obj, text);
}

void C3dPropDlg::OnSelChangeMaterial()
{
    UpdateData(TRUE);
    Snapshot();
    const int sel = m_MaterialList.GetCurSel();
    // The row number is the material index, in the order of kMaterials; -1 means no row and must
    // not be stored.
    if (m_pObject && sel >= 0) {
        m_pObject->m_Material = sel;
        Redraw(true);
    }
}

void C3dPropDlg::OnMeasure()
{
    if (Svc().startMeasure) Svc().startMeasure();
}

void C3dPropDlg::On3dGrid()
{
    UpdateData(TRUE);
    // Switching off always works, while switching on needs shaders. Without them the check box is
    // set back to 0 and shown that way.
    if (!m_3dGrid) {
        if (Svc().set3dGrid) Svc().set3dGrid(false);
    } else if (Svc().shadersAvailable && Svc().shadersAvailable()) {
        if (Svc().set3dGrid) Svc().set3dGrid(true);
    } else {
        AfxMessageBox("Video Card not capable or option turned off");
        m_3dGrid = 0;
        UpdateData(FALSE);
    }
    // Saves what the view reports rather than what was clicked, so a refused change is not stored
    // as made. The check box decides only when the view cannot be asked.
    const bool flag = Svc().get3dGrid ? Svc().get3dGrid() : m_3dGrid != 0;
    g_ProfileSettings.SetInt("3dGrid", flag ? 1 : 0);
    Redraw(true);
}

void C3dPropDlg::OnStopCondition(UINT id)
{
    // Any id other than 1236 and 1055 counts as 2, reverse. The rule is stored before the
    // simulation is reset, so the reset already finds the new one.
    m_StopCondition = id == 1236 ? 0 : id == 1055 ? 1 : 2;
    g_nStopCondition = m_StopCondition;
    g_ProfileSettings.SetInt("StopCond", m_StopCondition);
    UpdateData(FALSE);
    if (Svc().resetSimulation) Svc().resetSimulation();
}

void C3dPropDlg::OnSnapshot()
{
    const CString path = platform::JoinPath(tessarin::DataFolder(), SnapshotName(LocalNow()));
    if (Svc().requestSnapshot) Svc().requestSnapshot(path);
}

void C3dPropDlg::OnRecordVideo()
{
    // Brings the codec check box into m_CodecChoice, which is passed to the recorder below.
    UpdateData(TRUE);
    // A running recording ends with Esc in the view.
    if (Svc().isRecording && Svc().isRecording()) return;
    const CString name = VideoName(LocalNow());
    g_TraceCode = 8989;
    if (Svc().resetFrameCounters) Svc().resetFrameCounters();
    if (Svc().showProgress) Svc().showProgress(0, 300);
    // The data folder's path goes to the writer; the working folder stays.
    const CString path = platform::JoinPath(tessarin::DataFolder(), name);
    // Without a recording hook this is false, so the hint about Esc appears only when a recording
    // really began.
    const bool started =
        Svc().startVideoRecording && Svc().startVideoRecording(path, m_CodecChoice != 0);
    g_TraceCode = 8990;
    if (started && Svc().setHint) Svc().setHint(kRecordingHint);
}

void C3dPropDlg::OnUndo()
{
    if (Svc().undo) Svc().undo();
}

void C3dPropDlg::OnRedo()
{
    if (Svc().redo) Svc().redo();
}

void C3dPropDlg::OnProjectSummary()
{
    C3DDatabase* db = Database();
    // Also keeps an empty project from producing a report file.
    if (!db || db->m_Objects.GetSize() == 0) {
        Message("C'mon now, how can I summarise an empty project?");
        return;
    }
    Message("Creating Summary Report.");
    const CString folder = Svc().projectFolder ? Svc().projectFolder() : CString();
    // The report shows its own failure; then there is nothing to open.
    if (folder.IsEmpty() || !Svc().writeSummaryReport || !Svc().writeSummaryReport(folder)) return;
    Message("Summary Report complete.");
    const std::vector<CString> args{platform::JoinPath(folder, "Summary.txt")};
    const int pid =
        Svc().launch ? Svc().launch("xdg-open", args) : platform::LaunchProcess("xdg-open", args);
    // A process id is positive, so 0 or less means nothing was started. The report exists by then,
    // and the message gives its path so it can be opened by hand.
    if (pid <= 0) {
        CString msg;
        msg.Format("No program could be started to open the summary (xdg-open is missing):\r%s",
                   args[0].GetString());
        AfxMessageBox(msg, MB_OK | MB_ICONEXCLAMATION);
    }
}

void C3dPropDlg::OnSendTo3Axis()
{
    if (Svc().sendToWorkbench) Svc().sendToWorkbench();
}

void C3dPropDlg::OnSendTo4thAxis()
{
    C3DObject* obj = m_pObject;
    if (!obj) {
        Message(" No Object Selected. Select 1 object for 4th. ");
        return;
    }
    switch (obj->m_Type) {
        case 0:
        case 1:
        case 13:
        case 14:
            // The object is handed over before the mode changes, so the bench has it when it
            // opens.
            if (Svc().sendTo4thAxis) Svc().sendTo4thAxis(*obj);
            if (Svc().enter4thAxisMode) Svc().enter4thAxisMode();
            break;
        default:
            Message(" No 4th axis capable object selected. ");
    }
}

// Builds a casing around two rotors: a rectangular outline with one long rounded bore enclosing
// both. Both rotors are given the first one's tip radius.
void C3dPropDlg::BuildBlowerCasing(C3DObject* rotor, C3DObject* mate)
{
    C3DDatabase* db = Database();
    if (!rotor || !mate || !db) return;
    CGetNumberDlg dlg;
    dlg.m_Prompt = "Desired Wall Thickness?";
    dlg.m_Value = rotor->m_Thickness;
    if (dlg.DoModal() != IDOK) return;
    double wall = dlg.m_Value;
    // A wall of 0 or less would put the outline on or inside the bore's edge, so 0.25 is used
    // instead.
    if (wall <= 0.0) wall = 0.25;

    const double r = rotor->m_TipRadius;
    const double big = r + wall;
    // Distance from a rotor's centre to a corner, the diagonal of a square with side big. A radius
    // of 2 and a wall of 0.25 give 2.25 and about 3.182, so a corner lies 2.25 along and 2.25
    // across the line of centres.
    const double d = std::sqrt(2.0 * big * big);
    const GLPoint& p = rotor->m_Position;
    const GLPoint& q = mate->m_Position;
    // Direction from rotor to mate. s and e are a quarter turn to either side of it, so the casing
    // follows the pair at any slant.
    const double b = std::atan2(q.y - p.y, q.x - p.x);
    const double s = b + kHalfPi;
    const double e = b - kHalfPi;

    auto* casing = new C3DObject;
    auto corner = [&](const GLPoint& at, double a, double radius) {
        return GLPoint(at.x + radius * std::cos(a), at.y + radius * std::sin(a), at.z, at.w);
    };
    // With the mate straight to the right, the angles are -45, 45, 135 and 225 degrees: two
    // corners beyond the mate, then two beyond the rotor, counter-clockwise.
    casing->m_Outline.Add(corner(q, e + kQuarterPi, d));
    casing->m_Outline.Add(corner(q, s - kQuarterPi, d));
    casing->m_Outline.Add(corner(p, s + kQuarterPi, d));
    casing->m_Outline.Add(corner(p, s + kPi - kQuarterPi, d));

    CArray<GLPoint>& bore = *casing->m_Contours.GetPolyline(0);
    auto halfCircle = [&](const GLPoint& at, double from, double to) {
        const double step = (to - from) / 100.0;
        for (int k = 0; k <= 100; ++k) {
            const double a = from + k * step;
            // Rounding can carry the last step just past the end; that point is then left out.
            if (a > to) break;
            bore.Add(corner(at, a, r));
        }
    };
    // Half a circle round the far side of the mate, then half round the far side of the rotor. The
    // points run on in one polyline, so the straight sides between the halves need no points of
    // their own.
    halfCircle(q, e, s);
    halfCircle(p, s, s + kPi);

    casing->m_Name = "RootsCase";
    casing->m_Type = 11;
    tessarin::meshfields::DecoratedFlag(casing) = 1;
    casing->m_Param7296 = 1;  // spoke count
    casing->m_Thickness = rotor->m_Thickness;
    // The outline, bore and thickness must be set by now, since the mesh is made from them. The
    // casing joins the database only once it is complete.
    m_MeshBuilder.BuildExtrusion(casing, false);
    db->AddObject(casing);
    Redraw(true);
}
