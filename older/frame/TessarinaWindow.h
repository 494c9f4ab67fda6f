#pragma once
// The older program's start: one copy of the pair with the main program, the
// settings key "TessarinMotion", then the main frame on wx.
namespace tessarina {
int RunTessarina(int argc, char** argv);
}  // namespace tessarina
