#pragma once
// The fields of a mechanism object that the summaries read, under the names the
// summaries use, mapped onto the object record in this one place. Fields the
// designers have not yet declared sit at record offsets of this table; when a
// designer names one, only its line here changes.
#include "main/mechanism/3DObject.h"

namespace tessarin::summaryfields {

// Record offsets of the fields read by offset.
constexpr int kPartFlag = 560;
constexpr int kSliceThickness = 1016;
constexpr int kDiametralPitch = 1816;
constexpr int kDedendum = 1872;
constexpr int kPendulumSwing = 5912;
constexpr int kPawlDistance = 5920;
constexpr int kImpulseDistance = 5992;
constexpr int kReleaseDistance = 6000;
constexpr int kRatioToMaster = 6464;
constexpr int kSecondsPerRotation = 6472;
// Round-gear, pulley, sprocket and non-circular data the designers keep in the
// unnamed bytes after the dedendum.
constexpr int kNominalPressureAngle = 1880;
constexpr int kWorkingPressureAngle = 1888;
constexpr int kReferencePitchRadius = 1904;
constexpr int kShiftCoefficient = 1912;
constexpr int kStubFactor = 1920;
constexpr int kWidthModification = 1928;
constexpr int kMaxToolDiameter = 1936;
constexpr int kBevelShaftAngle = 1944;
constexpr int kBevelPitchAngle = 1952;
constexpr int kTipDiameter = 1960;
constexpr int kInnerTipDiameter = 1968;
constexpr int kAxialFaceWidth = 1976;
constexpr int kTipAngle = 1984;
constexpr int kDedendumAngle = 1992;
constexpr int kFaceType = 2000;     // int
constexpr int kGleasonFlag = 2004;  // byte
// The database keeps the teeth on the belt (belt length / belt pitch) in the
// curve-scale field when it places a pulley or sprocket.
constexpr int kTeethOnBelt = 3168;
constexpr int kChainLength = 2016;
constexpr int kChainType = 2024;  // int
// The order, the lobe asymmetry (the modification value) and the spoke count
// sit where the non-circular module and the decoration write them.
constexpr int kOrder = 5864;
constexpr int kMajorAxisRadius = 2040;
constexpr int kMinorAxisRadius = 2048;
constexpr int kModificationValue = 3160;
constexpr int kMinorRadius = 2064;
constexpr int kSpokeCount = 7296;     // int
constexpr int kControlPoints = 2084;  // int

template <class T>
inline T At(const C3DObject* o, int offset)
{
    return o->GetRecordValue<T>(offset);
}

inline int SubType(const C3DObject* o)
{
    return o->m_GearStyle;
}
inline int ToothForm(const C3DObject* o)
{
    return o->m_ToothType;
}
inline int KindCode(const C3DObject* o)
{
    return o->m_SubType;
}
inline bool PartFlag(const C3DObject* o)
{
    return At<BYTE>(o, kPartFlag) != 0;
}
// The part of a turn a functional gear does not cover: the motion rules' span.
inline double LimitedRotation(const C3DObject* o)
{
    return o->m_MotionParams[0];
}
inline double Teeth(const C3DObject* o)
{
    return o->m_Teeth;
}
inline double Module(const C3DObject* o)
{
    return o->m_Module;
}
inline double DiametralPitch(const C3DObject* o)
{
    return At<double>(o, kDiametralPitch);
}
inline double PitchRadius(const C3DObject* o)
{
    return o->m_PitchRadius;
}
inline double RootRadius(const C3DObject* o)
{
    return o->m_Param1776;
}
inline double OutsideRadius(const C3DObject* o)
{
    return o->m_TipRadius;
}
inline double BaseRadius(const C3DObject* o)
{
    return o->m_SpiralBaseRadius;
}
inline double Addendum(const C3DObject* o)
{
    return o->m_Addendum;
}
inline double Dedendum(const C3DObject* o)
{
    return At<double>(o, kDedendum);
}
inline double Thickness(const C3DObject* o)
{
    return o->m_Thickness;
}
inline double PinDiameter(const C3DObject* o)
{
    return o->m_PinDiameter;
}
inline double SliceThickness(const C3DObject* o)
{
    return At<double>(o, kSliceThickness);
}
inline double ShaftDiameter(const C3DObject* o)
{
    return o->m_ShaftDiameter;
}
inline double RatioToMaster(const C3DObject* o)
{
    return At<double>(o, kRatioToMaster);
}
inline double SecondsPerRotation(const C3DObject* o)
{
    return At<double>(o, kSecondsPerRotation);
}
inline double RotationAngle(const C3DObject* o)
{
    return o->m_Angle;
}
inline double TeethOnBelt(const C3DObject* o)
{
    return o->m_CurveScale;
}
// A logarithmic gear keeps its pitch where pulleys keep their teeth on the belt.
inline double PitchValue(const C3DObject* o)
{
    return TeethOnBelt(o);
}

}  // namespace tessarin::summaryfields
