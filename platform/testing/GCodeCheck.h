#pragma once
// Runs a G-code program through a real controller's interpreter, rs274 of
// LinuxCNC, and reads back the canonical machine calls it made. Every program a
// test writes goes through it: a program the interpreter refuses is useless.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace platform::testing {

// One canonical call: "STRAIGHT_FEED" with its numbers.
struct CanonCall {
    std::string name;
    std::vector<double> args;
};

struct Rs274Run {
    int exitCode = -1;
    std::string messages;  // what rs274 printed: its error text on a refusal
    std::string canonText;
    // The motion calls up to the program end: traverses, feeds, feed rates,
    // tool changes and spindle calls.
    std::vector<CanonCall> motion;
};

// Every T number of the program outside comments.
inline std::set<int> ToolNumbersOf(const std::string& program)
{
    std::set<int> tools;
    int depth = 0;
    for (size_t i = 0; i < program.size(); ++i) {
        const char c = program[i];
        if (c == '\n')
            depth = 0;
        else if (c == '(')
            ++depth;
        else if (c == ')' && depth > 0)
            --depth;
        else if (depth > 0)
            continue;
        else if (c == ';')
            i = std::min(program.find('\n', i), program.size()) - 1;
        else if ((c == 'T' || c == 't') && i + 1 < program.size() &&
                 std::isdigit(static_cast<unsigned char>(program[i + 1])))
            tools.insert(std::atoi(program.c_str() + i + 1));
    }
    return tools;
}

inline std::vector<CanonCall> ParseCanon(const std::string& text)
{
    static const std::set<std::string> kMotion = {
        "STRAIGHT_TRAVERSE",    "STRAIGHT_FEED",     "SET_FEED_RATE",
        "CHANGE_TOOL",          "SET_SPINDLE_SPEED", "START_SPINDLE_CLOCKWISE",
        "STOP_SPINDLE_TURNING", "ARC_FEED",          "SELECT_TOOL"};
    std::vector<CanonCall> out;
    // M30 resets the machine state before PROGRAM_END, starting at its offset reset.
    size_t endReset = std::string::npos;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const size_t dots = line.find("N..... ");
        if (dots == std::string::npos) continue;
        const std::string call = line.substr(dots + 7);
        const size_t open = call.find('(');
        if (open == std::string::npos) continue;
        CanonCall c;
        c.name = call.substr(0, open);
        if (c.name == "PROGRAM_END") {
            if (endReset != std::string::npos) out.resize(endReset);
            break;
        }
        if (c.name == "SET_G5X_OFFSET") endReset = out.size();
        if (!kMotion.count(c.name)) continue;
        std::string args = call.substr(open + 1);
        for (char& ch : args)
            if (ch == ',' || ch == ')') ch = ' ';
        std::istringstream nums(args);
        double v;
        while (nums >> v) c.args.push_back(v);
        // CHANGE_TOOL names the tool table's slot; SELECT_TOOL names the tool.
        if (c.name == "CHANGE_TOOL") c.args.clear();
        out.push_back(c);
    }
    return out;
}

// rs274 -t <tool table> -g <program> <output>, started with an argument vector.
// The tool table lists every T number the program uses; preamble lines (a feed
// word for a program that carries none) go in front of the program.
inline Rs274Run RunRs274(const std::string& programPath,
                         const std::vector<std::string>& preamble = {})
{
    Rs274Run run;
    std::string program;
    {
        std::ifstream f(programPath, std::ios::binary);
        std::ostringstream s;
        s << f.rdbuf();
        program = s.str();
    }
    char tmpl[] = "/tmp/tessarin-rs274-XXXXXX";
    const char* dir = mkdtemp(tmpl);
    if (!dir) {
        run.messages = "no temporary folder";
        return run;
    }
    const std::string base = dir;
    const std::string table = base + "/tools.tbl";
    const std::string input = base + "/program.ngc";
    const std::string output = base + "/canon.txt";
    {
        std::ofstream t(table);
        for (int n : ToolNumbersOf(program)) t << "T" << n << " P" << n << " D1 Z0 ;\n";
        std::ofstream p(input, std::ios::binary);
        for (const std::string& l : preamble) p << l << "\n";
        p << program;
    }
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<std::string> args = {"rs274", "-t", table, "-g", input, output};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // rs274 keeps its tool table in $HOME/.tool.mmap: a home of its own keeps
    // runs in parallel from reading each other's tables.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("HOME=", 0) != 0) env.push_back(*e);
    env.push_back("HOME=" + base);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, "rs274", &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (rc != 0) {
        close(pipeFds[0]);
        run.messages = "rs274 could not be started (Debian package linuxcnc-uspace)";
        std::filesystem::remove_all(base);
        return run;
    }
    char buf[4096];
    ssize_t n;
    while ((n = read(pipeFds[0], buf, sizeof buf)) > 0)
        run.messages.append(buf, static_cast<size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    {
        std::ifstream c(output);
        std::ostringstream s;
        s << c.rdbuf();
        run.canonText = s.str();
    }
    run.motion = ParseCanon(run.canonText);
    std::filesystem::remove_all(base);
    return run;
}

// Builds the motion calls a program is meant to make, keeping the modal state
// the way the interpreter does.
class CanonExpect {
public:
    CanonExpect& Traverse(double x, double y, double z, double a = 0)
    {
        m_calls.push_back({"STRAIGHT_TRAVERSE", {x, y, z, a, 0, 0}});
        return *this;
    }
    CanonExpect& Feed(double x, double y, double z, double a = 0)
    {
        m_calls.push_back({"STRAIGHT_FEED", {x, y, z, a, 0, 0}});
        return *this;
    }
    CanonExpect& FeedRate(double f)
    {
        m_calls.push_back({"SET_FEED_RATE", {f}});
        return *this;
    }
    // M6 Tn: the interpreter stops the spindle itself before it changes.
    CanonExpect& ToolChange(int tool)
    {
        m_calls.push_back({"SELECT_TOOL", {double(tool)}});
        m_calls.push_back({"STOP_SPINDLE_TURNING", {0}});
        m_calls.push_back({"CHANGE_TOOL", {}});
        return *this;
    }
    CanonExpect& SpindleOn(double rpm)
    {
        m_calls.push_back({"SET_SPINDLE_SPEED", {0, rpm}});
        m_calls.push_back({"START_SPINDLE_CLOCKWISE", {0}});
        return *this;
    }
    CanonExpect& SpindleOff()
    {
        m_calls.push_back({"STOP_SPINDLE_TURNING", {0}});
        return *this;
    }
    const std::vector<CanonCall>& Calls() const { return m_calls; }

private:
    std::vector<CanonCall> m_calls;
};

// "" when the calls match within tolerance, else the first difference.
inline std::string CompareCanon(const std::vector<CanonCall>& actual,
                                const std::vector<CanonCall>& expected, double tolerance)
{
    auto show = [](const CanonCall& c) {
        std::ostringstream s;
        s << c.name << "(";
        for (size_t i = 0; i < c.args.size(); ++i) s << (i ? ", " : "") << c.args[i];
        s << ")";
        return s.str();
    };
    const size_t n = std::min(actual.size(), expected.size());
    for (size_t i = 0; i < n; ++i) {
        const CanonCall& a = actual[i];
        const CanonCall& e = expected[i];
        bool same = a.name == e.name && a.args.size() == e.args.size();
        for (size_t k = 0; same && k < a.args.size(); ++k)
            same = std::fabs(a.args[k] - e.args[k]) <= tolerance;
        if (!same)
            return "call " + std::to_string(i) + ": rs274 made " + show(a) + ", expected " +
                   show(e);
    }
    if (actual.size() != expected.size()) {
        std::string s = "rs274 made " + std::to_string(actual.size()) + " calls, expected " +
                        std::to_string(expected.size());
        if (actual.size() > n) s += "; next made: " + show(actual[n]);
        if (expected.size() > n) s += "; next expected: " + show(expected[n]);
        return s;
    }
    return "";
}

}  // namespace platform::testing
