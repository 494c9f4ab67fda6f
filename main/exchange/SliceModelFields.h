#pragma once
// The members of the slicing module's slice model (type 32) under the names the
// slicing code uses, mapped onto the object record in this one place. The
// overlay's summary reads the slice count and the thickness from the same places.
#include "main/geometry/GLPoint.h"
#include "main/geometry/PolylineList.h"
#include "main/mechanism/3DObject.h"
#include "platform/core/Array.h"

namespace tessarin::slicefields {

constexpr int kSliceModelType = 32;
constexpr int kLowestOffset = 1000;
constexpr int kHighestOffset = 1008;
constexpr int kThicknessOffset = 1016;
// The slicing direction, four doubles; the object's own axis places its drawing.
constexpr int kSliceAxisOffset = 1032;

inline CPolylineList& Contours(C3DObject* o)
{
    return o->m_Contours;
}
// One (height, 0, 0, 0) per contour.
inline CArray<GLPoint>& Levels(C3DObject* o)
{
    return o->m_ExtraPoints;
}
inline int SliceCount(const C3DObject* o)
{
    return static_cast<int>(o->m_Thickness);
}
inline void SetSliceCount(C3DObject* o, int n)
{
    o->m_Thickness = n;
}
inline double SliceThickness(const C3DObject* o)
{
    return o->GetRecordValue<double>(kThicknessOffset);
}
inline void SetSliceThickness(C3DObject* o, double t)
{
    o->SetRecordValue<double>(kThicknessOffset, t);
}
inline void SetSliceRange(C3DObject* o, double lowest, double highest, double thickness)
{
    o->SetRecordValue<double>(kLowestOffset, lowest);
    o->SetRecordValue<double>(kHighestOffset, highest);
    SetSliceThickness(o, thickness);
}
inline GLPoint SliceAxis(const C3DObject* o)
{
    return GLPoint(o->GetRecordValue<double>(kSliceAxisOffset),
                   o->GetRecordValue<double>(kSliceAxisOffset + 8),
                   o->GetRecordValue<double>(kSliceAxisOffset + 16),
                   o->GetRecordValue<double>(kSliceAxisOffset + 24));
}
inline void SetSliceAxis(C3DObject* o, const GLPoint& a)
{
    o->SetRecordValue<double>(kSliceAxisOffset, a.x);
    o->SetRecordValue<double>(kSliceAxisOffset + 8, a.y);
    o->SetRecordValue<double>(kSliceAxisOffset + 16, a.z);
    o->SetRecordValue<double>(kSliceAxisOffset + 24, a.w);
}
inline double SliceLowest(const C3DObject* o)
{
    return o->GetRecordValue<double>(kLowestOffset);
}
inline double SliceHighest(const C3DObject* o)
{
    return o->GetRecordValue<double>(kHighestOffset);
}

}  // namespace tessarin::slicefields
