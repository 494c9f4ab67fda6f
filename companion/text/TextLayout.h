#pragma once
// The text tool's engine: the text measured into lines in one face, then
// written into the drawing as closed contours of lines and cubic Beziers,
// one per glyph polygon (holes as contours of their own), either set in
// straight lines from the origin or bent along every selected contour.
// Contours go into the drawing ungrouped and unselected.
#include <memory>
#include <vector>

#include "companion/kernel/GLPoint.h"
#include "companion/text/GlyphVec.h"
#include "platform/core/String.h"

class CDrawing;
class CGlyphFont;
class VCadContour;

// One line of the text, in font units.
struct TextBlock {
    CString text;
    // The advances of all characters but the last, plus where the last
    // one's black box ends past its pen.
    double width = 0.0;
    double height = 0.0;  // the tallest black box
};

// One selected contour the text runs along.
struct TextCurve {
    VCadContour* contour = nullptr;  // not owned
    double length = 0.0;
    GLPoint start;       // x: where along the curve the next glyph's origin lies
    double scale = 0.0;  // drawing units per font unit on this curve
};

class CTextLayout {
public:
    static constexpr const char* kFontNotLoaded = "Font could not be loaded.";
    static constexpr int kCellHeight = 100;

    // The drawing is the document's when null.
    explicit CTextLayout(CDrawing* drawing = nullptr);

    // The measuring and the layout the settings ask for; false, with a word
    // in the view, when the face could not be loaded and nothing was placed.
    bool Run(const std::vector<CString>& lines);

    bool BuildTextBlocks(const std::vector<CString>& lines);
    void LayoutStraight();
    void PlaceGlyph(int ch, double scale, GLPoint& pen);
    void PrepareCurves();
    void LayoutOnCurves();
    void PlaceGlyphOnCurve(int ch, TextCurve& curve);
    GLPoint MapToCurve(const GLPoint& p, const TextCurve& curve);
    void AddBentSegment(VCadContour* contour, const TextCurve& curve, const GLPoint& a,
                        const GLPoint& b);

    // The 8-bit codes the text is set in: the low byte of each UTF-16 unit.
    static std::vector<int> CharacterCodes(const CString& text);
    // Drawn at all: codes 32 to 126.
    static bool IsPrintable(int ch) { return ch >= 32 && ch <= 126; }
    // The text as the lines of a multi-line edit box.
    static std::vector<CString> SplitLines(const CString& text);

    CDrawing* m_pDrawing;
    std::vector<TextBlock> m_aBlocks;
    std::vector<TextCurve> m_aCurves;
    std::shared_ptr<CGlyphFont> m_hFont;
    BYTE m_bCurveClockwise = 0;
    CGlyphVec m_glyphs;
    GlyphMetrics m_metricsA;
    CString m_strFontName;
    double m_dHeight = 0.0;
    GLPoint m_ptPen;
    int m_nJustify = 0;  // 0 left, 1 centre, 2 right
    int m_bItalic = 0;
    int m_bBold = 0;
    BYTE m_bPastEnd = 0;
    BYTE m_bBeforeStart = 0;
    double m_dMaxHeight = 0.0;
    double m_dMaxWidth = 0.0;
    double m_dScale = 0.0;
    int m_nCurveLoc = 0;  // 0 over the curve, 1 on it, 2 under it
    int m_bOnCurve = 0;
    int m_bStretch = 0;
    int m_bReverse = 0;
    int m_bFlip = 0;
    int m_bRepeat = 0;

private:
    void AddLine(VCadContour* contour, const GLPoint& a, const GLPoint& b);
    void AddBezier(VCadContour* contour, const std::vector<GLPoint>& points);
    void AddPolyline(VCadContour* contour, std::vector<GLPoint> points);
    VCadContour* NewContour();
};
