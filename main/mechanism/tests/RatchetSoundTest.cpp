// The ratchet's tick through the real player: with sounds on its samples
// reach the audio output, with sounds off nothing does.
#include "main/mechanism/tests/MotionRulesFixture.h"
#include "platform/audio/SdlSoundSink.h"
#include "platform/core/Paths.h"
#include "platform/testing/DiskAudio.h"

namespace {

using namespace rulestest;
using platform::testing::DiskAudio;

TEST_F(RatchetRules, TickIsHeardOnlyWithSoundsOn)
{
    const CString folder =
        platform::JoinPath(platform::JoinPath(platform::ResourceFolder(), "main"), "sounds");
    const std::vector<unsigned char> tick =
        DiskAudio::WaveSamples((folder + "/318.wav").GetString());
    ASSERT_GT(tick.size(), 2000u);
    const std::vector<unsigned char> middle(tick.begin() + 800, tick.begin() + 1600);
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        DiskAudio audio;
        platform::SdlSoundSink player(folder);
        platform::SoundSink* before = platform::SetSoundSink(&player);
        g_SoundOn = on;
        wheel->m_Angle = 0.005;
        // Forwards over one tooth (a tenth of a turn): the pawl slides off it.
        for (int i = 0; i < 70; ++i) {
            wheel->m_Angle += 0.01;
            db.DriveSlave(wheel, pawl);
        }
        player.Drain();
        platform::SetSoundSink(before);
        if (on)
            EXPECT_TRUE(audio.WaitFor(middle));
        else
            EXPECT_TRUE(audio.OutputSilent());
    }
}

}  // namespace
