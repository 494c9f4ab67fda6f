// Racks and chains of racks, partial-toothed masters with their cages, Geneva
// wheels and gravity ratchets.
#include "main/mechanism/MotionRules.h"

#include <cmath>
#include <vector>

#include "main/geometry/GeomRoutines2D.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/Simulation.h"
#include "platform/core/SoundSink.h"

// Turns the present angle of a driving part into the angle or position of the part it drives. The
// cage, Geneva and ratchet rules return an angle for the caller to add the placement back to,
// while the rack rules write into the object and return 0. What must last from step to step sits
// in numbered m_MotionParams slots: RackFromGear stores travel and limits, the chain walk copies
// them along linked racks, and GearFromRack reads them there. GravityRatchetStep keeps its latch
// on the wheel, asks PawlAngle for the pawl's pose, and undoes the step if a number goes bad.
bool g_SoundOn = true;
double g_RatchetLastA = 0.0;
double g_RatchetLastB = 0.0;

namespace {

constexpr double kPi = 3.1415926538;
constexpr double kTwoPi = 6.2831853076;
constexpr double kEps = 1.0000000116860974e-07;
// Tooth walks run once per step; a count from a file beyond this is refused.
constexpr double kMaxTeeth = 100000.0;

// Rack fields.
constexpr int kRackOffset = 0;
constexpr int kRackReference = 1;
constexpr int kRackTravel = 3;
constexpr int kChainOffset = 4;
constexpr int kUpperTravel = 6;
constexpr int kLowerTravel = 7;
// Geneva and ratchet fields.
constexpr int kPawlOffset = 1;
// Slot numbers repeat between names, so a slot means something only together with the kind of
// part: slot 2 is read from a Geneva driver under this name and from a ratchet's pawl under the
// next.
constexpr int kEngageHalfAngle = 2;
constexpr int kPivotAngle = 2;
constexpr int kPinRadius = 3;
constexpr int kPivotDistance = 3;
// This latch and the tooth distance are kept on the ratchet's wheel, whichever part drives.
constexpr int kEngaged = 4;
constexpr int kToothDistance = 5;

bool Finite(double v)
{
    return std::isfinite(v);
}

// Bits above the mask's 32 say nothing: those teeth are present.
bool ToothPresent(DWORD mask, int i)
{
    // The i >= 32 test has to come before the shift, because shifting a 32-bit value by 32 or more
    // is undefined. A mask of 0 means a full gear; a mask of 5 leaves teeth 0 and 2 among the
    // first 32.
    return mask == 0 || i >= 32 || ((mask >> i) & 1u) != 0;
}

void StopSimulation()
{
    if (auto f = tessarin::RuleServices().StopSimulation) f();
}

double DistanceXY(const C3DObject* a, const C3DObject* b)
{
    const double dx = b->m_Position.x - a->m_Position.x;
    const double dy = b->m_Position.y - a->m_Position.y;
    return std::sqrt(dx * dx + dy * dy);
}

bool Contains(const std::vector<const C3DObject*>& seen, const C3DObject* o)
{
    for (const C3DObject* s : seen)
        if (s == o) return true;
    return false;
}

// s brought back into [-lower, upper] by whole lengths of the travel, as
// repeated subtraction and addition of the length would.
double WrapTravel(double s, double upper, double lower)
{
    const double len = upper + lower;
    if (s > upper) {
        // With upper 3 and lower 2 the length is 5: s = 9 leaves r = 1 and gives -1, while s = 8
        // leaves no remainder and stays on the upper end, 3.
        const double r = std::fmod(s - upper, len);
        return r == 0.0 ? upper : upper - len + r;
    }
    if (-lower > s) {
        const double r = std::fmod(-lower - s, len);
        return r == 0.0 ? -lower : -lower + len - r;
    }
    return s;
}

void PlayTick()
{
    platform::Sounds().Play("TICK", true);
}

}  // namespace

tessarin::MotionRuleServices& tessarin::RuleServices()
{
    static MotionRuleServices services;
    return services;
}

double tessarin::WrapPositive(double a)
{
    if (a > kTwoPi) {
        const double r = std::fmod(a, kTwoPi);
        return r == 0.0 ? kTwoPi : r;
    }
    if (a < 0.0) {
        const double r = std::fmod(a, kTwoPi);
        // fmod keeps the sign of a, so r is negative here and one turn brings it into range: -7
        // leaves -0.717 and gives 5.566.
        return r == 0.0 ? 0.0 : r + kTwoPi;
    }
    return a;
}

// ---------------------------------------------------------------------------
// Partial-toothed masters and cages.

void CMotionRules::PartialExtent(C3DObject* master, C3DObject* slave)
{
    const double n = master->m_Teeth;
    // Written as !(n > 0.0) so that a NaN count is turned away too; the slave's slot then keeps
    // its old value.
    if (!(n > 0.0) || n > kMaxTeeth) return;
    const DWORD mask = master->m_ToothMask;
    const int last = static_cast<int>(std::floor(n - 1.0));
    double sum = 0.0;
    for (int i = 0; i <= last; ++i) {
        if (!ToothPresent(mask, i)) continue;
        // A tooth counts two pitches and gives one back when its neighbour is present, so a run of
        // k teeth covers k + 1 pitches. With 8 teeth and mask 7 the three teeth add 1, 1 and 2
        // pitches, which is 4 * 2pi / 8 = pi. A full gear comes to 2pi.
        sum += 2.0 * kTwoPi / n;
        const int next = i == last ? 0 : i + 1;
        if (ToothPresent(mask, next)) sum -= kTwoPi / n;
    }
    slave->m_MotionParams[0] = sum;
}

double CMotionRules::CageFromPartialGear(double x, C3DObject* master, C3DObject* slave)
{
    const double nM = master->m_Teeth;
    const double nS = slave->m_Teeth;
    // What the caller adds back to give the slave its present angle.
    const double unchanged = slave->m_Angle - slave->m_Phase - kPi / nS;
    if (!Finite(x) || !(nM > 0.0) || nM > kMaxTeeth || nS == 0.0) return unchanged;
    // Slot 0 of the slave is a cache of the toothed extent, filled when it is 0. After a change to
    // the master's teeth it has to be zeroed or refilled through PartialExtent.
    if (slave->m_MotionParams[0] == 0.0) PartialExtent(master, slave);

    const DWORD mask = master->m_ToothMask;
    const double o = kTwoPi / nM;
    const double b = nM / nS;
    const double xs = master->m_ToothAngle * 0.5 + kPi + x;
    // Each whole turn of the master is worth the full toothed extent times the tooth ratio.
    const double turns = std::floor(xs / kTwoPi) * b * slave->m_MotionParams[0];
    double e = std::fmod(xs, kTwoPi);
    if (e < -kEps) e += kTwoPi;
    // f falls as xs grows, which is what makes the slave turn against the master.
    double f = kTwoPi - e;
    if (f > 6.283185207599999) f = 0.0;

    const int count = static_cast<int>(std::ceil(nM));
    double sum = 0.0;
    for (int l = 0; l < count; ++l) {
        if (!ToothPresent(mask, l)) continue;
        const int next = l + 1 >= count ? 0 : l + 1;
        const double t = std::max(0.0, (l - 1) * o);
        // A tooth drives from one pitch before its own angle up to that angle, or one pitch beyond
        // it when the next tooth is missing, matching the count in PartialExtent. With 8 teeth on
        // both parts, mask 7 and f at 2.5 pitches, tooth 0 adds nothing, tooth 1 adds one pitch,
        // and tooth 2, spanning 1 to 3, adds 1.5.
        const double r = std::min(kTwoPi, ToothPresent(mask, next) ? l * o : (l + 1) * o);
        if (t <= f && f < r) {
            sum += (f - t) * b;
            break;
        }
        if (f > r) sum += (r - t) * b;
        if (t > f) break;
        if (l == 0) {
            // The pitch leading up to tooth 0 lies before angle 0, so it is counted at the far end
            // of the turn.
            const double w = kTwoPi - o;
            if (f > w) sum += (f - w) * b;
        }
    }
    double result = sum - turns;
    if (std::fmod(std::trunc(nS), 2.0) == 0.0) result += slave->m_ToothAngle * 0.5;
    result += kPi;
    return Finite(result) ? result : unchanged;
}

// ---------------------------------------------------------------------------
// Geneva wheels.

double CMotionRules::GenevaWheelAngle(C3DObject* driver, C3DObject* wheel)
{
    const double unchanged = wheel->m_Angle - wheel->m_Phase;
    if (wheel->m_Teeth == 0.0) return unchanged;
    const double u = driver->m_Angle - wheel->m_Phase;
    if (!Finite(u)) return unchanged;
    // floor here and the correction of b below keep u = k * 2pi + b for reverse driving too: u =
    // -1 gives k = -1 and b = 5.283.
    const double k = std::floor(u / kTwoPi);
    double b = std::fmod(u, kTwoPi);
    if (b < 0.0) b += kTwoPi;
    const double d = kTwoPi / wheel->m_Teeth;
    const double base = -d * k;
    const double c = driver->m_MotionParams[kEngageHalfAngle];
    // While the pin is out of the slot the wheel rests one division on from base.
    double result = base - d;
    if (b <= 2.0 * c) {
        const double pin = driver->m_MotionParams[kPinRadius];
        // The pin is engaged from b = 0 to 2c, with the wheel half a division along at b = c. For
        // 4 slots, c = pi/4, a pin radius of 1 and centres 1.414 apart, b = 2c gives s = h = 0.707
        // and atan(1) = pi/4, so the result is base - pi/2 and meets the resting angle without a
        // jump.
        const double s = std::sin(b - c) * pin;
        const double h = std::sqrt(pin * pin - s * s);
        const double l = DistanceXY(driver, wheel);
        result = base - (std::atan(s / (l - h)) + d / 2.0);
    }
    return Finite(result) ? result : unchanged;
}

// ---------------------------------------------------------------------------
// Racks.

double CMotionRules::RackFromGear(C3DObject* gear, C3DObject* rack)
{
    double* rp = rack->m_MotionParams;
    const double half = rack->m_TipRadius;
    // The arc rolled since the reference angle becomes travel. The offset shifts the limits
    // without changing the length: half 50 and offset 10 allow 60 one way and 40 the other.
    double s = gear->m_PitchRadius * (gear->m_Angle - rp[kRackReference]) - rp[kRackOffset];
    double upper = half + rp[kRackOffset];
    double lower = half - rp[kRackOffset];
    // A rack without length, or a travel that is not a number, cannot be placed.
    if (!(half > 0.0) || !Finite(s)) return 0.0;
    // Has to run before the end test, since it widens the limits by the linked racks and gives
    // each one its chain offset.
    ChainTravelLimits(rack, upper, lower, 0.0);
    if (!Finite(upper) || !Finite(lower) || !(upper + lower > 0.0)) return 0.0;
    rp[kUpperTravel] = upper;
    rp[kLowerTravel] = lower;

    const bool out = s > upper || -lower > s;
    // At the end of the rack g_StopCond decides: 2 reverses, 1 stops, and any other value lets the
    // travel wrap. Both blocking branches return before the travel is stored or the rack moved, so
    // the last placing stands.
    if (out && g_StopCond == 2) {
        g_SimReverse = !g_SimReverse;
        g_SimBlocked = true;
        return 0.0;
    }
    if (out && g_StopCond == 1) {
        StopSimulation();
        ShowViewMessage("End of rack. Sim Stopped.", 0);
        g_SimBlocked = true;
        return 0.0;
    }
    // Stored before the wrap, because GearFromRack needs the distance really travelled; a wrapped
    // value would make a gear on this rack jump back.
    rp[kRackTravel] = s;
    s = WrapTravel(s, upper, lower);

    const double phi = rack->m_Phase;
    const double alpha = rack->m_AngleOffset;
    const double rG = gear->m_PitchRadius;
    // A point in the gear's own frame: out to the pitch circle in direction phi, then s along the
    // rack's direction alpha.
    const GLPoint local(std::cos(phi) * rG + std::cos(alpha) * s,
                        std::sin(phi) * rG + std::sin(alpha) * s, 0.0, 0.0);
    if (m_pDb) {
        rack->m_Position = m_pDb->ObjectToWorld(gear, local);
    }
    // Comes last because the linked racks are placed from this rack's new position and take over
    // its stored travel and limits.
    CarryChainedRacks(rack);
    return 0.0;
}

namespace {

struct ChainWalk {
    C3DDatabase* db;
    std::vector<const C3DObject*> seen;

    void Limits(C3DObject* rack, double& upper, double& lower, double t)
    {
        seen.push_back(rack);
        // upper and lower are references and gather the whole chain, while t goes by value, so
        // each branch keeps its own offset from the starting rack.
        rack->m_MotionParams[kChainOffset] = t;
        if (!db) return;
        for (int k = 0; k < rack->m_Slaves.GetSize(); ++k) {
            C3DObject* next = db->FindObject(rack->m_Slaves[k].m_Name);
            if (!next || next->m_Type != 17 || Contains(seen, next)) continue;
            const double sum = rack->m_TipRadius + next->m_TipRadius;
            if (next->m_Hand) {
                // A linked rack adds its full length to one side, and its centre lies both half
                // lengths away: halves of 50 and 30 give 60 more travel and an offset of 80,
                // negative on this side.
                lower += 2.0 * next->m_TipRadius;
                Limits(next, upper, lower, t - sum);
            } else {
                upper += 2.0 * next->m_TipRadius;
                Limits(next, upper, lower, t + sum);
            }
        }
    }

    void Carry(C3DObject* rack)
    {
        seen.push_back(rack);
        if (!db) return;
        const double* rp = rack->m_MotionParams;
        for (int k = 0; k < rack->m_Slaves.GetSize(); ++k) {
            C3DObject* next = db->FindObject(rack->m_Slaves[k].m_Name);
            if (!next || next->m_Type != 17 || Contains(seen, next)) continue;
            // Filled in before the recursion, because Carry(next) hands on whatever it finds in
            // next.
            next->m_MotionParams[kUpperTravel] = rp[kUpperTravel];
            next->m_MotionParams[kLowerTravel] = rp[kLowerTravel];
            double d = rack->m_TipRadius + next->m_TipRadius;
            if (!next->m_Hand) d = -d;
            const double a = next->m_AngleOffset;
            next->m_Position =
                db->ObjectToWorld(rack, GLPoint(std::cos(a) * d, std::sin(a) * d, 0.0, 0.0));
            next->m_MotionParams[kRackTravel] = rp[kRackTravel];
            Carry(next);
        }
    }
};

}  // namespace

// The walks keep the racks they have passed: a chain that closes on itself
// (from a file or a slip of the linking) is followed once round.
void CMotionRules::ChainTravelLimits(C3DObject* rack, double& upper, double& lower, double start)
{
    ChainWalk walk{m_pDb, {}};
    walk.Limits(rack, upper, lower, start);
}

void CMotionRules::CarryChainedRacks(C3DObject* rack)
{
    ChainWalk walk{m_pDb, {}};
    walk.Carry(rack);
}

double CMotionRules::GearFromRack(C3DObject* rack, C3DObject* gear)
{
    const double* rp = rack->m_MotionParams;
    const double t = rp[kRackTravel] - gear->m_MotionParams[kRackReference];
    const double angle = t / gear->m_PitchRadius;
    // The division above is checked afterwards: a zero radius yields inf or NaN, and neither gets
    // into m_Angle.
    if (gear->m_PitchRadius == 0.0 || !Finite(angle)) return 0.0;
    gear->m_Angle = angle;
    // The limits are those of the whole chain, so this rack's offset in it shifts them. With
    // halves of 50 and 30 linked on the upper side, the limits are 110 and 50 and the second
    // rack's offset is 80: t must stay below 30 and may fall to -130.
    const bool out =
        -t > rp[kChainOffset] + rp[kLowerTravel] || t >= rp[kUpperTravel] - rp[kChainOffset];
    if (out && g_StopCond == 2) {
        // The gear's angle is already set here, so a blocked step still leaves it turned, unlike
        // the rack in RackFromGear.
        g_SimReverse = !g_SimReverse;
        g_SimBlocked = true;
    } else if (out && g_StopCond == 1) {
        StopSimulation();
        ShowViewMessage("End of rack. Sim Stopped.", 0);
        g_SimBlocked = true;
    }
    return 0.0;
}

// ---------------------------------------------------------------------------
// Gravity ratchets.

double CMotionRules::PawlAngle(C3DObject* wheel, C3DObject* pawl)
{
    // Without its four tip points or a toothed wheel the pawl stays where it is.
    if (pawl->m_PitchPoints.GetSize() < 4 || wheel->m_Teeth == 0.0) return pawl->m_Angle;
    const double pitch = kTwoPi / wheel->m_Teeth;
    const double a = pawl->m_MotionParams[kPivotAngle] + pawl->m_OutputAngle;
    // The pawl is moved here as a side effect, so the wheel's position must be settled before the
    // call.
    pawl->m_Position = wheel->m_Position + GLPoint(std::cos(a), std::sin(a), 0.0, 0.0) *
                                               wheel->m_MotionParams[kPivotDistance];

    const bool handed = pawl->m_Hand != 0;
    const GLPoint p0 = pawl->m_PitchPoints[0];
    const GLPoint p1 = pawl->m_PitchPoints[1];
    // The hand swaps these two points and also the direction of the swing at a2; the two choices
    // belong together.
    const GLPoint p2 = pawl->m_PitchPoints[handed ? 3 : 2];
    const GLPoint p3 = pawl->m_PitchPoints[handed ? 2 : 3];

    // The share of a pitch between pawl and wheel. With 12 teeth the pitch is 0.5236, and angles
    // 1.2 apart leave 0.1528, so frac is 0.292. A value a hair under 1 is a whole pitch blurred by
    // rounding, and a latched pawl sits in its tooth, so both count as 0.
    double frac =
        std::fabs(std::fmod(std::fabs(pawl->m_OutputAngle - wheel->m_Angle), pitch)) / pitch;
    if (frac > 0.99999999) frac = 0.0;
    if (wheel->m_MotionParams[kEngaged] == 1.0) frac = 0.0;

    const double a0 = std::atan2(p2.y - p0.y, p2.x - p0.x);
    const double turn = DegreesToRadians(pitch * 180.0 / kPi);
    const double rx = p3.x * std::cos(turn) - p3.y * std::sin(turn);
    const double ry = p3.x * std::sin(turn) + p3.y * std::cos(turn);
    double a1 = std::atan2(ry - p0.y, rx - p0.x);
    if (a1 < 0.0) a1 += kTwoPi;
    a1 -= a0;

    const double t = a1 * frac;
    const double len = std::hypot(p0.x - p2.x, p0.y - p2.y);
    // Swings the tip about p0 at the fixed distance len, between the directions a0 and a0 + a1;
    // the returned angle then depends on the tip's distance from the origin.
    const double a2 = (handed ? t : a1 - t) + a0;
    const double tx = p0.x + std::cos(a2) * len;
    const double ty = p0.y + std::sin(a2) * len;
    const double tip = std::hypot(tx, ty);
    return pawl->m_OutputAngle -
           (pawl->m_MotionParams[kPawlOffset] - std::atan2(tip - p1.y, -p1.x));
}

namespace {

struct RatchetSnapshot {
    double angle, output, prev;
    double params[20];
    GLPoint position;

    explicit RatchetSnapshot(const C3DObject* o)
        : angle(o->m_Angle),
          output(o->m_OutputAngle),
          prev(o->m_PrevPawlAngle),
          position(o->m_Position)
    {
        // Holds the fields a ratchet step writes. If a step comes to write another one, it must be
        // added here and in Restore, or an undone step would leave part of itself behind.
        for (int i = 0; i < 20; ++i) params[i] = o->m_MotionParams[i];
    }
    void Restore(C3DObject* o) const
    {
        o->m_Angle = angle;
        o->m_OutputAngle = output;
        o->m_PrevPawlAngle = prev;
        o->m_Position = position;
        for (int i = 0; i < 20; ++i) o->m_MotionParams[i] = params[i];
    }
    // Checks the object as it stands now, not the saved copy.
    bool Finite(const C3DObject* o) const
    {
        if (!std::isfinite(o->m_Angle) || !std::isfinite(o->m_OutputAngle) ||
            !std::isfinite(o->m_PrevPawlAngle))
            return false;
        for (int i = 0; i < 20; ++i)
            if (!std::isfinite(o->m_MotionParams[i])) return false;
        return std::isfinite(o->m_Position.x) && std::isfinite(o->m_Position.y) &&
               std::isfinite(o->m_Position.z);
    }
};

}  // namespace

double CMotionRules::GravityRatchetStep(C3DObject* master, C3DObject* slave)
{
    // The caller adds the placement angle back, so the slave keeps the whole
    // angle the rule gives it whatever it was placed at.
    const double phi = slave->m_Phase;
    if (master->m_Type != 24 || slave->m_Type != 24) {
        slave->m_OutputAngle = master->m_Angle;
        return slave->m_Angle - phi;
    }
    // A nonzero m_Partial marks the master as the pawl; otherwise it is the wheel.
    const bool pawlDriven = master->m_Partial != 0;
    C3DObject* wheel = pawlDriven ? slave : master;
    C3DObject* pawl = pawlDriven ? master : slave;
    // A pawl without its tip geometry, or a wheel without teeth, stays put.
    if (pawl->m_PitchPoints.GetSize() < 4 || wheel->m_Teeth == 0.0) return slave->m_Angle - phi;
    const double pitch = kTwoPi / wheel->m_Teeth;
    if (!Finite(pitch)) return slave->m_Angle - phi;

    const RatchetSnapshot keepM(master), keepS(slave);
    const double lastA = g_RatchetLastA, lastB = g_RatchetLastB;
    bool tick = false;
    double result;

    if (pawlDriven) {
        const bool handed = master->m_Hand != 0;
        const bool below = master->m_OutputAngle < master->m_PrevPawlAngle;
        // The slipping stroke, in which the pawl passes over the teeth and the wheel stays. The
        // hand flips its direction, and an unmoved pawl counts as slipping when handed and as
        // driving when not.
        if (handed ? !below : below) {
            slave->m_MotionParams[kEngaged] = 0.0;
            const double dist =
                std::fabs(std::fmod(std::fabs(master->m_OutputAngle - slave->m_Angle), pitch));
            slave->m_MotionParams[kToothDistance] = dist;
            // The distance grows during the slip and drops as a tooth is passed: at a pitch of
            // 0.5, readings of 0.2, 0.4 and 0.1 tick on the third. The threshold ignores tiny
            // residues such as the kEps a jump leaves.
            tick = dist < g_RatchetLastA && g_RatchetLastA > 4.999999987376214e-07;
            g_RatchetLastA = dist;
            master->m_Angle = PawlAngle(slave, master);
            master->m_PrevPawlAngle = master->m_OutputAngle;
        } else {
            const double oldPrev = master->m_PrevPawlAngle;
            master->m_PrevPawlAngle = master->m_OutputAngle;
            // Once latched, the wheel turns by the pawl's own change, which is why oldPrev is
            // saved before m_PrevPawlAngle is overwritten.
            if (slave->m_MotionParams[kEngaged] != 0.0) {
                slave->m_Angle += master->m_OutputAngle - oldPrev;
            } else {
                const double f =
                    std::fabs(std::fmod(std::fabs(slave->m_Angle - master->m_OutputAngle), pitch));
                // Before latching, the distance shrinks as the pawl closes on a tooth and leaps up
                // once it has gone past.
                if (f <= slave->m_MotionParams[kToothDistance]) {
                    slave->m_MotionParams[kToothDistance] = f;
                } else {
                    slave->m_MotionParams[kEngaged] = 1.0;
                    // Makes up the overshoot. With a pitch of 0.5, the pawl at -0.45 and the wheel
                    // at 0, f is 0.45 and the jump 0.05, leaving the parts a pitch apart. kEps
                    // carries them just beyond it, so the next remainder is near 0 and not near a
                    // full pitch.
                    const double jump = pitch + kEps - f;
                    slave->m_Angle += slave->m_Hand ? -jump : jump;
                }
            }
            master->m_Angle = PawlAngle(slave, master);
        }
        result = slave->m_Angle;
    } else {
        const bool handed = master->m_Hand != 0;
        const bool above = master->m_Angle > master->m_OutputAngle;
        double* mp = master->m_MotionParams;
        // The same latch with the roles exchanged: the wheel's m_OutputAngle serves as its earlier
        // angle, and the pawl's m_OutputAngle is what gets carried.
        if (handed ? !above : above) {
            master->m_OutputAngle = master->m_Angle;
            mp[kEngaged] = 0.0;
            const double dist =
                std::fabs(std::fmod(std::fabs(slave->m_OutputAngle - master->m_Angle), pitch));
            mp[kToothDistance] = dist;
            tick = dist < g_RatchetLastB && g_RatchetLastB > 4.999999987376214e-07;
            g_RatchetLastB = dist;
            result = PawlAngle(master, slave);
        } else if (mp[kEngaged] != 0.0) {
            // The wheel's change must be read before the next line makes its two angles equal.
            slave->m_OutputAngle -= master->m_OutputAngle - master->m_Angle;
            master->m_OutputAngle = master->m_Angle;
            result = PawlAngle(master, slave);
        } else {
            const double f =
                std::fabs(std::fmod(std::fabs(master->m_Angle - slave->m_OutputAngle), pitch));
            if (f <= mp[kToothDistance]) {
                mp[kToothDistance] = f;
                result = PawlAngle(master, slave);
            } else {
                mp[kEngaged] = 1.0;
                const double jump = pitch + kEps - f;
                slave->m_OutputAngle -= handed ? -jump : jump;
                master->m_OutputAngle = master->m_Angle;
                result = PawlAngle(master, slave);
            }
        }
    }

    // A step that would leave NaN or inf in either part is not taken.
    if (!Finite(result) || !keepM.Finite(master) || !keepS.Finite(slave)) {
        keepM.Restore(master);
        keepS.Restore(slave);
        g_RatchetLastA = lastA;
        g_RatchetLastB = lastB;
        return slave->m_Angle - phi;
    }
    // Played after the check, so a step that was undone makes no sound.
    if (tick && g_SoundOn) PlayTick();
    return result - phi;
}
