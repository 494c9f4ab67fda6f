#pragma once
// An anti-aliased drawing surface that records: float paths of lines and arcs,
// solid, linear-gradient and path-gradient brushes with alpha, pens, and
// centred text with its measuring. Controls draw into it headless; the wx
// renderer draws the record through the toolkit's graphics context.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/String.h"

namespace platform {

using ARGB = std::uint32_t;
constexpr int AlphaOf(ARGB c)
{
    return static_cast<int>(c >> 24);
}

struct PointF {
    float X = 0, Y = 0;
};
struct SizeF {
    float Width = 0, Height = 0;
};
struct RectF {
    float X = 0, Y = 0, Width = 0, Height = 0;
    float GetRight() const { return X + Width; }
    float GetBottom() const { return Y + Height; }
    bool Contains(float x, float y) const
    {
        return x >= X && x < X + Width && y >= Y && y < Y + Height;
    }
    bool operator==(const RectF& o) const
    {
        return X == o.X && Y == o.Y && Width == o.Width && Height == o.Height;
    }
};

// Figures of straight lines and elliptic arcs (degrees, clockwise from +x as
// the y axis points down).
class GraphicsPath {
public:
    struct Segment {
        bool arc = false;
        PointF to;   // a line's end
        RectF oval;  // an arc's ellipse
        float start = 0, sweep = 0;
    };
    struct Figure {
        std::vector<Segment> segments;
        bool closed = false;
    };
    void AddLine(PointF a, PointF b);
    void AddArc(const RectF& oval, float startDeg, float sweepDeg);
    void AddLines(const std::vector<PointF>& points);
    void CloseFigure();
    // Four quarter arcs of the radius joined by the straight edges.
    void AddRoundedRect(const RectF& r, float radius);
    // The figures as polygons, arcs in steps of at most stepDeg.
    std::vector<std::vector<PointF>> Flatten(float stepDeg = 10) const;
    // The points a path gradient gives its surround colours to: each arc's
    // start, its thirds and its end, each line's end.
    std::vector<PointF> BoundaryPoints() const;
    RectF Bounds() const;
    bool Empty() const { return m_figures.empty(); }
    const std::vector<Figure>& Figures() const { return m_figures; }

private:
    Figure& Open();
    std::vector<Figure> m_figures;
    bool m_open = false;
};

struct Brush {
    enum Kind { Solid, LinearGradient, PathGradient } kind = Solid;
    ARGB colour = 0xFF000000;
    // Linear: from colour1 at the rectangle's top to colour2; with a blend
    // focus f, colour2 sits at f of the height and colour1 again at the end.
    RectF rect;
    ARGB colour1 = 0, colour2 = 0;
    float angle = 90;
    float focus = -1, scale = 1;
    // Path gradient: the centre's colour and the boundary points' colours
    // (the last one repeated over the remaining points).
    ARGB centre = 0;
    PointF centrePoint;
    std::vector<ARGB> surround;
};

struct Pen {
    ARGB colour = 0xFF000000;
    float width = 1;
    bool dashed = false;
    bool inset = false;  // drawn inside the outline
};

struct FontSpec {
    CString family;
    float sizePx = 12;
    int style = 0;  // 1 bold, 2 italic
};

enum class StringAlign { Near, Center, Far };
struct StringFormat {
    StringAlign align = StringAlign::Center;
    StringAlign lineAlign = StringAlign::Center;
};

// What measuring a text in a layout rectangle gives.
struct TextLayout {
    SizeF size;      // of the lines that fit
    int lines = 0;   // lines filled
    int fitted = 0;  // characters that fit in the rectangle
};

// A font's metrics, installed by the toolkit; fixed ones headless.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    virtual float Width(const CString& text, const FontSpec& font) = 0;
    virtual float LineHeight(const FontSpec& font) = 0;
};
// Headless: every character 0.5 of the size wide, lines 1.2 of the size high.
TextMeasurer& CurrentTextMeasurer();
TextMeasurer* SetTextMeasurer(TextMeasurer* m);

// The text laid out in the rectangle as the renderer does: broken at spaces
// and line breaks; a height of 0 or less takes every line.
TextLayout MeasureText(const CString& text, const FontSpec& font, const RectF& layout);

struct GraphicsOp {
    enum Kind { FillPath, DrawPath, DrawString, Clear } kind = FillPath;
    GraphicsPath path;
    Brush brush;
    Pen pen;
    RectF rect;
    CString text;
    FontSpec font;
    StringFormat format;
};

class Graphics {
public:
    explicit Graphics(float dpiY = 96) : m_dpiY(dpiY) {}
    float GetDpiY() const { return m_dpiY; }
    void Clear(ARGB colour);
    void FillPath(const Brush& brush, const GraphicsPath& path);
    void DrawPath(const Pen& pen, const GraphicsPath& path);
    void DrawString(const CString& text, const FontSpec& font, const RectF& layout,
                    const StringFormat& format, ARGB colour);
    float FontHeight(const FontSpec& font) const;

    std::vector<GraphicsOp> m_ops;

private:
    float m_dpiY;
};

}  // namespace platform
