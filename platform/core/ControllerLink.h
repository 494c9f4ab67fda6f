#pragma once
// The hand-off of a written G-code file to the machine controller: the command
// stored as "ControllerCommand" in "Setup" is started with the file's path, as
// an argument vector and never through a shell, so no path can change what runs.
#include <vector>

#include "platform/core/String.h"

namespace platform {

// A command's words: blanks separate them, double quotes group blanks into one
// word (the quotes themselves are dropped).
std::vector<CString> SplitCommand(const CString& command);

class ControllerLink {
public:
    explicit ControllerLink(const CString& command);
    // The command of the current program key's settings.
    static ControllerLink FromSettings();

    const CString& Command() const { return m_command; }
    // The program that would run: an absolute path to an executable file, or
    // a bare name found on PATH; empty when there is none.
    CString ProgramPath() const;
    // A command is set and its program is installed.
    bool IsConfigured() const { return !ProgramPath().IsEmpty(); }
    // The arguments for the file: every "%f" stands for its path; a command
    // without "%f" gets the path as its last argument.
    std::vector<CString> Arguments(const CString& path) const;
    // Starts the program for the file and returns at once; its exit is
    // collected in the background. The process id, or -1 when nothing started.
    int Send(const CString& path) const;

private:
    CString m_command;
};

// A started program nobody waits for: its exit is collected by a reaper thread
// so it never stays behind as a zombie.
void ReapInBackground(int pid);

}  // namespace platform
