/*
 * Builds milling programs as text in a TapFile, which gets its final path only through Commit.
 * WriteGearTap makes the main program of a gear, rack, pin wheel or plate, and first calls the
 * pawl writers when the part has an escapement. Those writers share WriteEscapementFile, which
 * differs by part only in its names, holes, outline and depth. Every contour goes through the
 * manager's one pocket writer, steered by its rounded-corner flag and the g_Pocket globals, so
 * these must be set before each cut that depends on them. A finished program is passed to
 * HandOffTap only after its commit succeeded.
 */
#include "older/dialogs/output/GearTap.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "older/dialogs/output/Axis4Tap.h"
#include "older/dialogs/output/OutputMan.h"
#include "older/engine/GearSolid.h"
#include "older/engine/Services.h"
#include "older/engine/Simplify.h"
#include "platform/core/ControllerLink.h"
#include "platform/core/Process.h"
#include "platform/core/Prompt.h"

namespace {
// A hair above two pi. The loops compare with "less than", so the start point of a circle is not
// added a second time at its end.
constexpr double kFullTurn = 6.2831853076;
const char kCreationFailed[] = " GCode creation failed.";

// An empty function means the real time; TapClockNow tests for that. The static inside the
// function exists from the first call on, whatever the start-up order of other files.
std::function<std::time_t()>& Clock()
{
    static std::function<std::time_t()> clock;
    return clock;
}

tessarina::Services& Svc() { return tessarina::GetServices(); }

// A plate hole, pin or circle as the writers build them: points every step
// radians while below a full turn.
void CirclePoints(CArray<GLPoint>& out, double cx, double cy, double r, double step, double w)
{
    // The outline is left open: the last point lies up to one step before the first. A step of
    // 0.06 gives 105 points, the last at 6.24 radians, and 0.15 gives 42. The step must be above 0
    // or the loop would not end.
    out.RemoveAll();
    for (double a = 0; a < kFullTurn; a += step)
        out.Add(GLPoint(cx + r * std::cos(a), cy + r * std::sin(a), 0.0, w));
}

// The source must be a different array, because the target is emptied before anything is read.
void Copy(CArray<GLPoint>& to, const CArray<GLPoint>& from)
{
    to.RemoveAll();
    for (int i = 0; i < from.GetSize(); ++i) to.Add(from[i]);
}
}  // namespace

namespace tessarina {
void SetTapClock(std::function<std::time_t()> clock) { Clock() = std::move(clock); }

std::time_t TapClockNow() { return Clock() ? Clock()() : std::time(nullptr); }

CString TapDateLine()
{
    // The names come from these tables and not from the locale, so the date line reads the same on
    // each machine. Both start at 0 as tm_wday and tm_mon do, while tm_year counts from 1900.
    static const char* const kDays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                        "Thursday", "Friday", "Saturday"};
    static const char* const kMonths[] = {"January", "February", "March",     "April",
                                          "May",     "June",     "July",      "August",
                                          "September", "October", "November", "December"};
    const std::time_t now = TapClockNow();
    std::tm t{};
    localtime_r(&now, &t);
    CString s;
    s.Format("(%s, %s %02d, %d )\n ", kDays[t.tm_wday % 7], kMonths[t.tm_mon % 12], t.tm_mday,
             t.tm_year + 1900);
    return s;
}

CString CommentSafe(const CString& name)
{
    std::string s = name.str();
    // Swaps character for character, so the length stays the same: "Wheel (2)" becomes "Wheel
    // [2]".
    for (char& c : s) {
        if (c == '(') c = '[';
        if (c == ')') c = ']';
    }
    return CString(s.c_str());
}

CString TapVersionLine()
{
    CString s;
    s.Format(" (Tessarin Motion Version %.3f)", 4.92);
    return s;
}

void OpenInShell(const CString& path) { platform::ShellOpenDocument(path); }

bool SendTapToController(const CString& path)
{
    const platform::ControllerLink link = platform::ControllerLink::FromSettings();
    if (!link.IsConfigured()) return false;
    if (link.Send(path) < 0) {
        Svc().SetStatusText("Controller hand-off failed.", true);
        return false;
    }
    return true;
}

// The two boxes act independently. The result of sending is dropped here because
// SendTapToController has already shown its own alert.
void HandOffTap(const COutputMan& manager, const CString& path)
{
    if (manager.m_view) OpenInShell(path);
    if (manager.m_send) SendTapToController(path);
}

// Sections are cut in a fixed order with the teeth last. A failed shaft hole, pin or tooth outline
// writes an error comment, commits what there is and returns before the hand-off; a failed spoke
// only leaves a comment and the program goes on.
void WriteGearTap(GearSolid& part, COutputMan& m)
{
    GearProfileBlock& p = part.m_profile;
    // The kind decides the sections: 11 is a plate with a list of holes, 12 with sub-style 3 a
    // rack without a shaft hole, and 3 a pin wheel with a ring of pins.
    const bool plate = part.m_kind == 11;
    if (plate && !part.m_visible) return;
    const bool rack = part.m_kind == 12 && p.m_subStyle == 3;
    const bool pinWheel = part.m_kind == 3;
    // The escapement files come first because their writers use the same pocket writer, feed
    // globals and m_work array. This method sets all of these again afterwards for its own cuts.
    if (p.m_escapementKind == 1) WritePawlTap(part, m);
    if (p.m_escapementKind == 2) WriteGrassPawlTap(part, m);
    const CString path = m.PartPath(part, ".tap");
    const CString name = CommentSafe(part.m_name);

    TapFile file;
    // The program so far is put in place, also a failure program with its
    // closing comment; a failed write keeps the last good file.
    auto commit = [&] {
        if (file.Commit(path)) return true;
        Svc().SetStatusText(kCreationFailed, true);
        return false;
    };
    PocketGcodeWriter& w = m.m_pocketWriter;
    // Hands the writer half the tool diameter, as a radius. The first argument tells whether the
    // tool stays inside the outline, as for holes, or runs around it. A false result means that no
    // usable path was made.
    auto cut = [&](bool inside, const CArray<GLPoint>& outline) {
        return w.WritePocketToolpath(&file, inside, &outline, m.m_climbMill != 0,
                                     m.m_toolDiameter * 0.5, m.m_finalDepth, m.m_cutPerPass,
                                     m.m_safeZ);
    };
    auto alert = [&](const char* format, auto... args) {
        CString s;
        s.Format(format, args...);
        Svc().SetStatusText(s, true);
    };

    // These zeros go into the part's own profile, not into a copy, so they remain after the run.
    // The header lines below print them for a plate.
    if (plate) {
        p.m_teeth = 0;
        p.m_module = 0;
        p.m_diametralPitch = 0;
        p.m_pitchDiameter = 0;
    }
    // The user's choice holds for the shaft holes. Spokes and teeth switch it off again before
    // they are cut.
    w.m_roundedCorners = m.m_roundedCorners != 0;

    file.WriteString("   ( Tessarin Motion Gcode Gear File )  \n  ");
    file.WriteString(TapDateLine().GetString());
    file.WriteFormat(rack ? "( Rack:  ----------------------------- %s )\n "
                          : "( Gear:  ----------------------------- %s )\n ",
                     name.GetString());
    file.WriteFormat("( Tool Diameter: %.4f )\n ", m.m_toolDiameter);
    if (rack)
        file.WriteFormat("( DP: %2.2f   Teeth: %.0f  )\n ", p.m_diametralPitch, p.m_teeth);
    else if (p.m_metric)
        file.WriteFormat("( Mod: %2.2f  Teeth: %3.0f  PitchDiam: %.4f )\n ", p.m_module, p.m_teeth,
                         p.m_pitchDiameter);
    else
        file.WriteFormat("( DP: %2.2f   Teeth: %.0f  PitchDiam: %.4f )\n ", p.m_diametralPitch,
                         p.m_teeth, p.m_pitchDiameter);
    if (part.m_kind == 0)
        file.WriteFormat("( Width: %.4f  Stub: %.4f  Shift: %.4f )\n ", p.m_thicknessFactor,
                         p.m_depthFactor, p.m_profileShift);
    file.WriteString("\n\n\n");
    file.WriteString(TapVersionLine().GetString());
    file.WriteString("\n\n");
    // G90.1 makes arc centres absolute coordinates, and M6 changes to the tool given by T.
    file.WriteFormat("G90.1 T%dM6  \n ", m.m_toolNumber);
    // The part's units word: a controller left in the other unit would move
    // 25.4 times too far or too short.
    file.WriteFormat("%sG0 Z%.4f \n ", p.m_metric ? "G21 " : "G20 ", m.m_safeZ);
    // The feeds are globals and not arguments of cut, so they have to be set before the first
    // contour.
    g_PocketPlungeFeed = m.m_plungeRate;
    g_PocketFeed = m.m_feedRate;
    // M3 starts the spindle. The speed is padded to at least four digits: 800 is written as S0800.
    file.WriteFormat("F %.2f M3 S%.4d \n ", m.m_feedRate, m.m_spindleSpeed);

    // Bounded at both ends because the count indexes m_loops: a negative count gives no spokes,
    // and one beyond kLoopCount would read past the array.
    const int spokes = std::max(0, std::min<int>(p.m_decorationCount, GearSolid::kLoopCount));
    Svc().ReportProgress(0, spokes + 3);

    // A rack has no bore, so this whole step is left out for it.
    if (!rack) {
        if (plate) {
            // Holes are kept in the mechanism's x and y with their radius in z;
            // the plate's outline is about its centre, as its drawn body's holes.
            const double ox = part.m_position.x + p.m_escapePoint.x;
            const double oy = part.m_position.y + p.m_escapePoint.y;
            for (int i = 0; i < part.m_pivots.GetSize(); ++i) {
                const GLPoint& h = part.m_pivots[i];
                // With the centre at x 100, a hole stored at x 120 is cut at x 20. The third
                // coordinate is handed on as the radius, not as a height.
                CirclePoints(part.m_work, h.x - ox, h.y - oy, h.z, 0.06, h.w);
                file.WriteString("(Shaft Hole.) \n");
                g_PocketComputeScale = 1e-6;
                cut(true, part.m_work);
            }
        } else {
            file.WriteString("(Shaft Hole.) \n");
            g_PocketComputeScale = 1e-6;
            // Without a bore the rest is not worth cutting, so the program stops here. Escapement
            // files written before this point stay in place.
            if (!cut(true, part.m_boreOutline)) {
                alert("%s Gcoding failed on Shaft Hole. Check Tool size.. ", part.m_name.GetString());
                file.WriteString("(Error, processing halted on shaft hole. Tool too large?. )\n");
                commit();
                return;
            }
        }
    }
    Svc().ReportProgress(1, spokes + 3);

    for (int k = 0; k < spokes; ++k) {
        // Works on a copy, so that simplifying the outline leaves the part's own loop as it is for
        // the other outputs.
        Copy(part.m_work, part.m_loops[k]);
        double minX = 9999, minY = 9999, maxX = -9999, maxY = -9999;
        for (int i = 0; i < part.m_work.GetSize(); ++i) {
            const GLPoint& q = part.m_work[i];
            minX = std::min(minX, q.x);
            maxX = std::max(maxX, q.x);
            minY = std::min(minY, q.y);
            maxY = std::max(maxY, q.y);
        }
        if ((maxX - minX) * (maxY - minY) < m.m_toolDiameter) continue;
        SimplifyOutline(part.m_work, p.m_metric);
        g_PocketComputeScale = 0.0001;
        file.WriteFormat("( Spoke #%d. ) \n", k + 1);
        w.m_roundedCorners = false;
        if (!cut(true, part.m_work)) {
            // A second try with a larger compute scale; only when this fails too is the spoke
            // reported. The value is set back to 0.0001 for the next spoke.
            g_PocketComputeScale = 0.001;
            if (!cut(true, part.m_work)) {
                alert("( %s Gcoding failed on Spoke %d. Proceeding..Check Tool size.. )\n",
                      part.m_name.GetString(), k);
                file.WriteString(
                    "(Error, processing halted on Spokes. Proceeding.. Spoke too Samll?.  )\n");
            }
        }
        Svc().ReportProgress(k + 2, spokes + 3);
    }

    if (pinWheel) {
        // One circle about the origin is built once and then shifted to each pin, since all pins
        // have the same size.
        CirclePoints(m.m_scratch, 0, 0, p.m_pinDiameter * 0.5, 0.15, 0.0);
        auto pinFailed = [&] {
            alert("(%s Gcoding failed on Cage Gear Pins. Check Tool size..)\n ",
                  part.m_name.GetString());
            file.WriteString("(Error, processing halted on Pins. Tool too large?.)\n");
            commit();
        };
        for (int pin = 0; pin < p.m_teeth; ++pin) {
            file.WriteFormat("( Pin #%d. ) \n", pin + 1);
            // The tool must be at least 0.01 smaller than the pin circle, in the part's own unit.
            // A tool of 3.0 for a pin of 3.0 leaves 0 and ends the program before any path is
            // tried.
            if (p.m_pinDiameter - m.m_toolDiameter < 0.01) {
                pinFailed();
                return;
            }
            // The angle is in radians and pin 0 lies on the positive x axis. With a pitch diameter
            // of 40 and an angular pitch of 0.7854, the second pin is centred at about x 14.14, y
            // 14.14.
            const double a = pin * p.m_angularPitch;
            const double cx = p.m_pitchDiameter * 0.5 * std::cos(a);
            const double cy = p.m_pitchDiameter * 0.5 * std::sin(a);
            part.m_work.RemoveAll();
            for (int i = 0; i < m.m_scratch.GetSize(); ++i) {
                GLPoint q = m.m_scratch[i];
                q.x += cx;
                q.y += cy;
                part.m_work.Add(q);
            }
            g_PocketComputeScale = 1e-6;
            if (!cut(true, part.m_work)) {
                // Same second try as for the spokes, but a pin that fails twice ends the program.
                g_PocketComputeScale = 0.001;
                if (!cut(true, part.m_work)) {
                    pinFailed();
                    return;
                }
            }
        }
    }

    // An internal gear has its teeth on the inside, so its other outline is used and the tool
    // stays within it. Plates and pin wheels take m_outline and are cut around the outside even
    // when the internal flag is set.
    const bool second = p.m_internal && !plate && !pinWheel;
    const CArray<GLPoint>& teeth = second ? part.m_altOutline : part.m_outline;
    Svc().ReportProgress(7, 9);
    // Without an outline there is no tooth section, but the program is still closed and committed.
    if (teeth.GetSize() > 0) {
        Copy(part.m_work, teeth);
        SimplifyOutline(part.m_work, p.m_metric);
        g_PocketComputeScale = 1e-6;
        w.m_roundedCorners = false;
        file.WriteString("(        Teeth ) \n");
        if (!cut(second, part.m_work)) {
            g_PocketComputeScale = 0.001;
            if (!cut(second, part.m_work)) {
                alert("(%s Gcoding failed on Teeth. Check Tool size.. )\n", part.m_name.GetString());
                file.WriteString("(Error, processing halted on Teeth. Tool too large?.)\n");
                commit();
                return;
            }
        }
    }

    Svc().ReportProgress(0, 1);
    // M5 stops the spindle and M30 ends the program.
    file.WriteString("   M5  \n  ");
    file.WriteString("   M30  \n  ");
    file.WriteString("   ( End of Gear ncfile output. )  \n  ");
    // A failed write must not reach the hand-off: the path could still hold the file of an earlier
    // run, which would then be shown or sent to the machine.
    if (!commit()) return;
    HandOffTap(m, path);
}

}  // namespace tessarina

namespace {

// What sets one escapement file apart from another. The suffix completes the file name, and
// openFailed is the alert shown when the commit fails.
struct EscapementFile {
    const char* suffix;
    const char* secondLine;  // null: none
    const char* openFailed;
};
const EscapementFile kPawl{"-Pawl.tap", "   (     Escapement    )  \n  ",
                           " GCode Pawl File creation failed."};
const EscapementFile kGrassPawl{"-GrassPawl.tap",
                                "   (     Grasshopper Escapement Rocker Pawl   )  \n  ",
                                " GCode Grasshopper Pawl File creation failed."};
const EscapementFile kLeftLink{"-LeftLink.tap",
                               "   (    Grasshopper Left Foot  Escapement    )  \n  ",
                               " GCode Grasshopper Left Link File creation failed."};
const EscapementFile kRightLink{"-RightLink.tap", nullptr,
                                " GCode Grasshopper Right Link File creation failed."};

// A hole's centre relative to the pivot at the origin of the part's outline. The comment is
// written as it stands, so it must bring its own parentheses and line end.
struct PivotHole {
    const char* comment;
    double x, y;
};

double PivotDiameter(const GearSolid& part) { return part.m_profile.m_escapeGeometry[9]; }
// The sign is turned because cutting depths run downwards as negative Z: a stored 6 gives a depth
// of -6, which can be compared with m_finalDepth.
double PalletDepth(const GearSolid& part) { return -part.m_profile.m_escapeGeometry[10]; }

// Offered before the first hole when the pallets differ from the programmed depth.
bool AskPalletDepth(const GearSolid& part, const COutputMan& m)
{
    const double pallet = PalletDepth(part);
    // Equal depths leave nothing to choose, so no question appears. Any answer other than Yes
    // keeps the programmed depth.
    if (m.m_finalDepth == pallet) return false;
    CString text;
    text.Format(" Use Pallet Depth of %.4f instead of programmed depth of %.4f?", pallet,
                m.m_finalDepth);
    return platform::Prompts().Message(text, "Thicker Pallets?", MB_YESNO) == IDYES;
}

// One escapement part's file: its pivot holes, then its outline. True when
// the file was completed and put in place.
bool WriteEscapementFile(GearSolid& part, COutputMan& m, const EscapementFile& kind,
                         const std::vector<PivotHole>& holes, const CArray<GLPoint>& outline,
                         const char* shapeMessage, double depth, bool handOff)
{
    tessarina::Services& svc = tessarina::GetServices();
    const GearProfileBlock& p = part.m_profile;
    const CString path = m.PartPath(part, kind.suffix);
    TapFile file;
    auto commit = [&] {
        if (file.Commit(path)) return true;
        svc.SetStatusText(kind.openFailed, true);
        return false;
    };
    PocketGcodeWriter& w = m.m_pocketWriter;
    auto cut = [&](bool inside, const CArray<GLPoint>& o) {
        // Takes the depth chosen by the caller, which may be the pallet depth, where WriteGearTap
        // takes m_finalDepth directly.
        return w.WritePocketToolpath(&file, inside, &o, m.m_climbMill != 0, m.m_toolDiameter * 0.5,
                                     depth, m.m_cutPerPass, m.m_safeZ);
    };
    // This stays off in the shared writer after the call, so a later program has to set its own
    // value.
    w.m_roundedCorners = false;
    file.WriteString("   ( Tessarin Motion Gcode Gear File )  \n  ");
    if (kind.secondLine) file.WriteString(kind.secondLine);
    file.WriteString(tessarina::TapDateLine().GetString());
    file.WriteFormat("( Gear:  ----------------------------- %s )\n ",
                     tessarina::CommentSafe(part.m_name).GetString());
    file.WriteFormat("( Tool Diameter: %.4f )\n ", m.m_toolDiameter);
    file.WriteString("\n\n\n");
    file.WriteString(tessarina::TapVersionLine().GetString());
    file.WriteString("\n\n");
    file.WriteFormat("G90.1 T%dM6  \n ", m.m_toolNumber);
    file.WriteFormat("%sG0 Z%.4f \n ", p.m_metric ? "G21 " : "G20 ", m.m_safeZ);
    g_PocketPlungeFeed = m.m_plungeRate;
    g_PocketFeed = m.m_feedRate;
    file.WriteFormat("F %.2f M3 S%.4d \n ", m.m_feedRate, m.m_spindleSpeed);
    const int total = std::max(0, p.m_decorationCount) + 3;
    svc.ReportProgress(0, total);

    const double d = PivotDiameter(part);
    for (const PivotHole& h : holes) {
        file.WriteString(h.comment);
        CArray<GLPoint> circle;
        // Fifty points, 7.2 degrees apart. Fifty steps come to kFullTurn itself, where rounding
        // could decide the comparison, so the count also stops the loop and no extra point lands
        // on the first. A diameter of 0 or less adds no points.
        if (d > 0)
            for (int k = 0; k < 50 && k * 0.125663706152 < kFullTurn; ++k) {
                const double a = k * 0.125663706152;
                circle.Add(GLPoint(h.x + d * 0.5 * std::cos(a), h.y + d * 0.5 * std::sin(a)));
            }
        g_PocketComputeScale = 1e-6;
        // A hole gets a single try. On failure the file is committed with its error comment, and
        // false keeps the caller from going on.
        if (!cut(true, circle)) {
            CString s;
            s.Format("%s Gcoding failed on Pawl Shaft Hole. Check Tool size.. ",
                     part.m_name.GetString());
            svc.SetStatusText(s, true);
            file.WriteString("(Error, processing halted on shaft hole. Tool too large?. )\n");
            commit();
            return false;
        }
    }

    svc.ReportProgress(7, 9);
    if (outline.GetSize() > 0) {
        Copy(part.m_work, outline);
        SimplifyOutline(part.m_work, p.m_metric);
        g_PocketComputeScale = 1e-6;
        file.WriteString("( Escapement - Pawl ) \n");
        if (!cut(false, part.m_work)) {
            // The outline gets a second try with the larger scale before the file is given up.
            g_PocketComputeScale = 0.001;
            if (!cut(false, part.m_work)) {
                CString s;
                // The message is used as the format, so it must hold exactly one %s, for the
                // part's name.
                s.Format(shapeMessage, part.m_name.GetString());
                svc.SetStatusText(s, true);
                file.WriteString("(Error, processing halted on Pawl Shape. Tool too large?.)\n");
                commit();
                return false;
            }
        }
    }
    svc.ReportProgress(0, 1);
    file.WriteString("   M5  \n  ");
    file.WriteString("   M30  \n  ");
    file.WriteString("   ( End of Gear ncfile output. )  \n  ");
    if (!commit()) return false;
    if (handOff) tessarina::HandOffTap(m, path);
    return true;
}

}  // namespace

namespace tessarina {

void WritePawlTap(GearSolid& part, COutputMan& m)
{
    const double depth = AskPalletDepth(part, m) ? PalletDepth(part) : m.m_finalDepth;
    // The single hole sits at the origin, so the pawl outline has to be drawn about its pivot.
    WriteEscapementFile(part, m, kPawl, {{"(Shaft Hole.) \n", 0, 0}}, part.m_pawlOutline,
                        "(%s Gcoding failed on Pawl Shape. Check Tool size.. )\n", depth, true);
}

void WriteGrassPawlTap(GearSolid& part, COutputMan& m)
{
    // Asked once here and passed on to both link files, so that one answer sets the depth of all
    // three parts.
    const bool pallet = AskPalletDepth(part, m);
    const CArray<GLPoint>& pv = part.m_pivots;
    std::vector<PivotHole> holes{{"(Shaft Hole. -- Pendulum) \n", 0, 0}};
    // The rocker turns about pivot 2, which becomes the origin, and the other holes are measured
    // from it. With pivot 2 at (10, 50) and pivot 1 at (4, 20), the left foot's hole is at (-6,
    // -30). Fewer than three pivots leave only the pendulum hole, and the claw's hole needs a
    // fourth.
    if (pv.GetSize() >= 3)
        holes.push_back({"(Shaft Hole. -- Left Foot) \n", pv[1].x - pv[2].x, pv[1].y - pv[2].y});
    if (pv.GetSize() >= 4)
        holes.push_back({"(Shaft Hole. -- Right Claw) \n", pv[3].x - pv[2].x, pv[3].y - pv[2].y});
    // The link files are written only after the rocker file is complete and in place.
    if (!WriteEscapementFile(part, m, kGrassPawl, holes, part.m_rockerOutline,
                             "(%s Gcoding failed on Rocker Pawl Shape. Check Tool size.. )\n",
                             pallet ? PalletDepth(part) : m.m_finalDepth, true))
        return;
    WriteLeftLinkTap(part, m, pallet);
    WriteRightLinkTap(part, m, pallet);
}

void WriteLeftLinkTap(GearSolid& part, COutputMan& m, bool palletDepth)
{
    // The last argument is false here and for the right link: of the three grasshopper files only
    // the rocker's goes to the viewer or the controller.
    WriteEscapementFile(part, m, kLeftLink, {{"(Shaft Hole.) \n", 0, 0}}, part.m_footOutline,
                        "(%s Gcoding failed on Pawl Shape. Check Tool size.. )\n",
                        palletDepth ? PalletDepth(part) : m.m_finalDepth, false);
}

void WriteRightLinkTap(GearSolid& part, COutputMan& m, bool palletDepth)
{
    WriteEscapementFile(part, m, kRightLink, {{"(Shaft Hole.) \n", 0, 0}}, part.m_clawOutline,
                        "(%s Gcoding failed on Pawl Shape. Check Tool size.. )\n",
                        palletDepth ? PalletDepth(part) : m.m_finalDepth, false);
}

// Has to run before an output run starts. The run passes over an empty writer entry without a
// message, so the G-code boxes would otherwise do nothing.
void InstallGcodeWriters()
{
    Writers().writeGearTap = WriteGearTap;
    Writers().write4thAxisTap = Write4thAxisTap;
}

}  // namespace tessarina
