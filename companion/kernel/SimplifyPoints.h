#pragma once
// Douglas-Peucker thinning of a point run. The result leaves out the run's
// first point (callers put it back) and always ends with its last point.
#include <cstddef>
#include <vector>

#include "companion/kernel/GLPoint.h"

std::vector<GLPoint> SimplifyPoints(const std::vector<GLPoint>& points, double tolerance,
                                    bool highestQuality);

// The same thinning of a run of more than two points (a shorter one, which
// is its own result, gives 0 and out untouched), written to out; returns
// how many points the result has. out may be the run itself or one past its
// start: every kept point lands at or before its own place, and only once no
// span still to be measured reaches back there. Nothing is allocated once
// the calling thread has thinned a run split as deeply before.
size_t SimplifyPointsInto(const GLPoint* points, size_t count, double tolerance, GLPoint* out);
