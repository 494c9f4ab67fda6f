#pragma once
// The slice stack file as its readers see it, the unwrapping of cylindrical
// rings into flat layers, and the CLI text (the ASCII Common Layer Interface)
// written from either.
#include <string>
#include <vector>

#include "companion/kernel/GLPoint.h"
#include "platform/core/String.h"

struct SliceRecord {
    double z = 0.0;
    std::vector<GLPoint> points;
};

struct SliceStack {
    std::vector<SliceRecord> records;
    int layers = 0;         // distinct heights in order, a height returning counts again
    bool complete = false;  // the end marker was reached
};

// Reads records up to the end marker. A count or point run larger than the
// bytes left, or a height that is not finite, stops the reading: what came
// before it is kept and complete stays false.
SliceStack ReadSliceStack(const std::string& bytes);
// The same from the file; an unreadable file gives an empty stack.
SliceStack ReadSliceStackFile(const CString& path);

// Of n contours, the ones an overlay draws: all of 300 or fewer, else about
// 300 spread evenly over the stack, the first one always.
std::vector<int> OverlayContours(const std::vector<int>& pointCounts);

struct UnwrappedRings {
    std::vector<std::vector<GLPoint>> contours;
    int layers = 0;
    double maxCircumference = 0.0;
};
// Each point (x, y, z) of a ring of radius r about the y axis becomes
// (r·a, y, r): a is the angle from -z, in (-pi, pi].
UnwrappedRings UnwrapRings(const std::vector<std::vector<GLPoint>>& rings);

// One contour of a CLI file: its layer height and points (x and y written).
struct CliContour {
    double height = 0.0;
    const std::vector<GLPoint>* points = nullptr;
};
// The whole file with CR LF line ends. Cylindrical layers change only above
// the ring tolerance; planar ones at any change of height.
std::string CliText(const std::vector<CliContour>& contours, int layerCount, bool metric,
                    bool cylindrical);
// 1 when the contour runs counter-clockwise seen from +z.
int CliDirection(const std::vector<GLPoint>& points);
// Written beside the target and renamed over it when complete.
bool WriteCliFile(const CString& path, const std::string& text);
