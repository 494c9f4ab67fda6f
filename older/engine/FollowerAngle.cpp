/*
 * Works out how a driven part stands from its driver's angle. UpdateFollowerAngle picks a rule by
 * the follower's kind and writes the result into the follower: a crank and link, a tooth ratio,
 * the non-circular pitch law, or GetFollowerAngle. Except for the tooth ratio and the link, the
 * driver's angle is measured from the line of centres, and that direction goes back into the
 * result. The driver's own angle must be current before the call.
 */
#include <algorithm>
#include <cmath>

#include "older/engine/GearSolid.h"
#include "older/engine/Simulation.h"

namespace {

constexpr double kPi = 3.1415926538;

// An integer of a stored double; a value no int holds counts as 0.
long long Whole(double v)
{
    // The range test comes before the cast, since converting a double that does not fit is
    // undefined. The fraction is dropped: 3.9 gives 3.
    return std::isfinite(v) && std::fabs(v) < 1e15 ? static_cast<long long>(v) : 0;
}

double ClampedAcos(double num, double den)
{
    // 0 / 0 counts as 1, an angle of 0; ratios beyond 1 or -1, infinite ones included, give 0 or
    // pi.
    double k = num / den;
    if (std::isnan(k)) k = 1.0;
    return std::acos(std::clamp(k, -1.0, 1.0));
}

// The lobe count a non-circular part keeps in its block, else its own.
double FollowerLobes(const GearSolid& part)
{
    const double m = part.m_profile.m_conjugateValue384;
    return m != 0 ? m : part.m_lobes;
}

}  // namespace

double GearSolid::LobeRadius(double n, double angle, double scale) const
{
    const double e = m_profile.m_eccentricity;
    // For one lobe this is an ellipse about its focus: e = 0.5 and scale 10 give 5 at angle 0 and
    // 15 at pi.
    const double den = e * std::cos(n * angle) + std::sqrt(e * e + (1 - e * e) * n * n);
    return den != 0 ? n * n * (1 - e * e) * scale / den : 0.0;
}

double GearSolid::PitchLawSize() const
{
    const double size = m_profile.m_coneDistance;
    return size > 0.0 && std::isfinite(size) ? size : m_profile.m_module;
}

double GearSolid::NonCircFollowerAngle(double x, const GearSolid& f)
{
    const GearProfileBlock& b = f.m_profile;
    const double lobes = f.m_lobes;
    const double n = static_cast<double>(Whole(lobes));
    const double m = FollowerLobes(f);
    const double e = b.m_eccentricity;
    const double centre = b.m_escapementCentre;
    // Both gears of a pair share the size of their pitch law.
    const double k1 = f.PitchLawSize(), k2 = k1;
    if (!(lobes > 0) || m == 0 || !std::isfinite(x)) return 0.0;
    const double period = 360.0 / lobes;
    const double turns = x * 180.0 / kPi / period;
    const double w = std::trunc(turns);
    double c = (turns - w) * period;
    while (c > 360) c -= 360;
    const double r1 = n * n * (1 - e * e) * k1 /
                      (std::sqrt(n * n * (1 - e * e) + e * e) + e * std::cos(n * c * kPi / 180));
    const double q = m * m * (1 - e * e) * k2 / (centre - r1);
    // The follower's radius is what the centre distance leaves, and its pitch law is solved
    // backwards for the angle. With one lobe each, e = 0.5, size 10 and centre 20, x = 0 gives r1
    // = 5, q = 0.5 and omega = 180, so the result is 0.
    const double omega = ClampedAcos(q - std::sqrt(m * m * (1 - e * e) + e * e), e) / m * 180 / kPi;
    // acos covers just half a lobe, so the far half takes the mirrored angle; each whole period
    // moves the follower back by 360 / m.
    const bool near = 180.0 / lobes > std::fabs(c);
    double deg;
    if (c >= 0)
        deg = (near ? omega : -omega) - 180 - w * 360 / m;
    else
        deg = (near ? 360 / m - omega : omega + 360 / m) - 180 - w * 360 / m;
    return deg * kPi / 180;
}

void GearSolid::UpdateFollowerAngle(GearSolid& f, GearSolid& d)
{
    const double vx = f.m_position.x - d.m_position.x, vy = f.m_position.y - d.m_position.y;
    double beta = std::atan2(vy, vx);
    const double theta = d.m_angle, phi = d.m_phase, od = d.m_angleOffset;
    const GearProfileBlock& db = d.m_profile;
    const GearProfileBlock& fb = f.m_profile;
    const int kind = f.m_kind;
    const bool circular = kind == 0 || kind == 1 || kind == 3 || kind == 5;
    // Must come before the circular branches, which also accept kind 3. An empty result leaves the
    // old angle.
    if (kind == 3 && db.m_subStyle != 0) {
        if (auto g = GetFollowerAngle(f, theta - beta + od, 0.0, d)) f.m_angle = *g + beta;
        f.m_phaseOffset = beta;
        f.m_phase = 0;
    } else if (circular && f.m_hasLink) {
        const double lambda = beta + kPi;
        f.m_angle = 0;
        f.m_crankPhase = lambda;
        const double t = lambda + theta + phi;
        const double c = f.m_crankRadius;
        const GLPoint pin(d.m_position.x + c * std::cos(t), d.m_position.y + c * std::sin(t),
                          d.m_position.z, d.m_position.w);
        f.m_crankPin = pin;
        const double px = pin.x - f.m_position.x, py = pin.y - f.m_position.y;
        const double dist = std::hypot(px, py);
        const double r = f.m_rockerRadius, l = f.m_linkLength;
        // Law of cosines: r = 3, dist = 4 and l = 5 put the rocker 90 degrees clockwise of the
        // direction to the crank pin. Lengths that cannot close are clamped to a straight line.
        f.m_angle = std::atan2(py, px) - ClampedAcos(r * r + dist * dist - l * l, 2 * dist * r);
    } else if (circular) {
        const double z1 = db.m_teeth, z2 = fb.m_teeth;
        const double ratio = z2 != 0 ? z1 / z2 : 0.0;
        double k = ratio;
        if (db.m_internal) k = -k;
        if (fb.m_internal) k = -k;
        double s = fb.m_endAngle;
        if (db.m_internal) s = fb.m_startAngle;
        if (fb.m_internal) s = Whole(z1) % 2 == Whole(z2) % 2 ? fb.m_startAngle : fb.m_endAngle;
        f.m_phase = beta + beta * k + s + k * (db.m_startAngle - phi);
        // 20 teeth driving 40 turn them half as far, backwards for two external gears and forwards
        // when either is internal.
        f.m_angle = (db.m_internal || fb.m_internal ? ratio : -ratio) * theta;
    } else if (kind == 2) {
        f.m_angle = NonCircFollowerAngle(theta - beta + od, f) + beta;
        f.m_phaseOffset = beta;
        f.m_phase = 0;
    } else if (kind == 12) {
        // An internal follower is measured from the reversed line of centres, so beta has to be
        // turned before its use below.
        if (fb.m_internal) beta = std::atan2(-vy, -vx);
        const double dist = std::hypot(vx, vy);
        if (auto g = GetFollowerAngle(f, theta - beta + od, dist - fb.m_clearance, d))
            f.m_angle = beta - *g;
        f.m_phaseOffset = beta;
        f.m_phase = 0;
    }
}
