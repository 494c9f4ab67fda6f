// Extrusions of outlines with holes, checked as closed, outward, watertight
// bodies of the right volume with the right feature edges.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "platform/solid/Kinematic.h"
#include "platform/testing/OutsideCheck.h"
#include "platform/testing/TempDir.h"

namespace {

using Loop = std::vector<SG_POINT>;

// A closed contour through the points; its lines are handed over.
sgCContour* ContourOf(const Loop& pts)
{
    std::vector<sgCObject*> lines;
    for (size_t i = 0; i < pts.size(); ++i) {
        const SG_POINT& a = pts[i];
        const SG_POINT& b = pts[(i + 1) % pts.size()];
        // Create gives null for two equal points, so a repeated point simply adds no side. The
        // modulo above joins the last point back to the first.
        if (sgCLine* l = sgCLine::Create(a.x, a.y, a.z, b.x, b.y, b.z)) lines.push_back(l);
    }
    // The contour takes the lines over even when it fails, so nothing is deleted here; callers
    // delete only the contour.
    return sgCContour::CreateContour(lines.data(), static_cast<int>(lines.size()));
}

// The first point is not repeated at the end, as ContourOf closes the loop itself. The result is a
// polygon: for r = 10 and n = 32 its area is about 312.1, not 314.2, so expected volumes must come
// from Area and not from the circle formula.
Loop Circle(double r, int n, double z = 0.0, bool clockwise = false)
{
    Loop l;
    for (int i = 0; i < n; ++i) {
        const double a = (clockwise ? -1.0 : 1.0) * 2.0 * 3.141592653589793 * i / n;
        l.push_back({r * std::cos(a), r * std::sin(a), z});
    }
    return l;
}

// Counter-clockwise when lo < hi. A hole made with it therefore winds the same way as the outline,
// unlike the clockwise hole of the annulus.
Loop Square(double lo, double hi, double z = 0.0)
{
    return {{lo, lo, z}, {hi, lo, z}, {hi, hi, z}, {lo, hi, z}};
}

// Shoelace sum over x and y only. Square(0, 10) adds 0 + 100 + 100 + 0, halved to 100. The
// absolute value makes the winding of holes irrelevant.
double Area(const Loop& l)
{
    double a = 0.0;
    for (size_t i = 0; i < l.size(); ++i) {
        const SG_POINT& p = l[i];
        const SG_POINT& q = l[(i + 1) % l.size()];
        a += p.x * q.y - p.y * q.x;
    }
    return std::fabs(a) / 2.0;
}

// Each line starting with "loop" begins a new loop and the lines after it hold one x y pair each,
// with z left at 0. Points go to the last loop begun, so the data must open with a loop line.
std::vector<Loop> ReadFixture(const char* name)
{
    std::ifstream in(std::string(std::getenv("TESSARIN_TEST_DATA")) + "/" + name);
    std::vector<Loop> loops;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("loop", 0) == 0) {
            loops.emplace_back();
            continue;
        }
        std::istringstream s(line);
        SG_POINT p{0, 0, 0};
        s >> p.x >> p.y;
        loops.back().push_back(p);
    }
    return loops;
}

// Vertical edges the side walls must mark: where a loop turns by more than 30°.
int SharpCorners(const Loop& l)
{
    int n = 0;
    for (size_t i = 0; i < l.size(); ++i) {
        const SG_POINT& a = l[(i + l.size() - 1) % l.size()];
        const SG_POINT& b = l[i];
        const SG_POINT& c = l[(i + 1) % l.size()];
        const double t = std::atan2(c.y - b.y, c.x - b.x) - std::atan2(b.y - a.y, b.x - a.x);
        // The difference of two headings can be off by a full turn, and remainder folds it back.
        // Going from 170° to -170° gives -340°, which becomes a turn of 20° and is not sharp.
        const double turn = std::fabs(std::remainder(t, 2.0 * 3.141592653589793));
        // The small margin keeps a turn of exactly 30° unmarked in spite of rounding. A 32-sided
        // circle turns 11.25° at each corner and counts none; a square counts four.
        if (turn > 30.0 * 3.141592653589793 / 180.0 + 1e-9) ++n;
    }
    return n;
}

// The vectors used here run along z, and the volume check relies on that by taking its depth from
// z alone. body is false where Extrude must return null.
struct Case {
    const char* name;
    std::function<std::vector<Loop>()> loops;  // outline first, then holes
    SG_VECTOR vector;
    bool body;
};

using Key = std::tuple<double, double, double>;
// Corners are compared exactly, with no tolerance. Triangles that meet must carry identical
// doubles, or their shared edge would not be found.
Key K(const SG_POINT& p)
{
    return {p.x, p.y, p.z};
}

void WriteStl(const SG_ALL_TRIANGLES& t, const std::string& path)
{
    std::ofstream out(path);
    // Seventeen significant digits bring a double back unchanged, so corners that are equal in
    // memory stay equal in the file for the exact matching by admesh.
    out.precision(17);
    out << "solid gear\n";
    for (int i = 0; i < t.nTr; ++i) {
        const SG_VECTOR& n = t.allNormals[3 * i];
        out << "facet normal " << n.x << ' ' << n.y << ' ' << n.z << "\nouter loop\n";
        for (int k = 0; k < 3; ++k) {
            const SG_POINT& p = t.allVertex[3 * i + k];
            out << "vertex " << p.x << ' ' << p.y << ' ' << p.z << '\n';
        }
        out << "endloop\nendfacet\n";
    }
    out << "endsolid gear\n";
}

}  // namespace

TEST(SolidExtrude, BodiesAreClosedOutwardAndOfTheirVolume)
{
    // Extrusions go both up and down. The volume below is signed, so a body extruded along
    // negative z must still have its triangles facing outward.
    const Case cases[] = {
        {"square", [] { return std::vector<Loop>{Square(0, 10)}; }, {0, 0, 3}, true},
        {"annulus",
         [] {
             return std::vector<Loop>{Circle(10, 32), Circle(4, 32, 0, true)};
         },
         {0, 0, -2},
         true},
        {"gear", [] { return ReadFixture("gear20.txt"); }, {0, 0, -5}, true},
        {"hole at another height",
         [] {
             return std::vector<Loop>{Square(0, 10), Square(3, 6, 5.0)};
         },
         {0, 0, 2},
         true},
        {"three points",
         [] {
             return std::vector<Loop>{{{0, 0, 0}, {4, 0, 0}, {0, 3, 0}}};
         },
         {0, 0, 1},
         true},
        {"zero vector", [] { return std::vector<Loop>{Square(0, 10)}; }, {0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Loop> loops = c.loops();
        sgCContour* outline = ContourOf(loops[0]);
        ASSERT_NE(outline, nullptr);
        EXPECT_FALSE(outline->IsSelfIntersecting());
        std::vector<sgCContour*> holes;
        for (size_t i = 1; i < loops.size(); ++i) {
            holes.push_back(ContourOf(loops[i]));
            ASSERT_NE(holes.back(), nullptr);
            EXPECT_FALSE(holes.back()->IsSelfIntersecting());
        }
        sgC3DObject* body = sgKinematic::Extrude(outline, holes.data(),
                                                 static_cast<int>(holes.size()), c.vector, true);
        ASSERT_EQ(body != nullptr, c.body);
        if (body) {
            // There are no triangles until Triangulate has run.
            EXPECT_EQ(body->GetTriangles(), nullptr);
            ASSERT_TRUE(body->Triangulate(1));
            body->SetUp(4, true);
            const SG_ALL_TRIANGLES* t = body->GetTriangles();
            ASSERT_NE(t, nullptr);
            // The count is copied before the second Triangulate and SetUp, so that a repeat which
            // added triangles to the same structure would show.
            const int nTr = t->nTr;
            body->Triangulate(1);
            body->SetUp(4, true);
            EXPECT_EQ(body->GetTriangles()->nTr, nTr);
            ASSERT_EQ(body->GetBRep()->GetPiecesCount(), 1);

            // Each edge once in each direction; volume by the divergence theorem.
            std::map<std::pair<Key, Key>, int> directed;
            // Each triangle adds the signed volume of its tetrahedron with the origin, v0 · (u ×
            // w) / 6. For the square of side 10 and height 3 the sum is 300; with inward winding
            // it would be -300 and fail.
            double volume = 0.0;
            for (int i = 0; i < t->nTr; ++i) {
                const SG_POINT* v = &t->allVertex[3 * i];
                for (int k = 0; k < 3; ++k) ++directed[{K(v[k]), K(v[(k + 1) % 3])}];
                const double ux = v[1].x - v[0].x, uy = v[1].y - v[0].y, uz = v[1].z - v[0].z;
                const double wx = v[2].x - v[0].x, wy = v[2].y - v[0].y, wz = v[2].z - v[0].z;
                const double cx = uy * wz - uz * wy, cy = uz * wx - ux * wz, cz = ux * wy - uy * wx;
                volume += (v[0].x * cx + v[0].y * cy + v[0].z * cz) / 6.0;
                const double len = std::sqrt(cx * cx + cy * cy + cz * cz);
                for (int k = 0; k < 3; ++k) {
                    const SG_VECTOR& n = t->allNormals[3 * i + k];
                    EXPECT_NEAR(std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z), 1.0, 1e-12);
                    // For a sliver the cross product is too short to give a reliable direction, so
                    // only the unit length of its normals is checked.
                    if (len > 1e-9) {
                        EXPECT_NEAR((n.x * cx + n.y * cy + n.z * cz) / len, 1.0, 1e-9);
                    }
                }
            }
            for (const auto& [edge, count] : directed) {
                EXPECT_EQ(count, 1);
                // The neighbour across an edge must run it the other way. A missing partner means
                // a hole, and a count above one means triangles that overlap or are wound
                // inconsistently.
                const auto back = directed.find({edge.second, edge.first});
                EXPECT_TRUE(back != directed.end() && back->second == 1);
            }
            double area = Area(loops[0]);
            for (size_t i = 1; i < loops.size(); ++i) area -= Area(loops[i]);
            const double depth = std::fabs(c.vector.z);
            // The hole that lies at z = 5 must still cut right through: (100 - 9) * 2 = 182.
            EXPECT_NEAR(volume, area * depth, 1e-9 * area * depth);

            // Feature edges: both caps' loop edges and the sharp side edges.
            int expected = 0;
            // Each loop side appears once on either cap. The square expects 2 * 4 + 4 = 12, and
            // the annulus 2 * 64 = 128 with no sharp side edges.
            for (const Loop& l : loops)
                expected += 2 * static_cast<int>(l.size()) + SharpCorners(l);
            const sgCBRepPiece* piece = body->GetBRep()->GetPiece(0);
            int flagged = 0;
            for (int i = 0; i < piece->GetEdgesCount(); ++i) {
                const SG_EDGE& e = piece->GetEdges()[i];
                if ((e.edge_type & 7) == 0) continue;
                ++flagged;
                const SG_POINT& a = piece->GetVertexes()[e.begin_vertex_index];
                const SG_POINT& b = piece->GetVertexes()[e.end_vertex_index];
                // A diagonal across a side wall changes both height and position in the plane, so
                // it fails here if it is ever marked as a feature edge.
                const bool vertical = a.x == b.x && a.y == b.y;
                EXPECT_TRUE(vertical || a.z == b.z);
            }
            EXPECT_EQ(flagged, expected);
            EXPECT_EQ(body->GetParent(), nullptr);
            EXPECT_EQ(body->GetAttribute(2), 0.0);
            const double* m = body->GetWorldMatrixData();
            // Indices 0, 5, 10 and 15 are the diagonal, so the matrix must be the identity: the
            // extrusion is in the vertices, not in a transform.
            for (int k = 0; k < 16; ++k) EXPECT_EQ(m[k], k % 5 == 0 ? 1.0 : 0.0);

            if (std::string(c.name) == "gear") {
                platform::testing::TempDir dir;
                const std::string path = dir.path() + "/gear.stl";
                WriteStl(*t, path);
                std::string report;
                ASSERT_EQ(platform::testing::RunCapture(
                              {"admesh", "--exact", "--normal-directions", path}, report),
                          0)
                    << report;
                EXPECT_EQ(platform::testing::AdmeshFinal(report, "Number of parts"), 1) << report;
                // admesh repairs what it finds and counts the repairs, so zeros mean the mesh was
                // accepted as written.
                for (const char* zero :
                     {"Edges fixed", "Facets reversed", "Backwards edges",
                      "Total disconnected facets", "Facets removed", "Facets added"})
                    EXPECT_EQ(platform::testing::AdmeshFinal(report, zero), 0) << zero << "\n"
                                                                               << report;
            }
        }
        // body is null here in the zero vector case. Extrude leaves the contours with the caller,
        // so they are deleted whether or not a body was made.
        sgCObject::DeleteObject(body);
        sgCObject::DeleteObject(outline);
        for (sgCContour* h : holes) sgCObject::DeleteObject(h);
        // Reaches zero only if each contour also frees the lines it took over.
        EXPECT_EQ(platform::SolidLiveObjects(), 0);
    }
}

// Contours that cross or touch themselves are still built and report it through
// IsSelfIntersecting, while lines that cannot form a contour give null. The final count shows that
// the refused lines were freed too.
TEST(SolidExtrude, BadContoursAreRefused)
{
    // A bow tie: its two long segments cross.
    sgCContour* bow = ContourOf({{0, 0, 0}, {10, 10, 0}, {10, 0, 0}, {0, 10, 0}});
    ASSERT_NE(bow, nullptr);
    EXPECT_TRUE(bow->IsSelfIntersecting());
    sgCObject::DeleteObject(bow);
    // A corner that touches a far segment, and a spike back along itself.
    for (const Loop& l : {Loop{{0, 0, 0}, {10, 0, 0}, {5, 0, 0}, {5, 5, 0}},
                          Loop{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {5, 0, 0}, {0, 10, 0}}}) {
        sgCContour* c = ContourOf(l);
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->IsSelfIntersecting());
        sgCObject::DeleteObject(c);
    }

    // Lines that leave a gap make no contour, and are taken over all the same.
    sgCObject* gap[] = {sgCLine::Create(0, 0, 0, 1, 0, 0), sgCLine::Create(1, 0, 0, 1, 1, 0),
                        sgCLine::Create(1, 1.001, 0, 0, 0, 0)};
    // The second line ends at (1, 1) and the third starts 0.001 away, which is already too far to
    // join.
    EXPECT_EQ(sgCContour::CreateContour(gap, 3), nullptr);
    // Two lines are too few.
    sgCObject* two[] = {sgCLine::Create(0, 0, 0, 1, 0, 0), sgCLine::Create(1, 0, 0, 0, 0, 0)};
    EXPECT_EQ(sgCContour::CreateContour(two, 2), nullptr);
    // Equal end points and a coordinate that is not finite both give no line.
    EXPECT_EQ(sgCLine::Create(1, 2, 3, 1, 2, 3), nullptr);
    EXPECT_EQ(sgCLine::Create(0, 0, 0, NAN, 0, 0), nullptr);
    EXPECT_EQ(platform::SolidLiveObjects(), 0);
}

TEST(SolidExtrude, StoppingWithObjectsAliveReportsThem)
{
    // The handler lambda captures nothing, so it passes the count out through a static. It is set
    // again at run time because a static keeps its value if the test is repeated.
    static int reported;
    // No live count is -1, so this value tells a handler that was not called from one called with
    // zero.
    reported = -1;
    platform::SetSolidLeakHandler([](int live) { reported = live; });
    sgInitKernel();
    sgCLine* line = sgCLine::Create(0, 0, 0, 1, 0, 0);
    // The line outlives the stop: it is counted, not deleted, and is still valid for DeleteObject
    // afterwards.
    sgFreeKernel(true);
    EXPECT_EQ(reported, 1);
    EXPECT_EQ(platform::SolidLiveObjectsAtLastStop(), 1);
    sgCObject::DeleteObject(line);
    reported = -1;
    sgInitKernel();
    sgFreeKernel(true);
    // With nothing alive the handler stays silent, yet the count of the last stop is still
    // replaced, from 1 to 0.
    EXPECT_EQ(reported, -1);
    EXPECT_EQ(platform::SolidLiveObjectsAtLastStop(), 0);
    // Removes the handler so that later tests do not call it.
    platform::SetSolidLeakHandler(nullptr);
}
