// Regeneration of the non-circular gear module: the controls into both working
// records, the engine's curves for the chosen form, decorations, the preview
// box, and the per-frame preview with the rack-cutter inset.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "main/gears/DecorateFields.h"
#include "main/gears/DecorateServices.h"
#include "main/gears/NonCirc.h"
#include "main/gears/NonCircFields.h"
#include "main/gears/RackCutterInset.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/ModuleHost.h"
#include "main/mechanism/Simulation.h"
#include "main/view/CrashFilter.h"

namespace gf = tessarin::gearfields;
namespace nc = tessarin::noncirc;
namespace df = tessarin::decofields;

namespace {

constexpr double kPi = 3.1415926538;

// Multiplies the record's lengths in place and leaves out angles, counts and factors, which have
// no unit. CurveScale is a length for the ellipse but a growth rate for the logarithmic spiral, so
// it is scaled in the elliptical form alone.
void Scale(C3DObject* o, double f, bool elliptical)
{
    o->m_Position.x *= f;
    o->m_Position.y *= f;
    o->m_Position.z *= f;
    gf::Addendum(o) *= f;
    gf::Dedendum(o) *= f;
    gf::PitchRadius(o) *= f;
    gf::RootRadius(o) *= f;
    gf::TipRadius(o) *= f;
    nc::MinRadius(o) *= f;
    nc::CentreDistance(o) *= f;
    nc::MaxPitchRadius(o) *= f;
    nc::MinPitchRadius(o) *= f;
    if (elliptical) nc::CurveScale(o) *= f;
}

}  // namespace

// Turns a record from inches to millimetres, 2 becoming 50.8, and passes over a null record.
// ConvertObjectToInch must later get the same elliptical flag, or CurveScale comes back off by a
// factor of 25.4.
void ConvertObjectToMetric(C3DObject* obj, bool elliptical)
{
    if (obj) Scale(obj, 25.4, elliptical);
}

void ConvertObjectToInch(C3DObject* obj, bool elliptical)
{
    if (obj) Scale(obj, 1.0 / 25.4, elliptical);
}

// Takes the box of m_Outline in the object's own coordinates, without position or angle. An empty
// outline leaves the start values, a minimum of 999 above a maximum of -999.
void ComputeOutlineExtents(C3DObject* obj)
{
    GLPoint mn(999.0, 999.0, 999.0, 0.0);
    GLPoint mx(-999.0, -999.0, -999.0, 0.0);
    const CArray<GLPoint>& out = obj->m_Outline;
    for (int i = 0; i < out.GetSize(); ++i) {
        mn.x = std::min(mn.x, out[i].x);
        mn.y = std::min(mn.y, out[i].y);
        mn.z = std::min(mn.z, out[i].z);
        mx.x = std::max(mx.x, out[i].x);
        mx.y = std::max(mx.y, out[i].y);
        mx.z = std::max(mx.z, out[i].z);
    }
    obj->m_BoundsMin = mn;
    obj->m_BoundsMax = mx;
}

// Gives the host one box round both outlines, the wheel taken at the origin and the pinion moved
// by its position. A pinion outline from -20 to 20 in x, placed at 60, counts as 40 to 80. Angles
// are not applied.
void CNonCirc::UpdateModuleBox()
{
    double x0 = 999, y0 = 999, x1 = -999, y1 = -999;
    auto grow = [&](const C3DObject* o, const GLPoint& at) {
        for (int i = 0; i < o->m_Outline.GetSize(); ++i) {
            const GLPoint& p = o->m_Outline[i];
            x0 = std::min(x0, p.x + at.x);
            y0 = std::min(y0, p.y + at.y);
            x1 = std::max(x1, p.x + at.x);
            y1 = std::max(y1, p.y + at.y);
        }
    };
    grow(m_pWheel, GLPoint());
    grow(m_pPinion, m_pPinion->m_Position);
    tessarin::Host().SetModuleBox(GLPoint(x0, y0, 0.0, 0.0), GLPoint(x1, y1, 0.0, 0.0));
}

// Reads the controls, brings both records to millimetres, writes the dialog values into them, lets
// the engine set up the chosen form, then returns to inches where needed and decorates. The forms
// are 0 elliptical, 1 logarithmic spiral, 2 Roots and 3 rack.
void CNonCirc::Regenerate()
{
    if (!m_pWheel || !m_pPinion) return;
    // Refused input has to leave before the conversion below, otherwise the records would stay
    // scaled by 25.4.
    if (!ReadControls()) return;
    auto& host = tessarin::Host();
    C3DDatabase* db = host.Database();
    C3DObject* wheel = m_pWheel;
    C3DObject* pinion = m_pPinion;
    if (m_Form < 0) m_Form = 1;
    const bool elliptical = m_Form == 0;
    if (!g_bMetric) {
        ConvertObjectToMetric(wheel, elliptical);
        ConvertObjectToMetric(pinion, elliptical);
    }
    SaveSettings();

    // The asymmetry is stored as this coefficient plus 1, so a floor of 0 keeps it at 1 or more.
    if (m_ModCoeff < 0) m_ModCoeff = 0;
    for (C3DObject* g : {wheel, pinion}) {
        const bool isWheel = g == wheel;
        // The pair shares one shift with opposite signs: 0.3 on the wheel puts -0.3 on the pinion.
        gf::Shift(g) = isWheel ? m_Shift : -m_Shift;
        gf::HeightFactor(g) = m_Stub;
        gf::ToothWidthFactor(g) = m_Width;
        gf::PressureAngle(g) = m_PressureAngle;
        gf::Module(g) = m_Module;
        gf::DiametralPitch(g) = 25.4 / m_Module;
        nc::Eccentricity(g) = m_Eccentricity;
        gf::Teeth(g) = m_Teeth;
        nc::LobeAsymmetry(g) = m_ModCoeff + 1;
        nc::WheelOrder(g) = m_WheelOrder;
        nc::PinionOrder(g) = m_PinionOrder;
        nc::Order(g) = isWheel ? m_WheelOrder : m_PinionOrder;
        gf::Metric(g) = g_bMetric;
        g->m_Type = 12;
        g->m_SubType = 0;
        g->m_Angle = 0;
    }
    gf::Planetary(wheel) = IsDlgButtonChecked(1072) ? 1 : 0;
    gf::Planetary(pinion) = 0;
    if (gf::Planetary(wheel)) wheel->m_Contours.GetPolyline(0)->RemoveAll();
    wheel->m_Name = "EllipticalW";
    pinion->m_Name = "EllipticalP";

    // The pinion's teeth follow from the ratio of the orders, truncated. With orders 2 and 1, 40
    // wheel teeth give 20, which is even and brings the message, while 42 give 21 and pass. The
    // message does not stop the regeneration.
    const int match = static_cast<int>(m_Teeth * m_PinionOrder / m_WheelOrder);
    if (match % 2 == 0 && m_Form == 0 && !gf::Planetary(wheel)) {
        ShowViewMessage(" Warning: Pinion Gear Toothing will not Match to Wheel! ", 143);
        ShowViewMessage(
            " Suggest you add or subtract teeth if you wish to use pinion in other "
            "places.",
            143);
    }

    if (m_Form == 0) {
        m_Engine.SetupElliptical(wheel);
        nc::MaxPitchRadius(wheel) = std::max(m_Engine.m_WheelRadius0, m_Engine.m_WheelRadiusLobe);
        nc::MinPitchRadius(wheel) = std::min(m_Engine.m_WheelRadius0, m_Engine.m_WheelRadiusLobe);
        nc::MaxPitchRadius(pinion) = std::max(m_Engine.m_PinionExtreme1, m_Engine.m_PinionExtreme2);
        nc::MinPitchRadius(pinion) = std::min(m_Engine.m_PinionExtreme1, m_Engine.m_PinionExtreme2);
        // When the flag is false the outlines stay as they are for this one pass; the end of the
        // method sets it again.
        if (m_bCurveRefresh) {
            m_Engine.ApplyWheelCurve(wheel);
            m_Engine.ApplyPinionCurve(pinion);
        }
        // The kind goes in before DriveSlave because the motion rules read it. Its numbers differ
        // from m_Form: forms 0, 1, 2 and 3 become kinds 1, 3, 2 and 4.
        nc::Kind(wheel) = 1;
        nc::Kind(pinion) = 1;
        if (db) db->DriveSlave(wheel, pinion);
    } else if (m_Form == 1) {
        gf::Planetary(wheel) = 0;
        wheel->m_Name = "ElliptLogW";
        pinion->m_Name = "EllipLogP";
        nc::CurveScale(wheel) = m_SpiralPitch;
        nc::CurveScale(pinion) = m_SpiralPitch;
        m_Engine.SetupLogSpiral(wheel);
        if (m_bCurveRefresh) {
            m_Engine.ApplyWheelCurve(wheel);
            m_Engine.ApplyPinionCurve(pinion);
        }
        for (C3DObject* g : {wheel, pinion}) {
            nc::Kind(g) = 3;
            g->m_Angle = 0;
            // Replaces the orders written from the dialog above, since in this form both gears
            // have one lobe.
            nc::Order(g) = 1.0;
            nc::WheelOrder(g) = 1;
            nc::PinionOrder(g) = 1;
        }
        if (db) db->DriveSlave(wheel, pinion);
    } else if (m_Form == 2) {
        gf::Planetary(wheel) = 0;
        m_Engine.SetupRoots(wheel);
        if (m_bCurveRefresh) {
            m_Engine.ApplyWheelCurve(wheel);
            m_Engine.ApplyPinionCurve(pinion);
        }
        nc::Kind(wheel) = 2;
        nc::Kind(pinion) = 2;
        // Both rotors get the same radius: a centre distance of 80 gives 40 for each.
        gf::PitchRadius(wheel) = m_Engine.m_CentreDistance / 2;
        gf::PitchRadius(pinion) = m_Engine.m_CentreDistance / 2;
        pinion->m_Position = GLPoint(m_Engine.m_CentreDistance, 0.0, 0.0, 0.0);
        if (db) db->DriveSlave(wheel, pinion);
    }
    m_pInfo2 = pinion;

    const tessarin::DecorationSettings deco = tessarin::CurrentDecorationSettings();
    for (C3DObject* g : {wheel, pinion}) {
        tessarin::SetObjectDecoration(*g, deco);
        if (!deco.spokeEnable || m_Form == 2 || m_Form == 3) df::SpokeCount(*g) = 0;
    }

    // The rack has no partner, so the pinion's points are emptied while its record stays, and
    // m_pInfo2 becomes null so that the wheel alone goes to the info display.
    if (m_Form == 3) {
        nc::Order(wheel) = 1.0;
        gf::FaceWidth(wheel) = m_Thickness;
        m_pInfo2 = nullptr;
        gf::Teeth(wheel) = m_Teeth;
        wheel->m_Outline2.RemoveAll();
        pinion->m_Outline2.RemoveAll();
        df::ShaftDiameter(*wheel) = 0;
        df::ShaftDiameter(*pinion) = 0;
        gf::Planetary(wheel) = 0;
        pinion->m_Outline.RemoveAll();
        for (int i = 0; i < pinion->m_Contours.GetSize(); ++i)
            pinion->m_Contours.GetPolyline(i)->RemoveAll();
        nc::Kind(wheel) = 4;
        gf::PitchRadius(wheel) = m_Engine.m_CentreDistance / 2;
        BuildRack();
        wheel->m_Type = 17;
    } else {
        // The cutter takes its shape from the engine's current object, so this has to follow the
        // set-up; DrawCutterInset shows the result.
        m_Engine.BuildRackCutter(1.0);
    }

    // The engine is finished with the records here, so they return to inches before decoration,
    // box and extents are worked out.
    if (!g_bMetric) {
        ConvertObjectToInch(wheel, elliptical);
        ConvertObjectToInch(pinion, elliptical);
    }
    m_Decorate.DecorateObject(wheel);
    m_Decorate.DecorateObject(pinion);
    UpdateModuleBox();
    ComputeOutlineExtents(wheel);
    ComputeOutlineExtents(pinion);
    host.SetInfoObjects(wheel, m_pInfo2);
    host.Redraw(false);
    m_bCurveRefresh = true;
}

void CNonCirc::OnDecorationRefresh()
{
    const tessarin::DecorationSettings deco = tessarin::CurrentDecorationSettings();
    tessarin::SetObjectDecoration(*m_pWheel, deco);
    tessarin::SetObjectDecoration(*m_pPinion, deco);
    // A planetary wheel's outline is taken again from contour 0, so that decorating starts from
    // the stored curve.
    if (gf::Planetary(m_pWheel)) m_pWheel->m_Outline.Copy(*m_pWheel->m_Contours.GetPolyline(0));
    if (m_Form == 3) {
        // The settings applied above may have switched shaft and spokes on again, and a rack has
        // neither, so this must come after them.
        for (C3DObject* g : {m_pWheel, m_pPinion}) {
            df::ShaftDiameter(*g) = 0;
            df::SetSpokeEnable(*g, false);
        }
        BuildRack();
    }
    m_Decorate.DecorateObject(m_pWheel);
    m_Decorate.DecorateObject(m_pPinion);
    tessarin::Host().Redraw(true);
}

// The half width is one rack pitch, module times pi, so the inset spans two pitches. The shift is
// a factor of the module: 0.5 at module 3 lowers the tooth by 1.5 mm.
void CNonCirc::DrawCutterInset()
{
    tessarin::DrawRackCutterInset(m_Engine.m_CutterTooth, m_Module * kPi, m_Shift * m_Module);
}

void CNonCirc::DrawPreview()
{
    g_TraceCode = 917;
    if (!m_pWheel || !m_pPinion) return;
    auto& host = tessarin::Host();
    if (host.SimulationRunning()) {
        // The simulation moves the wheel alone; DriveSlave then derives the pinion's place from
        // it, so the two stay in mesh.
        m_pWheel->m_Angle += g_SimReverse ? -g_SimStep : g_SimStep;
        if (C3DDatabase* db = host.Database()) db->DriveSlave(m_pWheel, m_pPinion);
    }
    DrawCutterInset();
    g_TraceCode = 918;
    glLineWidth(2.0f);
    // One matrix apiece: the wheel's turn must not carry the pinion round.
    for (C3DObject* o : {m_pWheel, m_pPinion}) {
        glPushMatrix();
        o->DrawOutline();
        glPopMatrix();
    }
    glLineWidth(1.0f);
    g_TraceCode = 919;
}
