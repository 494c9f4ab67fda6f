/*
 * Runs the wizard that turns a tooth outline into a tool-bit program, with a preview. The entry
 * set by InstallToolBitWizard copies the outline into a CToolBitDlg; OnInitDialog centres it,
 * measures the bar and fills in defaults, OnRecalc derives the end thickness, and OnOK checks the
 * values, asks for a file and writes the program. ToolDisplay draws the same m_profile through a
 * pointer, inside a canvas that calls back to it for each frame. OnRecalc tells the preview where
 * the tool's edges lie through g_ToolHalfWidth, a global and so common to all displays.
 */
#include "older/dialogs/ToolBitDlg.h"

// GLEW before any other GL header.
#include "platform/gl/CanvasAttributes.h"
#include "platform/gl/GLCanvasBase.h"

#include <algorithm>
#include <cmath>

#include "older/app/DialogSeam.h"
#include "older/engine/Simplify.h"
#include "platform/core/File.h"
#include "platform/core/Process.h"
#include "platform/core/Prompt.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/WxDialogView.h"

#include <wx/sizer.h>

using platform::Ctl;

double g_ToolHalfWidth = 0.0;

namespace {

// Forwards the canvas's events to a ToolDisplay that it does not own; m_owner turns null when the
// display goes first, so each callback tests it.
class DisplayCanvas : public platform::GLCanvasBase {
public:
    DisplayCanvas(wxWindow* parent, ToolDisplay* owner)
        : platform::GLCanvasBase(parent, platform::DoubleBufferedDepthAttributes()), m_owner(owner)
    {
    }
    ToolDisplay* m_owner;

protected:
    void OnDrawGL() override
    {
        if (!m_owner) {
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            return;
        }
        const wxSize size = GetClientSize();
        if (size.x != m_owner->m_width || size.y != m_owner->m_height)
            m_owner->OnSize(size.x, size.y);
        m_owner->OnPaint();
    }
    void OnResizeGL(int width, int height) override
    {
        glViewport(0, 0, width, height);
        if (m_owner) m_owner->OnSize(width, height);
    }
    void OnContextFailed() override
    {
        if (m_owner) m_owner->OnContextFailed();
    }
};

}  // namespace

ToolDisplay::~ToolDisplay()
{
    // The dialog's window may still stand: its canvas must not call back here.
    if (auto* canvas = static_cast<DisplayCanvas*>(m_canvas.get())) {
        canvas->m_owner = nullptr;
        canvas->Destroy();
    }
}

void ToolDisplay::Create(CWnd& dialog, int placeId)
{
    auto* view = dynamic_cast<platform::WxDialogView*>(dialog.View());
    // place is set only when view is, so the test below covers both.
    wxWindow* place = view ? view->Widget(placeId) : nullptr;
    if (!place || !place->GetParent()) return;
    // The place is a frame that takes no children: the canvas stands in its stead.
    wxSizer* sizer = place->GetContainingSizer();
    if (!CreateIn(place->GetParent())) return;
    m_canvas->SetMinSize(wxSize(200, 160));
    // Replace() only takes the old widget out of the sizer; the parent still owns it, so it is
    // hidden. Without a sizer the canvas takes the place's rectangle.
    if (sizer && sizer->Replace(place, m_canvas.get(), true)) {
        place->Hide();
    } else {
        m_canvas->SetSize(place->GetRect());
    }
    // The dialog takes its shape again round the larger canvas.
    view->FlowAgain();
}

bool ToolDisplay::CreateIn(wxWindow* parent)
{
    if (!parent || m_canvas) return false;
    if (!wxGLCanvas::IsDisplaySupported(platform::DoubleBufferedDepthAttributes())) {
        AfxMessageBox("ChoosePixelFormat Failed");
        return false;
    }
    // The parent window owns the canvas and deletes it; the weak reference then turns null by
    // itself, so m_canvas must be tested before use.
    m_canvas = new DisplayCanvas(parent, this);
    return true;
}

void ToolDisplay::Repaint()
{
    // Only queues a paint; the picture is drawn later, when the canvas runs OnDrawGL.
    if (m_canvas) m_canvas->Refresh(false);
}

void ToolDisplay::OnSize(int width, int height)
{
    m_width = width;
    m_height = height;
    m_aspectW = m_aspectH = 1.0;
    if (width > height && width > 0) m_aspectW = static_cast<double>(height) / width;
    if (height > width && height > 0) m_aspectH = static_cast<double>(width) / height;
}

void ToolDisplay::OnPaint()
{
    if (m_clearOnPaint) {
        m_clearOnPaint = false;
        glViewport(0, 0, m_width, m_height);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    Draw(m_width, m_height);
}

void ToolDisplay::OnContextFailed()
{
    AfxMessageBox("SetPixelFormat Failed");
}

void ToolDisplay::ComputeBounds()
{
    if (!m_profile) return;
    // The bounds are a snapshot by which Draw frames its view, so this must be called again after
    // the profile changes.
    const tessarina::ProfileBounds b = tessarina::ComputeBounds(*m_profile);
    m_minX = b.minX, m_maxX = b.maxX, m_minY = b.minY, m_maxY = b.maxY;
}

void ToolDisplay::Draw(int width, int height)
{
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!m_profile || width <= 0 || height <= 0) return;
    double aspectW = 1.0, aspectH = 1.0;
    if (width > height) aspectW = static_cast<double>(height) / width;
    if (height > width) aspectH = static_cast<double>(width) / height;
    const double cx = (m_minX + m_maxX) / 2, cy = (m_minY + m_maxY) / 2;
    // The view is 1.2 times the larger extent, which leaves a margin round the profile. Dividing
    // by the aspect then widens the view along the window's longer side so that units stay square:
    // in a 400 by 200 window, a half of 6 gives halfW 12 and halfH 6.
    const double half = 0.6 * std::max(m_maxX - m_minX, m_maxY - m_minY);
    const double halfW = half / aspectW, halfH = half / aspectH;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(cx - halfW, cx + halfW, cy - halfH, cy + halfH, 99999, -99999);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // With the depth test off, later shapes cover earlier ones: background, profile, then tool
    // edges.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    const double viewH = 2 * halfH, level = viewH / 2 + m_minY, band = viewH / 60;
    // The strips run from half a view height below m_minY to one and a half above it, which covers
    // a view centred on the profile. If the extent is 0, viewH is 0 too and the loop does not run.
    for (double offset = -viewH; offset < viewH; offset += band) {
        const double s = offset / viewH;
        glColor3d(0.6 - 0.3 * s, 0.723437 - 0.350037 * s, 0.59359 - 0.00156 * s);
        glRectd(cx - 10 * halfW, level + offset, cx + 10 * halfW, level + offset + band);
    }
    glColor3d(1, 0, 0);
    glBegin(GL_LINES);
    for (int i = 0; i + 1 < m_profile->GetSize(); ++i) {
        glVertex2d((*m_profile)[i].x, (*m_profile)[i].y);
        glVertex2d((*m_profile)[i + 1].x, (*m_profile)[i + 1].y);
    }
    glColor3d(1, 1, 0);
    for (double x : {-g_ToolHalfWidth, g_ToolHalfWidth}) {
        glVertex2d(x, -100);
        glVertex2d(x, 100);
    }
    glEnd();
    glFlush();
}

const platform::DialogTemplate& CToolBitDlg::Template()
{
    static const platform::DialogTemplate t{
        IDD,
        "ToolBit Wizard",
        {
            {IDC_PREVIEW, Ctl::Custom, ""},
            {IDC_STOCK, Ctl::NumberEdit, "Round stock Diameter"},
            {IDC_RELIEF, Ctl::ComboBox, "Relief Angle", "", 0, CBS_DROPDOWNLIST},
            {IDC_MILL, Ctl::NumberEdit, "Mill Diameter"},
            {IDC_COLLAR, Ctl::NumberEdit, "Collar Ratio"},
            {IDC_STEPOVER, Ctl::NumberEdit, "StepOver Ratio"},
            {IDC_THICKNESS_PERCENT, Ctl::NumberEdit, "Thickness %"},
            {IDC_END_THICKNESS, Ctl::NumberEdit, "End Tool Thickness"},
            {IDC_ROUGH, Ctl::NumberEdit, "Depth Per Pass ( rough)"},
            {IDC_FINISH, Ctl::NumberEdit, "Depth Per Pass (finish)"},
            {IDC_AXIS_X, Ctl::Radio, "X", "Rotary axis parallel on axis", 0, WS_GROUP},
            {IDC_AXIS_Y, Ctl::Radio, "Y", "Rotary axis parallel on axis"},
            {IDC_NEGATIVE, Ctl::Check, "  Faces negative direction"},
            {IDC_SAFE_Z, Ctl::NumberEdit, "Safe Z"},
            {IDC_FEED, Ctl::NumberEdit, "Feedrate"},
            {IDC_PLUNGE, Ctl::NumberEdit, "PlungeRate"},
            {IDC_SPINDLE, Ctl::NumberEdit, "Spindle Speed"},
            {IDC_TOOL, Ctl::NumberEdit, "Tool Number"},
            {IDC_OPEN, Ctl::Check, "Open in notepad"},
            {IDC_RECALC, Ctl::Button, "Recalc"},
            {IDOK, Ctl::Button, "Create GCode", "", 0, BS_DEFPUSHBUTTON},
            {IDCANCEL, Ctl::Button, "Cancel"},
        }};
    return t;
}

namespace {
const platform::TemplateRegistration kRegistration(CToolBitDlg::Template());
}  // namespace

BEGIN_MESSAGE_MAP(CToolBitDlg, CDialog)
ON_BN_CLICKED(CToolBitDlg::IDC_RECALC, &CToolBitDlg::OnRecalc)
ON_EN_CHANGE(CToolBitDlg::IDC_STOCK, &CToolBitDlg::OnStockChanged)
END_MESSAGE_MAP()

CToolBitDlg::CToolBitDlg(CWnd* pParent)
    : CDialog(Template(), pParent), m_display(std::make_unique<ToolDisplay>())
{
    // Both are members of this dialog, and m_display is declared after m_profile, so it is
    // destroyed first and the pointer does not outlive the array.
    m_display->m_profile = &m_profile;
}

CToolBitDlg::~CToolBitDlg() = default;

void CToolBitDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    tessarina::ToolBitValues& v = m_values;
    DDX_Text(pDX, IDC_STOCK, v.stockDiameter);
    DDX_CBIndex(pDX, IDC_RELIEF, v.reliefIndex);
    DDX_Text(pDX, IDC_MILL, v.millDiameter);
    DDX_Text(pDX, IDC_COLLAR, v.collarRatio);
    DDX_Text(pDX, IDC_STEPOVER, v.stepoverRatio);
    DDX_Text(pDX, IDC_THICKNESS_PERCENT, v.thicknessPercent);
    DDX_Text(pDX, IDC_END_THICKNESS, v.endToolThickness);
    DDX_Text(pDX, IDC_ROUGH, v.roughDepth);
    DDX_Text(pDX, IDC_FINISH, v.finishDepth);
    // WS_GROUP in the template starts the group at X, so axis is 0 for X and 1 for Y, the value
    // ToolBitProgram tests for.
    DDX_Radio(pDX, IDC_AXIS_X, v.axis);
    DDX_Check(pDX, IDC_NEGATIVE, v.negative);
    DDX_Text(pDX, IDC_SAFE_Z, v.safeZ);
    DDX_Text(pDX, IDC_FEED, v.feed);
    DDX_Text(pDX, IDC_PLUNGE, v.plungeFeed);
    DDX_Text(pDX, IDC_SPINDLE, v.spindleSpeed);
    DDX_Text(pDX, IDC_TOOL, v.toolNumber);
    DDX_Check(pDX, IDC_OPEN, v.openAfter);
}

BOOL CToolBitDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The command passes the outline only parts from the involute designer
    // fill; any other part brings none.
    if (m_profile.IsEmpty()) {
        AfxMessageBox("This part has no tooth profile for a tool bit.");
        EndDialog(IDCANCEL);
        return TRUE;
    }
    tessarina::ToolBitValues& v = m_values;
    // The unit is taken once, here; the defaults below and the program's G20 or G21 follow it.
    v.metric = tessarina::g_metric;
    v.millDiameter = v.metric ? 3 : 0.25;
    v.collarRatio = 1.5;
    v.roughDepth = v.metric ? 1 : 0.2;
    v.safeZ = v.metric ? 1 : 0.5;
    v.feed = v.metric ? 500 : 60;
    v.plungeFeed = v.metric ? 200 : 10;
    if (auto* relief = static_cast<CComboBox*>(GetDlgItem(IDC_RELIEF))) {
        for (const char* a : {"9", "8", "7", "6", "5"}) relief->AddString(a);
        relief->SetCurSel(0);
    }
    v.reliefIndex = 0;
    // The order matters: the bounds need the centred outline, m_barSize needs the bounds, and the
    // stock diameter starts out at the bar's width.
    tessarina::CentreProfile(m_profile);
    m_display->ComputeBounds();
    m_barSize = m_display->m_maxX - m_display->m_minX;
    v.stockDiameter = m_barSize;
    m_display->Create(*this, IDC_PREVIEW);
    // The controls must hold the defaults before OnRecalc, which begins by reading the controls
    // back into m_values.
    UpdateData(FALSE);
    OnRecalc();
    return TRUE;
}

void CToolBitDlg::OnRecalc()
{
    if (!UpdateData(TRUE)) return;
    tessarina::ToolBitValues& v = m_values;
    // A stock up to 0.1 below the bar's width passes: with a bar of 10, 9.95 is kept, while 9.8 is
    // put back to 10.
    if (v.stockDiameter - m_barSize < -0.1) {
        v.stockDiameter = m_barSize;
        AfxMessageBox("Stock Diameter too small for tool.");
    } else {
        // The percentage decides: a bar of 10 at 50 % gives 5, and a thickness typed by hand is
        // replaced.
        v.endToolThickness = m_barSize * v.thicknessPercent / 100;
        if (v.millDiameter < 0.01) {
            v.millDiameter = 0.01;
            AfxMessageBox("Tool Diameter ridiculously small.");
        } else {
            const double t = v.endToolThickness;
            // This equals t / sqrt(2): a thickness of 4 gives 2.828, which the preview draws on
            // both sides of the middle.
            g_ToolHalfWidth = std::sqrt(2 * t * t) * 0.5;
            m_display->Repaint();
        }
    }
    UpdateData(FALSE);
}

void CToolBitDlg::OnStockChanged()
{
    CString text;
    GetDlgItemText(IDC_STOCK, text);
    char* end = nullptr;
    const double value = std::strtod(text.GetString(), &end);
    // strtod leaves end at the start of the text when it finds no number. An empty or non-positive
    // entry changes nothing, and the negated test refuses NaN as well.
    if (end == text.GetString() || !(value > 0)) return;
    m_values.stockDiameter = value;
    m_values.endToolThickness = m_barSize * m_values.thicknessPercent / 100;
    CString shown;
    shown.Format("%.4f", m_values.endToolThickness);
    SetDlgItemText(IDC_END_THICKNESS, shown);
}

void CToolBitDlg::OnOK()
{
    // Where the controls can be read, this brings the typed values and the derived thickness into
    // m_values, which the check and the program use.
    OnRecalc();
    // Values that cannot make a tool are refused before any file is asked for.
    const CString problem = tessarina::CheckToolBit(m_values, m_profile);
    if (!problem.IsEmpty()) {
        AfxMessageBox(problem);
        return;
    }
    platform::FileChoice choice;
    choice.open = false;
    choice.initialName = "toolbit.tap";
    choice.defaultExt = "tap";
    choice.filter = "(*.tap)|*.tap|All Files (*.*)|*.*|(*.nc)|*.nc|(*.ncc)|*.ncc|(*.txt)|*.txt||";
    choice.overwritePrompt = true;
    if (!platform::Prompts().ChooseFile(choice)) return;
    m_fileName = choice.path;
    const std::string program =
        tessarina::ToolBitProgram(m_values, m_profile, m_clock ? m_clock : std::time(nullptr));
    // Text mode: every line ends in CR LF.
    std::string text;
    text.reserve(program.size() + program.size() / 16);
    for (char c : program) {
        if (c == '\n') text += '\r';
        text += c;
    }
    // A failed write leaves the dialog open with its values, so another file can be chosen.
    if (!platform::WriteWholeFileAtomic(m_fileName.GetString(), text)) {
        AfxMessageBox("Failed to create file.");
        return;
    }
    if (m_values.openAfter) platform::ShellOpenDocument(m_fileName);
    EndDialog(IDOK);
}

namespace tessarina {
void InstallToolBitWizard()
{
    Dialogs().toolBit = [](const std::vector<GLPoint>& outline) {
        CToolBitDlg dlg;
        // The dialog needs its own copy, since CentreProfile moves the points while the caller's
        // outline is const.
        for (const GLPoint& p : outline) dlg.m_profile.Add(p);
        dlg.DoModal();
    };
}
}  // namespace tessarina
