/*
 * Lets the user edit the program-wide settings in a modal dialog. OnInitDialog copies the globals
 * into members and shows them; OnOK reads the controls back, corrects the tolerance and
 * transparencies, and updates both the globals and the settings store. Cancel drops what was
 * typed, but Browse and Reset GUI act at once and are not undone by it. The values owned by the
 * frame arrive as pointers that may be null, and each is tested before use.
 */
#include "older/dialogs/Settings.h"

#include <algorithm>

#include "older/app/Designer.h"
#include "older/app/DialogSeam.h"
#include "older/app/TessarinaDoc.h"
#include "older/engine/GearSolid.h"
#include "older/engine/Simplify.h"
#include "older/view/TessarinaView.h"
#include "platform/core/Prompt.h"
#include "platform/core/SettingsStore.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataExchange.h"

using platform::Ctl;

const platform::DialogTemplate& CSettings::Template()
{
    static const platform::DialogTemplate t{
        IDD,
        "Program Settings",
        {
            {IDC_DATA_FOLDER, Ctl::Edit, "Default Data Folder"},
            {IDC_BROWSE, Ctl::Button, "Browse"},
            {IDC_TOLERANCE, Ctl::NumberEdit, "Gear point dist"},
            {IDC_INCH, Ctl::Radio, "Inch", "Program Units", 0, WS_GROUP},
            {IDC_METRIC, Ctl::Radio, "Metric", "Program Units"},
            {IDC_RED, Ctl::NumberEdit, "R", "SimScreen Bkgn Clr"},
            {IDC_GREEN, Ctl::NumberEdit, "G", "SimScreen Bkgn Clr"},
            {IDC_BLUE, Ctl::NumberEdit, "B", "SimScreen Bkgn Clr"},
            {0, Ctl::Static, "( 0 - 1.0 )", "SimScreen Bkgn Clr"},
            {IDC_COLOUR, Ctl::Button, "Clr Select", "SimScreen Bkgn Clr"},
            {IDC_ALPHA, Ctl::NumberEdit, "default Alpha"},
            {IDC_SEL_ALPHA, Ctl::NumberEdit, "Selection Alpha"},
            {IDC_HOVER, Ctl::Check, "Left mouse click active when not in placement mode."},
            {IDC_TEXTURES, Ctl::Check, "Use Texture on Driver Gear "},
            {IDC_AUDIO, Ctl::Check, "Audio On"},
            {IDC_LEVEL_LABEL, Ctl::Static, "Educational Level"},
            {IDC_LEVEL, Ctl::ComboBox, "", "", 0, CBS_DROPDOWNLIST},
            {IDC_RESET_GUI, Ctl::Button, "Reset GUI to Default"},
            {IDOK, Ctl::Button, "OK", "", 0, BS_DEFPUSHBUTTON},
            {IDCANCEL, Ctl::Button, "Cancel"},
        }};
    return t;
}

namespace {
const platform::TemplateRegistration kRegistration(CSettings::Template());

// Four decimals are kept, so smaller differences are lost on the next start.
void StoreText(const char* entry, double value)
{
    CString text;
    text.Format("%.4f", value);
    platform::SettingsStore::Current().WriteString("Setup", entry, text);
}

double Clamp01(double v)
{
    return std::clamp(v, 0.0, 1.0);
}

void RedrawViews()
{
    if (tessarina::Hooks().redrawAllViews) tessarina::Hooks().redrawAllViews();
}
}  // namespace

BEGIN_MESSAGE_MAP(CSettings, CDialog)
ON_BN_CLICKED(CSettings::IDC_BROWSE, &CSettings::OnBrowse)
ON_BN_CLICKED(CSettings::IDC_COLOUR, &CSettings::OnSelectColour)
ON_BN_CLICKED(CSettings::IDC_RESET_GUI, &CSettings::OnResetGui)
END_MESSAGE_MAP()

CSettings::CSettings(const tessarina::ProgramGlobals& globals, CWnd* pParent)
    : CDialog(Template(), pParent), m_globals(globals)
{
}

void CSettings::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_DATA_FOLDER, dataFolder);
    DDX_Text(pDX, IDC_TOLERANCE, tolerance);
    // The index follows the radios' order in the template: 0 is Inch and 1 is Metric, as OnOK
    // assumes.
    DDX_Radio(pDX, IDC_INCH, units);
    DDX_Text(pDX, IDC_RED, red);
    DDX_Text(pDX, IDC_GREEN, green);
    DDX_Text(pDX, IDC_BLUE, blue);
    DDX_Text(pDX, IDC_ALPHA, transparency);
    DDX_Text(pDX, IDC_SEL_ALPHA, selectionTransparency);
    DDX_Check(pDX, IDC_HOVER, hoverMode);
    DDX_Check(pDX, IDC_TEXTURES, masterTextures);
    DDX_Check(pDX, IDC_AUDIO, audio);
}

BOOL CSettings::OnInitDialog()
{
    // The base call creates the dialog's first exchange with the members still at their defaults;
    // the UpdateData(FALSE) further down shows the loaded values.
    CDialog::OnInitDialog();
    if (m_globals.dataFolder) dataFolder = *m_globals.dataFolder;
    tolerance = tessarina::g_tolerance;
    units = tessarina::g_metric ? 1 : 0;
    red = g_backgroundColour[0];
    green = g_backgroundColour[1];
    blue = g_backgroundColour[2];
    transparency = tessarina::g_normalTransparency;
    selectionTransparency = tessarina::g_selectionTransparency;
    hoverMode = g_hoverMode ? 1 : 0;
    masterTextures = m_globals.masterTextures && *m_globals.masterTextures ? 1 : 0;
    audio = m_globals.audio && *m_globals.audio ? 1 : 0;
    UpdateData(FALSE);
    if (auto* level = static_cast<CComboBox*>(GetDlgItem(IDC_LEVEL))) {
        for (const char* name : {"Beginner", "Intermediate", "Advanced"}) level->AddString(name);
        // The store counts levels from 1 and the list from 0, so the default 3 selects "Advanced".
        // Both the list and its label are hidden, and OnOK does not save the level.
        level->SetCurSel(platform::SettingsStore::Current().GetInt("Defaults", "ProgramLevel", 3) -
                         1);
        level->ShowWindow(SW_HIDE);
    }
    if (CWnd* label = GetDlgItem(IDC_LEVEL_LABEL)) label->ShowWindow(SW_HIDE);
    return TRUE;
}

void CSettings::OnOK()
{
    // If the exchange rejects an entry, the dialog stays open and nothing has been changed yet.
    if (!UpdateData(TRUE)) return;
    auto& store = platform::SettingsStore::Current();
    if (m_globals.masterTextures) *m_globals.masterTextures = masterTextures == 1;
    store.WriteInt("Defaults", "MasterTextures", masterTextures);
    // A tolerance of 0 or less would reach the outline thinning and the
    // bevel teeth's segment count; the smallest one is taken instead.
    if (!(tolerance > 0.0)) tolerance = tessarina::kSmallestTolerance;
    const bool metric = units == 1;
    if (metric != tessarina::g_metric) {
        tessarina::g_metric = metric;
        store.WriteInt("Setup", "MetricTolerance", metric ? 1 : 0);
        // Only a change of unit moves the tolerance to a value that suits the new one: 0.009
        // becomes 0.05 going to metric, and 0.05 becomes 0.009 going to inches. Exactly 0.01 is
        // kept both ways. This has to come before the tolerance is compared and stored below.
        if (metric && tolerance < 0.01) tolerance = 0.05;
        if (!metric && tolerance > 0.01) tolerance = 0.009;
        if (CTessarinaDoc* doc = CTessarinaDoc::Current()) doc->SetMetric(metric);
    }
    if (m_globals.audio) *m_globals.audio = audio == 1;
    store.WriteInt("Setup", "Audio", audio);
    if (tolerance != tessarina::g_tolerance) {
        tessarina::g_tolerance = tolerance;
        CString text;
        // Four places would write the smallest tolerance as 0.
        text.Format(tolerance < 0.0001 ? "%.5f" : "%.4f", tolerance);
        store.WriteString("Setup", "Tolerance", text);
    }
    store.WriteInt("Setup", "HoverMode", hoverMode);
    g_hoverMode = hoverMode == 1;
    StoreText("ScrRed", red);
    StoreText("ScrGreen", green);
    StoreText("ScrBlue", blue);
    // Clamped before storing, so an entry of 1.5 is both used and saved as 1.
    tessarina::g_normalTransparency = Clamp01(transparency);
    StoreText("Transparency", tessarina::g_normalTransparency);
    tessarina::g_selectionTransparency = Clamp01(selectionTransparency);
    StoreText("SelTransparency", tessarina::g_selectionTransparency);
    g_backgroundColour[0] = red;
    g_backgroundColour[1] = green;
    g_backgroundColour[2] = blue;
    RedrawViews();
    EndDialog(IDOK);
}

// Takes effect immediately in the program and the store. A cancelled or empty choice changes
// nothing.
void CSettings::OnBrowse()
{
    CString folder = dataFolder;
    if (!platform::Prompts().ChooseFolder("Select new data folder", folder) || folder.IsEmpty())
        return;
    if (m_globals.dataFolder) *m_globals.dataFolder = folder;
    platform::SettingsStore::Current().WriteString("Setup", "DataFolder", folder);
    dataFolder = folder;
    // Writes just this one edit; UpdateData(FALSE) would overwrite what has been typed in the
    // others.
    SetDlgItemText(IDC_DATA_FOLDER, folder);
}

void CSettings::OnSelectColour()
{
    // The picker works in 0 to 255 and the cast truncates, so 0.5 opens as 127 and comes back as
    // about 0.498.
    COLORREF colour = RGB(static_cast<int>(red * 255), static_cast<int>(green * 255),
                          static_cast<int>(blue * 255));
    if (!platform::Prompts().ChooseColor(colour)) return;
    // Reads the other edits first, so the write below does not lose their unsaved text. The picked
    // colour must be assigned after this read, which would otherwise replace it with the old R, G
    // and B.
    UpdateData(TRUE);
    red = GetRValue(colour) / 255.0;
    green = GetGValue(colour) / 255.0;
    blue = GetBValue(colour) / 255.0;
    RedrawViews();
    UpdateData(FALSE);
}

// Only raises the flag; nothing is reset while the program runs.
void CSettings::OnResetGui()
{
    if (m_globals.resetLayout) *m_globals.resetLayout = true;
    AfxMessageBox("Restart Program for GUI Reset.");
}

namespace tessarina {
void InstallProgramSettings(const ProgramGlobals& globals)
{
    // The pointers are captured by copy, so the variables behind them must outlive the hook. Each
    // opening builds a new dialog and loads the current values again.
    Dialogs().settings = [globals] {
        CSettings dlg(globals);
        dlg.DoModal();
    };
}
}  // namespace tessarina
