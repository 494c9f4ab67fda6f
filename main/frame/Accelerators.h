#pragma once
// The main window's accelerator table: the keys users expect for New, Open,
// Save, Undo, Redo, Print and the manual, in one place. Keys typed into a text
// field stay the field's.
#include "platform/core/Types.h"

namespace tessarin {

struct Accelerator {
    int key;  // 'N' ..., or the toolkit's code of a function key
    bool ctrl;
    UINT command;
};

// The command a key runs in the main window, 0 when none. functionKey1 is the
// toolkit's code for F1.
UINT AcceleratorCommand(int key, bool ctrl, bool alt, bool shift, int functionKey1);

}  // namespace tessarin
