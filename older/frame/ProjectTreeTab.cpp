/*
 * Registers the project tree as designer 0 before the main frame builds its tabs. The hooks look
 * up the frame and the view at each call, so they may be set before either exists.
 */
#include "older/frame/ProjectTreeTab.h"

#include "older/app/TreeCtrlDlg.h"
#include "older/frame/MainFrame.h"
#include "older/view/TessarinaView.h"

namespace tessarina {

void InstallProjectTree()
{
    SetDesignerFactory(0, MakeProjectTree);
    TreeHooks& h = TreeFrame();
    h.paneButton = [] {
        if (g_pMainFrame) g_pMainFrame->TogglePane();
    };
    h.startMeasureLine = [] {
        if (g_pTessarinaView) g_pTessarinaView->StartMeasureLine();
    };
    h.restoreDesignerPane = [] {
        if (g_pMainFrame) g_pMainFrame->RestoreDesignerPane();
    };
    h.shrinkDesignerPane = [] {
        if (g_pMainFrame) g_pMainFrame->ShrinkDesignerPane();
    };
}

}  // namespace tessarina
