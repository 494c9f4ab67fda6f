#pragma once
// The holder of the motion rules of the pairs that do not turn at a constant
// ratio (racks, partial gears, Geneva wheels, gravity ratchets, non-circular
// gears) and of the escapement rules the simulation step calls for a driving
// escape wheel. It keeps no simulation state: the rules keep theirs in the
// objects and in globals. It only knows the database whose parts it looks up
// by name (none for a holder of its own, whose lookups then find nothing).
class C3DObject;
class C3DDatabase;
class GLPoint;

extern bool g_SoundOn;         // the main frame's sound command toggles it
extern double g_RatchetLastA;  // last tooth distance of a pawl-driven gravity ratchet
extern double g_RatchetLastB;  // the same for a wheel-driven one

// Radius of obj's non-circular pitch curve at theta, for lobe count n and scale s.
double PitchRadiusAtAngle(const C3DObject* obj, double theta, double n, double s, bool mirror);
// a * e^(b * theta) with theta wrapped into 0..2pi.
double LogSpiralRadius(double theta, double a, double b);

class CMotionRules {
public:
    explicit CMotionRules(C3DDatabase* db = nullptr) : m_pDb(db) {}
    ~CMotionRules() = default;
    CMotionRules(const CMotionRules&) = delete;
    CMotionRules& operator=(const CMotionRules&) = delete;

    // Non-circular pairs. The integrators return NaN when the pair cannot be
    // integrated (a radius equal to the centre distance, a span too long to
    // walk); their callers then leave the slave as it is.
    double CentreDistance(C3DObject* obj, C3DObject* partner);
    double ConjugateExternal(C3DObject* master, C3DObject* slave, double angle, double distance,
                             bool mirror);
    double ConjugateInternal(C3DObject* master, C3DObject* slave, double angle, double distance);
    double PitchCurveConjugate(C3DObject* master, C3DObject* slave, double angle, double distance);
    double ConjugateSegment(C3DObject* master, C3DObject* slave, double start, double span,
                            double distance);
    double ConjugateExternalSegment(C3DObject* master, C3DObject* slave, double start, double span,
                                    double distance);

    // Partial-toothed masters and the cages they drive.
    void PartialExtent(C3DObject* master, C3DObject* slave);
    double CageFromPartialGear(double x, C3DObject* master, C3DObject* slave);
    // Wheel angle relative to its placement angle.
    double GenevaWheelAngle(C3DObject* driver, C3DObject* wheel);

    // Gear and rack pairs; both return 0 and may block the step.
    double RackFromGear(C3DObject* gear, C3DObject* rack);
    void ChainTravelLimits(C3DObject* rack, double& upper, double& lower, double start);
    void CarryChainedRacks(C3DObject* rack);
    double GearFromRack(C3DObject* rack, C3DObject* gear);

    // The slave's whole angle less its placement angle (the caller adds it back).
    double GravityRatchetStep(C3DObject* master, C3DObject* slave);
    // Places the pawl on its pivot and returns its angle.
    double PawlAngle(C3DObject* wheel, C3DObject* pawl);

    // Escapement rules, by the escape wheel's sub-type 1 to 6.
    void PendulumEscapementStep(C3DObject* wheel, double step);
    void GrasshopperStep(C3DObject* wheel, double step);
    void DeadBeatStep(C3DObject* wheel, double step);
    void RecoilStep(C3DObject* wheel, double step);
    void ChronometerStepA(C3DObject* wheel, double step);
    void ChronometerStepB(C3DObject* wheel, double step);

    // The grasshopper's linkage: Q turned by h about R (A) or about P (B), and the
    // far point of the chain found again at its old distances. The polar angle of
    // that point goes to *out; the result is how much the second link turned.
    static double LinkSolveA(double h, double* out, const GLPoint& p, const GLPoint& q,
                             const GLPoint& r);
    static double LinkSolveB(double h, double* out, const GLPoint& p, const GLPoint& q,
                             const GLPoint& r);

    C3DDatabase* Database() const { return m_pDb; }

private:
    C3DDatabase* m_pDb;
};

namespace tessarin {

// The sub-types the escapement, grasshopper and ratchet designers give their
// parts, which the rules tell the parts apart by.
enum EscapementSubType : int {
    kEscPendulum = 1,     // wheel: pallet parts and pendulum on one swing
    kEscGrasshopper = 2,  // wheel; also the parts turning with the frame
    kEscGraham = 3,       // wheel: "Graham"
    kEscRecoil = 4,       // wheel: "Recoil"
    kEscChronoA = 5,      // wheel: the first "Chrono" kind
    kEscChronoB = 6,      // wheel: the second "Chrono" kind
    kChronoLock = 7,      // part: the tooth lock on the balance side
    kChronoDetent = 8,
    kChronoRoller = 9,  // part: the impulse roller
    kChronoSpring = 10,
    kPallet = 11,
    kTriggerPallet = 20,
};

// What the rules need of the 3D view; left empty, a
// stop only blocks the step.
struct MotionRuleServices {
    // CTTView::ToggleSimulation(true): switch the running simulation off.
    void (*StopSimulation)() = nullptr;
};
MotionRuleServices& RuleServices();

// Angle wrap of the rules: a positive angle into (0, 2pi] (2pi stays 2pi), a
// negative one into [0, 2pi); an angle within 0..2pi is returned as it is.
double WrapPositive(double a);

// The remembered latches and previous values of the escapement rules back to
// their start-up state (a project load keeps them; tests start clean).
void ResetEscapementState();

}  // namespace tessarin
