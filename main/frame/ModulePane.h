#pragma once
// The "Properties" pane, as far as the frame needs it until the panes
// subsystem brings the modules: its tab control with the properties page
// "Selected Props" and "log", the log lines, and no open module.
#include "main/panes/3dPropDlg.h"
#include "platform/ui/DockablePane.h"

class C3DObject;
class CModulePane;
extern CModulePane* g_pModulePane;

class CModulePane : public CDockablePane {
public:
    CModulePane();
    ~CModulePane() override;

    // Builds the pane with its tabs; false when the pane or its tabs fail.
    BOOL Create(const char* caption, CWnd* pParentWnd, const CRect& rect, BOOL bHasGripper,
                UINT nID, DWORD dwStyle, DWORD dwTabbedStyle = 0, DWORD dwControlBarStyle = 0);

    // One line in the log tab, formatted to at most 2047 characters.
    void Log(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    void LogLine(const CString& line);
    const std::vector<CString>& LogLines() const;

    // -1 closes the open module; the designers and output modules are not here yet.
    void OpenModule(int moduleType);
    int OpenModuleType() const { return -1; }
    // TRUE with a module open shows its tab, otherwise "Selected Props".
    void ShowPropertiesTab(BOOL module);

    CMFCTabCtrl m_wndTabs;
    // Tab 0.
    C3dPropDlg m_wndProps;
    // The object the properties page shows (the page's own reference).
    C3DObject*& m_pPropObject = m_wndProps.m_pObject;

private:
    CWnd m_wndLog;
};
