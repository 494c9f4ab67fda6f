/*
 * Lets the user order the selected groups, set depth, origin and feeds, and writes the result as a
 * .tap program. OnInitDialog fills the list and loads the saved settings, with each row carrying
 * its group pointer as item data. MoveListItem reorders the rows, and OnOK reads the pointers back
 * from top to bottom, so the list itself is the program order. OnOK copies the values into a
 * FastPathSettings, checks the passes and then hands settings and groups to CFastPathWriter.
 */
#include "companion/dialogs/FastPath.h"

#include <algorithm>
#include <vector>

#include "companion/document/CadGroup.h"
#include "companion/document/Drawing.h"
#include "companion/document/PlumoServices.h"
#include "platform/core/ProfileSettings.h"
#include "platform/core/Prompt.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/FileDialog.h"

using platform::Ctl;

namespace {
enum { kSafeZLabel = 3301, kDepthLabel, kPerPassLabel, kFeedLabel, kPlungeLabel };

// The key of a length or feed in the current unit mode.
CString UnitKey(const char* name)
{
    // In metric mode "SafeZ" becomes "MFastPath SafeZ", otherwise "IFastPath SafeZ". A length
    // saved in one unit is therefore not read back as a number of the other.
    return CString(g_bPlumoMetric ? "MFastPath " : "IFastPath ") + name;
}
}  // namespace

const platform::DialogTemplate& CFastPath::Template()
{
    static const platform::DialogTemplate t{
        IDD,
        "Fast Path",
        {
            {IDC_ORDER, Ctl::ListBox, "Order", "", 0, LBS_NOTIFY | WS_VSCROLL},
            {IDC_DN, Ctl::Button, "Dn"},
            {IDC_UP, Ctl::Button, "Up"},
            {IDC_USE_Z, Ctl::Check, "Use Z Axis", "Depth Control"},
            {IDC_SAFE_Z, Ctl::NumberEdit, "Safe Z", "Depth Control"},
            {IDC_DEPTH, Ctl::NumberEdit, "Depth", "Depth Control"},
            {IDC_PER_PASS, Ctl::NumberEdit, "PerPass", "Depth Control"},
            {IDC_SCREEN, Ctl::Radio, " Screen Coordinates", "Origin Control", 0, WS_GROUP},
            {IDC_BOTTOM_LEFT, Ctl::Radio, " Extent Bottom Left", "Origin Control"},
            {IDC_CENTRE, Ctl::Radio, " Extent Center", "Origin Control"},
            {IDC_USE_FEEDRATES, Ctl::Check, "Use FeedratesPost Feedrates", "Feeds & "},
            {IDC_FEED, Ctl::Edit, "Feed", "Feeds & "},
            {IDC_PLUNGE, Ctl::Edit, "Plunge", "Feeds & "},
            {IDOK, Ctl::Button, "Generate", "", 0, BS_DEFPUSHBUTTON},
            {IDCANCEL, Ctl::Button, "Cancel"},
        }};
    return t;
}

namespace {
const platform::TemplateRegistration kRegistration(CFastPath::Template());
}  // namespace

BEGIN_MESSAGE_MAP(CFastPath, CDialogEx)
ON_BN_CLICKED(CFastPath::IDC_DN, &CFastPath::OnDn)
ON_BN_CLICKED(CFastPath::IDC_UP, &CFastPath::OnUp)
END_MESSAGE_MAP()

CFastPath::CFastPath(CDrawing* drawing)
    : CDialogEx(Template()), m_pDrawing(drawing ? drawing : DocumentDrawing())
{
}

void CFastPath::DoDataExchange(CDataExchange* pDX)
{
    CDialogEx::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ORDER, m_Order);
    DDX_Control(pDX, IDC_SAFE_Z, m_SafeZEdit);
    DDX_Control(pDX, IDC_DEPTH, m_DepthEdit);
    DDX_Control(pDX, IDC_PER_PASS, m_PerPassEdit);
    DDX_Text(pDX, IDC_SAFE_Z, SafeZ);
    DDX_Text(pDX, IDC_DEPTH, Depth);
    DDX_Text(pDX, IDC_PER_PASS, PerPass);
    DDX_Text(pDX, IDC_FEED, Feedrate);
    DDX_Text(pDX, IDC_PLUNGE, Plungerate);
    DDX_Check(pDX, IDC_USE_Z, UseZ);
    // OriginMode is the position within the radio group that starts at IDC_SCREEN: 0 screen, 1
    // bottom left, 2 centre. The template order of the three buttons matters here, not their ids.
    DDX_Radio(pDX, IDC_SCREEN, OriginMode);
    DDX_Check(pDX, IDC_USE_FEEDRATES, UseFeedrates);
}

BOOL CFastPath::OnInitDialog()
{
    // The base call comes first because its data exchange attaches m_Order and the edits used
    // below.
    CDialogEx::OnInitDialog();
    // Depths go below the work surface: the three Z edits take a sign.
    for (CNumericEdit* e : {&m_SafeZEdit, &m_DepthEdit, &m_PerPassEdit}) e->m_bAllowNegative = 1;
    // Starts from an empty box that grows to hold each selected group; OnOK takes the origin from
    // it.
    Extents.Reset();
    if (m_pDrawing) {
        for (VCadGroup* g : m_pDrawing->GetSelectedGroups(1)) {
            g->UpdateBounds();
            Extents.min.SetMin(g->box.min);
            Extents.max.SetMax(g->box.max);
            CString name = g->name;
            // A group without a name of its own is listed by its index in the drawing; a negative
            // index is shown as 0.
            if (name.Find("UnNamed") >= 0)
                name.Format("Grp #%d", std::max(0, m_pDrawing->IndexOfGroup(g)));
            const int row = m_Order.AddString(name);
            // The row keeps a plain pointer to the group, which the dialog does not own, so the
            // groups must outlive the dialog.
            m_Order.SetItemData(row, reinterpret_cast<DWORD_PTR>(g));
        }
    }
    UseZ = g_ProfileSettings.GetInt("FastPath UseZ", 0);
    SafeZ = g_ProfileSettings.GetDouble(UnitKey("SafeZ"), 1.0);
    Depth = g_ProfileSettings.GetDouble(UnitKey("Depth"), 0.0);
    PerPass = g_ProfileSettings.GetDouble(UnitKey("PerPass"), 0.0);
    Feedrate = g_ProfileSettings.GetDouble(UnitKey("Feedrate"), g_bPlumoMetric ? 3000.0 : 60.0);
    Plungerate = g_ProfileSettings.GetDouble(UnitKey("Plungerate"), g_bPlumoMetric ? 500.0 : 30.0);
    UpdateData(FALSE);
    return TRUE;
}

void CFastPath::MoveListItem(int delta)
{
    const int from = m_Order.GetCurSel();
    const int to = from + delta;
    // With no selection GetCurSel gives -1, and moving down would make the target 0, so the source
    // has to be tested as well as the target.
    if (from < 0 || to < 0 || to >= m_Order.GetCount()) return;
    CString text;
    m_Order.GetText(from, text);
    // Deleting the row loses its group pointer, so it is read first and set again on the new row.
    const DWORD_PTR data = m_Order.GetItemData(from);
    m_Order.DeleteString(from);
    // The target index suits the shortened list in both directions: moving A down in A B C leaves
    // B C, and inserting at 1 gives B A C.
    m_Order.InsertString(to, text);
    m_Order.SetItemData(to, data);
    m_Order.SetCurSel(to);
}

void CFastPath::OnOK()
{
    if (!UpdateData(TRUE)) return;
    if (OriginMode == 1)
        Origin = GLPoint(Extents.min.x, Extents.min.y, 0.0, 0.0);
    else if (OriginMode == 2)
        Origin = Extents.Center();
    else
        Origin = GLPoint();
    // Saved before the checks below, so the values are remembered even if the passes are refused
    // or the file dialog is cancelled.
    g_ProfileSettings.SetInt("FastPath UseZ", UseZ);
    g_ProfileSettings.SetDouble(UnitKey("SafeZ"), SafeZ);
    g_ProfileSettings.SetDouble(UnitKey("Depth"), Depth);
    g_ProfileSettings.SetDouble(UnitKey("PerPass"), PerPass);
    g_ProfileSettings.SetDouble(UnitKey("Feedrate"), Feedrate);
    g_ProfileSettings.SetDouble(UnitKey("Plungerate"), Plungerate);

    FastPathSettings s;
    s.safeZ = SafeZ;
    s.depth = Depth;
    s.perPass = PerPass;
    s.feedrate = Feedrate;
    s.plungerate = Plungerate;
    s.useZ = UseZ != 0;
    s.useFeedrates = UseFeedrates != 0;
    s.metric = g_bPlumoMetric;
    s.origin = Origin;
    // A depth per pass of nothing, of the wrong sign or of a thousand passes
    // and more writes no program worth running.
    if (!CFastPathWriter::PassesFit(s)) {
        AfxMessageBox(kPassesDoNotFit, MB_OK);
        return;
    }

    CString folder;
    folder.Format("%s\\GCode\\", g_PlumoWorkFolder.GetString());
    // The folder last used wins over the default one under the work folder.
    folder = g_ProfileSettings.GetString("GCode", folder);
    CFileDialog dlg(TRUE, "tap", "*.tap", OFN_HIDEREADONLY,
                    "Tap files (*.tap)|*.tap|All files (*.*)|*.*||", this);
    dlg.m_ofn.lpstrInitialDir = folder;
    if (dlg.DoModal() != IDOK) return;
    const CString path = dlg.GetPathName();
    // Accepts either separator and keeps it: "C:\Jobs\a.tap" is remembered as "C:\Jobs\".
    int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    g_ProfileSettings.SetString("GCode", path.Left(slash + 1));

    std::vector<VCadGroup*> order;
    for (int i = 0; i < m_Order.GetCount(); ++i)
        order.push_back(reinterpret_cast<VCadGroup*>(m_Order.GetItemData(i)));
    const std::string program =
        m_pDrawing ? CFastPathWriter(s).WriteProgram(order, *m_pDrawing) : std::string();
    // On failure the dialog stays open with its order and settings, so another file can be tried.
    if (!WriteFastPathFile(path, program)) {
        CString text;
        text.Format("File : %s - Failed to open.", path.GetString());
        ShowViewMessage(text);
        return;
    }
    EndDialog(IDOK);
}
