#pragma once
// The page a tab shows while no designer is installed for it: its label only.
#include "platform/ui/CmdTarget.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Wnd.h"

class CDesignerPage : public CWnd {
public:
    // The page template of a tab's dialog id; null for an id that is no tab's.
    static const platform::DialogTemplate* Template(UINT dialogId);
    BOOL Create(UINT dialogId, CWnd* parent);
    // Button 466 of the project tab.
    void OnPaneButton();

protected:
    DECLARE_MESSAGE_MAP()
};
