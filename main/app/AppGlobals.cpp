/*
 * Defines the globals the shell shares; DataFolder turns to the platform's default for as long as
 * g_DataFolder is empty.
 */
#include "main/app/AppGlobals.h"

#include "platform/core/Paths.h"

CTessarinMentriDoc* g_pDoc = nullptr;
CMainFrame* g_pMainFrame = nullptr;
CString g_BaseFolder;
CString g_DataFolder;
bool g_bFirstNewProject = true;
int g_Origin = 3;

namespace tessarin {
CString DataFolder()
{
    return g_DataFolder.IsEmpty() ? platform::DefaultDataFolder() : g_DataFolder;
}
}  // namespace tessarin
