// The gear-train calculator's factoring data: a file of the right size but
// any content (a damaged or foreign file) is searched without a crash. The
// first bytes choose the ratio and the tooth range; the rest fills the file.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/FuzzTarget.h"
#include "main/mechanism/GearTrainSearch.h"
#include "platform/core/Paths.h"
#include "platform/core/SettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = [] {
        const std::string home = fuzzing::ScratchPath("home");
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
        const std::string folder = fuzzing::ScratchPath("data");
        return platform::CreateFolders(folder.c_str()) &&
               platform::SettingsStore::ForKey("Tessarin-Mentri")
                   .WriteString("Setup", "DataFolder", folder.c_str());
    }();
    if (!ready || size < 3) return 0;
    const int mode = data[0] % 2;  // one or two pairs: the three-pair file is 15 MB
    const std::size_t bytes = static_cast<std::size_t>(tessarin::FactoringRecordCount(mode)) *
                              tessarin::kFactorRecordSize;
    std::vector<std::uint8_t> file(bytes, 0);
    std::memcpy(file.data(), data + 3, std::min(bytes, size - 3));
    if (!fuzzing::WriteScratch(tessarin::FactoringFilePath(mode).str(), file.data(), file.size()))
        return 0;
    tessarin::GearTrainQuery q;
    q.pairMode = mode;
    q.desiredRatio = 0.01 + data[1] / 16.0;
    q.minTeeth = data[2] % 40;
    q.maxTeeth = q.minTeeth + data[2] % 120;
    q.tolerance = 1e-3;
    q.maxResults = 1000;
    const tessarin::GearTrainSearchResult r = tessarin::SearchGearTrain(q);
    fuzzing::Require(r.results.size() <= q.maxResults, "more results than asked for");
    return 0;
}
