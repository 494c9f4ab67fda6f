// The start-up tips file "Tips.txt": whatever it holds, a tip is chosen from
// it (a line of the file, or nothing) and the next start goes on from there.
#include <cstdlib>
#include <string>

#include "fuzz/FuzzTarget.h"
#include "main/app/TipsClass.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool sandboxed = [] {
        const std::string home = fuzzing::ScratchPath("home");
        return setenv("HOME", home.c_str(), 1) == 0 &&
               setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1) == 0;
    }();
    if (!sandboxed) return 0;
    static const std::string path = fuzzing::ScratchPath("Tips.txt");
    if (!fuzzing::WriteScratch(path, data, size)) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (int run = 0; run < 3; ++run) {
        if (!tessarin::ChooseTip(CString(path.c_str()))) return 0;
        const std::string& tip = tessarin::CurrentTip().str();
        fuzzing::Require(tip.size() <= bytes.size(), "a tip longer than the file");
        fuzzing::Require(tip.find('\n') == std::string::npos, "a tip of two lines");
    }
    return 0;
}
