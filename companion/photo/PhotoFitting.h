#pragma once
// The records of fitting one traced border: its closed pixel path with prefix
// sums and straight reach, the least polygon and the smoothed curve.
#include <cstddef>
#include <vector>

#include "companion/kernel/GLPoint.h"

struct FitPoint {
    double x = 0.0, y = 0.0;
};

struct PathSums {
    double x = 0.0, y = 0.0, x2 = 0.0, xy = 0.0, y2 = 0.0;
};

struct SmoothCurve {
    enum { kBezier = 1, kCorner = 2 };
    int n = 0;
    std::vector<int> tag;
    std::vector<FitPoint> c;  // three per segment
    std::vector<FitPoint> vertex;
    std::vector<double> alpha, alpha0, beta;
    void Resize(int m)
    {
        n = m;
        tag.assign(m, 0);
        c.assign(static_cast<std::size_t>(m) * 3, {});
        vertex.assign(m, {});
        alpha.assign(m, 0.0);
        alpha0.assign(m, 0.0);
        beta.assign(m, 0.0);
    }
    FitPoint& C(int segment, int k) { return c[static_cast<std::size_t>(segment) * 3 + k]; }
    const FitPoint& C(int segment, int k) const
    {
        return c[static_cast<std::size_t>(segment) * 3 + k];
    }
};

struct PixelPath {
    int len = 0;
    std::vector<FitPoint> pt;  // whole pixel coordinates: x column, y row downward
    std::vector<PathSums> sums;
    std::vector<int> lon;  // straight reach
    int m = 0;
    std::vector<int> po;  // polygon: indices into pt
    SmoothCurve curve;
};

// The closed 8-connected path through a list of corners given as (column, -row).
PixelPath BuildPixelPath(const std::vector<GLPoint>& corners);
