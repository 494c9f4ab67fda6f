#pragma once
// The installed fonts' full names, from fontconfig; tests script the list.
#include <vector>

#include "platform/core/String.h"

namespace platform {

// In the font library's order, duplicates kept; latinOnly keeps the fonts
// that cover the printable ASCII range.
std::vector<CString> InstalledFontNames(bool latinOnly);

using FontNamesFn = std::vector<CString> (*)(bool latinOnly);
// Replaces the source (null: fontconfig); returns the previous one.
FontNamesFn SetFontNamesSource(FontNamesFn fn);

}  // namespace platform
