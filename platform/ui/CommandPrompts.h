#pragma once
// The status-bar prompts of commands, by command id: what the program's
// string resources of its commands say, shown in the message pane while a
// menu entry or a toolbar button is under the pointer.
#include <initializer_list>
#include <utility>

#include "platform/core/String.h"
#include "platform/core/Types.h"

namespace platform {
// Later registrations of an id replace earlier ones.
void RegisterCommandPrompts(std::initializer_list<std::pair<UINT, const char*>> prompts);
// "" for a command without one.
CString CommandPrompt(UINT id);
}  // namespace platform
