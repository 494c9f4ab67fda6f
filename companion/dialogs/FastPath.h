#pragma once
// "Fast Path": the selected groups in a list whose order is the program's,
// the depth, origin and feed settings (kept per unit), and "Generate", which
// asks for the .tap file and writes it.
#include "companion/controls/NumericEdit.h"
#include "companion/exchange/FastPathWriter.h"
#include "companion/kernel/GLBounds.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

class CDrawing;

class CFastPath : public CDialogEx {
public:
    enum {
        IDD = 440,
        IDC_SAFE_Z = 1048,
        IDC_DEPTH = 1049,
        IDC_PER_PASS = 1050,
        IDC_FEED = 1051,
        IDC_PLUNGE = 1052,
        IDC_SCREEN = 1072,
        IDC_BOTTOM_LEFT = 1005,
        IDC_CENTRE = 1074,
        IDC_USE_Z = 1161,
        IDC_DN = 1585,
        IDC_UP = 1586,
        IDC_ORDER = 1615,
        IDC_USE_FEEDRATES = 1616,
    };
    static constexpr const char* kPassesDoNotFit = "Depth per pass does not fit the depth.";

    // The drawing is the document's when null.
    explicit CFastPath(CDrawing* drawing = nullptr);
    static const platform::DialogTemplate& Template();

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnDn() { MoveListItem(1); }
    void OnUp() { MoveListItem(-1); }
    void MoveListItem(int delta);

    double SafeZ = 0.0;
    double Depth = 0.0;
    double PerPass = 0.0;
    double Feedrate = 0.0;
    double Plungerate = 0.0;
    int UseZ = 0;
    int UseFeedrates = 0;
    int OriginMode = 0;
    GLBounds Extents;
    GLPoint Origin;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()

private:
    CDrawing* m_pDrawing;
    CListBox m_Order;
    CNumericEdit m_SafeZEdit;
    CNumericEdit m_DepthEdit;
    CNumericEdit m_PerPassEdit;
};
