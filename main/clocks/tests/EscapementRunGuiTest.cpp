// A dead-beat escapement added to an empty project in the real frame and run
// with the ribbon's simulate button: the pallet rocks on its own arbor, the
// wheel stops and starts, and the ticks reach the audio output.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "main/clocks/EscDlg.h"
#include "main/clocks/EscapementFields.h"
#include "main/mechanism/Simulation.h"
#include "platform/audio/SdlSoundSink.h"
#include "platform/core/Paths.h"
#include "platform/testing/DiskAudio.h"

#include "main/frame/tests/ShownFrameFixture.h"

namespace {

namespace ef = tessarin::escfields;
using platform::testing::DiskAudio;

// Runs the escapement through the real window, timer and sound player instead of calling the
// preview directly. The test adds the parts from the module pane, switches the simulation on, and
// samples both angles whenever the wheel's phase changes. The samples are judged only after the
// simulation has been switched off again. The sound is checked last, by looking for a stretch of
// the tick's wave data in what the audio output received.
class EscapementRunGui : public frametest::ShownFrame {
protected:
    // The choice has to be stored before the frame opens, so that the module comes up on the dead
    // beat whatever was used last.
    void BeforeOpen() override { WriteProfileInt("Settings", "LastEscape", 0); }
};

TEST_F(EscapementRunGui, AddedDeadBeatRocksItsPalletAndTicks)
{
    const CString sounds =
        platform::JoinPath(platform::JoinPath(platform::ResourceFolder(), "main"), "sounds");
    const std::vector<unsigned char> tick =
        DiskAudio::WaveSamples((sounds + "/318.wav").GetString());
    // The comparison at the end cuts out bytes 800 to 1600, which needs a wave at least that long.
    ASSERT_GT(tick.size(), 2000u);
    DiskAudio audio;
    platform::SdlSoundSink player(sounds);
    platform::SoundSink* before = platform::SetSoundSink(&player);
    g_SoundOn = true;

    ClickPalette(1020);
    auto* module = dynamic_cast<CEscDlg*>(frame->m_wndModulePane.m_wndTabs.GetTabWnd(2));
    ASSERT_NE(module, nullptr);
    // The stored choice 0 appears as subtype 3 on the wheel; the two numberings differ.
    ASSERT_EQ(module->m_pWheel->m_SubType, 3) << "Graham";
    module->UserClick(1015);
    Settled();
    C3DDatabase& db = doc->m_Database;
    C3DObject* wheel = db.FindObject("Ratchet");
    C3DObject* pallet = db.FindObject("Esc-Pallet");
    ASSERT_TRUE(wheel && pallet);
    // A copy, so a pallet that drifts while it rocks is measured against where it was placed.
    const GLPoint pivot = pallet->m_Position;
    const double a = ef::Swing(wheel);
    ASSERT_GT(a, 0.0);

    ClickRibbon(ID_SIMULATE);
    ASSERT_TRUE(view->m_bSimulating);
    // Two hundred steps of the view's own timer, the pointer still.
    std::vector<double> angles;
    std::vector<double> wheelAngles;
    double phase = ef::Phase(wheel);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (angles.size() < 200 && std::chrono::steady_clock::now() < until) {
        wxTheApp->Yield(true);
        // Yield may return without a timer step. An unchanged phase is not sampled, since repeated
        // values would count as a standing wheel further down.
        if (ef::Phase(wheel) == phase) {
            wxMilliSleep(2);
            continue;
        }
        phase = ef::Phase(wheel);
        angles.push_back(pallet->m_Angle);
        wheelAngles.push_back(wheel->m_Angle);
        EXPECT_DOUBLE_EQ(pallet->m_Position.x, pivot.x);
        EXPECT_DOUBLE_EQ(pallet->m_Position.y, pivot.y);
    }
    ClickRibbon(ID_SIMULATE);
    player.Drain();
    platform::SetSoundSink(before);
    // The loop also ends after sixty seconds, and a short sample count is what tells a stalled
    // timer from a finished run.
    ASSERT_EQ(angles.size(), 200u) << "the timer steps the escapement";

    const auto [low, high] = std::minmax_element(angles.begin(), angles.end());
    // The pallet follows 2a cos(phase) - a, so it reaches from -3a to a and not equally far to
    // both sides.
    EXPECT_GE(*low, -3 * a - 1e-9);
    EXPECT_LE(*high, a + 1e-9);
    // A turn is a sign change between neighbouring differences: angles 0.2, 0.1, 0.2 give -0.1
    // times 0.1, below 0. Two equal samples give 0 and are not counted.
    int turns = 0;
    for (size_t i = 2; i < angles.size(); ++i)
        turns += (angles[i] - angles[i - 1]) * (angles[i - 1] - angles[i - 2]) < 0;
    EXPECT_GE(turns, 4) << "the pallet swings both ways, again and again";
    // Exact equality is meant: a locked wheel must keep the very same angle from step to step, not
    // merely a close one.
    int stands = 0, moves = 0;
    for (size_t i = 1; i < wheelAngles.size(); ++i)
        (wheelAngles[i] == wheelAngles[i - 1] ? stands : moves)++;
    EXPECT_GT(stands, 10) << "the wheel is locked between drops";
    EXPECT_GT(moves, 10);

    const std::vector<unsigned char> middle(tick.begin() + 800, tick.begin() + 1600);
    EXPECT_TRUE(audio.WaitFor(middle)) << "the tick is heard";
}

}  // namespace
