#pragma once
// The video tutorials: a page of topics, each with links to its videos in the
// help folder's "Videos", and an "Exit" button.
#include "platform/ui/Dialog.h"

class CVideoSelect : public CDialog {
public:
    enum { IDD = 377, IDC_PAGE = 417 };
    explicit CVideoSelect(CWnd* pParent = nullptr);
    static const platform::DialogTemplate& Template();
    // The page the dialog shows (its links are paths in the help folder).
    static const char* PageHtml();

    BOOL OnInitDialog() override;
    // A link of the page was followed.
    void OnLinkClicked(const CString& href);
};
