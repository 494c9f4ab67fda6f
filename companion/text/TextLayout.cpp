/*
 * Measures text in font units and writes it into a drawing as closed contours, in straight lines
 * or bent along the selected contours. Run loads the face and measures the lines through
 * BuildTextBlocks, whose scale, widths and greatest height both layouts use, so it has to come
 * first. The straight layout moves a pen through PlaceGlyph. The curve layout keeps its pen in
 * each TextCurve and sends every glyph point through MapToCurve, which reports points off either
 * end in m_bPastEnd and m_bBeforeStart; a glyph that sets one of them is thrown away whole.
 */
#include "companion/text/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "companion/document/CadContour.h"
#include "companion/document/CadObject.h"
#include "companion/document/Drawing.h"
#include "companion/document/PlumoServices.h"
#include "companion/text/GlyphFont.h"

namespace {

// Drops the inner points that keep the direction of the run (within 0.01
// rad); the last inner point always stays.
void MergeCollinear(std::vector<GLPoint>& p)
{
    if (p.size() <= 2) return;
    auto direction = [&p](size_t i) {
        return std::atan2(p[i + 1].y - p[i].y, p[i + 1].x - p[i].x);
    };
    // a0 stays at the direction of the last kept step while points drop, so a slow bend adds up
    // instead of vanishing. Steps turning by 0.004 rad each lose two points (0.004, 0.008) and
    // keep the third at 0.012.
    double a0 = direction(0);
    size_t i = 1;
    while (i + 2 < p.size()) {
        const double a1 = direction(i);
        if (std::fabs(a1 - a0) < 0.01) {
            p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            a0 = a1;
            ++i;
        }
    }
}

// Exact comparison works here because the points compared are copies of one value or went through
// the same arithmetic.
bool SamePoint(const GLPoint& a, const GLPoint& b)
{
    return a.x == b.x && a.y == b.y;
}

}  // namespace

CTextLayout::CTextLayout(CDrawing* drawing) : m_pDrawing(drawing ? drawing : DocumentDrawing()) {}

std::vector<int> CTextLayout::CharacterCodes(const CString& text)
{
    // Decodes UTF-8 by its lead byte, then keeps the low byte of each UTF-16 unit: the bytes E2 82
    // AC are U+20AC and give 0xAC. A stray continuation byte falls through every test and stands
    // for itself.
    std::vector<int> codes;
    const auto* s = reinterpret_cast<const unsigned char*>(text.GetString());
    const size_t n = static_cast<size_t>(text.GetLength());
    for (size_t i = 0; i < n;) {
        unsigned cp = s[i];
        size_t len = 1;
        if (cp >= 0xF0) {
            len = 4;
            cp &= 0x07;
        } else if (cp >= 0xE0) {
            len = 3;
            cp &= 0x0F;
        } else if (cp >= 0xC0) {
            len = 2;
            cp &= 0x1F;
        }
        if (i + len > n) len = 1;  // a cut sequence: its bytes as they are
        if (len > 1)
            for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
        else
            cp = s[i];
        i += len;
        if (cp > 0xFFFF) {
            // Splits into a surrogate pair, so one such character gives two codes: U+1F600 is D83D
            // DE00 and yields 0x3D and 0x00.
            const unsigned v = cp - 0x10000;
            codes.push_back(int((0xD800 + (v >> 10)) & 0xFF));
            codes.push_back(int((0xDC00 + (v & 0x3FF)) & 0xFF));
        } else {
            codes.push_back(int(cp & 0xFF));
        }
    }
    return codes;
}

std::vector<CString> CTextLayout::SplitLines(const CString& text)
{
    std::vector<CString> lines;
    std::string line;
    for (const char* c = text.GetString(); *c; ++c) {
        if (*c == '\r') continue;
        if (*c == '\n') {
            lines.emplace_back(line.c_str());
            line.clear();
        } else {
            line += *c;
        }
    }
    // The rest after the last line feed is always a line, so empty text gives one empty line and a
    // trailing line feed adds one.
    lines.emplace_back(line.c_str());
    return lines;
}

bool CTextLayout::Run(const std::vector<CString>& lines)
{
    // Set on every run, so a curve run does not leave its cut lines to a later straight one.
    g_bBendGlyphLines = m_bOnCurve ? 1 : 0;
    if (!BuildTextBlocks(lines)) return false;
    // PrepareCurves clears m_bOnCurve when no contour is selected; Run then still returns true
    // although nothing was placed.
    if (m_bOnCurve)
        LayoutOnCurves();
    else
        LayoutStraight();
    return true;
}

bool CTextLayout::BuildTextBlocks(const std::vector<CString>& lines)
{
    m_hFont = CGlyphFont::Create(m_strFontName, kCellHeight, m_bBold ? 700 : 400, m_bItalic != 0);
    m_glyphs.font = m_hFont;
    // Cleared before the font is checked, so a failed run leaves no lines of an earlier text
    // behind.
    m_aBlocks.clear();
    if (m_hFont) {
        m_glyphs.ReadOutline('A');
        // Copied, because the measuring below overwrites m_glyphs.metrics with each character.
        m_metricsA = m_glyphs.metrics;
    }
    // A face without a capital to measure by sets nothing either.
    if (!m_hFont || !(m_metricsA.gmBlackBoxY > 0.0)) {
        ShowViewMessage(kFontNotLoaded);
        return false;
    }
    // The height asked for is that of a capital A: if A is 70 units high, a height of 35 gives a
    // scale of 0.5. The check above keeps the divisor above zero.
    m_dScale = m_dHeight / m_metricsA.gmBlackBoxY;
    m_dMaxHeight = 0.0;
    m_dMaxWidth = 0.0;
    for (size_t i = 0; i < lines.size(); ++i) {
        TextBlock block;
        block.text = lines[i];
        // On a curve there is one running line: all the lines are joined with nothing between
        // them, and the loop ends after this first block.
        if (m_bOnCurve)
            for (size_t k = i + 1; k < lines.size(); ++k) block.text += lines[k];
        const std::vector<int> codes = CharacterCodes(block.text);
        for (size_t k = 0; k < codes.size(); ++k) {
            // Read for its metrics only. With an advance of 60 for the first of two characters,
            // and a second whose box starts at 5 and is 40 wide, the width is 105.
            m_glyphs.ReadOutline(codes[k]);
            // The last glyph's ink begins its left side bearing past the pen.
            block.width += k + 1 < codes.size()
                               ? m_glyphs.metrics.gmCellIncX
                               : m_glyphs.metrics.gmptGlyphOrigin.x + m_glyphs.metrics.gmBlackBoxX;
            block.height = std::max(block.height, m_glyphs.metrics.gmBlackBoxY);
        }
        m_dMaxHeight = std::max(m_dMaxHeight, block.height);
        m_dMaxWidth = std::max(m_dMaxWidth, block.width);
        m_aBlocks.push_back(block);
        if (m_bOnCurve) break;
    }
    return true;
}

VCadContour* CTextLayout::NewContour()
{
    // Not the drawing's until it is added: a glyph left out is never filed.
    return new VCadContour;
}

void CTextLayout::AddLine(VCadContour* contour, const GLPoint& a, const GLPoint& b)
{
    auto* e = new VCadObject;
    e->SetLine(a, b);
    contour->AddObject(e, false, false);
}

void CTextLayout::AddBezier(VCadContour* contour, const std::vector<GLPoint>& points)
{
    auto* e = new VCadObject;
    e->SetBezier(points);
    contour->AddObject(e, false, false);
}

void CTextLayout::AddPolyline(VCadContour* contour, std::vector<GLPoint> points)
{
    // Works on its own copy of the points, so the caller's list is not thinned. Fewer than two
    // points add nothing.
    MergeCollinear(points);
    for (size_t i = 0; i + 1 < points.size(); ++i) AddLine(contour, points[i], points[i + 1]);
}

void CTextLayout::LayoutStraight()
{
    if (m_pDrawing) m_pDrawing->ClearSelection(nullptr);
    if (m_aBlocks.empty() || !m_pDrawing) return;
    const double h = m_dMaxHeight * m_dScale;
    // The pen starts on the top line's base line and steps down by 1.15 heights per line. Three
    // lines with h = 10 sit at 20, 8.5 and -3.
    m_ptPen = GLPoint(0.0, h * double(m_aBlocks.size() - 1), 0.0, 0.0);
    for (const TextBlock& block : m_aBlocks) {
        // The room this line leaves beside the widest one, in drawing units: widths 200 and 120 at
        // scale 0.5 leave 40, so the line starts at 40 when set right and at 20 when centred.
        const double spare = (m_dMaxWidth - block.width) * m_dScale;
        m_ptPen.x = m_nJustify == 2 ? spare : m_nJustify == 1 ? spare / 2.0 : 0.0;
        for (int ch : CharacterCodes(block.text)) PlaceGlyph(ch, m_dScale, m_ptPen);
        m_ptPen.y -= m_dMaxHeight * m_dScale * 1.15;
        m_ptPen.x = 0.0;
    }
}

void CTextLayout::PlaceGlyph(int ch, double scale, GLPoint& pen)
{
    if (IsPrintable(ch)) {
        std::vector<GlyphSegment> segments = m_glyphs.GetGlyphSegments(ch, m_bFlip, m_bReverse);
        VCadContour* open = nullptr;
        GLPoint c, s;
        // The outline leaves out the line back to the start, so it is drawn here before the
        // contour goes to the drawing. Called at each new start and once after the loop, for the
        // last polygon.
        auto close = [&] {
            if (!open) return;
            AddLine(open, c, s);
            m_pDrawing->AddContour(open, false);
            open = nullptr;
        };
        for (GlyphSegment& seg : segments) {
            for (GLPoint& p : seg.points) p = scale * p + pen;
            if (seg.points.empty()) continue;
            if (seg.kind == GlyphSegment::start) {
                close();
                c = s = seg.points[0];
                open = NewContour();
                continue;
            }
            if (!open) continue;
            // A line run does not hold the current point, so this draws its first line. A cubic
            // begins with the current point and needs none.
            if (!SamePoint(c, seg.points[0])) AddLine(open, c, seg.points[0]);
            if (seg.kind == GlyphSegment::lineRun) {
                for (size_t i = 0; i + 1 < seg.points.size(); ++i)
                    AddLine(open, seg.points[i], seg.points[i + 1]);
            } else {
                AddBezier(open, seg.points);
            }
            c = seg.points.back();
        }
        close();
    }
    // Uses the metrics GetGlyphSegments has just left. The pen is the caller's, so the next glyph
    // starts from here.
    pen.x += m_glyphs.metrics.gmCellIncX * scale;
    pen.y += m_glyphs.metrics.gmCellIncY * scale;
}

void CTextLayout::PrepareCurves()
{
    std::vector<VCadContour*> selected;
    if (m_pDrawing) selected = m_pDrawing->GetSelectedContours(1);
    if (selected.empty()) {
        m_bOnCurve = 0;
        return;
    }
    m_aCurves.clear();
    for (VCadContour* contour : selected)
        m_aCurves.push_back({contour, contour->CalcLength(), {}, 0.0});
    const double width = m_aBlocks.empty() ? 0.0 : m_aBlocks.front().width;
    for (TextCurve& curve : m_aCurves) {
        // Fits the text to 98 percent of the curve: length 1000 and width 2000 give 0.49. Unless
        // it is stretched without repeating, the scale is capped at the height asked for, so long
        // text shrinks but short text does not grow.
        double s = width > 0.0 ? curve.length * 0.98 / width : m_dScale;
        if (!m_bStretch || m_bRepeat) s = std::min(s, m_dScale);
        curve.scale = s;
        curve.start = GLPoint();
        if (!m_bStretch) {
            // Stretched text fills the curve, so only unstretched text is shifted. With length
            // 1000, width 2000 and scale 0.4 the text takes 800 and starts at 100 when centred, at
            // 200 when set right.
            if (m_nJustify == 1) curve.start.x = (curve.length - width * s) / 2.0;
            if (m_nJustify == 2) curve.start.x = curve.length - width * s;
        }
    }
}

void CTextLayout::LayoutOnCurves()
{
    // Has to run before the selection is cleared, as it takes its curves from it. Without a
    // drawing it finds none and clears m_bOnCurve, so the return below also guards the uses of
    // m_pDrawing further down.
    PrepareCurves();
    if (m_pDrawing) m_pDrawing->ClearSelection(nullptr);
    if (!m_bOnCurve || m_aBlocks.empty()) return;
    const std::vector<int> text = CharacterCodes(m_aBlocks.front().text);
    for (TextCurve& curve : m_aCurves) {
        m_bPastEnd = 0;
        m_bBeforeStart = 0;
        // A start of exactly 0 moves in by 1 percent, which with the 98 percent fit leaves about
        // as much free at the end.
        if (curve.start.x == 0.0) curve.start.x = curve.length * 0.01;
        // PlaceGlyphOnCurve reads the contour's clockwise flag, so the direction is brought up to
        // date first.
        curve.contour->UpdateDirection();
        m_pDrawing->ExcludeAllFromJoining();
        if (!m_bRepeat) {
            for (int ch : text) {
                // A glyph reaching back before the start is left out; the
                // next one tries from the same place.
                m_bBeforeStart = 0;
                PlaceGlyphOnCurve(ch, curve);
                if (m_bPastEnd) break;
            }
        } else if (!text.empty()) {
            size_t k = 0;
            int retries = 0;
            double passStart = curve.start.x;
            while (curve.length * 0.98 > curve.start.x) {
                PlaceGlyphOnCurve(text[k], curve);
                k = (k + 1) % text.size();
                if (m_bPastEnd) break;
                if (m_bBeforeStart) {
                    // Steps back to the glyph that was left out and tries it again 1 percent
                    // further along. The retries count for the whole curve, not per glyph, and the
                    // eleventh ends it.
                    k = (k + text.size() - 1) % text.size();
                    m_bBeforeStart = 0;
                    curve.start.x += curve.length * 0.01;
                    if (++retries > 10) break;
                }
                if (k == 0) {
                    // A text that moves the pen by nothing would go round for ever.
                    if (curve.start.x == passStart) break;
                    passStart = curve.start.x;
                }
            }
        }
        // The breaks above leave only the inner loops, so this is reached for each curve that was
        // excluded.
        m_pDrawing->IncludeAllInJoining();
    }
}

GLPoint CTextLayout::MapToCurve(const GLPoint& p, const TextCurve& curve)
{
    const GLPoint q = curve.scale * p;
    // The x of the glyph becomes a fraction of the curve: start 50, x = 20 at scale 0.5 and length
    // 200 give 0.3, or 0.7 after the turn for a counter-clockwise contour.
    double t = curve.length > 0.0 ? (curve.start.x + q.x) / curve.length : 0.0;
    if (t < 0.0) {
        // The point is held at the end of the curve so that it still maps, but the flag stays set
        // until LayoutOnCurves clears it; one point outside is enough to reject the glyph.
        t = 0.0;
        m_bBeforeStart = 1;
    }
    if (t > 1.0) {
        t = 1.0;
        m_bPastEnd = 1;
    }
    // A counter-clockwise contour is walked from its end.
    if (!m_bCurveClockwise) t = 1.0 - t;
    const GLPoint at = curve.contour->GetPointAtFraction(t);
    const GLPoint normal = curve.contour->GetNormalAtFraction(t);
    double d = q.y;
    // Shifts the base line along the normal by a share of the tallest glyph: with height 70 and
    // scale 0.5 that is 10.5 here and 26.25 for the next case.
    if (m_nCurveLoc == 1) d = q.y - m_dMaxHeight * 0.3 * curve.scale;
    if (m_nCurveLoc == 2) d = q.y - m_dMaxHeight * 0.75 * curve.scale;
    return at + d * normal;
}

void CTextLayout::AddBentSegment(VCadContour* contour, const TextCurve& curve, const GLPoint& a,
                                 const GLPoint& b)
{
    // Takes a and b still in glyph units: the line is cut into 20 before mapping, so that it
    // follows the curve. Both ends are mapped from a and b themselves and so meet the neighbouring
    // pieces exactly.
    const GLPoint step = (b - a) / 20.0;
    std::vector<GLPoint> points{MapToCurve(a, curve)};
    for (int j = 1; j <= 19; ++j) points.push_back(MapToCurve(a + step * float(j), curve));
    points.push_back(MapToCurve(b, curve));
    AddPolyline(contour, std::move(points));
}

void CTextLayout::PlaceGlyphOnCurve(int ch, TextCurve& curve)
{
    // A code that is not drawn leaves the pen where it is.
    if (!IsPrintable(ch)) return;
    m_bCurveClockwise = curve.contour->clockwise ? 1 : 0;
    const std::vector<GlyphSegment> segments = m_glyphs.GetGlyphSegments(ch, m_bFlip, m_bReverse);
    // Held back until the whole glyph is mapped, since a later point may still fall off the curve.
    std::vector<VCadContour*> made;
    VCadContour* open = nullptr;
    GLPoint c, s;
    auto close = [&] {
        if (!open) return;
        if (!SamePoint(c, s)) AddBentSegment(open, curve, c, s);
        made.push_back(open);
        open = nullptr;
    };
    for (const GlyphSegment& seg : segments) {
        if (seg.points.empty()) continue;
        if (seg.kind == GlyphSegment::start) {
            close();
            // Unlike in PlaceGlyph, c and s stay in glyph units here, because AddBentSegment does
            // the mapping itself.
            c = s = seg.points[0];
            open = NewContour();
            continue;
        }
        if (!open) continue;
        if (!SamePoint(c, seg.points[0])) AddBentSegment(open, curve, c, seg.points[0]);
        std::vector<GLPoint> mapped;
        // For a cubic only its four points are mapped, so it stays one Bezier. A line run arrives
        // already cut into short pieces and bends through them.
        for (const GLPoint& p : seg.points) mapped.push_back(MapToCurve(p, curve));
        if (seg.kind == GlyphSegment::lineRun)
            AddPolyline(open, std::move(mapped));
        else
            AddBezier(open, mapped);
        c = seg.points.back();
    }
    close();
    if (!m_bPastEnd && !m_bBeforeStart) {
        for (VCadContour* contour : made) m_pDrawing->AddContour(contour, false);
        // The pen moves only when the glyph was placed, which lets the caller try again from the
        // same place.
        curve.start.x += m_glyphs.metrics.gmCellIncX * curve.scale;
    } else {
        for (VCadContour* contour : made) {
            contour->DeleteObjects(false);
            delete contour;
        }
    }
}
