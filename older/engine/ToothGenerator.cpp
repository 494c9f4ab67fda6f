/*
 * Cuts the tooth outline of a part by rolling a toothed wheel along its closed pitch curve and
 * finding where the wheel covers the material. Setup fixes the wheel's sizes and has to come
 * before Generate, which places the wheel at each curve point, runs offset passes from addendum
 * height inward, and chains the crossings they find into the output. Those steps share the member
 * arrays m_records, m_checks and m_keys, so one object serves one run at a time. The Build methods
 * instead append points of the wheel itself to a caller's array.
 */
#include "older/engine/ToothGenerator.h"

#include <algorithm>
#include <cmath>

#include "older/engine/Services.h"

namespace {

constexpr double kPi = 3.1415926538;
// Has to stay exactly twice kPi, since angles are wrapped with this one and tooth spacing mixes
// both.
constexpr double kTwoPi = 6.2831853076;

// Takes radians: 20 degrees is 0.34907 and gives about 0.0149.
double Involute(double a)
{
    return std::tan(a) - a;
}

// The angle's distance from the tooth centre, in -pi .. pi: tooth 0 spans
// both sides of angle 0.
double AngleFrom(double phi, double centre)
{
    // The wrap matters for tooth 0: phi 6.2 against centre 0 gives -0.083, not 6.2, so samples
    // just below the axis still match it.
    return std::remainder(phi - centre, kTwoPi);
}

GLPoint Polar(double r, double a)
{
    return GLPoint(r * std::cos(a), r * std::sin(a), 0.0, 0.0);
}

// The flank point of a span edge at radius rho: inside when |d| <= half,
// the nearer edge (the upper one on equal distances) as contact.
bool InSpan(double rho, double phi, double centre, double half, GLPoint& contact,
            double& penetration)
{
    // Penetration is an angle in radians, not a length. With centre 0 and half 0.1, phi 0.08 puts
    // the contact at angle 0.1 with penetration 0.02. A negative half, where the flanks have
    // already met, fails the test for every angle. Both outputs stay untouched on a miss.
    const double d = AngleFrom(phi, centre);
    if (std::fabs(d) > half) return false;
    const double edge = d < 0 ? centre - half : centre + half;
    contact = Polar(rho, edge);
    penetration = half - std::fabs(d);
    return true;
}

// Clears the progress display as well, so a caller that sees true only has to drop its own data
// and return.
bool Cancelled(tessarina::Services& services)
{
    if (!services.IsCancelRequested()) return false;
    services.ReportProgress(0, 1);
    return true;
}

}  // namespace

ToothGenerator::ToothGenerator() = default;

ToothGenerator::~ToothGenerator() = default;

// Works in millimetres throughout and converts at the end. A metric pitch of 2 with 20 teeth gives
// pitch diameter 40, addendum 2.0 and dedendum 2.31. Zero pitch or zero teeth gives zero sizes
// instead of a division by zero. The curve kind goes back to 0, so another kind has to be set
// after this call.
void ToothGenerator::Setup(double pitch, double pressureAngle, int teeth, double shift, bool metric)
{
    m_curveKind = 0;
    m_metric = metric;
    m_teeth = teeth;
    m_pressureAngle = pressureAngle;
    m_shift = shift;
    if (metric) {
        m_module = pitch;
        m_diametralPitch = pitch != 0 ? 25.4 / pitch : 0.0;
    } else {
        m_diametralPitch = pitch;
        m_module = pitch != 0 ? 25.4 / pitch : 0.0;
    }
    m_angularPitch = teeth != 0 ? kTwoPi / teeth : 0.0;
    m_pitchDiameter = teeth * m_module;
    m_circularPitch = teeth != 0 ? m_pitchDiameter / teeth * kPi : 0.0;
    m_addendum = 0.3183 * m_circularPitch;
    m_dedendum = 0.3683 * m_circularPitch;
    m_baseDiameter = m_pitchDiameter * std::cos(pressureAngle * kPi / 180.0);
    m_wholeDepth = m_addendum + m_dedendum;
    m_outsideDiameter = m_pitchDiameter + 2 * m_addendum;
    m_tipRadius = m_outsideDiameter / 2;
    m_rootDiameter = m_pitchDiameter - 2 * m_dedendum;
    // Inch wheels have their lengths turned back to inches: pitch 10 with 20 teeth is module 2.54
    // and 50.8 mm, so pitch diameter 2. m_module is left out of the list and stays in millimetres.
    if (!metric) {
        for (double* v :
             {&m_circularPitch, &m_addendum, &m_dedendum, &m_baseDiameter, &m_wholeDepth,
              &m_outsideDiameter, &m_tipRadius, &m_rootDiameter, &m_pitchDiameter})
            *v /= 25.4;
    }
}

// Returns false for unusable input or a cancel, and in both cases leaves the output array as it
// was, because only ChainOutput clears it. True does not promise points: the output is empty when
// no pass found a crossing.
bool ToothGenerator::Generate(int partTeeth, double phase, CArray<GLPoint>* curve, bool reverse,
                              CArray<GLPoint>* output)
{
    m_passes = m_curveKind == 3 ? 60 : 40;
    m_partTeeth = partTeeth;
    m_phase = phase;
    m_curve = curve;
    m_reverse = reverse;
    m_output = output;
    m_pointCount = curve ? curve->GetSize() : 0;
    // An emptied "Teeth" edit gives no search window at all.
    if (m_pointCount == 0 || partTeeth < 1 || !output || m_teeth < 1) return false;

    tessarina::Services& services = tessarina::GetServices();
    if (!BuildRollingPath()) return false;

    // Crossings are appended by RunPass, so leftovers of an earlier run would end up in this
    // chain.
    const int passes = static_cast<int>(m_passes);
    for (int k = 0; k < passes; ++k) m_keys[k].RemoveAll();
    services.ReportProgress(0, 1);
    for (int k = 0; k < passes; ++k) {
        services.ReportProgress(k, passes);
        if (Cancelled(services)) {
            for (int j = 0; j < passes; ++j) m_keys[j].RemoveAll();
            return false;
        }
        RunPass(k);
    }
    services.ReportProgress(0, 1);
    ChainOutput();
    for (int k = 0; k < passes; ++k) m_keys[k].RemoveAll();
    return true;
}

// Fills one record per curve point: the unit normal, the wheel centre on that side, and the roll
// angle from the arc length so far. Neighbour indices wrap, so the curve counts as closed and its
// first point should not be repeated at the end.
bool ToothGenerator::BuildRollingPath()
{
    tessarina::Services& services = tessarina::GetServices();
    const CArray<GLPoint>& c = *m_curve;
    const int n = m_pointCount;
    m_records.RemoveAll();
    m_records.SetSize(n);
    const double D = m_pitchDiameter;
    // The phase counts in teeth: phase 1 on a 20-tooth wheel adds a twentieth of the wheel's
    // circumference, a roll of 18 degrees.
    double L = m_phase * D * kPi / m_teeth;
    for (int i = 0; i < n; ++i) {
        services.ReportProgress(i, n);
        if (Cancelled(services)) return false;
        GData& g = m_records[i];
        g.m_point = c[i];
        const GLPoint& a = c[(i - 1 + n) % n];
        const GLPoint& b = c[(i + 1) % n];
        double dx = b.x - a.x, dy = b.y - a.y;
        const double len = std::sqrt(dx * dx + dy * dy);
        if (len < 1e-7) {
            dx = dy = 0.0;
        } else {
            dx /= len;
            dy /= len;
        }
        // The tangent turned clockwise, which points outward on a counter-clockwise curve. Reverse
        // flips this and the roll angle together; flipping only one would make the wheel slip
        // along the curve.
        GLPoint normal(dy, -dx, 0.0, 0.0);
        normal.Normalize();
        if (m_reverse) normal = GLPoint(-normal.x, -normal.y, 0.0, 0.0);
        g.m_normal = normal;
        if (i > 0) L += c[i].Distance(c[i - 1]);
        g.m_rollAngle = 2 * L / D;
        if (m_reverse) g.m_rollAngle = -g.m_rollAngle;
        // A positive shift moves the wheel centre towards the curve by that many addenda, so the
        // teeth reach deeper.
        const double offset = D / 2 - m_shift * m_addendum;
        g.m_centre = GLPoint(c[i].x + normal.x * offset, c[i].y + normal.y * offset, c[i].z, 0.0);
        g.m_normalAngle = std::atan2(normal.y, normal.x);
    }
    return true;
}

// Moves the sample into the wheel's own frame at record t, asks the chosen form, and turns the
// flank point back. The contact is written on a miss too and is then the sample's own place. An
// unknown form counts as a miss.
bool ToothGenerator::TestSample(const GLPoint& sample, int t, GLPoint& contact,
                                double& penetration) const
{
    const GData& g = m_records[t];
    const double turn = g.m_rollAngle + g.m_normalAngle;
    const double dx = sample.x - g.m_centre.x, dy = sample.y - g.m_centre.y;
    const double cs = std::cos(-turn), sn = std::sin(-turn);
    const double x = cs * dx - sn * dy, y = sn * dx + cs * dy;
    const double rho = std::sqrt(x * x + y * y);
    double phi = std::atan2(y, x);
    if (phi < 0) phi += kTwoPi;
    // Samples the form gives no flank point for keep their own place.
    GLPoint local(x, y, 0.0, 0.0);
    bool inside = false;
    switch (m_toolForm) {
        case 0:
            inside = InsideForm0(rho, phi, local, penetration);
            break;
        case 1:
            inside = InsideForm1(rho, phi, local, penetration);
            break;
        case 2:
            inside = InsideForm2(rho, phi, local, penetration);
            break;
        default:
            break;
    }
    const double c2 = std::cos(turn), s2 = std::sin(turn);
    contact = GLPoint(c2 * local.x - s2 * local.y + g.m_centre.x,
                      s2 * local.x + c2 * local.y + g.m_centre.y, sample.z, 0.0);
    return inside;
}

// Shifts the whole curve along its normals by one offset and marks each shifted sample as covered
// or not by a nearby wheel position. Each change between neighbours becomes a crossing.
void ToothGenerator::RunPass(int k)
{
    const int n = m_pointCount;
    double span = m_addendum + m_dedendum;
    // The widening only counts for very few teeth: with 2 teeth it is 1.1 pitch diameters against
    // a depth of 1.078, while from 3 teeth on the plain depth is larger.
    if (m_toolForm == 1)
        span = std::max(span, 1.1 * m_pitchDiameter * std::tan(kPi / (2 * m_teeth)));
    // Positive offsets lie on the wheel's side. With addendum 1, dedendum 1.157 and 40 passes, d
    // runs from 1 to about -1.103, one step short of the full depth.
    const double d = m_addendum - span / m_passes * k;
    // The search reaches about one part tooth each way. 2000 points and 20 teeth give a window of
    // 100 and a step of 5, so up to 41 positions are tried. The lower limit of 1 keeps the search
    // loop moving on dense teeth or short curves.
    m_window = n / m_partTeeth;
    m_step = std::max(m_curveKind == 3 ? m_window / 40 : m_window / 20, 1);

    m_checks.RemoveAll();
    m_checks.SetSize(0, n);
    for (int i = 0; i < n; ++i) {
        const GData& g = m_records[i];
        InCheck check;
        check.m_sample = GLPoint(g.m_point.x + g.m_normal.x * d, g.m_point.y + g.m_normal.y * d,
                                 g.m_point.z, 0.0);
        check.m_contact = check.m_sample;
        // Keeps this starting value unless a hit writes one; hits below the root and all hits of
        // form 1 write none.
        double penetration = m_lastPenetration;
        for (int t = i - m_window; t <= i + m_window; t += m_step) {
            // Wraps negative indices too. The roll angle jumps by the curve's length at the seam,
            // which matches the teeth only if that length is a whole number of circular pitches.
            const int r = ((t % n) + n) % n;
            check.m_record = r;
            if (TestSample(check.m_sample, r, check.m_contact, penetration)) {
                check.m_inside = true;
                break;
            }
        }
        check.m_penetration = penetration;
        m_checks.Add(check);
    }
    for (int i = 1; i < m_checks.GetSize(); ++i) {
        const InCheck& a = m_checks[i - 1];
        const InCheck& b = m_checks[i];
        if (a.m_inside == b.m_inside) continue;
        keys key;
        key.m_previousContact = a.m_contact;
        key.m_sample = b.m_sample;
        // Takes the contact of the covered sample of the pair, since only that one can lie on a
        // flank; the other's contact is just its own place.
        key.m_crossing = b.m_inside ? b.m_contact : a.m_contact;
        m_keys[k].Add(key);
    }
}

// Orders the crossings by repeatedly taking the nearest one left and removing it from its pass, so
// m_keys is used up. Each step scans all remaining crossings, so the time grows with the square of
// their number.
void ToothGenerator::ChainOutput()
{
    CArray<GLPoint>& out = *m_output;
    out.RemoveAll();
    const int passes = std::min(static_cast<int>(m_passes), kMaxPasses);
    // The chain starts just below the x axis, where a clockwise curve's
    // first crossings lie; a counter-clockwise curve has none there and
    // starts at the first crossing nearest the axis instead.
    int first = -1;
    for (bool belowOnly : {true, false}) {
        double best = 0.0;
        for (int k = 0; k < passes; ++k) {
            if (m_keys[k].IsEmpty()) continue;
            const GLPoint& p = m_keys[k][0].m_crossing;
            const double a = std::atan2(p.y, p.x);
            if (belowOnly && a >= 0) continue;
            if (first < 0 || std::fabs(a) <= best) {
                first = k;
                best = std::fabs(a);
            }
        }
        if (first >= 0) break;
    }
    tessarina::Services& services = tessarina::GetServices();
    if (first < 0) {
        services.ReportProgress(0, 1);
        return;
    }
    GLPoint last = m_keys[first][0].m_crossing;
    m_keys[first].RemoveAt(0);
    out.Add(last);
    double sum = 0.0;
    int steps = 0;
    for (;;) {
        int bestPass = -1, bestKey = -1;
        // Also a limit: a crossing 999 units away or farther is never picked, and the chain ends
        // there.
        double nearest = 999.0;
        for (int k = 0; k < passes; ++k)
            for (int j = 0; j < m_keys[k].GetSize(); ++j) {
                const double d = last.Distance(m_keys[k][j].m_crossing);
                if (d < nearest) {
                    nearest = d;
                    bestPass = k;
                    bestKey = j;
                }
            }
        if (bestPass < 0) break;
        sum += nearest;
        ++steps;
        // The mean already includes the new step, so this cannot stop the chain before step 21. At
        // step 100, with 99 earlier steps of 0.1, a gap above 2.475 ends it. Crossings still left
        // are dropped.
        if (nearest > 20 * (sum / steps)) {
            m_keys[bestPass].RemoveAt(bestKey);
            break;
        }
        last = m_keys[bestPass][bestKey].m_crossing;
        out.Add(last);
        m_keys[bestPass].RemoveAt(bestKey);
    }
    services.ReportProgress(0, 1);
}

// Tests against involute teeth. At the pitch circle the two involute terms cancel and the tooth
// fills half the pitch: with 20 teeth, half is 4.5 degrees. Below the base circle acos would have
// no value, so the tooth keeps a constant angle there and its flanks run radially.
bool ToothGenerator::InsideForm0(double rho, double phi, GLPoint& contact,
                                 double& penetration) const
{
    if (rho > m_tipRadius) return false;
    if (rho < m_rootDiameter / 2) return true;
    const double alpha = m_pressureAngle * kPi / 180.0;
    const double rb = m_baseDiameter / 2;
    const double c =
        rho < rb ? rho * (2 * Involute(alpha) + kPi / m_teeth)
                 : rho * (kPi / m_teeth - 2 * (Involute(std::acos(rb / rho)) - Involute(alpha)));
    const double half = c / (2 * rho);
    for (int j = 0; j < static_cast<int>(m_teeth); ++j)
        if (InSpan(rho, phi, j * kTwoPi / m_teeth, half, contact, penetration)) return true;
    return false;
}

// Tests against teeth made of circles centred on the pitch circle, tooth and space alternating
// every kPi / m_teeth. Outside the pitch circle a sample must lie in a tooth circle; inside it,
// the sample must lie in the tooth's sector but in neither neighbouring space circle.
bool ToothGenerator::InsideForm1(double rho, double phi, GLPoint& contact,
                                 double& /*penetration*/) const
{
    const double rp = m_pitchDiameter / 2;
    const double r = std::tan(kPi / (2 * m_teeth)) * rp;
    if (rho > rp + r) return false;
    if (rho < rp - r) return true;
    const GLPoint s = Polar(rho, phi);
    for (int j = 0; j < static_cast<int>(m_teeth); ++j) {
        const double theta = j * kTwoPi / m_teeth;
        GLPoint centre;
        if (rho < rp) {
            if (std::fabs(AngleFrom(phi, theta)) > kPi / m_teeth) continue;
            const GLPoint lo = Polar(rp, theta - kPi / m_teeth);
            const GLPoint hi = Polar(rp, theta + kPi / m_teeth);
            const double dl = s.Distance2D(lo), dh = s.Distance2D(hi);
            if (dl < r || dh < r) continue;
            centre = dh < dl ? hi : lo;
        } else {
            centre = Polar(rp, theta);
            if (s.Distance2D(centre) > r) continue;
        }
        // The circle of radius rho about the wheel centre meets the contact
        // circle in two points; the one nearer the sample is the flank point.
        const double ca = std::atan2(centre.y, centre.x);
        // Measured along the line to the circle's centre: rp 10, r 1 and rho 10 give x 9.95 and y
        // about 0.999. The limit at zero below keeps rounding from taking the root of a negative
        // number where the circles barely touch.
        const double x = (rp * rp - r * r + rho * rho) / (2 * rp);
        const double y = std::sqrt(std::max(rho * rho - x * x, 0.0));
        const double ux = std::cos(ca), uy = std::sin(ca);
        const GLPoint a(x * ux - y * uy, x * uy + y * ux, 0.0, 0.0);
        const GLPoint b(x * ux + y * uy, x * uy - y * ux, 0.0, 0.0);
        contact = s.Distance2D(a) <= s.Distance2D(b) ? a : b;
        return true;
    }
    return false;
}

bool ToothGenerator::InsideForm2(double rho, double phi, GLPoint& contact,
                                 double& penetration) const
{
    if (rho > m_tipRadius) return false;
    if (rho < m_rootDiameter / 2) return true;
    const double alpha = m_pressureAngle * kPi / 180.0;
    const double D = m_pitchDiameter;
    const double rc = D / 4;
    double c = 0.0;
    if (rho < D / 2) {
        c = rho * (2 * Involute(alpha) + kPi / m_teeth);
    } else {
        // The clamp keeps acos defined: on a one-tooth wheel the ratio would reach 1.33 at the
        // tip.
        const double q = std::clamp((rho - D / 2) / (3 * rc), -1.0, 1.0);
        // The sine is negative from the pitch circle outward, -1 at q = 0, and a negative width
        // would make InSpan reject every sample.
        c = 2 * std::fabs(rc * std::sin(3 * std::acos(q)));
    }
    const double half = c / (2 * rho);
    for (int j = 0; j < static_cast<int>(m_teeth); ++j)
        if (InSpan(rho, phi, j * kTwoPi / m_teeth, half, contact, penetration)) return true;
    return false;
}

// Appends both flank points of each tooth at 41 radii, so 20 teeth give 1640 points. They come
// ring by ring, not as a walk around the outline, and existing points in the array are kept.
void ToothGenerator::BuildWheelForm0(CArray<GLPoint>& outline) const
{
    const double alpha = m_pressureAngle * kPi / 180.0;
    const double rb = m_baseDiameter / 2;
    const double r0 = m_rootDiameter / 2;
    const double step = (m_tipRadius - r0) / 40;
    for (int k = 0; k <= 40; ++k) {
        const double rho = r0 + step * k;
        // With 2 teeth the root radius is negative, about -0.08 pitch diameters, and the width is
        // divided by rho below.
        if (rho <= 0) continue;
        const double c =
            rho < rb
                ? rho * (2 * Involute(alpha) + kPi / m_teeth)
                : rho * (kPi / m_teeth - 2 * (Involute(std::acos(rb / rho)) - Involute(alpha)));
        for (int j = 0; j < static_cast<int>(m_teeth); ++j) {
            const double a = j * kTwoPi / m_teeth;
            outline.Add(Polar(rho, a - c / (2 * rho)));
            outline.Add(Polar(rho, a + c / (2 * rho)));
        }
    }
}

void ToothGenerator::BuildRoundToothWheel(CArray<GLPoint>& outline) const
{
    const double rp = m_pitchDiameter / 2;
    const double r = std::tan(kPi / (2 * m_teeth)) * rp;
    // Gives 314 steps, so each half circle has 315 points and each tooth adds 630.
    const int steps = static_cast<int>(kPi / 0.01);
    for (int j = 0; j < static_cast<int>(m_teeth); ++j) {
        const double theta = j * kTwoPi / m_teeth;
        const GLPoint tooth = Polar(rp, theta);
        for (int k = 0; k <= steps; ++k) {
            const double a = theta - kPi / 2 + 0.01 * k;
            outline.Add(GLPoint(tooth.x + r * std::cos(a), tooth.y + r * std::sin(a), 0.0, 0.0));
        }
        const double s = theta - kPi / m_teeth;
        const GLPoint space = Polar(rp, s);
        for (int k = 0; k <= steps; ++k) {
            // Runs the opposite way to the tooth arc, along the side facing the wheel centre,
            // which makes the space hollow.
            const double a = s - kPi / 2 - 0.01 * k;
            outline.Add(GLPoint(space.x + r * std::cos(a), space.y + r * std::sin(a), 0.0, 0.0));
        }
    }
}

void ToothGenerator::BuildWheelForm2(CArray<GLPoint>& outline) const
{
    const double alpha = m_pressureAngle * kPi / 180.0;
    const double D = m_pitchDiameter;
    const double rc = D / 4;
    const double r0 = m_rootDiameter / 2;
    const double step = (m_tipRadius - r0) / 40;
    for (int k = 0; k <= 40; ++k) {
        const double rho = r0 + step * k;
        if (rho <= 0) continue;
        double c = 0.0;
        if (rho < D / 2) {
            c = rho * (2 * Involute(alpha) + kPi / m_teeth);
        } else {
            const double q = std::clamp((rho - D / 2) / (3 * rc), -1.0, 1.0);
            // Needs no absolute value, unlike InsideForm2: a negative width only swaps the two
            // points added for a tooth.
            c = 2 * rc * std::sin(3 * std::acos(q));
        }
        for (int j = 0; j < static_cast<int>(m_teeth); ++j) {
            const double a = j * kTwoPi / m_teeth;
            outline.Add(Polar(rho, a - c / (2 * rho)));
            outline.Add(Polar(rho, a + c / (2 * rho)));
        }
    }
}
