#pragma once
// The members of a gear object that gear cutting reads and writes, under the
// names the cutting code uses, mapped onto the object record here once.
#include "main/mechanism/3DObject.h"

namespace tessarin::cutfields {

constexpr int kDedendum = 1872;

enum ToothForm { kSpur = 0, kHelical = 1, kKnuckle = 2, kHerringbone = 3, kBevel = 4 };

inline CArray<GLPoint>& ToothProfile(C3DObject& o)
{
    return o.m_Outline3;
}
inline int Form(const C3DObject& o)
{
    return o.m_GearStyle;
}
inline double HelixAngle(const C3DObject& o)
{
    return o.m_HelixAngle;
}
// The round-gear designer stores the hand as "left hand" in this byte.
inline bool RightHand(const C3DObject& o)
{
    return o.m_Hand == 0;
}
inline double OutsideRadius(const C3DObject& o)
{
    return o.m_TipRadius;
}
inline double RootRadius(const C3DObject& o)
{
    return o.m_Param1776;
}
inline double PitchRadius(const C3DObject& o)
{
    return o.m_PitchRadius;
}
inline double FaceWidth(const C3DObject& o)
{
    return o.m_Thickness;
}
inline double Teeth(const C3DObject& o)
{
    return o.m_Teeth;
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
// Sprockets keep their cutting depth in both fields.
inline void SetDepths(C3DObject& o, double addendum, double dedendum)
{
    o.m_Addendum = addendum;
    o.SetRecordValue<double>(kDedendum, dedendum);
}
// The length and time of the toolpath last measured for the object.
inline double& PathLength(C3DObject& o)
{
    return o.m_Spare8560[0];
}
inline double& PathTime(C3DObject& o)
{
    return o.m_Spare8560[1];
}

constexpr int kInvoluteGear = 0;
constexpr int kShaft = 4;
constexpr int kCentrode = 12;
constexpr int kImported = 15;
constexpr int kSprocket = 14;

}  // namespace tessarin::cutfields
