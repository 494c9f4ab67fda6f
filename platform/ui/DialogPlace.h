#pragma once
// Where the dialogs of a template open. Centred on their owner unless asked
// otherwise; a live dialog whose preview the owner's view shows asks to stand
// beside it: at the right or left edge of the work area, clear of the middle
// of the owner.
#include "platform/core/Types.h"

namespace platform {

enum class DialogPlace { Centred, BesideOwner };

// Asked before the template's dialog is created.
void SetDialogPlace(UINT templateId, DialogPlace place);
DialogPlace DialogPlaceOf(UINT templateId);

}  // namespace platform
