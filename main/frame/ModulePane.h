#pragma once
// The "Properties" pane: its tab control with the properties page "Selected
// Props", the log, and the open designer or output module in tab 2, which it
// opens, re-activates and closes by module type and whose preview it draws
// each frame.
#include <vector>

#include "main/frame/LogListBox.h"
#include "main/frame/ModuleTable.h"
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
    // The module's loader, preview and view-mouse methods.
    tessarin::ModuleCalls m_Calls;
};

class CModulePane : public CDockablePane {
public:
    // The log keeps at most this many characters of a line.
    static constexpr int kLogLineLimit = 1023;

    CModulePane();
    ~CModulePane() override;

    // Builds the pane with its tabs; false when the pane or its tabs fail.
    BOOL Create(const char* caption, CWnd* pParentWnd, const CRect& rect, BOOL bHasGripper,
                UINT nID, DWORD dwStyle, DWORD dwTabbedStyle = 0, DWORD dwControlBarStyle = 0);

    // One line at the end of the log, formatted and cut at kLogLineLimit
    // characters; a null format adds nothing. The log is not scrolled or shown.
    void Log(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    // A line as data, never as a format.
    void LogLine(const CString& line);
    const std::vector<CString>& LogLines() const { return m_wndLog.Lines(); }

    // Opens the module of the type in tab 2, closing the one open before; the
    // same type again only shows its tab. Every call stops the simulation and
    // clears the view's info display; a type without a module only closes.
    void OpenModule(int moduleType);
    // Closes the open module when it is an output module (19 to 22); always
    // stops the simulation and clears the info display.
    void CloseOutputModule();
    int OpenModuleType() const { return m_pModule ? m_pModule->m_nType : -1; }
    // The open module's record, null when none is open.
    ModuleRecord* OpenModuleRecord() const { return m_pModule; }
    // TRUE with a module open shows its tab; otherwise "Selected Props", and
    // the view may rotate again.
    void ShowPropertiesTab(BOOL module);
    // Per frame, from the view: the grid over the module's box where the type
    // has one, then the module's preview, with the type's trace codes.
    void DrawModulePreview();
    // WM_COMMAND id (notification 0) posted to the open module's window: it
    // runs after the caller returns and is lost when the module closes first.
    // False when no module window is open.
    bool PostCommand(UINT id);
    // A view-mouse event for the open module when it is of that type and has hooks.
    void ModuleMouse(int moduleType, tessarin::ViewMouse event, const GLPoint& p);

    CMFCTabCtrl m_wndTabs;
    // Tab 0.
    C3dPropDlg m_wndProps;
    // The object the properties page shows (the page's own reference).
    C3DObject*& m_pPropObject = m_wndProps.m_pObject;
    // Tab 1.
    CLogListBox m_wndLog;

private:
    // Tab 2 and the module go; the tab to activate first is given.
    void CloseModule(int activateTab);
    void InstallViewHooks();
    ModuleRecord* m_pModule = nullptr;  // owned
    bool m_bViewHooks = false;
};
