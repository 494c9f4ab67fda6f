#pragma once
// The warning beep: "SystemExclamation" for MB_ICONEXCLAMATION, "SystemHand",
// "SystemQuestion", "SystemAsterisk", else "SystemDefault", played
// asynchronously through the sound sink, and the toolkit's bell beside it.
#include "platform/core/Types.h"

namespace platform {
using SystemBeepFn = void (*)();
// Installed by the toolkit's layer (none headless); returns the previous one.
SystemBeepFn SetSystemBeep(SystemBeepFn fn);
}  // namespace platform

BOOL MessageBeep(UINT type);
