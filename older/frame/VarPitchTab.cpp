/*
 * Registers the factory for designer 4 and a hook that selects designer tab 0 while a main frame
 * exists.
 */
#include "older/frame/VarPitchTab.h"

#include "older/dialogs/VarPitchdlg.h"
#include "older/frame/MainFrame.h"

namespace tessarina {

void InstallVarPitchTab()
{
    SetDesignerFactory(4, MakeVarPitchDesigner);
    VarPitchHooks& h = VarPitchFrame();
    h.showProjectTab = [] {
        if (g_pMainFrame) g_pMainFrame->SelectDesignerTab(0);
    };
}

}  // namespace tessarina
