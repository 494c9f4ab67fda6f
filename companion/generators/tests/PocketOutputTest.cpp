// The knot pipeline from a group to its cords and surfaces, a stop asked for
// before the mesh stages, and the two outputs into the drawing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>

#include "companion/document/CadContour.h"
#include "companion/document/CadObject.h"
#include "companion/document/tests/PolygonOpsTest.h"
#include "companion/generators/Pocket.h"
#include "platform/testing/OutsideCheck.h"
#include "platform/testing/TempDir.h"

namespace {

class ZarnCelticOutput : public zarn_test::PolygonDocument {
protected:
    // Ten entries in each list, one per slot, with zero amplitudes and no cord removed. Called
    // before Fill.
    void SquareSettings(CPocket& pocket)
    {
        pocket.cordSettings.density = 4;
        pocket.cordSettings.widths.assign(10, 0.3);
        pocket.cordSettings.profiles.assign(10, 2);
        pocket.cordSettings.frequencies.assign(10, 20.0);
        pocket.cordSettings.amplitudes.assign(10, 0.0);
        pocket.cordSettings.asymmetric.assign(10, false);
        pocket.cordSettings.removed.assign(10, false);
    }
    // Binary STL of a triangle soup, as a mesh viewer would get it.
    static void WriteStl(const std::vector<GLPoint>& v, const std::string& path)
    {
        std::ofstream out(path, std::ios::binary);
        char header[80] = {};
        // The binary layout is an 80-byte header, a 4-byte facet count and 50 bytes per facet:
        // twelve floats and a 2-byte attribute. The numbers are written in the byte order of the
        // host, which matches the format on little-endian machines.
        out.write(header, 80);
        const std::uint32_t count = static_cast<std::uint32_t>(v.size() / 3);
        out.write(reinterpret_cast<const char*>(&count), 4);
        // Adding 2 to i, rather than subtracting 2 from the unsigned size, keeps an empty soup
        // from wrapping into a huge bound.
        for (size_t i = 0; i + 2 < v.size(); i += 3) {
            float f[12] = {};
            for (int k = 0; k < 3; ++k) {
                // The first three floats are the facet normal and stay zero; the corners start at
                // f[3].
                f[3 + 3 * k] = static_cast<float>(v[i + k].x);
                f[4 + 3 * k] = static_cast<float>(v[i + k].y);
                f[5 + 3 * k] = static_cast<float>(v[i + k].z);
            }
            out.write(reinterpret_cast<const char*>(f), sizeof f);
            const std::uint16_t attr = 0;
            out.write(reinterpret_cast<const char*>(&attr), 2);
        }
    }
};

TEST_F(ZarnCelticOutput, SquareEndToEndGivesClosedCordsAndAClosedMesh)
{
    VCadGroup* g = Group({Square(0, 0, 100)});
    CPocket pocket;
    SquareSettings(pocket);
    pocket.Fill(g, 25, 1);
    const size_t controls[] = {29, 41, 29, 29, 29};
    ASSERT_EQ(pocket.cordRecords.size(), std::size(controls)) << "the square's five cords";
    for (size_t k = 0; k < std::size(controls); ++k)
        EXPECT_EQ(pocket.cordRecords[k].controlPoints.size(), controls[k]) << k;
    // A fill that runs to its end releases the rings and samples. The stopped fill in the next
    // test is recognised by samples that are still there.
    EXPECT_TRUE(pocket.rings.empty());
    EXPECT_TRUE(pocket.samples.empty());
    ASSERT_EQ(pocket.cordSurfaces.size(), pocket.cordRecords.size());
    for (const std::vector<GLPoint>& s : pocket.cordSurfaces) {
        EXPECT_FALSE(s.empty());
        // The surfaces are lists of quads, four points each, and OutputSurface relies on that.
        EXPECT_EQ(s.size() % 4, 0u);
    }

    const int before = d.GetContourCount();
    pocket.OutputCords(g);
    // Only contours from index before onwards belong to this output; the source square comes
    // earlier in the document.
    ASSERT_EQ(d.GetContourCount(), before + 5);
    for (VCadContour* c : Since(before)) {
        EXPECT_GT(c->GetCount(), 10);
        EXPECT_TRUE(c->IsClosed()) << "the cords are loops";
        EXPECT_TRUE(OnlyLines(c));
        EXPECT_EQ(c->drawing, &d);
    }

    pocket.OutputSurface(g);
    EXPECT_EQ(g->solid.solidMode, 2);
    EXPECT_TRUE(g->hasOutline);
    size_t quads = 0;
    for (const std::vector<GLPoint>& s : pocket.cordSurfaces) quads += s.size() / 4;
    // Each quad becomes two triangles with their own corners, six vertices in all.
    ASSERT_EQ(g->solidVertices.size(), 6 * quads);

    platform::testing::TempDir dir;
    const std::string path = dir.path() + "/knot.stl";
    WriteStl(g->solidVertices, path);
    std::string report;
    ASSERT_EQ(platform::testing::RunCapture({"admesh", "--exact", "--normal-directions", path},
                                            report),
              0)
        << report;
    // Five parts mean that each cord is a separate body. Zeros in all the counters below mean that
    // the facets already met edge to edge and faced consistently, with nothing for the tool to
    // repair.
    EXPECT_EQ(platform::testing::AdmeshFinal(report, "Number of parts"), 5) << report;
    for (const char* zero : {"Edges fixed", "Facets reversed", "Backwards edges",
                             "Total disconnected facets", "Facets removed", "Facets added"})
        EXPECT_EQ(platform::testing::AdmeshFinal(report, zero), 0) << zero << "\n" << report;
}

TEST_F(ZarnCelticOutput, StopAskedBeforeTheMeshKeepsTheLastKnot)
{
    VCadGroup* g = Group({Square(0, 0, 100)});
    CPocket pocket;
    SquareSettings(pocket);
    pocket.Fill(g, 25, 1);
    const size_t cords = pocket.cordRecords.size();
    // A copy, since the second fill works on the same pocket and could overwrite the surfaces.
    const std::vector<std::vector<GLPoint>> surfaces = pocket.cordSurfaces;
    const size_t cells = pocket.cells.size();
    ASSERT_GT(cords, 0u);

    // Set while the rings are searched: the fill must not forget it.
    pocket.abort = true;
    // A different width makes the check meaningful: had the later stages run, the surfaces would
    // no longer match the saved ones.
    pocket.cordSettings.widths.assign(10, 0.6);
    pocket.Fill(g, 25, 1);
    EXPECT_TRUE(pocket.abort) << "only the dialog clears it";
    EXPECT_FALSE(pocket.samples.empty()) << "the boundary stage ran to its end";
    EXPECT_EQ(pocket.cells.size(), cells) << "no mesh stage ran";
    EXPECT_EQ(pocket.cordRecords.size(), cords);
    EXPECT_TRUE(pocket.cordSurfaces == surfaces) << "the earlier knot's surfaces";
}

TEST_F(ZarnCelticOutput, CordContoursSkipPointsWithinTheUnitTolerance)
{
    struct Case {
        const char* what;
        bool metric;
        double gap;
        int lines;
    } cases[] = {
        {"mm: 0.005 apart is one point", true, 0.005, 2},
        {"inch: 0.01 / 25.4 is the tolerance", false, 0.005, 4},
        {"inch: closer than 0.01 / 25.4", false, 0.0003, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The unit is a global that OutputCords reads; the metric setting is put back after the
        // loop for the tests that follow.
        g_bPlumoMetric = c.metric;
        CPocket pocket;
        CordPiece cord;
        cord.segments = {{GLPoint(0, 0), GLPoint(c.gap, 0), GLPoint(1, 0)},
                         {GLPoint(1, 0), GLPoint(1 + c.gap, 0), GLPoint(2, 0)}};
        CordPiece still;
        // The three points span 0.0002, below even the inch tolerance, so no line is drawn but the
        // cord still gets its contour.
        still.segments = {{GLPoint(5, 5), GLPoint(5.0001, 5)}, {GLPoint(5.0002, 5)}};
        pocket.cordRecords = {cord, still};
        const int before = d.GetContourCount();
        pocket.OutputCords(nullptr);
        ASSERT_EQ(d.GetContourCount(), before + 2) << "one contour per cord";
        EXPECT_EQ(d.GetContour(before)->GetCount(), c.lines);
        EXPECT_EQ(d.GetContour(before + 1)->GetCount(), 0) << "a cord that never moves";
    }
    g_bPlumoMetric = true;
}

TEST_F(ZarnCelticOutput, SurfaceBecomesTheGroupsMeshOnlyWhenThereIsOne)
{
    VCadGroup* g = Group({Square(0, 0, 10)});
    g->solidVertices = {GLPoint(1, 2, 3, 0), GLPoint(4, 5, 6, 0), GLPoint(7, 8, 9, 0)};
    g->hasOutline = true;
    g->solid.solidMode = 2;
    CPocket pocket;
    pocket.OutputSurface(g);
    EXPECT_EQ(g->solidVertices.size(), 3u) << "no surfaces: the group's mesh stays";

    // Two quads and a removed cord's empty list.
    pocket.cordSurfaces = {{GLPoint(0, 0), GLPoint(1, 0), GLPoint(1, 1), GLPoint(0, 1),
                            GLPoint(1, 0), GLPoint(2, 0), GLPoint(2, 1), GLPoint(1, 1)},
                           {}};
    // Cleared first, so that the values checked below can only come from this call.
    g->hasOutline = false;
    g->solid.solidMode = 0;
    pocket.OutputSurface(g);
    ASSERT_EQ(g->solidVertices.size(), 12u);
    EXPECT_EQ(g->solid.solidMode, 2);
    EXPECT_TRUE(g->hasOutline);
    // The mesh is a plain list of triangles, so no index list may remain beside it.
    EXPECT_TRUE(g->solidIndices.empty());
    // p0 p1 p2 and p2 p3 p0, moved with the mesh's centre.
    const GLPoint shift = g->solidVertices[0] - GLPoint(0, 0);
    // The first corner is at the origin, so its position after the call is the shift of the whole
    // mesh. Subtracting it leaves the other five vertices to prove the split and its order.
    const GLPoint want[6] = {GLPoint(0, 0), GLPoint(1, 0), GLPoint(1, 1),
                             GLPoint(1, 1), GLPoint(0, 1), GLPoint(0, 0)};
    for (int k = 0; k < 6; ++k) {
        EXPECT_NEAR(g->solidVertices[k].x - shift.x, want[k].x, 1e-12) << k;
        EXPECT_NEAR(g->solidVertices[k].y - shift.y, want[k].y, 1e-12) << k;
    }
}

}  // namespace
