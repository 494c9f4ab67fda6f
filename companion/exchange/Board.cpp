/*
 * Collects polylines in page units and draws them through cairo into an SVG or EPS file. Adding a
 * shape only stores its points; pen colour and width are read when saving, so the last values set
 * apply to the whole board. Both formats share one routine, which fits the page to the bounds,
 * strokes each shape and moves the finished file into place.
 */
#include "companion/exchange/Board.h"

#include <cairo-ps.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr double kPointsPerInch = 72.0;

}  // namespace

// Maps 0 to 255 onto cairo's 0 to 1, so 255 becomes 1.0. Values outside that range are not clamped
// here.
void CBoard::SetPenColor(int red, int green, int blue, int alpha)
{
    m_Pen[0] = red / 255.0;
    m_Pen[1] = green / 255.0;
    m_Pen[2] = blue / 255.0;
    m_Pen[3] = alpha / 255.0;
}

void CBoard::AddLine(double x1, double y1, double x2, double y2)
{
    m_Shapes.push_back({{x1, y1}, {x2, y2}});
}

// Empty lists are dropped because Save reads the first point of each shape without checking.
void CBoard::AddPolyline(std::vector<Point> points)
{
    if (!points.empty()) m_Shapes.push_back(std::move(points));
}

// On an empty board the four outputs are left untouched, so Save sets them to zero beforehand.
bool CBoard::Bounds(double& minX, double& minY, double& maxX, double& maxY) const
{
    bool any = false;
    for (const auto& shape : m_Shapes)
        for (const Point& p : shape) {
            if (!any) {
                minX = maxX = p.first;
                minY = maxY = p.second;
                any = true;
            }
            minX = std::min(minX, p.first);
            maxX = std::max(maxX, p.first);
            minY = std::min(minY, p.second);
            maxY = std::max(maxY, p.second);
        }
    return any;
}

bool CBoard::SaveSVG(const std::string& path, Unit unit) const
{
    return Save(path, unit, true, "");
}

bool CBoard::SaveEPS(const std::string& path, Unit unit, const std::string& title) const
{
    return Save(path, unit, false, title);
}

bool CBoard::Save(const std::string& path, Unit unit, bool svg, const std::string& title) const
{
    double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
    Bounds(minX, minY, maxX, maxY);
    const double pointsPerUnit = unit == Unit::inch ? kPointsPerInch : kPointsPerInch / 25.4;
    // A page of no extent is refused by the surfaces: one without shapes, or a
    // single straight line, gets the least page a point can stand on.
    const double width = std::max(maxX - minX, 1e-3), height = std::max(maxY - minY, 1e-3);
    const std::string temp = path + ".part";
    cairo_surface_t* surface = nullptr;
    double scale = 1.0;
    if (svg) {
        // The SVG's user unit is the page unit: coordinates go in unscaled.
        surface = cairo_svg_surface_create(temp.c_str(), width, height);
        cairo_svg_surface_set_document_unit(
            surface, unit == Unit::inch ? CAIRO_SVG_UNIT_IN : CAIRO_SVG_UNIT_MM);
    } else {
        // A PostScript surface is measured in points: 10 mm become 10 * 72 / 25.4, about 28.35.
        scale = pointsPerUnit;
        surface = cairo_ps_surface_create(temp.c_str(), width * scale, height * scale);
        cairo_ps_surface_set_eps(surface, 1);
        if (!title.empty()) cairo_ps_surface_dsc_comment(surface, ("%%Title: " + title).c_str());
    }
    bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    if (ok) {
        cairo_t* cr = cairo_create(surface);
        // y up, the page's corner on the box's lower left corner.
        cairo_scale(cr, scale, -scale);
        // Applied to points before the flip above: (minX, maxY) goes to cairo's origin at the top
        // left, and (minX, minY) to the bottom edge.
        cairo_translate(cr, -minX, -maxY);
        cairo_set_source_rgba(cr, m_Pen[0], m_Pen[1], m_Pen[2], m_Pen[3]);
        // The pen is in points but cairo wants user units: 0.1 point is about 0.035 mm.
        cairo_set_line_width(cr, m_LineWidth / pointsPerUnit);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        for (const auto& shape : m_Shapes) {
            cairo_move_to(cr, shape[0].first, shape[0].second);
            // A shape of one point still leaves its dot.
            if (shape.size() == 1) cairo_line_to(cr, shape[0].first, shape[0].second);
            for (size_t i = 1; i < shape.size(); ++i)
                cairo_line_to(cr, shape[i].first, shape[i].second);
            cairo_stroke(cr);
        }
        ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
        cairo_destroy(cr);
    }
    // Finishing writes out the rest of the file, so an output error may show only now. The status
    // is read after it and before the surface is destroyed.
    cairo_surface_finish(surface);
    ok = ok && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    // The target is replaced only by a complete file; on failure the temporary one is removed.
    if (ok && std::rename(temp.c_str(), path.c_str()) == 0) return true;
    std::remove(temp.c_str());
    return false;
}
