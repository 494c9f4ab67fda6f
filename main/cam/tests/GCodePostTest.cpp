/*
 * Tests the G-code writer below the level of whole jobs: how it loads word formats from a
 * definition file, and how it turns moves, tool changes and comments into text. The formats sit in
 * m_Vars and the text gathers in m_Output. Between calls the writer remembers the last position,
 * feed, tool and operation, and leaves out words that would repeat them, so the order of calls
 * within a test matters. ResetModalState makes it forget the position and feed. Many tests also
 * run the text through rs274, so both the spelling and the resulting moves are pinned.
 */
#include "main/cam/GCodePost.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "main/cam/tests/ToolLibraryFixture.h"
#include "platform/testing/GCodeCheck.h"

namespace {

class GCodePostTest : public camtest::ToolLibraryTest {
protected:
    // A definition in the data folder; lines joined by LF.
    CString WritePost(const char* name, const std::vector<std::string>& lines)
    {
        // No line end follows the last line, so the loader is also tested on a file that stops
        // right after its closing '!'. Writing the same name again replaces the file, which the
        // table-driven tests rely on.
        std::string text;
        for (size_t i = 0; i < lines.size(); ++i)
            text += lines[i] + (i + 1 < lines.size() ? "\n" : "");
        const CString path =
            platform::JoinPath(camtest::DataFolderForTest(), CString(name) + ".pst");
        EXPECT_TRUE(platform::WriteWholeFileAtomic(path.GetString(), text));
        return path;
    }
    // Runs what the post wrote through rs274 and returns the run.
    platform::testing::Rs274Run Check(const CGCodePost& post,
                                      const std::vector<std::string>& preamble = {})
    {
        const CString path = m_home.File("check.ngc");
        // The single write calls produce no program end, so M30 is added to the copy that goes to
        // the file. The post is const here, and m_Output stays fit for comparison afterwards.
        EXPECT_TRUE(platform::WriteWholeFileAtomic(path.GetString(), post.m_Output + "M30\r\n"));
        return platform::testing::RunRs274(path.GetString(), preamble);
    }
    static std::vector<std::string> Defaults()
    {
        std::vector<std::string> v;
        for (int i = 0; i < CGCodePost::kVariableCount; ++i)
            v.push_back(CGCodePost::DefaultVariable(i));
        return v;
    }
    // Copied into plain strings so that a whole set of formats can be compared at once with
    // Defaults or with an earlier snapshot.
    static std::vector<std::string> Vars(const CGCodePost& p)
    {
        std::vector<std::string> v;
        for (const CString& s : p.m_Vars) v.push_back(s.GetString());
        return v;
    }
};

TEST_F(GCodePostTest, LoadingReplacesOnlyWellFormedLines)
{
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        int variable;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"a comment line uses up its position", {"plain comment", "!Y%.4f !"}, 1, "Y%.4f "},
        {"the comment line's variable stays", {"plain comment", "!Y%.4f !"}, 0, "X%.3f "},
        {"no closing '!'", {"!X%.1f "}, 0, "X%.3f "},
        {"a lone '!'", {"!"}, 0, "X%.3f "},
        {"'&' becomes a line break", {"", "", "", "", "", "", "", "!G0&G28 Z0!"}, 7, "G0\nG28 Z0"},
        {"text after the closing '!' is ignored", {"!X%.2f !trailing"}, 0, "X%.2f "},
        {"CR LF line ends", {"!X%.2f !\r", "!Y%.2f !\r"}, 1, "Y%.2f "},
        {"fewer than nine lines keep the rest", {"!X%.2f !"}, 8, "F%.2f "},
        {"a tenth line is ignored",
         {"", "", "", "", "", "", "", "", "!F%.1f !", "!X%.1f !"},
         0,
         "X%.3f "},
        {"a ninth line is read", {"", "", "", "", "", "", "", "", "!F%.1f !"}, 8, "F%.1f "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new post for each case, so a variable that was not replaced can be told by its default
        // value.
        CGCodePost post;
        WritePost("Case", c.lines);
        EXPECT_TRUE(post.LoadPostFile("Case"));
        EXPECT_EQ(std::string(post.m_Vars[c.variable].GetString()), c.expected);
    }
}

TEST_F(GCodePostTest, VariablesStayAcrossFilesAndAMissingFileChangesNothing)
{
    CGCodePost post;
    WritePost("First", {"!X%.1f !", "!Y%.1f !"});
    // The empty first line leaves X alone, so X must still show the format from First while Y
    // takes the new one.
    WritePost("Second", {"", "!Y%.4f !"});
    ASSERT_TRUE(post.LoadPostFile("First"));
    ASSERT_TRUE(post.LoadPostFile("Second"));
    EXPECT_EQ(std::string(post.m_Vars[0].GetString()), "X%.1f ") << "kept from the first file";
    EXPECT_EQ(std::string(post.m_Vars[1].GetString()), "Y%.4f ");
    const auto before = Vars(post);
    EXPECT_FALSE(post.LoadPostFile("Missing"));
    EXPECT_EQ(Vars(post), before);

    // The example file of the defaults gives the defaults over a changed post.
    WritePost("Example", {"!X%.3f !", "!Y%.3f !", "!Z%.3f !", "!A%.3f !", "!M6T%d!", "!(%s) !",
                          "!M3 S%d!", "!M5 !", "!F%.2f !"});
    EXPECT_TRUE(post.LoadPostFile("Example"));
    EXPECT_EQ(Vars(post), Defaults());
}

TEST_F(GCodePostTest, TheShippedDefinitionReproducesTheDefaults)
{
    CGCodePost post;
    // Changed beforehand, so the comparison with the defaults can only hold if the file was really
    // found and read.
    post.m_Vars[0] = "X%.1f ";
    ASSERT_TRUE(post.LoadPostFile("DefaultMill")) << "shipped in the resource folder";
    EXPECT_EQ(Vars(post), Defaults());
    EXPECT_TRUE(camtest::Reported().empty());
}

// A format from a user's file is passed only the arguments it expects.
TEST_F(GCodePostTest, VariablesWithForeignConversionsAreRefusedAndLogged)
{
    struct Case {
        int line;
        const char* value;
        bool taken;
    };
    // A format is taken only if its conversions fit the values passed with it. An axis word needs
    // exactly one floating-point conversion; the tool change may use its number twice but not
    // three times; M5 gets no value and may have none. %n, *, 1$ and L are refused because they
    // write to memory, use further arguments or expect another type. Oversized widths and
    // precisions are refused too, while %% is plain text.
    const std::vector<Case> cases = {
        {0, "X%d ", false},        {0, "X%s ", false},       {0, "X%.3f%.3f ", false},
        {0, "X ", false},          {0, "X%n ", false},       {0, "X%*.3f ", false},
        {0, "X%1$f ", false},      {0, "X%Lf ", false},      {0, "X%.3f %", false},
        {0, "X%.444444442f ", false}, {0, "X%100.3f ", false}, {0, "X%12.10f ", true},
        {0, "X%+08.4f %% ", true}, {0, "X%.3lf ", true},     {3, "B%.3e ", true},
        {4, "M6T%d", true},        {4, "T%d M6 (%d)", true}, {4, "M6T%f", false},
        {4, "T%d%d%d", false},     {4, "T%ld", false},       {5, "(%s) ", true},
        {5, "(%d) ", false},       {5, "(%s %s) ", false},   {5, "(%ls) ", false},
        {6, "M3 S%d", true},       {6, "M3 S%.0f", false},   {7, "M5 ", true},
        {7, "M5 %d", false},       {7, "M5&G28 Z0", true},   {8, "F%.1f ", true},
        {8, "F%s ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.line) + ": " + c.value);
        camtest::Reported().clear();
        CGCodePost post;
        // The lines before the tested one stay empty and change nothing, so a report can only come
        // from the tested line.
        std::vector<std::string> lines(c.line + 1);
        lines[c.line] = std::string("!") + c.value + "!";
        WritePost("Check", lines);
        EXPECT_TRUE(post.LoadPostFile("Check")) << "a refused line still loads the file";
        std::string expected = c.value;
        // A taken format is stored with '&' already turned into a line feed, so the expected text
        // needs the same change.
        for (char& ch : expected)
            if (ch == '&') ch = '\n';
        if (c.taken) {
            EXPECT_EQ(std::string(post.m_Vars[c.line].GetString()), expected);
            EXPECT_TRUE(camtest::Reported().empty());
        } else {
            EXPECT_EQ(std::string(post.m_Vars[c.line].GetString()),
                      CGCodePost::DefaultVariable(c.line));
            ASSERT_EQ(camtest::Reported().size(), 1u);
            const CString& log = camtest::Reported()[0];
            EXPECT_NE(log.Find("log:"), -1);
            EXPECT_NE(log.Find(CString("line ") + std::to_string(c.line + 1).c_str()), -1);
            EXPECT_NE(log.Find(c.value), -1) << log.GetString();
        }
    }
}

TEST_F(GCodePostTest, AxisWordsLeaveOutWhatDidNotChange)
{
    CGCodePost post;
    post.ResetModalState();
    // After a reset all four words are written, even A0.000, although the value is zero.
    EXPECT_EQ(std::string(post.FormatAxisWords(1, 2, -3, 0).GetString()),
              "X1.000  Y2.000  Z-3.000  A0.000 ");
    struct Step {
        double x, y, z, a;
        const char* words;
    };
    // The steps share one post, and each is measured against the position the one before left
    // behind, so they cannot be reordered. In the fifth only A differs from the fourth, which
    // gives " A90.000 ".
    const std::vector<Step> steps = {
        {1, 2.5, -3, 0, "Y2.500 "},
        {1, 2.5, -3, 0, ""},
        {4, 2.5, -3, 0, "X4.000 "},
        {4, 2.5, -1, 0, "Z-1.000 "},
        {4, 2.5, -1, 90, " A90.000 "},
        {5, 2.5, -2, 90, "X5.000 Z-2.000 "},
        {5, 3, -2, 45, "Y3.000  A45.000 "},
        {6, 4, -2, 45, "X6.000  Y4.000 "},
        {7, 4, -3, 30, "X7.000 Z-3.000  A30.000 "},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(std::string(post.FormatAxisWords(s.x, s.y, s.z, s.a).GetString()), s.words)
            << s.x << " " << s.y << " " << s.z << " " << s.a;
        // The writer must store the exact value, not the rounded one it printed, as the next call
        // compares against it.
        EXPECT_EQ(post.m_LastX, s.x);
        EXPECT_EQ(post.m_LastA, s.a);
    }
}

// Words without trailing spaces show the separators the program writes
// between changed words, for every combination of changed axes.
TEST_F(GCodePostTest, AxisWordSeparatorsForEveryChangedSet)
{
    // The default formats end in a space that hides the separators. The table shows the rule
    // without it: a space goes before Y if X was written, before Z if Y was written, and always
    // before A. X and Z without Y therefore touch, as in "X1Z3".
    CGCodePost post;
    post.m_Vars[CGCodePost::kXWord] = "X%.0f";
    post.m_Vars[CGCodePost::kYWord] = "Y%.0f";
    post.m_Vars[CGCodePost::kZWord] = "Z%.0f";
    post.m_Vars[CGCodePost::kAWord] = "A%.0f";
    struct Case {
        bool x, y, z, a;
        const char* words;
    } cases[] = {
        {0, 0, 0, 0, ""},
        {0, 0, 0, 1, " A4"},
        {0, 0, 1, 0, "Z3"},
        {0, 0, 1, 1, "Z3 A4"},
        {0, 1, 0, 0, "Y2"},
        {0, 1, 0, 1, "Y2 A4"},
        {0, 1, 1, 0, "Y2 Z3"},
        {0, 1, 1, 1, "Y2 Z3 A4"},
        {1, 0, 0, 0, "X1"},
        {1, 0, 0, 1, "X1 A4"},
        {1, 0, 1, 0, "X1Z3"},
        {1, 0, 1, 1, "X1Z3 A4"},
        {1, 1, 0, 0, "X1 Y2"},
        {1, 1, 0, 1, "X1 Y2 A4"},
        {1, 1, 1, 0, "X1 Y2 Z3"},
        {1, 1, 1, 1, "X1 Y2 Z3 A4"},
    };
    for (const Case& c : cases) {
        // The target is always (1, 2, 3, 4). A last value of 0 makes an axis count as changed, and
        // one equal to its target makes it count as unchanged.
        post.m_LastX = c.x ? 0 : 1;
        post.m_LastY = c.y ? 0 : 2;
        post.m_LastZ = c.z ? 0 : 3;
        post.m_LastA = c.a ? 0 : 4;
        EXPECT_EQ(std::string(post.FormatAxisWords(1, 2, 3, 4).GetString()), c.words)
            << c.x << c.y << c.z << c.a;
    }
    // A word longer than any fixed buffer comes out whole.
    post.m_Vars[CGCodePost::kXWord] = "X%.3f";
    // Only X is made to differ. The last loop pass left Y, Z and A at 2, 3 and 4, so the result is
    // the X word alone.
    post.m_LastX = 0;
    const std::string big = post.FormatAxisWords(1e300, 2, 3, 4).GetString();
    // The letter, the 301 digits of 1e300 and ".000" make 306 characters.
    EXPECT_EQ(big.size(), 1u + 301 + 4);
    EXPECT_EQ(big.substr(0, 3), "X10");
}

TEST_F(GCodePostTest, MovesByteForByteWithTheOneSharedLastFeed)
{
    CGCodePost post;
    post.ResetModalState();
    // The two rates differ, so each change between plunging and cutting must bring a new F word.
    // Both kinds of move compare with the same m_LastFeed: 100, 500, 100, 500 and 100 appear, and
    // the second cutting move in a row has none.
    post.m_FeedRate = 500;
    post.m_PlungeRate = 100;
    post.WriteRapid(0, 0, 10, 0);
    post.WriteRapid(0, 0, 10, 0);  // nothing changed: nothing written
    post.WriteFeedRate(0, 0, -2, 0);
    post.WriteFeed(10, 0, -2, 0);
    post.WriteFeed(10, 10, -2, 0);
    post.WriteFeed(10, 10, -2, 0);  // no move: the feed stays the last posted one
    post.WriteFeedRate(10, 10, -4, 0);
    post.WriteFeed(0, 10, -4, 0);
    post.WriteRapid(0, 10, -4, 90);
    post.WriteFeedRate(0, 10, -5, 90);
    EXPECT_EQ(post.m_Output,
              "G0 X0.000  Y0.000  Z10.000  A0.000  \r\n"
              "G1 Z-2.000  F100.00 \r\n"
              "G1 X10.000  F500.00  \r\n"
              "G1 Y10.000  \r\n"
              "G1 Z-4.000  F100.00 \r\n"
              "G1 X0.000  F500.00  \r\n"
              "G0  A90.000  \r\n"
              "G1 Z-5.000  F100.00 \r\n");
    // The last call was a plunge, so the shared value holds the plunge rate and not the cutting
    // feed.
    EXPECT_EQ(post.m_LastFeed, 100);
    const auto run = Check(post);
    ASSERT_EQ(run.exitCode, 0) << run.messages;
    platform::testing::CanonExpect e;
    e.Traverse(0, 0, 10).FeedRate(100).Feed(0, 0, -2).FeedRate(500).Feed(10, 0, -2);
    e.Feed(10, 10, -2).FeedRate(100).Feed(10, 10, -4).FeedRate(500).Feed(0, 10, -4);
    e.Traverse(0, 10, -4, 90).FeedRate(100).Feed(0, 10, -5, 90);
    // The interpreter's moves confirm that a left-out F or axis word really keeps its old value,
    // which the text comparison alone cannot show.
    EXPECT_EQ(platform::testing::CompareCanon(run.motion, e.Calls(), 0.0006), "");
}

TEST_F(GCodePostTest, AJobResetMakesTheFirstMovesCarryEveryWordAndTheFeed)
{
    CGCodePost post;
    for (int job = 0; job < 2; ++job) {
        // The second job starts where the first ended, at the same feed.
        post.m_Output.clear();
        // Without this the second round would write nothing, because the position and the feed are
        // the same as at the end of the first.
        post.ResetModalState();
        post.m_FeedRate = 500;
        post.m_PlungeRate = 500;
        post.WriteFeed(1, 2, 3, 4);
        EXPECT_EQ(post.m_Output, "G1 X1.000  Y2.000  Z3.000  A4.000  F500.00  \r\n") << job;
        const auto run = Check(post);
        ASSERT_EQ(run.exitCode, 0) << run.messages;
        platform::testing::CanonExpect e;
        e.FeedRate(500).Feed(1, 2, 3, 4);
        EXPECT_EQ(platform::testing::CompareCanon(run.motion, e.Calls(), 0.0006), "");
    }
    post.m_Output.clear();
    // The same check for a job that opens with a plunge. Its line ends in one space after the F
    // word, where a cutting move has two.
    post.ResetModalState();
    post.WriteFeedRate(1, 2, 3, 4);
    EXPECT_EQ(post.m_Output, "G1 X1.000  Y2.000  Z3.000  A4.000  F500.00 \r\n");
}

TEST_F(GCodePostTest, ToolSpindleAndCommentWords)
{
    CGCodePost post;
    post.ResetModalState();
    post.WriteToolChange(3);
    // m_CurrentTool is already 3, so this call must add no line; tool 5 further down does.
    post.WriteToolChange(3);  // already current
    // The cast cuts the fraction off, so 12000.9 gives S12000.
    post.WriteSpindleOn(static_cast<int>(12000.9));
    // The round brackets in the tool name come out as square ones, because a bracket inside a
    // comment would nest and the interpreter refuses nested comments.
    post.WriteComment("Tool --: Em6(2)-2F posted as T3");
    post.WriteArc();
    // A comment appears only when the operation changes: the second 2 is silent, and the 2 at the
    // end is written again because others came between. Number 7 has no text and writes nothing.
    for (int op : {2, 2, 0, 1, 3, 7, 7, 2}) post.WriteOperationComment(op);
    post.WriteSpindleOff();
    post.WriteToolChange(5);
    EXPECT_EQ(post.m_Output,
              "M6T3\r\n"
              "M3 S12000\r\n"
              "(Tool --: Em6[2]-2F posted as T3) \r\n"
              "(Arc Called ..not implemented) \r\n"
              "(Root Clearance Begins.) \r\n"
              "(Shaped Tool code.) \r\n"
              "(Tangential Shaving Begins.) \r\n"
              "(Root Wall Begins.) \r\n"
              "(Root Clearance Begins.) \r\n"
              "M5 \r\n"
              "M6T5\r\n");
    EXPECT_EQ(post.m_LastOperationComment, 2);
    EXPECT_EQ(post.m_CurrentTool, 5);
    const auto run = Check(post);
    ASSERT_EQ(run.exitCode, 0) << run.messages;
    platform::testing::CanonExpect e;
    e.ToolChange(3).SpindleOn(12000).SpindleOff().ToolChange(5);
    // The arc and operation lines are comments, so only the tool and spindle calls may remain.
    EXPECT_EQ(platform::testing::CompareCanon(run.motion, e.Calls(), 0), "");
}

TEST_F(GCodePostTest, ALoadedDefinitionSpellsTheWords)
{
    CGCodePost post;
    // The empty second and third lines keep the default Y and Z words, so the feed line below
    // mixes four, three and one decimals. The '&' in the M5 word must come out as a full CR LF
    // line end, not as the bare line feed that is stored.
    WritePost("Custom", {"!X%.4f !", "", "", "!B%.1f !", "!T%d M6!", "; %s&", "!S%d M3!",
                         "!M5&G28 Z0!", "!F%.0f !"});
    ASSERT_TRUE(post.LoadPostFile("Custom"));
    post.ResetModalState();
    post.m_FeedRate = 250;
    post.WriteToolChange(2);
    post.WriteSpindleOn(9000);
    post.WriteFeed(1.25, 2, 3, 45);
    post.WriteSpindleOff();
    const auto run = Check(post);
    EXPECT_EQ(run.exitCode, 0) << run.messages;
    EXPECT_EQ(post.m_Output,
              "T2 M6\r\n"
              "S9000 M3\r\n"
              "G1 X1.2500  Y2.000  Z3.000  B45.0  F250  \r\n"
              "M5\r\nG28 Z0\r\n");
}

// Every word format, fixed-point or not, spells a value as printf does: ties,
// signed zeros, values that round to zero, the largest and smallest doubles,
// and values that are no number.
TEST_F(GCodePostTest, WordsSpellValuesAsPrintfDoes)
{
    // Besides plain fixed-point words, the list has signs, widths, exponents, %g and %% on either
    // side of the number, so a faster path for simple formats could not drift from printf
    // unnoticed.
    const std::vector<std::string> formats = {"X%.3f ", "X%.0f", "X%f", "X%.4lf;", "X%.15f",
                                              "X%.99f", "X%+.3f", "X%8.3f", "X%.3e",
                                              "X%g", "X%%%.3f", "X%.3f%%"};
    std::vector<double> values = {0.0,    -0.0,      0.0005, 0.0015,  -0.0005, 2.5,
                                  -2.5,   0.125,     0.375,  -0.0004, 1e-300,  1e15,
                                  1e300,  -1.79e308, 4.9e-324, 123.4565, 999.9995,
                                  HUGE_VAL, -HUGE_VAL, NAN};
    // A fixed seed gives the same 2000 values on every run, so a failure can be repeated. The
    // unsigned product wraps around, which is well defined.
    unsigned seed = 12345;
    for (int i = 0; i < 2000; ++i) {
        seed = seed * 1103515245u + 12345u;
        // Dropping the low 8 bits leaves 24, so unit runs from 0 up to but not including 1. Odd
        // rounds spread it over -1000 to 1000.
        const double unit = (seed >> 8) / double(1u << 24);
        // Millimetres and degrees, and values on a thousandth's tie.
        values.push_back(i % 2 ? (unit - 0.5) * 2000 : std::round(unit * 2e6) / 2000 + 0.0005);
    }
    for (const std::string& f : formats) {
        CGCodePost post;
        post.m_Vars[CGCodePost::kXWord] = f.c_str();
        for (double v : values) {
            // Without the reset, a value equal to the last X would be left out, and so would the
            // Y, Z and A words the expected text counts on.
            post.ResetModalState();
            // Large enough for the longest case: %.99f of -1.79e308 needs X, a sign, 309 digits, a
            // point and 99 decimals, 411 characters in all.
            char expected[512];
            std::snprintf(expected, sizeof expected, f.c_str(), v);
            EXPECT_EQ(std::string(post.FormatAxisWords(v, 0, 0, 0).GetString()),
                      std::string(expected) + " Y0.000  Z0.000  A0.000 ")
                << f << " " << v;
        }
    }
}

TEST_F(GCodePostTest, NumbersAreWrittenWithAPointInAnyLocale)
{
    // Copied into a string because the next setlocale call may overwrite the text behind the
    // returned pointer.
    const std::string old = std::setlocale(LC_ALL, nullptr);
    // This locale writes a decimal comma, which the interpreter refuses. A machine without it
    // fails the test instead of passing without having checked anything.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_FAIL() << "de_DE.UTF-8 locale missing";
    CGCodePost post;
    post.ResetModalState();
    post.m_FeedRate = 1000;
    post.WriteFeed(1, 0.5, -0.25, 0);
    // The locale belongs to the whole process, so it is put back before the checks and before any
    // later test runs.
    std::setlocale(LC_ALL, old.c_str());
    EXPECT_EQ(post.m_Output, "G1 X1.000  Y0.500  Z-0.250  A0.000  F1000.00  \r\n");
    const auto run = Check(post);
    EXPECT_EQ(run.exitCode, 0) << run.messages;
}

TEST_F(GCodePostTest, PlacementAndRotaryAxisMapping)
{
    CGCodePost post;
    post.m_Rotation = 3.14159265358979323846 / 2;
    post.m_Translation = GLPoint(10, 20, 1, 2);
    // A quarter turn takes (3, 4) to (-4, 3), and the shift by (10, 20) makes it (6, 23). Z and A
    // are only shifted: 5 + 1 = 6 and 6 + 2 = 8.
    const GLPoint t = post.TransformPoint(GLPoint(3, 4, 5, 6));
    EXPECT_NEAR(t.x, 10 - 4, 1e-12);
    EXPECT_NEAR(t.y, 20 + 3, 1e-12);
    EXPECT_EQ(t.z, 6);
    EXPECT_EQ(t.w, 8);

    // Static so that the hook can read it without a capture and stays valid after the test body
    // has ended.
    static int home = 0;
    GetCamServices().Home4th = [] { return home; };
    struct Case {
        int home;
        GLPoint out;
    };
    // Setting 1 negates x and y, 2 swaps them, and 3 swaps them and negates the new y. Any value
    // outside 0 to 3 clears the whole point, Z and A included.
    const std::vector<Case> cases = {
        {0, GLPoint(10, 20, 5, 7)},  {1, GLPoint(-10, -20, 5, 7)}, {2, GLPoint(20, 10, 5, 7)},
        {3, GLPoint(20, -10, 5, 7)}, {4, GLPoint(0, 0, 0, 0)},     {-1, GLPoint(0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        home = c.home;
        // The mapping changes the point in place, so each case starts from a new one.
        GLPoint p(10, 20, 5, 7);
        post.MapRotaryAxis(p);
        EXPECT_EQ(p.x, c.out.x) << c.home;
        EXPECT_EQ(p.y, c.out.y) << c.home;
        EXPECT_EQ(p.z, c.out.z) << c.home;
        EXPECT_EQ(p.w, c.out.w) << c.home;
    }
}

}  // namespace
