#pragma once
// The fields of a mechanism object that the decoration reads and writes, under
// the names the decoration uses, mapped onto the object record in this one
// place. The decoration block (record bytes 7256 on) holds the settings the
// designers copy from the main frame: spoke enable, leg, rim and boss ratios,
// shaft diameter, spoke count, spoke type and shaft type, in that order.
#include "main/mechanism/3DObject.h"

namespace tessarin::decofields {

constexpr int kSpokeEnable = 7256;  // byte
constexpr int kLegRatio = 7264;
constexpr int kRimRatio = 7272;
constexpr int kBossRatio = 7280;
constexpr int kSpokeType = 7300;  // int
constexpr int kDedendum = 1872;

inline bool SpokeEnable(const C3DObject& o)
{
    return o.GetRecordValue<BYTE>(kSpokeEnable) != 0;
}
inline void SetSpokeEnable(C3DObject& o, bool on)
{
    o.SetRecordValue<BYTE>(kSpokeEnable, on ? 1 : 0);
}
inline double LegRatio(const C3DObject& o)
{
    return o.GetRecordValue<double>(kLegRatio);
}
inline void SetLegRatio(C3DObject& o, double v)
{
    o.SetRecordValue<double>(kLegRatio, v);
}
inline double RimRatio(const C3DObject& o)
{
    return o.GetRecordValue<double>(kRimRatio);
}
inline void SetRimRatio(C3DObject& o, double v)
{
    o.SetRecordValue<double>(kRimRatio, v);
}
inline double BossRatio(const C3DObject& o)
{
    return o.GetRecordValue<double>(kBossRatio);
}
inline void SetBossRatio(C3DObject& o, double v)
{
    o.SetRecordValue<double>(kBossRatio, v);
}
inline int& SpokeCount(C3DObject& o)
{
    return o.m_Param7296;
}
inline int SpokeType(const C3DObject& o)
{
    return o.GetRecordValue<int>(kSpokeType);
}
inline void SetSpokeType(C3DObject& o, int v)
{
    o.SetRecordValue<int>(kSpokeType, v);
}
inline int& ShaftType(C3DObject& o)
{
    return o.m_ShaftShape;
}
inline double& ShaftDiameter(C3DObject& o)
{
    return o.m_ShaftDiameter;
}
inline double Dedendum(const C3DObject& o)
{
    return o.GetRecordValue<double>(kDedendum);
}
inline void SetDedendum(C3DObject& o, double v)
{
    o.SetRecordValue<double>(kDedendum, v);
}
inline double& PitchRadius(C3DObject& o)
{
    return o.m_PitchRadius;
}
inline double& RootRadius(C3DObject& o)
{
    return o.m_Param1776;
}
inline double& OuterRadius(C3DObject& o)
{
    return o.m_TipRadius;
}
// The properties pane's "Radius %" of the collar.
inline double& CollarRadiusPct(C3DObject& o)
{
    return o.m_Param976;
}
// 4 is a bevel.
inline int& GearForm(C3DObject& o)
{
    return o.m_GearStyle;
}
inline BYTE& Internal(C3DObject& o)
{
    return o.m_Internal;
}
// Pulleys (13) and sprockets (14) are the belt wheels; their designers are
// the ones that set the flag, so the type code stands for it.
inline bool BeltWheel(const C3DObject& o)
{
    return o.m_Type == 13 || o.m_Type == 14;
}
// 3 is the logarithmic spiral (as the motion rules read it).
inline int CurveKind(const C3DObject& o)
{
    return o.m_SubType;
}
inline double& Eccentricity(C3DObject& o)
{
    return o.m_Eccentricity;
}
inline double& LobeCount(C3DObject& o)
{
    return o.m_LobeCount;
}
inline double& CurveSize(C3DObject& o)
{
    return o.m_CurveScale;
}
inline double& HoleAngle(C3DObject& o)
{
    return o.m_HoleAngle;
}

}  // namespace tessarin::decofields
