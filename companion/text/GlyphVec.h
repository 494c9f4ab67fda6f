#pragma once
// One character of a scalable face as outline geometry: polygons of straight
// runs and cubic Beziers in font units (y up, origin at the pen on the base
// line), or the same outline flattened; every call also leaves the glyph's
// metrics. Nothing is cached: each call reads the outline again.
#include <memory>
#include <vector>

#include "companion/kernel/GLPoint.h"
#include "platform/core/Types.h"

class CGlyphFont;

// While set, every straight line of an outline comes cut into 20 equal
// pieces, so that a mapping onto a curve can bend it.
extern BYTE g_bBendGlyphLines;

// In font units of the font's size. The black box is the outline's exact
// extent, so a glyph set at a scale of height / gmBlackBoxY is that high.
struct GlyphMetrics {
    double gmBlackBoxX = 0.0;
    double gmBlackBoxY = 0.0;
    GLPoint gmptGlyphOrigin;  // the black box's top left corner
    double gmCellIncX = 0.0;
    double gmCellIncY = 0.0;
};

struct GlyphSegment {
    enum Kind { start = 0, lineRun = 1, cubic = 2 };
    int kind = start;
    // start: its point; lineRun: the points after the current one; cubic: the
    // current point, two control points, the end point.
    std::vector<GLPoint> points;
};

// An outline as polygons of records: lines, quadratic B-spline runs whose
// last point lies on the curve, cubic pieces of three points each.
struct GlyphRecord {
    enum Type { line = 1, qspline = 2, cspline = 3 };
    int type = line;
    std::vector<GLPoint> points;
};
struct GlyphPolygon {
    enum { kPolygonType = 24 };
    int type = kPolygonType;
    GLPoint start;
    std::vector<GlyphRecord> records;
};

class CGlyphVec {
public:
    CGlyphVec() = default;

    // flip turns the glyph by 180 degrees within its box, mirror mirrors it
    // left to right; both together mirror it top to bottom.
    std::vector<GlyphSegment> GetGlyphSegments(int ch, bool flip, bool mirror);
    // One point list per polygon, not closed by a repeated start point.
    std::vector<std::vector<GLPoint>> GetGlyphPolylines(int ch);

    // The outline of the character as the font delivers it, and the metrics;
    // a character the font cannot deliver has no outline and the face's
    // widest advance.
    std::vector<GlyphPolygon> ReadOutline(int ch);

    static std::vector<GlyphSegment> ParseSegments(const std::vector<GlyphPolygon>& outline);
    static std::vector<std::vector<GLPoint>> ParsePolylines(
        const std::vector<GlyphPolygon>& outline);
    // Appends the record's pieces to the segments, from the current point.
    static void AddLineRun(std::vector<GlyphSegment>& out, GLPoint current,
                           const std::vector<GLPoint>& points);
    static void AddQSplineBeziers(std::vector<GlyphSegment>& out, GLPoint current,
                                  const std::vector<GLPoint>& points);
    static void AddPointUnique(std::vector<GLPoint>& list, const GLPoint& p);
    void FlipAndMirror(std::vector<GlyphSegment>& segments, bool flip, bool mirror) const;

    // Set by the owner; shared, the owner keeps it too.
    std::shared_ptr<CGlyphFont> font;
    GlyphMetrics metrics;
};
