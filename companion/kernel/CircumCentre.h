#pragma once
// Centre of the circle through three points, worked in single precision as
// the drawing's arcs have always been solved.
#include "companion/kernel/GLPoint.h"

// False (centre untouched) when the points are collinear. byReciprocal
// multiplies by 1/det instead of dividing, as the curve converter's check does.
bool FloatCircumCentre(const GLPoint& p0, const GLPoint& p1, const GLPoint& p2, bool byReciprocal,
                       GLPoint& centre);
