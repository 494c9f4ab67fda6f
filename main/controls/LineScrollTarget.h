#pragma once
// Where a vertical scroll request (WM_VSCROLL's code and thumb position) puts
// the first shown line of a control that scrolls by lines; the caller clamps.
#include "platform/ui/ControlMessages.h"

namespace tessarin {

inline int LineScrollTarget(UINT code, UINT thumb, int top, int page, int lines)
{
    switch (code) {
        case SB_LINEUP:
            return top - 1;
        case SB_LINEDOWN:
            return top + 1;
        case SB_PAGEUP:
            return top - page;
        case SB_PAGEDOWN:
            return top + page;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            return static_cast<int>(thumb);
        case SB_TOP:
            return 0;
        case SB_BOTTOM:
            return lines;
        default:
            return top;
    }
}

}  // namespace tessarin
