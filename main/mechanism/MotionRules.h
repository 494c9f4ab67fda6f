#pragma once
// The holder of the motion rules of the pairs that do not turn at a constant
// ratio (racks, partial gears, Geneva wheels, gravity ratchets) and of the
// escapement rules the simulation step calls for a driving escape wheel. It has
// no state: the rules keep theirs in the objects and in globals.
class C3DObject;

class CMotionRules {
public:
    CMotionRules() = default;
    ~CMotionRules() = default;

    // Gear and rack pairs; both return 0 and may block the step.
    double RackFromGear(C3DObject* gear, C3DObject* rack);
    double GearFromRack(C3DObject* rack, C3DObject* gear);
    // Angle of a cage under a partial-toothed master, for the relative angle x.
    double CageFromPartialGear(double x, C3DObject* master, C3DObject* slave);
    // Wheel angle relative to its placement angle.
    double GenevaWheelAngle(C3DObject* driver, C3DObject* wheel);
    // The slave's whole angle less its placement angle.
    double GravityRatchetStep(C3DObject* master, C3DObject* slave);

    // Escapement rules, by the escape wheel's sub-type 1 to 6.
    void PendulumEscapementStep(C3DObject* wheel, double step);
    void GrasshopperStep(C3DObject* wheel, double step);
    void DeadBeatStep(C3DObject* wheel, double step);
    void RecoilStep(C3DObject* wheel, double step);
    void ChronometerStepA(C3DObject* wheel, double step);
    void ChronometerStepB(C3DObject* wheel, double step);
};
