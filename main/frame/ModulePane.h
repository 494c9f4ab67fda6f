#pragma once
// The "Properties" pane: its tab control with the properties page "Selected
// Props", the log, and the open designer module in tab 2 (the circular gear
// module so far), whose preview it draws each frame.
#include "main/geometry/GLPoint.h"
#include "main/panes/3dPropDlg.h"
#include "platform/ui/DockablePane.h"

class C3DObject;
class CModulePane;
extern CModulePane* g_pModulePane;

// The open module: its dialog (owned), the box its preview covers and its type.
struct ModuleRecord {
    CPaneDialog* m_pDialog = nullptr;
    GLPoint m_BoxMin{9999.0, 9999.0, 9999.0, 0.0};
    GLPoint m_BoxMax{-9999.0, -9999.0, -9999.0, 0.0};
    int m_nType = -1;
};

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

    // Opens the module of the type in tab 2, closing the one open before; the
    // same type again only shows its tab. -1 (or a type without a module) closes.
    void OpenModule(int moduleType);
    int OpenModuleType() const { return m_pModule ? m_pModule->m_nType : -1; }
    // The open module's record, null when none is open.
    ModuleRecord* OpenModuleRecord() const { return m_pModule; }
    // TRUE with a module open shows its tab, otherwise "Selected Props".
    void ShowPropertiesTab(BOOL module);
    // Per frame, from the view: the grid over the module's box, then its preview.
    void DrawModulePreview();

    CMFCTabCtrl m_wndTabs;
    // Tab 0.
    C3dPropDlg m_wndProps;
    // The object the properties page shows (the page's own reference).
    C3DObject*& m_pPropObject = m_wndProps.m_pObject;

private:
    void CloseModule();
    CWnd m_wndLog;
    ModuleRecord* m_pModule = nullptr;  // owned
};
