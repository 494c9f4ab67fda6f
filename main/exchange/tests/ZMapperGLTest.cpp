#include "main/exchange/ZMapper.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "main/mechanism/3DObject.h"
#include "platform/core/Prompt.h"
#include "platform/gl/OffscreenContext.h"

namespace {

// A box's top and bottom faces in its own frame, with the box in world terms.
void MakeBox(C3DObject& o, GLPoint pos, GLPoint lo, GLPoint hi)
{
    o.m_Position = pos;
    o.m_BoundsMin = GLPoint(pos.x + lo.x, pos.y + lo.y, pos.z + lo.z, 0.0);
    o.m_BoundsMax = GLPoint(pos.x + hi.x, pos.y + hi.y, pos.z + hi.z, 0.0);
    o.m_Vertices.RemoveAll();
    for (double z : {lo.z, hi.z}) {
        const GLPoint a(lo.x, lo.y, z, 0), b(hi.x, lo.y, z, 0), c(hi.x, hi.y, z, 0),
            d(lo.x, hi.y, z, 0);
        for (const GLPoint& p : {a, b, c, a, c, d}) o.m_Vertices.Add(p);
    }
    o.MarkForRebuild();
}

struct ZMapperTest : ::testing::Test {
    void SetUp() override { unsetenv("DISPLAY"); }
    platform::ScriptedPrompts prompts;
    std::vector<GLPoint> block = std::vector<GLPoint>(64 * 64);
};

}  // namespace

TEST_F(ZMapperTest, StockBoxGivesSizeCellRangeAndItsTop)
{
    C3DObject stock;
    MakeBox(stock, GLPoint(10, 5, 0, 0), GLPoint(-10, -5, -5, 0), GLPoint(30, 15, 20, 0));
    CZMapper z;
    ASSERT_TRUE(z.OpenChannel(&stock, GLPoint(0, 0, -1, 0), 64)) << prompts.LastText();
    EXPECT_EQ(z.m_Width, 64);  // 40 x 20: twice as long as wide
    EXPECT_EQ(z.m_Height, 32);
    EXPECT_DOUBLE_EQ(z.m_CellSize, 40.0 / 64);
    EXPECT_DOUBLE_EQ(z.m_DepthRange, 100.0);
    EXPECT_NEAR(z.m_BoundsMin.x, 0.0, 1e-4);
    EXPECT_NEAR(z.m_BoundsMax.y, 20.0, 1e-4);
    z.ReadDepth();
    ASSERT_EQ(z.m_pDepth.size(), 64u * 32u);
    z.SampleCell(0, 0, block.data(), static_cast<int>(block.size()), 0);
    for (int i = 0; i < 64; ++i) EXPECT_NEAR(block[i].z, 20.0, 0.05) << i;
    // The far edge of the last block reads the last column and row.
    z.SampleCell(31, 31, block.data(), static_cast<int>(block.size()), 3);
    EXPECT_NEAR(block[64 * 64 - 1].z, 20.0, 0.05);

    // A tool body lowers the map to its lowest face where it passes, and nowhere else.
    C3DObject tool;
    MakeBox(tool, GLPoint(0, 0, 0, 0), GLPoint(0, 0, -5, 0), GLPoint(10, 20, 5, 0));
    z.SetOrtho();
    z.DrawObjectFlat(&tool, nullptr);
    z.ReleaseCurrent();
    z.ReadDepth();
    z.SampleCell(0, 0, block.data(), static_cast<int>(block.size()), 0);
    EXPECT_NEAR(block[0].z, -5.0, 0.05);  // the tool's lowest face
    z.SampleCell(31, 0, block.data(), static_cast<int>(block.size()), 0);
    EXPECT_NEAR(block[0].z, 20.0, 0.05);
}

TEST_F(ZMapperTest, HighStockWidensTheDepthRange)
{
    C3DObject stock;
    MakeBox(stock, GLPoint(0, 0, 0, 0), GLPoint(0, 0, 0, 0), GLPoint(10, 10, 150, 0));
    CZMapper z;
    ASSERT_TRUE(z.OpenChannel(&stock, GLPoint(0, 0, -1, 0), 32));
    EXPECT_EQ(z.m_Width, 32);
    EXPECT_EQ(z.m_Height, 32);
    EXPECT_DOUBLE_EQ(z.m_DepthRange, 200.0);
    z.ReadDepth();
    z.SampleCell(3, 3, block.data(), static_cast<int>(block.size()), 0);
    EXPECT_NEAR(block[10].z, 150.0, 0.1);
}

TEST_F(ZMapperTest, BadStockOrBlockLeavesAClosedChannelAndNoRead)
{
    CZMapper none;
    EXPECT_FALSE(none.OpenChannel(nullptr, GLPoint(0, 0, -1, 0), 64));
    EXPECT_EQ(none.m_Width, 0);

    // A flat box in y: no cell size, no map, the channel reads as closed.
    C3DObject flat;
    MakeBox(flat, GLPoint(0, 0, 0, 0), GLPoint(0, 0, 0, 0), GLPoint(10, 0, 5, 0));
    CZMapper z;
    EXPECT_FALSE(z.OpenChannel(&flat, GLPoint(0, 0, -1, 0), 64));
    EXPECT_EQ(z.m_Width, 0);
    EXPECT_EQ(z.m_Height, 0);
    EXPECT_EQ(prompts.LastText(), CString("Digital Subtraction System Failure."));
    CZMapper zero;
    C3DObject good;
    MakeBox(good, GLPoint(0, 0, 0, 0), GLPoint(0, 0, 0, 0), GLPoint(10, 10, 5, 0));
    EXPECT_FALSE(zero.OpenChannel(&good, GLPoint(0, 0, -1, 0), 0));
    EXPECT_EQ(zero.m_Width, 0);

    // Sampling before any read, or into a short block, touches nothing.
    CZMapper open;
    ASSERT_TRUE(open.OpenChannel(&good, GLPoint(0, 0, -1, 0), 16));
    block[0].z = -7.0;
    open.SampleCell(0, 0, block.data(), static_cast<int>(block.size()), 0);
    EXPECT_EQ(block[0].z, -7.0);
    open.ReadDepth();
    open.SampleCell(0, 0, block.data(), 63, 0);
    EXPECT_EQ(block[0].z, -7.0);
    open.SampleCell(0, 0, nullptr, 64, 0);
}
