/*
 * Connects the general toothing designer to tab 7 and lets it bring the project tab forward.
 */
#include "older/frame/GeneralTab.h"

#include "older/dialogs/GeneralDlg.h"
#include "older/frame/MainFrame.h"

namespace tessarina {

void InstallGeneralTab()
{
    SetDesignerFactory(7, MakeGeneralDesigner);
    GeneralHooks& h = GeneralFrame();
    h.showProjectTab = [] {
        if (g_pMainFrame) g_pMainFrame->SelectDesignerTab(0);
    };
}

}  // namespace tessarina
