#include "main/exchange/ReliefMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "main/app/FileLoader.h"
#include "main/mechanism/3DObject.h"
#include "platform/testing/OutsideCheck.h"
#include "platform/testing/TempDir.h"

namespace {

using platform::testing::AdmeshFinal;
using platform::testing::RunCapture;
using tessarin::HeightSpan;

// A low bump in the middle of a w x h grid, row 0 the top of the picture.
std::vector<double> Bump(int w, int h)
{
    std::vector<double> z(static_cast<size_t>(w) * h);
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            const double u = (c - w / 2.0) / (w / 3.0), v = (r - h / 2.0) / (h / 3.0);
            z[static_cast<size_t>(r) * w + c] = 10.0 * std::exp(-(u * u + v * v)) + 0.01 * r;
        }
    return z;
}

struct Relief {
    C3DObject grid;
    HeightSpan span;
    Relief(int w, int h, double photoW, double photoH)
    {
        tessarin::BuildReliefGrid(grid, w, h, photoW, photoH);
        std::vector<double> z = Bump(w, h);
        tessarin::LayHeights(grid, z, w, h);
        span = tessarin::SpanOf(z);
    }
};

// Signed volume: positive when every facet faces out.
double Volume(const C3DObject& o)
{
    double v = 0.0;
    for (int t = 0; t + 2 < o.m_Indices.GetSize(); t += 3) {
        const GLPoint& a = o.m_Vertices[o.m_Indices[t]];
        const GLPoint& b = o.m_Vertices[o.m_Indices[t + 1]];
        const GLPoint& c = o.m_Vertices[o.m_Indices[t + 2]];
        v += (a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) +
              a.z * (b.x * c.y - b.y * c.x)) /
             6.0;
    }
    return v;
}

TEST(ReliefMesh, GridLiesOverThePhotoWithTheTopRowAtTheLargestY)
{
    Relief r(150, 112, 640, 480);
    ASSERT_EQ(r.grid.m_Vertices.GetSize(), 150 * 112);
    EXPECT_EQ(r.grid.m_Indices.GetSize(), 6 * 149 * 111);
    const GLPoint& last = r.grid.m_Vertices[149 * 1 + 150 * 111];
    EXPECT_DOUBLE_EQ(last.x, 149 * 640.0 / 150);
    EXPECT_DOUBLE_EQ(last.y, 111 * 480.0 / 112);
    // Vertex row 0 (y = 0) holds the picture's last row, whose slight tilt is highest.
    const std::vector<double> z = Bump(150, 112);
    EXPECT_DOUBLE_EQ(r.grid.m_Vertices[0].z, z[static_cast<size_t>(111) * 150]);
    // Every triangle faces up.
    for (int t = 0; t < r.grid.m_Indices.GetSize(); t += 3) {
        const GLPoint& a = r.grid.m_Vertices[r.grid.m_Indices[t]];
        const GLPoint& b = r.grid.m_Vertices[r.grid.m_Indices[t + 1]];
        const GLPoint& c = r.grid.m_Vertices[r.grid.m_Indices[t + 2]];
        ASSERT_GT((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x), 0.0) << t;
    }
}

TEST(ReliefMesh, ScaledToTheOutputSizeWithItsTopAtZero)
{
    Relief r(150, 112, 640, 480);
    C3DObject out;
    const double low = tessarin::ScaleRelief(r.grid, out, 100, 75, 5, 640, 480, r.span);
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9, maxZ = -1e9;
    for (const GLPoint& p : out.m_Vertices) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        maxZ = std::max(maxZ, p.z);
    }
    EXPECT_DOUBLE_EQ(minX, -50.0);
    EXPECT_NEAR(maxX, 50.0 - 100.0 / 150, 1e-9);
    EXPECT_DOUBLE_EQ(minY, -37.5);
    EXPECT_NEAR(maxY, 37.5 - 75.0 / 112, 1e-9);
    EXPECT_NEAR(maxZ, 0.0, 1e-6);
    EXPECT_NEAR(low, -5.0, 1e-5);

    // A flat field has no range to scale by: it stays a plane at 0.
    C3DObject flat;
    tessarin::BuildReliefGrid(flat, 20, 20, 20, 20);
    const double flatLow = tessarin::ScaleRelief(flat, out, 100, 100, 0, 20, 20, HeightSpan{0, 0});
    EXPECT_EQ(flatLow, 0.0);
    for (const GLPoint& p : out.m_Vertices) EXPECT_EQ(p.z, 0.0);
}

// A ridge along the middle column of a 5 x 3 grid, falling one unit a unit to either side.
TEST(ReliefMesh, SmoothNormalsAverageTheFacetsAroundEachCorner)
{
    C3DObject ridge;
    tessarin::BuildReliefGrid(ridge, 5, 3, 5, 3);
    for (GLPoint& v : ridge.m_Vertices) v.z = -std::abs(v.x - 2.0);
    tessarin::SmoothNormals(ridge);
    ASSERT_EQ(ridge.m_Normals.GetSize(), ridge.m_Indices.GetSize());
    const double k = std::sqrt(0.5);
    for (int i = 0; i < ridge.m_Indices.GetSize(); ++i) {
        const GLPoint& v = ridge.m_Vertices[ridge.m_Indices[i]];
        const GLPoint& n = ridge.m_Normals[i];
        // On the border the crest has twice as much of one flank around it as of the other.
        if (v.x == 2.0 && v.y != 1.0) {
            EXPECT_GT(n.z, 0.9) << i;
            continue;
        }
        // The flanks' own slopes, and straight up on the crest between them.
        const double nx = v.x < 2.0 ? -k : v.x > 2.0 ? k : 0.0;
        const double nz = v.x == 2.0 ? 1.0 : k;
        EXPECT_NEAR(n.x, nx, 1e-12) << i;
        EXPECT_NEAR(n.y, 0.0, 1e-12) << i;
        EXPECT_NEAR(n.z, nz, 1e-12) << i;
    }
    // Centimetre cells in metres: tiny facets still give unit normals.
    C3DObject small;
    tessarin::BuildReliefGrid(small, 3, 3, 3e-4, 3e-4);
    tessarin::SmoothNormals(small);
    for (const GLPoint& n : small.m_Normals) EXPECT_DOUBLE_EQ(n.z, 1.0);
    // An index past the vertices gets no normal of its own but no crash either.
    small.m_Indices[0] = 99;
    tessarin::SmoothNormals(small);
    EXPECT_DOUBLE_EQ(small.m_Normals[0].z, 1.0);
}

TEST(ReliefMesh, ClosedReliefPassesAdmeshBeforeAndAfterDecimating)
{
    platform::testing::TempDir dir;
    for (bool decimate : {false, true}) {
        SCOPED_TRACE(decimate ? "decimated" : "full grid");
        const int w = 40, h = 30;
        Relief r(w, h, 160, 120);
        const int before = r.grid.m_Indices.GetSize() / 3;
        if (decimate) {
            tessarin::HalveTriangles(r.grid);
            EXPECT_LE(r.grid.m_Indices.GetSize() / 3, before / 2 + 2);
            EXPECT_LT(r.grid.m_Vertices.GetSize(), w * h);
        }
        C3DObject out;
        const double low = tessarin::ScaleRelief(r.grid, out, 80, 60, 6, 160, 120, r.span);
        const int n0 = out.m_Vertices.GetSize();
        const int t0 = out.m_Indices.GetSize() / 3;
        CArray<int> loop;
        CArray<GLPoint> cap;
        const tessarin::PedestalReport rep =
            tessarin::ClosePedestalMesh(out, r.grid.m_Indices, low - 2.0, loop, cap);
        EXPECT_TRUE(rep.oneLoop);
        EXPECT_FALSE(rep.plateFailed);
        const int border = 2 * (w - 1) + 2 * (h - 1);
        EXPECT_EQ(loop.GetSize(), border);
        EXPECT_EQ(cap.GetSize(), border);
        EXPECT_EQ(out.m_Vertices.GetSize(), n0 + border);
        // Walls, then a plate of border - 2 triangles over a simple polygon.
        EXPECT_EQ(out.m_Indices.GetSize() / 3, t0 + 2 * border + border - 2);
        for (const GLPoint& p : cap) EXPECT_DOUBLE_EQ(p.z, low - 2.0);
        EXPECT_GT(Volume(out), 0.0);

        out.m_Name = "BasRelief";
        CFileLoader loader;
        const std::string path = dir.path() + (decimate ? "/d.stl" : "/f.stl");
        ASSERT_TRUE(loader.WriteBinaryStl(&out, path.c_str()));
        std::string report;
        // Checking the normals' directions is what counts the parts.
        ASSERT_EQ(RunCapture({"admesh", "--exact", "--normal-directions", path}, report), 0)
            << report;
        EXPECT_EQ(AdmeshFinal(report, "Number of parts"), 1) << report;
        for (const char* zero : {"Edges fixed", "Facets reversed", "Backwards edges",
                                 "Total disconnected facets", "Facets removed", "Facets added"})
            EXPECT_EQ(AdmeshFinal(report, zero), 0) << zero << "\n" << report;
    }
}

TEST(ReliefMesh, BorderThatIsNotOneLoopIsReported)
{
    // Two separate squares: the chain stops after the first.
    CArray<MeshEdge> edges;
    for (int base : {0, 10})
        for (int i = 0; i < 4; ++i) edges.Add({base + i, base + (i + 1) % 4, 0, 0});
    CArray<int> loop;
    EXPECT_FALSE(tessarin::ChainBorderLoop(edges, loop));
    EXPECT_EQ(loop.GetSize(), 4);
    edges.SetSize(4);
    EXPECT_TRUE(tessarin::ChainBorderLoop(edges, loop));
    const int expected[] = {0, 1, 2, 3};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(loop[i], expected[i]);
}

TEST(ReliefMesh, DepthMapRunsBlackToWhiteWithThePictureTopFirst)
{
    // Vertex row 0 (the picture's bottom) low, the last row high.
    const int w = 3, h = 2;
    const std::vector<double> z = {1, 1, 1, 3, 3, 3};
    std::vector<BYTE> px = tessarin::DepthMapBytes(z, w, h, HeightSpan{3.0f, 1.0f});
    const BYTE expected[] = {255, 255, 255, 0, 0, 0};
    for (size_t i = 0; i < px.size(); ++i) EXPECT_EQ(px[i], expected[i]) << i;
    px = tessarin::DepthMapBytes(z, w, h, HeightSpan{2.0f, 2.0f});
    for (BYTE b : px) EXPECT_EQ(b, 0);
}

}  // namespace
