// The dimension tips' side of the view: the read-outs of the element under
// construction, the keys for typed entry and the press that hands a tool its
// next point.
#include <GL/glu.h>

#include <cmath>

#include "companion/document/CadObject.h"
#include "companion/document/Drawing.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "companion/view/PlumoView.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Two decimals in millimetres and four in inches keep the resolution alike: 12.5 reads "12.50mm"
// or "12.5000in.".
CString Length(double v)
{
    CString t;
    t.Format(g_bPlumoMetric ? "%.2f%s" : "%.4f%s", v, g_bPlumoMetric ? "mm" : "in.");
    return t;
}

CString Measure(double v, const char* mm, const char* in)
{
    CString t;
    t.Format(g_bPlumoMetric ? "%.2f%s" : "%.4f%s", v, g_bPlumoMetric ? mm : in);
    return t;
}

// The angle and its supplement, as a draughtsman reads it either way.
CString AngleText(double angle)
{
    const double a = angle * 180.0 / kPi;
    // The second value points the opposite way along the same line and has the other sign: 30
    // degrees gives "30.00 (-150.00) deg", -30 gives "-30.00 (150.00) deg". Zero is not negated
    // and shows 180.00.
    double b = (kPi - std::fabs(angle)) * 180.0 / kPi;
    if (angle > 0.0) b = -b;
    CString t;
    t.Format("%.2f (%.2f) %s", a, b, "deg");
    return t;
}

}  // namespace

// Projects with the matrices and viewport kept in the view, so these must match the picture on
// screen. OpenGL counts y from the bottom and the client area from the top: with a height of 600,
// a window y of 150 becomes 450. This holds for a viewport that starts at y 0.
CPoint CPlumoView::DrawingToClient(const GLPoint& p) const
{
    GLdouble wx = 0, wy = 0, wz = 0;
    gluProject(p.x, p.y, p.z, modelview, projection, viewport, &wx, &wy, &wz);
    return CPoint(static_cast<int>(wx), static_cast<int>(viewport[3] - wy));
}

void CPlumoView::ShowDistanceReadout(double distance)
{
    dimensionTips.SetTipText(0, Length(distance));
}

// Takes radians; AngleText converts them for display.
void CPlumoView::ShowAngleReadout(double angle)
{
    dimensionTips.SetTipText(1, AngleText(angle));
}

// Finds the element that an incremental angle is measured from. A Bezier serves as its own
// reference. A line takes the first other element with at least two points whose end node lies on
// the line's start, within 0.001 mm or 0.0001 in. Null means there is none, and the angle then
// stays absolute.
const VCadObject* CPlumoView::ReadoutReference(const VCadObject* tool) const
{
    if (tool->kind == VCadObject::bezier) return tool;
    CDrawing* d = DocumentDrawing();
    if (!d || tool->kind != VCadObject::line) return nullptr;
    // An element ending where the line starts: the line turns from it.
    const double tolerance = g_bPlumoMetric ? 0.001 : 0.0001;
    const GLPoint first = tool->GetFirstPoint();
    for (const RefNode& n : d->FindNearestWithId(first, nodeEnd, false))
        if (n.element && n.element != tool && n.element->GetPointCount() >= 2 &&
            n.point.Distance2D(first) < tolerance)
            return n.element;
    return nullptr;
}

// Picks the read-out by the kind of element under construction and the number of points it has.
// Each branch that matches fills the tips, gives them a context, positions them and returns. What
// matches none of them falls through to the X and Y of the cursor.
void CPlumoView::DrawToolReadouts(CPoint mouse)
{
    const int mode = ToolMode();
    VCadObject* tool = g_pPlumoDoc ? g_pPlumoDoc->m_pToolObject : nullptr;
    if (!tool || mode == 0 || mode == 3 || mode == 11 || mode == 12 || nodeDragging) {
        dimensionTips.HideTips();
        angleGauge.active = false;
        return;
    }
    const GLPoint x(1.0, 0.0, 0.0, 0.0);
    const int n = tool->GetPointCount();
    // With tipMode 2, or before the first point is set, the element read-outs are passed over and
    // the cursor position is shown instead.
    if (n > 0 && tipMode != 2 && mode != 4 && mode != 7) {
        const GLPoint first = tool->GetFirstPoint();
        const int kind = tool->kind;
        // The segment's tips sit along it, from where it starts on screen.
        const CPoint start = DrawingToClient(first);
        // The ruler puts distance and angle into one text, so it fills slot 0 alone, and the gauge
        // receives the angle in radians.
        if (kind == VCadObject::ruler) {
            const double d = first.Distance2D(cursorPoint);
            const double a = std::atan2(cursorPoint.y - first.y, cursorPoint.x - first.x);
            CString t;
            t.Format(g_bPlumoMetric ? "Dist:%.2f%s Ang: %.2f Deg." : "Dist:%.4f%s Ang: %.2f Deg.",
                     d, g_bPlumoMetric ? "mm" : "in.", a * 180.0 / kPi);
            angleGauge.refAngle = a;
            angleGauge.active = true;
            dimensionTips.SetTipText(0, t);
            dimensionTips.SetContext(start, mouse, CDimensionTips::layoutRuler, x);
            dimensionTips.PositionTips();
            return;
        }
        // An arc with a single point has no radius yet, so it is shown like a line; from the
        // second point on, the arc branch below takes over.
        if (kind == VCadObject::line || kind == VCadObject::bezier ||
            (kind == VCadObject::arcKind && n < 2)) {
            const GLPoint from = kind == VCadObject::bezier ? tool->GetLastPoint() : first;
            ShowDistanceReadout(first.Distance2D(cursorPoint));
            const GLPoint u = cursorPoint - from;
            double angle = std::atan2(u.y, u.x);
            GLPoint refDir = x;
            // The reference is looked up in tipMode 0 alone. The other modes that get here show
            // the angle from the x axis.
            const VCadObject* ref = tipMode == 0 ? ReadoutReference(tool) : nullptr;
            if (ref) {
                // Incremental: measured from the element the segment goes on from.
                refDir = ref->GetEndDirection();
                // While Ctrl is down the angle from the x axis computed above is kept, even though
                // a reference was found.
                if (!ctrlDown) angle = ref->GetStartAngle(u);
            }
            ShowAngleReadout(angle);
            angleGauge.refAngle = angle;
            angleGauge.active = true;
            dimensionTips.SetContext(DrawingToClient(from), mouse,
                                     CDimensionTips::layoutLengthAngle, refDir);
            dimensionTips.PositionTips();
            return;
        }
        if (kind == VCadObject::arcKind) {
            const double r = tool->arc.centre.Distance2D(first);
            dimensionTips.SetTipText(0, Measure(r, "mm Radius", "in. Radius"));
            dimensionTips.SetTipText(1, Measure(2.0 * r, "mm Diam", "in. Diam"));
            dimensionTips.SetContext(pressClient, mouse, CDimensionTips::layoutArcRadius, x);
            dimensionTips.PositionTips();
            return;
        }
        // The first point is the centre, so the distance to the cursor is the radius: 12.5 shows
        // as 12.50mm Radius and 25.00mm Diam.
        if (kind == VCadObject::circleCentre && n == 1) {
            const double r = first.Distance2D(cursorPoint);
            dimensionTips.SetTipText(0, Measure(r, "mm Radius", "in. Radius"));
            dimensionTips.SetTipText(1, Measure(2.0 * r, "mm Diam", "in. Diam"));
            dimensionTips.SetContext(pressClient, mouse, CDimensionTips::layoutRadiusDiameter, x);
            dimensionTips.PositionTips();
            return;
        }
        if (kind == VCadObject::boxKind && n == 1) {
            // Width and height keep their sign. From a first corner at (10,10) to a cursor at
            // (4,25) they read -6.00 and 15.00.
            dimensionTips.SetTipText(0, Measure(cursorPoint.x - first.x, "mm Width", "in. Width"));
            dimensionTips.SetTipText(1,
                                     Measure(cursorPoint.y - first.y, "mm Height", "in. Height"));
            dimensionTips.SetContext(pressClient, mouse, CDimensionTips::layoutWidthHeight, x);
            dimensionTips.PositionTips();
            return;
        }
    }
    if (mode == 9) {
        dimensionTips.HideTips();
        return;
    }
    CString tx, ty;
    tx.Format(g_bPlumoMetric ? "X:%.2f%s" : "X:%.4f%s", cursorPoint.x,
              g_bPlumoMetric ? "mm" : "in.");
    ty.Format(g_bPlumoMetric ? "Y:%.2f%s" : "Y:%.4f%s", cursorPoint.y,
              g_bPlumoMetric ? "mm" : "in.");
    dimensionTips.SetTipText(0, tx);
    dimensionTips.SetTipText(1, ty);
    dimensionTips.SetContext(pressClient, mouse, CDimensionTips::layoutXY, x);
    dimensionTips.PositionTips();
}

// Turns a press into the next point of the tool. Modes 3 and 13, trimming and filleting, take no
// points this way and return at once.
void CPlumoView::ToolPress(int x, int y)
{
    const int mode = ToolMode();
    if (mode == 0 || mode == 3 || mode == 13 || !g_pPlumoDoc) return;
    GLPoint p;
    ScreenToDrawing(p, x, y, true);
    SnapToGrid(p);
    // Has to be read before ResetEntry ends the entry, because the choice between typed point and
    // snapped node comes after that.
    const bool typed = dimensionTips.IsTyping();
    // The typed length or angle counts from the previous press, so pressPoint must not be replaced
    // until this is done.
    p = dimensionTips.ApplyTypedDimension(pressPoint, p);
    // Typed values act on this one press.
    dimensionTips.ResetEntry();
    // A click lands where the cursor showed its snap.
    if (!typed && nodePicked) p = pickedNode.point;
    // A picked node may bring its own z and w; the tool is given a point in the drawing plane.
    p.z = 0.0;
    p.w = 0.0;
    pressPoint = p;
    pressClient = CPoint(x, y);
    g_pPlumoDoc->OnToolPoint(p);
    InvalidateOnce(true);
}
