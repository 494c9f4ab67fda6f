// The laser hole pattern: the grid, what counts as inside, the firing order
// farthest first against the last shots, and the program through rs274.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "companion/document/tests/PolygonOpsTest.h"
#include "companion/exchange/FastPathWriter.h"
#include "companion/exchange/HolePattern.h"
#include "platform/testing/GCodeCheck.h"

namespace {

using namespace zarn_test;
using R = CHolePattern::Result;

class HolePattern : public PolygonDocument {
protected:
    std::vector<GLPoint> Order(const std::vector<VCadContour*>& selected, double distance,
                               R expect = R::ok)
    {
        std::vector<HoleRecord> holes;
        size_t first = 0;
        EXPECT_EQ(CHolePattern::BuildHoles(selected, distance, holes, first), expect);
        return CHolePattern::FiringOrder(holes, first);
    }
    static std::vector<std::pair<double, double>> XY(const std::vector<GLPoint>& points)
    {
        std::vector<std::pair<double, double>> out;
        for (const GLPoint& p : points) out.emplace_back(p.x, p.y);
        return out;
    }
};

TEST_F(HolePattern, TheSquareWithDistanceThreeByteForByteAndThroughRs274)
{
    const std::vector<GLPoint> order = Order({Square(0, 0, 10)}, 3);
    EXPECT_EQ(XY(order),
              (std::vector<std::pair<double, double>>{
                  {5, 5}, {2, 2}, {8, 8}, {2, 8}, {8, 2}, {2, 5}, {5, 2}, {5, 8}, {8, 5}}));
    const std::string program = CHolePattern::Program(order, 50, 95);
    std::string want;
    for (const auto& [x, y] : XY(order)) {
        char line[64];
        std::snprintf(line, sizeof line, "G0X%.4fY%.4f \nG04P0.0500 R95.0 \n", x, y);
        want += line;
    }
    EXPECT_EQ(program, want + "M30 \n");
    // rs274 knows no power word on a dwell ("R word with no g code that uses
    // it"): the laser controller's R is taken out for the check.
    std::string standard = program;
    for (size_t at; (at = standard.find(" R95.0")) != std::string::npos;) standard.erase(at, 6);
    const CString path = CString(g_PlumoWorkFolder) + "/holes.tap";
    ASSERT_TRUE(WriteFastPathFile(path, standard));
    const platform::testing::Rs274Run run = platform::testing::RunRs274(path.GetString());
    EXPECT_EQ(run.exitCode, 0) << run.messages;
    std::vector<std::pair<double, double>> traversed;
    for (const auto& call : run.motion)
        if (call.name == "STRAIGHT_TRAVERSE") traversed.emplace_back(call.args[0], call.args[1]);
    EXPECT_EQ(traversed, XY(order));
}

TEST_F(HolePattern, GridShapesAndWhatCountsAsInside)
{
    // A box 5.9 wide: one column through the centre.
    for (const GLPoint& p : Order({Rect(0, 0, 5.9, 10)}, 3)) EXPECT_DOUBLE_EQ(p.x, 2.95);
    // An L whose box centre lies outside it: the first hole in grid order.
    VCadContour* ell = File(Polygon({{0, 0}, {10, 0}, {10, 2}, {2, 2}, {2, 10}, {0, 10}, {0, 0}}));
    const std::vector<GLPoint> l = Order({ell}, 1);
    EXPECT_EQ(XY({l.front()}), (std::vector<std::pair<double, double>>{{0, 0}}));
    d.DeleteAll();
    // Grid points on the outline are holes; a second selected contour inside
    // the first removes none.
    VCadContour* outer = Square(0, 0, 4);
    VCadContour* inner = Square(1, 1, 2);
    EXPECT_EQ(Order({outer, inner}, 2).size(), 9u);
}

TEST_F(HolePattern, TiesGoToGridOrderAndOnlyTheLastFifteenShotsCount)
{
    // The first hole after the centre: the four corners lie equally far,
    // the lowest x, then lowest y, wins.
    const std::vector<GLPoint> order = Order({Square(0, 0, 4)}, 2);
    EXPECT_EQ(XY({order[1]}), (std::vector<std::pair<double, double>>{{0, 0}}));
    // A long row: with more than fifteen shots fired, a hole beside an old
    // shot is chosen again before the row is done.
    std::vector<HoleRecord> row;
    for (int i = 0; i < 40; ++i) row.push_back({99999.0, GLPoint(i, 0, 0, 0)});
    const std::vector<GLPoint> fired = CHolePattern::FiringOrder(row, 0);
    ASSERT_EQ(fired.size(), 40u);
    EXPECT_EQ(fired[1].x, 39.0);
    bool besideAnOldShot = false;
    for (size_t k = 17; k < fired.size(); ++k)
        for (size_t m = 0; m + 15 < k; ++m)
            if (std::fabs(fired[k].x - fired[m].x) == 1.0) besideAnOldShot = true;
    EXPECT_TRUE(besideAnOldShot);
}

TEST_F(HolePattern, DistancesThatDoNotFitAndContoursWithoutHoles)
{
    VCadContour* c = Square(0, 0, 10);
    for (double distance : {0.0, -1.0, 1e-4, std::nan("")})
        Order({c}, distance, R::distanceDoesNotFit);
    std::vector<HoleRecord> holes;
    size_t first = 0;
    EXPECT_EQ(CHolePattern::BuildHoles({c}, 0.01, holes, first), R::distanceDoesNotFit)
        << "1001 x 1001 grid points";
    EXPECT_EQ(CHolePattern::BuildHoles({c}, 0.011, holes, first), R::ok);
    EXPECT_EQ(holes.size(), 909u * 909u);
    // A C whose grid points all fall in its opening.
    d.DeleteAll();
    VCadContour* v = File(
        Polygon({{0, 0}, {10, 0}, {10, 1}, {1, 1}, {1, 9}, {10, 9}, {10, 10}, {0, 10}, {0, 0}}));
    Order({v}, 3, R::noHoleInside);
}

}  // namespace
