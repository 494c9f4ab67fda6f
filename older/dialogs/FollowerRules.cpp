/*
 * Computes the angle one gear takes when another turns it, for pairs whose radius varies along the
 * turn and for pairs that engage only at filled slots. InstallFollowerRules hooks three entries
 * into the engine's seam; each records the parts it was given in the shared g_follow pointers
 * before calling a rule. The rules read eccentricity, lobes and size through those pointers, so
 * they must be set for the current pair first.
 */
#include "older/dialogs/FollowerRules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "older/engine/GearSolid.h"
#include "older/engine/Simulation.h"

namespace {

constexpr double kPi = 3.1415926538;
constexpr double kTwoPi = 6.2831853076;
// No table entry integrates further than this many steps, whatever it is asked.
constexpr double kMostSteps = 1e7;

// With no driver the eccentricity is 0, which makes NonCircRadius a constant k * a for positive k.
double Eccentricity()
{
    const GearSolid* d = tessarina::g_followDriver;
    return d ? d->m_profile.m_eccentricity : 0.0;
}

double Order(const GearSolid* part)
{
    return part ? part->m_lobes : 1.0;
}

double Size(const GearSolid* part)
{
    return part ? part->m_profile.m_coneDistance : 0.0;
}

bool Internal(const GearSolid* part)
{
    return part && part->m_profile.m_internal;
}

// m_tableIndex serves as a 32-bit mask that repeats every 32 slots: a value of 5 fills slots 0 and
// 2, then 32 and 34. The unsigned cast keeps the shift free of sign bits.
bool SlotFilled(const GearSolid& follower, long long slot)
{
    return (static_cast<std::uint32_t>(follower.m_profile.m_tableIndex) >> (slot % 32)) & 1u;
}

}  // namespace

namespace tessarina {

const GearSolid* g_followDriver = nullptr;
const GearSolid* g_followFollower = nullptr;

// Above 0.5 the divisor 2s - 1 in the lobe formulas stays positive and the split at pi / s falls
// inside the turn.
bool AsymmetricLobes(const GearSolid& part)
{
    return part.m_profile.m_subStyle != 0 && part.m_profile.m_tipInvolute > 0.5;
}

// Polar radius of a k-lobed ellipse-like curve. Eccentricity and lobe skew come from
// g_followDriver, even where k and a belong to the other part. For e = 0.5, k = 1, a = 10 the
// radius runs from 5 at angle 0 to 15 at pi.
double NonCircRadius(double theta, double k, double a)
{
    const double e = Eccentricity();
    const double n = k * k * (1.0 - e * e) * a;
    const double q = std::sqrt(e * e + (1.0 - e * e) * k * k);
    const GearSolid* d = g_followDriver;
    if (!d || !AsymmetricLobes(*d)) return n / (e * std::cos(k * theta) + q);
    // The rising part of each lobe compressed by s, the falling part
    // stretched, so that the lobe still spans a whole turn.
    const double s = d->m_profile.m_tipInvolute;
    const double o = std::fmod(k * theta, kTwoPi);
    // Both branches meet at cos(pi): for s = 0.75 the split lies at 4.189, and the remaining 2.094
    // times 1.5 is again pi.
    if (o <= kPi / s) return n / (e * std::cos(s * o) + q);
    return n / (q + e * std::cos(s / (2.0 * s - 1.0) * (kTwoPi - o)));
}

double EvenOrderFollowerAngle(double x)
{
    const double k = Order(g_followFollower);
    const double whole = std::isfinite(k) && std::fabs(k) < 1e15 ? std::trunc(k) : 0.0;
    // Two lobes add pi / 2 and three add nothing. The test uses the truncated count but the shift
    // uses k itself; a zero count is kept away from the division.
    if (whole != 0.0 && std::fmod(whole, 2.0) == 0.0) return x + kPi / k;
    return x;
}

double RollFollowerAngle(double x, double c)
{
    if (!std::isfinite(x) || !std::isfinite(c)) return 0.0;
    double sum = 0.0;
    // An internal turning part is integrated directly: x is the upper limit of the sum of rho / (c
    // - rho).
    if (Internal(g_followFollower)) {
        const double k = Order(g_followFollower), a = Size(g_followFollower);
        int steps = 0;
        for (double t = 0.0; t < x && steps < kMostSteps; t += 0.001, ++steps) {
            const double rho = NonCircRadius(t, k, a);
            sum += rho / (c - rho) * 0.001;
        }
        return sum;
    }
    const double limit = Order(g_followDriver) * kTwoPi;
    if (!(limit > 0.0)) return -0.0;
    const double k = Order(g_followDriver), a = Size(g_followFollower);
    int steps = 0;
    // Here the integral is inverted: b advances until the sum passes x, and -b is the answer. At a
    // constant ratio of 0.5, x = 1 gives about -2, where the direct sum above would give 0.5. The
    // search ends at one full turn per lobe.
    for (double b = 0.0;; b += 0.001, ++steps) {
        const double rho = NonCircRadius(b, k, a);
        sum += rho / (c - rho) * 0.001;
        if (std::fabs(sum) > x || b + 0.001 >= limit || steps >= kMostSteps) return -b;
    }
}

double SumFollowerAngle(bool asymmetric, double x, double c)
{
    double sum = 0.0;
    // A zero, negative or non-finite x skips the integration and leaves just the starting phase.
    if (x > 0.0 && std::isfinite(x)) {
        const double k = Order(g_followFollower), a = Size(g_followDriver);
        double t = 0.0;
        int steps = 0;
        do {
            const double rho = NonCircRadius(t, k, a);
            sum += rho / (c - rho) * 0.01;
            t += 0.01;
        } while (t < x && ++steps < kMostSteps);
    }
    const double kd = Order(g_followDriver);
    // Starting phase for even lobes: one lobe gives 0, two give pi / 2.
    if (!asymmetric) return sum + kPi - kPi / kd;
    const double s = g_followDriver ? g_followDriver->m_profile.m_tipInvolute : 1.0;
    const double d = kPi / kd;
    // Picks the lobe part that holds the half-pitch d. Two lobes with s = 0.75 have d = 1.571,
    // below pi / s = 4.189, so the phase is pi - 2.094 = 1.047.
    if (kPi / s >= d) return sum + kPi - d / s;
    return sum + kPi - (kTwoPi - d / (s / (2.0 * s - 1.0)));
}

void MaskTurnTotal(const GearSolid& follower, GearSolid& driver)
{
    const double n = follower.m_profile.m_teeth;
    const double phi = follower.m_profile.m_angularPitch;
    double total = 0.0;
    const long long slots = n >= 1.0 && n < 1e7 ? static_cast<long long>(n) : 0;
    for (long long i = 0; i < slots; ++i) {
        if (!SlotFilled(follower, i)) continue;
        total += 2.0 * phi;
        // Neighbouring filled slots share one pitch. With four slots, 0 and 1 filled and phi =
        // 0.5, the total is 0.5 + 1.0 = 1.5; the last slot's neighbour is slot 0.
        if (SlotFilled(follower, i + 1 < slots ? i + 1 : 0)) total -= phi;
    }
    driver.m_storedDouble = total;
}

double MaskedFollowerAngle(double x, GearSolid& driver, const GearSolid& follower)
{
    // Zero means not yet computed. A changed mask, slot count or pitch is taken up only after this
    // field is back at 0.
    if (driver.m_storedDouble == 0.0) MaskTurnTotal(follower, driver);
    const double total = driver.m_storedDouble;
    const double n = follower.m_profile.m_teeth;
    const double phi = follower.m_profile.m_angularPitch;
    const double ratio = driver.m_profile.m_teeth != 0.0 ? n / driver.m_profile.m_teeth : 0.0;
    if (!std::isfinite(x)) return kPi;
    const double turns = std::floor(x / kTwoPi) * ratio * total;
    double r = std::fmod(x, kTwoPi);
    // fmod keeps the sign of x, so -1 becomes 5.283 and v is 1; floor above counts that as turn
    // -1.
    if (r < -1e-7) r += kTwoPi;
    double v = kTwoPi - r;
    if (v > 6.2831852076) v = 0.0;
    double acc = 0.0;
    const long long slots = n >= 1.0 && n < 1e7 ? static_cast<long long>(n) : 0;
    for (long long i = 0; i < slots; ++i) {
        if (!SlotFilled(follower, i)) continue;
        // A window opens one pitch before its slot and closes early if the next is filled. With
        // phi = 0.5, slot 2 covers 0.5 to 1.5, or 0.5 to 1.0 before a filled slot 3.
        const double start = std::max(phi * static_cast<double>(i - 1), 0.0);
        const bool nextFilled = SlotFilled(follower, i + 1 < slots ? i + 1 : 0);
        const double end = std::min(
            nextFilled ? phi * static_cast<double>(i) : phi * static_cast<double>(i + 1), kTwoPi);
        if (start <= v && v < end) return acc + ratio * (v - start) - turns + kPi;
        if (end < v) acc += ratio * (end - start);
        // Between windows the angle holds at what has been gathered so far, so the part rests.
        if (v < start) return acc - turns + kPi;
        // Slot 0's window wraps past the full turn.
        if (i == 0 && v > kTwoPi - phi) acc += ratio * (v - (kTwoPi - phi));
    }
    return acc - turns + kPi;
}

void InstallFollowerRules()
{
    // The rules see a pair from the part whose angle they give: their driver
    // is the part being turned (its lobes set the starting phase, it keeps
    // the per-turn total), their follower the part that turns it (its pitch
    // law is rolled, its slots engage). So the contact radii of both parts
    // keep adding up to the centre distance.
    FollowerFunctions& seam = FollowerSeam();
    seam.tableEntry = [](const GearSolid& follower, const GearSolid& driver, double a,
                         double distance) {
        g_followDriver = &follower;
        g_followFollower = &driver;
        // The order matters: style 2 uses the phase shift alone, even for internal parts, and
        // internal pairs are rolled before the summing rule is considered.
        if (driver.m_profile.m_subStyle == 2) return EvenOrderFollowerAngle(a);
        if (Internal(&driver) || Internal(&follower)) return RollFollowerAngle(a, distance);
        return SumFollowerAngle(AsymmetricLobes(driver), a, distance);
    };
    seam.radius = [](const GearSolid& part, double angle, double lobes, double size) {
        // NonCircRadius reads only this pointer, so the other one keeps its earlier value.
        g_followDriver = &part;
        return NonCircRadius(angle, lobes, size);
    };
    // The follower is taken as non-const because the per-turn total is cached in it.
    seam.geneva = [](double a, GearSolid& follower, const GearSolid& driver) {
        g_followDriver = &follower;
        g_followFollower = &driver;
        return MaskedFollowerAngle(a, follower, driver);
    };
}

}  // namespace tessarina
