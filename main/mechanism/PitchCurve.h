#pragma once
// The pitch curve every mechanism object carries as its last member: a closed
// polar curve r(theta) through samples, each interval split at its middle into
// two rational quadratic pieces so that a constant value draws an exact circle.
#include "platform/core/Array.h"

class C3DObject;
class GLPoint;

struct PitchSample {
    double angle = 0.0;
    double value = 0.0;
    double midAngle = 0.0;
    double slope = 0.0;
    double secant = 0.0;
    double interval = 0.0;
    double firstStart = 0.0;
    double firstControl = 0.0;
    double firstEnd = 0.0;
    double secondStart = 0.0;
    double secondControl = 0.0;
    double secondEnd = 0.0;
};

class CPitchCurve {
public:
    CPitchCurve() = default;
    CPitchCurve(const CPitchCurve&) = default;
    CPitchCurve& operator=(const CPitchCurve&) = default;
    ~CPitchCurve() = default;

    // Removes the samples and resets the scale; the periodic flag stays.
    void Clear();
    // Derives every field but the angles and values.
    void Rebuild();
    // One sample per point: x in degrees, y the value.
    void BuildFromDegrees(const CArray<GLPoint>& points);
    // The value at a polar angle (any turn), divided by the scale when scaled;
    // 0 for an empty curve.
    double RadiusAt(double angle, bool scaled) const;
    // Angle between the radius and the tangent, in (0, pi).
    double TangentAngle(double angle) const;
    // Length of the drawn curve from one polar angle to the next (across 2pi
    // when from is above to), walked in steps.
    double ArcLength(double step, double from, double to) const;
    // The object's pitch points: one per sample (angle, value, scale, 0), the
    // scale again in point 0's w and the periodic flag in point 1's w. Fewer
    // than two samples are not stored (the points stay); fewer than two points
    // load an empty curve.
    void StoreToObject(C3DObject& obj) const;
    void LoadFromObject(const C3DObject& obj);

    CArray<PitchSample> m_Samples;
    double m_Scale = 1.0;
    double m_Periodic = 1.0;
};
