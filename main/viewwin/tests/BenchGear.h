#pragma once
// A 24-tooth gear of 42 mm around a shaft hole 6 mm across, for the 3-axis bench's window
// tests.
#include <cmath>

#include "main/mechanism/3DObject.h"

namespace viewtest {

inline C3DObject* BenchGear(const char* name)
{
    constexpr double kPi = 3.141592653589793;
    auto* g = new C3DObject;
    g->m_Name = name;
    g->m_Type = 0;
    g->m_Teeth = 24;
    g->m_TipRadius = 21;
    g->m_PitchRadius = 18;
    g->m_Thickness = 5;
    for (int i = 0; i < 48; ++i) {
        const double r = i % 2 ? 17.5 : 21, a = i * kPi / 24;
        g->m_Outline.Add(GLPoint(r * std::cos(a), r * std::sin(a), 0, 0));
    }
    for (GLPoint p :
         {GLPoint(-3, -3, 0, 0), GLPoint(3, -3, 0, 0), GLPoint(3, 3, 0, 0), GLPoint(-3, 3, 0, 0)})
        g->m_Outline2.Add(p);
    // As drawn, without a mesh for the database to bound.
    g->m_BoundsMin = GLPoint(-21, -21, 0, 0);
    g->m_BoundsMax = GLPoint(21, 21, 5, 0);
    return g;
}

}  // namespace viewtest
