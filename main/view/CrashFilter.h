#pragma once
// The main program's step number of the last risky step started, reported by
// the suite's fatal-signal handler as "Error found , Tessarin: <step>".
#include <csignal>

#include "platform/core/CrashFilter.h"

extern volatile std::sig_atomic_t g_TraceCode;

namespace tessarin {

inline void InstallCrashFilter(int reportFd = 2, const char* reportPath = nullptr)
{
    platform::InstallCrashFilter("Tessarin", &g_TraceCode, reportFd, reportPath);
}

inline int FormatCrashReport(char* buf, int size, long code)
{
    return platform::FormatCrashReport(buf, size, "Tessarin", code);
}

}  // namespace tessarin
