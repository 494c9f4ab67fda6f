#include "main/mechanism/ObjectNameIndex.h"

#include <cstring>

#include "main/mechanism/3DObject.h"

namespace {

// Names are a few bytes long: compared inline, eight bytes at a time, they
// cost less than the call into the library's memcmp.
bool SameText(const std::string& a, const std::string& b)
{
    size_t n = a.size();
    if (n != b.size()) return false;
    const char* p = a.data();
    const char* q = b.data();
    for (; n >= 8; n -= 8, p += 8, q += 8) {
        uint64_t u, v;
        std::memcpy(&u, p, 8);
        std::memcpy(&v, q, 8);
        if (u != v) return false;
    }
    for (; n > 0; --n, ++p, ++q)
        if (*p != *q) return false;
    return true;
}

}  // namespace

uint64_t CObjectNameIndex::Hash(const std::string& s)
{
    uint64_t h = 14695981039346656037ull;  // FNV-1a: names are short
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h ^ (h >> 29);
}

void CObjectNameIndex::Refresh(const CArray<C3DObject*>& objects)
{
    const size_t n = static_cast<size_t>(objects.GetSize());
    C3DObject* const* list = objects.GetData();
    const uint64_t serial = CObjectName::Serial();
    bool same = n == m_Objects.size() &&
                (n == 0 || std::memcmp(list, m_Objects.data(), n * sizeof(list[0])) == 0);
    if (same && m_Checked && serial == m_Serial) return;
    // Some name was written (or the list changed): the links of the trace may
    // name other objects now, and the objects may carry other names.
    m_Serial = serial;
    m_Checked = true;
    m_Trusted = 0;
    // Each name sits in an object of its own: ask for the next ones early.
    for (size_t i = 0; same && i < n; ++i) {
        if (i + 8 < n) __builtin_prefetch(&list[i + 8]->m_Name);
        same = SameText(list[i]->m_Name.str(), m_Names[i]);
    }
    if (same) return;

    m_Objects.assign(list, list + n);
    m_Names.resize(n);
    m_First.assign(n, 0);
    size_t slots = 16;
    while (slots < 2 * n) slots *= 2;
    m_Slots.assign(slots, 0);
    m_SlotHash.assign(slots, 0);
    m_Mask = slots - 1;
    for (size_t i = 0; i < n; ++i) {
        m_Names[i] = list[i]->m_Name.str();
        const uint64_t h = Hash(m_Names[i]);
        uint64_t at = h & m_Mask;
        while (m_Slots[at] != 0 &&
               !(m_SlotHash[at] == h &&
                 SameText(m_Names[static_cast<size_t>(m_Slots[at] - 1)], m_Names[i])))
            at = (at + 1) & m_Mask;
        if (m_Slots[at] == 0) {
            m_Slots[at] = static_cast<int>(i) + 1;
            m_SlotHash[at] = h;
            m_First[i] = 1;
        }
    }
}

bool CObjectNameIndex::IsFirstNamed(int index, const std::string& name) const
{
    return index >= 0 && static_cast<size_t>(index) < m_Names.size() && m_First[index] &&
           SameText(m_Names[index], name);
}

int CObjectNameIndex::FindNext(const void* key, const CString& name, int hint)
{
    const size_t n = m_Cursor++;
    // No name written since this entry was found: the same link finds the same object.
    if (n < m_Trusted && m_Trace[n].key == key && CObjectName::Serial() == m_Serial)
        return m_Trace[n].index;
    int i;
    if (n < m_Trace.size() && m_Trace[n].key == key && IsFirstNamed(m_Trace[n].index, name.str()))
        i = m_Trace[n].index;
    else
        i = Find(name, hint);
    if (n < m_Trace.size())
        m_Trace[n] = Visit{key, i};
    else if (n == m_Trace.size())
        m_Trace.push_back(Visit{key, i});
    if (n == m_Trusted && n < m_Trace.size()) m_Trusted = n + 1;
    return i;
}

int CObjectNameIndex::Find(const CString& name, int hint) const
{
    const std::string& s = name.str();
    if (IsFirstNamed(hint, s)) return hint;
    if (m_Slots.empty()) return -1;
    const uint64_t h = Hash(s);
    for (uint64_t at = h & m_Mask; m_Slots[at] != 0; at = (at + 1) & m_Mask) {
        const int i = m_Slots[at] - 1;
        if (m_SlotHash[at] == h && SameText(m_Names[static_cast<size_t>(i)], s)) return i;
    }
    return -1;
}
