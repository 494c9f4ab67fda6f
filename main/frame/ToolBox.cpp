/*
 * Runs the dialog that edits the cutter library. Values travel from the global tool table into
 * m_Tool, on to the dialog's members and then to the controls; applying sends them back the other
 * way through the geometry rules and saves the table. Selecting a tree row loads its tool and
 * rebuilds the preview mesh, which is also copied to the main view. Tree rows carry table indexes
 * as item data, so the tree has to be refilled whenever tools are added or removed. A timer turns
 * the preview while the dialog is open.
 */
#include "main/frame/ToolBox.h"

#include <algorithm>
#include <cmath>

#include "main/app/AppGlobals.h"
#include "main/app/TessarinMentriDoc.h"
#include "main/cam/CamServices.h"
#include "main/cam/CncToolState.h"
#include "main/exchange/DXFImportAdapter.h"
#include "main/frame/BenchCommands.h"
#include "main/geometry/GeomRoutines2D.h"
#include "main/mechanism/MechanismServices.h"
#include "main/viewwin/TTView.h"
#include "platform/core/File.h"
#include "platform/core/Numbers.h"
#include "platform/core/Paths.h"
#include "platform/core/ProfileSettings.h"
#include "platform/core/Prompt.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/WxDialogView.h"

#include <wx/window.h>

using platform::Ctl;

namespace tessarin {

namespace {
// Null means the plain ToolPreview is used.
ToolPreviewFactory g_previewFactory = nullptr;
}

// Hands back the previous factory so that a caller can put it back afterwards.
ToolPreviewFactory SetToolPreviewFactory(ToolPreviewFactory factory)
{
    ToolPreviewFactory before = g_previewFactory;
    g_previewFactory = factory;
    return before;
}

// Falls back to the plain preview when no factory is set or the factory returns null, so callers
// can use the result without a check.
std::unique_ptr<ToolPreview> MakeToolPreview()
{
    if (g_previewFactory)
        if (auto p = g_previewFactory()) return p;
    return std::make_unique<ToolPreview>();
}

}  // namespace tessarin

namespace {

// The position in this list is the number stored as a tool's type, and kGroupNames and the tree
// pictures follow the same order. Reordering one of them alone would mislabel existing tools.
const char* const kTypeNames[] = {"EndMill", "BallMill", "VBit", "SlitSaw"};
const char* const kGroupNames[] = {"EndMills", "BallMills", "VBits", "SlitSaws"};
// The position is likewise the number stored as a tool's feed units.
const char* const kUnitNames[] = {"mm/sec", "mm/min", "in/min"};

// The tools' pictures in the tree, by tool type; the list's transparent colour is red.
const UINT kToolImageIds[] = {360, 361, 362};
constexpr int kToolImageSize = 32;

}  // namespace

const platform::DialogTemplate& CToolBox::Template()
{
    // A local static is built on the first call, so the registration below can use it during
    // start-up whatever the order of initialisation.
    static const platform::DialogTemplate t{
        IDD,
        "Tool Crib",
        {
            {kTree, Ctl::Tree, "", "", 0,
             TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS},
            {kName, Ctl::Edit, "Name", "Tool"},
            {kType, Ctl::ComboBox, "Tool Type", "Tool", 0, CBS_DROPDOWNLIST},
            {kDiameter, Ctl::NumberEdit, "Diam", "Tool"},
            {kDiameterUnits, Ctl::Static, "mms", "Tool"},
            {kTaper, Ctl::NumberEdit, "Taper", "Tool"},
            {kFluteLength, Ctl::NumberEdit, "Flute length", "Tool"},
            {kBottomFlat, Ctl::NumberEdit, "Bottom Flat", "Tool"},
            {kCornerRadius, Ctl::NumberEdit, "Radius", "Tool"},
            {kMetric, Ctl::Check, "Metric", "Tool"},
            {kDepthPerPass, Ctl::NumberEdit, "Depth Per Pass", "Cutting"},
            {kSpindle, Ctl::NumberEdit, "Spindle Speed", "Cutting"},
            {kFeedRate, Ctl::NumberEdit, "Feedrate", "Cutting"},
            {kPlungeRate, Ctl::NumberEdit, "Plungerate", "Cutting"},
            {kUnits, Ctl::ComboBox, "Units", "Cutting", 0, CBS_DROPDOWN},
            {kToolNumber, Ctl::NumberEdit, "GCode Tool Number", "Cutting"},
            {kToolSpin, Ctl::Spin, "", "Cutting", kToolNumber,
             UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS},
            {kStepOver, Ctl::NumberEdit, "", "Stepover"},
            {kStepOverUnits, Ctl::Static, "mms", "Stepover"},
            {kStepPercent, Ctl::NumberEdit, "%", "Stepover"},
            {kFavourite, Ctl::Check, "Included", "Favorites List"},
            {kImport, Ctl::Button, "Import", "Toolbox operations"},
            {kExport, Ctl::Button, "Export", "Toolbox operations"},
            {kPreviewPlace, Ctl::Static, "", "", 0, 0, true},
            {kApply, Ctl::Button, "Apply"},
            {kDelete, Ctl::Button, "Delete"},
            {kOK, Ctl::Button, "OK", "", 0, BS_DEFPUSHBUTTON},
            {kCancel, Ctl::Button, "Cancel"},
        }};
    return t;
}

namespace {
const platform::TemplateRegistration kRegistration(CToolBox::Template());
}

// OK and Cancel have control ids of their own instead of IDOK and IDCANCEL, so they need entries
// here to reach OnOK and OnCancel.
BEGIN_MESSAGE_MAP(CToolBox, CDialog)
ON_BN_CLICKED(CToolBox::kApply, &CToolBox::OnApply)
ON_BN_CLICKED(CToolBox::kDelete, &CToolBox::OnDelete)
ON_BN_CLICKED(CToolBox::kExport, &CToolBox::OnExportButton)
ON_BN_CLICKED(CToolBox::kImport, &CToolBox::OnImportButton)
ON_BN_CLICKED(CToolBox::kOK, &CToolBox::OnOKButton)
ON_BN_CLICKED(CToolBox::kCancel, &CToolBox::OnCancelButton)
ON_BN_CLICKED(CToolBox::kMetric, &CToolBox::OnMetric)
ON_BN_CLICKED(CToolBox::kFavourite, &CToolBox::OnFavourite)
ON_EN_CHANGE(CToolBox::kStepOver, &CToolBox::OnStepOverChange)
ON_EN_CHANGE(CToolBox::kStepPercent, &CToolBox::OnStepPercentChange)
ON_CBN_SELCHANGE(CToolBox::kType, &CToolBox::OnFocusDiameter)
ON_CBN_EDITCHANGE(CToolBox::kUnits, &CToolBox::OnFocusDiameter)
ON_NOTIFY(TVN_SELCHANGED, CToolBox::kTree, &CToolBox::OnTreeSelChanged)
END_MESSAGE_MAP()

CToolBox::CToolBox(CWnd* pParent) : CDialog(Template(), pParent)
{
    LoadToolShape();
}

CToolBox::~CToolBox() = default;

// True only when the first contour has content, the same condition UpdatePreview checks before
// building a mesh. The constructor can therefore ignore the result: without a drawing there is
// simply no cutter to show.
bool CToolBox::LoadToolShape()
{
    CPolylineList& contours = m_PreviewObject.m_Contours;
    contours.RemoveAll();
    // The user's own drawing in the data folder, else the one the program ships.
    CString path = platform::JoinPath(tessarin::CamDataFolder(), "tspin.dxf");
    if (!platform::FileExists(path))
        path =
            platform::JoinPath(platform::JoinPath(platform::ResourceFolder(), "main"), "tspin.dxf");
    // A failed read may leave some contours behind, so they are dropped.
    if (!tessarin::ReadDxfPolylines(path, contours)) contours.RemoveAll();
    return contours.GetSize() > 0 && !contours.GetPolyline(0)->IsEmpty();
}

// UpdateData(TRUE) copies the controls into the members and UpdateData(FALSE) copies them back.
// Code that changes a member has to push it out with FALSE, or the next TRUE overwrites it with
// the old text.
void CToolBox::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, kTree, m_Tree);
    DDX_Control(pDX, kDiameter, m_DiameterEdit);
    DDX_Control(pDX, kDepthPerPass, m_DepthPerPassEdit);
    DDX_Control(pDX, kStepOver, m_StepOverEdit);
    DDX_Control(pDX, kStepPercent, m_StepPercentEdit);
    DDX_Control(pDX, kTaper, m_TaperEdit);
    DDX_Control(pDX, kFluteLength, m_FluteLengthEdit);
    DDX_Control(pDX, kBottomFlat, m_BottomFlatEdit);
    DDX_Control(pDX, kCornerRadius, m_CornerRadiusEdit);
    DDX_Control(pDX, kSpindle, m_SpindleEdit);
    DDX_Control(pDX, kFeedRate, m_FeedRateEdit);
    DDX_Control(pDX, kPlungeRate, m_PlungeRateEdit);
    DDX_Control(pDX, kToolNumber, m_ToolNumberEdit);
    DDX_Control(pDX, kToolSpin, m_ToolSpin);
    DDX_CBIndex(pDX, kType, m_TypeIndex);
    DDX_CBIndex(pDX, kUnits, m_UnitsIndex);
    DDX_Text(pDX, kDiameter, m_Diameter);
    DDX_Text(pDX, kDepthPerPass, m_DepthPerPass);
    DDX_Text(pDX, kStepOver, m_StepOver);
    DDX_Text(pDX, kStepPercent, m_StepPercent);
    DDX_Text(pDX, kTaper, m_Taper);
    DDX_Text(pDX, kFluteLength, m_FluteLength);
    DDX_Text(pDX, kBottomFlat, m_BottomFlat);
    DDX_Text(pDX, kCornerRadius, m_CornerRadius);
    DDX_Text(pDX, kSpindle, m_SpindleSpeed);
    DDX_Text(pDX, kFeedRate, m_FeedRate);
    DDX_Text(pDX, kPlungeRate, m_PlungeRate);
    DDX_Text(pDX, kToolNumber, m_ToolNumber);
    DDX_Text(pDX, kName, m_Name);
    DDX_Check(pDX, kMetric, m_bMetric);
    DDX_Check(pDX, kFavourite, m_bFavourite);
}

BOOL CToolBox::OnInitDialog()
{
    CDialog::OnInitDialog();
    auto* type = static_cast<CComboBox*>(GetDlgItem(kType));
    type->ResetContent();
    for (const char* name : kTypeNames) type->AddString(name);
    auto* units = static_cast<CComboBox*>(GetDlgItem(kUnits));
    units->ResetContent();
    for (const char* name : kUnitNames) units->AddString(name);
    m_TypeIndex = 0;
    // Decimal places per edit: lengths take 3 or 4, rates 2, the taper 1, and spindle speed and
    // tool number are whole.
    m_DiameterEdit.m_nDecimalLimit = 4;
    m_DepthPerPassEdit.m_nDecimalLimit = 3;
    m_StepOverEdit.m_nDecimalLimit = 3;
    m_StepPercentEdit.m_nDecimalLimit = 2;
    m_TaperEdit.m_nDecimalLimit = 1;
    m_FluteLengthEdit.m_nDecimalLimit = 3;
    m_BottomFlatEdit.m_nDecimalLimit = 4;
    m_CornerRadiusEdit.m_nDecimalLimit = 4;
    m_SpindleEdit.m_nDecimalLimit = 0;
    m_FeedRateEdit.m_nDecimalLimit = 2;
    m_PlungeRateEdit.m_nDecimalLimit = 2;
    m_ToolNumberEdit.m_nDecimalLimit = 0;
    m_ToolSpin.SetRange32(0, 50);
    m_ToolNumber = 0;
    // InitFields leaves the name alone when it falls back to defaults, so this one then shows.
    m_Name = "UnNamed";

    m_TreeFont.CreatePointFont(90, "Book Antiqua");
    m_Tree.SetTreeFont(&m_TreeFont);
    m_Tree.SetIndent(20);
    // Lines, buttons, lines at the root, the selection always shown, hot tracking over groups.
    m_Tree.ModifyStyle(0, TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS |
                              CCherryTree::kHotParentsOnly | CCherryTree::kClickToggles);
    m_Tree.SetBkColor(RGB(160, 160, 160));
    // Pictures are added in order of tool type, because FillTree uses the type itself as the
    // picture index.
    m_ToolImages.Create(kToolImageSize, kToolImageSize, 0, 3, 1);
    for (UINT id : kToolImageIds) m_ToolImages.Add(id, RGB(255, 0, 0));
    // Rows as tall as the pictures, as a tree with an image list has them.
    m_Tree.SetItemHeight(
        static_cast<SHORT>(std::max(m_Tree.GetItemHeight(), m_ToolImages.Height())));
    m_Tree.LoadStateBitmaps(374, 373);
    // The handlers act on a single selected row.
    m_Tree.EnableMultiSelect(false);

    // The tree is filled while m_CurrentIndex is still -1 on a first opening, so nothing is
    // selected yet. InitFields then finds the remembered tool, and its row is selected further
    // down once the preview exists to show it.
    FillTree();
    InitFields();
    GetDlgItem(kDiameter)->SetFocus();
    UpdateData(FALSE);

    m_pPreview = tessarin::MakeToolPreview();
    m_pPreview->Create(*this, kPreviewPlace);
    if (HTREEITEM h = ItemOfTool(m_CurrentIndex)) m_Tree.SelectItem(h);
    // The box is the new shape's: built first, then measured.
    UpdatePreview();
    ComputePreviewBounds();
    // Ten ticks a second, each turning the preview one step in OnTimer.
    SetTimer(0, 100);
    // On screen the library wants a tall tree beside the fields.
    if (auto* view = dynamic_cast<platform::WxDialogView*>(View()))
        if (wxWindow* tree = view->Widget(kTree)) tree->SetMinSize(wxSize(230, 280));
    return FALSE;  // the focus was set
}

// Walks the rows in display order and compares their item data. The range check comes first so
// that -1, or a number equal to kGroupRow in a shorter table, cannot match a row that is no tool.
HTREEITEM CToolBox::ItemOfTool(int index) const
{
    if (index < 0 || index >= g_ToolTable.GetSize()) return 0;
    for (HTREEITEM h = m_Tree.GetRootItem(); h; h = m_Tree.GetNextItemInOrder(h))
        if (m_Tree.GetItemData(h) == static_cast<DWORD_PTR>(index)) return h;
    return 0;
}

// Deleting the rows makes every stored handle stale, so m_hRoot and all of m_hGroups are assigned
// again here.
void CToolBox::FillTree()
{
    m_Tree.DeleteAllItems();
    m_Tree.SetDefaultIndent(20);
    m_Tree.SetImageList(&m_ToolImages, TVSIL_NORMAL);
    // Each row that is no tool gets kGroupRow, which lets the handlers tell it from a tool by
    // comparing its data with the table size.
    auto group = [this](const char* text, HTREEITEM parent) {
        HTREEITEM h = m_Tree.InsertItem(text, parent);
        m_Tree.SetItemData(h, kGroupRow);
        return h;
    };
    m_hRoot = group("Tools", TVI_ROOT);
    m_hGroups[kMetricRow] = group("Metric", m_hRoot);
    for (int t = 0; t < 4; ++t) m_hGroups[kMetricRow + 1 + t] = group(kGroupNames[t], m_hGroups[0]);
    m_hGroups[kBlankRow] = group(" ", m_hRoot);
    m_hGroups[kStandardRow] = group("Standard", m_hRoot);
    for (int t = 0; t < 4; ++t)
        m_hGroups[kStandardRow + 1 + t] = group(kGroupNames[t], m_hGroups[kStandardRow]);
    m_Tree.SetItemColor(m_hRoot, RGB(0, 0, 0));
    m_Tree.EnsureVisible(m_hRoot);

    HTREEITEM current = 0;
    for (int i = 0; i < g_ToolTable.GetSize(); ++i) {
        const CTool& tool = g_ToolTable[i];
        const int unit = tool.m_bMetric ? kMetricRow : kStandardRow;
        const int type = tool.m_ToolType;
        // The four type groups follow directly after their unit row. An inch V bit has unit 6 and
        // type 2, so it goes under m_hGroups[9]. An unknown type hangs directly under Metric or
        // Standard.
        HTREEITEM parent = type >= 0 && type < 4 ? m_hGroups[unit + 1 + type] : m_hGroups[unit];
        HTREEITEM h = m_Tree.InsertItem(tool.m_Name, parent);
        m_Tree.SetItemData(h, static_cast<DWORD_PTR>(i));
        // A type the list has no picture for gets an empty one.
        m_Tree.AddItemImage(h, type, CCherryTree::kLeadingHead);
        if (i == m_CurrentIndex) current = h;
    }
    if (current) m_Tree.SelectItem(current);
    // Expanding waits until the tools are in, since only rows with children are opened.
    for (HTREEITEM h = m_Tree.GetRootItem(); h; h = m_Tree.GetNextItemInOrder(h))
        if (m_Tree.ItemHasChildren(h)) m_Tree.Expand(h, TVE_EXPAND);
}

void CToolBox::SetUnitLabels()
{
    const char* unit = m_bMetric ? "mms" : "inches";
    SetDlgItemText(kDiameterUnits, unit);
    SetDlgItemText(kStepOverUnits, unit);
}

// Takes the tool remembered by the last OK when its index still fits the table. Otherwise it fills
// in starting values for the program's units and leaves m_Tool and m_CurrentIndex untouched.
void CToolBox::InitFields()
{
    const int last = g_ProfileSettings.GetInt("LastToolNum", -1);
    if (last >= 0 && last < g_ToolTable.GetSize()) {
        m_CurrentIndex = last;
        m_Tool = g_ToolTable[last];
        ShowTool(m_Tool);
        return;
    }
    const bool mm = g_bMetric != 0;
    m_bMetric = mm;
    m_TypeIndex = tessarin::kEndMill;
    m_Diameter = mm ? 5.0 : 0.25;
    m_DepthPerPass = mm ? 3.0 : 0.2;
    // Half the default diameter in either unit, to agree with the 50 percent below.
    m_StepOver = mm ? 2.5 : 0.125;
    m_StepPercent = 50;
    m_Taper = 0;
    m_FluteLength = mm ? 10.0 : 0.5;
    m_SpindleSpeed = 1750;
    m_BottomFlat = 0;
    m_CornerRadius = 0;
    m_bFavourite = FALSE;
    m_ToolNumber = 0;
    m_FeedRate = mm ? 500 : 60;
    m_PlungeRate = mm ? 250 : 30;
    m_UnitsIndex = mm ? tessarin::kMmPerSec : tessarin::kInPerMin;
    UpdateData(FALSE);
    SetUnitLabels();
}

// Fills the members from the tool and pushes them to the controls. The percentage is rounded to
// two decimals: a step of 2.5 on a diameter of 6 shows as 41.67.
void CToolBox::ShowTool(const CTool& tool)
{
    m_Name = tool.m_Name;
    m_BottomFlat = tool.m_BottomFlat;
    m_Diameter = tool.m_Diameter;
    m_bMetric = tool.m_bMetric;
    m_DepthPerPass = tool.m_DepthPerPass;
    // An unknown type becomes -1, which leaves the combo box without a selection.
    m_TypeIndex = tool.m_ToolType >= 0 && tool.m_ToolType < 4 ? tool.m_ToolType : -1;
    m_ToolNumber = tool.m_ToolNumber;
    m_StepOver = tool.m_StepOver;
    // Without a diameter there is no percentage to give: the edit keeps what it shows.
    // Shown to the edit's two decimals, not as 400.641025641026.
    if (tool.m_Diameter != 0.0)
        m_StepPercent = std::round(tool.m_StepOver / tool.m_Diameter * 10000) / 100;
    m_Taper = tool.m_Taper;
    m_CornerRadius = tool.m_CornerRadius;
    m_FluteLength = tool.m_FluteLength;
    m_SpindleSpeed = tool.m_SpindleSpeed;
    m_FeedRate = tool.m_FeedRate;
    m_PlungeRate = tool.m_PlungeRate;
    m_bFavourite = tool.m_bFavourite;
    m_UnitsIndex = tool.m_FeedUnits >= 0 && tool.m_FeedUnits < 3 ? tool.m_FeedUnits : -1;
    UpdateData(FALSE);
    SetUnitLabels();
}

// Corrects the typed values by the rules of the tool type, stores them in m_Tool and shows the
// corrected numbers. When the fields cannot be read it returns false and m_Tool stays as it was.
// The table is not touched; that is left to OnApply.
bool CToolBox::ReadFieldsIntoTool()
{
    if (!UpdateData(TRUE)) return false;
    const int type = m_TypeIndex;
    const double r = m_Diameter / 2;
    // A corner cannot be rounder than the cutter: radius 5 on a diameter of 6 becomes 3, which
    // then leaves a bottom flat of 0.
    if (m_CornerRadius > r) m_CornerRadius = r;
    if (type == tessarin::kVBit) {
        m_CornerRadius = 0;
        // The taper is measured from the axis, so the cone's length follows from it and the typed
        // flute length is replaced. Diameter 6 at 30 degrees gives 5.196; a bottom flat of 1 cuts
        // off 0.866 of the tip and leaves 4.330.
        if (m_Taper > 0 && m_Taper < 80) {
            const double t = std::tan(DegreesToRadians(m_Taper));
            m_FluteLength = m_Diameter / t * 0.5;
            if (m_BottomFlat > 0) m_FluteLength -= m_BottomFlat * 0.5 / t;
        } else {
            // Outside 0 to 80 degrees the taper is dropped and the typed flute length stays.
            m_Taper = 0;
        }
    } else {
        // The typed flat is replaced by what the corners leave over: diameter 6 with radius 1
        // gives 4.
        m_BottomFlat = m_Diameter - 2 * m_CornerRadius;
        if (type == tessarin::kSlitSaw) {
            m_BottomFlat = r;
            m_Taper = 0;
            m_CornerRadius = 0;
        }
    }
    // A step wider than the cutter leaves ridges standing between the passes.
    if (m_Diameter > 0 && m_StepOver > m_Diameter) {
        // Both numbers change together so that the two edits agree: a step of 8 on a diameter of 6
        // becomes 3.
        m_StepOver = m_Diameter / 2;
        m_StepPercent = 50;
        AfxMessageBox("Stepover is wider than the tool's diameter: set to 50 % of the diameter.",
                      MB_ICONEXCLAMATION);
    }
    m_Tool.m_bMetric = m_bMetric != 0;
    m_Tool.m_Name = m_Name;
    m_Tool.m_ToolType = type;
    m_Tool.m_FeedUnits = m_UnitsIndex;
    m_Tool.m_Diameter = m_Diameter;
    m_Tool.m_FeedRate = m_FeedRate;
    m_Tool.m_PlungeRate = m_PlungeRate;
    m_Tool.m_SpindleSpeed = m_SpindleSpeed;
    m_Tool.m_ToolNumber = m_ToolNumber;
    m_Tool.m_CornerRadius = m_CornerRadius;
    m_Tool.m_BottomFlat = m_BottomFlat;
    m_Tool.m_Taper = m_Taper;
    m_Tool.m_FluteLength = m_FluteLength;
    m_Tool.m_StepOver = m_StepOver;
    m_Tool.m_DepthPerPass = m_DepthPerPass;
    m_Tool.m_bFavourite = m_bFavourite != 0;
    // Shows the corrected numbers, so the user sees what was stored.
    UpdateData(FALSE);
    SetUnitLabels();
    return true;
}

void CToolBox::ComputePreviewBounds()
{
    if (g_pDoc) g_pDoc->m_Database.ComputeObjectBounds(&m_PreviewObject);
}

// Takes the first tool with this name and does nothing when there is none. m_Tool is copied here
// as well, so it is right even if the tree has no row for the tool.
void CToolBox::SelectToolByName(const CString& name)
{
    for (int i = 0; i < g_ToolTable.GetSize(); ++i) {
        if (g_ToolTable[i].m_Name != name) continue;
        if (HTREEITEM h = ItemOfTool(i)) m_Tree.SelectItem(h);
        m_Tool = g_ToolTable[i];
        return;
    }
}

// The name is the key. A known name overwrites that tool without asking, while a changed name adds
// a second tool after a question and leaves the first in place.
void CToolBox::OnApply()
{
    if (!ReadFieldsIntoTool()) return;
    for (int i = 0; i < g_ToolTable.GetSize(); ++i) {
        if (g_ToolTable[i].m_Name != m_Tool.m_Name) continue;
        g_ToolTable[i] = m_Tool;
        SaveToolTable();
        SelectToolByName(m_Tool.m_Name);
        // Called directly because selecting a row that is already selected need not report a
        // change.
        UpdatePreview();
        ComputePreviewBounds();
        return;
    }
    if (AfxMessageBox("Add this tool to Database?", MB_YESNO) != IDYES) return;
    g_ToolTable.Add(m_Tool);
    // Set before FillTree, which selects the row of the current index.
    m_CurrentIndex = g_ToolTable.GetSize() - 1;
    SaveToolTable();
    FillTree();
    SelectToolByName(m_Tool.m_Name);
}

void CToolBox::OnDelete()
{
    const HTREEITEM sel = m_Tree.GetSelectedItem();
    if (!sel || sel == m_hRoot || sel == m_hGroups[kMetricRow] || sel == m_hGroups[kStandardRow]) {
        AfxMessageBox("No Tool Selected");
        return;
    }
    if (AfxMessageBox("Delete Tool: Are you sure?", MB_YESNO) != IDYES) return;
    const DWORD_PTR data = m_Tree.GetItemData(sel);
    // A type group or the blank row gets this far, but its data of 999 lies past the end of a
    // table of up to 999 tools, so nothing is removed.
    if (data >= static_cast<DWORD_PTR>(g_ToolTable.GetSize())) return;
    const int index = static_cast<int>(data);
    g_ToolTable.RemoveAt(index);
    g_ToolTable.FreeExtra();
    // The current index follows its tool: gone with it, or one place down.
    if (m_CurrentIndex == index)
        m_CurrentIndex = -1;
    else if (m_CurrentIndex > index)
        --m_CurrentIndex;
    // Saved before loading, or the reload would work from the table as it was before the deletion.
    SaveToolTable();
    LoadToolTable();
    FillTree();
}

// A tool row becomes the current tool and fills the fields and the preview. A group row, or no
// selection, only disables the type box; the last tool stays current and its values stay in the
// fields.
void CToolBox::OnTreeSelChanged(NMHDR*, LRESULT* pResult)
{
    if (pResult) *pResult = 0;
    UpdateData(TRUE);
    const HTREEITEM sel = m_Tree.GetSelectedItem();
    const DWORD_PTR data = sel ? m_Tree.GetItemData(sel) : kGroupRow;
    CWnd* type = GetDlgItem(kType);
    if (data < static_cast<DWORD_PTR>(g_ToolTable.GetSize())) {
        type->EnableWindow(TRUE);
        m_CurrentIndex = static_cast<int>(data);
        m_Tool = g_ToolTable[m_CurrentIndex];
        ShowTool(m_Tool);
        UpdatePreview();
        ComputePreviewBounds();
    } else {
        type->EnableWindow(FALSE);
    }
}

// Only the unit labels change and no number is converted: a diameter of 5 goes from 5 mm to 5
// inches.
void CToolBox::OnMetric()
{
    UpdateData(TRUE);
    SetUnitLabels();
}

void CToolBox::OnFavourite()
{
    UpdateData(TRUE);
}

// m_Diameter holds the value of the last data exchange, not text still being typed in the diameter
// edit. With a diameter of 5, a step of 2 gives 2 * 20 = 40.000 percent, and 40 percent gives 40 *
// 0.05 = 2.000 back.
void CToolBox::FollowStepOver(int fromId, int toId, double factor)
{
    if (m_bStepOverBusy) return;
    // A diameter of 0 gives no percentage: the other edit keeps its number.
    if (m_Diameter == 0.0) return;
    CString text;
    GetDlgItemText(fromId, text);
    // The cast holds only for ids that DoDataExchange binds to a CNumericEdit, as both step-over
    // edits are.
    auto* from = static_cast<CNumericEdit*>(BoundControl(fromId));
    const double value = platform::ParseDouble(from->DecimalText(text).str());
    CString answer;
    answer.Format("%.3f", value * factor);
    // Writing the other edit raises its own change event, which would come back here and rewrite
    // the edit the user is typing in.
    m_bStepOverBusy = true;
    SetDlgItemText(toId, answer);
    m_bStepOverBusy = false;
}

void CToolBox::OnStepOverChange()
{
    FollowStepOver(kStepOver, kStepPercent, m_Diameter != 0.0 ? 100 / m_Diameter : 0.0);
}

void CToolBox::OnStepPercentChange()
{
    FollowStepOver(kStepPercent, kStepOver, m_Diameter / 100);
}

void CToolBox::OnFocusDiameter()
{
    GetDlgItem(kDiameter)->SetFocus();
}

// Builds the cutter mesh from the dialog's members, not from m_Tool, and shows it in the preview
// before passing it to the main view. Does nothing while closing, before the preview exists or
// without a contour to work from.
void CToolBox::UpdatePreview()
{
    if (m_bClosing || !m_pPreview) return;
    CPolylineList& contours = m_PreviewObject.m_Contours;
    if (contours.GetSize() == 0 || contours.GetPolyline(0)->IsEmpty()) return;
    // Converts lengths from the tool's units to the program's. The taper is an angle and is passed
    // unscaled.
    const double f = tessarin::ToolSizeFactor(m_bMetric != 0, g_bMetric != 0);
    m_PreviewObject.m_Type = m_TypeIndex;
    if (!m_MeshBuilder.BuildToolMesh(&m_PreviewObject, m_Diameter * f, m_Taper, m_FluteLength * f,
                                     m_BottomFlat * f, m_CornerRadius * f))
        ShowViewMessage("Tool Creation Failure", 0);
    m_PreviewObject.MarkForRebuild();
    m_pPreview->SetObject(&m_PreviewObject);
    m_pPreview->Repaint();
    // A slit saw still appears in the dialog's preview, but outside 4th axis mode it stops here
    // and the main view keeps its previous cutter.
    if (!tessarin::CamToolState().m_b4thAxisMode && m_TypeIndex == tessarin::kSlitSaw) {
        ShowViewMessage(" Slit Saws cannot be selected in 3d Mode", 0);
        return;
    }
    if (g_pView) {
        C3DObject& tool = g_pView->ToolObject();
        // The view gets copies of the arrays, so its cutter does not depend on the dialog's object
        // staying alive.
        tool.m_Vertices.Copy(m_PreviewObject.m_Vertices);
        tool.m_Indices.Copy(m_PreviewObject.m_Indices);
        tool.m_Edges.Copy(m_PreviewObject.m_Edges);
        tool.MarkForRebuild();
    }
    tessarin::Benches().Bench3().rebuild = 1;
}

void CToolBox::OnTimer(UINT_PTR nIDEvent)
{
    // Ticks can arrive before a mesh has been handed to the preview.
    if (nIDEvent != 0 || !m_pPreview || !m_pPreview->Object()) return;
    // Only the angle changes, so a tick costs a repaint and no mesh building.
    m_PreviewObject.m_Angle -= 0.21;
    m_pPreview->Repaint();
}

// Judges the tool last selected or applied; edits not yet applied are not read. A slit saw in
// 3-axis mode ends the dialog as cancelled, and the remembered tool number stays as it was.
void CToolBox::OnOK()
{
    // Set first, so a selection change arriving during shutdown no longer rebuilds the preview.
    m_bClosing = true;
    if (tessarin::CamToolState().m_b3AxisMode && m_Tool.m_ToolType == tessarin::kSlitSaw) {
        ShowViewMessage("No slit saws in 3d cnc.  ", 0);
        EndDialog(IDCANCEL);
        return;
    }
    // InitFields reads this index the next time the dialog opens.
    g_ProfileSettings.SetInt("LastToolNum", m_CurrentIndex);
    EndDialog(IDOK);
}

// Tools already applied or deleted were saved at that moment, so cancelling does not bring the old
// table back.
void CToolBox::OnCancel()
{
    m_bClosing = true;
    EndDialog(IDCANCEL);
}
