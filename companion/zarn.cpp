// zarn: the 2D vector design and CAM companion.
#include "platform/ui/ProgramShell.h"

int main(int argc, char** argv)
{
    return platform::RunProgram(argc, argv, {"zarn", "ZarnIsRunning", "Radez", {0.94f, 0.94f, 0.90f}});
}
