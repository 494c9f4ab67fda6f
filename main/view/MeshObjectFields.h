#pragma once
// The members of a mechanism object that the mesh builders read and write, under
// the names the builders use, mapped onto the object record in this one place.
#include <algorithm>
#include <cmath>

#include "main/geometry/GLPoint.h"
#include "main/geometry/PolylineList.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/MeshEdge.h"
#include "platform/core/Array.h"

namespace tessarin::meshfields {

constexpr int kDedendumOffset = 1872;

inline CArray<GLPoint>& Outline(C3DObject* o)
{
    return o->m_Outline;
}
inline CArray<GLPoint>& ShaftHole(C3DObject* o)
{
    return o->m_Outline2;
}
inline CPolylineList& Holes(C3DObject* o)
{
    return o->m_Contours;
}
inline CArray<GLPoint>& Vertices(C3DObject* o)
{
    return o->m_Vertices;
}
inline CArray<int>& Indices(C3DObject* o)
{
    return o->m_Indices;
}
inline CArray<MeshEdge>& Edges(C3DObject* o)
{
    return o->m_Edges;
}
inline const CString& Name(C3DObject* o)
{
    return o->m_Name;
}
inline BYTE& MetricFlag(C3DObject* o)
{
    return o->m_Metric;
}
inline bool Metric(C3DObject* o)
{
    return o->m_Metric != 0;
}
// The first byte of the decoration block: the decoration holes are cut while set.
inline BYTE& DecoratedFlag(C3DObject* o)
{
    return o->m_Raw7256[0];
}
inline bool Decorated(C3DObject* o)
{
    return o->m_Raw7256[0] != 0;
}
inline double& Thickness(C3DObject* o)
{
    return o->m_Thickness;
}
inline double& PitchRadius(C3DObject* o)
{
    return o->m_PitchRadius;
}
inline double& RootRadius(C3DObject* o)
{
    return o->m_Param1776;
}
inline double Dedendum(C3DObject* o)
{
    return o->GetRecordValue<double>(kDedendumOffset);
}
inline void SetDedendum(C3DObject* o, double v)
{
    o->SetRecordValue<double>(kDedendumOffset, v);
}
inline double& CollarRadiusPct(C3DObject* o)
{
    return o->m_Param976;
}
inline double& CollarWidthPct(C3DObject* o)
{
    return o->m_Param984;
}
inline int& GearKind(C3DObject* o)
{
    return o->m_GearStyle;
}
inline double& HelixAngle(C3DObject* o)
{
    return o->m_HelixAngle;
}
// The stored hand flag is 0 for a right-handed gear.
inline BYTE& HandFlag(C3DObject* o)
{
    return o->m_Hand;
}
inline bool RightHand(C3DObject* o)
{
    return o->m_Hand == 0;
}
// A bevel keeps its pitch-cone angle (radians) in the helix angle field and its
// face width along the cone in the thickness, at most 0.9 of the cone distance.
inline double PitchConeAngle(C3DObject* o)
{
    return o->m_HelixAngle;
}
inline double& ConeDistance(C3DObject* o)
{
    return o->m_ConeDistance;
}
inline double BevelFaceWidth(C3DObject* o)
{
    return std::min(o->m_Thickness, 0.9 * o->m_ConeDistance);
}
inline double BevelAxialWidth(C3DObject* o)
{
    return std::fabs(std::cos(PitchConeAngle(o)) * BevelFaceWidth(o));
}
inline int& BevelType(C3DObject* o)
{
    return o->m_BevelType;
}
inline BYTE& FlipAxisFlag(C3DObject* o)
{
    return o->m_Flag404;
}
inline bool FlipAxis(C3DObject* o)
{
    return o->m_Flag404 != 0;
}
inline GLPoint& Axis(C3DObject* o)
{
    return o->m_Axis;
}
inline int TypeCode(C3DObject* o)
{
    return o->m_Type;
}
inline void SetMaterialIndex(C3DObject* o, int m)
{
    o->m_Material = m;
}
inline void SetWireframe(C3DObject* o, bool on)
{
    o->m_Wireframe = on ? 1 : 0;
}
inline void MarkForRebuild(C3DObject* o)
{
    o->MarkForRebuild();
}

}  // namespace tessarin::meshfields
