/*
 * Runs the slicing engine on small boxes, damaged meshes, random meshes and shipped STL files.
 * BuildTriangleIndex must come first, as it sets the direction and collects the triangles; Slice
 * then cuts plane by plane, or a test calls CutLayer and ChainContours itself for a single plane.
 * Results are read from the engine and from the model, which receives the contours, a level for
 * each contour and the slice fields. For the harder meshes a PlainSlicer works on a twin model and
 * both results must agree exactly. Overlay messages, the view log and the progress callback are
 * shared state, so the fixture and the helpers clear what they use.
 */
#include "main/exchange/SliceEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "main/app/FileLoader.h"
#include "main/exchange/SliceModelFields.h"
#include "main/exchange/tests/ExchangeFixture.h"
#include "main/exchange/tests/PlainSlicer.h"
#include "main/exchange/tests/SliceMeshes.h"
#include "main/view/ViewServices.h"
#include "platform/ui/ScreenInput.h"
#include "platform/ui/WinMessages.h"

namespace {

namespace f = tessarin::slicefields;
using exchangetest::Overlay;
using slicetest::AddBox;

// Replaces the screen input with a scripted one for the length of a test, so that Escape is down
// only when a test puts it in input.keys.
class SliceEngineTest : public exchangetest::ExchangeTest {
protected:
    void SetUp() override
    {
        ExchangeTest::SetUp();
        // Drops lines logged earlier, because tests here compare the log with an exact
        // expectation.
        tessarin::TakeViewLog();
        previousInput = platform::SetScreenInput(&input);
    }
    void TearDown() override
    {
        platform::SetScreenInput(previousInput);
        // The Escape test's callback refers to that test's local variables, so it must not outlive
        // the test and be called by a later slice.
        tessarin::GetViewServices().showProgress = nullptr;
        ExchangeTest::TearDown();
    }
    // Slices along +z with the thickness.
    void SliceZ(C3DObject& o, double thickness)
    {
        // The engine ends with this function, so its plane count and heights are copied to the
        // fixture; the contours stay in the model.
        CSliceEngine e(&o);
        e.BuildTriangleIndex(unitquaternion());
        e.Slice(thickness);
        planes = e.m_nPlanes;
        heights = e.m_Heights;
    }
    platform::ScriptedScreenInput input;
    platform::ScreenInput* previousInput = nullptr;
    int planes = 0;
    std::vector<double> heights;
};

// Largest difference in x, y or z: (0, 0, 0) and (1, 3, 2) are 3 apart. w is left out because a
// segment's start point carries its key there.
double Gap(const GLPoint& a, const GLPoint& b)
{
    return std::max({std::fabs(a.x - b.x), std::fabs(a.y - b.y), std::fabs(a.z - b.z)});
}

TEST_F(SliceEngineTest, PlanesStartOneThicknessAboveTheLowestAndStayAtOrBelowTheHighest)
{
    struct Case {
        double thickness;
        std::vector<double> heights;
    };
    // The box is 10 high. At 3.0 a fourth plane would lie at 12, above the top, so three remain;
    // at 2.5 the fourth lies exactly on the top and is kept; at 20.0 even the first is too high.
    const Case cases[] = {{3.0, {3, 6, 9}}, {2.5, {2.5, 5, 7.5, 10}}, {20.0, {}}};
    for (const Case& c : cases) {
        C3DObject o;
        AddBox(o, GLPoint(0, 0, 0, 0), GLPoint(4, 4, 10, 0), true);
        SliceZ(o, c.thickness);
        EXPECT_EQ(planes, static_cast<int>(c.heights.size())) << c.thickness;
        EXPECT_EQ(heights, c.heights) << c.thickness;
        EXPECT_EQ(f::SliceCount(&o), planes);
        EXPECT_DOUBLE_EQ(f::SliceThickness(&o), c.thickness);
        EXPECT_DOUBLE_EQ(f::SliceLowest(&o), 0.0);
        EXPECT_DOUBLE_EQ(f::SliceHighest(&o), 10.0);
    }
}

TEST_F(SliceEngineTest, NoModelOrNoThicknessSlicesNothing)
{
    // NaN is neither above nor below zero, so a test for t <= 0 alone would let it through.
    for (double t : {0.0, -1.0, std::nan("")}) {
        C3DObject o;
        AddBox(o, GLPoint(0, 0, 0, 0), GLPoint(4, 4, 10, 0), true);
        // 7 is a marker: if it is still there, Slice returned before writing any count.
        f::SetSliceCount(&o, 7);
        SliceZ(o, t);
        EXPECT_EQ(f::SliceCount(&o), 7) << t;
    }
    // Without a model each call must return quietly, and even the completion message is left out.
    CSliceEngine none(nullptr);
    none.BuildTriangleIndex(unitquaternion());
    none.Slice(1.0);
    EXPECT_TRUE(Overlay().empty());
}

TEST_F(SliceEngineTest, AMeshWithoutTrianglesGivesNoPlanes)
{
    // Its measures stay at 9999 and -9999: a negative count would reach the
    // frame slider's limits.
    C3DObject o;
    o.m_Vertices.Add(GLPoint(1, 2, 3, 0));
    o.m_Vertices.Add(GLPoint(1, 2, 4, 0));
    // With those measures the height is -9999 - 9999 = -19998, which at 0.5 a plane would make
    // -39996 planes if the count had no floor at 0. The completion message still appears.
    SliceZ(o, 0.5);
    EXPECT_EQ(planes, 0);
    EXPECT_EQ(f::SliceCount(&o), 0);
    EXPECT_EQ(o.m_Contours.GetSize(), 0);
    ASSERT_EQ(Overlay().size(), 1u);
    EXPECT_EQ(Overlay()[0].text, "Slicing Operation Complete");
}

TEST_F(SliceEngineTest, ACubeCutHalfwayGivesOneClosedContourOfNinePoints)
{
    // The same cube is given once with shared vertices and indices, and once as loose triangles;
    // both must chain alike.
    for (bool indexed : {true, false}) {
        C3DObject o;
        AddBox(o, GLPoint(-5, -5, 0, 0), GLPoint(5, 5, 10, 0), indexed);
        CSliceEngine e(&o);
        e.BuildTriangleIndex(unitquaternion());
        ASSERT_EQ(e.m_Index.size(), 12u);
        e.CutLayer(5.0, 99999.0, 0);
        // The plane crosses four sides of two triangles each, hence 8 segments. Chained, they give
        // 9 points, the last one meeting the first again.
        EXPECT_EQ(e.m_Segments.size(), 8u);
        e.ChainContours();
        ASSERT_EQ(o.m_Contours.GetSize(), 1);
        const CArray<GLPoint>& c = *o.m_Contours.GetPolyline(0);
        ASSERT_EQ(c.GetSize(), 9);
        EXPECT_LT(Gap(c[0], c[8]), CSliceEngine::kTolerance * 1024);
        for (int i = 0; i < 9; ++i) {
            EXPECT_NEAR(c[i].z, 5.0, 1e-12);
            // On the outline of the 10 x 10 square the larger of |x| and |y| is 5, whichever side
            // the point is on.
            EXPECT_NEAR(std::max(std::fabs(c[i].x), std::fabs(c[i].y)), 5.0, 1e-5) << i;
        }
        ASSERT_EQ(f::Levels(&o).GetSize(), 1);
        EXPECT_EQ(f::Levels(&o)[0].x, 5.0);
        EXPECT_TRUE(tessarin::TakeViewLog().empty());
    }
}

TEST_F(SliceEngineTest, TrianglesMeetingThePlaneAtVerticesOrInIt)
{
    struct Case {
        const char* what;
        GLPoint a, b, c;
        int result;
        bool zeroLength;
    };
    // A vertex on the plane behaves as if it were above it. Result 0 means the plane separates the
    // vertices and a segment is recorded, 1 that no vertex is below, -1 that all are. With one
    // vertex on the plane and two below, both cut edges meet it at that vertex, so the segment has
    // no length.
    const Case cases[] = {
        {"lying in the plane", {0, 0, 5, 0}, {1, 0, 5, 0}, {0, 1, 5, 0}, 1, false},
        {"one vertex on it, two below", {0, 0, 5, 0}, {1, 0, 2, 0}, {0, 1, 2, 0}, 0, true},
        {"one vertex on it, two above", {0, 0, 5, 0}, {1, 0, 8, 0}, {0, 1, 8, 0}, 1, false},
        {"all below", {0, 0, 1, 0}, {1, 0, 2, 0}, {0, 1, 3, 0}, -1, false},
        {"crossing", {0, 0, 1, 0}, {1, 0, 9, 0}, {0, 1, 9, 0}, 0, false},
    };
    for (const Case& k : cases) {
        C3DObject o;
        CSliceEngine e(&o);
        // The model is empty: this call only sets the direction to +z, so that the z values below
        // are the heights. The corners are then put into m_Tri by hand.
        e.BuildTriangleIndex(unitquaternion());
        e.m_Tri[0] = k.a;
        e.m_Tri[1] = k.b;
        e.m_Tri[2] = k.c;
        EXPECT_EQ(e.IntersectTriangle(5.0), k.result) << k.what;
        EXPECT_EQ(e.m_Segments.size(), k.result == 0 ? 1u : 0u) << k.what;
        if (k.result != 0) continue;
        const SegmentRecord& s = e.m_Segments[0];
        EXPECT_EQ(Gap(s.start, s.end) == 0.0, k.zeroLength) << k.what;
        EXPECT_EQ(s.start.w, s.key) << k.what;
    }
}

TEST_F(SliceEngineTest, APlaneThroughAHorizontalFaceMatchesThePlainRule)
{
    // Planes at 5 and 10: the second lies in the top face.
    C3DObject o, ref;
    // Slicing writes its contours into the model, so each slicer gets its own copy of the same
    // box.
    AddBox(o, GLPoint(-5, -5, 0, 0), GLPoint(5, 5, 10, 0), true);
    AddBox(ref, GLPoint(-5, -5, 0, 0), GLPoint(5, 5, 10, 0), true);
    SliceZ(o, 5.0);
    slicetest::PlainSlicer plain(&ref, GLPoint(0, 0, 1, 0));
    plain.BuildIndex();
    plain.Slice(5.0);
    ASSERT_EQ(planes, 2);
    // Only a lower limit, since the number of contours that the zero-length segments at height 10
    // form is left to the comparison with the plain slicer.
    ASSERT_GE(o.m_Contours.GetSize(), 2);
    EXPECT_EQ(f::Levels(&o)[1].x, 10.0);
    // The top face's own triangles give nothing; the sides touching it give
    // segments of zero length at its corners.
    for (int i = 1; i < o.m_Contours.GetSize(); ++i) {
        const CArray<GLPoint>& c = *o.m_Contours.GetPolyline(i);
        for (int j = 0; j < c.GetSize(); ++j) {
            EXPECT_EQ(c[j].z, 10.0);
            EXPECT_EQ(std::fabs(c[j].x), 5.0);
            EXPECT_EQ(std::fabs(c[j].y), 5.0);
        }
    }
    EXPECT_EQ(tessarin::TakeViewLog(), plain.log);
    ASSERT_EQ(o.m_Contours.GetSize(), ref.m_Contours.GetSize());
    for (int i = 0; i < o.m_Contours.GetSize(); ++i) {
        const CArray<GLPoint>& a = *o.m_Contours.GetPolyline(i);
        const CArray<GLPoint>& b = *ref.m_Contours.GetPolyline(i);
        ASSERT_EQ(a.GetSize(), b.GetSize()) << i;
        for (int j = 0; j < a.GetSize(); ++j) EXPECT_FALSE(a[j] != b[j]) << i << " " << j;
    }
}

TEST_F(SliceEngineTest, TwoBodiesGiveTwoContoursAtOneLevel)
{
    C3DObject o;
    AddBox(o, GLPoint(0, 0, 0, 0), GLPoint(4, 4, 10, 0), true);
    AddBox(o, GLPoint(10, 0, 0, 0), GLPoint(14, 4, 10, 0), true);
    SliceZ(o, 6.0);
    ASSERT_EQ(o.m_Contours.GetSize(), 2);
    ASSERT_EQ(f::Levels(&o).GetSize(), 2);
    EXPECT_EQ(f::Levels(&o)[0].x, 6.0);
    EXPECT_EQ(f::Levels(&o)[1].x, 6.0);
    double lowX[2];
    for (int i = 0; i < 2; ++i) {
        const CArray<GLPoint>& c = *o.m_Contours.GetPolyline(i);
        EXPECT_EQ(c.GetSize(), 9);
        EXPECT_LT(Gap(c[0], c[c.GetSize() - 1]), CSliceEngine::kTolerance * 1024);
        lowX[i] = c[0].x;
    }
    // x = 7 lies between the boxes, which span 0 .. 4 and 10 .. 14. One contour must start on each
    // side of it, in either order.
    EXPECT_NE(lowX[0] < 7.0, lowX[1] < 7.0);
}

TEST_F(SliceEngineTest, AnOpenMeshGivesAnOpenContour)
{
    // No left side: the cut runs from one open edge round to the other.
    C3DObject o;
    AddBox(o, GLPoint(0, 0, 0, 0), GLPoint(4, 4, 10, 0), true, 5);
    SliceZ(o, 6.0);
    ASSERT_GE(o.m_Contours.GetSize(), 1);
    const CArray<GLPoint>& c = *o.m_Contours.GetPolyline(0);
    ASSERT_GE(c.GetSize(), 2);
    // The missing side is 4 wide; a closed contour would have its ends almost on top of each
    // other.
    EXPECT_GT(Gap(c[0], c[c.GetSize() - 1]), 1.0);
    int points = 0;
    for (int i = 0; i < o.m_Contours.GetSize(); ++i)
        points += o.m_Contours.GetPolyline(i)->GetSize();
    // Six segments: seven points along the cut, and each open end leaves one out.
    EXPECT_LT(points, 7);
}

TEST_F(SliceEngineTest, ATrailingPartialTriangleIsIgnored)
{
    C3DObject soup, indexed;
    AddBox(soup, GLPoint(0, 0, 0, 0), GLPoint(4, 4, 10, 0), false);
    AddBox(indexed, GLPoint(0, 0, 0, 0), GLPoint(4, 4, 10, 0), true);
    // Two more vertices, or two more indices, do not complete a triangle. The vertices lie at -50
    // and 50 so that counting them would show at once in m_Lowest and m_Highest, which must stay 0
    // and 10.
    soup.m_Vertices.Add(GLPoint(0, 0, -50, 0));
    soup.m_Vertices.Add(GLPoint(1, 0, 50, 0));
    indexed.m_Indices.Add(0);
    indexed.m_Indices.Add(5);
    for (C3DObject* o : {&soup, &indexed}) {
        CSliceEngine e(o);
        e.BuildTriangleIndex(unitquaternion());
        EXPECT_EQ(e.m_Index.size(), 12u);
        EXPECT_EQ(e.m_bIndexed, o == &indexed);
        EXPECT_EQ(e.m_Lowest, 0.0);
        EXPECT_EQ(e.m_Highest, 10.0);
    }
}

TEST_F(SliceEngineTest, IndicesOutsideTheVerticesAreNoTriangles)
{
    C3DObject o;
    AddBox(o, GLPoint(0, 0, 0, 0), GLPoint(4, 4, 10, 0), true);
    // Each triple has two usable indices and one bad one, past the end or negative; the whole
    // triangle must be dropped, not just the corner.
    for (int k : {0, 1, 99}) o.m_Indices.Add(k);
    for (int k : {-1, 2, 3}) o.m_Indices.Add(k);
    CSliceEngine e(&o);
    e.BuildTriangleIndex(unitquaternion());
    EXPECT_EQ(e.m_Index.size(), 12u);
    e.Slice(3.0);
    // Planes at 3, 6 and 9 with one contour each, just as for the undamaged box.
    EXPECT_EQ(o.m_Contours.GetSize(), 3);
}

TEST_F(SliceEngineTest, TheSlicingDirectionIsTheViewsOutOfScreenAxis)
{
    EXPECT_FALSE(CSliceEngine::ViewingDirection(unitquaternion()) != GLPoint(0, 0, 1, 0));
    const unitquaternion turns[] = {unitquaternion(0.7f, vector3(1, 0, 0)),
                                    unitquaternion(-1.9f, vector3(0, 1, 0)),
                                    unitquaternion(2.5f, vector3(0.3f, -0.5f, 0.8f)),
                                    unitquaternion(3.14159f, vector3(1, 1, 0))};
    for (const unitquaternion& q : turns) {
        // The direction is given in the model's space, so applying the view's rotation to it must
        // lead back to (0, 0, 1).
        const GLPoint d = CSliceEngine::ViewingDirection(q);
        // The view's rotation turns the direction onto the screen's normal.
        const matrix4 m = q.GetRotMatrix();
        const double v[3] = {d.x, d.y, d.z};
        double out[3];
        for (int r = 0; r < 3; ++r) {
            out[r] = 0.0;
            // The matrix is stored column by column: row r of column c is at c * 4 + r. Reading it
            // the other way round would apply the inverse rotation.
            for (int c = 0; c < 3; ++c) out[r] += m.m[c * 4 + r] * v[c];
        }
        EXPECT_NEAR(out[0], 0.0, 1e-6);
        EXPECT_NEAR(out[1], 0.0, 1e-6);
        EXPECT_NEAR(out[2], 1.0, 1e-6);
        EXPECT_NEAR(d.Length(), 1.0, 1e-12);
    }
    // Without a view the engine slices along +z.
    C3DObject o;
    AddBox(o, GLPoint(0, 0, 0, 0), GLPoint(4, 4, 10, 0), true);
    CSliceEngine e(&o);
    e.BuildTriangleIndex();
    EXPECT_FALSE(e.m_Normal != GLPoint(0, 0, 1, 0));
    e.Slice(3.0);
    // The direction used is kept in a slice field of its own, apart from m_Axis.
    EXPECT_FALSE(f::SliceAxis(&o) != GLPoint(0, 0, 1, 0));
    // The model's own axis places its drawing and stays as it was.
    EXPECT_FALSE(o.m_Axis != GLPoint(0, 0, -1, 0));
}

TEST_F(SliceEngineTest, EscapeStopsBetweenPlanesAndBothMessagesFollow)
{
    C3DObject o;
    AddBox(o, GLPoint(0, 0, 0, 0), GLPoint(4, 4, 10, 0), true);
    std::vector<int> positions;
    // Escape goes down while plane 1 is reported done.
    tessarin::GetViewServices().showProgress = [&](int pos, int range) {
        // Calls with range -1 report a position; others are not recorded.
        if (range == -1) positions.push_back(pos);
        if (range == -1 && pos == 1) input.keys.insert(VK_ESCAPE);
    };
    SliceZ(o, 1.0);
    // The count is the number of planes planned, not cut: it stays 10 although only the planes at
    // 1 and 2 were done.
    EXPECT_EQ(planes, 10);
    EXPECT_EQ(f::SliceCount(&o), 10);
    ASSERT_EQ(o.m_Contours.GetSize(), 2);
    EXPECT_EQ(f::Levels(&o)[1].x, 2.0);
    // Planes 0 and 1 are reported, then the position goes back to 0 at the end, after a cancel
    // too.
    EXPECT_EQ(positions, (std::vector<int>{0, 1, 0}));
    ASSERT_EQ(Overlay().size(), 2u);
    EXPECT_EQ(Overlay()[0].text, "Slice Canceled at user request.");
    EXPECT_EQ(Overlay()[1].text, "Slicing Operation Complete");
}

// Contours, levels and log lines of the engine against the plain rule.
void ExpectSameAsPlain(const std::function<void(C3DObject&)>& build, const unitquaternion& view,
                       double thickness, const std::string& what)
{
    // Both models come from the same builder, so they start out equal and any difference comes
    // from the slicing.
    C3DObject fast, plainModel;
    build(fast);
    build(plainModel);
    tessarin::TakeViewLog();
    CSliceEngine e(&fast);
    // No key is polled here, so a comparison run cannot be cut short.
    e.m_CancelPoll = nullptr;
    e.BuildTriangleIndex(view);
    e.Slice(thickness);
    // The plain slicer takes the engine's own direction instead of working it out again: a
    // difference in the last bit would already break the exact comparison of points.
    slicetest::PlainSlicer plain(&plainModel, e.m_Normal);
    plain.BuildIndex();
    plain.Slice(thickness);
    EXPECT_EQ(e.m_nPlanes, plain.planes) << what;
    EXPECT_EQ(tessarin::TakeViewLog(), plain.log) << what;
    ASSERT_EQ(fast.m_Contours.GetSize(), plainModel.m_Contours.GetSize()) << what;
    ASSERT_EQ(fast.m_ExtraPoints.GetSize(), plainModel.m_ExtraPoints.GetSize()) << what;
    for (int i = 0; i < fast.m_ExtraPoints.GetSize(); ++i)
        ASSERT_FALSE(fast.m_ExtraPoints[i] != plainModel.m_ExtraPoints[i]) << what << " " << i;
    for (int i = 0; i < fast.m_Contours.GetSize(); ++i) {
        const CArray<GLPoint>& a = *fast.m_Contours.GetPolyline(i);
        const CArray<GLPoint>& b = *plainModel.m_Contours.GetPolyline(i);
        ASSERT_EQ(a.GetSize(), b.GetSize()) << what << " contour " << i;
        for (int j = 0; j < a.GetSize(); ++j)
            ASSERT_FALSE(a[j] != b[j]) << what << " contour " << i << " point " << j;
    }
}

TEST_F(SliceEngineTest, RandomMeshesGiveExactlyThePlainRulesResults)
{
    const unitquaternion views[] = {unitquaternion(), unitquaternion(0.9f, vector3(1, 2, 0.5f))};
    // Soups, and closed meshes with vertices shaken and loose tall triangles
    // that hold the cursor back.
    for (unsigned seed = 1; seed <= 6; ++seed)
        for (const unitquaternion& v : views)
            for (double t : {0.25, 1.0, 0.37}) {
                ExpectSameAsPlain(
                    [seed](C3DObject& o) { slicetest::AddRandomSoup(o, 300, 5.0, seed); }, v, t,
                    "soup " + std::to_string(seed) + " t " + std::to_string(t));
                ExpectSameAsPlain(
                    [seed](C3DObject& o) {
                        slicetest::AddTorus(o, 30, 12, 6.0, 2.0, 0.2 * seed, true);
                        // Shaken before the box is added, so the torus becomes irregular while the
                        // box keeps its exact corners.
                        slicetest::ShakeVertices(o, 0.05, seed);
                        AddBox(o, GLPoint(-1, -1, -1, 0), GLPoint(1, 1, 1, 0), true);
                        C3DObject loose;
                        slicetest::AddRandomSoup(loose, 5, 8.0, seed);
                        for (int i = 0; i < loose.m_Vertices.GetSize(); ++i) {
                            // The loose triangles come without indices but this model has them, so
                            // each vertex needs one. The size is read before the vertex is added
                            // and is therefore the index it will get.
                            o.m_Indices.Add(o.m_Vertices.GetSize());
                            o.m_Vertices.Add(loose.m_Vertices[i]);
                        }
                    },
                    v, t, "shaken " + std::to_string(seed) + " t " + std::to_string(t));
            }
    // 0.1 and 1/3 have no exact binary value, so the plane heights carry rounding that both
    // slicers must treat alike; 0.5 is exact.
    for (bool indexed : {false, true})
        for (double t : {0.1, 0.5, 1.0 / 3.0})
            ExpectSameAsPlain(
                [indexed](C3DObject& o) {
                    slicetest::AddTorus(o, 40, 16, 10.0, 3.0, 0.3, indexed);
                    AddBox(o, GLPoint(-2, -2, -3, 0), GLPoint(2, 2, 3, 0), indexed);
                },
                unitquaternion(0.4f, vector3(0, 1, 0)), t, "torus " + std::to_string(t));
}

TEST_F(SliceEngineTest, ShippedMeshesGiveExactlyThePlainRulesResults)
{
    const char* dir = std::getenv("TESSARIN_RESOURCE_DIR");
    // Without the resource directory the test fails rather than being skipped.
    ASSERT_NE(dir, nullptr);
    for (const char* name :
         {"/main/Aids/Chuck.stl", "/main/Aids/MillBit.stl", "/main/Compass.stl"}) {
        CFileLoader loader;
        ASSERT_TRUE(loader.ReadStl(CString((std::string(dir) + name).c_str()))) << name;
        // Copies the loaded mesh, so that one read of the file serves both models at each
        // thickness and view.
        auto build = [&loader](C3DObject& o) {
            o.m_Vertices.Copy(loader.m_Vertices);
            o.m_Indices.Copy(loader.m_Indices);
        };
        for (double t : {0.05, 0.2})
            for (const unitquaternion& v :
                 {unitquaternion(), unitquaternion(1.2f, vector3(1, 0, 0)),
                  unitquaternion(0.3f, vector3(1, 1, 1))})
                ExpectSameAsPlain(build, v, t, name);
    }
}

}  // namespace
