// Tessarina: the older stand-alone gear program.
#include "older/engine/MechanismEngine.h"
#include "platform/ui/ProgramShell.h"

int main(int argc, char** argv)
{
    // The mechanism, and with it the solid kernel, is built during static
    // initialisation, before the application object; it stops at exit, after
    // its parts. Naming it here keeps it in the program.
    (void)&g_Mechanism;
    // Shares the main program's mutex name, so only one of the two runs.
    return platform::RunProgram(
        argc, argv, {"Tessarina", "TessarinIsRunning", "TessarinMotion", {0.12f, 0.30f, 0.20f}});
}
