// The overlay's queue, its ageing on the 100 ms timer and where its lines go.
#include "companion/view/tests/ViewFixture.h"

namespace {

using viewtest::ViewFixture;

// Follows messages from ShowStatusMessage into the overlay's queue, through timer 3 that ages
// them, to the lines Layout returns for a given frame. The queue is bounded, the lines shown are
// fewer than those kept, and only the message at the head grows older, so the others wait their
// full time. Layout also adds the cursor read-out, a tool's fixed text and the turning angle, told
// apart by their alignment and line number.
TEST_F(ViewFixture, ABurstOfMessagesKeeps51ShowsElevenAndAgesTheHead)
{
    for (int i = 0; i < 52; ++i) {
        CString t;
        t.Format("message %d", i);
        view->ShowStatusMessage(t);
    }
    EXPECT_EQ(view->overlay.Messages().GetSize(), 51);
    CGLOverlay::Frame f;
    f.width = 800;
    f.height = 600;
    int shown = 0;
    // Layout also returns the read-out, which is aligned right, so the messages are picked out by
    // their left alignment. Their lines count from 1.
    for (const CGLOverlay::Line& l : view->overlay.Layout(f))
        if (l.align == CGLOverlay::kLeft) {
            ++shown;
            EXPECT_EQ(l.line, shown);
            EXPECT_EQ(l.x, 0.0);
        }
    EXPECT_EQ(shown, 11);

    // 25 ticks (2.5 s) at the head, then the next one starts ageing.
    const int before = host.invalidations;
    for (int tick = 1; tick <= 24; ++tick) view->OnTimer(3);
    // The head is still the first of the 52, so a full queue turns the newest message away and
    // keeps the oldest.
    EXPECT_EQ(view->overlay.Messages()[0].text, "message 0");
    EXPECT_EQ(view->overlay.Messages()[1].life, 100.0);
    // Cleared by hand, as no paint runs here to do it, so that the next request for a repaint can
    // be counted at the host.
    view->paintPending = false;
    view->OnTimer(3);
    EXPECT_EQ(view->overlay.Messages().GetSize(), 50);
    EXPECT_EQ(view->overlay.Messages()[0].text, "message 1");
    EXPECT_EQ(view->overlay.Messages()[0].life, 100.0);
    EXPECT_GT(host.invalidations, before) << "the view repaints without it";
    // The second message was still at 100 when it became the head, so it too takes all of 25
    // ticks.
    for (int tick = 0; tick < 25; ++tick) view->OnTimer(3);
    EXPECT_EQ(view->overlay.Messages()[0].text, "message 2");

    // With nothing queued the timer does nothing.
    view->overlay.Clear();
    view->paintPending = false;
    const int idle = host.invalidations;
    // False says that nothing aged, and the timer then asks for no repaint.
    EXPECT_FALSE(view->overlay.AgeMessages(true));
    view->OnTimer(3);
    EXPECT_EQ(host.invalidations, idle);
}

TEST_F(ViewFixture, ReadoutSitsTwoLinesAboveTheBottomInTheDrawingsUnits)
{
    CGLOverlay::Frame f;
    f.width = 500;
    f.height = 300;
    f.cursor = GLPoint(12.345, -6.5);
    struct {
        bool metric;
        const char* text;
    } cases[] = {{true, "X:12.35  Y:-6.50"}, {false, "X:12.3450 Y:-6.5000"}};
    // The unit flag is a global that other tests read, so its value is put back after the loop.
    const bool saved = g_bPlumoMetric;
    for (const auto& c : cases) {
        g_bPlumoMetric = c.metric;
        const auto lines = view->overlay.Layout(f);
        EXPECT_EQ(view->overlay.LineCount(), 12);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].text, c.text);
        EXPECT_EQ(lines[0].line, 10);
        EXPECT_EQ(f.height - lines[0].y, 240.0);
        EXPECT_EQ(lines[0].x, 500.0 - 240.0);
        EXPECT_EQ(lines[0].align, CGLOverlay::kRight);
    }
    g_bPlumoMetric = saved;

    // A tool's fixed line on line 1, and the box's turn beside the read-out.
    view->overlay.SetText("Reducer: 12 teeth");
    f.rotating = true;
    f.angleDegrees = 33.333;
    const auto lines = view->overlay.Layout(f);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "Reducer: 12 teeth");
    EXPECT_EQ(lines[0].line, 1);
    EXPECT_EQ(lines[0].align, CGLOverlay::kCentre);
    EXPECT_EQ(lines[2].text, "Angle: 33.33");
    EXPECT_EQ(lines[2].line, 10);
}

}  // namespace
