// The interpreter every written program is checked with refuses what a
// controller refuses and accepts the spellings our posts produce.
#include "platform/testing/GCodeCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/File.h"
#include "platform/testing/TempDir.h"

namespace {

using platform::testing::CanonExpect;
using platform::testing::CompareCanon;
using platform::testing::RunRs274;

class GCodeCheckTest : public ::testing::Test {
protected:
    // Each call writes the same p.ngc in the test's temporary folder, so a second Run in one test
    // replaces the program of the first. A failed write is only recorded as a test failure, and
    // the interpreter is still started.
    platform::testing::Rs274Run Run(const std::string& program,
                                    const std::vector<std::string>& preamble = {})
    {
        const CString path = m_dir.File("p.ngc");
        EXPECT_TRUE(platform::WriteWholeFileAtomic(path.GetString(), program));
        return RunRs274(path.GetString(), preamble);
    }
    platform::testing::TempDir m_dir;
};

TEST_F(GCodeCheckTest, RefusesWhatAControllerRefuses)
{
    struct Case {
        const char* program;
        const char* message;
    };
    // An empty message is found at position 0 of whatever was printed, so the two nan programs are
    // judged by their exit code alone.
    const std::vector<Case> cases = {
        {"(a (nested) comment)\r\nM30\r\n", "Nested comment found"},
        {"(Arc Called ..not implemented \r\n) \r\nM30\r\n", "Unclosed comment found"},
        {"G1 X1.000 \r\nM30\r\n", "zero feed rate"},
        {"G1 X1.000 F0.00 \r\nM30\r\n", "zero feed rate"},
        {"G0 X1,500 \r\nM30\r\n", "','"},
        {"G0 Xnan \r\nM30\r\n", ""},
        {"G0 X-nan Y0.000 \r\nM30\r\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        const auto run = Run(c.program);
        EXPECT_EQ(run.exitCode, 1) << run.messages;
        EXPECT_NE(run.messages.find(c.message), std::string::npos) << run.messages;
    }
}

TEST_F(GCodeCheckTest, AcceptsOurSpellingsAndReadsBackTheMoves)
{
    const auto run =
        Run("(Tool --: Em6[2]-2F posted as T7) \r\n"
            "M6T7\r\n"
            "M3 S12000\r\n"
            "G0 X1.000  Y2.000  Z3.000  A0.000  \r\n"
            "G0  A90.000  \r\n"
            "F1000.00X 1.0000\r\n"
            "G1 X2.000  \r\n"
            "M5 \r\n"
            "M30 \r\n"
            "G1 X5 this is never read\r\n"
            "G0 X9.000");
    ASSERT_EQ(run.exitCode, 0) << run.messages;
    CanonExpect e;
    e.ToolChange(7).SpindleOn(12000).Traverse(1, 2, 3).Traverse(1, 2, 3, 90);
    // The line with F and X but no G word still runs as G0, the mode in force, so it reads back as
    // a rapid to the place the tool already holds. G1 X5 and G0 X9 stand behind M30 and must leave
    // no trace.
    e.FeedRate(1000).Traverse(1, 2, 3, 90).Feed(2, 2, 3, 90).SpindleOff();
    EXPECT_EQ(CompareCanon(run.motion, e.Calls(), 1e-9), "");

    // The last line without a line end is read too.
    const auto tail = Run("G0 X1.000 \r\nM30");
    ASSERT_EQ(tail.exitCode, 0) << tail.messages;
    EXPECT_EQ(CompareCanon(tail.motion, CanonExpect().Traverse(1, 0, 0).Calls(), 0), "");
}

TEST_F(GCodeCheckTest, APreambleGoesInFrontOfTheProgram)
{
    // No F word here, so the program alone stops with exit code 1. The F250 line in front gives
    // the G1 a feed, and the same text then reads back as one feed move.
    const std::string program = "G1 X1.000 \r\nM30\r\n";
    EXPECT_EQ(Run(program).exitCode, 1);
    const auto run = Run(program, {"F250"});
    ASSERT_EQ(run.exitCode, 0) << run.messages;
    EXPECT_EQ(CompareCanon(run.motion, CanonExpect().FeedRate(250).Feed(1, 0, 0).Calls(), 0), "");
}

TEST_F(GCodeCheckTest, TheToolTableNamesEveryToolOutsideComments)
{
    // T9 sits in parentheses and T5 behind a semicolon, so neither counts. T3 follows its M6 and
    // T12 precedes it, and both orders are taken.
    EXPECT_EQ(platform::testing::ToolNumbersOf("(T9 in a comment)\nM6T3\nT12 M6 ;T5\nG0 X1\n"),
              (std::set<int>{3, 12}));
    const auto run = Run("M6T3\r\nT12 M6\r\nM30\r\n");
    ASSERT_EQ(run.exitCode, 0) << run.messages;
    EXPECT_EQ(CompareCanon(run.motion, CanonExpect().ToolChange(3).ToolChange(12).Calls(), 0), "");
}

}  // namespace
