/*
 * Writes a short crash note from a signal handler and then exits. InstallCrashFilter stores the
 * program name, step pointer and descriptors in globals, because a handler receives no context of
 * its own; OnFatalSignal formats them into a stack buffer. EndCrashFilter drops the note file but
 * leaves the handler installed.
 */
#include "platform/core/CrashFilter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <initializer_list>

namespace platform {

namespace {
volatile std::sig_atomic_t g_reportFd = 2;
volatile std::sig_atomic_t g_fileFd = -1;
const char* volatile g_program = "";
volatile std::sig_atomic_t* volatile g_traceCode = nullptr;

void WriteAll(int fd, const char* p, int n)
{
    // A write may take only part of the text, so the rest is retried; an error ends the attempt
    // silently.
    while (n > 0) {
        ssize_t w = write(fd, p, static_cast<size_t>(n));
        if (w <= 0) return;
        p += w;
        n -= static_cast<int>(w);
    }
}

void OnFatalSignal(int sig)
{
    char buf[96];
    const long code = g_traceCode ? static_cast<long>(*g_traceCode) : 0L;
    const int n = FormatCrashReport(buf, sizeof buf, g_program, code);
    WriteAll(g_reportFd, buf, n);
    if (g_fileFd >= 0) {
        WriteAll(g_fileFd, buf, n);
        fsync(g_fileFd);
    }
    // SIGSEGV, signal 11 on Linux, gives exit status 139. _exit skips atexit handlers and static
    // destructors, which could touch damaged state.
    _exit(128 + sig);
}
}  // namespace

// Text that does not fit is cut, but the terminator is always written, so size must be at least 1.
int FormatCrashReport(char* buf, int size, const char* program, long code)
{
    int n = 0;
    auto put = [&](const char* p) {
        for (; p && *p && n < size - 1; ++p) buf[n++] = *p;
    };
    put("Error found , ");
    put(program);
    put(": ");
    char digits[24];
    int d = 0;
    // Negating as unsigned keeps the most negative long from overflowing.
    unsigned long v =
        code < 0 ? 0UL - static_cast<unsigned long>(code) : static_cast<unsigned long>(code);
    do {
        digits[d++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v && d < 23);
    if (code < 0 && n < size - 1) buf[n++] = '-';
    while (d > 0 && n < size - 1) buf[n++] = digits[--d];
    if (n < size - 1) buf[n++] = '\n';
    buf[n] = '\0';
    return n;
}

void InstallCrashFilter(const char* program, volatile std::sig_atomic_t* traceCode, int reportFd,
                        const char* reportPath)
{
    // The globals are set before sigaction so that the handler finds them ready.
    g_program = program;
    g_traceCode = traceCode;
    g_reportFd = reportFd;
    if (reportPath) {
        if (g_fileFd >= 0) close(g_fileFd);
        g_fileFd = -1;
        int fd = open(reportPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) g_fileFd = fd;
    }
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = OnFatalSignal;
    sigemptyset(&sa.sa_mask);
    // A second fault inside the handler ends the process the default way.
    sa.sa_flags = SA_RESETHAND;
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(sig, &sa, nullptr);
}

void EndCrashFilter(const char* reportPath)
{
    if (g_fileFd >= 0) {
        close(g_fileFd);
        g_fileFd = -1;
    }
    if (reportPath) unlink(reportPath);
}

}  // namespace platform
