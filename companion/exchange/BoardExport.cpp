/*
 * Draws the contours whose selection is 1 as strokes on m_Board and saves the board as SVG or EPS.
 * Save empties the board, passes each such contour to AddContour, which picks an Add method by
 * element kind, and then writes the file. Walk breaks arcs and circles into short chords and the
 * spline flattens Bezier curves, so the board receives nothing but lines and polylines. The
 * setting g_bPlumoMetric decides the chord base, the flattening tolerance and the file's unit
 * together.
 */
#include "companion/exchange/BoardExport.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "companion/document/CadContour.h"
#include "companion/document/CadObject.h"
#include "companion/document/Drawing.h"
#include "companion/document/PlumoServices.h"
#include "companion/kernel/GLPoint.h"

namespace {

// The angular step of an arc's polyline: a base length along the arc,
// between 0.0001 and 0.1 radian.
double ArcStep(double sweep, double radius)
{
    const double base = g_bPlumoMetric ? 0.1 : 0.05;
    // The lower bound keeps the step above zero, so the loops in Walk still advance when the sweep
    // or the radius is zero.
    return std::clamp(sweep * radius / base, 0.0001, 0.1);
}

// Points along the circle about c from angle a0 over the sweep, by repeated
// steps; the exact end point closes the run when the last step falls short.
std::vector<CBoard::Point> Walk(const GLPoint& c, double r, double a0, double sweep, bool ccw,
                                const GLPoint* end)
{
    // The sweep is a magnitude in radians, with the direction carried by ccw. A zero sweep yields
    // the single point at a0.
    const double step = ArcStep(sweep, r);
    std::vector<CBoard::Point> out;
    if (ccw) {
        for (double t = a0; t <= a0 + sweep; t += step)
            out.emplace_back(c.x + r * std::cos(t), c.y + r * std::sin(t));
    } else {
        for (double t = a0; t >= a0 - sweep; t -= step)
            out.emplace_back(c.x + r * std::cos(t), c.y + r * std::sin(t));
    }
    // With a positive sweep the loop has stored at least the point at a0, so back() has an element
    // to return.
    if (end && sweep > 0.0) {
        const CBoard::Point last = out.back();
        if (std::hypot(last.first - end->x, last.second - end->y) > 1e-12)
            out.emplace_back(end->x, end->y);
    }
    return out;
}

}  // namespace

void CBoardExport::Save(int fileType, const CString& path, const CDrawing* drawing)
{
    if (!drawing) drawing = DocumentDrawing();
    // The board is a member and would otherwise still hold the strokes of the previous save.
    m_Board.Clear();
    m_Board.SetLineWidth(0.1);
    m_Board.SetPenColor(0, 0, 0, 255);
    // The drawing can still be null if the document supplies none; the loop is then skipped and an
    // empty board is saved.
    for (int i = 0; drawing && i < drawing->GetContourCount(); ++i) {
        const VCadContour* c = drawing->GetContour(i);
        if (c->selection == 1) AddContour(c);
    }
    const CBoard::Unit unit = g_bPlumoMetric ? CBoard::Unit::millimetre : CBoard::Unit::inch;
    const std::string file = path.GetString();
    const bool written =
        fileType == 1 ? m_Board.SaveSVG(file, unit) : m_Board.SaveEPS(file, unit, "");
    if (!written) {
        CString text;
        text.Format("File : %s - Failed to open.", path.GetString());
        ShowViewMessage(text);
    }
}

bool CBoardExport::AddContour(const VCadContour* contour)
{
    for (int i = 0; i < contour->GetCount(); ++i) {
        const VCadObject* e = contour->GetObject(i);
        // The Add methods read first and last points, so an element without points has to be
        // dropped here.
        if (!e || e->points.empty()) continue;
        switch (e->kind) {
            case VCadObject::line:
                AddLine(*e);
                break;
            case VCadObject::bezier:
                AddBezier(*e);
                break;
            case VCadObject::arcKind:
                AddArc(*e);
                break;
            case VCadObject::circle:
                AddCircle(*e);
                break;
            case VCadObject::polyline:
                AddPolyline(*e);
                break;
            default:
                break;
        }
    }
    return true;
}

void CBoardExport::AddLine(const VCadObject& e)
{
    const GLPoint a = e.GetFirstPoint(), b = e.GetLastPoint();
    m_Board.AddLine(a.x, a.y, b.x, b.y);
}

void CBoardExport::AddBezier(const VCadObject& e)
{
    // A copy carries the export's tolerances: the drawing's curve keeps its own.
    CBezierSpline spline = e.spline;
    spline.SetTolerances(g_bPlumoMetric ? 0.01 : 0.005, -0.999);
    std::vector<CBoard::Point> points;
    for (const GLPoint& p : spline.FlattenAll()) points.emplace_back(p.x, p.y);
    m_Board.AddPolyline(std::move(points));
}

void CBoardExport::AddArc(const VCadObject& e)
{
    // An arc holds its start, centre and end in that order, and all three are needed.
    if (e.GetPointCount() < 3) return;
    const GLPoint s = e.GetPoint(0), c = e.GetPoint(1), end = e.GetPoint(2);
    const double r = s.Distance(c);
    const double a0 = std::atan2(s.y - c.y, s.x - c.x);
    std::vector<CBoard::Point> points = Walk(c, r, a0, e.arc.sweep, e.arc.ccw, &end);
    // The walk starts on the element's own start, not on its rounded image.
    points.front() = {s.x, s.y};
    m_Board.AddPolyline(std::move(points));
}

void CBoardExport::AddCircle(const VCadObject& e)
{
    if (e.GetPointCount() < 2) return;
    const GLPoint on = e.GetPoint(0), c = e.GetPoint(1);
    const double r = on.Distance(c);
    const double a0 = std::atan2(on.y - c.y, on.x - c.x);
    constexpr double kTurn = 6.283185307179586;
    // Passing the starting point as the end closes the outline: at a step of 0.1 the walk stops at
    // 6.2 radians after 63 points, and the 64th is the start again.
    m_Board.AddPolyline(Walk(c, r, a0, kTurn, true, &on));
}

void CBoardExport::AddPolyline(const VCadObject& e)
{
    std::vector<CBoard::Point> points;
    for (const ElementPoint& p : e.points) points.emplace_back(p.point.x, p.point.y);
    m_Board.AddPolyline(std::move(points));
}
