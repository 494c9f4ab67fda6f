#pragma once
// The framework's dynamic array: its growth rule (an eighth of the size and at
// least 4 elements at a time, unless a step is set) and the invalid-argument
// exception for an index outside the array. The step grows with the array, so
// appending n elements one by one copies O(n) of them; a fixed cap on the step
// made large meshes and G-code jobs quadratic.
#include <algorithm>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/core/String.h"

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray {
public:
    CArray() = default;
    CArray(const CArray&) = default;
    CArray& operator=(const CArray&) = default;
    CArray(CArray&&) noexcept = default;
    CArray& operator=(CArray&&) noexcept = default;
    virtual ~CArray() = default;

    int GetSize() const { return static_cast<int>(m_data.size()); }
    int GetCount() const { return GetSize(); }
    bool IsEmpty() const { return m_data.empty(); }
    int GetUpperBound() const { return GetSize() - 1; }
    // Elements the array holds room for before it must grow again.
    int GetAllocSize() const { return m_nMaxSize; }

    void SetSize(int nNewSize, int nGrowBy = -1)
    {
        if (nNewSize < 0) AfxThrowInvalidArgException();
        if (nGrowBy >= 0) m_nGrowBy = nGrowBy;
        if (nNewSize == 0) {
            m_data.clear();
            m_data.shrink_to_fit();
            m_nMaxSize = 0;
            return;
        }
        if (m_nMaxSize == 0) {
            Reserve(std::max(nNewSize, m_nGrowBy));
        } else if (nNewSize > m_nMaxSize) {
            int grow = m_nGrowBy;
            if (grow == 0) grow = std::max(GetSize() / 8, 4);
            const long long room = static_cast<long long>(m_nMaxSize) + grow;
            Reserve(room > nNewSize ? static_cast<int>(std::min<long long>(room, 0x7fffffff))
                                    : nNewSize);
        }
        m_data.resize(static_cast<size_t>(nNewSize));
    }

    void FreeExtra()
    {
        m_data.shrink_to_fit();
        m_nMaxSize = GetSize();
    }
    void RemoveAll() { SetSize(0, -1); }

    const TYPE& GetAt(int i) const
    {
        Check(i);
        return m_data[static_cast<size_t>(i)];
    }
    TYPE& GetAt(int i)
    {
        Check(i);
        return m_data[static_cast<size_t>(i)];
    }
    void SetAt(int i, ARG_TYPE v)
    {
        Check(i);
        m_data[static_cast<size_t>(i)] = v;
    }
    TYPE& ElementAt(int i) { return GetAt(i); }
    const TYPE& ElementAt(int i) const { return GetAt(i); }
    TYPE& operator[](int i) { return GetAt(i); }
    const TYPE& operator[](int i) const { return GetAt(i); }
    TYPE* GetData() { return m_data.data(); }
    const TYPE* GetData() const { return m_data.data(); }

    void SetAtGrow(int i, ARG_TYPE v)
    {
        if (i < 0) AfxThrowInvalidArgException();
        if (i >= GetSize()) {
            TYPE copy = v;  // v may live in this array
            SetSize(i + 1, -1);
            m_data[static_cast<size_t>(i)] = std::move(copy);
            return;
        }
        m_data[static_cast<size_t>(i)] = v;
    }

    int Add(ARG_TYPE v)
    {
        int i = GetSize();
        // Room already made: the element goes straight in (no reallocation,
        // so v may live in this array); growing keeps the rule of SetSize.
        if (i < m_nMaxSize && m_data.size() < m_data.capacity()) {
            m_data.push_back(v);
            return i;
        }
        SetAtGrow(i, v);
        return i;
    }

    int Append(const CArray& src)
    {
        if (this == &src) AfxThrowInvalidArgException();
        int old = GetSize();
        SetSize(old + src.GetSize());
        std::copy(src.m_data.begin(), src.m_data.end(), m_data.begin() + old);
        return old;
    }

    void Copy(const CArray& src)
    {
        if (this == &src) return;
        SetSize(src.GetSize());
        std::copy(src.m_data.begin(), src.m_data.end(), m_data.begin());
    }

    void InsertAt(int index, ARG_TYPE v, int count = 1)
    {
        if (index < 0 || count < 1) AfxThrowInvalidArgException();
        TYPE copy = v;
        if (index >= GetSize()) {
            SetSize(index + count, -1);
        } else {
            int old = GetSize();
            SetSize(old + count, -1);
            std::move_backward(m_data.begin() + index, m_data.begin() + old, m_data.end());
        }
        std::fill(m_data.begin() + index, m_data.begin() + index + count, copy);
    }

    void InsertAt(int start, const CArray* src)
    {
        if (!src || start < 0) AfxThrowInvalidArgException();
        if (src->GetSize() == 0) return;
        CArray tmp(*src);
        InsertAt(start, tmp.m_data[0], tmp.GetSize());
        for (int i = 0; i < tmp.GetSize(); ++i) m_data[static_cast<size_t>(start + i)] = tmp.m_data[static_cast<size_t>(i)];
    }

    void RemoveAt(int index, int count = 1)
    {
        if (index < 0 || count < 0 || index + count > GetSize()) AfxThrowInvalidArgException();
        m_data.erase(m_data.begin() + index, m_data.begin() + index + count);
    }

    // Range-for support.
    auto begin() { return m_data.begin(); }
    auto end() { return m_data.end(); }
    auto begin() const { return m_data.begin(); }
    auto end() const { return m_data.end(); }

private:
    void Check(int i) const
    {
        if (i < 0 || i >= GetSize()) AfxThrowInvalidArgException();
    }
    void Reserve(int n)
    {
        m_data.reserve(static_cast<size_t>(n));
        m_nMaxSize = n;
    }

    std::vector<TYPE> m_data;
    int m_nMaxSize = 0;
    int m_nGrowBy = 0;
};

using CStringArray = CArray<CString, const CString&>;
using CDWordArray = CArray<DWORD, DWORD>;
using CUIntArray = CArray<UINT, UINT>;
using CWordArray = CArray<WORD, WORD>;
using CByteArray = CArray<BYTE, BYTE>;
using CPtrArray = CArray<void*, void*>;
