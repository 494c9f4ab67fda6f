// The escapement rules: a scripted cycle per escape wheel, turned by the phase
// in the wheel's record into the swing of the pallets or balance, tooth-sized
// jumps of the wheel and the tick and tock. Each rule works on copies and
// writes them back only when every value came out finite and no divisor was
// zero, so a wheel with unusable parameters simply stands.
#include <cmath>
#include <initializer_list>
#include <vector>

#include "main/geometry/GLPoint.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/MotionRules.h"
#include "platform/core/SoundSink.h"

namespace {

// The three circle constants are decimal halves and doubles of one another, so a phase folded by
// kTwoPi can be compared with kPi and kHalfPi without a gap.
constexpr double kPi = 3.1415926538;
constexpr double kTwoPi = 6.2831853076;
constexpr double kHalfPi = 1.5707963269;
constexpr double kDetentSwing = 0.06981317008444445;  // 4 degrees

double Deg(double rad)
{
    return rad * 180.0 / kPi;
}
double Rad(double deg)
{
    return deg * kPi / 180.0;
}

// A pair of sound latches: each sound plays once per drop.
struct Latches {
    bool tick = false;
    bool tock = false;
};

// The sounds one step asks for. They are collected while the step is worked out and played after
// its values are accepted, so a rejected step stays silent.
struct SoundMarks {
    bool tick = false;
    bool tock = false;

    // Setting one latch releases the other, so a tick sounds again only after a tock has come
    // between, however many steps stay in the same branch.
    void DropTick(Latches& l)
    {
        if (!l.tick) {
            l.tick = true;
            l.tock = false;
            tick = true;
        }
    }
    void DropTock(Latches& l)
    {
        if (!l.tock) {
            l.tock = true;
            l.tick = false;
            tock = true;
        }
    }
    void Play() const
    {
        // The switch is read here and not in the drops, so the latches keep pace with the motion
        // while the sound is off.
        if (!g_SoundOn) return;
        if (tick) platform::Sounds().Play("TICK", true);
        if (tock) platform::Sounds().Play("TOCK", true);
    }
};

// What the rules remember between steps beyond the wheel's record. There is one set for each kind
// of escapement, not for each wheel. A stored previous swing counts only once its HasPrev flag is
// set.
struct EscapementState {
    Latches deadBeat, recoil, pendulum, grasshopper;
    bool chronoUnlockA = false;
    bool chronoUnlockB = false;
    bool chronoTickArmedB = true;
    bool pendulumHasPrev = false;
    double pendulumPrev = 0.0;
    bool grasshopperHasPrev = false;
    double grasshopperPrev = 0.0;
    double chronoPrevBalance = 0.0;
};

EscapementState& State()
{
    static EscapementState s;
    return s;
}

bool AllFinite(std::initializer_list<double> values)
{
    for (double v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

// The 20 entries are the whole block each rule copies in and writes back, so one bad value
// anywhere in it stops the step.
bool ParamsFinite(const double* e)
{
    for (int i = 0; i < 20; ++i)
        if (!std::isfinite(e[i])) return false;
    return true;
}

// The escapement's parts, found by the names of the wheel's links: a stored
// index goes stale after a rename or in a file, a name does not.
std::vector<C3DObject*> LinkedParts(const CMotionRules& rules, const C3DObject* wheel)
{
    std::vector<C3DObject*> parts;
    C3DDatabase* db = rules.Database();
    if (!db) return parts;
    // A name that finds nothing is skipped, so the list may be shorter than the links. It keeps
    // their order and does not own the objects.
    for (int k = 0; k < wheel->m_Slaves.GetSize(); ++k)
        if (C3DObject* o = db->FindObject(wheel->m_Slaves[k].m_Name)) parts.push_back(o);
    return parts;
}

// The first match in link order wins, and null means that no linked part has the subtype.
C3DObject* PartOfSubType(const std::vector<C3DObject*>& parts, int subType)
{
    for (C3DObject* o : parts)
        if (o->m_Type == 16 && o->m_SubType == subType) return o;
    return nullptr;
}

double PolarAngle(double x, double y)
{
    return std::atan2(y, x);
}

// The wheel's advance while the impulse roller pushes: the impulse point I on
// the roller's circle, and the crossing of the line through the roller's
// centre and I with the wheel's impulse circle.
double ImpulseAngle(const C3DObject* wheel, const C3DObject* lock, double fx, double fy,
                    double balance, double limit)
{
    const GLPoint& p = lock->m_Position;
    const double dir = PolarAngle(fx, fy) + balance;
    const double ix = p.x + std::cos(dir) * lock->m_TipRadius;
    const double iy = p.y + std::sin(dir) * lock->m_TipRadius;
    const double dx = p.x - ix;
    const double dy = p.y - iy;
    const double rr = dx * dx + dy * dy;
    const double k = p.y * ix - p.x * iy;
    const double radius = wheel->m_TipRadius;
    // This is the usual line and circle intersection with the wheel's centre at the origin. When
    // the line misses the circle the root is of a negative number, and the NaN marks that there is
    // no crossing.
    const double s = std::sqrt(radius * radius * rr - k * k);
    const double sg = dy < 0.0 ? -1.0 : 1.0;
    const double x = (sg * dx * s + k * dy) / rr;
    const double y = (std::fabs(dy) * s - k * dx) / rr;
    // The larger of the two polar angles leaves the smaller advance: with a limit of 1.70 and
    // angles 1.60 and 1.65 the wheel has moved 0.05. The kPi returned for a missing crossing
    // exceeds the tooth angle of any wheel with three or more teeth, so the callers then take a
    // whole tooth.
    const double a = limit - std::fmax(PolarAngle(ix, iy), PolarAngle(x, y));
    // fmax drops one NaN; the impulse only counts when both angles exist.
    if (std::isnan(a) || std::isnan(PolarAngle(x, y))) return kPi;
    return a;
}

}  // namespace

// Puts back the starting values: latches open, no previous swing known, chronometers locked and
// the second one's tick armed. The phases in the wheels' own records are not touched.
void tessarin::ResetEscapementState()
{
    State() = EscapementState();
}

// ---------------------------------------------------------------------------
// Linkage solvers of the grasshopper.

namespace {

// Turns (x, y) in place about (cx, cy) by h radians, anticlockwise when h is positive. Both
// offsets are taken first because y still needs the old x.
void TurnAbout(double& x, double& y, double cx, double cy, double h)
{
    const double dx = x - cx, dy = y - cy;
    x = cx + dx * std::cos(h) - dy * std::sin(h);
    y = cy + dx * std::sin(h) + dy * std::cos(h);
}

}  // namespace

// Turns q about r by h, then finds where p must lie to keep its distance both from the origin and
// from q. Returns how far the line from q to p has turned from rest, and puts the new polar angle
// of p in out when out is not null.
double CMotionRules::LinkSolveA(double h, double* out, const GLPoint& p, const GLPoint& q,
                                const GLPoint& r)
{
    double qx = q.x, qy = q.y;
    TurnAbout(qx, qy, r.x, r.y, h);
    const double v = std::hypot(p.x, p.y);
    const double d = std::hypot(p.x - q.x, p.y - q.y);
    const double g = std::hypot(qx, qy);
    // Law of cosines in the triangle of origin, p and the turned q. Adding the arc cosine picks
    // the solution anticlockwise of q. Lengths that cannot close give NaN, which the caller's
    // final test catches.
    const double angle = PolarAngle(qx, qy) + std::acos((g * g - d * d + v * v) / (2.0 * v * g));
    if (out) *out = angle;
    const double px = v * std::cos(angle), py = v * std::sin(angle);
    return PolarAngle(px - qx, py - qy) - PolarAngle(p.x - q.x, p.y - q.y);
}

// The mirror case of LinkSolveA: q turns about p, and r is the point that keeps its distances,
// taken on the clockwise side of q by subtracting the arc cosine.
double CMotionRules::LinkSolveB(double h, double* out, const GLPoint& p, const GLPoint& q,
                                const GLPoint& r)
{
    double qx = q.x, qy = q.y;
    TurnAbout(qx, qy, p.x, p.y, h);
    const double w = std::hypot(r.x, r.y);
    const double e = std::hypot(r.x - q.x, r.y - q.y);
    const double i = std::hypot(qx, qy);
    // The cap at 1 lets a link stretched just past its reach count as lying in line, with an arc
    // cosine of 0. A cosine below -1 still becomes NaN.
    const double c = std::fmin(1.0, (i * i - e * e + w * w) / (2.0 * w * i));
    const double angle = PolarAngle(qx, qy) - std::acos(c);
    if (out) *out = angle;
    const double rx = w * std::cos(angle), ry = w * std::sin(angle);
    return PolarAngle(rx - qx, ry - qy) - PolarAngle(r.x - q.x, r.y - q.y);
}

// ---------------------------------------------------------------------------
// Graham.

void CMotionRules::DeadBeatStep(C3DObject* wheel, double step)
{
    const double n = wheel->m_Teeth;
    // Nothing has been written yet, so leaving here or at a later return keeps the wheel, its
    // phase and the latches as they were.
    if (n == 0.0 || !std::isfinite(step)) return;
    double e[20];
    for (int i = 0; i < 20; ++i) e[i] = wheel->m_MotionParams[i];
    Latches latch = State().deadBeat;
    SoundMarks marks;

    // The absolute value makes the phase grow whichever way the step points, so this wheel
    // advances in one direction only. One turn of the phase is one tooth.
    e[0] += 12.0 * std::fabs(step);
    const double tooth = kTwoPi / n;
    double base = -std::trunc(e[0] / kTwoPi) * tooth;
    const double half = kPi / n;
    const double a = e[2];
    const double c = std::fmod(e[0], kTwoPi);
    // For a positive a the swing runs from a at the start of the cycle down to -3a at its middle
    // and back.
    const double swing = 2.0 * a * std::cos(c) - a;
    e[1] = swing;
    if (c >= kPi) {
        const double l = 2.0 * a - e[4];
        base -= half;
        if (swing < -l) {
        } else if (swing <= -l || swing >= 0.0) {
            base -= half;
            marks.DropTick(latch);
        } else {
            if (l == 0.0) return;
            // On the way back the second half tooth grows as the swing rises from -l to 0. It
            // stops e[3] short, and the drop at 0 covers that rest in one jump.
            base -= (half - e[3]) * std::fmin(1.0, (l - std::fabs(swing)) / l);
        }
    } else if (swing <= -e[4]) {
        if (swing < -2.0 * a) {
            base -= half;
            marks.DropTock(latch);
        } else {
            if (2.0 * a - e[4] == 0.0) return;
            // With a = 0.10, e[4] = 0.02 and a swing of -0.11 the fraction is 0.09 / 0.18 = 0.5. A
            // 30-tooth wheel has a half tooth of 6 degrees, so with e[3] at 1 degree it has moved
            // 2.5 degrees.
            base -= ((std::fabs(swing) - e[4]) / (2.0 * a - e[4])) * (half - e[3]);
        }
    }
    if (!ParamsFinite(e) || !std::isfinite(base)) return;

    // From here on the step is accepted. Record, latch, sound and angles change together, so the
    // next step starts from a matching set.
    for (int i = 0; i < 20; ++i) wheel->m_MotionParams[i] = e[i];
    State().deadBeat = latch;
    marks.Play();
    wheel->m_Angle = base;
    for (C3DObject* part : LinkedParts(*this, wheel))
        if (part->m_Type == 16 && part->m_SubType == tessarin::kPallet) part->m_Angle = e[1];
}

// ---------------------------------------------------------------------------
// Recoil.

void CMotionRules::RecoilStep(C3DObject* wheel, double step)
{
    const double n = wheel->m_Teeth;
    if (n == 0.0 || !std::isfinite(step)) return;
    double e[20];
    for (int i = 0; i < 20; ++i) e[i] = wheel->m_MotionParams[i];
    Latches latch = State().recoil;
    SoundMarks marks;

    // The step keeps its sign here, so the phase can run backwards. fmod takes the sign of the
    // phase, which is why the half cycle is tested on the absolute value of c.
    e[0] += 8.0 * step;
    const double tooth = kTwoPi / n;
    double base = std::trunc(e[0] / kTwoPi) * tooth;
    const double half = kPi / n;
    const double a = e[2];
    const double c = std::fmod(e[0], kTwoPi);
    const double swing = 1.5 * a * std::cos(c) - a;
    e[1] = swing;
    if (std::fabs(c) >= kPi) {
        base -= half + swing + 2.0 * a;
        if (swing < -2.0 * a) {
        } else if (swing <= -2.0 * a || swing >= 0.0) {
            base = base - e[3] + 2.0 * swing;
            marks.DropTick(latch);
        }
    } else if (swing <= 0.0) {
        if (std::fabs(swing) > 2.0 * a) {
            // Beyond -2a the sum swing + 2a is negative and takes back part of the half tooth,
            // which is the recoil. With a = 0.10 and a swing of -0.25 the wheel stands at half -
            // 0.05.
            base -= half + swing + 2.0 * a;
            marks.DropTock(latch);
        } else {
            if (a == 0.0) return;
            base -= (half - e[3]) * (std::fabs(swing) / (2.0 * a));
        }
    } else {
        base += swing;
    }
    if (!ParamsFinite(e) || !std::isfinite(base)) return;

    for (int i = 0; i < 20; ++i) wheel->m_MotionParams[i] = e[i];
    State().recoil = latch;
    marks.Play();
    wheel->m_Angle = base;
    // Links are only read here: a link that finds no part is passed over.
    for (C3DObject* part : LinkedParts(*this, wheel))
        if (part->m_Type == 16 && part->m_SubType == tessarin::kPallet) part->m_Angle = e[1];
}

// ---------------------------------------------------------------------------
// Pallet parts and pendulum on one swing.

void CMotionRules::PendulumEscapementStep(C3DObject* wheel, double step)
{
    const double n = wheel->m_Teeth;
    if (n == 0.0 || !std::isfinite(step)) return;
    EscapementState& st = State();
    double e[20];
    for (int i = 0; i < 20; ++i) e[i] = wheel->m_MotionParams[i];
    Latches latch = st.pendulum;
    SoundMarks marks;

    const double s = 12.0 * step;
    double d = Deg(s);
    // A small step is raised to 5 degrees of phase, and a negative one falls under the same test.
    // Step 0.001 gives s = 0.012 and so 5 degrees, while step 0.01 gives 0.12 rad, about 6.9
    // degrees. The next line must follow, or a step of zero would move as well.
    if (s < 0.065) d = 5.0;
    if (s == 0.0) d = 0.0;
    e[0] -= d * kPi / 180.0;
    const double c = std::fmod(e[0], kTwoPi);
    const double swing = std::cos(c) * e[1];
    // The first step after a reset has nothing to compare with, so it takes its own swing and
    // counts as not falling.
    const double prev = st.pendulumHasPrev ? st.pendulumPrev : swing;
    const bool falling = prev > swing;
    e[11] = swing;

    const double tooth = kTwoPi / n;
    const double drop = std::fmod(e[7] - e[9], tooth);
    // w is in degrees up to the end of the rule. It starts from the whole teeth already passed,
    // and the branches below subtract what this swing adds.
    double w = Deg(std::fmod(e[7], tooth)) + Deg(std::trunc(e[0] / kTwoPi) * tooth);
    if (falling) {
        if (e[3] <= swing && swing <= e[2]) {
            if (e[2] - e[3] == 0.0) return;
            // The advance grows evenly from 0 at e[2] to e[7] - e[6] at e[3], as the swing falls
            // between those two limits.
            w -= Deg((e[7] - e[6]) / (e[2] - e[3]) * (e[2] - swing));
        } else if (swing < e[4]) {
            w -= Deg(drop);
            marks.DropTick(latch);
        } else if (swing <= e[2]) {
            w -= Deg(drop);
        }
    } else {
        if (swing < e[4]) {
            w -= Deg(drop);
        } else if (swing < e[5]) {
            if (e[5] - e[4] == 0.0) return;
            // e[4] - swing is negative in this branch, so the term adds to the drop: nothing at
            // e[4], the full e[9] - e[8] at e[5].
            w -= Deg(drop - (e[9] - e[8]) / (e[5] - e[4]) * (e[4] - swing));
        } else if (swing > e[5]) {
            // Just after the phase wraps, the whole-tooth term has already counted this tooth, yet
            // the swing may still read as rising: from -356 to -361 degrees the cosine climbs from
            // 0.9976 to 0.9998 while c is only -1 degree. The 50 degree test keeps the tooth from
            // being taken twice.
            if (std::fabs(Deg(c)) > 50.0) w -= Deg(tooth);
            marks.DropTock(latch);
        }
    }
    w -= Deg(kHalfPi - e[10]);
    if (!ParamsFinite(e) || !AllFinite({w, swing})) return;

    for (int i = 0; i < 20; ++i) wheel->m_MotionParams[i] = e[i];
    st.pendulumPrev = swing;
    st.pendulumHasPrev = true;
    st.pendulum = latch;
    // m_OutputAngle gets degrees here, and m_Angle the same value in radians.
    wheel->m_OutputAngle = w;
    wheel->m_Angle = Rad(w);
    marks.Play();
    for (C3DObject* part : LinkedParts(*this, wheel)) {
        if (part->m_Type == 16) part->m_Angle = e[10] + e[11];
        if (part->m_Type == 10) part->m_Angle = e[11];
    }
}

// ---------------------------------------------------------------------------
// Grasshopper.

void CMotionRules::GrasshopperStep(C3DObject* wheel, double step)
{
    const double n = wheel->m_Teeth;
    // The pivots and pallet points of the frame are the wheel's first five points.
    if (wheel->m_PitchPoints.GetSize() < 5 || n == 0.0 || !std::isfinite(step)) return;
    EscapementState& st = State();
    double e[20];
    for (int i = 0; i < 20; ++i) e[i] = wheel->m_MotionParams[i];
    Latches latch = st.grasshopper;
    SoundMarks marks;
    GLPoint p[5];
    for (int i = 0; i < 5; ++i) p[i] = wheel->m_PitchPoints[i];

    e[0] -= 5.0 * std::fabs(step);
    const double c = std::fmod(e[0], kTwoPi);
    // The swing is in degrees and one-sided, from 0 to -e[13]. e[14] is the same angle in radians,
    // so e[13] = 10 gives about -0.1745 in the middle of the cycle.
    const double swing = std::cos(c) * e[13] * 0.5 - e[13] * 0.5;
    e[14] = swing * 0.01745329252111111;
    if (!std::isfinite(swing) || !std::isfinite(e[0])) return;
    // The direction comes from comparing two swings, so the first step after a reset always takes
    // the equal branch and moves no part.
    const double prev = st.grasshopperHasPrev ? st.grasshopperPrev : swing;
    if (swing == prev) {
        // The swing stands: only the phase and the pendulum angle are kept.
        wheel->m_MotionParams[0] = e[0];
        wheel->m_MotionParams[14] = e[14];
        st.grasshopperPrev = swing;
        st.grasshopperHasPrev = true;
        return;
    }
    const bool falling = swing < prev;

    const double tooth = kTwoPi / n;
    double follower = std::trunc(e[0] / kTwoPi) / n * kTwoPi;
    // Zero in e[1] means the link angles have not been worked out. They are found once, at rest
    // and at full swing, and kept in the record, so changed points or a changed e[13] count only
    // when e[1] is 0 again.
    if (e[1] == 0.0) {
        LinkSolveA(Rad(e[13]), &e[10], p[0], p[1], p[2]);
        LinkSolveA(0.0, &e[1], p[0], p[1], p[2]);
        LinkSolveB(-Rad(e[13]), &e[11], p[2], p[3], p[4]);
        LinkSolveB(0.0, &e[6], p[2], p[3], p[4]);
    }
    follower += e[1];
    if (falling) {
        marks.DropTick(latch);
        e[16] = e[14] + e[7];
        double t = 0.0;
        // On the falling swing the first link is solved from the frame's angle, and its end t sets
        // the wheel. The other arm only rides with the frame, e[7] ahead of it.
        e[15] = LinkSolveA(e[14], &t, p[0], p[1], p[2]);
        follower -= e[1] - t;
        e[16] = e[14] + e[7];
    } else {
        marks.DropTock(latch);
        double t = 0.0;
        e[16] = LinkSolveB(e[14], &t, p[2], p[3], p[4]);
        // On the return the second link leads, half a tooth further on, and the first arm turns
        // with the frame.
        follower -= (e[11] - t) + tooth / 2.0;
        e[15] = e[14];
    }
    if (!ParamsFinite(e) || !std::isfinite(follower)) return;

    for (int i = 0; i < 20; ++i) wheel->m_MotionParams[i] = e[i];
    st.grasshopperPrev = swing;
    st.grasshopperHasPrev = true;
    st.grasshopper = latch;
    wheel->m_OutputAngle = follower;
    wheel->m_Angle = follower;
    marks.Play();

    for (C3DObject* part : LinkedParts(*this, wheel)) {
        if (part->m_Type == 10) {
            // Half the full swing is added to centre the one-sided angle: with e[13] = 10 this
            // part moves between +5 and -5 degrees.
            part->m_Angle = Rad(e[13] * 0.5) + e[14];
            continue;
        }
        if (part->m_Type != 16) continue;
        switch (part->m_SubType) {
            case 1:
            case 4:
                part->m_Angle = e[14];
                break;
            case 2:
            case 3: {
                const GLPoint& src = p[part->m_SubType == 2 ? 1 : 3];
                double x = src.x, y = src.y;
                // The pivot is carried round p[2] from its rest point on every step, so rounding
                // errors do not build up in the part's position.
                TurnAbout(x, y, p[2].x, p[2].y, e[14]);
                part->m_Angle = part->m_SubType == 2 ? e[15] : e[16];
                part->m_Position.x = x;
                part->m_Position.y = y;
                break;
            }
            default:
                break;
        }
    }
}

// ---------------------------------------------------------------------------
// Chronometers.

namespace {

// The four parts a chronometer moves, looked up afresh in each step. Find fails when one of them
// is missing, and the rule then leaves before it changes anything.
struct ChronoParts {
    C3DObject* lock = nullptr;
    C3DObject* detent = nullptr;
    C3DObject* roller = nullptr;
    C3DObject* spring = nullptr;

    bool Find(const std::vector<C3DObject*>& parts)
    {
        lock = PartOfSubType(parts, tessarin::kChronoLock);
        detent = PartOfSubType(parts, tessarin::kChronoDetent);
        roller = PartOfSubType(parts, tessarin::kChronoRoller);
        spring = PartOfSubType(parts, tessarin::kChronoSpring);
        return lock && detent && roller && spring;
    }
};

}  // namespace

void CMotionRules::ChronometerStepA(C3DObject* wheel, double step)
{
    const double n = wheel->m_Teeth;
    if (wheel->m_PitchPoints.GetSize() < 2 || n == 0.0 || !std::isfinite(step)) return;
    ChronoParts parts;
    if (!parts.Find(LinkedParts(*this, wheel))) return;
    EscapementState& st = State();
    double e[20];
    for (int i = 0; i < 20; ++i) e[i] = wheel->m_MotionParams[i];
    bool unlock = st.chronoUnlockA;
    SoundMarks marks;

    e[0] += 12.0 * std::fabs(step);
    const double tooth = kTwoPi / n;
    double base = -std::trunc(e[0] / kTwoPi) * tooth;
    const double c = std::fmod(e[0], kTwoPi);
    // The balance starts at -90 degrees, passes 0 at a quarter of the cycle and reaches +90 in the
    // middle.
    const double v = std::sin(c - kHalfPi) * kPi * 0.5;
    const bool rising = v > e[1];
    e[1] = v;
    if (0.0 < v && v < kPi / 6.0) {
        // The detent follows the first 30 degrees past centre in proportion: a balance at 15
        // degrees puts it at -2.
        e[11] = v / (kPi / 6.0) * -kDetentSwing;
        if (!unlock) marks.tick = true;
        unlock = true;
    } else {
        e[11] = 0.0;
    }
    const double d = v - parts.lock->m_MotionParams[1];
    // The spring yields the other way only on the returning balance, within 30 degrees below the
    // lock's own reference angle. Otherwise it moves with the detent.
    const double spring = std::fabs(d) < kPi / 6.0 && d < 0.0 && !rising
                              ? std::fabs(d) / (kPi / 6.0) * kDetentSwing
                              : e[11];
    // The latch is cleared once the phase has wrapped, because base then already holds the
    // finished tooth and would lose it a second time.
    if (std::fabs(c) < kHalfPi) {
        unlock = false;
    } else if (unlock) {
        const GLPoint f = wheel->m_PitchPoints[1] - parts.lock->m_Position;
        double a = ImpulseAngle(wheel, parts.lock, f.x, f.y, v, e[8]);
        // The impulse can give one tooth at most, and the whole second half of the cycle holds the
        // wheel at that full tooth.
        if (a > tooth || c >= kPi) a = tooth;
        base -= a;
    }
    if (!ParamsFinite(e) || !AllFinite({base, spring})) return;

    for (int i = 0; i < 20; ++i) wheel->m_MotionParams[i] = e[i];
    st.chronoUnlockA = unlock;
    marks.Play();
    parts.spring->m_Angle = spring;
    parts.lock->m_Angle = e[1];
    parts.detent->m_Angle = e[11];
    parts.roller->m_Angle = parts.lock->m_Angle;
    wheel->m_Angle = base;
}

void CMotionRules::ChronometerStepB(C3DObject* wheel, double step)
{
    const double n = wheel->m_Teeth;
    if (wheel->m_PitchPoints.GetSize() < 2 || n == 0.0 || !std::isfinite(step)) return;
    ChronoParts parts;
    if (!parts.Find(LinkedParts(*this, wheel))) return;
    EscapementState& st = State();
    double e[20];
    for (int i = 0; i < 20; ++i) e[i] = wheel->m_MotionParams[i];
    bool unlock = st.chronoUnlockB;
    bool armed = st.chronoTickArmedB;
    SoundMarks marks;

    e[0] += 12.0 * std::fabs(step);
    const double tooth = kTwoPi / n;
    double base = -std::trunc(e[0] / kTwoPi) * tooth;
    const double c = std::fmod(e[0], kTwoPi);
    // This balance runs from -0.8 e[2] up to 2 pi - 0.8 e[2] and back, so it is below zero only
    // around the wrap of the cycle.
    const double d = std::sin(c - kHalfPi) * kPi + kPi - 0.8 * e[2];
    const bool falling = st.chronoPrevBalance > d;
    e[1] = d;
    // Once unlocked the impulse runs on; the tick sounds again at every new
    // unlocking of the detent, re-armed when the balance swings back.
    if (d < 0.0) {
        e[11] = std::fabs(d) / (kPi / 6.0) * kDetentSwing;
        // The detent's angle is read as it stood before this step, since the new one is stored at
        // the end. The unlocking therefore comes a step after the limit e[4] is passed.
        if (std::fabs(parts.detent->m_Angle) > e[4]) {
            if (armed) marks.tick = true;
            armed = false;
            unlock = true;
        }
    } else {
        e[11] = 0.0;
        armed = true;
    }
    if (unlock) {
        // m is half of e[6] teeth as an angle. The rest direction of the impulse point is turned
        // by it before the balance angle is added.
        const double m = tooth * e[6] * 0.5;
        const GLPoint f = wheel->m_PitchPoints[1] - parts.lock->m_Position;
        const double fx = f.x * std::cos(m) - f.y * std::sin(m);
        const double fy = f.x * std::sin(m) + f.y * std::cos(m);
        const double a = ImpulseAngle(wheel, parts.lock, fx, fy, d, e[8]);
        if (a > tooth || (falling && d > 0.0) || d > 2.0 * m) {
            base -= tooth;
        } else if (c <= kPi) {
            base -= a;
        } else if (c < kTwoPi - m) {
            base -= tooth;
        } else {
            base -= a;
            // Near the end of the cycle the next impulse has begun, but the phase has not wrapped,
            // so base does not yet hold the tooth now ending. It is added here to avoid a jump
            // back.
            if (d < 0.0) base -= tooth;
        }
    }
    if (!ParamsFinite(e) || !AllFinite({base, d})) return;

    for (int i = 0; i < 20; ++i) wheel->m_MotionParams[i] = e[i];
    st.chronoPrevBalance = d;
    st.chronoUnlockB = unlock;
    st.chronoTickArmedB = armed;
    marks.Play();
    parts.spring->m_Angle = e[11];
    parts.lock->m_Angle = e[1];
    parts.detent->m_Angle = e[11];
    parts.roller->m_Angle = parts.lock->m_Angle;
    wheel->m_Angle = base;
}
