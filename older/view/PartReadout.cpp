/*
 * Writes the part values over the 3D scene as numbered lines in two columns, through the services'
 * screen text. DrawPartReadout picks the part from the placement mode, a pending link or the tree
 * selection, and passes it to GeneralLines for the right column and InvoluteLines for the left.
 * The line number is handed along so that later text starts below what is already written. The
 * selected part in the engine is swapped during a link and put back before returning, while a
 * master speed of zero is replaced for good.
 */
#include "older/view/PartReadout.h"

#include <GL/gl.h>

#include <cmath>
#include <limits>

#include "older/app/TessarinaDoc.h"
#include "older/app/TreeCtrlDlg.h"
#include "older/engine/MechanismEngine.h"
#include "older/engine/Placement.h"
#include "older/engine/Services.h"
#include "older/engine/Simplify.h"
#include "older/engine/ToothSystem.h"

namespace {

constexpr double kPi = 3.1415926538;

double Degrees(double radians)
{
    return radians * 180.0 / kPi;
}

// Formats one value into a line; column 0 is the left one and 1 the right one.
class Lines {
public:
    void Left(int line, const char* format, double value) { Draw(line, 0, format, value); }
    void Right(int line, const char* format, double value) { Draw(line, 1, format, value); }
    void Text(int line, int column, const CString& text)
    {
        tessarina::GetServices().DrawScreenText(line, column, text);
    }

private:
    void Draw(int line, int column, const char* format, double value)
    {
        CString text;
        text.Format(format, value);
        Text(line, column, text);
    }
};

// Covers both an index outside the list and an empty slot, so a part may be dereferenced only
// after this holds.
bool Valid(int index)
{
    return index >= 0 && index < g_Mechanism.m_parts.GetSize() && g_Mechanism.m_parts[index];
}

double PlaneDistance(const GLPoint& a, const GLPoint& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

void ShaftAt(Lines& out, int line, const GearSolid& part)
{
    // A part whose shaft is gone has no place to show.
    const GearSolid* shaft = FindShaftByNumber(g_Mechanism, part.m_profile.m_shaftNumber);
    if (!shaft) return;
    CString text;
    text.Format("Shaft At: %.3f,%.3f,%.3f", shaft->m_position.x, shaft->m_position.y,
                shaft->m_position.z);
    out.Text(line, 1, text);
}

// The widest cutter that fits the tooth space (half of it).
double MillHalfWidth(const GearSolid& p)
{
    const GearProfileBlock& b = p.m_profile;
    // The angle of the tooth space at the pitch circle, in radians: a factor of 0.5 and a pitch of
    // 18 degrees leave 9 degrees, about 0.157.
    const double s = (1 - b.m_thicknessFactor) * b.m_angularPitch * kPi / 180.0;
    double d = b.m_baseDiameter, v = 0.0;
    // An involute does not reach inside its base circle. When the root circle is the larger one,
    // the width is taken there instead, and v is the involute function tan(a) - a at that radius.
    if (b.m_rootDiameter > b.m_baseDiameter) {
        d = b.m_rootDiameter;
        const double a = std::acos(b.m_baseDiameter / b.m_rootDiameter);
        v = std::tan(a) - a;
    }
    // Each flank widens the tooth inwards by the difference of the two involute values, so the
    // space loses it twice. Half the remaining angle gives the half chord: a diameter of 2 and an
    // angle of 0.1 give sin(0.05), about 0.05.
    double w = d / 2 * std::sin((s - 2 * (b.m_pitchInvolute - v)) / 2);
    if (p.m_helical) w *= std::cos(p.m_helixAngle * kPi / 180.0);
    // Replaces the value above, helix factor included: a quarter of the chord of one tooth pitch
    // on the root circle. With 12 teeth and a root diameter of 4 this is about 0.259. The bevel
    // ratio below still applies to it.
    if (b.m_cycloidal) w = std::sin(kPi / b.m_teeth) * b.m_rootDiameter * 0.25;
    if (b.m_bevel != 0) w *= b.m_bevelRatio;
    return w;
}

void InvoluteLines(Lines& out, const GearSolid& p)
{
    const GearProfileBlock& b = p.m_profile;
    out.Left(0, "Pitch Diam:   %.4f", b.m_pitchDiameter);
    out.Left(1, "Addendum  :   %.4f", b.m_addendum);
    out.Left(2, "Dedendum  :   %.4f", b.m_dedendum);
    int k = 3;
    if (b.m_family == 2) {
        // The chain table is in inches, so a pitch of 0.5 shows as 12.7 in metric mode.
        const double u = tessarina::g_metric ? 25.4 : 1.0;
        if (b.m_tableIndex >= 0 && b.m_tableIndex < tessarina::kChainRows) {
            const tessarina::ChainRow& row = tessarina::kChainTable[b.m_tableIndex];
            out.Left(3, "Pitch    :   %.4f", u * row.pitch);
            out.Left(4, "Roller Dia :   %.4f", u * row.rollerDiameter);
            out.Left(5, "Roller Width:   %.4f", u * row.rollerWidth);
            out.Left(6, "Sprocket Thickness:   %.4f", u * row.sprocketThickness);
        }
        k = 7;
    } else {
        double mill = 2 * MillHalfWidth(p);
        // A belt takes the width from its table, which is in millimetres and is divided by 25.4
        // outside metric mode. An index outside the table shows 0.
        if (b.m_family == 1) {
            mill = b.m_tableIndex >= 0 && b.m_tableIndex < tessarina::kBeltRows
                       ? tessarina::kBeltTable[b.m_tableIndex].bottomWidth
                       : 0.0;
            if (!tessarina::g_metric) mill /= 25.4;
        }
        out.Left(k, "Max Mill Dia:   %.4f", mill);
        out.Left(k + 1, "Shaft Diam :   %.4f", b.m_shaftDiameter);
        k += 2;
    }
    // From here each line written moves k on, so optional lines leave no gaps.
    if (p.m_helical) out.Left(k++, "Helix ang: %.2f", p.m_helixAngle);
    if (!b.m_cycloidal && b.m_family == 0)
        out.Left(k++, "Min 4th Axis Length:   %.4f", b.m_outsideRadius - b.m_baseDiameter / 2);
    if (b.m_bevel != 0) {
        out.Left(k++, "Shaft ang: %.4f", b.m_shaftAngle);
        out.Left(k++, "PitchCone Angle: %.4f", Degrees(b.m_pitchConeAngle));
        out.Left(k++, "Face Angle: %.4f", Degrees(b.m_pitchConeAngle + b.m_addendumAngle));
        out.Left(k++, "ConeDist :    %.4f", b.m_coneDistance);
        out.Left(k++, "FaceWidth:   %.4f", b.m_faceWidth);
        out.Left(k++, "Root Angle: %.4f", Degrees(b.m_rootAngle));
        out.Left(k++, "Bevel Outside dia: %.4f", b.m_bevelOutsideDiameter);
    }
}

// Fills the right column from the given line and returns the next free one, which the caller needs
// because the number of lines depends on the kind and family of the part.
int GeneralLines(Lines& out, const GearSolid& p, int line)
{
    MechanismEngine& e = g_Mechanism;
    const GearProfileBlock& b = p.m_profile;
    const bool centrode = p.m_kind == 12;
    if (centrode) out.Text(line++, 1, "Centrode Gear:");
    if (b.m_family == 0) {
        if (b.m_metric)
            out.Right(line++, "Gear  Module:: %.4f", b.m_module);
        else
            out.Right(line++, "DP:  %.4f", b.m_diametralPitch);
    }
    if (!centrode) out.Right(line++, "Gear  Diameter: %.4f", 2 * b.m_outsideRadius);
    const double thickness = b.m_bevel == 1
                                 ? std::fabs(b.m_bevelShaftEnd) + std::fabs(b.m_bevelShaftStart)
                                 : b.m_thickness;
    out.Right(line++, "Gear  Thickness: %.4f", thickness);
    out.Right(line++, "#Teeth:     %.4f", b.m_teeth);
    // fmod keeps the sign of its first argument: 725 degrees show as 5, and -370 as -10.
    out.Right(line++, "Cur Angle:   %.4f", std::fmod(Degrees(p.m_angleOffset + p.m_angle), 360.0));
    CString at;
    at.Format("Location:  X:%.2f,Y:%.2f,Z:%.2f", p.m_position.x, p.m_position.y, p.m_position.z);
    out.Text(line++, 1, at);
    if (b.m_family == 1 || b.m_family == 2) out.Right(line++, "Teeth on Belt: %.2f", b.m_teethCopy);
    if (centrode) out.Right(line++, "Centrode Center: %.2f", b.m_escapementCentre);
    if (!centrode) out.Right(line++, "Whole Tooth Depth:   %.4f", b.m_addendum + b.m_dedendum);
    // Stored in the engine, not just used for the text: a master speed of zero becomes the
    // pendulum's rate, or 1 without a pendulum, and stays so after this frame.
    if (e.m_masterRpm == 0.0) e.m_masterRpm = e.m_hasPendulum ? e.m_pendulumRate : 1.0;
    if (b.m_escapementKind != 1) {
        out.Right(line++, "MasterRatio: %.4f : 1 ", 1 / p.m_speed);
        out.Right(line++, "Master RPM: %.4f", e.m_masterRpm);
        out.Right(line++, "This   RPM: %.4f", e.m_masterRpm * p.m_speed);
    }
    // Seconds for one turn: at a master speed of 1 RPM and a part speed of 0.25, 60 / 0.25 is 240
    // seconds, shown as 00,04,00.
    out.Text(line++, 1, RotationTimeLine(60 / (e.m_masterRpm * p.m_speed)));
    if (p.m_hasLink) {
        out.Right(line++, "minA: %.4f", Degrees(p.m_rangeMin));
        out.Right(line++, "maxA: %.4f", Degrees(p.m_rangeMax));
    }
    return line;
}

}  // namespace

CString FormatRotationTime(std::int64_t seconds)
{
    CString text;
    // Whole days drop out through the remainder by 24: 90061 seconds, a day and 1:01:01, show as
    // 01,01,01.
    text.Format("Time of Rot: %02ld,%02ld,%02ld", static_cast<long>(seconds / 3600 % 24),
                static_cast<long>(seconds / 60 % 60), static_cast<long>(seconds % 60));
    return text;
}

CString RotationTimeLine(double seconds)
{
    // A part standing still never turns once; converting such a value to an
    // integer is undefined.
    const double s = std::fabs(seconds);
    // Just below the largest signed 64-bit value, about 9.22e18, so the cast stays in range. The
    // finite test catches the infinity that a speed of zero gives.
    constexpr double kLimit = 9.2e18;
    if (!std::isfinite(s) || s >= kLimit) return "Time of Rot: --,--,--";
    return FormatRotationTime(static_cast<std::int64_t>(s));
}

void DrawPartReadout()
{
    MechanismEngine& e = g_Mechanism;
    Lines out;
    // During a capture only the project name is drawn, in thicker strokes, and the part values are
    // left out.
    if (const tessarina::DocumentView* view = tessarina::GetDocumentView();
        view && view->m_capturing) {
        glLineWidth(3);
        out.Text(1, 0, g_pTreeDlg ? g_pTreeDlg->ProjectName() : CString("UnTitled"));
        glLineWidth(1);
        return;
    }
    // The link branch below puts another part in m_selectedPart, so every return after it has to
    // restore this value.
    const int remembered = e.m_selectedPart;
    int line = 0;
    // During placement the top line is taken by the angle, and a belt or chain part takes a second
    // one; line counts them so that the general values begin underneath.
    if (e.m_mode == 1) {
        out.Right(0, "Placement Angle: %.4f", Degrees(e.m_placementAngle));
        line = 1;
        if (e.m_activePart != 0 && Valid(e.m_activePart)) {
            const GearSolid& a = *e.m_parts[e.m_activePart];
            if (a.m_profile.m_family == 1 || a.m_profile.m_family == 2) {
                out.Left(1, "Center Dist: %.4f", a.m_crankDistance);
                out.Right(1, "Teeth on Belt: %.2f", a.m_profile.m_teethCopy);
                line = 2;
            }
        }
    }
    // While two parts are being linked, their distance is shown and the values that follow are
    // those of the link part, whatever the tree has selected.
    if ((e.m_linkPending || e.m_mode == 2) && Valid(e.m_linkPart) && Valid(e.m_linkCrankPart)) {
        out.Left(1, "Center Dist: %.4f",
                 PlaneDistance(e.m_parts[e.m_linkPart]->m_position,
                               e.m_parts[e.m_linkCrankPart]->m_position));
        e.m_selectedPart = e.m_linkPart;
    }
    if (!Valid(e.m_selectedPart)) {
        e.m_selectedPart = remembered;
        return;
    }
    const GearSolid& p = *e.m_parts[e.m_selectedPart];
    const tessarina::Services::TreeSelection tree = tessarina::GetServices().GetTreeSelection();
    if (tree.count == 1 || e.m_linkPending || e.m_mode == 2) {
        if (p.m_kind == 10) {
            const double length = p.m_profile.m_outsideRadius;
            // The length is in millimetres or inches depending on the mode, and the period formula
            // needs metres.
            const double metres = tessarina::g_metric ? length / 1000 : length * 25.4 / 1000;
            // The small-swing period, 2 pi times the root of length over gravity, cut to three
            // decimals: 1000 mm gives 2.006 seconds.
            double period = 6.2831853076 * std::sqrt(metres / 9.81);
            period = std::trunc(period * 1000) / 1000;
            out.Left(0, "Pendulum Length:   %.4f", length);
            out.Left(1, "Time Period:       %.4f", period);
            ShaftAt(out, 2, p);
            line = 3;
        } else {
            line = GeneralLines(out, p, line);
            if (p.m_kind == 0) InvoluteLines(out, p);
        }
    }
    if (tree.count == 2 && Valid(tree.first) && Valid(tree.second)) {
        // Finds the partner of the selected part by name: if the second tree entry is the selected
        // part itself, the first one is taken.
        const GearSolid* o = e.m_parts[tree.second];
        if (o->m_name == p.m_name) o = e.m_parts[tree.first];
        out.Right(line, "Center Dist: %.4f", PlaneDistance(p.m_position, o->m_position));
        // The direction from the partner to the selected part in the XY plane: a partner at (0, 0)
        // and a part at (1, 1) give 45 degrees.
        out.Right(line + 1, "Angular Relationship: %.4f degrees",
                  Degrees(std::atan2(p.m_position.y - o->m_position.y,
                                     p.m_position.x - o->m_position.x)));
        ShaftAt(out, line + 2, p);
    }
    e.m_selectedPart = remembered;
}
