/*
 * Turns a key press and its modifiers into a main window command, or 0 when nothing matches.
 */
#include "main/frame/Accelerators.h"

#include "main/frame/MainFrame.h"

namespace tessarin {

UINT AcceleratorCommand(int key, bool ctrl, bool alt, bool shift, int functionKey1)
{
    // Alt or Shift rules out every entry, so Ctrl+Shift+Z gives 0, not undo.
    if (alt || shift) return 0;
    if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
    static const struct {
        int key;
        bool ctrl;
        UINT command;
    } table[] = {
        {'N', true, kCmdFileNew},  {'O', true, kCmdFileOpen}, {'S', true, kCmdFileSave},
        {'Z', true, kCmdEditUndo}, {'Y', true, kCmdEditRedo}, {'P', true, kCmdFilePrint},
    };
    for (const auto& a : table)
        if (a.key == key && a.ctrl == ctrl) return a.command;
    // The F1 code arrives as an argument, so it cannot sit in the static table.
    if (key == functionKey1 && !ctrl) return kCmdHelpManual;
    return 0;
}

}  // namespace tessarin
