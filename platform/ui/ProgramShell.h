#pragma once
// Start-up common to the three programs: the single-instance lock, the
// settings key, GLUT, and a frame with a GL view until the program's own
// frame takes over.
namespace platform {

struct ProgramInfo {
    const char* title;        // window title and program name
    const char* lockName;     // "TessarinIsRunning", "ZarnIsRunning"
    const char* settingsKey;  // "Tessarin-Mentri", "Radez", "TessarinMotion"
    float clear[3];           // the view's clear colour
};

// Runs the program; returns its exit code. A second copy returns 0 at once,
// without a window. With TESSARIN_SELFTEST_SHOT set to a PNG path the program
// saves its first GL frame there (read back in the process) and closes.
int RunProgram(int argc, char** argv, const ProgramInfo& info);

}  // namespace platform
