/*
 * Fills the selected contours with a pattern of holes and writes it as a .tap program. OnOK takes
 * the selection, lets CHolePattern place the holes and put them in firing order, and writes the
 * program text with WriteFastPathFile. The dialog closes after a successful write, or at once if
 * nothing is selected; a refused distance, a cancelled file choice or a failed write leaves it
 * open.
 */
#include "companion/dialogs/HoleDlg.h"

#include <algorithm>
#include <string>
#include <vector>

#include "companion/document/Drawing.h"
#include "companion/document/PlumoServices.h"
#include "companion/exchange/FastPathWriter.h"
#include "companion/exchange/HolePattern.h"
#include "companion/kernel/GLPoint.h"
#include "platform/core/ProfileSettings.h"
#include "platform/core/Prompt.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/FileDialog.h"

using platform::Ctl;

const platform::DialogTemplate& CHoleDlg::Template()
{
    static const platform::DialogTemplate t{
        IDD,
        "Hole Pattern",
        {
            {IDC_DISTANCE, Ctl::NumberEdit, "Distance between holes"},
            {IDC_SHOT_TIME, Ctl::NumberEdit, "ms per shot"},
            {IDC_POWER, Ctl::NumberEdit, "Power 0 - 99"},
            {IDOK, Ctl::Button, "OK", "", 0, BS_DEFPUSHBUTTON},
            {IDCANCEL, Ctl::Button, "Cancel"},
        }};
    return t;
}

namespace {
const platform::TemplateRegistration kRegistration(CHoleDlg::Template());
}  // namespace

CHoleDlg::CHoleDlg(CDrawing* drawing) : m_pDrawing(drawing ? drawing : DocumentDrawing()) {}

void CHoleDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DISTANCE, m_DistanceEdit);
    DDX_Control(pDX, IDC_SHOT_TIME, m_ShotTimeEdit);
    DDX_Control(pDX, IDC_POWER, m_PowerEdit);
    DDX_Text(pDX, IDC_DISTANCE, HoleDistance);
    DDX_Text(pDX, IDC_SHOT_TIME, ShotTime);
    DDX_Text(pDX, IDC_POWER, LaserPower);
}

BOOL CHoleDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_DistanceEdit.m_nDecimalPlaces = g_bPlumoMetric ? 2 : 4;
    m_ShotTimeEdit.m_nDecimalPlaces = 0;
    m_PowerEdit.m_nDecimalPlaces = 1;
    // These values are set afresh at each opening and are not read from the profile; the distance
    // depends on the unit mode.
    LaserPower = 95.0;
    ShotTime = 50.0;
    HoleDistance = g_bPlumoMetric ? 1.5 : 0.1;
    UpdateData(FALSE);
    return TRUE;
}

void CHoleDlg::OnOK()
{
    const std::vector<VCadContour*> selected =
        m_pDrawing ? m_pDrawing->GetSelectedContours(1) : std::vector<VCadContour*>();
    if (!UpdateData(TRUE)) return;
    // Without contours there is nothing to drill, so OK just closes the dialog and writes no file.
    if (selected.empty()) {
        CDialog::OnOK();
        return;
    }
    // The label's range: a power outside it is brought back into it.
    LaserPower = std::clamp(LaserPower, 0.0, 99.0);
    // Shows the corrected power, so 120 turns into 99 in the edit. The base OnOK reads the edits
    // again at the end and would otherwise bring the typed value back.
    UpdateData(FALSE);
    std::vector<HoleRecord> holes;
    size_t first = 0;
    // On success holes and first are filled in; first is passed on to FiringOrder with the holes.
    switch (CHolePattern::BuildHoles(selected, HoleDistance, holes, first)) {
        case CHolePattern::Result::distanceDoesNotFit:
            AfxMessageBox(kDistanceDoesNotFit, MB_OK);
            return;
        case CHolePattern::Result::noHoleInside:
            AfxMessageBox(kNoHoleInside, MB_OK);
            return;
        case CHolePattern::Result::ok:
            break;
    }
    CString folder;
    folder.Format("%s\\GCode\\", g_PlumoWorkFolder.GetString());
    // The same key as in the Fast Path dialog, so both open in the folder last used by either.
    folder = g_ProfileSettings.GetString("GCode", folder);
    CFileDialog dlg(TRUE, "tap", "*.tap", OFN_HIDEREADONLY,
                    "Tap files (*.tap)|*.tap|All files (*.*)|*.*||", this);
    dlg.m_ofn.lpstrInitialDir = folder;
    if (dlg.DoModal() != IDOK) return;
    const CString path = dlg.GetPathName();
    const int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    g_ProfileSettings.SetString("GCode", path.Left(slash + 1));
    // The holes are moved into FiringOrder, so the local vector must not be used after this.
    const std::string program = CHolePattern::Program(
        CHolePattern::FiringOrder(std::move(holes), first), ShotTime, LaserPower);
    if (!WriteFastPathFile(path, program)) {
        CString text;
        text.Format("File : %s - Failed to open.", path.GetString());
        ShowViewMessage(text);
        return;
    }
    CDialog::OnOK();
}
