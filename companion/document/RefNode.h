#pragma once
// One node: a key point on an element, a reference point or a query answer.
// In memory it is a plain record; files hold it in a fixed 72-byte form with
// a 4-byte element slot, written and read by the packer below.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "companion/kernel/GLPoint.h"

class VCadObject;

// Key-point codes of an element's nodes, and the other producers' codes.
enum NodeType {
    nodeStart = 0,
    nodeEnd = 1,
    nodeHandle = 2,
    nodeCentre = 3,
    nodeMid = 5,
    nodeOrigin = 6,
    nodeNearest = 7,
    nodeJoint = 11,
    nodeSplineNode = 12,
    nodeRefPoint = 13,
    nodeFree = 14,
    nodeQuarter = 16
};

struct RefNode {
    VCadObject* element = nullptr;  // not owned
    int contourIndex = -1;
    int elementIndex = -1;
    GLPoint point;
    int partIndex = -1;
    int type = 0;
    double distance = 99999.0;
    bool onElement = true;
    bool spareFlag1 = false;
    bool spareFlag2 = false;

    RefNode() = default;
    RefNode(const GLPoint& p, int t) : point(p), type(t) {}
    // Nearest first.
    bool operator()(const RefNode& a, const RefNode& b) const { return a.distance < b.distance; }
};

// The 72-byte stream form: element slot +0 (always written 0, meaningless on
// reading), contourIndex +4, elementIndex +8, point +16, partIndex +48, type +52,
// distance +56, onElement +64, spareFlag1 +65, spareFlag2 +66; the padding is 0.
constexpr std::size_t kRefNodeRecordSize = 72;
// Inline: a snapshot packs every node of every element. From the point to
// the flags the record lies in memory as in the stream and goes as copies;
// the indices go out in 8-byte words with the padding beside them
// (little-endian, as the stream is).
inline void PackRefNode(const RefNode& node, unsigned char* record)
{
    const auto put = [record](std::size_t at, auto v) { std::memcpy(record + at, &v, sizeof v); };
    const auto word = [](int v) { return std::uint64_t{static_cast<std::uint32_t>(v)}; };
    static_assert(offsetof(RefNode, point) == 16 && sizeof(GLPoint) == 32 &&
                  offsetof(RefNode, partIndex) == 48 && offsetof(RefNode, type) == 52 &&
                  offsetof(RefNode, distance) == 56 && offsetof(RefNode, onElement) == 64 &&
                  offsetof(RefNode, spareFlag1) == 65 && offsetof(RefNode, spareFlag2) == 66 &&
                  sizeof(RefNode) == 72 && sizeof(bool) == 1 && sizeof(int) == 4 &&
                  __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__);
    put(0, word(node.contourIndex) << 32);
    put(8, word(node.elementIndex));
    std::memcpy(record + 16, reinterpret_cast<const unsigned char*>(&node) + 16, 48);
    // The three flags, 0 or 1 as bools are, with the padding after them read
    // and masked off.
    std::uint64_t flags;
    std::memcpy(&flags, reinterpret_cast<const unsigned char*>(&node) + 64, sizeof flags);
    put(64, flags & 0xffffff);
}
// The element stays null: the slot's value is no pointer of this process.
RefNode UnpackRefNode(const unsigned char* record);
