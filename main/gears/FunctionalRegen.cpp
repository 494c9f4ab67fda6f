// The functional module's regeneration: knots to the wheel's pitch curve, the
// centre distance, the rolled pinion curve, the outlines, teeth and hand-over.
#include <algorithm>
#include <cmath>

#include "main/gears/DecorateFields.h"
#include "main/gears/DecorateServices.h"
#include "main/gears/Functional.h"
#include "main/gears/FunctionalFields.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/ModuleHost.h"
#include "platform/core/Numbers.h"

namespace gf = tessarin::gearfields;
namespace fn = tessarin::functional;
namespace df = tessarin::decofields;

namespace {

constexpr double kPi = 3.1415926538;
constexpr double kTwoPi = 6.2831853076;

// The contours themselves stay in the list; just their points go.
void EmptyOutlines(C3DObject* g)
{
    g->m_Outline.RemoveAll();
    g->m_Outline2.RemoveAll();
    for (int i = 0; i < g->m_Contours.GetSize(); ++i) g->m_Contours.GetPolyline(i)->RemoveAll();
}

}  // namespace

// Solves ratio = k * r / (C - r) for r. With a centre distance of 30 and order 2, ratio 1 gives
// radius 10 and ratio 2 gives 15; RatioFromRadius turns them back.
double CFunctional::RadiusFromRatio(double ratio) const
{
    return m_C * ratio / (ratio + m_PinionOrder);
}

// The radius must stay below m_C, where the divisor reaches zero. ClampRadius provides that limit.
double CFunctional::RatioFromRadius(double radius) const
{
    return m_PinionOrder * radius / (m_C - radius);
}

// For a centre distance of 30 the result lies from 0.3 to 29.7. m_C must not be negative, since
// std::clamp needs its lower bound at or below the upper one.
double CFunctional::ClampRadius(double radius) const
{
    // At or beyond the pinion's centre the ratio turns infinite or negative.
    return std::clamp(radius, 0.01 * m_C, 0.99 * m_C);
}

void CFunctional::ApplyToothMods()
{
    ReadControls();
    for (C3DObject* g : {m_pWheel, m_pPinion}) {
        gf::Shift(g) = m_Shift;
        gf::HeightFactor(g) = m_Stub;
        gf::ToothWidthFactor(g) = m_Width;
    }
}

// Redraws the wheel's outline alone: the largest and smallest radius, the centre distance and the
// pinion keep their values until Regenerate runs. The step must be positive or the loop does not
// end; 0.01 gives 629 points.
void CFunctional::RefillWheelOutline(double step)
{
    const CPitchCurve& curve = m_pWheel->m_PitchCurve;
    m_pWheel->m_Outline.RemoveAll();
    // NOLINTNEXTLINE(clang-analyzer-security.FloatLoopCounter)
    for (double t = 0.0; t < kTwoPi; t += step) {
        const double r = curve.RadiusAt(t, true);
        m_pWheel->m_Outline.Add(GLPoint(r * std::cos(t), r * std::sin(t), 0.0, 0.0));
    }
}

// Runs in a fixed order, since each stage feeds on the one before: gear data and nominal centre
// distance, knot radii, wheel curve, solved centre distance, wheel outline, pinion curve, then
// resampling, bounds and live values.
void CFunctional::Regenerate()
{
    ReadControls();
    // Just four settings are compared here. A change to the knots, the ratios or the pressure
    // angle goes unnoticed unless m_bForce is set first.
    if (!m_bForce && m_Module == m_LastModule && m_Teeth == m_LastTeeth && m_DP == m_LastDP &&
        m_RollOver == m_LastRollOver)
        return;
    // The settings are noted and the force flag cleared before the work starts, so a run that
    // stops early for lack of knots also counts as done.
    m_LastModule = m_Module;
    m_LastTeeth = m_Teeth;
    m_LastDP = m_DP;
    m_LastRollOver = m_RollOver;
    m_bForce = false;
    ++m_Regenerations;

    auto& host = tessarin::Host();
    C3DDatabase* db = host.Database();
    C3DObject* wheel = m_pWheel;
    C3DObject* pinion = m_pPinion;
    SaveSettings();
    // The curves are laid out for a wheel at angle zero, with its own angle 0 facing the pinion's
    // π, so the pair goes back there first.
    wheel->m_Angle = 0;
    if (db) db->DriveSlave(wheel, pinion);
    host.Redraw(false);

    for (C3DObject* g : {wheel, pinion}) {
        g->m_PitchCurve.m_Periodic = m_RollOver ? 1.0 : 0.0;
        EmptyOutlines(g);
        g->m_Type = 31;
    }
    wheel->m_Name = "FuncWheel";
    pinion->m_Name = "FucnPin";
    // A crossed range is opened upward: a minimum of 1.5 with a maximum of 1 makes the maximum 3,
    // and the controls are refilled to show it.
    if (m_RatioMin > m_RatioMax) {
        m_RatioMax = 2.0 * m_RatioMin;
        FillControls();
    }
    const int k = m_PinionOrder;
    for (C3DObject* g : {wheel, pinion}) {
        gf::Module(g) = m_Module;
        gf::DiametralPitch(g) = m_DP;
        gf::PressureAngle(g) = m_PressureAngle;
    }
    gf::Teeth(wheel) = m_Teeth;
    fn::Order(wheel) = 1.0;
    fn::PinionFlag(wheel) = 0;
    // The pinion turns once while the wheel turns k times, so it needs k times the teeth: 20 on
    // the wheel and order 2 make 40.
    gf::Teeth(pinion) = k * m_Teeth;
    fn::Order(pinion) = k;
    fn::PinionFlag(pinion) = 1;
    ApplyToothMods();

    m_GearPair.m_bSwap = false;
    m_GearPair.m_bRackShift = false;
    m_GearPair.GenerateGear(wheel, pinion);
    m_GearPair.GenerateGear(pinion, wheel);
    if (!g_bMetric) m_GearPair.ConvertToInches();
    // The gear pair leaves its circles in the outlines; this module draws its own.
    EmptyOutlines(wheel);
    EmptyOutlines(pinion);

    // The wheel becomes the target so that the preview's inset has a cutter before any tooth is
    // cut. Building the templates also writes the wheel's addendum.
    m_Toothing.m_pTarget = wheel;
    m_Toothing.BuildCutterTemplates();

    if (m_KnotList.Attached()) m_KnotList.ResetContent();
    m_KnotRadii.RemoveAll();
    const double R = gf::PitchRadius(wheel);
    // RadiusFromRatio reads m_C, so the nominal distance must be set before the knots are
    // converted, replacing what an earlier solution left there. With R = 10 and order 2 it is 30,
    // and a knot of ratio 1 gets radius 10.
    m_C = k * R + R;
    for (int i = 0; i < m_Knots.GetSize(); ++i) {
        const GLPoint& knot = m_Knots[i];
        if (m_KnotList.Attached()) {
            CString line;
            line.Format("%.0f,%.4f", knot.x, knot.y);
            m_KnotList.AddString(line.GetString());
        }
        m_KnotRadii.Add(GLPoint(knot.x, RadiusFromRatio(knot.y), knot.z, knot.w));
    }
    // One knot gives no curve. The outlines are already empty at this point, while the bounds and
    // the graph size keep their previous values.
    if (m_Knots.GetSize() < 2) {
        ShowViewMessage("Not enough data yet.", 0);
        ComputeLiveValues();
        return;
    }

    CPitchCurve& curve = wheel->m_PitchCurve;
    curve.Clear();
    curve.BuildFromDegrees(m_KnotRadii);
    // The curve is treated as closed for the trial solution whatever m_RollOver says; the result
    // then decides whether it stays so.
    curve.m_Periodic = 1.0;
    m_C = k * R + R;
    const double solved = SolveCentreDistance(k);
    // SolveCentreDistance reports failure as 0 or -1, and the negated comparison catches NaN as
    // well.
    if (!(solved > 0.0) || !std::isfinite(solved)) {
        // No distance closes the pinion: keep the nominal one and say so.
        ShowViewMessage("Warning, ratios not as demanded.", 0);
    } else if (std::fabs(solved - m_C) > 9.99999997e-7) {
        if (!m_RollOver) {
            curve.m_Periodic = 0.0;
        } else {
            m_C = solved;
            ShowViewMessage("Warning, ratios not as demanded.", 0);
        }
    }
    // The periodic flag may have changed after the curve was built, so an open curve is computed
    // again before its radii are sampled.
    if (curve.m_Periodic == 0.0) curve.Rebuild();

    m_MaxR = 0;
    m_MinR = 99999;
    // NOLINTNEXTLINE(clang-analyzer-security.FloatLoopCounter)
    for (double t = 0.0; t < kTwoPi; t += 0.01) {
        const double r = curve.RadiusAt(t, true);
        wheel->m_Outline.Add(GLPoint(r * std::cos(t), r * std::sin(t), 0.0, 0.0));
        m_MaxR = std::max(m_MaxR, r);
        m_MinR = std::min(m_MinR, r);
    }
    fn::MajorRadius(wheel) = m_MaxR;
    fn::MinorRadius(wheel) = m_MinR;

    const tessarin::DecorationSettings deco = tessarin::CurrentDecorationSettings();
    for (C3DObject* g : {wheel, pinion}) {
        tessarin::SetObjectDecoration(*g, deco);
        if (!deco.spokeEnable) df::SpokeCount(*g) = 0;
    }
    if (wheel->m_Outline.GetSize() == 0) {
        df::ShaftDiameter(*wheel) = 0;
        df::ShaftDiameter(*pinion) = 0;
        ShowViewMessage("No Wheel data defined.", 0);
        EmptyOutlines(wheel);
        EmptyOutlines(pinion);
    } else {
        BuildPinionCurve();
    }
    // Both outlines get the same number of points, whatever the order: 1000 for a wheel of 20
    // teeth.
    m_PointPair.ResampleClosedPolyline(wheel->m_Outline, m_Teeth * 50);
    m_PointPair.ResampleClosedPolyline(pinion->m_Outline, m_Teeth * 50);
    OnDecorationRefresh();
    if (db) db->DriveSlave(wheel, pinion);
    UpdateBounds();
    ComputeLiveValues();
    SaveSettings();
    host.Redraw(false);
}

// Looks for the distance at which one wheel turn moves the pinion by 2π / order, by summing r / (c
// - r) in steps of a thousandth of a turn. A constant radius of 10 and order 2 give about π at c =
// 30, which is the target. The nominal distance is tried first and comes back unchanged if it fits
// within 0.001.
double CFunctional::SolveCentreDistance(int order)
{
    const CPitchCurve& curve = m_pWheel->m_PitchCurve;
    const double target = kTwoPi / order;
    double low = 0.0, high = 5.0 * m_C, c = m_C;
    double s = 0.0;
    int rounds = 0;
    do {
        s = 0.0;
        // NOLINTNEXTLINE(clang-analyzer-security.FloatLoopCounter)
        for (double t = 0.0; t <= kTwoPi; t += 0.0062831853076) {
            const double r = curve.RadiusAt(t, true);
            s += r / (c - r) * 0.0062831853076;
        }
        if (std::fabs(s - target) < 0.001) return c;
        // A sum that is NaN moves neither bound, so the interval would stay open for good without
        // this limit.
        if (++rounds > 100) return -1.0;
        // A larger distance lowers the sum. Too large a sum therefore means that c is too small,
        // and so does a negative one, which arises when c lies inside the wheel's radii.
        if (s < 0.0 || s > target)
            low = c;
        else if (s < target)
            high = c;
        c = low + (high - low) / 2.0;
    } while (high - low >= 1e-4);
    return std::fabs(s - target) < 0.001 ? c : 0.0;
}

// Rolls the wheel through m_PinionOrder turns and sums the pinion's angle in e. The pinion's
// radius is what the wheel leaves of the centre distance, and its angle runs backwards from π
// because meshing gears turn opposite ways. Needs the final m_C and a wheel curve that stays
// inside it.
void CFunctional::BuildPinionCurve()
{
    C3DObject* wheel = m_pWheel;
    C3DObject* pinion = m_pPinion;
    const CPitchCurve& wc = wheel->m_PitchCurve;
    CPitchCurve& pc = pinion->m_PitchCurve;
    pinion->m_Position = GLPoint(m_C, 0.0, 0.0, 0.0);
    pinion->m_Outline.RemoveAll();
    const double r0 = wc.RadiusAt(0.0, true);
    fn::CurveSize(wheel) = m_C - r0;
    fn::CurveSize(pinion) = r0;
    pc.Clear();
    fn::PartialTurn(wheel) = 0;
    fn::PartialTurn(pinion) = 0;
    m_WorkPoints.RemoveAll();
    // Finer knots on the wheel give closer points on the pinion: with 5 samples, one is stored
    // after more than 0.01 radian. The -999 start lets the first step through.
    const double spacing = 0.05 / wc.m_Samples.GetSize();
    double e = 0.0, stored = -999.0;
    for (int pass = 0; pass < m_PinionOrder; ++pass) {
        // NOLINTNEXTLINE(clang-analyzer-security.FloatLoopCounter)
        for (double g = 0.0; g < kTwoPi; g += 0.005) {
            const double r = wc.RadiusAt(g, true);
            const double rho = m_C - r;
            e += r / rho * 0.005;
            // The pinion is full before the wheel has finished its turn. The rest of the wheel's
            // turn is noted, and ToothObject cuts no further than g: stopping at 5.5 notes 0.783.
            if (e - kTwoPi > 0.005) {
                fn::PartialTurn(wheel) = kTwoPi - g;
                break;
            }
            if (e - stored > spacing) {
                stored = e;
                double phi = kPi - e;
                // An e of 4 gives -0.858, which becomes 5.425 or 310.8 degrees.
                if (phi < 0.0) phi += kTwoPi;
                m_WorkPoints.Add(GLPoint(phi * 180.0 / kPi, rho, 0.0, 0.0));
            }
        }
    }
    if (kTwoPi - e > 0.005) fn::PartialTurn(pinion) = e;
    // The points were stored from 180 degrees down to 0 and then from 360 down, so they are put in
    // rising order before the curve is built.
    std::sort(m_WorkPoints.GetData(), m_WorkPoints.GetData() + m_WorkPoints.GetSize(),
              [](const GLPoint& a, const GLPoint& b) { return a.x < b.x; });
    pc.Clear();
    pc.BuildFromDegrees(m_WorkPoints);
    pc.m_Scale = 1.0;
    m_WorkPoints.RemoveAll();
    // NOLINTNEXTLINE(clang-analyzer-security.FloatLoopCounter)
    for (double l = 9.4247779614; l > kPi; l -= 0.01) {
        const double rho = pc.RadiusAt(l, true);
        pinion->m_Outline.Add(GLPoint(rho * std::cos(l), rho * std::sin(l), 0.0, 0.0));
    }
    tessarin::Host().Redraw(true);
}

void CFunctional::UpdateBounds()
{
    // The box starts inside out, so the first point sets both corners. If no point comes, lo.x
    // stays above hi.x and a box of 20 by 20 takes its place. The pinion's points are relative to
    // its centre and need its position added.
    GLPoint lo(999.0, 999.0, 0.0, 0.0), hi(-999.0, -999.0, 0.0, 0.0);
    auto widen = [&](const CArray<GLPoint>& pts, const GLPoint& at) {
        for (int i = 0; i < pts.GetSize(); ++i) {
            lo.x = std::min(lo.x, pts[i].x + at.x);
            lo.y = std::min(lo.y, pts[i].y + at.y);
            hi.x = std::max(hi.x, pts[i].x + at.x);
            hi.y = std::max(hi.y, pts[i].y + at.y);
        }
    };
    widen(m_pWheel->m_Outline, GLPoint());
    widen(m_pPinion->m_Outline, m_pPinion->m_Position);
    if (lo.x > hi.x) {
        lo = GLPoint(-10.0, -10.0, 0.0, 0.0);
        hi = GLPoint(10.0, 10.0, 0.0, 0.0);
    }
    m_BoundsMin = lo;
    m_BoundsMax = hi;
    tessarin::Host().SetModuleBox(lo, hi);
    // The graphs are squares as wide as the pair itself, so they follow the size of the gears.
    m_GraphSize = hi.x - lo.x;
}

void CFunctional::ComputeLiveValues()
{
    tessarin::FunctionalLiveValues& v = m_Live;
    v = {};
    v.m_pPinion = m_pPinion;
    const CPitchCurve& curve = m_pWheel->m_PitchCurve;
    if (curve.m_Samples.GetSize() < 2) return;
    const double k = m_PinionOrder, s = curve.m_Scale;
    const double alpha = m_PressureAngle * 0.01745329252111111;
    auto ratio = [&](double t) {
        const double r = curve.RadiusAt(t, false);
        return k * r / (m_C * s - r);
    };
    auto pressure = [&](double t, double& a, double& b) {
        const double phi = curve.TangentAngle(t);
        a = std::fabs(alpha + phi - 1.5707963269);
        b = std::fabs(phi - alpha - 1.5707963269);
    };
    double turn = std::fmod(m_pWheel->m_Angle, kTwoPi);
    if (turn < 0.0) turn += kTwoPi;
    const double contact = kTwoPi - turn;
    v.m_SpeedRatio = ratio(contact);
    pressure(contact, v.m_LeftPressure, v.m_RightPressure);
    v.m_MinSpeedRatio = 1e300;
    v.m_MaxSpeedRatio = -1e300;
    // NOLINTNEXTLINE(clang-analyzer-security.FloatLoopCounter)
    for (double t = 0.0; t < kTwoPi; t += 0.01) {
        const double q = ratio(t);
        v.m_MinSpeedRatio = std::min(v.m_MinSpeedRatio, q);
        v.m_MaxSpeedRatio = std::max(v.m_MaxSpeedRatio, q);
        double a = 0, b = 0;
        pressure(t, a, b);
        v.m_MaxLeftPressure = std::max(v.m_MaxLeftPressure, a);
        v.m_MaxRightPressure = std::max(v.m_MaxRightPressure, b);
    }
}

void CFunctional::ToothGear(C3DObject* gear)
{
    ApplyToothMods();
    EndEditModes();
    ReadControls();
    gf::HeightFactor(gear) = m_Stub;
    // ApplyToothMods has just given both gears the plain width. A planetary gear takes the
    // complement, so 0.48 becomes 0.52 and its teeth match the other gear's gaps.
    gf::ToothWidthFactor(gear) = gf::Planetary(gear) ? 1.0 - m_Width : m_Width;
    m_Toothing.m_CutStepFactor = 0.1;
    auto& host = tessarin::Host();
    m_Toothing.m_OnSpaceCut = [&host](int done, int count) {
        // Cutting runs in one long call, so progress and picture are brought up to date after each
        // space.
        host.ShowProgress(done, count);
        host.Redraw(false);
        host.RepaintNow();
    };
    m_Toothing.ToothObject(gear, 0.0);
    host.ShowProgress(0, 0);
    host.Redraw(true);
    if (gf::Planetary(gear)) m_Decorate.DecorateObject(gear);
    m_PointPair.BuildToothOutline(gear);
}

void CFunctional::OnToothWheel()
{
    ToothGear(m_pWheel);
}

void CFunctional::OnToothPinion()
{
    ToothGear(m_pPinion);
}

// The finished record goes to the database, and the reference parameter makes the module's own
// pointer move to a copy. The undo snapshot is taken before the record is changed.
void CFunctional::HandOver(C3DObject*& gear, bool wheel)
{
    auto& host = tessarin::Host();
    C3DDatabase* db = host.Database();
    if (!db || !gear) return;
    EndEditModes();
    host.SaveUndoSnapshot();
    C3DObject* g = gear;
    g->m_Name = wheel ? "FunctionW" : "FunctionP";
    // LoadFromObject further down reads the curve back from this record, so it has to be stored
    // first.
    g->m_PitchCurve.StoreToObject(*g);
    // The handed-over gear is placed from the origin, so the pinion's place in the preview is kept
    // aside for the copy.
    const GLPoint position = wheel ? GLPoint() : g->m_Position;
    g->m_Position = GLPoint(0.0, 0.0, 0.0, 0.0);
    ReadControls();
    if (m_Thickness <= 0) {
        m_Thickness = g_bMetric ? 1.0 : 0.1;
        SetDlgItemText(1109, platform::FormatFixed(m_Thickness, 4).GetString());
    }
    gf::FaceWidth(g) = m_Thickness;
    gf::PitchRadius(g) = m_C / 2.0;
    if (!wheel && m_NonType < 3) gf::Teeth(g) = fn::Order(g) * gf::Teeth(g);
    m_MeshBuilder.BuildExtrusion(g, false);
    fn::PinionFlag(g) = wheel ? 0 : 1;
    db->StartPlaceObject(g);

    // The fresh record goes on from the one handed over, outline, curve and all.
    auto* fresh = new C3DObject;
    static_cast<ObjectDecorationBlock&>(*fresh) = static_cast<const ObjectDecorationBlock&>(*g);
    static_cast<ObjectBlock5816&>(*fresh) = static_cast<const ObjectBlock5816&>(*g);
    static_cast<ObjectBlock1760&>(*fresh) = static_cast<const ObjectBlock1760&>(*g);
    if (!wheel) static_cast<ObjectBlock392&>(*fresh) = static_cast<const ObjectBlock392&>(*g);
    fresh->m_Outline.Copy(g->m_Outline);
    fresh->m_PitchCurve.LoadFromObject(*g);
    for (int i = 0; i < g->m_Contours.GetSize(); ++i)
        fresh->m_Contours.GetPolyline(i)->Copy(*g->m_Contours.GetPolyline(i));
    fresh->m_Outline2.Copy(g->m_Outline2);
    fresh->m_Name = g->m_Name;
    fresh->m_Type = 31;
    fresh->m_Position = position;
    fresh->m_BoundsMin = g->m_BoundsMin;
    fresh->m_BoundsMax = g->m_BoundsMax;
    gear = fresh;
    // The info display was given the old pointer and must be told of the new record.
    host.SetInfoObjects(m_pWheel, m_pPinion);
    ComputeLiveValues();

    Regenerate();
    host.ShowProjectTab();
    host.ShowPropertiesTab(false);
}

void CFunctional::OnCreateWheel()
{
    HandOver(m_pWheel, true);
}

void CFunctional::OnCreatePinion()
{
    HandOver(m_pPinion, false);
}
