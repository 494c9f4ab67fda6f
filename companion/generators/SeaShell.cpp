/*
 * Sweeps a sampled contour along a shrinking spiral and turns the resulting rings into triangles.
 * SetSection must run first: it stores the samples relative to their box centre, and that centre
 * also fixes where the spiral starts. Sweep then makes the main pass, which clears the ring list,
 * and the lip pass, which puts its rings in front, so the list runs from the inner end of the lip
 * through the mouth to the tip. BuildShellMesh only reads that list. The growth bump lives in a
 * file-wide state that each pass resets.
 */
#include "companion/generators/SeaShell.h"

#include <cmath>
#include <cstdlib>

#include "companion/document/CadContour.h"
#include "companion/generators/FillGeometry.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kLipLimit = 3.7699111843077517;  // 1.2 pi

struct GrowthRing {
    // The bump in progress is carried from one ring to the next, so calls must follow the sweep in
    // rising angle. The bump lasts from its start to end, a span of length, while height climbs
    // towards maxHeight and falls again.
    bool active = false;
    double maxHeight = 0, height = 0, end = 0, length = 0;
} g_ring;

double RandomInRange(double a, double b)
{
    return (b - a) * (std::rand() / 32767.0) + a;
}

// Index of the first point whose direction from the origin is nearest to a
// (plain difference, no wrap-around).
size_t NearestDirection(const std::vector<GLPoint>& pts, double a)
{
    // Index 0 also comes back for an empty list, so callers that index with the result need at
    // least one point. On a tie the earlier point wins, because the comparison is strict.
    size_t best = 0;
    double bestDiff = 1e300;
    for (size_t i = 0; i < pts.size(); ++i) {
        const double diff = std::fabs(std::atan2(pts[i].y, pts[i].x) - a);
        if (diff < bestDiff) {
            bestDiff = diff;
            best = i;
        }
    }
    return best;
}

std::vector<GLPoint> Sample(VCadContour* c, const GLPoint& about)
{
    std::vector<GLPoint> out;
    out.reserve(CSeaShellSweep::kSamples);
    for (int i = 0; i < CSeaShellSweep::kSamples; ++i) {
        // The fractions run from 0 to 0.995, so the starting point is not repeated at the end; the
        // mesh closes each ring by wrapping its index instead.
        GLPoint p = c->GetPointAtFraction(i * 0.005);
        p.x -= about.x;
        p.y -= about.y;
        p.z -= about.z;
        p.w = 0.0;
        out.push_back(p);
    }
    return out;
}

}  // namespace

double GrowthRingFactor(double angle, const SeaShellParams& params)
{
    GrowthRing& g = g_ring;
    // The reset is an exact comparison with -1, a value the sweep itself cannot reach because its
    // angles start at 0 and rise.
    if (angle == -1.0) {
        g.active = false;
        return 0.0;
    }
    // rand() % 10 gives 0 to 9, so a probability of 2 starts a bump on 0 or 1. The test of active
    // comes first, so no number is drawn for this while a bump is running.
    if (!g.active && params.probability > std::rand() % 10) {
        g.active = true;
        g.maxHeight = RandomInRange(0.0, params.maxDensity / 50.0);
        g.height = 0.0;
        g.length = RandomInRange(0.1, 0.3);
        g.end = angle + g.length;
    }
    if (!g.active) return 1.0;
    if (angle > g.end) g.active = false;
    // The height rises by fifths only in the first half of the span and falls only in the second.
    // The extra draw skips some steps, which makes the slopes irregular.
    if (g.maxHeight > g.height && g.end - angle > g.length / 2 && std::rand() % 10 > 3)
        g.height += g.maxHeight / 5.0;
    if (g.height > 0.0 && angle > g.end - g.length / 2 && std::rand() % 10 > 3)
        g.height -= g.maxHeight / 5.0;
    return 1.0 + g.height;
}

void CSeaShellSweep::SetSection(VCadContour* section, VCadContour* second)
{
    section->Rebuild(false);
    centre = section->box.Center();
    centre.w = 0.0;
    sectionPoints = Sample(section, centre);
    secondPoints.clear();
    morph = false;
    if (!second) return;
    second->Rebuild(false);
    const GLPoint q = second->box.Center();
    std::vector<GLPoint> s = Sample(second, q);
    // Matching the starting directions pairs samples that face the same way; blending by index
    // would otherwise pull points across the shape and twist it.
    const size_t first = NearestDirection(s, std::atan2(sectionPoints[1].y, sectionPoints[1].x));
    secondPoints.assign(s.begin() + static_cast<long>(first), s.end());
    secondPoints.insert(secondPoints.end(), s.begin(), s.begin() + static_cast<long>(first));
    morph = true;
    section->UpdateDirection();
    second->UpdateDirection();
    if (section->clockwise != second->clockwise)
        secondPoints.assign(secondPoints.rbegin(), secondPoints.rend());
}

bool CSeaShellSweep::Sweep(bool previewStep)
{
    if (sectionPoints.empty()) return false;
    // A centre on the y axis has no radius to wind with, and the slope P.y / P.x used by the
    // spiral would not exist.
    if (centre.x == 0.0) return false;
    preview = previewStep;
    // The main pass has to come first, since it empties the list that the lip pass adds to.
    GenerateShell(mainPass);
    GenerateShell(lipPass);
    preview = false;
    return true;
}

void CSeaShellSweep::GenerateShell(Pass pass)
{
    if (sectionPoints.empty()) return;
    const SeaShellParams& p = params;
    const GLPoint& P = centre;
    const double alpha = std::atan2(P.y, P.x);
    const double dOuter = sectionPoints[NearestDirection(sectionPoints, alpha)].Length();
    const double k = -1.0 / p.turns;
    const double e = std::exp(2 * kPi * k);
    // Centres one turn apart on the same ray lie at D and e * D, with radii r and e * r. They
    // touch when D - e * D = r + e * r, so r = g * D. Ten turns give e of about 0.533 and g of
    // about 0.304.
    const double g = std::fabs(e - 1.0) / (e + 1.0);
    // This equals tan(alpha), that is P.y / P.x, so at theta = 0 the spiral point c is P itself.
    const double t = 1.0 / std::tan(kPi / 2 - alpha);
    const double base = g * P.x * std::sqrt(1 + t * t);
    const double lengthP = P.Length();
    if (pass == mainPass) {
        rings.clear();
        mainRings = 0;
    }
    lipRings = pass == lipPass ? 0 : lipRings;
    GrowthRingFactor(-1.0, p);
    const GLPoint yAxis(0.0, 1.0, 0.0, 0.0);
    double theta = 0.0;
    bool done = false;
    while (!done) {
        const double f = std::exp(k * theta);
        const GLPoint c(P.x * std::cos(theta) * f, t * P.x * f, P.x * std::sin(theta) * f, 0.0);
        // With hornShell at 0, the sample facing away from the axis reaches the touching radius; a
        // positive percentage makes neighbouring whorls overlap.
        double s = std::fabs((c.Length() / lengthP) * base) / dOuter * (1 + p.hornShell / 100.0);
        if (pass == mainPass && p.growthRings) s *= GrowthRingFactor(theta, p);
        if (pass == lipPass) s *= 0.8;
        // The floor keeps the rings near the tip from shrinking to a point as f decays.
        if (s < 0.01) s = 0.01;

        double w = 0.0;
        bool secondHalf = false;
        if (morph) {
            // The phase within the period, taken once: computing each half's
            // position with its own fmod lets rounding at a half-period
            // boundary pick the wrong end of the blend for one ring.
            const double T = 2 * kPi / p.morphs;
            const double phase = std::fmod(theta, T) / T;
            secondHalf = phase > 0.5;
            // u runs from 0 to 1 in each half: the first half leads from the section to the second
            // shape, the other leads back. The cosine makes the blend level off at both ends, so
            // the surface has no crease where it turns round.
            const double u = secondHalf ? (phase - 0.5) * 2 : phase * 2;
            w = (1 - std::cos(kPi * u)) / 2;
        }
        double roll = 0.0;
        if (p.shapeRoll && p.rollRate > 0.0) {
            // One full roll takes R of sweep angle, so a rollRate of 2 rolls the section twice per
            // turn.
            const double R = 2 * kPi / p.rollRate;
            roll = 2 * kPi * std::fmod(theta, R) / R;
        }
        const GLPoint origin(0.0, 0.0, 0.0, 0.0);
        std::vector<GLPoint> ring;
        ring.reserve(sectionPoints.size());
        for (size_t i = 0; i < sectionPoints.size(); ++i) {
            GLPoint q = sectionPoints[i];
            if (roll > 0.0) q.Rotate(roll * 180.0 / kPi, origin);
            q.x *= s;
            q.y *= s;
            if (morph && i < secondPoints.size()) {
                GLPoint r = secondPoints[i];
                if (roll > 0.0) r.Rotate(roll * 180.0 / kPi, origin);
                r.x *= s;
                r.y *= s;
                const float a = static_cast<float>(secondHalf ? w : 1 - w);
                const float b = static_cast<float>(secondHalf ? 1 - w : w);
                q = GLPoint(q.x * a + r.x * b, q.y * a + r.y * b, q.z * a + r.z * b, 0.0);
            }
            RotateAboutAxis(q, theta * 180.0 / kPi, yAxis);
            q.x += c.x;
            q.y += c.y;
            q.z += c.z;
            ring.push_back(q);
        }
        if (pass == mainPass) {
            rings.push_back(std::move(ring));
            ++mainRings;
            // The test uses the angle of the ring just stored, so the last ring lies just past the
            // requested turns.
            done = theta > 2 * kPi * p.turns;
        } else {
            // Inserting at the front puts the lip's theta = 0 ring next to the main pass's first
            // one; the strip between these two, at 0.8 and full size, forms the rim of the mouth.
            rings.insert(rings.begin(), std::move(ring));
            ++lipRings;
            done = theta > kPi * p.turns || theta > kLipLimit;
        }
        theta += preview ? 2 * kPi / 100 : 2 * kPi / 150;
    }
}

std::vector<GLPoint> CSeaShellSweep::BuildShellMesh() const
{
    std::vector<GLPoint> tris;
    if (rings.size() < 2) return tris;
    // Fans a ring from an apex on the line between its first sample and the opposite one. The two
    // ends face opposite ways, so one of them needs the reversed winding.
    auto cap = [&tris](const std::vector<GLPoint>& ring, bool reversed) {
        const size_t n = ring.size();
        const GLPoint& s = ring[0];
        const GLPoint& r = ring[n / 2];
        GLPoint u(r.x - s.x, r.y - s.y, r.z - s.z, 0.0);
        u.Normalize();
        const double d = std::hypot(r.x - s.x, r.y - s.y);
        const GLPoint apex(s.x + u.x * d / 2, s.y + u.y * d / 2, s.z + u.z * d / 2, 0.0);
        for (size_t i = 0; i < n; ++i) {
            const GLPoint& a = ring[i];
            const GLPoint& b = ring[(i + 1) % n];
            if (reversed)
                tris.insert(tris.end(), {b, apex, a});
            else
                tris.insert(tris.end(), {a, apex, b});
        }
    };
    cap(rings.front(), false);
    // One strip runs over lip and main rings alike. With 200 samples each pair of rings gives 400
    // triangles and each cap 200, so M rings make 400 * M.
    for (size_t i = 0; i + 1 < rings.size(); ++i) {
        const std::vector<GLPoint>& a = rings[i];
        const std::vector<GLPoint>& b = rings[i + 1];
        const size_t n = a.size();
        for (size_t j = 0; j < n && j < b.size(); ++j) {
            const size_t j1 = (j + 1) % n;
            tris.insert(tris.end(), {a[j], a[j1], b[j1], b[j1], b[j], a[j]});
        }
    }
    cap(rings.back(), true);
    return tris;
}
