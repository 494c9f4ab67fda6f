#pragma once
// Triangles of contours that neither cross nor overlap, from CGAL's constrained
// triangulation: it adds no points and keeps near n log n where GLU's sweep
// slows down on outlines of thousands of points.
#include <array>
#include <deque>
#include <vector>

#include "main/geometry/GLPoint.h"

namespace tessarin {

// Triangles, counter-clockwise seen from +z, covering what lies inside an odd number of
// the contours (`sizes` splits `points` into closed contours, in order); each index
// names a point of `points`. False, with nothing in `out`, when a point repeats, when
// contour edges cross, overlap or run through another contour's point, or when the
// points span no area: the GLU sweep gives such input points and triangles of its own.
// With `contourSides`, one mask per triangle: bit k set when its side opposite vertex k
// lies on a contour (the triangle across it is outside).
// The last few results are kept per thread and given again for the same input.
bool TriangulateSimpleContours(const std::deque<GLPoint>& points, const std::vector<int>& sizes,
                               std::vector<std::array<int, 3>>& out,
                               std::vector<unsigned char>* contourSides = nullptr);

// TriangulateSimpleContours in its three steps, for a caller that triangulates on
// another thread and keeps the results on its own.
// The kept result for this input: true, with `ok` the triangulation's answer, when
// there is one; false, touching nothing, when there is none.
bool RecallSimpleContours(const std::deque<GLPoint>& points, const std::vector<int>& sizes,
                          std::vector<std::array<int, 3>>& out,
                          std::vector<unsigned char>& contourSides, bool& ok);
// The triangulation itself, never kept: it reads and writes only its arguments.
bool TriangulateSimpleContoursOnce(const std::deque<GLPoint>& points,
                                   const std::vector<int>& sizes,
                                   std::vector<std::array<int, 3>>& out,
                                   std::vector<unsigned char>& contourSides);
// Keeps a result of TriangulateSimpleContoursOnce for the calling thread.
void RememberSimpleContours(const std::deque<GLPoint>& points, const std::vector<int>& sizes,
                            const std::vector<std::array<int, 3>>& out,
                            const std::vector<unsigned char>& contourSides, bool ok);

}  // namespace tessarin
