#include "older/frame/ClockPartCommands.h"

#include "older/app/Designer.h"
#include "older/app/DialogSeam.h"
#include "older/app/TessarinaDoc.h"
#include "older/engine/ClockParts.h"
#include "older/frame/MainFrame.h"
#include "older/view/TessarinaView.h"

namespace tessarina {
namespace {

// The project category, the project tree's tab and the tree laid out in it,
// then the view preset (its presets wait while a designer is in front).
void ShowProjectWith(void (CTessarinaView::*preset)())
{
    if (g_pMainFrame) {
        g_pMainFrame->m_wndRibbonBar.ActivateDesigner(0);
        g_pMainFrame->SelectDesignerTab(0);
    }
    if (Hooks().showProjectTree) Hooks().showProjectTree();
    if (g_pTessarinaView) (g_pTessarinaView->*preset)();
}

}  // namespace

void InstallClockPartCommands()
{
    DocumentHooks& h = DocHooks();
    if (!h.addPendulum)
        h.addPendulum = [] {
            const bool added = AddPendulumToProject(
                [](double& length) { return AskPendulumLength(length) == IDOK; });
            if (added) ShowProjectWith(&CTessarinaView::OnViewTop);
        };
    if (!h.addIndicator)
        h.addIndicator = [] {
            if (AddIndicatorToProject()) ShowProjectWith(&CTessarinaView::OnViewIso);
        };
    if (!h.addHandle)
        h.addHandle = [] {
            if (AddHandleToProject()) ShowProjectWith(&CTessarinaView::OnViewIso);
        };
}

}  // namespace tessarina
