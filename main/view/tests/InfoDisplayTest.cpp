#include "main/view/InfoDisplay.h"

#include <gtest/gtest.h>

#include <vector>

#include "main/mechanism/MotionRules.h"
#include "main/view/ViewServices.h"
#include "platform/core/SoundSink.h"

namespace {

struct DrawnLine {
    double x, y;
    CString text;
};

class InfoDisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_SoundOn = true;
        g_ScrTime = 3;
        g_FontType = 1;
        platform::TakeViewLog();
        auto& s = platform::GetViewServices();
        s = platform::ViewServices{};
        s.clientSize = [this] { return size; };
        s.is4thAxisMode = [this] { return fourth; };
        s.bitmapLength = [](int, const CString& t) { return t.GetLength() * 10; };
        s.drawBitmapText = [this](int, double x, double y, const CString& t) {
            drawn.push_back({x, y, t});
        };
        s.printText = [this](int x, int y, const CString& t) {
            printed.push_back({1.0 * x, 1.0 * y, t});
        };
    }
    void TearDown() override { platform::GetViewServices() = platform::ViewServices{}; }

    CSize size{800, 600};
    bool fourth = false;
    std::vector<DrawnLine> drawn, printed;
};

TEST_F(InfoDisplayTest, DuplicatesAndCapDropWithoutLogOrSound)
{
    platform::CountingSoundSink sounds;
    CInfoDisplay d;
    d.AddMessage("A", 0);
    d.AddMessage("A", 0x8F);  // same text, other colour: still a duplicate
    d.AddMessage("B", 0);
    d.AddMessage("A", 0);  // not the newest any more
    EXPECT_EQ(d.m_Messages.GetSize(), 3);
    EXPECT_EQ(sounds.Count("329"), 3);
    for (int i = 0; i < 20; ++i) d.AddMessage(CString(static_cast<char>('a' + i)), 0);
    EXPECT_EQ(d.m_Messages.GetSize(), 11);
    EXPECT_EQ(platform::TakeViewLog().size(), 11u);
    EXPECT_EQ(sounds.Count("329"), 11);
}

TEST_F(InfoDisplayTest, TextIsLoggedAsDataNotAsFormat)
{
    CInfoDisplay d;
    d.AddMessage("100% done %s %n", 0);
    auto log = platform::TakeViewLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_STREQ(log[0], "100% done %s %n");
}

TEST_F(InfoDisplayTest, OnlyTheOldestAgesAndExpirySoundsWhileOthersWait)
{
    platform::CountingSoundSink sounds;
    g_ScrTime = 0;
    CInfoDisplay d;
    EXPECT_FALSE(d.AgeMessages());
    d.SetHint("h");
    EXPECT_TRUE(d.AgeMessages());
    d.AddMessage("one", 0);
    d.AddMessage("two", 0);
    EXPECT_TRUE(d.AgeMessages());
    EXPECT_EQ(g_ScrTime, 1);  // raised by the first step that found a message
    EXPECT_DOUBLE_EQ(d.m_Messages[0].m_Remaining, 90.0);
    EXPECT_DOUBLE_EQ(d.m_Messages[1].m_Remaining, 100.0);
    int steps = 1;
    while (d.m_Messages.GetSize() == 2) {
        d.AgeMessages();
        ++steps;
    }
    EXPECT_GE(steps, 10);
    EXPECT_LE(steps, 11);
    EXPECT_EQ(sounds.Count("330"), 1);
    while (d.m_Messages.GetSize() > 0) d.AgeMessages();
    EXPECT_EQ(sounds.Count("330"), 1);  // the last one goes silently
}

TEST_F(InfoDisplayTest, ClearKeepsMessagesAndBenchItem)
{
    CInfoDisplay d;
    auto* item = reinterpret_cast<CBenchItem*>(0x10);
    d.m_pInfoItem = item;
    d.SetInfoObject(reinterpret_cast<C3DObject*>(0x20));
    d.SetHint("x");
    d.AddMessage("m", 0);
    d.Clear();
    EXPECT_EQ(d.m_pInfoObject, nullptr);
    EXPECT_TRUE(d.m_Hint.IsEmpty());
    EXPECT_EQ(d.m_Messages.GetSize(), 1);
    EXPECT_EQ(d.m_pInfoItem, item);
}

TEST_F(InfoDisplayTest, RasterPositionsByColumn)
{
    struct Case {
        int column, line;
        double x, y;
    } cases[] = {
        {0, 2, 0, 600 - 100 - 36},
        {1, 3, 400 - 25, 600 - 54},
        {2, 1, 800 - 266, 600 - 18},
        {7, 5, 0, 0},
    };
    for (const Case& c : cases) {
        auto p = platform::TextLinePosition(c.column, c.line, 800, 600, 18.0, 50);
        EXPECT_DOUBLE_EQ(p.x, c.x) << c.column;
        EXPECT_DOUBLE_EQ(p.y, c.y) << c.column;
    }
    EXPECT_EQ(platform::LineHeightForFont(0, 5), 12);
    EXPECT_EQ(platform::LineHeightForFont(2, 5), 24);
    EXPECT_EQ(platform::LineHeightForFont(3, 5), 5);
}

TEST_F(InfoDisplayTest, TextLineGatesAndRouting)
{
    CInfoDisplay d;
    d.DrawTextLine(1, "before first pass", 1, 100, 0);  // line height still 0
    d.m_LineHeight = 18;
    d.DrawTextLine(1, "", 1, 100, 0);
    size = CSize(99, 600);
    d.DrawTextLine(1, "small", 1, 100, 0);
    d.m_bPrintMode = true;
    d.DrawTextLine(1, "small print", 1, 100, 0);
    EXPECT_TRUE(drawn.empty());
    EXPECT_TRUE(printed.empty());

    size = CSize(800, 600);
    d.m_PrintPageHeight = 8000;
    d.m_PrintTop = 7;
    d.DrawTextLine(2, "printed", 3, 100, 0);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].x, 600);
    EXPECT_EQ(printed[0].y, 3 * 100 + 7);
    d.m_bPrintMode = false;
    d.DrawTextLine(1, "hello", 8, 50, 0x8F);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_DOUBLE_EQ(drawn[0].x, 400 - 25);
    EXPECT_DOUBLE_EQ(drawn[0].y, 600 - 8 * 18);
}

}  // namespace
