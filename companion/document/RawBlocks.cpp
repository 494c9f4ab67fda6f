/*
 * Converts between in-memory records and the stream's fixed-layout blocks, and moves blocks and
 * counts through the archive. The unpackers mirror the packers offset by offset, so a changed
 * offset must change on both sides or existing streams read wrongly. They check neither size nor
 * values: the caller hands over a block of the full length.
 */
#include "companion/document/RawBlocks.h"

#include "platform/core/Archive.h"

namespace zarn {

GLPoint GetPoint(const BYTE* block, size_t offset)
{
    return GLPoint(GetAt<double>(block, offset), GetAt<double>(block, offset + 8),
                   GetAt<double>(block, offset + 16), GetAt<double>(block, offset + 24));
}

ElementPoint UnpackElementPoint(const BYTE* in)
{
    ElementPoint p;
    p.point = GetPoint(in, 0);
    p.flag = GetFlag(in, 32);
    return p;
}

GLBounds UnpackBounds(const BYTE* in)
{
    GLBounds b;
    b.min = GetPoint(in, 0);
    b.max = GetPoint(in, 32);
    return b;
}

void UnpackLineData(const BYTE* in, VCadObject& e)
{
    // Fills three fields of an existing element and leaves its others alone; bytes 4 to 7 are
    // padding and are skipped.
    e.layer = GetAt<std::int32_t>(in, 0);
    e.lineLength = GetAt<double>(in, 8);
    e.lineAngle = GetAt<double>(in, 16);
}

ArcData UnpackArcData(const BYTE* in)
{
    ArcData a;
    a.valid = GetAt<std::int32_t>(in, 0);
    a.sweep = GetAt<double>(in, 8);
    a.centre = GetPoint(in, 16);
    a.ccw = GetFlag(in, 48);
    a.radius = GetAt<double>(in, 56);
    a.changedIndex = GetAt<std::int32_t>(in, 64);
    return a;
}

void PackGroupLink(const GroupLink& link, BYTE* out)
{
    // Clearing comes first because bytes 4 to 7 and 17 to 23 are written by no line below.
    std::memset(out, 0, kGroupLinkBytes);
    PutAt<std::uint32_t>(out, 0, link.nameCrc);
    PutAt(out, 8, link.ratio);
    PutFlag(out, 16, link.pivotFlag);
    // Five 32-byte points start at 24, 56, 88, 120 and 152, ending at 184 where the carried bytes
    // begin.
    for (size_t i = 0; i < 5; ++i) PutPoint(out, 24 + i * kPointBytes, link.points[i]);
    std::memcpy(out + 184, link.carried.data(), link.carried.size());
}

GroupLink UnpackGroupLink(const BYTE* in)
{
    GroupLink link;
    link.nameCrc = GetAt<std::uint32_t>(in, 0);
    link.ratio = GetAt<double>(in, 8);
    link.pivotFlag = GetFlag(in, 16);
    for (size_t i = 0; i < 5; ++i) link.points[i] = GetPoint(in, 24 + i * kPointBytes);
    std::memcpy(link.carried.data(), in + 184, link.carried.size());
    return link;
}

void PackSolidInfo(const GroupSolidInfo& s, BYTE* out)
{
    // No line below writes bytes 88 to 95, so this clearing is what makes them 0.
    std::memset(out, 0, kSolidInfoBytes);
    PutAt<std::int32_t>(out, 0, s.solidMode);
    PutPoint(out, 8, s.centre);
    PutPoint(out, 40, s.normal);
    PutAt(out, 72, s.spin);
    PutAt<std::int32_t>(out, 80, s.material);
    PutAt<std::int32_t>(out, 84, s.spareInt);
    PutAt(out, 96, s.spareDouble);
    PutFlag(out, 104, s.solidDirty);
    PutAt(out, 112, s.thickness);
    std::memcpy(out + 120, s.spareBytes.data(), s.spareBytes.size());
    PutPoint(out, 136, s.spare[0]);
    PutPoint(out, 168, s.spare[1]);
    // The table runs from 200 to 200 + 48 * 32 = 1736.
    for (size_t i = 0; i < 48; ++i) PutPoint(out, 200 + i * kPointBytes, s.pointTable[i]);
    std::memcpy(out + GroupSolidInfo::kNamedBytes, s.carried.data(), s.carried.size());
}

GroupSolidInfo UnpackSolidInfo(const BYTE* in)
{
    GroupSolidInfo s;
    s.solidMode = GetAt<std::int32_t>(in, 0);
    s.centre = GetPoint(in, 8);
    s.normal = GetPoint(in, 40);
    s.spin = GetAt<double>(in, 72);
    s.material = GetAt<std::int32_t>(in, 80);
    s.spareInt = GetAt<std::int32_t>(in, 84);
    s.displayList = 0;
    s.spareDouble = GetAt<double>(in, 96);
    s.solidDirty = GetFlag(in, 104);
    s.thickness = GetAt<double>(in, 112);
    std::memcpy(s.spareBytes.data(), in + 120, s.spareBytes.size());
    s.spare[0] = GetPoint(in, 136);
    s.spare[1] = GetPoint(in, 168);
    for (size_t i = 0; i < 48; ++i) s.pointTable[i] = GetPoint(in, 200 + i * kPointBytes);
    std::memcpy(s.carried.data(), in + GroupSolidInfo::kNamedBytes, s.carried.size());
    return s;
}

void ThrowDamaged()
{
    AfxThrowArchiveException(CArchiveException::genericException);
}

int ReadCount(CArchive& ar, size_t itemBytes)
{
    int n;
    ar >> n;
    // Tested before the cast below, which would turn -1 into a huge unsigned number.
    if (n < 0) ThrowDamaged();
    // The product is taken in 64 bits, since 60,000,000 items of 72 bytes already pass the 32-bit
    // range. With 100 bytes left and 40-byte items, a count of 2 passes and 3 throws.
    if (static_cast<ULONGLONG>(n) * itemBytes > ar.BytesLeft()) ThrowDamaged();
    return n;
}

void WriteBlock(CArchive& ar, const BYTE* block, size_t size)
{
    // No length is stored with the block, so the reader must ask for the same size.
    ar.Write(block, static_cast<UINT>(size));
}

void ReadBlock(CArchive& ar, BYTE* block, size_t size)
{
    ar.ReadExact(block, static_cast<UINT>(size));
}

}  // namespace zarn
