// The Bezier side of the Trim tool's cuts.
#include <algorithm>
#include <array>
#include <cmath>

#include "companion/document/CadObject.h"
#include "companion/document/PositionAlongObject.h"
#include "companion/kernel/SplitCubicAt.h"

namespace {
// The segment holding position m and the parameter on it. The nearest-point
// search answers k for a crossing at (or rounded just past) the end of a
// curve of k segments: that is t = 1 on the last one, not a segment beyond.
int SegmentAt(double m, int segments, double& t)
{
    const int s = std::clamp(static_cast<int>(std::floor(m)), 0, segments - 1);
    t = std::clamp(m - s, 0.0, 1.0);
    return s;
}

// The segment's first control index in b and its split at p's position.
std::array<GLPoint, 8> SplitNearest(const VCadObject& e, const GLPoint& p, int& b)
{
    double t = 0.0;
    b = 3 * SegmentAt(PositionAlongObject(p, e), (e.GetPointCount() - 1) / 3, t);
    const GLPoint c[4] = {e.GetPoint(b), e.GetPoint(b + 1), e.GetPoint(b + 2), e.GetPoint(b + 3)};
    return SplitCubicAt(c, t);
}
}  // namespace

void VCadObject::TrimBezierEnd(const GLPoint& p)
{
    if (GetPointCount() < 4) return;
    int b = 0;
    const std::array<GLPoint, 8> halves = SplitNearest(*this, p, b);
    for (int i = 0; i < 4; ++i) SetPoint(b + i, halves[static_cast<size_t>(i)]);
    points.resize(static_cast<size_t>(b + 4));
    SyncSpline();
}

void VCadObject::TrimBezierStart(const GLPoint& p)
{
    if (GetPointCount() < 4) return;
    int b = 0;
    const std::array<GLPoint, 8> halves = SplitNearest(*this, p, b);
    for (int i = 0; i < 4; ++i) SetPoint(b + i, halves[static_cast<size_t>(4 + i)]);
    points.erase(points.begin(), points.begin() + b);
    SyncSpline();
}

VCadObject* VCadObject::SplitBezierCopy(const GLPoint& p, const GLPoint& q)
{
    auto* n = new VCadObject;
    n->kind = bezier;
    n->keep = true;
    n->CopyPointsFrom(*this);
    n->SyncSpline();
    n->TrimBezierStart(q);
    TrimBezierEnd(p);
    return n;
}
