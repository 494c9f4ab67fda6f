/*
 * Hands the finished cords to the document in two independent forms. OutputCords writes each
 * record's sampled path as a flat line contour of the drawing, and OutputSurface replaces a
 * group's solid mesh with triangles made from cordSurfaces.
 */
#include "companion/document/CadContour.h"
#include "companion/document/CadGroup.h"
#include "companion/document/Drawing.h"
#include "companion/document/PlumoServices.h"
#include "companion/document/ScriptBuilder.h"
#include "companion/generators/Pocket.h"

namespace {
constexpr double kNear = 0.01;
}  // namespace

void CPocket::OutputCords(VCadGroup* /*unused*/)
{
    CDrawing* drawing = DocumentDrawing();
    if (!drawing) return;
    for (const CordPiece& cord : cordRecords) {
        CScriptBuilder script;
        script.NewContour();
        script.SetDrawing(drawing);
        bool started = false;
        GLPoint prev;
        bool lines = false;
        for (const std::vector<GLPoint>& segment : cord.segments)
            for (const GLPoint& q : segment) {
                if (!started) {
                    prev = q;
                    started = true;
                    script.MoveTo(GLPoint(q.x, q.y));
                    continue;
                }
                // Consecutive segments repeat their common point, so points close to the last one
                // written are skipped. prev moves only when a line is written, so many tiny steps
                // still add up to one.
                if (q.IsNear(prev, kNear)) continue;
                script.LineTo(GLPoint(q.x, q.y));
                prev = q;
                lines = true;
            }
        if (lines) {
            script.Finish();
            continue;
        }
        // A cord that never leaves its first point still gets its contour,
        // so the drawing's contours stay one per cord.
        auto* empty = new VCadContour;
        empty->drawing = drawing;
        drawing->AddContour(empty, false);
    }
}

void CPocket::OutputSurface(VCadGroup* target)
{
    if (!target || cordSurfaces.empty()) return;
    target->solidVertices.clear();
    target->solidIndices.clear();
    target->solidNormals.clear();
    // Each group of four points becomes the triangles p0 p1 p2 and p2 p3 p0, which turn the same
    // way. Corners are repeated rather than indexed, so 8 points give 12 vertices; one to three
    // leftover points are ignored.
    for (const std::vector<GLPoint>& surface : cordSurfaces)
        for (size_t j = 0; j + 3 < surface.size(); j += 4) {
            const GLPoint& p0 = surface[j];
            const GLPoint& p1 = surface[j + 1];
            const GLPoint& p2 = surface[j + 2];
            const GLPoint& p3 = surface[j + 3];
            target->solidVertices.insert(target->solidVertices.end(), {p0, p1, p2, p2, p3, p0});
        }
    target->solid.solidMode = 2;
    target->hasOutline = true;
    target->solidChanged = true;
    UpdateDocumentGroupFrame(target);
}
