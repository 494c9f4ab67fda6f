#pragma once
// The module pane's log: a list of lines in the order they came, only ever
// added to, with its context menu (menu 182: "&Copy", "&Clear", "&Hide").
#include <vector>

#include "platform/ui/Wnd.h"

constexpr UINT IDR_LOG_POPUP = 182;
constexpr UINT ID_EDIT_CLEAR = 57632;
constexpr UINT ID_EDIT_COPY = 57634;
constexpr UINT ID_HIDE_MODULE_PANE = 149;

class CLogListBox : public CWnd {
public:
    // The list control inside the window.
    static constexpr int kList = 1;

    CLogListBox();
    BOOL Create(CWnd* parent, UINT id);

    void AddString(const CString& line);
    int GetCount() const;
    const std::vector<CString>& Lines() const;

protected:
    void OnContextMenu(CWnd* pWnd, CPoint screen) override;
    void OnEditCopy();
    void OnEditClear();
    void OnHide();
    DECLARE_MESSAGE_MAP()
};
