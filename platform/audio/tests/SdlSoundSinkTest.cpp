// The sound player on SDL's disk driver: what it plays is found in the file
// the driver writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "platform/audio/SdlSoundSink.h"
#include "platform/core/Paths.h"
#include "platform/testing/DiskAudio.h"

namespace {

using platform::SdlSoundSink;
using platform::testing::DiskAudio;

CString SoundsFolder()
{
    return platform::JoinPath(platform::JoinPath(platform::ResourceFolder(), "main"), "sounds");
}

TEST(SdlSoundSink, NamesTheirResources)
{
    struct Case {
        const char* name;
        int id;
    };
    const Case cases[] = {{"TICK", 318}, {"TOCK", 317},     {"329", 329}, {"330", 330},
                          {"", 0},       {"SystemHand", 0}, {"12x", 0},   {"99999999", 0}};
    for (const Case& c : cases) EXPECT_EQ(SdlSoundSink::ResourceId(c.name), c.id) << c.name;
}

TEST(SdlSoundSink, PlaysEachShippedSoundWithoutWaiting)
{
    for (int id : {317, 318, 329, 330}) {
        SCOPED_TRACE(id);
        DiskAudio audio;
        CString file;
        file.Format("%s/%d.wav", SoundsFolder().GetString(), id);
        const std::vector<unsigned char> samples = DiskAudio::WaveSamples(file.GetString());
        ASSERT_GT(samples.size(), 2000u);
        SdlSoundSink sink(SoundsFolder());
        CString name;
        name.Format("%d", id);
        sink.Play(name, true);
        sink.Drain();
        // The middle of the sound: the device may start it on any buffer boundary.
        const std::vector<unsigned char> middle(samples.begin() + 800, samples.begin() + 1600);
        EXPECT_TRUE(audio.WaitFor(middle));
    }
}

// A synchronous sound returns after it was played.
TEST(SdlSoundSink, SynchronousSoundReturnsWhenPlayed)
{
    DiskAudio audio;
    const std::vector<unsigned char> samples =
        DiskAudio::WaveSamples((SoundsFolder() + "/318.wav").GetString());
    ASSERT_GT(samples.size(), 2000u);
    SdlSoundSink sink(SoundsFolder());
    sink.Play("TICK", false);
    EXPECT_TRUE(audio.WaitFor({samples.begin() + 800, samples.begin() + 1600}, 2));
}

// A missing or broken sound plays nothing and is told once; the others still play.
TEST(SdlSoundSink, BrokenSoundIsToldOnceAndPlaysNothing)
{
    platform::testing::TempDir folder;
    {
        std::ofstream bad(folder.path() + "/318.wav", std::ios::binary);
        bad << "RIFF-not-a-wave";
    }
    DiskAudio audio;
    SdlSoundSink sink(folder.Path());
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) {
        sink.Play("TICK", true);
        sink.Play("TOCK", true);  // missing
        sink.Drain();
    }
    const std::string err = ::testing::internal::GetCapturedStderr();
    int told = 0;
    for (size_t at = err.find("Sound "); at != std::string::npos; at = err.find("Sound ", at + 1))
        ++told;
    EXPECT_EQ(told, 2) << err;
    EXPECT_NE(err.find("318"), std::string::npos);
    EXPECT_NE(err.find("317"), std::string::npos);
    EXPECT_TRUE(audio.OutputSilent());
}

// Without a sound system every request returns at once and nothing is said.
TEST(SdlSoundSink, NoDeviceIsSilent)
{
    platform::testing::ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    SdlSoundSink sink(SoundsFolder());
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < 100; ++i) sink.Play("TICK", true);
    sink.Play("TOCK", false);
    sink.Drain();
    EXPECT_EQ(::testing::internal::GetCapturedStderr().find("Sound"), std::string::npos);
}

}  // namespace
