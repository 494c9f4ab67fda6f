// zarn: the 2D vector design and CAM companion.
#include "companion/document/PlumoServices.h"
#include "companion/frame/PlumoApp.h"

// The application object is static, as the framework's is.
static CPlumoApp theApp;

int main(int argc, char** argv)
{
    // The work folder is set before anything can write into it.
    InitPlumoWorkFolder();
    return zarn::RunPlumo(theApp, argc, argv);
}
