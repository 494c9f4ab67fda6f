// The slicing engine: planes and their contours in the slice stack, the
// chaining across gaps and rings, cancellation, a stack that cannot be
// written; concentric cylinders and the edge cuts they are made of.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "companion/document/CadGroup.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "companion/exchange/SliceStack.h"
#include "companion/exchange/StlSlicer.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/ui/ScreenInput.h"
#include "platform/ui/WinMessages.h"

namespace {

// Slices small solids and compares the contours with values worked out by hand. Box and Fill make
// a mesh, CStlSlicer cuts it, and the result is read from the slice file for flat planes (mode 0)
// or from RingContours for cylinders about y (mode 1). The slice file has one fixed path shared by
// the tests, so SetUp deletes its folder before each of them. Messages shown on the way are
// gathered in this list, which SetUp empties too.
std::vector<CString> g_messages;

using Tri = std::array<GLPoint, 3>;

// A box with outward-facing triangles.
std::vector<Tri> Box(double x0, double x1, double y0, double y1, double z0, double z1)
{
    // Corners 0 to 3 go round the bottom and 4 to 7 lie above them in the same order.
    const GLPoint p[8] = {{x0, y0, z0, 0}, {x1, y0, z0, 0}, {x1, y1, z0, 0}, {x0, y1, z0, 0},
                          {x0, y0, z1, 0}, {x1, y0, z1, 0}, {x1, y1, z1, 0}, {x0, y1, z1, 0}};
    const int quads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                             {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    std::vector<Tri> out;
    // Each face is split along the diagonal from its first to its third corner. Face k gives
    // triangles 2k and 2k + 1, and the tests rely on this order and on where the diagonals run.
    for (const auto& q : quads) {
        out.push_back({p[q[0]], p[q[1]], p[q[2]]});
        out.push_back({p[q[0]], p[q[2]], p[q[3]]});
    }
    return out;
}

void Fill(VCadGroup& g, const std::vector<Tri>& tris)
{
    g.hasOutline = true;
    g.solid.solidMode = 2;
    g.solidVertices.clear();
    for (const Tri& t : tris) g.solidVertices.insert(g.solidVertices.end(), t.begin(), t.end());
}

class StlSlicing : public testing::Test {
protected:
    void SetUp() override
    {
        g_messages.clear();
        GetPlumoServices().ShowMessage = [](const CString& text) { g_messages.push_back(text); };
        // A stack left by an earlier test could otherwise be read as this test's result.
        std::filesystem::remove_all(CPlumoDoc::TempDataFolder().GetString());
    }
    void TearDown() override
    {
        GetPlumoServices() = PlumoServices{};
        // A test may have installed an input object that lived on its own stack, so the pointer
        // must not stay behind.
        platform::SetScreenInput(nullptr);
        g_bPlumoMetric = true;
    }
    static std::string StackBytes()
    {
        std::string bytes;
        // A function that returns a value cannot use ASSERT, so a failed read is recorded and the
        // bytes come back as they are.
        EXPECT_TRUE(platform::ReadWholeFile(CStlSlicer::SliceFilePath(), bytes));
        return bytes;
    }
    static SliceStack Slice(VCadGroup& g, double step)
    {
        CStlSlicer slicer(&g);
        slicer.Slice(step, 0);
        SliceStack stack = ReadSliceStack(StackBytes());
        EXPECT_TRUE(stack.complete);
        return stack;
    }
    static void ExpectClosedAt(const SliceRecord& r, double z)
    {
        // Four points are the least for a closed contour: a triangle and its start repeated at the
        // end.
        ASSERT_GE(r.points.size(), 4u);
        EXPECT_EQ(r.z, z);
        const GLPoint& a = r.points.front();
        const GLPoint& b = r.points.back();
        EXPECT_LT(std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z), 1e-6);
        for (const GLPoint& p : r.points) {
            EXPECT_NEAR(p.z, z, 1e-6);  // the cut parameter is a float
            EXPECT_EQ(p.w, 0.0);
        }
    }
};

TEST_F(StlSlicing, CubeGivesItsPlanesAndTheGoldenStack)
{
    VCadGroup g;
    Fill(g, Box(0, 10, 0, 10, 0, 10));
    CStlSlicer slicer(&g);
    slicer.Slice(2.5, 0);
    // The first plane lies one step above the bottom, not on it, and a plane that falls exactly on
    // the top is included.
    EXPECT_EQ(slicer.PlaneHeights(), (std::vector<double>{2.5, 5, 7.5, 10}));
    EXPECT_EQ(slicer.LayerCount(), 4);
    EXPECT_EQ(g_messages, std::vector<CString>{CStlSlicer::kComplete});

    // Below the top each plane gives the square once; at the top only the
    // side faces reaching down from it are cut, the top face gives nothing.
    auto rec = [](double z, std::vector<std::pair<double, double>> xy) {
        std::string s(8, '\0');
        std::memcpy(s.data(), &z, 8);
        const std::int32_t n = static_cast<std::int32_t>(xy.size());
        s.append(reinterpret_cast<const char*>(&n), 4);
        for (auto [x, y] : xy) {
            const double p[4] = {x, y, z, 0.0};
            s.append(reinterpret_cast<const char*>(p), 32);
        }
        return s;
    };
    // Each wall is two triangles, so a plane meets four upright edges and four diagonals; with the
    // start repeated that makes 9 points. At 2.5 the diagonal of the wall x = 10 is crossed at y =
    // 2.5. The byte comparison also fixes the starting point (0, 10) and the clockwise direction.
    const std::string expected =
        rec(2.5, {{0, 10},
                  {7.5, 10},
                  {10, 10},
                  {10, 2.5},
                  {10, 0},
                  {2.5, 0},
                  {0, 0},
                  {0, 7.5},
                  {0, 10}}) +
        rec(5, {{0, 10}, {5, 10}, {10, 10}, {10, 5}, {10, 0}, {5, 0}, {0, 0}, {0, 5}, {0, 10}}) +
        rec(7.5, {{0, 10},
                  {2.5, 10},
                  {10, 10},
                  {10, 7.5},
                  {10, 0},
                  {7.5, 0},
                  {0, 0},
                  {0, 2.5},
                  {0, 10}}) +
        // The top plane: the side faces below it give its edges, the top face nothing.
        rec(10, {{0, 10}, {10, 10}, {10, 0}, {0, 0}, {0, 10}}) +
        std::string("\x00\x00\x00\x00\x00\x38\x8f\xc0", 8);
    EXPECT_EQ(StackBytes(), expected);
    // The reader is given the hand-made bytes, so it is checked against the layout itself and not
    // just against the slicer.
    const SliceStack stack = ReadSliceStack(expected);
    EXPECT_TRUE(stack.complete);
    EXPECT_EQ(stack.records.size(), 4u);
    EXPECT_EQ(stack.layers, 4);
}

TEST_F(StlSlicing, ChainingCases)
{
    // A tetrahedron with a corner exactly on the plane z = 2: the corner is
    // one point of the contour, whichever corner each triangle starts with.
    const GLPoint A(0, 0, 0, 0), B(10, 0, 2, 0), C(0, 10, 4, 0), D(10, 10, 1, 0);
    // At z = 2 the plane passes through B, cuts AC halfway at (0, 5) and cuts CD two thirds of the
    // way from C, near (6.67, 10).
    const std::vector<Tri> tetra = {{A, C, B}, {A, B, D}, {A, D, C}, {B, C, D}};
    std::vector<GLPoint> seen;
    for (int turn = 0; turn < 3; ++turn) {
        std::vector<Tri> turned;
        for (const Tri& t : tetra)
            turned.push_back({t[turn], t[(turn + 1) % 3], t[(turn + 2) % 3]});
        VCadGroup g;
        Fill(g, turned);
        const SliceStack stack = Slice(g, 2.0);
        ASSERT_EQ(stack.records.size(), 1u) << turn;  // the top plane at 4 only touches C
        const SliceRecord& r = stack.records[0];
        ExpectClosedAt(r, 2.0);
        EXPECT_EQ(r.points.size(), 4u) << turn;  // B, two crossings, back to the start
        // The closing point is left out, since a chain that starts at B would otherwise count it
        // twice.
        const int atB = static_cast<int>(std::count(r.points.begin(), r.points.end() - 1, B));
        EXPECT_EQ(atB, 1) << turn;
        std::vector<GLPoint> pts(r.points.begin(), r.points.end() - 1);
        // Turning the corners may change where the chain starts, so the points are sorted before
        // they are compared with the first round.
        std::sort(pts.begin(), pts.end(), [](const GLPoint& p, const GLPoint& q) {
            return std::tie(p.x, p.y) < std::tie(q.x, q.y);
        });
        if (turn == 0) seen = pts;
        for (size_t i = 0; i < pts.size() && i < seen.size(); ++i)
            EXPECT_LT(pts[i].Distance(seen[i]), 1e-6) << turn;
    }

    // A square tube: two contours in one layer, one after the other.
    {
        VCadGroup g;
        // outer walls of 0..20 and inner walls of 5..15 turned inward: a ring
        std::vector<Tri> ring;
        // Only the walls are kept: a triangle whose three corners share one height belongs to the
        // top or bottom.
        for (const Tri& t : Box(0, 20, 0, 20, 0, 4))
            if (t[0].z != t[1].z || t[1].z != t[2].z) ring.push_back(t);
        for (const Tri& t : Box(5, 15, 5, 15, 0, 4))
            if (t[0].z != t[1].z || t[1].z != t[2].z) ring.push_back({t[0], t[2], t[1]});
        Fill(g, ring);
        const SliceStack stack = Slice(g, 2.0);
        ASSERT_GE(stack.records.size(), 3u);
        EXPECT_EQ(stack.records[0].z, 2.0);
        EXPECT_EQ(stack.records[1].z, 2.0);
        // Both contours at height 2 come before the first one at 4, so a plane is finished before
        // the next begins.
        EXPECT_EQ(stack.records[2].z, 4.0);
        ExpectClosedAt(stack.records[0], 2.0);
        ExpectClosedAt(stack.records[1], 2.0);
        // The largest x tells the contours apart, 20 for the outer and 15 for the inner. Which
        // comes first is left open.
        double reach[2] = {0, 0};
        for (int i = 0; i < 2; ++i)
            for (const GLPoint& p : stack.records[i].points) reach[i] = std::max(reach[i], p.x);
        EXPECT_NE(reach[0], reach[1]) << "one outer, one inner contour";
    }

    // A missing side triangle: the chain jumps the gap and still closes.
    {
        std::vector<Tri> cube = Box(0, 10, 0, 10, 0, 10);
        // Index 4 is the first triangle of the wall y = 0. Without it the plane at 2.5 has no
        // segment between (2.5, 0) and (10, 0), a gap of 7.5 that the chain must cross.
        cube.erase(cube.begin() + 4);
        VCadGroup g;
        Fill(g, cube);
        const SliceStack stack = Slice(g, 2.5);
        ASSERT_GE(stack.records.size(), 3u);
        for (int i = 0; i < 3; ++i) ExpectClosedAt(stack.records[i], 2.5 * (i + 1));
    }

    // An edge lying in a plane: the face below gives it, the face above not.
    {
        std::vector<Tri> two = Box(0, 10, 0, 10, 0, 5);
        const std::vector<Tri> upper = Box(0, 10, 0, 10, 5, 10);
        VCadGroup g;
        two.insert(two.end(), upper.begin(), upper.end());
        Fill(g, two);
        const SliceStack stack = Slice(g, 5.0);
        ASSERT_GE(stack.records.size(), 1u);
        ExpectClosedAt(stack.records[0], 5.0);
        // Four corners and the repeated start. If the upper box's walls gave their lower edges as
        // well, the square would be there twice.
        EXPECT_EQ(stack.records[0].points.size(), 5u) << "the four edges of the square";
    }
}

TEST_F(StlSlicing, ThinMeshAndNoStepLeaveOnlyTheEndMarkerOrNothing)
{
    VCadGroup g;
    Fill(g, Box(0, 10, 0, 10, 0, 1));
    CStlSlicer(&g).Slice(2.0, 0);
    // A height of 1 is less than one step, so there is no plane and the stack is just its end
    // marker.
    EXPECT_EQ(StackBytes(), std::string("\x00\x00\x00\x00\x00\x38\x8f\xc0", 8));
    CStlSlicer(&g).Slice(0.0, 0);
    // With no step the file is still replaced, but it stays empty and lacks even the marker.
    EXPECT_EQ(StackBytes(), std::string());
}

TEST_F(StlSlicing, EscapeBeforeTheFirstLayerTerminatesTheStack)
{
    platform::ScriptedScreenInput input;
    input.keys.insert(VK_ESCAPE);
    platform::SetScreenInput(&input);
    VCadGroup g;
    Fill(g, Box(0, 10, 0, 10, 0, 10));
    CStlSlicer(&g).Slice(1.0, 0);
    EXPECT_EQ(StackBytes(), std::string("\x00\x00\x00\x00\x00\x38\x8f\xc0", 8));
    // Cancelling still ends the stack properly, so it reads as complete with no records, and the
    // closing message follows the cancel message.
    EXPECT_EQ(g_messages, (std::vector<CString>{CStlSlicer::kCanceled, CStlSlicer::kComplete}));
}

TEST_F(StlSlicing, StackThatCannotBeWrittenSaysSo)
{
    // A folder where the file should be: it cannot be replaced.
    std::filesystem::create_directories(CStlSlicer::SliceFilePath().GetString());
    VCadGroup g;
    Fill(g, Box(0, 10, 0, 10, 0, 10));
    CStlSlicer(&g).Slice(2.5, 0);
    ASSERT_FALSE(g_messages.empty());
    EXPECT_EQ(g_messages.back(), CString(CStlSlicer::kNotCreated));
    std::filesystem::remove_all(CStlSlicer::SliceFilePath().GetString());
}

TEST_F(StlSlicing, CylindersFromTheOutsideInward)
{
    // A 20 × 20 block about the y axis, 10 high.
    VCadGroup g;
    Fill(g, Box(-10, 10, -5, 5, -10, 10));
    CStlSlicer slicer(&g);
    slicer.Slice(1.0, 1);
    // Cylinder mode writes no slice file; its contours stay in the slicer.
    EXPECT_FALSE(platform::FileExists(CStlSlicer::SliceFilePath()));
    // 15.38, 14.38, ... 1.38: all above 1.
    EXPECT_EQ(slicer.Cylinders(), 15);
    const auto& rings = slicer.RingContours();
    ASSERT_FALSE(rings.empty());
    double previous = 1e9;
    for (const auto& ring : rings) {
        ASSERT_GE(ring.size(), 3u);
        const double r = std::hypot(ring[0].x, ring[0].z);
        // Equal radii are allowed, because one cylinder can cut the block in several rings.
        EXPECT_LE(r, previous + 1e-9);
        previous = r;
        // The block's corners are 14.14 from the axis, so the cylinders of 15.38 and 14.38 leave
        // no ring and the first one found is at 13.38.
        EXPECT_LT(r, std::sqrt(200.0)) << "cylinders wider than the block cut nothing";
        const double first = 20.0 / 1.3;
        // The distance from the first radius must be a whole number of steps, here 1 each.
        EXPECT_NEAR(first - r, std::round(first - r), 1e-6);
        for (const GLPoint& p : ring) {
            EXPECT_NEAR(std::hypot(p.x, p.z), r, 1e-6);
            EXPECT_EQ(p.w, 0.0);
        }
        const GLPoint& a = ring.front();
        const GLPoint& b = ring.back();
        EXPECT_LT(std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z), 1e-5);
    }
    EXPECT_NEAR(std::hypot(rings.back()[0].x, rings.back()[0].z), 20.0 / 1.3 - 14.0, 1e-6);

    // Too small for the limit: no cylinder, no progress range.
    static int ranges;
    // A static is initialised only once, so the count is set back by hand in case the test runs
    // again in the same process.
    ranges = 0;
    GetPlumoServices().SetProgress = [](int, int range) {
        ranges += range != 0;
        return 0;
    };
    VCadGroup tiny;
    // The width 1 divided by 1.3 is 0.77, already below 1, although the step is just 0.1. The
    // length of 2 along y does not count toward the radius.
    Fill(tiny, Box(-0.5, 0.5, -1, 1, -0.5, 0.5));
    CStlSlicer small(&tiny);
    small.Slice(0.1, 1);
    EXPECT_EQ(small.Cylinders(), 0);
    EXPECT_TRUE(small.RingContours().empty());
    EXPECT_EQ(ranges, 0);
}

TEST_F(StlSlicing, EdgesAgainstACylinder)
{
    // No mesh is needed, since the edge and cylinder are set directly.
    CStlSlicer s(nullptr);
    s.SetCylinder(GLPoint(0, 0, 0, 0), 5.0, 20.0);
    const struct {
        const char* what;
        GLPoint start, dir;
        int kind;
    } cases[] = {
        {"parallel to y inside", GLPoint(1, -2, 1, 0), GLPoint(0, 4, 0, 0), 0},
        {"parallel to y outside", GLPoint(7, -2, 0, 0), GLPoint(0, 4, 0, 0), 0},
        {"tangent", GLPoint(-3, 1, 5, 0), GLPoint(6, 0, 0, 0), 1},
        {"chord", GLPoint(-8, 1, 0, 0), GLPoint(16, 0, 0, 0), 2},
        {"crossing once", GLPoint(0, 1, 0, 0), GLPoint(8, 0, 0, 0), 1},
        {"slanted chord", GLPoint(-8, -1, 0, 0), GLPoint(16, 2, 0, 0), 2},
        {"short of it", GLPoint(-8, 1, 0, 0), GLPoint(2, 0, 0, 0), 0},
    };
    for (const auto& c : cases) {
        // The second argument is the whole edge and not just its direction: from x = -8 with
        // length 2 it ends at -6 and never reaches the radius of 5.
        s.SetEdge(c.start, c.dir);
        EXPECT_EQ(s.IntersectEdgeCylinder(), c.kind != 0) << c.what;
        // The kind is the number of hits on the curved wall. The tangent touches once at x = 0,
        // the chord crosses at -5 and 5, and an edge parallel to the axis has none, inside or
        // outside.
        EXPECT_EQ(s.HitKind(), c.kind) << c.what;
        for (int k = 0; k < c.kind; ++k)
            EXPECT_NEAR(std::hypot(s.Hit(k).x, s.Hit(k).z), 5.0, 1e-6) << c.what;
    }

    double t[2];
    EXPECT_EQ(
        CStlSlicer::IntersectLineCylinder(GLPoint(-8, 0, 0, 0), GLPoint(1, 0, 0, 0),
                                          GLPoint(0, 0, 0, 0), GLPoint(0, 1, 0, 0), 5.0, 10.0, t),
        2);
    // The direction has length 1, so the values are distances from the start at x = -8: 3 to reach
    // -5 and 13 to reach 5, nearer one first.
    EXPECT_NEAR(t[0], 3.0, 1e-12);
    EXPECT_NEAR(t[1], 13.0, 1e-12);
    GLPoint u, v;
    ComplementBasis(GLPoint(0, 1, 0, 0), u, v);
    // The two vectors are at right angles to the axis, and u × v gives the axis back.
    EXPECT_EQ(u, GLPoint(0, 0, -1, 0));
    EXPECT_EQ(v, GLPoint(-1, 0, 0, 0));
    // Zero gives zero and not infinity, so scaling a vector of no length by the result leaves it
    // zero.
    EXPECT_EQ(InvSqrt(0.0), 0.0);
}

}  // namespace
