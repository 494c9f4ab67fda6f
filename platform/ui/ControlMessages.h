/*
 * Supplies the numbers and plain records that window code needs to switch on messages and read
 * their parameters. A mouse position travels in one LPARAM, packed by MAKELPARAM and unpacked with
 * its sign by the GET_ pair. Notification records begin with an NMHDR, so a handler that is given
 * the header casts it to the full record once the code says which record it is.
 */
#pragma once
// Messages, styles and records of the self-drawn controls (owner-drawn
// buttons and areas, the report list), with their Win32 values.
#include "platform/ui/WinMessages.h"

constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_DRAWITEM = 0x002B;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_CAPTURECHANGED = 0x0215;
constexpr UINT WM_MOUSELEAVE = 0x02A3;

constexpr UINT VK_SHIFT = 0x10;
constexpr UINT VK_PRIOR = 0x21;
constexpr UINT VK_NEXT = 0x22;
constexpr UINT VK_END = 0x23;
constexpr UINT VK_HOME = 0x24;
constexpr UINT VK_INSERT = 0x2D;
constexpr UINT VK_OEM_COMMA = 0xBC;

// Scroll bar requests (WM_VSCROLL's low word).
constexpr UINT SB_LINEUP = 0;
constexpr UINT SB_LINEDOWN = 1;
constexpr UINT SB_PAGEUP = 2;
constexpr UINT SB_PAGEDOWN = 3;
constexpr UINT SB_THUMBPOSITION = 4;
constexpr UINT SB_THUMBTRACK = 5;
constexpr UINT SB_TOP = 6;
constexpr UINT SB_BOTTOM = 7;

// Mouse message key flags (wParam).
constexpr UINT MK_LBUTTON = 0x0001;
constexpr UINT MK_RBUTTON = 0x0002;
constexpr UINT MK_SHIFT = 0x0004;
constexpr UINT MK_CONTROL = 0x0008;

// Packs x into the low and y into the high 16 bits; (-5, 10) becomes 0x000AFFFB.
constexpr LPARAM MAKELPARAM(int x, int y)
{
    return static_cast<LPARAM>(MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y)));
}
constexpr int GET_X_LPARAM(LPARAM lp)
{
    // The cast to short restores the sign: a low word of 0xFFFB reads as -5, where without it a
    // point left of the window would read as 65531.
    return static_cast<short>(LOWORD(static_cast<DWORD>(lp)));
}
constexpr int GET_Y_LPARAM(LPARAM lp)
{
    return static_cast<short>(HIWORD(static_cast<DWORD>(lp)));
}

// Buttons.
constexpr DWORD BS_CHECKBOX = 0x0002;
constexpr DWORD BS_AUTOCHECKBOX = 0x0003;
constexpr DWORD BS_OWNERDRAW = 0x000B;
constexpr DWORD BS_BITMAP = 0x0080;
constexpr DWORD BS_PUSHLIKE = 0x1000;
constexpr UINT BM_SETSTYLE = 0x00F4;
constexpr UINT WM_GETDLGCODE = 0x0087;
// Button types are numbers, not flags: 3 contains the bit of 2, and 0x0B contains both. Mask with
// this and compare for equality.
constexpr DWORD BS_TYPEMASK = 0x000F;
constexpr DWORD BS_LEFT = 0x0100;
constexpr DWORD BS_RIGHT = 0x0200;
// Equals BS_LEFT | BS_RIGHT, so a test for centring must find both bits set; BS_VCENTER is built
// the same way from BS_TOP and BS_BOTTOM.
constexpr DWORD BS_CENTER = 0x0300;
constexpr DWORD BS_TOP = 0x0400;
constexpr DWORD BS_BOTTOM = 0x0800;
constexpr DWORD BS_VCENTER = 0x0C00;
constexpr DWORD BS_MULTILINE = 0x2000;

// Statics.
constexpr DWORD SS_OWNERDRAW = 0x000D;
constexpr DWORD SS_TYPEMASK = 0x001F;

// Owner-draw items (WM_DRAWITEM).
constexpr UINT ODT_STATIC = 5;
constexpr UINT ODT_BUTTON = 4;
constexpr UINT ODA_DRAWENTIRE = 1;
constexpr UINT ODS_SELECTED = 0x0001;
constexpr UINT ODS_GRAYED = 0x0002;
constexpr UINT ODS_DISABLED = 0x0004;
constexpr UINT ODS_CHECKED = 0x0008;
constexpr UINT ODS_FOCUS = 0x0010;
constexpr UINT ODS_DEFAULT = 0x0020;

using LPRECT = RECT*;
class CDC;
using HDC = CDC*;
// WM_DRAWITEM's record: hDC is the recording context the control paints into.
struct DRAWITEMSTRUCT {
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemAction = 0;
    UINT itemState = 0;
    HWND hwndItem = nullptr;
    HDC hDC = nullptr;
    RECT rcItem;
    DWORD_PTR itemData = 0;
};
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;

// List views. LVS_OWNERDRAWFIXED marks, here, a list its control object draws.
constexpr DWORD LVS_SHOWSELALWAYS = 0x0008;
constexpr DWORD LVS_OWNERDRAWFIXED = 0x0400;
constexpr DWORD LVS_EX_HEADERDRAGDROP = 0x0010;
constexpr DWORD LVS_EX_FULLROWSELECT = 0x0020;
constexpr int LVCFMT_RIGHT = 1;
constexpr int LVCFMT_CENTER = 2;
constexpr int HDF_LEFT = 0;
constexpr int HDF_RIGHT = 1;
constexpr int HDF_CENTER = 2;
// A one-based image index in bits 12 to 15: index 2 is stored as 0x2000, and 0 means no state
// image.
constexpr UINT LVIS_STATEIMAGEMASK = 0xF000;
constexpr UINT LVIF_IMAGE = 0x0002;
// A union of three zone bits, so test it with & rather than ==.
constexpr UINT LVHT_ONITEM = 0x000E;
constexpr UINT LVFI_STRING = 0x0002;
constexpr UINT LVFI_PARTIAL = 0x0008;
// Negative codes wrap when unsigned, -121 to 0xFFFFFF87, and so match the UINT code of a message
// map entry.
constexpr UINT LVN_HOTTRACK = static_cast<UINT>(-121);
constexpr UINT LVN_ODFINDITEM = static_cast<UINT>(-179);
constexpr UINT TTN_NEEDTEXTA = static_cast<UINT>(-520);
constexpr UINT TTN_NEEDTEXTW = static_cast<UINT>(-530);

// LVN_ODFINDITEM: incremental search in an owner-data list.
struct LVFINDINFO {
    UINT flags = 0;
    const char* psz = nullptr;
    LPARAM lParam = 0;
    POINT pt;
    UINT vkDirection = 0;
};
struct NMLVFINDITEM {
    // Must stay the first member, or the cast from NMHDR* to this record would read the wrong
    // bytes.
    NMHDR hdr;
    int iStart = 0;
    LVFINDINFO lvfi;
};

// TTN_NEEDTEXT: a tooltip's text, at most 80 characters in szText.
struct NMTTDISPINFO {
    NMHDR hdr;
    char* lpszText = nullptr;
    char szText[80] = {};
    UINT uFlags = 0;
    LPARAM lParam = 0;
};
// A tool a control's OnToolHitTest describes.
struct TOOLINFO {
    UINT uFlags = 0;
    HWND hwnd = nullptr;
    UINT_PTR uId = 0;
    RECT rect;
    char* lpszText = nullptr;
};
// A marker address, to be compared and not dereferenced. It is inline rather than constexpr
// because a constant expression may not contain reinterpret_cast.
inline char* const LPSTR_TEXTCALLBACK = reinterpret_cast<char*>(-1);
