// Work handed to the UI thread from another thread runs while the program
// sits idle in wx's loop, not only when the next mouse move or timer comes.
#include <gtest/gtest.h>

#include <wx/evtloop.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>

#include <chrono>
#include <thread>

#include "platform/ui/UiLoop.h"
#include "platform/ui/tests/WxTestApp.h"

namespace {

TEST(WxUiLoopOnScreen, PostFromAnotherThreadWakesTheIdleLoop)
{
    uitest::Settle(50);
    wxGUIEventLoop loop;
    wxStopWatch clock;
    long ranAt = -1;
    bool onUiThread = false;
    std::thread link([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        platform::CurrentLoop().Post([&] {
            ranAt = clock.Time();
            onUiThread = platform::IsUiThread();
            loop.Exit();
        });
    });
    // Nothing else would wake the loop before this.
    wxTimer guard;
    guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { loop.Exit(); });
    guard.StartOnce(5000);
    loop.Run();
    link.join();
    guard.Stop();
    ASSERT_GE(ranAt, 0) << "the posted work never ran";
    EXPECT_LT(ranAt, 2000);
    EXPECT_TRUE(onUiThread);
}

}  // namespace
