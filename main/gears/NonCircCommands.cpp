// The non-circular module's commands on its working records: teeth cut along
// the wheel's or the pinion's pitch curve, either gear handed to the project,
// and the straight rack's outline.
#include <cmath>

#include "main/gears/DecorateServices.h"
#include "main/gears/NonCirc.h"
#include "main/gears/NonCircFields.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/ModuleHost.h"
#include "platform/core/Numbers.h"

namespace gf = tessarin::gearfields;
namespace nc = tessarin::noncirc;

namespace {

constexpr double kPi = 3.1415926538;
constexpr double kTwoPi = 6.2831853076;

// Returning void lets a command refuse and leave in one statement, as in return Say(...).
void Say(const char* text)
{
    ShowViewMessage(CString(text), 0);
}

}  // namespace

void CNonCirc::PrepareCut()
{
    // The engine multiplies this factor by the module to get the least distance between two cutter
    // positions: with module 3, Norm gives 0.6 mm and Ultra 0.15 mm. A resolution outside the
    // table falls back to 0.2.
    static const double kSteps[3] = {0.2, 0.1, 0.05};
    m_Engine.m_MinCutStep = m_Resolution >= 0 && m_Resolution < 3 ? kSteps[m_Resolution] : 0.2;
    // The teeth appear one space after the other, and the ribbon counts them.
    m_Engine.m_OnSpaceCut = [](int done, int count) {
        auto& host = tessarin::Host();
        host.ShowProgress(done, count);
        host.Redraw(false);
        host.RepaintNow();
    };
}

// Cuts along the curve the engine holds from its last set-up. None is run here, so the engine must
// still describe this pair. It calculates in millimetres, hence the conversion of an inch record
// before the cut and back after it.
void CNonCirc::OnToothWheel()
{
    if (m_Form == 2) return Say("No toothing on roots blowers");
    if (m_Form == 3) return Say("No toothing on racks");
    if (!ReadControls()) return;
    C3DObject* wheel = m_pWheel;
    // A spiral keeps its growth rate in the curve scale field. That is a pure number, so it must
    // not be scaled with the lengths.
    const bool elliptical = m_Form == 0;
    if (!g_bMetric) ConvertObjectToMetric(wheel, elliptical);
    gf::Shift(wheel) = m_Shift;
    gf::HeightFactor(wheel) = m_Stub;
    // The factor is the share of the pitch the cutter takes at the pitch line. A ring gets the
    // complement of the pinion's: 0.48 there becomes 0.52 here.
    gf::ToothWidthFactor(wheel) = gf::Planetary(wheel) ? 1 - m_Width : m_Width;
    const double phase = m_Form == 1 ? gf::Module(m_pPinion) * kPi * 0.25 : 0.0;
    PrepareCut();
    m_Engine.CutTeeth(wheel, phase);
    auto& host = tessarin::Host();
    host.ShowProgress(0, -1);
    host.Redraw(true);
    if (!g_bMetric) ConvertObjectToInch(wheel, elliptical);
    if (gf::Planetary(wheel)) m_Decorate.DecorateObject(wheel);
    m_PointPair.RemoveOutlineKinks(wheel);
}

void CNonCirc::OnToothPinion()
{
    if (m_Form == 3) return Say("No toothing on racks");
    if (m_Form == 2) return Say("No toothing on roots blowers");
    if (!ReadControls()) return;
    C3DObject* wheel = m_pWheel;
    C3DObject* pinion = m_pPinion;
    const bool elliptical = m_Form == 0;
    if (!g_bMetric) {
        ConvertObjectToMetric(pinion, elliptical);
        // The position stays where it is: the pair's distance is read in its own unit.
        pinion->m_Position.x /= 25.4;
        pinion->m_Position.y /= 25.4;
        pinion->m_Position.z /= 25.4;
    }
    const double m = gf::Module(pinion);
    // At order 1 with phase 0, an even tooth count puts a space at half the perimeter as well as
    // at angle 0, while an odd count puts a tooth there. The half pitch below turns that space
    // into a tooth to face the wheel's first space; with module 3 it is 4.712 mm.
    const bool evenWheel = std::fmod(std::trunc(gf::Teeth(wheel)), 2.0) == 0.0;
    double phase = evenWheel && elliptical && !gf::Planetary(wheel) ? m * kPi * 0.5 : 0.0;
    // The pinion takes the opposite of the wheel's shift, so the two add up to zero.
    gf::Shift(pinion) = -m_Shift;
    gf::HeightFactor(pinion) = m_Stub;
    gf::ToothWidthFactor(pinion) = m_Width;
    if (m_Form == 1) phase = gf::Planetary(wheel) ? 0.0 : m * kPi * 0.25;
    C3DDatabase* db = tessarin::Host().Database();
    if (elliptical && nc::LobeAsymmetry(pinion) != 1.0 && db) {
        // Asymmetric lobes: the first space goes where the wheel's first space meets the pinion.
        double h = db->NonCircularConjugateAngle(wheel, pinion, 0.0) + kPi;
        // An infinite negative angle would keep the next loop running forever.
        if (std::isfinite(h)) {
            while (h < 0) h += kTwoPi;
            const double n = nc::Order(pinion);
            const double c = nc::CurveScale(pinion);
            double length = 0.0;
            GLPoint prev(m_Engine.PitchRadius(0.0, n, c), 0.0);
            // Adds up chords of 0.001 rad to get the distance along the pitch curve from angle 0
            // to h.
            for (int i = 1; i * 0.001 <= h; ++i) {
                const double a = i * 0.001;
                const double r = m_Engine.PitchRadius(a, n, c);
                const GLPoint p(r * std::cos(a), r * std::sin(a));
                length += std::hypot(p.x - prev.x, p.y - prev.y);
                prev = p;
            }
            const double pitch = m * kPi;
            // Whole pitches are dropped because the spaces repeat, and the half pitch leaves a
            // tooth centre at the meeting point. With module 3 the pitch is 9.425, so a length of
            // 100 leaves 5.752 and gives a phase of 10.465.
            phase = std::fabs(std::fmod(length, pitch) + 0.5 * pitch);
        }
    }
    PrepareCut();
    m_Engine.CutTeeth(pinion, phase);
    auto& host = tessarin::Host();
    host.ShowProgress(0, -1);
    host.Redraw(false);
    if (!g_bMetric) {
        // Mirrors the division made before the cut and has to precede the conversion, so that the
        // position comes out as it went in.
        pinion->m_Position.x *= 25.4;
        pinion->m_Position.y *= 25.4;
        pinion->m_Position.z *= 25.4;
        ConvertObjectToInch(pinion, elliptical);
    }
    m_PointPair.RemoveOutlineKinks(pinion);
}

// The gear is passed by reference because the member must point to a new record once the project
// has been given the old one.
void CNonCirc::HandOver(C3DObject*& gear, bool wheel)
{
    auto& host = tessarin::Host();
    C3DDatabase* db = host.Database();
    if (!db || !gear) return;
    if (!ReadControls()) return;
    // Taken after the checks, so that a command which gives up leaves no undo step.
    host.SaveUndoSnapshot();
    C3DObject* g = gear;
    const int kind = nc::Kind(g);
    if (kind == 4) {
        g->m_Name = "Rack";
        host.ResetSimulation();
    } else if (kind == 3) {
        g->m_Name = "ElliptLog";
    } else if (kind == 2) {
        g->m_Name = "Roots";
    } else {
        g->m_Name = wheel && gf::Planetary(g) ? "Ellip-Ring" : "Elliptical";
    }
    // The project gets the gear at the origin. The old position is kept for the fresh pinion,
    // which still has to stand beside the wheel.
    const GLPoint position = g->m_Position;
    g->m_Position = GLPoint(0.0, 0.0, 0.0, 0.0);
    if (m_Thickness <= 0) {
        m_Thickness = g_bMetric ? 1.0 : 0.1;
        SetDlgItemText(1109, platform::FormatFixed(m_Thickness, 4).GetString());
    }
    gf::FaceWidth(g) = m_Thickness;
    // The module counts teeth per lobe and the project in total: order 2 with 20 teeth becomes 40.
    if (kind < 4) gf::Teeth(g) = nc::Order(g) * m_Teeth;
    m_MeshBuilder.BuildExtrusion(g, false);
    db->StartPlaceObject(g);

    // The fresh record goes on from the one handed over, toothed outline and all.
    auto* fresh = new C3DObject;
    static_cast<ObjectDecorationBlock&>(*fresh) = static_cast<const ObjectDecorationBlock&>(*g);
    static_cast<ObjectBlock1760&>(*fresh) = static_cast<const ObjectBlock1760&>(*g);
    if (wheel)
        static_cast<ObjectBlock5816&>(*fresh) = static_cast<const ObjectBlock5816&>(*g);
    else
        fresh->m_Position = position;
    fresh->m_BoundsMin = g->m_BoundsMin;
    fresh->m_BoundsMax = g->m_BoundsMax;
    fresh->m_Outline.Copy(g->m_Outline);
    gear = fresh;

    m_bCurveRefresh = false;
    Regenerate();
    host.ShowProjectTab();
    host.ShowPropertiesTab(false);
}

void CNonCirc::OnCreateWheel()
{
    HandOver(m_pWheel, true);
}

void CNonCirc::OnCreatePinion()
{
    if (m_Form == 3) return Say("Only Wheel used in Rack mode.");
    HandOver(m_pPinion, false);
}

// Draws the teeth from left to right with the pitch line at y = 0, then the right end and the left
// end. All of it is built in millimetres around the first gap and moved and scaled at the end.
void CNonCirc::BuildRack()
{
    C3DObject* w = m_pWheel;
    const double m = gf::Module(w);
    const double t = std::tan(gf::PressureAngle(w) * kPi / 180.0);
    const double p = kPi * m;
    const double quarter = kPi / 4;
    // These are multiples of the module, whereas the engine stores lengths in the same fields.
    gf::Addendum(w) = 1;
    gf::Dedendum(w) = 1.157;
    CArray<GLPoint>& out = w->m_Outline;
    out.RemoveAll();

    const GLPoint t1(-(t + quarter) * m, m);
    const GLPoint t2(-(quarter - 1.157 * t) * m, -1.157 * m);
    const GLPoint t3((t + quarter) * m, m);
    // The radius of the gap's rounded bottom is half the gap's width at the dedendum. At 20
    // degrees and module 3 it is 1.093 mm.
    const double rho = std::fabs(quarter - 1.157 * t) * m;
    const double bottom = -1.157 * m;
    // A period runs from the middle of one gap to the middle of the next: quarter arc, flank up,
    // tip, flank down, quarter arc. Successive periods therefore join without extra points.
    for (int k = 0; k < gf::Teeth(w); ++k) {
        const double ox = k * p;
        // NOLINTNEXTLINE(clang-analyzer-security.FloatLoopCounter)
        for (double u = -kPi / 2; u < 0; u += 0.01)
            out.Add(GLPoint(ox + rho * std::cos(u), bottom + rho * std::sin(u)));
        out.Add(GLPoint(t3.x + ox, t3.y));
        out.Add(GLPoint(t1.x + p + ox, t1.y));
        out.Add(GLPoint(t2.x + p + ox, t2.y));
        // NOLINTNEXTLINE(clang-analyzer-security.FloatLoopCounter)
        for (double u = kPi; u < 4.7123889807; u += 0.01)
            out.Add(GLPoint(ox + p + rho * std::cos(u), bottom + rho * std::sin(u)));
    }
    // With no teeth there is no first or last point to build the ends from.
    if (out.GetSize() == 0) return;
    const GLPoint f = out[0];
    const GLPoint last = out[out.GetSize() - 1];
    const double c = last.x;
    const double d = last.y;
    const double rim = tessarin::CurrentDecorationSettings().rimRatio;
    // The bar's depth below the gaps grows with the tooth height: for module 3 and a rim ratio of
    // 50 it is 2 * 7.564 + 1.093 = 16.22 mm.
    const double back = (m + 1.157 * m + rho) * (rim / 50 + 1) + rho;
    const double q = back / 4;

    if (!m_RightTab) {
        out.Add(GLPoint(c, d - back));
    } else {
        // A round socket cut into the right end.
        const GLPoint z(c - 1.8 * q, d - 2 * q);
        // The circle starts at the inner end of a neck q long and 2q high. Its radius is 1.28q,
        // and sigma, about 51 degrees, leaves the neck open.
        const double g = std::hypot(c - q - z.x, d - q - z.y);
        const double sigma = std::atan2(d - q - z.y, c - q - z.x);
        out.Add(GLPoint(c, d - q));
        // NOLINTNEXTLINE(clang-analyzer-security.FloatLoopCounter)
        for (double u = sigma; u < kTwoPi - sigma; u += 0.01)
            out.Add(GLPoint(z.x + g * std::cos(u), z.y + g * std::sin(u)));
        out.Add(GLPoint(c, d - 3 * q));
        out.Add(GLPoint(c, d - 4 * q));
    }
    if (!m_LeftTab) {
        out.Add(GLPoint(f.x, f.y - back));
    } else {
        // A knob of the same radius standing out of the left end.
        const GLPoint z(f.x - 1.8 * q, f.y - 2 * q);
        const double g = std::hypot(f.x - q - z.x, f.y - 3 * q - z.y);
        const double sigma = std::fabs(std::atan2(f.y - 3 * q - z.y, f.x - q - z.x));
        // The left end is drawn upwards, so the angle falls from here on. Neck and circle have the
        // socket's measures, which lets racks of equal module and rim interlock.
        out.Add(GLPoint(f.x, f.y - 4 * q));
        out.Add(GLPoint(f.x, f.y - 3 * q));
        // NOLINTNEXTLINE(clang-analyzer-security.FloatLoopCounter)
        for (double u = kTwoPi - sigma; u > sigma; u -= 0.01)
            out.Add(GLPoint(z.x + g * std::cos(u), z.y + g * std::sin(u)));
        out.Add(GLPoint(f.x, f.y - q));
    }

    // Half the rack's length, 94.25 mm for 20 teeth of module 3. Subtracting it below centres the
    // rack on x = 0.
    const double half = std::hypot(c - f.x, d - f.y) / 2;
    gf::TipRadius(w) = half;
    const double unit = g_bMetric ? 1.0 : 25.4;
    for (int i = 0; i < out.GetSize(); ++i) {
        out[i].x = (out[i].x - half) / unit;
        out[i].y /= unit;
    }
}
