/*
 * Moves a ratchet or escapement preview on by one tick, writing the new angles into the
 * GearProfile. AdvanceEscapement chooses by m_escapementKind between the ratchet, which adds to
 * the wheel angle, and the two pendulum escapements, which work it out afresh from the phase held
 * in m_pawlRotation. Those take the swing from the cosine of the phase and its direction from the
 * previous value in g_state. That state outlives the profile it came from, until
 * ResetEscapementPreview clears it.
 */
#include "older/engine/EscapementAdvance.h"

#include <algorithm>
#include <cmath>

#include "older/engine/GearProfile.h"
#include "platform/core/SettingsStore.h"
#include "platform/core/SoundSink.h"

namespace {

constexpr double kPi = 3.1415926538;
constexpr double kTwoPi = 6.2831853076;
constexpr double kDegree = 0.01745329252111111;
constexpr double kToDegrees = 180.0 / kPi;

// One previous value per pendulum escapement and the two latches: shared by
// every preview of the process, as the designer has one preview at a time.
struct PreviewState {
    // Until a first value has been stored there is no direction of swing: the Graham tick then
    // counts as rising, and the grasshopper tick just stores its value.
    bool grahamSeen = false;
    double grahamPrevious = 0.0;
    bool grasshopperSeen = false;
    double grasshopperPrevious = 0.0;
    bool tickSounded = false;
    bool tockSounded = false;
};
PreviewState g_state;

bool AudioOn()
{
    return platform::SettingsStore::Current().GetInt("Setup", "Audio", 1) == 1;
}

// A zero divisor (an unset designer value) leaves the term out instead of
// turning the wheel angle into NaN for the rest of the preview.
double Ratio(double num, double den)
{
    return den != 0 ? num / den : 0.0;
}

double RemainderOf(double a, double b)
{
    return b != 0 ? std::fmod(a, b) : 0.0;
}

double Arccos(double num, double den)
{
    // The clamp keeps a tooth just out of the arm's reach from giving NaN; a zero divisor yields
    // the angle 0.
    return std::acos(den != 0 ? std::clamp(num / den, -1.0, 1.0) : 1.0);
}

double Angle(const GLPoint& p)
{
    return std::atan2(p.y, p.x);
}

double Length(const GLPoint& p)
{
    return std::sqrt(p.x * p.x + p.y * p.y);
}

// The arm pivot turned with the anchor by u, and the wheel angle H that puts
// a tooth tip at the arm's reach; side is +1 for the first arm, -1 for the
// second.
double SolveArm(double u, const GLPoint& anchorPivot, const GLPoint& armPivot, const GLPoint& tooth,
                double side, GLPoint& tip, GLPoint& pivot)
{
    const GLPoint d = armPivot - anchorPivot;
    const double L = Length(d);
    const double a1 = Angle(d) + u;
    pivot = GLPoint(anchorPivot.x + L * std::cos(a1), anchorPivot.y + L * std::sin(a1));
    const double w = Length(tooth);
    // The arm's length comes from the unturned pivot, so it stays the same however far the anchor
    // swings.
    const double B = Length(tooth - armPivot);
    const double F = Length(pivot);
    // Law of cosines in the triangle of wheel centre, pivot and tooth tip, with the wheel centre
    // at the origin. F = 5, w = 4 and B = 3 give 32 / 40 = 0.8, so the tip stands about 36.9
    // degrees from the pivot, on the side chosen by side.
    const double H = Angle(pivot) + side * Arccos(F * F - B * B + w * w, 2 * F * w);
    tip = GLPoint(w * std::cos(H), w * std::sin(H));
    return H;
}

void AdvanceRatchet(double x, GearProfile& p)
{
    const double e = x * kPi / 180;
    // The wheel's lead over the pawl within one tooth, taken before the wheel moves. With h at 15
    // degrees, b at 16 and a step of 2, the lead would fall from 16 to 14 and cross h, so with
    // option B the pawl is moved 2 degrees too.
    const double b =
        std::fabs(RemainderOf((p.m_rotation - p.m_pawlRotation) * kPi / 180, p.m_angularPitch));
    const double h = p.m_ratchetFace * p.m_angularPitch;
    p.m_rotation += x;
    if (x > 0) {
        // The face passes under the pawl during this step and pushes it along.
        if (p.m_ratchetOptionB && h < b && b - e < h) p.m_pawlRotation += x;
        return;
    }
    if (p.m_ratchetOptionB) return;
    // For a backward or zero step e is not positive. Turning the pawl by g brings a positive lead
    // to h + 0.001: b = 0.21, h = 0.2 and e = -0.02 give g = -0.011, and 0.21 - 0.02 + 0.011 =
    // 0.201.
    const double g = b - (h + 0.001) + e;
    if (g < 0.01) p.m_pawlRotation += g * kToDegrees;
}

}  // namespace

namespace tessarina {
const char* const kEscapementTickSound = "285";

void ResetEscapementPreview()
{
    g_state = PreviewState();
}
}  // namespace tessarina

void AdvanceEscapement(double step, GearProfile& profile)
{
    if (profile.m_escapementKind == 1 || profile.m_escapementKind == 2) {
        GrahamPreviewTick(profile);
        return;
    }
    AdvanceRatchet(step, profile);
}

void GrahamPreviewTick(GearProfile& p)
{
    if (p.m_escapementKind == 2) {
        GrasshopperPreviewTick(p);
        return;
    }
    // Even entries are swing positions compared with c, odd ones wheel angles in radians. Entries
    // 0 to 3 describe the impulse on the falling swing, 4 to 7 the one on the rising swing.
    const double* g = p.m_escapeGeometry;
    p.m_pawlRotation -= kDegree;
    const double phase = p.m_pawlRotation;
    const double s = std::fmod(phase, kTwoPi);
    const double c = std::cos(s) * p.m_escapeValues560[2];
    const bool falling = g_state.grahamSeen && c < g_state.grahamPrevious;
    g_state.grahamSeen = true;
    g_state.grahamPrevious = c;
    p.m_escapeValues560[0] = c;

    // The phase runs downwards, so n counts finished swings as a negative number, and the wheel
    // moves one pitch for each: a phase of -725 degrees gives n = -2.
    const double n = std::trunc(phase / kTwoPi);
    const double P = p.m_angularPitch * kToDegrees;
    p.m_rotation = n * P + g[1] * kToDegrees;
    const double locked = RemainderOf(g[1] - g[5], p.m_angularPitch);
    bool sound = false;
    if (falling) {
        if (g[2] <= c && c <= g[0]) {
            // Impulse: as c falls from g[0] to g[2] the wheel goes evenly from g[1] to g[3].
            p.m_rotation -= Ratio(g[1] - g[3], g[0] - g[2]) * (g[0] - c) * kToDegrees;
        } else if (c < g[4]) {
            p.m_rotation -= locked * kToDegrees;
            // The two latches release each other, so a sound is played once on entering its zone
            // and not again until the opposite one has been reached.
            if (!g_state.tickSounded) {
                sound = true;
                g_state.tickSounded = true;
                g_state.tockSounded = false;
            }
        } else if (c <= g[0]) {
            p.m_rotation -= locked * kToDegrees;
        }
    } else {
        if (c < g[4]) {
            p.m_rotation -= locked * kToDegrees;
        } else if (c < g[6]) {
            p.m_rotation -= (locked - Ratio(g[5] - g[7], g[6] - g[4]) * (g[4] - c)) * kToDegrees;
        } else if (c > g[6]) {
            // Near the end of a swing the wheel has already reached the next pitch, but n changes
            // only when the turn is complete, so the pitch is taken off here. Just after the turn,
            // or on the first tick, s is close to 0 and n already fits; the 50 degree test keeps
            // the pitch from being counted twice.
            if (std::fabs(s * kToDegrees) > 50) p.m_rotation -= P;
            if (!g_state.tockSounded) {
                sound = true;
                g_state.tockSounded = true;
                g_state.tickSounded = false;
            }
        }
    }
    p.m_rotation -= (1.5707963269 - p.m_escapeValues560[1]) * kToDegrees;
    if (sound && AudioOn()) platform::Sounds().Play(tessarina::kEscapementTickSound, true);
}

void GrasshopperPreviewTick(GearProfile& p)
{
    p.m_pawlRotation -= 0.03490658504222222;
    // A profile loaded or edited without its reference points swings only
    // the pendulum until the designer has them again.
    if (p.m_work.GetSize() < 5) return;
    const double A = p.m_palletAngles[3];
    const double phase = p.m_pawlRotation;
    // The anchor angle in degrees, from 0 at the start of a swing to -A at its middle; A = 10
    // gives 0 to -10.
    const double b = std::cos(std::fmod(phase, kTwoPi)) * A * 0.5 - A * 0.5;
    p.m_palletAngles[1] = b * kDegree;
    // Without an earlier value, or with an equal one, the direction is unknown, so the wheel and
    // both arms keep their last angles for this tick.
    if (!g_state.grasshopperSeen || b == g_state.grasshopperPrevious) {
        g_state.grasshopperSeen = true;
        g_state.grasshopperPrevious = b;
        return;
    }
    const bool falling = b < g_state.grasshopperPrevious;
    g_state.grasshopperPrevious = b;

    const double n = std::trunc(phase / kTwoPi);
    p.m_rotation = p.m_teeth != 0 ? n / p.m_teeth * 360 : 0.0;
    double k = 0.0;
    if (falling) {
        SolveFirstArmAngle(k, p.m_palletAngles[1], p);
        p.m_rotation += k * kToDegrees;
        // While one arm is solved against its tooth, the other simply turns with the anchor; the
        // rising branch swaps the two roles.
        p.m_palletAngles[2] = p.m_escapeGeometry[1] + p.m_palletAngles[1];
    } else {
        SolveSecondArmAngle(k, p.m_palletAngles[1], p);
        p.m_rotation += ((p.m_escapeGeometry[8] - 1) * p.m_angularPitch + k) * kToDegrees;
        p.m_palletAngles[0] = p.m_palletAngles[1];
    }
}

int SolveFirstArmAngle(double& correction, double anchorAngle, GearProfile& p)
{
    if (p.m_work.GetSize() < 5) return 0;
    const GLPoint q0 = p.m_work[0], q1 = p.m_work[1], q2 = p.m_work[2];
    GLPoint tip, pivot;
    correction = SolveArm(anchorAngle, q2, q1, q0, 1.0, tip, pivot);
    // The arm's own turn is its direction from pivot to tip now, less the same direction in the
    // reference points.
    p.m_palletAngles[0] = Angle(tip - pivot) - Angle(q0 - q1);
    return 0;
}

int SolveSecondArmAngle(double& correction, double anchorAngle, GearProfile& p)
{
    if (p.m_work.GetSize() < 5) return 0;
    const GLPoint q2 = p.m_work[2], q3 = p.m_work[3], q4 = p.m_work[4];
    GLPoint tip, pivot;
    // Side -1 takes the other solution of the triangle, with the tip behind the pivot's angle
    // instead of ahead of it.
    correction = SolveArm(anchorAngle, q2, q3, q4, -1.0, tip, pivot);
    p.m_palletAngles[2] = Angle(tip - pivot) - Angle(q4 - q3);
    return 0;
}
