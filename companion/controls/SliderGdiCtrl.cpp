/*
 * Runs a slider that keeps a value within a range, paints it and reports changes to its parent.
 * Setters and input handlers store the position in m_dPos and its text in m_strValue, then ask for
 * a repaint; Draw carries out a layout that is due before it paints. Layout yields the track and
 * scale that turn pointer positions into values, so mouse input depends on it. m_nState carries
 * hover, drag and pending layout from message to message. An optional tip window follows the
 * thumb.
 */
#include "companion/controls/SliderGdiCtrl.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <locale>
#include <sstream>

#include "platform/ui/ScreenInput.h"

using platform::ARGB;
using platform::Brush;
using platform::GraphicsPath;
using platform::Pen;
using platform::PointF;
using platform::RectF;

namespace {
// A value box no larger than this counts as absent; LayoutBoxes empties it when the value does not
// fit.
constexpr float kEpsilon = 1.1920929e-7f;
constexpr ARGB kBlack = 0xFF000000, kWhite = 0xFFFFFFFF, kFace = 0xB4FFFFFF;

// The smallest step at a number of decimals: 2 gives 0.01, and a negative count gives whole tens,
// so -1 gives 10.
double Unit(int decimals)
{
    return std::pow(10.0, -decimals);
}

GraphicsPath Rounded(const RectF& r)
{
    GraphicsPath p;
    p.AddRoundedRect(r, 5);
    return p;
}

Brush Solid(ARGB c)
{
    Brush b;
    b.colour = c;
    return b;
}

// Integer rectangle strictly inside a float one: left and top up, right and bottom down.
CRect Inner(const RectF& r, CPoint origin)
{
    return CRect(origin.x + static_cast<int>(std::ceil(r.X)),
                 origin.y + static_cast<int>(std::ceil(r.Y)),
                 origin.x + static_cast<int>(std::floor(r.GetRight())),
                 origin.y + static_cast<int>(std::floor(r.GetBottom())));
}
}  // namespace

namespace SliderGdi {

// Types above 6 start with one decimal and the others with none; the digit limit, 6 for kFloat and
// 15 otherwise, feeds MaxDecimals.
CSliderGdiCtrl::CSliderGdiCtrl(int valueType)
    : m_nValueType(valueType),
      m_strValue(valueType > 6 ? "0.0" : "0"),
      m_nDecimals(valueType > 6 ? 1 : 0),
      m_nMaxDigits(valueType == kFloat ? 6 : 15)
{
}

CSliderGdiCtrl::~CSliderGdiCtrl()
{
    DestroyTip();
}

// ---- values ----

double CSliderGdiCtrl::RoundToDecimals(double x, int decimals)
{
    const double q = Unit(decimals);
    if (std::fabs(x) < q / 100) return 0.0;
    const double t = x / q;
    // Halves round away from zero: with 0 decimals 2.5 becomes 3 and -2.5 becomes -3.
    const double r = x >= 0 ? std::floor(t + 0.5) : std::ceil(t - 0.5);
    // Written as a negation so that NaN, which fails every comparison, also returns here and does
    // not reach the integer cast.
    if (!(std::fabs(r) < 9.2e18)) return x;  // beyond a 64-bit count: already that coarse
    // Going through an integer also turns -0.0 into 0, so a small negative value does not show as
    // "-0".
    return static_cast<double>(static_cast<std::int64_t>(r)) * q;
}

// The digits left after the whole part. For kFloat, 250 has log10 of about 2.4, so n = 3 and 3
// decimals remain; 0.05 gives n = -1 and 7. Large values can make the result negative, which means
// rounding to tens or more.
int CSliderGdiCtrl::MaxDecimals(double m) const
{
    if (!IsFloating()) return 0;
    const double L = std::log10(m);
    int n = 0;
    // For m = 0 the logarithm is minus infinity, which must not be cast; n stays 0.
    if (std::isfinite(L)) n = static_cast<int>(L) + (L >= 0 ? 1 : 0);
    return std::min(m_nMaxDigits - n, m_nValueType == kFloat ? 37 : 307);
}

// Reckons the length of the fixed and scientific forms and writes the shorter, with ties going to
// scientific. With 9 decimals, a floating 3e-8 would take 11 characters fixed but is reckoned at 9
// in scientific, so it becomes "3.00e-08". Types that are not floating stay fixed, as sciLength
// keeps INT_MAX.
CString CSliderGdiCtrl::FormatValue(double x, bool round) const
{
    if (round) x = RoundToDecimals(x, m_nDecimals);
    const int d = m_nDecimals;
    double f = std::fabs(x);
    // Zero and near-zero values are measured as one unit, because log10(0) below has no value that
    // fits an int.
    if (f < std::pow(10.0, -d - 2)) f = Unit(d);
    const int g = f <= 1 ? 1 : static_cast<int>(std::log10(f)) + 1;
    int fixedLength = (d <= 0 ? g : g + d + 1) + (x < 0 ? 1 : 0);
    const int fixedPrecision = std::max(d, 0);
    int sciLength = INT_MAX, sciPrecision = 1;
    if (IsFloating()) {
        const int L = static_cast<int>(std::log10(f));
        const int p = d + L;
        if (p < 1) {
            sciPrecision = 1;
            sciLength = 8;
        } else {
            sciPrecision = p;
            sciLength = p + 7 + (x < 0 ? 1 : 0);
        }
    }
    std::ostringstream out;
    // Keeps '.' as the separator and leaves out digit grouping, whatever the global locale is.
    out.imbue(std::locale::classic());
    if (fixedLength < sciLength)
        out << std::fixed << std::setprecision(fixedPrecision) << x;
    else
        out << std::scientific << std::setprecision(sciPrecision) << x;
    return CString(out.str().c_str());
}

// Checks everything before it stores anything, so a FALSE return leaves the old range and value in
// place. A value outside the range is refused here, while SetPos clamps it.
BOOL CSliderGdiCtrl::SetRange(double minimum, double maximum, int decimals, double value,
                              BOOL redraw)
{
    // The difference is not finite for NaN or infinite limits, nor for finite ones whose span
    // overflows a double.
    if (!std::isfinite(maximum - minimum)) return FALSE;
    if (decimals > MaxDecimals(std::max(std::fabs(minimum), std::fabs(maximum)))) return FALSE;
    const double lo = RoundToDecimals(minimum, decimals), hi = RoundToDecimals(maximum, decimals);
    // Compared after rounding: 1.001 and 1.004 at 2 decimals both become 1.00 and leave no range.
    if (!(lo < hi)) return FALSE;
    if (Unit(decimals) > hi - lo) return FALSE;
    const double v = RoundToDecimals(value, decimals);
    if (v < lo || v > hi) return FALSE;
    m_nDecimals = decimals;
    m_dMin = lo;
    m_dMax = hi;
    m_dPos = v;
    m_strValue = FormatValue(v, false);
    RequestLayout();
    if (redraw) Redraw();
    return TRUE;
}

// FALSE means the value was clamped, not that nothing changed: in a range of 0 to 10, setting 12
// stores 10 and returns FALSE.
BOOL CSliderGdiCtrl::SetPos(double value, BOOL redraw)
{
    const double v = RoundToDecimals(value, m_nDecimals);
    const double c = std::clamp(v, m_dMin, m_dMax);
    m_dPos = c;
    m_strValue = FormatValue(c, false);
    if (redraw) {
        Redraw();
        UpdateTip();
    }
    return c == v ? TRUE : FALSE;
}

double CSliderGdiCtrl::GetPos() const
{
    // A drag leaves an unrounded position in m_dPos, so it is rounded on reading.
    return RoundToDecimals(m_dPos, m_nDecimals);
}

double CSliderGdiCtrl::GetUnit() const
{
    return Unit(m_nDecimals);
}

void CSliderGdiCtrl::SetCaption(const CString& caption, BOOL redraw)
{
    StoreCaption(caption, redraw);
}

void CSliderGdiCtrl::StoreCaption(const CString& caption, BOOL redraw)
{
    m_strCaption = caption;
    RequestLayout();
    if (redraw) Redraw();
}

// The inverse of XToValue. With a zero scale there is no mapping, and x is left untouched.
bool CSliderGdiCtrl::ValueToX(double value, float& x) const
{
    if (m_dScale == 0) return false;
    x = static_cast<float>(m_rcTrack.X + (value - m_dMin) * m_dScale);
    return true;
}

bool CSliderGdiCtrl::XToValue(float x, double& value) const
{
    if (m_dScale == 0) return false;
    value = (x - m_rcTrack.X) / m_dScale + m_dMin;
    return true;
}

// Judged by the character count of the two limits, not by pixels; for -100 to 50 it is the text of
// -100.
CString CSliderGdiCtrl::WidestValueText() const
{
    const CString a = FormatValue(m_dMin), b = FormatValue(m_dMax);
    return a.GetLength() >= b.GetLength() ? a : b;
}

CString CSliderGdiCtrl::TipMeasureText(int& lines) const
{
    const CString val = "Val = " + WidestValueText();
    if (m_strCaption.IsEmpty()) {
        lines = 1;
        return val;
    }
    lines = 2;
    return m_strCaption.GetLength() > val.GetLength() ? m_strCaption : val;
}

// ---- layout ----

platform::FontSpec CSliderGdiCtrl::Font() const
{
    return {m_strFontName, m_fFontSize, m_nFontStyle};
}

bool CSliderGdiCtrl::TextFits(const CString& text, const RectF& r) const
{
    const platform::TextLayout lay = platform::MeasureText(text, Font(), r);
    // All three are needed: a wrapped text can fit completely, and a clipped one can still be a
    // single line.
    return lay.lines == 1 && lay.fitted == text.GetLength() && lay.size.Width <= r.Width;
}

// Mouse presses, moves and releases are ignored while one of these keys is down. The key handler
// moves the pointer itself and sets kActive, so the resulting move would otherwise count as a drag
// and overwrite the key's value.
bool CSliderGdiCtrl::NavigationKeyDown() const
{
    for (UINT vk : {VK_RIGHT, VK_LEFT, VK_HOME, VK_END, VK_NEXT, VK_PRIOR})
        if (GetAsyncKeyState(static_cast<int>(vk)) & 0x8000) return true;
    return false;
}

// The flag is needed besides the state, because a mouse move or key before the next paint can
// replace kLayoutPending while the layout is still owed.
void CSliderGdiCtrl::RequestLayout()
{
    m_nState = kLayoutPending;
    m_bLayoutDue = true;
}

// The order matters: the font size decides whether the value box fits, the boxes decide the
// groove, and the groove gives the track, the scale and the thumb.
void CSliderGdiCtrl::Layout(const CRect& client)
{
    m_bLayoutDue = false;
    m_rcBounds = {static_cast<float>(client.left), static_cast<float>(client.top),
                  static_cast<float>(client.Width() - 1), static_cast<float>(client.Height() - 1)};
    m_fMinFontPx = 8 * m_fDpiY / 72;
    m_fMaxFontPx = 18 * m_fDpiY / 72;
    // A 41 pixel high client has bounds of 40 and gets (60 - 6) * 0.3 = 16.2 pixels; at 96 dpi the
    // limits are about 10.7 and 24.
    m_fFontSize = std::clamp((m_rcBounds.Height * 1.5f - 6) * 0.3f, m_fMinFontPx, m_fMaxFontPx);
    LayoutBoxes();
    const float bh = m_rcGroove.Height;
    const float tw = std::min(m_rcGroove.Width * 0.2f, bh);
    // The track is inset by half a thumb at each end, so the thumb stays in the groove at both
    // limits. A groove of 200 by 20 at x = 2 gets a 20 pixel thumb and a track of 180 from x = 12;
    // a range of 0 to 100 then has a scale of 1.8.
    m_rcTrack = {m_rcGroove.X + tw / 2, m_rcGroove.Y, m_rcGroove.Width - tw, bh};
    m_dScale = m_rcTrack.Width / (m_dMax - m_dMin);
    m_rcThumb = {static_cast<float>(m_rcGroove.X + (m_dPos - m_dMin) * m_dScale), m_rcGroove.Y, tw,
                 bh};

    // The pointer may already rest on the groove, with no move message to come, so hover is worked
    // out here.
    const CPoint cursor = platform::CurrentScreenInput().CursorPos() - ScreenOrigin();
    if (m_rcGroove.Contains(static_cast<float>(cursor.x), static_cast<float>(cursor.y))) {
        m_nState = kHot;
        RequestLeave();
    }
    RelayoutTip();
}

// Picks the value box's width from 30% of the inner width (w1) and 1.5 times the height (w2), or
// drops the box. With bounds of 200 by 20, w1 = 58.8 and w2 = 30: a value up to 24 pixels wide
// gets 30, up to 52.8 gets 58.8, and a wider one gets no box and is left to DrawBar.
void CSliderGdiCtrl::LayoutBoxes()
{
    const RectF& c = m_rcBounds;
    const RectF inner{c.X + 2, c.Y + 3, c.Width - 4, c.Height - 6};
    const float w1 = inner.Width * 0.3f, w2 = c.Height * 1.5f;
    const CString widest = WidestValueText();
    float box = 0;
    if (TextFits(widest, inner)) {
        const float measured = platform::MeasureText(widest, Font(), inner).size.Width;
        if (w2 > w1)
            box = measured < w1 - 6 ? w1 : 0;
        else
            box = measured <= w2 - 6 ? w2 : measured <= w1 - 6 ? w1 : 0;
    }
    if (box > 0) {
        m_rcValueBox = {c.X + c.Width - box, c.Y + 3, box - 4, c.Height - 6};
        m_rcGroove = {c.X + 2, c.Y + 3, c.Width - box - 2, c.Height - 6};
    } else {
        m_rcValueBox = {};
        m_rcGroove = {c.X + 2, c.Y + 3, c.Width - 4, c.Height - 6};
    }
}

// ---- drawing ----

void CSliderGdiCtrl::Draw(platform::Graphics& g, const CRect& client)
{
    // Must be set before Layout, which derives the font limits from it.
    m_fDpiY = g.GetDpiY();
    if (m_nState == kLayoutPending || m_bLayoutDue) Layout(client);
    DrawBackground(g);
    DrawValueBox(g);
    DrawBar(g);
    DrawThumb(g);
}

void CSliderGdiCtrl::PaintClient(CDC& dc, const CRect& client)
{
    auto g = std::make_shared<platform::Graphics>();
    Draw(*g, client);
    dc.DrawGraphics(std::move(g));
}

void CSliderGdiCtrl::DrawBackground(platform::Graphics& g) const
{
    Brush b;
    b.kind = Brush::LinearGradient;
    b.rect = m_rcBounds;
    b.colour1 = m_clrBody;
    b.colour2 = kWhite;
    b.angle = 90;
    b.focus = 0.35f;
    b.scale = 1.0f;
    const GraphicsPath p = Rounded(m_rcBounds);
    g.FillPath(b, p);
    g.DrawPath(Pen{kBlack, 1}, p);
}

void CSliderGdiCtrl::DrawValueBox(platform::Graphics& g) const
{
    if (!(m_rcValueBox.Width > kEpsilon && m_rcValueBox.Height > kEpsilon)) return;
    const GraphicsPath p = Rounded(m_rcValueBox);
    g.FillPath(Solid(kFace), p);
    g.DrawPath(Pen{kBlack, 1}, p);
    g.DrawString(m_strValue, Font(), m_rcValueBox, m_format, kBlack);
}

// With a value box the bar holds just the caption. Without one it tries caption and value
// together, then the caption alone, then stays blank.
void CSliderGdiCtrl::DrawBar(platform::Graphics& g) const
{
    const GraphicsPath p = Rounded(m_rcGroove);
    g.FillPath(Solid(kFace), p);
    g.DrawPath(Pen{kBlack, 1}, p);
    CString text;
    const bool box = m_rcValueBox.Width > kEpsilon && m_rcValueBox.Height > kEpsilon;
    const bool captionFits = !m_strCaption.IsEmpty() && TextFits(m_strCaption, m_rcGroove);
    if (box) {
        if (captionFits) text = m_strCaption;
    } else {
        const CString bar =
            m_strCaption.IsEmpty() ? "Val = " + m_strValue : m_strCaption + ", Val = " + m_strValue;
        if (TextFits(bar, m_rcGroove))
            text = bar;
        else if (captionFits)
            text = m_strCaption;
    }
    if (!text.IsEmpty()) g.DrawString(text, Font(), m_rcGroove, m_format, kBlack);
}

void CSliderGdiCtrl::DrawThumb(platform::Graphics& g)
{
    const float tw = m_rcThumb.Width;
    // Taken afresh from m_dPos at each paint, so a new value needs no new layout. Hit tests use
    // the rectangle left by the last paint or layout.
    m_rcThumb.X = m_dScale == 0 ? -tw / 2 : ThumbCentreX() - tw / 2;
    const bool enabled = !Attached() || IsWindowEnabled();
    const bool focused =
        Attached() && platform::FocusWindow() == m_pOwner && platform::FocusControlId() == m_nID;
    ARGB centre;
    if (m_nState == kActive)
        centre = 0x9BFF0000;
    else if (m_nState == kHot || focused)
        centre = 0x9B00FF00;
    else
        centre = enabled ? 0x9BFFFFFF : 0x00FFFFFF;
    Brush b;
    b.kind = Brush::PathGradient;
    b.centre = centre;
    b.centrePoint = {m_rcThumb.X + tw / 2, m_rcThumb.Y + m_rcThumb.Height / 2};
    b.surround = {0xC8E3F3FF,
                  m_nState == kActive ? 0x8C00FF00u
                  : m_nState == kHot  ? 0x8CFF6400u
                                      : 0x8CBDCDE9u,
                  0xC86796A1, enabled ? 0xC84C7692u : 0x374C7692u};
    const GraphicsPath p = Rounded(m_rcThumb);
    g.FillPath(b, p);
    g.DrawPath(Pen{kBlack, 1}, p);
    if (!focused) return;
    // The cue sits 3 pixels inside the thumb. A 20 pixel thumb leaves 14, which is enough; a 10
    // pixel one leaves 4, so the thumb's own outline is drawn heavier instead.
    const RectF cue{m_rcThumb.X + 3, m_rcThumb.Y + 3, m_rcThumb.Width - 6, m_rcThumb.Height - 6};
    if (cue.Width >= 5 && cue.Height >= 5)
        g.DrawPath(Pen{kBlack, 1, true, false}, Rounded(cue));
    else
        g.DrawPath(Pen{kBlack, 2, false, true}, p);
}

// ---- behaviour ----

void CSliderGdiCtrl::Redraw()
{
    if (Attached()) Invalidate(FALSE);
}

void CSliderGdiCtrl::Notify(UINT code)
{
    if (!Attached()) return;
    NMHDR hdr;
    hdr.hwndFrom = this;
    hdr.idFrom = static_cast<UINT_PTR>(m_nID);
    hdr.code = code;
    m_pOwner->NotifyParent(m_nID, hdr);
}

float CSliderGdiCtrl::ThumbCentreX() const
{
    return m_dScale == 0 ? 0.0f : static_cast<float>(m_rcTrack.X + m_dScale * (m_dPos - m_dMin));
}

// Positions beyond the track count as its ends. With the track at 12, a scale of 1.8 and a minimum
// of 0, x = 102 gives 50 and x = 5 gives 0.
void CSliderGdiCtrl::SetValueFromX(float x)
{
    if (m_dScale == 0) return;
    const float cx = std::clamp(x, m_rcTrack.X, m_rcTrack.GetRight());
    m_dPos = (cx - m_rcTrack.X) / m_dScale + m_dMin;
    m_strValue = FormatValue(m_dPos);
}

CPoint CSliderGdiCtrl::ScreenOrigin() const
{
    if (!Attached()) return CPoint(0, 0);
    const CRect r = platform::CurrentScreenInput().ScreenRectOf(m_pOwner, m_nID);
    return CPoint(r.left, r.top);
}

CRect CSliderGdiCtrl::GrooveScreenRect() const
{
    return Inner(m_rcGroove, ScreenOrigin());
}

void CSliderGdiCtrl::RequestLeave()
{
    // The toolkit reports every leave; the flag keeps the request's bookkeeping.
    if (!m_bLeaveTracking) m_bLeaveTracking = 1;
}

// The pointer's confinement is lifted in any case, but the capture only if this slider holds it,
// so another control's capture survives.
void CSliderGdiCtrl::ReleaseMouse()
{
    ClipCursor(nullptr);
    if (Attached() && platform::HasCapture(m_pOwner, m_nID)) ::ReleaseCapture();
}

LRESULT CSliderGdiCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const PointF at{static_cast<float>(GET_X_LPARAM(lParam)),
                    static_cast<float>(GET_Y_LPARAM(lParam))};
    switch (message) {
        case WM_LBUTTONDOWN: {
            // A press counts only in the hover state, so a move or a layout must first have found
            // the pointer here.
            if (NavigationKeyDown() || m_nState != kHot) return 0;
            SetFocus();
            bool offThumb = false;
            if (m_rcGroove.Contains(at.X, at.Y)) {
                platform::SetCapture(this);
                // Confines the pointer to whole pixels within the groove, in screen coordinates,
                // for as long as the drag lasts.
                const CRect clip = GrooveScreenRect();
                ClipCursor(&clip);
                if (m_rcThumb.Contains(at.X, at.Y)) {
                    const CPoint o = ScreenOrigin();
                    // The pointer jumps to the thumb's centre, because a move sets the value from
                    // the pointer; gripping the thumb off centre would shift the value at the
                    // first move.
                    SetCursorPos(o.x + static_cast<int>(m_rcThumb.X + m_rcThumb.Width / 2),
                                 o.y + static_cast<int>(m_rcThumb.Y + m_rcThumb.Height / 2));
                } else {
                    SetValueFromX(at.X);
                    offThumb = true;
                }
            }
            m_nState = kActive;
            Redraw();
            if (offThumb) {
                Notify(kChanged);
                UpdateTip();
            }
            return 0;
        }
        case WM_MOUSEMOVE: {
            if (NavigationKeyDown()) return 0;
            const bool tracking = m_nState == kActive;
            if (tracking) {
                if (!m_rcGroove.Contains(at.X, at.Y)) return 0;
                SetValueFromX(at.X);
            } else if (m_rcBounds.Contains(at.X, at.Y)) {
                // Nothing changes while hovering, so further moves cost no repaint.
                if (m_nState == kHot) return 0;
                m_nState = kHot;
                RequestLeave();
            } else {
                if (m_nState == kNormal) return 0;
                m_nState = kNormal;
            }
            Redraw();
            UpdateTip();
            if (tracking) Notify(kChanged);
            return 0;
        }
        case WM_LBUTTONUP: {
            if (NavigationKeyDown()) return 0;
            // Worked out first, since ReleaseMouse gives up the capture and the state is
            // overwritten below.
            const bool dragged =
                m_nState == kActive && Attached() && platform::HasCapture(m_pOwner, m_nID);
            if (m_nState == kActive) Notify(kEndTrack);
            ReleaseMouse();
            m_nState = m_rcGroove.Contains(at.X, at.Y) ? kHot : kNormal;
            Redraw();
            if (dragged) Notify(kReleasedCapture);
            return 0;
        }
        case WM_MOUSELEAVE:
            // Moves while the mouse is held come to the slider that holds it.
            if (Attached() && platform::HasCapture(m_pOwner, m_nID)) return 0;
            DestroyTip();
            m_bLeaveTracking = 0;
            m_nState = kNormal;
            Redraw();
            // Looks at the real pointer position again, so the state returns to hot if the pointer
            // is still over the track.
            OnKillFocus(nullptr);
            return 0;
        case WM_RBUTTONDOWN: {
            // The right button toggles the tip: a second press closes it.
            if (m_pTipWnd) {
                DestroyTip();
                return 0;
            }
            const CPoint o = ScreenOrigin();
            const CPoint centre(
                o.x + static_cast<int>(std::lround(ThumbCentreX())),
                o.y + static_cast<int>(std::lround(m_rcThumb.Y + m_rcThumb.Height / 2)));
            const CRect parent =
                Attached() ? platform::CurrentScreenInput().ScreenRectOf(m_pOwner, 0) : CRect();
            // An unattached slider has an empty parent rectangle, so it gets no tip.
            if (!parent.PtInRect(centre)) return 0;
            int lines = 1;
            const CString measure = TipMeasureText(lines);
            m_pTipWnd = std::make_unique<SlideTipWnd>();
            if (m_pTipWnd->CreateTip(GrooveScreenRect(), measure, lines)) {
                UpdateTip();
                SetFocus();
            } else {
                DestroyTip();
            }
            return 0;
        }
        // Page Up lowers the value and Page Down raises it, by 10 units: at one decimal 5.0
        // becomes 4.0 or 6.0. Steps stop at the limits.
        case WM_KEYDOWN: {
            const double u = GetUnit();
            double v = m_dPos;
            switch (wParam) {
                case VK_PRIOR:
                    v = std::max(v - 10 * u, m_dMin);
                    break;
                case VK_NEXT:
                    v = std::min(v + 10 * u, m_dMax);
                    break;
                case VK_LEFT:
                    v = std::max(v - u, m_dMin);
                    break;
                case VK_RIGHT:
                    v = std::min(v + u, m_dMax);
                    break;
                case VK_HOME:
                    v = m_dMin;
                    break;
                case VK_END:
                    v = m_dMax;
                    break;
                default:
                    return 0;
            }
            // Rounding each step stops small errors from adding up while a key repeats, and brings
            // a dragged position back onto a whole unit.
            m_dPos = RoundToDecimals(v, m_nDecimals);
            m_strValue = FormatValue(m_dPos, false);
            const CPoint o = ScreenOrigin();
            // The pointer goes along with the thumb, so it rests there when the key is released
            // and the state turns hot.
            SetCursorPos(o.x + static_cast<int>(ThumbCentreX()),
                         o.y + static_cast<int>(std::lround(m_rcThumb.Y + m_rcThumb.Height / 2)));
            m_nState = kActive;
            Redraw();
            Notify(kChanged);
            UpdateTip();
            return 0;
        }
        case WM_KEYUP:
            // Key repeats send kChanged for each step; the end of the series is reported once, as
            // the state leaves kActive below.
            if (m_nState == kActive) Notify(kEndTrack);
            m_nState = kHot;
            RequestLeave();
            Redraw();
            return 0;
        case WM_SIZE:
        case WM_MOVE:
            RequestLayout();
            Redraw();
            return 0;
        default:
            return 0;
    }
}

void CSliderGdiCtrl::OnKillFocus(CWnd*)
{
    // A pending layout keeps its state; otherwise hover is judged anew from the pointer's
    // position.
    if (m_nState != kLayoutPending) {
        const CPoint cursor = platform::CurrentScreenInput().CursorPos() - ScreenOrigin();
        m_nState = m_rcTrack.Contains(static_cast<float>(cursor.x), static_cast<float>(cursor.y))
                       ? kHot
                       : kNormal;
    }
    if (Attached() && platform::HasCapture(m_pOwner, m_nID)) ReleaseMouse();
    Redraw();
}

// ---- the value tip ----

void CSliderGdiCtrl::DestroyTip()
{
    if (!m_pTipWnd) return;
    m_pTipWnd->DestroyWindow();
    m_pTipWnd.reset();
}

// May destroy the tip, when the thumb's centre has left the parent's rectangle, so m_pTipWnd must
// be tested again after a call.
void CSliderGdiCtrl::UpdateTip(bool redraw)
{
    if (!m_pTipWnd) return;
    const CPoint o = ScreenOrigin();
    const CPoint centre(o.x + static_cast<int>(std::lround(ThumbCentreX())),
                        o.y + static_cast<int>(std::lround(m_rcThumb.Y + m_rcThumb.Height / 2)));
    const CRect parent =
        Attached() ? platform::CurrentScreenInput().ScreenRectOf(m_pOwner, 0) : CRect();
    if (!parent.PtInRect(centre)) {
        DestroyTip();
        return;
    }
    // Goes from slider to screen to tip coordinates: origin 100, thumb at 50 and a tip starting at
    // 110 give x = 40.
    const float x =
        static_cast<float>(o.x) + ThumbCentreX() - static_cast<float>(m_pTipWnd->m_WindowRect.left);
    // Set before SetValue, which may repaint the balloon with it.
    m_pTipWnd->m_strCaption = m_strCaption;
    m_pTipWnd->SetValue(FormatValue(m_dPos), x, redraw);
}

void CSliderGdiCtrl::RelayoutTip()
{
    if (!m_pTipWnd) return;
    int lines = 1;
    const CString measure = TipMeasureText(lines);
    // A new layout can move the tip or flip it to the other side of the bar, so the arrow has to
    // be set again.
    if (m_pTipWnd->Relayout(GrooveScreenRect(), measure, lines)) UpdateTip();
}

}  // namespace SliderGdi
