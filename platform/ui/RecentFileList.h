#pragma once
// The recent-files list: most recent first, kept in the settings store under
// "Recent File List" as "File1", "File2" ... .
#include <vector>

#include "platform/core/String.h"

class CRecentFileList {
public:
    CRecentFileList(UINT nStart, const char* section, const char* entryFormat, int nSize);
    void Add(const char* path);
    void Remove(int index);
    int GetSize() const { return m_nSize; }
    CString operator[](int index) const;
    void ReadList();
    void WriteList() const;

private:
    UINT m_nStart;
    CString m_section;
    CString m_entryFormat;
    int m_nSize;
    std::vector<CString> m_names;
};
