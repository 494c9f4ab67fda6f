/*
 * Gives each decoration test known global state and plain polygon maths that does not depend on
 * the code under test. A test takes an object from Gear(), alters it, runs m_Decorate on it and
 * reads the cut-outs back through Windows(). The services and the unit switch are global, so the
 * fixture replaces them before the test and puts them back afterwards.
 */
#pragma once
// A round gear ready to decorate (root radius 40, rim and boss 4, legs 6, shaft 8,
// four spokes) and the geometry checks the decoration tests share.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "main/gears/Decorate.h"
#include "main/gears/DecorateFields.h"
#include "main/gears/DecorateServices.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/MechanismServices.h"

namespace decotest {

using Polygon = std::vector<GLPoint>;

inline double Radius(const GLPoint& p)
{
    return std::hypot(p.x, p.y);
}

// Rotates about the origin by a radians, counter-clockwise for positive a: (1, 0) turned by pi/2
// lands on (0, 1).
inline GLPoint Turn(const GLPoint& p, double a)
{
    return GLPoint(p.x * std::cos(a) - p.y * std::sin(a), p.x * std::sin(a) + p.y * std::cos(a));
}

// Even-odd test: each edge crossed to the right of p flips the result. The height comparison skips
// horizontal edges, so the division never sees equal y values; an empty polygon contains nothing.
inline bool Inside(const Polygon& poly, const GLPoint& p)
{
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const GLPoint& a = poly[i];
        const GLPoint& b = poly[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            in = !in;
    }
    return in;
}

// Projects p onto each edge and clamps the foot to the edge's ends. Edges of zero length count as
// a point, and an empty polygon yields 1e300.
inline double DistanceToEdges(const Polygon& poly, const GLPoint& p)
{
    double best = 1e300;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const double dx = poly[i].x - poly[j].x;
        const double dy = poly[i].y - poly[j].y;
        const double len2 = dx * dx + dy * dy;
        double t = len2 > 0 ? ((p.x - poly[j].x) * dx + (p.y - poly[j].y) * dy) / len2 : 0.0;
        t = std::fmax(0.0, std::fmin(1.0, t));
        best = std::fmin(best, std::hypot(p.x - (poly[j].x + t * dx), p.y - (poly[j].y + t * dy)));
    }
    return best;
}

// Counter-clockwise, without repeating the first point. The flats lie slightly inside the true
// circle: with r = 40 and 720 points, by about 0.0004.
inline Polygon CirclePolygon(double cx, double cy, double r, int n = 720)
{
    Polygon c;
    for (int i = 0; i < n; ++i)
        c.emplace_back(cx + r * std::cos(6.283185307179586 * i / n),
                       cy + r * std::sin(6.283185307179586 * i / n));
    return c;
}

// Shoelace sum with its sign kept: positive for counter-clockwise outlines, which lets a test
// check direction as well as size.
inline double Area(const CArray<GLPoint>& p)
{
    double a = 0.0;
    for (int i = 0, j = p.GetSize() - 1; i < p.GetSize(); j = i++)
        a += p[j].x * p[i].y - p[i].x * p[j].y;
    return a / 2.0;
}

// The centroid of the enclosed area (independent of where the vertices sit).
inline GLPoint Centroid(const CArray<GLPoint>& p)
{
    GLPoint c;
    // The signed area cancels the sign of the cross products, so either direction gives the same
    // point; an outline of zero area has no usable result.
    const double a = Area(p);
    for (int i = 0, j = p.GetSize() - 1; i < p.GetSize(); j = i++) {
        const double cross = p[j].x * p[i].y - p[i].x * p[j].y;
        c.x += (p[j].x + p[i].x) * cross / (6.0 * a);
        c.y += (p[j].y + p[i].y) * cross / (6.0 * a);
    }
    return c;
}

class DecorateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Saved = tessarin::GetDecorateServices();
        m_SavedMetric = g_bMetric;
        g_bMetric = 1;
        auto& s = tessarin::GetDecorateServices();
        s = {};
        s.minSpokeRadius = [](bool metric) { return metric ? 25.4 : 1.0; };
        // Captures the fixture, so this service must not outlive it; TearDown overwrites it. Tests
        // can set m_Current at any time before a run.
        s.currentSettings = [this] { return m_Current; };
    }
    void TearDown() override
    {
        tessarin::GetDecorateServices() = m_Saved;
        g_bMetric = m_SavedMetric;
    }

    // A spur gear whose tooth outline is a plain circle just outside the pitch circle.
    std::unique_ptr<C3DObject> Gear(int spokeType = 0, int spokes = 4, int type = 0)
    {
        auto o = std::make_unique<C3DObject>();
        o->m_Type = type;
        namespace df = tessarin::decofields;
        // The pitch radius of 42 clears the metric spoke minimum of 25.4, and 42 less the dedendum
        // of 2 meets the root radius.
        df::RootRadius(*o) = 40.0;
        df::PitchRadius(*o) = 42.0;
        df::OuterRadius(*o) = 44.0;
        df::SetDedendum(*o, 2.0);
        for (int i = 0; i < 100; ++i)
            o->m_Outline.Add(
                GLPoint(44.0 * std::cos(i * 0.0628318), 44.0 * std::sin(i * 0.0628318), 0.0, 0.0));
        tessarin::DecorationSettings d;
        // Ratios are percentages of the root radius: 15 % of 40 gives legs of 6, and 10 % gives a
        // rim and boss of 4.
        d.legRatio = 15.0;
        d.rimRatio = 10.0;
        d.bossRatio = 10.0;
        d.shaftDiameter = 8.0;
        d.spokeCount = spokes;
        d.spokeType = spokeType;
        tessarin::SetObjectDecoration(*o, d);
        return o;
    }

    // Stops at the first empty polyline, so contours after a gap are not seen. The pointers lead
    // into the object's own contours: copy the points before decorating it again if the old ones
    // are still needed.
    static std::vector<CArray<GLPoint>*> Windows(C3DObject& o)
    {
        std::vector<CArray<GLPoint>*> w;
        for (int i = 0; i < o.m_Contours.GetSize() && o.m_Contours.GetPolyline(i)->GetSize() > 0;
             ++i)
            w.push_back(o.m_Contours.GetPolyline(i));
        return w;
    }

    tessarin::DecorationSettings m_Current;
    CDecorate m_Decorate;

private:
    tessarin::DecorateServices m_Saved;
    BYTE m_SavedMetric = 0;
};

}  // namespace decotest
