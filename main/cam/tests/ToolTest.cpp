/*
 * Checks the tool record on three points: its default name, that copying and assigning carry the
 * fields and leave each record with its own name, and how sizes and feeds convert between inch and
 * metric. The last two start from one sample tool, whose numbers all differ from one another, so
 * that a mix-up of two fields would show. The conversion test overrides the units, diameter and
 * feeds for each case and keeps the rest of the sample.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include "main/cam/Tool.h"

namespace {

CTool SampleTool()
{
    CTool t;
    t.m_bMetric = false;
    t.m_Name = "Em6-2F";
    t.m_ToolType = tessarin::kVBit;
    t.m_FeedUnits = tessarin::kInPerMin;
    t.m_Diameter = 0.25;
    t.m_FeedRate = 10;
    t.m_PlungeRate = 4;
    t.m_SpindleSpeed = 18000;
    t.m_ToolNumber = 7;
    t.m_CornerRadius = 0.01;
    t.m_BottomFlat = 0.02;
    t.m_Taper = 30;
    t.m_FluteLength = 0.5;
    t.m_StepOver = 0.1;
    t.m_DepthPerPass = 0.05;
    t.m_bFavourite = true;
    return t;
}

TEST(Tool, DefaultIsNamedNone)
{
    EXPECT_EQ(CTool().m_Name, "None");
}

TEST(Tool, CopyAndAssignTakeEveryFieldAndOwnTheirName)
{
    const CTool src = SampleTool();
    CTool copy(src);
    CTool assigned;
    assigned = src;
    for (CTool* t : {&copy, &assigned}) {
        EXPECT_EQ(t->m_bMetric, src.m_bMetric);
        EXPECT_EQ(t->m_Name, src.m_Name);
        EXPECT_EQ(t->m_ToolType, src.m_ToolType);
        EXPECT_EQ(t->m_FeedUnits, src.m_FeedUnits);
        EXPECT_EQ(t->m_Diameter, src.m_Diameter);
        EXPECT_EQ(t->m_FeedRate, src.m_FeedRate);
        EXPECT_EQ(t->m_PlungeRate, src.m_PlungeRate);
        EXPECT_EQ(t->m_SpindleSpeed, src.m_SpindleSpeed);
        EXPECT_EQ(t->m_ToolNumber, src.m_ToolNumber);
        EXPECT_EQ(t->m_CornerRadius, src.m_CornerRadius);
        EXPECT_EQ(t->m_BottomFlat, src.m_BottomFlat);
        EXPECT_EQ(t->m_Taper, src.m_Taper);
        EXPECT_EQ(t->m_FluteLength, src.m_FluteLength);
        EXPECT_EQ(t->m_StepOver, src.m_StepOver);
        EXPECT_EQ(t->m_DepthPerPass, src.m_DepthPerPass);
        EXPECT_EQ(t->m_bFavourite, src.m_bFavourite);
        // Renaming the copy would also change src if the two shared one name buffer; the check
        // after the loop looks for that.
        t->m_Name = "Changed";
    }
    EXPECT_EQ(src.m_Name, "Em6-2F");
}

TEST(Tool, ConversionScalesLengthsAndFeedsByTheirOwnRules)
{
    struct Case {
        bool recordMetric;
        int feedUnits;
        bool programMetric;
        double diameter, feed;
        double wantDiameter, wantFeed;
    };
    const Case cases[] = {
        {false, tessarin::kInPerMin, true, 0.25, 10, 6.35, 254.0},
        {true, tessarin::kMmPerMin, false, 6.35, 600, 0.25, 23.622047244094489},
        {true, tessarin::kMmPerSec, true, 6.0, 5, 6.0, 5.0},
        // an inch record with metric feeds in an inch program: sizes stay, feeds convert
        {false, tessarin::kMmPerSec, false, 0.25, 25.4, 0.25, 1.0},
        // a metric record fed in in/min in an inch program keeps its feed
        {true, tessarin::kInPerMin, false, 25.4, 30, 1.0, 30.0},
    };
    for (const Case& c : cases) {
        CTool t = SampleTool();
        t.m_bMetric = c.recordMetric;
        t.m_FeedUnits = c.feedUnits;
        t.m_Diameter = c.diameter;
        t.m_FeedRate = c.feed;
        // Half the feed, so the plunge rate must scale by the feed's own factor: in the first case
        // 5 becomes 127.
        t.m_PlungeRate = c.feed / 2;
        const CTool before = t;
        tessarin::ConvertToolUnits(t, c.programMetric);
        // The size factor of the case: 6.35 / 0.25 = 25.4 from inch to metric, and 1 where record
        // and program agree. The other lengths must follow it whatever the feeds do.
        const double k = c.wantDiameter / c.diameter;
        EXPECT_NEAR(t.m_Diameter, c.wantDiameter, 1e-12);
        EXPECT_NEAR(t.m_FeedRate, c.wantFeed, 1e-9);
        EXPECT_NEAR(t.m_PlungeRate, c.wantFeed / 2, 1e-9);
        EXPECT_NEAR(t.m_CornerRadius, before.m_CornerRadius * k, 1e-12);
        EXPECT_NEAR(t.m_BottomFlat, before.m_BottomFlat * k, 1e-12);
        EXPECT_NEAR(t.m_FluteLength, before.m_FluteLength * k, 1e-12);
        EXPECT_NEAR(t.m_StepOver, before.m_StepOver * k, 1e-12);
        EXPECT_NEAR(t.m_DepthPerPass, before.m_DepthPerPass * k, 1e-12);
        // An angle and a spindle speed have no length in them, and the metric flag goes on
        // describing the stored record, not the converted numbers.
        EXPECT_EQ(t.m_Taper, before.m_Taper);
        EXPECT_EQ(t.m_SpindleSpeed, before.m_SpindleSpeed);
        EXPECT_EQ(t.m_bMetric, before.m_bMetric);
    }
}

}  // namespace
