#pragma once
// "ToolBit Wizard": a form-cutter tool bit from a gear's tooth space, shown
// in its own preview and written as G-code for round stock in a rotary chuck.
#include <ctime>
#include <memory>
#include <type_traits>  // wx/weakref.h uses it without including it
#include <vector>

#include <wx/weakref.h>
#include <wx/window.h>

#include "older/dialogs/ToolBitProgram.h"
#include "platform/ui/Dialog.h"

// Half the diagonal of the end tool thickness square; the preview draws it.
extern double g_ToolHalfWidth;

// The wizard's preview of the profile: a child GL canvas with a context of
// its own over the dialog's preview place.
class ToolDisplay : public CWnd {
public:
    ToolDisplay() = default;
    ~ToolDisplay() override;
    ToolDisplay(const ToolDisplay&) = delete;
    ToolDisplay& operator=(const ToolDisplay&) = delete;

    void ComputeBounds();
    // The view of a window of this size in the current GL context: the
    // banded background, the profile in red and the end tool's two edges.
    void Draw(int width, int height);

    // Over the dialog's control placeId when the dialog is on screen; a
    // headless dialog gets no window.
    void Create(CWnd& dialog, int placeId);
    // The canvas as a child of parent; false, after "ChoosePixelFormat
    // Failed", when the display offers no double-buffered colour with depth.
    bool CreateIn(wxWindow* parent);
    void Repaint();
    wxWindow* Canvas() const { return m_canvas.get(); }

    // The canvas's calls: a new client size, one frame into the current
    // context, and a context that cannot be had.
    void OnSize(int width, int height);
    void OnPaint();
    void OnContextFailed();

    const CArray<GLPoint>* m_profile = nullptr;  // not owned
    bool m_clearOnPaint = false;
    double m_minX = 99999, m_maxX = -9999, m_minY = 9999, m_maxY = -9999;
    double m_aspectW = 1.0, m_aspectH = 1.0;
    int m_width = 0, m_height = 0;

private:
    wxWeakRef<wxWindow> m_canvas;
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
