/*
 * Supplies a plain labelled page for each of the first eight entries in the main frame's tab
 * table. The templates are built once, on first use, and the same set serves both registration at
 * start-up and lookup by dialog id when a page is created.
 */
#include "older/frame/DesignerPage.h"

#include <array>

#include "older/frame/MainFrame.h"

using platform::Ctl;

namespace {
const std::array<platform::DialogTemplate, 8>& Pages()
{
    static const std::array<platform::DialogTemplate, 8> pages = [] {
        std::array<platform::DialogTemplate, 8> p;
        for (size_t i = 0; i < p.size(); ++i) {
            const CMainFrame::TabInfo& tab = CMainFrame::kTabs[i];
            // This assigns the whole template, so the pane button has to be added after it.
            p[i] = {tab.dialogId, tab.label, {{1000, Ctl::Static, tab.label}}};
            // The project tab carries the button that narrows the designer pane.
            if (tab.designer == 0)
                p[i].controls.push_back({CMainFrame::kPaneButton, Ctl::Button, "<<"});
        }
        return p;
    }();
    return pages;
}

struct Registration {
    Registration()
    {
        // The plates tab (designer 6) and the project tree (0) register their own pages.
        for (size_t i = 0; i < Pages().size(); ++i)
            if (CMainFrame::kTabs[i].designer != 6 && CMainFrame::kTabs[i].designer != 0)
                platform::RegisterTemplate(Pages()[i], platform::TemplateUse::Page);
    }
} const kRegistration;
}  // namespace

BEGIN_MESSAGE_MAP(CDesignerPage, CWnd)
ON_BN_CLICKED(CMainFrame::kPaneButton, &CDesignerPage::OnPaneButton)
END_MESSAGE_MAP()

void CDesignerPage::OnPaneButton()
{
    if (g_pMainFrame) g_pMainFrame->TogglePane();
}

const platform::DialogTemplate* CDesignerPage::Template(UINT dialogId)
{
    // The returned pointer stays valid because the array is static.
    for (const auto& t : Pages())
        if (t.id == dialogId) return &t;
    return nullptr;
}

BOOL CDesignerPage::Create(UINT dialogId, CWnd* parent)
{
    const platform::DialogTemplate* t = Template(dialogId);
    // An id without a template gives FALSE and no window is created.
    return t && CreateFromTemplate(*t, parent, dialogId) ? TRUE : FALSE;
}
