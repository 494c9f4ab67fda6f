#pragma once
// The turning function of a point run: accumulated turn (radians, a left bend
// lowers it) over accumulated length. Straight stretches show as flat steps
// and circular arcs as straight slopes.
#include <vector>

#include "companion/kernel/GLPoint.h"

class CTurningFunction {
public:
    void Build(const std::vector<GLPoint>& points);

    double m_dMinimum = 0.0;                // over the step midpoints, never above 0
    double m_dMaximum = 0.0;                // never below 0
    std::vector<GLPoint> m_FunctionPoints;  // one per input point
    std::vector<GLPoint> m_StepMidpoints;   // one per step between them
};
