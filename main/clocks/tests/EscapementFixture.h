#pragma once
// An escapement's three working objects with the geometry that builds them,
// the designer's default values, and the small plane checks the escapement
// tests share.
#include <gtest/gtest.h>

#include <cmath>

#include "main/clocks/EscapementFields.h"
#include "main/clocks/EscapementGeometry.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/MechanismServices.h"
#include "platform/testing/TempDir.h"

namespace esctest {

namespace ef = tessarin::escfields;

inline double Radius(const GLPoint& p)
{
    return std::hypot(p.x, p.y);
}
inline double Angle(const GLPoint& p)
{
    return std::atan2(p.y, p.x);
}
inline double Distance(const GLPoint& a, const GLPoint& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}
inline GLPoint Turned(const GLPoint& p, double a)
{
    return GLPoint(p.x * std::cos(a) - p.y * std::sin(a), p.x * std::sin(a) + p.y * std::cos(a),
                   0.0, 0.0);
}
inline bool Same(const GLPoint& a, const GLPoint& b)
{
    return !(a != b);
}
// The distance from p to the nearest of the points.
inline double NearestDistance(const CArray<GLPoint>& pts, const GLPoint& p)
{
    double best = 1e300;
    for (const GLPoint& q : pts) best = std::min(best, Distance(p, q));
    return best;
}

class EscapementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_bMetric = 1;
        geo.Attach(&wheel, &pallet, &third);
        tessarin::ResetEscapementPreview();
    }
    // The type's generator from a clean set of objects, as a regeneration
    // runs it; false when the design has no valid geometry.
    bool Build(int type)
    {
        geo.m_In.type = type;
        return geo.Rebuild();
    }
    CArray<GLPoint>& Points() { return ef::ConstructionPoints(&wheel); }

    platform::testing::SandboxHome home;
    C3DObject wheel, pallet, third;
    tessarin::EscapementGeometry geo;
};

}  // namespace esctest
