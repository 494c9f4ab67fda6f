/*
 * Gives the mesh builders one shared set of frame callbacks and routes their progress and log
 * lines through it. Lines logged while no sink is set wait in a mutex-guarded store until
 * TakeMeshLog drains it.
 */
#include "main/view/MeshServices.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

double g_SliceMM = 0.5;
double g_SliceInch = 0.02;

namespace tessarin {
namespace {
std::mutex g_LogMutex;
std::vector<CString> g_Collected;
}  // namespace

MeshServices& GetMeshServices()
{
    static MeshServices services;
    return services;
}

void MeshShowProgress(int pos, int range)
{
    auto& s = GetMeshServices();
    if (s.showProgress) s.showProgress(pos, range);
}

void MeshLog(const char* fmt, ...)
{
    char buf[2048];  // the pane's log takes at most 2047 characters a line
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    CString line(buf);
    auto& s = GetMeshServices();
    if (s.log) {
        s.log(line);
        return;
    }
    // The lock covers the store alone; a sink has already run and returned without it, so it may
    // call TakeMeshLog without deadlock.
    std::lock_guard<std::mutex> lock(g_LogMutex);
    g_Collected.push_back(line);
}

std::vector<CString> TakeMeshLog()
{
    std::lock_guard<std::mutex> lock(g_LogMutex);
    std::vector<CString> out;
    out.swap(g_Collected);
    return out;
}

}  // namespace tessarin
