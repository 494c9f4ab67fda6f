/*
 * Turns one character of a FreeType face into drawable segments or flattened point lists.
 * ReadOutline loads the glyph in design units, scales it, stores its metrics and decodes its
 * contours into polygons of line, quadratic and cubic records. ParseSegments rewrites the
 * quadratics as cubics, while ParsePolylines samples both kinds of curve into points.
 * FlipAndMirror works from the metrics ReadOutline left in the object, so it has to follow the
 * read of the same glyph. Those metrics stay until the next read, and the text layout takes its
 * pen advance from them.
 */
#include "companion/text/GlyphVec.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_IMAGE_H
#include FT_BBOX_H

#include <algorithm>

#include "companion/text/GlyphFont.h"

// Read by AddLineRun alone, so ParsePolylines gives the same points whether it is set or not. It
// is one value shared by every CGlyphVec; CTextLayout::Run sets it afresh before it builds any
// segments.
BYTE g_bBendGlyphLines = 0;

namespace {

constexpr float kTwoThirds = 0.6666667f;

// Rounded to single precision, as the font's own readers give its points.
// Through a volatile: GCC 12's vectorizer drops the round trip when it does
// x and y side by side (-O2 and up).
double Single(double v)
{
    volatile float f = float(v);
    return f;
}

// The outline's points of one contour as polygon records, starting at its
// first on-curve point: runs of lines, quadratic runs up to the on-curve
// point that ends them, cubic pieces; the line back to the start is implied.
GlyphPolygon DecodeContour(const FT_Outline& outline, int first, int last, double scale)
{
    auto point = [&](int i) {
        const FT_Vector& v = outline.points[i];
        return GLPoint(Single(double(v.x) * scale), Single(double(v.y) * scale), 0.0, 0.0);
    };
    auto tag = [&](int i) { return FT_CURVE_TAG(outline.tags[i]); };
    const int n = last - first + 1;
    int on = -1;
    // The contour is closed, so it may be entered at any on-curve point; on stays -1 when there is
    // none.
    for (int i = first; i <= last && on < 0; ++i)
        if (tag(i) == FT_CURVE_TAG_ON) on = i;
    GlyphPolygon polygon;
    std::vector<int> order;
    if (on < 0) {
        // Only control points: the curve starts between the last and the first.
        const GLPoint a = point(last), b = point(first);
        // The curve passes through the middle of two neighbouring quadratic controls. With
        // controls a, b, c the start is the middle of c and a, and the one run becomes a, b, c,
        // start.
        polygon.start = GLPoint(double((float(a.x) + float(b.x)) * 0.5f),
                                double((float(a.y) + float(b.y)) * 0.5f), 0.0, 0.0);
        for (int i = first; i <= last; ++i) order.push_back(i);
    } else {
        polygon.start = point(on);
        // Walks once round from the point after the start, wrapping at the end. With first 4, last
        // 7 and on 5 the order is 6, 7, 4.
        for (int k = 1; k < n; ++k) order.push_back(first + (on - first + k) % n);
    }
    std::vector<GLPoint> pending;
    int pendingType = 0;
    // Ends a curve run: the controls gathered so far plus their end point become one record. A
    // cubic piece thus holds exactly two controls and an end, which is the grouping by three that
    // the parsers count on.
    auto flush = [&](const GLPoint& end) {
        pending.push_back(end);
        polygon.records.push_back({pendingType, pending});
        pending.clear();
    };
    for (int i : order) {
        const GLPoint p = point(i);
        const int t = tag(i);
        if (t == FT_CURVE_TAG_ON) {
            // An on-curve point closes a waiting curve run first; only with no controls waiting is
            // it the end of a straight line, which joins the line record before it if there is
            // one.
            if (!pending.empty()) {
                flush(p);
            } else if (!polygon.records.empty() &&
                       polygon.records.back().type == GlyphRecord::line) {
                polygon.records.back().points.push_back(p);
            } else {
                polygon.records.push_back({GlyphRecord::line, {p}});
            }
        } else {
            pendingType = t == FT_CURVE_TAG_CONIC ? GlyphRecord::qspline : GlyphRecord::cspline;
            pending.push_back(p);
        }
    }
    // Controls left at the end lead back to the start.
    if (!pending.empty()) flush(polygon.start);
    if (on >= 0) {
        // The closing line is implied, so line points that merely repeat the start are taken off
        // the end, along with a record this empties. A curve that ends on the start keeps its end
        // point, since the curve needs it.
        auto& records = polygon.records;
        while (!records.empty() && records.back().type == GlyphRecord::line) {
            auto& pts = records.back().points;
            while (!pts.empty() && pts.back().x == polygon.start.x &&
                   pts.back().y == polygon.start.y)
                pts.pop_back();
            if (!pts.empty()) break;
            records.pop_back();
        }
    }
    return polygon;
}

GLPoint Lerp(const GLPoint& a, const GLPoint& b, float f)
{
    const float x = float(a.x) + (float(b.x) - float(a.x)) * f;
    const float y = float(a.y) + (float(b.y) - float(a.y)) * f;
    return GLPoint(double(x), double(y), 0.0, 0.0);
}

GLPoint Midpoint(const GLPoint& a, const GLPoint& b)
{
    return GLPoint(double((float(a.x) + float(b.x)) * 0.5f),
                   double((float(a.y) + float(b.y)) * 0.5f), 0.0, 0.0);
}

// The pieces (start, control, end) of a quadratic B-spline run whose last
// point lies on the curve, each end between two controls implied.
template <typename Piece>
void ForEachQuadratic(GLPoint p0, const std::vector<GLPoint>& b, Piece piece)
{
    // The run {q1, q2, e} gives two pieces: p0, q1, middle of q1 and q2; then that middle, q2, e.
    // Each piece starts where the one before ended.
    const size_t n = b.size();
    size_t i = 0;
    while (i < n) {
        const GLPoint q = b[i++];
        GLPoint e;
        if (i == n) {
            // A run that ends on a control point closes on it.
            e = q;
        } else if (i == n - 1) {
            e = b[i++];
        } else {
            e = Midpoint(b[i - 1], b[i]);
        }
        piece(p0, q, e);
        p0 = e;
    }
}

}  // namespace

std::vector<GlyphPolygon> CGlyphVec::ReadOutline(int ch)
{
    std::vector<GlyphPolygon> outline;
    if (!font || !font->Face()) return outline;
    FT_Face face = font->Face();
    const double scale = font->Scale();
    // FreeType answers 0 for a code the face does not map, and glyph 0 is then loaded like any
    // other. Such a character gets the face's own missing-glyph shape, not the fallback below.
    const FT_UInt index = FT_Get_Char_Index(face, FT_ULong(ch & 0xFF));
    // Unscaled loading keeps the coordinates in design units, so the font's scale is applied
    // exactly once, here and in DecodeContour.
    constexpr FT_Int32 kFlags = FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;
    if (FT_Load_Glyph(face, index, kFlags) != 0 || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        // Nothing to draw, but the text still moves on past it.
        metrics = GlyphMetrics{};
        metrics.gmCellIncX = double(face->max_advance_width) * scale;
        return outline;
    }
    FT_GlyphSlot slot = face->glyph;
    metrics = GlyphMetrics{};
    metrics.gmCellIncX = double(slot->metrics.horiAdvance) * scale;
    // A glyph without points, such as a space, keeps a zero black box but has its advance already.
    if (slot->outline.n_points > 0) {
        FT_BBox box;
        // Measures the curves themselves rather than their control points, which may lie outside
        // the ink.
        FT_Outline_Get_BBox(&slot->outline, &box);
        metrics.gmBlackBoxX = double(box.xMax - box.xMin) * scale;
        metrics.gmBlackBoxY = double(box.yMax - box.yMin) * scale;
        metrics.gmptGlyphOrigin = GLPoint(double(box.xMin) * scale, double(box.yMax) * scale);
    }
    const FT_Outline& o = slot->outline;
    int first = 0;
    for (int c = 0; c < o.n_contours; ++c) {
        const int last = o.contours[c];
        if (last >= first && last < o.n_points)
            outline.push_back(DecodeContour(o, first, last, scale));
        // FreeType stores only the last point index of each contour, so the next one begins right
        // after it, even when this one was skipped.
        first = last + 1;
    }
    return outline;
}

void CGlyphVec::AddLineRun(std::vector<GlyphSegment>& out, GLPoint current,
                           const std::vector<GLPoint>& points)
{
    GlyphSegment run{GlyphSegment::lineRun, {}};
    for (const GLPoint& p : points) {
        if (g_bBendGlyphLines) {
            // A line from x = 0 to x = 40 has dx = 2: the loop adds 2, 4 up to 38, and the end
            // point itself is added unchanged afterwards, so no rounding gathers in it.
            const float dx = (float(p.x) - float(current.x)) / 20.0f;
            const float dy = (float(p.y) - float(current.y)) / 20.0f;
            for (int j = 1; j <= 19; ++j)
                run.points.push_back(GLPoint(double(float(current.x) + dx * float(j)),
                                             double(float(current.y) + dy * float(j)), 0.0, 0.0));
        }
        run.points.push_back(p);
        current = p;
    }
    out.push_back(std::move(run));
}

void CGlyphVec::AddQSplineBeziers(std::vector<GlyphSegment>& out, GLPoint current,
                                  const std::vector<GLPoint>& points)
{
    // A quadratic equals the cubic whose controls lie two thirds of the way from each end to its
    // control. From (0,0) over (3,3) to (6,0) the controls come out at about (2,2) and (4,2).
    ForEachQuadratic(
        current, points, [&out](const GLPoint& p0, const GLPoint& q, const GLPoint& e) {
            out.push_back(
                {GlyphSegment::cubic, {p0, Lerp(p0, q, kTwoThirds), Lerp(e, q, kTwoThirds), e}});
        });
}

std::vector<GlyphSegment> CGlyphVec::ParseSegments(const std::vector<GlyphPolygon>& outline)
{
    std::vector<GlyphSegment> out;
    for (const GlyphPolygon& polygon : outline) {
        // An unknown polygon or record type ends the parse, and what was gathered up to there is
        // returned.
        if (polygon.type != GlyphPolygon::kPolygonType) return out;
        out.push_back({GlyphSegment::start, {polygon.start}});
        GLPoint current = polygon.start;
        for (const GlyphRecord& r : polygon.records) {
            if (r.points.empty()) continue;
            switch (r.type) {
                case GlyphRecord::line:
                    AddLineRun(out, current, r.points);
                    break;
                case GlyphRecord::qspline:
                    AddQSplineBeziers(out, current, r.points);
                    break;
                case GlyphRecord::cspline: {
                    // PostScript outlines: cubic pieces taken as they come.
                    GLPoint c = current;
                    // Whole triples only: seven points give two pieces and the seventh starts
                    // none.
                    for (size_t i = 0; i + 2 < r.points.size(); i += 3) {
                        out.push_back({GlyphSegment::cubic,
                                       {c, r.points[i], r.points[i + 1], r.points[i + 2]}});
                        c = r.points[i + 2];
                    }
                    break;
                }
                default:
                    return out;
            }
            // Each record starts where the last one ended, which is why empty records are skipped
            // above: back() needs a point.
            current = r.points.back();
        }
    }
    return out;
}

void CGlyphVec::AddPointUnique(std::vector<GLPoint>& list, const GLPoint& p)
{
    // Compares with the last point only, and only once the list holds two, so the point after the
    // start is taken even if it equals the start.
    if (list.size() < 2 || list.back().x != p.x || list.back().y != p.y) list.push_back(p);
}

std::vector<std::vector<GLPoint>> CGlyphVec::ParsePolylines(
    const std::vector<GlyphPolygon>& outline)
{
    std::vector<std::vector<GLPoint>> out;
    auto sample = [](std::vector<GLPoint>& list, auto weights) {
        // 36 samples in 35 equal steps of t. A joint is sampled as the end of one piece and again
        // as the start of the next; AddPointUnique drops the second when both come out equal.
        for (int j = 0; j <= 35; ++j) {
            const float t = float(j) * (1.0f / 35.0f);
            AddPointUnique(list, weights(t));
        }
    };
    for (const GlyphPolygon& polygon : outline) {
        if (polygon.type != GlyphPolygon::kPolygonType) return out;
        std::vector<GLPoint> list{polygon.start};
        GLPoint current = polygon.start;
        for (const GlyphRecord& r : polygon.records) {
            if (r.points.empty()) continue;
            if (r.type == GlyphRecord::line) {
                for (const GLPoint& p : r.points) AddPointUnique(list, p);
            } else if (r.type == GlyphRecord::qspline) {
                ForEachQuadratic(
                    current, r.points, [&](const GLPoint& p0, const GLPoint& q, const GLPoint& e) {
                        sample(list, [&](float t) {
                            const float u = 1.0f - t;
                            const float a = u * u, b = 2.0f * t * u, c = t * t;
                            return GLPoint(
                                double(a * float(p0.x) + b * float(q.x) + c * float(e.x)),
                                double(a * float(p0.y) + b * float(q.y) + c * float(e.y)), 0.0,
                                0.0);
                        });
                    });
            } else if (r.type == GlyphRecord::cspline) {
                GLPoint c0 = current;
                for (size_t i = 0; i + 2 < r.points.size(); i += 3) {
                    const GLPoint c1 = r.points[i], c2 = r.points[i + 1], c3 = r.points[i + 2];
                    sample(list, [&](float t) {
                        const float u = 1.0f - t;
                        const float a = u * u * u, b = 3.0f * u * u * t, c = 3.0f * u * t * t,
                                    d = t * t * t;
                        return GLPoint(double(a * float(c0.x) + b * float(c1.x) + c * float(c2.x) +
                                              d * float(c3.x)),
                                       double(a * float(c0.y) + b * float(c1.y) + c * float(c2.y) +
                                              d * float(c3.y)),
                                       0.0, 0.0);
                    });
                    // c0 is captured by reference, so it may move on only after the piece has been
                    // sampled.
                    c0 = c3;
                }
            } else {
                return out;
            }
            current = r.points.back();
        }
        out.push_back(std::move(list));
    }
    return out;
}

void CGlyphVec::FlipAndMirror(std::vector<GlyphSegment>& segments, bool flip, bool mirror) const
{
    if (!flip && !mirror) return;
    double top = 0.0;
    for (GlyphSegment& s : segments)
        for (GLPoint& p : s.points) {
            // Reflects within the box width: in a box 50 wide, x = 10 becomes 40. The highest y is
            // gathered in the same pass, since mirroring leaves y alone.
            if (mirror) p.x = metrics.gmBlackBoxX - p.x;
            if (flip) top = std::max(top, p.y);
        }
    if (!flip) return;
    // The half turn takes (x, y) to (width - x, top - y): with width 50 and top 70, (10, 20) goes
    // to (40, 50). After a mirror x returns to where it was, which leaves a top to bottom flip.
    // Top counts control points too and is never below 0.
    const GLPoint centre(metrics.gmBlackBoxX / 2.0, top / 2.0, 0.0, 0.0);
    for (GlyphSegment& s : segments)
        for (GLPoint& p : s.points) p.Rotate(180.0, centre);
}

std::vector<GlyphSegment> CGlyphVec::GetGlyphSegments(int ch, bool flip, bool mirror)
{
    // Without a font the metrics keep their values from the last read.
    if (!font) return {};
    std::vector<GlyphSegment> segments = ParseSegments(ReadOutline(ch));
    FlipAndMirror(segments, flip, mirror);
    return segments;
}

std::vector<std::vector<GLPoint>> CGlyphVec::GetGlyphPolylines(int ch)
{
    if (!font) return {};
    return ParsePolylines(ReadOutline(ch));
}
