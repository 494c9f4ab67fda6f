/*
 * Runs the pane that turns a selected object into cutter paths. A selection reaches
 * OnObjectSelection, which adopts the object as the job; SetupObject then settles the modality,
 * sizes the stock and, through OnFromObject and Regenerate, ends in OnGenPaths. That fills
 * m_ContourPaths for profiling or runs m_ToothGen for the fourth axis. Members and dialog fields
 * are two copies of the same values, so UpdateData must run in the right direction before either
 * is used. The job's pointer is trusted only while m_ObjectIndex still finds it in the database,
 * which DropVanishedObject checks.
 */
#include "main/gcodemod/GCodeModule.h"

#include <algorithm>
#include <cmath>

#include "main/app/FrameSettings.h"
#include "main/gcodemod/GearCutFields.h"
#include "main/gears/ToolPathOffsetter.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/ModuleHost.h"
#include "main/view/ViewServices.h"
#include "platform/core/Numbers.h"
#include "platform/core/Prompt.h"
#include "platform/core/SettingsStore.h"
#include "platform/ui/DataExchange.h"

namespace f = tessarin::cutfields;

namespace tessarin {

// The template is a local static, built on the first call, so kRegistration below can use it
// during start-up whatever the order of initialisation between source files.
const platform::DialogTemplate& GCodeModuleTemplate()
{
    using platform::Ctl;
    // WS_GROUP starts a new radio group, and the order within a group is the value DDX_Radio
    // exchanges. The cut types are therefore 1136, 1140, 1138, 1139 for 0 to 3, and the origins
    // 3038, 1040, 1037, 1041, 1043 for 0 to 4. Moving a row changes the meaning of stored
    // settings.
    static const platform::DialogTemplate t{
        335,
        "GCode Processing",
        {
            {1114, Ctl::Radio, "2.5D Profiling", "Machining Modality", 0, WS_GROUP},
            {1115, Ctl::Radio, "3d Waterline", "Machining Modality"},
            {1116, Ctl::Radio, "4th axis ", "Machining Modality"},
            {1117, Ctl::Radio, "Sliced 3d printer", "Machining Modality"},
            {1136, Ctl::Radio, "Tang. Bit", "4th axis", 0, WS_GROUP},
            {1140, Ctl::Radio, "Tang. Saw", "4th axis"},
            {1138, Ctl::Radio, "Involute Bit", "4th axis"},
            {1139, Ctl::Radio, "Involute Saw", "4th axis"},
            {1083, Ctl::Check, "Rooting", "4th axis", 0, WS_GROUP},
            {1143, Ctl::Check, "Toothing", "4th axis"},
            {1265, Ctl::Check, "Root  Wall", "4th axis"},
            {1144, Ctl::ComboBox, "Clear", "4th axis"},
            {1145, Ctl::Edit, "Segmnt (4th)", "4th axis"},
            {3038, Ctl::Radio, "", "Origin", 0, WS_GROUP},
            {1040, Ctl::Radio, "", "Origin"},
            {1037, Ctl::Radio, "", "Origin"},
            {1041, Ctl::Radio, "", "Origin"},
            {1043, Ctl::Radio, "", "Origin"},
            {1089, Ctl::Edit, "X", "Material Size", 0, WS_GROUP},
            {1090, Ctl::Edit, "Y", "Material Size"},
            {1091, Ctl::Edit, "Z", "Material Size"},
            {1119, Ctl::Static, "Rad", "Material Size"},
            {1092, Ctl::Edit, "", "Material Size"},
            {1118, Ctl::Button, "From Object", "Material Size"},
            {1121, Ctl::Edit, "Dia", "Tool"},
            {1131, Ctl::Edit, "Tool #", "Tool"},
            {1147, Ctl::ComboBox, "Stepover", "Tool"},
            {1130, Ctl::Edit, "Depth/Thickness", "Parms"},
            {1124, Ctl::Edit, "Depth per pass:", "Parms"},
            {1125, Ctl::Edit, "Spindle Speed:", "Parms"},
            {1126, Ctl::Edit, "Feedrate", "Parms"},
            {1129, Ctl::Edit, "Final Pass", "Parms"},
            {1123, Ctl::Edit, "Safe Height", "Parms"},
            {1128, Ctl::Edit, "Plunge Rate", "Parms"},
            {1122, Ctl::Button, "Gen Paths"},
            {1023, Ctl::Button, "Regen"},
            {1135, Ctl::Button, "POST CODE"},
        }};
    return t;
}

namespace {
const platform::TemplateRegistration kRegistration(GCodeModuleTemplate(),
                                                   platform::TemplateUse::Page);

// Labels and fractions are parallel: the combo's selection indexes both. Entry 2 is 25% here but
// 50% in the step-over pair. A new entry also needs the clamps in LoadSettings and in the path
// code widened.
const char* const kClear[] = {"0%", "10%", "25%", "50%", "75%", "100%"};
const double kClearFraction[] = {0.0, 0.1, 0.25, 0.5, 0.75, 1.0};
const char* const kStepOver[] = {"10%", "25%", "50%", "75%", "100%"};
const double kStepOverFraction[] = {0.1, 0.25, 0.5, 0.75, 1.0};

// A length setting: the metric or the inch key by the unit in force.
struct LengthKey {
    // Each unit keeps its own stored value, so changing the unit picks the other key and converts
    // nothing.
    const char* metric;
    const char* inch;
    const char* metricDefault;
    const char* inchDefault;
    // Applies to inch values only; metric ones are written with two decimals.
    int inchDecimals;
};
// The two defaults are separate starting values and not conversions of each other: 2.0 mm against
// .25 inch.
constexpr LengthKey kToolDia{"ToolDiaM", "ToolDiaI", "2.0", ".25", 4};
constexpr LengthKey kEndZ{"EndZM", "EndZI", "-10.0", "-1.0", 3};
constexpr LengthKey kFinalPass{"FinalPassM", "FinalPassI", "0.0", "0.0", 3};
constexpr LengthKey kFeed{"FeedM", "FeedI", "1000.0", "60.0", 2};
constexpr LengthKey kDepthPer{"DepthPerM", "DepthPerI", "10.0", "1.0", 3};
constexpr LengthKey kPlunge{"PlungeM", "PlungeI", "100.0", "10.0", 2};
constexpr LengthKey kSafeZ{"SafeZM", "SafeZI", "10.0", ".5", 2};

// Stored values and defaults are both text and go through the same parser.
double Read(const LengthKey& k)
{
    const CString s = g_bMetric ? GetProfileString("Settings", k.metric, k.metricDefault)
                                : GetProfileString("Settings", k.inch, k.inchDefault);
    return platform::ParseDouble(s.GetString());
}

void Write(const LengthKey& k, double v)
{
    WriteProfileString("Settings", g_bMetric ? k.metric : k.inch,
                       platform::FormatFixed(v, g_bMetric ? 2 : k.inchDecimals).GetString());
}

int ReadInt(const char* key, int def)
{
    return static_cast<int>(GetProfileInt("Settings", key, def));
}

// Rounds towards minus infinity at the third decimal: 12.3456 becomes 12.345 and -1.2345 becomes
// -1.235.
double Floor3(double v)
{
    return std::floor(v * 1000.0) / 1000.0;
}

// The cast is unchecked, so the id must belong to a combo box. Callers test the result for null
// and fall back to a default entry.
CComboBox* Combo(CWnd& w, int id)
{
    return static_cast<CComboBox*>(w.GetDlgItem(id));
}
}  // namespace

}  // namespace tessarin

using tessarin::Host;

// The cut type radios, Rooting and Toothing recalculate at once. Root Wall, the two combos and the
// edit fields have no entry, so a change there is picked up by the next action that reads the
// dialog.
BEGIN_MESSAGE_MAP(CGCodeModule, CPaneDialog)
ON_BN_CLICKED(1114, &CGCodeModule::On25DProfiling)
ON_BN_CLICKED(1115, &CGCodeModule::On3dWaterline)
ON_BN_CLICKED(1117, &CGCodeModule::OnSliced3dPrinter)
ON_BN_CLICKED(1116, &CGCodeModule::On4thAxis)
ON_BN_CLICKED(1118, &CGCodeModule::OnFromObject)
ON_BN_CLICKED(1122, &CGCodeModule::OnGenPaths)
ON_BN_CLICKED(1023, &CGCodeModule::Regenerate)
ON_BN_CLICKED(1136, &CGCodeModule::Regenerate)
ON_BN_CLICKED(1138, &CGCodeModule::Regenerate)
ON_BN_CLICKED(1139, &CGCodeModule::Regenerate)
ON_BN_CLICKED(1140, &CGCodeModule::Regenerate)
ON_BN_CLICKED(1083, &CGCodeModule::Regenerate)
ON_BN_CLICKED(1143, &CGCodeModule::Regenerate)
ON_BN_CLICKED(3038, &CGCodeModule::OnOrigin)
ON_BN_CLICKED(1040, &CGCodeModule::OnOrigin)
ON_BN_CLICKED(1037, &CGCodeModule::OnOrigin)
ON_BN_CLICKED(1041, &CGCodeModule::OnOrigin)
ON_BN_CLICKED(1043, &CGCodeModule::OnOrigin)
ON_BN_CLICKED(1135, &CGCodeModule::OnPostCode)
ON_COMMAND(1026, &CGCodeModule::OnObjectSelection)
ON_COMMAND(1027, &CGCodeModule::OnClearInfo)
ON_UPDATE_COMMAND_UI(1122, &CGCodeModule::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1023, &CGCodeModule::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1118, &CGCodeModule::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1135, &CGCodeModule::OnUpdateButton)
END_MESSAGE_MAP()

CGCodeModule::CGCodeModule()
{
    platform::RegisterTemplate(tessarin::GCodeModuleTemplate(), platform::TemplateUse::Page);
}

void CGCodeModule::DoDataExchange(CDataExchange* pDX)
{
    DDX_Radio(pDX, 1114, m_Modality);
    DDX_Radio(pDX, 1136, m_CutType);
    DDX_Radio(pDX, 3038, m_Origin);
    DDX_Text(pDX, 1089, m_MaterialX);
    DDX_Text(pDX, 1090, m_MaterialY);
    DDX_Text(pDX, 1091, m_MaterialZ);
    DDX_Text(pDX, 1092, m_BlankRadius);
    DDX_Text(pDX, 1121, m_ToolDia);
    DDX_Text(pDX, 1131, m_ToolNumber);
    DDX_Text(pDX, 1130, m_Depth);
    // The depth per pass must stay above zero. This test covers the member before it is shown, the
    // one after the exchange covers what was typed. Written as a negated comparison, it catches
    // NaN too.
    if (!(m_DepthPerPass > 0.0)) m_DepthPerPass = 0.1;
    DDX_Text(pDX, 1124, m_DepthPerPass);
    if (!(m_DepthPerPass > 0.0)) {
        m_DepthPerPass = 0.1;
        // Typing 0 or -2 leaves 0.1 in the member, so the field is rewritten to show the value in
        // use.
        SetDlgItemText(1124, "0.1");
    }
    DDX_Text(pDX, 1125, m_Spindle);
    DDX_Text(pDX, 1126, m_Feed);
    DDX_Text(pDX, 1129, m_FinalPass);
    DDX_Text(pDX, 1123, m_SafeZ);
    DDX_Text(pDX, 1128, m_Plunge);
    DDX_Text(pDX, 1145, m_Segments);
}

void CGCodeModule::LoadSettings()
{
    using namespace tessarin;
    m_PathLength = m_PathTime = 0.0;
    m_ToolDia = Read(kToolDia);
    m_Depth = Read(kEndZ);
    m_FinalPass = Read(kFinalPass);
    m_Feed = Read(kFeed);
    m_DepthPerPass = Read(kDepthPer);
    if (!(m_DepthPerPass > 0.0)) m_DepthPerPass = 0.1;
    m_Plunge = Read(kPlunge);
    m_SafeZ = Read(kSafeZ);
    // Remembers the diameter the material sizes were worked out with; BuildStock compares it with
    // m_ToolDia to notice a change.
    m_ToolDiaInUse = m_ToolDia;
    m_Spindle = ReadInt("Spindle", 3500);
    // A stored number outside the radio group would match no button, so it is clamped to the five
    // origins.
    m_Origin = std::clamp(ReadInt("Origin", 2), 0, 4);
    m_ToolNumber = ReadInt("Tool", 1);
    m_CutType = std::clamp(ReadInt("4CutType", 0), 0, 3);
    m_Segments = ReadInt("4thSegs", 10);
    // The three check boxes are not part of DoDataExchange; they are set here and read straight
    // from the dialog wherever they are needed.
    CheckDlgButton(1083, ReadInt("4Roots", 1) ? 1 : 0);
    CheckDlgButton(1143, ReadInt("4Toothing", 1) ? 1 : 0);
    CheckDlgButton(1265, ReadInt("4RootsWall", 1) ? 1 : 0);
    // The modality is not stored, so each load starts with profiling.
    m_Modality = kProfiling;
    UpdateData(FALSE);
    // Until an object supplies its bounds the view gets a box of 100 units a side.
    m_WorkMin = GLPoint(-50, -50, -50, 0);
    m_WorkMax = GLPoint(50, 50, 50, 0);
    // Zero sizes also make BuildStock return without building anything.
    m_MaterialX = m_MaterialY = m_MaterialZ = 0.0;
    CComboBox* clear = Combo(*this, 1144);
    CComboBox* step = Combo(*this, 1147);
    if (clear) {
        clear->ResetContent();
        for (const char* s : kClear) clear->AddString(s);
        // Resetting the list drops its selection, so the stored entry is chosen only after the
        // strings are in.
        clear->SetCurSel(std::clamp(ReadInt("4Clear", 1), 0, 5));
    }
    if (step) {
        step->ResetContent();
        for (const char* s : kStepOver) step->AddString(s);
        step->SetCurSel(std::clamp(ReadInt("StepOver", 2), 0, 4));
    }
    Host().SetModuleBox(m_WorkMin, m_WorkMax);
    // A second transfer, because the material sizes were cleared after the first.
    UpdateData(FALSE);
    Host().Redraw(false);
}

void CGCodeModule::OnObjectSelection()
{
    // Done first, so that the comparison with the chosen object below never uses a job that has
    // left the database.
    DropVanishedObject();
    C3DDatabase* db = Host().Database();
    if (!db) return;
    C3DObject* chosen = nullptr;
    // Searching from the end makes the last selected object in the list win; empty slots are
    // skipped.
    for (int i = db->m_Objects.GetSize() - 1; i >= 0 && !chosen; --i)
        if (db->m_Objects[i] && db->m_Objects[i]->m_Selected) chosen = db->m_Objects[i];
    // With nothing selected, or only a shaft found, the present job stays untouched.
    if (!chosen || chosen->m_Type == f::kShaft) return;
    if (chosen != m_pObject) {
        // The question comes up only when a job would be replaced; any answer but Yes keeps the
        // old one with its paths.
        if (m_pObject && AfxMessageBox("Change Object for GCode output?", MB_YESNO) != IDYES)
            return;
        m_pObject = chosen;
        // Known before the set-up's first frame, which checks it.
        m_ObjectIndex = db->FindObjectIndex(chosen->m_Name);
        SetupObject();
    }
    // Runs for a repeated selection of the same object as well, and after SetupObject has
    // generated paths, so m_ContourPaths is empty on leaving. The tooth path is not touched.
    ClearContourPaths();
    if (m_pObject) m_ObjectIndex = db->FindObjectIndex(m_pObject->m_Name);
    UpdateData(FALSE);
}

// Returns true only when a job was dropped. The stored pointer is compared with its slot and never
// followed, so the test works even if the object has been deleted. The slot must match exactly: if
// the job was at index 3 and an earlier object is removed, it moves to 2 and the job is dropped.
bool CGCodeModule::DropVanishedObject()
{
    if (!m_pObject) return false;
    C3DDatabase* db = Host().Database();
    if (db && m_ObjectIndex >= 0 && m_ObjectIndex < db->m_Objects.GetSize() &&
        db->m_Objects[m_ObjectIndex] == m_pObject)
        return false;
    m_pObject = nullptr;
    m_ObjectIndex = -1;
    // The tooth generator holds its own copy of the pointer, which has to go as well.
    m_ToothGen.m_pObject = nullptr;
    m_ToothGen.m_Path.RemoveAll();
    ClearContourPaths();
    m_Walk.m_Moves.clear();
    m_bRebuildList = true;
    // A post or measurement still waiting would otherwise run without its object.
    m_bPosting = false;
    m_bMeasure = false;
    ShowViewMessage("Database altered, Job Dropped.", 0);
    return true;
}

void CGCodeModule::OnClearInfo()
{
    Host().ClearInfoDisplay();
}

// Bit n stands for the modality with radio index n. An involute spur gear with an outline gets
// profiling and fourth axis, 1 + 4 = 5; an imported body gets waterline and sliced, 2 + 8 = 10.
// Without an outline neither of the first two is offered.
void CGCodeModule::ComputeAllowed()
{
    m_Allowed = 0;
    if (!m_pObject) return;
    const C3DObject& o = *m_pObject;
    const int form = f::Form(o);
    if (!o.m_Outline.IsEmpty()) {
        if (form == f::kSpur && o.m_Type != f::kShaft && o.m_Type != f::kImported) {
            m_Allowed |= 1 << kProfiling;
            if (o.m_Type == f::kInvoluteGear) m_Allowed |= 1 << kFourthAxis;
        }
        if (form != f::kHerringbone && form != f::kBevel && o.m_Type != f::kShaft &&
            o.m_Type != f::kCentrode && o.m_Type != f::kImported)
            m_Allowed |= 1 << kFourthAxis;
    }
    if (o.m_Type == f::kImported || form == f::kBevel)
        m_Allowed |= (1 << kWaterline) | (1 << kSliced);
}

void CGCodeModule::MaterialFromBox()
{
    using tessarin::Floor3;
    // One tool diameter is added on each side: an extent of 40 with a 2 mm tool gives 44. Z gets
    // no allowance.
    m_MaterialX = Floor3(m_RelMax.x - m_RelMin.x) + 2.0 * m_ToolDia;
    m_MaterialY = Floor3(m_RelMax.y - m_RelMin.y) + 2.0 * m_ToolDia;
    m_MaterialZ = Floor3(m_RelMax.z - m_RelMin.z);
    m_ToolDiaInUse = m_ToolDia;
}

void CGCodeModule::SetupObject()
{
    // Typed values are fetched first, because the transfers to the dialog further down would
    // overwrite them.
    UpdateData(TRUE);
    ComputeAllowed();
    if (!m_pObject) return;
    if (!(m_Allowed & (1 << m_Modality))) {
        // The permitted modality with the lowest index wins, so profiling is preferred when it is
        // allowed.
        for (int n = 0; n < 4; ++n)
            if (m_Allowed & (1 << n)) {
                m_Modality = n;
                break;
            }
        ShowViewMessage("Machining Modality changed, object incompatable with previous selection.",
                        0);
        UpdateData(FALSE);
    }
    C3DObject& o = *m_pObject;
    // Bounds are taken relative to the object's position, so the stock does not depend on where
    // the part sits in the assembly.
    m_RelMin = o.m_BoundsMin - o.m_Position;
    m_RelMax = o.m_BoundsMax - o.m_Position;
    m_WorkMin = m_RelMin;
    m_WorkMax = m_RelMax;
    for (int id : {1089, 1090, 1091, 1092, 1119}) GetDlgItem(id)->EnableWindow(TRUE);
    // The loop has just enabled this label too; here it is limited to the fourth axis.
    GetDlgItem(1119)->EnableWindow(m_Modality == kFourthAxis);
    MaterialFromBox();
    UpdateData(FALSE);
    m_PathLength = m_PathTime = 0.0;
    // Must be set before OnFromObject, which takes the fourth-axis blank's length from m_Depth
    // before assigning the face width itself.
    m_Depth = f::FaceWidth(o);
    ShowViewMessage("Final Depth set to object thickness", 0);
    PlaceCutter();
    UpdateWorkBox();
    OnFromObject();
    m_Work.MarkForRebuild();
    // OnFromObject has run OnGenPaths, which empties the outline of m_Work, so the stock is built
    // once more for display.
    if (m_Modality == kFourthAxis)
        BuildBlank();
    else
        BuildStock();
    LoadBenchAids();
    UpdateData(FALSE);
    Host().Redraw(false);
}

void CGCodeModule::OnFromObject()
{
    if (!m_pObject) return;
    C3DObject& o = *m_pObject;
    // The allowance here is one tool diameter in all, half on each side: an extent of 40 with a 2
    // mm tool gives 42.
    m_MaterialX = m_RelMax.x - m_RelMin.x + m_ToolDia;
    m_MaterialY = m_RelMax.y - m_RelMin.y + m_ToolDia;
    const double height = m_RelMax.z - m_RelMin.z;
    if (m_Modality == kFourthAxis) {
        m_MaterialZ = std::fabs(m_Depth);
        m_BlankRadius = f::OutsideRadius(o);
    } else {
        m_MaterialZ = height;
        // The comparison uses the depth as it stood before the face width replaces it below.
        if (height > std::fabs(m_Depth)) ShowViewMessage("Warning: Check your final depth.", 0);
    }
    m_Depth = f::FaceWidth(o);
    // OnOrigin and Regenerate read the dialog back, so the new sizes must be in the fields by then
    // or the old text would overwrite them.
    UpdateData(FALSE);
    // Marks the sizes as matching the tool; otherwise BuildStock would replace them through
    // MaterialFromBox.
    m_ToolDiaInUse = m_ToolDia;
    // OnOrigin regenerates by itself except on the fourth axis, where it returns early and the
    // Regenerate call below does the work.
    OnOrigin();
    Host().Redraw(false);
    Regenerate();
}

void CGCodeModule::OnOrigin()
{
    if (m_Modality == kFourthAxis) {
        ShowViewMessage("Warning: Origin Ignored in 4th axis.", 0);
        UpdateWorkBox();
        return;
    }
    UpdateData(TRUE);
    // A negative m_LastOrigin means no origin has been noted yet, so the first call gives no
    // warning.
    if (m_LastOrigin < 0) m_LastOrigin = m_Origin;
    if (m_Origin != m_LastOrigin) {
        ShowViewMessage("Warning: Origin Changed.", 0);
        m_LastOrigin = m_Origin;
    }
    Regenerate();
}

void CGCodeModule::UpdateWorkBox()
{
    // The outline is emptied here, so BuildStock or BuildBlank has to follow if the stock is to be
    // shown.
    m_Work.m_Outline.RemoveAll();
    const GLPoint& p = m_Work.m_Position;
    if (m_Modality == kFourthAxis && m_pObject) {
        // The gear's axis lies along X on the rotary axis.
        const C3DObject& o = *m_pObject;
        // Object z becomes work X, x becomes Y and y becomes Z. A gear with z from 0 to 10 and
        // m_Work at X 5 spans X 5 to 15.
        m_WorkMin = GLPoint(o.m_BoundsMin.z + p.x, o.m_BoundsMin.x + p.y, o.m_BoundsMin.y + p.z, 0);
        m_WorkMax = GLPoint(o.m_BoundsMax.z + p.x, o.m_BoundsMax.x + p.y, o.m_BoundsMax.y + p.z, 0);
        return;
    }
    m_WorkMin = m_RelMin + p;
    m_WorkMax = m_RelMax + p;
    m_WorkMin.w = m_WorkMax.w = 0;
}

void CGCodeModule::BuildStock()
{
    m_Work.m_Axis = GLPoint(0, 0, -1, 0);
    // Any zero dimension means there is no stock to build; the work box keeps what UpdateWorkBox
    // set.
    if (m_MaterialX == 0 || m_MaterialY == 0 || m_MaterialZ == 0) return;
    // A changed tool diameter makes the allowance stale, so the sizes are recomputed and material
    // sizes typed by hand are replaced.
    if (m_ToolDia != m_ToolDiaInUse) {
        MaterialFromBox();
        UpdateData(FALSE);
    }
    const GLPoint& mn = m_RelMin;
    const GLPoint& mx = m_RelMax;
    // Where the chosen corner of the part comes to X 0, Y 0.
    double d = 0, e = 0;
    // For a part spanning -20 to 20 in X and -10 to 10 in Y, origin 0 gives (20, -10), bringing
    // the corner (-20, 10) to zero. Origin 1 brings (20, 10) there, 3 brings (-20, -10) and 4
    // brings (20, -10). Origin 2 takes the default and leaves the part centred.
    switch (m_Origin) {
        case 0:
            d = std::fabs(mn.x), e = -std::fabs(mn.y);
            break;
        case 1:
            d = -std::fabs(mx.x), e = -std::fabs(mx.y);
            break;
        case 3:
            d = std::fabs(mn.x), e = std::fabs(mx.y - mn.y) / 2.0;
            break;
        case 4:
            d = -std::fabs(mx.x), e = std::fabs(mn.y);
            break;
        default:
            break;
    }
    m_Work.m_Outline.RemoveAll();
    // The outline follows the part's own box, counter-clockwise; the tool allowance enters only
    // the work box below.
    for (const GLPoint& q :
         {GLPoint(mn.x, mn.y), GLPoint(mx.x, mn.y), GLPoint(mx.x, mx.y), GLPoint(mn.x, mx.y)})
        m_Work.m_Outline.Add(q);
    m_Work.m_Thickness = m_MaterialZ;
    m_Work.m_Type = f::kImported;
    // Placed half the thickness below zero: stock 10 thick sits at Z -5.
    m_Work.m_Position = GLPoint(d, e, -m_MaterialZ / 2.0, 0);
    m_MeshBuilder.BuildExtrusion(&m_Work, true);
    m_Work.MarkForRebuild();
    // X and Y from UpdateWorkBox are replaced by the material size around the shifted position: d
    // = 20 with a size of 42 gives X from -1 to 41. Z is left as it was.
    m_WorkMin.x = d - m_MaterialX / 2.0;
    m_WorkMax.x = d + m_MaterialX / 2.0;
    m_WorkMin.y = e - m_MaterialY / 2.0;
    m_WorkMax.y = e + m_MaterialY / 2.0;
}

void CGCodeModule::Regenerate()
{
    m_bMeasure = true;
    m_PathLength = m_PathTime = 0.0;
    UpdateData(TRUE);
    // Comes before the stock is built, because BuildStock then overrides the X and Y limits set
    // here.
    UpdateWorkBox();
    m_Work.MarkForRebuild();
    if (m_Modality == kFourthAxis)
        BuildBlank();
    else
        BuildStock();
    LoadBenchAids();
    PlaceCutter();
    Host().Redraw(false);
    // Comes last, so the paths are generated after the stock, and it empties the outline of m_Work
    // again.
    OnGenPaths();
}

void CGCodeModule::OnGenPaths()
{
    using namespace tessarin;
    ShowViewMessage("One moment, Calculating.....", 0);
    Host().RepaintNow();
    UpdateData(TRUE);
    m_Work.m_Outline.RemoveAll();
    m_bMeasure = true;
    m_PathLength = m_PathTime = 0.0;
    // Settings are saved before the check for an object, so they are kept even when no path can be
    // made.
    Write(kToolDia, m_ToolDia);
    Write(kEndZ, m_Depth);
    Write(kFinalPass, m_FinalPass);
    Write(kFeed, m_Feed);
    Write(kDepthPer, m_DepthPerPass);
    Write(kPlunge, m_Plunge);
    Write(kSafeZ, m_SafeZ);
    CComboBox* clear = Combo(*this, 1144);
    CComboBox* step = Combo(*this, 1147);
    WriteProfileInt("Settings", "4RootsWall", IsDlgButtonChecked(1265) ? 1 : 0);
    WriteProfileInt("Settings", "Spindle", m_Spindle);
    WriteProfileInt("Settings", "Origin", m_Origin);
    WriteProfileInt("Settings", "Tool", m_ToolNumber);
    WriteProfileInt("Settings", "4CutType", m_CutType);
    WriteProfileInt("Settings", "4Clear", clear ? clear->GetCurSel() : 1);
    WriteProfileInt("Settings", "4thSegs", m_Segments);
    WriteProfileInt("Settings", "4Roots", IsDlgButtonChecked(1083) ? 1 : 0);
    WriteProfileInt("Settings", "4Toothing", IsDlgButtonChecked(1143) ? 1 : 0);
    WriteProfileInt("Settings", "StepOver", step ? step->GetCurSel() : 2);
    // Leaves before the rebuild flag is set, so the display list stays as it is.
    if (!m_pObject) {
        ShowViewMessage("No Object currently selected", 0);
        return;
    }
    const int s = step ? step->GetCurSel() : 2;
    // A combo without a choice returns -1, which the clamp turns into the first entry, 10%.
    m_StepOver = kStepOverFraction[std::clamp(s, 0, 4)];
    if (m_Modality == kProfiling)
        GenContourPaths();
    else if (m_Modality == kFourthAxis)
        Gen4thAxisPaths();
    // The flag is raised only once the paths are complete, so the redraw that follows works from
    // finished data.
    m_bRebuildList = true;
    Host().Redraw(false);
    ShowViewMessage("Calculations Complete.", 0);
}

void CGCodeModule::ClearContourPaths()
{
    m_ContourPaths.clear();
}

void CGCodeModule::GenContourPaths()
{
    ClearContourPaths();
    if (!m_pObject) return;
    C3DObject& o = *m_pObject;
    // The offsetter fills a table of slots; it grows until one outline's
    // contours all fit, so the list has no fixed length.
    auto offset = [this](const CArray<GLPoint>& outline, bool outward) {
        // A completely full table may have been cut short, so it counts as too small: exactly 16
        // contours in 16 slots cause another round with 32, where 16 < 32 is accepted. Each round
        // starts with a fresh table, so nothing partial is kept.
        for (int slots = 16;; slots *= 2) {
            std::vector<CArray<GLPoint>> table(static_cast<size_t>(slots));
            CToolPathOffsetter offsetter(m_ToolDia, table.data(), slots);
            int index = 0;
            // A failed offset gives up this outline only; the remaining ones are still processed.
            if (!offsetter.OffsetIntoTable(outline, index, outward)) return;
            if (index < slots) {
                for (int i = 0; i < index; ++i)
                    if (!table[static_cast<size_t>(i)].IsEmpty())
                        m_ContourPaths.push_back(table[static_cast<size_t>(i)]);
                return;
            }
        }
    };
    // The inner outline and the contours are offset inwards and enter the list first; the outer
    // outline, offset outwards, comes last.
    offset(o.m_Outline2, false);
    for (int i = 0; i < o.m_Contours.GetSize(); ++i) {
        const CArray<GLPoint>* c = o.m_Contours.GetPolyline(i);
        // The first missing or empty contour ends the loop, so contours behind a gap get no path.
        if (!c || c->IsEmpty()) break;
        offset(*c, false);
    }
    offset(o.m_Outline, true);
    Host().Redraw(false);
}

void CGCodeModule::Gen4thAxisPaths()
{
    const bool rooting = IsDlgButtonChecked(1083) != 0;
    const bool toothing = IsDlgButtonChecked(1143) != 0;
    if (!rooting && !toothing) {
        ShowViewMessage(" No 4th axis pathing type selected.", 0);
        // The old tooth path is emptied and the list flagged, so a path made earlier does not stay
        // on show.
        m_ToothGen.m_Path.RemoveAll();
        m_bRebuildList = true;
        return;
    }
    CToothPathGen& g = m_ToothGen;
    // The depth may be negative, as its default of -10.0 is, while a thickness has to be positive.
    g.m_BlankThickness = std::fabs(m_Depth);
    g.m_bRootWalls = IsDlgButtonChecked(1265) != 0;
    g.m_Segments = m_Segments;
    g.m_pObject = m_pObject;
    CComboBox* clear = tessarin::Combo(*this, 1144);
    // Without the combo entry 1 applies, a clearance of 10%, the same default as in LoadSettings.
    g.m_ClearFraction = tessarin::kClearFraction[std::clamp(clear ? clear->GetCurSel() : 1, 0, 5)];
    g.m_DepthPerPass = m_DepthPerPass;
    // Keeps a zero or negative diameter from reaching the generator.
    g.m_ToolDiameter = m_ToolDia > 0.0 ? m_ToolDia : 0.001;
    // By radio order 0 and 1 are the tangential bit and saw, 2 and 3 the involute bit and saw;
    // only the last two are shaped cutters.
    g.m_bShaped = m_CutType > 1;
    g.m_bInvoluteSaw = m_CutType == 3;
    g.m_SafeZ = m_SafeZ;
    g.m_bRooting = rooting;
    g.m_bToothing = toothing;
    // OnGenPaths sets m_StepOver from the combo just before calling here.
    g.m_StepOver = m_StepOver;
    g.Generate();
}

void CGCodeModule::On25DProfiling()
{
    ClearContourPaths();
    // SetupObject reads the newly pressed radio from the dialog and may move it to another
    // modality if the object does not permit this one.
    SetupObject();
}

void CGCodeModule::On4thAxis()
{
    ClearContourPaths();
    SetupObject();
    // Without an object SetupObject stops early, and this call then saves the settings and reports
    // that nothing is selected.
    OnGenPaths();
}

void CGCodeModule::On3dWaterline()
{
    ShowViewMessage("Not yet implemented, enter tool dia. manually.", 0);
    ClearContourPaths();
    SetupObject();
}

void CGCodeModule::OnSliced3dPrinter()
{
    On3dWaterline();
}

void CGCodeModule::OnPostCode()
{
    // An untitled project is named first; a dialog opened while the view
    // draws would get no events.
    m_PostFolder = Host().ProjectFolder();
    // An empty folder ends the attempt before any flag is set, so no post is left pending.
    if (m_PostFolder.IsEmpty()) {
        ShowViewMessage("File Post Failed.", 0);
        return;
    }
    ShowViewMessage("File Post in progress.....", 0);
    // Nothing is written here: the flags are raised for the drawing that Redraw asks for, so they
    // must be set before it.
    m_bPosting = true;
    m_bRebuildList = true;
    Host().Redraw(false);
}

void CGCodeModule::OnSetFocus(CWnd* pOldWnd)
{
    CPaneDialog::OnSetFocus(pOldWnd);
    auto& host = Host();
    host.ShowProjectTab();
    host.SetOutputModuleShown(true);
    host.SetRotationAllowed(true);
    host.ViewPreset1();
    // The callback may be unset. Clearing the tree does not end the job, since OnObjectSelection
    // returns early when nothing is selected.
    if (auto& deselect = tessarin::GetViewServices().treeDeselectAll) deselect();
    if (!m_pObject)
        ShowViewMessage("Select Item for GCode creation", 0);
    else
        DropVanishedObject();
    host.Redraw(false);
}

void CGCodeModule::OnKillFocus(CWnd* pNewWnd)
{
    CPaneDialog::OnKillFocus(pNewWnd);
    Host().ClearInfoDisplay();
    Host().ViewPreset1();
}

// Packs the settings into a value of its own. The check boxes are read live, the other fields hold
// what the last UpdateData brought in, so the dialog should have been read before.
tessarin::GearCutJob CGCodeModule::Job() const
{
    tessarin::GearCutJob job;
    job.fourth = m_Modality == kFourthAxis;
    job.metric = g_bMetric != 0;
    job.cutType = m_CutType;
    job.home4th = g_Home4th;
    job.rooting = IsDlgButtonChecked(1083) != 0;
    job.toothing = IsDlgButtonChecked(1143) != 0;
    job.feed = m_Feed;
    job.plunge = m_Plunge;
    // The rapid rate follows the same unit flag as job.metric, so both describe one unit system.
    job.rapid = g_bMetric ? g_RapidMM : g_RapidInch;
    job.depth = m_Depth;
    job.depthPerPass = m_DepthPerPass;
    job.finalPass = m_FinalPass;
    job.safeZ = m_SafeZ;
    job.toolDiameter = m_ToolDia;
    job.spindle = m_Spindle;
    job.workOffset = m_WorkOffset;
    // Measured from the object and not taken from field 1092; it is 0 without a job.
    job.blankRadius = m_pObject ? f::OutsideRadius(*m_pObject) : 0.0;
    return job;
}
