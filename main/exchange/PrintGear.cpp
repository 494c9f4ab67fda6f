/*
 * Prints an object's outlines at true size, spread over a grid of sheets. The page geometry comes
 * from the settings or from an acquired printer, and both ways pass through UseGeometry, so the
 * sheet arithmetic in Layout can count on a printable area. PrintObject needs a printer from
 * AcquirePrinter first; it then draws the whole object once per sheet, each time shifted by that
 * sheet's place in the grid. Positions are in printer dots from the grid's corner until the
 * drawing methods subtract that shift.
 */
#include "main/exchange/PrintGear.h"

#include "main/mechanism/MechanismServices.h"
#include "platform/core/ProfileSettings.h"
#include "main/view/InfoDisplay.h"
#include "main/view/ViewServices.h"

namespace {

constexpr COLORREF kGuideGrey = 0x808080;
constexpr COLORREF kBlack = 0;

struct Defaults {
    const char* key;
    int value;
};
// The order matters: ReadSettings and WriteSettings pair these entries by index with the arguments
// of UseGeometry.
const Defaults kDefaults[] = {{"XDPI", 600},     {"YDPI", 600},    {"PWIDTH", 5100},
                              {"PHEIGHT", 6600}, {"XMARGIN", 150}, {"YMARGIN", 100}};

}  // namespace

bool CPrintGear::UseGeometry(int xdpi, int ydpi, int width, int height, int xmargin, int ymargin)
{
    // Every sheet count divides by the printable size: none, and nothing prints.
    const bool usable = xdpi > 0 && ydpi > 0 && xmargin >= 0 && ymargin >= 0 &&
                        width - 2 * xmargin > 0 && height - 2 * ymargin > 0;
    // One bad value replaces all six, so printer values and defaults are never mixed. A width of
    // 300 with margins of 150 leaves 0 dots and is refused.
    if (!usable) {
        ShowViewMessage("Printer settings leave no printable area: the defaults are used.", 0);
        xdpi = 600, ydpi = 600, width = 5100, height = 6600, xmargin = 150, ymargin = 100;
    }
    XDPI = xdpi;
    YDPI = ydpi;
    PWIDTH = width;
    PHEIGHT = height;
    XMARGIN = xmargin;
    YMARGIN = ymargin;
    return usable;
}

void CPrintGear::ReadSettings()
{
    int v[6];
    for (int i = 0; i < 6; ++i)
        v[i] = g_ProfileSettings.GetInt(kDefaults[i].key, kDefaults[i].value);
    UseGeometry(v[0], v[1], v[2], v[3], v[4], v[5]);
}

void CPrintGear::WriteSettings() const
{
    const int v[6] = {XDPI, YDPI, PWIDTH, PHEIGHT, XMARGIN, YMARGIN};
    for (int i = 0; i < 6; ++i) g_ProfileSettings.SetInt(kDefaults[i].key, v[i]);
}

bool CPrintGear::AcquirePrinter()
{
    std::unique_ptr<platform::PrintSurface> printer = platform::ChoosePrinter();
    // When no printer is chosen, the earlier printer and its geometry stay in use.
    if (!printer) return false;
    const platform::PrintGeometry g = printer->Geometry();
    // The toolkit's printers all draw lines: no refusal for want of them.
    UseGeometry(g.dpiX, g.dpiY, g.pageWidth, g.pageHeight, g.offsetX, g.offsetY);
    // Written after the check, so the settings receive the values really in use, which may be the
    // defaults.
    WriteSettings();
    m_pPrinter = std::move(printer);
    return true;
}

tessarin::SheetLayout CPrintGear::Layout(const C3DObject& obj) const
{
    tessarin::SheetLayout s;
    // Object units are millimetres or inches: 600 dots per inch are 23.62 dots per millimetre.
    s.dotsPerUnitX = g_bMetric ? XDPI / 25.4 : XDPI;
    s.dotsPerUnitY = g_bMetric ? YDPI / 25.4 : YDPI;
    s.printableX = PWIDTH - 2 * XMARGIN;
    s.printableY = PHEIGHT - 2 * YMARGIN;
    const double w = obj.m_BoundsMax.x - obj.m_BoundsMin.x;
    const double h = obj.m_BoundsMax.y - obj.m_BoundsMin.y;
    // With the defaults a sheet holds 5100 - 300 = 4800 dots, or 8 inches. A part 10 inches wide
    // gives 1.25, cut to 1, plus 1: two sheets. A part of exactly 8 inches also takes two.
    s.across = static_cast<int>(w / (s.printableX / s.dotsPerUnitX)) + 1;
    s.down = static_cast<int>(h / (s.printableY / s.dotsPerUnitY)) + 1;
    // An empty box (a part without a mesh) still takes its one sheet.
    if (s.across < 1) s.across = 1;
    if (s.down < 1) s.down = 1;
    s.centreX = s.across * static_cast<double>(s.printableX) / 2.0;
    s.centreY = s.down * static_cast<double>(s.printableY) / 2.0;
    const double hx = (obj.m_BoundsMin.x + obj.m_BoundsMax.x) / 2.0 - obj.m_Position.x;
    const double hy = (obj.m_BoundsMin.y + obj.m_BoundsMax.y) / 2.0 - obj.m_Position.y;
    // A box centre half an inch to the negative side of the object's position moves the grid's
    // centre by +300 dots at 600 dpi; a positive offset leaves it alone.
    if (hx * s.dotsPerUnitX < 0.0) s.centreX -= hx * s.dotsPerUnitX;
    if (hy * s.dotsPerUnitY < 0.0) s.centreY -= hy * s.dotsPerUnitY;
    return s;
}

void CPrintGear::PrintObject(C3DObject* obj)
{
    if (!m_pPrinter) {
        ShowViewMessage(" Please Aquire PRinter before printing.", 0);
        return;
    }
    if (!obj) return;
    platform::PrintSurface& dc = *m_pPrinter;
    m_DocName = obj->m_Name;
    const tessarin::SheetLayout s = Layout(*obj);
    if (!dc.StartDoc(m_DocName)) return;
    for (int r = 0; r < s.down; ++r)
        for (int c = 0; c < s.across; ++c) {
            // A sheet that cannot be started is passed over, and the remaining ones are still
            // tried.
            if (!dc.StartPage()) continue;
            if (r == 0 && c == 0 && m_bHeader) {
                dc.Text(600, 0, obj->m_Name);
                // The summary's lines go to this sheet.
                auto& vs = tessarin::GetViewServices();
                auto saved = vs.printText;
                vs.printText = [&dc](int x, int y, const CString& t) { dc.Text(x, y, t); };
                CInfoDisplay summary;
                summary.SetInfoObject(obj);
                summary.DrawSummaryToDC(&dc, PHEIGHT, YMARGIN);
                vs.printText = saved;
            }
            // Set after the header, so only the guides and outlines are measured from the corner
            // of the printable area.
            dc.SetOrigin(XMARGIN, YMARGIN);
            // The dots covered by the sheets to the left and above; on the second sheet across, X
            // is 4800 with the defaults.
            const int X = c * s.printableX, Y = r * s.printableY;
            DrawGuides(s.centreX, s.centreY, X, Y, s.across + s.down > 2);
            DrawOutline(obj->m_Outline, s.dotsPerUnitX, s.dotsPerUnitY, s.centreX, s.centreY, X, Y);
            for (int i = 0; i < obj->m_Contours.GetSize(); ++i) {
                const CArray<GLPoint>& contour = *obj->m_Contours.GetPolyline(i);
                // The first empty contour ends the list; contours after it are not drawn.
                if (contour.IsEmpty()) break;
                DrawOutline(contour, s.dotsPerUnitX, s.dotsPerUnitY, s.centreX, s.centreY, X, Y);
            }
            DrawOutline(obj->m_Outline2, s.dotsPerUnitX, s.dotsPerUnitY, s.centreX, s.centreY, X,
                        Y);
            dc.EndPage();
        }
    dc.EndDoc();
}

void CPrintGear::DrawGuides(double cx, double cy, int X, int Y, bool severalSheets)
{
    if (!m_pPrinter) return;
    platform::PrintSurface& dc = *m_pPrinter;
    dc.SetPen(kGuideGrey, XDPI / 100);
    const int gx = static_cast<int>(cx) - X, gy = static_cast<int>(cy) - Y;
    // Both lines run across the whole grid, from 0 to twice the centre, so each sheet shows its
    // own stretch of them.
    dc.MoveTo(gx, static_cast<int>(2 * cy) - Y);
    dc.LineTo(gx, -Y);
    dc.MoveTo(-X, gy);
    dc.LineTo(static_cast<int>(2 * cx) - X, gy);
    if (severalSheets) {
        // Rings about the grid's centre line the sheets up when they are joined.
        const double step = g_bMetric ? 10.0 * XDPI / 25.4 : 0.25 * XDPI;
        // The rings shrink from the grid's half width by 10 mm or a quarter inch. At 600 dpi and a
        // centre of 2400 that is a step of 150, so 16 rings, down to a radius of 150.
        for (double r = cx; r > 0.0; r -= step) dc.Circle(gx, gy, static_cast<int>(r));
    }
    dc.SetPen(kBlack, XDPI / 100);
}

void CPrintGear::DrawOutline(const CArray<GLPoint>& points, double dx, double dy, double cx,
                             double cy, int X, int Y)
{
    if (points.IsEmpty() || !m_pPrinter) return;
    platform::PrintSurface& dc = *m_pPrinter;
    dc.SetPen(kBlack, XDPI / 100);
    // Turned half a turn against the screen, not mirrored.
    auto at = [&](const GLPoint& p, int& x, int& y) {
        // With the default single sheet centred at 2400, 3200, the point (1, 1) in inches lands at
        // 1800, 3800.
        x = static_cast<int>(cx - p.x * dx - X);
        y = static_cast<int>(cy + p.y * dy - Y);
    };
    int x0, y0;
    at(points[0], x0, y0);
    dc.MoveTo(x0, y0);
    int px = x0, py = y0;
    for (int i = 1; i < points.GetSize(); ++i) {
        int x, y;
        at(points[i], x, y);
        // Points that fall on the same dot as the last one drawn add nothing to the line and are
        // skipped.
        if (x == px && y == py) continue;
        dc.LineTo(x, y);
        px = x;
        py = y;
    }
    // Closes the outline, so the points need not repeat their first one at the end.
    dc.LineTo(x0, y0);
}
