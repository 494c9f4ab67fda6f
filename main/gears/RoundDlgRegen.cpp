// Regeneration of the circular gear module: the controls brought into line,
// the values handed to the two working records, the generator, decorations,
// placement of the pair and the per-frame preview.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "main/gears/DecorateServices.h"
#include "main/gears/GearPairFields.h"
#include "main/gears/PitchModuleEdit.h"
#include "main/gears/RoundDlg.h"
#include "main/geometry/VectorMath.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/ModuleHost.h"
#include "main/mechanism/Simulation.h"
#include "main/view/CrashFilter.h"
#include "platform/core/Exceptions.h"

using namespace tessarin::gearfields;

namespace {

constexpr double kPi = 3.1415926538;

double ToRadians(double degrees)
{
    return degrees * kPi / 180.0;
}

double ToDegrees(double radians)
{
    return radians * 180.0 / kPi;
}

void Say(const char* text)
{
    ShowViewMessage(CString(text), 0);
}

// A rotation by angle about axis, applied as the view applies its matrices:
// r[i] = sum over k of M[i + 4k] v[k].
GLPoint Rotate(const GLPoint& p, double angle, const GLPoint& axis)
{
    // The angle is in radians and the rotation passes through the origin, so turning a position is
    // only a turn about the wheel while the wheel stands at the origin, where Regenerate puts it.
    const matrix4 m = unitquaternion(static_cast<float>(angle), vector3(axis)).GetRotMatrix();
    const double v[4] = {p.x, p.y, p.z, p.w};
    double r[4];
    for (int i = 0; i < 4; ++i) {
        r[i] = 0.0;
        for (int k = 0; k < 4; ++k) r[i] += static_cast<double>(m.m[i + 4 * k]) * v[k];
    }
    return GLPoint(r[0], r[1], r[2], r[3]);
}

}  // namespace

namespace tessarin {

// The smaller gear's cone comes from tan(cone) = sin(shaft) / (cos(shaft) + ratio), with the ratio
// taken as larger over smaller. The other cone is the remainder, so the two add up to the shaft
// angle. For 90 degrees with 16 and 10 teeth the pinion gets atan(1 / 1.6), about 32.01, and the
// wheel about 57.99; equal counts give 45 each.
void BevelConeAngles(double shaftAngle, double wheelTeeth, double pinionTeeth, double& wheel,
                     double& pinion)
{
    const double sigma = ToRadians(shaftAngle);
    if (wheelTeeth >= pinionTeeth) {
        pinion =
            ToDegrees(std::atan(std::sin(sigma) / (std::cos(sigma) + wheelTeeth / pinionTeeth)));
        wheel = shaftAngle - pinion;
    } else {
        wheel =
            ToDegrees(std::atan(std::sin(sigma) / (std::cos(sigma) + pinionTeeth / wheelTeeth)));
        pinion = shaftAngle - wheel;
    }
}

}  // namespace tessarin

// Reads the controls, corrects them and writes them back. The write-back matters because
// ValidateAndApply reads the controls again and would otherwise pick up the uncorrected values.
void CRoundDlg::SyncControls()
{
    UpdateData(TRUE);
    // A module or DP of 0 or less would write an infinite value into the other
    // edit, which then reads back as no number at all; counts below 4 leave no
    // room for a tooth. Both are corrected as the stored values are, and said.
    if (m_WheelTeeth < 4 || m_PinionTeeth < 4) {
        m_WheelTeeth = std::max(m_WheelTeeth, 4.0);
        m_PinionTeeth = std::max(m_PinionTeeth, 4.0);
        Say("Fewer than 4 teeth cannot be cut: Teeth set to 4.");
    }
    // The unit system decides which pitch value leads: the module in metric, the DP in inches. The
    // other is derived through 25.4, so module 5 gives DP 5.08.
    if (g_bMetric) {
        // Written as a negated comparison so that a NaN is caught as well.
        if (!(m_Module > 0)) {
            m_Module = 1;
            Say("A Module of 0 or less cannot be cut: Module set to 1.");
        }
        m_DP = 25.4 / m_Module;
    } else {
        // The module typed as 0 leaves a DP of 25400 behind it.
        if (!(m_DP > 0) || !(m_Module > 0)) {
            m_DP = 25.4;
            Say("A DP or Module of 0 or less cannot be cut: DP set to 25.4.");
        }
        m_Module = 25.4 / m_DP;
    }
    UpdateData(FALSE);

    // Angles are kept as magnitudes, because the direction of the helix is carried by the two hand
    // boxes.
    m_WheelAngle = std::fabs(m_WheelAngle);
    m_PinionAngle = std::fabs(m_PinionAngle);
    const bool sameHands = IsDlgButtonChecked(1083) == IsDlgButtonChecked(1084);
    if (!sameHands) m_PinionAngle = m_WheelAngle;
    m_ShaftAngle = std::min(std::fabs(m_ShaftAngle), 90.0);
    // Runs after the cap at 90, so the sum for a helical pair is not limited by it. With opposite
    // hands the angles were made equal just above, and the shafts come out parallel at 0.
    if (m_GearType == 1)
        m_ShaftAngle = sameHands ? m_WheelAngle + m_PinionAngle : m_WheelAngle - m_PinionAngle;
    if (m_GearType == 4) {
        if (m_PinionTeeth > m_WheelTeeth) {
            m_PinionTeeth = m_WheelTeeth;
            Say("Warning: Bevel Pinion must have fewer teeth than Wheel. ");
            Say("Pinion tooth count changed.");
            UpdateData(FALSE);
        }
        // Needs the corrected tooth counts, so it follows the pinion check: a pair of 10 and 16 is
        // first brought to 10 and 10, then split evenly.
        tessarin::BevelConeAngles(m_ShaftAngle, m_WheelTeeth, m_PinionTeeth, m_WheelAngle,
                                  m_PinionAngle);
    }
    // Cuts to two decimals instead of rounding: cones of 57.995 and 32.005 become 57.99 and 32.00.
    m_WheelAngle = std::trunc(m_WheelAngle * 100.0) / 100.0;
    m_PinionAngle = std::trunc(m_PinionAngle * 100.0) / 100.0;
    UpdateData(FALSE);
}

// Settles the rules that depend on the check boxes, then copies the dialog's values into both
// working records, which must exist. Regenerate calls it after SyncControls; OnCalculator calls it
// directly after changing the module. The divisions below need a nonzero module in the edit.
void CRoundDlg::ValidateAndApply()
{
    UpdateData(TRUE);
    m_DP = 25.4 / m_Module;
    UpdateData(FALSE);

    const bool gleason = IsDlgButtonChecked(1091) != 0;
    m_GearPair.m_bGleason = gleason;
    Gleason(m_pWheel) = gleason ? 1 : 0;
    Gleason(m_pPinion) = gleason ? 1 : 0;

    bool sameHands = IsDlgButtonChecked(1083) == IsDlgButtonChecked(1084);
    if (m_GearType == 1 || m_GearType == 3) {
        if (m_WheelAngle != m_PinionAngle && m_NoResize) {
            m_PinionAngle = m_WheelAngle;
            Say("Helical angles changed to match. Uncheck NoResize for different angled helicals.");
            UpdateData(FALSE);
        }
        m_ShaftAngle = sameHands ? m_WheelAngle + m_PinionAngle : 0;
    }
    if (m_GearType == 4) {
        // The shaft angle is rebuilt from the two cones, so it follows their truncation: 57.99 and
        // 32.00 give 89.99.
        m_ShaftAngle = m_WheelAngle + m_PinionAngle;
        if (m_ShaftAngle == 0) {
            m_ShaftAngle = 90;
            m_WheelAngle = 45;
            m_PinionAngle = 45;
            UpdateData(FALSE);
        }
        if (sameHands && m_BevelType != 0) {
            // Flips the wheel's box itself. The apply calls at the end read the boxes afresh, so
            // the new hand reaches the wheel's record.
            CheckDlgButton(1083, IsDlgButtonChecked(1084) ? 0 : 1);
            Say("Wheel Handedness toggled for meshing.");
        }
    }
    if (m_GearType != 0 && IsDlgButtonChecked(1072)) {
        CheckDlgButton(1072, 0);
        Say("Planet disabled for other than spur gears.");
    }
    if (m_ToothForm == 1 && IsDlgButtonChecked(1072)) {
        CheckDlgButton(1072, 0);
        Say("Planet disabled for Epi gears.");
    }
    const bool planetary = IsDlgButtonChecked(1072) != 0;
    // A planet has to be smaller than its ring: 16 teeth in a ring of 16 become 15. Equal counts
    // would leave no distance between the shafts, which Regenerate takes as the difference of the
    // pitch radii.
    if (planetary && m_PinionTeeth >= m_WheelTeeth) {
        m_PinionTeeth = m_WheelTeeth - 1;
        Say("Pinion tooth count reduced.");
        UpdateData(FALSE);
    }

    const double unit = g_bMetric ? 1.0 : 25.4;
    // One routine fills both records so that the shared values cannot differ between them. The
    // angle arrives in degrees and is stored in radians; for bevels it is the pitch-cone angle.
    // FaceWidth keeps the dialog's unit while FaceWidthMM is converted, so 0.5 inch is stored as
    // 12.7.
    auto apply = [&](C3DObject* g, double shift, double height, double width, double teeth,
                     bool rightHand, double angle, bool internal) {
        g->m_Type = 0;
        Shift(g) = shift;
        HeightFactor(g) = height;
        ToothWidthFactor(g) = width;
        Planetary(g) = internal ? 1 : 0;
        Module(g) = m_Module;
        DiametralPitch(g) = m_DP;
        FaceWidth(g) = m_FaceWidth;
        GearKind(g) = m_GearType;
        Teeth(g) = teeth;
        LeftHand(g) = rightHand ? 0 : 1;
        PressureAngle(g) = m_PressureAngle;
        ToothForm(g) = m_ToothForm;
        HelixAngle(g) = ToRadians(angle);
        BevelType(g) = m_BevelType;
        FaceWidthMM(g) = m_FaceWidth * unit;
        g->m_Material = 18;
        Metric(g) = g_bMetric;
    };
    // Only the wheel can be the internal gear of a planetary pair; the pinion is passed false in
    // every case.
    apply(m_pWheel, m_WheelShift, m_WheelHeight, m_WheelToothWidth, m_WheelTeeth,
          IsDlgButtonChecked(1083) != 0, m_WheelAngle, planetary);
    apply(m_pPinion, m_PinionShift, m_PinionHeight, m_PinionToothWidth, m_PinionTeeth,
          IsDlgButtonChecked(1084) != 0, m_PinionAngle, false);
}

// Runs the whole chain from controls to preview: correct the input, fill the records, generate
// each gear, decorate, place the pair, then measure the preview box. It does nothing until both
// records exist. Positions, angles and axes are set anew on each pass, so it can be repeated
// without adding up earlier turns.
void CRoundDlg::Regenerate()
{
    if (!m_pWheel || !m_pPinion) return;
    auto& host = tessarin::Host();
    // A text that is no number is refused before anything is read: the values,
    // the pair and the field mirroring the refused one stay as they were.
    int refused = 0;
    if (!tessarin::NumberEditsRead(*this, {}, refused)) {
        if (refused == 1076 || refused == 1080) {
            CString mirror;
            mirror.Format("%.15g", refused == 1076 ? m_Module : m_DP);
            // The guard keeps OnPitchEdit from answering this write by replacing the refused text.
            // The members still hold the last values that were read.
            m_bPitchGuard = true;
            SetDlgItemText(refused == 1076 ? 1080 : 1076, mirror.GetString());
            m_bPitchGuard = false;
        }
        return;
    }
    try {
        SyncControls();
        ValidateAndApply();
        // Passed on each run because AddToProject and KeepGearPair put new records in place of the
        // old ones.
        host.SetInfoObjects(m_pWheel, m_pPinion);

        C3DObject* wheel = m_pWheel;
        C3DObject* pinion = m_pPinion;
        const bool planetary = IsDlgButtonChecked(1072) != 0;
        m_GearPair.m_bRackShift = IsDlgButtonChecked(1211) != 0;
        m_GearPair.m_ShaftAngle = m_ShaftAngle;
        m_GearPair.m_bNoResize = m_NoResize == 1;
        // The fillet is a factor of the module with a ceiling of 0.5: a factor of 0.3 gives 0.3 at
        // module 1, but 0.5 instead of 1.5 at module 5.
        m_GearPair.m_FilletRadius = std::min(m_RackFillet * Module(wheel), 0.5);
        ShaftAngle(wheel) = m_ShaftAngle;
        m_GearPair.m_bSwap = false;
        if (GearKind(wheel) == 1 && HelixAngle(wheel) == 0)
            Say("Warning: Zero Degree Helical is requested ");

        m_GearPair.GenerateGear(wheel, pinion);
        // The swap flag is set separately for the generator and for the profile. With 16 and 10
        // teeth it is false for both steps of the wheel's pass and true for both steps of the
        // pinion's; with 10 and 16 it is false then true for the wheel, and false throughout for
        // the pinion.
        m_GearPair.m_bSwap = Teeth(wheel) < Teeth(pinion);
        m_GearPair.BuildToothProfile();
        // Both passes share m_GearPair, and RootGapWidth reads its m_PitchInvolute, so each gear
        // is measured within its own pass. The qualified name is needed because the member
        // function hides the field accessor.
        tessarin::gearfields::RootGapWidth(wheel) = RootGapWidth(wheel);
        m_GearPair.ReplicateTeeth();

        m_GearPair.m_bSwap = Teeth(wheel) >= Teeth(pinion);
        m_GearPair.GenerateGear(pinion, wheel);
        m_GearPair.m_bSwap = Teeth(pinion) < Teeth(wheel);
        m_GearPair.BuildToothProfile();
        tessarin::gearfields::RootGapWidth(pinion) = RootGapWidth(pinion);
        m_GearPair.ReplicateTeeth();

        // Comes after both passes and both gap widths, so neither gear is generated from converted
        // values.
        if (!g_bMetric) m_GearPair.ConvertToInches();

        wheel->m_Position = GLPoint(0.0, 0.0, 0.0, 0.0);
        tessarin::DecorationSettings deco = tessarin::CurrentDecorationSettings();
        // Keeps the shaft inside 98% of the wheel's root radius. With a root radius of 10, a shaft
        // of 24 is cut to 19.6, and the host is given the reduced figure too.
        if (deco.shaftDiameter / 2 > 0.98 * RootRadius(wheel)) {
            deco.shaftDiameter = 2 * 0.98 * RootRadius(wheel);
            host.SetFrameShaftDiameter(deco.shaftDiameter);
        }
        // Works on a copy, so the spoke settings forced on a planetary ring do not carry over to
        // the pinion.
        tessarin::DecorationSettings wheelDeco = deco;
        if (!wheelDeco.spokeEnable) wheelDeco.spokeCount = 0;
        if (Planetary(wheel)) {
            wheelDeco.spokeCount = 1;
            wheelDeco.spokeEnable = true;
        }
        tessarin::SetObjectDecoration(*wheel, wheelDeco);
        m_Decorate.DecorateObject(wheel);

        // Pitch radii of 40 and 25 put the shafts 65 apart, or 15 apart when the pinion runs
        // inside the ring.
        const double centres = planetary ? PitchRadius(wheel) - PitchRadius(pinion)
                                         : PitchRadius(wheel) + PitchRadius(pinion);
        pinion->m_Position = GLPoint(centres, 0.0, 0.0, 0.0);
        tessarin::DecorationSettings pinionDeco = deco;
        if (!pinionDeco.spokeEnable) pinionDeco.spokeCount = 0;
        tessarin::SetObjectDecoration(*pinion, pinionDeco);
        m_Decorate.DecorateObject(pinion);

        ShaftAngle(pinion) = m_ShaftAngle;
        // Clears what the simulation or an earlier mesh left behind. DriveSlave then sets the
        // pinion against a wheel at angle 0, which is why the pinion's position has to be settled
        // first.
        pinion->m_Phase = 0;
        pinion->m_AngleOffset = 0;
        wheel->m_Angle = 0;
        if (C3DDatabase* db = host.Database()) db->DriveSlave(wheel, pinion);

        m_PreviewMin = ExtentMin(wheel);
        m_PreviewMax = ExtentMax(wheel);
        if (!planetary) {
            // Adding the pitch diameter is enough, since the wheel's extent already includes its
            // tooth tips: 45 + 50 = 95, the same as a pinion centre at 65 plus a tip radius of 30.
            m_PreviewMax.x += 2 * PitchRadius(pinion);
            m_PreviewMax.y = std::max(m_PreviewMax.y, ExtentMax(pinion).y);
            m_PreviewMin.y = std::min(m_PreviewMin.y, ExtentMin(pinion).y);
        } else {
            // The planet lies within the ring, so the box only has to take in the wheel's tip
            // circle.
            const double r = TipRadius(wheel);
            m_PreviewMax.y = std::max(m_PreviewMax.y, r);
            m_PreviewMin.y = std::min(m_PreviewMin.y, -r);
            m_PreviewMin.x = std::min(m_PreviewMin.x, -r);
            m_PreviewMax.x = std::max(m_PreviewMax.x, r);
        }
        host.SetModuleBox(m_PreviewMin, m_PreviewMax);

        // Both axes start from the same direction each time, because the tilting below turns them
        // from where they stand and would otherwise add to the previous run.
        pinion->m_Axis = GLPoint(0.0, 0.0, -1.0, 0.0);
        wheel->m_Axis = GLPoint(0.0, 0.0, -1.0, 0.0);
        if (GearKind(pinion) == 1) TiltCrossedHelicals();
        if (GearKind(pinion) == 4) {
            m_MeshBuilder.BuildBevelProfile(wheel, 1.0);
            // Both profiles are built into m_Points1, so the wheel's has to be copied out before
            // the pinion's is built.
            m_WheelBevel.m_Outline.Copy(m_MeshBuilder.m_Points1);
            m_MeshBuilder.BuildBevelProfile(pinion, 1.0);
            m_PinionBevel.m_Outline.Copy(m_MeshBuilder.m_Points1);
            m_PinionBevel.m_Position = pinion->m_Position;
            PlaceBevelPair();
        }
    } catch (CException* e) {
        // A failed step leaves the pair as far as it got; the view and the
        // settings are brought up to date all the same.
        e->Delete();
    }
    RedrawView(false);
    SaveSettings();
}

// Shares the crossing angle between the gears, half each in opposite directions. Two gears of the
// same hand at 20 degrees turn 20 one way and 20 the other, leaving the axes 40 apart; equal
// angles of opposite hands give 0 and the axes stay parallel.
void CRoundDlg::TiltCrossedHelicals()
{
    C3DObject* wheel = m_pWheel;
    C3DObject* pinion = m_pPinion;
    const double c = LeftHand(wheel) == LeftHand(pinion)
                         ? (HelixAngle(pinion) + HelixAngle(wheel)) / 2
                         : (HelixAngle(pinion) - HelixAngle(wheel)) / 2;
    if (c == 0) return;
    // Turning about the line of centres leaves the distance between the gears as it is. The two
    // positions must differ, or there is no direction to normalize.
    GLPoint line = pinion->m_Position - wheel->m_Position;
    line.Normalize();
    pinion->m_Axis = Rotate(pinion->m_Axis, c, line);
    pinion->m_Axis.Normalize();
    wheel->m_Axis = Rotate(wheel->m_Axis, -c, line);
    wheel->m_Axis.Normalize();
}

// Brings the pitch cones to a common apex, then turns the pair as a whole for the preview. It
// relies on Regenerate having put the wheel at the origin, reset the axes and stored the pinion's
// shaft angle.
void CRoundDlg::PlaceBevelPair()
{
    C3DObject* wheel = m_pWheel;
    C3DObject* pinion = m_pPinion;
    const double A = ConeDistance(wheel);
    const double rw = PitchRadius(wheel);
    const double rp = PitchRadius(pinion);
    const double sigmaP = ToRadians(ShaftAngle(pinion));
    GLPoint u = pinion->m_Position - wheel->m_Position;
    u.Normalize();

    // A cone as long as its pitch radius (or rounding just below) puts the apex
    // on the pitch plane, not at a NaN.
    const float apexDistance = static_cast<float>(std::sqrt(std::max(0.0, A * A - rw * rw)));
    const GLPoint apex = wheel->m_Axis * apexDistance;
    // At 90 degrees the cosine term vanishes: with pitch radii 40 and 30 the pinion's centre sits
    // 40 out and 30 along the wheel's axis. That is level with an apex at 30, so its axis points
    // straight back, square to the wheel's.
    pinion->m_Position = wheel->m_Position + u * static_cast<float>(rw + rp * std::cos(sigmaP)) +
                         wheel->m_Axis * static_cast<float>(rp * std::sin(sigmaP));
    pinion->m_Axis = apex - pinion->m_Position;
    pinion->m_Axis.Normalize();

    const GLPoint yAxis(0.0, 1.0, 0.0, 0.0);
    // Both gears get the same half-angle turn, which leaves their relation to each other
    // unchanged. The wheel's position needs no turning because it is the centre of rotation.
    const double half = ToRadians(m_ShaftAngle) / 2;
    wheel->m_Axis = Rotate(wheel->m_Axis, half, yAxis);
    wheel->m_Axis.Normalize();
    pinion->m_Position = Rotate(pinion->m_Position, half, yAxis);
    pinion->m_Axis = Rotate(pinion->m_Axis, half, yAxis);
    pinion->m_Axis.Normalize();

    tessarin::SetObjectDecoration(m_PinionBevel, tessarin::ObjectDecoration(*pinion));
    tessarin::SetObjectDecoration(m_WheelBevel, tessarin::ObjectDecoration(*wheel));
    m_Decorate.DecorateObject(&m_PinionBevel);
    m_Decorate.DecorateObject(&m_WheelBevel);
}

// Gives the chord across the gap between two teeth near the root. It uses
// m_GearPair.m_PitchInvolute, so it has to be called while the generator still holds this gear's
// values.
double CRoundDlg::RootGapWidth(C3DObject* gear)
{
    const double z = Teeth(gear);
    const double rf = RootRadius(gear);
    double width;
    if (ToothForm(gear) == 1) {
        // Cycloidal teeth take about half the root pitch, whatever the tooth width factor: 16
        // teeth on a root radius of 33.75 give about 6.58.
        width = rf * std::sin(kPi / z);
    } else {
        const double w = ToothWidthFactor(gear);
        const double rb = BaseRadius(gear);
        // The angle of the space at the pitch circle, narrowed below by the involute's spread down
        // to the root. An involute starts at the base circle, so a smaller root is measured there
        // with e at 0. For 16 teeth, width factor 0.5, base radius 37.59 and m_PitchInvolute
        // 0.0149, the space is 0.1963 - 0.0298 = 0.1665 radians and the chord about 6.25.
        const double s = (1 - w) * 6.2831853076 / z;
        double e = 0.0;
        double rho = rb;
        if (rf > rb) {
            const double a = std::acos(rb / rf);
            e = std::tan(a) - a;
            rho = rf;
        }
        width = 2 * rho * std::sin((s - 2 * (m_GearPair.m_PitchInvolute - e)) / 2);
    }
    // A bevel's teeth shrink towards the apex, so the gap is scaled to the inner end of the face:
    // a face of 10 on a cone distance of 50 leaves 0.8 of it. A zero cone distance skips the
    // division.
    if (GearKind(gear) == 4 && ConeDistance(gear) != 0)
        width *= 1 - AxialFaceWidth(gear) / ConeDistance(gear);
    return width;
}

// Draws from the records as Regenerate left them and rebuilds nothing. While the simulation runs,
// the wheel is stepped first and the pinion is then driven from it.
void CRoundDlg::DrawPreview()
{
    g_TraceCode = 916;
    if (!m_pWheel || !m_pPinion) return;
    C3DObject* wheel = m_pWheel;
    C3DObject* pinion = m_pPinion;
    auto& host = tessarin::Host();
    C3DDatabase* db = host.Database();
    if (host.SimulationRunning()) {
        wheel->m_Angle += g_SimReverse ? -g_SimStep : g_SimStep;
        if (db) db->DriveSlave(wheel, pinion);
    }
    // Each outline multiplies its placement onto the matrix: one apiece, or the
    // pinion would be carried round by the wheel's turn.
    const auto outline = [](C3DObject& o) {
        glPushMatrix();
        o.DrawOutline();
        glPopMatrix();
    };
    if (GearKind(pinion) != 4) {
        outline(*wheel);
        outline(*pinion);
    } else {
        // Refreshed each frame because the simulation and PlaceBevelPair move the working records,
        // while the bevel objects are what gets drawn.
        auto copyState = [](const C3DObject* from, C3DObject& to) {
            static_cast<ObjectBlock5816&>(to) = static_cast<const ObjectBlock5816&>(*from);
            to.m_Position = from->m_Position;
            to.m_Axis = from->m_Axis;
        };
        copyState(wheel, m_WheelBevel);
        copyState(pinion, m_PinionBevel);
        outline(m_WheelBevel);
        outline(m_PinionBevel);
    }

    // Sets the single-tooth profiles clear above the pair: a box top of 45 and an addendum of 5
    // put them at 60. The pinion's is also shifted by its own position, so it stands over its
    // gear.
    const double lift = m_PreviewMax.y + 3 * Addendum(wheel);
    auto drawProfile = [lift](const CArray<GLPoint>& pts, const GLPoint& offset) {
        if (pts.GetSize() < 2) return;
        glBegin(GL_LINES);
        // GL_LINES takes separate point pairs, so each inner point is sent twice, and the last
        // point is not joined back to the first.
        for (int i = 0; i + 1 < pts.GetSize(); ++i) {
            glVertex3d(pts[i].x + offset.x, pts[i].y + offset.y + lift, pts[i].z + offset.z);
            glVertex3d(pts[i + 1].x + offset.x, pts[i + 1].y + offset.y + lift,
                       pts[i + 1].z + offset.z);
        }
        glEnd();
    };
    drawProfile(ToothProfile(wheel), GLPoint());
    drawProfile(ToothProfile(pinion), pinion->m_Position);
    host.SetModuleBox(m_PreviewMin, m_PreviewMax);
}
