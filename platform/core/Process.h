#pragma once
// Starting programs and opening documents: always an argument vector, never a
// shell, so no file name can change what runs.
#include <vector>

#include "platform/core/String.h"

namespace platform {

// Starts the program with the arguments; returns its process id, or -1.
// The child's standard input is /dev/null.
int LaunchProcess(const CString& program, const std::vector<CString>& args);
// Waits for a launched process; returns its exit code, or -1.
int WaitProcess(int pid);
// Collects a launched process's exit without blocking: true once it has ended
// (its exit code, or -1, in exitCode) or when it is no child of ours.
bool TryWaitProcess(int pid, int* exitCode = nullptr);
// The full path of an executable program in a folder of PATH (/usr/bin:/bin when PATH is
// unset), or an empty string.
CString FindOnPath(const CString& program);
// Opens a file or address with the desktop's handler (xdg-open).
bool ShellOpen(const CString& target);

// How opening a document with its handler went.
enum class ShellResult { Opened, FileNotFound, AccessDenied, NoAssociation, Failed };
// Opens the file with the desktop's handler and says how it went: a missing or
// unreadable file is not handed on; xdg-open's own answer is waited for a
// moment (a handler it runs in the foreground is left running).
ShellResult ShellOpenDocument(const CString& path);
// Replaces the opener ShellOpenDocument uses (tests); null restores xdg-open.
// Returns the previous one.
using ShellOpener = ShellResult (*)(const CString& path);
ShellOpener SetShellOpener(ShellOpener opener);

// A write past the file-size limit (ulimit -f) fails with EFBIG and is told
// like a full disk, instead of ending the program with SIGXFSZ.
void IgnoreFileSizeSignal();

// Freed blocks up to mesh size stay with the process instead of going back to
// the system: the designers free and rebuild outlines and meshes of megabytes on
// every change, and fresh pages cost a fault each, more than the rebuild itself.
void KeepFreedMemory();

}  // namespace platform
