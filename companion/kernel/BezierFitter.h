#pragma once
// Fits a point run with cubic Bezier pieces and straight lines within a
// tolerance: a straight-run test first, then a least-squares solve along the
// end tangents, Newton refinement and splitting at the worst point. Runs of
// any length are fitted.
#include <array>
#include <vector>

#include "companion/kernel/GLPoint.h"
#include "platform/core/Array.h"

struct CadObj {
    int kind = 0;  // 0 cubic Bezier, 1 line
    GLPoint points[4];
};

class CBezierFitter {
public:
    void Fit(const CArray<GLPoint>& points, double tolerance);
    void FitSpan(const CArray<GLPoint>& points, int first, int last, GLPoint t1, GLPoint t2,
                 double tolerance);

    // The control points of the piece last solved.
    std::array<GLPoint, 4> m_Controls;
    CArray<CadObj> m_Results;

private:
    void Solve(const CArray<GLPoint>& points, int first, int last, const std::vector<double>& u,
               const GLPoint& t1, const GLPoint& t2);
    double Error(const CArray<GLPoint>& points, int first, int last, const std::vector<double>& u,
                 int& split) const;
    // Fits one span and returns true, or gives the split point and the
    // tangent there and returns false.
    bool FitOne(const CArray<GLPoint>& points, int first, int last, const GLPoint& t1,
                const GLPoint& t2, double e, int& split, GLPoint& centre);
    void AppendLine(const GLPoint& a, const GLPoint& b);

    std::vector<double> m_Params;
    // The plane distance from each point of the run FitSpan was given to the
    // one before it (0 before its first).
    std::vector<double> m_Chords;
};
