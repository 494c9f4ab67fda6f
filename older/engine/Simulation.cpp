/*
 * Moves the gear train one step at a time. StepMechanism turns the driving part, through an
 * escapement step when it is an escape wheel, and then PropagateFrom walks the part list once and
 * sets the followers it reaches from their masters by the rules in Follow. Linked, lobed and
 * geneva followers take their angle from LinkageAngle or GetFollowerAngle, the latter through
 * functions installed in FollowerSeam. The escapements share one process-wide state, so
 * ResetSimulationState belongs before a new run.
 */
#include "older/engine/Simulation.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "older/engine/Placement.h"
#include "older/engine/Services.h"
#include "platform/core/SettingsStore.h"
#include "platform/core/SoundSink.h"

namespace {

constexpr double kPi = 3.1415926538;
constexpr double kTwoPi = 6.2831853076;
constexpr double kDegree = 0.01745329252111111;
constexpr double kToDegrees = 180.0 / kPi;

// The values the escapements keep between frames: the last pendulum value of
// each kind and the two latches that let one swing tick only once.
struct State {
    // While this is false the frame compares its value with itself; comparing with the initial 0
    // would invent a direction of swing.
    bool grahamSeen = false;
    double grahamPrevious = 0.0;
    bool grasshopperSeen = false;
    double grasshopperPrevious = 0.0;
    // Setting one latch clears the other, so the two sounds alternate however many frames a swing
    // takes.
    bool tickSounded = false;
    bool tockSounded = false;
};
State g_state;

bool AudioOn()
{
    return platform::SettingsStore::Current().GetInt("Setup", "Audio", 1) == 1;
}

void Sound(bool tick)
{
    if (AudioOn()) platform::Sounds().Play(tick ? "285" : "286", true);
}

// A zero or non-finite divisor gives 0 instead of NaN. The result keeps the sign of a: -5 by 3
// gives -2.
double Remainder(double a, double b)
{
    return b != 0 && std::isfinite(b) ? std::fmod(a, b) : 0.0;
}

double Wrap(double a)
{
    // fmod keeps the sign, so a negative remainder is raised by one turn: -1 becomes about 5.283.
    double r = std::fmod(a, kTwoPi);
    if (r < 0) r += kTwoPi;
    return r;
}

// acos of num / den with the argument held to -1..1; an undefined one (a
// zero length) counts as 1, so an arm or rocker that cannot reach stays put
// instead of spreading NaN through the train.
double ClampedAcos(double num, double den)
{
    double k = num / den;
    if (std::isnan(k)) k = 1.0;
    return std::acos(std::clamp(k, -1.0, 1.0));
}

bool IsRack(const GearSolid& p)
{
    return p.m_kind == 12 && p.m_profile.m_subStyle == 3;
}

// For kind 2 the stored angle swings between minus the full arc and 0. The coaxial case adds half
// the arc to centre it: an arc of 12 degrees then runs from -6 to 6.
double PendulumAngle(const GearSolid& wheel, bool coaxial)
{
    const GearProfileBlock& b = wheel.m_profile;
    if (b.m_escapementKind == 2)
        return coaxial ? b.m_palletAngles[3] * 0.5 * kDegree + b.m_palletAngles[1]
                       : b.m_palletAngles[1];
    return b.m_escapeValues560[0];
}

void CopyRate(const GearSolid& wheel, MechanismEngine& e)
{
    e.m_masterRpm = e.m_pendulumRate = wheel.m_profile.m_reserved424[3];
}

// One follower moved from its master d by the pairing rule.
void Follow(GearSolid& d, GearSolid& s)
{
    const GearProfileBlock& db = d.m_profile;
    const GearProfileBlock& sb = s.m_profile;
    const double q = d.m_speed;
    const bool ratchetDriver = d.m_kind == 6;
    if (s.m_onMasterShaft == 1) {
        if (s.m_kind == 10) {
            s.m_angle = PendulumAngle(d, true);
            return;
        }
        double l = 1.0;
        // Parallel axes that are not equal point opposite ways, so the same physical turn has the
        // opposite sign in the follower's own frame.
        if (Cross(d.m_axis, s.m_axis).Length() < 1e-7 && (d.m_axis - s.m_axis).Length() > 1e-7)
            l = -1.0;
        if (!ratchetDriver) {
            const double a = l * d.m_angle + d.m_angleOffset;
            // The change must be taken before the old angle is overwritten; RatchetStep below
            // works from both.
            s.m_angleDelta = a - s.m_angle;
            s.m_angle = a;
            s.m_speed = q;
            if (s.m_kind == 6) RatchetStep(s);
        } else {
            // Parts behind a ratchet turn with its pawl rotation, not with the angle of the
            // ratchet itself.
            const double a = d.m_angleOffset + db.m_pawlRotation;
            s.m_angleDelta = a - l * s.m_angle;
            s.m_angle = a;
        }
        return;
    }
    const double x = d.m_angle - s.m_phaseOffset + d.m_angleOffset;
    // Forty teeth driving twenty give c = 2, so one turn of the master is two of the follower. A
    // follower without teeth gets 0 and stands still where c is used.
    const double c = sb.m_teeth != 0 ? db.m_teeth / sb.m_teeth : 0.0;
    if (s.m_kind == 10) {
        s.m_angle = PendulumAngle(d, false);
    } else if (s.m_kind == 2) {
        s.m_angle = GearSolid::NonCircFollowerAngle(x, s) + s.m_phaseOffset;
        s.m_speed = ratchetDriver ? q : c * q;
    } else if (s.m_kind == 12) {
        const double distance = d.m_position.Distance(s.m_position) - sb.m_clearance;
        // An empty answer leaves the follower at its last angle instead of jumping to zero.
        if (auto g = GetFollowerAngle(s, x, distance, d)) s.m_angle = s.m_phaseOffset - *g;
        s.m_speed = c * q;
    } else if (s.m_kind == 3 && sb.m_subStyle != 0) {
        if (auto g = GetFollowerAngle(s, x, 0.0, d)) s.m_angle = *g + s.m_phaseOffset;
    } else if (s.m_kind == 0 || s.m_kind == 1 || s.m_kind == 3 || s.m_kind == 5) {
        if (s.m_hasLink) {
            s.m_angle = LinkageAngle(s, d.m_phase + d.m_angle + d.m_angleOffset + s.m_crankPhase);
            // The rocker's speed is scaled by its total rise over the scanned range as a share of
            // a full turn; a rise of a quarter turn gives a quarter of the master's speed.
            s.m_speed = s.m_rangeSum != 0 ? q / (kTwoPi / s.m_rangeSum) : 0.0;
        } else if (ratchetDriver) {
            s.m_speed = q;
            s.m_angle = db.m_pawlRotation + d.m_angleOffset;
        } else {
            s.m_speed = c * q;
            const bool same =
                db.m_internal || sb.m_family == 1 || sb.m_family == 2 || sb.m_internal;
            // Two outside gears turn opposite ways, hence -c; an internal gear on either side or
            // family 1 or 2 on the follower keeps the direction.
            s.m_angle = (same ? c : -c) * (d.m_angleOffset + d.m_angle);
        }
    }
}

}  // namespace

namespace tessarina {

// The function slots may be empty, so users of the seam test a slot before calling it and fall
// back or give no answer.
FollowerFunctions& FollowerSeam()
{
    static FollowerFunctions functions;
    return functions;
}

void ResetSimulationState()
{
    g_state = State();
}

}  // namespace tessarina

// Works forward only: parts before the driver are not moved, and a part whose master was not
// reached stays put together with its own followers. A master must therefore stand before its
// followers in the list.
void PropagateFrom(MechanismEngine& e, int driver)
{
    const int n = e.m_parts.GetSize();
    if (driver < 0 || driver >= n || !e.m_parts[driver]) return;
    // Names need not be unique, so each follower takes the nearest part
    // before it of its master's name that this step reached: every part is
    // set once a step, in list order. The reached parts by name, in an open
    // table that a frame fills without allocating per part.
    size_t size = 16;
    while (size < 2 * static_cast<size_t>(n - driver + 1)) size *= 2;
    // The buffer is reused between calls and cleared here. Its size is a power of two and at least
    // twice the number of entries, so the masked probing always meets an empty slot; driver 0 of
    // 20 parts gives 64.
    thread_local std::vector<GearSolid*> table;
    table.assign(size, nullptr);
    // Returns the slot holding that name, or the empty slot where it would go, so lookup and
    // insertion share one search.
    const auto slot = [&](const CString& name) {
        const std::string_view key(name.GetString(), static_cast<size_t>(name.GetLength()));
        size_t i = std::hash<std::string_view>()(key) & (size - 1);
        while (table[i] &&
               std::string_view(table[i]->m_name.GetString(),
                                static_cast<size_t>(table[i]->m_name.GetLength())) != key)
            i = (i + 1) & (size - 1);
        return i;
    };
    table[slot(e.m_parts[driver]->m_name)] = e.m_parts[driver];
    for (int i = driver + 1; i < n; ++i) {
        GearSolid* s = e.m_parts[i];
        if (!s || IsRack(*s)) continue;
        GearSolid* master = table[slot(s->m_masterName)];
        if (!master) continue;
        Follow(*master, *s);
        // Entered only after it has moved, so later parts read this step's angle; a repeated name
        // replaces the earlier part.
        table[slot(s->m_name)] = s;
    }
}

void StepMechanism(MechanismEngine& e, double step, double swingDegrees)
{
    if (e.m_driverPart < 0 || e.m_driverPart >= e.m_parts.GetSize()) return;
    GearSolid* driver = e.m_parts[e.m_driverPart];
    if (!driver || IsRack(*driver)) return;
    // While swinging, the direction comes from m_swingBack alone and m_reverse is ignored.
    if (e.m_reverse && !e.m_swing) step = -step;
    if (e.m_swingBack && e.m_swing) step = -step;
    if (e.m_swing) {
        double a = swingDegrees * kDegree;
        // The negated test also catches NaN; the arc then becomes 0.01 radian.
        if (!(a > 0)) a = 0.01;
        // The swing turns round at half the arc and is clamped at the whole: 30 degrees turns at
        // 15 either way and cannot pass 30. The sign of step was chosen above, so a turn takes
        // effect on the next call.
        if (driver->m_angle > a / 2 && !e.m_swingBack) e.m_swingBack = true;
        driver->m_angle = std::min(driver->m_angle, a);
        if (driver->m_angle < -a / 2 && e.m_swingBack) e.m_swingBack = false;
        driver->m_angle = std::max(driver->m_angle, -a);
    }
    if (driver->m_kind == 9) {
        if (driver->m_profile.m_escapementKind == 2)
            GrasshopperEscapementStep(*driver, step, e);
        else if (driver->m_profile.m_escapementKind == 1)
            GrahamEscapementStep(*driver, step, e);
    } else {
        driver->m_angle += step;
    }
    if (driver->m_kind == 6) {
        // RatchetStep reads the change of angle, which Follow sets for other ratchets but nobody
        // has set for the driver.
        driver->m_angleDelta = step;
        RatchetStep(*driver);
    }
    // Must come last, since followers read the driver's new angle and pawl rotation.
    PropagateFrom(e, e.m_driverPart);
}

void NudgeSelected(MechanismEngine& e, double step, double swingDegrees)
{
    const int i = e.m_selectedPart;
    if (i >= 0 && i < e.m_parts.GetSize() && e.m_parts[i] && e.m_parts[i]->m_onMasterShaft == 1) {
        // A part on its master's shaft takes the step as an offset against that shaft. The train
        // is then run with step 0, which refreshes the followers without driving them on.
        e.m_parts[i]->m_angleOffset += step;
        step = 0;
    }
    StepMechanism(e, step, swingDegrees);
}

void GrahamEscapementStep(GearSolid& wheel, double d, MechanismEngine& e)
{
    CopyRate(wheel, e);
    GearProfileBlock& b = wheel.m_profile;
    const double* g = b.m_escapeGeometry;
    double advance = 0.0;
    // The phase runs at ten times the step but by at least 5 degrees: a step of 0.02 gives 0.2
    // radian, while 0.001 or a negative step gives 5 degrees.
    if (d != 0) advance = 10 * d < 0.065 ? 5 * kPi / 180 : 10 * d;
    b.m_pawlRotation -= advance;
    const double phase = b.m_pawlRotation;
    const double w = std::cos(std::fmod(phase, kTwoPi)) * b.m_escapeValues560[2];
    const double previous = g_state.grahamSeen ? g_state.grahamPrevious : w;
    g_state.grahamSeen = true;
    g_state.grahamPrevious = w;
    b.m_escapeValues560[0] = w;

    const double p = b.m_angularPitch;
    // Each full turn of the phase, one pendulum cycle, moves the wheel by one pitch. The phase
    // only decreases, so at a 12 degree pitch a phase of -13 counts two whole turns and gives -24
    // degrees.
    double wheelDeg = Remainder(g[1], p) * kToDegrees + std::trunc(phase / kTwoPi) * p * kToDegrees;
    const double m = Remainder(g[1] - g[5], p) * kToDegrees;
    const auto ratio = [](double num, double den) { return den != 0 ? num / den : 0.0; };
    int sound = 0;
    // Even entries of g are pendulum angles, and the odd entry after each is the wheel angle that
    // belongs to it. A smaller value than last time means the pendulum is on its falling half.
    if (previous > w) {
        if (g[2] <= w && w <= g[0]) {
            // Impulse on the falling half: the wheel moves in proportion, by nothing at g[0] and
            // by the full g[1] - g[3] at g[2].
            wheelDeg -= ratio(g[1] - g[3], g[0] - g[2]) * (g[0] - w) * kToDegrees;
        } else if (w < g[4]) {
            // Beyond g[4] the wheel is held at a fixed angle while the pendulum swings on, and the
            // tick belongs to this stretch.
            wheelDeg -= m;
            if (!g_state.tickSounded) {
                sound = 1;
                g_state.tickSounded = true;
                g_state.tockSounded = false;
            }
        } else if (w < g[2]) {
            wheelDeg -= m;
        }
    } else {
        if (w < g[4]) {
            wheelDeg -= m;
        } else if (w < g[6]) {
            // Impulse on the rising half: it starts from the held angle at g[4] and has added g[5]
            // - g[7] of travel by g[6].
            wheelDeg -= m - ratio(g[5] - g[7], g[6] - g[4]) * (g[4] - w) * kToDegrees;
        } else if (w > g[6]) {
            // Near the end of a cycle the tooth has gone by, but trunc counts it only when the
            // phase completes the turn, so a pitch is taken off here. Within 50 degrees after a
            // whole turn it is already counted.
            if (std::fabs(std::fmod(phase, kTwoPi)) > 50 * kDegree) wheelDeg -= p * kToDegrees;
            if (!g_state.tockSounded) {
                sound = 2;
                g_state.tockSounded = true;
                g_state.tickSounded = false;
            }
        }
    }
    // The wheel angles are laid out for an arbor straight above the wheel; this turns them to the
    // arbor's real direction and is zero when that is a quarter turn.
    wheelDeg -= (1.5707963269 - b.m_escapeValues560[1]) * kToDegrees;
    b.m_rotation = wheelDeg;
    wheel.m_angle = wheelDeg / kToDegrees;
    if (sound) Sound(sound == 1);
}

// Turns the arm's pivot p about c by u, then finds where the arm's tip, kept at its length from
// the pivot and at the radius of q from the origin, meets the wheel. wheelAngle receives the tip's
// direction; the result is the arm's turn from its rest direction.
double SolvePalletArm(bool first, double u, const GLPoint& q, const GLPoint& p, const GLPoint& c,
                      double& wheelAngle)
{
    const double dx = p.x - c.x, dy = p.y - c.y;
    const double reach = std::hypot(dx, dy);
    const double phi = std::atan2(dy, dx) + u;
    const double sx = c.x + reach * std::cos(phi), sy = c.y + reach * std::sin(phi);
    const double w = std::hypot(q.x, q.y);
    const double arm = std::hypot(q.x - p.x, q.y - p.y);
    const double f = std::hypot(sx, sy);
    // Law of cosines at the wheel centre: with f = 5, w = 3 and an arm of 4 the cosine is 18 / 30,
    // or 0.927 radian. The two arms lie on opposite sides of the pivot's direction, hence the sign
    // chosen by first.
    const double k = ClampedAcos(f * f - arm * arm + w * w, 2 * f * w);
    wheelAngle = std::atan2(sy, sx) + (first ? k : -k);
    const double tx = w * std::cos(wheelAngle), ty = w * std::sin(wheelAngle);
    return std::atan2(ty - sy, tx - sx) - std::atan2(q.y - p.y, q.x - p.x);
}

void GrasshopperEscapementStep(GearSolid& wheel, double d, MechanismEngine& e)
{
    CopyRate(wheel, e);
    GearProfileBlock& b = wheel.m_profile;
    b.m_pawlRotation -= 5 * std::fabs(d);
    const double phase = b.m_pawlRotation;
    const double a = b.m_palletAngles[3];
    // The value runs from 0 down to -a and back, in degrees, and the sign of the step does not
    // matter.
    const double f = std::cos(std::fmod(phase, kTwoPi)) * a * 0.5 - a * 0.5;
    b.m_palletAngles[1] = f * kDegree;
    const double previous = g_state.grasshopperSeen ? g_state.grasshopperPrevious : f;
    g_state.grasshopperSeen = true;
    g_state.grasshopperPrevious = f;
    // An unchanged value has no direction, so the first frame and a zero step leave the wheel and
    // both arms alone.
    if (f == previous) return;
    const bool falling = f < previous;

    const CArray<GLPoint>& pv = wheel.m_pivots;
    // A damaged or older record short of pivot points: the wheel keeps its
    // angle and the rest of the train moves on.
    if (pv.GetSize() < (falling ? 3 : 5)) return;
    // One tooth per full cycle: with 30 teeth and two turns of the phase done, the wheel stands at
    // -2/30 of a turn.
    double w = b.m_teeth != 0 ? std::trunc(phase / kTwoPi) / b.m_teeth * kTwoPi : 0.0;
    w += b.m_escapeValues560[2];
    double h = 0.0;
    const double u = b.m_palletAngles[1];
    if (falling) {
        if (!g_state.tickSounded) {
            g_state.tickSounded = true;
            g_state.tockSounded = false;
            Sound(true);
        }
        b.m_palletAngles[0] = SolvePalletArm(true, u, pv[0], pv[1], pv[2], h);
        // The start angle added above cancels out, leaving the counted teeth plus the angle the
        // arm solved for.
        w -= b.m_escapeValues560[2] - h;
        // The arm that is not engaged is carried along with the rocker at a fixed offset.
        b.m_palletAngles[2] = b.m_palletAngles[1] + b.m_escapeGeometry[1];
    } else {
        if (!g_state.tockSounded) {
            g_state.tockSounded = true;
            g_state.tickSounded = false;
            Sound(false);
        }
        b.m_palletAngles[2] = SolvePalletArm(false, u, pv[4], pv[3], pv[2], h);
        // The second arm acts half a pitch after the first, and its solved angle is taken relative
        // to its own stored start.
        w -= (b.m_escapeValues560[0] - h) + b.m_angularPitch * 0.5;
        b.m_palletAngles[0] = b.m_palletAngles[1];
    }
    wheel.m_angle = w;
}

void RatchetStep(GearSolid& wheel)
{
    GearProfileBlock& p = wheel.m_profile;
    const double pitch = p.m_angularPitch;
    if (!(pitch != 0) || !std::isfinite(pitch)) return;
    // How far the wheel stands from the pawl rotation, reduced to one pitch and without sign.
    const double b =
        std::fabs(std::fmod(wheel.m_angle - p.m_pawlRotation + wheel.m_angleOffset, pitch));
    const double t = p.m_ratchetFace * pitch;
    const double d = wheel.m_angleDelta;
    if (d > 0) {
        // With a pitch of 0.5 and a face of 0.2, t is 0.1. A step of 0.05 that ends at b = 0.12
        // began at 0.07, so the rotation grows by the missing 0.03.
        if (p.m_ratchetOptionB && t > b - d) p.m_pawlRotation += d - (b - t);
    } else if (!p.m_ratchetOptionB) {
        // The other option acts on steps that are not positive: with t = 0.1, d = -0.05 and b =
        // 0.12, c is -0.031 and the rotation falls by 0.031.
        const double c = d + b - (t + 0.001);
        if (c < 0.01) p.m_pawlRotation -= -c;
    }
}

// Solves a crank, link and rocker for the rocker's angle at crank angle a. It also stores the
// crank pin in the part, so each call moves m_crankPin.
double LinkageAngle(GearSolid& s, double a)
{
    const double r = s.m_crankRadius;
    const GLPoint local(r * std::cos(a), r * std::sin(a), 0, 0);
    GLPoint pin = s.m_crankCentre + FromPlaneFrame(local, s.m_axis);
    pin.w = s.m_crankCentre.w;
    s.m_crankPin = pin;
    GLPoint rel = pin - s.m_position;
    rel.w = 0;
    const double v = rel.Length();
    const GLPoint flat = ToPlaneFrame(rel, s.m_axis);
    const double seen = Wrap(std::atan2(flat.y, flat.x));
    const double rr = s.m_rockerRadius, l = s.m_linkLength;
    // Angle at the rocker's pivot between the rocker and the line to the pin: rocker 4, distance 5
    // and link 3 give a cosine of 0.8, or 0.644 radian. A pin too far away gives 0, so the rocker
    // points straight at it.
    const double bend = Wrap(ClampedAcos(rr * rr + v * v - l * l, 2 * rr * v));
    return Wrap(seen - bend);
}

// Samples the rocker every 0.001 radian of the master's range and stores its extremes and total
// rise, which Follow uses for the speed. A non-finite range leaves the stored values as they were.
void ScanRockerRange(const GearSolid& d, GearSolid& s)
{
    const double from = d.m_rangeMin, to = d.m_rangeMax;
    if (!std::isfinite(from) || !std::isfinite(to)) return;
    const double base = d.m_phase + d.m_angleOffset + s.m_crankPhase;
    double hi = 0.0, lo = kTwoPi, sum = 0.0;
    double previous = LinkageAngle(s, from + base);
    // At most ten turns' worth of samples, whatever the stored range says.
    const int steps = static_cast<int>(std::min((to - from) / 0.001, 62832.0 * 10));
    for (int i = 0; i <= steps; ++i) {
        const double g = LinkageAngle(s, from + i * 0.001 + base);
        hi = std::max(hi, g);
        lo = std::min(lo, g);
        if (g > previous) sum += g - previous;
        previous = g;
    }
    s.m_rangeMax = hi;
    s.m_rangeMin = lo;
    s.m_rangeSum = sum;
}

// Gives a follower's angle from its master's geneva function or from a table over one period. An
// empty result means that the needed function is absent or the numbers are unusable.
std::optional<double> GetFollowerAngle(GearSolid& s, double a, double distance, GearSolid& d)
{
    tessarina::FollowerFunctions& seam = tessarina::FollowerSeam();
    if (d.m_kind == 1) {
        if (!seam.geneva) return std::nullopt;
        return seam.geneva(a, s, d);
    }
    // The motion repeats after the follower's share of lobes: one lobe driven by two repeats every
    // half turn.
    const double period = d.m_lobes != 0 ? kTwoPi * s.m_lobes / d.m_lobes : 0.0;
    if (!(period > 0) || !std::isfinite(period) || !std::isfinite(a)) return std::nullopt;
    // fmod keeps the sign, so adding a period makes the value positive. The sum can equal the
    // period itself, which the next fmod brings back to 0.
    if (a < 0) a = std::fmod(a, -period) + period;
    const double h = std::fmod(a, period);
    const auto look = [&]() {
        // Checked as a double: an index outside the table reads entry 0.
        const double index = tessarina::kFollowTableSize * h / period;
        const int i =
            index >= 0 && index < tessarina::kFollowTableSize ? static_cast<int>(index) : 0;
        return s.m_followTable[i];
    };
    if (s.m_followTable) return look();
    if (d.m_kind != 12) return 0.0;
    if (!seam.tableEntry) return std::nullopt;
    auto* table = new double[tessarina::kFollowTableSize];
    for (int i = 0; i < tessarina::kFollowTableSize; ++i)
        table[i] = seam.tableEntry(s, d, i * period / tessarina::kFollowTableSize, distance);
    // The part keeps the table, and later calls no longer look at distance; after a change to the
    // pair's geometry the table has to be dropped to be computed anew.
    s.m_followTable = table;
    return look();
}

double ComputePairCentreDistance(GearSolid& s, GearSolid& d)
{
    const GearProfileBlock& db = d.m_profile;
    if (db.m_subStyle == 2) return db.m_pitchDiameter;
    const auto& radius = tessarina::FollowerSeam().radius;
    const bool sInternal = s.m_profile.m_internal, dInternal = db.m_internal;
    if (!radius) {
        // Without the pitch functions the pitch circles stand in.
        const double rd = db.m_pitchDiameter / 2, rs = s.m_profile.m_pitchDiameter / 2;
        // Pitch diameters of 40 and 20 put the centres 30 apart, or 10 when one of the pair is
        // internal.
        return sInternal || dInternal ? std::fabs(rd - rs) : rd + rs;
    }
    const double size = d.PitchLawSize();
    const double r0 = radius(d, 0.0, d.m_lobes, size);
    if (sInternal) return r0 - radius(d, 0.0, s.m_lobes, size);
    if (dInternal) return r0 - radius(s, 0.0, s.m_lobes, s.PitchLawSize());
    // The follower's radius is wanted for substyle 0, so the field is changed just for that call
    // and restored before returning.
    const std::int16_t subStyle = s.m_profile.m_subStyle;
    s.m_profile.m_subStyle = 0;
    // The follower is measured half a lobe round, at a quarter turn for two lobes, because that
    // point meets the master's angle 0.
    const double rs =
        radius(s, s.m_lobes != 0 ? kPi / s.m_lobes : 0.0, s.m_lobes, s.PitchLawSize());
    s.m_profile.m_subStyle = subStyle;
    return r0 + rs;
}
