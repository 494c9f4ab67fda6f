/*
 * Turns a finished toolpath into a list of classified moves, and that list into program text and a
 * file. Both walks reset the shared state through Start, then hand over their points one by one; a
 * move function compares the target with m_Last, picks the kind, formats the line and stores it
 * through Add, which also sums length and time. m_LastWord remembers the previous kind, so a line
 * repeats its G word only when the kind changes. GearCutProgram wraps the stored lines in header,
 * prolog and epilog, so a walk has to come before it.
 */
#include "main/gcodemod/GearCutWalk.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "main/cam/CamServices.h"
#include "main/gcodemod/GearCutFields.h"
#include "main/geometry/SafeSqrt.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/ModuleHost.h"
#include "platform/core/File.h"

namespace f = tessarin::cutfields;

namespace tessarin {

namespace {
constexpr double kPi = 3.1415926538;
constexpr double kVersion = 3.17;
const char* const kTenBlanks = "          ";

// Leaves out w, so a pure turn of the blank measures 0 here and MoveTo4thAxis has to add the turn
// itself.
double Distance3(const GLPoint& a, const GLPoint& b)
{
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return SafeSqrt(dx * dx + dy * dy + dz * dz);
}

// Parentheses inside a comment would nest it, which controllers refuse.
CString CommentText(const CString& text)
{
    // Works on a copy, so the object keeps its name: "Gear (1)" is written as "Gear [1]".
    std::string s = text.GetString();
    for (char& c : s) {
        if (c == '(')
            c = '[';
        else if (c == ')')
            c = ']';
    }
    return CString(s.c_str());
}

CString Prolog(bool fourth)
{
    // The service may be unset; the program then carries a comment in its place instead of set-up
    // code.
    if (auto p = GetCamServices().Prolog) return p(fourth);
    return "( No Prolog Set )\r\n";
}

CString Epilog(bool fourth)
{
    if (auto e = GetCamServices().Epilog) return e(fourth);
    return "(  No Epilog set )\r\n";
}
}  // namespace

void GearCutWalk::Start(const GearCutJob& job, const GLPoint& last)
{
    // The job is held by address, not copied, so it must outlive the walk and stay unchanged while
    // moves are added.
    m_pJob = &job;
    m_Moves.clear();
    m_Length = 0.0;
    m_Time = 0.0;
    m_Last = last;
    // -1 equals no move kind, so the first line of a walk gets its G word even when an earlier
    // walk ended with the same kind.
    m_LastWord = -1;
}

void GearCutWalk::Add(int kind, const GLPoint& from, const GLPoint& to, const CString& line,
                      double length, double rate)
{
    GearCutMove m;
    m.kind = kind;
    m.from = from;
    m.to = to;
    m.line = line;
    m.length = length;
    // A rate of zero or below gives time 0 instead of a division by zero; a length of 300 at rate
    // 1000 gives 0.3.
    m.time = rate > 0.0 ? length / rate : 0.0;
    m_Length += m.length;
    m_Time += m.time;
    m_Moves.push_back(m);
}

void GearCutWalk::Walk25D(const std::vector<CArray<GLPoint>>& paths, GearCutJob& job)
{
    // These changes go back to the caller's job, and the program header prints them later. A depth
    // of 10 with 12 per pass becomes -10 with 10 per pass.
    job.finalPass = std::max(job.finalPass, 0.0);
    if (job.depth > 0.0) job.depth = -job.depth;
    job.depthPerPass = std::min(job.depthPerPass, std::fabs(job.depth));
    Start(job, GLPoint(0.0, 0.0, job.safeZ, 0.0));
    if (paths.empty() || paths[0].IsEmpty()) return;
    // The cutter rests at X 0, Y 0 of the stock: a rapid there unless that is
    // the work origin already.
    MoveTo25D(GLPoint(-job.workOffset.x, -job.workOffset.y, job.safeZ, 0.0));
    // The level where the regular passes stop, leaving finalPass for one last cut. Inside this
    // function the name hides the namespace alias f.
    const double f = job.finalPass + job.depth;
    for (const CArray<GLPoint>& path : paths) {
        if (path.IsEmpty()) break;
        const GLPoint& first = path[0];
        MoveTo25D(GLPoint(first.x, first.y, job.safeZ, 0.0));
        // With depth -10, 4 per pass and a final pass of 0.5, the levels are -4, -8, -9.5 and -10.
        // Without a final pass, done starts true and they are -4, -8 and -10.
        double m = -job.depthPerPass;
        bool done = job.finalPass == 0.0;
        for (;;) {
            for (int i = 0; i < path.GetSize(); ++i)
                MoveTo25D(GLPoint(path[i].x, path[i].y, m, 0.0));
            // Closes the contour. If the path already ends on its first point the move has no
            // length and is dropped. The next level then starts with a straight plunge at this
            // point.
            MoveTo25D(GLPoint(first.x, first.y, m, 0.0));
            if (m <= f) {
                if (done) break;
                done = true;
                m = f - job.finalPass;
            } else {
                m -= job.depthPerPass;
                if (m < f) m = f;
            }
        }
        MoveTo25D(GLPoint(first.x, first.y, job.safeZ, 0.0));
    }
}

void GearCutWalk::MoveTo25D(const GLPoint& t)
{
    const GLPoint& L = m_Last;
    const double length = Distance3(t, L);
    if (length == 0.0) return;
    // Only the drawn ends are shifted. m_Last stays unshifted, and the writers add the offset
    // themselves, so they must be given t; passing them the shifted end would apply the offset
    // twice.
    const GLPoint o(m_pJob->workOffset.x, m_pJob->workOffset.y, 0.0, 0.0);
    const GLPoint from = L + o, to = t + o;
    // The order of the tests matters: going down is a plunge even above the stock and even with
    // sideways travel. Level moves are rapid only while both ends lie above 0.
    if (t.z < L.z)
        Add(kPlungeMove, from, to, Write25DPlunge(t), length, m_pJob->plunge);
    else if (t.z > L.z || (t.z > 0.0 && L.z > 0.0))
        Add(kRapidMove, from, to, Write25DRapid(t), length, m_pJob->rapid);
    else
        Add(kFeedMove, from, to, Write25DFeed(t), length, m_pJob->feed);
    // Has to come last, because L refers to m_Last and would change with it.
    m_Last = t;
}

CString GearCutWalk::Write25DRapid(const GLPoint& t)
{
    CString line;
    // The blanks stand where the G word would be; G0 is modal, so the controller keeps it in
    // force.
    line.Format("%sX %.4f  Y %.4f Z %.4f  \n", m_LastWord == kRapidMove ? kTenBlanks : "G0        ",
                t.x + m_pJob->workOffset.x, t.y + m_pJob->workOffset.y, t.z);
    m_LastWord = kRapidMove;
    return line;
}

CString GearCutWalk::Write25DPlunge(const GLPoint& t)
{
    CString line;
    line.Format("%sX %.4f  Y %.4f Z %.4f  F%.2f \n",
                m_LastWord == kPlungeMove ? kTenBlanks : "G1        ", t.x + m_pJob->workOffset.x,
                t.y + m_pJob->workOffset.y, t.z, m_pJob->plunge);
    m_LastWord = kPlungeMove;
    return line;
}

CString GearCutWalk::Write25DFeed(const GLPoint& t)
{
    CString word(kTenBlanks);
    // Plunge and feed are both G1 but count as different kinds, so the first feed after a plunge
    // writes F again. Otherwise the plunge rate would stay in force.
    if (m_LastWord != kFeedMove) word.Format("G1 F%.2f", m_pJob->feed);
    CString line;
    line.Format("%sX %.4f  Y %.4f Z %.4f \n", word.GetString(), t.x + m_pJob->workOffset.x,
                t.y + m_pJob->workOffset.y, t.z);
    m_LastWord = kFeedMove;
    return line;
}

void GearCutWalk::Walk4th(const CArray<GLPoint>& path, const GearCutJob& job)
{
    const double R = job.blankRadius;
    Start(job, GLPoint(0.0, 0.0, R, 0.0));
    for (int i = 0; i < path.GetSize(); ++i) {
        const GLPoint& P = path[i];
        // Moves the height from the blank's top to the rotary axis: with radius 20, a path z of -2
        // becomes 18.
        MoveTo4thAxis(GLPoint(P.x, P.y, R + P.z, P.w));
    }
}

void GearCutWalk::MoveTo4thAxis(const GLPoint& t)
{
    const GLPoint& L = m_Last;
    const double d3 = Distance3(t, L);
    if (d3 == 0.0 && t.w == L.w) return;
    const double da = t.w - L.w;
    // The turn, in radians, counts as one more coordinate: a travel of 3 with a turn of 4 gives a
    // length of 5.
    const double length = SafeSqrt(d3 * d3 + da * da);
    // Only the sweeps at a cutting level feed; every change of height is a rapid.
    const bool feed = t.z == L.z && t.z <= m_pJob->blankRadius;
    const int kind = feed ? kFeedMove : kRapidMove;
    // The written line counts heights from the blank's top, while the stored move keeps them from
    // the axis.
    GLPoint top = t;
    top.z -= m_pJob->blankRadius;
    Add(kind, L, t, Write4thAxisMove(kind, top), length, feed ? m_pJob->feed : m_pJob->rapid);
    m_Last = t;
}

bool MapToMachine(int home4th, int cutType, const GLPoint& p, double& X, double& Y, double& Z)
{
    // A saw swaps y and z, so depth runs along a horizontal axis. With facing 2, the saw point (5,
    // 1, -2) becomes X 2, Y 5, Z 1.
    const bool saw = cutType == 1 || cutType == 3;
    const double x = p.x, y = p.y, z = p.z;
    switch (home4th) {
        case 0:
            X = x, Y = saw ? z : y, Z = saw ? y : z;
            return true;
        case 1:
            X = -x, Y = saw ? -z : y, Z = saw ? y : z;
            return true;
        case 2:
            X = saw ? -z : y, Y = x, Z = saw ? y : z;
            return true;
        case 3:
            X = saw ? z : y, Y = -x, Z = saw ? y : z;
            return true;
        default:
            X = Y = Z = 0.0;
            return false;
    }
}

CString GearCutWalk::Write4thAxisMove(int kind, const GLPoint& t)
{
    double X, Y, Z;
    const bool mapped = MapToMachine(m_pJob->home4th, m_pJob->cutType, t, X, Y, Z);
    const double A = mapped ? t.w * 180.0 / kPi : 0.0;
    CString line;
    if (kind == kRapidMove) {
        line.Format("%sX %.4f  Y %.4f Z %.4f  A%.3f \n",
                    m_LastWord == kRapidMove ? kTenBlanks : "G0        ", X, Y, Z, A);
    } else {
        CString word(kTenBlanks);
        if (m_LastWord != kFeedMove) word.Format("G1 F%.2f", m_pJob->feed);
        line.Format("%sX %.4f  Y %.4f Z %.4f A %.3f\n", word.GetString(), X, Y, Z, A);
    }
    m_LastWord = kind;
    return line;
}

CString GearCutProgram(C3DObject& obj, const GearCutJob& job, const GearCutWalk& walk)
{
    CString out, s;
    s.Format("(Tessarin2 Version %.2f ) \n", kVersion);
    out += s;
    s.Format("(Object Name:  %s ) \n", CommentText(obj.m_Name).GetString());
    out += s;
    const bool imported = obj.m_Type == f::kImported;
    if (!imported && !job.fourth) {
        s.Format("(Object Shaftsize: %.2f  Thickness of Object:%.2f ) \n", f::ShaftDiameter(obj),
                 f::FaceWidth(obj));
        out += s;
        s.Format("(Max Depth of cut for this file: %.2f ) \n", job.depth);
        out += s;
        s.Format(
            "(Depth Per Pass: %.2f ) \n(Spindle Speed: %i  Feedrate: %.2f ) \n"
            "(Tool Diameter: %.4f ) \n",
            job.depthPerPass, job.spindle, job.feed, job.toolDiameter);
        out += s;
    }
    // Must come before the 4th axis header, which prints the sum of both depths. Outside radius 30
    // and root radius 26 store 2 in each field and print 4.
    if (obj.m_Type == f::kSprocket) {
        const double d = (f::OutsideRadius(obj) - f::RootRadius(obj)) / 2.0;
        f::SetDepths(obj, d, d);
    }
    if (!imported && job.fourth) {
        s.Format("(4th axis gear generation: Blank Radius: %.2f  Thickness of Blank:%.2f ) \n",
                 f::OutsideRadius(obj), f::FaceWidth(obj));
        out += s;
        s.Format("(Max Depth of cut for this file: %.2f ) \n", f::Addendum(obj) + f::Dedendum(obj));
        out += s;
        s.Format(
            "(Depth Per Pass: %.2f ) \n(Spindle Speed: %i  Feedrate: %.2f ) \n"
            "(Tool Diameter: %.4f ) \n",
            job.depthPerPass, job.spindle, job.feed, job.toolDiameter);
        out += s;
        static const char* const kCutLines[] = {
            "(Tangental shaving with straight flute.) \n", "(Tangental shaving with slit saw.) \n",
            "(Depth passing with shaped flute-flycutter.) \n",
            "(Depth Passing with involute shaped saw-flycutter.) \n"};
        if (job.cutType >= 0 && job.cutType <= 3) out += kCutLines[job.cutType];
    }
    out += " \n\n\n ";
    s.Format("%s S%d \n", job.metric ? "G21" : "G20", job.spindle);
    out += s;
    out += "          (Prolog Begins) \n\n";
    out += Prolog(job.fourth);
    out += "\n\n          (Program Begins) \n\n";
    for (const GearCutMove& m : walk.m_Moves) out += m.line;
    out += " \n\n          ( Epilog Begins ) \n";
    out += Epilog(job.fourth);
    out += "          (Program End)";
    out += " M30 ";
    return out;
}

CString GearCutFileName(const CString& folder, const CString& objectName, const GearCutJob& job)
{
    const CString name = SafeObjectFileName(objectName);
    CString path;
    if (!job.fourth) {
        path.Format("%s%s.tap", folder.GetString(), name.GetString());
        return path;
    }
    const char* pass = "";
    // Cut types 2 and 3 decide the name alone; rooting and toothing count only for the other
    // types.
    if (job.cutType == 2)
        pass = "FlyCutFlute";
    else if (job.cutType == 3)
        pass = "FlyCutSaw";
    else if (job.rooting && job.toothing)
        pass = "Rough-Fine";
    else if (job.rooting)
        pass = "Rough";
    else if (job.toothing)
        pass = "Fine";
    path.Format("%s%s-%s.tap", folder.GetString(), name.GetString(), pass);
    return path;
}

bool WriteGearCutFile(const CString& path, const CString& text)
{
    // A CR LF already in a text (the prolog's lines) stays one line end.
    const std::string s = text.GetString();
    std::string bytes;
    bytes.reserve(s.size() + s.size() / 16);
    for (size_t i = 0; i < s.size(); ++i) {
        // Skips the CR of a pair, and the LF that follows then writes both characters. A CR
        // without an LF is copied as it is.
        if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') continue;
        if (s[i] == '\n')
            bytes += "\r\n";
        else
            bytes += s[i];
    }
    return platform::WriteWholeFileAtomic(path.GetString(), bytes);
}

}  // namespace tessarin
