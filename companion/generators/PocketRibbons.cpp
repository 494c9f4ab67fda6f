/*
 * Sweeps a cross-section along the cords in cordRecords and stores the result as quads in
 * cordSurfaces, one entry per cord. BuildRibbons first measures a cord, then derives its width,
 * thickness and modulation from the slot settings in tile. It then walks the segments chord by
 * chord, places a cross-section at the end of a chord and joins it to the one before. SigmoidRamp
 * and SlopeAngle supply the height and pitch for passing over or under other cords.
 */
#include <cmath>

#include "companion/generators/Pocket.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kNear = 0.01;
constexpr double kRootTwo = 1.4142135;

// Short lists repeat over the slots: with three entries, slot 4 reads entry 1. An empty list or a
// negative slot gives the fallback, so the modulo never sees a zero size.
template <class T>
T SlotValue(const std::vector<T>& list, int slot, T fallback)
{
    if (list.empty() || slot < 0) return fallback;
    return list[static_cast<size_t>(slot) % list.size()];
}

bool SlotFlag(const std::vector<bool>& list, int slot)
{
    if (list.empty() || slot < 0) return false;
    return list[static_cast<size_t>(slot) % list.size()];
}

}  // namespace

double CPocket::PolylineLength(const std::vector<GLPoint>& points)
{
    double length = 0.0;
    for (size_t i = 1; i < points.size(); ++i) length += points[i].Distance2D(points[i - 1]);
    return length;
}

// Testing hi first keeps the division from running when the flat ends overlap: with lo 3 and hi 2,
// an s of 2.5 gives z1 and an s of 1 gives z0, a plain step at hi.
double CPocket::SigmoidRamp(double s, double lo, double hi, double z0, double z1)
{
    if (s >= hi) return z1;
    if (s <= lo) return z0;
    const double t = (s - lo) / (hi - lo);
    return z0 + (z1 - z0) * Sigmoid(std::min(t, 1.0), 0);
}

// A quarter turn minus atan(run / rise) is the angle of the climb, positive upwards: a run of 1
// from 0 to 1 gives pi/4. Level runs return early, before the division by the rise.
double CPocket::SlopeAngle(double z0, double z1, double run)
{
    if (run == 0.0 || z1 == z0) return 0.0;
    const double a = kPi / 2.0 - std::atan(run / std::fabs(z1 - z0));
    return z0 > z1 ? -a : a;
}

void CPocket::BuildRibbons()
{
    cordSurfaces.assign(cordRecords.size(), {});
    const double defaultWidth = 0.75;
    for (size_t c = 0; c < cordRecords.size(); ++c) {
        const CordPiece& cord = cordRecords[c];
        const int s = cord.slot;
        const std::vector<std::vector<GLPoint>>& segs = cord.segments;
        double total = 0.0;
        const std::vector<GLPoint>* firstSeg = nullptr;
        const std::vector<GLPoint>* lastSeg = nullptr;
        for (const std::vector<GLPoint>& seg : segs) {
            total += PolylineLength(seg);
            if (seg.empty()) continue;
            if (!firstSeg) firstSeg = &seg;
            lastSeg = &seg;
        }
        if (firstSeg) total += lastSeg->back().Distance2D(firstSeg->front());
        if (SlotFlag(tile.m_CordRemoved, s)) continue;

        const double wavelength = total / SlotValue(tile.m_CordModFrequency, s, 20.0);
        const double base = SlotValue(tile.m_CordThickness, s, defaultWidth) * cellSize / kRootTwo;
        int profile = cord.profile;
        if (!tile.m_Profiles.empty()) {
            profile = std::max(0, std::min(profile, static_cast<int>(tile.m_Profiles.size()) - 1));
        }
        const double thickness =
            tile.m_Profiles.empty() ? 0.0 : base * tile.m_Profiles[static_cast<size_t>(profile)].height;
        const double amplitude = SlotValue(tile.m_CordModAmplitude, s, 0.0);
        const bool asymmetric = SlotFlag(tile.m_CordAsymmetric, s);

        // Half the width of the cord crossing at a control point; the height stays level over this
        // distance. Without a crossing it is zero and the ramp starts at the point itself.
        auto crossingHalfWidth = [&](const CordControlPoint* cp) {
            if (!cp || cp->crossingSlot == -1) return 0.0;
            return SlotValue(tile.m_CordThickness, cp->crossingSlot, defaultWidth) * cellSize /
                   1.41421352 / 2.0;
        };
        // The share taken off width and thickness. One wavelength maps to x from 0 to 2: with a
        // wavelength of 5, a distance of 2.5 gives x = 1, where the full amplitude is lost.
        auto modulation = [&](double distance) {
            const double x = 2.0 * std::fmod(distance, wavelength) / wavelength;
            return Sigmoid(x, asymmetric ? 1 : 0) * amplitude;
        };

        std::vector<GLPoint>& surface = cordSurfaces[c];
        std::vector<GLPoint> P, Q, first;
        double firstZ = 0.0;
        size_t lastRing = 0;  // where the quads of the last cross-section step start
        double D = 0.0;
        const size_t nCp = cord.controlPoints.size();
        for (size_t k = 0; k < segs.size(); ++k) {
            const std::vector<GLPoint>& seg = segs[k];
            const CordControlPoint* e0 = nCp ? &cord.controlPoints[k % nCp] : nullptr;
            const CordControlPoint* e1 = nCp ? &cord.controlPoints[(k + 1) % nCp] : nullptr;
            const double z0 = e0 && e0->over ? thickness / 2.0 : -thickness / 2.0;
            const double z1 = e1 && e1->over ? thickness / 2.0 : -thickness / 2.0;
            const double lo = crossingHalfWidth(e0);
            const double h1 = crossingHalfWidth(e1);
            const double L = PolylineLength(seg);
            double sigma = 0.0;
            for (size_t l = 0; l + 1 < seg.size(); ++l) {
                const GLPoint& p = seg[l];
                const GLPoint& q = seg[l + 1];
                // Chords this short give no dependable heading. P still holds the last
                // cross-section, so the next quads bridge the gap.
                if (q.IsNear(p, kNear)) continue;
                const double vx = q.x - p.x, vy = q.y - p.y;
                const double step = std::hypot(vx, vy);
                const double heading = std::atan2(vy, vx) + kPi / 2.0;

                // r is the point after q. On the last chord of a segment it comes from the next
                // segment, past points that nearly coincide with q; failing that, the chord is
                // extended straight on.
                GLPoint r(q.x + vx, q.y + vy);
                if (l + 2 < seg.size()) {
                    r = seg[l + 2];
                } else {
                    const std::vector<GLPoint>& next = segs[(k + 1) % segs.size()];
                    size_t j = 1;
                    while (j < 3 && j + 1 < next.size() && next[j].IsNear(q, kNear)) ++j;
                    if (j < next.size()) r = next[j];
                }
                // The cross-section at q faces the outgoing chord, since it also serves as the
                // start of the next step.
                const double nextHeading = std::atan2(r.y - q.y, r.x - q.x) + kPi / 2.0;
                const double run = std::hypot(r.x - q.x, r.y - q.y);

                const double zp = SigmoidRamp(sigma, lo, L - h1, z0, z1);
                sigma += step;
                const double zq = SigmoidRamp(sigma, lo, L - h1, z0, z1);
                const double zr = SigmoidRamp(sigma + run, lo, L - h1, z0, z1);
                const double pitchQ = SlopeAngle(zq, zr, run);

                if (P.empty()) {
                    const double a = modulation(D);
                    tile.PlaceProfile(P, profile, 0.0, GLPoint(), heading,
                                      SlopeAngle(zp, zq, step), base - base * a,
                                      thickness - thickness * a, p, D / total, 10.0);
                    first = P;
                    firstZ = zp;
                }
                D += step;
                const double a = modulation(D);
                tile.PlaceProfile(Q, profile, 0.0, GLPoint(), nextHeading, pitchQ, base - base * a,
                                  thickness - thickness * a, q, D / total, 10.0);

                const size_t n = P.size(), n2 = Q.size();
                lastRing = surface.size();
                // Heights go into copies of the corners. P and Q stay without them, so the next
                // step can add its own zp.
                for (size_t m = 0; m < n && n2; ++m) {
                    GLPoint a0 = P[m], a1 = P[(m + 1) % n];
                    GLPoint b1 = Q[(m + 1) % n2], b0 = Q[m % n2];
                    a0.z += zp;
                    a1.z += zp;
                    b1.z += zq;
                    b0.z += zq;
                    surface.insert(surface.end(), {a0, a1, b1, b0});
                }
                P = Q;
            }
        }
        // A closed cord ends where it started: its last cross-section is the
        // first one, so the surface closes on itself without a seam of
        // nearly equal points.
        const bool closed = firstSeg && lastSeg->back().IsNear(firstSeg->front(), kNear);
        // Corners 2 and 3 of a quad lie on the last cross-section, so only those are replaced: for
        // m = 1 at lastRing + 6 and + 7. Pairing them needs equal point counts.
        if (closed && !surface.empty() && first.size() == P.size()) {
            const size_t n = first.size();
            for (size_t m = 0; m < n && lastRing + 4 * m + 3 < surface.size(); ++m) {
                GLPoint b1 = first[(m + 1) % n], b0 = first[m];
                b1.z += firstZ;
                b0.z += firstZ;
                surface[lastRing + 4 * m + 2] = b1;
                surface[lastRing + 4 * m + 3] = b0;
            }
        }
    }
}
