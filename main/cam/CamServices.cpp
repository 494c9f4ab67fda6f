/*
 * Keeps the one table of shell callbacks and wraps it, so that callers still get a folder, a tool
 * state or a cancel answer when an entry is empty or yields nothing.
 */
#include "main/cam/CamServices.h"

#include "main/cam/CncToolState.h"
#include "main/mechanism/MechanismServices.h"
#include "platform/core/Paths.h"
#include "platform/core/SettingsStore.h"
#include "platform/ui/ScreenInput.h"
#include "platform/ui/WinMessages.h"

CamServices& GetCamServices()
{
    static CamServices services;
    return services;
}

namespace tessarin {

CString CamDataFolder()
{
    if (auto f = GetCamServices().DataFolder) {
        CString folder = f();
        if (!folder.IsEmpty()) return folder;
    }
    return platform::SettingsStore::ForKey("Tessarin-Mentri")
        .GetString("Setup", "DataFolder", platform::DefaultDataFolder());
}

CncToolState& CamToolState()
{
    // Both the entry and the pointer it returns may be null; either way the caller gets the same
    // static state each time.
    if (auto f = GetCamServices().ToolState)
        if (CncToolState* s = f()) return *s;
    static CncToolState own;
    return own;
}

void CamReport(const CString& text)
{
    ShowViewMessage(text, 0x8F);
    if (auto f = GetCamServices().Log) f(text);
}

bool CamCancelRequested()
{
    if (auto f = GetCamServices().AbortFlag)
        if (const bool* flag = f(); flag && *flag) return true;
    // The high bit means the key is down now, the low bit that it was pressed since the last
    // query.
    return (GetAsyncKeyState(static_cast<int>(VK_ESCAPE)) & 0x8001) != 0;
}

void CamClearAbort()
{
    if (auto f = GetCamServices().AbortFlag)
        if (bool* flag = f()) *flag = false;
}

}  // namespace tessarin
