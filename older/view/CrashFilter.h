#pragma once
// Tessarina's fatal-signal handler: the suite's, reporting the program's
// step number g_checkpoint as "Error found , Tessarin: <step>" and ending the
// process; it never resumes the faulting instruction.
#include "older/engine/Simplify.h"
#include "platform/core/CrashFilter.h"

namespace tessarina {

inline void InstallCrashFilter(int reportFd = 2)
{
    platform::InstallCrashFilter("Tessarin", &g_checkpoint, reportFd);
}

}  // namespace tessarina
