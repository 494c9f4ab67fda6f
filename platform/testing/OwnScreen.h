#pragma once
// A window test that needs a screen of a given size starts its own X server
// (Xvfb) and points DISPLAY at it before the toolkit starts; the server goes
// when the process ends. Each test runs in a process of its own.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace platform::testing {

class OwnScreen {
public:
    OwnScreen(int width, int height)
    {
        int fds[2];
        if (pipe(fds) != 0) return;
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        const std::string fd = std::to_string(fds[1]);
        m_pid = fork();
        if (m_pid == 0) {
            close(fds[0]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                   "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (m_pid < 0) {
            close(fds[0]);
            return;
        }
        // The server writes its display number once it accepts clients.
        char buf[32] = {};
        ssize_t n = read(fds[0], buf, sizeof buf - 1);
        close(fds[0]);
        if (n <= 0) return;
        m_display = ":" + std::string(buf, static_cast<size_t>(n));
        while (!m_display.empty() && (m_display.back() == '\n' || m_display.back() == ' '))
            m_display.pop_back();
        setenv("DISPLAY", m_display.c_str(), 1);
    }
    ~OwnScreen()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    OwnScreen(const OwnScreen&) = delete;
    OwnScreen& operator=(const OwnScreen&) = delete;

    bool Started() const { return !m_display.empty(); }
    const std::string& Display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

}  // namespace platform::testing
