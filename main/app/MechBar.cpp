#include "main/app/MechBar.h"

#include <unistd.h>

#include "main/app/AppGlobals.h"
#include "platform/core/Process.h"

namespace {

struct ButtonModule {
    int id;
    int module;
};
constexpr ButtonModule kButtons[] = {
    {1017, 0},  {1024, 1},  {1021, 2},  {1018, 6},  {1023, 7},  {1020, 9},  {1027, 11}, {1016, 13},
    {1025, 14}, {1019, 18}, {1237, 25}, {1277, 26}, {1238, 27}, {1022, 31}, {1239, 32}, {1240, 33},
};

}  // namespace

CMechBar::CMechBar(MechBarHost& host, Launcher launch) : m_Host(host), m_Launch(std::move(launch))
{
    if (!m_Launch) m_Launch = platform::LaunchProcess;
}

int CMechBar::ModuleForButton(int id)
{
    for (const ButtonModule& b : kButtons)
        if (b.id == id) return b.module;
    return -1;
}

bool CMechBar::OnCommand(int id)
{
    const int module = ModuleForButton(id);
    if (module >= 0) {
        m_Host.OpenModule(module);
        return true;
    }
    switch (id) {
        case 1301:
            m_Host.Enter3AxisMode();
            return true;
        case 1302:
            m_Host.Enter4thAxisMode();
            return true;
        case 1298:
            OnCad();
            return true;
        default:
            return false;  // Print, DXF, STL go on to the frame
    }
}

void CMechBar::OnCad()
{
    if (chdir(g_BaseFolder.GetString()) != 0) {
        // A missing folder changes nothing; the launch below simply fails.
    }
    CString path = g_BaseFolder;
    if (!path.IsEmpty() && path[path.GetLength() - 1] != '/') path += "/";
    path += "zarn";
    // No arguments: a blank one would make zarn open a file named " ".
    m_Launch(path, {});
}
