#pragma once
// The non-circular fields of a mechanism object under the names the engine and
// its module use, mapped onto the object record in this one place. The motion
// rules and the decoration read the same fields (kind, order, curve scale,
// minimum radius), so these names sit on the members they read.
#include "main/gears/GearPairFields.h"

namespace tessarin::noncirc {

using tessarin::gearfields::DoubleField;

// Record offsets of the values kept in the unnamed bytes: the pitch-radius
// extremes where the summaries read the axis radii, and the centre distance in
// the simulation block.
constexpr int kMaxPitchRadius = 2040;
constexpr int kMinPitchRadius = 2048;
constexpr int kCentreDistance = 6064;

// 1 elliptical, 2 Roots, 3 logarithmic spiral, 4 rack (the rules read it so).
inline int& Kind(C3DObject* o)
{
    return o->m_SubType;
}
// Lobes of the wheel and of the pinion, kept in both objects of a pair.
inline int& WheelOrder(C3DObject* o)
{
    return o->m_Param6056;
}
inline int& PinionOrder(C3DObject* o)
{
    return o->m_Param6060;
}
// The object's own lobe count.
inline double& Order(C3DObject* o)
{
    return o->m_LobeCount;
}
inline double& Eccentricity(C3DObject* o)
{
    return o->m_Eccentricity;
}
inline double& LobeAsymmetry(C3DObject* o)
{
    return o->m_LobeAsymmetry;
}
// The elliptical scale; the growth of a logarithmic spiral.
inline double& CurveScale(C3DObject* o)
{
    return o->m_CurveScale;
}
// The spiral's radius at angle 0.
inline double& MinRadius(C3DObject* o)
{
    return o->m_SpiralBaseRadius;
}
inline DoubleField MaxPitchRadius(C3DObject* o)
{
    return {o, kMaxPitchRadius};
}
inline DoubleField MinPitchRadius(C3DObject* o)
{
    return {o, kMinPitchRadius};
}
inline DoubleField CentreDistance(C3DObject* o)
{
    return {o, kCentreDistance};
}

}  // namespace tessarin::noncirc
