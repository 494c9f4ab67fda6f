#include "older/frame/RatchetTab.h"

#include "older/dialogs/RatchetBar.h"
#include "older/frame/MainFrame.h"

namespace tessarina {

void InstallRatchetTab()
{
    SetDesignerFactory(5, MakeRatchetDesigner);
    RatchetHooks& h = RatchetFrame();
    // As for the spur designer: the pane keeps its width, the flag says narrowed.
    h.shrinkPane = [] {
        CMainFrame* f = g_pMainFrame;
        if (!f) return;
        if (!g_shrinkPane) f->m_paneFullWidth = f->m_wndOutlookBar.Width();
        g_shrinkPane = true;
    };
    h.restorePane = [] {
        if (g_pMainFrame) g_pMainFrame->RestoreDesignerPane();
    };
    h.showProjectTab = [] {
        if (g_pMainFrame) g_pMainFrame->SelectDesignerTab(0);
    };
}

}  // namespace tessarina
