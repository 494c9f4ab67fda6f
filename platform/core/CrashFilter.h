#pragma once
// The suite's fatal-signal handler. It never resumes the faulting
// instruction: it writes "Error found , <program>: <step>" with
// async-signal-safe calls, to standard error and to a note file, and ends
// the process. Each program passes its own step variable.
#include <csignal>

namespace platform {

// Installs the handler for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT. The
// report goes to reportFd, and also to the file at reportPath when one is
// given (created empty now, so the handler opens nothing). program and
// traceCode must outlive the process's last fault.
void InstallCrashFilter(const char* program, volatile std::sig_atomic_t* traceCode,
                        int reportFd = 2, const char* reportPath = nullptr);

// Closes and removes the note file of a normal end, so the next start knows
// the program did not crash.
void EndCrashFilter(const char* reportPath);

// Formats "Error found , <program>: <code>\n" into buf without allocating;
// returns its length.
int FormatCrashReport(char* buf, int size, const char* program, long code);

}  // namespace platform
