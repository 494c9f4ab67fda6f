#pragma once
// The G-code prolog and epilog texts every milling file starts and ends with:
// one pair for 2.5D work, one for the 4th axis. Read once when the frame is built.
#include "platform/core/String.h"

extern CString g_Prolog2D;
extern CString g_Epilog2D;
extern CString g_Prolog4th;
extern CString g_Epilog4th;

namespace tessarin {

// One text: the lines of the file, each ended by "\r\n" (a line end left inside
// a line becomes a blank); false when the file cannot be opened.
bool ReadGCodeText(const CString& path, CString& text);

// Loads the four texts. The user's copy in the data folder comes first, then the
// shipped default in the resource folder; with neither, the placeholder comment.
void LoadGCodeTexts(const CString& dataFolder, const CString& resourceFolder);

}  // namespace tessarin
