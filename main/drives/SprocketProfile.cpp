/*
 * Computes a roller-chain sprocket's outline from a row of the chain table and a tooth count.
 * SetChain comes first, then BuildToothSpace, then BuildFullOutline, once each per wheel, because
 * the later two change the values they work on. Half a tooth space is plotted in inches above the
 * x axis, mirrored, and scaled to millimetres if g_bMetric is set. The full outline repeats it
 * around the origin and measures the outside and root diameters from the points.
 */
#include "main/drives/SprocketProfile.h"

#include <cmath>

#include "main/drives/DriveOutline.h"
#include "main/geometry/GeomRoutines2D.h"
#include "main/mechanism/MechanismServices.h"

namespace {

constexpr double kPi = 3.1415926538;
constexpr double kDeg = kPi / 180.0;

}  // namespace

namespace tessarin {

// 51, 52 and 53 share the pitch 0.31459 in.
const ChainRow kChains[kChainCount] = {
    {"#25", 25, 0.25, 0.13},
    {"#35", 35, 0.375, 0.2},
    {"#40", 40, 0.5, 0.3125},
    {"#41", 41, 0.5, 0.306},
    {"#50", 50, 0.625, 0.4},
    {"#60", 60, 0.75, 0.46875},
    {"#80", 80, 1, 0.625},
    {"#420", 420, 0.5, 0.3125},
    {"#425", 425, 0.5, 0.3125},
    {"#428", 428, 0.5, 0.335},
    {"#520", 520, 0.625, 0.4},
    {"#525", 525, 0.625, 0.4},
    {"#530", 530, 0.625, 0.4},
    {"#630", 630, 0.75, 0.46875},
    {"Bicy-wth-Derail", 1, 0.5, 0.3125},
    {"Bicy-no-Derail", 2, 0.5, 0.3125},
    {"British-41", 41, 0.2362, 0.1574},
    {"British-51", 51, 0.31459, 0.1968},
    {"British-61", 61, 0.375, 0.25},
    {"British-81", 81, 0.5, 0.335},
    {"British-101", 101, 0.625, 0.4},
    {"British-121", 121, 0.75, 0.4751},
    {"British-161", 161, 1, 0.625},
    {"British-201", 201, 1.25, 0.75},
    {"British-241", 241, 1.5, 1},
    {"British-281", 281, 1.75, 1.1},
    {"British-321", 321, 2, 1.15},
    {"British-401", 401, 2.5, 1.55},
    {"British-481", 481, 3, 1.9},
    {"British-52", 52, 0.31459, 0.1968},
    {"British-62", 62, 0.375, 0.25},
    {"British-82", 82, 0.5, 0.335},
    {"British-102", 102, 0.625, 0.4},
    {"British-122", 122, 0.75, 0.4751},
    {"British-162", 162, 1, 0.625},
    {"British-202", 202, 1.25, 0.75},
    {"British-242", 242, 1.5, 1},
    {"British-282", 282, 1.75, 1.1},
    {"British-322", 322, 2, 1.15},
    {"British-402", 402, 2.5, 1.55},
    {"British-482", 482, 3, 1.9},
    {"British-53", 53, 0.31459, 0.1968},
    {"British-63", 63, 0.375, 0.25},
    {"British-83", 83, 0.5, 0.335},
    {"British-103", 103, 0.625, 0.4},
    {"British-123", 123, 0.75, 0.4751},
    {"British-163", 163, 1, 0.625},
    {"British-203", 203, 1.25, 0.75},
    {"British-243", 243, 1.5, 1},
    {"British-283", 283, 1.75, 1.1},
    {"British-323", 323, 2, 1.15},
    {"British-403", 403, 2.5, 1.55},
    {"British-483", 483, 3, 1.9},
    {"British-08B2", 82, 0.5, 0.335},
};

}  // namespace tessarin

CSprocketProfile::CSprocketProfile() = default;

// Returns false with the fields untouched for a row outside the table or fewer than 4 teeth.
bool CSprocketProfile::SetChain(int chain, int teeth)
{
    if (chain < 0 || chain >= tessarin::kChainCount || teeth < 4) return false;
    m_Pitch = tessarin::kChains[chain].pitch;
    m_Roller = tessarin::kChains[chain].roller;
    m_Teeth = teeth;
    // The pitch is the chord between neighbouring rollers: 0.5 with 10 teeth gives 0.5 / sin(18
    // degrees) = 1.618.
    m_PitchDiameter = m_Pitch / std::sin(kPi / teeth);
    return true;
}

void CSprocketProfile::BuildToothSpace()
{
    m_Profile.RemoveAll();
    m_Scratch.RemoveAll();
    const double n = m_Teeth, p = m_Pitch, dr = m_Roller;
    const double half = kPi / n;  // half a tooth's angle
    const double A = (35.0 + 60.0 / n) * kDeg;
    const double B = (18.0 - 56.0 / n) * kDeg;
    const double C = (17.0 - 64.0 / n) * kDeg;
    // The fixed 0.003 is in inches, so the shape is worked out in inches whatever the display
    // units. A roller of 0.3125 gives 0.3171.
    const double ds = 1.005 * dr + 0.003;
    const double R = ds / 2.0;
    const double M = 0.8 * dr * std::cos(A);
    const double T = 0.8 * dr * std::sin(A);
    const double yz = dr * (1.4 * std::sin(C) - 0.8 * std::sin(B));
    const double W = 1.4 * dr * std::cos(half);
    const double V = 1.4 * dr * std::sin(half);
    const double F = dr * (0.8 * std::cos(B) + 1.4 * std::cos(C) - 1.3025) - 0.0015;
    // Height above the pitch chord at which the topping arc of radius F meets the tooth's middle
    // line; its centre b lies 1.4 * dr - p / 2 from that line.
    const double H = std::sqrt(F * F - (1.4 * dr - p / 2.0) * (1.4 * dr - p / 2.0));
    // Teeth that are not pointed are cut off: p = 0.5 with 10 teeth gives 0.5 * (3.078 + 0.6) =
    // 1.839. The value limits the topping curve and is measured afresh in BuildFullOutline.
    m_OutsideDiameter = m_bPointed ? p / std::tan(half) + (ds - dr) * std::cos(half) + 2.0 * H
                                   : p * (1.0 / std::tan(half) + 0.6);

    const double pr = (p / 2.0) / std::sin(half);
    const GLPoint X(pr, 0.0);
    const GLPoint a(pr + T, -M);
    const GLPoint b(pr - V, W);
    CArray<GLPoint>& pts = m_Scratch;

    // Seating curve from just short of the groove bottom towards a.
    const double alpha = std::atan2(-M, T) + kPi;
    const double seatStep = (kPi - alpha) / 20.0;
    for (double t = 3.1405926538; t > alpha; t -= seatStep)
        pts.Add(GLPoint(X.x + R * std::cos(t), X.y + R * std::sin(t), 0.0, 0.0));
    const GLPoint q = pts.GetSize() > 0 ? pts[pts.GetSize() - 1] : X;

    // Working curve about a.
    const double E = std::hypot(q.x - a.x, q.y - a.y);
    const double phi1 = std::atan2(q.y - a.y, q.x - a.x);
    const double phi2 = phi1 - B;
    for (double f = phi1; f > phi2; f -= B / 20.0)
        pts.Add(GLPoint(a.x + E * std::cos(f), a.y + E * std::sin(f), 0.0, 0.0));

    // The straight part ends at z.
    const double rho = std::sqrt(yz * yz + E * E);
    const double phiz = phi2 - std::asin(yz / rho);
    const GLPoint z(a.x + rho * std::cos(phiz), a.y + rho * std::sin(phiz), 0.0, 0.0);
    pts.Add(z);

    // Topping curve about b, up to the tooth's middle or the outside circle.
    for (double t = std::atan2(z.y - b.y, z.x - b.x); t < kPi; t += 0.1) {
        const GLPoint c(b.x + F * std::cos(t), b.y + F * std::sin(t), 0.0, 0.0);
        // The point that crosses a limit is dropped, so the curve may end up to one step short of
        // it.
        if (std::atan2(c.y, c.x) >= half || std::hypot(c.x, c.y) >= m_OutsideDiameter / 2.0) break;
        pts.Add(c);
    }

    const double s = g_bMetric ? 25.4 : 1.0;
    auto scaled = [s](GLPoint v) {
        v.x *= s;
        v.y *= s;
        return v;
    };
    CArray<GLPoint> whole;
    // Turning a point by minus twice its own angle mirrors it in the x axis: 10 degrees becomes
    // -10. Walking backwards runs this half from tooth tip to groove bottom, where the other half
    // carries on.
    for (int i = pts.GetSize() - 1; i >= 0; --i)
        whole.Add(scaled(tessarin::TurnedXY(pts[i], -2.0 * std::atan2(pts[i].y, pts[i].x))));
    for (int i = 0; i < pts.GetSize(); ++i) whole.Add(scaled(pts[i]));
    // Scaled in place: in metric, a second call without a new SetChain would scale it again.
    m_PitchDiameter *= s;
    m_Scratch.RemoveAll();

    const double tolerance = g_bMetric ? 0.01 : 0.005;
    tessarin::AppendWithoutNearDuplicates(whole, tolerance, m_Profile);
}

// Replaces the single tooth space in m_Profile with the whole wheel, so a second call would repeat
// that whole wheel m_Teeth times.
void CSprocketProfile::BuildFullOutline()
{
    m_BoxMin = GLPoint(1.0, 1.0, 0.0, 0.0);
    m_BoxMax = GLPoint(-1.0, -1.0, 1.0, 0.0);
    m_OutsideDiameter = 0.0;
    // Start value for the search for the smallest radius; an empty profile would leave it
    // standing, with an outside diameter of 0.
    m_RootDiameter = 9999999.0;
    m_Scratch.RemoveAll();
    for (int i = 0; i < m_Profile.GetSize(); ++i) {
        const GLPoint& p = m_Profile[i];
        const double r = std::sqrt(p.x * p.x + p.y * p.y);
        if (r > m_OutsideDiameter / 2.0) m_OutsideDiameter = 2.0 * r;
        if (m_RootDiameter / 2.0 > r) m_RootDiameter = 2.0 * r;
        m_Scratch.Add(p);
    }
    // Room for the whole wheel at once, not grown step by step.
    m_Profile.SetSize(0, m_Teeth * m_Scratch.GetSize());
    // The further turn is whole degrees on purpose: 12 for 14 teeth, not 12.857.
    const double further = DegreesToRadians(static_cast<double>(180 / m_Teeth));
    const double step = 360.0 / m_Teeth;
    double angle = 0.0;
    for (int k = 0; k < m_Teeth; ++k) {
        const double radians = DegreesToRadians(angle);
        for (int i = 0; i < m_Scratch.GetSize(); ++i) {
            const GLPoint p = tessarin::TurnedXY(m_Scratch[i], radians);
            tessarin::ExtendBoxXY(m_BoxMin, m_BoxMax, p);
            // The further turn brings a tooth to the x axis, where a space was: 18 degrees of a 36
            // degree step for 10 teeth.
            m_Profile.Add(tessarin::TurnedXY(p, further));
        }
        angle += step;
    }
    m_Profile.SetSize(m_Profile.GetSize(), 0);  // back to the usual growth
    m_Scratch.RemoveAll();
}
