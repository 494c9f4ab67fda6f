/*
 * Tries the block pool directly, then through the elements and node lists that are built on it.
 * The direct test follows the live and slab counts while blocks are taken, dropped and taken
 * again. The other two look only at contents, so they hold whether or not the pool is in use.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "companion/document/CadObject.h"
#include "companion/document/ElementTable.h"

namespace {

// Elements use the pool only outside sanitized builds, so the pool is tried
// here on its own: blocks apart and aligned, a dropped block handed out
// again, and the slabs given back once nothing is in use.
TEST(BlockPoolTest, HandsOutDistinctBlocksAndReusesDroppedOnes)
{
    zarn::BlockPool pool(100, 4);
    std::vector<unsigned char*> blocks;
    for (int i = 0; i < 10; ++i) {
        auto* b = static_cast<unsigned char*>(pool.Allocate());
        // 100 is no multiple of the alignment, so the pool has to pad its blocks to keep the later
        // ones in a slab aligned.
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(b) % alignof(std::max_align_t), 0u);
        std::memset(b, i, 100);
        blocks.push_back(b);
    }
    EXPECT_EQ(pool.LiveCount(), 10u);
    EXPECT_EQ(pool.SlabCount(), 3u) << "four blocks a slab";
    for (size_t i = 0; i < blocks.size(); ++i)
        for (int k = 0; k < 100; ++k)
            ASSERT_EQ(blocks[i][k], static_cast<unsigned char>(i))
                << "block " << i << " overlaps another";

    pool.Release(blocks[3]);
    pool.Release(blocks[7]);
    const std::set<void*> again{pool.Allocate(), pool.Allocate()};
    // The third slab still has two blocks never handed out, so this also requires dropped blocks
    // to go first. Comparing sets leaves their order open.
    EXPECT_EQ(again, (std::set<void*>{blocks[3], blocks[7]}));
    EXPECT_EQ(pool.SlabCount(), 3u) << "no new slab while dropped blocks remain";

    // Blocks 3 and 7 were handed out again above, so the list once more names exactly the ten live
    // blocks.
    for (unsigned char* b : blocks) pool.Release(b);
    EXPECT_EQ(pool.LiveCount(), 0u);
    EXPECT_EQ(pool.SlabCount(), 0u) << "all slabs back to the heap";
    void* fresh = pool.Allocate();
    EXPECT_NE(fresh, nullptr);
    EXPECT_EQ(pool.SlabCount(), 1u);
    pool.Release(fresh);
}

TEST(BlockPoolTest, ElementsComeAndGoThroughTheirOwnNewAndDelete)
{
    std::vector<VCadObject*> made;
    for (int i = 0; i < 200; ++i) {
        auto* e = new VCadObject;
        e->SetLine(GLPoint(i, 0), GLPoint(i, 1));
        made.push_back(e);
    }
    const std::set<VCadObject*> distinct(made.begin(), made.end());
    EXPECT_EQ(distinct.size(), made.size());
    for (size_t i = 0; i < made.size(); ++i) EXPECT_EQ(made[i]->GetPoint(0).x, double(i));
    // Dropping every second element leaves live ones between the holes, and their points must
    // survive.
    for (size_t i = 0; i < made.size(); i += 2) delete made[i];
    for (size_t i = 1; i < made.size(); i += 2) EXPECT_EQ(made[i]->GetLastPoint().y, 1.0);
    for (size_t i = 1; i < made.size(); i += 2) delete made[i];
}

// A node list grows from pooled sizes past the largest one onto the heap.
TEST(BlockPoolTest, ElementListsKeepTheirContentsAsTheyGrow)
{
    std::vector<RefNode, zarn::ElementListAllocator<RefNode>> nodes, copy;
    for (int i = 0; i < 40; ++i) {
        nodes.emplace_back(GLPoint(i, -i), i % 3);
        // The last copy is taken at i = 35, when the list holds 36 nodes. It must keep its own
        // storage while the source grows on and is then emptied.
        if (i % 7 == 0) copy = nodes;
        for (int k = 0; k <= i; ++k) ASSERT_EQ(nodes[k].point.x, k) << "after " << i + 1;
    }
    ASSERT_EQ(copy.size(), 36u);
    for (size_t k = 0; k < copy.size(); ++k) EXPECT_EQ(copy[k].type, static_cast<int>(k % 3));
    nodes.clear();
    nodes.shrink_to_fit();
    EXPECT_EQ(copy.back().point.y, -35.0);
}

}  // namespace
