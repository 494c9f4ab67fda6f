// Linked into every test and fuzz program: each process links through a
// segment of its own, so programs running side by side (and a real Tessarin2
// or zarn on the same machine) never answer each other nor remove another's
// segment. A name already set (a test starting a program) is kept.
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
