#pragma once
// The record a control that paints its whole client area at once hands to
// its own DrawItem.
#include "platform/ui/ControlMessages.h"
#include "platform/ui/DC.h"

namespace platform {

inline DRAWITEMSTRUCT WholeItemRecord(HWND item, int id, UINT type, CDC& dc, const CRect& client,
                                      UINT state = 0)
{
    DRAWITEMSTRUCT dis;
    dis.CtlType = type;
    dis.CtlID = static_cast<UINT>(id);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = state;
    dis.hwndItem = item;
    dis.hDC = &dc;
    dis.rcItem = client;
    return dis;
}

}  // namespace platform
