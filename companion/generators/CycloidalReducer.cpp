/*
 * Turns the dialog's diameters and percentages into consistent dimensions, and those into the
 * outline points and circles of each part. UpdateParameters has to run before the point functions,
 * Parts and Ratio can reflect a set of inputs, since they read the members it sets. Parts samples
 * a profile densely, thins it and adds the circles, choosing its groups by the dual and
 * differential flags. Tick stands apart: it works only on a static accumulator shared by all
 * reducers.
 */
#include "companion/generators/CycloidalReducer.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 2.0 * kPi;
}  // namespace

double CCycloidalReducer::s_SpeedAccumulator = 0.0;

void CCycloidalReducer::UpdateParameters(const ReducerInputs& in)
{
    // One less than the pin count, so 6 pins give N = 5. N is a divisor further on, so at least 2
    // pins are needed.
    N = in.pins - 1;
    Rr = in.pinDiameter / 2.0;
    E = Rr * in.eccentricityPercent / 100.0;
    differential = in.differential;
    // The two layouts exclude each other.
    dual = in.dualRotor && !differential;
    E2 = Rr * in.secondEccentricityPercent / 100.0;
    if (E2 >= E) E2 = E;
    if (!differential) E2 = 0.0;
    R = in.ringDiameter / 2.0;
    Dd = in.drivePinDiameter;

    const double n = N, n1 = N + 1.0, n2 = N + 2.0;
    // The three limits solve one inequality, 27 n (R^2 - E^2 n1^2) >= Rr^2 n2^3, for R, then Rr,
    // then E. R comes first: raising it to rMin keeps the differences under the later roots from
    // going negative. With the default inputs (N = 5, Rr = 5, E = 2.25) rMin is about 15.7, so R =
    // 50 stays.
    const double rMin = std::sqrt(Rr * Rr * n2 * n2 * n2 / (27.0 * n) + E * E * n1 * n1);
    if (rMin > R) R = rMin;
    // The sine term is half the distance between neighbouring pin centres, the radius at which
    // pins touch: 25 for 6 pins at R = 50.
    const double rrMax = std::min(std::sin(kPi / n1) * R,
                                  std::sqrt(27.0 * n * (R * R - E * E * n1 * n1) / (n2 * n2 * n2)));
    if (rrMax < Rr) Rr = rrMax;
    const double eMax =
        std::sqrt((27.0 * R * R * n - Rr * Rr * n2 * n2 * n2) / (27.0 * n * n1 * n1));
    if (eMax < E) E = eMax;
}

GLPoint CCycloidalReducer::RotorPoint(double x) const
{
    // R is at least (N + 1) * E, so the second argument is not positive and atan2 is needed to
    // keep the angle in the half turn facing inwards. At x = 0 psi is pi, and the default inputs
    // give X = 50 - 5 - 2.25 = 42.75, shifted by E to 45.
    const double psi = std::atan2(std::sin(N * x), std::cos(N * x) - R / ((N + 1) * E));
    const double X = R * std::cos(x) + Rr * std::cos(x + psi) - E * std::cos((N + 1) * x);
    const double Y = R * std::sin(x) + Rr * std::sin(x + psi) - E * std::sin((N + 1) * x);
    return GLPoint(X + E + (differential ? E2 : 0.0), Y, 0.0, 0.0);
}

GLPoint CCycloidalReducer::SecondRotorPoint(double x) const
{
    const double psi = std::atan2(std::sin(N * x), std::cos(N * x) - R / ((N + 1) * E));
    const double X = R * std::cos(x) + Rr * std::cos(x + psi) - E * std::cos((N + 1) * x);
    const double Y = R * std::sin(x) + Rr * std::sin(x + psi) - E * std::sin((N + 1) * x);
    GLPoint p(X + E, Y, 0.0, 0.0);
    // Half of the 360 / N lobe pitch, 36 of 72 degrees for N = 5. The shift by 2 E then moves the
    // disc's centre from (E, 0) to (-E, 0), opposite the first rotor.
    p.Rotate(180.0 / N, GLPoint(E, 0.0));
    p.x -= 2.0 * E;
    return p;
}

GLPoint CCycloidalReducer::OuterRingPoint(double x) const
{
    const int M = N + 1;
    // Plain atan suffices while R exceeds M * E2: the denominator stays positive and the Rr term
    // points outwards.
    const double psi3 = std::atan(std::sin((M + 1) * x) / (R / (M * E2) - std::cos((M + 1) * x)));
    const double X = R * std::cos(x) + Rr * std::cos(x + psi3) + E2 * std::cos(M * x);
    const double Y = R * std::sin(x) + Rr * std::sin(x + psi3) - E2 * std::sin(M * x);
    return GLPoint(X, Y, 0.0, 0.0);
}

std::vector<GLPoint> CCycloidalReducer::SampleProfile(Profile which, int samples) const
{
    std::vector<GLPoint> out;
    out.reserve(samples > 0 ? samples : 0);
    for (int k = 0; k < samples; ++k) {
        const double x = kTwoPi * k / samples;
        out.push_back(which == rotor1   ? RotorPoint(x)
                      : which == rotor2 ? SecondRotorPoint(x)
                                        : OuterRingPoint(x));
    }
    return out;
}

std::vector<GLPoint> CCycloidalReducer::ThinProfile(const std::vector<GLPoint>& samples,
                                                    double minStep)
{
    std::vector<GLPoint> out;
    if (samples.empty()) return out;
    out.push_back(samples.front());
    // With a minStep of zero or more the first sample is not added twice, being at distance 0 from
    // itself.
    for (const GLPoint& p : samples)
        if (p.Distance2D(out.back()) > minStep) out.push_back(p);
    out.push_back(samples.front());
    return out;
}

std::vector<ReducerPart> CCycloidalReducer::Parts(double minStep) const
{
    const int k = N * 500;
    const double e2 = differential ? E2 : 0.0;
    // A hole exceeds the drive pin's radius by the disc's offset E + e2, so the pin, centred on
    // the unshifted circle, just touches the hole's edge. The default inputs give h = 22.5 and a
    // hole radius of 4.75.
    const double h = (R - Rr) / 2.0, holeRadius = E + e2 + Dd / 2.0;
    auto onHoleCircle = [h](int i, double dx) {
        return GLPoint(h * std::cos(kTwoPi * i / 3) + dx, h * std::sin(kTwoPi * i / 3), 0.0, 0.0);
    };
    std::vector<ReducerPart> parts;

    ReducerPart rotor;
    rotor.profile = ThinProfile(SampleProfile(rotor1, k), minStep);
    rotor.circles.push_back({GLPoint(E + e2, 0.0), Rr / 2.0});
    for (int i = 0; i < 3; ++i) rotor.circles.push_back({onHoleCircle(i, E + e2), holeRadius});
    parts.push_back(std::move(rotor));

    if (dual) {
        ReducerPart second;
        second.profile = ThinProfile(SampleProfile(rotor2, k), minStep);
        second.circles.push_back({GLPoint(-E, 0.0), Rr / 2.0});
        for (int i = 0; i < 3; ++i) second.circles.push_back({onHoleCircle(i, -E), holeRadius});
        parts.push_back(std::move(second));
    }

    ReducerPart pins;
    for (int i = 0; i <= N; ++i) {
        const double a = kTwoPi * i / (N + 1);
        pins.circles.push_back({GLPoint(R * std::cos(a) + e2, R * std::sin(a)), Rr});
    }
    parts.push_back(std::move(pins));

    if (differential) {
        ReducerPart ring;
        ring.profile = ThinProfile(SampleProfile(outerRing, k), minStep);
        ring.circles.push_back({GLPoint(0.0, 0.0), 2.0 * Rr + R});
        ring.circles.push_back({GLPoint(0.0, 0.0), Rr / 2.0});
        parts.push_back(std::move(ring));
    }

    ReducerPart flange;
    for (int i = 0; i < 3; ++i) flange.circles.push_back({onHoleCircle(i, 0.0), Dd / 2.0});
    flange.circles.push_back({GLPoint(0.0, 0.0), Dd / 2.0});
    flange.circles.push_back({GLPoint(0.0, 0.0), h + Dd / 2.0 + E + e2});
    parts.push_back(std::move(flange));
    return parts;
}

double CCycloidalReducer::Ratio() const
{
    const double d = 1.0 / N;
    return differential ? 2.0 * d : d;
}

double CCycloidalReducer::Tick(double speed)
{
    double turned = 0.0;
    // The remainder carries over to the next call: from 0, a speed of 25 pays twice, returns 0.06
    // and leaves 5. Exactly 10 pays nothing yet, because the comparison is strict.
    s_SpeedAccumulator += speed;
    while (s_SpeedAccumulator > 10.0) {
        s_SpeedAccumulator -= 10.0;
        turned += 0.03;
    }
    return turned;
}
