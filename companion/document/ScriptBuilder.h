#pragma once
// Pen-plotter style output for the pattern generators: open a group, open a
// contour, move, draw lines, arcs and circles, close. Finished contours go
// into the document's drawing; a group the builder opens is the drawing's
// from the start. Kept on the generator's stack for one run.
#include "companion/kernel/GLPoint.h"
#include "platform/core/Types.h"

class CDrawing;
class VCadContour;
class VCadGroup;

class CScriptBuilder {
public:
    CScriptBuilder() = default;
    CScriptBuilder(const CScriptBuilder&) = delete;
    CScriptBuilder& operator=(const CScriptBuilder&) = delete;
    // Callers finish the last contour first; an unfinished one is dropped.
    ~CScriptBuilder();

    BOOL NewGroup();
    BOOL EndGroup();
    BOOL NewContour();
    void SetDrawing(CDrawing* drawing);
    BOOL MoveTo(GLPoint p);
    // FALSE, with nothing changed, while no contour is open.
    BOOL LineTo(GLPoint p);
    BOOL ArcTo(GLPoint end, GLPoint centre, bool ccw);
    BOOL AddCircle(GLPoint centre, double radius);
    BOOL EndContour();
    // The open contour into the drawing (and the target group), or deleted
    // when it received nothing.
    BOOL Finish();

    VCadGroup* TargetGroup() const { return m_pGroup; }
    VCadContour* CurrentContour() const { return m_pContour; }
    GLPoint CurrentPoint() const { return m_Current; }

    // The sweep from the start angle a0 to the end angle a1 (radians): equal
    // angles give 0 counter-clockwise and a full turn clockwise.
    static double SweepBetween(double a0, double a1, bool ccw);

private:
    VCadGroup* m_pGroup = nullptr;
    VCadContour* m_pContour = nullptr;
    GLPoint m_Current{0.0, 0.0, 0.0, 0.0};
};
