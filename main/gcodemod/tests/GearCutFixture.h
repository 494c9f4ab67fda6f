#pragma once
// Gears for the gear-cutting tests whose tooth spaces are known exactly: a
// straight-sided space of a given depth, and a curved one whose first flank
// runs from the tip into an undercut before the root.
#include <cmath>
#include <initializer_list>
#include <memory>
#include <vector>

#include "main/gcodemod/GearCutFields.h"
#include "main/mechanism/3DObject.h"

namespace gearcuttest {

constexpr double kPi = 3.1415926538;

inline std::unique_ptr<C3DObject> Gear(int form, double teeth, double outside = 20.0)
{
    auto g = std::make_unique<C3DObject>();
    g->m_Type = 0;
    g->m_Name = "Gear";
    g->m_GearStyle = form;
    g->m_Teeth = teeth;
    g->m_TipRadius = outside;
    g->m_PitchRadius = outside - 1.0;
    g->m_Param1776 = outside - 2.3;  // root radius
    g->m_Thickness = 6.0;
    return g;
}

// (2, 0) down to (1, -depth), across the root, up to (-2, 0).
inline void StraightSpace(C3DObject& g, double depth)
{
    auto& p = g.m_Outline3;
    p.RemoveAll();
    for (const auto& q : {GLPoint(2, 0), GLPoint(1, -depth), GLPoint(-1, -depth), GLPoint(-2, 0)})
        p.Add(q);
}

// The first flank walked down from (2.5, 0) in steps of 0.4 whose directions
// (degrees from +x, seen from below) rise past 90: the last three lean
// outwards, an undercut. Then the root and the mirrored flank.
inline void CurvedSpace(C3DObject& g,
                        std::initializer_list<double> degrees = {40, 50, 60, 70, 80, 95, 105, 115})
{
    std::vector<GLPoint> flank{GLPoint(2.5, 0)};
    for (double d : degrees) {
        const double a = d * kPi / 180.0;
        const GLPoint& q = flank.back();
        flank.emplace_back(q.x - 0.4 * std::cos(a), q.y - 0.4 * std::sin(a));
    }
    auto& p = g.m_Outline3;
    p.RemoveAll();
    for (const GLPoint& q : flank) p.Add(q);
    for (auto it = flank.rbegin(); it != flank.rend(); ++it) p.Add(GLPoint(-it->x, it->y));
}

}  // namespace gearcuttest
