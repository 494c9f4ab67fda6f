#include "older/frame/InvoluteTab.h"

#include "older/dialogs/InvoluteDlg.h"
#include "older/dialogs/PartDialogs.h"
#include "older/frame/MainFrame.h"

namespace tessarina {

void InstallInvoluteTab()
{
    SetDesignerFactory(1, MakeInvoluteDesigner);
    InvoluteHooks& h = InvoluteFrame();
    // The pane keeps its width: narrowed to its frame, as the frame's own
    // shrink does, the page and its type buttons would be out of reach
    // (and the tab strip cannot be drawn that narrow). The flag is set, so
    // the restore and the project tab's button know the pane as narrowed.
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
    InstallPartDialogs();
}

}  // namespace tessarina
