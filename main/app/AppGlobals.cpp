#include "main/app/AppGlobals.h"

#include "platform/core/Paths.h"

CTessarinMentriDoc* g_pDoc = nullptr;
CMainFrame* g_pMainFrame = nullptr;
CString g_BaseFolder;
CString g_DataFolder;
bool g_bFirstNewProject = true;
int g_Origin = 3;

namespace platform {
CString DataFolder()
{
    return g_DataFolder.IsEmpty() ? DefaultDataFolder() : g_DataFolder;
}
}  // namespace platform
