/*
 * Prints a part at true size over as many sheets as it needs. The part is placed once on a grid of
 * tiles, and each sheet draws the whole outline shifted by its own tile's corner. ChoosePrinter
 * must have supplied the surface and its geometry before PrintGear does anything; the two writers
 * at the end see to that and remember a refusal in the manager. Circles are built in the part's
 * own work array, which is overwritten on the way.
 */
#include "older/dialogs/output/PrintGear.h"

#include <cmath>

#include "older/dialogs/output/OutputMan.h"
#include "older/engine/GearSolid.h"
#include "older/engine/Services.h"

namespace {

constexpr double kTwoPi = 6.2831853076;
constexpr COLORREF kFrameGrey = 0x808080;
constexpr COLORREF kMapRed = 128;
constexpr COLORREF kBlack = 0;

}  // namespace

bool CPrintGear::ChoosePrinter()
{
    std::unique_ptr<platform::PrintSurface> dc = platform::ChoosePrinter();
    if (!dc) return false;
    const platform::PrintGeometry g = dc->Geometry();
    // Tiles are counted by the printable size: none, and the count never ends.
    if (g.dpiX <= 0 || g.dpiY <= 0 || g.pageWidth - 2 * g.offsetX <= 0 ||
        g.pageHeight - 2 * g.offsetY <= 0) {
        tessarina::GetServices().SetStatusText("The printer leaves no printable area.", true);
        return false;
    }
    // Stored only after the checks, so a cancelled or unusable choice leaves the earlier printer
    // in place.
    m_g = g;
    m_dc = std::move(dc);
    return true;
}

// Draws a small map of the grid with a cross through the current tile, so the sheets can be put
// together. Tiles count along the rows: with 3 columns, tile 4 is column 1, row 1.
void CPrintGear::DrawTileMap(int columns, int tile, int rows)
{
    platform::PrintSurface& dc = *m_dc;
    dc.SetOrigin(m_g.offsetX, m_g.offsetY);
    dc.SetPen(kMapRed, m_g.dpiX / 100);
    // Cells are an eighth of an inch. Multiplying before dividing keeps the rounding from adding
    // up: at 300 dpi the first line is at 37 and the eighth exactly at 300.
    auto cx = [this](int i) { return i * m_g.dpiX / 8; };
    auto cy = [this](int j) { return j * m_g.dpiY / 8; };
    for (int j = 0; j <= rows; ++j) {
        dc.MoveTo(0, cy(j));
        dc.LineTo(cx(columns), cy(j));
    }
    for (int i = 0; i <= columns; ++i) {
        dc.MoveTo(cx(i), 0);
        dc.LineTo(cx(i), cy(rows));
    }
    const int col = tile % columns, row = tile / columns;
    dc.MoveTo(cx(col), cy(row));
    dc.LineTo(cx(col + 1), cy(row + 1));
    dc.MoveTo(cx(col + 1), cy(row));
    dc.LineTo(cx(col), cy(row + 1));
}

// Draws a closed outline; the points need not repeat the first one. Nothing is clipped here, so
// coordinates may lie outside the sheet.
void CPrintGear::DrawOutline(const CArray<GLPoint>& points, double xScale, double yScale,
                             const GLPoint& origin, int pageX, int pageY)
{
    if (points.IsEmpty()) return;
    platform::PrintSurface& dc = *m_dc;
    dc.SetPen(kBlack, m_g.dpiX / 100);
    // The device's y grows downwards: the part's y is turned, so the print
    // lies on the part as it is, not mirrored.
    auto mapX = [&](const GLPoint& p) { return static_cast<int>(p.x * xScale + origin.x); };
    // The cast to whole dots comes before the page corner is subtracted, so a point gets the same
    // grid position on neighbouring sheets and lines meet across the joint.
    auto mapY = [&](const GLPoint& p) { return static_cast<int>(origin.y - p.y * yScale); };
    int lastX = mapX(points[0]), lastY = mapY(points[0]);
    dc.MoveTo(lastX - pageX, lastY - pageY);
    for (int i = 1; i < points.GetSize(); ++i) {
        const int x = mapX(points[i]), y = mapY(points[i]);
        // Points that fall on the same dot as the last one add nothing and are skipped.
        if (x == lastX && y == lastY) continue;
        dc.LineTo(x - pageX, y - pageY);
        lastX = x;
        lastY = y;
    }
    dc.LineTo(mapX(points[0]) - pageX, mapY(points[0]) - pageY);
}

// Replaces the contents of m_work with 105 points, one per 0.06 radian. DrawOutline closes the
// last gap.
void CPrintGear::MakeHoleCircle(GearSolid& part, double cx, double cy, double diameter)
{
    part.m_work.RemoveAll();
    const double r = diameter / 2;
    for (double t = 0; t < kTwoPi; t += 0.06)
        part.m_work.Add(GLPoint(cx + std::cos(t) * r, cy + std::sin(t) * r));
}

// With holeMode the part is drawn as a plate with its pivot holes, otherwise with its outlines and
// decorations. Without a chosen printer nothing happens.
void CPrintGear::PrintGear(GearSolid& part, bool holeMode)
{
    if (!m_dc) return;
    platform::PrintSurface& dc = *m_dc;
    const GearProfileBlock& b = part.m_profile;
    // Dots per part unit: at 600 dpi about 23.6 for a millimetre part and 600 for an inch part.
    const double sx = b.m_metric ? m_g.dpiX / 25.4 : m_g.dpiX;
    const double sy = b.m_metric ? m_g.dpiY / 25.4 : m_g.dpiY;
    const int pw = m_g.pageWidth - 2 * m_g.offsetX;
    const int ph = m_g.pageHeight - 2 * m_g.offsetY;
    const double width = part.m_boxMaxX - part.m_boxMinX;
    const double height = part.m_boxMaxY - part.m_boxMinY;
    // A part without a box still takes its one page.
    const int nx = width > 0 ? static_cast<int>(width / (pw / sx)) : 0;
    // nx and ny are the last tile indexes, not counts, hence the +1 and <= below. A height of 25
    // inches on 10 printable inches gives 2, so three rows.
    const int ny = height > 0 ? static_cast<int>(height / (ph / sy)) : 0;
    // The part's centre on the middle of the tile grid, wherever it lies.
    const double cx = width >= 0 ? (part.m_boxMinX + part.m_boxMaxX) / 2 : 0;
    const double cy = height >= 0 ? (part.m_boxMinY + part.m_boxMaxY) / 2 : 0;
    // The y term is added because DrawOutline subtracts y: the centre then lands on half the grid
    // height.
    const GLPoint origin((nx + 1) * pw / 2.0 - cx * sx, (ny + 1) * ph / 2.0 + cy * sy);
    const double pivot = b.m_escapeGeometry[9];

    if (!dc.StartDoc(part.m_name)) return;
    for (int r = 0; r <= ny; ++r) {
        for (int k = 0; k <= nx; ++k) {
            // A sheet that cannot be started is skipped and the run goes on with the next tile.
            if (!dc.StartPage()) continue;
            const int pageX = k * pw, pageY = r * ph;
            auto draw = [&](const CArray<GLPoint>* outline) {
                if (outline) DrawOutline(*outline, sx, sy, origin, pageX, pageY);
            };
            auto circle = [&](double x, double y, double d) {
                MakeHoleCircle(part, x, y, d);
                draw(&part.m_work);
            };
            // Starts a further sheet for the same tile, so the extra outlines are shifted like the
            // first. These sheets get no map, name or frame.
            auto nextPage = [&] {
                dc.EndPage();
                return dc.StartPage();
            };
            // The map sets its own pen and origin, so it comes before the frame, which sets both
            // again.
            DrawTileMap(nx + 1, (nx + 1) * r + k, ny + 1);
            dc.Text(600, 0, part.m_name);
            dc.SetOrigin(m_g.offsetX, m_g.offsetY);
            dc.SetPen(kFrameGrey, m_g.dpiX / 100);
            dc.MoveTo(0, 0);
            dc.LineTo(pw - 5, 0);
            dc.LineTo(pw - 5, ph - 5);
            dc.LineTo(0, ph - 5);
            dc.LineTo(0, 0);
            if (!holeMode) {
                draw(part.OutlineSlot(1));
                draw(part.OutlineSlot(0));
                draw(part.OutlineSlot(253));
                // The count comes from the profile, so it is also held to the number of loop
                // slots.
                for (int s = 0; s < b.m_decorationCount && s < GearSolid::kLoopCount; ++s)
                    draw(part.OutlineSlot(3 + s));
            } else {
                draw(part.OutlineSlot(0));
                const GLPoint& ref = part.m_position;
                for (int i = 0; i < part.m_pivots.GetSize(); ++i) {
                    const GLPoint& h = part.m_pivots[i];
                    // Pivots are taken relative to the part's position, and the z difference is
                    // the hole's radius: a difference of 3 gives a circle of diameter 6.
                    circle(h.x - ref.x, h.y - ref.y, 2 * (h.z - ref.z));
                }
            }
            if (part.m_kind == 9 && b.m_escapementKind == 1) {
                if (nextPage()) {
                    draw(part.OutlineSlot(2));
                    circle(0, 0, pivot);
                }
            } else if (part.m_kind == 9 && b.m_escapementKind == 2 &&
                       part.m_pivots.GetSize() >= 4) {
                // These outlines are drawn about pivot 2 as zero, so the other two pivots are
                // taken relative to it. Index 3 is read, hence the check for four pivots.
                const GLPoint h1 = part.m_pivots[1] - part.m_pivots[2];
                const GLPoint h3 = part.m_pivots[3] - part.m_pivots[2];
                if (nextPage()) {
                    draw(part.OutlineSlot(259));
                    circle(h1.x, h1.y, pivot);
                    circle(h3.x, h3.y, pivot);
                    circle(0, 0, pivot);
                }
                // One sheet for each slot; with the two before, a tile takes four sheets.
                for (int slot : {258, 257})
                    if (nextPage()) {
                        draw(part.OutlineSlot(slot));
                        circle(0, 0, pivot);
                    }
            }
            if (part.m_kind == 3 && b.m_teeth > 0) {
                // One pin circle about zero is made once and then copied to each tooth's place on
                // the pitch circle.
                m_pins.RemoveAll();
                const double pr = b.m_pinDiameter / 2;
                for (double t = 0; t < kTwoPi; t += 0.01)
                    m_pins.Add(GLPoint(std::cos(t) * pr, std::sin(t) * pr));
                const double R = b.m_pitchDiameter / 2;
                // The angle between pins in radians: 8 teeth give 45 degrees, about 0.785. The
                // check for teeth above zero guards this division.
                const double step = 360.0 / b.m_teeth * 3.141592653589793 / 180.0;
                for (int p = 0; p < b.m_teeth; ++p) {
                    const double a = p * step;
                    part.m_work.RemoveAll();
                    for (int i = 0; i < m_pins.GetSize(); ++i)
                        part.m_work.Add(
                            GLPoint(m_pins[i].x + std::cos(a) * R, m_pins[i].y + std::sin(a) * R));
                    draw(&part.m_work);
                }
                m_pins.RemoveAll();
            }
            dc.EndPage();
        }
    }
    dc.EndDoc();
}

namespace tessarina {
namespace {
void Print(GearSolid& part, COutputMan& m, bool holeMode)
{
    // Once the printer choice fails, later parts return here instead of asking again. A chosen
    // printer is kept in the manager and serves the parts that follow.
    if (m.m_printRefused) return;
    if (!m.m_printGear.HasPrinter() && !m.m_printGear.ChoosePrinter()) {
        m.m_printRefused = true;
        return;
    }
    m.m_printGear.PrintGear(part, holeMode);
}
}  // namespace

void PrintPart(GearSolid& part, COutputMan& manager)
{
    Print(part, manager, false);
}

void PrintPlate(GearSolid& part, COutputMan& manager)
{
    Print(part, manager, true);
}

}  // namespace tessarina
