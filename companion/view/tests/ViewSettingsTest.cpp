// The view's options read at start-up from "Settings", its setters, and the
// start-up order: timers, then the project dialog once, then the message.
#include "companion/view/tests/ViewFixture.h"
#include "platform/core/ProfileSettings.h"

namespace {

using viewtest::ViewFixture;

// Each case writes its texts to the store and has a new view read them, so what is checked is the
// reading and not the state of the fixture's view.
TEST_F(ViewFixture, OptionsAreReadFromTheStoredValues)
{
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> stored;
        std::function<void(const CPlumoView&)> check;
    };
    const Case cases[] = {
        {"nothing stored",
         {},
         [](const CPlumoView& v) {
             EXPECT_EQ(v.gridSnapIndex, 0);
             EXPECT_EQ(v.SnapsMM[1], 0.1);
             EXPECT_EQ(v.SnapsIN[1], 0.01);
             EXPECT_EQ(v.tipMode, 1);
             EXPECT_FALSE(v.showGrid);
             EXPECT_TRUE(v.autoJoinBeziers);
             EXPECT_TRUE(v.allowArcs);
             EXPECT_EQ(v.angleSnap, 5.0);
             EXPECT_EQ(v.polyArcTolerance, 0.001);
             EXPECT_EQ(v.polyPercent, 50.0);
         }},
        {"only 1 is on, anything but 0 is on",
         {{"DoGrid", "2"}, {"AllowArcs", "2"}, {"NodeEdit", "1"}, {"AllowBeziers", "0"}},
         [](const CPlumoView& v) {
             // The same stored 2 leaves the grid off and arcs on, which is also what each has with
             // nothing stored.
             EXPECT_FALSE(v.showGrid);
             EXPECT_TRUE(v.allowArcs);
             EXPECT_TRUE(v.nodeEditing);
             EXPECT_FALSE(v.allowBeziers);
         }},
        {"stored numbers",
         {{"AngleSnap", "15.0000"}, {"SnapsMM2", "0.7500"}, {"XYSnapSelection", "3"}},
         [](const CPlumoView& v) {
             EXPECT_EQ(v.angleSnap, 15.0);
             EXPECT_EQ(v.SnapsMM[2], 0.75);
             EXPECT_EQ(v.gridSnapIndex, 3);
         }},
        {"text that is no number gives the default",
         {{"AngleSnap", "fast"}, {"PolyPer", "12.5mm"}, {"AngleIncAbs", "x"}, {"DoGrid", ""}},
         [](const CPlumoView& v) {
             EXPECT_EQ(v.angleSnap, 5.0);
             // A number followed by other text is refused as a whole: "12.5mm" gives 50 and not
             // 12.5.
             EXPECT_EQ(v.polyPercent, 50.0);
             EXPECT_EQ(v.tipMode, 1);
             EXPECT_FALSE(v.showGrid);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Values of the case before would otherwise still be stored and pass for defaults.
        platform::SettingsStore::ForKey("Radez").DeleteKey();
        for (const auto& [key, value] : c.stored) g_ProfileSettings.SetString(key, value);
        CPlumoView fresh(&host);
        fresh.ReadSettings();
        c.check(fresh);
    }
}

// The setters have to store at once, as there is no saving step between them and the second view,
// which shares only the host and the store with the first.
TEST_F(ViewFixture, SettersAreSeenByTheNextStart)
{
    view->SetTipMode(0);
    view->SetSnapMode(4);
    CPlumoView next(&host);
    next.ReadSettings();
    EXPECT_EQ(next.tipMode, 0);
    EXPECT_EQ(next.gridSnapIndex, 4);
}

TEST_F(ViewFixture, StartUpStartsTheTimersThenAsksForTheProjectOnce)
{
    int asked = 0;
    // The timers are copied at the moment of the question, because looking at them after start-up
    // could not show which came first.
    std::map<int, int> timersWhenAsked;
    // The hook refers to locals of this test, so it must not be called after the body ends; the
    // fixture's TearDown replaces it.
    GetPlumoDialogs().NewProject = [&](ProjectValues& v) {
        ++asked;
        timersWhenAsked = host.timers;
        v.metric = true;
        v.width = 120;
        v.height = 80;
        v.origin = 2;
        return true;
    };
    view->OnInitialUpdate();
    EXPECT_EQ(asked, 1);
    // Timer id to milliseconds: timer 2 runs every five minutes.
    EXPECT_EQ(timersWhenAsked, (std::map<int, int>{{1, 10}, {2, 300000}, {3, 100}}));
    EXPECT_EQ(doc->m_Drawing.GetProjectBox().max.x, 120.0);
    EXPECT_EQ(g_PlumoTraceCode, 111);
    // Stops the test here if the list is empty, before its first message is read.
    ASSERT_EQ(view->overlay.Messages().GetSize(), 1);
    EXPECT_EQ(view->overlay.Messages()[0].text, "Initializing complete.");
}

}  // namespace
