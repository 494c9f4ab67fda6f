#include "main/frame/ModulePane.h"

#include <cstdarg>
#include <cstdio>

CModulePane* g_pModulePane = nullptr;

namespace {

constexpr int kLogList = 1;

const platform::DialogTemplate& LogTemplate()
{
    static const platform::DialogTemplate t{
        0, "log", {{kLogList, platform::Ctl::ListBox, "", "", 0, 0, false}}};
    return t;
}

const std::vector<CString>& NoLines()
{
    static const std::vector<CString> none;
    return none;
}

}  // namespace

CModulePane::CModulePane()
{
    g_pModulePane = this;
}

CModulePane::~CModulePane()
{
    if (g_pModulePane == this) g_pModulePane = nullptr;
}

BOOL CModulePane::Create(const char* caption, CWnd* pParentWnd, const CRect& rect, BOOL bHasGripper,
                         UINT nID, DWORD dwStyle, DWORD dwTabbedStyle, DWORD dwControlBarStyle)
{
    if (!CDockablePane::Create(caption, pParentWnd, rect, bHasGripper, nID, dwStyle, dwTabbedStyle,
                               dwControlBarStyle))
        return FALSE;
    if (!m_wndTabs.Create(CMFCTabCtrl::STYLE_3D_VS2005, CRect(), this, 1)) return FALSE;
    SetTabs(&m_wndTabs);
    if (!m_wndProps.Create("", &m_wndTabs, TRUE, C3dPropDlg::IDD, 0x50300100, 1)) return FALSE;
    m_wndProps.EnableGripper(FALSE);
    m_wndProps.Init();
    m_wndLog.CreateFromTemplate(LogTemplate(), &m_wndTabs, 3);
    m_wndTabs.AddTab(&m_wndProps, "Selected Props", 0, FALSE);
    m_wndTabs.AddTab(&m_wndLog, "log", 1, FALSE);
    m_wndTabs.SetActiveTab(0);
    return TRUE;
}

void CModulePane::Log(const char* fmt, ...)
{
    char buf[2048];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    LogLine(buf);
}

void CModulePane::LogLine(const CString& line)
{
    if (!m_wndLog.IsWindow()) return;
    auto& list = m_wndLog.Control(kLogList);
    list.items.push_back(line.GetLength() > 2047 ? line.Left(2047) : line);
    list.itemData.push_back(0);
    m_wndLog.Changed(kLogList);
}

const std::vector<CString>& CModulePane::LogLines() const
{
    return m_wndLog.IsWindow() ? m_wndLog.Control(kLogList).items : NoLines();
}

void CModulePane::OpenModule(int) {}

void CModulePane::ShowPropertiesTab(BOOL)
{
    if (m_wndTabs.GetTabsNum() > 0) m_wndTabs.SetActiveTab(0);
}
