#include "main/cam/WorkBench.h"

#include "main/cam/BenchItem.h"

CWorkBench::~CWorkBench()
{
    Clear();
}

void CWorkBench::Clear()
{
    platform::SetOverlayInfoItem(nullptr);
    m_Scratch.RemoveAll();
    for (int i = 0; i < m_Items.GetSize(); ++i) delete m_Items[i];
    m_Items.RemoveAll();
}
