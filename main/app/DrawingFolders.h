#pragma once
// Where the small drawings a user may add are looked for (spoke shapes,
// indicator hands, gear-cutting aids): the kind's folder in the data folder
// first, then the one the program ships. A user's file of a shipped name wins.
#include <vector>

#include "platform/core/String.h"

namespace tessarin {

// {data folder/<kind>, shipped}.
std::vector<CString> DrawingFolders(const CString& kind, const CString& shipped);
// The first "<name><extension>" of those folders, the extension in any case;
// the shipped path when neither has it (so a failure names the usual place).
CString FindDrawing(const CString& kind, const CString& shipped, const CString& name,
                    const CString& extension);
// The stems of the files of that extension, the user's first, each name once,
// each folder in the order its listing gives.
std::vector<CString> DrawingNames(const CString& kind, const CString& shipped,
                                  const CString& extension);

}  // namespace tessarin
