#pragma once
// Popup menus as wx menus, shown over the owner's wx window (or the window under
// the mouse) at the screen point; installed with the wx layer.
#include "platform/ui/Menu.h"

namespace platform {

class WxPopupMenuRunner : public PopupMenuRunner {
public:
    UINT Run(const std::vector<PopupItem>& items, CPoint screen, CWnd* owner) override;
};

}  // namespace platform
