/*
 * Starts child programs with posix_spawn and collects their exit with waitpid. LaunchProcess hands
 * out a process id, which WaitProcess or TryWaitProcess later turns into an exit code. Documents
 * go through a replaceable function pointer, with xdg-open behind it when none is set. The last
 * two functions change settings of the whole process.
 */
#include "platform/core/Process.h"

#include <csignal>

#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/core/Paths.h"

extern char** environ;

namespace platform {

int LaunchProcess(const CString& program, const std::vector<CString>& args)
{
    // The strings are all stored before any pointer is taken: a later push_back could move them
    // and leave argv dangling. The program itself is argv[0], and a null ends the list.
    std::vector<std::string> store;
    store.push_back(program.str());
    for (auto& a : args) store.push_back(a.str());
    std::vector<char*> argv;
    for (auto& s : store) argv.push_back(s.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    bool hasSlash = program.Find('/') >= 0;
    // A program with a '/' is taken as a path, one without is searched on PATH. Both calls return
    // an error number, so rc alone tells success.
    int rc = hasSlash ? posix_spawn(&pid, program, &fa, nullptr, argv.data(), environ)
                      : posix_spawnp(&pid, program, &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    return rc == 0 ? pid : -1;
}

int WaitProcess(int pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        // A signal may interrupt the wait, which is then repeated. A child ended by a signal
        // yields -1, just like a failed wait.
        if (errno != EINTR) return -1;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return -1;
}

bool TryWaitProcess(int pid, int* exitCode)
{
    int status = 0;
    pid_t done = 0;
    do {
        done = waitpid(pid, &status, WNOHANG);
    } while (done < 0 && errno == EINTR);
    // Zero means the child still runs. An error counts as ended, with exit code -1, so a polling
    // caller does not loop forever.
    if (done == 0) return false;
    if (exitCode) *exitCode = done == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return true;
}

CString FindOnPath(const CString& program)
{
    const char* env = std::getenv("PATH");
    const std::string dirs = env ? env : "/usr/bin:/bin";
    for (size_t at = 0; at <= dirs.size();) {
        // The last folder has no ':' after it, so npos is cut to the text's length and end + 1
        // then ends the loop. Empty entries, as in "/bin::/usr/bin", are skipped.
        const size_t end = std::min(dirs.find(':', at), dirs.size());
        if (end > at) {
            const CString candidate = JoinPath(CString(dirs.substr(at, end - at)), program);
            if (access(candidate, X_OK) == 0) return candidate;
        }
        at = end + 1;
    }
    return CString();
}

bool ShellOpen(const CString& target)
{
    int pid = LaunchProcess("xdg-open", {target});
    return pid > 0;
}

namespace {

// Unlike FileExists this does not normalize the path, so the file tested is the one handed to
// xdg-open.
bool FileExistsForOpen(const CString& path)
{
    struct stat st;
    return ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

ShellResult XdgOpen(const CString& path)
{
    if (!FileExistsForOpen(path)) return ShellResult::FileNotFound;
    if (access(path, R_OK) != 0) return ShellResult::AccessDenied;
    const int pid = LaunchProcess("xdg-open", {path});
    if (pid <= 0) return ShellResult::Failed;
    // xdg-open answers at once when it hands the file on; without a desktop it
    // may run the handler itself, which then must not block the program.
    for (int i = 0; i < 60; ++i) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            if (!WIFEXITED(status)) return ShellResult::Failed;
            switch (WEXITSTATUS(status)) {
                case 0:
                    return ShellResult::Opened;
                case 2:
                    return ShellResult::FileNotFound;
                case 3:
                    return ShellResult::NoAssociation;
                default:
                    return ShellResult::Failed;
            }
        }
        if (done < 0 && errno != EINTR) return ShellResult::Failed;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Still running after that time counts as opened. The detached thread collects the exit so no
    // zombie stays behind; it copies pid because this frame is gone by then.
    std::thread([pid] { WaitProcess(pid); }).detach();
    return ShellResult::Opened;
}

ShellOpener g_opener = nullptr;

}  // namespace

ShellResult ShellOpenDocument(const CString& path)
{
    return g_opener ? g_opener(path) : XdgOpen(path);
}

ShellOpener SetShellOpener(ShellOpener opener)
{
    ShellOpener old = g_opener;
    g_opener = opener;
    return old;
}

void IgnoreFileSizeSignal()
{
    // An ignored signal stays ignored across exec, so programs started afterwards inherit this.
    std::signal(SIGXFSZ, SIG_IGN);
}

void KeepFreedMemory()
{
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    // Free memory at the top of the heap is given back only beyond 128 MiB.
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
}

}  // namespace platform
