// The simulation step of the mechanism database: turn the driving object, hand
// the motion down the links slave by slave, take a blocked step back.
#include <cmath>

#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/Simulation.h"

// Walks the links depth first from the selected object: PropagateFrom looks up the slaves and
// DriveSlave computes their angles by type, asking the pair rules or m_Motion where a plain tooth
// ratio is not enough. These globals are shared with the partial gear rule, which can raise
// g_SimBlocked in the middle of a walk. g_SimDepth must be back at zero when a walk ends, since
// that value is what resets the call count and refreshes the name index.
bool g_SimBlocked = false;
bool g_SimReverse = false;
double g_SimStep = 0.025;
int g_StopCond = 0;
int g_SimDepth = 0;

namespace {

constexpr double kPi = 3.1415926538;
constexpr double kHalfPi = 1.5707963269;
// Ends the recursion when links form a loop.
constexpr int kMaxDepth = 500;

int g_DriveCalls = 0;

// Rule classes of the slave's type.
enum class Rule { A, B, C, D, E, F, G, H, I, J, K, L, M };

// The table is indexed by type, so an entry's place is its meaning. Types outside 0 to 31 fall
// back to the general gear rule M.
Rule RuleOfType(int type)
{
    static const Rule table[32] = {
        Rule::A, Rule::B, Rule::M, Rule::C, Rule::M, Rule::M, Rule::M, Rule::D,  // 0-7
        Rule::M, Rule::M, Rule::E, Rule::M, Rule::F, Rule::G, Rule::G, Rule::M,  // 8-15
        Rule::H, Rule::I, Rule::M, Rule::M, Rule::M, Rule::M, Rule::M, Rule::J,  // 16-23
        Rule::K, Rule::M, Rule::M, Rule::M, Rule::M, Rule::M, Rule::M, Rule::L,  // 24-31
    };
    return type >= 0 && type < 32 ? table[type] : Rule::M;
}

double DistanceXY(const C3DObject* a, const C3DObject* b)
{
    const double dx = b->m_Position.x - a->m_Position.x;
    const double dy = b->m_Position.y - a->m_Position.y;
    return std::sqrt(dx * dx + dy * dy);
}

// The angle a rule computed, with the period ratio of its class. A rule that
// could not integrate its pair answers NaN: the slave then stays as it is.
void SetFromRule(C3DObject* slave, double period, double angle)
{
    if (!std::isfinite(angle)) return;
    slave->m_PeriodRatio = period;
    slave->m_Angle = angle;
}

}  // namespace

// Bubble sort, largest key first. A pass from the end carries the largest key to the front: 1, 3,
// 2 becomes 3, 1, 2 and then 3, 2, 1. Equal keys keep their order because the test is strict.
void SortDrawKeys(int count, DrawKey* keys)
{
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (int i = count - 1; i > 0; --i) {
            if (keys[i].key > keys[i - 1].key) {
                const DrawKey t = keys[i];
                keys[i] = keys[i - 1];
                keys[i - 1] = t;
                swapped = true;
            }
        }
    }
}

int tessarin::SimDriveCalls()
{
    return g_DriveCalls;
}

void C3DDatabase::RotateSelected(double step)
{
    C3DObject* sel = m_pSelected;
    if (!sel) return;
    // The driver is the reference of 1 from which the period ratios down the links are multiplied.
    sel->m_PeriodRatio = 1.0;
    g_SimBlocked = false;
    if (sel->m_Type == 9) {
        switch (sel->m_SubType) {
            case 1:
                m_Motion.PendulumEscapementStep(sel, step);
                break;
            case 2:
                m_Motion.GrasshopperStep(sel, step);
                break;
            case 3:
                m_Motion.DeadBeatStep(sel, step);
                break;
            case 4:
                m_Motion.RecoilStep(sel, step);
                break;
            case 5:
                m_Motion.ChronometerStepA(sel, step);
                break;
            case 6:
                m_Motion.ChronometerStepB(sel, step);
                break;
            default:
                break;
        }
    } else {
        sel->m_Angle += step;
    }
    PropagateFrom(sel);
    // Slaves reached before the block already hold their new angles, so the links are driven again
    // from the restored one. The flag has to be cleared first, or PropagateFrom would return at
    // once.
    if (g_SimBlocked) {
        sel->m_Angle -= step;
        g_SimBlocked = false;
        PropagateFrom(sel);
    }
    RedrawView(false);
}

void C3DDatabase::PropagateFrom(C3DObject* master)
{
    if (g_SimBlocked) return;
    if (g_SimDepth > kMaxDepth) return;
    if (g_SimDepth == 0) {
        g_DriveCalls = 0;
        m_NameIndex.Refresh(m_Objects);
        m_NameIndex.BeginWalk();
    }
    ++g_SimDepth;
    for (int k = 0; k < master->m_Slaves.GetSize() && !g_SimBlocked; ++k) {
        // Depth alone would not bound a loop with several branches, whose calls multiply at each
        // level, so the walk also has a total budget. Leave this loop by break and not by return,
        // or the depth count below is skipped.
        if (g_DriveCalls >= tessarin::kSimDriveBudget) break;
        const CSlaveLink& link = master->m_Slaves[k];
        const int i = m_NameIndex.FindNext(&link, link.m_Name, link.m_Index);
        if (i < 0) continue;
        C3DObject* slave = m_Objects[i];
        const int kind = link.m_Kind;
        ++g_DriveCalls;
        // Parts fixed to one another share an angle, apart from the slave's correction. On a type
        // 4 master, a style 4 slave with a different axis takes the angle negated.
        if (kind == 1 || kind < 0) {
            const bool reversed =
                master->m_Type == 4 && slave->m_GearStyle == 4 && master->m_Axis != slave->m_Axis;
            slave->m_Angle =
                slave->m_ShaftCorrection + (reversed ? -master->m_Angle : master->m_Angle);
            slave->m_PeriodRatio = master->m_PeriodRatio;
        } else {
            DriveSlave(master, slave);
        }
        if (g_SimBlocked) break;
        PropagateFrom(slave);
    }
    --g_SimDepth;
}

void C3DDatabase::DriveSlave(C3DObject* master, C3DObject* slave)
{
    const double thetaM = master->m_Angle;
    if (master->m_Type == 4) {
        slave->m_Angle = thetaM;
        return;
    }
    if (master->m_Type == 24 && slave->m_Type != 24) {
        slave->m_Angle = master->m_OutputAngle;
        return;
    }
    // Carries the slave round the master at its present distance. With no offset, a master angle
    // of pi / 2 gives a = 0: the slave lands on the +x side and its own angle becomes pi / 2.
    if (master->m_Type == 10) {
        const double r = DistanceXY(master, slave);
        const double a = thetaM - kHalfPi + master->m_AngleOffset;
        slave->m_Position.x = master->m_Position.x + r * std::cos(a);
        slave->m_Position.y = master->m_Position.y + r * std::sin(a);
        const double dx = slave->m_Position.x - master->m_Position.x;
        const double dy = slave->m_Position.y - master->m_Position.y;
        slave->m_Angle = std::atan2(dy, dx) + kHalfPi;
        return;
    }

    const double nM = master->m_Teeth;
    const double nS = slave->m_Teeth;
    const double phi = slave->m_Phase;
    const double pM = master->m_PeriodRatio;
    const bool iM = master->m_Internal != 0;
    const bool iS = slave->m_Internal != 0;
    // A zero tooth or lobe count would write inf or NaN into the slave (and from
    // there into the project file): such a slave is left as it is.
    const bool teethOk = nM != 0.0 && nS != 0.0;
    const bool lobesOk = master->m_LobeCount != 0.0 && slave->m_LobeCount != 0.0;
    // Slave turns per master turn: 20 teeth driving 40 give 0.5. The 0 for a missing count is a
    // filler, and the rules that divide by f return before using it.
    const double f = teethOk ? nM / nS : 0.0;
    // A slave set at phase phi round the master has to be turned as if it had rolled there. For f
    // = 0.5 and phi = pi / 2 this is 2.356; the minus form serves internal pairs, which turn the
    // same way.
    const double bPlus = phi * (1.0 + f);
    const double bMinus = phi * (1.0 - f);

    switch (RuleOfType(slave->m_Type)) {
        case Rule::A: {
            if (master->m_Type == 17) {
                m_Motion.GearFromRack(master, slave);
                return;
            }
            if (!teethOk) return;
            slave->m_PeriodRatio = pM / f;
            // The half turn makes the slave face the master, and pi / nS is half its tooth pitch,
            // which brings a gap against a tooth: 0.157 for 20 teeth.
            double base = bPlus + (iM ? 0.0 : kPi) - kPi / nS;
            double turn = -f * thetaM;
            // Two external gears in mesh are more than the master's radius apart, so centres
            // closer than half of it are taken as one shared axis and the turn is one to one.
            if (DistanceXY(master, slave) < master->m_PitchRadius / 2.0 && !iM) turn = thetaM;
            if (iM) {
                base = bMinus;
                turn = -turn;
            }
            if (iS) {
                base = bMinus;
                const double whole = std::trunc(nM);
                if (whole > 0.0 && std::fmod(whole, 2.0) == 1.0) base -= kPi / nS;
                turn = -turn;
            }
            slave->m_Angle = base + turn;
            return;
        }
        case Rule::B:
        case Rule::C: {
            const bool cage = RuleOfType(slave->m_Type) == Rule::C;
            if (!teethOk) return;
            if (cage && master->m_SubType != 0) {
                // The master's angle is measured from the line back towards it from the slave.
                // This rule keeps the master's period, unlike the tooth ratio used below.
                const double x = thetaM - phi - kPi;
                SetFromRule(slave, pM,
                            kPi / nS + phi + m_Motion.CageFromPartialGear(x, master, slave));
                return;
            }
            slave->m_PeriodRatio = pM / f;
            double base = bPlus + kPi;
            double turn = -f * thetaM;
            if (iM) {
                base = bMinus;
                turn = f * thetaM;
            }
            if (iS) {
                base = bMinus;
                if (cage && std::fmod(nM, 2.0) == 1.0 && std::fmod(nS, 2.0) != 1.0)
                    base -= kPi / nS;
                turn = -turn;
            }
            slave->m_Angle = base + turn;
            return;
        }
        case Rule::D:
            if (!teethOk) return;
            slave->m_PeriodRatio = pM;
            slave->m_Angle = bPlus + thetaM;
            return;
        case Rule::E:
            return;
        case Rule::F: {
            if (!lobesOk) return;
            const double lM = master->m_LobeCount;
            double a = 2.0 * phi - thetaM;
            if (slave->m_SubType != 2)
                a = CentrodeAngle(master, slave);
            else if (std::fmod(std::trunc(lM), 2.0) == 0.0)
                a += kPi / lM;
            SetFromRule(slave, pM * (lM / slave->m_LobeCount), a);
            return;
        }
        case Rule::G:
            if (!teethOk) return;
            slave->m_PeriodRatio = pM / f;
            // The positive sign turns the slave the same way as its master, as an open belt does.
            slave->m_Angle = bPlus + f * thetaM;
            return;
        case Rule::H:
            // The tooth ratio matters here just for a type 3 master, so other masters may have a
            // zero count.
            if (master->m_Type == 3 && !teethOk) return;
            slave->m_PeriodRatio = pM;
            if (master->m_Type == 9) return;
            if (master->m_Type == 3) {
                OrbitOnCage(master, slave);
                slave->m_Angle = bPlus + f * thetaM;
            } else if (master->m_SubType == 7 || master->m_SubType == 8 || slave->m_SubType == 1) {
                slave->m_Angle = thetaM;
            }
            return;
        case Rule::I:
            if (master->m_Type == 0) m_Motion.RackFromGear(master, slave);
            return;
        case Rule::J:
            if (!teethOk) return;
            SetFromRule(slave, pM / f, phi + m_Motion.GenevaWheelAngle(master, slave));
            return;
        case Rule::K:
            SetFromRule(slave, pM, phi + m_Motion.GravityRatchetStep(master, slave));
            return;
        case Rule::L:
            if (!lobesOk) return;
            // PartialGearAngle may set g_SimBlocked, which PropagateFrom tests as soon as this
            // call returns.
            SetFromRule(slave, pM * (master->m_LobeCount / slave->m_LobeCount),
                        PartialGearAngle(master, slave));
            return;
        case Rule::M:
            if (!teethOk) return;
            slave->m_PeriodRatio = pM / f;
            // Same half turn and half pitch as rule A, but an internal slave changes just the sign
            // of the turn.
            slave->m_Angle = kPi / nS + kPi + bPlus + (iS ? f * thetaM : -f * thetaM);
            return;
    }
}
