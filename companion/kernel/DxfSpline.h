#pragma once
// A DXF B-spline turned into the control points of a poly-cubic Bezier curve
// (3k + 1 points for k pieces). Cubics are converted by knot insertion,
// degrees 1 and 2 exactly as well, higher degrees by fitting samples of the
// curve. The result stays empty when the spline cannot be converted.
#include "companion/kernel/GLPoint.h"
#include "platform/core/Array.h"

class CDxfSpline {
public:
    // The closed flag is accepted for the importer's sake; closed splines are
    // converted like open ones.
    void Setup(const CArray<GLPoint>& controls, const CArray<double>& knots, int order,
               bool closed);

    int m_nDegree = 0;
    CArray<GLPoint> m_Controls;
    CArray<double> m_Knots;
    CArray<GLPoint> m_BezierPoints;

private:
    void ConvertCubic();
    void ConvertLinear();
    void ConvertQuadratic();
    void ConvertByFitting();
    // The blossom of span j (knots j..j+1) at the degree's arguments; all
    // arguments equal give the curve point there.
    GLPoint Blossom(int span, const double* args) const;
};
