#pragma once
// The main program's globals that the shell owns; the frame fills the folders
// from its settings when it is built.
#include "platform/core/String.h"

class CTessarinMentriDoc;
class CMainFrame;

extern CTessarinMentriDoc* g_pDoc;
extern CMainFrame* g_pMainFrame;
// The current directory when the frame is built, and the folder of projects,
// undo files and the tool table.
extern CString g_BaseFolder;
extern CString g_DataFolder;
// Set at start, cleared by the first OnNewDocument.
extern bool g_bFirstNewProject;
// "Origin" of "Settings", read at every new project.
extern int g_Origin;

namespace tessarin {
// The data folder in force: g_DataFolder, or ~/TessarinData while nothing set it.
CString DataFolder();
}  // namespace tessarin
