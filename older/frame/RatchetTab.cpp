#include "older/frame/RatchetTab.h"

#include "older/dialogs/RatchetBar.h"
#include "older/frame/MainFrame.h"

namespace tessarina {

void InstallRatchetTab()
{
    SetDesignerFactory(5, MakeRatchetDesigner);
    RatchetHooks& h = RatchetFrame();
    // The plain ratchet leaves the pane as it is: narrowed (or only marked
    // so, for the next pane tick to narrow it) the page's two groups and the
    // tab strip above them could not be drawn.
    h.shrinkPane = [] {};
    h.restorePane = [] {
        if (g_pMainFrame) g_pMainFrame->RestoreDesignerPane();
    };
    h.showProjectTab = [] {
        if (g_pMainFrame) g_pMainFrame->SelectDesignerTab(0);
    };
}

}  // namespace tessarina
