#include "main/frame/TabbedToolPane.h"

#include <type_traits>

namespace {

// The palette is a pane dialog made from template 320; a palette that is not
// a window yet cannot be created, and the left pane then stays without tabs.
template <class Bar>
bool CreatePalette(Bar& bar, CWnd* parent)
{
    if constexpr (std::is_base_of_v<CWnd, Bar>) {
        if (!bar.Create("Tools", parent, FALSE, 320, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 2))
            return false;
        bar.InitButtons();
        return true;
    } else {
        (void)bar;
        (void)parent;
        return false;
    }
}

template <class Bar>
CWnd* PaletteWindow(Bar& bar)
{
    if constexpr (std::is_base_of_v<CWnd, Bar>)
        return &bar;
    else
        return nullptr;
}

}  // namespace

CTabbedToolPane::CTabbedToolPane(MechBarHost& host) : m_wndMechBar(host) {}

BOOL CTabbedToolPane::Create(const char* caption, CWnd* pParentWnd, const CRect& rect,
                             BOOL bHasGripper, UINT nID, DWORD dwStyle, DWORD dwTabbedStyle,
                             DWORD dwControlBarStyle)
{
    if (!CDockablePane::Create(caption, pParentWnd, rect, bHasGripper, nID, dwStyle, dwTabbedStyle,
                               dwControlBarStyle))
        return FALSE;
    return OnCreate() == 0;
}

int CTabbedToolPane::OnCreate()
{
    if (!m_wndTabs.Create(CMFCTabCtrl::STYLE_3D_VS2005, CRect(), this, 1, CMFCTabCtrl::LOCATION_TOP,
                          FALSE))
        return -1;
    SetTabs(&m_wndTabs);
    if (!CreatePalette(m_wndMechBar, this)) return 0;
    if (!m_wndProjectPane.Create("Project", this, CRect(0, 0, 200, 200), FALSE, 340,
                                 WS_CHILD | WS_VISIBLE))
        return 0;
    m_wndTabs.AddTab(&m_wndProjectPane, "Project", 0, FALSE);
    m_wndTabs.AddTab(PaletteWindow(m_wndMechBar), "Tools", 1, FALSE);
    m_wndTabs.SetActiveTab(0);
    return 0;
}

BOOL CTabbedToolPane::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    if (CWnd* palette = PaletteWindow(m_wndMechBar);
        palette && palette->IsWindow() && palette->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (m_wndProjectPane.IsWindow() && m_wndProjectPane.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return FALSE;
}
