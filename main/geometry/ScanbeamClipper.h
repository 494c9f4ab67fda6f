#pragma once
// A self-contained scanbeam polygon clipper: subject and clip polygons (sets of
// contours, inside by the even-odd rule) combined by difference, intersection,
// exclusive-or or union, as contours or as triangle strips. The records are
// plain heap blocks (malloc/free) owned by whoever holds them.
//
// Every operation returns false, with nothing lost, when memory runs out or a
// coordinate is not a finite number: the result is left empty, the operands
// keep their vertex counts, and a polygon being grown keeps what it had. When
// the result record of ClipPolygons is also an operand, that operand is only
// released once the result is complete, so a failed call leaves it as it was.
#include <cstddef>

struct ClipVertex {
    double x = 0.0;
    double y = 0.0;
};

struct ClipVertexList {
    int count = 0;
    ClipVertex* vertices = nullptr;
};

struct ClipPolygon {
    int contourCount = 0;
    int* holeFlags = nullptr;  // 1 hole, 0 outer contour
    ClipVertexList* contours = nullptr;
};

struct ClipTristrip {
    int stripCount = 0;
    ClipVertexList* strips = nullptr;
};

enum ClipOperation {
    ClipDifference = 0,  // subject minus clip
    ClipIntersection = 1,
    ClipXor = 2,
    ClipUnion = 3,
};

// Appends a copy of the contour with the hole flag; the caller keeps its contour.
bool AddContourToPolygon(ClipPolygon* polygon, const ClipVertexList* contour, int hole);
// Writes the combination into result; result may be subject or clip.
bool ClipPolygons(int operation, ClipPolygon* subject, ClipPolygon* clip, ClipPolygon* result);
bool ClipPolygonsToTristrip(int operation, ClipPolygon* subject, ClipPolygon* clip,
                            ClipTristrip* result);
// A triangulation of the polygon: its difference with an empty polygon, as strips.
bool TriangulateClipPolygon(ClipPolygon* polygon, ClipTristrip* result);
void ReleaseClipPolygon(ClipPolygon* polygon);
void ReleaseClipTristrip(ClipTristrip* tristrip);

namespace tessarin {
// The heap the clipper takes every block from (results included, so they stay
// free()-able). nullptr restores malloc; returns the previous one. Tests put
// a failing allocator in to exercise the out-of-memory paths.
using ClipAllocFn = void* (*)(std::size_t);
ClipAllocFn SetClipAllocator(ClipAllocFn fn);
}  // namespace tessarin
