#pragma once
// "Segment Image": previews the segmentation of a group's photo on a small
// copy, runs the full tracing on a worker thread, shows the traced outlines
// over the photo and turns them into closed contours of lines on OK.
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "companion/controls/SliderGdiCtrl.h"
#include "companion/kernel/GLBounds.h"
#include "companion/kernel/GLPoint.h"
#include "platform/ui/Dialog.h"

class CDrawing;
class CPhotoImage;
class VCadGroup;

class CSegImageDlg : public CDialogEx {
public:
    enum {
        IDD = 448,
        IDC_PREVIEW = 1585,
        IDC_FULL_PROCESS = 1586,
        IDC_TRANSPARENCY = 1611,
        IDC_COLOR = 1624,
        IDC_SPATIAL = 1625,
        IDC_KEEP = 1626,
        WM_RUN_ENDED = WM_USER + 448,
    };
    static constexpr const char* kBusyPreview = "Cancel current run first.";
    static constexpr const char* kBusyFullProcess =
        "Cancel current run first or wait for completion.";

    // The drawing that receives the contours is the document's when null.
    explicit CSegImageDlg(VCadGroup* group, CDrawing* drawing = nullptr);
    ~CSegImageDlg() override;
    static const platform::DialogTemplate& Template();
    // The dialog whose run is current; null when none is open.
    static CSegImageDlg* Current();

    // Radii from the slider positions (per cent).
    static int SpatialRadius(double position);
    static double ColourRadius(double position, bool preview);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnPreview();
    void OnFullProcess();
    void OnSlider1611(NMHDR* pNMHDR, LRESULT* pResult);
    LRESULT OnRunEnded(WPARAM, LPARAM);

    // The OK step: the photo's pixels settled, one contour per outline.
    void Commit();
    void AddTracedContour(const std::vector<GLPoint>& points);

    bool Busy() const { return m_bBusy.load(); }
    // Waits for a run to end and takes its result in; nothing without a run.
    void WaitForWorker();

    VCadGroup* m_pGroup = nullptr;
    std::vector<BYTE> m_Backup;
    SliderGdi::CSliderGdiCtrlT<double> m_ColorSlider, m_SpatialSlider, m_TransparencySlider;
    int m_bKeepSegmented = 0;
    bool m_bPreviewShown = false;
    std::atomic<bool> m_bAbort{false};
    std::atomic<bool> m_bBusy{false};

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()

private:
    static unsigned WorkerThreadProc(void* dialog);
    void Run();
    void StartWorker(bool preview);
    void RestorePhoto();
    void EmptyPreviewList();
    CPhotoImage* Photo() const;

    CDrawing* m_pDrawing = nullptr;
    std::thread m_Worker;
    // What the worker owns during a run: a copy of the photo's pixels, the
    // group's box as it was, and its outlines already in drawing units.
    std::unique_ptr<CPhotoImage> m_pWork;
    GLBounds m_RunBox;
    bool m_bRunPreview = false;
    bool m_bRunKeep = false;
    bool m_bRunAborted = false;
    std::vector<std::vector<GLPoint>> m_RunOutlines;
};
