#include "main/view/CncReadout.h"

#include <cmath>

#include "main/view/tests/SummaryTestFixture.h"

namespace {

TEST(CncReadout, JobTimeShowsDaysAndNothingWithoutATime)
{
    struct Case {
        double minutes;
        const char* text;
    } cases[] = {
        {90.5, " 01:30:30"},
        {1500.0, " 1-Days:01:00:00"},  // 25 hours keep their day
        {1440.0, " 1-Days:00:00:00"},
    };
    for (const Case& c : cases) EXPECT_STREQ(platform::FormatJobTime(c.minutes), c.text);
    for (double m : {-1.0, std::nan(""), 1e300})
        EXPECT_TRUE(platform::FormatJobTime(m).IsEmpty()) << m;
}

TEST(CncReadout, SinglePathLinesWithThreeDecimalDepths)
{
    platform::CncPathReadout p;
    p.m_ToolNumber = 3;
    p.m_ToolDiameter = 6.35;
    p.m_bClimb = true;
    p.m_Feed = 500.0;
    p.m_Plunge = 100.0;
    p.m_InitialDepth = 0.0;
    p.m_FinalDepth = -2.5;
    KeepingSink sink;
    const CString name("Endmill");
    EXPECT_EQ(platform::DrawSinglePathLines(sink, 0, 9, p, &name), 19);
    ASSERT_EQ(sink.lines.size(), 9u);
    EXPECT_EQ(sink.lines[1].line, 11);  // line 10 stays empty
    EXPECT_STREQ(sink.lines[2].text, " Tool Name:Endmill ");
    EXPECT_STREQ(sink.lines[3].text, " Tool Diam:6.350 , Climbmill : Yes ");
    EXPECT_STREQ(sink.lines[5].text, " Initial Depth: 0.000 , Final Depth: -2.500 ");
    sink.lines.clear();
    EXPECT_EQ(platform::DrawSinglePathLines(sink, 0, 9, p, nullptr), 18);
    EXPECT_STREQ(sink.lines[2].text, " Tool Diam:6.350 , Climbmill : Yes ");
}

}  // namespace
