/*
 * Writes G-code that mills gear teeth with the blank on a rotary axis, for cylindrical and bevel
 * gears. The Write4thAxis functions have WriteAxisFile write the header, then call Setup and the
 * writer's main method; the file is put in place only after the end code. Tooth spaces are cleared
 * in layers and their flanks then shaved in small roll steps, except with an involute cutter on
 * cylindrical gears. The methods share m_currentZ, the depth in hand, and m_currentA, the blank
 * angle in radians. Setup has to run before each gear, because the writers may change
 * m_cutPerPass.
 */
#include "older/dialogs/output/Axis4Tap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>

#include "older/dialogs/output/GearTap.h"
#include "older/dialogs/output/OutputMan.h"
#include "older/dialogs/output/PocketToolpath.h"
#include "older/engine/GearSolid.h"
#include "older/engine/Services.h"
#include "older/engine/Simplify.h"
#include "older/engine/VectorMath.h"

namespace {
constexpr double kPi = 3.1415926538;
constexpr double kTwoPi = 6.2831853076;
constexpr double kKnuckleStep = 0.031415926538;
constexpr int kKnuckleSteps = 100;  // kKnuckleStep x 100 = pi
double Deg(double radians) { return radians * 180.0 / kPi; }

// The start and end roll angles (degrees) of the visible involute: the
// stored ones, or from the base circle to the tip when none are stored.
void RollAngles(const GearProfileBlock& p, double& start, double& end)
{
    start = p.m_firstRollAngle;
    end = p.m_lastRollAngle;
    // A stored pair counts only when its end is above its start. Otherwise roll() gives the angle
    // at radius r as sqrt((r/rb)^2 - 1) radians: with rb 10, a tip radius of 12.5 gives 0.75, or
    // 42.97 degrees. An involute has no points inside its base circle, so a root below it starts
    // at roll 0.
    if (end > start) return;
    const double rb = p.m_baseDiameter / 2;
    const double from = std::max(rb, p.m_rootDiameter / 2);
    auto roll = [rb](double r) { return Deg(std::sqrt(std::max(0.0, (r / rb) * (r / rb) - 1))); };
    start = roll(from);
    end = roll(p.m_outsideRadius);
}
}  // namespace

void Gear4thAxisWriter::Setup(bool involuteCutter, double stepOver, double feed, double plungeFeed,
                              double toolRadius, double cutPerPass, double safeZ, double segments,
                              bool chuckMinus, bool knuckle, bool xParallel)
{
    m_involuteCutter = involuteCutter ? 1.0 : 0.0;
    // A step of 0 or less, above 1, or not a number falls back to half the tool width. The negated
    // test is what catches the last case; a step of 0 would never get across the space.
    m_stepOver = (stepOver > 1.0 || !(stepOver > 0.0)) ? 0.5 : stepOver;
    m_feed = feed;
    m_plungeFeed = plungeFeed;
    m_toolRadius = toolRadius;
    m_cutPerPass = cutPerPass;
    m_safeZ = safeZ;
    m_segments = segments;
    m_chuckMinus = chuckMinus;
    m_knuckle = knuckle;
    m_xParallel = xParallel;
    m_tooth = m_segment = 0;
    m_aOffset = m_currentA = m_toothAngle = 0;
    m_along = xParallel ? "X" : "Y";
    m_cross = xParallel ? "Y" : "X";
}

// Cuts one tooth space after another: layers of side-by-side sweeps down to full depth, then both
// flanks. With an involute cutter each layer is a single sweep and the flanks are left to the
// cutter's form. Returns 1 before writing anything when the numbers cannot give usable angles, and
// 0 when done.
int Gear4thAxisWriter::WriteGear(TapFile* file, const GearSolid& gear)
{
    if (!file) return 1;
    m_file = file;
    m_gear = &gear;
    m_aOffsetOn = false;
    m_aOffset = 0;
    const GearProfileBlock& p = gear.m_profile;
    const double r = m_toolRadius;
    if (!(p.m_teeth >= 1) || !(r > 0) || !(m_cutPerPass > 0) || !(m_segments >= 1)) return 1;
    const double a = 360.0 / p.m_teeth * kPi / 180;
    // Angle of one space on the pitch circle: 20 teeth are 18 degrees apart, and a thickness
    // factor of 0.5 leaves 9 of them for the space.
    m_spaceAngle = a - a * p.m_thicknessFactor;
    const double alpha = std::acos((p.m_baseDiameter / 2) / (p.m_pitchDiameter / 2));
    m_pitchInvolute = std::tan(alpha) - alpha;
    m_halfAngle = std::asin(r / (p.m_pitchDiameter / 2));
    // A tool wider than the pitch circle gives no angle: as much too large as one
    // wider than the space, and never a program of "nan" moves.
    if (!std::isfinite(m_halfAngle) || 2 * m_halfAngle > m_spaceAngle) return 1;
    // With the root inside the base circle the involute starts at the base circle, so the tool's
    // half angle is taken there and one offset serves for start and root. Otherwise the flank
    // begins at the root circle, and the involute function tan(f) - f at that radius is added to
    // the start offset.
    if (p.m_rootDiameter < p.m_baseDiameter) {
        m_halfAngle = std::asin(r / (p.m_baseDiameter / 2));
        m_startOffset = m_rootOffset = m_spaceAngle / 2 - m_halfAngle - p.m_pitchInvolute;
    } else {
        m_halfAngle = std::asin(r / (p.m_rootDiameter / 2));
        m_rootOffset = m_spaceAngle / 2 - m_halfAngle - p.m_pitchInvolute;
        const double f = std::acos(p.m_baseDiameter / p.m_rootDiameter);
        m_startOffset = std::tan(f) - f + m_rootOffset;
    }
    double startRoll = 0, endRoll = 0;
    RollAngles(p, startRoll, endRoll);
    m_rollStep = (endRoll - startRoll) * kPi / 180 / m_segments;
    m_rollStart = startRoll * kPi / 180;
    const double helix = gear.m_helixAngle;
    const double face = p.m_thickness;
    // Turn of the blank over one sweep: the helix travel over face plus tool diameter, as a share
    // of the pitch circumference. Helix 45 degrees, face 6, tool radius 2 and pitch diameter 20
    // give 10 / 62.83 of a turn, which is 1 radian.
    double twist = std::tan(helix * kPi / 180) * (2 * r + face) / (p.m_pitchDiameter * kPi) * kTwoPi;
    const double u = (90 - helix) * kPi / 180;
    const double w = r - std::sin(u) * r;
    const double startOffset = m_startOffset - w / r * m_halfAngle;
    // Checked before the first line is written: a tool that passed the pitch circle test above can
    // still be wider than the base or root circle, which makes m_halfAngle not a number.
    for (double v : {m_spaceAngle, m_pitchInvolute, m_halfAngle, m_startOffset, m_rootOffset,
                     m_rollStep, m_rollStart, twist, startOffset})
        if (!std::isfinite(v)) return 1;
    m_startOffset = startOffset;

    m_file->WriteString("\n\n (4th Axis Gear output) \n");
    m_file->WriteFormat(" (Helical Angle: %2.4f ) \n", helix);
    m_file->WriteFormat(" (Gear Outside Blank Diam:  %.4f) \n", 2 * p.m_outsideRadius);
    m_file->WriteFormat(" (Tool Radius: %2.4f ) \n", r);
    m_file->WriteString("\n\n\n");

    const double depth = p.m_addendum + p.m_dedendum;
    m_currentZ = -m_cutPerPass;
    // A cut deeper than the tooth becomes one pass of the exact depth. The loops below end on
    // m_currentZ == -depth, which they are sure to meet because a layer that would go past the
    // depth is set to -depth itself.
    if (m_currentZ < -depth) {
        m_currentZ = -depth;
        m_cutPerPass = depth;
    }
    m_toothAngle = 0;
    if (!gear.m_helixHand) twist = -twist;
    if (m_chuckMinus) twist = -twist;
    m_helixTwist = twist;

    auto deepen = [&] {
        m_currentZ -= m_cutPerPass;
        if (m_currentZ < -depth) m_currentZ = -depth;
    };
    for (int t = 0; t < p.m_teeth; ++t) {
        tessarina::GetServices().ReportProgress(t, static_cast<int>(p.m_teeth));
        m_file->WriteFormat("                ( Tooth #%d )\n", t + 1);
        m_file->WriteFormat("  G0 Z%.4f \n", m_safeZ);
        m_currentZ = -m_cutPerPass;
        IndexTooth(t);
        m_file->WriteFormat("  G1 %s %.4f  \n", m_cross.GetString(), 0.0);
        if (m_involuteCutter != 0.0) {
            for (;;) {
                m_file->WriteFormat("  G1 Z%.4f F%.4f \n", m_currentZ, m_plungeFeed);
                m_file->WriteFormat("  F%.4f \n", m_feed);
                Sweep();
                if (m_currentZ == -depth) break;
                deepen();
            }
            m_file->WriteFormat("  G0 Z%.4f \n", m_safeZ);
            ReturnToToothAngle(0, 0);
            continue;
        }
        for (;;) {
            m_file->WriteFormat("  G1 Z%.4f F%.4f \n", m_currentZ, m_plungeFeed);
            m_file->WriteFormat("  F%.4f \n", m_feed);
            // Step across the space as a share of the tool's own angle. With a start offset of 5
            // degrees, half angle 3 and step-over 0.5, the sweeps lie at 5, 2, -1, -4 and,
            // clamped, -5, so both edges are cut whatever the step.
            const double step = m_stepOver * m_halfAngle * 2;
            double s = m_startOffset;
            for (;;) {
                m_file->WriteFormat("  G1  A %.4f   \n", Deg(m_toothAngle + s - Offset()));
                // m_currentA is kept free of Offset(), which is taken off only in the written
                // word; the sweeps apply the twist themselves, starting from m_currentA.
                m_currentA = m_toothAngle + s;
                Sweep();
                if (s == -m_startOffset || s < -m_startOffset) break;
                s -= step;
                if (s < -m_startOffset) s = -m_startOffset;
            }
            m_file->WriteFormat("  G1  A %.4f   \n", Deg(m_toothAngle - Offset()));
            m_currentA = m_toothAngle;
            if (m_currentZ == -depth) break;
            deepen();
        }
        m_file->WriteString("( Tangental Sweep ) \n");
        Flank(true);
        m_file->WriteString("( Left Involute ) \n");
        Flank(false);
    }
    m_file->WriteFormat("  G0 Z%.4f \n", m_safeZ);
    m_file->WriteFormat("  G1  A %.4f   \n", Deg(m_toothAngle - Offset()));
    return 0;
}

// Shaves one side of the space in m_segments + 1 roll positions, then lifts the tool and centres
// it again. At the first position Z goes down to the floor in steps of m_cutPerPass, and sweeping
// starts only there; the later positions are swept at the floor alone.
void Gear4thAxisWriter::Flank(bool right)
{
    const GearProfileBlock& p = m_gear->m_profile;
    const double R = p.m_outsideRadius;
    m_currentZ = -(R - R * std::cos(m_rollStart));
    // The flank steps stand the flank upright against the tool's side, and an involute turned that
    // way is touched level with the top of its base circle at any roll, so one depth serves every
    // segment.
    const double floor = -(R - p.m_baseDiameter / 2);
    bool stepped = false;
    for (int n = 0; n <= m_segments;) {
        if (!stepped) right ? CutRightFlankStep(n) : CutLeftFlankStep(n);
        stepped = false;
        if (m_currentZ > floor) {
            m_currentZ -= m_cutPerPass;
            bool clamped = false;
            if (m_currentZ < floor) {
                m_currentZ = floor;
                clamped = true;
            }
            m_file->WriteFormat("  G1 Z%.4f \n", m_currentZ);
            stepped = !clamped;
            continue;
        }
        Sweep();
        ++n;
    }
    m_file->WriteFormat("  G0 Z%.4f \n", m_safeZ);
    m_file->WriteFormat("  G1 %s %.4f  A %.4f\n", m_cross.GetString(), 0.0,
                        Deg(m_toothAngle - Offset()));
    m_currentA = m_toothAngle;
}

void Gear4thAxisWriter::IndexTooth(int tooth)
{
    m_tooth = tooth;
    m_toothAngle = tooth * (360.0 / m_gear->m_profile.m_teeth) * kPi / 180;
    m_file->WriteFormat("  G0 A%.4f \n", Deg(m_toothAngle));
    m_currentA = m_toothAngle;
}

// m_aOffsetOn tells which end the tool stands at: a sweep goes out when it is false and comes back
// when it is true, so the tool need not lift between neighbouring cuts.
void Gear4thAxisWriter::Sweep() { m_aOffsetOn ? SweepBack() : SweepForward(); }

void Gear4thAxisWriter::SweepForward()
{
    const GearProfileBlock& p = m_gear->m_profile;
    const char* along = m_along.GetString();
    if (!m_knuckle) {
        // The stroke is the face plus the tool diameter, so the tool runs past the blank. The
        // chuck side decides its sign.
        const double L = p.m_thickness + 2 * m_toolRadius;
        m_file->WriteFormat("  G1 %s %.4f  A %.4f\n", along, m_chuckMinus ? L : -L,
                            Deg(m_currentA - m_helixTwist));
        m_aOffset = m_helixTwist;
        m_aOffsetOn = true;
        return;
    }
    // Knuckle teeth follow a curve along the face: c - c cos(phi) runs from 0 to the full stroke,
    // while the twist follows sin(phi) and is greatest in the middle. With c 5, pitch diameter 20
    // and k 1, mid-face stands at 5 with atan(0.5), 26.57 degrees. Helix angles from 45 degrees up
    // count as k 1.
    double k = std::min(m_gear->m_helixAngle / 45.0, 1.0);
    if (m_gear->m_helixHand) k = -k;
    const double c = p.m_thickness / 2 + m_toolRadius;
    // Counted steps: added up, the last one falls short of the far end.
    for (int i = 0; i <= kKnuckleSteps; ++i) {
        const double phi = std::min(i * kKnuckleStep, kPi);
        const double h = c - c * std::cos(phi);
        const double m = std::atan(std::sin(phi) * 2 * c * k / p.m_pitchDiameter);
        m_file->WriteFormat("  G1 %s %.4f  A %.4f\n", along, m_chuckMinus ? h : -h,
                            Deg(m_currentA - m));
    }
    m_aOffsetOn = true;
    m_aOffset = 0;
}

// Runs the forward path in reverse and ends on m_currentA itself. m_currentA may have changed
// since the forward sweep, so the return cuts at the new angle.
void Gear4thAxisWriter::SweepBack()
{
    const GearProfileBlock& p = m_gear->m_profile;
    const char* along = m_along.GetString();
    if (!m_knuckle) {
        m_file->WriteFormat("  G1 %s %.4f  A %.4f\n", along, 0.0, Deg(m_currentA));
    } else {
        double k = std::min(m_gear->m_helixAngle / 45.0, 1.0);
        if (m_gear->m_helixHand) k = -k;
        const double c = p.m_thickness / 2 + m_toolRadius;
        for (int i = kKnuckleSteps; i >= 0; --i) {
            const double at = std::min(i * kKnuckleStep, kPi);
            const double h = c - c * std::cos(at);
            const double m = std::atan(std::sin(at) * 2 * c * k / p.m_pitchDiameter);
            m_file->WriteFormat("  G1 %s %.4f  A %.4f\n", along, m_chuckMinus ? h : -h,
                                Deg(m_currentA - m));
        }
    }
    m_aOffset = 0;
    m_aOffsetOn = false;
}

void Gear4thAxisWriter::ReturnToToothAngle(double offset, double cross)
{
    m_file->WriteFormat("  G1 %s %.4f  A %.4f\n", m_cross.GetString(), cross,
                        Deg(m_toothAngle + offset - Offset()));
    m_currentA = m_toothAngle + offset;
}

// Generates the involute by rolling: the blank turns by the roll while the tool moves sideways by
// the base circle arc it unwinds, roll times base radius, plus its own radius. Base diameter 20,
// roll 0.3 and tool radius 1 give a cross position of -(3 + 1), about -4. Turning and shifting
// have to stay in step, or the flank is no involute.
void Gear4thAxisWriter::CutRightFlankStep(int n)
{
    m_segment = n;
    const double rb2 = m_gear->m_profile.m_baseDiameter;
    const double roll = n * m_rollStep + m_rollStart;
    const double A = roll + m_toothAngle + m_spaceAngle / 2 - m_pitchInvolute - Offset();
    m_file->WriteFormat("  G1 %s %.4f A %.4f  \n", m_cross.GetString(),
                        -(roll / kTwoPi * rb2 * kPi + m_toolRadius), Deg(A));
    m_currentA = A + Offset();
}

// The mirror image of the right flank: the cross position is positive and the angles are taken off
// the tooth angle.
void Gear4thAxisWriter::CutLeftFlankStep(int n)
{
    m_segment = n;
    const double rb2 = m_gear->m_profile.m_baseDiameter;
    const double roll = n * m_rollStep + m_rollStart;
    const double A = m_toothAngle - (roll + m_spaceAngle / 2 - m_pitchInvolute) - Offset();
    m_file->WriteFormat("  G1 %s %.4f A %.4f  \n", m_cross.GetString(),
                        roll / kTwoPi * rb2 * kPi + m_toolRadius, Deg(A));
    m_currentA = A + Offset();
}

namespace tessarina {

CString TapDateTimeLine()
{
    // The date line's names, with the time of day added.
    CString date = TapDateLine();  // "(Weekday, Month dd, yyyy )\n "
    std::string s = date.str();
    // The text is cut at its last closing and closed again after the time, so "(Weekday, Month dd,
    // yyyy )" becomes " (Weekday, Month dd, yyyy , 14:05 )".
    const size_t close = s.rfind(" )");
    const std::time_t now = TapClockNow();
    std::tm t{};
    localtime_r(&now, &t);
    char hm[16];
    std::snprintf(hm, sizeof hm, " , %02d:%02d", t.tm_hour, t.tm_min);
    s = " " + s.substr(0, close) + hm + " )\n";
    return CString(s.c_str());
}

namespace {
// The header both 4th-axis files share, the generator's moves, the end; the
// finished file is put in place whole.
template <class Generate>
void WriteAxisFile(GearSolid& part, COutputMan& m, const char* suffix, bool bevel,
                   Generate generate)
{
    const GearProfileBlock& p = part.m_profile;
    const CString path = m.PartPath(part, suffix);
    TapFile file;
    file.WriteString(bevel ? " ( Tessarin Motion Gcode Bevel Gear File )  \n"
                           : " ( Tessarin Motion Gcode Gear File )  \n");
    file.WriteString(TapVersionLine().GetString());
    file.WriteString("\n\n");
    file.WriteString(TapDateTimeLine().GetString());
    // The name stands inside a parenthesised G-code comment, which a closing parenthesis in it
    // would end too soon.
    file.WriteFormat(" ( Gear:  ----------------------------- %s )\n",
                     CommentSafe(part.m_name).GetString());
    if (bevel) {
        file.WriteFormat(" ( Bevel Gear : ShaftAngle: %2.2f  ConeAngle: %2.2f FaceWidth: %2.2f )\n",
                         p.m_shaftAngle, p.m_pitchConeAngle * 180 / kPi, p.m_faceWidth);
    } else {
        file.WriteString(" ( Zero all axis with tool at top of blank, just past edge of blank )\n");
        file.WriteString(
            " ( furthest from rotary axis. Tool will protrude by full width at other side )\n");
        file.WriteString(" ( during the cut process. )\n");
    }
    if (p.m_metric)
        file.WriteFormat(" ( Mod: %2.2f  Teeth: %3.0f  PitchDiam: %.4f )\n", p.m_module, p.m_teeth,
                         p.m_pitchDiameter);
    else
        file.WriteFormat(" ( DP: %2.2f   Teeth: %.0f  PitchDiam: %.4f )\n", p.m_diametralPitch,
                         p.m_teeth, p.m_pitchDiameter);
    if (part.m_kind == 0)
        file.WriteFormat(" ( Width: %.4f  Stub: %.4f  Shift: %.4f )\n", p.m_thicknessFactor,
                         p.m_depthFactor, p.m_profileShift);
    file.WriteString("\n\n\n");
    file.WriteFormat("   G90.1 T%d \n", m.m_toolNumber);
    file.WriteString(p.m_metric ? "   G21 " : "   G20 ");
    file.WriteFormat("G0 Z%.4f \n", m.m_safeZ);
    file.WriteFormat("   F %.2f M3 S%.4d \n", m.m_feedRate, m.m_spindleSpeed);
    GetServices().ReportProgress(0, std::max(0, p.m_decorationCount) + 3);
    generate(file);
    file.WriteString("   M5  \n  ");
    file.WriteString("   M30  \n  ");
    file.WriteString("   ( End of Gear ncfile output. )  \n");
    // Nothing is handed on when the file could not be put in place; the status text is set
    // instead.
    if (!file.Commit(path)) {
        GetServices().SetStatusText(" GCode creation failed.", true);
        return;
    }
    HandOffTap(m, path);
}
}  // namespace

// Gears of another kind, cycloidal ones and families 1 and 2 return without a file. A bevel gear
// goes on to its own function, which does not repeat these tests.
void Write4thAxisTap(GearSolid& part, COutputMan& m)
{
    const GearProfileBlock& p = part.m_profile;
    if (part.m_kind != 0 || p.m_cycloidal || p.m_family == 1 || p.m_family == 2) return;
    if (p.m_bevel == 1) {
        Write4thAxisBevelTap(part, m);
        return;
    }
    WriteAxisFile(part, m, "-4th.tap", false, [&](TapFile& file) {
        Gear4thAxisWriter& w = m.m_gear4thAxis;
        w.Setup(m.m_involuteCutter != 0, m.m_stepOver, m.m_feedRate, m.m_plungeRate,
                m.m_toolDiameter * 0.5, m.m_cutPerPass, m.m_safeZ, m.m_segmentation,
                m.m_chuckFacesAxis != 0, p.m_knuckle == 1, m.m_rotaryAxis == 0);
        w.WriteGear(&file, part);
    });
}

void Write4thAxisBevelTap(GearSolid& part, COutputMan& m)
{
    WriteAxisFile(part, m, "-4thBevel.tap", true, [&](TapFile& file) {
        Bevel4thAxisWriter& w = m.m_bevel4thAxis;
        w.Setup(m.m_involuteCutter != 0, m.m_stepOver, m.m_feedRate, m.m_plungeRate,
                m.m_toolDiameter * 0.5, m.m_cutPerPass, m.m_safeZ, m.m_segmentation,
                m.m_chuckFacesAxis != 0, m.m_bevelOption != 0, m.m_rotaryAxis == 0);
        w.WriteBevel(&file, part);
    });
}


}  // namespace tessarina

// ---- bevel gears -----------------------------------------------------------

void Bevel4thAxisWriter::Setup(bool involuteCutter, double stepOver, double feed,
                               double plungeFeed, double toolRadius, double cutPerPass,
                               double safeZ, double segments, bool chuckMinus, bool knuckle,
                               bool xParallel)
{
    m_involuteCutter = involuteCutter ? 1.0 : 0.0;
    m_stepOver = (stepOver > 1.0 || !(stepOver > 0.0)) ? 0.5 : stepOver;
    m_feed = feed;
    m_plungeFeed = plungeFeed;
    m_toolRadius = toolRadius;
    m_toolDiameter = 2 * toolRadius;
    m_cutPerPass = cutPerPass;
    m_safeZ = safeZ;
    m_segments = segments;
    m_chuckMinus = chuckMinus;
    m_knuckle = knuckle;
    m_xParallel = xParallel;
    m_tooth = 0;
    m_currentA = m_toothAngle = 0;
    m_along = xParallel ? "X" : "Y";
    m_cross = xParallel ? "Y" : "X";
}

bool Bevel4thAxisWriter::Curved() const { return m_gear->m_profile.m_spiral != 0; }

GLPoint Bevel4thAxisWriter::RotateAboutConeAxis(const GLPoint& p, double angle) const
{
    GLPoint axis = m_coneAxis;
    axis.Normalize();
    const unitquaternion q(static_cast<float>(angle),
                           vector3(static_cast<float>(axis.x), static_cast<float>(axis.y),
                                   static_cast<float>(axis.z)));
    const matrix4 m = q.GetRotMatrix();
    GLPoint r;
    // The point as a row times the matrix, the way a GL matrix turns it here:
    // the flank searches step from 0 towards the rotation in this sense.
    r.x = m.At(0, 0) * p.x + m.At(1, 0) * p.y + m.At(2, 0) * p.z;
    r.y = m.At(0, 1) * p.x + m.At(1, 1) * p.y + m.At(2, 1) * p.z;
    r.z = m.At(0, 2) * p.x + m.At(1, 2) * p.y + m.At(2, 2) * p.z;
    r.w = 0;
    return r;
}

// Here p is given relative to m_blankPoint, the form in which the moves are written; it is shifted
// to the cone's origin for the turn and back again.
GLPoint Bevel4thAxisWriter::RotateAboutBlankPoint(const GLPoint& p, double angle) const
{
    return RotateAboutConeAxis(p + m_blankPoint, angle) - m_blankPoint;
}

// Extra blank angle at step i of n for a curved tooth, 0 for a straight one. The tooth line is an
// arc of radius L about q that passes through the middle of the face, where the correction is 0.
// Its ends are where it crosses two circles about the origin, one of L plus a tool diameter and
// one of L less face and tool radius; step 0 lies on the outer one.
double Bevel4thAxisWriter::SpiralCorrection(int i, int n) const
{
    if (!Curved()) return 0.0;
    const GearProfileBlock& p = m_gear->m_profile;
    const double L = p.m_coneDistance;
    const double face = p.m_faceWidth;
    const double d = 0.6108652382388888 + kPi;
    const double qx = L * std::cos(d), qy = L * std::sin(d) + L - face / 2;
    const double m2 = qx * qx + qy * qy;
    if (m2 < 1e-7) return 0.0;
    const double m = std::sqrt(m2);
    const double outer = L + m_toolDiameter;
    const double o = (m2 + L * L - outer * outer) / (2 * m);
    const double t = std::sqrt(std::fabs(L * L - o * o));
    const double inner = L - face - m_toolRadius;
    const double o2 = (L * L - inner * inner + m2) / (2 * m);
    const double t2 = std::sqrt(std::max(0.0, L * L - o2 * o2));
    const double x1 = qx + (-o * qx + t * qy) / m, y1 = qy + (-o * qy - t * qx) / m;
    const double x2 = qx + (-o2 * qx + t2 * qy) / m, y2 = qy + (-o2 * qy - t2 * qx) / m;
    const double th1 = std::atan2(y1 - qy, x1 - qx), th2 = std::atan2(y2 - qy, x2 - qx);
    const double th = n == 0 ? th1 : th1 - (th1 - th2) * i / n;
    const double x = L * std::cos(th) + qx;
    // A sideways distance becomes an angle on the pitch circle: 1 on a diameter of 20 is 0.1
    // radian. The hand only turns the sign.
    const double a = x / (p.m_pitchDiameter * kPi) * kTwoPi;
    return p.m_spiralHand ? -a : a;
}

void Bevel4thAxisWriter::WritePlunge(double z)
{
    m_file->WriteFormat("\n  G1 Z%.4f F%.4f \n", z, m_plungeFeed);
    m_file->WriteFormat("             F%.4f \n\n", m_feed);
}

void Bevel4thAxisWriter::IndexTooth(int tooth)
{
    m_tooth = tooth;
    m_toothAngle = tooth * (360.0 / m_gear->m_profile.m_teeth) * kPi / 180;
    m_file->WriteFormat("  G0 A%.4f \n", Deg(m_toothAngle));
    m_currentA = m_toothAngle;
}

// Cuts one line from m_sweepStart to m_sweepEnd and lifts again. It goes to its start with a rapid
// move, so Z has to be at the safe height on entry; the closing lift keeps that true for the next
// pass. kind shifts the tool to the negative side (1), to the positive side (2) or not at all (0),
// and is ignored when a rotation is given.
void Bevel4thAxisWriter::CutPass(int kind, double rotation)
{
    const GearProfileBlock& p = m_gear->m_profile;
    const double r = m_toolRadius;
    const double slope =
        std::atan(r / (m_coneAxis.x - (m_sweepStart + m_blankPoint.x)));
    const double r2 = r - std::tan(slope) * (m_coneAxis.x - (m_blankPoint.x + m_sweepEnd));
    auto side = [&](double at) { return rotation != 0 ? 0.0 : kind == 1 ? -at : kind == 2 ? at : 0.0; };
    const double tanDed = std::tan(p.m_dedendumAngle);
    GLPoint S(m_sweepStart, m_currentZ, side(r));
    S = RotateAboutBlankPoint(S, rotation);
    // H is the share of the full depth reached at the start, and the end gets the same share of
    // its own depth, so the cut tapers with the tooth. Full depths of 5 and 3 with Z at -2 give H
    // 0.4 and an end depth of -1.2.
    const double H = -(m_currentZ / (tanDed * (p.m_coneDistance - m_sweepStart) + p.m_addendum));
    GLPoint E(m_sweepEnd, -H * (tanDed * (p.m_coneDistance - m_sweepEnd) + p.m_addendum), side(r2));
    E = RotateAboutBlankPoint(E, rotation);
    const double floor = p.m_rootDiameter < p.m_baseDiameter
                             ? -(p.m_outsideRadius - p.m_baseDiameter / 2)
                             : -(p.m_outsideRadius - p.m_addendum - p.m_dedendum);
    if (rotation != 0 && S.y < floor) {
        S.y = floor;
        E.y = floor * H;
    }
    const char* along = m_along.GetString();
    const char* cross = m_cross.GetString();
    if (!Curved()) {
        m_file->WriteFormat("  G0 %s %.4f %s %.4f \n", along, S.x, cross, S.z);
        WritePlunge(S.y);
        m_file->WriteFormat("  G1 %s %.4f %s %.4f Z %.4f\n", along, E.x, cross, E.z, E.y);
    } else {
        double P = tessarina::g_tolerance;
        // The tolerance is in the program's unit and the gear may be in the other: 0.001 inch
        // becomes 0.0254 for a metric gear.
        if (p.m_metric && !tessarina::g_metric) P *= 25.4;
        if (!p.m_metric && tessarina::g_metric) P /= 25.4;
        const double length = std::hypot(E.x - S.x, E.z - S.z);
        // A tolerance of nothing would ask for endless segments.
        int n = P > 0 ? static_cast<int>(std::min(length / P, 100000.0)) : 1;
        m_file->WriteFormat("  G0 %s %.4f %s %.4f A %.4f\n", along, S.x, cross, S.z,
                            Deg(SpiralCorrection(0, n) + m_currentA));
        WritePlunge(S.y);
        // When the pass is shorter than the tolerance n is 0; the loop then writes nothing, and f
        // is never divided by zero.
        for (int i = 0; n > 0 && i <= n; ++i) {
            const double f = static_cast<double>(i) / n;
            m_file->WriteFormat("  G1 %s %.4f %s %.4f Z %.4f A %.4f \n", along,
                                S.x + f * (E.x - S.x), cross, S.z + f * (E.z - S.z),
                                S.y + f * (E.y - S.y), Deg(SpiralCorrection(i, n) + m_currentA));
        }
    }
    m_file->WriteFormat("  G0 Z%.4f \n", m_safeZ);
}

// Finds the two turns that put flank segment n against the tool; returns false, with both results
// untouched, when a search leaves its range or runs too long. angle stands the flank upright: it
// is the turn about the cone axis at which two neighbouring involute points have the same z.
// correction then brings the tool path to the tool centre, one radius off the flank.
bool Bevel4thAxisWriter::SolveFlankRotation(int n, int flank, double& angle,
                                            double& correction) const
{
    const GearProfileBlock& p = m_gear->m_profile;
    const double rho = n * m_rollStep + m_rollStart;
    const double rho2 = std::max(0.0, rho - 0.01);
    const double rb = p.m_baseDiameter / 2, R = p.m_outsideRadius;
    const GLPoint& B = m_blankPoint;
    auto involute = [&](double t) {
        return GLPoint(B.x, B.y - (R - rb * (std::cos(t) + t * std::sin(t))),
                       B.z + rb * (std::sin(t) - t * std::cos(t)));
    };
    const GLPoint P1 = involute(rho), P2 = involute(rho2);
    double a = 0, step = 0.1;
    for (int count = 0;;) {
        const double U = RotateAboutConeAxis(P1, a).z - RotateAboutConeAxis(P2, a).z;
        if (std::fabs(U) < 1e-7) break;
        // A step too far is taken back and the step made ten times smaller, so each overshoot
        // settles one more decimal: for 0.234 it tries 0.1, 0.2 and 0.3, returns to 0.2 and goes
        // on by 0.01.
        if (U < 0) {
            a -= step;
            step /= 10;
        } else {
            a += step;
        }
        if (++count > 1000 || a >= kPi || !std::isfinite(U)) return false;
    }
    GLPoint T = RotateAboutConeAxis(P1, a);
    // Square to the line from the contact point to the cone's tip, in the x-z plane, so the tool
    // centre comes to lie one radius to the side of that line.
    const double gamma = std::atan2(m_coneAxis.z - T.z, m_coneAxis.x - T.x) - kPi / 2;
    T.x += std::cos(gamma) * m_toolRadius;
    T.z += std::sin(gamma) * m_toolRadius;
    GLPoint D = B;
    D.y = B.y - (R - rb);
    double c = 0;
    step = 0.1;
    for (int count = 0;;) {
        // The second search turns a point at base circle height until its z matches the tool
        // centre's, to within 1e-5.
        const double Z = T.z - RotateAboutConeAxis(D, c).z;
        if (std::fabs(Z) < 1e-5) break;
        if (Z > 0) {
            c -= step;
            step /= 5;
        } else {
            c += step;
        }
        if (++count > 5000 || c >= kPi || !std::isfinite(Z)) return false;
    }
    angle = flank == 2 ? -a : a;
    correction = c;
    return true;
}

// Goes through m_segments + 1 positions of one flank. The first usable segment is cut in layers
// down to the floor; Z then stays there, so the later ones take one pass each. The caller has to
// reset m_currentZ before each flank, or the second would begin at full depth.
void Bevel4thAxisWriter::ShaveFlank(int flank)
{
    const GearProfileBlock& p = m_gear->m_profile;
    const double floor = p.m_rootDiameter > p.m_baseDiameter
                             ? -(p.m_outsideRadius - p.m_rootDiameter / 2)
                             : -(p.m_outsideRadius - p.m_baseDiameter / 2);
    for (int n = 0; n <= m_segments;) {
        double g = 0, c = 0;
        if (!SolveFlankRotation(n, flank, g, c)) {
            // Cut at a made-up rotation the tool would gouge the tooth.
            m_file->WriteFormat("( Flank segment %d skipped: no rotation found. )\n", n);
            ++n;
            continue;
        }
        const double half = m_spaceAngle / 2 - m_pitchInvolute;
        const double A = flank == 2 ? g + m_toothAngle - half : g + m_toothAngle + half;
        const double shown = flank == 2 ? -c : c;
        if (!Curved())
            m_file->WriteFormat("  G0 A %.4f   \n ( correctd by : %.2f ) \n", Deg(A), Deg(shown));
        m_currentA = A;
        CutPass(flank == 2 ? 2 : 1, shown);
        if (m_currentZ > floor) {
            m_currentZ -= m_cutPerPass;
            if (m_currentZ < floor) m_currentZ = floor;
            continue;
        }
        ++n;
    }
}

// Lays out the tilted blank, then for each tooth clears the space in layers and shaves the two
// flanks. A refusal leaves a comment in the file in place of the moves and returns 1.
int Bevel4thAxisWriter::WriteBevel(TapFile* file, const GearSolid& gear)
{
    if (!file) return 1;
    m_file = file;
    m_gear = &gear;
    const GearProfileBlock& p = gear.m_profile;
    const double r = m_toolRadius;
    auto refuse = [&] {
        m_file->WriteString("\n\n (Tool Diameter too large for gear. Batch processing failure. )\n");
        return 1;
    };
    if (!(p.m_teeth >= 1) || !(r > 0) || !(m_cutPerPass > 0) || !(m_segments >= 1)) return refuse();
    const double a = 360.0 / p.m_teeth * kPi / 180;
    m_spaceAngle = a - a * p.m_thicknessFactor;
    const double alpha = std::acos((p.m_baseDiameter / 2) / (p.m_pitchDiameter / 2));
    m_pitchInvolute = std::tan(alpha) - alpha;
    if (p.m_rootDiameter < p.m_baseDiameter) {
        m_halfAngle = std::asin(r / (p.m_baseDiameter / 2));
        m_flankOffset[0] = m_flankOffset[1] = m_spaceAngle / 2 - m_halfAngle - p.m_pitchInvolute;
        m_flankOffset[2] = m_spaceAngle / 2 - p.m_pitchInvolute;
    } else {
        m_halfAngle = std::asin(r / (p.m_rootDiameter / 2));
        m_flankOffset[1] = m_spaceAngle / 2 - m_halfAngle - p.m_pitchInvolute;
        const double f = std::acos(p.m_baseDiameter / p.m_rootDiameter);
        m_flankOffset[0] = std::tan(f) - f + m_flankOffset[1];
        m_flankOffset[2] = m_flankOffset[0] + m_halfAngle;
    }
    // A half angle that is not a number is a tool wider than the circle.
    if (!std::isfinite(m_halfAngle) || !std::isfinite(m_flankOffset[0]) ||
        !(p.m_bevelRatio * m_spaceAngle >= 2 * m_halfAngle))
        return refuse();
    double startRoll = 0, endRoll = 0;
    RollAngles(p, startRoll, endRoll);
    m_rollStep = (endRoll - startRoll) * kPi / 180 / m_segments;
    m_rollStart = startRoll * kPi / 180;
    // Distance along the axis from the pitch circle's plane to the cone's tip: pitch diameter 20
    // at a cone angle of 45 degrees gives 10.
    m_apex = (p.m_pitchDiameter / 2) / std::tan(p.m_pitchConeAngle);
    const GLPoint origin;
    m_coneAxis = GLPoint(m_apex, 0, 0);
    // The tip and the blank's edge are turned by the same cone angle, matching the tilt of the
    // fourth axis, so they stay at right angles to each other.
    m_coneAxis.Rotate(Deg(p.m_pitchConeAngle), origin);
    m_blankPoint = GLPoint(0, p.m_bevelOutsideDiameter / 2, 0);
    m_blankPoint.Rotate(Deg(p.m_pitchConeAngle), origin);
    m_sweepStart = -2 * r;
    m_sweepEnd = 2 * r + p.m_faceWidth;
    if (!std::isfinite(m_apex) || !std::isfinite(m_rollStep) || !std::isfinite(m_rollStart))
        return refuse();

    m_file->WriteString("\n\n (Bevel Gear Blank data) \n");
    m_file->WriteFormat(" (Chuck faces the %s%s axis. ) \n\n", m_along.GetString(),
                        m_chuckMinus ? "--" : "++");
    m_file->WriteFormat(" (Face Angle:  %.4f) \n", Deg(p.m_addendumAngle + p.m_pitchConeAngle));
    m_file->WriteFormat(" (Gear Outside Blank Diam:  %.4f) \n", p.m_bevelOutsideDiameter);
    m_file->WriteFormat(" (Tool Diameter: %2.4f ) \n", 2 * r);
    m_file->WriteFormat(" (Sweep Start: %.2f Sweep End: %.2f ) \n\n\n", m_sweepStart, m_sweepEnd);
    m_file->WriteFormat(" (4th axis tiled to %.2f ) \n", Deg(p.m_pitchConeAngle));
    m_file->WriteString(" (Zero All axis at back top of tooth closest to chuck.) \n");
    m_file->WriteString("\n\n\n");

    const double full = p.m_addendum + p.m_dedendum;
    for (int t = 0; t < p.m_teeth; ++t) {
        tessarina::GetServices().ReportProgress(t, static_cast<int>(p.m_teeth));
        m_file->WriteFormat("                ( Tooth #%d )\n", t + 1);
        m_file->WriteFormat("  G0 Z%.4f \n", m_safeZ);
        const double Rs = std::tan(p.m_dedendumAngle) * (p.m_coneDistance - m_sweepStart) + p.m_addendum;
        m_currentZ = -m_cutPerPass;
        // Rs is the full depth at the start of the sweep, which lies a tool diameter outside the
        // face. A larger cut becomes a single layer of that depth.
        if (-Rs > m_currentZ) {
            m_currentZ = -Rs;
            m_cutPerPass = Rs;
        }
        // Curved teeth get their angle in the moves of CutPass, so here it is only stored. A
        // straight tooth is turned to at once, and its angle stands still during each pass.
        if (Curved()) {
            m_tooth = t;
            m_toothAngle = m_currentA = t * (360.0 / p.m_teeth) * kPi / 180;
        } else {
            IndexTooth(t);
        }
        m_file->WriteFormat("  G0 %s %.4f  \n", m_cross.GetString(), 0.0);
        const double step = m_stepOver * m_halfAngle * 2;
        for (;;) {
            m_file->WriteFormat("\n (Root Clearance to scaled depth of Z: %2.4f ) \n\n", m_currentZ);
            double s = m_flankOffset[0];
            for (;;) {
                const double A = s + m_toothAngle;
                if (!Curved()) m_file->WriteFormat("  G0  A %.4f   \n", Deg(A));
                m_currentA = A;
                // The outer positions lean on one side of the space: with half angle 3 and start
                // offset 5, the positions 5, 2, -1, -4 and -5 take kinds 1, 0, 0, 2 and 2.
                CutPass(s < -m_halfAngle ? 2 : s > m_halfAngle ? 1 : 0, 0);
                if (s <= -m_flankOffset[0]) break;
                s -= step;
                if (s < -m_flankOffset[0]) s = -m_flankOffset[0];
            }
            // The first layer can be as deep as Rs, which may be more than full, so a depth beyond
            // full has to end the loop as well.
            if (m_currentZ == -full || m_currentZ < -full) break;
            m_currentZ -= m_cutPerPass;
            if (m_currentZ < -full) m_currentZ = -full;
        }
        m_file->WriteString("\n (End of Root Clearance ) \n\n");
        // Shaving starts again from the top layer, and once more for the second flank, because
        // clearing and shaving each leave m_currentZ at the bottom.
        m_currentZ = -m_cutPerPass;
        if (-Rs > m_currentZ) m_currentZ = -Rs;
        m_file->WriteString("\n (Begin Involute shaving Negative flank.  ) \n\n\n");
        ShaveFlank(2);
        m_file->WriteString("\n (Begin Involute shaving Positive flank.  ) \n\n\n");
        m_currentZ = -m_cutPerPass;
        if (-Rs > m_currentZ) m_currentZ = -Rs;
        ShaveFlank(1);
        m_file->WriteString("\n (End Involute shaving.  ) \n\n\n");
        m_file->WriteFormat("  G0 Z%.4f \n", m_safeZ);
    }
    tessarina::GetServices().ReportProgress(0, 1);
    return 0;
}
