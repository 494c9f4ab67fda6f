// The fast-path program: the example program byte for byte, the modal words
// and formats case by case, and every program through rs274 with its moves
// compared to the contours.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "companion/document/CadContour.h"
#include "companion/document/CadGroup.h"
#include "companion/document/CadObject.h"
#include "companion/document/tests/PolygonOpsTest.h"
#include "companion/exchange/FastPathWriter.h"
#include "platform/core/File.h"
#include "platform/testing/GCodeCheck.h"

namespace {

using namespace zarn_test;
namespace pt = platform::testing;

// Writes programs from the groups of the base fixture's drawing. Program gives the text for exact
// comparison, and Run sends the same text through the rs274 interpreter to see that it is accepted
// and which moves it makes.
class FastPath : public PolygonDocument {
protected:
    // Switches on Z and feed rates. The rates themselves stay at their defaults, which appear in
    // the expected program as 3000 and 500.
    FastPathSettings Example() const
    {
        FastPathSettings s;
        s.useZ = true;
        s.useFeedrates = true;
        s.safeZ = 1;
        s.depth = -1;
        s.perPass = -1;
        return s;
    }
    std::string Program(const FastPathSettings& s, const std::vector<VCadGroup*>& groups)
    {
        return CFastPathWriter(s).WriteProgram(groups, d);
    }
    // The program through rs274 (mm, a feed in front when it states none).
    pt::Rs274Run Run(const std::string& program)
    {
        const CString path = CString(g_PlumoWorkFolder) + "/fast.tap";
        EXPECT_TRUE(WriteFastPathFile(path, program));
        // The preamble is there for programs without feed rates, since a G1 move at feed rate zero
        // is an error. It also shows up as the first FeedRate in the motion of each run.
        pt::Rs274Run run = pt::RunRs274(path.GetString(), {"G21 F1000"});
        EXPECT_EQ(run.exitCode, 0) << run.messages << program;
        return run;
    }
};

TEST_F(FastPath, TheExampleSquareByteForByte)
{
    VCadGroup* g = Group({Square(0, 0, 10)});
    const std::string program = Program(Example(), {g});
    // The blanks are part of what is checked, including those at the line ends. The square starts
    // at 0,0, and no rapid in X and Y is expected before the plunge.
    EXPECT_EQ(program,
              "   G90G90.1 \n"
              "F 3000.00 \n"
              "G0 Z1.00 \n"
              "  G1 Z-1.00 F500.00 \n"
              "F 3000.00 \n"
              " F3000.00 \n"
              "      X10.00 \n"
              "      Y10.00 \n"
              "      X0.00 \n"
              "      Y0.00 \n"
              "   M30 \n");
    const CString path = CString(g_PlumoWorkFolder) + "/square.tap";
    ASSERT_TRUE(WriteFastPathFile(path, program));
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(path, bytes));
    // The two lines are 14 and 12 characters long with their CR LF, 26 together. The program text
    // itself has only LF; the CR comes in when the file is written.
    EXPECT_EQ(bytes.substr(0, 26), "   G90G90.1 \r\nF 3000.00 \r\n") << "CR LF line ends";
    const pt::Rs274Run run = Run(program);
    // The two FeedRate(3000) calls after the plunge come from "F 3000.00" and " F3000.00", each of
    // which sets the rate again.
    const std::string diff = pt::CompareCanon(run.motion,
                                              pt::CanonExpect()
                                                  .FeedRate(1000)  // the run's own preamble
                                                  .FeedRate(3000)
                                                  .Traverse(0, 0, 1)
                                                  .FeedRate(500)
                                                  .Feed(0, 0, -1)
                                                  .FeedRate(3000)
                                                  .FeedRate(3000)
                                                  .Feed(10, 0, -1)
                                                  .Feed(10, 10, -1)
                                                  .Feed(0, 10, -1)
                                                  .Feed(0, 0, -1)
                                                  .Calls(),
                                              1e-6);
    EXPECT_EQ(diff, "") << run.canonText;
}

TEST_F(FastPath, PassesByDepthAndDepthPerPass)
{
    const struct {
        double depth, perPass;
        int passes;
        bool fits;
    } cases[] = {
        {-3.5, -1, 4, true}, {-3, -1, 3, true}, {-0.9, -0.3, 3, true},    {-1, 0, 0, false},
        {-1, 1, 0, false},   {0, -1, 0, false}, {-2000, -1, 1001, false}, {2, 0.5, 4, true},
    };
    for (const auto& k : cases) {
        FastPathSettings s = Example();
        s.depth = k.depth;
        s.perPass = k.perPass;
        EXPECT_EQ(CFastPathWriter::PassCount(s), k.passes) << k.depth << " / " << k.perPass;
        EXPECT_EQ(CFastPathWriter::PassesFit(s), k.fits) << k.depth << " / " << k.perPass;
    }
    FastPathSettings noZ;
    // Without Z the depth per pass plays no part: even zero gives one pass that fits.
    noZ.perPass = 0;
    EXPECT_EQ(CFastPathWriter::PassCount(noZ), 1);
    EXPECT_TRUE(CFastPathWriter::PassesFit(noZ));

    // Four plunges at -1, -2, -3 and -3.5 and no retract between the passes.
    FastPathSettings s = Example();
    s.depth = -3.5;
    s.useFeedrates = false;
    const std::string program = Program(s, {Group({Square(0, 0, 10)})});
    std::vector<std::string> plunges;
    // Each hit is copied up to its line end, and the search goes on one character later, so the
    // plunges are collected in program order.
    for (size_t at = program.find("  G1 Z"); at != std::string::npos;
         at = program.find("  G1 Z", at + 1))
        plunges.push_back(program.substr(at, program.find('\n', at) - at));
    EXPECT_EQ(plunges, (std::vector<std::string>{"  G1 Z-1.00  ", "  G1 Z-2.00  ", "  G1 Z-3.00  ",
                                                 "  G1 Z-3.50  "}));
    // The first and the last hit are the same place, so the retract to the safe height is not
    // repeated between passes.
    EXPECT_EQ(program.find("G0 Z1.00"), program.rfind("G0 Z1.00"));
    Run(program);
}

TEST_F(FastPath, ModalWordsAndFormats)
{
    // Without Z: no Z words; the rapid line with "G0", the first feed "  G1",
    // later ones the five blanks.
    {
        FastPathSettings s;
        const std::string program = Program(s, {Group({Square(5, 5, 2)})});
        // Only the axis that changes is written, so each side of the square is a line with a
        // single word.
        EXPECT_EQ(program,
                  "   G90G90.1 \n"
                  "G0 X5.00 Y5.00 \n"
                  "  G1 X7.00 \n"
                  "      Y7.00 \n"
                  "      X5.00 \n"
                  "      Y5.00 \n"
                  "   M30 \n");
        Run(program);
        d.DeleteAll();
    }
    // Inches: four decimals, the y-only line without its closing blank, the
    // plunge feed "F%.2F".
    {
        // The drawing's unit and the writer's own metric flag are separate and are both switched.
        // The global one is set back at the end of the block for the cases that follow.
        g_bPlumoMetric = false;
        FastPathSettings s = Example();
        s.metric = false;
        s.feedrate = 60;
        s.plungerate = 30;
        const std::string program = Program(s, {Group({Square(0, 0, 1)})});
        // The feed keeps two decimals while the coordinates have four.
        EXPECT_NE(program.find("  G1 Z-1.0000 F30.00 \n"), std::string::npos) << program;
        EXPECT_NE(program.find("      Y1.0000\n"), std::string::npos) << program;
        EXPECT_NE(program.find("      X1.0000 \n"), std::string::npos) << program;
        d.DeleteAll();
        g_bPlumoMetric = true;
    }
    // Two contours: one retract between them; SafeZ 0: no retract before the
    // first plunge, one to Z 0 after it.
    {
        FastPathSettings s = Example();
        s.useFeedrates = false;
        const std::string two = Program(s, {Group({Square(0, 0, 2), Square(10, 0, 2)})});
        size_t retracts = 0;
        for (size_t at = two.find("G0 Z"); at != std::string::npos; at = two.find("G0 Z", at + 1))
            ++retracts;
        // One retract comes before the first plunge and one between the contours; none follows the
        // last contour.
        EXPECT_EQ(retracts, 2u) << two;
        Run(two);
        s.safeZ = 0;
        const std::string zero = Program(s, {d.m_Groups[0]});
        // The searched line "      Y0.00 \n" is 13 characters long and closes the first square.
        // The first retract must start right behind it, which also shows that there was none
        // before the first plunge.
        EXPECT_EQ(zero.find("G0 Z0.00 \n"), zero.find("      Y0.00 \n") + 13) << zero;
        d.DeleteAll();
    }
}

TEST_F(FastPath, ArcsCirclesBeziersAndGroupsNoLongerThere)
{
    auto* arc = new VCadObject;
    arc->SetArc(GLPoint(10, 0, 0, 0), GLPoint(5, 0, 0, 0), GLPoint(0, 0, 0, 0), M_PI, true);
    auto* back = new VCadObject;
    back->SetLine(GLPoint(0, 0, 0, 0), GLPoint(10, 0, 0, 0));
    auto* c1 = new VCadContour;
    // The line runs from 0,0 to 10,0 and the half circle leads back over the top, so the contour
    // is closed.
    c1->AppendObject(back);
    c1->AppendObject(arc);
    File(c1);
    auto* circle = new VCadObject;
    circle->SetCircle(GLPoint(30, 0, 0, 0), 2);
    auto* c2 = new VCadContour;
    c2->AppendObject(circle);
    File(c2);
    auto* bez = new VCadObject;
    bez->SetBezier(
        {GLPoint(0, 20, 0, 0), GLPoint(2, 25, 0, 0), GLPoint(8, 25, 0, 0), GLPoint(10, 20, 0, 0)});
    auto* c3 = new VCadContour;
    c3->AppendObject(bez);
    File(c3);
    VCadGroup* a = Group({c1}, "A");
    VCadGroup* b = Group({c2}, "B");
    VCadGroup* c = Group({c3}, "C");
    // This group is never added to the drawing. Its pointer stands between live groups in the
    // list, so the writer has to pass over it and still write the groups behind it.
    VCadGroup gone;
    FastPathSettings s;
    const std::string program = Program(s, {a, &gone, b, c});
    EXPECT_NE(program.find("G3 X0.00 Y0.00 I5.00 J0.00 \n"), std::string::npos) << program;
    // The circle starts and ends at its rightmost point, 30 + 2 = 32, so one G3 with equal start
    // and end makes the full turn.
    EXPECT_NE(program.find("G3 X32.00 Y0.00 I30.00 J0.00 \n"), std::string::npos) << program;
    const pt::Rs274Run run = Run(program);
    int arcs = 0;
    bool bezierEnd = false;
    // The half circle and the full circle must each arrive as a single arc. The Bezier arrives as
    // straight feeds, one of which has to hit its end point 10,20 within 1e-9.
    for (const pt::CanonCall& call : run.motion) {
        if (call.name == "ARC_FEED") ++arcs;
        if (call.name == "STRAIGHT_FEED" && std::fabs(call.args[0] - 10) < 1e-9 &&
            std::fabs(call.args[1] - 20) < 1e-9)
            bezierEnd = true;
    }
    EXPECT_EQ(arcs, 2) << run.canonText;
    EXPECT_TRUE(bezierEnd) << "the flattened curve ends on its end point";
}

}  // namespace
