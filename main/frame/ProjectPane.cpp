#include "main/frame/ProjectPane.h"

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
