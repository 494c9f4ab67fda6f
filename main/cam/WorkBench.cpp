#include "main/cam/WorkBench.h"

#include "main/cam/BenchItem.h"

#include <cmath>

CWorkBench::~CWorkBench()
{
    Clear();
}

void CWorkBench::Clear()
{
    tessarin::SetOverlayInfoItem(nullptr);
    m_Scratch.RemoveAll();
    for (int i = 0; i < m_Items.GetSize(); ++i) delete m_Items[i];
    m_Items.RemoveAll();
}

void CWorkBench::SortByNearest()
{
    m_Scratch.RemoveAll();
    GLPoint from(0, 0, 0, 0);
    while (m_Items.GetSize() > 0) {
        int best = 0;
        double nearest = 999999999.0;
        for (int i = 0; i < m_Items.GetSize(); ++i) {
            const GLPoint& p = m_Items[i]->m_Position;
            const double d =
                std::sqrt((p.x - from.x) * (p.x - from.x) + (p.y - from.y) * (p.y - from.y) +
                          (p.z - from.z) * (p.z - from.z));
            if (d < nearest) {
                nearest = d;
                best = i;
            }
        }
        from = m_Items[best]->m_Position;
        m_Scratch.Add(m_Items[best]);
        m_Items.RemoveAt(best);
    }
    m_Items.Append(m_Scratch);
    m_Scratch.RemoveAll();
}

void CWorkBench::RemoveMissingObjects()
{
    tessarin::SetOverlayInfoItem(nullptr);
    for (int i = 0; i < m_Items.GetSize();) {
        if (!m_Items[i]->ObjectExists()) {
            delete m_Items[i];
            m_Items.RemoveAt(i);
            continue;
        }
        m_Items[i]->UpdateExtents();
        ++i;
    }
    m_CurrentItem = -1;
    for (int i = 0; i < m_Items.GetSize(); ++i) m_Items[i]->m_SelectedProfile = -1;
}
