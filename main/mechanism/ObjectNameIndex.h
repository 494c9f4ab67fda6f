#pragma once
// The first index of every object name in a database's object list. The
// simulation step looks each slave up by name at every tick; with a thousand
// objects the linear search was nearly all of the step. The index remembers
// the objects and names it was built from and is rebuilt whenever either
// changed, so it answers exactly what the linear search would.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Array.h"
#include "platform/core/String.h"

class C3DObject;

class CObjectNameIndex {
public:
    // Brings the index up to date with objects: one pointer comparison per
    // object when no name was written since, one name comparison when one was.
    void Refresh(const CArray<C3DObject*>& objects);
    // The first index of name in the list of the last Refresh, or -1; hint is
    // an index to try first (a link's stored index).
    int Find(const CString& name, int hint) const;

    // Lookups in the order of a walk (the propagation visits the links in the
    // same order at every step): the walk's n-th lookup first tries what the
    // previous walk's n-th lookup of the same key found.
    void BeginWalk() { m_Cursor = 0; }
    int FindNext(const void* key, const CString& name, int hint);

private:
    static uint64_t Hash(const std::string& s);

    std::vector<const C3DObject*> m_Objects;
    std::vector<std::string> m_Names;
    std::vector<char> m_First;  // the object is the first of its name
    // Open addressing over the first object of each name: index + 1, 0 free.
    std::vector<int> m_Slots;
    std::vector<uint64_t> m_SlotHash;
    uint64_t m_Mask = 0;

    struct Visit {
        const void* key;
        int index;
    };
    std::vector<Visit> m_Trace;
    size_t m_Cursor = 0;
    // The name serial the index and the trace were last checked at; the first
    // m_Trusted entries of the trace were found or checked since then.
    uint64_t m_Serial = 0;
    bool m_Checked = false;
    size_t m_Trusted = 0;

    bool IsFirstNamed(int index, const std::string& name) const;
};
