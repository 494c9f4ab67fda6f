// The G-code prolog and epilog files (Prolog2D.txt and the others) every
// milling job starts and ends with. Whatever a file holds, it is read as lines
// each ended by "\r\n", with no line break left inside a line.
#include <string>

#include "fuzz/FuzzTarget.h"
#include "main/frame/GCodeTexts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = fuzzing::ScratchPath("Prolog2D.txt");
    if (!fuzzing::WriteScratch(path, data, size)) return 0;
    CString text;
    if (!tessarin::ReadGCodeText(CString(path.c_str()), text)) return 0;
    const std::string& t = text.str();
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '\r') fuzzing::Require(i + 1 < t.size() && t[i + 1] == '\n', "a bare CR kept");
        if (t[i] == '\n') fuzzing::Require(i > 0 && t[i - 1] == '\r', "a bare LF kept");
    }
    fuzzing::Require(t.empty() || t.size() >= 2, "a line without its end");
    return 0;
}
