#pragma once
// Checks shared by the tooth-form tests: tolerance held for one test,
// radii, polar angles and the number of teeth round an outline.
#include <cmath>

#include "older/engine/GLPoint.h"
#include "older/engine/Services.h"
#include "older/engine/Simplify.h"
#include "platform/core/Array.h"

struct HeldTolerance {
    explicit HeldTolerance(double t, bool metric = true)
    {
        tessarina::g_tolerance = t;
        tessarina::g_metric = metric;
    }
    ~HeldTolerance()
    {
        tessarina::g_tolerance = saved;
        tessarina::g_metric = savedMetric;
    }
    double saved = tessarina::g_tolerance;
    bool savedMetric = tessarina::g_metric;
};

// The document's shaft diameter, and the progress the engine reports.
struct DocumentServices : tessarina::Services {
    explicit DocumentServices(double shaft = 0.0) : shaft(shaft) { tessarina::SetServices(this); }
    ~DocumentServices() override { tessarina::SetServices(nullptr); }
    bool GetShaftDiameter(double& d) override
    {
        d = shaft;
        return true;
    }
    void ReportProgress(int done, int total) override
    {
        ++progressCalls;
        lastDone = done;
        lastTotal = total;
        if (done != expectedDone && total != 1) inOrder = false;
        expectedDone = done + 1;
    }
    double shaft;
    int progressCalls = 0, lastDone = -1, lastTotal = -1, expectedDone = 0;
    bool inOrder = true;
};

inline double Radius(const GLPoint& p)
{
    return std::hypot(p.x, p.y);
}

// Teeth (or grooves) round the gear: the times the outline climbs from
// below the radius to above it, walking it once round and closed.
inline int CrossingsOutward(const CArray<GLPoint>& outline, double radius)
{
    int n = 0;
    const int c = outline.GetSize();
    for (int i = 0; i < c; ++i)
        if (Radius(outline[i]) < radius && Radius(outline[(i + 1) % c]) >= radius) ++n;
    return n;
}

inline bool AllFinite(const CArray<GLPoint>& outline)
{
    for (int i = 0; i < outline.GetSize(); ++i)
        if (!std::isfinite(outline[i].x) || !std::isfinite(outline[i].y)) return false;
    return true;
}

// The distance from q to the nearest point of the outline.
inline double NearestPoint(const CArray<GLPoint>& outline, const GLPoint& q)
{
    double best = 1e300;
    for (int i = 0; i < outline.GetSize(); ++i) best = std::fmin(best, outline[i].Distance2D(q));
    return best;
}
