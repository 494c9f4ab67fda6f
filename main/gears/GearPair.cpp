/*
 * Works out the dimensions of one gear against its partner and draws its tooth outline.
 * GenerateGear stores the two objects and picks a geometry method by gear kind; that method writes
 * radii, heights and angles into the gear's fields. BuildToothProfile then reads those fields and
 * lays one tooth and its root gap into the outline, and ReplicateTeeth turns copies of it round
 * the centre. The steps of an involute tooth hand angles to each other through members, so their
 * order is fixed. ConvertToInches divides finished lengths and points in place. Angles are kept
 * partly in degrees and partly in radians, so check each field before using it.
 */
#include "main/gears/GearPair.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

#include "main/gears/GearPairFields.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/MechanismServices.h"

namespace f = tessarin::gearfields;

namespace {

constexpr double kPi = 3.1415926538;
constexpr double kTwoPi = 6.2831853076;
constexpr double kMMPerInch = 25.4;

double Rad(double degrees)
{
    return degrees * kPi / 180.0;
}
double Deg(double radians)
{
    return radians * 180.0 / kPi;
}
// The involute function, in radians: the polar angle between an involute's start on the base
// circle and the point where its pressure angle is a.
double Inv(double a)
{
    return std::tan(a) - a;
}

// acos that forgives a ratio a rounding step outside [-1, 1]; a ratio truly
// outside stays NaN so that its point is dropped.
double AcosRounded(double v)
{
    constexpr double kSlack = 1e-12;
    if (v > 1.0 && v <= 1.0 + kSlack) return 0.0;
    if (v < -1.0 && v >= -1.0 - kSlack) return kPi;
    return std::acos(v);
}

bool Finite(const GLPoint& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

GLPoint Polar(double r, double a)
{
    return GLPoint(r * std::cos(a), r * std::sin(a), 0.0, 0.0);
}

// The sweeps below step by a fraction of their span; a span of zero (or a
// NaN one) would never reach its end, so each stops after its step count.
constexpr int kSweepGuard = 64;

}  // namespace

// Newton's method on tan(a) - a = v, whose derivative is tan(a) squared. The first step, from a =
// 1 radian, is written out before the loop, which stops when a step no longer changes the value or
// after 50 more. For v = 0.014904 the result is 0.34907 radians, that is 20 degrees.
double InverseInvolute(double v)
{
    const double t1 = std::tan(1.0);
    double a = (v - t1 + 1.0) / (t1 * t1) + 1.0;
    for (int step = 2; step <= 51; ++step) {
        const double t = std::tan(a);
        const double next = (v - t + a) / (t * t) + a;
        if (next == a) break;
        a = next;
    }
    return a;
}

// Solves for the angle beta by feeding it back into its own equation until two rounds agree to
// about 1e-7. The square root is the law of cosines for sides c and 1 with beta between them, so a
// beta of 0 gives a factor of 0. The callers multiply the result by the module.
double CycloidAddendumFactor(double N, double n)
{
    const double k = 2.0 * N / n;
    const double c = k + 1.0;
    double beta = 0.0;
    // A pinion of no leaves gives a NaN step that never settles: the count of
    // steps is bounded, and the factor comes out NaN rather than never.
    for (int i = 0; i < 10000; ++i) {
        const double next = std::atan2(std::sin(beta), c - std::cos(beta)) * k + kPi / n;
        const bool settled = std::fabs(next - beta) <= 1.0000000116860974e-7;
        beta = next;
        if (settled || std::isnan(next)) break;
    }
    return (n / 4.0) * (1.0 - c + std::sqrt(c * c + 1.0 - 2.0 * c * std::cos(beta)));
}

CGearPair::CGearPair() = default;

// The gear's pressure angle must hold the requested value at each call: it is saved as the
// reference here, and the spur, helical and bevel geometry then overwrite it with the working
// angle. Calling again without resetting it would take the working angle for the requested one.
void CGearPair::GenerateGear(C3DObject* gear, C3DObject* partner)
{
    m_pGear = gear;
    m_pPartner = partner;
    if (!gear || !partner) return;
    // Every kind starts from the pair's unit and the requested pressure angle.
    f::Metric(gear) = g_bMetric;
    f::Metric(partner) = g_bMetric;
    f::ReferencePressureAngle(gear) = static_cast<double>(f::PressureAngle(gear));
    switch (f::GearKind(gear)) {
        case 0:
            if (m_bRackShift)
                RackShiftGeometry();
            else
                SpurGeometry();
            break;
        case 1:
        case 2:
        case 3:
            HelicalGeometry();
            break;
        default:
            BevelGeometry();
            break;
    }
}

// Finds the working pressure angle from the sum of the profile shifts, then the circles and
// heights. With module 2, 20 and 40 teeth, no shift and a height factor of 1, the working angle
// equals the reference, R is 20, the addendum 2, the dedendum 2.5, the tip radius 22 and the root
// radius 17.5.
void CGearPair::SpurGeometry()
{
    C3DObject* g = m_pGear;
    C3DObject* o = m_pPartner;

    const double a0 = Rad(f::ReferencePressureAngle(g));
    const double z = f::Teeth(g);
    const double z2 = f::Teeth(o);
    const double x = f::Shift(g);
    const double x2 = f::Shift(o);
    const double m = f::Module(g);
    const bool internal = f::Planetary(g) || f::Planetary(o);
    // For an internal pair, m_bSwap means that the partner is the ring. Taking a from the ring and
    // b from the pinion, with the tooth difference ordered to match, gives both gears of the pair
    // the same working angle. The two tooth counts must differ, as their difference is the
    // divisor.
    const double a = m_bSwap ? x2 : x;
    const double b = m_bSwap ? x : x2;

    double v = 2.0 * std::tan(a0) * (x + x2) / (z + z2);
    if (internal) v = 2.0 * std::tan(a0) * (a - b) / (m_bSwap ? z2 - z : z - z2);
    v += Inv(a0);

    const double aw = InverseInvolute(v);
    f::PressureAngle(g) = Deg(aw);

    const double R = m * z / 2.0;
    const double rb = R * std::cos(a0);
    f::ReferencePitchRadius(g) = R;
    f::BaseRadius(g) = rb;
    f::PitchRadius(g) = rb / std::cos(aw);

    double y = (std::cos(a0) / std::cos(aw) - 1.0);
    y *= internal ? (m_bSwap ? z2 - z : z - z2) / 2.0 : (z + z2) / 2.0;
    f::CentreDistanceModification(g) = y;

    // The partner's shift is taken off the addendum and y added, so that with a height factor of 1
    // the tip stays a quarter module clear of the partner's root whatever the shifts are.
    double ha = (1.0 + y - x2) * m;
    if (internal) ha = m_bSwap ? (1.0 + x) * m : (1.0 - x) * m;
    double hf = internal ? 2.25 * m - ha : (2.25 + y - x - x2) * m - ha;
    const double k = f::HeightFactor(g);
    ha *= k;
    hf *= k;

    double ra = R + ha;
    double rf = ra - (hf + ha);
    if (internal) {
        // The ring's teeth point inwards: its addendum and dedendum change places.
        if (!m_bSwap) std::swap(ha, hf);
        // After the exchange the root radius is the ring's inner circle and the tip radius its
        // outer one. For 60 teeth, module 2 and no shift, ha = 2 and hf = 2.5 change places,
        // giving 58 and 62.5.
        rf = R - hf;
        ra = R + ha;
    }
    f::Addendum(g) = ha;
    f::Dedendum(g) = hf;
    f::TipRadius(g) = ra;
    f::RootRadius(g) = rf;

    f::RootGapWidth(g) = 0.55 * m;
    const double p = kTwoPi * R / z;
    f::CircularPitch(g) = p;
    f::ToothThickness(g) = f::ToothWidthFactor(g) * p;
}

// Does not read the partner: the shift moves the pitch circle and the heights but leaves the
// pressure angle as it was. With module 2, 20 teeth, a shift of 0.5 and a height factor of 1, R is
// 20, the pitch radius 21, the tip radius 23 and the root radius 18.5.
void CGearPair::RackShiftGeometry()
{
    C3DObject* g = m_pGear;

    const double a0 = Rad(f::ReferencePressureAngle(g));
    const double z = f::Teeth(g);
    const double x = f::Shift(g);
    const double m = f::Module(g);

    const double R = m * z / 2.0;
    f::ReferencePitchRadius(g) = R;
    f::BaseRadius(g) = R * std::cos(a0);
    f::PitchRadius(g) = R + x * m;

    const double k = f::HeightFactor(g);
    double ha = (1.0 + x) * m;
    double hf = 2.25 * m - ha;
    ha *= k;
    hf *= k;
    f::Addendum(g) = ha;
    f::Dedendum(g) = hf;
    f::TipRadius(g) = R + ha;
    f::RootRadius(g) = R + ha - (hf + ha);

    f::RootGapWidth(g) = 0.55 * m;
    const double p = kPi * m;
    f::CircularPitch(g) = p;
    f::ToothThickness(g) = f::ToothWidthFactor(g) * p;
}

// The helix angle is in radians, unlike the pressure angle fields. With m_bNoResize the module is
// used directly in the plane of rotation and the gear keeps its spur size; otherwise the radius
// grows by 1 / cos(beta).
void CGearPair::HelicalGeometry()
{
    C3DObject* g = m_pGear;
    C3DObject* o = m_pPartner;

    const double a0 = Rad(f::ReferencePressureAngle(g));
    const double beta = f::HelixAngle(g);
    const double z = f::Teeth(g);
    const double z2 = f::Teeth(o);
    const double x = f::Shift(g);
    const double x2 = f::Shift(o);
    const double m = f::Module(g);

    double v = 2.0 * std::tan(a0) * (x2 + x) / (z + z2);
    const double at = std::atan(std::tan(a0) / std::cos(beta));
    const double c = m_bNoResize ? a0 : at;
    v += Inv(c);

    const double aw = InverseInvolute(v);
    f::PressureAngle(g) = Deg(aw);

    // For module 2, 20 teeth and a helix of 30 degrees, R is 23.09, or 20 with m_bNoResize. The
    // circular pitch below follows R, so it grows by the same ratio.
    const double R = m_bNoResize ? m * z / 2.0 : m * z / std::cos(beta) / 2.0;
    const double rb = R * std::cos(c);
    const double rw = rb / std::cos(aw);
    f::ReferencePitchRadius(g) = R;
    f::BaseRadius(g) = rb;
    f::PitchRadius(g) = rw;

    const double y = m_bNoResize
                         ? (z + z2) / 2.0 * (std::cos(a0) / std::cos(aw) - 1.0)
                         : (z + z2) / (2.0 * std::cos(beta)) * (std::cos(c) / std::cos(aw) - 1.0);
    f::CentreDistanceModification(g) = y;

    const double p = kTwoPi * R / z;
    f::CircularPitch(g) = p;
    f::ToothThickness(g) = f::ToothWidthFactor(g) * p;

    const double k = f::HeightFactor(g);
    double ha = (y + 1.0 - x2) * m;
    double hf = (y + 2.25 - x - x2) * m - ha;
    ha *= k;
    hf *= k;
    f::Addendum(g) = ha;
    f::Dedendum(g) = hf;
    // Helical circles are measured from the working pitch circle.
    f::TipRadius(g) = rw + ha;
    f::RootRadius(g) = rw - hf;
    f::RootGapWidth(g) = 0.55 * m;
}

void CGearPair::BevelGeometry()
{
    C3DObject* g = m_pGear;
    C3DObject* o = m_pPartner;

    const double a0 = Rad(f::ReferencePressureAngle(g));
    const double z = f::Teeth(g);
    const double z2 = f::Teeth(o);
    const double x = f::Shift(g);
    const double x2 = f::Shift(o);
    const double m = f::Module(g);
    // At most one of the two flags is set; if both objects are marked planetary, the gear is taken
    // as the ring. Each branch below subtracts the pinion's values from the ring's.
    const bool gearInternal = f::Planetary(g) != 0;
    const bool partnerInternal = !gearInternal && f::Planetary(o) != 0;

    double v = 2.0 * std::tan(a0) * (x + x2) / (z + z2);
    if (gearInternal)
        v = 2.0 * std::tan(a0) * (x - x2) / (z - z2);
    else if (partnerInternal)
        v = 2.0 * std::tan(a0) * (x2 - x) / (z2 - z);
    v += Inv(a0);
    f::PressureAngle(g) = Deg(InverseInvolute(v));

    const bool spiral = f::BevelType(g) == 1;
    // A spiral bevel drops the working angle just found and uses the reference angle seen across a
    // fixed 35 degree spiral: 20 degrees becomes about 23.96. The spiral angle itself is stored in
    // degrees.
    if (spiral) {
        f::SpiralAngle(g) = 35.0;
        f::PressureAngle(g) = std::atan(std::tan(a0) / std::cos(Rad(35.0))) * 57.29577950924861;
    }

    const double aw = Rad(f::PressureAngle(g));
    const double R = m * z / 2.0;
    const double rb = R * std::cos(a0);
    f::ReferencePitchRadius(g) = R;
    f::BaseRadius(g) = rb;
    f::PitchRadius(g) = spiral ? m * z / 2.0 : rb / std::cos(aw);

    double y = std::cos(a0) / std::cos(aw) - 1.0;
    if (gearInternal)
        y *= (z - z2) / 2.0;
    else if (partnerInternal)
        y *= (z2 - z) / 2.0;
    else
        y *= (z + z2) / 2.0;
    f::CentreDistanceModification(g) = y;

    const double p = kTwoPi * R / z;
    f::CircularPitch(g) = p;
    f::ToothThickness(g) = f::ToothWidthFactor(g) * p;

    if (gearInternal) {
        f::Dedendum(g) = (1.0 - x) * m;
        f::Addendum(g) = 2.25 * m - f::Dedendum(g);
    } else if (partnerInternal) {
        f::Addendum(g) = (x + 1.0) * m;
        f::Dedendum(g) = 2.25 * m - f::Addendum(g);
    } else {
        f::Addendum(g) = (y + 1.0 - x2) * m;
        f::Dedendum(g) = (y + 2.25 - x2 - x) * m - f::Addendum(g);
    }

    if (m_bGleason)
        GleasonBevel();
    else
        PlainBevel();

    // This must follow the bevel method called above, which sets the pitch radius, addendum and
    // dedendum anew. Scaling the heights or taking the tip and root radii earlier would use values
    // that are then replaced.
    const double k = f::HeightFactor(g);
    f::Addendum(g) *= k;
    f::Dedendum(g) *= k;
    f::TipRadius(g) = f::PitchRadius(g) + f::Addendum(g);
    f::RootRadius(g) = f::PitchRadius(g) - f::Dedendum(g);
    f::RootGapWidth(g) = 0.55 * m;
}

namespace {

// The bevel pair's cone distance, from the gear with more teeth (the gear
// itself when the counts are equal); the face width along the cone is at
// most 0.9 of it.
double ConeDistanceOf(C3DObject* g, C3DObject* large)
{
    // For bevel gears the helix angle field holds the pitch cone angle in radians. If the partner
    // has more teeth, its pitch radius and cone angle are read here, so they must be set already.
    // A radius of 40 at 63.43 degrees gives a distance of 44.72 and a face width limit of 40.25.
    const double A = f::PitchRadius(large) / std::sin(f::HelixAngle(large));
    f::ConeDistance(g) = A;
    if (f::FaceWidthMM(g) > 0.9 * A) f::FaceWidthMM(g) = 0.9 * A;
    return A;
}

// Reads the outside diameter, axial face width, face angle and addendum angle, so all four must be
// current before the call.
double InnerOutsideDiameterOf(C3DObject* g)
{
    return f::OutsideDiameter(g) -
           2.0 * f::AxialFaceWidth(g) * std::sin(f::FaceAngle(g)) / std::cos(f::AddendumAngle(g));
}

// The face and addendum angles must be set before this call. Within it the inner diameter comes
// last, because it is computed from the outside diameter and axial face width stored just above
// it.
void BevelOuterValues(C3DObject* g)
{
    const double delta = f::HelixAngle(g);
    f::OutsideDiameter(g) = 2.0 * f::Addendum(g) * std::cos(delta) + 2.0 * f::PitchRadius(g);
    f::AxialFaceWidth(g) = std::fabs(std::cos(delta) * f::FaceWidthMM(g));
    f::InnerOutsideDiameter(g) = InnerOutsideDiameterOf(g);
}

void CopyConeAngle(C3DObject* g)
{
    f::PitchConeAngle(g) = f::HelixAngle(g);
    f::ConeAngleDegrees(g) = Deg(f::HelixAngle(g));
}

}  // namespace

// Uses standard heights of 1 and 1.25 modules, whatever the profile shifts. The pitch radius goes
// back to the reference one before the cone distance is taken, since the gear itself may be the
// larger of the pair.
void CGearPair::PlainBevel()
{
    C3DObject* g = m_pGear;
    C3DObject* large = f::Teeth(m_pPartner) > f::Teeth(g) ? m_pPartner : g;
    const double delta = f::HelixAngle(g);
    const double m = f::Module(g);

    f::PitchRadius(g) = f::ReferencePitchRadius(g);
    CopyConeAngle(g);
    const double A = ConeDistanceOf(g, large);

    f::Addendum(g) = m;
    f::Dedendum(g) = 1.25 * m;
    f::DedendumAngle(g) = std::atan(f::Dedendum(g) / A);
    f::AddendumAngle(g) = std::atan(f::Addendum(g) / A);
    f::FaceAngle(g) = f::AddendumAngle(g) + delta;
    f::RootAngle(g) = delta - f::DedendumAngle(g);
    BevelOuterValues(g);
}

// Divides the working depth unequally, giving the gear with more teeth the shorter addendum. It
// writes to the partner as well as to the gear, and reads the partner's heights and cone distance
// as they stand, so the partner's own generation affects the result.
void CGearPair::GleasonBevel()
{
    C3DObject* g = m_pGear;
    C3DObject* o = m_pPartner;
    const bool gearIsLarge = !(f::Teeth(o) > f::Teeth(g));
    C3DObject* L = gearIsLarge ? g : o;
    C3DObject* S = gearIsLarge ? o : g;
    const double m = f::Module(g);
    const double q =
        (f::Teeth(L) * std::cos(f::HelixAngle(S))) / (f::Teeth(S) * std::cos(f::HelixAngle(L)));

    f::PitchRadius(g) = f::ReferencePitchRadius(g);
    CopyConeAngle(g);
    ConeDistanceOf(g, L);

    // With 40 and 20 teeth on a right-angled pair, q is 4: the larger gear gets 0.655 of a module
    // and the smaller, if the partner's stored addendum is that value, the remaining 1.345. The
    // smaller gear's height therefore depends on the larger one having been generated first.
    f::Addendum(g) = gearIsLarge ? 0.46 * m / q + 0.54 * m : 2.0 * m - f::Addendum(o);
    f::Dedendum(g) = 2.1888 * m - f::Addendum(g);
    // For a spiral pair both addenda are written, but only the gear's own dedendum. With q = 4 the
    // larger gear gets 0.5575 of a module and the smaller 1.1425.
    if (f::BevelType(g) == 1) {
        f::Addendum(L) = 0.39 * m / q + 0.46 * m;
        f::Addendum(S) = 1.7 * m - f::Addendum(L);
        f::Dedendum(g) = 1.888 * m - f::Addendum(g);
    }

    f::DedendumAngle(L) = std::atan(f::Dedendum(L) / f::ConeDistance(L));
    f::DedendumAngle(S) = std::atan(f::Dedendum(S) / f::ConeDistance(S));
    // Each gear's addendum angle is the other's dedendum angle, which makes its face cone run
    // parallel to the mate's root cone. Both dedendum angles must therefore be computed first.
    f::AddendumAngle(S) = static_cast<double>(f::DedendumAngle(L));
    f::AddendumAngle(L) = static_cast<double>(f::DedendumAngle(S));
    f::FaceAngle(L) = f::HelixAngle(L) + f::AddendumAngle(L);
    f::FaceAngle(S) = f::HelixAngle(S) + f::AddendumAngle(S);

    f::RootAngle(g) = f::HelixAngle(g) - f::DedendumAngle(g);
    BevelOuterValues(g);
    // The partner's face and addendum angles were just rewritten; its inner
    // outside diameter, taken from them at its own generation, follows, or it
    // would keep values of the partner this gear had before.
    f::InnerOutsideDiameter(o) = InnerOutsideDiameterOf(o);
}

// Converts both objects in place without checking or changing their unit flag, so a second call
// would divide everything again. Angles, tooth counts and the module stay untouched. The points
// are scaled too, so outlines built later from the converted fields must not be passed through
// here again.
void CGearPair::ConvertToInches()
{
    C3DObject* records[2] = {m_pGear, m_pPartner};
    for (C3DObject* g : records) {
        if (!g) continue;
        f::PitchRadius(g) /= kMMPerInch;
        f::ReferencePitchRadius(g) /= kMMPerInch;
        f::CircularPitch(g) /= kMMPerInch;
        f::Addendum(g) /= kMMPerInch;
        f::Dedendum(g) /= kMMPerInch;
        f::BaseRadius(g) /= kMMPerInch;
        f::TipRadius(g) /= kMMPerInch;
        f::RootRadius(g) /= kMMPerInch;
        f::ToothThickness(g) /= kMMPerInch;
        f::RootGapWidth(g) /= kMMPerInch;
        f::FaceWidthMM(g) /= kMMPerInch;
        f::AxialFaceWidth(g) /= kMMPerInch;
        f::OutsideDiameter(g) /= kMMPerInch;
        f::InnerOutsideDiameter(g) /= kMMPerInch;
        f::ConeDistance(g) /= kMMPerInch;
    }
    for (C3DObject* g : records) {
        if (!g) continue;
        CArray<GLPoint>* lists[2] = {&f::ToothProfile(g), &f::Outline(g)};
        for (CArray<GLPoint>* list : lists) {
            for (int i = 0; i < list->GetSize(); ++i) {
                GLPoint& p = (*list)[i];
                p.x /= kMMPerInch;
                p.y /= kMMPerInch;
                p.z /= kMMPerInch;
            }
        }
        GLPoint* extents[2] = {&f::ExtentMin(g), &f::ExtentMax(g)};
        for (GLPoint* e : extents) {
            e->x /= kMMPerInch;
            e->y /= kMMPerInch;
        }
    }
}

// Needs the fields that GenerateGear fills in. The outline is emptied first, so an unknown tooth
// form leaves it empty rather than holding the previous gear's tooth.
void CGearPair::BuildToothProfile()
{
    if (!m_pGear) return;
    f::Outline(m_pGear).RemoveAll();
    switch (f::ToothForm(m_pGear)) {
        case 0:
            InvoluteTooth();
            break;
        case 1:
            if (m_bSwap)
                CycloidPinionTooth();
            else
                CycloidWheelTooth();
            break;
        default:
            break;
    }
}

// The radius below which the involute is not drawn. It takes the point on the line of action one
// addendum before the pitch point and drops by the root gap width; a root circle outside the base
// circle replaces it. For module 2, 20 teeth and 20 degrees, c = 18.79 and s = 4.84 give 19.41,
// less 1.1 is 18.31.
double CGearPair::LimitCircleRadius() const
{
    C3DObject* g = m_pGear;
    const double rw = f::PitchRadius(g);
    const double aw = Rad(f::PressureAngle(g));
    const double ha = f::Addendum(g);
    const double c = rw * std::cos(aw);
    const double s = rw * std::sin(aw) - ha;
    double L = std::sqrt(c * c + s * s) - f::RootGapWidth(g);
    if (f::RootRadius(g) > f::BaseRadius(g)) L = f::RootRadius(g);
    return L;
}

// The points run counterclockwise: first flank, tip land, second flank, root gap. The limit radius
// must be set before the flanks, which test against it, and the first flank before the rest, which
// use its angles.
void CGearPair::InvoluteTooth()
{
    C3DObject* g = m_pGear;
    CArray<GLPoint>& outline = f::Outline(g);
    m_LimitRadius = LimitCircleRadius();
    outline.RemoveAll();
    // In degrees here, whereas CycloidOutline stores radians in the same member.
    m_AngularPitch = 360.0 / f::Teeth(g);

    InvoluteFlank();
    // A NaN land (the tip circle inside the base circle) is no tooth either:
    // carried on, it would put NaN points into the outline.
    if (!(m_TopLandAngle >= 0.0) || std::isnan(m_TipInvolute)) {
        outline.RemoveAll();
        return;
    }
    TipLand();
    MirrorFlank();
    RootRegion(m_FilletRadius);

    // The first flank starts on the base circle at angle 0. Turning back by the tip's involute
    // angle plus half the land puts the middle of the tooth on the x axis.
    const double turn = Rad(Deg(-(m_TopLandAngle / 2.0 + m_TipInvolute)));
    const double c = std::cos(turn);
    const double s = std::sin(turn);
    for (int i = 0; i < outline.GetSize(); ++i) {
        GLPoint& p = outline[i];
        const double x = p.x;
        p.x = x * c - p.y * s;
        p.y = x * s + p.y * c;
    }
}

// Derives the tooth's angles, then traces the first flank from the base circle outwards. For
// module 2, 20 teeth, 20 degrees and a width factor of 0.5, the tip involute is about 0.0619, the
// tooth angle at the pitch circle 0.1571 and the land 0.0632 radians.
void CGearPair::InvoluteFlank()
{
    C3DObject* g = m_pGear;
    CArray<GLPoint>& outline = f::Outline(g);
    const double rb = f::BaseRadius(g);
    const double ra = f::TipRadius(g);
    const double rw = f::PitchRadius(g);
    const double rf = f::RootRadius(g);

    m_TipInvolute = Inv(AcosRounded(rb / ra));
    m_PitchInvolute = rw > rb ? Inv(std::acos(rb / rw)) : 0.0;
    m_FlankSpan = m_TipInvolute - m_PitchInvolute;
    m_PitchToothAngle = f::ToothThickness(g) / (kTwoPi * rw) * kTwoPi;
    const bool trimmed = 2.0 * m_FlankSpan > m_PitchToothAngle;
    if (trimmed) {
        // The flanks would meet before the tip: cut the tooth at the meeting point.
        const double e = (2.0 * m_FlankSpan - m_PitchToothAngle) / 2.0;
        // Taking e off both angles makes twice the span equal the tooth angle at the pitch circle,
        // while the flank's start stays where it was.
        m_FlankSpan -= e;
        m_TipInvolute -= e;
    }
    m_TopLandAngle = m_PitchToothAngle - 2.0 * m_FlankSpan;
    // Trimmed flanks meet at the tip, so the land is nil; left to rounding it can
    // come out a hair below zero and the gear would lose all its teeth.
    if (trimmed) m_TopLandAngle = 0.0;
    // The polar angle at which the second flank meets the base circle; MirrorFlank and the root
    // gap both start from it.
    m_SecondFlankAngle = 2.0 * m_TipInvolute + m_TopLandAngle;
    m_LastRollAngle = 0.0;
    m_FirstRollAngle = 0.0;
    if (m_TopLandAngle < 0.0 || std::isnan(m_TipInvolute)) return;

    // The polar angle test alone never ends when the tip's involute angle
    // reaches a quarter turn (atan wraps) or the base radius is degenerate;
    // the involute has then left the tip circle, which ends the flank too.
    const double tipLimit = ra * (1.0 + 1e-9);
    GLPoint previous;
    bool first = true;
    bool kept = false;
    for (int i = 0; i <= 36000; ++i) {
        const double u = i * 0.1;
        const double phi = Rad(u);
        const GLPoint P(rb * (std::cos(phi) + phi * std::sin(phi)),
                        rb * (std::sin(phi) - phi * std::cos(phi)), 0.0, 0.0);
        if (!Finite(P) || std::atan(P.y / P.x) > m_TipInvolute || P.Length() > tipLimit) break;
        // Recorded before any point is skipped, so that MirrorFlank starts at the true end of the
        // flank even when the last points were too close together to keep.
        m_LastRollAngle = u;
        // Near the base circle the involute hardly moves for each tenth of a degree, so points
        // closer than 0.001 to the last one accepted are dropped.
        if (!first && std::hypot(P.x - previous.x, P.y - previous.y) < 0.001) continue;
        first = false;
        previous = P;
        const double r = P.Length();
        if (r < m_LimitRadius || r < rf) continue;
        if (!kept) m_FirstRollAngle = u;
        kept = true;
        outline.Add(P);
    }
}

void CGearPair::TipLand()
{
    C3DObject* g = m_pGear;
    CArray<GLPoint>& outline = f::Outline(g);
    const double ra = f::TipRadius(g);
    const double end = m_TipInvolute + m_TopLandAngle;
    // The step is a 25th of the end angle, not of the land, so the number of points varies: an end
    // of 0.125 and a land of 0.0632 give 13 points plus the closing one. Without a land nothing is
    // added, and the flank's last point is the tip.
    const double d = end / 25.0;
    double a = m_TipInvolute;
    for (int i = 0; a < end && i < kSweepGuard; ++i, a += d) outline.Add(Polar(ra, a));
    if (a > end) outline.Add(Polar(ra, end));
}

// Follows the involute from the tip back to the base circle, mirrored in the x axis and turned by
// the second flank angle. It uses up m_LastRollAngle as its counter, so InvoluteFlank must run
// again before another call.
void CGearPair::MirrorFlank()
{
    C3DObject* g = m_pGear;
    if (m_LastRollAngle < 0.0) return;
    const double delta = m_LastRollAngle / 100.0;
    if (delta == 0.0) return;
    CArray<GLPoint>& outline = f::Outline(g);
    const double rb = f::BaseRadius(g);
    const double rf = f::RootRadius(g);
    const double c = std::cos(m_SecondFlankAngle);
    const double s = std::sin(m_SecondFlankAngle);
    for (int i = 0; i <= 101 && m_LastRollAngle >= 0.0; ++i) {
        const double phi = Rad(m_LastRollAngle);
        const double qx = rb * (std::cos(phi) + phi * std::sin(phi));
        const double qy = -rb * (std::sin(phi) - phi * std::cos(phi));
        const GLPoint p(qx * c - qy * s, qx * s + qy * c, 0.0, 0.0);
        m_LastRollAngle -= delta;
        const double r = p.Length();
        if (r < m_LimitRadius || r < rf) break;
        outline.Add(p);
    }
}

// Bridges the gap up to where the next tooth starts, at P. Trochoid fillets come first; if the
// downward one adds no point, the gap gets a plain root arc instead.
void CGearPair::RootRegion(double fillet)
{
    C3DObject* g = m_pGear;
    if (TrochoidDown(fillet)) {
        TrochoidUp(fillet);
        return;
    }
    CArray<GLPoint>& outline = f::Outline(g);
    const double P = Rad(m_AngularPitch);
    const double psi2 = m_SecondFlankAngle;
    const double rb = f::BaseRadius(g);
    const double rf = f::RootRadius(g);

    if (rf > rb) {
        // A root circle outside the base circle cuts the flanks at involute angle e, so the arc
        // reaches e further into the tooth on either side.
        const double e = Inv(std::acos(rb / rf));
        const double a0 = psi2 - e;
        const double a1 = P + e;
        if (a1 < a0) return;
        const double step = (a1 - a0) / 25.0;
        double a = a0;
        for (int i = 0; a <= a1 && i < kSweepGuard; ++i, a += step) outline.Add(Polar(rf, a));
        return;
    }

    const double d = rb - rf;
    // The step is a fraction of the depth itself, so a radial line has about 10 steps in metric
    // and about 333 in inches, whatever the gear's size.
    const double q = (f::Metric(g) ? 0.1 : 0.003) * d;
    // A root circle on the base circle leaves no radial line (and 0 / 0 steps).
    const int n = d > 0.0 && std::isfinite(d) ? static_cast<int>(d / q) : 0;
    for (int i = 1; i <= n - 1; ++i) outline.Add(Polar(rb - i * q, psi2));
    const double step = (P - psi2) / 25.0;
    double a = psi2;
    // The half step beyond P keeps rounding from losing the last of the 26 points.
    for (int i = 0; a <= P + (P - psi2) / 50.0 && i < kSweepGuard; ++i, a += step) {
        outline.Add(Polar(rf, a));
        if (step == 0.0) break;
    }
    for (int i = 1; i <= n - 1; ++i) outline.Add(Polar(rf + i * q, P));
}

namespace {

enum class Side { Down, Up };

}  // namespace

// Traces the fillet cut by a rack tip of radius fillet, one side of the tooth space per call. It
// returns false when no point was added, which is also the answer for helical gears without
// m_bNoResize and for a root circle outside the base circle.
static bool Trochoid(CGearPair& pair, double fillet, Side side)
{
    C3DObject* g = pair.m_pGear;
    const int kind = f::GearKind(g);
    if (kind >= 1 && kind <= 3 && !pair.m_bNoResize) return false;
    const double rf = f::RootRadius(g);
    const double rb = f::BaseRadius(g);
    if (rf > rb) return false;

    const double R = f::ReferencePitchRadius(g);
    const double a0 = Rad(f::ReferencePressureAngle(g));
    const double p = f::CircularPitch(g);
    const double s = f::ToothThickness(g);
    const double h = f::Dedendum(g) - fillet;
    const double w1 = (p - s) / 2.0 - h * std::tan(a0);
    const double t0 = (w1 - fillet / std::cos(a0)) / R;
    const double d0 = R - h;
    const double P = Rad(pair.m_AngularPitch);
    const double psi2 = pair.m_SecondFlankAngle;
    // The curve is computed about the y axis; this angle turns it to the middle of the tooth
    // space.
    const double c = Rad(Deg(psi2 + (P - psi2) / 2.0) - 90.0);
    const double cc = std::cos(c);
    const double sc = std::sin(c);

    if (!(R > rf)) return false;
    const double delta = (R - rf) / 150.0;
    CArray<GLPoint>& outline = f::Outline(g);
    bool added = false;
    for (int i = 0; i <= 150; ++i) {
        // Down runs from the reference circle to the root and Up the other way, so the two sides
        // join into one continuous outline. Up also mirrors the points by changing the sign of Y.
        const double r = side == Side::Down ? R - i * delta : rf + i * delta;
        if (side == Side::Down ? !(r > rf) : !(r < R)) break;
        const double e = std::sqrt(r * r - d0 * d0);
        const double phi1 = std::atan((d0 * R - r * r) / (e * R));
        const double m1 = fillet * std::sin(phi1);
        const double q = std::sqrt(r * r + fillet * fillet - 2.0 * m1 * R);
        const double a = (std::atan(e / d0) - e / R) + AcosRounded((R - m1) / q) + t0;
        // Radii the rack tip never reaches (or a cosine truly outside [-1, 1])
        // give NaN angles: no point, rather than a NaN one in the outline.
        if (!std::isfinite(a) || !std::isfinite(q)) continue;
        const double X = q * std::cos(a);
        const double Y = q * std::sin(a);
        const GLPoint pt = side == Side::Down
                               ? GLPoint(Y * cc - X * sc, Y * sc + X * cc, 0.0, 0.0)
                               : GLPoint(-Y * cc - X * sc, -Y * sc + X * cc, 0.0, 0.0);
        // Points beyond the base circle or the limit radius are left out, since the involute flank
        // covers that part.
        if (q < rb && q < pair.m_LimitRadius) {
            outline.Add(pt);
            added = true;
        }
    }
    return added;
}

bool CGearPair::TrochoidDown(double fillet)
{
    return Trochoid(*this, fillet, Side::Down);
}

bool CGearPair::TrochoidUp(double fillet)
{
    return Trochoid(*this, fillet, Side::Up);
}

void CGearPair::CycloidPinionTooth()
{
    C3DObject* g = m_pGear;
    const double z = f::Teeth(g);
    const double m = f::Module(g);
    const double rw = f::PitchRadius(g);
    // The wheel's tooth count is passed first here and in CycloidWheelTooth, so both gears of a
    // pair get the same factor.
    const double fa = CycloidAddendumFactor(f::Teeth(m_pPartner), z);

    f::CircularPitch(g) = 2.0 * rw * kPi / z;
    double theta = kPi / z;
    if (z <= 10.0)
        theta *= 0.6687898089171974;
    else if (z >= 11.0)
        theta *= 0.7961783439490445;
    // These starting values remain for fewer than 8 leaves. With 8 leaves and module 1 the
    // addendum is 0.67, the tip arc radius 0.7 and the tooth angle 0.2626 radians.
    double addendum = 1.05;
    double tipArc = 1.25;
    if (z == 8.0 || z == 9.0) {
        addendum = 0.67;
        tipArc = 0.7;
    } else if (z == 10.0) {
        addendum = 0.525;
        tipArc = 0.525;
    } else if (z > 10.0) {
        addendum = 0.625;
        tipArc = 0.625;
    }
    f::Addendum(g) = addendum * m;
    f::Dedendum(g) = (0.95 * fa + 0.4) * m;
    f::TipRadius(g) = rw + f::Addendum(g);
    f::RootRadius(g) = rw - f::Dedendum(g);
    CycloidOutline(theta, tipArc * m);
}

void CGearPair::CycloidWheelTooth()
{
    C3DObject* g = m_pGear;
    const double z = f::Teeth(g);
    const double m = f::Module(g);
    const double rw = f::PitchRadius(g);
    const double fa = CycloidAddendumFactor(z, f::Teeth(m_pPartner));

    f::CircularPitch(g) = 2.0 * rw * kPi / z;
    f::Dedendum(g) = m * 3.1415926538 * 0.5;
    f::Addendum(g) = 0.95 * fa * m;
    f::TipRadius(g) = rw + f::Addendum(g);
    f::RootRadius(g) = rw - f::Dedendum(g);
    CycloidOutline((kTwoPi / z) / 2.0, 1.4 * fa * m);
}

// Builds a tooth symmetrical about the x axis: a radial line up, two arcs of radius rho meeting at
// the tip, and a radial line down. theta is the tooth's angle in radians.
void CGearPair::CycloidOutline(double theta, double rho)
{
    C3DObject* g = m_pGear;
    CArray<GLPoint>& outline = f::Outline(g);
    m_AngularPitch = theta;
    const double rf = f::RootRadius(g);
    const double rw = f::PitchRadius(g);
    const double ra = f::TipRadius(g);

    const GLPoint A = Polar(rf, -theta / 2.0);
    const GLPoint B = Polar(rw, -theta / 2.0);
    const GLPoint T(ra, 0.0, 0.0, 0.0);
    const GLPoint B2 = Polar(rw, theta / 2.0);
    const GLPoint A2 = Polar(rf, theta / 2.0);

    const double d = std::hypot(T.x - B.x, T.y - B.y);
    const GLPoint M((B.x + T.x) / 2.0, (B.y + T.y) / 2.0, 0.0, 0.0);
    const double k = std::sqrt(rho * rho - (d / 2.0) * (d / 2.0));
    // The centre lies on the chord's perpendicular bisector, k from its midpoint, on the side that
    // makes the arc bulge out of the tooth. Mirroring it in the x axis gives the second arc.
    const GLPoint O1(M.x + (k / d) * (B.y - T.y), M.y + (k / d) * (T.x - B.x), 0.0, 0.0);
    const GLPoint O2(O1.x, -O1.y, 0.0, 0.0);

    // Adds interior points only. The end points come from the explicit additions and from the
    // arcs, which include their start but not their end, so no corner is doubled.
    auto line = [&outline](const GLPoint& from, const GLPoint& to) {
        for (int i = 1; i <= 29; ++i) {
            const double t = i / 30.0;
            outline.Add(
                GLPoint(from.x + t * (to.x - from.x), from.y + t * (to.y - from.y), 0.0, 0.0));
        }
    };
    // A tip arc too short for the chord has a NaN centre: its arc is left out.
    auto arc = [&outline, rho](const GLPoint& O, const GLPoint& from, const GLPoint& to) {
        const double as = std::atan2(from.y - O.y, from.x - O.x);
        const double ae = std::atan2(to.y - O.y, to.x - O.x);
        if (!(as < ae)) return;
        const double step = (ae - as) / 30.0;
        double a = as;
        for (int i = 0; a < ae && i < kSweepGuard; ++i, a += step)
            outline.Add(GLPoint(O.x + rho * std::cos(a), O.y + rho * std::sin(a), 0.0, 0.0));
    };

    outline.Add(A);
    line(A, B);
    arc(O1, B, T);
    arc(O2, T, B2);
    outline.Add(B2);
    line(B2, A2);
    outline.Add(A2);
}

// Expects the outline to hold a single tooth and replaces it with the whole gear, so a second call
// without a new profile would multiply the teeth again.
void CGearPair::ReplicateTeeth()
{
    C3DObject* g = m_pGear;
    if (!g) return;
    CArray<GLPoint>& outline = f::Outline(g);
    f::ExtentMax(g) = GLPoint(-1.0, -1.0, 1.0, 0.0);
    f::ExtentMin(g) = GLPoint(1.0, 1.0, 0.0, 0.0);

    const int n = outline.GetSize();
    // A count that is no number or beyond an int would make the cut undefined.
    const double teeth = f::Teeth(g);
    // A fractional count is cut down to a whole one, and an unusable count gives 0, which leaves
    // the outline empty.
    const int zi =
        teeth >= 1.0 && teeth < static_cast<double>(INT_MAX) ? static_cast<int>(teeth) : 0;
    const double step = zi > 0 ? 360.0 / zi : 0.0;

    m_ScratchPoints.RemoveAll();
    double largest = 0.0;
    for (int i = 0; i < n; ++i) {
        m_ScratchPoints.Add(outline[i]);
        largest = std::max(largest, outline[i].Length());
    }
    // This runs while the outline still holds the single tooth; the scratch copy serves the loop
    // below once the outline is emptied.
    m_Resampler.BuildToothOutline(g);
    outline.RemoveAll();
    // The farthest point actually drawn replaces the computed tip radius, so a tooth trimmed where
    // its flanks meet reports its real height.
    f::TipRadius(g) = largest;

    GLPoint& lo = f::ExtentMin(g);
    GLPoint& hi = f::ExtentMax(g);
    // Room for the whole gear at once: growing by the framework's step of at
    // most 1024 points copied a large gear's outline a hundred times over.
    const long long total = static_cast<long long>(zi) * n;
    if (total > 0 && total <= INT_MAX) outline.SetSize(0, static_cast<int>(total));
    const GLPoint* tooth = m_ScratchPoints.GetData();
    // The extents gather in locals: kept in the object, each point's four
    // comparisons waited on a store and a load through the outline's writes.
    double loX = lo.x, loY = lo.y, hiX = hi.x, hiY = hi.y;
    double angle = 0.0;
    for (int t = 0; t < zi; ++t, angle += step) {
        const double a = Rad(angle);
        const double c = std::cos(a);
        const double s = std::sin(a);
        // Room for the tooth at once, written in place: an Add per point was a call each.
        const int at = outline.GetSize();
        outline.SetSize(at + n, -1);
        GLPoint* dst = outline.GetData() + at;
        for (int i = 0; i < n; ++i) {
            const GLPoint& p = tooth[i];
            const GLPoint q(p.x * c - p.y * s, p.x * s + p.y * c, p.z, p.w);
            dst[i] = q;
            loX = std::min(loX, q.x);
            loY = std::min(loY, q.y);
            hiX = std::max(hiX, q.x);
            hiY = std::max(hiY, q.y);
        }
    }
    lo.x = loX;
    lo.y = loY;
    hi.x = hiX;
    hi.y = hiY;
    outline.SetSize(outline.GetSize(), 0);  // back to the framework's growth
    m_ScratchPoints.RemoveAll();
    m_Resampler.ResampleClosedPolyline(outline, teeth * 50.0);
}
