/*
 * Runs the output dialog: it lists the selected gears and visible plates, lets the user choose
 * outputs and milling values, and calls the matching writer for each listed part. OnInitDialog
 * fills the list and creates one record per row from the stored settings. Changing the row saves
 * the dialog members into the old record and loads the new one. OnCreateOutput then takes the
 * choice of outputs from the records, but passes the dialog itself to the writers, so the milling
 * values on screen apply to the whole run. The writers come from a table filled at installation,
 * and the values are stored for next time only after a completed run.
 */
#include "older/dialogs/output/OutputMan.h"

#include <memory>

#include "older/app/DialogSeam.h"
#include "older/app/ProjectName.h"
#include "older/app/TessarinaDoc.h"
#include "older/dialogs/output/GearTap.h"
#include "older/dialogs/output/Reports.h"
#include "older/engine/MechanismEngine.h"
#include "older/engine/Services.h"
#include "platform/core/ControllerLink.h"
#include "platform/core/Numbers.h"
#include "platform/core/Paths.h"
#include "platform/core/Prompt.h"
#include "platform/core/SettingsStore.h"
#include "platform/ui/DataExchange.h"

using platform::Ctl;

namespace {
// Each text serves both as the caption of a group box and as the group name of the controls in it,
// so the two must stay the same.
const char kProjectBox[] = "Project Name";
const char kOutputs[] = "Output Options";
const char kSelected[] = "Selected Gears";
const char kNc[] = "Nc Parameters";
const char kSpur[] = "Spur/Helicals Only";
const char kSingle[] = "Single Gear Options";

// An installed hook takes the place of the default folder. It is asked on each call, so a change
// takes effect at once.
CString DataFolder()
{
    const auto& hook = tessarina::DocHooks().dataFolder;
    return hook ? hook() : platform::DefaultDataFolder();
}

// The default is text and goes through the same parser as a stored value.
double StoredDouble(const CString& section, const char* entry, const char* def)
{
    return platform::ParseDouble(GetProfileString(section, entry, def).str());
}

// Only a stored 1 counts as set; 2 or -1 reads as false.
bool StoredFlag(const char* section, const char* entry, int def)
{
    return static_cast<int>(GetProfileInt(section, entry, def)) == 1;
}

// The format also fixes the precision that is kept: 0.12345 stored with %.3f comes back as 0.123.
void StoreDouble(const CString& section, const char* entry, const char* format, double value)
{
    CString text;
    text.Format(format, value);
    WriteProfileString(section, entry, text);
}
}  // namespace

namespace tessarina {

// The table is created on first use, so it can be filled during start-up in any order. Entries
// nobody fills stay empty and are skipped by the run.
OutputWriters& Writers()
{
    static OutputWriters writers;
    return writers;
}

// Has to be called before the output manager is first opened, because it supplies both the
// function that opens the dialog and the G-code writers that the dialog calls.
void InstallOutputManager()
{
    (void)COutputMan::Template();
    InstallGcodeWriters();
    Dialogs().outputManager = [] {
        // Made for one run and deleted after it.
        auto dlg = std::make_unique<COutputMan>();
        dlg->DoModal();
    };
}

}  // namespace tessarina

// Built on the first call and kept for the life of the program, so the constructor and the
// registration below can both hold a reference to it.
const platform::DialogTemplate& COutputMan::Template()
{
    static const platform::DialogTemplate t{
        IDD,
        "Output Manager",
        {
            {311, Ctl::GroupBox, kOutputs},
            {IDC_DXF2D, Ctl::Check, "2D DXF ( contours for CAD processing)", kOutputs},
            {IDC_DXF3D, Ctl::Check, "3D DXF ( Solids for CAD processing )", kOutputs},
            {IDC_STL, Ctl::Check, "3D STL File ( 3D printing or CAM usage)", kOutputs},
            {IDC_PRINT, Ctl::Check, "1:1 Scale Print (masking or manual cutting)", kOutputs},
            {IDC_GCODE, Ctl::Check, "2.5D Milling GCode ( Standard Gcode Milling)", kOutputs},
            {IDC_AXIS4, Ctl::Check, "4th axis GCode ( Involute Forms only)", kOutputs},
            {IDC_SHAFT_OFFSET_ON, Ctl::Check, "Modify Shaft Diamter with Offset", kOutputs},
            {327, Ctl::Static, "Offset", kOutputs},
            {IDC_SHAFT_OFFSET, Ctl::Edit, "", kOutputs},
            {312, Ctl::GroupBox, kSelected},
            {IDC_LIST, Ctl::ListBox, "", kSelected, 0, LBS_SORT | LBS_NOTIFY},
            {IDC_COPY_ALL, Ctl::Button, "Copy to All Gears", kSelected},
            {310, Ctl::GroupBox, kProjectBox},
            {IDC_PROJECT, Ctl::Edit, "", kProjectBox},
            {313, Ctl::GroupBox, kNc},
            {314, Ctl::Static, "Final Depth", kNc},
            {IDC_DEPTH, Ctl::Edit, "", kNc},
            {315, Ctl::Static, "Spindle Speed", kNc},
            {IDC_SPINDLE, Ctl::Edit, "", kNc},
            {316, Ctl::Static, "Tool Number", kNc},
            {IDC_TOOL, Ctl::Edit, "", kNc},
            {317, Ctl::Static, "Cut Per Pass", kNc},
            {IDC_PER_PASS, Ctl::Edit, "", kNc},
            {318, Ctl::Static, "Tool Diam.", kNc},
            {IDC_TOOL_DIAMETER, Ctl::Edit, "", kNc},
            {319, Ctl::Static, "Safe Z Height", kNc},
            {IDC_SAFE_Z, Ctl::Edit, "", kNc},
            {320, Ctl::Static, "Feedrate", kNc},
            {IDC_FEED, Ctl::Edit, "", kNc},
            {324, Ctl::Static, "Plunge Rate", kNc},
            {IDC_PLUNGE, Ctl::Edit, "", kNc},
            {325, Ctl::Static, "Stepover Ratio", kNc},
            {IDC_STEP_OVER, Ctl::Edit, "", kNc},
            {IDC_ROUNDED, Ctl::Check, "Rounded Corners", kNc},
            {IDC_CLIMB, Ctl::Check, "Climb Mill", kNc},
            {321, Ctl::GroupBox, kSpur},
            {322, Ctl::Static, "Axis Parallel to Rotary", kSpur},
            {IDC_AXIS_X, Ctl::Radio, "X", kSpur, 0, WS_GROUP},
            {IDC_AXIS_Y, Ctl::Radio, "Y", kSpur},
            {323, Ctl::Static, "Evolute Segmentation", kSpur},
            {IDC_SEGMENTS, Ctl::Edit, "", kSpur, 0, WS_GROUP},
            {IDC_CUTTER, Ctl::Check, "Use Involute Cutter", kSpur},
            {IDC_CHUCK, Ctl::Check, "Chuck faces Axis--", kSpur},
            {326, Ctl::GroupBox, kSingle},
            {IDC_SEND, Ctl::Check, "Send Single gear Gcode to Kelvo3", kSingle},
            {IDC_VIEW, Ctl::Check, "View GCode in Notepad.", kSingle},
            {IDC_CREATE, Ctl::Button, "Create Output", "", 0, BS_DEFPUSHBUTTON},
            {IDCANCEL, Ctl::Button, "Exit"},
        }};
    return t;
}

namespace {
// Registers the template while the program loads, before a dialog is made.
const platform::TemplateRegistration kRegistration(COutputMan::Template());
}  // namespace

BEGIN_MESSAGE_MAP(COutputMan, CDialog)
ON_LBN_SELCHANGE(COutputMan::IDC_LIST, &COutputMan::OnStoreSettings)
ON_BN_CLICKED(COutputMan::IDC_COPY_ALL, &COutputMan::OnApplyToAll)
ON_BN_CLICKED(COutputMan::IDC_CREATE, &COutputMan::OnCreateOutput)
END_MESSAGE_MAP()

// The pocket writer, the 4th-axis generators and the printer join as members
// with their output issues; the rounded-corners start value is theirs too.
COutputMan::COutputMan() : CDialog(Template()) {}

COutputMan::~COutputMan() = default;

// Serves both directions: UpdateData(TRUE) reads the controls into the members and
// UpdateData(FALSE) shows the members. A field that does not parse makes UpdateData(TRUE) return
// false, and the handlers then stop before changing a record.
void COutputMan::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // The control members are attached during the base class's OnInitDialog, so the list and
    // buttons can be used only after that call.
    DDX_Control(pDX, IDC_LIST, m_list);
    DDX_Control(pDX, IDC_SEND, m_sendButton);
    DDX_Control(pDX, IDC_VIEW, m_viewButton);
    DDX_Text(pDX, IDC_PROJECT, m_projectName);
    DDX_Check(pDX, IDC_DXF2D, m_dxf2d);
    DDX_Check(pDX, IDC_DXF3D, m_dxf3d);
    DDX_Check(pDX, IDC_STL, m_stl);
    DDX_Check(pDX, IDC_PRINT, m_print);
    DDX_Check(pDX, IDC_GCODE, m_gcode);
    DDX_Check(pDX, IDC_AXIS4, m_axis4);
    DDX_Check(pDX, IDC_SHAFT_OFFSET_ON, m_shaftOffsetOn);
    DDX_Text(pDX, IDC_SHAFT_OFFSET, m_shaftOffset);
    DDX_Text(pDX, IDC_DEPTH, m_finalDepth);
    DDX_Text(pDX, IDC_SPINDLE, m_spindleSpeed);
    DDX_Text(pDX, IDC_TOOL, m_toolNumber);
    DDX_Text(pDX, IDC_PER_PASS, m_cutPerPass);
    DDX_Text(pDX, IDC_TOOL_DIAMETER, m_toolDiameter);
    DDX_Text(pDX, IDC_SAFE_Z, m_safeZ);
    DDX_Text(pDX, IDC_FEED, m_feedRate);
    DDX_Text(pDX, IDC_PLUNGE, m_plungeRate);
    DDX_Text(pDX, IDC_STEP_OVER, m_stepOver);
    DDX_Check(pDX, IDC_ROUNDED, m_roundedCorners);
    DDX_Check(pDX, IDC_CLIMB, m_climbMill);
    // Holds the position within the radio group that starts at X: 0 for X, 1 for Y, and -1 when
    // neither is set.
    DDX_Radio(pDX, IDC_AXIS_X, m_rotaryAxis);
    DDX_Text(pDX, IDC_SEGMENTS, m_segmentation);
    DDX_Check(pDX, IDC_CUTTER, m_involuteCutter);
    DDX_Check(pDX, IDC_CHUCK, m_chuckFacesAxis);
    DDX_Check(pDX, IDC_SEND, m_send);
    DDX_Check(pDX, IDC_VIEW, m_view);
}

// Follows m_projectName at the moment of the call, so the name must be final before folders are
// made or files written.
CString COutputMan::ProjectFolder() const
{
    // A typed or loaded name never leads out of the data folder.
    return platform::JoinPath(DataFolder(), platform::SafeObjectFileName(m_projectName));
}

CString COutputMan::PartPath(const GearSolid& part, const char* suffix) const
{
    // The suffix is added after the name has been made fit for a file, so it arrives unchanged:
    // "Wheel" with "-Pawl.tap" gives "Wheel-Pawl.tap".
    return platform::JoinPath(ProjectFolder(), platform::SafeObjectFileName(part.m_name) + suffix);
}

// Copies a record into the dialog members; the caller still has to call UpdateData(FALSE) to show
// them. With outputs false, the six output choices in the first block keep their present values.
void COutputMan::LoadRecord(const OutputSettings& r, bool outputs)
{
    if (outputs) {
        m_dxf2d = r.dxf2d;
        m_stl = r.stl;
        m_shaftOffsetOn = r.shaftOffsetOn;
        m_gcode = r.gcode;
        m_print = r.print;
        m_dxf3d = r.dxf3d;
    }
    m_finalDepth = r.finalDepth;
    // Speed and tool number are whole numbers in the dialog, and a fraction is cut off: 2999.9
    // becomes 2999.
    m_spindleSpeed = static_cast<int>(r.spindleSpeed);
    m_toolNumber = static_cast<int>(r.toolNumber);
    m_cutPerPass = r.cutPerPass;
    m_toolDiameter = r.toolDiameter;
    m_safeZ = r.safeZ;
    m_feedRate = r.feedRate;
    m_plungeRate = r.plungeRate;
    m_stepOver = r.stepOver;
    m_taper = r.taper;
    m_shaftOffset = r.shaftOffset;
    m_roundedCorners = r.roundedCorners ? 1 : 0;
    m_climbMill = r.climbMill ? 1 : 0;
    m_involuteCutter = r.involuteCutter ? 1 : 0;
    m_segmentation = r.segmentation;
    m_rotaryAxis = r.rotaryAxis;
    m_axis4 = r.axis4 ? 1 : 0;
    m_chuckFacesAxis = r.chuckFacesAxis ? 1 : 0;
    m_bevelOption = 0;
}

// The reverse of LoadRecord. It does not touch the record's name, which is what lets OnApplyToAll
// write the same values into all rows without losing which part each row stands for.
void COutputMan::StoreInto(OutputSettings& r, bool outputs) const
{
    if (outputs) {
        r.dxf2d = m_dxf2d ? 1 : 0;
        r.stl = m_stl ? 1 : 0;
        r.shaftOffsetOn = m_shaftOffsetOn ? 1 : 0;
        r.gcode = m_gcode ? 1 : 0;
        r.print = m_print ? 1 : 0;
        r.dxf3d = m_dxf3d ? 1 : 0;
        r.axis4 = m_axis4 != 0;
    }
    r.finalDepth = m_finalDepth;
    r.spindleSpeed = m_spindleSpeed;
    r.toolNumber = m_toolNumber;
    r.cutPerPass = m_cutPerPass;
    r.toolDiameter = m_toolDiameter;
    r.safeZ = m_safeZ;
    r.feedRate = m_feedRate;
    r.plungeRate = m_plungeRate;
    r.stepOver = m_stepOver;
    r.taper = m_taper;
    r.shaftOffset = m_shaftOffset;
    r.roundedCorners = m_roundedCorners != 0;
    r.reserved = 0;
    r.climbMill = m_climbMill != 0;
    r.involuteCutter = m_involuteCutter != 0;
    r.segmentation = m_segmentation;
    // Any value but 1 is kept as 0, so a radio group with nothing chosen (-1) counts as X.
    r.rotaryAxis = m_rotaryAxis == 1 ? 1 : 0;
    r.chuckFacesAxis = m_chuckFacesAxis != 0;
}

BOOL COutputMan::OnInitDialog()
{
    CDialog::OnInitDialog();
    // View and Send start cleared each time and are not kept in the records or the stored
    // settings.
    m_send = m_view = 0;
    m_sendButton.SetCheck(0);
    m_viewButton.SetCheck(0);
    m_shaftOffset = 0;

    // Sending needs a controller command whose program is installed.
    if (!platform::ControllerLink::FromSettings().IsConfigured()) m_sendButton.EnableWindow(FALSE);

    MechanismEngine& engine = g_Mechanism;
    // Ending the dialog during its initialisation closes it before it is shown. The same is done
    // below when nothing is selected.
    if (engine.m_parts.GetSize() == 0) {
        AfxMessageBox("No Gears created yet.!");
        EndDialog(IDCANCEL);
        return FALSE;
    }

    m_list.ResetContent();
    // The unit of the last body listed stays, and plates come after gears, so a visible plate
    // decides it. It selects the default values read below.
    m_metric = true;
    for (GearSolid* part : engine.m_parts)
        if (part && part->m_selectState != 0) {
            m_list.AddString(part->m_name);
            m_metric = part->m_profile.m_metric;
        }
    for (GearSolid* plate : engine.m_plates)
        if (plate && plate->m_visible) {
            m_list.AddString(plate->m_name);
            m_metric = plate->m_profile.m_metric;
        }

    m_count = m_list.GetCount();
    if (m_count > 1) {
        m_sendButton.EnableWindow(TRUE);
        m_viewButton.EnableWindow(TRUE);
    }
    if (m_count == 0) {
        AfxMessageBox("No Gears Selected.!");
        EndDialog(IDCANCEL);
        return FALSE;
    }

    const CString unit = UnitSection();
    const bool metric = m_metric;
    // Reads one stored number, with a default that fits the unit: an unset tool diameter is 3.0 in
    // metric and .25 in inches.
    auto text = [&](const char* entry, const char* metricDef, const char* inchDef) {
        return StoredDouble(unit, entry, metric ? metricDef : inchDef);
    };
    // Record i belongs to list row i. The list sorts its names, so each name is read back from its
    // row and not taken in the order of adding.
    m_records.assign(static_cast<size_t>(m_count), OutputSettings());
    for (int i = 0; i < m_count; ++i) {
        OutputSettings& r = m_records[static_cast<size_t>(i)];
        r.axis4 = false;
        r.involuteCutter = false;
        r.segmentation = 10;
        r.rotaryAxis = StoredFlag("Setup", "LatX", 1) ? 1 : 0;
        r.dxf2d = r.stl = r.shaftOffsetOn = r.gcode = r.print = r.dxf3d = 0;
        r.roundedCorners = StoredFlag("Setup", "Rounding", 1);
        r.reserved = 0;
        r.climbMill = false;
        r.chuckFacesAxis = StoredFlag("Setup", "ChuckPos", 0);
        r.segmentation = static_cast<int>(GetProfileInt("Setup", "Segments", 10));
        m_list.GetText(i, r.name);
        // Depths are negative because the cut goes down from Z 0, while the safe height below is
        // positive.
        r.finalDepth = text("OutDepth", "-10.0", "-.5");
        r.spindleSpeed = text("SpinSpeed", "3000", "3000");
        r.toolNumber = static_cast<int>(GetProfileInt(unit, "Tool", 1));
        r.cutPerPass = text("PerPass", "5.0", ".125");
        r.taper = text("Taper", "0.0", "0.0");
        r.shaftOffset = text("ShaftOff", "0.0", "0.0");
        r.toolDiameter = text("ToolDia", "3.0", ".25");
        r.safeZ = text("Pullout", "5.0", ".5");
        r.feedRate = text("FeedRate", "1000.0", "250.0");
        r.plungeRate = text("Plunge", "500.0", "100.0");
        r.stepOver = text("StepOver", "0.5", "0.5");
        // Replaces the value read from "Setup" above, so the unit section alone decides.
        r.roundedCorners = StoredFlag(unit, "Rounding", 1);
    }

    // At this point the records differ only in their names, so the first one can stand for all of
    // them.
    LoadRecord(m_records[0], false);
    m_projectName = tessarina::CurrentProjectName();
    m_current = 0;
    m_list.SetCurSel(0);
    m_rotaryAxis = 0;
    // Comes after all members are set, because only this call brings them to the screen.
    UpdateData(FALSE);
    return TRUE;
}

// Runs after the highlight has already moved, while m_current still names the row whose values are
// on screen. Those are saved there first, and only then does m_current follow the list; the other
// order would write them into the wrong part's record.
void COutputMan::OnStoreSettings()
{
    if (!UpdateData(TRUE)) return;
    if (m_current >= 0 && m_current < m_count)
        StoreInto(m_records[static_cast<size_t>(m_current)], true);
    m_current = m_list.GetCurSel();
    // With no row selected the list returns -1. Nothing is loaded then, and the next call has no
    // row to save to.
    if (m_current < 0 || m_current >= m_count) return;
    LoadRecord(m_records[static_cast<size_t>(m_current)], true);
    UpdateData(FALSE);
}

void COutputMan::OnApplyToAll()
{
    if (!UpdateData(TRUE)) return;
    // Overwrites the outputs and the milling values of all rows, including those set one by one
    // before.
    for (OutputSettings& r : m_records) StoreInto(r, true);
    tessarina::GetServices().ReportProgress(0, 1);
}

void COutputMan::OnCancel()
{
    // Nothing is stored on Exit, so nothing needs reading back: an edit the
    // user left half-typed never keeps the dialog open.
    EndDialog(IDOK);
}

bool COutputMan::CheckNcValues()
{
    bool milling = false;
    // One row with milling output is enough to require the check; a run without any may leave
    // these fields at 0.
    for (const OutputSettings& r : m_records) milling = milling || r.gcode || r.axis4;
    if (!milling) return true;
    // Each value drives a loop or a move of the G-code writers: a depth step of 0
    // never reaches the depth, a side step of 0 never crosses the tooth, and a
    // feed of 0 is a move no controller runs.
    const struct {
        double value;
        const char* field;
        int control;
    } values[] = {
        {m_cutPerPass, "Cut Per Pass", IDC_PER_PASS},
        {m_feedRate, "Feedrate", IDC_FEED},
        {m_plungeRate, "Plunge Rate", IDC_PLUNGE},
        {m_toolDiameter, "Tool Diam.", IDC_TOOL_DIAMETER},
    };
    // Reports the first bad value in the order listed and puts the cursor in its field. The test
    // is written as "not greater than 0" so that a value that is not a number fails as well.
    for (const auto& v : values)
        if (!(v.value > 0)) {
            CString text;
            text.Format("%s must be greater than 0 for G-code output.", v.field);
            AfxMessageBox(text);
            if (CWnd* edit = GetDlgItem(v.control)) edit->SetFocus();
            return false;
        }
    return true;
}

void COutputMan::OnCreateOutput()
{
    if (!UpdateData(TRUE)) return;
    m_current = m_list.GetCurSel();
    if (m_current >= 0 && m_current < m_count) {
        OutputSettings& r = m_records[static_cast<size_t>(m_current)];
        // Box changes made since the last row change are only in the members, so they are copied
        // into the current record before the loop reads it. The milling values need no copy, as
        // the writers read them from the dialog.
        r.dxf2d = m_dxf2d ? 1 : 0;
        r.stl = m_stl ? 1 : 0;
        r.shaftOffsetOn = m_shaftOffsetOn ? 1 : 0;
        r.gcode = m_gcode ? 1 : 0;
        r.print = m_print ? 1 : 0;
        r.dxf3d = m_dxf3d ? 1 : 0;
        r.axis4 = m_axis4 != 0;
    }
    // Comes before the renaming and the first file, so a refused value leaves the project and its
    // folder untouched and the dialog open.
    if (!CheckNcValues()) return;

    tessarina::Services& services = tessarina::GetServices();
    services.SetStatusText("Be Patient..this may take awhile.", true);
    services.UpdateAllViews();

    if (m_projectName != tessarina::CurrentProjectName()) tessarina::RenameProject(m_projectName);
    // The text may stand anywhere in the name, so "UnTitled2" asks as well. If the user cancels,
    // the run goes on under the name it has.
    if (m_projectName.Find("UnTitled") >= 0) {
        CString name = m_projectName;
        if (tessarina::AskProjectName(name) == IDOK) {
            m_projectName = name;
            tessarina::RenameProject(name);
            UpdateData(FALSE);
        }
    }
    // Must follow the renaming, since the folder is made from m_projectName.
    platform::CreateFolders(ProjectFolder());

    MechanismEngine& engine = g_Mechanism;
    const tessarina::OutputWriters& w = tessarina::Writers();
    // Passes over a table entry that was never filled. The writer gets this dialog and reads the
    // paths, tool and feeds from it.
    auto run = [this](const tessarina::PartWriter& writer, GearSolid& part) {
        if (writer) writer(part, *this);
    };
    for (int i = 0; i < m_count; ++i) {
        services.ReportProgress(i, m_count);
        const OutputSettings& r = m_records[static_cast<size_t>(i)];
        GearSolid* part = nullptr;
        bool plate = false;
        // The record holds only a name, so the part is looked up again. Gears are tried first, and
        // a name not found there is taken as a plate.
        const int at = FindSolidByName(r.name, engine.m_parts);
        if (at >= 0) {
            part = engine.m_parts[at];
        } else {
            // The order must match that of m_plates, because the position found is used as the
            // index: a name containing "Back" gives plate 1. The first word that matches wins.
            static const char* const kSides[] = {"Front", "Back", "Left", "Right", "Top", "Bottom"};
            int side = -1;
            for (int s = 0; s < 6 && side < 0; ++s)
                if (r.name.Find(kSides[s]) >= 0) side = s;
            // Ends the whole run, not just this row: files already written stay, the dialog
            // remains open, and neither the shaft report nor the settings are written.
            if (side < 0 || side >= engine.m_plates.GetSize()) {
                AfxMessageBox("Error, Gear not found.");
                return;
            }
            part = engine.m_plates[side];
            plate = true;
        }
        if (!part) continue;
        if (!plate) {
            // Kind 10 gets no output at all, not even the parameter report.
            if (part->m_kind == 10) continue;
            WriteParameterReport(*part, *this);
            if (r.dxf2d) run(w.export2DDxf, *part);
            if (r.stl) run(w.exportStl, *part);
            if (r.print) run(w.printPart, *part);
            if (r.gcode) run(w.writeGearTap, *part);
            if (r.dxf3d) run(w.export3DDxf, *part);
            if (r.axis4) run(w.write4thAxisTap, *part);
        } else if (part->m_visible) {
            // Plates have no parameter report, 3D DXF or 4th-axis program, so those choices have
            // no effect on them.
            if (r.dxf2d) run(w.exportPlateDxf, *part);
            if (r.print) run(w.printPlate, *part);
            if (r.gcode) run(w.writeGearTap, *part);
            if (r.stl) run(w.exportStl, *part);
        }
    }
    services.ReportProgress(0, 1);
    // Written once, after all parts are done.
    WriteShaftReport(*this);
    EndDialog(IDOK);
    // Can follow EndDialog because it reads the members and not the controls, and the object
    // outlives the handler.
    StoreSettings();
}

// Keeps the values last held by the dialog, not one set per part. Lengths and feeds go into the
// unit's own section, so metric numbers do not come back as inches.
void COutputMan::StoreSettings()
{
    const CString unit = UnitSection();
    StoreDouble(unit, "OutDepth", "%.4f", m_finalDepth);
    CString speed;
    // Written as text because OnInitDialog reads the speed back through StoredDouble.
    speed.Format("%d", m_spindleSpeed);
    WriteProfileString(unit, "SpinSpeed", speed);
    WriteProfileInt(unit, "Tool", m_toolNumber);
    StoreDouble(unit, "PerPass", "%.4f", m_cutPerPass);
    StoreDouble(unit, "Taper", "%.3f", m_taper);
    StoreDouble(unit, "ShaftOff", "%.3f", m_shaftOffset);
    StoreDouble(unit, "ToolDia", "%.4f", m_toolDiameter);
    StoreDouble(unit, "Pullout", "%.4f", m_safeZ);
    StoreDouble(unit, "FeedRate", "%.4f", m_feedRate);
    StoreDouble(unit, "Plunge", "%.4f", m_plungeRate);
    StoreDouble(unit, "StepOver", "%.4f", m_stepOver);
    WriteProfileInt("Setup", "Segments", m_segmentation);
    // Written as 0 or 1, the form StoredFlag expects when the next dialog opens.
    WriteProfileInt("Setup", "LatX", m_rotaryAxis == 1 ? 1 : 0);
    WriteProfileInt("Setup", "ChuckPos", m_chuckFacesAxis ? 1 : 0);
    // Read back from the unit section last, so it is kept there too.
    WriteProfileInt("Setup", "Rounding", m_roundedCorners ? 1 : 0);
    // If the unit section is "Setup" itself, the line above has already written this entry.
    if (unit != "Setup") WriteProfileInt(unit, "Rounding", m_roundedCorners ? 1 : 0);
}
