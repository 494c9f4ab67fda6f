/*
 * Runs the gear-train calculator dialog. OnInitDialog fills the controls and makes sure the
 * factoring files exist; OnSearch reads the fields, runs the search and keeps the trains in
 * m_Results. The list stores no text and asks for each cell by message. Clicks and keyboard moves
 * both end in OnResultSelected, which passes the row to the schematic, and OnAddToProject hands
 * the selected train to an installed callback. m_Results, m_nPairMode and m_nSelected belong
 * together: a row is only meaningful with the results and the pair mode of the same search.
 */
#include "main/traincalc/TrainCalc.h"

#include <algorithm>
#include <functional>

#include <wx/dc.h>

#include "main/mechanism/MechanismServices.h"
#include "platform/core/Numbers.h"
#include "platform/core/Prompt.h"
#include "platform/ui/WxDialogView.h"

namespace {

// OnPresetSelected parses the whole line as a number, so each entry must begin with its value; the
// text after it is for the reader.
const char* const kPresets[] = {
    " 1.0000000000  -  Predefined Ratios",
    "  .318309886  -  1/PI",
    " 3.141592654  -  PI",
    "  .787401575  -  100/127",
    " 1.270270270  -  47/37",
    "  .787234043  -  37/47",
    "  .001388888  -  Minute to  12 Hours",
    "  .016666666  -  Minute to  60 Minutes",
    "  .083333333  -  Hour to 12 hours",
    "  .041666666  -  Hour to 1 Day",
    "  .005952381  -  Hour to 1 Week",
    "  .036630037  -  Day to Moon rotation",
    "  .033898305  -  Day to Lunar Phase",
    "  .393700787  -  Cm to Inch",
    "  .039370078  -  mm to Inch",
    "  25.4000260  -  Inch to mm",
    "  2.54000260  -  Inch to cm",
};

// The row number, not the text, goes to GearTrainTolerance, so the order here must agree with that
// function.
const char* const kErrors[] = {".001",     ".0001",     ".00001",    ".000001",
                               ".0000001", ".00000001", ".000000001"};

// Both hooks are shared by all calculators and may be null, so they are tested before each use.
tessarin::AddTrainFn g_addTrain = nullptr;
tessarin::TrainProgressFn g_progress = nullptr;

}  // namespace

namespace tessarin {

const platform::DialogTemplate& TrainCalcTemplate()
{
    // Built on the first call, so the static registration below can already use it during program
    // start.
    static const platform::DialogTemplate t{
        344,
        "Gear Train Calculator",
        {
            {1197, platform::Ctl::Edit, "Desired Ratio ( Rotations per input unit.)"},
            {1205, platform::Ctl::Edit, "Input Rotations per Unit"},
            {1209, platform::Ctl::ComboBox, "Preset Conversion Ratios", "", 0, CBS_DROPDOWNLIST},
            {1203, platform::Ctl::ComboBox, "Maximum Allowed Error", "", 0, CBS_DROPDOWNLIST},
            {1204, platform::Ctl::Radio, "1 Pair", "Complexity", 0, WS_GROUP},
            {1055, platform::Ctl::Radio, "2 Pairs", "Complexity"},
            {1056, platform::Ctl::Radio, "3 Pairs", "Complexity"},
            {1175, platform::Ctl::Edit, "Min", "Teeth"},
            {1195, platform::Ctl::Spin, "", "Teeth", 1175,
             UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_ALIGNRIGHT},
            {1176, platform::Ctl::Edit, "Max", "Teeth"},
            {1196, platform::Ctl::Spin, "", "Teeth", 1176,
             UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_ALIGNRIGHT},
            {1198, platform::Ctl::Button, "Search"},
            {1199, platform::Ctl::Static, "Note: Takes a few seconds"},
            {1202, platform::Ctl::Edit, "Status"},
            {1194, platform::Ctl::ListCtrl, "", "", 0,
             LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL | LVS_OWNERDRAWFIXED},
            {1206, platform::Ctl::Custom, ""},
            {1015, platform::Ctl::Button, "Add to Project"},
            {IDOK, platform::Ctl::Button, "Exit"},
        }};
    return t;
}

AddTrainFn SetAddTrainToProject(AddTrainFn fn)
{
    // Handing back the old hook lets a caller put it back later.
    AddTrainFn old = g_addTrain;
    g_addTrain = fn;
    return old;
}

TrainProgressFn SetTrainCalcProgress(TrainProgressFn fn)
{
    TrainProgressFn old = g_progress;
    g_progress = fn;
    return old;
}

namespace {
const platform::TemplateRegistration kRegistration(TrainCalcTemplate(),
                                                   platform::TemplateUse::Dialog);
}  // namespace

}  // namespace tessarin

BEGIN_MESSAGE_MAP(CTrainCalc, CDialog)
ON_BN_CLICKED(1198, &CTrainCalc::OnSearch)
ON_CBN_SELCHANGE(1209, &CTrainCalc::OnPresetSelected)
ON_MESSAGE(CReportListCtrl::kQueryCellInfo, &CTrainCalc::OnCellInfo)
ON_MESSAGE(CReportListCtrl::kCellClicked, &CTrainCalc::OnCellClicked)
ON_NOTIFY(LVN_ITEMCHANGED, 1194, &CTrainCalc::OnItemChanged)
ON_BN_CLICKED(1015, &CTrainCalc::OnAddToProject)
ON_CONTROL_RANGE(BN_CLICKED, 1204, 1204, &CTrainCalc::OnPairMode)
ON_CONTROL_RANGE(BN_CLICKED, 1055, 1056, &CTrainCalc::OnPairMode)
END_MESSAGE_MAP()

CTrainCalc::CTrainCalc(CWnd* pParent) : CDialog(tessarin::TrainCalcTemplate(), pParent)
{
    platform::RegisterTemplate(tessarin::TrainCalcTemplate());
}

void CTrainCalc::DoDataExchange(CDataExchange* pDX)
{
    // The controls are bound through this exchange, which the base OnInitDialog runs, so the list
    // and spin members are usable right after that call.
    DDX_Control(pDX, 1206, m_Display);
    DDX_Control(pDX, 1195, m_MinSpin);
    DDX_Control(pDX, 1196, m_MaxSpin);
    DDX_Control(pDX, 1194, m_List);
    DDX_Text(pDX, 1197, m_DesiredRatio);
    DDX_Text(pDX, 1205, m_InputRotations);
    DDX_CBIndex(pDX, 1203, m_nErrorRow);
    // Gives the position within the radio group that starts at 1204: 0 for one pair, 1 for two, 2
    // for three.
    DDX_Radio(pDX, 1204, m_nPairMode);
    DDX_Text(pDX, 1175, m_nMinTeeth);
    DDX_Text(pDX, 1176, m_nMaxTeeth);
    DDX_Text(pDX, 1202, m_Status);
}

BOOL CTrainCalc::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_List.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP);
    m_List.InsertColumn(0, "Error", LVCFMT_LEFT, 80);
    m_List.InsertColumn(1, "Wheel/Pinions", LVCFMT_CENTER, 275);
    for (CNumericSpinCtrl* spin : {&m_MinSpin, &m_MaxSpin}) {
        spin->SetDecimalPlaces(0);
        spin->SetRange(6, 200, 1);
    }
    m_nMinTeeth = 10;
    m_nMaxTeeth = 96;
    m_Status = "Idle";
    auto* errors = static_cast<CComboBox*>(GetDlgItem(1203));
    // The rows must be in place before UpdateData(FALSE) below, which selects row m_nErrorRow; row
    // 2 is ".00001".
    errors->ResetContent();
    for (const char* e : kErrors) errors->AddString(e);
    m_nErrorRow = 2;
    m_nPairMode = 2;
    m_InputRotations = 1.0;
    m_nSelected = -1;
    m_Display.m_bFrontView = 0;
    UpdateData(FALSE);
    m_MinSpin.SetPos(m_nMinTeeth);
    m_MaxSpin.SetPos(m_nMaxTeeth);
    auto* presets = static_cast<CComboBox*>(GetDlgItem(1209));
    presets->ResetContent();
    for (const char* p : kPresets) presets->AddString(p);
    presets->SetCurSel(0);

    // Only a wx view can take a painter; with another view the cast gives null and nothing is
    // installed. The painter holds a pointer to this dialog, so it must not run after the dialog
    // is gone.
    if (auto* view = dynamic_cast<platform::WxDialogView*>(View()))
        view->SetPainter(1206,
                         [this](wxDC& dc, const wxSize& size) { m_Display.OnPaint(dc, size); });

    bool allThere = true;
    // Checking stops at the first file that is not valid; BuildFactoringData tests each mode again
    // for itself.
    for (int mode = 0; mode < 3; ++mode) allThere = allThere && tessarin::FactoringFileValid(mode);
    if (!allThere) {
        AfxMessageBox(
            "Press OK to start one time database creation. Will take up to one minute. "
            "Calculator will open when done.",
            MB_OK);
        ShowViewMessage("Please Wait..Creating Database.", 0);
        // The build runs inside this call and blocks it, so the waiting message has to be drawn
        // first.
        RedrawView(true);
        // A failed build is reported but does not close the dialog; OnSearch handles missing data
        // on its own.
        if (!BuildFactoringData()) {
            CString msg;
            msg.Format("The factoring data could not be written in %s.",
                       tessarin::FactoringDataFolder().GetString());
            AfxMessageBox(msg, MB_OK | MB_ICONERROR);
        }
    }
    RedrawView(true);
    SetFocus();
    return TRUE;
}

bool CTrainCalc::BuildFactoringData()
{
    bool ok = true;
    for (int mode = 2; mode >= 0; --mode) {
        // Valid files are kept, so a run after a partial failure builds only what is still
        // lacking.
        if (tessarin::FactoringFileValid(mode)) continue;
        // Triples run over their first count up to 200, pairs and singles up to 300.
        const int range = mode == 2 ? 200 : 300;
        std::function<void(int)> step;
        if (g_progress) step = [range](int first) { g_progress(first, range); };
        // The build stands left of the && on purpose of order: with ok first, one failed mode
        // would keep the remaining ones from being built.
        ok = tessarin::BuildFactoringFile(mode, step) && ok;
    }
    if (g_progress) g_progress(0, -1);
    return ok;
}

void CTrainCalc::HideSolution()
{
    // Clearing the flag is enough, since PaintOps then returns nothing; the old tooth counts stay
    // in the display.
    m_Display.m_bValid = 0;
    if (m_Display.Attached()) m_Display.Invalidate(TRUE);
}

void CTrainCalc::OnSearch()
{
    // The list is emptied before anything can fail. If the fields can't be read, the old m_Results
    // remain, but with no rows and no selection they can be neither shown nor added.
    m_List.SetItemCount(0);
    m_nSelected = -1;
    HideSolution();
    if (!UpdateData(TRUE)) return;
    // Zero or negative input rotations count as 1, and the field shows this at the next
    // UpdateData(FALSE).
    if (m_InputRotations <= 0.0) m_InputRotations = 1.0;

    tessarin::GearTrainQuery q;
    q.desiredRatio = m_DesiredRatio;
    q.inputRotations = m_InputRotations;
    q.tolerance = tessarin::GearTrainTolerance(m_nErrorRow);
    // Keeps the mode within the three known ones; -1, for no radio button chosen, becomes 0.
    q.pairMode = std::clamp(m_nPairMode, 0, 2);
    q.minTeeth = m_nMinTeeth;
    q.maxTeeth = m_nMaxTeeth;
    tessarin::GearTrainSearchResult res = tessarin::SearchGearTrain(q);
    // Cell texts and the schematic read m_nPairMode later, so it must be the mode that was really
    // searched.
    m_nPairMode = q.pairMode;
    m_Results.clear();
    // The three early exits leave m_Results empty and the list at zero rows. Missing data also
    // leaves the status field as it was, while the other two write the new status.
    switch (res.outcome) {
        case tessarin::GearTrainOutcome::DataMissing:
            ShowViewMessage(res.message, 0);
            return;
        case tessarin::GearTrainOutcome::NotFinite:
            ShowViewMessage(res.message, 0);
            m_Status = res.status;
            UpdateData(FALSE);
            return;
        case tessarin::GearTrainOutcome::NoGearsRequired:
            m_Status = res.status;
            UpdateData(FALSE);
            return;
        default:
            break;
    }
    m_dRatio = res.r;
    m_bInverted = res.inverted;
    m_Results = std::move(res.results);
    m_Status = res.status;
    // The count is set after the results are stored, because the list may ask for cell texts as
    // soon as it has rows.
    m_List.SetItemCount(static_cast<int>(m_Results.size()));
    HideSolution();
    UpdateData(FALSE);
    Invalidate(TRUE);
}

void CTrainCalc::OnPresetSelected()
{
    auto* presets = static_cast<CComboBox*>(GetDlgItem(1209));
    const int sel = presets->GetCurSel();
    if (sel < 0) return;
    CString text;
    presets->GetLBText(sel, text);
    m_nPreset = sel;
    // Row 3, "  .787401575  -  100/127", gives 0.787401575. Choosing a preset only fills the ratio
    // field; the search still waits for its button.
    m_DesiredRatio = platform::ParseDouble(text.GetString());
    UpdateData(FALSE);
}

CString CTrainCalc::OnGetCellText(int row, int column) const
{
    // Guards against a request for a row that the current results don't have, which gets an empty
    // text.
    if (row < 0 || row >= static_cast<int>(m_Results.size())) return CString();
    return tessarin::GearTrainCellText(m_Results[static_cast<size_t>(row)], column, m_nPairMode);
}

LRESULT CTrainCalc::OnCellInfo(WPARAM, LPARAM lParam)
{
    auto* cell = reinterpret_cast<CListCellInfo*>(lParam);
    // The answer travels back in the caller's own structure.
    if (cell) cell->m_strText = OnGetCellText(cell->GetRow(), cell->GetColumn());
    return 0;
}

// A click names its row; keyboard moves come as item changes.
LRESULT CTrainCalc::OnCellClicked(WPARAM, LPARAM lParam)
{
    if (const auto* click = reinterpret_cast<const CReportListCtrl::CellClick*>(lParam))
        OnResultSelected(click->row);
    return 0;
}

void CTrainCalc::OnItemChanged(NMHDR* hdr, LRESULT* result)
{
    auto* lv = reinterpret_cast<NMLISTVIEW*>(hdr);
    // The notification also comes for deselection and focus changes, so only the step from
    // unselected to selected counts. Reporting a row that a click has already reported does no
    // harm, as OnResultSelected just sets the same values again.
    if ((lv->uNewState & LVIS_SELECTED) && !(lv->uOldState & LVIS_SELECTED))
        OnResultSelected(lv->iItem);
    if (result) *result = 0;
}

void CTrainCalc::OnResultSelected(int row)
{
    m_nSelected = row;
    // A row outside the results, such as -1, clears the selection and blanks the schematic.
    if (row < 0 || row >= static_cast<int>(m_Results.size())) {
        m_nSelected = -1;
        HideSolution();
        return;
    }
    const tessarin::GearTrainResult& r = m_Results[static_cast<size_t>(row)];
    // All three slots are copied whatever the mode, so no counts from an earlier selection remain.
    for (int i = 0; i < 3; ++i) {
        m_Display.m_nWheelTeeth[i] = r.A[i];
        m_Display.m_nPinionTeeth[i] = r.B[i];
    }
    m_Display.m_nPairMode = m_nPairMode;
    m_Display.m_bValid = 1;
    if (m_Display.Attached()) m_Display.Invalidate(TRUE);
    Invalidate(TRUE);
}

void CTrainCalc::OnPairMode(UINT)
{
    // The radio button is not read here. m_nPairMode keeps the value of the last search, so the
    // rows on show are still formatted with the mode they were found in.
    Invalidate(TRUE);
}

void CTrainCalc::OnAddToProject()
{
    if (m_nSelected < 0 || m_nSelected >= static_cast<int>(m_Results.size())) {
        m_nSelected = -1;
        HideSolution();
        return;
    }
    // The null test comes first, so a hook that isn't installed is never called. That case and a
    // refusal by the hook give the same message, and the dialog stays open with its selection.
    if (!g_addTrain || !g_addTrain(m_Results[static_cast<size_t>(m_nSelected)], m_nPairMode)) {
        ShowViewMessage("System Error, cannot locate Tools", 0);
        return;
    }
    // The Exit button also has the id IDOK, so this flag, not the dialog result, tells the caller
    // that a train was handed on.
    m_bAdded = true;
    EndDialog(IDOK);
}
