// The DXF import receiver over a real drawing, fed by dxflib from text
// drawings: units, entities, layers, blocks, polylines, short-line chains and
// splines, and the faults of numbers that are not finite.
#include "companion/exchange/DXFReader.h"

#include <dl_dxf.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "companion/document/tests/PolygonOpsTest.h"
#include "companion/exchange/tests/DxfText.h"

namespace {

using namespace zarn_test;
namespace dx = dxftext;

// One reader serves all the imports of a test, so whatever an import leaves behind is still there
// when the next begins.
class DxfReader : public PolygonDocument {
protected:
    // Runs a whole import in the order the reader needs: begin, parse, end. A failed parse returns
    // from this helper alone, without EndImport, and the calling test goes on.
    void Read(const std::string& text)
    {
        reader.BeginImport(&d);
        std::istringstream stream(text);
        DL_Dxf dxf;
        ASSERT_TRUE(dxf.in(stream, &reader));
        reader.EndImport();
    }
    // The text in before precedes the entities, so header variables and layer tables are already
    // known when the first entity arrives.
    void ReadEntities(const std::string& entities, const std::string& before = "")
    {
        Read(dx::Drawing(before + dx::Section("ENTITIES", entities)));
    }
    // Lists the elements contour by contour, in drawing order; a negative kind takes them all. The
    // pointers are the drawing's own objects, not copies.
    std::vector<VCadObject*> Elements(int kind = -1) const
    {
        std::vector<VCadObject*> out;
        for (int i = 0; i < d.GetContourCount(); ++i)
            for (int k = 0; k < d.GetContour(i)->GetCount(); ++k) {
                VCadObject* e = d.GetContour(i)->GetObject(k);
                if (kind < 0 || e->kind == kind) out.push_back(e);
            }
        return out;
    }
    // The line element from a to b, in either direction; null when none.
    VCadObject* LineBetween(const GLPoint& a, const GLPoint& b) const
    {
        for (VCadObject* e : Elements(VCadObject::line)) {
            const GLPoint s = e->GetFirstPoint(), f = e->GetLastPoint();
            if ((s.Distance2D(a) < 1e-9 && f.Distance2D(b) < 1e-9) ||
                (s.Distance2D(b) < 1e-9 && f.Distance2D(a) < 1e-9))
                return e;
        }
        return nullptr;
    }
    CDXFReader reader;
};

TEST_F(DxfReader, HeaderUnitsScaleToTheDrawingsUnitAndTheLaterVariableWins)
{
    // Header variables are written in the order listed, which decides the mixed cases:
    // $MEASUREMENT 0 sets 25.4, then $INSUNITS 4 replaces it by 1, while the unit for miles is
    // passed over and 25.4 stays. The factors for inches are rounded differently, 0.03937 from
    // $INSUNITS and 0.03937008 from $MEASUREMENT.
    const struct {
        const char* what;
        std::vector<std::pair<const char*, int>> header;
        bool metric;
        double factor;
    } cases[] = {
        {"inches into millimetres", {{"$INSUNITS", 1}}, true, 25.4},
        {"inches into inches", {{"$INSUNITS", 1}}, false, 1.0},
        {"centimetres into millimetres", {{"$INSUNITS", 5}}, true, 10.0},
        {"centimetres into inches", {{"$INSUNITS", 5}}, false, 0.3937},
        {"feet into millimetres", {{"$INSUNITS", 2}}, true, 304.8},
        {"metres into inches", {{"$INSUNITS", 6}}, false, 39.37},
        {"imperial then millimetres, metric", {{"$MEASUREMENT", 0}, {"$INSUNITS", 4}}, true, 1.0},
        {"imperial then millimetres, inch",
         {{"$MEASUREMENT", 0}, {"$INSUNITS", 4}},
         false,
         0.03937},
        {"metric measurement into inches", {{"$MEASUREMENT", 1}}, false, 0.03937008},
        {"unitless leaves the factor", {{"$INSUNITS", 0}}, true, 1.0},
        {"miles leave the factor", {{"$MEASUREMENT", 0}, {"$INSUNITS", 3}}, true, 25.4},
    };
    for (const auto& c : cases) {
        d.DeleteAll();
        g_bPlumoMetric = c.metric;
        ReadEntities(dx::Line(0, 0, 2, 1), dx::Header(c.header));
        ASSERT_EQ(Elements().size(), 1u) << c.what;
        // The line ends at (2, 1), so feet into millimetres must give (609.6, 304.8). The
        // tolerance of 1e-9 is tight enough to tell 0.03937 from 0.03937008.
        ExpectPoint(Elements()[0]->GetLastPoint(), 2 * c.factor, c.factor, c.what, 1e-9);
    }
}

TEST_F(DxfReader, ArcsCirclesLayersAndTheEntitiesLeftOut)
{
    const std::string ignored =
        dx::Group(0, "TEXT") + dx::Group(8, "0") + dx::Group(10, 1.0) + dx::Group(20, 1.0) +
        dx::Group(40, 2.0) + dx::Group(1, "note") + dx::Group(0, "POINT") + dx::Group(8, "0") +
        dx::Group(10, 3.0) + dx::Group(20, 3.0) + dx::Group(0, "ELLIPSE") + dx::Group(8, "0") +
        dx::Group(10, 0.0) + dx::Group(20, 0.0) + dx::Group(11, 5.0) + dx::Group(21, 0.0) +
        dx::Group(40, 0.5) + dx::Group(41, 0.0) + dx::Group(42, 6.283) + dx::Group(0, "HATCH") +
        dx::Group(8, "0") + dx::Group(2, "SOLID") + dx::Group(70, "1") + dx::Group(91, "0");
    ReadEntities(ignored);
    EXPECT_EQ(d.GetContourCount(), 0) << "text, point, ellipse and hatch make nothing";

    // The arc passes through zero degrees: 10 - 350 is -340, and a full turn added makes the sweep
    // 20 degrees. A plain difference would give the wrong size or direction.
    ReadEntities(dx::Arc(0, 0, 2, 350, 10));
    std::vector<VCadObject*> arcs = Elements(VCadObject::arcKind);
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_TRUE(arcs[0]->arc.ccw);
    EXPECT_NEAR(arcs[0]->arc.sweep, 20 * kPi / 180, 1e-6);
    ExpectPoint(arcs[0]->GetFirstPoint(), 2 * std::cos(-10 * kPi / 180),
                2 * std::sin(-10 * kPi / 180), "start at 350 degrees", 1e-6);
    ExpectPoint(arcs[0]->arc.centre, 0, 0, "centre");

    // A line ending on the circle's own first point stays apart from it.
    d.DeleteAll();
    // The line ends at (1, 0), exactly where the circle begins. Joining by end points alone would
    // put both into one contour.
    ReadEntities(dx::Circle(0, 0, 1) + dx::Line(3, 0, 1, 0));
    ASSERT_EQ(d.GetContourCount(), 2);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(d.GetContour(i)->GetCount(), 1);
    ASSERT_EQ(Elements(VCadObject::circle).size(), 1u);
    EXPECT_DOUBLE_EQ(Elements(VCadObject::circle)[0]->arc.radius, 1.0);

    // Layers by name, from the table and from the entities, and used by them.
    d.DeleteAll();
    ReadEntities(dx::Line(0, 0, 5, 0, "Walls") + dx::Line(0, 10, 5, 10, "Holes"),
                 dx::Layers({"Walls", "Paper"}));
    // Walls comes from the table and is used, Paper is only in the table, and Holes is known only
    // from its entity; all three must be found.
    const int walls = d.FindLayer("Walls"), holes = d.FindLayer("Holes");
    EXPECT_GE(d.FindLayer("Paper"), 0);
    ASSERT_GE(walls, 0);
    ASSERT_GE(holes, 0);
    ASSERT_EQ(d.GetContourCount(), 2);
    EXPECT_EQ(d.GetContour(0)->layer, walls);
    // The layer is kept on the contour and on its element, and both have to agree.
    EXPECT_EQ(d.GetContour(0)->GetObject(0)->layer, walls);
    EXPECT_EQ(d.GetContour(1)->layer, holes);
}

TEST_F(DxfReader, BlocksExpandWhereInsertedScaledAndMovedNeverAtTheirOwnPlace)
{
    const std::string block = dx::Block("B", dx::Line(0, 0, 1, 0) + dx::Arc(1, 1, 1, 0, 90));
    // Two inserts before the block: both expanded when the block ends.
    Read(dx::Drawing(dx::Section("ENTITIES", dx::Insert("B", 10, 0) + dx::Insert("B", 20, 0)) +
                     dx::Section("BLOCKS", block)));
    EXPECT_NE(LineBetween(GLPoint(10, 0), GLPoint(11, 0)), nullptr);
    EXPECT_NE(LineBetween(GLPoint(20, 0), GLPoint(21, 0)), nullptr);
    EXPECT_EQ(LineBetween(GLPoint(0, 0), GLPoint(1, 0)), nullptr) << "only where inserted";
    // One arc for each of the two inserts; a third would mean that the block had also been drawn
    // at its own place.
    EXPECT_EQ(Elements(VCadObject::arcKind).size(), 2u);
    // An insert left in the queue could be expanded again by a later block of the same name.
    EXPECT_TRUE(reader.m_PendingInserts.IsEmpty());

    // Scale (2, 1, 1) doubles x and the arc centres; the rotation is not applied.
    d.DeleteAll();
    Read(dx::Drawing(dx::Section("BLOCKS", block) +
                     dx::Section("ENTITIES", dx::Insert("B", 0, 0, 2, 1, 90))));
    // With the 90 degree rotation applied, the doubled line would end at (0, 2) instead of (2, 0).
    EXPECT_NE(LineBetween(GLPoint(0, 0), GLPoint(2, 0)), nullptr);
    ASSERT_EQ(Elements(VCadObject::arcKind).size(), 1u);
    ExpectPoint(Elements(VCadObject::arcKind)[0]->arc.centre, 2, 1, "doubled centre");

    // The insertion point is in the file's units like every coordinate.
    d.DeleteAll();
    Read(dx::Drawing(dx::Header({{"$INSUNITS", 1}}) + dx::Section("BLOCKS", block) +
                     dx::Section("ENTITIES", dx::Insert("B", 1, 2))));
    // The insertion point (1, 2) becomes (25.4, 50.8), and the block's line of one inch adds 25.4
    // to x, ending at 50.8. Scaling only one of the two would miss this line.
    EXPECT_NE(LineBetween(GLPoint(25.4, 50.8), GLPoint(50.8, 50.8)), nullptr);
}

TEST_F(DxfReader, EveryImportStartsFromNothingOfTheLastOne)
{
    // The first file leaves a block, an insert still waiting and inches.
    Read(dx::Drawing(dx::Header({{"$INSUNITS", 1}}) +
                     dx::Section("BLOCKS", dx::Block("B", dx::Line(0, 0, 1, 0))) +
                     dx::Section("ENTITIES", dx::Insert("Later", 0, 0))));
    ASSERT_EQ(reader.m_Blocks.GetSize(), 1);
    ASSERT_EQ(reader.m_PendingInserts.GetSize(), 1);
    d.DeleteAll();
    // The next one finds none of them: its insert of B waits, its block
    // "Later" expands nothing queued before, and its line is not scaled.
    Read(dx::Drawing(dx::Section("ENTITIES", dx::Insert("B", 5, 5) + dx::Line(0, 0, 3, 0)) +
                     dx::Section("BLOCKS", dx::Block("Later", dx::Line(0, 0, 0, 7)))));
    // Only the second file's own line may appear: a remembered block B would add a line at (5, 5),
    // and a remembered insert of Later one up to (0, 7). With the old factor this line would end
    // at 76.2 instead of 3.
    ASSERT_EQ(Elements().size(), 1u);
    EXPECT_NE(LineBetween(GLPoint(0, 0), GLPoint(3, 0)), nullptr);
    // One block and one waiting insert are what the second file brings by itself; anything kept
    // from the first would make it two.
    EXPECT_EQ(reader.m_Blocks.GetSize(), 1);
    EXPECT_EQ(reader.m_PendingInserts.GetSize(), 1);
}

TEST_F(DxfReader, PolylinesBecomeRunsAndBulgeArcs)
{
    const std::vector<dx::V> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // Open: one run of four points, no closing segment.
    ReadEntities(dx::LwPolyline(square, false));
    ASSERT_EQ(d.GetContourCount(), 1);
    EXPECT_FALSE(d.GetContour(0)->IsClosed());
    EXPECT_EQ(LineBetween(GLPoint(0, 10), GLPoint(0, 0)), nullptr);
    // All four vertices must arrive together as one run, not as separate segments.
    EXPECT_EQ(m_doc.m_nPointsBefore, 4);

    // Closed with its last vertex apart from the first: a line closes it.
    d.DeleteAll();
    ReadEntities(dx::LwPolyline(square, true));
    ASSERT_EQ(d.GetContourCount(), 1);
    EXPECT_TRUE(d.GetContour(0)->IsClosed());
    // The closing segment has no vertex of its own in the file, so the reader has to add it from
    // the last point back to the first.
    EXPECT_NE(LineBetween(GLPoint(0, 10), GLPoint(0, 0)), nullptr);

    // The last vertex on the first: a closed run, no second closing segment.
    d.DeleteAll();
    ReadEntities(dx::LwPolyline({{0, 0}, {10, 0}, {10, 10}, {0, 0}}, true));
    ASSERT_EQ(d.GetContourCount(), 1);
    EXPECT_TRUE(d.GetContour(0)->IsClosed());
    // Four vertices with the last on the first make three segments; closing once more would add a
    // fourth of no length.
    EXPECT_EQ(d.GetContour(0)->GetCount(), 3);

    // A closed slot: two straight runs and two half circles turning left.
    d.DeleteAll();
    // A bulge is the tangent of a quarter of the arc's angle, so 1 stands for 180 degrees. It
    // belongs to the segment that starts at its vertex: the second vertex bends the way to (10,
    // 4), and the last one bends the closing segment back to (0, 0).
    ReadEntities(dx::LwPolyline({{0, 0}, {10, 0, 1}, {10, 4}, {0, 4, 1}}, true));
    ASSERT_EQ(d.GetContourCount(), 1);
    EXPECT_TRUE(d.GetContour(0)->IsClosed());
    const std::vector<VCadObject*> ends = Elements(VCadObject::arcKind);
    ASSERT_EQ(ends.size(), 2u);
    for (VCadObject* e : ends) {
        EXPECT_TRUE(e->arc.ccw);
        EXPECT_NEAR(e->arc.sweep, kPi, 1e-12);
    }
    // Which half circle comes first is left open, so the two are told apart by their centres at x
    // = 10 and x = 0.
    const bool rightFirst = ends[0]->arc.centre.x > 5;
    ExpectPoint(ends[rightFirst ? 0 : 1]->arc.centre, 10, 2, "right end");
    ExpectPoint(ends[rightFirst ? 1 : 0]->arc.centre, 0, 2, "left end");

    // Bulge -1: a clockwise half circle about the midpoint.
    d.DeleteAll();
    // The sign gives the direction and the size stays a half turn: from (0, 0) to (2, 0) the
    // centre is the midpoint (1, 0).
    ReadEntities(dx::LwPolyline({{0, 0, -1}, {2, 0}}, false));
    ASSERT_EQ(Elements().size(), 1u);
    const VCadObject* half = Elements()[0];
    EXPECT_EQ(half->kind, VCadObject::arcKind);
    EXPECT_FALSE(half->arc.ccw);
    EXPECT_NEAR(half->arc.sweep, kPi, 1e-12);
    ExpectPoint(half->arc.centre, 1, 0, "centre");
}

TEST_F(DxfReader, RepeatedVerticesAreDroppedOrSkipped)
{
    // The receiver is called directly here, so the pending vertices can be counted before
    // endEntity turns them into elements.
    reader.BeginImport(&d);
    // The declared count of 5 includes the repeats, although fewer vertices are kept.
    reader.addPolyline(DL_PolylineData(5, 0, 0, 0));
    for (const dx::V& v : std::vector<dx::V>{{0, 0}, {0, 0}, {5, 0}, {5, 0}, {5, 5}})
        reader.addVertex(DL_VertexData(v.x, v.y, 0, v.bulge));
    // The second vertex is kept while fewer than two are pending, the fourth dropped.
    EXPECT_EQ(reader.m_Vertices.GetSize(), 4);
    reader.endEntity();
    // Four vertices are pending but only two lines come out: the repeated first pair must not
    // become a line of no length.
    ASSERT_EQ(Elements().size(), 2u);
    EXPECT_NE(LineBetween(GLPoint(0, 0), GLPoint(5, 0)), nullptr);
    EXPECT_NE(LineBetween(GLPoint(5, 0), GLPoint(5, 5)), nullptr);
}

TEST_F(DxfReader, ShortLinesChainIntoOneRun)
{
    std::string tenth;
    // Each end is calculated just as the next start is, (i + 1) * 0.1, so neighbouring lines share
    // the same number and rounding opens no gap.
    for (int i = 0; i < 10; ++i) tenth += dx::Line(i * 0.1, 0, (i + 1) * 0.1, 0);
    // Ten lines of 0.1 end to end: one run of eleven points, converted once,
    // even at the very end of the file.
    ReadEntities(tenth);
    EXPECT_EQ(m_doc.m_nPointsBefore, 11);
    ASSERT_EQ(d.GetContourCount(), 1);
    // Only the distance between the ends is checked, since the number of elements the run turns
    // into is not what matters here.
    EXPECT_NEAR(d.GetContour(0)->GetStartPoint().Distance2D(d.GetContour(0)->GetEndPoint()), 1.0,
                1e-9);

    // A line of 0.6 after a chain: the chain first, then a line of its own.
    d.DeleteAll();
    // Reset by hand, so that the 11 of the run before cannot be mistaken for a new result.
    m_doc.m_nPointsBefore = 0;
    ReadEntities(dx::Line(0, 0, 0.1, 0) + dx::Line(0.1, 0, 0.2, 0) + dx::Line(0.2, 0, 0.8, 0));
    // Two short lines give the points 0, 0.1 and 0.2. The long line starts at the chain's end but
    // must not add a fourth.
    EXPECT_EQ(m_doc.m_nPointsBefore, 3);
    EXPECT_NE(LineBetween(GLPoint(0.2, 0), GLPoint(0.8, 0)), nullptr);

    // A short line away from the chain's end is a plain line.
    d.DeleteAll();
    m_doc.m_nPointsBefore = 0;
    ReadEntities(dx::Line(0, 0, 0.1, 0) + dx::Line(0.1, 0, 0.2, 0) + dx::Line(5, 5, 5.1, 5));
    EXPECT_EQ(m_doc.m_nPointsBefore, 3);
    // One contour for the chain and one for the lone line, which is short enough to chain but does
    // not start where the chain ends.
    ASSERT_EQ(d.GetContourCount(), 2);
    EXPECT_NE(LineBetween(GLPoint(5, 5), GLPoint(5.1, 5)), nullptr);

    // A chain after a closed polyline is not closed by it.
    d.DeleteAll();
    // The three short lines turn a corner, so their ends lie apart and a wrong closing line from
    // (20.2, 0.1) to (20, 0) would be seen. The polyline's closed flag has to be forgotten before
    // the chain is converted.
    ReadEntities(dx::LwPolyline({{0, 0}, {10, 0}, {10, 10}}, true) + dx::Line(20, 0, 20.1, 0) +
                 dx::Line(20.1, 0, 20.2, 0) + dx::Line(20.2, 0, 20.2, 0.1));
    ASSERT_EQ(d.GetContourCount(), 2);
    EXPECT_TRUE(d.GetContour(0)->IsClosed());
    EXPECT_FALSE(d.GetContour(1)->IsClosed());
    EXPECT_EQ(LineBetween(GLPoint(20.2, 0.1), GLPoint(20, 0)), nullptr);
}

// Builds clamped knots for a cubic: four zeros, the whole numbers between, and the last value four
// times. The total is controls + 4, as degree 3 needs: 4 controls give 0 0 0 0 1 1 1 1, and 7 give
// 0 0 0 0 1 2 3 4 4 4 4. It needs at least four controls, since fewer would still give eight
// knots.
std::vector<double> Clamped(int controls)
{
    std::vector<double> k(4, 0.0);
    for (int i = 1; i <= controls - 4; ++i) k.push_back(i);
    for (int i = 0; i < 4; ++i) k.push_back(controls - 3);
    return k;
}

// Points 10 apart in x with y changing between 0 and 10, so no neighbours coincide and no three in
// a row lie on one line.
std::vector<std::pair<double, double>> Zigzag(int n)
{
    std::vector<std::pair<double, double>> p;
    for (int i = 0; i < n; ++i) p.push_back({i * 10.0, (i % 2) * 10.0});
    return p;
}

TEST_F(DxfReader, OpenSplinesBecomeOneBezier)
{
    // A cubic Bezier chain of s pieces has 3s + 1 points. Seven controls have 7 - 3 = 4 spans,
    // hence 13 points. The five controls with a nearly coincident pair count as four, hence one
    // piece and 4 points instead of 7.
    const struct {
        const char* what;
        std::string spline;
        int points;  // of the Bezier, 0 for none
    } cases[] = {
        {"four control points clamped", dx::Spline(3, 8, Clamped(4), Zigzag(4)), 4},
        {"seven with single interior knots", dx::Spline(3, 8, Clamped(7), Zigzag(7)), 13},
        {"coincident control points",
         dx::Spline(3, 8, {0, 0, 0, 0, 0.5, 1, 1, 1, 1},
                    {{0, 0}, {10, 10}, {10, 10 + 1e-9}, {20, 0}, {30, 10}}),
         4},
        {"a quadratic's coincident points",
         dx::Spline(2, 8, {0, 0, 0, 1, 2, 2, 2}, {{0, 0}, {10, 10}, {10, 10}, {20, 0}}), 4},
        // dxflib fills the missing last knot with 0: the knots go back
        {"eight knots declared, seven given",
         dx::Group(0, "SPLINE") + dx::Group(70, "8") + dx::Group(71, "3") + dx::Group(72, "8") +
             dx::Group(73, "4") + dx::Group(40, 0.0) + dx::Group(40, 0.0) + dx::Group(40, 0.0) +
             dx::Group(40, 0.0) + dx::Group(40, 1.0) + dx::Group(40, 1.0) + dx::Group(40, 1.0) +
             dx::Group(10, 0.0) + dx::Group(20, 0.0) + dx::Group(10, 1.0) + dx::Group(20, 1.0) +
             dx::Group(10, 2.0) + dx::Group(20, 0.0) + dx::Group(10, 3.0) + dx::Group(20, 1.0),
         0},
        {"fit points only",
         dx::Group(0, "SPLINE") + dx::Group(70, "8") + dx::Group(71, "3") + dx::Group(74, "3") +
             dx::Group(11, 0.0) + dx::Group(21, 0.0) + dx::Group(11, 5.0) + dx::Group(21, 5.0) +
             dx::Group(11, 10.0) + dx::Group(21, 0.0),
         0},
    };
    for (const auto& c : cases) {
        d.DeleteAll();
        ReadEntities(c.spline);
        const std::vector<VCadObject*> curves = Elements(VCadObject::bezier);
        // A spline that cannot be used must leave nothing behind, not even an empty contour.
        if (c.points == 0) {
            EXPECT_EQ(d.GetContourCount(), 0) << c.what;
            continue;
        }
        ASSERT_EQ(curves.size(), 1u) << c.what;
        EXPECT_EQ(curves[0]->GetPointCount(), c.points) << c.what;
    }
    // Knots that never reach the declared count make nothing.
    d.DeleteAll();
    // Fed by hand, because through dxflib the missing knot would arrive as a 0 and the declared
    // count would be reached.
    reader.BeginImport(&d);
    reader.addSpline(DL_SplineData(3, 8, 4, 0, 8));
    for (const auto& [x, y] : Zigzag(4)) reader.addControlPoint(DL_ControlPointData(x, y, 0, 1));
    // Seven of the eight declared knots, so the spline is never complete, and EndImport must not
    // make a curve from what is waiting.
    for (int i = 0; i < 7; ++i) reader.addKnot(DL_KnotData(Clamped(4)[static_cast<size_t>(i)]));
    reader.EndImport();
    EXPECT_EQ(d.GetContourCount(), 0);
}

TEST_F(DxfReader, PeriodicSplinesBecomeClosedContoursOfLines)
{
    const int n = 6;
    std::vector<std::pair<double, double>> ring;
    // Six controls evenly spaced on a circle of radius 10, with the first not repeated at the end.
    for (int i = 0; i < n; ++i)
        ring.push_back({10 * std::cos(2 * kPi * i / n), 10 * std::sin(2 * kPi * i / n)});
    std::vector<double> period;
    // Seven knots from 0 to 3 bound six spans of 0.5, one for each control point.
    for (int i = 0; i <= n; ++i) period.push_back(i * 0.5);
    const struct {
        const char* what;
        int degree;
        std::vector<std::pair<double, double>> controls;
        std::vector<double> knots;
    } cases[] = {
        {"cubic, one period of knots", 3, ring, period},
        {"cubic, first points repeated by the writer", 3,
         [&] {
             // Some files close a cubic by repeating its first three controls, here 9 in all with
             // 9 + 3 + 1 = 13 knots. The result must be the same as from the six alone.
             auto r = ring;
             r.insert(r.end(), ring.begin(), ring.begin() + 3);
             return r;
         }(),
         [] {
             std::vector<double> k;
             for (int i = 0; i < n + 3 + 3 + 1; ++i) k.push_back(i);
             return k;
         }()},
        {"quadratic", 2, ring, period},
        {"linear", 1, ring, period},
        {"quintic with too few knots for a period", 5, ring, {0, 1, 2}},
    };
    for (const auto& c : cases) {
        d.DeleteAll();
        // In DXF the flags 11 are 1 + 2 + 8: closed, periodic and planar.
        ReadEntities(dx::Spline(c.degree, 11, c.knots, c.controls));
        ASSERT_EQ(d.GetContourCount(), 1) << c.what;
        const VCadContour* contour = d.GetContour(0);
        // Each of the six spans is cut into four lines per degree: 24 for the linear case, 48 for
        // the quadratic, 72 for the cubic and 120 for the quintic. The repeated controls must not
        // add spans, and the quintic gets its full count in spite of its three knots.
        EXPECT_EQ(contour->GetCount(), n * 4 * c.degree) << c.what;
        EXPECT_TRUE(contour->IsClosed()) << c.what;
        for (int k = 0; k < contour->GetCount(); ++k) {
            const VCadObject* e = contour->GetObject(k);
            EXPECT_EQ(e->kind, VCadObject::line);
            const double r = e->GetFirstPoint().Length();
            // A B-spline stays within the hull of its controls, so no point lies beyond radius 10.
            // The lower bound is 10 * cos(30 degrees) * 0.5, about 4.33: loose enough for higher
            // degrees, which pull further inwards, yet it catches a curve that runs through the
            // centre.
            EXPECT_LE(r, 10 + 1e-9) << c.what;
            EXPECT_GE(r, 10 * std::cos(kPi / n) * 0.5) << c.what;
        }
    }
}

TEST_F(DxfReader, SplinesInsideABlockGoToTheBlock)
{
    Read(
        dx::Drawing(dx::Section("BLOCKS", dx::Block("S", dx::Spline(3, 8, Clamped(4), Zigzag(4)))) +
                    dx::Section("ENTITIES", dx::Insert("S", 100, 0))));
    const std::vector<VCadObject*> curves = Elements(VCadObject::bezier);
    ASSERT_EQ(curves.size(), 1u);
    // The first control is (0, 0) and the knots are clamped, so the curve starts there in the
    // block and at (100, 0) once inserted.
    ExpectPoint(curves[0]->GetFirstPoint(), 100, 0, "moved with the insert");
    ASSERT_EQ(reader.m_Blocks.GetSize(), 1);
    // The block still holds its curve after the insert, so a further insert could be expanded from
    // it.
    EXPECT_EQ(reader.m_Blocks[0]->GetContourCount(), 1);
}

// Numbers that are not finite, or circles without a radius, leave their
// entity out; declared counts reserve nothing.
TEST_F(DxfReader, EntitiesWithNumbersThatAreNotFiniteAreSkipped)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Each case calls the receiver directly with one bad number, so the result does not depend on
    // how dxflib would read such a number from text.
    const struct {
        const char* what;
        void (*feed)(CDXFReader& r, double bad);
    } cases[] = {
        {"line", [](CDXFReader& r, double b) { r.addLine(DL_LineData(0, 0, 0, b, 1, 0)); }},
        {"arc centre", [](CDXFReader& r, double b) { r.addArc(DL_ArcData(b, 0, 0, 1, 0, 90)); }},
        {"arc radius", [](CDXFReader& r, double b) { r.addArc(DL_ArcData(0, 0, 0, b, 0, 90)); }},
        {"circle radius", [](CDXFReader& r, double b) { r.addCircle(DL_CircleData(0, 0, 0, b)); }},
        {"vertex",
         [](CDXFReader& r, double b) {
             // Only the middle vertex is bad, but the whole polyline must go: joining its
             // neighbours would draw a line that is not in the file.
             r.addPolyline(DL_PolylineData(3, 0, 0, 0));
             r.addVertex(DL_VertexData(0, 0, 0, 0));
             r.addVertex(DL_VertexData(b, 5, 0, 0));
             r.addVertex(DL_VertexData(5, 5, 0, 0));
             r.endEntity();
         }},
        {"bulge",
         [](CDXFReader& r, double b) {
             // The end points are good and only the bend is not, and the segment is left out
             // instead of being drawn straight.
             r.addPolyline(DL_PolylineData(2, 0, 0, 0));
             r.addVertex(DL_VertexData(0, 0, 0, b));
             r.addVertex(DL_VertexData(5, 5, 0, 0));
             r.endEntity();
         }},
        {"knot",
         [](CDXFReader& r, double b) {
             r.addSpline(DL_SplineData(3, 8, 4, 0, 8));
             for (const auto& [x, y] : Zigzag(4))
                 r.addControlPoint(DL_ControlPointData(x, y, 0, 1));
             // All eight declared knots arrive, so it is the bad fifth value that stops the curve
             // and not a missing one.
             for (double k : {0.0, 0.0, 0.0, 0.0, b, 1.0, 1.0, 1.0}) r.addKnot(DL_KnotData(k));
         }},
        {"insert scale",
         [](CDXFReader& r, double b) {
             // The block and its line are sound; only the insert's x scale is bad. Nothing may
             // reach the drawing, neither from the insert nor from the block itself.
             r.addBlock(DL_BlockData("B", 0, 0, 0, 0));
             r.addLine(DL_LineData(0, 0, 0, 5, 0, 0));
             r.endBlock();
             r.addInsert(DL_InsertData("B", 0, 0, 0, b, 1, 1, 0, 1, 1, 0, 0));
         }},
    };
    // The same reader goes through all the combinations, so a skipped entity must not leave
    // vertices or knots that spoil the next import.
    for (const auto& c : cases)
        for (double bad : {nan, inf, -inf}) {
            d.DeleteAll();
            reader.BeginImport(&d);
            c.feed(reader, bad);
            reader.EndImport();
            EXPECT_EQ(d.GetContourCount(), 0) << c.what << " " << bad;
        }
    // These radii are finite, so a check for finite numbers alone would let them through.
    for (double radius : {0.0, -1.0}) {
        reader.BeginImport(&d);
        reader.addArc(DL_ArcData(0, 0, 0, radius, 0, 90));
        reader.addCircle(DL_CircleData(0, 0, 0, radius));
        EXPECT_EQ(d.GetContourCount(), 0) << radius;
    }
    // A coordinate that overflows once scaled to millimetres.
    ReadEntities(dx::Line(0, 0, 1e308, 0), dx::Header({{"$INSUNITS", 1}}));
    EXPECT_EQ(d.GetContourCount(), 0);

    reader.BeginImport(&d);
    // The counts claim INT_MAX knots and controls while one of each follows. Reserving by the
    // claim would ask for gigabytes.
    reader.addSpline(DL_SplineData(3, INT_MAX, INT_MAX, 0, 8));
    reader.addControlPoint(DL_ControlPointData(0, 0, 0, 1));
    reader.addKnot(DL_KnotData(0));
    // The bound shows that the arrays grow with the items received and not with the declared
    // counts.
    EXPECT_LT(reader.m_Knots.GetAllocSize(), 1024);
    EXPECT_LT(reader.m_ControlPoints.GetAllocSize(), 1024);
}

}  // namespace
