/*
 * Keeps the kernel's running flag, live-object count, last error and leak handler in process-wide
 * variables. The count changes as objects report their creation and deletion, and sgFreeKernel
 * takes its leak report from it without deleting anything. Nothing is locked, so use from several
 * threads needs a lock outside.
 */
#include "platform/solid/SolidKernel.h"

#include <cstdio>

namespace {
int g_live = 0;
int g_lastError = 0;
bool g_running = false;
int g_liveAtStop = -1;
platform::SolidLeakHandler g_leakHandler = nullptr;
}  // namespace

bool sgInitKernel()
{
    g_running = true;
    // A start clears the error slot but not g_live, so objects that outlived a stop still count.
    g_lastError = 0;
    return true;
}

void sgFreeKernel(bool reportLeaks)
{
    g_running = false;
    g_liveAtStop = g_live;
    if (!reportLeaks || g_live == 0) return;
    if (g_leakHandler) {
        g_leakHandler(g_live);
    } else {
        std::fprintf(stderr, "solid kernel stopped with %d objects alive\n", g_live);
    }
}

void sgGetVersion(int& major, int& minor, int& release, int& build)
{
    major = 1;
    minor = 0;
    release = 0;
    build = 0;
}

int sgGetLastError()
{
    const int code = g_lastError;
    g_lastError = 0;
    return code;
}

namespace platform {

int SolidLiveObjects()
{
    return g_live;
}

int SolidLiveObjectsAtLastStop()
{
    return g_liveAtStop;
}

bool SolidKernelRunning()
{
    return g_running;
}

void SetSolidLeakHandler(SolidLeakHandler handler)
{
    g_leakHandler = handler;
}

void SolidObjectCreated()
{
    ++g_live;
}

void SolidObjectDeleted()
{
    --g_live;
}

void SetSolidError(int code)
{
    g_lastError = code;
}

}  // namespace platform
