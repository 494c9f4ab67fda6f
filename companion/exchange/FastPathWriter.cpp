/*
 * Turns groups of contours into motion program text. WriteProgram resets the state and walks
 * groups, contours, depth passes and objects, and every piece of text is appended through Emit.
 * The writers share the last position, motion mode, feed and tool height, and use them to leave
 * out words that are already in force. They must therefore be called in the order of the motion,
 * since each one relies on the state the previous one left. WriteFastPathFile is a separate last
 * step that stores the finished text.
 */
#include "companion/exchange/FastPathWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "companion/document/CadContour.h"
#include "companion/document/CadGroup.h"
#include "companion/document/CadObject.h"
#include "companion/document/Drawing.h"
#include "platform/core/File.h"

// Depth and depth per pass may both be negative: -2.5 over -1 gives 3 passes. Opposite signs, a
// zero depth or a NaN quotient give 0. The cap comes before the cast, because converting a double
// too large for int is undefined, and its value of kMaxPasses + 1 makes PassesFit refuse.
int CFastPathWriter::PassCount(const FastPathSettings& s)
{
    if (!s.useZ) return 1;
    if (s.perPass == 0.0) return 0;
    const double q = s.depth / s.perPass;
    if (!(q > 0.0)) return 0;
    if (q > kMaxPasses + 1.0) return kMaxPasses + 1;
    // A quotient a rounding above a whole number does not add a pass of
    // nothing at the full depth.
    return static_cast<int>(std::ceil(q - 1e-9));
}

bool CFastPathWriter::PassesFit(const FastPathSettings& s)
{
    const int n = PassCount(s);
    return n >= 1 && n <= kMaxPasses;
}

void CFastPathWriter::Emit(const char* format, ...)
{
    char buf[256];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    // vsnprintf returns the length it wanted, not what it stored, so longer text is cut at 255
    // characters and a negative result adds nothing.
    if (n > 0) m_Text.append(buf, std::min(static_cast<size_t>(n), sizeof buf - 1));
}

std::string CFastPathWriter::WriteProgram(const std::vector<VCadGroup*>& groups,
                                          const CDrawing& drawing)
{
    m_Text.clear();
    m_PassDepth = 0.0;
    m_MotionMode = 0;
    m_ToolZ = 0.0;
    Emit("   G90G90.1 \n");
    if (m_s.useFeedrates) {
        Emit("F %.2f \n", m_s.feedrate);
        m_CurrentFeed = m_s.feedrate;
    }
    for (VCadGroup* g : groups)
        if (g && drawing.IndexOfGroup(g) >= 0) WriteGroup(g);
    Emit("   M30 \n");
    // Put back to the default so that another WriteProgram on this writer starts from the same
    // position as the first.
    m_LastPos = GLPoint();
    return m_Text;
}

void CFastPathWriter::WriteGroup(VCadGroup* group)
{
    group->SortContoursByKey();
    // Contours are written from the back of the sorted list. The test decrements after comparing,
    // so the unsigned index ends cleanly at 0 and an empty group writes nothing.
    for (size_t i = group->contours.size(); i-- > 0;) {
        WriteSafeZ();
        WriteContour(group->contours[i]);
    }
}

void CFastPathWriter::WriteContour(const VCadContour* contour)
{
    m_PassDepth = 0.0;
    const int passes = contour && contour->GetCount() > 0 ? PassCount(m_s) : 0;
    WriteSafeZ();
    // WriteMove writes G0 for a rapid move only when the mode is not already 0. After WriteSafeZ
    // it is 0, and the move to the start would come out as G1 without this line.
    m_MotionMode = 1;
    for (int pass = 0; pass < passes && pass < kMaxPasses; ++pass) {
        // Depth -2.5 with -1 per pass runs to -1, -2 and -3, and WritePlunge brings the last one
        // back to -2.5.
        m_PassDepth += m_s.perPass;
        WriteMove(contour->GetFirstObject()->GetFirstPoint(), true);
        WritePlunge();
        for (int i = 0; i < contour->GetCount(); ++i) {
            const VCadObject* e = contour->GetObject(i);
            if (!e || e->points.empty()) continue;
            switch (e->kind) {
                case VCadObject::line:
                    WriteLine(*e);
                    break;
                case VCadObject::bezier:
                    WriteBezier(*e);
                    break;
                case VCadObject::circle:
                case VCadObject::arcKind:
                    WriteArc(*e);
                    break;
                default:
                    break;
            }
        }
    }
}

void CFastPathWriter::WriteSafeZ()
{
    // m_ToolZ is set from this same setting, so the exact comparison holds and the second call,
    // from WriteContour right after WriteGroup's, writes nothing.
    if (!m_s.useZ || m_ToolZ == m_s.safeZ) return;
    Emit(m_s.metric ? "G0 Z%.2f \n" : "G0 Z%.4f \n", m_s.safeZ);
    m_ToolZ = m_s.safeZ;
    m_MotionMode = 0;
}

void CFastPathWriter::WritePlunge()
{
    if (m_s.useZ) {
        // The last pass ends on the depth, never past it.
        if (m_s.perPass < 0.0 ? m_PassDepth < m_s.depth : m_PassDepth > m_s.depth)
            m_PassDepth = m_s.depth;
        if (m_s.useFeedrates) {
            Emit(m_s.metric ? "  G1 Z%.2f F%.2f \n" : "  G1 Z%.4f F%.2F \n", m_PassDepth,
                 m_s.plungerate);
            Emit("F %.2f \n", m_s.feedrate);
        } else {
            Emit(m_s.metric ? "  G1 Z%.2f  \n" : "  G1 Z%.4f \n", m_PassDepth);
        }
        m_ToolZ = m_PassDepth;
        m_MotionMode = 1;
    }
    // The first feed move after a plunge states its feed again.
    m_CurrentFeed = m_s.plungerate;
}

void CFastPathWriter::WriteMove(const GLPoint& p, bool rapid)
{
    if (m_s.useFeedrates && m_CurrentFeed != m_s.feedrate) {
        Emit(" F%.2f \n", m_s.feedrate);
        m_CurrentFeed = m_s.feedrate;
    }
    const char* prefix = "     ";
    // Mode 0 is rapid, 1 is straight feed and 2 follows an arc. Five blanks stand in when the G
    // word is still in force.
    if (rapid && m_MotionMode != 0) {
        prefix = "G0";
        m_MotionMode = 0;
    } else if (m_MotionMode != 1) {
        prefix = "  G1";
        m_MotionMode = 1;
    }
    // Positions are compared and kept in drawing coordinates; the origin is subtracted only in the
    // numbers written.
    const bool dx = p.x != m_LastPos.x, dy = p.y != m_LastPos.y;
    if (!dx && !dy) return;
    const double x = p.x - m_s.origin.x, y = p.y - m_s.origin.y;
    if (dx && dy)
        Emit(m_s.metric ? "%s X%.2f Y%.2f \n" : "%s X%.4f Y%.4f \n", prefix, x, y);
    else if (dx)
        Emit(m_s.metric ? "%s X%.2f \n" : "%s X%.4f \n", prefix, x);
    else
        Emit(m_s.metric ? "%s Y%.2f \n" : "%s Y%.4f\n", prefix, y);
    m_LastPos = p;
}

void CFastPathWriter::WriteLine(const VCadObject& e)
{
    // Only the end point is written; the line starts wherever the previous move ended.
    WriteMove(e.GetLastPoint(), false);
}

void CFastPathWriter::WriteBezier(const VCadObject& e)
{
    // A copy carries the program's tolerances: the drawing's curve keeps its own.
    CBezierSpline spline = e.spline;
    spline.SetTolerances(0.01, -0.999);
    // Each segment adds three points after the first, so 7 points give 2 segments. The inner loop
    // starts at 1 because the tool already stands on the run's first point.
    for (int i = 0; i < e.GetPointCount() / 3; ++i) {
        const std::vector<GLPoint> run = spline.Flatten(i, i + 1);
        for (size_t k = 1; k < run.size(); ++k) WriteMove(run[k], false);
    }
}

void CFastPathWriter::WriteArc(const VCadObject& e)
{
    const GLPoint end = e.GetLastPoint(), c = e.arc.centre;
    Emit(m_s.metric ? "%s X%.2f Y%.2f I%.2f J%.2f \n" : "%s X%.4f Y%.4f I%.4f J%.4f \n",
         e.arc.ccw ? "G3" : "G2", end.x - m_s.origin.x, end.y - m_s.origin.y, c.x - m_s.origin.x,
         c.y - m_s.origin.y);
    m_LastPos = end;
    // A mode that is neither 0 nor 1 makes the next move state its G0 or G1 again.
    m_MotionMode = 2;
}

bool WriteFastPathFile(const CString& path, const std::string& program)
{
    std::string bytes;
    bytes.reserve(program.size() + program.size() / 8);
    for (char ch : program) {
        // Expects bare "\n" in the program: a "\r\n" would come out as "\r\r\n".
        if (ch == '\n') bytes += '\r';
        bytes += ch;
    }
    return platform::WriteWholeFileAtomic(path, bytes);
}
