#include "older/engine/Decorate.h"

CDecorate::~CDecorate()
{
    Clear();
}

void CDecorate::Clear()
{
    m_boreOutline.RemoveAll();
    for (CArray<GLPoint>& outline : m_outlines) outline.RemoveAll();
    m_outlineCount = 0;
}

bool CDecorate::BuildOutlines(int, int, bool, int, double, double)
{
    return true;
}
