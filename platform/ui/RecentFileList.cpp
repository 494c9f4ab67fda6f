/*
 * Keeps a bounded list of paths in memory, newest first, and copies it to and from the settings
 * store on request. Changes reach the store only through WriteList.
 */
#include "platform/ui/RecentFileList.h"

#include <algorithm>

#include "platform/core/Paths.h"
#include "platform/core/SettingsStore.h"

CRecentFileList::CRecentFileList(UINT nStart, const char* section, const char* entryFormat,
                                 int nSize)
    : m_nStart(nStart), m_section(section), m_entryFormat(entryFormat), m_nSize(std::max(1, nSize))
{
}

void CRecentFileList::Add(const char* path)
{
    CString p(path);
    if (p.IsEmpty()) return;
    // Removing an equal path first makes a repeat move to the front: a, b and then Add(b) gives b,
    // a.
    std::erase_if(m_names, [&](const CString& n) { return n == p; });
    m_names.insert(m_names.begin(), p);
    if (static_cast<int>(m_names.size()) > m_nSize) m_names.resize(static_cast<size_t>(m_nSize));
}

void CRecentFileList::Remove(int index)
{
    if (index >= 0 && index < static_cast<int>(m_names.size()))
        m_names.erase(m_names.begin() + index);
}

CString CRecentFileList::operator[](int index) const
{
    return index >= 0 && index < static_cast<int>(m_names.size())
               ? m_names[static_cast<size_t>(index)]
               : CString();
}

void CRecentFileList::ReadList()
{
    m_names.clear();
    auto& store = platform::SettingsStore::Current();
    for (int i = 0; i < m_nSize; ++i) {
        CString entry;
        entry.Format(m_entryFormat.GetString(), i + 1);
        CString v = store.GetString(m_section, entry, "");
        // Blank entries are skipped, so stored numbers 1 and 3 become indices 0 and 1.
        if (!v.IsEmpty()) m_names.push_back(v);
    }
}

void CRecentFileList::WriteList() const
{
    auto& store = platform::SettingsStore::Current();
    // Clearing the section first keeps old higher-numbered entries from outliving a list that has
    // become shorter.
    store.DeleteSection(m_section);
    for (size_t i = 0; i < m_names.size(); ++i) {
        CString entry;
        entry.Format(m_entryFormat.GetString(), static_cast<int>(i) + 1);
        store.WriteString(m_section, entry, m_names[i]);
    }
}
