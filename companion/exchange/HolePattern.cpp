/*
 * Lays a square grid over a contour's box, keeps the grid points its outline holds, orders them
 * and prints them as a laser program. BuildHoles yields the hole list and a start index,
 * FiringOrder turns both into a list of positions, and Program formats that list. The functions
 * share no state, so the caller hands each result on.
 */
#include "companion/exchange/HolePattern.h"

#include <polyclipping/clipper.hpp>

#include <cmath>
#include <cstdio>
#include <deque>
#include <list>

#include "companion/document/CadContour.h"
#include "companion/document/ClipBridge.h"

CHolePattern::Result CHolePattern::BuildHoles(const std::vector<VCadContour*>& selected,
                                              double distance, std::vector<HoleRecord>& holes,
                                              size_t& first)
{
    holes.clear();
    first = 0;
    if (selected.empty() || !(distance > 0.0) || !std::isfinite(distance))
        return Result::distanceDoesNotFit;
    VCadContour* c = selected.front();
    c->Rebuild(false);
    const GLBounds& box = c->box;
    // Half the box measured in grid steps, since the grid grows outwards from the centre: width 10
    // at distance 3 gives 1.67, so nx is 1 and the columns lie at -3, 0 and 3 from the centre.
    const double hx = box.Width() / distance / 2.0, hy = box.Height() / distance / 2.0;
    // The grid is counted before it is built: a tiny distance would ask for
    // more points than memory holds.
    if (!(hx >= 0.0) || !(hy >= 0.0) ||
        (2.0 * std::floor(hx) + 1.0) * (2.0 * std::floor(hy) + 1.0) > kMaxGridPoints)
        return Result::distanceDoesNotFit;
    const int nx = static_cast<int>(hx), ny = static_cast<int>(hy);
    CClipBridge bridge;
    bridge.SelectionToPaths(std::list<VCadContour*>(selected.begin(), selected.end()));
    if (bridge.paths.empty()) return Result::noHoleInside;
    const ClipperLib::Path& outline = bridge.paths[0];
    const GLPoint centre = box.Center();
    bool centreIsHole = false;
    for (int i = -nx; i <= nx; ++i)
        for (int j = -ny; j <= ny; ++j) {
            const GLPoint p(centre.x + i * distance, centre.y + j * distance, 0.0, 0.0);
            // Clipper answers 0 outside, 1 inside and -1 on the edge, so testing for 0 keeps the
            // points on the outline.
            if (ClipperLib::PointInPolygon(CClipBridge::ToIntPoint(p), outline) == 0) continue;
            if (i == 0 && j == 0) {
                first = holes.size();
                centreIsHole = true;
            }
            holes.push_back({99999.0, p});
        }
    if (holes.empty()) return Result::noHoleInside;
    if (!centreIsHole) first = 0;
    return Result::ok;
}

// Greedy: each turn fires the hole whose nearest counted shot is farthest away. Holes at 0, 1, 2,
// 3, 4 on a line, started at 2, fire as 2, 0, 4, 1, 3; the strict comparison gives a tie to the
// earlier hole in grid order. A start index outside the list gives an empty order.
std::vector<GLPoint> CHolePattern::FiringOrder(std::vector<HoleRecord> holes, size_t first)
{
    std::vector<GLPoint> order;
    if (first >= holes.size()) return order;
    const GLPoint s = holes[first].position;
    order.push_back(s);
    holes.erase(holes.begin() + static_cast<std::ptrdiff_t>(first));
    for (HoleRecord& h : holes) h.nearest = std::min(h.nearest, h.position.Distance2D(s));
    std::deque<GLPoint> window;
    while (!holes.empty()) {
        size_t best = 0;
        double bestDistance = 0.0;
        for (size_t k = 0; k < holes.size(); ++k)
            if (holes[k].nearest > bestDistance) {
                bestDistance = holes[k].nearest;
                best = k;
            }
        const GLPoint shot = holes[best].position;
        order.push_back(shot);
        window.push_back(shot);
        if (window.size() > kWindow) window.pop_front();
        holes.erase(holes.begin() + static_cast<std::ptrdiff_t>(best));
        // Recomputed from the whole window, because a shot that has left it must stop counting; a
        // running minimum would keep its influence.
        for (HoleRecord& h : holes) {
            h.nearest = 9999.0;
            for (const GLPoint& w : window)
                h.nearest = std::min(h.nearest, h.position.Distance2D(w));
        }
    }
    return order;
}

std::string CHolePattern::Program(const std::vector<GLPoint>& order, double shotMs, double power)
{
    std::string text;
    char line[128];
    for (const GLPoint& p : order) {
        std::snprintf(line, sizeof line, "G0X%.4fY%.4f \n", p.x, p.y);
        text += line;
        // The dwell is written in seconds: 250 ms becomes P0.2500.
        std::snprintf(line, sizeof line, "G04P%.4f R%.1f \n", shotMs / 1000.0, power);
        text += line;
    }
    return text + "M30 \n";
}
