// The gear-train calculator's three-pair factoring file "gprimes3.bin": a file
// of the right size but any content is searched without a crash. The file is
// the calculator's own, with the input written over it from an offset the
// first bytes pick; the next choose the ratio and the tooth range.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/FuzzTarget.h"
#include "main/mechanism/GearTrainSearch.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/SettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr int kMode = 2;
    static std::string good;
    static const bool ready = [] {
        const std::string home = fuzzing::ScratchPath("home");
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
        const std::string folder = fuzzing::ScratchPath("data");
        if (!platform::CreateFolders(folder.c_str()) ||
            !platform::SettingsStore::ForKey("Tessarin-Mentri")
                 .WriteString("Setup", "DataFolder", folder.c_str()) ||
            !tessarin::BuildFactoringFile(kMode))
            return false;
        return platform::ReadWholeFile(tessarin::FactoringFilePath(kMode), good);
    }();
    if (!ready || size < 6) return 0;
    std::string file = good;
    std::size_t at = 0;
    std::memcpy(&at, data, 3);
    at = (at & 0xFFFFFF) % file.size();
    std::memcpy(file.data() + at, data + 6, std::min(file.size() - at, size - 6));
    if (!platform::WriteWholeFileAtomic(tessarin::FactoringFilePath(kMode), file)) return 0;
    tessarin::GearTrainQuery q;
    q.pairMode = kMode;
    q.desiredRatio = 0.01 + data[3] / 16.0;
    q.minTeeth = data[4] % 40;
    q.maxTeeth = q.minTeeth + data[5] % 120;
    q.tolerance = 1e-3;
    q.maxResults = 1000;
    const tessarin::GearTrainSearchResult r = tessarin::SearchGearTrain(q);
    fuzzing::Require(r.results.size() <= q.maxResults, "more results than asked for");
    return 0;
}
