/*
 * Runs the export pane: it lists the selected objects, previews the current one and hands it to
 * CDxfOutput for writing. FillList keeps the list box and m_Rows in step and sets m_pCurrent,
 * which selection, drawing and export then share. UpdateData(TRUE) brings the radio buttons into
 * m_Scope and m_Mode before an export reads them, while the two check boxes are asked directly.
 * The export copies these choices into the writer first, since the writer works from its own
 * flags.
 */
#include "main/exchange/DXFModule.h"

#include <GL/gl.h>

#include <cmath>

#include "main/exchange/ExportFields.h"
#include "main/exchange/ListedObjects.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/ModuleHost.h"
#include "main/view/CrashFilter.h"
#include "platform/ui/DataExchange.h"

namespace f = tessarin::exportfields;

namespace tessarin {

const platform::DialogTemplate& DxfModuleTemplate()
{
    using platform::Ctl;
    static const platform::DialogTemplate t{
        332,
        "Dxf 2d Export Module",
        {
            {1094, Ctl::ListBox, "", "Objects to Export"},
            {1096, Ctl::Radio, "Output currently displayed.", "Combination Logic", 0, WS_GROUP},
            {1099, Ctl::Radio, "Output all individually", "Combination Logic"},
            {1097, Ctl::Radio, "2D DXF", "Type Control", 0, WS_GROUP},
            {1056, Ctl::Radio, "3D Dxf (3d contours)", "Type Control"},
            {1083, Ctl::Check, "Crosshair on shaft", "Extras", 0, WS_GROUP},
            {1091, Ctl::Check, "Pitch Circle", "Extras"},
            {1095, Ctl::Button, "Export DXF(s)"},
            {1173, Ctl::Button, "Shafting DXF"},
            {1190, Ctl::Button, "Summary Report"},
        }};
    return t;
}

namespace {
// The template is a static inside a function, so it is built on the first call and ready here,
// whatever order the static objects of other files are set up in.
const platform::TemplateRegistration kRegistration(DxfModuleTemplate(),
                                                   platform::TemplateUse::Page);

constexpr double kTwoPi = 6.2831853076;
// A full turn in 200 steps: 6.2831853 / 0.0314159 = 200.
constexpr double kCircleStep = 0.031415926538;
constexpr double kQuarterTurn = 0.78539816345;
constexpr COLORREF kReportKind = 36608;
}  // namespace

}  // namespace tessarin

BEGIN_MESSAGE_MAP(CDXFModule, CPaneDialog)
ON_BN_CLICKED(1095, &CDXFModule::OnExport)
ON_BN_CLICKED(1173, &CDXFModule::OnShafting)
ON_BN_CLICKED(1190, &CDXFModule::OnSummary)
ON_BN_CLICKED(1097, &CDXFModule::On2DMode)
ON_BN_CLICKED(1056, &CDXFModule::On3DMode)
ON_BN_CLICKED(1083, &CDXFModule::OnOption)
ON_BN_CLICKED(1091, &CDXFModule::OnOption)
ON_LBN_SELCHANGE(1094, &CDXFModule::OnSelChange)
ON_COMMAND(1026, &CDXFModule::OnRefresh)
ON_UPDATE_COMMAND_UI(1095, &CDXFModule::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1173, &CDXFModule::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1190, &CDXFModule::OnUpdateButton)
END_MESSAGE_MAP()

CDXFModule::CDXFModule()
{
    platform::RegisterTemplate(tessarin::DxfModuleTemplate(), platform::TemplateUse::Page);
}

void CDXFModule::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, 1094, m_List);
    DDX_Control(pDX, 1083, m_CrosshairBox);
    DDX_Control(pDX, 1091, m_PitchCircleBox);
    // A radio value is the button's place in its group, counted from the WS_GROUP button: 1096
    // gives 0 and 1099 gives 1 for m_Scope, 1097 gives 0 and 1056 gives 1 for m_Mode. Reordering
    // the template would change what these numbers mean.
    DDX_Radio(pDX, 1096, m_Scope);
    DDX_Radio(pDX, 1097, m_Mode);
}

void CDXFModule::InitModule()
{
    UpdateData(FALSE);
    // Set after the first UpdateData(FALSE), so the flat mode reaches the radio buttons with the
    // later calls.
    m_Mode = 0;
    m_List.ResetContent();
    m_ExtentMin = GLPoint(-50.0, -50.0, -50.0, 0.0);
    m_ExtentMax = GLPoint(50.0, 50.0, 50.0, 0.0);
    tessarin::Host().SetModuleBox(m_ExtentMin, m_ExtentMax);
    FillList();
    UpdateData(FALSE);
    ShowViewMessage("Select Object(s) for display", 0);
}

void CDXFModule::FillList()
{
    tessarin::FillSelectedObjects(m_List, m_Rows);
    // The list shows row 0 chosen: the export takes what the list shows.
    m_pCurrent = tessarin::RowObject(m_Rows, 0);
    UpdateData(FALSE);
}

// Without a valid row the previous object stays current and the box is left alone, but the view is
// still redrawn.
void CDXFModule::OnSelChange()
{
    UpdateData(TRUE);
    // The row must be one of the table's: the list may be shorter than the database.
    if (C3DObject* obj = tessarin::RowObject(m_Rows, m_List.GetCurSel())) {
        m_pCurrent = obj;
        tessarin::SetBoxAtOrigin(*obj);
    }
    tessarin::Host().Redraw();
}

void CDXFModule::OnRefresh()
{
    FillList();
    // FillList does not set the view box; this call does, for the row the list has chosen.
    OnSelChange();
    tessarin::Host().Redraw();
}

void CDXFModule::ExportOne(C3DObject* obj)
{
    // Said only once the file is there: the writer has told of a failure itself.
    if (!m_Writer.WriteObjectDxf(obj)) return;
    CString text;
    text.Format("%s exported as DXF.", obj->m_Name.GetString());
    ShowViewMessage(text, 0);
    tessarin::ShowWrittenFile(
        CDxfOutput::ObjectFileName(tessarin::Host().ProjectFolder(), obj->m_Name));
}

void CDXFModule::OnExport()
{
    UpdateData(TRUE);
    if (!m_pCurrent || m_Rows.IsEmpty()) {
        ShowViewMessage("No Item Selected.", 0);
        return;
    }
    // A check box can also report 2 for an undecided state, which counts as off here. m_b2D is the
    // reverse of m_Mode: mode 0 sets it to 1.
    m_Writer.m_bCrosshair = m_CrosshairBox.GetCheck() == 1 ? 1 : 0;
    m_Writer.m_bPitchCircle = m_PitchCircleBox.GetCheck() == 1 ? 1 : 0;
    m_Writer.m_b2D = m_Mode == 0 ? 1 : 0;
    if (m_Scope == 0) {
        ExportOne(m_pCurrent);
        return;
    }
    // m_pCurrent moves along with the rows, so the preview ends on the last object handled. One
    // failed file does not stop the rest.
    for (int row = 0; row < m_Rows.GetSize(); ++row) {
        C3DObject* obj = tessarin::RowObject(m_Rows, row);
        if (!obj) continue;
        m_pCurrent = obj;
        ExportOne(obj);
    }
}

void CDXFModule::OnShafting()
{
    // Works on the whole database rather than on the listed rows, so it needs no selection.
    if (m_Writer.WriteShaftPositions()) ShowViewMessage("Positions file output complete.", 0);
    tessarin::Host().Redraw();
}

void CDXFModule::OnSummary()
{
    C3DDatabase* db = tessarin::Host().Database();
    if (!db || db->m_Objects.IsEmpty()) {
        ShowViewMessage("C'mon now, how can I summarise an empty project?", 0);
        return;
    }
    ShowViewMessage("Creating Summary Report.", tessarin::kReportKind);
    if (tessarin::Host().WriteSummaryReport())
        ShowViewMessage("Summary Report complete.", tessarin::kReportKind);
}

void CDXFModule::On2DMode()
{
    UpdateData(TRUE);
    ShowViewMessage("2d Mode initiated.", 0);
    tessarin::Host().Redraw();
}

void CDXFModule::On3DMode()
{
    UpdateData(TRUE);
    ShowViewMessage("3d Mode initiated.", 0);
    tessarin::Host().Redraw();
}

void CDXFModule::OnOption()
{
    UpdateData(TRUE);
    tessarin::Host().Redraw();
}

void CDXFModule::OnSetFocus(CWnd* pOldWnd)
{
    CPaneDialog::OnSetFocus(pOldWnd);
    tessarin::OutputModuleFocus(true);
}

void CDXFModule::OnKillFocus(CWnd* pNewWnd)
{
    CPaneDialog::OnKillFocus(pNewWnd);
    tessarin::Host().DefaultView();
}

void CDXFModule::DrawModuleScene()
{
    g_TraceCode = 914;
    tessarin::ModuleHost& host = tessarin::Host();
    // m_pCurrent is null when row 0 has no object, and there is nothing to preview then.
    if (host.FrameClosing() || !m_pCurrent) return;
    C3DObject& obj = *m_pCurrent;
    if (f::GearForm(obj) == f::kBevel) {
        // Where the file puts it, so the preview shows what will be written.
        CArray<GLPoint> section;
        tessarin::BevelSection(obj, section);
        glBegin(GL_LINE_STRIP);
        // Running one past the end with the modulo closes the strip: with 12 points, i goes from 0
        // to 12 and the last step returns to point 0.
        for (int i = 0; i <= section.GetSize(); ++i) {
            const GLPoint& p = section[i % section.GetSize()];
            glVertex3d(p.x, p.y, 0.0);
        }
        glEnd();
    }
    tessarin::SetBoxAtOrigin(obj);
    host.SetInfoObjects(&obj, nullptr);
    tessarin::DrawAtOrigin(obj, [&] {
        glPushMatrix();
        if (m_Mode == 0)
            obj.DrawOutline();
        else
            obj.Draw(false);
        glPopMatrix();
    });
    const double D = f::ShaftDiameter(obj);
    // The cross spans the shaft diameter: D = 20 draws from -10 to 10 on both axes.
    if (m_CrosshairBox.GetCheck() == 1) {
        glBegin(GL_LINES);
        glVertex3d(-D / 2.0, 0.0, 0.0);
        glVertex3d(D / 2.0, 0.0, 0.0);
        glVertex3d(0.0, -D / 2.0, 0.0);
        glVertex3d(0.0, D / 2.0, 0.0);
        glEnd();
    }
    if (m_PitchCircleBox.GetCheck() == 1) {
        const double r = f::PitchRadius(obj);
        glBegin(GL_LINE_STRIP);
        for (double a = 0.0; a < tessarin::kTwoPi; a += tessarin::kCircleStep)
            glVertex3d(r * std::cos(a), r * std::sin(a), 0.0);
        // Ends the strip exactly on its start point, as the summed steps need not land there.
        glVertex3d(r, 0.0, 0.0);
        glEnd();
    }
    const CArray<GLPoint>& tooth = f::ToothOutline(obj);
    if (tooth.GetSize() > 1) {
        // d is R times the root of 2, so its parts at 45 degrees are R again: for R = 10, d is
        // 14.14 and dx is 10. The tooth stands up and to the right of the gear, with dy raised by
        // two more addenda.
        const double R = f::OutsideRadius(obj), d = std::sqrt(2.0 * R * R);
        const double dx = d * std::cos(tessarin::kQuarterTurn);
        const double dy = d * std::sin(tessarin::kQuarterTurn) + 2.0 * f::Addendum(obj);
        glBegin(GL_LINES);
        // GL_LINES takes separate pairs, so inner points are sent twice and the outline stays
        // open: 4 points give 3 lines.
        for (int i = 0; i + 1 < tooth.GetSize(); ++i) {
            glVertex3d(tooth[i].x + dx, tooth[i].y + dy, 0.0);
            glVertex3d(tooth[i + 1].x + dx, tooth[i + 1].y + dy, 0.0);
        }
        glEnd();
    }
}
