#pragma once
// Room for a mesh array's final size in one step. The framework array grows by
// an eighth of its size at a time, copying a large mesh several times over while
// it is built element by element; the builders know their result sizes up front.
#include "platform/core/Array.h"

namespace tessarin {

template <class T, class A>
void ReserveTotal(CArray<T, A>& a, long long total)
{
    const long long cap = a.GetAllocSize();
    if (total <= cap || total > 0x7fffffff) return;
    if (a.GetSize() == 0) {
        a.SetSize(0, static_cast<int>(total));
    } else {
        a.SetSize(a.GetSize(), static_cast<int>(total - cap));
    }
}

// Room for count more elements, the capacity at least doubled when it runs
// out: a mesh appended to piece by piece (a bearing's ring of balls) is then
// not copied again for every piece.
template <class T, class A>
void ReserveMore(CArray<T, A>& a, long long count)
{
    const long long need = a.GetSize() + count;
    const long long cap = a.GetAllocSize();
    if (need > cap) ReserveTotal(a, need > 2 * cap ? need : 2 * cap);
}

// Back to the framework's own growth rule once the mesh is built.
template <class T, class A>
void NormalGrowth(CArray<T, A>& a)
{
    if (a.GetSize() > 0) a.SetSize(a.GetSize(), 0);
}

// Grows the array by count elements, as that many Adds would, and returns the
// first new one: a mesh's loops write through it instead of one Add per element.
template <class T, class A>
T* AppendRoom(CArray<T, A>& a, size_t count)
{
    const int old = a.GetSize();
    if (count == 0) return a.GetData() + old;
    if (count > static_cast<size_t>(0x7fffffff - old)) AfxThrowInvalidArgException();
    a.SetSize(old + static_cast<int>(count), -1);
    return a.GetData() + old;
}

// One triangle of a mesh's index array.
inline void AddTriangle(CArray<int>& idx, int a, int b, int c)
{
    idx.Add(a);
    idx.Add(b);
    idx.Add(c);
}

}  // namespace tessarin
