#include "main/gears/Decorate.h"

#include "main/mechanism/3DObject.h"

CDecorate::CDecorate() = default;

CDecorate::~CDecorate()
{
    m_SpokeCount = 0;
}

bool CDecorate::DecorateObject(C3DObject* obj)
{
    if (!obj || obj->m_Type == 4) return false;
    m_pObject = obj;
    return true;
}

void CDecorate::MakeShaftHole(int) {}

void CDecorate::BuildSpokes() {}

void CDecorate::OffsetContour(CArray<GLPoint>&, double) {}
