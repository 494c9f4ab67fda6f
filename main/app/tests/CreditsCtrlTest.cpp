// The credits' animation on the manual loop, with a seeded generator and the
// default font measures (cells 10 x 14 pixels).
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "main/app/CreditsCtrl.h"
#include "platform/core/CrtRand.h"
#include "platform/ui/UiLoop.h"

namespace {

struct Credits {
    explicit Credits(std::vector<CString> lines, int w = 400, int h = 210, bool cursor = true)
    {
        for (auto& l : lines) ctrl.m_Lines.Add(l);
        ctrl.m_bCursorOn = cursor;
        EXPECT_TRUE(ctrl.Create(CRect(0, 0, w, h), nullptr, 1340));
        platform::CrtSrand(12345);
    }
    // Steps the clock by 1 ms until pred holds; the ms it took, or -1.
    int RunUntil(const std::function<bool()>& pred, int limitMs = 60000)
    {
        for (int ms = 1; ms <= limitMs; ++ms) {
            platform::Manual().AdvanceTime(1);
            if (pred()) return ms;
        }
        return -1;
    }
    bool Revealing() const { return ctrl.TimerRunning(1); }
    bool Holding() const { return ctrl.TimerRunning(4); }
    CCreditsCtrl ctrl;
};

TEST(CreditsCtrl, GroupsRevealInTurnHoldTheirTimeAndStartAgain)
{
    Credits c({"Tessarin Works", "Tessarin2", "\x01 2", "Heading", "A name", "\x01   3", "Tail"});
    EXPECT_EQ(c.ctrl.Columns(), 41);
    EXPECT_EQ(c.ctrl.Rows(), 16);
    struct Group {
        int first, last, hold;
    };
    // The last group has no control line: the default five seconds.
    const Group expected[] = {{0, 1, 2}, {3, 4, 3}, {6, 6, 5}, {0, 1, 2}};
    ASSERT_EQ(c.RunUntil([&] { return c.Revealing(); }, 500), 500) << "first group after 500 ms";
    for (const Group& g : expected) {
        ASSERT_TRUE(c.Revealing());
        EXPECT_EQ(c.ctrl.GroupFirst(), g.first);
        EXPECT_EQ(c.ctrl.GroupLast(), g.last);
        const int n = g.last - g.first + 1;
        for (int k = 0; k < n; ++k) {
            const CString& line = c.ctrl.m_Lines[g.first + k];
            EXPECT_EQ(c.ctrl.LineCells()[k],
                      CPoint((400 - line.GetLength() * 8) / 2 / 10, k + (16 - n - 1) / 2));
        }
        // Nothing shows right of the sweeping cursor.
        ASSERT_GT(c.RunUntil(
                      [&] {
                          int start = c.ctrl.LineCells()[c.ctrl.CurrentLine() - g.first].x;
                          EXPECT_LE(c.ctrl.Revealed().GetLength(),
                                    std::max(0, c.ctrl.Cursor().x - start));
                          return c.Holding();
                      },
                      20000),
                  0);
        EXPECT_FALSE(c.Revealing());
        EXPECT_EQ(c.ctrl.HoldSeconds(), g.hold);
        ASSERT_EQ(c.ctrl.FrameTexts().size(), static_cast<size_t>(n));
        for (int k = 0; k < n; ++k) {
            EXPECT_EQ(c.ctrl.FrameTexts()[k].text, c.ctrl.m_Lines[g.first + k]);
            EXPECT_EQ(c.ctrl.FrameTexts()[k].colour, CCreditsCtrl::kTextColour);
        }
        platform::Manual().AdvanceTime(g.hold * 1000 - 1);
        EXPECT_TRUE(c.Holding());
        platform::Manual().AdvanceTime(1);
        EXPECT_TRUE(c.Revealing()) << "the next group starts when the hold ends";
    }
}

TEST(CreditsCtrl, ScrambledPositionShowsItsTrueCharacterAfterTwentyRetries)
{
    // Letters are never among the random characters (codes 32 to 63), so every
    // position shows its first random character and twenty more before the
    // true one.
    Credits c({"Zebra"}, 400, 210, false);
    ASSERT_GT(c.RunUntil([&] { return c.Revealing(); }), 0);
    for (int tick = 1; tick <= 22; ++tick) {
        platform::Manual().AdvanceTime(10);
        ASSERT_EQ(c.ctrl.Revealed().GetLength(), 5);
        ASSERT_EQ(c.ctrl.Revealed() == "Zebra", tick == 22) << tick;
        for (int i = 0; i < 5 && tick < 22; ++i) {
            EXPECT_GE(c.ctrl.Revealed()[i], 32);
            EXPECT_LE(c.ctrl.Revealed()[i], 63);
        }
    }
    EXPECT_FALSE(c.Holding());
    platform::Manual().AdvanceTime(10);
    EXPECT_TRUE(c.Holding()) << "a walk that changed nothing finishes the line";
}

TEST(CreditsCtrl, GroupsAndLinesLargerThanTheWindowStartOutsideIt)
{
    std::vector<CString> tall;
    for (int i = 0; i < 20; ++i) tall.push_back("Line");
    Credits high(tall, 400, 56);  // 5 rows
    ASSERT_GT(high.RunUntil([&] { return high.Revealing(); }), 0);
    EXPECT_EQ(high.ctrl.LineCells().front().y, (5 - 20 - 1) / 2);
    EXPECT_GT(high.RunUntil([&] { return high.Holding(); }), 0) << "all twenty lines finish";
    EXPECT_EQ(high.ctrl.FrameTexts().size(), 20u);

    // 240 pixels in 100, and more characters than cells right of its start:
    // the line still finishes once the cursor has left the grid.
    Credits wide({CString('W', 30)}, 100, 210);
    ASSERT_GT(wide.RunUntil([&] { return wide.Revealing(); }), 0);
    EXPECT_EQ(wide.ctrl.LineCells().front().x, (100 - 240) / 2 / 10);
    EXPECT_GT(wide.RunUntil([&] { return wide.Holding(); }), 0);
    EXPECT_EQ(wide.ctrl.Revealed(), CString('W', 30));
}

TEST(CreditsCtrl, EmptyListRunsOnlyRainAndSparkles)
{
    Credits c({});
    platform::Manual().AdvanceTime(20000);
    EXPECT_TRUE(c.ctrl.FrameTexts().empty());
    EXPECT_TRUE(c.ctrl.Revealed().IsEmpty());
    EXPECT_GT(c.ctrl.ActiveRain(), 0);
    EXPECT_GT(c.ctrl.ActiveSparkles(), 0);
    EXPECT_TRUE(c.ctrl.TimerRunning(3));
    EXPECT_TRUE(c.Holding());
}

TEST(CreditsCtrl, RainAndSparklesStayInTheirRangesOnEveryGridEvenOneOrTwoRowsHigh)
{
    // Heights of 1, 2, 3 and 16 rows: the random start and end rows must not
    // take a modulo by zero on the smallest ones.
    for (int h : {1, 14, 28, 210}) {
        Credits c({"A"}, 100, h);
        const int rows = c.ctrl.Rows(), cols = c.ctrl.Columns();
        ASSERT_EQ(c.ctrl.Sparkles().size(), static_cast<size_t>(cols * 0.3));
        for (int step = 0; step < 300; ++step) {
            platform::Manual().AdvanceTime(40);
            int active = 0;
            for (const auto& r : c.ctrl.Rain()) {
                if (!r.active) continue;
                ++active;
                ASSERT_LE(r.head, r.end) << h;
                ASSERT_LE(r.end, rows);
                ASSERT_TRUE(r.ch == ' ' || (r.ch >= 'a' && r.ch <= 'z'));
            }
            ASSERT_EQ(active, c.ctrl.ActiveRain());
            int sparkles = 0;
            for (const auto& s : c.ctrl.Sparkles()) {
                if (!s.active) continue;
                ++sparkles;
                ASSERT_LE(s.life, 800);
                ASSERT_TRUE(s.col >= 0 && s.col <= cols && s.row >= 0 && s.row <= rows);
            }
            ASSERT_EQ(sparkles, c.ctrl.ActiveSparkles());
        }
        // The rain layer holds green heads, red trails of 75 to 150 and black.
        for (const auto& cell : c.ctrl.RainLayer()) {
            if (cell.ch == 0 || cell.ch == ' ') continue;
            const bool green = cell.colour == CCreditsCtrl::kRainGreen;
            const bool red = GetGValue(cell.colour) == 0 && GetBValue(cell.colour) == 0 &&
                             GetRValue(cell.colour) >= 75 && GetRValue(cell.colour) <= 150;
            ASSERT_TRUE(green || red) << std::hex << cell.colour;
        }
    }
}

}  // namespace
