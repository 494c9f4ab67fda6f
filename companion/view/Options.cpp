/*
 * The dialog's settings follow two routes. Five check boxes go through their click handlers to
 * Toggle, which changes the view's flag, the button and the stored key together. The rest are
 * loaded into members by OnInitDialog, shown by UpdateData(FALSE), read back by UpdateData(TRUE)
 * in OnOK and then written out. The view is reached through g_pPlumoView at each use and may be
 * absent: the click boxes then do nothing, while OnOK still stores its settings.
 */
#include "companion/view/Options.h"

#include "companion/view/PlumoView.h"
#include "platform/core/ProfileSettings.h"
#include "platform/ui/DataExchange.h"

using platform::Ctl;

namespace {
// Ids for the plain captions, numbered on from 3211 to 3214. They must stay clear of the IDC_ ids
// in the class, and no handler or exchange refers to them.
enum { kTolUnit = 3211, kTolHint, kAngleUnit, kArcTolUnit };
}  // namespace

// Builds the layout on the first call and returns that same object afterwards, so the registration
// below and the constructor share one template whichever asks first.
const platform::DialogTemplate& Options::Template()
{
    // Each row gives id, kind, text and group box. A unit caption also names the edit field it
    // belongs to, and the last value adds window styles.
    static const platform::DialogTemplate t{
        IDD,
        "Options",
        {
            {IDC_AUTO_BEZIER, Ctl::Check, "Auto Join Beziers", "Draw Operations"},
            {IDC_SNAP_INTERSECTIONS, Ctl::Check, "Snap to Intersections", "Draw Operations"},
            {IDC_LOCK_CIRCLES, Ctl::Check, "Lock Circles", "Scaling"},
            {IDC_LOCK_ARCS, Ctl::Check, "Lock Arcs", "Scaling"},
            {IDC_BEZIER_CONVERT, Ctl::Check, "Convert Beziers to line segments", "Vector Export"},
            {IDC_ACAD_2009, Ctl::Radio, "Acad 2009 (Fusion360)", "Vector Export", 0, WS_GROUP},
            {IDC_ACAD_2015, Ctl::Radio, "Acad 2015", "Vector Export"},
            {IDC_POLY_ARC_TOLERANCE, Ctl::NumberEdit, "Polyline Import Tolerance", "Vector Import"},
            {kTolUnit, Ctl::Static, "mms", "Vector Import", IDC_POLY_ARC_TOLERANCE},
            {kTolHint, Ctl::Static, "(def: .001 )", "Vector Import"},
            {IDC_POLY_ARC, Ctl::Check, "Convert Polylines to Curves", "Vector Import"},
            {IDC_OFFSET_TO_CURVES, Ctl::Check, "Offest to Curves", "Ployline Conversions"},
            {IDC_ALLOW_ARCS, Ctl::Check, "AllowArcs", "Ployline Conversions"},
            {IDC_ALLOW_BEZIERS, Ctl::Check, "Allow Beziers", "Ployline Conversions"},
            {IDC_ALLOW_ARC_TOL, Ctl::NumberEdit, "Arc Tolerance ", "Ployline Conversions"},
            {kArcTolUnit, Ctl::Static, "Degrees", "Ployline Conversions", IDC_ALLOW_ARC_TOL},
            {IDC_ANGLE_SNAP, Ctl::NumberEdit, "Angular Snap Value", "Rotations"},
            {kAngleUnit, Ctl::Static, "Degrees", "Rotations", IDC_ANGLE_SNAP},
            {IDOK, Ctl::Button, "OK", "", 0, BS_DEFPUSHBUTTON},
        }};
    return t;
}

namespace {
// Constructed during static initialization, before any dialog exists. Fetching the template
// through the function keeps this independent of initialization order.
const platform::TemplateRegistration kRegistration(Options::Template());
}  // namespace

// Only the five boxes that act at once are mapped. Lock Circles, Lock Arcs, Allow Arcs, Allow
// Beziers and the radio buttons have no handler, so a click on them changes nothing until OnOK
// reads them.
BEGIN_MESSAGE_MAP(Options, CDialog)
ON_BN_CLICKED(Options::IDC_AUTO_BEZIER, &Options::OnAutoBezier)
ON_BN_CLICKED(Options::IDC_BEZIER_CONVERT, &Options::OnBezierConvert)
ON_BN_CLICKED(Options::IDC_SNAP_INTERSECTIONS, &Options::OnSnapToIntersections)
ON_BN_CLICKED(Options::IDC_OFFSET_TO_CURVES, &Options::OnArcsInOffsets)
ON_BN_CLICKED(Options::IDC_POLY_ARC, &Options::OnPolyArc)
END_MESSAGE_MAP()

Options::Options() : CDialog(Template()) {}

// Runs in both directions: UpdateData(FALSE) copies members to controls, UpdateData(TRUE) copies
// controls to members. The Auto Join and Snap boxes are bound as controls but have no DDX_Check,
// so OnInitDialog has to set their marks itself.
void Options::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_AUTO_BEZIER, m_btnAutoBezier);
    DDX_Control(pDX, IDC_SNAP_INTERSECTIONS, m_btnSnapToIntersections);
    DDX_Control(pDX, IDC_BEZIER_CONVERT, m_btnBezierConvert);
    DDX_Check(pDX, IDC_BEZIER_CONVERT, m_bBezierConvert);
    DDX_Control(pDX, IDC_OFFSET_TO_CURVES, m_btnOffsetToCurves);
    DDX_Check(pDX, IDC_OFFSET_TO_CURVES, m_bOffsetToCurves);
    DDX_Control(pDX, IDC_POLY_ARC, m_btnPolyArc);
    DDX_Check(pDX, IDC_POLY_ARC, m_bPolyArc);
    DDX_Control(pDX, IDC_POLY_ARC_TOLERANCE, m_editPolyArcTolerance);
    DDX_Text(pDX, IDC_POLY_ARC_TOLERANCE, m_dPolyArcTolerance);
    DDX_Check(pDX, IDC_LOCK_CIRCLES, m_bLockCircles);
    DDX_Check(pDX, IDC_LOCK_ARCS, m_bLockArcs);
    DDX_Control(pDX, IDC_ANGLE_SNAP, m_editAngleSnap);
    DDX_Text(pDX, IDC_ANGLE_SNAP, m_dAngleSnap);
    DDX_Check(pDX, IDC_ALLOW_ARCS, m_bAllowArcs);
    DDX_Check(pDX, IDC_ALLOW_BEZIERS, m_bAllowBeziers);
    DDX_Control(pDX, IDC_ALLOW_ARC_TOL, m_editAllowArcTol);
    DDX_Text(pDX, IDC_ALLOW_ARC_TOL, m_dAllowArcTol);
    // Transfers the index within the radio group that WS_GROUP opens at IDC_ACAD_2009: 0 is Acad
    // 2009, 1 is Acad 2015. Reordering the rows in the template would change the meaning of the
    // stored AcadType.
    DDX_Radio(pDX, IDC_ACAD_2009, m_nAcadType);
}

BOOL Options::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_bAllowArcs = g_ProfileSettings.GetInt("AllowArcs", 1);
    m_bAllowBeziers = g_ProfileSettings.GetInt("AllowBeziers", 1);
    // These five show the view's live flags, not the stored keys. Three go through members and
    // appear with UpdateData(FALSE) below; the other two have no member and are set directly.
    // Without a view the three members keep their initial 0.
    if (CPlumoView* v = g_pPlumoView) {
        CheckDlgButton(IDC_AUTO_BEZIER, v->autoJoinBeziers);
        m_bPolyArc = v->polyArc;
        m_bBezierConvert = v->bezierConvert;
        CheckDlgButton(IDC_SNAP_INTERSECTIONS, v->snapToIntersections);
        m_bOffsetToCurves = v->arcsInOffsets;
    }
    m_dPolyArcTolerance = g_ProfileSettings.GetDouble("PolyArcTolerance", 0.005);
    m_editPolyArcTolerance.m_nDecimalPlaces = 4;
    m_editPolyArcTolerance.m_bAllowNegative = FALSE;
    m_dAllowArcTol = g_ProfileSettings.GetDouble("AllowArcTol", 0.05);
    m_editAllowArcTol.m_nDecimalPlaces = 5;
    m_editAllowArcTol.m_bAllowNegative = FALSE;
    m_dAngleSnap = g_ProfileSettings.GetDouble("AngleSnap", 5.0);
    m_editAngleSnap.m_nDecimalPlaces = 2;
    m_editAngleSnap.m_bAllowNegative = FALSE;
    m_bLockArcs = g_ProfileSettings.GetInt("LockArcs", 1);
    m_bLockCircles = g_ProfileSettings.GetInt("LockCircles", 1);
    m_nAcadType = g_ProfileSettings.GetInt("AcadType", 0);
    // Has to come after all the loads above, since it is what carries the members to the controls.
    UpdateData(FALSE);
    return TRUE;
}

// The flag is a reference into the view, so the change takes effect at once. The box is then set
// from the flag, which makes the view's value the one that counts: a false flag becomes true, the
// box is checked and 1 is stored, whatever the box showed before.
void Options::Toggle(bool& flag, int id, const char* key)
{
    flag = !flag;
    CheckDlgButton(id, flag ? 1 : 0);
    g_ProfileSettings.SetInt(key, flag ? 1 : 0);
}

void Options::OnAutoBezier()
{
    if (CPlumoView* v = g_pPlumoView) Toggle(v->autoJoinBeziers, IDC_AUTO_BEZIER, "AutoBezier");
}

void Options::OnBezierConvert()
{
    if (CPlumoView* v = g_pPlumoView) Toggle(v->bezierConvert, IDC_BEZIER_CONVERT, "BezierConvert");
}

void Options::OnSnapToIntersections()
{
    if (CPlumoView* v = g_pPlumoView)
        Toggle(v->snapToIntersections, IDC_SNAP_INTERSECTIONS, "SnapToIntersections");
}

void Options::OnArcsInOffsets()
{
    if (CPlumoView* v = g_pPlumoView)
        Toggle(v->arcsInOffsets, IDC_OFFSET_TO_CURVES, "ArcsinOffsets");
}

void Options::OnPolyArc()
{
    if (CPlumoView* v = g_pPlumoView) Toggle(v->polyArc, IDC_POLY_ARC, "PolyArc");
}

void Options::OnOK()
{
    // A field that holds no number keeps the dialog open with its message,
    // and nothing is written.
    if (!UpdateData(TRUE)) return;
    // The view takes the new values directly, so they apply without the profile being read again;
    // without a view they are only stored.
    CPlumoView* v = g_pPlumoView;
    if (v) v->polyArcTolerance = m_dPolyArcTolerance;
    g_ProfileSettings.SetDouble("PolyArcTolerance", m_dPolyArcTolerance);
    g_ProfileSettings.SetDouble("AllowArcTol", m_dAllowArcTol);
    if (v) v->allowArcTolerance = m_dAllowArcTol;
    // The two locks and AcadType go to the profile alone, not to the view. The five click boxes
    // are absent from this list because Toggle has already stored them.
    g_ProfileSettings.SetInt("LockArcs", m_bLockArcs);
    g_ProfileSettings.SetInt("LockCircles", m_bLockCircles);
    g_ProfileSettings.SetDouble("AngleSnap", m_dAngleSnap);
    if (v) v->angleSnap = m_dAngleSnap;
    g_ProfileSettings.SetInt("AcadType", m_nAcadType);
    g_ProfileSettings.SetInt("AllowArcs", m_bAllowArcs);
    g_ProfileSettings.SetInt("AllowBeziers", m_bAllowBeziers);
    if (v) {
        v->allowArcs = m_bAllowArcs != 0;
        v->allowBeziers = m_bAllowBeziers != 0;
    }
    EndDialog(IDOK);
}
