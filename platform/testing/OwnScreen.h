#pragma once
// A window test that needs a screen of a given size starts its own X server
// (Xvfb) and points DISPLAY at it before the toolkit starts; the server goes
// when the process ends. Each test runs in a process of its own.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform::testing {

class OwnScreen {
public:
    OwnScreen(int width, int height)
    {
        // On a loaded machine the server now and then fails to report its
        // display number and exits; another try then starts one.
        for (int attempt = 0; attempt < 4 && m_display.empty(); ++attempt) Start(width, height);
        if (!m_display.empty()) setenv("DISPLAY", m_display.c_str(), 1);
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
    void Start(int width, int height)
    {
        int fds[2];
        if (pipe(fds) != 0) return;
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        const std::string fd = std::to_string(fds[1]);
        m_pid = fork();
        if (m_pid == 0) {
            // A test that dies leaves no server behind holding its output open.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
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
        // A signal may cut the wait short; the number ends with its newline.
        std::string number;
        char c = 0;
        for (;;) {
            const ssize_t n = read(fds[0], &c, 1);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        std::string display = number.empty() ? "" : ":" + number;
        while (!display.empty() && (display.back() == '\n' || display.back() == ' '))
            display.pop_back();
        if (display.size() > 1) {
            m_display = display;
            return;
        }
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

    pid_t m_pid = -1;
    std::string m_display;
};

}  // namespace platform::testing
