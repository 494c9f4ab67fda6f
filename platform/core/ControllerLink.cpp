/*
 * Turns a stored command line into a program path and an argument vector, launches it, and
 * collects the exit of each started process on a background thread. Send resolves the program
 * before anything else, then builds the arguments, launches, and passes a positive pid to the
 * process-wide Reaper. The command is split afresh on each use, so the object holds only the
 * string.
 */
#include "platform/core/ControllerLink.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/core/Process.h"
#include "platform/core/SettingsStore.h"

namespace platform {

std::vector<CString> SplitCommand(const CString& command)
{
    std::vector<CString> words;
    std::string word;
    bool inWord = false, quoted = false;
    for (char c : command.str()) {
        if (c == '"') {
            // Counting a quote as part of a word lets "" yield an empty argument; a"b c"d becomes
            // the single word ab cd.
            quoted = !quoted;
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inWord) words.emplace_back(word.c_str());
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.emplace_back(word.c_str());
    return words;
}

ControllerLink::ControllerLink(const CString& command) : m_command(command) {}

ControllerLink ControllerLink::FromSettings()
{
    return ControllerLink(SettingsStore::Current().GetString("Setup", "ControllerCommand", ""));
}

CString ControllerLink::ProgramPath() const
{
    const std::vector<CString> words = SplitCommand(m_command);
    if (words.empty() || words[0].IsEmpty()) return CString();
    const CString& program = words[0];
    if (program.Find('/') < 0) return FindOnPath(program);
    // A relative path would depend on the folder the program happens to run in.
    if (program[0] != '/') return CString();
    struct stat st;
    // A directory can also pass the X_OK test, hence the check for a regular file.
    if (::stat(program, &st) != 0 || !S_ISREG(st.st_mode) || access(program, X_OK) != 0)
        return CString();
    return program;
}

std::vector<CString> ControllerLink::Arguments(const CString& path) const
{
    std::vector<CString> words = SplitCommand(m_command);
    std::vector<CString> args;
    bool placed = false;
    for (size_t i = 1; i < words.size(); ++i) {
        CString a = words[i];
        if (a.Find("%f") >= 0) {
            // Substitution comes after splitting, so a path with blanks stays one argument.
            a.Replace("%f", path);
            placed = true;
        }
        args.push_back(a);
    }
    if (!placed) args.push_back(path);
    return args;
}

int ControllerLink::Send(const CString& path) const
{
    const CString program = ProgramPath();
    if (program.IsEmpty()) return -1;
    const int pid = LaunchProcess(program, Arguments(path));
    if (pid > 0) ReapInBackground(pid);
    return pid;
}

namespace {

// One thread polls the started programs while any runs; it is joined at exit.
class Reaper {
public:
    ~Reaper()
    {
        {
            // The flag changes under the mutex so Run cannot miss it between its test and its
            // wait; the lock ends before join because Run needs it to finish.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable()) m_thread.join();
    }
    void Add(int pid)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pids.push_back(pid);
        // The thread starts with the first pid and waits on the mutex until Add returns.
        if (!m_thread.joinable()) m_thread = std::thread([this] { Run(); });
        m_wake.notify_all();
    }

private:
    void Run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_stop) {
            if (m_pids.empty()) {
                m_wake.wait(lock, [this] { return m_stop || !m_pids.empty(); });
                continue;
            }
            for (size_t i = 0; i < m_pids.size();) {
                // Erasing moves the next pid into slot i, so i advances only when nothing was
                // erased.
                if (TryWaitProcess(m_pids[i]))
                    m_pids.erase(m_pids.begin() + static_cast<std::ptrdiff_t>(i));
                else
                    ++i;
            }
            // Waiting releases the mutex for Add. Only m_stop ends this wait early, so a new pid
            // is first polled after up to 50 ms.
            m_wake.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_stop; });
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<int> m_pids;
    bool m_stop = false;
    std::thread m_thread;
};

Reaper& TheReaper()
{
    static Reaper reaper;
    return reaper;
}

}  // namespace

void ReapInBackground(int pid)
{
    if (pid > 0) TheReaper().Add(pid);
}

}  // namespace platform
