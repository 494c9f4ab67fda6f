/*
 * Runs the dialog that fills a selected group with a knot of cords, previews it and writes it to
 * the group on OK. Control handlers change m_Settings; OnPreview copies them into the engine
 * m_Pocket and starts a worker thread, and a timer on the dialog's thread polls m_bBusy to learn
 * when it is done. While m_bBusy is set the engine belongs to the worker, so other code may only
 * set its abort flag. OnOK, OnCancel and the destructor stop and join the worker before going on.
 * Cords share a fixed number of setting slots, which are loaded from the profile settings and
 * stored back on OK.
 */
#include "companion/dialogs/CelticFill.h"

#include <algorithm>

#include <wx/sizer.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "companion/dialogs/CelticCanvas.h"
#include "companion/dialogs/CelticDisplay.h"
#include "companion/document/CadGroup.h"
#include "companion/document/Drawing.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "platform/core/ProfileSettings.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/WxDialogView.h"

using platform::Ctl;

namespace {

const char* const kProfileNames[] = {"Thin Ribbon", "Thick Ribbon", "Round Pipe",
                                     "Half Pipe",   "Rotating Notch", "Ball Race"};

CString Key(const char* format, int n)
{
    // The format must hold exactly one %d: "Cord%dThickness" with 3 gives "Cord3Thickness". The
    // cord combo box builds its labels with it too.
    CString k;
    k.Format(format, n);
    return k;
}

}  // namespace

// The weak reference turns null by itself when wxWidgets destroys the window, so WindowGone can
// ask without touching a dead pointer.
struct CCelticFill::WindowWatch {
    wxWeakRef<wxWindow> top;
};

bool CCelticFill::WindowGone() const
{
    // Without a canvas there is no watch, and that counts as gone too.
    return !m_watch || !m_watch->top;
}

const platform::DialogTemplate& CCelticFill::Template()
{
    // The order of the two radio buttons matters: WS_GROUP starts their group at "Cord Design", so
    // DDX_Radio gives 0 for it and 1 for "Stl". WS_GROUP on OK ends the group.
    static const platform::DialogTemplate t{
        IDD,
        "Celtic Fill",
        {
            {IDC_DENSITY, Ctl::NumberEdit, "Density (2-6)", "Fill Control"},
            {IDC_DENSITY_SPIN, Ctl::Spin, "", "Fill Control", IDC_DENSITY},
            {IDC_SYMMETRY, Ctl::Slider, "Symetry offset", "Fill Control"},
            {IDC_CORD_COUNT, Ctl::Edit, "Number of Cords:", "Fill Control", 0, ES_READONLY},
            {IDC_PREVIEW, Ctl::Button, "Preview", "Fill Control"},
            {IDC_STOP, Ctl::Button, "StopCalcs", "Fill Control"},
            {IDC_PREVIEW_AREA, Ctl::Custom, "", "Knot"},
            {IDC_CORD, Ctl::ComboBox, "Cord Settings", "Celtic Refinement", 0, CBS_DROPDOWNLIST},
            {IDC_PROFILE, Ctl::ComboBox, "Profile: ", "Celtic Refinement", 0, CBS_DROPDOWNLIST},
            {IDC_WIDTH, Ctl::Slider, "Width", "Celtic Refinement"},
            {IDC_ASYMMETRIC, Ctl::Check, "Asymetric Sigmoid", "Celtic Refinement"},
            {IDC_REMOVE, Ctl::Check, "Remove Cord", "Celtic Refinement"},
            {IDC_COPY_TO_ALL, Ctl::Button, "Copy to All", "Celtic Refinement"},
            {IDC_ACTIVE_NOTE, Ctl::Static, "Pink cord is active", "Celtic Refinement"},
            {IDC_FREQUENCY, Ctl::Slider, "Freq (hz)", "Modulation"},
            {IDC_AMPLITUDE, Ctl::Slider, "Amp", "Modulation"},
            {IDC_CORD_DESIGN, Ctl::Radio, "Cord Design", "Output ", 0, WS_GROUP},
            {IDC_STL, Ctl::Radio, "Stl", "Output "},
            {IDOK, Ctl::Button, "OK", "", 0, BS_DEFPUSHBUTTON | WS_GROUP},
            {IDCANCEL, Ctl::Button, "Cancel"},
        }};
    return t;
}

namespace {
// Runs during static initialisation. Template() keeps its table in a local static, so the table is
// built by this very call and does not depend on the order of other globals.
const platform::TemplateRegistration kRegistration(CCelticFill::Template());
}  // namespace

BEGIN_MESSAGE_MAP(CCelticFill, CDialog)
ON_BN_CLICKED(CCelticFill::IDC_PREVIEW, &CCelticFill::OnPreview)
ON_BN_CLICKED(CCelticFill::IDC_STOP, &CCelticFill::OnStopCalcs)
ON_BN_CLICKED(CCelticFill::IDC_COPY_TO_ALL, &CCelticFill::OnCopyToAll)
ON_BN_CLICKED(CCelticFill::IDC_ASYMMETRIC, &CCelticFill::OnAsymetricSigmoid)
ON_BN_CLICKED(CCelticFill::IDC_REMOVE, &CCelticFill::OnRemoveCord)
ON_BN_CLICKED(CCelticFill::IDC_CORD_DESIGN, &CCelticFill::OnOutputMode)
ON_BN_CLICKED(CCelticFill::IDC_STL, &CCelticFill::OnOutputMode)
ON_CBN_SELCHANGE(CCelticFill::IDC_CORD, &CCelticFill::OnSelChangeCombo1045)
ON_CBN_SELCHANGE(CCelticFill::IDC_PROFILE, &CCelticFill::OnSelChangeCombo1645)
ON_NOTIFY(UDN_DELTAPOS, CCelticFill::IDC_DENSITY_SPIN, &CCelticFill::OnDeltaPosSpin1642)
ON_NOTIFY(5, CCelticFill::IDC_WIDTH, &CCelticFill::OnSlider1646)
ON_NOTIFY(5, CCelticFill::IDC_SYMMETRY, &CCelticFill::OnSlider1647)
ON_NOTIFY(5, CCelticFill::IDC_FREQUENCY, &CCelticFill::OnSlider1648)
ON_NOTIFY(5, CCelticFill::IDC_AMPLITUDE, &CCelticFill::OnSlider1649)
END_MESSAGE_MAP()

CCelticFill::CCelticFill(CDrawing* drawing, CWnd* parent)
    : CDialog(Template(), parent),
      m_pPreview(new CCelticDisplay),
      m_pDrawing(drawing ? drawing : DocumentDrawing())
{
}

CCelticFill::~CCelticFill()
{
    // The engine and the preview go only once no worker reads them.
    StopWorker();
    // The canvas is a child window and may have been destroyed already. Its destructor detaches
    // and empties repaint, so a repaint that is still set shows that m_pCanvas can be used.
    if (m_pCanvas && m_pPreview->repaint) m_pCanvas->Detach();
    delete m_pPreview;
}

void CCelticFill::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DENSITY, m_DensityEdit);
    DDX_Control(pDX, IDC_SYMMETRY, m_SymmetrySlider);
    DDX_Control(pDX, IDC_WIDTH, m_WidthSlider);
    DDX_Control(pDX, IDC_FREQUENCY, m_FrequencySlider);
    DDX_Control(pDX, IDC_AMPLITUDE, m_AmplitudeSlider);
    DDX_Control(pDX, IDC_PROFILE, m_ProfileCombo);
    DDX_Control(pDX, IDC_CORD, m_CordCombo);
    // No range is checked here; the handlers clamp the density after reading it.
    DDX_Text(pDX, IDC_DENSITY, m_nDensity);
    DDX_Text(pDX, IDC_CORD_COUNT, m_nCordCount);
    DDX_Radio(pDX, IDC_CORD_DESIGN, m_nOutputMode);
    DDX_Check(pDX, IDC_ASYMMETRIC, m_bSigmoid);
    DDX_Check(pDX, IDC_REMOVE, m_bRemove);
}

void CCelticFill::AttachCanvas()
{
    auto* view = dynamic_cast<platform::WxDialogView*>(View());
    wxWindow* area = view ? view->Widget(IDC_PREVIEW_AREA) : nullptr;
    // Under another kind of view no canvas is made. The repaint hook then stays empty and
    // Invalidate does nothing, while the fill itself still works.
    if (!area) return;
    m_watch = std::make_unique<WindowWatch>();
    m_watch->top = wxGetTopLevelParent(area);
    // The parent window owns the canvas and deletes it, so the dialog never does.
    m_pCanvas = new CCelticCanvas(area, *m_pPreview);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_pCanvas, 1, wxEXPAND);
    area->SetSizer(sizer);
    area->SetMinSize(wxSize(380, 330));
    // The page was shaped before the knot had its size: flowed again, the
    // knot's box finds its place beside the settings and the whole dialog
    // stays on the screen without scrolling.
    view->FlowAgain();
}

BOOL CCelticFill::OnInitDialog()
{
    CDialog::OnInitDialog();
    AttachCanvas();
    m_pPreview->engine = &m_Pocket;
    m_pPreview->activeCord = 0;
    m_DensityEdit.m_nDecimalPlaces = 0;
    m_DensityEdit.m_bAllowNegative = 0;

    m_nDensity = g_ProfileSettings.GetInt("CelticDensity", 2);
    // A stored value other than 0 counts as STL output.
    m_nOutputMode = g_ProfileSettings.GetInt("CelticOut", 1) == 0 ? 0 : 1;
    CordSettings& s = m_Settings;
    s = CordSettings{};
    // Each vector must end up with kSlots entries, because the handlers index them by slot without
    // a further check. Stored keys count from 1 and the vectors from 0. The removed flags start
    // false and have no stored key.
    for (int n = 1; n <= kSlots; ++n) {
        s.profiles.push_back(std::clamp(g_ProfileSettings.GetInt(Key("CelticCord%d", n), 2), 0, 5));
        s.removed.push_back(false);
    }
    // Widths and amplitudes are kept as fractions and shown in percent: 0.75 puts the slider at
    // 75. Frequencies are kept just as the slider shows them.
    for (int n = 1; n <= kSlots; ++n)
        s.widths.push_back(g_ProfileSettings.GetDouble(Key("Cord%dThickness", n), 0.75));
    for (int n = 1; n <= kSlots; ++n)
        s.amplitudes.push_back(g_ProfileSettings.GetDouble(Key("nModAmps%d", n), 0.0));
    for (int n = 1; n <= kSlots; ++n)
        s.asymmetric.push_back(g_ProfileSettings.GetInt(Key("nSyncs%d", n), 0) != 0);
    for (int n = 1; n <= kSlots; ++n)
        s.frequencies.push_back(g_ProfileSettings.GetDouble(Key("nModFreqs%d", n), 20.0));
    s.density = m_nDensity;

    const std::vector<VCadGroup*> groups =
        m_pDrawing ? m_pDrawing->GetSelectedGroups(1) : std::vector<VCadGroup*>{};
    // Only the first selected group is filled. Its bounds are brought up to date because both the
    // cord spacing and the preview's frame are taken from its box.
    m_pGroup = groups.empty() ? nullptr : groups.front();
    if (m_pGroup) m_pGroup->UpdateBounds();

    m_SymmetrySlider.SetRange(0.0, 99.0, 1, 50.0);
    m_SymmetrySlider.SetCaption("Symetry Adjust %");
    m_WidthSlider.SetRange(10.0, 90.0, 1, 10.0);
    m_WidthSlider.SetCaption("CordWidth Adjust %");
    m_FrequencySlider.SetRange(1.0, 100.0, 1, 50.0);
    m_FrequencySlider.SetCaption("Mod Frequency");
    m_AmplitudeSlider.SetRange(0.0, 95.0, 1, 0.0);
    m_AmplitudeSlider.SetCaption("Mod Amplitude");

    m_ProfileCombo.ResetContent();
    for (const char* name : kProfileNames) m_ProfileCombo.AddString(name);
    m_ProfileCombo.SetCurSel(2);
    // The list stays empty until a fill has finished. ActiveSlot gives -1 until then, so the
    // sliders and the profile box change no slot.
    m_CordCombo.ResetContent();

    GetDlgItem(IDC_PREVIEW)->EnableWindow(TRUE);
    GetDlgItem(IDC_STOP)->EnableWindow(FALSE);
    UpdateData(FALSE);
    return TRUE;
}

int CCelticFill::ActiveSlot() const
{
    const int k = m_CordCombo.GetCurSel();
    // Cords beyond the slots start again at the first: the cord with index kSlots shares slot 0.
    // No selection gives -1.
    return k < 0 ? -1 : k % kSlots;
}

void CCelticFill::OnPreview()
{
    if (m_bBusy.load()) return;
    // An edit that cannot be read leaves the last density read.
    UpdateData(TRUE);
    m_nDensity = std::clamp(m_nDensity, kMinDensity, kMaxDensity);
    // A finished worker may still wait to be joined if the timer has not come round yet, and
    // assigning to a joinable std::thread ends the program.
    if (m_Worker.joinable()) m_Worker.join();
    GetDlgItem(IDC_PREVIEW)->EnableWindow(FALSE);
    GetDlgItem(IDC_STOP)->EnableWindow(TRUE);
    SetTimer(kPollTimer, 100);
    // Must be nonzero before the engine is changed below: from here on a repaint draws the pie and
    // does not read the engine.
    m_pPreview->busyCounter = 1;
    m_pPreview->Invalidate();

    // The fill works on its own copy; what the controls change from now on
    // waits for the next preview.
    m_Pocket.cordSettings = m_Settings;
    m_Pocket.cordSettings.density = m_nDensity;
    // The middle position 50 gives 0.125, and the slider's full range 0 to 99 gives 0 to 0.2475.
    m_Pocket.cordSettings.symmetryOffset = m_SymmetrySlider.GetPos() / 400.0;
    m_dSpacing = 0.0;
    if (m_pGroup) {
        const GLBounds& box = m_pGroup->box;
        // The shorter side is divided by the density: a 60 x 40 box at density 4 gives a spacing
        // of 10. Without a group it stays 0 and RunPreview skips the fill.
        m_dSpacing = std::min(box.Width(), box.Height()) / static_cast<double>(m_nDensity);
    }
    if (m_pDrawing) {
        m_pDrawing->m_PreviewLines.clear();
        m_pDrawing->m_PreviewStyles.clear();
    }
    // Cleared here, before the worker exists, so a stop pressed at once counts.
    m_bAbort = false;
    m_Pocket.abort = false;
    m_Pocket.CopyGroup(m_pGroup);
    // Set before the thread starts. Set afterwards, it could overwrite the false of a worker that
    // finished at once, and the dialog would stay busy for good.
    m_bBusy = true;
    m_Worker = std::thread([this] { RunPreview(); });
}

void CCelticFill::RunPreview()
{
    // Runs on the worker thread, so it touches no controls; OnTimer does that work once the flag
    // below is cleared.
    if (!m_bAbort.load() && m_pGroup) m_Pocket.FillCopy(m_dSpacing, 1);
    // The last step: from here on the dialog's thread owns the engine again.
    m_bBusy.store(false);
}

void CCelticFill::OnStopCalcs()
{
    if (!m_bBusy.load()) return;
    // Only asks for the stop and does not wait. m_bAbort catches a worker that has not begun its
    // fill, the engine's flag is for one under way, and OnTimer then resets the buttons as after a
    // full run.
    m_bAbort = true;
    m_Pocket.abort = true;
}

void CCelticFill::StopWorker()
{
    // Nothing was started, or it has been joined already, so calling this again from the
    // destructor after OnOK or OnCancel does no harm.
    if (!m_Worker.joinable()) return;
    if (m_bBusy.load()) {
        m_bAbort = true;
        m_Pocket.abort = true;
        // Keeps the counter above zero so that a repaint during the wait still leaves the engine
        // alone.
        m_pPreview->busyCounter = std::max(1, m_pPreview->busyCounter);
        m_pPreview->Invalidate();
    }
    // Blocks the dialog's thread until the worker has returned; only after this may the caller
    // read the engine.
    m_Worker.join();
    KillTimer(kPollTimer);
}

void CCelticFill::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kPollTimer) return;
    m_pPreview->activeCord = m_CordCombo.GetCurSel();
    // Each tick, 100 ms apart, makes the pie one step larger.
    ++m_pPreview->busyCounter;
    m_pPreview->Invalidate();
    if (m_bBusy.load()) return;
    // The flag is cleared just before the thread ends; the join waits out that last moment, and
    // the results are read after it.
    if (m_Worker.joinable()) m_Worker.join();

    // Back to zero only after the join, as this lets Paint read the engine again; refresh makes it
    // compile the new surfaces.
    m_pPreview->busyCounter = 0;
    m_pPreview->refresh = true;
    m_nCordCount = static_cast<int>(m_Pocket.cordRecords.size());
    UpdateData(FALSE);
    m_pPreview->Invalidate();
    int sel = m_CordCombo.GetCurSel();
    m_CordCombo.ResetContent();
    for (int k = 1; k <= m_nCordCount; ++k) m_CordCombo.AddString(Key("Cord %d", k));
    // The selection survives a new fill if its cord still exists. With index 4 selected and only 3
    // cords now, it goes back to 0. With no cords at all SelectCord returns without a change.
    if (sel < 0 || sel >= m_nCordCount) sel = 0;
    m_CordCombo.SetCurSel(sel);
    SelectCord(sel);
    GetDlgItem(IDC_PREVIEW)->EnableWindow(TRUE);
    GetDlgItem(IDC_STOP)->EnableWindow(FALSE);
    KillTimer(kPollTimer);
    SetFocus();
}

void CCelticFill::SelectCord(int k)
{
    // The busy test comes first because the worker may be changing cordRecords.
    if (m_bBusy.load() || k < 0 || k >= static_cast<int>(m_Pocket.cordRecords.size())) return;
    // The profile comes from the finished fill's record, the other values from the slot, so they
    // may include edits made since that fill.
    m_ProfileCombo.SetCurSel(m_Pocket.cordRecords[static_cast<size_t>(k)].profile);
    const size_t s = static_cast<size_t>(k % kSlots);
    m_WidthSlider.SetPos(m_Settings.widths[s] * 100.0, TRUE);
    m_AmplitudeSlider.SetPos(m_Settings.amplitudes[s] * 100.0, TRUE);
    m_FrequencySlider.SetPos(m_Settings.frequencies[s], TRUE);
    m_bSigmoid = m_Settings.asymmetric[s] ? 1 : 0;
    m_bRemove = m_Settings.removed[s] ? 1 : 0;
    UpdateData(FALSE);
}

void CCelticFill::OnSelChangeCombo1045()
{
    const int k = m_CordCombo.GetCurSel();
    SelectCord(k);
    m_pPreview->activeCord = k;
    if (!m_bBusy.load() && !m_Pocket.cordSurfaces.empty()) {
        // The material is part of the compiled display list, so marking another cord needs a new
        // list and not just a repaint.
        m_pPreview->refresh = true;
        m_pPreview->Invalidate();
    }
}

void CCelticFill::OnSelChangeCombo1645()
{
    const int s = ActiveSlot();
    const int profile = m_ProfileCombo.GetCurSel();
    // Changes the settings only; the picture follows at the next preview. The slider handlers
    // below work the same way.
    if (s >= 0 && profile >= 0) m_Settings.profiles[static_cast<size_t>(s)] = profile;
}

void CCelticFill::OnSlider1646(NMHDR*, LRESULT* result)
{
    if (const int s = ActiveSlot(); s >= 0)
        m_Settings.widths[static_cast<size_t>(s)] = m_WidthSlider.GetPos() / 100.0;
    *result = 0;
}

void CCelticFill::OnSlider1647(NMHDR*, LRESULT* result)
{
    *result = 0;  // the fill takes the slider's value when it starts
}

void CCelticFill::OnSlider1648(NMHDR*, LRESULT* result)
{
    if (const int s = ActiveSlot(); s >= 0)
        m_Settings.frequencies[static_cast<size_t>(s)] = m_FrequencySlider.GetPos();
    *result = 0;
}

void CCelticFill::OnSlider1649(NMHDR*, LRESULT* result)
{
    if (const int s = ActiveSlot(); s >= 0)
        m_Settings.amplitudes[static_cast<size_t>(s)] = m_AmplitudeSlider.GetPos() / 100.0;
    *result = 0;
}

void CCelticFill::OnAsymetricSigmoid()
{
    UpdateData(TRUE);
    const int k = m_CordCombo.GetCurSel();
    // The index is not wrapped as in ActiveSlot: only the first kSlots cords store this box, and
    // the same holds for OnRemoveCord.
    if (k >= 0 && k < kSlots) m_Settings.asymmetric[static_cast<size_t>(k)] = m_bSigmoid != 0;
}

void CCelticFill::OnRemoveCord()
{
    UpdateData(TRUE);
    const int k = m_CordCombo.GetCurSel();
    if (k >= 0 && k < kSlots) m_Settings.removed[static_cast<size_t>(k)] = m_bRemove != 0;
}

void CCelticFill::OnCopyToAll()
{
    // Brings the check box into m_bSigmoid, which the loop copies to the slots. The "Remove Cord"
    // flags are left out of the copy.
    UpdateData(TRUE);
    const int s = ActiveSlot();
    if (s < 0) return;
    const double width = m_Settings.widths[static_cast<size_t>(s)];
    const double frequency = m_Settings.frequencies[static_cast<size_t>(s)];
    const double amplitude = m_Settings.amplitudes[static_cast<size_t>(s)];
    // The profile shown, which a new fill may show for a cord of another slot.
    const int profile = m_ProfileCombo.GetCurSel();
    for (int i = 0; i < kSlots; ++i) {
        const size_t j = static_cast<size_t>(i);
        m_Settings.widths[j] = width;
        if (profile >= 0) m_Settings.profiles[j] = profile;
        m_Settings.frequencies[j] = frequency;
        m_Settings.amplitudes[j] = amplitude;
        m_Settings.asymmetric[j] = m_bSigmoid != 0;
    }
}

void CCelticFill::OnDeltaPosSpin1642(NMHDR* hdr, LRESULT* result)
{
    const auto* nm = reinterpret_cast<const NMUPDOWN*>(hdr);
    // One step per event whatever the size of iDelta, a negative one raising the density. At
    // either limit the clamp holds the value.
    m_nDensity += nm->iDelta < 0 ? 1 : -1;
    m_nDensity = std::clamp(m_nDensity, kMinDensity, kMaxDensity);
    *result = 0;
    UpdateData(FALSE);
}

void CCelticFill::OnOK()
{
    // A density that cannot be read stops here, before anything is stored.
    if (!UpdateData(TRUE)) return;
    m_nDensity = std::clamp(m_nDensity, kMinDensity, kMaxDensity);
    // The output below reads the engine, so the worker must be gone first. A fill still running is
    // cut short, not waited for to its end.
    StopWorker();

    g_ProfileSettings.SetInt("CelticDensity", m_nDensity);
    // These keys must match the ones OnInitDialog reads, or a setting is lost between two runs.
    for (int n = 1; n <= kSlots; ++n) {
        const size_t s = static_cast<size_t>(n - 1);
        g_ProfileSettings.SetInt(Key("CelticCord%d", n), m_Settings.profiles[s]);
        g_ProfileSettings.SetDouble(Key("nModFreqs%d", n), m_Settings.frequencies[s]);
        g_ProfileSettings.SetDouble(Key("nModAmps%d", n), m_Settings.amplitudes[s]);
        g_ProfileSettings.SetInt(Key("nSyncs%d", n), m_Settings.asymmetric[s] ? 1 : 0);
        g_ProfileSettings.SetDouble(Key("Cord%dThickness", n), m_Settings.widths[s]);
    }
    g_ProfileSettings.SetInt("CelticOut", m_nOutputMode);

    // Without a knot the drawing and the group's own mesh stay as they are.
    const bool stl = m_nOutputMode == 1;
    // What is written is the engine's last fill, not the present controls: later edits are stored
    // as settings but do not reach the group. OK without a preview therefore stores the settings
    // only.
    const bool knot = stl ? !m_Pocket.cordSurfaces.empty() : !m_Pocket.cordRecords.empty();
    if (knot && m_pGroup) {
        // Must come before the group is changed, so that undo has the old state. A drawing other
        // than the document's own gets no undo step.
        if (g_pPlumoDoc && DocumentDrawing() == m_pDrawing) g_pPlumoDoc->SaveUndoState();
        // The old mesh is emptied in both modes, so nothing of it is mixed with the new output.
        m_pGroup->solidVertices.clear();
        m_pGroup->solidIndices.clear();
        m_pGroup->solidNormals.clear();
        m_pGroup->hasOutline = false;
        m_pGroup->solidChanged = true;
        if (stl)
            m_Pocket.OutputSurface(m_pGroup);
        else
            m_Pocket.OutputCords(m_pGroup);
    }
    EndDialog(IDOK);
}

void CCelticFill::OnCancel()
{
    // The worker uses members of this dialog, so it is joined before closing. Nothing is stored
    // here, and the edited settings go with the dialog.
    StopWorker();
    CDialog::OnCancel();
}
