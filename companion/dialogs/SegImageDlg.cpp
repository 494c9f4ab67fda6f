/*
 * Segments a group's photo on a worker thread and turns the traced outlines into contours.
 * StartWorker copies the photo and the run's settings, Run works on that copy alone, and
 * WaitForWorker joins the thread and moves the results into the photo and the drawing's preview
 * lines. The UI thread keeps the photo and the drawing to itself; m_bBusy bars a second run and
 * m_bAbort asks the current one to stop. m_Backup holds the pixels from when the dialog was made,
 * and Commit makes the contours from the preview lines.
 */
#include "companion/dialogs/SegImageDlg.h"

#include <utility>

#include "companion/document/CadContour.h"
#include "companion/document/CadGroup.h"
#include "companion/document/CadObject.h"
#include "companion/document/Drawing.h"
#include "companion/document/PhotoImage.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "companion/kernel/SimplifyPoints.h"
#include "platform/core/ProfileSettings.h"
#include "platform/core/Prompt.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UiLoop.h"

using platform::Ctl;

namespace {

// Holds the dialog constructed last; a dialog clears it on destruction only while it is still the
// one named here.
std::atomic<CSegImageDlg*> g_pCurrent{nullptr};

const platform::TemplateRegistration kRegistration(CSegImageDlg::Template());

// Progress from the worker reaches the frame on the UI thread.
void PostProgress(int position, int range)
{
    platform::CurrentLoop().Post([position, range] { SetFrameProgress(position, range); });
}

}  // namespace

const platform::DialogTemplate& CSegImageDlg::Template()
{
    static const platform::DialogTemplate t{
        IDD,
        "Segment Image",
        {
            {IDC_COLOR, Ctl::Slider, "", "Segmentation"},
            {IDC_SPATIAL, Ctl::Slider, "", "Segmentation"},
            {IDC_PREVIEW, Ctl::Button, "Preview", "Segmentation"},
            {IDC_FULL_PROCESS, Ctl::Button, "Full Process", "Segmentation"},
            {IDC_KEEP, Ctl::Check, " Keep Segmented Image", "Segmentation"},
            {IDC_TRANSPARENCY, Ctl::Slider, "", "Photo"},
            {IDOK, Ctl::Button, "OK", "", 0, BS_DEFPUSHBUTTON},
            {IDCANCEL, Ctl::Button, "Cancel"},
        }};
    return t;
}

BEGIN_MESSAGE_MAP(CSegImageDlg, CDialog)
ON_BN_CLICKED(CSegImageDlg::IDC_PREVIEW, &CSegImageDlg::OnPreview)
ON_BN_CLICKED(CSegImageDlg::IDC_FULL_PROCESS, &CSegImageDlg::OnFullProcess)
ON_NOTIFY(0xFA22, CSegImageDlg::IDC_TRANSPARENCY, &CSegImageDlg::OnSlider1611)
ON_NOTIFY(5, CSegImageDlg::IDC_TRANSPARENCY, &CSegImageDlg::OnSlider1611)
ON_MESSAGE(CSegImageDlg::WM_RUN_ENDED, &CSegImageDlg::OnRunEnded)
END_MESSAGE_MAP()

CSegImageDlg::CSegImageDlg(VCadGroup* group, CDrawing* drawing)
    : CDialogEx(IDD), m_pGroup(group), m_pDrawing(drawing ? drawing : DocumentDrawing())
{
    g_pCurrent = this;
    if (CPhotoImage* p = Photo()) m_Backup = p->pixels;
}

CSegImageDlg::~CSegImageDlg()
{
    // Never left running: a run outliving its dialog would write into freed state.
    if (m_Worker.joinable()) {
        // The join waits until the worker has noticed the flag or finished. The run's result is
        // dropped, since WaitForWorker is not called here.
        m_bAbort = true;
        m_Worker.join();
    }
    // compare_exchange_strong needs a variable for the expected value. If a newer dialog has taken
    // the place, the exchange fails and that dialog stays current.
    CSegImageDlg* self = this;
    g_pCurrent.compare_exchange_strong(self, nullptr);
}

CSegImageDlg* CSegImageDlg::Current()
{
    return g_pCurrent.load();
}

CPhotoImage* CSegImageDlg::Photo() const
{
    return m_pGroup ? m_pGroup->photo : nullptr;
}

// The position is cut to a whole number and then divided as an integer, so the radius moves in
// steps of ten: 0 gives 3, 10 gives 4, 55.9 gives 8 and 99 gives 12.
int CSegImageDlg::SpatialRadius(double position)
{
    return static_cast<int>(position) / 10 + 3;
}

// Half the position, with a different lower limit for each kind of run. Position 10 gives 5.0 in
// both; position 1 gives 0.1 for a preview and 2.0 for a full run; position 3 gives 1.5 for a
// preview and 2.0 for a full run.
double CSegImageDlg::ColourRadius(double position, bool preview)
{
    const double r = position / 2.0;
    if (preview) return r < 1.0 ? 0.1 : r;
    return r < 2.0 ? 2.0 : r;
}

void CSegImageDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_COLOR, m_ColorSlider);
    DDX_Control(pDX, IDC_SPATIAL, m_SpatialSlider);
    DDX_Control(pDX, IDC_TRANSPARENCY, m_TransparencySlider);
    DDX_Check(pDX, IDC_KEEP, m_bKeepSegmented);
}

BOOL CSegImageDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_TransparencySlider.SetRange(0.0, 99.0, 0, ViewTransparency() * 100.0, FALSE);
    m_TransparencySlider.SetCaption("Transparency %");
    m_ColorSlider.SetRange(0.0, 99.0, 0, g_ProfileSettings.GetDouble("IColor", 10.0), FALSE);
    m_ColorSlider.SetCaption("Color Radius %");
    m_SpatialSlider.SetRange(0.0, 99.0, 0, g_ProfileSettings.GetDouble("ISpatial", 10.0), FALSE);
    m_SpatialSlider.SetCaption("Spatial Radius %");
    return TRUE;
}

void CSegImageDlg::EmptyPreviewList()
{
    if (!m_pDrawing) return;
    for (std::vector<GLPoint>& line : m_pDrawing->m_PreviewLines) line.clear();
    m_pDrawing->m_PreviewLines.clear();
}

void CSegImageDlg::OnPreview()
{
    UpdateData(TRUE);
    if (m_bBusy) {
        AfxMessageBox(kBusyPreview, MB_OK);
        return;
    }
    CPhotoImage* photo = Photo();
    if (!photo) return;
    EmptyPreviewList();
    photo->spatialRadius = SpatialRadius(m_SpatialSlider.GetPos());
    photo->colourRadius = ColourRadius(m_ColorSlider.GetPos(), true);
    photo->RestoreFullSize();
    // The backup goes in before MakePreview, so repeated previews start from the original pixels
    // and not from an earlier result.
    photo->pixels = m_Backup;
    photo->MakePreview();
    m_bPreviewShown = true;
    StartWorker(true);
}

void CSegImageDlg::OnFullProcess()
{
    UpdateData(TRUE);
    if (m_bBusy) {
        AfxMessageBox(kBusyFullProcess, MB_OK);
        return;
    }
    CPhotoImage* photo = Photo();
    if (!photo) return;
    // After a preview the photo holds the small picture. Full size and the backup pixels must be
    // back before StartWorker copies the pixels, width and height.
    if (m_bPreviewShown) {
        photo->RestoreFullSize();
        photo->pixels = m_Backup;
        m_bPreviewShown = false;
    }
    EmptyPreviewList();
    photo->spatialRadius = SpatialRadius(m_SpatialSlider.GetPos());
    photo->colourRadius = ColourRadius(m_ColorSlider.GetPos(), false);
    StartWorker(false);
}

// Callers have checked Photo(), which also proves that m_pGroup is set, and that no run is busy.
// What the worker needs is copied here, before the thread starts.
void CSegImageDlg::StartWorker(bool preview)
{
    CPhotoImage* photo = Photo();
    // Busy before the thread exists, so no second command can start another.
    m_bBusy = true;
    m_bAbort = false;
    m_pWork = std::make_unique<CPhotoImage>();
    m_pWork->pixels = photo->pixels;
    m_pWork->width = photo->width;
    m_pWork->height = photo->height;
    m_pWork->bytesPerPixel = photo->bytesPerPixel;
    m_pWork->spatialRadius = photo->spatialRadius;
    m_pWork->colourRadius = photo->colourRadius;
    // The copy points at this dialog's flag, so the dialog must outlive the thread; the
    // destructor's join sees to that.
    m_pWork->abortFlag = &m_bAbort;
    m_pWork->progress = PostProgress;
    m_pGroup->UpdateBounds();
    m_RunBox = m_pGroup->box;
    m_bRunPreview = preview;
    // Fixed for the whole run: a later UpdateData may change m_bKeepSegmented while the worker is
    // still going.
    m_bRunKeep = m_bKeepSegmented != 0;
    m_RunOutlines.clear();
    // Assigning to a thread that is still joinable would end the program. That cannot arise here,
    // because m_bBusy is cleared only after the join.
    m_Worker = std::thread([this] { WorkerThreadProc(this); });
}

unsigned CSegImageDlg::WorkerThreadProc(void* dialog)
{
    auto* dlg = static_cast<CSegImageDlg*>(dialog);
    dlg->Run();
    // The texture and the view's list are the UI thread's: it takes the result in.
    dlg->PostMessage(WM_RUN_ENDED);
    return 0;
}

void CSegImageDlg::Run()
{
    CPhotoImage& work = *m_pWork;
    work.Segment(m_bRunPreview, m_bRunKeep);
    // Kept apart because WaitForWorker resets m_bAbort before OnOK asks how the run ended.
    m_bRunAborted = m_bAbort.load();
    if (m_bRunPreview) return;
    // Pixels per drawing unit. A photo 800 pixels wide on a box 4 units wide gives 200, so a
    // traced x of 100 becomes 0.5 before the corner is added. A box without width or height gives
    // 0, which stands for "no scale" and avoids the division below.
    const double sx = m_RunBox.Width() != 0.0 ? work.width / m_RunBox.Width() : 0.0;
    const double sy = m_RunBox.Height() != 0.0 ? work.height / m_RunBox.Height() : 0.0;
    const GLPoint topLeft = m_RunBox.TopLeft();
    m_RunOutlines = std::move(work.tracedLists);
    for (std::vector<GLPoint>& list : m_RunOutlines)
        for (GLPoint& p : list) {
            p = GLPoint(sx != 0.0 ? p.x / sx : 0.0, sy != 0.0 ? p.y / sy : 0.0, p.z, 0.0);
            p += topLeft;
        }
}

LRESULT CSegImageDlg::OnRunEnded(WPARAM, LPARAM)
{
    WaitForWorker();
    return 0;
}

void CSegImageDlg::WaitForWorker()
{
    // The ended message may arrive after OnOK has already joined the thread; it then finds nothing
    // to do.
    if (!m_Worker.joinable()) return;
    m_Worker.join();
    CPhotoImage* photo = Photo();
    if (photo && m_pWork) {
        // A full run without "keep" leaves the photo's pixels alone and delivers only its
        // outlines. The join above makes it sound to read what the worker wrote.
        if (m_bRunPreview || m_bRunKeep) photo->pixels = std::move(m_pWork->pixels);
        photo->regionCount = m_pWork->regionCount;
        photo->tracedLists.clear();
        EmptyPreviewList();
        if (!m_bRunPreview && m_pDrawing) m_pDrawing->m_PreviewLines = std::move(m_RunOutlines);
        photo->UpdateTexture(photo->bytesPerPixel, false);
    }
    m_pWork.reset();
    m_RunOutlines.clear();
    InvalidateView();
    SetFrameProgress(0, 0);
    // Cleared last, once the thread is joined and its results are taken in, so the next command
    // finds the dialog ready for a new run.
    m_bBusy = false;
    m_bAbort = false;
}

// Undoes what the runs did to the photo. A shown preview goes back to full size; otherwise the
// backup returns unless the segmented picture is to be kept, in which case nothing is touched.
void CSegImageDlg::RestorePhoto()
{
    CPhotoImage* photo = Photo();
    if (!photo) return;
    if (m_bPreviewShown) {
        photo->RestoreFullSize();
        m_bPreviewShown = false;
        photo->UpdateTexture(photo->bytesPerPixel, false);
    } else if (!m_bKeepSegmented) {
        photo->pixels = m_Backup;
        photo->UpdateTexture(photo->bytesPerPixel, false);
    }
}

void CSegImageDlg::OnOK()
{
    if (m_bBusy) {
        // The run must not go on under the contours being made: stop it, and
        // keep nothing of a run that did not finish.
        m_bAbort = true;
        WaitForWorker();
        // A run that finished before it saw the flag is not marked aborted, and its outlines go on
        // to Commit.
        if (m_bRunAborted) EmptyPreviewList();
    }
    Commit();
}

void CSegImageDlg::Commit()
{
    UpdateData(TRUE);
    RestorePhoto();
    std::vector<std::vector<GLPoint>> lists;
    // Takes the outlines out of the drawing; without a drawing the list stays empty and no contour
    // is made.
    if (m_pDrawing) lists.swap(m_pDrawing->m_PreviewLines);
    const int n = static_cast<int>(lists.size());
    SetFrameProgress(0, n);
    const double tolerance = g_bPlumoMetric ? 0.01 : 0.00035;
    bool snapshot = false;
    for (int k = 0; k < n; ++k) {
        SetFrameProgress(k, n);
        std::vector<GLPoint> points;
        if (!lists[k].empty()) {
            points = SimplifyPoints(lists[k], tolerance, false);
            // Puts the outline's first point in front. Should the simplified list already start
            // with it, AddTracedContour skips the line of no length.
            points.insert(points.begin(), lists[k].front());
        }
        lists[k].clear();
        if (points.size() < 2) continue;
        // One step back takes all the outlines away again.
        if (!snapshot && g_pPlumoDoc) g_pPlumoDoc->SaveUndoState();
        snapshot = true;
        AddTracedContour(points);
    }
    EmptyPreviewList();
    SetFrameProgress(0, 0);
    InvalidateView();
    EndDialog(IDOK);
}

void CSegImageDlg::AddTracedContour(const std::vector<GLPoint>& points)
{
    if (points.size() < 2 || !m_pDrawing) return;
    auto* c = new VCadContour;
    auto line = [&](const GLPoint& a, const GLPoint& b) {
        auto* e = new VCadObject;
        e->SetLine(a, b);
        c->AppendObject(e);
    };
    for (size_t i = 0; i + 1 < points.size(); ++i)
        if (points[i] != points[i + 1]) line(points[i], points[i + 1]);
    // Closes the outline: points A, B, C give the lines AB, BC and CA. If the last point equals
    // the first, it is closed already.
    if (points.front() != points.back()) line(points.back(), points.front());
    // Points that all coincide give no line, and the contour is deleted here because the drawing
    // has not received it yet.
    if (c->GetCount() == 0) {
        delete c;
        return;
    }
    c->Rebuild(false);
    m_pDrawing->AddContour(c, false);
}

// During a run this only asks the worker to stop, and the dialog stays open. OnRunEnded takes the
// run in, after which another Cancel closes the dialog.
void CSegImageDlg::OnCancel()
{
    if (m_bBusy) {
        m_bAbort = true;
        return;
    }
    RestorePhoto();
    EmptyPreviewList();
    EndDialog(IDCANCEL);
}

void CSegImageDlg::OnSlider1611(NMHDR*, LRESULT* pResult)
{
    // The slider counts in per cent and the view in fractions: 40 becomes 0.4.
    const double fraction = m_TransparencySlider.GetPos() / 100.0;
    // The seam sets the view's value and the palette's slider alike.
    SetViewTransparency(fraction);
    InvalidateView();
    if (pResult) *pResult = 0;
}
