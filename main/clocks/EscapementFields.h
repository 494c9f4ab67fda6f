#pragma once
// The escapement fields of a mechanism object under the names the escapement
// generators, previews and motion rules use, mapped onto the object record in
// this one place. The motion parameters are the slots the simulation's
// escapement rules read (slot 0 is the preview phase).
#include "main/mechanism/3DObject.h"

namespace tessarin::escfields {

// The carried roller radius sits in the record's unnamed bytes.
constexpr int kCarriedRollerRadius = 2152;

inline CArray<GLPoint>& ConstructionPoints(C3DObject* o)
{
    return o->m_PitchPoints;
}
inline double& OutsideRadius(C3DObject* o)
{
    return o->m_TipRadius;
}
inline double& RootRadius(C3DObject* o)
{
    return o->m_Param1776;
}
// For an escape wheel: the radius at the roots of the teeth.
inline double& PitchRadius(C3DObject* o)
{
    return o->m_PitchRadius;
}
inline double CarriedRollerRadius(const C3DObject* o)
{
    return o->GetRecordValue<double>(kCarriedRollerRadius);
}
inline void SetCarriedRollerRadius(C3DObject* o, double r)
{
    o->SetRecordValue<double>(kCarriedRollerRadius, r);
}

inline double& Phase(C3DObject* o)
{
    return o->m_MotionParams[0];
}
// The wheel's last pallet (or roller) angle; on the impulse roller the pin's
// angular width.
inline double& PalletAngle(C3DObject* o)
{
    return o->m_MotionParams[1];
}
inline double& PinWidth(C3DObject* o)
{
    return o->m_MotionParams[1];
}
// The swing A; on the impulse roller the pin's diameter.
inline double& Swing(C3DObject* o)
{
    return o->m_MotionParams[2];
}
inline double& PinDiameter(C3DObject* o)
{
    return o->m_MotionParams[2];
}
inline double& DropAngle(C3DObject* o)
{
    return o->m_MotionParams[3];
}
inline double& LockAngle(C3DObject* o)
{
    return o->m_MotionParams[4];
}
inline double& RollerRatio(C3DObject* o)
{
    return o->m_MotionParams[6];
}
inline double& CentreDistance(C3DObject* o)
{
    return o->m_MotionParams[7];
}
inline double& ContactAngle(C3DObject* o)
{
    return o->m_MotionParams[8];
}
inline double& QuarterTurn(C3DObject* o)
{
    return o->m_MotionParams[9];
}
inline double& TipReliefAngle(C3DObject* o)
{
    return o->m_MotionParams[10];
}
inline double& DetentAngle(C3DObject* o)
{
    return o->m_MotionParams[11];
}
inline double& RollerDistance(C3DObject* o)
{
    return o->m_MotionParams[12];
}
inline double& DetentDistance(C3DObject* o)
{
    return o->m_MotionParams[13];
}

}  // namespace tessarin::escfields
