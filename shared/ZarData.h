#pragma once
// The segment Tessarin2 and zarn share: its name, size, word offsets, commands
// and records. Both programs include this header; it depends on nothing else.
// All integers are little-endian int32, offsets in bytes from the segment start.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace zardata {

inline constexpr const char* kSegmentName = "ZarDataMemory";
// Tests give the segment another name through this variable.
inline constexpr const char* kSegmentNameEnv = "TESSARIN_SEGMENT_NAME";
inline constexpr std::int64_t kSegmentSize = 10000000;

// The segment of the user running the program: every user has a link of their
// own, which only they can open (the segment is created with mode 0600).
inline std::string SegmentName()
{
    const char* env = std::getenv(kSegmentNameEnv);
    if (env && *env) return env;
    return std::string(kSegmentName) + "-" + std::to_string(getuid());
}

// Header words.
inline constexpr int kMainAliveOffset = 0;
inline constexpr int kCompanionAliveOffset = 4;
inline constexpr int kCommandOffset = 8;
inline constexpr int kArgumentOffset = 12;  // argument and result
inline constexpr int kGroupCountOffset = 16;
inline constexpr int kDataOffset = 100;
// An int32 inside the data area, cleared by each side's first pass.
inline constexpr int kFirstStartOffset = 400;

// The peer-check constants each side writes while its link thread runs.
inline constexpr std::int32_t kMainAlive = 0x54455332;       // "TES2"
inline constexpr std::int32_t kCompanionAlive = 0x5A41524E;  // "ZARN"

// Command word values. While the main side works on a command it holds the
// value ORed with kBusyBit; it writes kIdle when done.
inline constexpr std::int32_t kIdle = 0;
inline constexpr std::int32_t kIdleToo = 1;
inline constexpr std::int32_t kListNames = 2;
inline constexpr std::int32_t kFetchOutline = 3;
inline constexpr std::int32_t kReplaceOutline = 4;
inline constexpr std::int32_t kBusyBit = 0x80;

// Result at kArgumentOffset after command 4: the main side refused the groups
// (bad index, group count, point count, non-finite value or data past the end)
// and left the object unchanged. 0 means accepted.
inline constexpr std::int32_t kReplaceAccepted = 0;
inline constexpr std::int32_t kReplaceRefused = -1;

// Groups a fetch answer may hold and the companion may send.
inline constexpr int kMinGroups = 1;
inline constexpr int kMaxGroups = 500;

// The zero-filled name area an asker clears before command 2.
inline constexpr int kNameAreaBytes = 5000;

// One point record: four doubles. A group is a header record and n points; the
// main side puts n in w, the companion puts n in z.
struct PointRecord {
    double x;
    double y;
    double z;
    double w;
};
static_assert(sizeof(PointRecord) == 32);

}  // namespace zardata
