/*
 * Tests whether a design's numbers are usable and empties an object whose design failed. Both
 * functions work in place on the caller's object and cover much the same fields, so a new field
 * holding generated values belongs in the test and in the clearing alike.
 */
#include "main/clocks/GeometryChecks.h"

#include <cmath>

#include "main/clocks/EscapementFields.h"
#include "main/mechanism/3DObject.h"

namespace ef = tessarin::escfields;

namespace {

// Infinities fail as well as NaN, and z and w count although the outlines are plane.
bool Finite(const GLPoint& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(p.w);
}

// An empty array passes, so a true result does not mean that anything was built.
bool Finite(const CArray<GLPoint>& a)
{
    for (const GLPoint& p : a)
        if (!Finite(p)) return false;
    return true;
}

void Scrub(double& v)
{
    if (!std::isfinite(v)) v = 0.0;
}

}  // namespace

namespace tessarin {

bool ObjectGeometryFinite(C3DObject* o)
{
    if (!Finite(o->m_Outline) || !Finite(o->m_Outline2) || !Finite(ef::ConstructionPoints(o)))
        return false;
    for (int i = 0; i < o->m_Contours.GetSize(); ++i)
        if (!Finite(*o->m_Contours.GetPolyline(i))) return false;
    for (double v : o->m_MotionParams)
        if (!std::isfinite(v)) return false;
    return Finite(o->m_Position) && std::isfinite(ef::OutsideRadius(o)) &&
           std::isfinite(ef::RootRadius(o)) && std::isfinite(ef::PitchRadius(o)) &&
           std::isfinite(ef::CarriedRollerRadius(o));
}

// Points are dropped, but finite numbers stay: an outside radius of 60 remains 60, an infinite one
// becomes 0.
void ClearObjectGeometry(C3DObject* o)
{
    for (double& v : o->m_MotionParams) Scrub(v);
    for (double* v : {&o->m_Position.x, &o->m_Position.y, &o->m_Position.z, &o->m_Position.w,
                      &ef::OutsideRadius(o), &ef::RootRadius(o), &ef::PitchRadius(o)})
        Scrub(*v);
    // This radius is written through a setter, so a copy is scrubbed and stored back.
    double roller = ef::CarriedRollerRadius(o);
    Scrub(roller);
    ef::SetCarriedRollerRadius(o, roller);
    o->m_Outline.RemoveAll();
    o->m_Outline2.RemoveAll();
    o->m_Outline3.RemoveAll();
    o->m_Contours.RemoveAll();
    ef::ConstructionPoints(o).RemoveAll();
}

}  // namespace tessarin
