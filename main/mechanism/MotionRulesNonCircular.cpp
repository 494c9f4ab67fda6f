// Pitch curves of non-circular gears (elliptical and lobed centrodes, log
// spirals, functional gears) and the rolling integrals that give the driven
// angle of a pair.
#include <cmath>
#include <limits>

#include "main/mechanism/3DObject.h"
#include "main/mechanism/MotionRules.h"

namespace {

// Finds the pitch radius of a non-circular gear at an angle, and rolls such a gear against its
// partner to get the partner's angle. PitchRadiusAtAngle chooses between a log spiral and a lobed
// curve, and CentreDistance combines radii into the spacing of the pair. The Conjugate methods
// take that distance as an argument, walk along a curve in small steps and add up Term, so a NaN
// from one term carries through to the result. The objects are read and not changed.
constexpr double kPi = 3.1415926538;
constexpr double kTwoPi = 6.2831853076;
constexpr double kEps = 1.0000000116860974e-07;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The integrals walk a fixed step over up to 2pi x the lobe ratio; a ratio from
// a file that would need more steps than this is refused. The walks add the
// step to the angle as they go (the sums depend on it to the last bit), which
// the bound keeps finite.
constexpr double kMaxSteps = 2000000.0;

double LobedRadius(const C3DObject* obj, double theta, double n, double s, bool mirror, double h)
{
    const double e = obj->m_Eccentricity;
    const double q = n * n * (1.0 - e * e) + e * e;
    const double a = (1.0 - e * e) * s * n * n;
    // For n = 1 this is an ellipse seen from its focus: e = 0.5 and s = 1 give a radius of 0.5 at
    // angle 0 and 1.5 at pi.
    if (h == 1.0) return a / (std::sqrt(q) + e * std::cos(n * theta));
    const double l = std::fmod((mirror ? kTwoPi - theta : theta) * n, kTwoPi);
    // An asymmetric lobe peaks at pi / h, and each side is stretched onto half a cosine so that
    // they meet there. With h = 2 the first side takes pi/2 and the second 3pi/2, at factors of 2
    // and 2/3.
    if (l <= kPi / h) return a / (std::sqrt(q) + e * std::cos(h * l));
    return a / (std::sqrt(q) + e * std::cos(h / (2.0 * h - 1.0) * (kTwoPi - l)));
}

// One term of the rolling condition; NaN once the radius reaches the centre distance.
double Term(double r, double d, double step)
{
    // Equal arcs roll off both gears, so the partner turns r / (d - r) times the step: r = 2 and d
    // = 5 give two thirds. The term is negative when r exceeds d.
    const double gap = d - r;
    return gap == 0.0 ? kNaN : r / gap * step;
}

bool TooLong(double span, double step)
{
    // A negative span passes this test; the walks bounded by it then take no steps.
    return !std::isfinite(span) || span / step > kMaxSteps;
}

double CurveRadius(const C3DObject* obj, double angle)
{
    return obj->m_PitchCurve.RadiusAt(angle, true);
}

}  // namespace

double LogSpiralRadius(double theta, double a, double b)
{
    // The wrap leaves 2pi as 2pi, so the far end of the spiral can be asked for, as CentreDistance
    // does; angle 0 gives a.
    return a * std::exp(b * tessarin::WrapPositive(theta));
}

double PitchRadiusAtAngle(const C3DObject* obj, double theta, double n, double s, bool mirror)
{
    if (obj->m_SubType == 3)
        return LogSpiralRadius(theta, obj->m_SpiralBaseRadius, obj->m_CurveScale);
    return LobedRadius(obj, theta, n, s, mirror, obj->m_LobeAsymmetry);
}

double CMotionRules::CentreDistance(C3DObject* obj, C3DObject* partner)
{
    if (obj->m_SubType == 2) return 2.0 * obj->m_PitchRadius;
    if (obj->m_SubType == 3) {
        const double a = obj->m_SpiralBaseRadius;
        return LogSpiralRadius(kTwoPi, a, obj->m_CurveScale) + a;
    }
    if (!obj->m_Internal && !partner->m_Internal) {
        const double lp = partner->m_LobeCount;
        // Pairs the partner's radius half a lobe round with this gear's at 0. Asymmetry is passed
        // as 1 because a skewed lobe peaks elsewhere, though at the same radius. With e = 0.5, s =
        // 1 and one lobe each, the distance is 1.5 + 0.5 = 2.
        return LobedRadius(partner, kPi / lp, lp, partner->m_CurveScale, false, 1.0) +
               LobedRadius(obj, 0.0, obj->m_LobeCount, obj->m_CurveScale, false, 1.0);
    }
    return PitchRadiusAtAngle(obj, 0.0, obj->m_LobeCount, obj->m_CurveScale, false) -
           PitchRadiusAtAngle(partner, 0.0, partner->m_LobeCount, partner->m_CurveScale, false);
}

double CMotionRules::ConjugateExternal(C3DObject* master, C3DObject* slave, double angle,
                                       double distance, bool mirror)
{
    constexpr double kStep = 0.0005;
    if (TooLong(angle, kStep)) return kNaN;
    const double n = master->m_LobeCount;
    const double s = slave->m_CurveScale;
    const double lobes = slave->m_LobeCount;
    double sum = 0.0;
    if (!mirror) {
        // NOLINTNEXTLINE(clang-analyzer-security.FloatLoopCounter)
        for (double g = 0.0; g <= angle; g += kStep)
            sum += Term(PitchRadiusAtAngle(slave, g, n, s, false), distance, kStep);
        return sum + kPi - kPi / lobes;
    }
    if (angle > 0.0) {
        // NOLINTNEXTLINE(clang-analyzer-security.FloatLoopCounter)
        for (double g = 0.0; g < angle; g += kStep)
            sum +=
                Term(PitchRadiusAtAngle(slave, kTwoPi * lobes - g, n, s, false), distance, kStep);
    }
    const double h = slave->m_LobeAsymmetry;
    // The starting angle allows for the skewed lobe. With h = 1 it is pi - pi / lobes as in the
    // plain case; h = 2 and two lobes give pi - 3pi/4.
    return kPi - (kPi / lobes) / (h / (2.0 * h - 1.0)) + sum;
}

double CMotionRules::ConjugateInternal(C3DObject* master, C3DObject* slave, double angle,
                                       double distance)
{
    constexpr double kStep = 0.001;
    double sum = 0.0;
    if (master->m_Internal) {
        if (angle <= 0.0) return 0.0;
        if (TooLong(angle, kStep)) return kNaN;
        // NOLINTNEXTLINE(clang-analyzer-security.FloatLoopCounter)
        for (double d = 0.0; d < angle; d += kStep) {
            const double r =
                slave->m_SubType == 3
                    ? LogSpiralRadius(d, slave->m_SpiralBaseRadius, slave->m_CurveScale)
                    : LobedRadius(slave, d, master->m_LobeCount, master->m_CurveScale, true,
                                  slave->m_LobeAsymmetry);
            sum += Term(r, distance, kStep);
        }
        return sum;
    }
    const double lim = kTwoPi * slave->m_LobeCount;
    if (!(lim > 0.0)) return -0.0;
    if (TooLong(lim, kStep) || !std::isfinite(angle)) return kNaN;
    // NOLINTNEXTLINE(clang-analyzer-security.FloatLoopCounter)
    for (double f = 0.0;; f += kStep) {
        sum += Term(PitchRadiusAtAngle(slave, f, slave->m_LobeCount, master->m_CurveScale, false),
                    distance, kStep);
        // Comparisons with NaN are false, so without this the walk would run on to lim and return
        // an ordinary-looking angle.
        if (std::isnan(sum)) return kNaN;
        // Solves the relation backwards: the slave's angle f advances until the summed angle
        // passes the given one, and the step before is returned. If each step adds twice its size,
        // an angle of 1 ends near -0.5. fabs is needed because the terms are negative where the
        // radius exceeds the distance.
        if (std::fabs(sum) > angle) return -(f - kStep);
        if (f + kStep >= lim) return -f;
    }
}

double CMotionRules::PitchCurveConjugate(C3DObject* master, C3DObject*, double angle,
                                         double distance)
{
    double sum = 0.0;
    if (master->m_Partial) {
        constexpr double kStep = 0.005;
        // The walk starts at pi, so a smaller angle is taken one turn further on: 1 becomes 7.283.
        // The kEps margin keeps an angle rounded to just under pi from being walked as a full
        // turn.
        const double end = angle - kPi < -kEps ? angle + kTwoPi : angle;
        if (TooLong(end - kPi, kStep)) return kNaN;
        // NOLINTNEXTLINE(clang-analyzer-security.FloatLoopCounter)
        for (double c = kPi; c < end; c += kStep)
            sum += Term(CurveRadius(master, c), distance, kStep);
        return kPi - sum;
    }
    constexpr double kStep = 0.001;
    if (TooLong(angle, kStep)) return kNaN;
    // NOLINTNEXTLINE(clang-analyzer-security.FloatLoopCounter)
    for (double c = 0.001; c < angle; c += kStep)
        sum += Term(CurveRadius(master, c), distance, kStep);
    return -sum;
}

double CMotionRules::ConjugateSegment(C3DObject* master, C3DObject* slave, double start,
                                      double span, double distance)
{
    if (!(span > 0.0)) return start;
    // A span shorter than 0.0001 becomes a single step of its own length. NaN spans have already
    // returned start above.
    const double step = std::fmin(span, 0.0001);
    if (TooLong(span, step)) return kNaN;
    double sum = 0.0;
    // NOLINTNEXTLINE(clang-analyzer-security.FloatLoopCounter)
    for (double d = 0.0; d < span; d += step) {
        const double a = start + d;
        const double r = slave->m_SubType == 3
                             ? LogSpiralRadius(a, slave->m_SpiralBaseRadius, slave->m_CurveScale)
                             : LobedRadius(slave, a, master->m_LobeCount, master->m_CurveScale,
                                           true, slave->m_LobeAsymmetry);
        sum += Term(r, distance, step);
    }
    return start + sum;
}

double CMotionRules::ConjugateExternalSegment(C3DObject* master, C3DObject* slave, double start,
                                              double span, double distance)
{
    // Differs from ConjugateSegment in the curve it samples: the scale comes from the slave and
    // the lobe is not mirrored.
    if (!(span > 0.0)) return start;
    const double step = std::fmin(span, 0.0001);
    if (TooLong(span, step)) return kNaN;
    double sum = 0.0;
    // NOLINTNEXTLINE(clang-analyzer-security.FloatLoopCounter)
    for (double d = 0.0; d < span; d += step)
        sum += Term(
            PitchRadiusAtAngle(slave, start + d, master->m_LobeCount, slave->m_CurveScale, false),
            distance, step);
    return start + sum;
}
