#pragma once
// The pitch curve every mechanism object carries as its last member. Its
// arithmetic (rebuild, radius, tangent, arc length, store to and load from the
// object's pitch points) belongs to the gear designers; the record only owns
// the data and calls the store and load through MechanismServices.
#include "platform/core/Array.h"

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

    CArray<PitchSample> m_Samples;
    double m_Scale = 1.0;
    double m_Periodic = 1.0;
};
