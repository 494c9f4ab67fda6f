#pragma once
// What every document of the suite keeps beside its own data: the path it was
// read from or saved to, the title the frame shows, the modified flag, and the
// question asked before unsaved changes are dropped.
#include <functional>

#include "platform/core/String.h"
#include "platform/ui/CmdTarget.h"

class CDocument : public CCmdTarget {
public:
    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(const char* title) { m_strTitle = title; }
    const CString& GetPathName() const { return m_strPathName; }
    BOOL IsModified() const { return m_bModified; }
    void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }

protected:
    // Yes runs save and answers what it answers, No answers TRUE, Cancel (or
    // closing the question) FALSE; an unmodified document is not asked.
    BOOL AskToSave(const char* question, const std::function<BOOL()>& save);

    CString m_strTitle;
    CString m_strPathName;
    BOOL m_bModified = FALSE;
};
