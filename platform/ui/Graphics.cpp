/*
 * Builds paths of lines and arcs, measures text and records drawing calls. A path's add calls put
 * segments into the open figure, which CloseFigure ends; Flatten turns the figures into the
 * polygons that Bounds measures. Each Graphics drawing call appends a GraphicsOp with its own copy
 * of the path and brush or pen, so m_ops keeps the order of the calls. MeasureText and FontHeight
 * go through one shared measurer, which SetTextMeasurer swaps.
 */
#include "platform/ui/Graphics.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {

namespace {
constexpr float kPi = 3.14159265358979f;

// The angle is the ellipse's parameter, a true angle only on a circle. For the oval {0, 0, 20,
// 10}, 0 degrees gives (20, 5) and 90 gives (10, 10), the bottom.
PointF OnOval(const RectF& r, float deg)
{
    const float a = deg * kPi / 180;
    return {r.X + r.Width / 2 * (1 + std::cos(a)), r.Y + r.Height / 2 * (1 + std::sin(a))};
}

class FixedMeasurer : public TextMeasurer {
public:
    float Width(const CString& text, const FontSpec& font) override
    {
        return static_cast<float>(text.GetLength()) * font.sizePx * 0.5f;
    }
    float LineHeight(const FontSpec& font) override { return font.sizePx * 1.2f; }
};
FixedMeasurer g_fixed;
// Not owned: an installed measurer must live until it is replaced. Null selects g_fixed.
TextMeasurer* g_measurer = nullptr;
}  // namespace

GraphicsPath::Figure& GraphicsPath::Open()
{
    if (!m_open) m_figures.emplace_back(), m_open = true;
    return m_figures.back();
}

void GraphicsPath::AddLine(PointF a, PointF b)
{
    // Both ends are stored even when a continues the last segment, so lines a-b and b-c give a, b,
    // b, c.
    Figure& f = Open();
    // A figure starts with a move to its first point.
    Segment start;
    start.to = a;
    f.segments.push_back(start);
    Segment line;
    line.to = b;
    f.segments.push_back(line);
}

void GraphicsPath::AddLines(const std::vector<PointF>& points)
{
    Figure& f = Open();
    for (const PointF& p : points) {
        Segment s;
        s.to = p;
        f.segments.push_back(s);
    }
}

void GraphicsPath::AddArc(const RectF& oval, float startDeg, float sweepDeg)
{
    // No joining line is stored: as a figure's points are read in sequence, the previous point
    // connects straight to the arc's start.
    Segment s;
    s.arc = true;
    s.oval = oval;
    s.start = startDeg;
    s.sweep = sweepDeg;
    Open().segments.push_back(s);
}

void GraphicsPath::CloseFigure()
{
    if (m_open) m_figures.back().closed = true;
    m_open = false;
}

void GraphicsPath::AddRoundedRect(const RectF& r, float radius)
{
    // The order matters, since the edges are only the gaps between arcs. For {0, 0, 100, 50} and
    // radius 10, the first arc ends at (10, 0) and the second starts at (90, 0), which makes the
    // top edge.
    const float d = radius * 2;
    AddArc({r.X, r.Y, d, d}, 180, 90);
    AddArc({r.GetRight() - d, r.Y, d, d}, 270, 90);
    AddArc({r.GetRight() - d, r.GetBottom() - d, d, d}, 0, 90);
    AddArc({r.X, r.GetBottom() - d, d, d}, 90, 90);
    CloseFigure();
}

std::vector<std::vector<PointF>> GraphicsPath::Flatten(float stepDeg) const
{
    std::vector<std::vector<PointF>> out;
    for (const Figure& f : m_figures) {
        std::vector<PointF> poly;
        for (const Segment& s : f.segments) {
            if (!s.arc) {
                poly.push_back(s.to);
                continue;
            }
            // A sweep of 95 at step 10 gives 10 steps of 9.5 degrees, so 11 points. At least one
            // step keeps a zero sweep from dividing by zero; fabs allows negative sweeps.
            const int n = std::max(1, static_cast<int>(std::ceil(std::fabs(s.sweep) / stepDeg)));
            for (int i = 0; i <= n; ++i) poly.push_back(OnOval(s.oval, s.start + s.sweep * i / n));
        }
        out.push_back(std::move(poly));
    }
    return out;
}

std::vector<PointF> GraphicsPath::BoundaryPoints() const
{
    std::vector<PointF> pts;
    for (const Figure& f : m_figures)
        for (const Segment& s : f.segments) {
            if (!s.arc) {
                pts.push_back(s.to);
                continue;
            }
            // An arc from 180 sweeping 90 gives the points at 180, 210, 240 and 270 degrees.
            for (int i = 0; i <= 3; ++i) pts.push_back(OnOval(s.oval, s.start + s.sweep * i / 3));
        }
    return pts;
}

RectF GraphicsPath::Bounds() const
{
    bool any = false;
    float l = 0, t = 0, r = 0, b = 0;
    for (const auto& poly : Flatten())
        for (const PointF& p : poly) {
            // The first point seeds all four sides; starting from 0 would stretch the bounds to
            // the origin. A path without points gives a zero rectangle.
            if (!any) l = r = p.X, t = b = p.Y, any = true;
            l = std::min(l, p.X), r = std::max(r, p.X), t = std::min(t, p.Y), b = std::max(b, p.Y);
        }
    return {l, t, r - l, b - t};
}

TextMeasurer& CurrentTextMeasurer()
{
    return g_measurer ? *g_measurer : g_fixed;
}

TextMeasurer* SetTextMeasurer(TextMeasurer* m)
{
    return std::exchange(g_measurer, m);
}

TextLayout MeasureText(const CString& text, const FontSpec& font, const RectF& layout)
{
    TextMeasurer& m = CurrentTextMeasurer();
    const float lineHeight = m.LineHeight(font);
    // Greedy lines: words while they fit, a word longer than the line alone.
    std::vector<std::pair<CString, int>> lines;  // text, characters consumed
    const int n = text.GetLength();
    // Each pass takes at least one character while any remain, because an empty line accepts its
    // first word at any width. Empty text still yields one empty line.
    for (int i = 0;;) {
        CString line;
        int j = i;
        bool hardBreak = false;
        while (j < n) {
            if (text[j] == '\n') {
                ++j;
                hardBreak = true;
                break;
            }
            int k = j;
            while (k < n && text[k] != ' ' && text[k] != '\n') ++k;
            int end = k;
            while (end < n && text[end] == ' ') ++end;
            const CString candidate = line + text.Mid(j, k - j);
            if (!line.IsEmpty() && m.Width(candidate, font) > layout.Width) break;
            // Spaces after a word join the line only once the word has fitted, so trailing spaces
            // alone never force a break.
            line = candidate + text.Mid(k, end - k);
            j = end;
        }
        line.TrimRight();
        // The count includes the trimmed spaces and the line break. With 5-pixel characters and
        // width 20, "ab cd" gives "ab" with 3 consumed and "cd" with 2.
        lines.emplace_back(line, j - i);
        i = j;
        if (j >= n) {
            if (hardBreak) lines.emplace_back(CString(), 0);
            break;
        }
    }
    TextLayout out;
    for (const auto& [line, used] : lines) {
        // Half a pixel of tolerance absorbs rounding: two lines of 12 fit in a height of 23.6 but
        // not in 23.4.
        if (layout.Height > 0 && (out.lines + 1) * lineHeight > layout.Height + 0.5f) break;
        ++out.lines;
        out.fitted += used;
        out.size.Width = std::max(out.size.Width, m.Width(line, font));
        out.size.Height += lineHeight;
    }
    return out;
}

void Graphics::Clear(ARGB colour)
{
    GraphicsOp op;
    op.kind = GraphicsOp::Clear;
    op.brush.colour = colour;
    m_ops.push_back(std::move(op));
}

void Graphics::FillPath(const Brush& brush, const GraphicsPath& path)
{
    GraphicsOp op;
    op.kind = GraphicsOp::FillPath;
    op.brush = brush;
    op.path = path;
    m_ops.push_back(std::move(op));
}

void Graphics::DrawPath(const Pen& pen, const GraphicsPath& path)
{
    GraphicsOp op;
    op.kind = GraphicsOp::DrawPath;
    op.pen = pen;
    op.path = path;
    m_ops.push_back(std::move(op));
}

void Graphics::DrawString(const CString& text, const FontSpec& font, const RectF& layout,
                          const StringFormat& format, ARGB colour)
{
    GraphicsOp op;
    op.kind = GraphicsOp::DrawString;
    op.text = text;
    op.font = font;
    op.rect = layout;
    op.format = format;
    // The text colour travels in the brush, as the op has no field of its own for it.
    op.brush.colour = colour;
    m_ops.push_back(std::move(op));
}

float Graphics::FontHeight(const FontSpec& font) const
{
    return CurrentTextMeasurer().LineHeight(font);
}

}  // namespace platform
