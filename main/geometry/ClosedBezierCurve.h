#pragma once
// A smooth closed cubic Bezier curve through points given in polar form, with
// radius, slope, curvature, length and flattening queries. Angles are polar
// angles about the origin in radians.
#include "main/geometry/GLPoint.h"
#include "platform/core/Array.h"

class CClosedBezierCurve {
public:
    CClosedBezierCurve();
    ~CClosedBezierCurve();

    void Clear();
    // x = angle in degrees, y = radius.
    void SetFromPolar(const CArray<GLPoint>& polar);

    double RadiusAt(double angle, bool scaled) const;
    double RadiusSlopeAt(double angle, double step) const;
    double RadiusSecondDerivativeAt(double angle, double step) const;
    double CurvatureTermAt(double angle, double step) const;
    double TangentAngleAt(double angle) const;
    double Perimeter(double step) const;
    void SetScaleForLength(double length);
    void Flatten(CArray<GLPoint>& out) const;
    void ExportTagged(CArray<GLPoint>& out) const;
    void ImportTagged(const CArray<GLPoint>& in);

    const CArray<GLPoint>& FirstHandles() const { return m_FirstHandles; }
    const CArray<GLPoint>& SecondHandles() const { return m_SecondHandles; }
    const CArray<GLPoint>& CurvePoints() const { return m_CurvePoints; }
    double GetScale() const { return m_Scale; }

    // RadiusAt gives up after this many refinement rounds and answers 0.
    static constexpr int kMaxRounds = 10000;

private:
    CArray<GLPoint> m_FirstHandles;
    CArray<GLPoint> m_SecondHandles;
    CArray<GLPoint> m_CurvePoints;
    double m_Scale;
};
