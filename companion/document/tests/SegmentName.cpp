// Every test process links through a segment of its own, so tests running side
// by side (and a real zarn on the same machine) never meet.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "shared/ZarData.h"

namespace {
const bool g_ownSegment = [] {
    const std::string name = "ZarnTest" + std::to_string(getpid());
    return setenv(zardata::kSegmentNameEnv, name.c_str(), 0) == 0;
}();
}  // namespace
