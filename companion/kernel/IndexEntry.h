#pragma once
// One filed point of the contour index: a contour's start, end or box centre,
// or the placeholder at the origin. The contour is kept as an opaque pointer:
// the kernel knows no drawing type.
#include "companion/kernel/GLPoint.h"

struct IndexEntry {
    enum Kind { start = 0, end = 1, centre = 2, placeholder = 3 };

    GLPoint point;
    int kind = placeholder;
    void* contour = nullptr;

    IndexEntry() = default;
    IndexEntry(const GLPoint& p, int k, void* c) : point(p), kind(k), contour(c) {}

    double Distance(const IndexEntry& o) const { return point.Distance2D(o.point); }
    // Within 0.01 mm of each other: a refiled end that hardly moved is the same entry.
    bool operator==(const IndexEntry& o) const
    {
        return kind == o.kind && contour == o.contour && point.IsNear(o.point, 0.01);
    }
    bool operator!=(const IndexEntry& o) const { return !(*this == o); }
};
