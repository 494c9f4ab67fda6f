#pragma once
// Outlines for the offset checks and benchmarks: plain polygons, gear
// outlines as the pocket toolpath output hands them over, and a smooth
// outline of many points.
#include <cmath>
#include <vector>

#include "older/pocket/PocketUtil.h"

namespace pocketoutlines {

using tessarina::PocketPoint;
using Outline = std::vector<PocketPoint>;

inline Outline Rectangle(double w, double h)
{
    return {{0, 0}, {w, 0}, {w, h}, {0, h}};
}

// Arms 4 wide on a base 2 thick.
inline Outline U()
{
    return {{0, 0}, {10, 0}, {10, 10}, {6, 10}, {6, 2}, {4, 2}, {4, 10}, {0, 10}};
}

// Two 6 x 6 squares joined by a neck 1 wide.
inline Outline Neck()
{
    return {{0, 0},  {6, 0}, {6, 2.5}, {9, 2.5}, {9, 0}, {15, 0},
            {15, 6}, {9, 6}, {9, 3.5}, {6, 3.5}, {6, 6}, {0, 6}};
}

// A spur gear of the given module, counter-clockwise: root arcs, curved
// flanks and tip lands, in the older program's inch units times 25.
inline Outline Gear(int teeth, double module = 0.04)
{
    const double kTwoPi = 6.283185307179586;
    const double rp = module * teeth / 2, ra = rp + module, rf = rp - 1.25 * module;
    const double pitch = kTwoPi / teeth;
    Outline out;
    auto add = [&](double r, double a) {
        out.push_back({25 * r * std::cos(a), 25 * r * std::sin(a)});
    };
    for (int k = 0; k < teeth; ++k) {
        const double c = k * pitch;
        const double root = 0.3 * pitch, tip = 0.14 * pitch;
        add(rf, c - 0.5 * pitch);
        add(rf, c - 0.4 * pitch);
        for (int i = 0; i <= 4; ++i) {
            const double u = i / 4.0;
            // The flank bulges outwards like an involute.
            add(rf + (ra - rf) * u, c - root + (root - tip) * std::sqrt(u));
        }
        add(ra, c);
        for (int i = 4; i >= 0; --i) {
            const double u = i / 4.0;
            add(rf + (ra - rf) * u, c + root - (root - tip) * std::sqrt(u));
        }
        add(rf, c + 0.4 * pitch);
    }
    return out;
}

// A smooth wavy outline of n points.
inline Outline Wavy(int n, double radius = 50)
{
    const double kTwoPi = 6.283185307179586;
    Outline out;
    for (int i = 0; i < n; ++i) {
        const double a = kTwoPi * i / n;
        const double r = radius * (1 + 0.15 * std::sin(5 * a) + 0.04 * std::cos(13 * a));
        out.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return out;
}

// The toolpath output's sequence up to the contour: scale, lines, chaining,
// counter-clockwise orientation. Elements not used stay in the list.
inline tessarina::PocketContour* BuildOutline(const Outline& pts, tessarina::PocketList** elements)
{
    using namespace tessarina;
    *elements = PocketNewList();
    for (size_t i = 0; i < pts.size(); ++i)
        PocketListAppend(*elements, PocketNewLine(&pts[i], &pts[(i + 1) % pts.size()]));
    PocketContour* c = PocketBuildContour(nullptr, *elements, nullptr, 0.0001);
    PocketOrientContour(c, 1);
    return c;
}

inline void ReleaseOutline(tessarina::PocketContour* c, tessarina::PocketList* elements)
{
    using namespace tessarina;
    PocketReleaseContour(c, elements);
    PocketFreeList(elements, [](void* e) { PocketFreeElement(static_cast<PocketElement*>(e)); });
}

}  // namespace pocketoutlines
