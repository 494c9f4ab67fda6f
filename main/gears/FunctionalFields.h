#pragma once
// The functional-gear fields of a mechanism object under the names the
// functional module and its toothing use, mapped onto the record in this one
// place. The pinion flag, order and limited turn sit where the motion rules
// and the summaries read them.
#include "main/gears/GearPairFields.h"

namespace tessarin::functional {

using tessarin::gearfields::DoubleField;

constexpr int kMinorRadius = 2064;

// Set for the pinion of a pair (the summaries' part flag).
inline BYTE& PinionFlag(C3DObject* o)
{
    return o->m_Partial;
}
// The wheel turns once per pinion turn times this (1 for the wheel).
inline double& Order(C3DObject* o)
{
    return o->m_LobeCount;
}
// The part of a turn the gear does not cover (radians, 0 for a full gear):
// the motion rules' span.
inline double& PartialTurn(C3DObject* o)
{
    return o->m_MotionParams[0];
}
// The wheel's largest and smallest pitch radius.
inline double& MajorRadius(C3DObject* o)
{
    return o->m_TipRadius;
}
inline DoubleField MinorRadius(C3DObject* o)
{
    return {o, kMinorRadius};
}
inline double& CurveSize(C3DObject* o)
{
    return o->m_CurveScale;
}

}  // namespace tessarin::functional
