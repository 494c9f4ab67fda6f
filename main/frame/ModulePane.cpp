/*
 * Runs a tabbed pane in which the first two tabs are fixed and the third holds at most one module,
 * described by an owned record. Opening publishes the record, builds the dialog through a factory
 * and runs the loader in the order its table row asks for; closing detaches the record before
 * destroying it. The view reaches the open module through hooks that look up the global pane on
 * each call. Commands to a module are posted, while mouse events and preview drawing call it
 * directly.
 */
#include "main/frame/ModulePane.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "main/mechanism/ModuleHost.h"
#include "main/view/CrashFilter.h"
#include "main/view/ViewServices.h"

CModulePane* g_pModulePane = nullptr;

namespace {

constexpr DWORD kModuleStyle = 0x50300100;
// These are positions, so the order of the AddTab calls matters. A tab count above kModuleTab
// tells that a module tab exists: 2 > 2 is false with the fixed tabs alone, 3 > 2 is true with a
// module.
constexpr int kPropsTab = 0, kLogTab = 1, kModuleTab = 2;

// The first limit characters of a UTF-8 line, never cutting inside one.
CString CutToCharacters(const CString& line, int limit)
{
    const char* s = line.GetString();
    const int bytes = line.GetLength();
    int count = 0;
    for (int i = 0; i < bytes; ++i) {
        // UTF-8 continuation bytes have the form 10xxxxxx and do not start a character, so they
        // are not counted.
        if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
        // Cuts at the first byte of the character after the limit. With limit 2 and the bytes 61
        // C3 A9 62, counting happens at offsets 0, 1 and 3; at 3 the count is already 2, so the
        // three bytes 61 C3 A9 are kept.
        if (count++ == limit) return CString(std::string(s, static_cast<size_t>(i)).c_str());
    }
    return line;
}

}  // namespace

CModulePane::CModulePane()
{
    g_pModulePane = this;
}

CModulePane::~CModulePane()
{
    if (m_pModule) {
        // The tab goes before its dialog is deleted, so the tab control holds no pointer to a dead
        // window.
        if (m_wndTabs.GetTabsNum() > kModuleTab) m_wndTabs.RemoveTab(kModuleTab, FALSE);
        delete m_pModule->m_pDialog;
        delete m_pModule;
        m_pModule = nullptr;
    }
    // A pane constructed later may have taken over the global, and then it must keep it.
    if (g_pModulePane == this) g_pModulePane = nullptr;
    if (m_bViewHooks) {
        auto& vs = tessarin::GetViewServices();
        vs.openModuleType = nullptr;
        vs.drawModulePreview = nullptr;
        vs.moduleBox = nullptr;
        vs.postModuleRegenerate = nullptr;
        vs.moduleMouse = nullptr;
    }
}

BOOL CModulePane::Create(const char* caption, CWnd* pParentWnd, const CRect& rect, BOOL bHasGripper,
                         UINT nID, DWORD dwStyle, DWORD dwTabbedStyle, DWORD dwControlBarStyle)
{
    if (!CDockablePane::Create(caption, pParentWnd, rect, bHasGripper, nID, dwStyle, dwTabbedStyle,
                               dwControlBarStyle))
        return FALSE;
    if (!m_wndTabs.Create(CMFCTabCtrl::STYLE_FLAT, CRect(), this, 1)) return FALSE;
    SetTabs(&m_wndTabs);
    if (!m_wndProps.Create("", &m_wndTabs, TRUE, C3dPropDlg::IDD, kModuleStyle, 1)) return FALSE;
    m_wndProps.EnableGripper(FALSE);
    m_wndProps.Init();
    if (!m_wndLog.Create(&m_wndTabs, 2)) return FALSE;
    m_wndTabs.AddTab(&m_wndProps, "Selected Props", kPropsTab, FALSE);
    m_wndTabs.AddTab(&m_wndLog, "log", kLogTab, FALSE);
    m_wndTabs.SetActiveTab(kPropsTab);
    // The hooks go through g_pModulePane, so only the pane it names installs them.
    if (g_pModulePane == this) InstallViewHooks();
    return TRUE;
}

// The view reaches the open module through this pane.
void CModulePane::InstallViewHooks()
{
    m_bViewHooks = true;
    auto& vs = tessarin::GetViewServices();
    vs.openModuleType = [] { return g_pModulePane ? g_pModulePane->OpenModuleType() : -1; };
    vs.drawModulePreview = [] {
        if (g_pModulePane) g_pModulePane->DrawModulePreview();
    };
    vs.moduleBox = [](GLPoint& mn, GLPoint& mx) {
        // With no module open mn and mx stay as the caller set them.
        if (ModuleRecord* r = g_pModulePane ? g_pModulePane->OpenModuleRecord() : nullptr) {
            mn = r->m_BoxMin;
            mx = r->m_BoxMax;
        }
    };
    vs.postModuleRegenerate = [] {
        if (g_pModulePane) g_pModulePane->PostCommand(1025);
    };
    vs.moduleMouse = [](int type, tessarin::ViewMouse event, const GLPoint& p) {
        if (g_pModulePane) g_pModulePane->ModuleMouse(type, event, p);
    };
}

void CModulePane::Log(const char* fmt, ...)
{
    if (!fmt) return;
    va_list args;
    va_start(args, fmt);
    va_list again;
    // The first vsnprintf, which only measures, uses up args, so the second pass needs its own
    // copy.
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, fmt, args);
    va_end(args);
    std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    // The size includes the terminating zero, which lands on the string's own terminator. A failed
    // or empty format gives n <= 0 and an empty log line.
    if (n > 0) std::vsnprintf(text.data(), text.size() + 1, fmt, again);
    va_end(again);
    LogLine(CString(text.c_str()));
}

void CModulePane::LogLine(const CString& line)
{
    m_wndLog.AddString(CutToCharacters(line, kLogLineLimit));
}

void CModulePane::CloseModule(int activateTab)
{
    if (!m_pModule) return;
    if (m_wndTabs.GetTabsNum() > activateTab) m_wndTabs.SetActiveTab(activateTab);
    if (activateTab == kPropsTab) m_wndTabs.Invalidate(TRUE);
    if (m_wndTabs.GetTabsNum() > kModuleTab) m_wndTabs.RemoveTab(kModuleTab, FALSE);
    ModuleRecord* record = m_pModule;
    // Cleared before the deletes, so code that runs while the dialog is destroyed finds no open
    // module instead of a half-destroyed one.
    m_pModule = nullptr;
    delete record->m_pDialog;
    delete record;
}

void CModulePane::OpenModule(int moduleType)
{
    auto& host = tessarin::Host();
    host.SetSimulationRunning(false);
    host.ClearInfoDisplay();
    if (m_pModule && m_pModule->m_nType == moduleType) {
        m_wndTabs.SetActiveTab(kModuleTab);
        return;
    }
    CloseModule(kPropsTab);
    host.SetOutputModuleShown(false);

    const tessarin::ModuleRow* row = tessarin::FindModuleRow(moduleType);
    const tessarin::ModuleFactory& make = tessarin::FactoryFor(moduleType);
    if (!row || !make) return;

    auto* record = new ModuleRecord;
    record->m_nType = moduleType;
    // Published before the dialog exists, so the module can reach its record while it is being
    // created. That is why other methods test m_pDialog as well as m_pModule.
    m_pModule = record;
    tessarin::ModuleInstance made = make();
    CPaneDialog* dlg = made.dialog.get();
    if (!dlg || !dlg->Create("", &m_wndTabs, TRUE, row->templateId, kModuleStyle, 1)) {
        // Nothing was shown: the tab that was active stays so.
        m_pModule = nullptr;
        delete record;
        return;
    }
    // Ownership passes to the record only after Create succeeded; until then made frees the dialog
    // on the failure path.
    record->m_pDialog = made.dialog.release();
    record->m_Calls = std::move(made.calls);

    auto addTab = [&] {
        m_wndTabs.AddTab(dlg, row->caption, kModuleTab, FALSE);
        dlg->EnableGripper(FALSE);
    };
    // A loader that closed its own module leaves nothing more to show.
    auto load = [&] {
        if (record->m_Calls.load) record->m_Calls.load();
        // False means the loader closed or replaced the module. Then record and dlg are already
        // deleted, and the caller must return without touching them.
        return m_pModule == record;
    };
    switch (row->order) {
        case tessarin::ModuleOrder::TabFirst:
            addTab();
            m_wndTabs.SetActiveTab(kModuleTab);
            // The result can be ignored, since nothing after it uses the dialog.
            load();
            break;
        case tessarin::ModuleOrder::LoaderFirst:
            if (!load()) return;
            addTab();
            m_wndTabs.SetActiveTab(kModuleTab);
            break;
        case tessarin::ModuleOrder::LoaderThenInvalidate:
            if (!load()) return;
            addTab();
            dlg->Invalidate(TRUE);
            m_wndTabs.SetActiveTab(kModuleTab);
            break;
    }
}

void CModulePane::CloseOutputModule()
{
    auto& host = tessarin::Host();
    host.SetSimulationRunning(false);
    host.ClearInfoDisplay();
    if (!m_pModule) return;
    const tessarin::ModuleRow* row = tessarin::FindModuleRow(m_pModule->m_nType);
    // A designer module stays open, though its simulation and the info display were already reset
    // above.
    if (!row || !row->outputModule) return;
    CloseModule(kLogTab);
    Invalidate(TRUE);
}

void CModulePane::ShowPropertiesTab(BOOL module)
{
    if (module && m_pModule && m_wndTabs.GetTabsNum() > kModuleTab) {
        // Returns before the rotation flag is touched, so a module that has locked rotation keeps
        // it locked.
        m_wndTabs.SetActiveTab(kModuleTab);
        return;
    }
    if (m_wndTabs.GetTabsNum() > 0) m_wndTabs.SetActiveTab(kPropsTab);
    tessarin::Host().SetRotationAllowed(true);
}

void CModulePane::DrawModulePreview()
{
    if (!m_pModule || !m_pModule->m_pDialog) return;
    const tessarin::ModuleRow* row = tessarin::FindModuleRow(m_pModule->m_nType);
    const auto& draw = m_pModule->m_Calls.drawPreview;
    if (!row || !draw) return;
    if (row->grid) {
        // A zero in the row means no code of its own for the grid step, so the former trace code
        // stays.
        if (row->traceBeforeGrid) g_TraceCode = row->traceBeforeGrid;
        tessarin::Host().DrawGrid();
    }
    // Set just before the call, so a preview that never returns leaves this code behind instead of
    // the one set after it.
    g_TraceCode = row->traceBeforePreview;
    draw();
    g_TraceCode = row->traceAfterPreview;
}

bool CModulePane::PostCommand(UINT id)
{
    CPaneDialog* dlg = m_pModule ? m_pModule->m_pDialog : nullptr;
    if (!dlg || !dlg->IsWindow()) return false;
    // The id is cut to 16 bits and fills the low word, with notification 0 in the high word: 1025
    // gives 0x00000401.
    return dlg->PostMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0) != FALSE;
}

void CModulePane::ModuleMouse(int moduleType, tessarin::ViewMouse event, const GLPoint& p)
{
    // An event meant for another type is dropped, which covers a module that changed between the
    // view's query and this call.
    if (!m_pModule || m_pModule->m_nType != moduleType || !m_pModule->m_pDialog) return;
    if (m_pModule->m_Calls.viewMouse) m_pModule->m_Calls.viewMouse(event, p);
}
