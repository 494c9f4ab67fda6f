#pragma once
// The companion's menus, toolbar and keys: the main menu (128), the canvas's
// context menu (119), the standard toolbar (129) and the accelerator table.
#include "platform/ui/AcceleratorTable.h"
#include "platform/ui/Menu.h"
#include "platform/ui/ToolBar.h"

constexpr UINT IDR_MAINFRAME = 128;
constexpr UINT IDR_TOOLBAR_STANDARD = 129;
constexpr UINT IDR_POPUP_EDIT = 119;
constexpr UINT ID_VIEW_CUSTOMIZE = 126;
constexpr UINT ID_OPTIONS = 32835;
constexpr UINT ID_VIEW_TOOLBAR = 59392;
constexpr UINT ID_VIEW_STATUS_BAR = 59393;
constexpr UINT ID_VIEW_APPLOOK_WIN_2000 = 205;
constexpr UINT ID_VIEW_APPLOOK_OFF_XP = 206;
constexpr UINT ID_VIEW_APPLOOK_WIN_XP = 207;
constexpr UINT ID_VIEW_APPLOOK_OFF_2003 = 208;
constexpr UINT ID_VIEW_APPLOOK_VS_2005 = 209;
constexpr UINT ID_VIEW_APPLOOK_VS_2008 = 210;
constexpr UINT ID_VIEW_APPLOOK_OFF_2007_BLUE = 215;
constexpr UINT ID_VIEW_APPLOOK_OFF_2007_BLACK = 216;
constexpr UINT ID_VIEW_APPLOOK_OFF_2007_SILVER = 217;
constexpr UINT ID_VIEW_APPLOOK_OFF_2007_AQUA = 218;
constexpr UINT ID_VIEW_APPLOOK_WINDOWS_7 = 219;
// The two panes: their ids are also the View commands that show them.
constexpr UINT ID_VIEW_TOOLS_PANE = 322;
constexpr UINT ID_VIEW_PROPS_PANE = 325;
// The user toolbars: at most ten, their ids also the commands that show them.
constexpr int kMaxUserToolBars = 10;
constexpr UINT kFirstUserToolBarId = 0xE828;

namespace zarn {
const platform::MenuTemplate& MainMenu();
const platform::MenuTemplate& EditPopupMenu();
const platform::ToolBarTemplate& StandardToolBar();
const platform::AcceleratorTable& MainAccelerators();
// The short text of a command (button label, customize list), "" when none.
CString CommandText(UINT id);
}  // namespace zarn
