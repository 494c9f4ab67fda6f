#pragma once
// The gear-train calculator: finds wheel/pinion counts of one, two or three
// pairs for a wanted ratio in the factoring data files, shows the chosen train
// as a schematic and hands it to the round-gear designer.
#include <vector>

#include "main/controls/NumericSpinCtrl.h"
#include "main/controls/ReportListCtrl.h"
#include "main/mechanism/GearTrainSearch.h"
#include "main/traincalc/GearTrainDisplay.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"

namespace tessarin {
const platform::DialogTemplate& TrainCalcTemplate();  // resource 344

// The round-gear designer's side of "Add to Project": makes the gears of every
// pair (wheel A[i] meshing with pinion B[i]) and places them as a train. False
// when no round-gear designer is open. Until the designer and the placement
// of trains fill it, there is none and the calculator says so.
using AddTrainFn = bool (*)(const GearTrainResult& train, int pairMode);
AddTrainFn SetAddTrainToProject(AddTrainFn fn);  // returns the previous one

// The main frame's progress bar while the factoring data is made: (pos, range),
// (0, -1) resets it. None until the main frame installs it.
using TrainProgressFn = void (*)(int pos, int range);
TrainProgressFn SetTrainCalcProgress(TrainProgressFn fn);
}  // namespace tessarin

class CTrainCalc : public CDialog {
public:
    explicit CTrainCalc(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    // Writes the factoring files that are missing or have the wrong size;
    // false when one could not be written.
    bool BuildFactoringData();
    void OnSearch();
    void OnPresetSelected();
    CString OnGetCellText(int row, int column) const;
    void OnResultSelected(int row);
    void OnAddToProject();

    double m_DesiredRatio = 1.0;
    double m_InputRotations = 1.0;
    int m_nPreset = 0;
    int m_nErrorRow = 2;
    int m_nPairMode = 2;
    int m_nMinTeeth = 10;
    int m_nMaxTeeth = 96;
    CString m_Status = "Idle";
    double m_dRatio = 0.0;     // the target of the last search, at most 1
    bool m_bInverted = false;  // the last search looked for 1 / the ratio
    std::vector<tessarin::GearTrainResult> m_Results;
    int m_nSelected = -1;
    bool m_bAdded = false;  // "Add to Project" handed the train on

    CGearTrainDisplay m_Display;
    CNumericSpinCtrl m_MinSpin;
    CNumericSpinCtrl m_MaxSpin;
    CReportListCtrl m_List;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    LRESULT OnCellInfo(WPARAM wParam, LPARAM lParam);
    LRESULT OnCellClicked(WPARAM wParam, LPARAM lParam);
    void OnItemChanged(NMHDR* hdr, LRESULT* result);
    void OnPairMode(UINT id);
    void HideSolution();

    DECLARE_MESSAGE_MAP()
};
