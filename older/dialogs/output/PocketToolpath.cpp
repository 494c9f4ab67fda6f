/*
 * Turns one closed outline into milling passes held as text in a TapFile. WritePocketToolpath
 * stores the depths in the writer's fields, has the outline scaled by 25 and split into line
 * elements, lets RunPocket offset them, and hands the resulting paths to WritePocketGcode, which
 * divides by 25 again and repeats them at growing depth. The feeds and the compute scale come from
 * globals, so they must be set before the call. The library's objects are freed by hand, on
 * failure as well.
 */
#include "older/dialogs/output/PocketToolpath.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "older/engine/Services.h"
#include "older/pocket/Pocket.h"
#include "older/pocket/PocketArc.h"
#include "older/pocket/PocketUtil.h"
#include "platform/core/File.h"

// Both feeds go into the program as they stand when a cut is entered; left at zero they would be
// written as F0.00.
double g_PocketPlungeFeed = 0.0;
double g_PocketFeed = 0.0;
double g_PocketComputeScale = 1e-6;

// Expects bare "\n": text that already holds CR LF would come out as CR CR LF.
void TapFile::WriteString(const char* text)
{
    for (const char* c = text; *c; ++c) {
        if (*c == '\n') m_text += '\r';
        m_text += *c;
    }
}

void TapFile::WriteFormat(const char* format, ...)
{
    // CString formats in the C locale: a decimal comma would be no number to a controller.
    va_list args;
    va_start(args, format);
    CString text;
    text.FormatV(format, args);
    va_end(args);
    // The formatted text goes through WriteString so its line ends are expanded too; percent signs
    // in it are not read a second time.
    WriteString(text.GetString());
}

bool TapFile::Commit(const CString& path) const
{
    return platform::WriteWholeFileAtomic(path.GetString(), m_text);
}

namespace {
// The outline is multiplied by the literal 25.0f, while the offset and the results use this
// constant. The values must stay equal, or the path comes back at the wrong size.
constexpr double kScale = 25.0;

// Library input is rounded up to the next 0.0001, also for negative values.
double RoundUp(double v) { return std::ceil(v * 10000.0) / 10000.0; }

// PocketFreeList gets this to free the items, as the list holds them untyped.
void FreeElementItem(void* item) { tessarina::PocketFreeElement(static_cast<tessarina::PocketElement*>(item)); }

void Progress(int done, int total) { tessarina::GetServices().ReportProgress(done, total); }

bool Finite(const tessarina::PocketPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }
}  // namespace

namespace tessarina {

// An outline of n points asks for n lines: n - 1 between neighbours and one from the last point
// back to the first. The elements belong to the list, and a null list or empty outline adds
// nothing.
void OutlineToPocketContour(PocketList* list, const CArray<GLPoint>& outline)
{
    const int n = outline.GetSize();
    if (!list || n == 0) return;
    // A corner shared by two lines is rounded from the same value both times, so the lines still
    // meet exactly. An element the list does not take is freed here, since nobody else would own
    // it.
    auto append = [list](const GLPoint& a, const GLPoint& b) {
        PocketPoint p0, p1;
        PocketMakePoint(RoundUp(a.x), RoundUp(a.y), &p0);
        PocketMakePoint(RoundUp(b.x), RoundUp(b.y), &p1);
        if (PocketElement* e = PocketNewLine(&p0, &p1))
            if (!PocketListAppend(list, e)) PocketFreeElement(e);
    };
    const GLPoint first = outline[0] * 25.0f;
    GLPoint prev = first;
    for (int i = 1; i < n; ++i) {
        const GLPoint cur = outline[i] * 25.0f;
        append(prev, cur);
        prev = cur;
    }
    append(prev, first);
}

// The returned path list belongs to the caller, and so do the elements, which must outlive the
// contour built from them. Null means that an allocation, the contour or the computation failed.
PocketPathList* RunPocket(PocketGcodeWriter& writer, PocketList* elements, bool climb, int mode,
                          double scaledOffset)
{
    PocketOptions* options = PocketNewOptions();
    if (!options) return nullptr;
    PocketContour* contour = PocketBuildContour(nullptr, elements, nullptr, 0.0001);
    if (!contour) {
        PocketFreeOptions(options);
        return nullptr;
    }
    PocketOrientContour(contour, 1);
    PocketSetParam6(options, 1);
    PocketSetOffset(options, RoundUp(scaledOffset));
    PocketSetParam7(options, 0);
    PocketSetParam2(options, 0.0);
    PocketSetParam3(options, 0.0001);
    PocketSetSide(options, 1);
    PocketSetParam5(options, 0.001);
    PocketSetParam9(options, 1);
    PocketSetParam10(options, 0.0);
    PocketSetParam11(options, 0.0);
    PocketSetParam12(options, 1);
    PocketSetParam13(options, 0.0);
    PocketSetParam14(options, 0.0);
    // The corner style is the one option taken from the writer: 1 for rounded corners, 3
    // otherwise.
    PocketSetCornerStyle(options, writer.m_roundedCorners ? 1 : 3);
    PocketSetParam16(options, 3);
    options->reverseClosed = 1;
    options->startAtPoint = 0;
    options->spare1 = 0;
    PocketSetMode(options, static_cast<unsigned char>(mode));
    Progress(1, 3);
    // The contour was built under the scale set by WritePocketToolpath; the computation runs under
    // this one, which is not set back afterwards.
    PocketSetScale(g_PocketComputeScale);
    PocketPathList* result = PocketNewPathList();
    if (result) {
        const int rc = PocketCompute(contour, options, result);
        Progress(2, 3);
        // Only 1 counts as success; a list from a failed run is dropped so that no partial path
        // gets milled.
        if (rc != 1) {
            PocketFreePathList(result);
            result = nullptr;
        } else if (!climb) {
            // The computed direction is kept for climb milling, so the other direction comes from
            // turning the finished paths round.
            ReverseAllPaths(result);
        }
    }
    PocketReleaseContour(contour, elements);
    PocketFreeOptions(options);
    Progress(3, 3);
    return result;
}

// Turns each contour path round in place. Links are skipped, and the order of the paths in the
// list stays.
void ReverseAllPaths(PocketPathList* paths)
{
    if (!paths) return;
    for (PocketNode* n = PocketListHead(paths->paths); n; n = PocketNodeNext(n)) {
        auto* path = static_cast<PocketPath*>(PocketNodeItem(n));
        if (path && path->kind == PocketPathContour)
            PocketReverseContour(static_cast<PocketContour*>(path->data));
    }
}

}  // namespace tessarina

bool PocketGcodeWriter::WritePocketToolpath(TapFile* file, bool inside,
                                            const CArray<GLPoint>* outline, bool climb,
                                            double offset, double finalDepth, double cutPerPass,
                                            double safeZ)
{
    using namespace tessarina;
    if (!file) return false;
    if (!outline || outline->GetSize() == 0) return true;
    // A pass that removes nothing would never reach the final depth.
    if (!(cutPerPass > 0.0) || !std::isfinite(finalDepth)) return false;
    // WritePocketGcode takes its file and depths from these fields, so they must be set before it
    // runs.
    m_file = file;
    m_finalDepth = finalDepth;
    m_cutPerPass = cutPerPass;
    m_safeZ = safeZ;
    PocketSetScale(0.0001);
    PocketList* elements = PocketNewList();
    if (!elements) return false;
    OutlineToPocketContour(elements, *outline);
    PocketPathList* paths = RunPocket(*this, elements, climb, inside ? 1 : 2, offset * kScale);
    const bool ok = paths && WritePocketGcode(paths);
    if (paths) PocketFreePathList(paths);
    // Freed last, after RunPocket has released its contour, and also when no path came back.
    PocketFreeList(elements, FreeElementItem);
    return ok;
}

bool PocketGcodeWriter::WritePocketGcode(tessarina::PocketPathList* paths)
{
    using namespace tessarina;
    if (!paths || !m_file || !(m_cutPerPass > 0.0)) return false;
    // Depths are negative going down and stop at the final depth. With 0.1 per pass and a final
    // depth of -0.25 the passes run at -0.1, -0.2 and -0.25. A final depth of zero or above gives
    // one pass at that depth.
    double d = -m_cutPerPass;
    if (d < m_finalDepth) d = m_finalDepth;
    // Serves the progress display only; the loop ends by depth. The small subtraction keeps a
    // rounding residue from counting one pass too many: 0.25 / 0.1 gives 3.
    const int passes =
        m_finalDepth < 0.0 ? static_cast<int>(std::ceil(-m_finalDepth / m_cutPerPass - 1e-9)) : 1;
    bool result = false;
    for (int pass = 0;; ++pass) {
        Progress(pass, passes > 0 ? passes : 1);
        // The pass before ended at the safe height, so the first edge written must bring the tool
        // down again.
        bool needEntry = true;
        for (PocketNode* n = PocketListHead(paths->paths); n; n = PocketNodeNext(n)) {
            auto* path = static_cast<PocketPath*>(PocketNodeItem(n));
            if (!path) continue;
            if (path->kind == PocketPathContour) {
                result = true;
                auto* contour = static_cast<PocketContour*>(path->data);
                if (!contour) continue;
                for (PocketNode* en = PocketListHead(contour->edges); en; en = PocketNodeNext(en)) {
                    auto* edge = static_cast<PocketEdge*>(PocketNodeItem(en));
                    if (!edge || !edge->element) continue;
                    PocketPoint s{}, m{}, e{};
                    PocketElementStart(edge, &s);
                    PocketElementMidPoint(edge, &m);
                    PocketElementEnd(edge, &e);
                    const char* code = "   G01 ";
                    const bool line = edge->element->kind == PocketKindLine;
                    if (!line) {
                        PocketArcCenter(edge->element, &m);
                        int dir = 0;
                        PocketArcDirection(edge->element, &dir);
                        const bool ccw = dir == 1;
                        // An edge can run against its element's own direction, which swaps the
                        // code: a counterclockwise arc gives G03 when direction is 1 and G02
                        // otherwise.
                        if (edge->direction == 1)
                            code = ccw ? "   G03 " : "   G02 ";
                        else
                            code = ccw ? "   G02 " : "   G03 ";
                    }
                    s = {s.x / kScale, s.y / kScale};
                    e = {e.x / kScale, e.y / kScale};
                    m = {m.x / kScale, m.y / kScale};
                    // No controller takes "nan": an edge that would write one is left out.
                    if (!Finite(s) || !Finite(e) || (!line && !Finite(m))) continue;
                    if (!line) {
                        const double chord = std::hypot(e.x - s.x, e.y - s.y);
                        // Leaves out arcs whose ends lie within 0.01 of each other, and those
                        // whose end falls on the centre, which have no usable radius. The limits
                        // are in outline units, as the scale is already removed.
                        if (!(chord > 0.01) ||
                            !(std::fabs(e.x - m.x) > 0.001 || std::fabs(e.y - m.y) > 0.001))
                            continue;
                    }
                    // The start point is written only here; later edges go on from where the tool
                    // stands. The plunge has its own feed, and the next line restores the cutting
                    // feed.
                    if (needEntry) {
                        needEntry = false;
                        m_file->WriteFormat("   G0  X%.4f Y%.4f \n", s.x, s.y);
                        m_file->WriteFormat("   G1  Z%.4f F%.2f \n", d, g_PocketPlungeFeed);
                        m_file->WriteFormat("   F%.2f \n", g_PocketFeed);
                    }
                    if (line)
                        m_file->WriteFormat("%s X%.4f Y%.4f \n", code, e.x, e.y);
                    else
                        m_file->WriteFormat("%s X%.4f Y%.4f I%.4f J%.4f \n", code, e.x, e.y, m.x,
                                            m.y);
                }
            } else if (path->kind == PocketPathLink) {
                auto* link = static_cast<PocketPathLinkData*>(path->data);
                // A link with both ends set lifts the tool, and the next edge then enters anew at
                // its own start.
                if (link && link->fromSet && link->toSet) {
                    needEntry = true;
                    m_file->WriteFormat("   G0  Z%.4f \n ", m_safeZ);
                }
            }
        }
        m_file->WriteFormat("   G0  Z%.4f \n ", m_safeZ);
        // The exact comparison works because the clamp below assigns the final depth itself.
        if (d == m_finalDepth) break;
        d -= m_cutPerPass;
        if (d < m_finalDepth) d = m_finalDepth;
    }
    return result;
}
