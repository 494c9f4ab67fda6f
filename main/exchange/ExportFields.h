#pragma once
// The members of a mechanism object that the DXF, STL and print outputs read,
// under the names those outputs use, mapped onto the object record here once.
#include <algorithm>

#include "main/mechanism/3DObject.h"

namespace tessarin::exportfields {

constexpr int kDedendum = 1872;
constexpr int kFaceAngle = 1984;  // radians
constexpr int kRootAngle = 2144;  // radians

enum GearForm { kSpur = 0, kHelical = 1, kKnuckle = 2, kHerringbone = 3, kBevel = 4 };

inline int GearForm(const C3DObject& o)
{
    return o.m_GearStyle;
}
inline bool Millimetres(const C3DObject& o)
{
    return o.m_Metric != 0;
}
inline double FaceWidth(const C3DObject& o)
{
    return o.m_Thickness;
}
inline double PitchRadius(const C3DObject& o)
{
    return o.m_PitchRadius;
}
inline double OutsideRadius(const C3DObject& o)
{
    return o.m_TipRadius;
}
inline double ShaftDiameter(const C3DObject& o)
{
    return o.m_ShaftDiameter;
}
inline double Addendum(const C3DObject& o)
{
    return o.m_Addendum;
}
inline double Dedendum(const C3DObject& o)
{
    return o.GetRecordValue<double>(kDedendum);
}
// A bevel keeps its pitch-cone angle in the helix angle field.
inline double PitchConeAngle(const C3DObject& o)
{
    return o.m_HelixAngle;
}
inline double FaceAngle(const C3DObject& o)
{
    return o.GetRecordValue<double>(kFaceAngle);
}
inline double RootAngle(const C3DObject& o)
{
    return o.GetRecordValue<double>(kRootAngle);
}
// As the bevel mesh takes it: the thickness, at most 0.9 of the cone distance.
inline double ConeFaceWidth(const C3DObject& o)
{
    return std::min(o.m_Thickness, 0.9 * o.m_ConeDistance);
}
// The spin the view draws the object with: rotation plus phase.
inline double SpinAngle(const C3DObject& o)
{
    return o.m_Angle + o.m_AngleOffset;
}
// The vertex counts at which the closed sections of a body end.
inline const CArray<int>& RunEnds(const C3DObject& o)
{
    return o.m_AuxIndices;
}
inline const CArray<GLPoint>& ToothOutline(const C3DObject& o)
{
    return o.m_Outline3;
}

}  // namespace tessarin::exportfields
