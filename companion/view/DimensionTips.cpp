/*
 * Turns keys typed while an element is drawn into exact dimensions, and places the two tips that
 * show them near the mouse. SetContext supplies the points and the layout that the other methods
 * read. OnKey edits the active tip's entry, and Enter moves that text, with a unit suffix, into
 * the tip's value and marks it fixed. CommitTypedValues may then place a point at once; otherwise
 * ApplyTypedDimension puts the fixed values in place of what the mouse gives. CreateTips supplies
 * the view that is pressed, repainted and measured.
 */
#include "companion/view/DimensionTips.h"

#include <algorithm>
#include <cmath>

#include "companion/document/CadObject.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "companion/view/PlumoView.h"
#include "platform/core/MessageBeep.h"
#include "platform/core/Numbers.h"
#include "platform/ui/ControlMessages.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr UINT kTab = 0x09;

double NumberOf(const CString& text)
{
    return platform::ParseDouble(std::string_view(text, static_cast<size_t>(text.GetLength())));
}

// Null when there is no document or no tool object, so callers test the result first.
VCadObject* ToolElement()
{
    return g_pPlumoDoc ? g_pPlumoDoc->m_pToolObject : nullptr;
}

bool IsDigitKey(UINT vk)
{
    return (vk >= '0' && vk <= '9') || (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9);
}

// Valid only for keys that IsDigitKey accepts: '0' to '9' are their own codes, and VK_NUMPAD0 + 7
// is shifted to '7'.
char DigitOf(UINT vk)
{
    return static_cast<char>(vk >= VK_NUMPAD0 ? '0' + (vk - VK_NUMPAD0) : vk);
}

}  // namespace

CDimensionTips::CDimensionTips()
{
    m_locale.Load();
    m_tips[0].index = 0;
    m_tips[1].index = 1;
    m_tips[0].controlId = kTipIds[0];
    m_tips[1].controlId = kTipIds[1];
}

void CDimensionTips::CreateTips(CPlumoView* view)
{
    m_pView = view;
    for (CTipWnd& t : m_tips) {
        t.host = view ? view->Host() : nullptr;
        t.placed = t.visible = false;
    }
    m_bCreated = true;
}

void CDimensionTips::SetTipText(int index, const CString& text)
{
    if (index < 0 || index > 1) return;
    // Kept apart from the typed entry so that OnKey and ResetEntry can hand it to the tip again.
    m_tips[index].readout = text;
    m_tips[index].SetTipText(text);
}

void CDimensionTips::SetContext(CPoint press, CPoint mouse, int layout, const GLPoint& refDir)
{
    m_ptPress = press;
    m_ptMouse = mouse;
    m_nLayout = layout;
    m_refDir = refDir;
}

void CDimensionTips::HideTips()
{
    m_tips[0].Hide();
    m_tips[1].Hide();
    m_bShown = false;
    m_bPairShown = false;
    m_nActiveTip = 0;
}

void CDimensionTips::ResetEntry()
{
    for (CTipWnd& t : m_tips) {
        t.ClearEntry();
        t.SetTipText(t.readout);
    }
}

// Counts only values fixed by Enter; digits still in an entry leave the point to the mouse.
bool CDimensionTips::IsTyping() const
{
    return m_tips[0].fixed || m_tips[1].fixed;
}

// The value still carries its suffix, such as "25 mm", so the parse has to take the leading
// number. The index is not checked and must be 0 or 1.
double CDimensionTips::FixedValue(int index) const
{
    const CTipWnd& t = m_tips[index];
    return t.fixed ? NumberOf(t.value) : 0.0;
}

CString CDimensionTips::Suffix(int index) const
{
    const bool metric = g_bPlumoMetric;
    if (m_nLayout == layoutLengthAngle) return index == 0 ? (metric ? " mm" : " In") : " Deg";
    if (m_nLayout == layoutWidthHeight) {
        if (index == 0) return metric ? "mm Width" : "in. Width";
        return metric ? "mm Height" : "in. Height";
    }
    return metric ? "mm" : "In";
}

void CDimensionTips::NextTip()
{
    m_nActiveTip = m_nActiveTip == 0 ? 1 : 0;
}

void CDimensionTips::OnKey(UINT vk)
{
    const bool metric = g_bPlumoMetric;
    m_nMaxDecimals = metric ? 2 : 4;
    CString& entry = m_tips[m_nActiveTip].entry;
    bool repaint = true;
    if (vk == kTab) {
        // entry still refers to the tip being left, so the newly active one is cleared through
        // m_tips after the switch. Fixed values survive.
        entry.Empty();
        NextTip();
        m_tips[m_nActiveTip].entry.Empty();
    } else if (vk == VK_BACK || vk == VK_DELETE) {
        if (!entry.IsEmpty()) entry = entry.Left(entry.GetLength() - 1);
    } else if (vk == VK_RETURN) {
        Enter(repaint);
    } else if (vk == 'I' || vk == 'M') {
        // A length in the other unit, converted and fixed at once.
        const bool convert = vk == 'I' ? metric : !metric;
        if (convert && !entry.IsEmpty()) {
            const double v = NumberOf(entry);
            CString t;
            if (vk == 'I')
                t.Format("%.2f", v * 25.4);
            else
                t.Format("%.4f", v / 25.4);
            entry = t;
        }
        Enter(repaint);
    } else if (vk == VK_SUBTRACT || vk == VK_OEM_MINUS) {
        if (!m_bCreated) return;
        const char sign = m_locale.Negative();
        if (!entry.IsEmpty() && entry[0] == sign)
            entry = entry.Mid(1);
        else
            entry = CString(sign) + entry;
    } else if (vk == VK_DECIMAL || vk == VK_OEM_PERIOD ||
               (vk == VK_OEM_COMMA && m_locale.CommaLocale())) {
        if (entry.Find('.') >= 0)
            MessageBeep(MB_ICONEXCLAMATION);
        else
            entry += '.';
    } else if (IsDigitKey(vk)) {
        const int dot = entry.Find('.');
        // Counts the digits after the point: "12.34" has 5 - 2 - 1 = 2, so with metric on a
        // further digit beeps and is dropped.
        if (dot >= 0 && entry.GetLength() - dot - 1 >= m_nMaxDecimals)
            MessageBeep(MB_ICONEXCLAMATION);
        else
            entry += DigitOf(vk);
    } else {
        return;
    }
    for (CTipWnd& t : m_tips) t.SetTipText(t.readout);
    if (repaint && m_pView) m_pView->InvalidateOnce(true);
}

// An empty entry releases a value fixed earlier, giving that dimension back to the mouse. If none
// was fixed, nothing changes and the caller is told not to repaint.
void CDimensionTips::Enter(bool& repaint)
{
    CTipWnd& tip = m_tips[m_nActiveTip];
    if (tip.entry.IsEmpty()) {
        if (!tip.fixed) {
            repaint = false;
            return;
        }
        tip.value.Empty();
        tip.fixed = false;
        return;
    }
    if (NumberOf(tip.entry) == 0.0) tip.entry = "0.0";
    tip.value = tip.entry + Suffix(m_nActiveTip);
    // The flag is set before the commit because CommitTypedValues tests it, and may clear it
    // again.
    tip.fixed = true;
    tip.entry.Empty();
    CommitTypedValues();
}

void CDimensionTips::CommitTypedValues()
{
    switch (m_nLayout) {
        case layoutLengthAngle:
        case layoutXY:
        case layoutWidthHeight:
            // Both values known: the point is placed as if the user clicked,
            // and the press asks for the typed point.
            if (m_tips[0].fixed && m_tips[1].fixed && m_pView)
                m_pView->OnLButtonDown(0, m_pView->lastMouseClient.x, m_pView->lastMouseClient.y);
            break;
        case layoutRadiusDiameter: {
            double r = m_tips[0].fixed ? FixedValue(0) : FixedValue(1) / 2.0;
            // The negated test raises a NaN to 0.1 along with zero and negative radii.
            if (!(r > 0.0)) r = 0.1;
            VCadObject* tool = ToolElement();
            // Cleared before the point is sent, so a typed radius or diameter is used once.
            for (CTipWnd& t : m_tips) {
                t.fixed = false;
                t.value.Empty();
            }
            if (!tool || tool->GetPointCount() < 1) break;
            const GLPoint c = tool->GetFirstPoint();
            g_pPlumoDoc->OnToolPoint(GLPoint(c.x + r, c.y, 0.0, 0.0));
            break;
        }
        default:
            break;
    }
}

// The arc case returns current because it works by side effect: ArcByRadius reshapes the tool's
// arc and sends its own point to the document.
GLPoint CDimensionTips::ApplyTypedDimension(const GLPoint& start, const GLPoint& current)
{
    if (!IsTyping()) return current;
    int layout = m_nLayout;
    VCadObject* tool = ToolElement();
    // With fewer than two points there is no chord to fit a radius to, so fixed values are taken
    // as coordinates.
    if (layout == layoutArcRadius && (!tool || tool->GetPointCount() < 2)) layout = layoutXY;
    switch (layout) {
        case layoutLengthAngle:
            if (m_pView && m_pView->tipMode == 2) return ApplyAbsoluteXY(current);
            return ApplyLengthAngle(start, current);
        case layoutXY:
            return ApplyAbsoluteXY(current);
        case layoutArcRadius: {
            const double r = GetTypedRadius();
            if (r != 0.0) ArcByRadius(r);
            return current;
        }
        case layoutWidthHeight:
            return ApplyRelativeXY(start, current);
        default:
            return current;
    }
}

GLPoint CDimensionTips::ApplyAbsoluteXY(const GLPoint& current) const
{
    GLPoint p = current;
    if (m_tips[1].fixed) p.y = FixedValue(1);
    if (m_tips[0].fixed) p.x = FixedValue(0);
    return p;
}

GLPoint CDimensionTips::ApplyRelativeXY(const GLPoint& start, const GLPoint& current) const
{
    GLPoint p = current;
    if (m_tips[1].fixed) p.y = start.y + FixedValue(1);
    if (m_tips[0].fixed) p.x = start.x + FixedValue(0);
    return p;
}

// A dimension that is not fixed comes from the mouse, so a length alone keeps the mouse's
// direction. From start (10, 10), length 5 and angle 90 with m_refDir along +x give (10, 15).
GLPoint CDimensionTips::ApplyLengthAngle(const GLPoint& start, const GLPoint& current) const
{
    double a = std::atan2(current.y - start.y, current.x - start.x);
    if (m_tips[1].fixed) a = FixedValue(1) * kPi / 180.0 + std::atan2(m_refDir.y, m_refDir.x);
    const double len = m_tips[0].fixed ? FixedValue(0) : start.Distance2D(current);
    GLPoint p = current;
    p.x = start.x + len * std::cos(a);
    p.y = start.y + len * std::sin(a);
    return p;
}

double CDimensionTips::GetTypedRadius() const
{
    return m_tips[0].fixed ? FixedValue(0) : 0.0;
}

void CDimensionTips::ArcByRadius(double r)
{
    VCadObject* arc = ToolElement();
    if (!arc || arc->GetPointCount() < 2 || !g_pPlumoDoc) return;
    if (r < 0.1) r = 0.1;
    const GLPoint p0 = arc->GetPoint(0);
    GLPoint p1 = arc->GetPoint(1);
    double chord = p0.Distance2D(p1);
    if (chord == 0.0) return;
    // With r = 5 and a chord of 20, p1 moves along the chord to 10 from p0, and the sweep computed
    // below becomes pi.
    if (chord / 2.0 > r) {
        // Too short a radius for the chord: the chord shrinks to a diameter.
        p1 = GLPoint(p0.x + 2.0 * r * (p1.x - p0.x) / chord, p0.y + 2.0 * r * (p1.y - p0.y) / chord,
                     0.0, 0.0);
        arc->SetPoint(1, p1);
        arc->arc.sweep = kPi / 2.0;
        arc->arc.centre = arc->CalcArcCentre(p0, p1);
        chord = p0.Distance2D(p1);
    }
    // From chord = 2 r sin(sweep / 2): a chord of 6 with r = 5 gives about 1.29 radians. The min
    // stops rounding from pushing asin's argument above 1, which would yield NaN.
    arc->arc.sweep = std::fabs(2.0 * std::asin(std::min(1.0, chord / 2.0 / r)));
    const GLPoint c = arc->CalcArcCentre(p0, p1);
    arc->arc.centre = c;
    // The angle of p0 seen from the centre, moved 0.01 radians to the side ccw selects, so the
    // point sent lies on the circle beside p0, not on it.
    const double w = std::atan2(p0.y - c.y, p0.x - c.x) + (arc->arc.ccw ? 0.01 : -0.01);
    m_tips[0].fixed = false;
    m_tips[0].value.Empty();
    g_pPlumoDoc->OnToolPoint(GLPoint(c.x + r * std::cos(w), c.y + r * std::sin(w), 0.0, 0.0));
}

void CDimensionTips::PositionTips()
{
    CTipWnd& t0 = m_tips[0];
    CTipWnd& t1 = m_tips[1];
    const int w0 = t0.size.cx, w1 = t1.size.cx, h1 = t1.size.cy;
    const double ax = m_ptPress.x, ay = m_ptPress.y;
    const double bx = m_ptMouse.x, by = m_ptMouse.y;
    const int half = std::max(w0 / 2, w1 / 2);
    // Along the segment from the press to the mouse, halfway, moved back
    // when the tips would cover the mouse.
    auto along = [&](double W, double& x, double& y) {
        double dx = bx - ax, dy = by - ay;
        const double len = std::sqrt(dx * dx + dy * dy);
        double L = len / 2.0;
        // For W = 90, a 200 pixel segment keeps its midpoint at 100, one of 100 pixels gives 100 -
        // 90 = 10, and one of 40 gives -50, behind the press.
        if (W > L) L = 2.0 * L - W;
        if (len > 0.0) {
            dx /= len;
            dy /= len;
        } else {
            dx = 0.0;
            dy = 1.0;
        }
        x = ax + L * dx;
        y = ay + L * dy;
    };
    double x = 0.0, y = 0.0;
    switch (m_nLayout) {
        case layoutRuler:
            along(1.8 * (w0 / 2), x, y);
            t0.highlight = false;
            t0.MoveTo(static_cast<int>(x - w0 / 2), static_cast<int>(y));
            t1.Hide();
            m_bShown = true;
            m_bPairShown = false;
            break;
        case layoutLengthAngle:
            along(1.8 * half, x, y);
            t0.highlight = m_nActiveTip == 0;
            t1.highlight = m_nActiveTip == 1;
            t0.MoveTo(static_cast<int>(x - w0 / 2), static_cast<int>(y));
            t1.MoveTo(static_cast<int>(x - w1 / 2), static_cast<int>(y - h1));
            m_bShown = m_bPairShown = true;
            break;
        case layoutRadiusDiameter:
        case layoutXY:
        case layoutArcRadius:
        case layoutWidthHeight: {
            // Beside the mouse, towards the middle of the view.
            const double W = 1.8 * half;
            double e = 0.0;
            // This angle is measured with y growing upwards while client y grows downwards, hence
            // the minus on the sine below. Without a view it stays 0 and the tips go right of the
            // mouse.
            if (m_pView)
                e = std::atan2(m_pView->windowCentre[1] - m_pView->cursorPoint.y,
                               m_pView->windowCentre[0] - m_pView->cursorPoint.x);
            x = bx + W * std::cos(e);
            y = by - W * std::sin(e);
            t0.highlight = m_nActiveTip == 0;
            t1.highlight = m_nActiveTip == 1;
            t0.MoveTo(static_cast<int>(x - w0 / 2), static_cast<int>(y));
            if (m_nLayout == layoutArcRadius)
                t1.Hide();
            else
                t1.MoveTo(static_cast<int>(x - w1 / 2), static_cast<int>(y + h1));
            m_bShown = true;
            m_bPairShown = m_nLayout != layoutArcRadius;
            break;
        }
        default:
            // An unknown layout leaves the tips, the flags and the stored positions as they were.
            return;
    }
    m_ptTip0 = t0.position;
    m_ptTip1 = t1.position;
}

void CDimensionTips::RepaintTips()
{
    if (!m_pView || !m_pView->Host() || !m_pView->Host()->HasFocus()) return;
    for (CTipWnd& t : m_tips)
        if (t.placed) t.Show();
}
