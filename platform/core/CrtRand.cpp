/*
 * Steps a per-thread 32-bit state that starts at 1; seeding affects only the calling thread.
 */
#include "platform/core/CrtRand.h"

#include <cstdint>

namespace platform {

namespace {
thread_local std::uint32_t g_state = 1;
}

void CrtSrand(unsigned seed) { g_state = seed; }

int CrtRand()
{
    g_state = g_state * 214013u + 2531011u;
    return static_cast<int>((g_state >> 16) & 0x7FFF);
}

}  // namespace platform
