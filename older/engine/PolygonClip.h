#pragma once
// The program's own polygon difference: a scanbeam sweep over both inputs,
// read by the even-odd rule, with coincident edges bundled and the output
// contours labelled as holes or outer contours. Plain records on the heap;
// the polygon owns its arrays.

struct ClipVertex {
    double x;
    double y;
};

struct ClipContour {
    int count;             // vertices; the contour closes from the last to the first
    ClipVertex* vertices;  // null when count is 0
};

struct ClipPolygon {
    int count = 0;                    // contours
    int* holes = nullptr;             // one flag per contour: 1 hole, 0 outer
    ClipContour* contours = nullptr;  // one per contour
};

// Appends a copy of the contour with hole flag 0; false (the polygon as it
// was) when memory runs out.
bool ClipAddContour(ClipPolygon* polygon, const ClipContour* contour);
// Releases every array of the polygon and sets its count to 0.
void ClipFreePolygon(ClipPolygon* polygon);
// result = subject minus clip. result must be empty or be subject or clip
// (which it then replaces). False when memory runs out or a coordinate is
// not finite: result is then left empty (or, when it is an input, as it
// was) and the inputs are untouched.
bool ClipDifference(ClipPolygon* subject, ClipPolygon* clip, ClipPolygon* result);

namespace tessarina {

// Tests only: lets that many more of the clipper's allocations succeed and
// fails the rest; a negative budget removes the limit.
void SetClipAllocationBudget(long budget);
// Tests only: joins walk every output polygon and each crossing is put in
// its place as it is found, the slow form the fast one must equal.
void SetClipPlainForm(bool plain);

}  // namespace tessarina
