#include "older/engine/Simplify.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tessarina {

double g_tolerance = 0.25;
bool g_metric = true;
volatile std::sig_atomic_t g_checkpoint = 0;

}  // namespace tessarina

void SimplifyOutline(CArray<GLPoint>& outline, bool millimetres)
{
    using tessarina::g_checkpoint;
    constexpr double kPi = 3.1415926538;
    double t = tessarina::g_tolerance;
    if (millimetres && !tessarina::g_metric) t *= 25.4;
    if (!millimetres && tessarina::g_metric) t /= 25.4;
    g_checkpoint = 9918;
    const int total = outline.GetSize();
    if (total < 3) return;
    // One pass over the points: the list is what was kept (up to and
    // including A) followed by what is still unread, so removing B is
    // skipping it instead of moving every later point up.
    std::vector<GLPoint> kept;
    kept.reserve(static_cast<size_t>(total));
    const GLPoint* source = outline.GetData();
    int next = 1;
    kept.push_back(source[0]);
    auto at = [&](int j) -> const GLPoint& {
        const int k = static_cast<int>(kept.size());
        return j < k ? kept[static_cast<size_t>(j)] : source[next + j - k];
    };
    for (;;) {
        const int n = static_cast<int>(kept.size()) + total - next;
        // Below three points nothing is thinned any further.
        if (n < 3) break;
        const int k = static_cast<int>(kept.size()) - 1;
        const GLPoint& a = at(k);
        const GLPoint& b = at((k + 1) % n);
        const GLPoint& c = at((k + 2) % n);
        bool drop = false;
        if (a.Distance2D(b) < t) {
            const double a1 = std::atan2(b.y - a.y, b.x - a.x);
            const double a2 = std::atan2(c.y - b.y, c.x - b.x);
            double v = std::fabs(a1 - a2);
            // The turn lies between 0 and pi whichever side of atan2's cut
            // the two directions fall.
            if (v > kPi) v = 2.0 * kPi - v;
            drop = v < 1.0;
        }
        if (next < total) {
            if (!drop) kept.push_back(source[next]);
            ++next;
            continue;
        }
        // B is the first point again: dropping it ends the walk, as moving
        // every point up leaves A past the end.
        if (drop) kept.erase(kept.begin());
        break;
    }
    kept.insert(kept.end(), source + next, source + total);
    if (static_cast<int>(kept.size()) != total) {
        outline.SetSize(static_cast<int>(kept.size()));
        std::copy(kept.begin(), kept.end(), outline.GetData());
    }
    if (!kept.empty()) g_checkpoint = 9919;
}
