/*
 * Stores one drawing element as a flat binary record and reads it back, refusing records whose
 * points do not fit their kind. Writing computes the exact record size first, then packs every
 * field in sequence, either straight into the archive's buffer or into a spare one kept per
 * thread. Reading takes the fields in the same sequence, with the version deciding which lists are
 * present, so a change to the layout has to be made in the size sum, the writer and the reader
 * alike. A separate pass over a loaded element mends arcs with an undefined centre and then
 * rejects remaining non-finite values.
 */
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "companion/document/CadObject.h"
#include "companion/document/RawBlocks.h"
#include "platform/core/Archive.h"

namespace {

constexpr double kFullTurn = 2.0 * 3.141592653589793;

bool IsFinite(const GLPoint& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(p.w);
}

// Every kind's rebuild and the contour's end queries read these points.
bool HasPointsForKind(int kind, size_t n)
{
    switch (kind) {
        case VCadObject::line:
            return n >= 2;
        case VCadObject::bezier:
            // Segments share their joints, so k of them need 3k + 1 points: 4, 7 and 10 pass, 5
            // and 6 are refused.
            return n >= 4 && (n - 1) % 3 == 0;
        case VCadObject::circle:
        case VCadObject::arcKind:
            return n >= 3;
        default:
            return n >= 1;
    }
}

// One element's record gathered before it goes to the archive, in the bytes
// the archive's own operators write (little-endian, ints as 32 bits): a
// snapshot of a large drawing made a dozen small archive writes per element.
// The blocks are packed in place, the record's size known up front: into the
// file's own buffer when it has the room, else here.
class CRecordBytes {
public:
    // Room for a record of size bytes; a record left behind by a write that
    // threw is dropped here.
    BYTE* Begin(size_t size)
    {
        // Growing to twice the need keeps slightly larger records from reallocating each time:
        // 1500 bytes make a buffer of 3000.
        if (size > m_Buffer.size()) m_Buffer.resize(2 * size);
        m_Used = size;
        return m_Buffer.data();
    }
    void WriteTo(CArchive& ar) { ar.Write(m_Buffer.data(), static_cast<UINT>(m_Used)); }

private:
    std::vector<BYTE> m_Buffer = std::vector<BYTE>(1024);
    size_t m_Used = 0;
};

// One buffer per thread, so concurrent writers need no lock and the memory is reused from record
// to record.
CRecordBytes& SpareRecord()
{
    thread_local CRecordBytes rec;
    return rec;
}

// Answers the position after the four bytes written, so calls can be chained; the room must
// already be there.
BYTE* PutInt(BYTE* at, int v)
{
    zarn::PutAt<std::int32_t>(at, 0, v);
    return at + 4;
}

}  // namespace

void VCadObject::Serialize(CArchive& ar)
{
    using namespace zarn;
    BYTE block[kSolidInfoBytes];
    if (ar.IsStoring()) {
        static_assert(sizeof(kind) == 4 && sizeof(contourIndex) == 4 && sizeof(elementIndex) == 4);
        // Must add up to exactly what is packed below. The leading 3 * 4 is version, kind and node
        // count, each lone 4 is a list's count, and the closing 2 * 4 is the two indices.
        const size_t size = 3 * 4 + nodes.size() * kRefNodeRecordSize + kBoundsBytes + 4 +
                            segmentBoxes.size() * kBoundsBytes + kLineDataBytes + 4 +
                            points.size() * kElementPointBytes + kArcDataBytes + 4 +
                            dbIds.size() * 4 + 4 + extraInts.size() * 4 + 2 * 4;
        BYTE* const direct = ar.Reserve(static_cast<UINT>(size));
        BYTE* const start = direct ? direct : SpareRecord().Begin(size);
        BYTE* at = PutInt(start, kStreamVersion);
        at = PutInt(at, kind);
        at = PutInt(at, static_cast<int>(nodes.size()));
        for (const RefNode& n : nodes) {
            PackRefNode(n, at);
            at += kRefNodeRecordSize;
        }
        PackBounds(box, at);
        at += kBoundsBytes;
        at = PutInt(at, static_cast<int>(segmentBoxes.size()));
        for (const GLBounds& b : segmentBoxes) {
            PackBounds(b, at);
            at += kBoundsBytes;
        }
        PackLineData(*this, at);
        at += kLineDataBytes;
        at = PutInt(at, static_cast<int>(points.size()));
        for (const ElementPoint& p : points) {
            PackElementPoint(p, at);
            at += kElementPointBytes;
        }
        PackArcData(arc, at);
        at += kArcDataBytes;
        at = PutInt(at, static_cast<int>(dbIds.size()));
        for (int id : dbIds) at = PutInt(at, id);
        at = PutInt(at, static_cast<int>(extraInts.size()));
        for (int v : extraInts) at = PutInt(at, v);
        at = PutInt(at, contourIndex);
        at = PutInt(at, elementIndex);
        // Catches a field added to the packing but not to the size, or the reverse, in builds with
        // asserts on.
        assert(static_cast<size_t>(at - start) == size);
        if (!direct) SpareRecord().WriteTo(ar);
        return;
    }

    int version;
    ar >> version >> kind;
    // Nodes exist only in records newer than 778, while the id lists further down begin with 778
    // itself; older records have neither.
    if (version > 778) {
        const int n = ReadCount(ar, kRefNodeRecordSize);
        nodes.resize(static_cast<size_t>(n));
        for (RefNode& node : nodes) {
            ReadBlock(ar, block, kRefNodeRecordSize);
            node = UnpackRefNode(block);
        }
    }
    ReadBlock(ar, block, kBoundsBytes);
    box = UnpackBounds(block);
    // Boxes, points and ids are appended, not replaced, so the element must be empty before
    // loading.
    for (int i = ReadCount(ar, kBoundsBytes); i > 0; --i) {
        ReadBlock(ar, block, kBoundsBytes);
        segmentBoxes.push_back(UnpackBounds(block));
    }
    ReadBlock(ar, block, kLineDataBytes);
    UnpackLineData(block, *this);
    for (int i = ReadCount(ar, kElementPointBytes); i > 0; --i) {
        ReadBlock(ar, block, kElementPointBytes);
        points.push_back(UnpackElementPoint(block));
    }
    // Checked before SyncSpline and before anything indexes points by kind; the repair below
    // relies on it for points[1].
    if (!HasPointsForKind(kind, points.size())) ThrowDamaged();
    if (kind == bezier) {
        // The spline evaluator takes the points as they are.
        for (const ElementPoint& p : points)
            if (!IsFinite(p.point)) ThrowDamaged();
        SyncSpline();
    }
    keep = true;
    ReadBlock(ar, block, kArcDataBytes);
    arc = UnpackArcData(block);
    if (version >= 778) {
        for (int i = ReadCount(ar, 4); i > 0; --i) {
            int id;
            ar >> id;
            dbIds.push_back(id);
        }
        // The values are not kept, but they must be read past to reach the two indices that
        // follow.
        for (int i = ReadCount(ar, 4); i > 0; --i) {
            int dropped;
            ar >> dropped;
        }
    }
    ar >> contourIndex >> elementIndex;
}

void VCadObject::RepairAndCheckLoaded()
{
    // The repair has to come before the finite check, which would otherwise reject a NaN centre
    // point. The start point stays and the radius is measured to the substitute centre: a start at
    // (-97, -96) gives 5.
    if (kind == arcKind && std::isnan(arc.centre.x)) {
        arc.sweep = kFullTurn;
        arc.centre = GLPoint(-100.0, -100.0, 0.0, 0.0);
        points[1].point = arc.centre;
        const GLPoint& p0 = points[0].point;
        arc.radius = std::hypot(p0.x - arc.centre.x, p0.y - arc.centre.y);
    }
    for (const ElementPoint& p : points)
        if (!IsFinite(p.point)) zarn::ThrowDamaged();
    // A NaN compares false with everything, hence the separate isfinite. The small margin lets a
    // full turn with rounding error pass.
    if ((kind == arcKind || kind == circle) &&
        (!std::isfinite(arc.sweep) || arc.sweep > kFullTurn + 1e-9))
        zarn::ThrowDamaged();
}
