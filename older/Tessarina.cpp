// Tessarina: the older stand-alone gear program.
#include "older/app/NumericEditSymbols.h"
#include "older/engine/MechanismEngine.h"
#include "older/frame/TessarinaWindow.h"

int main(int argc, char** argv)
{
    // The mechanism, and with it the solid kernel, is built during static
    // initialisation, before the application object; it stops at exit, after
    // its parts. Naming it here keeps it in the program.
    (void)&g_Mechanism;
    // The numeric edits' symbols, read from the user's locale before any window.
    (void)&tessarina::g_numericEditSymbols;
    return tessarina::RunTessarina(argc, argv);
}
