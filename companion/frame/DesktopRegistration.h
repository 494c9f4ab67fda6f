#pragma once
// The desktop's side of the .zarn file type: a shared-MIME package for
// "*.zarn" and a desktop entry that opens such files with zarn, under the
// user's data folder ($XDG_DATA_HOME, else ~/.local/share).
#include "platform/core/String.h"

namespace zarn {

constexpr const char* kZarnMimeType = "application/x-zarn-document";

CString DesktopDataHome();
CString MimePackagePath();
CString DesktopEntryPath();
// Writes whichever of the two files is missing; runs update-mime-database
// when it is installed and the package was written. False when a file could
// not be written.
bool RegisterFileType(const CString& executable);
// Removes both files (and refreshes the MIME database when it can).
void UnregisterFileType();

}  // namespace zarn
