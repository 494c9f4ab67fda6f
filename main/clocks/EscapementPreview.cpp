// The designer's preview laws: each frame the phase in the wheel moves on by
// the simulation step, and the pallet (or the balance's roller) swings, the
// wheel locks, takes its impulse and drops, with a tick or a tock once per
// swing. The latches are shared by every preview of a family, as one sound
// per swing is wanted whichever designer shows it.
#include <algorithm>
#include <cmath>

#include "main/clocks/EscapementFields.h"
#include "main/clocks/EscapementGeometry.h"
#include "main/clocks/EscapementMath.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/MotionRules.h"
#include "main/mechanism/Simulation.h"
#include "platform/core/SoundSink.h"

using namespace tessarin::escmath;
namespace ef = tessarin::escfields;

namespace tessarin {

namespace {

struct PreviewLatches {
    bool a = false, b = false;  // dead-beat
    bool c = false, d = false;  // recoil
    bool e = false;             // dead detent
    bool f = false;             // recoil detent
    double previousRoller = 0.0;
};

PreviewLatches& Latches()
{
    static PreviewLatches l;
    return l;
}

// The drop ("TOCK") and the lock ("TICK") of the program's sounds.
void Play(const char* sound)
{
    if (g_SoundOn) platform::Sounds().Play(sound, true);
}

// Phase on by one step; the cycle's angle m and the wheel's base angle.
struct Cycle {
    double m, base;
    Cycle(C3DObject* wheel)
    {
        double& phase = ef::Phase(wheel);
        phase += g_SimStep;
        m = std::fmod(phase, kTwoPi);
        const double k = std::trunc(phase / kTwoPi);
        base = -k * (kTwoPi / wheel->m_Teeth);
    }
};

// The crossing of the line from the roller centre o through p with the wheel's
// circle of radius r: contact angle less the larger polar angle of p and the
// crossing, pi when the line misses.
double ImpulseAdvance(const GLPoint& o, const GLPoint& p, double r, double contact)
{
    const double dx = o.x - p.x, dy = o.y - p.y;
    const double d2 = dx * dx + dy * dy;
    const double k = p.x * o.y - p.y * o.x;
    const double disc = r * r * d2 - k * k;
    if (disc < 0.0) return kPi;
    const double e = std::sqrt(disc);
    const double s = dy < 0.0 ? -1.0 : 1.0;
    const GLPoint x((s * dx * e + k * dy) / d2, (std::fabs(dy) * e - k * dx) / d2);
    return contact - std::max(Ang(p), Ang(x));
}

}  // namespace

void ResetEscapementPreview()
{
    Latches() = PreviewLatches();
}

void EscapementGeometry::PreviewStep()
{
    switch (m_pWheel->m_SubType) {
        case 4:
            PreviewStepRecoil();
            break;
        case 5:
            PreviewStepChronoDead();
            break;
        case 6:
            PreviewStepChronoRecoil();
            break;
        default:
            PreviewStepDeadBeat();
            break;
    }
}

void EscapementGeometry::PreviewStepDeadBeat()
{
    C3DObject* w = m_pWheel;
    PreviewLatches& l = Latches();
    const Cycle cy(w);
    const double a = ef::Swing(w), ad = ef::DropAngle(w), al = ef::LockAngle(w);
    const double half = kPi / w->m_Teeth;
    const double f = 2.0 * a * std::cos(cy.m) - a;
    double angle = cy.base;
    if (cy.m < kPi) {
        if (f > -al) {
        } else if (f >= -2.0 * a) {
            angle = cy.base - (std::fabs(f) - al) / (2.0 * a - al) * (half - ad);
        } else {
            angle = cy.base - half;
            if (!l.b) Play("TOCK");
            l.b = true;
            l.a = false;
        }
    } else {
        const double impulse = 2.0 * a - al;
        if (f < -impulse) {
            angle = cy.base - half;
        } else if (-impulse < f && f < 0.0) {
            angle =
                cy.base - half - (half - ad) * std::min((impulse - std::fabs(f)) / impulse, 1.0);
        } else {
            angle = cy.base - 2.0 * half;
            if (!l.a) Play("TICK");
            l.a = true;
            l.b = false;
        }
    }
    w->m_Angle = angle;
    ef::PalletAngle(w) = f;
    m_pPallet->m_Angle = f;
}

void EscapementGeometry::PreviewStepRecoil()
{
    C3DObject* w = m_pWheel;
    PreviewLatches& l = Latches();
    const Cycle cy(w);
    const double a = ef::Swing(w), ad = ef::DropAngle(w);
    const double half = kPi / w->m_Teeth;
    const double f = 1.5 * a * std::cos(cy.m) - a;
    double angle = cy.base;
    if (std::fabs(cy.m) < kPi) {
        if (f > 0.0) {
            angle = cy.base + f;
        } else if (std::fabs(f) <= 2.0 * a) {
            angle = cy.base - (std::fabs(f) / (2.0 * a)) * (half - ad);
        } else {
            angle = cy.base - (half + f + 2.0 * a);
            if (!l.d) Play("TOCK");
            l.d = true;
            l.c = false;
        }
    } else {
        angle = cy.base - (half + f + 2.0 * a);
        if (!(f < -2.0 * a) && !(-2.0 * a < f && f < 0.0)) {
            angle = angle - ad + 2.0 * f;
            if (!l.c) Play("TICK");
            l.c = true;
            l.d = false;
        }
    }
    w->m_Angle = angle;
    ef::PalletAngle(w) = f;
    m_pPallet->m_Angle = f;
}

void EscapementGeometry::PreviewStepChronoDead()
{
    C3DObject* w = m_pWheel;
    C3DObject* pal = m_pPallet;
    C3DObject* det = m_pThird;
    PreviewLatches& l = Latches();
    Cycle cy(w);
    const double alpha = std::sin(cy.m - kHalfPi) * kPi * 0.5;
    const bool rising = alpha > ef::PalletAngle(w);
    ef::PalletAngle(w) = alpha;
    m_PalletAngleCopy = alpha;
    pal->m_Angle = alpha;

    bool tick = false;
    double delta = 0.0;
    if (0.0 < alpha && alpha < k30Degrees && rising) {
        delta = alpha / k30Degrees * -k4Degrees;
        if (std::fabs(delta) > m_In.lock * kDegree && !l.e) {
            tick = true;
            l.e = true;
        }
    }
    ef::DetentAngle(w) = delta;

    const CArray<GLPoint>& cp = ef::ConstructionPoints(w);
    CArray<GLPoint>& spring = *det->m_Contours.GetPolyline(0);
    if (cp.GetSize() > 4 && spring.GetSize() > 1) {
        const double d = alpha - ef::PinWidth(pal);
        if (std::fabs(d) < k30Degrees && d < 0.0 && !rising)
            spring[1] = Turn(cp[4], Rad(std::fabs(d) / k30Degrees * k4Degrees * 180.0 / kPi));
        else
            spring[1] = cp[4];
    }

    if (cy.m < kHalfPi) {
        l.e = false;
    } else if (l.e && cp.GetSize() > 1) {
        const GLPoint o = pal->m_Position;
        const GLPoint p = o + Polar(ef::OutsideRadius(pal), Ang(cp[1] - o) + alpha);
        double advance = ImpulseAdvance(o, p, ef::OutsideRadius(w), ef::ContactAngle(w));
        const double pitch = kTwoPi / w->m_Teeth;
        if (advance > pitch || cy.m >= kPi) advance = pitch;
        cy.base -= advance;
    }
    if (tick) Play("TICK");
    pal->m_Angle = ef::PalletAngle(w);
    det->m_Angle = delta;
    w->m_Angle = cy.base;
}

void EscapementGeometry::PreviewStepChronoRecoil()
{
    C3DObject* w = m_pWheel;
    C3DObject* pal = m_pPallet;
    C3DObject* det = m_pThird;
    PreviewLatches& l = Latches();
    Cycle cy(w);
    const double alpha = kPi * std::sin(cy.m - kHalfPi) + kPi - 0.8 * ef::Swing(w);
    const bool falling = l.previousRoller > alpha;
    l.previousRoller = alpha;
    ef::PalletAngle(w) = alpha;
    m_PalletAngleCopy = alpha;
    pal->m_Angle = alpha;

    bool tick = false;
    if (alpha < 0.0) {
        det->m_Angle = std::fabs(alpha) / k30Degrees * k4Degrees;
        if (det->m_Angle > m_In.lock * kDegree && !l.f) {
            tick = true;
            l.f = true;
        }
    } else {
        det->m_Angle = 0.0;
        // Back in the first quarter with the roller clear of the detent: the
        // next unlocking ticks again, once per cycle.
        if (cy.m < kHalfPi) l.f = false;
    }
    const CArray<GLPoint>& cp = ef::ConstructionPoints(w);
    CArray<GLPoint>& spring = *det->m_Contours.GetPolyline(0);
    if (cp.GetSize() > 4 && spring.GetSize() > 1) spring[1] = cp[4];

    if (l.f && cp.GetSize() > 1) {
        const double pitch = kTwoPi / w->m_Teeth;
        const double o = pitch * ef::RollerRatio(w) * 0.5;
        const GLPoint c = pal->m_Position;
        const GLPoint v = Turn(cp[1] - c, Rad(o * 180.0 / kPi));
        const GLPoint p = c + Polar(ef::OutsideRadius(pal), Ang(v) + alpha);
        const double advance = ImpulseAdvance(c, p, ef::OutsideRadius(w), ef::ContactAngle(w));
        if (advance > pitch || (falling && alpha > 0.0) || alpha > 2.0 * o) {
            cy.base -= pitch;
        } else if (cy.m <= kPi) {
            cy.base -= advance;
        } else if (cy.m < kTwoPi - o) {
            cy.base -= pitch;
        } else {
            cy.base -= advance;
            if (alpha < 0.0) cy.base -= pitch;
        }
    }
    if (tick) Play("TICK");
    pal->m_Angle = alpha;
    w->m_Angle = cy.base;
}

}  // namespace tessarin
