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
    m_spaceAngle = a - a * p.m_thicknessFactor;
    const double alpha = std::acos((p.m_baseDiameter / 2) / (p.m_pitchDiameter / 2));
    m_pitchInvolute = std::tan(alpha) - alpha;
    m_halfAngle = std::asin(r / (p.m_pitchDiameter / 2));
    // A tool wider than the pitch circle gives no angle: as much too large as one
    // wider than the space, and never a program of "nan" moves.
    if (!std::isfinite(m_halfAngle) || 2 * m_halfAngle > m_spaceAngle) return 1;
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
    double twist = std::tan(helix * kPi / 180) * (2 * r + face) / (p.m_pitchDiameter * kPi) * kTwoPi;
    const double u = (90 - helix) * kPi / 180;
    const double w = r - std::sin(u) * r;
    const double startOffset = m_startOffset - w / r * m_halfAngle;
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
            const double step = m_stepOver * m_halfAngle * 2;
            double s = m_startOffset;
            for (;;) {
                m_file->WriteFormat("  G1  A %.4f   \n", Deg(m_toothAngle + s - Offset()));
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

void Gear4thAxisWriter::Flank(bool right)
{
    const GearProfileBlock& p = m_gear->m_profile;
    const double R = p.m_outsideRadius;
    m_currentZ = -(R - R * std::cos(m_rollStart));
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

void Gear4thAxisWriter::Sweep() { m_aOffsetOn ? SweepBack() : SweepForward(); }

void Gear4thAxisWriter::SweepForward()
{
    const GearProfileBlock& p = m_gear->m_profile;
    const char* along = m_along.GetString();
    if (!m_knuckle) {
        const double L = p.m_thickness + 2 * m_toolRadius;
        m_file->WriteFormat("  G1 %s %.4f  A %.4f\n", along, m_chuckMinus ? L : -L,
                            Deg(m_currentA - m_helixTwist));
        m_aOffset = m_helixTwist;
        m_aOffsetOn = true;
        return;
    }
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
    const size_t close = s.rfind(" )");
    const std::time_t now = TapClockNow();
    std::tm t{};
    localtime_r(&now, &t);
    char hm[16];
    std::snprintf(hm, sizeof hm, " , %02d:%02d", t.tm_hour, t.tm_min);
    s = " " + s.substr(0, close) + hm + " )\n";
    return CString(s.c_str());
}

void Write4thAxisTap(GearSolid& part, COutputMan& m)
{
    const GearProfileBlock& p = part.m_profile;
    if (part.m_kind != 0 || p.m_cycloidal || p.m_family == 1 || p.m_family == 2) return;
    if (p.m_bevel == 1) {
        Write4thAxisBevelTap(part, m);
        return;
    }
    const CString path = m.PartPath(part, "-4th.tap");
    TapFile file;
    file.WriteString(" ( Tessarin Motion Gcode Gear File )  \n");
    file.WriteString(TapVersionLine().GetString());
    file.WriteString("\n\n");
    file.WriteString(TapDateTimeLine().GetString());
    file.WriteFormat(" ( Gear:  ----------------------------- %s )\n",
                     CommentSafe(part.m_name).GetString());
    file.WriteString(" ( Zero all axis with tool at top of blank, just past edge of blank )\n");
    file.WriteString(" ( furthest from rotary axis. Tool will protrude by full width at other side )\n");
    file.WriteString(" ( during the cut process. )\n");
    if (p.m_metric)
        file.WriteFormat(" ( Mod: %2.2f  Teeth: %3.0f  PitchDiam: %.4f )\n", p.m_module, p.m_teeth,
                         p.m_pitchDiameter);
    else
        file.WriteFormat(" ( DP: %2.2f   Teeth: %.0f  PitchDiam: %.4f )\n", p.m_diametralPitch,
                         p.m_teeth, p.m_pitchDiameter);
    file.WriteFormat(" ( Width: %.4f  Stub: %.4f  Shift: %.4f )\n", p.m_thicknessFactor,
                     p.m_depthFactor, p.m_profileShift);
    file.WriteString("\n\n\n");
    file.WriteFormat("   G90.1 T%d \n", m.m_toolNumber);
    file.WriteString(p.m_metric ? "   G21 " : "   G20 ");
    file.WriteFormat("G0 Z%.4f \n", m.m_safeZ);
    file.WriteFormat("   F %.2f M3 S%.4d \n", m.m_feedRate, m.m_spindleSpeed);
    GetServices().ReportProgress(0, std::max(0, p.m_decorationCount) + 3);

    Gear4thAxisWriter& w = m.m_gear4thAxis;
    w.Setup(m.m_involuteCutter != 0, m.m_stepOver, m.m_feedRate, m.m_plungeRate,
            m.m_toolDiameter * 0.5, m.m_cutPerPass, m.m_safeZ, m.m_segmentation,
            m.m_chuckFacesAxis != 0, p.m_knuckle == 1, m.m_rotaryAxis == 0);
    w.WriteGear(&file, part);

    file.WriteString("   M5  \n  ");
    file.WriteString("   M30  \n  ");
    file.WriteString("   ( End of Gear ncfile output. )  \n");
    if (!file.Commit(path)) {
        GetServices().SetStatusText(" GCode creation failed.", true);
        return;
    }
    HandOffTap(m, path);
}

void Write4thAxisBevelTap(GearSolid&, COutputMan&) {}

}  // namespace tessarina
