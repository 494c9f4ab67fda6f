#pragma once
// Douglas-Peucker thinning of a point run. The result leaves out the run's
// first point (callers put it back) and always ends with its last point.
#include <vector>

#include "companion/kernel/GLPoint.h"

std::vector<GLPoint> SimplifyPoints(const std::vector<GLPoint>& points, double tolerance,
                                    bool highestQuality);
