/*
 * Owns heap-allocated point arrays through raw pointers. Each removal deletes the array before its
 * slot goes, so a pointer from GetPolyline is valid until its polyline is removed.
 */
#include "main/geometry/PolylineList.h"

CPolylineList::~CPolylineList()
{
    RemoveAll();
}

CArray<GLPoint>* CPolylineList::GetPolyline(int index)
{
    if (index < 0) AfxThrowInvalidArgException();
    while (index >= m_List.GetSize()) m_List.Add(new CArray<GLPoint>);
    return m_List[index];
}

void CPolylineList::RemoveAll()
{
    for (int i = 0; i < m_List.GetSize(); ++i) delete m_List[i];
    m_List.RemoveAll();
}

void CPolylineList::RemoveEmpty()
{
    if (m_List.GetSize() < 2) return;
    // Backwards, so that RemoveAt does not shift entries still to be visited.
    for (int i = m_List.GetSize() - 1; i >= 0; --i) {
        if (m_List[i]->GetSize() == 0) {
            delete m_List[i];
            m_List.RemoveAt(i);
        }
    }
    m_List.FreeExtra();
}

void CPolylineList::RemoveAt(int index)
{
    if (index < 0 || index >= m_List.GetSize()) AfxThrowInvalidArgException();
    delete m_List[index];
    m_List.RemoveAt(index);
}
