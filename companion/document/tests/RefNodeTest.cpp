/*
 * Checks the bytes PackRefNode writes for a node and that UnpackRefNode reads the same values
 * back. Record and node storage are filled with garbage beforehand, so a byte left unwritten, or
 * padding copied from the node, shows up in the comparisons.
 */
#include "companion/document/RefNode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>

namespace {

TEST(ZarnRefNode, PacksTheFixedStreamForm)
{
    RefNode n(GLPoint(1.5, -2.0, 3.0, 4.0), nodeJoint);
    n.element = reinterpret_cast<VCadObject*>(0x1234);
    n.contourIndex = 7;
    n.elementIndex = -1;
    n.partIndex = 3;
    n.distance = 2.25;
    n.onElement = false;
    n.spareFlag2 = true;
    unsigned char r[kRefNodeRecordSize];
    std::memset(r, 0xAB, sizeof r);
    PackRefNode(n, r);

    // The element pointer is stored as four zero bytes, never as an address. Then come 7 and -1 as
    // little-endian 32-bit integers, and four padding bytes that bring the point to offset 16.
    const unsigned char head[16] = {0, 0, 0, 0, 7, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(r, head, 16), 0) << "element slot, indices, padding";
    double x = 0, w = 0, d = 0;
    std::memcpy(&x, r + 16, 8);
    std::memcpy(&w, r + 40, 8);
    std::memcpy(&d, r + 56, 8);
    EXPECT_EQ(x, 1.5);
    EXPECT_EQ(w, 4.0);
    EXPECT_EQ(d, 2.25);
    EXPECT_EQ(r[48], 3);
    EXPECT_EQ(r[52], nodeJoint);
    // One byte per flag in the order onElement, spareFlag1, spareFlag2; only the third is set.
    const unsigned char tail[8] = {0, 0, 1, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(r + 64, tail, 8), 0) << "flags and padding";

    const RefNode back = UnpackRefNode(r);
    EXPECT_EQ(back.element, nullptr);
    EXPECT_EQ(back.contourIndex, 7);
    EXPECT_EQ(back.elementIndex, -1);
    EXPECT_EQ(back.point, n.point);
    EXPECT_EQ(back.partIndex, 3);
    EXPECT_EQ(back.type, nodeJoint);
    EXPECT_EQ(back.distance, 2.25);
    EXPECT_FALSE(back.onElement);
    EXPECT_FALSE(back.spareFlag1);
    EXPECT_TRUE(back.spareFlag2);

    // A node over garbage: its padding must not reach the record.
    alignas(RefNode) unsigned char raw[sizeof(RefNode)];
    std::memset(raw, 0xCD, sizeof raw);
    auto* g = new (raw) RefNode;
    g->contourIndex = 7;
    g->elementIndex = -1;
    g->onElement = g->spareFlag1 = g->spareFlag2 = true;
    std::memset(r, 0xAB, sizeof r);
    PackRefNode(*g, r);
    EXPECT_EQ(std::memcmp(r, head, 16), 0) << "element slot, indices, padding";
    const unsigned char flags[8] = {1, 1, 1, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(r + 64, flags, 8), 0) << "flags and padding";
    // Placement new built the node inside raw, so its destructor has to be called by hand.
    g->~RefNode();
}

}  // namespace
