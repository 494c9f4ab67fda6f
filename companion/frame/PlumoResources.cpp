/*
 * Holds the command tables of the window side as function-local statics, built on first use and
 * handed out by reference for the rest of the run. The command id ties them together: a menu
 * entry, a toolbar button, a key and a status-bar prompt match because they carry the same number.
 * The menus are also the source of CommandText, which derives a short label from an entry's text.
 * An object at the end of the file registers both menus and the prompts with the platform layer
 * during static initialization.
 */
#include "companion/frame/PlumoResources.h"

#include "companion/document/PlumoCommands.h"
#include "companion/frame/PlumoApp.h"
#include "platform/ui/CommandPrompts.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/FrameWnd.h"

namespace zarn {

namespace {
using Item = platform::MenuItemSpec;
// An item with no field filled in marks a separator. It must stay above kRegistration: objects in
// one file are constructed from top to bottom, and kRegistration's constructor builds the menus,
// which copy this one.
const Item kSeparator{};

// A submenu is an item with id 0, so it has no command of its own, and with its entries as
// children. Calls nest: Import is a Popup inside the File Popup.
Item Popup(const char* text, std::vector<Item> items)
{
    return Item{0, text, std::move(items)};
}
}  // namespace

// Text after a tab is only a label; MainAccelerators binds its keys separately, so a changed
// shortcut needs an edit in both places. An ampersand marks the letter that picks the entry.
// CommandText strips both.
const platform::MenuTemplate& MainMenu()
{
    // The outer braces hold the menu's id and its top-level popups. The recent files are
    // represented by the single id ID_FILE_MRU_FILE1, between two separators.
    static const platform::MenuTemplate menu{
        IDR_MAINFRAME,
        {
            Popup("&File",
                  {
                      {ID_FILE_NEW, "&New\tCtrl+N"},
                      {ID_FILE_OPEN, "&Open...\tCtrl+O"},
                      {ID_FILE_SAVE, "&Save\tCtrl+S"},
                      {ID_FILE_SAVE_AS, "Save &As..."},
                      kSeparator,
                      Popup("&Import",
                            {
                                {ID_IMPORT_DXF, "Import DXF.."},
                                {ID_IMPORT_PHOTO, "Import Photo.."},
                                {ID_IMPORT_STL, "Import STL"},
                            }),
                      Popup("&Export",
                            {
                                {ID_EXPORT_DXF, "Export to DXF"},
                                {ID_EXPORT_SVG, "Export to SVG/EPS"},
                                {ID_EXPORT_STL, "Export STL"},
                            }),
                      {ID_PROJECT_SIZE, "Project Size and Origin..."},
                      kSeparator,
                      {ID_FILE_MRU_FILE1, "Recent File"},
                      kSeparator,
                      {ID_APP_EXIT, "E&xit"},
                  }),
            Popup("&Edit",
                  {
                      {ID_PLUMO_UNDO, "&Undo\tCtrl+U"},
                      {ID_PLUMO_REDO, "&Redo\tCtrl+R"},
                      kSeparator,
                      {ID_PLUMO_CUT, "Cu&t\tCtrl+X"},
                      {ID_PLUMO_COPY, "&Copy\tCtrl+C"},
                      {ID_PLUMO_PASTE, "&Paste\tShift+Insert"},
                      kSeparator,
                      {ID_WELD, "Weld\tCtrl+W"},
                      {ID_SUBTRACT, "Subtract\tCtrl+S"},
                      {ID_INTERSECT, "Intersect\tCtrl+I"},
                      kSeparator,
                      {ID_GROUP, "Group\tAlt+G"},
                      {ID_UNGROUP, "UnGroup\tAlt+U"},
                  }),
            Popup("&View",
                  {
                      Popup("&Toolbars and Docking Windows",
                            {
                                {ID_VIEW_TOOLBAR, "Standard"},
                                {ID_VIEW_TOOLS_PANE, "Tools"},
                                {ID_VIEW_PROPS_PANE, "Props"},
                            }),
                      {ID_VIEW_CUSTOMIZE, "Customize..."},
                      kSeparator,
                      Popup("&Application Look",
                            {
                                {ID_VIEW_APPLOOK_WIN_2000, "Windows &2000"},
                                {ID_VIEW_APPLOOK_OFF_XP, "Office &XP"},
                                {ID_VIEW_APPLOOK_WIN_XP, "&Windows XP"},
                                {ID_VIEW_APPLOOK_OFF_2003, "Office 200&3"},
                                {ID_VIEW_APPLOOK_VS_2005, "Visual Studio 200&5"},
                                {ID_VIEW_APPLOOK_VS_2008, "Visual Studio 200&8"},
                                Popup("Office 200&7",
                                      {
                                          {ID_VIEW_APPLOOK_OFF_2007_BLUE, "&Blue Style"},
                                          {ID_VIEW_APPLOOK_OFF_2007_BLACK, "B&lack Style"},
                                          {ID_VIEW_APPLOOK_OFF_2007_SILVER, "&Silver Style"},
                                          {ID_VIEW_APPLOOK_OFF_2007_AQUA, "&Aqua Style"},
                                      }),
                                {ID_VIEW_APPLOOK_WINDOWS_7, "Win&dows 7"},
                            }),
                  }),
            Popup("&Tessarin",
                  {
                      {ID_GET_GEAR, "Get Gear.."},
                      {ID_REPLACE_GEAR, "Replace Gear..."},
                  }),
            Popup("&Debug Database",
                  {
                      Popup("Display",
                            {
                                {ID_SHOW_INTERSECTIONS, "Intersections Database"},
                                {ID_SHOW_CONTOUR_DATABASE, "Contours Database"},
                            }),
                      Popup("Reset", {{ID_RESET_ALL, "All"}}),
                      {ID_DEBUG_TEST, "Test"},
                      {ID_LASER_HOLES, "Laser Holes"},
                  }),
            Popup("&Help", {{ID_APP_ABOUT, "&About Plumo..."}}),
        }};
    return menu;
}

// The entries lie one level down, under a single outer popup. The clipboard and group commands
// reuse the main menu's ids and so share its prompts; ID_JOIN_CONTOURS appears in this menu alone.
const platform::MenuTemplate& EditPopupMenu()
{
    static const platform::MenuTemplate menu{IDR_POPUP_EDIT,
                                             {
                                                 Popup("CntrlOpti",
                                                       {
                                                           {ID_PLUMO_CUT, "Cu&t"},
                                                           {ID_PLUMO_COPY, "&Copy"},
                                                           {ID_PLUMO_PASTE, "&Paste"},
                                                           kSeparator,
                                                           {ID_JOIN_CONTOURS, "Join Contour(s)"},
                                                           {ID_GROUP, "Group"},
                                                           {ID_UNGROUP, "UnGroup"},
                                                       }),
                                             }};
    return menu;
}

const platform::ToolBarTemplate& StandardToolBar()
{
    // The zeros are not commands: they part New and Open, Save, and Options into three groups.
    static const platform::ToolBarTemplate bar{
        IDR_TOOLBAR_STANDARD, 32, {ID_FILE_NEW, ID_FILE_OPEN, 0, ID_FILE_SAVE, 0, ID_OPTIONS}};
    return bar;
}

// Several keys can lead to one id: Undo answers to Ctrl+U and Ctrl+Z, Cut to Ctrl+X and
// Shift+Delete, Copy to Ctrl+C and Ctrl+Insert.
const platform::AcceleratorTable& MainAccelerators()
{
    // FVIRTKEY makes the middle field a virtual-key code, which for a letter is the code of its
    // capital. A small 'n' would be 0x6E, the numeric keypad's decimal point, and Ctrl+N would
    // stop working.
    static const platform::AcceleratorTable table({
        {FVIRTKEY | FCONTROL, 'N', ID_FILE_NEW},
        {FVIRTKEY | FCONTROL, 'O', ID_FILE_OPEN},
        {FVIRTKEY | FCONTROL, 'S', ID_FILE_SAVE},
        {FVIRTKEY | FCONTROL, 'U', ID_PLUMO_UNDO},
        {FVIRTKEY | FCONTROL, 'Z', ID_PLUMO_UNDO},
        {FVIRTKEY | FCONTROL, 'R', ID_PLUMO_REDO},
        {FVIRTKEY | FCONTROL, 'X', ID_PLUMO_CUT},
        {FVIRTKEY | FSHIFT, VK_DELETE, ID_PLUMO_CUT},
        {FVIRTKEY | FCONTROL, 'C', ID_PLUMO_COPY},
        {FVIRTKEY | FCONTROL, VK_INSERT, ID_PLUMO_COPY},
        {FVIRTKEY | FSHIFT, VK_INSERT, ID_PLUMO_PASTE},
        {FVIRTKEY | FCONTROL, 'I', ID_INTERSECT},
        {FVIRTKEY | FALT, 'G', ID_GROUP},
        {FVIRTKEY | FALT, 'U', ID_UNGROUP},
    });
    return table;
}

// Derives the label from the first menu entry that has the id: "Save &As..." gives "Save As", and
// the Undo entry loses its ampersand and its key to give "Undo".
CString CommandText(UINT id)
{
    // This id is on the toolbar but in neither menu, so the search below would find nothing and
    // the label would be empty.
    if (id == ID_OPTIONS) return "Options";
    // A command in both menus takes its label from the main one; ID_JOIN_CONTOURS is found only on
    // the second pass.
    for (const auto* menu : {&MainMenu(), &EditPopupMenu()}) {
        // The search takes PopupItem lists, not specs, so the popups are converted first. The list
        // lives for one pass of the loop, so the result must be a copy of the text, not a
        // reference into it.
        std::vector<platform::PopupItem> items;
        for (const auto& p : menu->popups) items.push_back(platform::MenuItemFromSpec(p));
        if (const platform::PopupItem* item = platform::FindMenuCommand(items, id)) {
            CString text = item->text;
            // Find gives -1 when the entry shows no key, as with "E&xit"; the text is then kept
            // whole.
            const int tab = text.Find('\t');
            if (tab >= 0) text = text.Left(tab);
            text.Remove('&');
            // Takes off a whole run of dots, two or three: "Get Gear.." becomes "Get Gear".
            text.TrimRight(".");
            return text;
        }
    }
    return CString();
}

namespace {
// What each command does, shown in the status bar while its entry is under the pointer.
void RegisterPrompts()
{
    // Keyed by id alone, so one line covers a command wherever it appears, such as ID_GROUP in
    // both menus. The list is written apart from the menus, so a new command needs its own line
    // here.
    platform::RegisterCommandPrompts({
        {ID_FILE_NEW, "Start a new drawing"},
        {ID_FILE_OPEN, "Open a saved drawing"},
        {ID_FILE_SAVE, "Save the drawing"},
        {ID_FILE_SAVE_AS, "Save the drawing under a new name"},
        {ID_IMPORT_DXF, "Add the contours of a DXF file to the drawing"},
        {ID_IMPORT_PHOTO, "Place a photo in the drawing as a group"},
        {ID_IMPORT_STL, "Place an STL mesh in the drawing as a solid group"},
        {ID_EXPORT_DXF, "Write the selected contours to a DXF file"},
        {ID_EXPORT_SVG, "Write the selected contours to an SVG or EPS file"},
        {ID_EXPORT_STL, "Write the solid group to an STL file"},
        {ID_PROJECT_SIZE, "Set the size and origin of the project area"},
        {ID_FILE_MRU_FILE1, "Open this drawing"},
        {ID_APP_EXIT, "Quit Zarn, asking to save changes"},
        {ID_PLUMO_UNDO, "Undo the last change"},
        {ID_PLUMO_REDO, "Redo the change last undone"},
        {ID_PLUMO_CUT, "Move the selected contours to the clipboard"},
        {ID_PLUMO_COPY, "Copy the selected contours to the clipboard"},
        {ID_PLUMO_PASTE, "Paste contours from the clipboard"},
        {ID_JOIN_CONTOURS, "Join the selected open contours end to end"},
        {ID_WELD, "Weld the selected closed contours into one outline"},
        {ID_SUBTRACT, "Cut the other selected contours out of the first"},
        {ID_INTERSECT, "Keep only where the selected contours overlap"},
        {ID_GROUP, "Group the selected contours"},
        {ID_UNGROUP, "Take the selected group apart"},
        {ID_VIEW_TOOLBAR, "Show or hide the standard toolbar"},
        {ID_VIEW_TOOLS_PANE, "Show or hide the tool palette"},
        {ID_VIEW_PROPS_PANE, "Show or hide the group properties"},
        {ID_VIEW_CUSTOMIZE, "Make and fill toolbars of your own"},
        {ID_VIEW_APPLOOK_WIN_2000, "Remember this look"},
        {ID_VIEW_APPLOOK_OFF_XP, "Remember this look"},
        {ID_VIEW_APPLOOK_WIN_XP, "Remember this look"},
        {ID_VIEW_APPLOOK_OFF_2003, "Remember this look"},
        {ID_VIEW_APPLOOK_VS_2005, "Remember this look"},
        {ID_VIEW_APPLOOK_VS_2008, "Remember this look"},
        {ID_VIEW_APPLOOK_OFF_2007_BLUE, "Remember this look"},
        {ID_VIEW_APPLOOK_OFF_2007_BLACK, "Remember this look"},
        {ID_VIEW_APPLOOK_OFF_2007_SILVER, "Remember this look"},
        {ID_VIEW_APPLOOK_OFF_2007_AQUA, "Remember this look"},
        {ID_VIEW_APPLOOK_WINDOWS_7, "Remember this look"},
        {ID_GET_GEAR, "Bring a gear outline over from Tessarin"},
        {ID_REPLACE_GEAR, "Send the selected outline back to Tessarin in place of a gear"},
        {ID_SHOW_INTERSECTIONS, "Show the boxes of the intersection database"},
        {ID_SHOW_CONTOUR_DATABASE, "Show the boxes of the contour database"},
        {ID_RESET_ALL, "Rebuild the intersection and contour databases and clear the previews"},
        {ID_DEBUG_TEST, "Redraw the selection"},
        {ID_LASER_HOLES, "Open the hole pattern generator"},
        {ID_APP_ABOUT, "Show the program's version"},
        {ID_OPTIONS, "Set the editing options"},
    });
    // The user toolbars have ids but no entry in the fixed menus. With ten of them the loop covers
    // 0xE828 to 0xE831, and it follows kMaxUserToolBars if that changes.
    for (int i = 0; i < kMaxUserToolBars; ++i)
        platform::RegisterCommandPrompts(
            {{kFirstUserToolBarId + static_cast<UINT>(i), "Show or hide this toolbar"}});
}

// Exists for its constructor: defining the one object below runs it at start-up, so no caller has
// to register anything. It must come after kSeparator, which the menus copy.
struct Registration {
    Registration()
    {
        platform::RegisterMenu(MainMenu());
        platform::RegisterMenu(EditPopupMenu());
        RegisterPrompts();
    }
} const kRegistration;
}  // namespace

}  // namespace zarn
