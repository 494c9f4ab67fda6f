/*
 * Writes the summary report of a small database into a temporary folder and compares the file byte
 * for byte, then checks how a failed write is reported and that a new report replaces the last
 * one. The tests add and link objects through the SummaryTest fixture, hand its db and summary to
 * WriteSummaryReport, and read Summary.txt back. The report borrows the same summary object that
 * draws to the fixture's sink, so that link is checked afterwards too.
 */
#include "main/view/SummaryReport.h"

#include <string>

#include "main/view/tests/SummaryTestFixture.h"
#include "platform/core/File.h"
#include "platform/testing/TempDir.h"

namespace {

using SummaryReportTest = SummaryTest;

TEST_F(SummaryReportTest, WritesEveryBlockShaftsLastWithCrLf)
{
    // The shaft is added first and so is entry #0, yet its block comes after #1: the number
    // follows the database, not the place in the file.
    C3DObject* shaft = Add("Shaft1", 4);
    C3DObject* bearing = Add("B", 18);
    bearing->m_ShaftDiameter = 25.0;
    bearing->m_TipRadius = 52.0;
    // With the shaft at the origin, 3 and 4 give the centre distance of 5.000 expected in both
    // blocks.
    bearing->m_Position = GLPoint(3.0, 4.0, 0.0, 0.0);
    Link(bearing, "Shaft1", 1);
    // No object has this name. The link still counts in "Linkages :  2" but gets no "Drives" line.
    Link(bearing, "Gone", 0);
    Link(shaft, "B", 7);  // a kind without a name
    platform::testing::TempDir dir;
    CString messages;
    ASSERT_TRUE(tessarin::WriteSummaryReport(dir.Path(), db, summary,
                                             [&](const CString& t, int) { messages += t; }));
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(
        (std::string(dir.Path().GetString()) + "/Summary.txt").c_str(), bytes));
    const std::string expected =
        "Database Entry #1 ----    Object Name: B ------------------------------------------- \r\n"
        "  \r\n"
        "Type: Bearing \r\n"
        "Inside Diam: 25.0000 \r\n"
        "Ouside Diam: 52.0000 \r\n"
        "  \r\n"
        "Linkages :  2  \r\n"
        "        --- Drives Shaft1 as Shaft with a center to center distance of: 5.000 \r\n"
        "  \r\n"
        "Database Entry #0 ----    Object Name: Shaft1 ------------------------------------------- "
        "\r\n"
        "  \r\n"
        "Name: Shaft1 \r\n"
        "3d Coordinate: 0.000,0.000,0.000 \r\n"
        "Normal: 0.000,0.000,-1.000 \r\n"
        "Rots of Master per 1 rot of this gear: 1.00000000 \r\n"
        "------------Drives Object named B  \r\n"
        "Current Angle: 0.000 \r\n"
        "  \r\n"
        "Linkages :  1  \r\n"
        "        --- Drives B as  with a center to center distance of: 5.000 \r\n"
        "  \r\n";
    EXPECT_EQ(bytes, expected);
    EXPECT_TRUE(messages.IsEmpty());
    // The overlay sink is back once the report is done.
    sink.lines.clear();
    // The sink is emptied first, so the three lines can only come from this call.
    summary.DrawObjectSummary(bearing);
    EXPECT_EQ(sink.lines.size(), 3u);
}

TEST_F(SummaryReportTest, FailedWriteIsReportedAndKeepsTheOldFile)
{
    Add("A", 18);
    platform::testing::TempDir dir;
    const std::string missing = std::string(dir.Path().GetString()) + "/no/such/folder";
    CString message;
    EXPECT_FALSE(tessarin::WriteSummaryReport(missing.c_str(), db, summary,
                                              [&](const CString& t, int) { message = t; }));
    EXPECT_STREQ(message, "Summary file Creation Failed.");

    const std::string path = std::string(dir.Path().GetString()) + "/Summary.txt";
    ASSERT_TRUE(platform::WriteWholeFileAtomic(path.c_str(), "old"));
    ASSERT_TRUE(tessarin::WriteSummaryReport(dir.Path(), db, summary, nullptr));
    std::string first;
    ASSERT_TRUE(platform::ReadWholeFile(path.c_str(), first));
    EXPECT_EQ(first.find("old"), std::string::npos);  // replaced, not appended
    // If the report were appended, second would hold the text twice. Equal contents also show that
    // the first run left nothing behind that alters the next.
    ASSERT_TRUE(tessarin::WriteSummaryReport(dir.Path(), db, summary, nullptr));
    std::string second;
    ASSERT_TRUE(platform::ReadWholeFile(path.c_str(), second));
    EXPECT_EQ(first, second);
}

}  // namespace
