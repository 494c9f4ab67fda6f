/*
 * Creates the clock parts that have no gear designer behind them and sends them to placement. They
 * start from a common plain part; the indicator and handle are sized from the shaft setting, while
 * the pendulum takes its hole, thickness and position from the escapement, which must be the
 * project's first part. The pendulum's rate is then written back to that wheel. Once a part has
 * gone to StartPartPlacement, its pointer is not used here again.
 */
#include "older/engine/ClockParts.h"

#include <cmath>

#include "older/engine/MechanismEngine.h"
#include "older/engine/Placement.h"
#include "older/engine/Services.h"
#include "older/engine/Simplify.h"
#include "platform/core/Prompt.h"

namespace {

constexpr double kTwoPi = 6.2831853076;
constexpr double kGravity = 9.81;

// The document's shaft setting, or its default for the unit without one.
double DocumentShaftDiameter(tessarina::Services& services)
{
    // The default stands only if the service leaves d unchanged.
    double d = services.IsMetric() ? 5.0 : 0.25;
    services.GetShaftDiameter(d);
    return d;
}

// What every part without a designer starts with.
GearSolid* NewPlainPart(int kind, tessarina::Services& services)
{
    auto* part = new GearSolid;
    part->m_kind = kind;
    part->m_helical = false;
    part->m_helixAngle = 0.0;
    GearProfileBlock& b = part->m_profile;
    b.m_metric = services.IsMetric();
    b.m_internal = false;
    b.m_teeth = 1;
    b.m_decorationCount = 0;
    b.m_addendum = 0.0;
    b.m_dedendum = 0.0;
    part->m_holeCount = 0;
    part->m_position = GLPoint(0, 0, 0, 0);
    g_Mechanism.m_keepProfile = false;
    return part;
}

// An arm part of the shaft setting: its eye a quarter of the shaft thick,
// its arm ten shafts long, named by the next part number.
GearSolid* NewArmPart(int kind, const char* nameFormat, tessarina::Services& services)
{
    GearSolid* part = NewPlainPart(kind, services);
    // Indicators and handles draw from the same counter, and a number stays used even if the build
    // fails later.
    part->m_name.Format(nameFormat, g_nextPartNumber++);
    const double d = DocumentShaftDiameter(services);
    part->m_shaftDiameter = d;
    // A shaft of 5 gives a thickness of 1.25 and an arm of 50.
    part->m_profile.m_thickness = 0.25 * d;
    part->m_profile.m_outsideRadius = 10.0 * d;
    return part;
}

}  // namespace

namespace tessarina {

// Adds ten points counter-clockwise, without repeating the first: four on each side of the eye's
// circle would be too many, so two pairs at the back frame the tail and two at the front frame the
// tip. An arm of 50 puts the tail at x = -10 and the tip at x = 50. Points are appended, so a
// caller that rebuilds must clear the outline first.
void BuildPointerOutline(CArray<GLPoint>& outline, double eyeRadius, double arm)
{
    constexpr double k135 = 2.35619449035, k155 = 2.7052603407722224;
    constexpr double k45 = 0.78539816345, k25 = 0.4363323130277778;
    const auto eye = [eyeRadius](double a) {
        return GLPoint(eyeRadius * std::cos(a), eyeRadius * std::sin(a), 0, 0);
    };
    outline.Add(eye(k135));
    outline.Add(eye(k155));
    outline.Add(GLPoint(-1, 0, 0) * static_cast<float>(0.2 * arm));
    outline.Add(eye(-k155));
    outline.Add(eye(-k135));
    outline.Add(eye(-k45));
    outline.Add(eye(-k25));
    outline.Add(GLPoint(1, 0, 0) * static_cast<float>(arm));
    outline.Add(eye(k25));
    outline.Add(eye(k45));
}

double PendulumRate(double length, bool metric, double teeth)
{
    // The formula needs metres; lengths come in millimetres or inches.
    const double metres = metric ? length / 1000.0 : length * 25.4 / 1000.0;
    const double period = kTwoPi * std::sqrt(metres / kGravity);
    // A wheel without teeth or a pendulum without length has no rate.
    if (!(teeth > 0.0) || !(period > 0.0) || !std::isfinite(period)) return 0.0;
    // The wheel moves one tooth per period, so this is turns per minute. A 994 mm pendulum has a
    // period of about 2 s, and with 30 teeth the rate is 60 / 30 / 2 = 1.
    return 60.0 / teeth / period;
}

}  // namespace tessarina

bool AddPendulumToProject(const std::function<bool(double& length)>& askLength)
{
    MechanismEngine& e = g_Mechanism;
    tessarina::Services& services = tessarina::GetServices();
    GearSolid* wheel = e.m_parts.IsEmpty() ? nullptr : e.m_parts[0];
    // A missing wheel yields kind 0, which the next test rejects together with ordinary gears.
    const int kind = wheel ? wheel->m_profile.m_escapementKind : 0;
    if (!wheel || (kind != 1 && kind != 2)) {
        AfxMessageBox("You must have an escapement on the project screen.!");
        return false;
    }
    // A grasshopper hangs its pendulum on its third pivot point; a record
    // without it comes from a damaged or older file.
    if (kind == 2 && wheel->m_pivots.GetSize() < 3) {
        AfxMessageBox("Escapement pivot points missing.");
        return false;
    }
    double length = 0.0;
    // An empty callback counts as a cancel; nothing has been allocated yet.
    if (!askLength || !askLength(length)) return false;
    // Written as a negated comparison so that NaN is rejected too.
    if (!(length > 0.0) || !std::isfinite(length)) {
        AfxMessageBox("Pendulum length must be greater than 0.");
        return false;
    }

    const GearProfileBlock& w = wheel->m_profile;
    const double hole = w.m_escapeGeometry[9];
    const double thickness = w.m_thickness;
    GearSolid* pendulum = NewPlainPart(10, services);
    pendulum->m_name = "Pendulum";
    pendulum->m_shaftDiameter = hole;
    pendulum->m_profile.m_thickness = thickness;
    pendulum->m_profile.m_outsideRadius = length;
    pendulum->m_profile.m_escapementCentre = length;
    pendulum->m_profile.m_escapeGeometry[9] = hole;
    if (kind == 1) {
        // A polar position around the wheel. AddEscapeWheelToProject sets this angle to pi for
        // kind 1, so a centre distance of 80 gives about (-80, 0).
        const double r = w.m_escapementCentre, a = w.m_escapeValues560[1];
        pendulum->m_position = GLPoint(r * std::cos(a), r * std::sin(a), 0, 0);
    } else {
        pendulum->m_position = wheel->m_pivots[2];
    }
    const double radius = hole / 2.0;
    // Counting in whole steps avoids summing up rounding errors; the circle has 629 points on the
    // plane half a thickness below zero.
    for (int i = 0; i * 0.01 < kTwoPi; ++i) {
        const double t = i * 0.01;
        pendulum->m_boreOutline.Add(
            GLPoint(radius * std::cos(t), radius * std::sin(t), -0.5 * thickness, 0));
    }
    pendulum->m_holeCount = 0;
    // Read before placement starts. Afterwards m_parts[0] is looked up again, so neither wheel nor
    // w is relied on past that call.
    const double teeth = w.m_teeth;

    StartPartPlacement(pendulum);
    UpdateMechanismExtents(e);
    e.m_hasPendulum = true;
    services.ReportProgress(0, 1);

    const double rate = tessarina::PendulumRate(length, tessarina::g_metric, teeth);
    // The rate is kept in the engine as well as in the wheel's record below.
    e.m_pendulumRate = rate;
    // The escapement steps read the rate from the wheel's own record.
    if (!e.m_parts.IsEmpty() && e.m_parts[0]) e.m_parts[0]->m_profile.m_reserved424[3] = rate;
    return true;
}

bool AddIndicatorToProject()
{
    tessarina::Services& services = tessarina::GetServices();
    GearSolid* indicator = NewArmPart(7, "Indicator -%d", services);
    // The eye's radius is 1.5 shaft diameters, so a shaft of 5 gives an eye of radius 7.5.
    tessarina::BuildPointerOutline(indicator->m_outline, 1.5 * indicator->m_shaftDiameter,
                                   indicator->m_profile.m_outsideRadius);
    if (!indicator->Build()) {
        // The part has not gone to placement yet, so it is still deleted here.
        delete indicator;
        services.SetStatusText("Indicator Creation Failed.", true);
        return false;
    }
    StartPartPlacement(indicator);
    UpdateMechanismExtents(g_Mechanism);
    services.ReportProgress(0, 1);
    return true;
}

bool AddHandleToProject()
{
    tessarina::Services& services = tessarina::GetServices();
    // Its arm and knob come from its own list at the first draw.
    StartPartPlacement(NewArmPart(8, "Handle -%d", services));
    UpdateMechanismExtents(g_Mechanism);
    services.ReportProgress(0, 1);
    return true;
}

bool RebuildPointerOutline(GearSolid& part, bool force)
{
    // An existing outline is kept unless force is set, which is needed after the shaft diameter or
    // arm length has changed.
    if (part.m_outline.IsEmpty() || force) {
        part.m_outline.RemoveAll();
        tessarina::BuildPointerOutline(part.m_outline, 1.5 * part.m_shaftDiameter,
                                       part.m_profile.m_outsideRadius);
    }
    // The stored display list shows the old shape, so it is released and its handle set to 0,
    // which stands for no list.
    if (part.m_lists[0] != 0) {
        tessarina::GetServices().DeleteDisplayList(part.m_lists[0]);
        part.m_lists[0] = 0;
    }
    return part.Build();
}
