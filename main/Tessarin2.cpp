// Tessarin2: mechanism design, simulation, CAM and G-code.
#include "platform/ui/ProgramShell.h"

int main(int argc, char** argv)
{
    return platform::RunProgram(argc, argv, {"Tessarin2", "TessarinIsRunning", "Tessarin-Mentri", {0.18f, 0.24f, 0.34f}});
}
