/*
 * Computes a rosette pattern drawn between an outer and an inner envelope. The constructor turns
 * percentages into radii and phases and sums the amplitudes; OuterPoint and InnerPoint add the
 * waves to a base radius and shape it with ConicRadius. LineFill and SineFill evaluate both
 * envelopes at the same angle and place each pattern point on the straight segment between them.
 * In their result the first two runs are set aside for the envelopes, and the drawn lines follow.
 */
#include "companion/generators/Guilloche.h"

#include <cmath>

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 2.0 * kPi;

// One modifier's wave: frequency f waves more than one turn, or nothing.
double Wave(double theta, double bandPhase, double f, double amp, double psi, double radius)
{
    if (amp == 0.0 || f < 1.0) return 0.0;
    // f = 3 gives a period of pi / 2, four waves per turn. A whole f lets the wave meet itself
    // after a full turn.
    const double period = kTwoPi / (f + 1.0);
    return amp * radius * std::sin(kTwoPi * std::fmod(theta + bandPhase, period) / period + psi);
}

// Angles 0 .. 2 pi in steps of pi / half, the last one exactly 2 pi.
double SampleAngle(int m, int half)
{
    return m == 2 * half ? kTwoPi : m * kPi / half;
}
}  // namespace

CGuillocheGeometry::CGuillocheGeometry(const GuillocheSettings& s) : m_s(s)
{
    outerRadius = s.outerBandPercent / 100.0 * s.maxRadius;
    innerRadius = s.innerBandPercent / 100.0 * s.maxRadius;
    outerPhase = s.outerPhasePercent / 100.0 * kTwoPi;
    innerPhase = s.innerPhasePercent / 100.0 * kTwoPi;
    // A level whose outer modifier is weak or still enters neither sum, though
    // its waves still act.
    for (const EnvelopeLevel& l : s.levels) {
        if (l.outerAmp < 0.1 || l.outerFreq < 1.0) continue;
        sumA += l.outerAmp;
        if (l.innerAmp != 0.0 && l.innerFreq >= 1.0) sumB += l.innerAmp;
    }
}

double CGuillocheGeometry::ConicRadius(double alpha, double R, double k, int n)
{
    // k = 1 makes e zero and the result the circle of radius R. With k = 0.5 and n = 1 the radius
    // runs from 0.5 R to 1.5 R, an ellipse about its focus; a larger n repeats the swing n times
    // per turn. For k between 0 and 2 and n of at least 1 the divisor stays positive.
    const double e = 1.0 - k;
    const double one = 1.0 - e * e;
    return n * one * R / (std::sqrt(double(n) * n * one + e * e) + e * std::cos(n * alpha));
}

bool CGuillocheGeometry::LineDrawn(int j, int count, int skipStyle)
{
    switch (skipStyle) {
        case GuillocheSettings::halfPattern:
            return j <= count / 2;
        case GuillocheSettings::quarterPattern:
            return j <= count / 4;
        case GuillocheSettings::quarterSkip:
            return (j < count / 4 || j >= count / 2) && j <= count - count / 4;
        default:
            return true;
    }
}

double CGuillocheGeometry::OuterModulation(double theta) const
{
    double sum = 0.0;
    for (const EnvelopeLevel& l : m_s.levels)
        sum += Wave(theta, outerPhase, l.outerFreq, l.outerAmp, l.outerPhase, outerRadius);
    return sum;
}

double CGuillocheGeometry::InnerModulation(double theta) const
{
    double sum = 0.0;
    for (const EnvelopeLevel& l : m_s.levels)
        sum += Wave(theta, innerPhase, l.innerFreq, l.innerAmp, l.innerPhase, innerRadius);
    return sum;
}

GLPoint CGuillocheGeometry::OuterPoint(double theta) const
{
    // The base shrinks as the summed amplitudes grow. An outerRadius of 100 and a single level of
    // amplitude 0.25 give a base of 80, which the wave moves between 55 and 105.
    double rho = outerRadius / (1.0 + sumA) + OuterModulation(theta);
    // A zero rho would put the point at the centre, so the full radius takes over.
    if (rho == 0.0) rho = outerRadius;
    const double r = ConicRadius(theta + outerPhase, rho, m_s.outerCoeff, m_s.outerOrder);
    return GLPoint(r * std::cos(theta), r * std::sin(theta), 0.0, 0.0);
}

GLPoint CGuillocheGeometry::InnerPoint(double theta) const
{
    double rho = innerRadius / (1.0 + sumB) + InnerModulation(theta);
    if (rho == 0.0) rho = innerRadius;
    const double r = ConicRadius(theta + innerPhase, rho, m_s.innerCoeff, m_s.innerOrder);
    return GLPoint(r * std::cos(theta), r * std::sin(theta), 0.0, 0.0);
}

std::vector<GLPoint> CGuillocheGeometry::OuterEnvelope() const
{
    std::vector<GLPoint> run;
    if (m_s.maxRadius == 0.0) return run;
    run.reserve(kEnvelopeSamples);
    // Stops one step short of the full turn, so the first point is not repeated, unlike the fill
    // runs, which end at exactly 2 pi.
    for (int m = 0; m < kEnvelopeSamples; ++m)
        run.push_back(OuterPoint(m * kTwoPi / kEnvelopeSamples));
    return run;
}

std::vector<GLPoint> CGuillocheGeometry::InnerEnvelope() const
{
    std::vector<GLPoint> run;
    if (m_s.maxRadius == 0.0) return run;
    run.reserve(kEnvelopeSamples);
    for (int m = 0; m < kEnvelopeSamples; ++m)
        run.push_back(InnerPoint(m * kTwoPi / kEnvelopeSamples));
    return run;
}

std::vector<std::vector<GLPoint>> CGuillocheGeometry::Fill() const
{
    return m_s.fillType == GuillocheSettings::lineFill ? LineFill() : SineFill();
}

std::vector<std::vector<GLPoint>> CGuillocheGeometry::LineFill() const
{
    std::vector<std::vector<GLPoint>> runs(2);
    const int n = static_cast<int>(m_s.densityFreq);
    const double f = m_s.lineFreq;
    for (int j = 0; j < n; ++j) {
        if (!LineDrawn(j, n, m_s.skipStyle)) continue;
        std::vector<GLPoint> line;
        line.reserve(4001);
        for (int m = 0; m <= 4000; ++m) {
            const double theta = SampleAngle(m, 2000);
            const GLPoint o = OuterPoint(theta), i = InnerPoint(theta);
            if (j == 0) {
                runs[0].push_back(o);
                runs[1].push_back(i);
            }
            const double d = o.Distance2D(i);
            GLPoint u = i - o;
            u.Normalize();
            // Splits the gap into n + 1 equal parts, so before the wave is added no line lies on
            // an envelope: n = 4 and d = 10 give 2, 4, 6 and 8.
            double t = (j + 1) * d / (n + 1);
            if (f > 0.0) {
                const double period = kTwoPi / f;
                // Dividing by 1000 makes 100 percent a tenth of outerRadius.
                const double amp = m_s.lineAmpPercent / 1000.0 * outerRadius;
                // Each line's wave is shifted a little further than the one before: at 50 percent
                // and n = 4, by a fifth of a period per line.
                const double shift = m_s.linePhasePercent / 50.0 * period / (n + 1) * j;
                t += amp * std::sin(kTwoPi * std::fmod(theta + shift, period) / period);
            }
            line.push_back(o + t * u);
        }
        runs.push_back(std::move(line));
    }
    return runs;
}

std::vector<std::vector<GLPoint>> CGuillocheGeometry::SineFill() const
{
    std::vector<std::vector<GLPoint>> runs(2);
    const int m = static_cast<int>(m_s.densityMod);
    // c is the angle of one wave, so densityFreq must not be zero, and step spreads the m curves
    // evenly over it. A densityFreq of 12 with m = 3 gives waves of 30 degrees shifted by 10; a
    // single curve needs no shift.
    const double c = kTwoPi / m_s.densityFreq;
    const double step = m >= 2 ? c / m : 0.0;
    for (int j = 0; j < m; ++j) {
        if (!LineDrawn(j, m, m_s.skipStyle)) continue;
        std::vector<GLPoint> line;
        line.reserve(2001);
        for (int k = 0; k <= 2000; ++k) {
            const double theta = SampleAngle(k, 1000);
            const GLPoint o = OuterPoint(theta), i = InnerPoint(theta);
            if (j == 0) {
                runs[0].push_back(o);
                runs[1].push_back(i);
            }
            const double d = o.Distance2D(i);
            GLPoint u = i - o;
            u.Normalize();
            // w runs from -1 to 1, and the factor 0.95 keeps the curve between 2.5 and 97.5
            // percent of the gap, off both envelopes: 0.25 to 9.75 for d = 10.
            const double w = std::sin(kTwoPi * (j * step + theta) / c);
            line.push_back(o + (d / 2.0 * (1.0 + 0.95 * w)) * u);
        }
        runs.push_back(std::move(line));
    }
    return runs;
}
