// zarn: the 2D vector design and CAM companion.
#include "companion/document/PlumoServices.h"
#include "platform/ui/ProgramShell.h"

int main(int argc, char** argv)
{
    // The work folder is set before anything can write into it.
    InitPlumoWorkFolder();
    return platform::RunProgram(argc, argv,
                                {"zarn", "ZarnIsRunning", "Radez", {0.94f, 0.94f, 0.90f}});
}
