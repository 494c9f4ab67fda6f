#include "platform/core/Process.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

int LaunchProcess(const CString& program, const std::vector<CString>& args)
{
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
    int rc = hasSlash ? posix_spawn(&pid, program, &fa, nullptr, argv.data(), environ)
                      : posix_spawnp(&pid, program, &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    return rc == 0 ? pid : -1;
}

int WaitProcess(int pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return -1;
}

bool ShellOpen(const CString& target)
{
    int pid = LaunchProcess("xdg-open", {target});
    return pid > 0;
}

}  // namespace platform
