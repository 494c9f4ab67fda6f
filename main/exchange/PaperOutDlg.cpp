/*
 * Lists the selected objects, previews one of them on the sheets it would cover, and hands them to
 * the print engine. FillSelectedObjects fills m_Rows, a row picks m_pCurrent, and DrawModuleScene
 * lays out and draws that object on each frame. Printing goes by the rows instead of m_pCurrent,
 * because the preview leaves shafts out and printing does not. A printer has to be acquired before
 * OnPrint sends anything.
 */
#include "main/exchange/PaperOutDlg.h"

#include <GL/gl.h>

#include <cmath>

#include "main/exchange/ListedObjects.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/ModuleHost.h"
#include "main/view/CrashFilter.h"
#include "platform/ui/DataExchange.h"

namespace tessarin {

const platform::DialogTemplate& PaperOutTemplate()
{
    using platform::Ctl;
    // Built on the first call and kept for the program's life, so the reference returned stays
    // valid and the static registration below can use it during start-up.
    static const platform::DialogTemplate t{
        324,
        "Print Module",
        {
            {1050, Ctl::ListBox, "", "Objects to Print"},
            {1052, Ctl::Check, "Print ALL Objects", "Objects to Print"},
            {1047, Ctl::Button, "Aquire Printer", "Print"},
            {1049, Ctl::Check, "Printer Aquired", "Print", 0, WS_DISABLED},
            {1051, Ctl::Button, "Print Object(s)", "Print"},
        }};
    return t;
}

namespace {
const platform::TemplateRegistration kRegistration(PaperOutTemplate(), platform::TemplateUse::Page);

constexpr int kShaftType = 4;
// A full turn divided by 300, so each preview circle is drawn with 300 points.
constexpr double kCircleStep = 0.020943951025333335;
constexpr double kTwoPi = 6.2831853076;
}  // namespace

}  // namespace tessarin

BEGIN_MESSAGE_MAP(CPaperOutDlg, CPaneDialog)
ON_BN_CLICKED(1047, &CPaperOutDlg::OnAcquire)
ON_BN_CLICKED(1051, &CPaperOutDlg::OnPrint)
ON_LBN_SELCHANGE(1050, &CPaperOutDlg::OnSelChange)
ON_COMMAND(1026, &CPaperOutDlg::RefillList)
ON_UPDATE_COMMAND_UI(1047, &CPaperOutDlg::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1051, &CPaperOutDlg::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1049, &CPaperOutDlg::OnUpdateIndicator)
END_MESSAGE_MAP()

CPaperOutDlg::CPaperOutDlg()
{
    platform::RegisterTemplate(tessarin::PaperOutTemplate(), platform::TemplateUse::Page);
}

void CPaperOutDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, 1050, m_List);
    DDX_Control(pDX, 1052, m_PrintAll);
}

void CPaperOutDlg::OnUpdateIndicator(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_Engine.HasPrinter() ? 1 : 0);
}

// The list and the sheet box start from neutral values, a cube of 100 units a side, until the
// first preview replaces the box with the real sheets. RefillList comes last because it fills the
// list that was just emptied.
void CPaperOutDlg::InitModule()
{
    if (!m_Engine.HasPrinter()) ShowViewMessage("Press Aquire Printer to init Print module!", 0);
    UpdateData(FALSE);
    m_List.ResetContent();
    m_PrintAll.SetCheck(0);
    m_ExtentMin = GLPoint(-50.0, -50.0, -50.0, 0.0);
    m_ExtentMax = GLPoint(50.0, 50.0, 50.0, 0.0);
    // Before a printer is chosen the sheets are the last printer's.
    if (!m_Engine.HasPrinter()) m_Engine.ReadSettings();
    tessarin::Host().SetModuleBox(m_ExtentMin, m_ExtentMax);
    RefillList();
}

void CPaperOutDlg::ChooseShown(C3DObject* obj)
{
    // For a shaft m_pCurrent stays null, which makes DrawModuleScene return early and leaves the
    // preview blank.
    m_pCurrent = obj && obj->m_Type != tessarin::kShaftType ? obj : nullptr;
}

void CPaperOutDlg::RefillList()
{
    const int n = tessarin::FillSelectedObjects(m_List, m_Rows);
    // The old pointer is dropped before a new one is chosen. It is not owned and may name an
    // object that is no longer selected, and with an empty list nothing else would clear it.
    m_pCurrent = nullptr;
    if (n > 0) ChooseShown(tessarin::RowObject(m_Rows, 0));
    UpdateData(FALSE);
}

void CPaperOutDlg::OnSelChange()
{
    UpdateData(TRUE);
    ChooseShown(tessarin::RowObject(m_Rows, m_List.GetCurSel()));
    tessarin::Host().Redraw();
}

void CPaperOutDlg::OnAcquire()
{
    ShowViewMessage(m_Engine.AcquirePrinter() ? "Printer Handle Acquired. Ready to Print."
                                              : "Printer aquisition failed.",
                    0);
    UpdateData(TRUE);
    // The indicator is set from the engine's state, not from the click, so a failed attempt leaves
    // it showing whether a printer is held.
    CheckDlgButton(1049, m_Engine.HasPrinter() ? 1 : 0);
    tessarin::Host().Redraw();
}

void CPaperOutDlg::OnPrint()
{
    UpdateData(TRUE);
    if (!m_Engine.HasPrinter()) {
        ShowViewMessage(" Please Aquire Printer before printing.", 0);
        return;
    }
    // A null m_pCurrent alone is no reason to stop: a chosen shaft has none, yet it has a row and
    // can be printed.
    if (!m_pCurrent && m_Rows.IsEmpty()) {
        ShowViewMessage("No Item Selected.", 0);
        return;
    }
    if (m_PrintAll.GetCheck() == 1) {
        // Batch printing runs over every listed row, whichever one is highlighted.
        for (int row = 0; row < m_Rows.GetSize(); ++row)
            m_Engine.PrintObject(tessarin::RowObject(m_Rows, row));
        ShowViewMessage("Batch Print Job Submitted.", 0);
        return;
    }
    // The chosen row prints even when it is a shaft the preview leaves out.
    m_Engine.PrintObject(tessarin::RowObject(m_Rows, m_List.GetCurSel()));
    ShowViewMessage("Print Job Submitted.", 0);
}

void CPaperOutDlg::OnSetFocus(CWnd* pOldWnd)
{
    CPaneDialog::OnSetFocus(pOldWnd);
    // The sheets lie flat in the view: it does not turn while printing is set up.
    tessarin::OutputModuleFocus(false);
    tessarin::Host().ClearInfoDisplay();
    ShowViewMessage("Select Object(s) for display", 0);
}

void CPaperOutDlg::OnKillFocus(CWnd* pNewWnd)
{
    CPaneDialog::OnKillFocus(pNewWnd);
    // Undoes the rotation lock that OnSetFocus put on the view, so that other modules can turn it
    // again.
    tessarin::Host().SetRotationAllowed(true);
}

void CPaperOutDlg::DrawModuleScene()
{
    g_TraceCode = 912;
    if (!m_pCurrent) return;
    tessarin::ModuleHost& host = tessarin::Host();
    host.ClearInfoDisplay();
    host.SetInfoObjects(m_pCurrent, nullptr);
    const tessarin::SheetLayout s = m_Engine.Layout(*m_pCurrent);
    // The printable area in dots becomes a size in drawing units: 2400 dots at 300 per unit make a
    // sheet 8 wide. Two such sheets across give halfW = 8, and the whole layout is centred on the
    // origin.
    const double w = s.printableX / s.dotsPerUnitX, h = s.printableY / s.dotsPerUnitY;
    const double halfW = s.across * w / 2.0, halfH = s.down * h / 2.0;
    m_ExtentMin = GLPoint(-halfW, -halfH, 0.0, 0.0);
    m_ExtentMax = GLPoint(halfW, halfH, 0.0, 0.0);
    // The layout is worked out on each frame, so the view's box follows a change of object or
    // printer.
    host.SetModuleBox(m_ExtentMin, m_ExtentMax);

    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glColor3d(0.0, 0.0, 0.0);
    glLineWidth(3.0f);
    for (int i = 0; i < s.across; ++i)
        for (int j = 0; j < s.down; ++j) {
            // Sheet (i, j) is counted from the lower left corner: with w = 8 and halfW = 8, sheet
            // 0 starts at x = -8 and sheet 1 at x = 0.
            const double x0 = -halfW + i * w, y0 = -halfH + j * h;
            glBegin(GL_LINE_LOOP);
            glVertex3d(x0, y0, 0.0);
            glVertex3d(x0 + w, y0, 0.0);
            glVertex3d(x0 + w, y0 + h, 0.0);
            glVertex3d(x0, y0 + h, 0.0);
            glEnd();
        }
    // An object spread over several sheets gets concentric circles around the common centre that
    // run across the sheet edges. A single sheet has no seams and gets none.
    if (s.across > 1 || s.down > 1) {
        glLineWidth(0.5f);
        const double step = g_bMetric ? 10.0 : 0.25;
        // The radius starts at half the layout's height and shrinks by 10 in metric or 0.25
        // otherwise: halfH = 1 gives circles of 1, 0.75, 0.5 and 0.25.
        for (double R = halfH; R > 0.0; R -= step) {
            glBegin(GL_LINE_STRIP);
            for (double a = 0.0; a < tessarin::kTwoPi; a += tessarin::kCircleStep) {
                const double x = R * std::cos(a), y = R * std::sin(a);
                // Circle points on or beyond the outer sheet edges are dropped, which matters when
                // the layout is narrower than it is high.
                if (std::fabs(x) < halfW && std::fabs(y) < halfH) glVertex3d(x, y, 0.0);
            }
            glEnd();
        }
    }
    glLineWidth(2.0f);
    // The sheets are centred on the origin, so the object is moved there for the drawing. The
    // callback runs before DrawAtOrigin returns, while m_pCurrent is still the object being moved.
    tessarin::DrawAtOrigin(*m_pCurrent, [this] {
        glPushMatrix();
        m_pCurrent->DrawOutline();
        glPopMatrix();
    });
    glLineWidth(1.0f);
    glPopAttrib();
}
