#pragma once
// "Celtic Fill": fills the first selected group with a Celtic knot. "Preview"
// computes the knot on a worker thread while timer 0 polls it and the 3-D
// preview shows a busy pie; "StopCalcs" stops it at the next stage boundary.
// Each cord's profile, width and modulation are edited through settings slot
// cord mod 10; OK stores the settings and hands the knot to the drawing as
// contours ("Cord Design") or as the group's mesh ("Stl").
#include <atomic>
#include <memory>
#include <thread>

#include "companion/controls/NumericEdit.h"
#include "companion/controls/SliderGdiCtrl.h"
#include "companion/generators/Pocket.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

class CCelticCanvas;
class CCelticDisplay;
class CDrawing;
class VCadGroup;

class CCelticFill : public CDialog {
public:
    enum {
        IDD = 466,
        IDC_DENSITY = 1641,
        IDC_DENSITY_SPIN = 1642,
        IDC_SYMMETRY = 1647,
        IDC_CORD_COUNT = 1637,
        IDC_CORD = 1045,
        IDC_PROFILE = 1645,
        IDC_WIDTH = 1646,
        IDC_FREQUENCY = 1648,
        IDC_AMPLITUDE = 1649,
        IDC_ASYMMETRIC = 1650,
        IDC_REMOVE = 1651,
        IDC_COPY_TO_ALL = 1623,
        IDC_CORD_DESIGN = 1644,
        IDC_STL = 1074,
        IDC_PREVIEW = 1585,
        IDC_STOP = 1091,
        IDC_PREVIEW_AREA = 1640,
        IDC_ACTIVE_NOTE = 3466,
    };
    static constexpr int kSlots = 10;
    static constexpr int kMinDensity = 2;
    static constexpr int kMaxDensity = 20;
    static constexpr UINT_PTR kPollTimer = 0;

    // The drawing is the document's when null.
    explicit CCelticFill(CDrawing* drawing = nullptr, CWnd* parent = nullptr);
    ~CCelticFill() override;
    static const platform::DialogTemplate& Template();

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    void OnPreview();
    void OnStopCalcs();
    void OnCopyToAll();
    void OnAsymetricSigmoid();
    void OnRemoveCord();
    void OnSelChangeCombo1045();
    void OnSelChangeCombo1645();
    void OnDeltaPosSpin1642(NMHDR* hdr, LRESULT* result);
    void OnSlider1646(NMHDR* hdr, LRESULT* result);
    void OnSlider1647(NMHDR* hdr, LRESULT* result);
    void OnSlider1648(NMHDR* hdr, LRESULT* result);
    void OnSlider1649(NMHDR* hdr, LRESULT* result);
    void OnOutputMode() { UpdateData(TRUE); }
    void OnTimer(UINT_PTR nIDEvent) override;
    void SelectCord(int k);

    bool Busy() const { return m_bBusy.load(); }
    // The toolkit's window of the dialog is gone (it goes after the modal
    // loop, with work for its controls still queued); true without one.
    bool WindowGone() const;
    // Waits for a running worker after asking it to stop.
    void StopWorker();

    int m_nDensity = 0;
    CCelticDisplay* m_pPreview;
    CNumericEdit m_DensityEdit;
    CPocket m_Pocket;
    VCadGroup* m_pGroup = nullptr;
    double m_dSpacing = 0.0;
    SliderGdi::CSliderGdiCtrlT<double> m_SymmetrySlider;
    SliderGdi::CSliderGdiCtrlT<double> m_WidthSlider;
    SliderGdi::CSliderGdiCtrlT<double> m_FrequencySlider;
    SliderGdi::CSliderGdiCtrlT<double> m_AmplitudeSlider;
    CComboBox m_ProfileCombo;
    CComboBox m_CordCombo;
    int m_nCordCount = 0;
    int m_nOutputMode = 1;
    int m_bSigmoid = 0;
    int m_bRemove = 0;
    // The settings the controls edit, on this thread only; a fill takes a copy.
    CordSettings m_Settings;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()

private:
    void RunPreview();
    int ActiveSlot() const;
    void AttachCanvas();

    CDrawing* m_pDrawing;
    std::atomic<bool> m_bBusy{false};
    std::atomic<bool> m_bAbort{false};
    std::thread m_Worker;
    CCelticCanvas* m_pCanvas = nullptr;  // the preview's window, owned by its wx parent
    struct WindowWatch;
    std::unique_ptr<WindowWatch> m_watch;
};
