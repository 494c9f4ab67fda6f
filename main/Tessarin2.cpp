// Tessarin2: mechanism design, simulation, CAM and G-code.
#include "main/app/TessarinMentriApp.h"

// The application object is static, as the framework's is.
static CTessarinMentriApp theApp;

int main(int argc, char** argv)
{
    return tessarin::RunTessarinMentri(theApp, argc, argv);
}
