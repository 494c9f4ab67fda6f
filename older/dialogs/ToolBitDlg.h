#pragma once
// "ToolBit Wizard": a form-cutter tool bit from a gear's tooth space, shown
// in its own preview and written as G-code for round stock in a rotary chuck.
#include <ctime>
#include <memory>
#include <vector>

#include "older/dialogs/ToolBitProgram.h"
#include "platform/ui/Dialog.h"

// Half the diagonal of the end tool thickness square; the preview draws it.
extern double g_ToolHalfWidth;

// The wizard's preview of the profile.
class ToolDisplay : public CWnd {
public:
    void ComputeBounds();
    // The view of a window of this size in the current GL context: the
    // banded background, the profile in red and the end tool's two edges.
    void Draw(int width, int height);

    const CArray<GLPoint>* m_profile = nullptr;  // not owned
    bool m_clearOnPaint = false;
    double m_minX = 99999, m_maxX = -9999, m_minY = 9999, m_maxY = -9999;
};

class CToolBitDlg : public CDialog {
public:
    enum { IDD = 281 };
    static constexpr int IDC_STOCK = 546, IDC_RELIEF = 547, IDC_MILL = 549, IDC_COLLAR = 550,
                         IDC_STEPOVER = 476, IDC_THICKNESS_PERCENT = 554, IDC_END_THICKNESS = 482,
                         IDC_ROUGH = 555, IDC_FINISH = 558, IDC_AXIS_X = 556, IDC_AXIS_Y = 443,
                         IDC_NEGATIVE = 367, IDC_SAFE_Z = 557, IDC_FEED = 390, IDC_PLUNGE = 434,
                         IDC_SPINDLE = 551, IDC_TOOL = 435, IDC_OPEN = 366, IDC_RECALC = 548,
                         IDC_PREVIEW = 485;
    static const platform::DialogTemplate& Template();

    explicit CToolBitDlg(CWnd* pParent = nullptr);
    ~CToolBitDlg() override;

    CArray<GLPoint> m_profile;
    tessarina::ToolBitValues m_values;
    double m_barSize = 0.0;
    CString m_fileName;
    // The header's date; 0 takes the time of writing.
    std::time_t m_clock = 0;
    std::unique_ptr<ToolDisplay> m_display;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnRecalc();
    void OnStockChanged();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
};

namespace tessarina {
// Fills the dialog seam's tool-bit entry.
void InstallToolBitWizard();
}  // namespace tessarina
