/*
 * Registers the pin designer as number 2, which must happen before the main frame builds its tabs.
 */
#include "older/frame/PinTab.h"

#include "older/dialogs/PinSpurdlg.h"
#include "older/frame/MainFrame.h"

namespace tessarina {

void InstallPinTab()
{
    SetDesignerFactory(2, MakePinDesigner);
    PinHooks& h = PinFrame();
    h.showProjectTab = [] {
        if (g_pMainFrame) g_pMainFrame->SelectDesignerTab(0);
    };
}

}  // namespace tessarina
