// CPathPoints::SetDiameters reads the mechanism record, so it is built with
// the record rather than with the rest of CPathPoints in main/geometry.
#include "main/geometry/PathPoints.h"
#include "main/mechanism/3DObject.h"

void CPathPoints::SetDiameters(const C3DObject* obj)
{
    switch (obj->m_Type) {
        case 3:
        case 4:
        case 7:
        case 8:
        case 10:
        case 15:
        case 16:
        case 18:
        case 25:
        case 27:
            return;
        default:
            break;
    }
    m_Diameters.RemoveAll();
    const double values[3] = {obj->m_PitchRadius, obj->m_Param1776, obj->m_TipRadius};
    for (int i = 0; i < 3; ++i) {
        PathDiameter d;
        d.value = values[i];
        d.index = i;
        m_Diameters.Add(d);
    }
}
