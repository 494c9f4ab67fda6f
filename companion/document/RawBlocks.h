#pragma once
// The fixed-size blocks of the .zarn stream, packed field by field at their
// stored offsets: the in-memory records have 8-byte pointers and padding of
// their own, so they are never written as they lie. Padding goes out as 0.
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "companion/document/CadGroup.h"
#include "companion/document/CadObject.h"
#include "companion/kernel/GLBounds.h"
#include "companion/kernel/GLPoint.h"
#include "platform/core/Types.h"

class CArchive;

namespace zarn {

template <class T>
void PutAt(BYTE* block, size_t offset, T value)
{
    static_assert(std::is_trivially_copyable_v<T>);
    std::memcpy(block + offset, &value, sizeof value);
}

template <class T>
T GetAt(const BYTE* block, size_t offset)
{
    T value;
    std::memcpy(&value, block + offset, sizeof value);
    return value;
}

// Flags go out as 0 or 1; any byte but 0 reads as set.
inline void PutFlag(BYTE* block, size_t offset, bool v)
{
    block[offset] = v ? 1 : 0;
}
inline bool GetFlag(const BYTE* block, size_t offset)
{
    return block[offset] != 0;
}

constexpr size_t kPointBytes = 32;
// A point is its four doubles in order, as the stream lays them out: one
// copy. The packers are inline: a snapshot runs them for every element.
static_assert(sizeof(GLPoint) == kPointBytes && std::is_trivially_copyable_v<GLPoint>);
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the stream is little-endian");
inline void PutPoint(BYTE* block, size_t offset, const GLPoint& p)
{
    std::memcpy(block + offset, &p, kPointBytes);
}
// A 32-bit int and the 4 bytes of padding after it, as one store.
inline void PutIntPadded(BYTE* block, size_t offset, std::int32_t v)
{
    PutAt<std::uint64_t>(block, offset, static_cast<std::uint32_t>(v));
}
// A flag and the 7 bytes of padding after it.
inline void PutFlagPadded(BYTE* block, size_t offset, bool v)
{
    PutAt<std::uint64_t>(block, offset, v ? 1 : 0);
}

GLPoint GetPoint(const BYTE* block, size_t offset);

constexpr size_t kElementPointBytes = 40;
constexpr size_t kBoundsBytes = 64;
constexpr size_t kLineDataBytes = 24;
constexpr size_t kArcDataBytes = 72;
constexpr size_t kGroupLinkBytes = 288;
constexpr size_t kSolidInfoBytes = GroupSolidInfo::kRecordBytes;

inline void PackElementPoint(const ElementPoint& p, BYTE* out)
{
    PutPoint(out, 0, p.point);
    PutFlagPadded(out, 32, p.flag);
}

ElementPoint UnpackElementPoint(const BYTE* in);
inline void PackBounds(const GLBounds& b, BYTE* out)
{
    PutPoint(out, 0, b.min);
    PutPoint(out, 32, b.max);
}

GLBounds UnpackBounds(const BYTE* in);
// An element's layer, line length and line angle.
inline void PackLineData(const VCadObject& e, BYTE* out)
{
    PutIntPadded(out, 0, e.layer);
    PutAt(out, 8, e.lineLength);
    PutAt(out, 16, e.lineAngle);
}

void UnpackLineData(const BYTE* in, VCadObject& e);
inline void PackArcData(const ArcData& a, BYTE* out)
{
    PutIntPadded(out, 0, a.valid);
    PutAt(out, 8, a.sweep);
    PutPoint(out, 16, a.centre);
    PutFlagPadded(out, 48, a.ccw);
    PutAt(out, 56, a.radius);
    PutIntPadded(out, 64, a.changedIndex);
}

ArcData UnpackArcData(const BYTE* in);
void PackGroupLink(const GroupLink& link, BYTE* out);
GroupLink UnpackGroupLink(const BYTE* in);
// The display-list name is a GL name of this run: it goes out as 0 and reads
// back as 0, so a stale name from a file never deletes another solid's list.
void PackSolidInfo(const GroupSolidInfo& info, BYTE* out);
GroupSolidInfo UnpackSolidInfo(const BYTE* in);

// A stream whose counts or values cannot be right: raised as the archive's
// error, like a stream that ends early.
[[noreturn]] void ThrowDamaged();
// A count from the stream, refused when negative or when that many items of
// at least itemBytes each do not fit in what is left.
int ReadCount(CArchive& ar, size_t itemBytes);
// One raw block of the stream.
void WriteBlock(CArchive& ar, const BYTE* block, size_t size);
void ReadBlock(CArchive& ar, BYTE* block, size_t size);

}  // namespace zarn
