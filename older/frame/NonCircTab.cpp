/*
 * Registers the non-circular designer as number 3; this must happen before the main frame builds
 * its tabs and asks for factories.
 */
#include "older/frame/NonCircTab.h"

#include "older/dialogs/FollowerRules.h"
#include "older/dialogs/NonCirc.h"
#include "older/frame/MainFrame.h"

namespace tessarina {

void InstallNonCircTab()
{
    SetDesignerFactory(3, MakeNonCircDesigner);
    NonCircFrame().showProjectTab = [] {
        if (g_pMainFrame) g_pMainFrame->SelectDesignerTab(0);
    };
    InstallFollowerRules();
}

}  // namespace tessarina
