// Every test process links with its own segment, so tests running side by
// side (and a real program on the same machine) never answer each other.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "shared/ZarData.h"

namespace {
const bool g_ownSegment = [] {
    const std::string name = "TessarinTest" + std::to_string(getpid());
    return setenv(zardata::kSegmentNameEnv, name.c_str(), 0) == 0;
}();
}  // namespace
