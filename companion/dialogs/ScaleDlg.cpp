/*
 * Keeps the size fields, the lock, the anchor and the centre in step while the user types. A
 * change handler goes through Typed, which stores one number and calls UpdateScale; that derives
 * the other sizes and the centre from m_bounds and writes them to the controls. The caller must
 * set m_bounds before the dialog opens, as the derived values start from it. No geometry is moved
 * here: after OK the results are in the members.
 */
#include "companion/dialogs/ScaleDlg.h"

#include <cmath>

#include "companion/dialogs/DialogExchange.h"
#include "companion/kernel/GLPoint.h"
#include "platform/core/ProfileSettings.h"
#include "platform/core/Prompt.h"

using platform::Ctl;

namespace {
enum { kPct1 = 3931, kPct2, kNote, kCentreLabel };
// One flag for the dialog's handlers: the recomputation's own rewriting of
// the other fields must not start further recomputations.
bool g_ScaleUpdating = false;
}  // namespace

// List order matters for the radios: WS_GROUP on the first starts the group, and a button's
// position in it is its m_nAnchor value. The WS_GROUP on the X field ends the group.
const platform::DialogTemplate& CScaleDlg::Template()
{
    static const platform::DialogTemplate t{
        IDD,
        "Scale Selected Contours",
        {
            {IDC_WIDTH_PCT, Ctl::NumberEdit, "Width"},
            {kPct1, Ctl::Static, "%", "", IDC_WIDTH_PCT},
            {IDC_WIDTH, Ctl::NumberEdit, ""},
            {IDC_WIDTH_UNITS, Ctl::Static, "units", "", IDC_WIDTH},
            {IDC_HEIGHT_PCT, Ctl::NumberEdit, "Height"},
            {kPct2, Ctl::Static, "%", "", IDC_HEIGHT_PCT},
            {IDC_HEIGHT, Ctl::NumberEdit, ""},
            {IDC_HEIGHT_UNITS, Ctl::Static, "units", "", IDC_HEIGHT},
            {IDC_ASPECT, Ctl::Check, "Aspect Lock"},
            {IDC_TOP_LEFT, Ctl::Radio, "", "Origin", 0, WS_GROUP},
            {IDC_TOP_RIGHT, Ctl::Radio, "", "Origin"},
            {IDC_BOTTOM_RIGHT, Ctl::Radio, "", "Origin"},
            {IDC_BOTTOM_LEFT, Ctl::Radio, "", "Origin"},
            {IDC_CENTRE, Ctl::Radio, "", "Origin"},
            {IDC_CENTRE_X, Ctl::NumberEdit, "Center:  X", "", 0, WS_GROUP},
            {IDC_CENTRE_Y, Ctl::NumberEdit, "Y"},
            {kNote, Ctl::Static,
             "Center can be set with Center Dot in selected\nitems mask on the screen prior to "
             "this call."},
            {IDOK, Ctl::Button, "OK", "", 0, BS_DEFPUSHBUTTON},
            {IDCANCEL, Ctl::Button, "Cancel"},
        }};
    return t;
}

namespace {
const platform::TemplateRegistration kRegistration(CScaleDlg::Template());
}  // namespace

// The ranges go by id, not by order in the template. The size fields span 1008 to 1025, which
// leaves out the centre fields. The anchor range ends at IDC_BOTTOM_LEFT, 1568, and still takes in
// IDC_CENTRE, 1567.
BEGIN_MESSAGE_MAP(CScaleDlg, CDialog)
ON_EN_CHANGE(CScaleDlg::IDC_WIDTH_PCT, &CScaleDlg::OnWidthPctChange)
ON_EN_CHANGE(CScaleDlg::IDC_HEIGHT_PCT, &CScaleDlg::OnHeightPctChange)
ON_EN_CHANGE(CScaleDlg::IDC_WIDTH, &CScaleDlg::OnWidthChange)
ON_EN_CHANGE(CScaleDlg::IDC_HEIGHT, &CScaleDlg::OnHeightChange)
ON_CONTROL_RANGE(EN_SETFOCUS, CScaleDlg::IDC_WIDTH_PCT, CScaleDlg::IDC_HEIGHT,
                 &CScaleDlg::OnSizeFieldFocus)
ON_CONTROL_RANGE(BN_CLICKED, CScaleDlg::IDC_TOP_LEFT, CScaleDlg::IDC_BOTTOM_LEFT,
                 &CScaleDlg::OnAnchor)
ON_BN_CLICKED(CScaleDlg::IDC_ASPECT, &CScaleDlg::OnAspectLock)
END_MESSAGE_MAP()

CScaleDlg::CScaleDlg() : CDialog(Template()) {}

// UpdateScale writes the centre to the edits only, so m_dCenterX and m_dCenterY get its result
// when this runs in the reading direction.
void CScaleDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_TOP_LEFT, m_nAnchor);
    const char* unit = zarn::UnitFormat();
    DDX_FormattedDouble(pDX, IDC_WIDTH_PCT, m_dWidthPct, "%.2f");
    DDX_FormattedDouble(pDX, IDC_WIDTH, m_dWidth, unit);
    DDX_FormattedDouble(pDX, IDC_HEIGHT_PCT, m_dHeightPct, "%.2f");
    DDX_FormattedDouble(pDX, IDC_HEIGHT, m_dHeight, unit);
    DDX_FormattedDouble(pDX, IDC_CENTRE_X, m_dCenterX, unit);
    DDX_FormattedDouble(pDX, IDC_CENTRE_Y, m_dCenterY, unit);
    DDX_Check(pDX, IDC_ASPECT, m_bAspectLock);
    DDX_Control(pDX, IDC_WIDTH_PCT, m_editWidthPct);
    DDX_Control(pDX, IDC_HEIGHT_PCT, m_editHeightPct);
    DDX_Control(pDX, IDC_WIDTH, m_editWidth);
    DDX_Control(pDX, IDC_HEIGHT, m_editHeight);
    DDX_Control(pDX, IDC_WIDTH_UNITS, m_widthUnits);
    DDX_Control(pDX, IDC_HEIGHT_UNITS, m_heightUnits);
    DDX_Control(pDX, IDC_CENTRE_X, m_editCenterX);
    DDX_Control(pDX, IDC_CENTRE_Y, m_editCenterY);
}

BOOL CScaleDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const USHORT places = static_cast<USHORT>(zarn::UnitDecimals());
    m_editWidthPct.m_nDecimalPlaces = m_editHeightPct.m_nDecimalPlaces = 2;
    for (CNumericEdit* e : {&m_editWidth, &m_editHeight, &m_editCenterX, &m_editCenterY})
        e->m_nDecimalPlaces = places;
    for (CNumericEdit* e : {&m_editWidthPct, &m_editHeightPct, &m_editWidth, &m_editHeight})
        e->m_bAllowNegative = FALSE;
    m_editCenterX.m_bAllowNegative = m_editCenterY.m_bAllowNegative = TRUE;
    const GLPoint c = m_bounds.Center();
    m_dCenterX = c.x;
    m_dCenterY = c.y;
    m_dWidthPct = m_dHeightPct = 100.0;
    m_bAspectLock = g_ProfileSettings.GetInt("ScaleAspect", 1);
    m_dWidth = m_bounds.Width();
    m_dHeight = m_bounds.Height();
    const char* units = g_bPlumoMetric ? "mm's" : "in";
    SetDlgItemText(IDC_WIDTH_UNITS, units);
    SetDlgItemText(IDC_HEIGHT_UNITS, units);
    m_nAnchor = g_ProfileSettings.GetInt("ScaleAnchor", 4);
    // Only the length field of a flat side is disabled. Its percentage can still be typed, and
    // UpdateScale and OnOK put the value back to 100.
    if (FlatWidth()) GetDlgItem(IDC_WIDTH)->EnableWindow(FALSE);
    if (FlatHeight()) GetDlgItem(IDC_HEIGHT)->EnableWindow(FALSE);
    UpdateData(FALSE);
    g_ScaleUpdating = true;
    UpdateScale(1);
    g_ScaleUpdating = false;
    return TRUE;
}

// Callers set g_ScaleUpdating first, because the SetDlgItemText calls raise change notices that
// lead back into Typed. Sizes are measured against m_bounds, not the previous result, so repeated
// edits do not build up.
void CScaleDlg::UpdateScale(int kind)
{
    const double w0 = m_bounds.Width(), h0 = m_bounds.Height();
    const bool lock = m_bAspectLock != 0;
    // A typed length becomes a percentage first: 50 for a side of 40 gives 125. The flat test
    // avoids dividing by zero.
    if (kind == 3 && !FlatWidth()) m_dWidthPct = m_dWidth / w0 * 100.0;
    if (kind == 4 && !FlatHeight()) m_dHeightPct = m_dHeight / h0 * 100.0;
    // The typed side leads. With the lock its percentage goes to the other side too, so 125 % on a
    // 40 by 20 selection gives 50 by 25.
    if (kind == 1 || kind == 3) {
        m_dWidth = w0 * m_dWidthPct / 100.0;
        if (lock) {
            m_dHeightPct = m_dWidthPct;
            m_dHeight = h0 * m_dHeightPct / 100.0;
        }
    } else {
        m_dHeight = h0 * m_dHeightPct / 100.0;
        if (lock) {
            m_dWidthPct = m_dHeightPct;
            m_dWidth = w0 * m_dWidthPct / 100.0;
        }
    }
    // This must follow the lock step: 50 % typed for a flat width still halves the height, and
    // only then does the width return to 100.
    if (FlatWidth()) m_dWidthPct = 100.0;
    if (FlatHeight()) m_dHeightPct = 100.0;
    const char* unit = zarn::UnitFormat();
    // The field being typed in is left alone.
    if (kind != 1) SetDlgItemText(IDC_WIDTH_PCT, zarn::FormatNumber("%.2f", m_dWidthPct));
    if (kind != 2) SetDlgItemText(IDC_HEIGHT_PCT, zarn::FormatNumber("%.2f", m_dHeightPct));
    if (kind != 3) SetDlgItemText(IDC_WIDTH, zarn::FormatNumber(unit, m_dWidth));
    if (kind != 4) SetDlgItemText(IDC_HEIGHT, zarn::FormatNumber(unit, m_dHeight));

    // Each value is the centre of the scaled box when that edge stays put: the edge, plus or minus
    // half the new size, hence the 200. For a box from x = 0 to 40 at 50 %, left gives 0 + 10 = 10
    // and right gives 40 - 10 = 30. The top edge is the one with the larger y.
    const GLPoint c = m_bounds.Center();
    const double pw = m_dWidthPct, ph = m_dHeightPct;
    const double left = (c.x - w0 / 2) + w0 * pw / 200, right = (c.x + w0 / 2) - w0 * pw / 200;
    const double top = (c.y + h0 / 2) - h0 * ph / 200, bottom = (c.y - h0 / 2) + h0 * ph / 200;
    double x = c.x, y = c.y;
    switch (m_nAnchor) {
        case 0:
            x = left, y = top;
            break;
        case 1:
            x = right, y = top;
            break;
        case 2:
            x = right, y = bottom;
            break;
        case 3:
            x = left, y = bottom;
            break;
        // Centre, and any number outside 0 to 3, keeps the selection's own centre.
        default:
            break;
    }
    SetDlgItemText(IDC_CENTRE_X, zarn::FormatNumber(unit, x));
    SetDlgItemText(IDC_CENTRE_Y, zarn::FormatNumber(unit, y));
}

// Reads just the field that changed. A full exchange would also replace the other members with
// their rounded text.
void CScaleDlg::Typed(int id, double& member, int kind)
{
    if (g_ScaleUpdating) return;
    CString text;
    GetDlgItemText(id, text);
    if (CNumericEdit* e = EditOf(static_cast<UINT>(id))) text = e->DecimalText(text);
    member = zarn::ReadNumber(text);
    g_ScaleUpdating = true;
    UpdateScale(kind);
    g_ScaleUpdating = false;
}

void CScaleDlg::OnWidthPctChange()
{
    Typed(IDC_WIDTH_PCT, m_dWidthPct, 1);
}

void CScaleDlg::OnHeightPctChange()
{
    Typed(IDC_HEIGHT_PCT, m_dHeightPct, 2);
}

void CScaleDlg::OnWidthChange()
{
    Typed(IDC_WIDTH, m_dWidth, 3);
}

void CScaleDlg::OnHeightChange()
{
    Typed(IDC_HEIGHT, m_dHeight, 4);
}

// Null for ids other than the four size fields; both callers test for it.
CNumericEdit* CScaleDlg::EditOf(UINT id)
{
    switch (id) {
        case IDC_WIDTH_PCT:
            return &m_editWidthPct;
        case IDC_HEIGHT_PCT:
            return &m_editHeightPct;
        case IDC_WIDTH:
            return &m_editWidth;
        case IDC_HEIGHT:
            return &m_editHeight;
        default:
            return nullptr;
    }
}

void CScaleDlg::OnSizeFieldFocus(UINT id)
{
    // A click into a size field selects it all, so typing replaces it.
    if (CNumericEdit* e = EditOf(id)) e->SetSel(0, -1);
}

void CScaleDlg::OnAnchor(UINT /*id*/)
{
    // Brings the newly chosen radio into m_nAnchor before the centre is worked out from it.
    UpdateData(TRUE);
    g_ScaleUpdating = true;
    UpdateScale(1);
    g_ScaleUpdating = false;
}

void CScaleDlg::OnAspectLock()
{
    // The lock is flipped in the member and then shown, not read from the check box. Turning it on
    // gives the height the width's percentage; turning it off leaves the height as it is.
    m_bAspectLock = m_bAspectLock ? 0 : 1;
    if (m_bAspectLock) m_dHeightPct = m_dWidthPct;
    g_ScaleUpdating = true;
    UpdateData(FALSE);
    UpdateScale(1);  // after the exchange, so the new centre stays shown
    g_ScaleUpdating = false;
}

void CScaleDlg::OnOK()
{
    if (!UpdateData(TRUE)) return;
    if (FlatWidth()) m_dWidthPct = 100.0;
    if (FlatHeight()) m_dHeightPct = 100.0;
    // Scaling by nothing collapses the selection; a size must be positive.
    const struct {
        int id;
        double value;
        bool flat;
    } sizes[] = {{IDC_WIDTH_PCT, m_dWidthPct, false},
                 {IDC_HEIGHT_PCT, m_dHeightPct, false},
                 {IDC_WIDTH, m_dWidth, FlatWidth()},
                 {IDC_HEIGHT, m_dHeight, FlatHeight()}};
    // Zero, negative, infinite and NaN entries fail, and the first one gets the focus while the
    // dialog stays open. A flat side's length is skipped because its 0 is expected.
    for (const auto& s : sizes) {
        if (s.flat || (s.value > 0.0 && std::isfinite(s.value))) continue;
        AfxMessageBox("Enter a positive number.", MB_ICONEXCLAMATION);
        platform::MoveFocus(this, s.id);
        return;
    }
    // Stored only after the sizes pass, so a rejected or cancelled entry leaves the remembered
    // lock and anchor alone.
    g_ProfileSettings.SetInt("ScaleAspect", m_bAspectLock);
    g_ProfileSettings.SetInt("ScaleAnchor", m_nAnchor);
    EndDialog(IDOK);
}
