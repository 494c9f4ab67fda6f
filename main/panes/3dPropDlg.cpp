/*
 * Fills the properties page from the current object and writes its collar edits back. A selection
 * arrives through SetObject, which keeps the pointer and lets ShowObject copy the object's fields
 * into the controls; RefreshAngle then updates the angle box alone. Leaving a collar box runs
 * CollarLost, which checks the entry, stores it in the object and has OnReSpoke build the mesh
 * anew. Work outside the page goes through the hooks of PropsServices, which may be unset, so a
 * hook is tested before it is called. Init must run once the window exists, since it binds the
 * control objects.
 */
#include "main/panes/3dPropDlg.h"

#include <cmath>

#include "main/mechanism/3DObject.h"
#include "main/mechanism/Simulation.h"
#include "main/panes/PropsServices.h"
#include "main/view/MeshObjectFields.h"
#include "platform/core/ProfileSettings.h"
#include "platform/ui/DataExchange.h"

bool g_bPropsEditHasFocus = false;
int& g_nStopCondition = g_StopCond;

namespace {

using platform::Ctl;

tessarin::PropsServices& Svc()
{
    return tessarin::GetPropsServices();
}

// The shown angle: degrees cut (not rounded) to three decimals.
double ShownDegrees(double radians)
{
    // Scaling by 1000 before the cut keeps three decimals: 1 radian is 57.29577 degrees, becomes
    // 57295.77, is cut to 57295 and shows as 57.295, where rounding would give 57.296. The cut
    // goes towards zero, so -1 radian shows as -57.295.
    return std::trunc(radians * 180.0 / 3.1415926538 * 1000.0) / 1000.0;
}

}  // namespace

// Init adds these to the combo box in this order, and the row number is stored as the object's
// m_Material, so row 16 is "White Plastic". Inserting or moving a name would relabel the materials
// of existing objects.
const char* const C3dPropDlg::kMaterials[25] = {
    "Emerald",      "Jade",          "Obsidean",       "Pearl",         "Ruby",
    "Turquoise",    "Brass",         "Bronze",         "Chrome",        "Copper",
    "Gold",         "Silver",        "Black Plastic",  "Cyan Plastic",  "Green Plastic",
    "Red Plastic",  "White Plastic", "Yellow Plastic", "Black Rubber",  "Cyan Rubber",
    "Green Rubber", "Red Rubber",    "White Rubber",   "Yellow Rubber", "Grey",
};

const platform::DialogTemplate& C3dPropDlg::Template()
{
    // Built on the first call, so the registration object below can use it while the program's
    // statics are still being set up. Later calls return the same object.
    static const platform::DialogTemplate t{
        IDD,
        "",
        {
            // Rows of edits first, then one row of buttons per group; the groups
            // flow across the wide, low pane. The way to the benches comes first,
            // where a low pane still shows it.
            {1322, Ctl::Button, "Send to 3-axis", "Workbenches"},
            {1324, Ctl::Button, "Send to 4th axis", "Workbenches"},
            {1001, Ctl::Edit, "Name", "Object"},
            {1002, Ctl::ComboBox, "Material", "Object", 0, CBS_DROPDOWNLIST},
            {1089, Ctl::Edit, "Rotational Angle:", "Object", 0, ES_READONLY},
            {1185, Ctl::Button, "Change", "Object"},
            {1098, Ctl::Button, "Delete", "Object"},
            {1104, Ctl::ListBox, "Drives", "Links"},
            {1099, Ctl::Button, "Add Linkage", "Links"},
            {1100, Ctl::Button, "Remove Link", "Links"},
            {1276, Ctl::Edit, "Radius %", "Collar"},
            {1175, Ctl::Edit, "Width %", "Collar"},
            {1008, Ctl::Button, "ReSpoke", "Collar"},
            {1011, Ctl::Button, "Add Shaft", "Shafts"},
            {1009, Ctl::Button, "Move on Shaft", "Shafts"},
            {1010, Ctl::Button, "Move on Gear", "Moves"},
            {1012, Ctl::Button, "Move NGrave", "Moves"},
            {1212, Ctl::Button, "Shaft to Shaft", "Shafts"},
            {1297, Ctl::Button, "Angle", "Shaft correction"},
            {1298, Ctl::Button, "+", "Shaft correction"},
            {1323, Ctl::Button, "--", "Shaft correction"},
            {1083, Ctl::Check, "Sel Codec", "Screen"},
            {1091, Ctl::Check, "3d Grid", "Screen"},
            {1113, Ctl::Button, "Snapshot", "Screen"},
            {1015, Ctl::Button, "Rec", "Screen"},
            {1093, Ctl::Button, "Measure", "Screen"},
            {1187, Ctl::Button, "Undo", "Project"},
            {1188, Ctl::Button, "Redo", "Project"},
            {1191, Ctl::Button, "Project Summary", "Project"},
            {1236, Ctl::Radio, "Ignore/loop", "End of travel", 0, WS_GROUP},
            {1055, Ctl::Radio, "Stop", "End of travel"},
            {1056, Ctl::Radio, "Reverse", "End of travel"},
        }};
    return t;
}

// Control numbers here must match those in Template(). The three end-of-travel buttons share one
// handler, which tells them apart by the id it receives. The last range, 1322 to 1324, also covers
// the "--" button 1323, which is why the range before it can stop at 1298.
BEGIN_MESSAGE_MAP(C3dPropDlg, CPaneDialog)
ON_BN_CLICKED(1098, &C3dPropDlg::OnDeleteObject)
ON_BN_CLICKED(1099, &C3dPropDlg::OnAddLinkage)
ON_BN_CLICKED(1100, &C3dPropDlg::OnRemoveLink)
ON_BN_CLICKED(1011, &C3dPropDlg::OnAddShaft)
ON_BN_CLICKED(1009, &C3dPropDlg::OnMoveOnShaft)
ON_BN_CLICKED(1010, &C3dPropDlg::OnMoveOnGear)
ON_BN_CLICKED(1012, &C3dPropDlg::OnMoveNGrave)
ON_BN_CLICKED(1297, &C3dPropDlg::OnCorrectionAngle)
ON_BN_CLICKED(1298, &C3dPropDlg::OnAnglePlus)
ON_BN_CLICKED(1323, &C3dPropDlg::OnAngleMinus)
ON_BN_CLICKED(1212, &C3dPropDlg::OnShaftToShaft)
ON_BN_CLICKED(1008, &C3dPropDlg::OnReSpoke)
ON_EN_KILLFOCUS(1276, &C3dPropDlg::OnKillFocusCollarRadius)
ON_EN_KILLFOCUS(1175, &C3dPropDlg::OnKillFocusCollarWidth)
ON_EN_SETFOCUS(1276, &C3dPropDlg::OnSetFocusCollar)
ON_EN_SETFOCUS(1175, &C3dPropDlg::OnSetFocusCollar)
ON_EN_SETFOCUS(1001, &C3dPropDlg::OnSetFocusName)
ON_EN_KILLFOCUS(1001, &C3dPropDlg::OnKillFocusName)
ON_BN_CLICKED(1185, &C3dPropDlg::OnChangeName)
ON_CBN_SELCHANGE(1002, &C3dPropDlg::OnSelChangeMaterial)
ON_BN_CLICKED(1093, &C3dPropDlg::OnMeasure)
ON_BN_CLICKED(1091, &C3dPropDlg::On3dGrid)
ON_BN_CLICKED(1236, &C3dPropDlg::OnStopCondition)
ON_BN_CLICKED(1055, &C3dPropDlg::OnStopCondition)
ON_BN_CLICKED(1056, &C3dPropDlg::OnStopCondition)
ON_BN_CLICKED(1113, &C3dPropDlg::OnSnapshot)
ON_BN_CLICKED(1015, &C3dPropDlg::OnRecordVideo)
ON_BN_CLICKED(1187, &C3dPropDlg::OnUndo)
ON_BN_CLICKED(1188, &C3dPropDlg::OnRedo)
ON_BN_CLICKED(1191, &C3dPropDlg::OnProjectSummary)
ON_BN_CLICKED(1322, &C3dPropDlg::OnSendTo3Axis)
ON_BN_CLICKED(1324, &C3dPropDlg::OnSendTo4thAxis)
// The idle pass never greys these; only Undo and Redo follow EnableUndoRedo.
ON_UPDATE_COMMAND_UI_RANGE(1008, 1012, &C3dPropDlg::OnUpdateCommand)
ON_UPDATE_COMMAND_UI(1015, &C3dPropDlg::OnUpdateCommand)
ON_UPDATE_COMMAND_UI(1093, &C3dPropDlg::OnUpdateCommand)
ON_UPDATE_COMMAND_UI_RANGE(1098, 1100, &C3dPropDlg::OnUpdateCommand)
ON_UPDATE_COMMAND_UI(1113, &C3dPropDlg::OnUpdateCommand)
ON_UPDATE_COMMAND_UI(1185, &C3dPropDlg::OnUpdateCommand)
ON_UPDATE_COMMAND_UI(1187, &C3dPropDlg::OnUpdateUndo)
ON_UPDATE_COMMAND_UI(1188, &C3dPropDlg::OnUpdateRedo)
ON_UPDATE_COMMAND_UI(1191, &C3dPropDlg::OnUpdateCommand)
ON_UPDATE_COMMAND_UI(1212, &C3dPropDlg::OnUpdateCommand)
ON_UPDATE_COMMAND_UI_RANGE(1297, 1298, &C3dPropDlg::OnUpdateCommand)
ON_UPDATE_COMMAND_UI_RANGE(1322, 1324, &C3dPropDlg::OnUpdateCommand)
END_MESSAGE_MAP()

namespace {
const platform::TemplateRegistration kRegistration(C3dPropDlg::Template(),
                                                   platform::TemplateUse::Page);
}  // namespace

C3dPropDlg::C3dPropDlg()
{
    // Hands over the same static template as kRegistration does, so the two registrations cannot
    // differ.
    platform::RegisterTemplate(Template(), platform::TemplateUse::Page);
}

C3dPropDlg::~C3dPropDlg() = default;

// Moves values between members and controls in both directions. The name has no line for its text
// here, only for its control, so it is read and written through m_NameEdit directly.
void C3dPropDlg::DoDataExchange(CDataExchange* pDX)
{
    CPaneDialog::DoDataExchange(pDX);
    DDX_Control(pDX, 1002, m_MaterialList);
    DDX_Control(pDX, 1104, m_LinkList);
    DDX_Control(pDX, 1001, m_NameEdit);
    DDX_Text(pDX, 1089, m_RotAngle);
    DDX_Text(pDX, 1276, m_CollarRadius);
    DDX_Text(pDX, 1175, m_CollarWidth);
    DDX_Check(pDX, 1083, m_CodecChoice);
    DDX_Check(pDX, 1091, m_3dGrid);
    // The value is the button's place in the group that WS_GROUP opens at 1236: 0 for 1236, 1 for
    // 1055, 2 for 1056. The template must keep them in that order, because OnStopCondition maps
    // the ids to the same numbers.
    DDX_Radio(pDX, 1236, m_StopCondition);
}

void C3dPropDlg::Init()
{
    // Binds the control objects before they are used.
    UpdateData(FALSE);
    // Emptied first, so a second run does not list the materials twice.
    m_MaterialList.ResetContent();
    for (const char* name : kMaterials) m_MaterialList.AddString(name);
    m_MaterialList.SetCurSel(0);
    m_NameEdit.SetWindowText("No Selection");

    // The saved rule goes both to the radio buttons and, through the reference, to the
    // simulation's own variable, so the two agree from the start. OnStopCondition writes the same
    // key.
    m_StopCondition = g_ProfileSettings.GetInt("StopCond", 0);
    g_nStopCondition = m_StopCondition;
    // On when nothing has been saved yet. On3dGrid saves 1 or 0 under this key.
    const int grid = g_ProfileSettings.GetInt("3dGrid", 1);
    if (Svc().set3dGrid) Svc().set3dGrid(grid == 1);
    m_3dGrid = grid;

    m_CollarRadius = 0.0;
    m_RotAngle = 0.0;
    UpdateData(FALSE);
}

// The page only borrows the pointer. It has to be replaced or cleared before the object is
// destroyed, because RefreshAngle reads through it on every frame.
void C3dPropDlg::SetObject(C3DObject* obj)
{
    m_pObject = obj;
    ShowObject();
}

void C3dPropDlg::ShowObject()
{
    // The object may be set before the window exists; m_pObject then keeps it for a later call.
    if (!IsWindow()) return;
    UpdateData(FALSE);  // binds the control objects the first time
    m_LinkList.ResetContent();
    C3DObject* obj = m_pObject;
    if (!obj) {
        // A placeholder row, not a link. OnRemoveLink therefore looks at the object's own link
        // count before it trusts the selected row.
        m_LinkList.AddString("None");
        m_LinkList.SetCurSel(0);
        m_NameEdit.SetWindowText("None Selected");
        m_RotAngle = 0.0;
        m_CollarRadius = 0.0;
        m_CollarWidth = 0.0;
        // Pushes the zeroed numbers into the boxes, so nothing of the previous object stays on
        // show.
        UpdateData(FALSE);
        return;
    }
    m_CollarRadius = tessarin::meshfields::CollarRadiusPct(obj);
    m_CollarWidth = tessarin::meshfields::CollarWidthPct(obj);
    m_NameEdit.SetWindowText(obj->m_Name);
    m_MaterialList.SetCurSel(obj->m_Material);
    m_RotAngle = ShownDegrees(obj->m_Angle);
    if (obj->m_Slaves.GetSize() == 0) {
        m_LinkList.AddString("None");
    } else {
        // Row i has to stay link i, because OnRemoveLink uses the selected row as an index into
        // m_Slaves. Sorting the list would make it remove the wrong link.
        for (int i = 0; i < obj->m_Slaves.GetSize(); ++i)
            m_LinkList.AddString(obj->m_Slaves[i].m_Name);
    }
    m_LinkList.SetCurSel(0);
    UpdateData(FALSE);
}

void C3dPropDlg::RefreshAngle()
{
    if (!IsWindow()) return;
    if (!m_pObject) {
        m_RotAngle = 0.0;
        // With no object and the program closing, the box is left untouched.
        if (Svc().closing && Svc().closing()) return;
    } else {
        m_RotAngle = ShownDegrees(m_pObject->m_Angle);
    }
    // Every frame: only the angle's box, so what is being typed into the
    // other edits stays.
    CDataExchange dx(this, FALSE);
    DDX_Text(&dx, 1089, m_RotAngle);
}

// Keeps the flags even without a window. The idle handlers OnUpdateUndo and OnUpdateRedo set the
// buttons from them again, so enabling a button without changing its flag would not last.
void C3dPropDlg::EnableUndoRedo(bool undo, bool redo)
{
    m_bCanUndo = undo;
    m_bCanRedo = redo;
    if (!IsWindow()) return;
    if (CWnd* w = GetDlgItem(1187)) w->EnableWindow(undo ? TRUE : FALSE);
    if (CWnd* w = GetDlgItem(1188)) w->EnableWindow(redo ? TRUE : FALSE);
}

void C3dPropDlg::OnUpdateUndo(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_bCanUndo ? TRUE : FALSE);
}

void C3dPropDlg::OnUpdateRedo(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_bCanRedo ? TRUE : FALSE);
}

void C3dPropDlg::OnSetFocus(CWnd* pOldWnd)
{
    CPaneDialog::OnSetFocus(pOldWnd);
    if (Svc().clearOutputModuleFlag) Svc().clearOutputModuleFlag();
    if (Svc().redraw) Svc().redraw(false);
}

void C3dPropDlg::OnSetFocusCollar()
{
    g_bPropsEditHasFocus = true;
    if (Svc().clearOverlay) Svc().clearOverlay();
    if (Svc().toggleSimulation) Svc().toggleSimulation(true);
}

void C3dPropDlg::OnSetFocusName()
{
    g_bPropsEditHasFocus = true;
}

void C3dPropDlg::OnKillFocusName()
{
    g_bPropsEditHasFocus = false;
}

void C3dPropDlg::OnKillFocusCollarRadius()
{
    CollarLost(true);
}

void C3dPropDlg::OnKillFocusCollarWidth()
{
    CollarLost(false);
}

// Shared end of both collar edits; radius tells which box lost the focus. The new value is stored
// first and the mesh is rebuilt last, so the rebuild works from the stored value.
void C3dPropDlg::CollarLost(bool radius)
{
    // Cleared first: a value that does not read puts the focus back, which sets it again.
    g_bPropsEditHasFocus = false;
    C3DObject* obj = m_pObject;
    if (!obj) return;
    // The width is read before the type check, so an entry that does not read stops here for an
    // object of any type. The radius is read only after that check.
    if (!radius && !UpdateData(TRUE)) return;
    // Only these types take collar values from the page; for the others the object stays as it is
    // and no rebuild runs.
    switch (obj->m_Type) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 9:
        case 12:
        case 13:
        case 14:
        case 24:
            break;
        default:
            return;
    }
    CDataExchange dx(this, FALSE);
    if (radius) {
        if (!UpdateData(TRUE)) return;
        // A radius of 0 is allowed, so only negative entries are raised: -5 becomes 0.
        if (m_CollarRadius < 0.0) m_CollarRadius = 0.0;
        tessarin::meshfields::CollarRadiusPct(obj) = m_CollarRadius;
        tessarin::meshfields::CollarWidthPct(obj) = m_CollarWidth;
        DDX_Text(&dx, 1276, m_CollarRadius);  // the box shows what is stored
    } else {
        // Unlike the radius, the width may not be 0: both 0 and -5 become 1.
        if (m_CollarWidth <= 0.0) m_CollarWidth = 1.0;
        tessarin::meshfields::CollarWidthPct(obj) = m_CollarWidth;
        DDX_Text(&dx, 1175, m_CollarWidth);
    }
    // Reads all boxes again, so a corrected value must already be in its box; otherwise the
    // rejected entry would return to the member.
    OnReSpoke();
}
