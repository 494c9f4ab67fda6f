// Entry points of the motion rules. Until the rules themselves are in, each
// leaves the pair as it stands: the gear and rack rules move nothing, the
// angle rules return the slave's present angle relative to its placement.
#include "main/mechanism/MotionRules.h"

#include "main/mechanism/3DObject.h"

double CMotionRules::RackFromGear(C3DObject*, C3DObject*)
{
    return 0.0;
}

double CMotionRules::GearFromRack(C3DObject*, C3DObject*)
{
    return 0.0;
}

double CMotionRules::CageFromPartialGear(double, C3DObject*, C3DObject* slave)
{
    // The caller adds pi / teeth and the placement angle.
    return slave->m_Angle - slave->m_Phase - 3.1415926538 / slave->m_Teeth;
}

double CMotionRules::GenevaWheelAngle(C3DObject*, C3DObject* wheel)
{
    return wheel->m_Angle - wheel->m_Phase;
}

double CMotionRules::GravityRatchetStep(C3DObject*, C3DObject* slave)
{
    return slave->m_Angle - slave->m_Phase;
}

void CMotionRules::PendulumEscapementStep(C3DObject*, double) {}
void CMotionRules::GrasshopperStep(C3DObject*, double) {}
void CMotionRules::DeadBeatStep(C3DObject*, double) {}
void CMotionRules::RecoilStep(C3DObject*, double) {}
void CMotionRules::ChronometerStepA(C3DObject*, double) {}
void CMotionRules::ChronometerStepB(C3DObject*, double) {}
