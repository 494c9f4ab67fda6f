/*
 * Supplies ready-made objects, gear outlines and log access for the mesh builder tests. Object
 * sets the basic fields through the meshfields accessors, and a test then changes what it needs
 * before building. Log turns the builder's messages into standard strings and empties the log as
 * it reads.
 */
#pragma once
// Objects and outlines for the mesh builder tests.
#include <cmath>
#include <memory>
#include <vector>

#include "main/mechanism/3DObject.h"
#include "main/view/MeshObjectFields.h"
#include "main/view/MeshServices.h"
#include "main/view/tests/MeshChecks.h"

namespace meshfix {

using namespace tessarin::meshfields;

// The caller owns the result. The name matters because the log messages the tests expect contain
// "Part".
inline std::unique_ptr<C3DObject> Object(const CArray<GLPoint>& outline, double thickness)
{
    auto obj = std::make_unique<C3DObject>();
    obj->m_Name = "Part";
    Outline(obj.get()).Copy(outline);
    Thickness(obj.get()) = thickness;
    CollarRadiusPct(obj.get()) = 0.0;
    MetricFlag(obj.get()) = 1;
    return obj;
}

// A gear-like outline, counter-clockwise, starting at a root: per tooth two root
// points, then three tip points.
inline CArray<GLPoint> GearOutline(int teeth, double root, double tip, bool ccw = true)
{
    CArray<GLPoint> out;
    const double pitch = 6.283185307179586 / teeth;
    // Positions within one tooth as fractions of its pitch. With 12 teeth the pitch is 30 degrees,
    // so the points lie at 0, 9, 13.5, 18 and 22.5 degrees.
    const double at[5] = {0.0, 0.3, 0.45, 0.6, 0.75};
    const double r[5] = {root, root, tip, tip, tip};
    for (int k = 0; k < teeth; ++k) {
        for (int j = 0; j < 5; ++j) {
            double a = (k + at[j]) * pitch;
            out.Add(GLPoint(r[j] * std::cos(a), r[j] * std::sin(a), 0, 0));
        }
    }
    // Reversing the list also moves the start: the clockwise outline begins at the last tip point,
    // not at a root.
    if (!ccw) {
        CArray<GLPoint> rev;
        for (int i = out.GetSize() - 1; i >= 0; --i) rev.Add(out[i]);
        return rev;
    }
    return out;
}

inline std::vector<std::string> Log()
{
    std::vector<std::string> out;
    for (const CString& s : tessarin::TakeMeshLog()) out.push_back(s.str());
    return out;
}

}  // namespace meshfix
