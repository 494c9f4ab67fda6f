// Tessarina: the older stand-alone gear program.
#include "platform/ui/ProgramShell.h"

int main(int argc, char** argv)
{
    // Shares the main program's mutex name, so only one of the two runs.
    return platform::RunProgram(argc, argv, {"Tessarina", "TessarinIsRunning", "TessarinMotion", {0.12f, 0.30f, 0.20f}});
}
