#pragma once
// De Casteljau split of one cubic Bezier segment in the plane.
#include <array>
#include <span>

#include "companion/kernel/GLPoint.h"

// At t: P0, P01, P012, P0123 (first half) then P0123, P123, P23, P3 (second
// half), x and y only; z and w of every result are 0.
std::array<GLPoint, 8> SplitCubicAt(std::span<const GLPoint, 4> c, double t);
