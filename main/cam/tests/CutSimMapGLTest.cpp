// The cut-simulation height map on the off-screen renderer: set-up, the time-sliced grid,
// the tool, the blocks a position re-samples, the cut itself and the closed solid.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <unordered_map>

#include "main/cam/tests/CutSimFixture.h"

using camtest::CutSimTest;
using camtest::SimLog;

namespace {

struct CutSimGL : CutSimTest {
    void SetUp() override
    {
        unsetenv("DISPLAY");
        CutSimTest::SetUp();
    }
    // The (column, row) of every dirty block, the flags cleared.
    std::set<std::pair<int, int>> TakeDirty()
    {
        std::set<std::pair<int, int>> dirty;
        for (int i = 0; i < map.BlockCount(); ++i) {
            if (map.Block(i)->m_bDirty) dirty.insert({i % 32, i / 32});
            map.Block(i)->m_bDirty = 0;
        }
        return dirty;
    }
};

std::set<std::pair<int, int>> Rect(int c0, int c1, int r0, int r1)
{
    std::set<std::pair<int, int>> s;
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) s.insert({c, r});
    return s;
}

}  // namespace

TEST_F(CutSimGL, InitSetsTheStockUpOpensTheRendererAndBuildsTheGrid)
{
    struct Case {
        double minZ, maxZ, bottom;
    } cases[] = {{-3, 0, -3}, {0, 0, -5}, {2, 1, -5}};
    for (const Case& c : cases) {
        SimLog().clear();
        map.Init(GLPoint(0, 0, c.minZ, 0), GLPoint(64, 32, c.maxZ, 0));
        ASSERT_TRUE(map.IsReady()) << prompts.LastText();
        EXPECT_DOUBLE_EQ(map.m_Stock.m_BoundsMin.z, c.bottom) << c.minZ << " " << c.maxZ;
        EXPECT_DOUBLE_EQ(map.m_Stock.m_BoundsMax.z, 0.0);
    }
    ASSERT_EQ(map.m_Stock.m_Outline.GetSize(), 4);
    EXPECT_EQ(map.m_Stock.m_Outline[1].y, 32.0);
    EXPECT_EQ(map.m_Stock.m_Outline[3].x, 64.0);
    EXPECT_EQ(map.m_Stock.m_Axis.z, -1.0);
    EXPECT_DOUBLE_EQ(map.m_Width, 64.0);
    EXPECT_DOUBLE_EQ(map.m_Height, 32.0);

    // The clock stood still: the whole grid in the first slice.
    ASSERT_EQ(SimLog().size(), 3u + 1024u);
    EXPECT_EQ(SimLog()[0], CString("Initializing Map Blocks.!"));
    EXPECT_EQ(SimLog()[1], CString("Completed Init!"));
    EXPECT_EQ(SimLog()[2], CString("BlockSize 2.00 0"));
    EXPECT_EQ(SimLog()[2 + 33], CString("BlockSize 2.00 1"));
    EXPECT_EQ(SimLog().back(), CString("Grid Prep Begins."));
    EXPECT_FALSE(map.IsPreparing());
    EXPECT_DOUBLE_EQ(map.Progress(), 1.0);
    ASSERT_EQ(map.BlockCount(), 1024);

    struct BlockCase {
        int column, row;
        WORD flags;
    } blocks[] = {{0, 0, 1 | 4}, {31, 0, 1 | 8}, {0, 31, 2 | 4}, {31, 31, 2 | 8},
                  {5, 7, 0},     {0, 12, 4},     {12, 31, 2}};
    for (const BlockCase& b : blocks) {
        CSimBlock* blk = map.Block(b.row * 32 + b.column);
        EXPECT_EQ(blk->m_EdgeFlags, b.flags) << b.column << "," << b.row;
        EXPECT_DOUBLE_EQ(blk->m_Origin.x, b.column * 2.0);
        EXPECT_DOUBLE_EQ(blk->m_Origin.y, b.row * 1.0);
        ASSERT_EQ(blk->m_Vertices.GetSize(), 16 * 16);
        EXPECT_EQ(blk->m_Triangles.GetSize(), 6 * 15 * 15);
        // The far corner reaches the next block's origin; the heights start at the top.
        EXPECT_NEAR(blk->m_Vertices[255].x, b.column * 2.0 + 2.0, 1e-12);
        EXPECT_NEAR(blk->m_Vertices[255].y, b.row * 1.0 + 1.0, 1e-12);
        EXPECT_EQ(blk->m_Vertices[100].z, 0.0);
    }
}

TEST_F(CutSimGL, FailingRendererOrFlatStockLeavesTheMapIdle)
{
    InitStock();
    ASSERT_EQ(map.BlockCount(), 1024);

    // The renderer refuses a resolution of 0 with its own message.
    map.m_Resolution = 0;
    SimLog().clear();
    InitStock();
    EXPECT_FALSE(map.IsReady());
    EXPECT_EQ(map.BlockCount(), 0);
    EXPECT_FALSE(map.IsPreparing());
    EXPECT_EQ(prompts.LastText(), CString("Digital Subtraction System Failure."));
    ASSERT_EQ(SimLog().size(), 1u);

    // A stock without width or height never reaches the renderer.
    map.m_Resolution = 1024;
    prompts.Clear();
    for (GLPoint max : {GLPoint(0, 32, 0, 0), GLPoint(64, 0, 0, 0), GLPoint(-5, 10, 0, 0)}) {
        SimLog().clear();
        map.Init(GLPoint(0, 0, -5, 0), max);
        EXPECT_FALSE(map.IsReady());
        EXPECT_EQ(map.BlockCount(), 0);
        ASSERT_EQ(SimLog().size(), 2u);
        EXPECT_EQ(SimLog()[1], CString("Simulation stock has no width or height."));
        // Cutting an idle map does nothing.
        CArray<GLPoint> at;
        at.Add(GLPoint(1, 1, -1, 0));
        map.CutAt(at);
        map.UpdateBlocksAround(GLPoint(1, 1, -1, 0));
    }
    EXPECT_TRUE(prompts.Messages().empty());
}

TEST_F(CutSimGL, GridIsBuiltInSlicesOfAHundredMilliseconds)
{
    // Each reading of the clock after the first three blocks moves it on by 60 ms.
    int reads = 0;
    map.m_Clock = [&] { return now + (++reads > 5 ? 60ul * (reads - 5) : 0ul); };
    InitStock();
    ASSERT_TRUE(map.IsReady());
    EXPECT_TRUE(map.IsPreparing());
    const int first = map.BlockCount();
    EXPECT_GT(first, 0);
    EXPECT_LT(first, 32);
    EXPECT_DOUBLE_EQ(map.Progress(), first / 1024.0);

    // While preparing, cutting only goes on building; the positions stay.
    map.m_Clock = [&] { return now; };
    CArray<GLPoint> at;
    at.Add(GLPoint(10, 10, -2, 0));
    map.CutAt(at);
    EXPECT_EQ(at.GetSize(), 1);
    EXPECT_FALSE(map.IsPreparing());
    ASSERT_EQ(map.BlockCount(), 1024);
    for (int i = 0; i < 1024; ++i) {
        ASSERT_DOUBLE_EQ(map.Block(i)->m_Origin.x, (i % 32) * 2.0) << i;
        ASSERT_DOUBLE_EQ(map.Block(i)->m_Origin.y, (i / 32) * 1.0) << i;
    }

    // A slice that is over before its first block builds its row again from column 0:
    // the row's blocks built so far go, and the grid stays in row order.
    map.Reset();
    reads = 0;
    int slice = 0;
    map.m_Clock = [&] {
        ++reads;
        // First slice: the 7th block of row 1 ends it. Second slice: over at once.
        if (slice == 0) return now + (reads >= 42 ? 200ul : 0ul);
        return now + (reads >= 2 ? 200ul : 0ul);
    };
    InitStock();
    EXPECT_EQ(map.BlockCount(), 39);
    slice = 1;
    reads = 0;
    map.PrepareGrid(false);
    EXPECT_EQ(map.BlockCount(), 32);
    EXPECT_TRUE(map.IsPreparing());
    map.m_Clock = [&] { return now; };
    map.PrepareGrid(false);
    ASSERT_EQ(map.BlockCount(), 1024);
    for (int i = 0; i < 1024; ++i) ASSERT_DOUBLE_EQ(map.Block(i)->m_Origin.x, (i % 32) * 2.0);

    // Restarting begins at row 0 again.
    map.Reset();
    reads = 0;
    map.m_Clock = [&] { return now + (++reads > 5 ? 200ul : 0ul); };
    InitStock();
    const int again = map.BlockCount();
    map.m_Clock = [&] { return now; };
    map.PrepareGrid(true);
    EXPECT_EQ(map.BlockCount(), again + 1024);
}

TEST_F(CutSimGL, SimulationSwitchedOffWhilePreparingDropsTheBlocks)
{
    bool on = true;
    int built = 0;
    map.m_SimulationOn = [&] { return on; };
    map.m_Clock = [&] { return now + (++built > 50 ? 500ul : 0ul); };
    InitStock();
    ASSERT_GT(map.BlockCount(), 0);
    on = false;
    map.m_Clock = [&] { return now; };
    map.PrepareGrid(false);
    EXPECT_EQ(map.BlockCount(), 0);
    EXPECT_FALSE(map.IsPreparing());
    EXPECT_EQ(map.Progress(), 0.0);
    EXPECT_TRUE(map.IsReady());
}

TEST_F(CutSimGL, BlockMeshHasItsSamplesPerResolutionType)
{
    const std::pair<int, int> types[] = {{1, 16}, {2, 32}, {3, 64}, {0, 8}, {5, 8}};
    for (auto [type, e] : types) {
        CSimBlock b;
        b.m_Origin = GLPoint(4, 2, 0, 0);
        CCutSimMap::BuildBlockMesh(b, type, 3.0, 1.5);
        ASSERT_EQ(b.m_Vertices.GetSize(), e * e) << type;
        ASSERT_EQ(b.m_Triangles.GetSize(), 6 * (e - 1) * (e - 1));
        EXPECT_DOUBLE_EQ(b.m_Vertices[e - 1].x, 7.0);
        EXPECT_DOUBLE_EQ(b.m_Vertices[e * (e - 1)].y, 3.5);
        EXPECT_DOUBLE_EQ(b.m_Vertices[e + 1].x, 4.0 + 3.0 / (e - 1));
        // The first cell's two triangles.
        const int want[6] = {e, 0, e + 1, e + 1, 0, 1};
        for (int k = 0; k < 6; ++k) EXPECT_EQ(b.m_Triangles[k], want[k]);
    }
}

TEST_F(CutSimGL, SetToolTakesTheEntryIntoTheProgramsUnit)
{
    struct Case {
        BYTE programMetric;
        bool toolMetric;
        double diameter, want;
    } cases[] = {
        {1, true, 6.0, 6.0}, {1, false, 0.25, 6.35}, {0, true, 12.7, 0.5}, {0, false, 0.5, 0.5}};
    for (const Case& c : cases) {
        g_bMetric = c.programMetric;
        CTool t;
        t.m_bMetric = c.toolMetric;
        t.m_Diameter = c.diameter;
        t.m_CornerRadius = t.m_BottomFlat = t.m_FluteLength = t.m_StepOver = t.m_DepthPerPass =
            c.diameter;
        t.m_FeedRate = 100;
        t.m_Taper = 30;
        g_ToolTable.Add(t);
        map.SetTool(g_ToolTable.GetSize() - 1);
        EXPECT_EQ(map.m_ToolIndex, g_ToolTable.GetSize() - 1);
        for (double v :
             {map.m_Tool.m_Diameter, map.m_Tool.m_CornerRadius, map.m_Tool.m_BottomFlat,
              map.m_Tool.m_FluteLength, map.m_Tool.m_StepOver, map.m_Tool.m_DepthPerPass})
            EXPECT_NEAR(v, c.want, 1e-9) << c.diameter;
        EXPECT_EQ(map.m_Tool.m_FeedRate, 100.0);
        EXPECT_EQ(map.m_Tool.m_Taper, 30.0);
        EXPECT_FALSE(map.m_ToolBody.m_Vertices.IsEmpty());
        EXPECT_EQ(map.m_ToolBody.m_Position.z, 0.0);
    }
    // An index outside the table keeps the tool.
    map.SetTool(99);
    map.SetTool(-1);
    EXPECT_EQ(map.m_ToolIndex, 3);
}

TEST_F(CutSimGL, PositionResamplesTheBlocksUnderTheCuttingRadius)
{
    InitStock();
    ASSERT_EQ(map.BlockCount(), 1024);
    map.Block(0)->m_bDirty = 0;
    struct Case {
        const char* what;
        int type;
        double diameter, taper, corner;
        GLPoint p;
        std::set<std::pair<int, int>> want;
    } cases[] = {
        {"end mill r 1", 0, 2, 0, 0, {9.3, 9.7, -1, 0}, Rect(4, 5, 8, 10)},
        {"above the stock", 0, 2, 0, 0, {9.3, 9.7, 0.5, 0}, {}},
        {"at z = 0", 0, 2, 0, 0, {9.3, 9.7, 0, 0}, {}},
        {"tapered end mill: r 1 + 2", 0, 2, 45, 0, {9.3, 9.7, -2, 0}, Rect(3, 6, 6, 12)},
        {"V bit: r stops at 1", 2, 2, 80, 0, {9.3, 9.7, -5, 0}, Rect(4, 5, 8, 10)},
        {"V bit: flank plus corner", 2, 8, 45, 0.5, {9.3, 9.7, -1, 0}, Rect(3, 5, 8, 11)},
        {"just left of the stock", 0, 0.2, 0, 0, {-0.5, 0.5, -1, 0}, Rect(0, 0, 0, 0)},
        {"left of the stock", 0, 0.2, 0, 0, {-3, 0.5, -1, 0}, {}},
        {"over the far corner", 0, 4, 0, 0, {64.5, 32.5, -1, 0}, Rect(31, 31, 30, 31)},
        {"far away", 0, 2, 0, 0, {1e15, -1e15, -1, 0}, {}},
        {"far away, huge tool", 0, 1e16, 0, 0, {1e15, 10, -1, 0}, Rect(0, 31, 0, 31)},
    };
    for (const Case& c : cases) {
        UseTool(c.type, c.diameter, c.taper, c.corner);
        map.UpdateBlocksAround(c.p);
        EXPECT_EQ(TakeDirty(), c.want) << c.what;
    }
}

TEST_F(CutSimGL, CutLowersTheStockUnderThePlungedToolOnly)
{
    InitStock();
    UseTool(0, 4.0);
    CArray<GLPoint> at;
    at.Add(GLPoint(20, 10, -2, 0));
    at.Add(GLPoint(21, 10, -2, 0));
    map.CutAt(at);
    EXPECT_EQ(at.GetSize(), 0);
    int cut = 0;
    for (int i = 0; i < map.BlockCount(); ++i) {
        const CSimBlock& b = *map.Block(i);
        for (const GLPoint& v : b.m_Vertices) {
            // Nearest distance to the swept segment from x 20 to 21.
            const double dx = v.x < 20 ? 20 - v.x : (v.x > 21 ? v.x - 21 : 0.0);
            const double d = std::hypot(dx, v.y - 10);
            if (d < 1.8) {
                EXPECT_NEAR(v.z, -2.0, 0.05) << v.x << "," << v.y;
                ++cut;
            } else if (d > 2.2) {
                ASSERT_NEAR(v.z, 0.0, 0.05) << v.x << "," << v.y;
            }
        }
    }
    EXPECT_GT(cut, 50);
}

TEST_F(CutSimGL, BlocksMakeAClosedSolid)
{
    map.m_ResolutionType = 0;  // 8 x 8 samples a block keep the edge count small
    InitStock();
    UseTool(0, 6.0);
    CArray<GLPoint> at;
    // One pass through the floor at -1, one above it, one over the stock's edge.
    for (double x = 10; x <= 30; x += 0.5) at.Add(GLPoint(x, 12, -2.5, 0));
    for (double x = 40; x <= 50; x += 0.5) at.Add(GLPoint(x, 20, -0.5, 0));
    at.Add(GLPoint(63, 1, -3, 0));
    map.CutAt(at);

    // Points merged by position (heights from a float depth image: 1e-4 apart is the same
    // place); every directed edge must meet its reverse exactly once.
    std::unordered_map<std::string, int> ids;
    auto id = [&](const GLPoint& p) {
        char key[96];
        std::snprintf(key, sizeof key, "%ld %ld %ld", std::lround(p.x * 1e6),
                      std::lround(p.y * 1e6), std::lround(p.z * 1e4));
        return ids.emplace(key, static_cast<int>(ids.size())).first->second;
    };
    std::unordered_map<long long, int> edges;
    auto edgeKey = [](long long a, long long b) { return (a << 32) | b; };
    int top = 0, floorPoints = 0, cells = 0;
    for (int i = 0; i < map.BlockCount(); ++i) {
        CArray<GLPoint> tris;
        CCutSimMap::BlockTriangles(*map.Block(i), -1.0, tris);
        ASSERT_EQ(tris.GetSize() % 3, 0);
        for (int k = 0; k < tris.GetSize(); k += 3) {
            const int a = id(tris[k]), b = id(tris[k + 1]), c = id(tris[k + 2]);
            ASSERT_TRUE(a != b && b != c && a != c) << "degenerate triangle";
            for (auto [p, q] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}})
                ++edges[edgeKey(p, q)];
            for (int v = 0; v < 3; ++v) {
                ASSERT_GE(tris[k + v].z, -1.0);
                if (tris[k + v].z == -1.0) ++floorPoints;
            }
            // Upward facing: the top.
            if (Cross(tris[k + 1] - tris[k], tris[k + 2] - tris[k]).z > 1e-12) ++top;
        }
        cells += map.Block(i)->m_Triangles.GetSize() / 3;
    }
    for (const auto& [e, n] : edges) {
        ASSERT_EQ(n, 1) << "edge used twice the same way";
        ASSERT_TRUE(edges.count(edgeKey(e & 0xFFFFFFFF, e >> 32))) << "open edge";
    }
    // The first pass went through the floor: the top has a hole there.
    EXPECT_LT(top, cells);
    EXPECT_GT(top, cells / 2);
    EXPECT_GT(floorPoints, 0);
}

TEST_F(CutSimGL, ResetLeavesTheMapIdleAndInitStartsAgain)
{
    InitStock();
    ASSERT_TRUE(map.IsReady());
    map.Reset();
    EXPECT_FALSE(map.IsReady());
    EXPECT_EQ(map.BlockCount(), 0);
    EXPECT_FALSE(map.IsPreparing());
    EXPECT_EQ(map.Progress(), 0.0);
    // A new map with the same tool cuts as before.
    UseTool(0, 4.0);
    InitStock();
    ASSERT_EQ(map.BlockCount(), 1024);
    CArray<GLPoint> at;
    at.Add(GLPoint(20, 10, -2, 0));
    map.CutAt(at);
    const CSimBlock& b = *map.Block(10 * 32 + 10);
    EXPECT_NEAR(b.m_Vertices[0].z, -2.0, 0.05);
}
