#include "older/frame/InvoluteTab.h"

#include "older/dialogs/InvoluteDlg.h"
#include "older/dialogs/PartDialogs.h"
#include "older/frame/MainFrame.h"

namespace tessarina {

void InstallInvoluteTab()
{
    SetDesignerFactory(1, MakeInvoluteDesigner);
    InvoluteHooks& h = Involute();
    h.shrinkPane = [] {
        if (g_pMainFrame) g_pMainFrame->ShrinkDesignerPane();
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
