// The rules of the non-constant-ratio pairs that are members of the database:
// centrode and functional-gear slaves, and the pins carried round a cage.
// An angle that comes out as NaN or inf leaves the slave where it stands.
#include <cmath>

#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/Simulation.h"

namespace {

// Computes slave angles for pairs whose ratio changes during a turn. The two conjugate methods
// split the master's angle into whole slave turns and a remainder, and give the remainder to
// m_Motion with the centre distance; CentrodeAngle and PartialGearAngle add phase and offset
// around them. PartialGearAngle also steers the simulation through the shared globals for stop,
// reverse and blocked, so its result depends on earlier steps.
constexpr double kTwoPi = 6.2831853076;
constexpr double kPi = 3.1415926538;
constexpr double kEps = 1.0000000116860974e-07;

double Distance3D(const C3DObject* a, const C3DObject* b)
{
    const GLPoint d = b->m_Position - a->m_Position;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

}  // namespace

double C3DDatabase::NonCircularConjugate(C3DObject* master, C3DObject* slave, double angle)
{
    const double d = Distance3D(master, slave);
    // p is the master's turn for one full slave turn. With 2 master and 4 slave lobes it is
    // 12.566, so an angle of 14 splits into one whole slave turn and a remainder of 1.434. A zero
    // lobe count makes p zero or non-finite, and NaN is answered before fmod sees it.
    const double p = kTwoPi * (slave->m_LobeCount / master->m_LobeCount);
    if (!std::isfinite(p) || p == 0.0 || !std::isfinite(angle)) return NAN;
    const double whole = std::trunc(angle / p) * kTwoPi;
    double m = std::fmod(angle, p);
    if (m < 0.0) m += p;
    const double r =
        !master->m_Internal && !slave->m_Internal
            ? m_Motion.ConjugateExternal(master, slave, m, d, slave->m_LobeAsymmetry != 1.0)
            : m_Motion.ConjugateInternal(master, slave, m, d);
    return r + whole;
}

double C3DDatabase::NonCircularConjugateAngle(C3DObject* master, C3DObject* slave, double angle)
{
    return NonCircularConjugate(master, slave, angle);
}

double C3DDatabase::CentrodeAngle(C3DObject* master, C3DObject* slave)
{
    double result;
    const double phi = slave->m_Phase;
    if (master->m_SubType == 3) {
        double a = std::fmod(master->m_Angle, kTwoPi);
        if (a < 0.0) a += kTwoPi;
        const double b = master->m_CurveScale;
        // A spiral without growth is a circle, and the formula below would divide by this zero.
        if (b == 0.0) {
            result = -a;
        } else {
            const double c = master->m_SpiralBaseRadius;
            // r1 is the smallest plus the largest radius, which is the centre distance. Taking off
            // the master's radius at the contact leaves the slave's radius, and the logarithm
            // turns that back into an angle.
            const double r1 = LogSpiralRadius(kTwoPi, c, b) + c;
            const double r2 = LogSpiralRadius(phi - a, c, b);
            result = phi - (std::log((r1 - r2) / c) / b - kPi);
        }
    } else {
        const double base = phi + slave->m_AngleOffset;
        result = base - NonCircularConjugate(master, slave, master->m_Angle - base);
    }
    return std::isfinite(result) ? result : slave->m_Angle;
}

double C3DDatabase::PartialConjugate(C3DObject* master, C3DObject* slave, double angle)
{
    const double d = Distance3D(master, slave);
    const double p = kTwoPi * (slave->m_LobeCount / master->m_LobeCount);
    if (!std::isfinite(p) || p == 0.0 || !std::isfinite(angle)) return NAN;
    const double whole = std::trunc(angle / p) * kTwoPi;
    double m = std::fmod(angle, p);
    if (m < 0.0) m += p;
    // The curve is read backwards: p of one turn and an angle of 7 give m = 0.717 and x = 5.566.
    // When m is 0 there, x is a full turn and is passed as 0; the tolerance absorbs the rounded
    // value of pi.
    double x = p - m;
    if (std::fabs(x - 6.28318530718) < kEps) x = 0.0;
    return m_Motion.PitchCurveConjugate(master, slave, x, d) + whole;
}

double C3DDatabase::PartialGearAngle(C3DObject* master, C3DObject* slave)
{
    const double base = slave->m_Phase + slave->m_AngleOffset;
    double a = master->m_Angle - base;
    if (!std::isfinite(a)) return slave->m_Angle;
    const double spanM = master->m_MotionParams[0];
    const double spanS = slave->m_MotionParams[0];
    if (spanM != 0.0 || spanS != 0.0) {
        if (g_StopCond == 2) {
            a = tessarin::WrapPositive(a);
            // An angle inside the master's span is held at its end and marks the step as blocked,
            // which makes RotateSelected take it back. With a span of 1, an angle of 0.7 sets
            // reverse and 0.2 clears it.
            if (spanM > a && !master->m_Partial) {
                g_SimReverse = spanM - a <= a;
                a = spanM;
                g_SimBlocked = true;
            }
            if (spanS != 0.0) {
                if (!g_SimReverse && a < 0.28) g_SimReverse = true;
                if (g_SimReverse && a > 6.0) g_SimReverse = false;
            }
        } else if (g_StopCond == 1) {
            a = tessarin::WrapPositive(a);
            // The two limits lie about 0.28 either side of zero. Flipping the direction after a
            // stop means the opposite limit has to be reached before the next one, so the same end
            // does not stop the run again at once.
            if (spanS != 0.0 && ((!g_SimReverse && a < 0.28) || (g_SimReverse && a > 6.0))) {
                if (auto stop = tessarin::RuleServices().StopSimulation) stop();
                g_SimReverse = !g_SimReverse;
                ShowViewMessage("End of Partial Gear. Sim Stopped.", 0);
            }
        }
    }
    const double result = base - PartialConjugate(master, slave, a);
    return std::isfinite(result) ? result : slave->m_Angle;
}

// The angle comes from the fixed phase plus the cage's turn, not from the pin's last position, so
// steps do not accumulate error. The height along the cage's axis is kept.
void C3DDatabase::OrbitOnCage(C3DObject* cage, C3DObject* pin)
{
    const double a = pin->m_Phase + cage->m_Angle;
    const double r = pin->m_OrbitRadius;
    if (!std::isfinite(a) || !std::isfinite(r)) return;
    const GLPoint local = WorldToObject(cage, pin->m_Position);
    pin->m_Position = ObjectToWorld(cage, GLPoint(std::cos(a) * r, std::sin(a) * r, local.z, 0.0));
}
