#pragma once
// The clipboard service on wxClipboard, the X11 primary selection included.
#include "platform/ui/Clipboard.h"

namespace platform {

class WxClipboard : public ClipboardService {
public:
    bool GetText(CString& text, bool primary) override;
    bool SetText(const CString& text) override;
};

}  // namespace platform
