#pragma once
// The step number of the last risky step started, and the fatal-signal handler
// that reports it. The handler never resumes the faulting instruction: it
// writes the step number with async-signal-safe calls and ends the process.
#include <csignal>

extern volatile std::sig_atomic_t g_TraceCode;

namespace tessarin {

// Installs the handler for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT. The
// report goes to reportFd (standard error by default), and also to the file
// at reportPath when one is given (opened now, so the handler opens nothing).
void InstallCrashFilter(int reportFd = 2, const char* reportPath = nullptr);

// Formats "Error found , Tessarin: <code>\n" into buf without allocating; returns its length.
int FormatCrashReport(char* buf, int size, long code);

}  // namespace tessarin
