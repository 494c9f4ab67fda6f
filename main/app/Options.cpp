/*
 * Edits the program-wide settings in a dialog and passes the result to globals, stored settings
 * and the rest of the program. OnInitDialog copies globals and stored values into members,
 * UpdateData carries the members to and from the controls through DoDataExchange, and OnOK writes
 * them back once every field reads. While the dialog is open, OnUnits rescales lengths in the
 * members and leaves the globals alone. Calls to the frame, view and bench go through OptionsHost,
 * whose default object gives them a target before any service is installed.
 */
#include "main/app/Options.h"

#include <iterator>

#include "main/app/AppGlobals.h"
#include "main/mechanism/MechanismServices.h"
#include "platform/core/ProfileSettings.h"
#include "main/view/InfoDisplay.h"
#include "main/view/MeshServices.h"
#include "platform/core/Numbers.h"
#include "platform/core/Prompt.h"
#include "platform/core/SettingsStore.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataExchange.h"

using platform::Ctl;

namespace tessarin {
namespace {
// Function statics: the frame installs its answers during static start-up.
OptionsServices& DefaultOptions()
{
    static OptionsServices services;
    return services;
}
OptionsServices*& CurrentOptions()
{
    // Holding a reference to this pointer lets SetOptionsServices swap the target in place; it
    // starts at the default, so OptionsHost has an object to return from the first call on.
    static OptionsServices* current = &DefaultOptions();
    return current;
}
}  // namespace

double OptionsServices::SnapAngle()
{
    // Reads back the text OnOK stores under "Snap"; with no entry the angle is 22.5 degrees.
    return platform::ParseDouble(GetProfileString("Settings", "Snap", "22.5").GetString());
}

OptionsServices& OptionsHost()
{
    return *CurrentOptions();
}

OptionsServices* SetOptionsServices(OptionsServices* services)
{
    OptionsServices*& current = CurrentOptions();
    // The default is reported as null, so a caller can hand the returned pointer straight back
    // later and get the same state again. Ownership stays with the caller; the old service is not
    // deleted here.
    OptionsServices* old = current == &DefaultOptions() ? nullptr : current;
    current = services ? services : &DefaultOptions();
    return old;
}

double ConvertLength(double value, bool toMetric)
{
    // 2 inches become 50.8 mm, and 50.8 mm become 2 inches again.
    return toMetric ? value * 25.4 : value / 25.4;
}

}  // namespace tessarin

namespace {

// The line number in this list is the value kept in g_Origin and stored as "Origin", so reordering
// the names would change what saved settings mean.
const char* const kOrigins[] = {"Center", "Top Right", "Top Left", "Bottom Left", "Bottom Right"};

// The position here is the material number stored per object type in the "DefMat-" entries; new
// names belong at the end so that saved numbers keep their meaning.
const char* const kMaterials[] = {
    "Emerald",      "Jade",          "Obsidean",       "Pearl",         "Ruby",
    "Turquoise",    "Brass",         "Bronze",         "Chrome",        "Copper",
    "Gold",         "Silver",        "Black Plastic",  "Cyan Plastic",  "Green Plastic",
    "Red Plastic",  "White Plastic", "Yellow Plastic", "Black Rubber",  "Cyan Rubber",
    "Green Rubber", "Red Rubber",    "White Rubber",   "Yellow Rubber", "Grey"};

// Object type codes 0-18; the defaults of 19-24 are kept but not offered.
const char* const kGearTypes[] = {
    "Evolute Gears",   "Spur Gears",       "Old Ellipticals", "Cage Gears", "Shafts",
    "Imaginary gears", "Ratchets",         "Indicators",      "Handles",    "Escapements",
    "Pendulums",       "PacePlates/Walls", "NonCirculars",    "Pulleys",    "Sprockets",
    "User STL's",      "Slave Items",      "Racks",           "Cut Stock"};

// Ties a colour button to the global it edits and to the settings entry that stores it, so one
// handler can serve all the buttons.
struct ColourSlot {
    int id;
    COLORREF* colour;
    const char* entry;
};

// Row i belongs to m_ColourButtons[i], so the table and that array must have the same length. An
// id added here also has to fall inside one of the two OnColour ranges of the message map.
const ColourSlot kColours[] = {
    {1014, &g_GradTopColor, "GlobalGradTop"},  {1015, &g_GradBotColor, "GlobalGradBot"},
    {1128, &g_ToolColor, "GlobalToolColor"},   {1131, &g_FeedColor, "GlobalFeedColor"},
    {1129, &g_RapidColor, "GlobalRapidColor"}, {1130, &g_PlungeColor, "GlobalPlungeColor"},
};

const ColourSlot* FindColour(UINT id)
{
    // An id without a row gives null, which the caller has to test.
    for (const auto& c : kColours)
        if (static_cast<UINT>(c.id) == id) return &c;
    return nullptr;
}

void WriteText(const char* entry, double value)
{
    CString s;
    // Two decimals are kept: a slice of 1 mm is 0.03937 inch and is stored as "0.04", while the
    // global keeps the full value for the rest of the run.
    s.Format("%.2f", value);
    WriteProfileString("Settings", entry, s.GetString());
}

}  // namespace

const platform::DialogTemplate& COptions::Template()
{
    // A function static, so the table is built on the first call, whether that comes from the
    // static registration below or from the constructor. WS_GROUP marks the first button of each
    // radio group, and the order of the buttons in a group gives the numbers DDX_Radio exchanges.
    static const platform::DialogTemplate t{
        IDD,
        "Global Settings",
        {
            {1016, Ctl::Radio, "Inch", "Units", 0, WS_GROUP},
            {1017, Ctl::Radio, "MM's", "Units"},
            {1045, Ctl::Edit, "Default Data Folder", "", 0, ES_READONLY},
            {1046, Ctl::Button, "Browse"},
            {1061, Ctl::ComboBox, "Gear Type", "", 0, CBS_DROPDOWNLIST},
            {1062, Ctl::ComboBox, "Material ", "", 0, CBS_DROPDOWNLIST},
            {1089, Ctl::Edit, "Disable Spokes if pitch radius is less than"},
            {1090, Ctl::Edit, "Extrusion Slice dist"},
            {1083, Ctl::Check, "Startup Tips"},
            {1137, Ctl::Radio, "X++", "4th axis setup", 0, WS_GROUP},
            {1138, Ctl::Radio, "X--", "4th axis setup"},
            {1139, Ctl::Radio, "Y++", "4th axis setup"},
            {1140, Ctl::Radio, "Y--", "4th axis setup"},
            {1146, Ctl::Edit, "Machine Rapid:"},
            {1148, Ctl::Edit, "Screen Message Time: (Sec.)"},
            {1189, Ctl::Radio, "Small", "Font Size", 0, WS_GROUP},
            {1055, Ctl::Radio, "Med.", "Font Size"},
            {1056, Ctl::Radio, "Large", "Font Size"},
            {1091, Ctl::Check, "AutoInc Gears", "", 0, WS_GROUP},
            {1319, Ctl::Edit, "X", "CNC 2.5D work envelope"},
            {1320, Ctl::Edit, "Y", "CNC 2.5D work envelope"},
            {3038, Ctl::ComboBox, "Origin", "", 0, CBS_DROPDOWNLIST},
            {1333, Ctl::Edit, "Clamp Dist:"},
            {1416, Ctl::Edit, "Placement Snap angle degrees"},
            {1014, Ctl::Button, "From", "Screen Gradient", 0, BS_OWNERDRAW},
            {1015, Ctl::Button, "To", "Screen Gradient", 0, BS_OWNERDRAW},
            {1128, Ctl::Button, "Tool Screen", "", 0, BS_OWNERDRAW},
            {1131, Ctl::Button, "Feed", "Toolpaths", 0, BS_OWNERDRAW},
            {1129, Ctl::Button, "Rapid", "Toolpaths", 0, BS_OWNERDRAW},
            {1130, Ctl::Button, "Plunge", "Toolpaths", 0, BS_OWNERDRAW},
            {1226, Ctl::Button, "Toggle", "Shaders"},
            {1227, Ctl::Static, "Shaders Off", "Shaders"},
            {1132, Ctl::Button, "Edit Prolog/Epilog code"},
            {IDOK, Ctl::Button, "OK", "", 0, BS_DEFPUSHBUTTON},
            {IDCANCEL, Ctl::Button, "Cancel"},
        }};
    return t;
}

// Both unit buttons lead to one handler, which reads the new choice itself. Controls without an
// entry here, such as the 4th axis buttons, are read only when the whole dialog is exchanged.
BEGIN_MESSAGE_MAP(COptions, CDialog)
ON_BN_CLICKED(1016, &COptions::OnUnits)
ON_BN_CLICKED(1017, &COptions::OnUnits)
ON_CBN_SELCHANGE(1061, &COptions::OnGearType)
ON_CBN_SELCHANGE(1062, &COptions::OnMaterial)
ON_CONTROL_RANGE(BN_CLICKED, 1014, 1015, &COptions::OnColour)
ON_CONTROL_RANGE(BN_CLICKED, 1128, 1131, &COptions::OnColour)
ON_BN_CLICKED(1046, &COptions::OnBrowse)
ON_BN_CLICKED(1226, &COptions::OnToggleShader)
ON_BN_CLICKED(1083, &COptions::OnTips)
ON_BN_CLICKED(1132, &COptions::OnPrologEpilog)
END_MESSAGE_MAP()

namespace {
const platform::TemplateRegistration kRegistration(COptions::Template(),
                                                   platform::TemplateUse::Dialog);
}  // namespace

COptions::COptions() : CDialog(Template()) {}

void COptions::DoDataExchange(CDataExchange* pDX)
{
    for (size_t i = 0; i < std::size(kColours); ++i)
        DDX_Control(pDX, kColours[i].id, m_ColourButtons[i]);
    // A radio group is exchanged through its first button as a zero-based index: in the group
    // starting at 1189, Small is 0, Med. is 1 and Large is 2. The gear type and material lists are
    // absent on purpose of their handlers, which read them directly.
    DDX_Radio(pDX, 1016, m_Units);
    DDX_Check(pDX, 1083, m_TipsOn);
    DDX_Radio(pDX, 1137, m_Home4th);
    DDX_Radio(pDX, 1189, m_FontType);
    DDX_Check(pDX, 1091, m_AutoInc);
    DDX_CBIndex(pDX, 3038, m_Origin);
    DDX_Text(pDX, 1089, m_MinSpoke);
    DDX_Text(pDX, 1090, m_Slice);
    DDX_Text(pDX, 1146, m_Rapid);
    DDX_Text(pDX, 1148, m_ScrTime);
    DDX_Text(pDX, 1319, m_EnvelopeX);
    DDX_Text(pDX, 1320, m_EnvelopeY);
    DDX_Text(pDX, 1333, m_ClampDist);
    DDX_Text(pDX, 1416, m_Snap);
}

void COptions::ShowColour(int id)
{
    for (size_t i = 0; i < std::size(kColours); ++i)
        if (kColours[i].id == id) {
            // The mask flips the three colour bytes and leaves the top byte alone: 0x000000FF,
            // red, gets 0x00FFFF00, cyan, as its contrasting colour.
            const COLORREF c = *kColours[i].colour;
            m_ColourButtons[i].SetColors(c ^ 0x00FFFFFF, c);  // the complement on the colour
        }
}

void COptions::ShowShaderLabel(int value)
{
    SetDlgItemText(1227, value != 0 ? "Shaders Off" : "Shaders On");
}

BOOL COptions::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (size_t i = 0; i < std::size(kColours); ++i) {
        m_ColourButtons[i].SetDefaultColors();
        ShowColour(kColours[i].id);
    }

    // The lines must be in the list before UpdateData(FALSE) at the end, since an index can only
    // select a line that exists.
    auto* origin = static_cast<CComboBox*>(GetDlgItem(3038));
    for (const char* o : kOrigins) origin->AddString(o);

    m_Units = static_cast<int>(GetProfileInt("Settings", "MeasureSystem", 0));
    m_ShownUnits = m_Units;
    SetDlgItemText(1045, g_DataFolder.GetString());
    m_Snap = tessarin::OptionsHost().SnapAngle();
    // OnOK compares the final unit with this one, so switching to the other unit and back counts
    // as no change.
    m_bMetricAtOpen = g_bMetric != 0;
    m_ClampDist = g_ClampDist;
    m_TipsOn = static_cast<int>(GetProfileInt("Settings", "TipsOn", 1));
    m_Home4th = g_Home4th;
    m_Origin = g_Origin;

    // The edits work on a copy, so Cancel leaves the global materials as they were. All entries
    // are copied, including those of types the list does not offer.
    for (int i = 0; i < kDefaultMaterialCount; ++i) m_Materials[i] = g_DefaultMaterial[i];
    auto* material = static_cast<CComboBox*>(GetDlgItem(1062));
    auto* type = static_cast<CComboBox*>(GetDlgItem(1061));
    for (const char* m : kMaterials) material->AddString(m);
    for (const char* g : kGearTypes) type->AddString(g);
    // Selecting by code sends no change notification, so the material that belongs to type 0 has
    // to be selected here as well.
    type->SetCurSel(0);
    material->SetCurSel(m_Materials[0]);

    m_AutoInc = g_bAutoInc ? 1 : 0;
    m_EnvelopeX = g_WorkBenchX;
    m_EnvelopeY = g_WorkBenchY;
    // Spoke limit, rapid and slice each have one global per unit, so the matching one is taken.
    // The work envelope has a single pair of globals, read above without a choice.
    if (g_bMetric) {
        m_MinSpoke = g_MinSpokeMM;
        m_Rapid = g_RapidMM;
        m_Slice = g_SliceMM;
    } else {
        m_MinSpoke = g_MinSpokeInch;
        m_Rapid = g_RapidInch;
        m_Slice = g_SliceInch;
    }
    m_ScrTime = g_ScrTime;
    m_FontType = g_FontType;
    ShowShaderLabel(static_cast<int>(GetProfileInt("Settings", "ShaderTestNew", 1)));
    UpdateData(FALSE);
    return TRUE;
}

void COptions::OnUnits()
{
    const int before = m_ShownUnits;
    // All fields are read first, because the conversion must start from what the user has typed
    // and not from the values last shown.
    if (!UpdateData(TRUE)) {
        // A field that does not read keeps the lengths where they were: put
        // the unit choice back so it still says which unit they are in.
        m_Units = before;
        CheckRadioButton(1016, 1017, before == 1 ? 1017 : 1016);
        return;
    }
    const bool wasMetric = before == 1;
    const bool nowMetric = m_Units == 1;
    m_ShownUnits = m_Units;
    // A click on the unit already chosen also arrives here; converting again would scale the
    // lengths twice.
    if (wasMetric == nowMetric) return;
    // Going from inches to millimetres, a slice of 0.5 becomes 12.7.
    m_Slice = tessarin::ConvertLength(m_Slice, nowMetric);
    m_MinSpoke = tessarin::ConvertLength(m_MinSpoke, nowMetric);
    m_EnvelopeX = tessarin::ConvertLength(m_EnvelopeX, nowMetric);
    m_EnvelopeY = tessarin::ConvertLength(m_EnvelopeY, nowMetric);
    // The rapid is not converted: each unit has its own stored value, and that one replaces
    // whatever was typed for the other unit.
    m_Rapid = nowMetric ? g_RapidMM : g_RapidInch;
    UpdateData(FALSE);
}

void COptions::OnGearType()
{
    const int type = static_cast<CComboBox*>(GetDlgItem(1061))->GetCurSel();
    // No selection gives -1, which must not be used as an index into m_Materials.
    if (type < 0 || type >= kDefaultMaterialCount) return;
    static_cast<CComboBox*>(GetDlgItem(1062))->SetCurSel(m_Materials[type]);
}

void COptions::OnMaterial()
{
    const int type = static_cast<CComboBox*>(GetDlgItem(1061))->GetCurSel();
    const int material = static_cast<CComboBox*>(GetDlgItem(1062))->GetCurSel();
    if (type < 0 || type >= kDefaultMaterialCount || material < 0) return;
    // Picking Gold (10) while Old Ellipticals (2) is shown sets m_Materials[2] to 10, which
    // OnGearType shows again when that type is next selected.
    m_Materials[type] = material;
}

void COptions::OnColour(UINT id)
{
    const ColourSlot* slot = FindColour(id);
    if (!slot) return;
    COLORREF c = 0;
    // Cancelling the colour prompt leaves the global, the stored entry and the button untouched.
    if (!platform::Prompts().ChooseColor(c)) return;
    *slot->colour = c;
    WriteProfileInt("Settings", slot->entry, static_cast<int>(c));
    ShowColour(slot->id);
    // The notification comes last, so that a view reading the globals finds the new colour.
    tessarin::OptionsHost().ColoursChanged();
}

void COptions::OnBrowse()
{
    CString folder;
    // A cancelled prompt or an empty path keeps the current folder.
    if (!platform::Prompts().ChooseFolder("Select new data folder", folder) || folder.IsEmpty())
        return;
    g_DataFolder = folder;
    WriteProfileString("Setup", "DataFolder", folder.GetString());
    SetDlgItemText(1045, folder.GetString());
}

void COptions::OnToggleShader()
{
    // The stored number is the only state of the switch, so it is read again on each click; a
    // missing entry counts as 1 and the first click then stores 0.
    const int v = GetProfileInt("Settings", "ShaderTestNew", 1) != 0 ? 0 : 1;
    WriteProfileInt("Settings", "ShaderTestNew", v);
    ShowShaderLabel(v);
}

void COptions::OnTips()
{
    // Only the check box is wanted; a half-typed number elsewhere must not stop it.
    m_TipsOn = static_cast<int>(IsDlgButtonChecked(1083));
    WriteProfileInt("Settings", "TipsOn", m_TipsOn);
}

void COptions::OnPrologEpilog()
{
    tessarin::OptionsHost().EditPrologEpilog();
}

void COptions::OnOK()
{
    // Nothing is applied unless every field reads.
    if (!UpdateData(TRUE)) return;

    WriteProfileInt("Settings", "MeasureSystem", m_Units);
    g_bMetric = m_Units == 1 ? 1 : 0;
    const bool unitChanged = (g_bMetric != 0) != m_bMetricAtOpen;
    // Called once g_bMetric holds the new unit but before the lengths below are replaced;
    // ProgramUnitChanged waits until they are all in place.
    if (unitChanged) tessarin::OptionsHost().CloseModule();

    g_FontType = m_FontType;
    WriteProfileInt("Settings", "FontType", g_FontType);
    WriteProfileInt("Settings", "AutoInc", m_AutoInc == 1 ? 1 : 0);
    g_bAutoInc = m_AutoInc == 1;

    g_Origin = m_Origin;
    g_ProfileSettings.SetInt("Origin", g_Origin);

    g_ClampDist = m_ClampDist;
    WriteText("ClampDist", g_ClampDist);

    // Both versions of each length are refreshed from the one shown: a metric spoke limit of 50.8
    // also sets the inch value to 2. A later change of unit then finds a matching pair.
    if (g_bMetric) {
        g_MinSpokeMM = m_MinSpoke;
        g_MinSpokeInch = m_MinSpoke / 25.4;
        g_SliceMM = m_Slice;
        g_SliceInch = m_Slice / 25.4;
    } else {
        g_MinSpokeMM = m_MinSpoke * 25.4;
        g_MinSpokeInch = m_MinSpoke;
        g_SliceMM = m_Slice * 25.4;
        g_SliceInch = m_Slice;
    }
    WriteText("MinSpokeMM", g_MinSpokeMM);
    WriteText("MinSpokeInch", g_MinSpokeInch);
    WriteText("SliceMM", g_SliceMM);
    WriteText("SliceInch", g_SliceInch);

    g_Home4th = m_Home4th;
    WriteProfileInt("Settings", "Home4th", g_Home4th);

    g_WorkBenchX = m_EnvelopeX;
    g_WorkBenchY = m_EnvelopeY;
    // The default service ignores this call, and its SnapAngle reads the text written on the next
    // line instead.
    tessarin::OptionsHost().SetSnapAngle(m_Snap);
    WriteText("Snap", m_Snap);

    // Rapid and envelope are stored only under the current unit's names. With 10 inches in X,
    // "WorkBenchXin" becomes 10 and "WorkBenchXmm" keeps its earlier value.
    if (g_bMetric) {
        WriteText("RapidMM", m_Rapid);
        g_ProfileSettings.SetDouble("WorkBenchXmm", g_WorkBenchX);
        g_ProfileSettings.SetDouble("WorkBenchYmm", g_WorkBenchY);
        g_RapidMM = m_Rapid;
    } else {
        WriteText("RapidInch", m_Rapid);
        g_ProfileSettings.SetDouble("WorkBenchXin", g_WorkBenchX);
        g_ProfileSettings.SetDouble("WorkBenchYin", g_WorkBenchY);
        g_RapidInch = m_Rapid;
    }

    // Every type code is written, also those without a line in the list, under "DefMat-0",
    // "DefMat-1" and so on.
    for (int i = 0; i < kDefaultMaterialCount; ++i) {
        g_DefaultMaterial[i] = m_Materials[i];
        CString entry;
        entry.Format("DefMat-%d", i);
        WriteProfileInt("Settings", entry.GetString(), g_DefaultMaterial[i]);
    }

    g_ScrTime = m_ScrTime;
    WriteProfileInt("Settings", "SCRTime", g_ScrTime);

    // The shaft diameter and the current tool are lengths of the old unit too.
    if (unitChanged) tessarin::OptionsHost().ProgramUnitChanged(g_bMetric != 0);
    // The bench is rebuilt on every OK, whether or not the envelope changed, and only after the
    // globals hold their new values.
    tessarin::OptionsHost().RebuildBench();
    EndDialog(IDOK);
}
