#include "main/frame/ProjectPane.h"

#include "main/frame/ModulePane.h"
#include "main/mechanism/ModuleHost.h"

CProjectPane* g_pProjectPane = nullptr;
bool CProjectPane::m_bMouseSelection = true;

BEGIN_MESSAGE_MAP(CProjectPane, CDockablePane)
ON_COMMAND(ID_MOUSE_SELECTION, &CProjectPane::OnMouseSelection)
END_MESSAGE_MAP()

CProjectPane::CProjectPane()
{
    g_pProjectPane = this;
}

CProjectPane::~CProjectPane()
{
    if (g_pProjectPane == this) g_pProjectPane = nullptr;
}

void CProjectPane::FillTree(int) {}

bool CProjectPane::MouseSelection()
{
    return m_bMouseSelection;
}

void CProjectPane::OnSetFocus(CWnd* pOldWnd)
{
    CDockablePane::OnSetFocus(pOldWnd);
    auto& host = tessarin::Host();
    host.SetDesignMode(0);
    host.SetRotationAllowed(true);
    if (host.OutputModuleShown() && g_pModulePane) g_pModulePane->ShowPropertiesTab(FALSE);
}
