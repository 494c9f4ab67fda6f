/*
 * Drives RecordVideoFrame call by call until it reports the end of the recording, first against a
 * fake sink that counts or refuses frames, then against the real AVI recorder. One
 * VideoRecordingState is carried through all calls of a run, and each outcome holds the progress
 * values, the message and whether to stop. A full movie is 301 frames; a failed append ends the
 * run early.
 */
#include "main/exchange/VideoRecording.h"

#include <gtest/gtest.h>

#include "platform/core/SettingsStore.h"
#include "platform/testing/TempDir.h"

namespace {

struct FakeRecorder : tessarin::VideoFrameSink {
    int frames = 0;
    int failAt = -1;
    int AppendFrame(const platform::Image&) override
    {
        // The refusal comes before the count, so frames holds accepted ones only; the default
        // failAt of -1 never matches.
        if (frames == failAt) return -1;
        ++frames;
        return 0;
    }
    CString LastError() const override
    {
        return "Unable to Write Video Stream to the output Movie File";
    }
};

// Runs frames until the recording ends; returns the frame outcomes.
std::vector<tessarin::VideoFrameOutcome> RunUntilEnd(tessarin::VideoFrameSink& sink,
                                                     int limit = 400)
{
    tessarin::VideoRecordingState state;
    platform::Image frame;
    std::vector<tessarin::VideoFrameOutcome> out;
    // The limit lies above the 301 calls expected, so a recording that never ends fails the size
    // check instead of hanging.
    for (int i = 0; i < limit; ++i) {
        out.push_back(tessarin::RecordVideoFrame(sink, frame, state, 5000 + i * 50));
        if (out.back().endRecording) break;
    }
    return out;
}

}  // namespace

TEST(VideoRecording, HoldsThreeHundredAndOneFramesWithProgress)
{
    FakeRecorder rec;
    auto steps = RunUntilEnd(rec);
    ASSERT_EQ(steps.size(), 301u);
    EXPECT_EQ(rec.frames, 301);
    // The position starts at 299 and is 0 at index 299; the call after that, index 300, still
    // appends its frame and closes the movie, which makes 301.
    EXPECT_EQ(steps[0].progressPosition, 299);
    EXPECT_EQ(steps[0].progressRange, 300);
    EXPECT_TRUE(steps[0].simulationOn);
    EXPECT_EQ(steps[299].progressPosition, 0);
    const tessarin::VideoFrameOutcome& last = steps.back();
    EXPECT_EQ(last.message, CString("Video Complete."));
    EXPECT_FALSE(last.simulationOn);
    EXPECT_EQ(last.progressRange, -1);
    EXPECT_TRUE(last.clearThrottle && last.clearOverlayHint);
    EXPECT_TRUE(last.movieComplete);
    EXPECT_FALSE(steps[299].movieComplete);
}

TEST(VideoRecording, FailedAppendEndsWithTheRecordersText)
{
    FakeRecorder rec;
    rec.failAt = 7;
    auto steps = RunUntilEnd(rec);
    // Seven frames are accepted, and the eighth call carries the failure.
    ASSERT_EQ(steps.size(), 8u);
    EXPECT_EQ(steps.back().message,
              CString("Unable to Write Video Stream to the output Movie File"));
    EXPECT_EQ(steps.back().progressPosition, 0);
    EXPECT_EQ(steps.back().progressRange, -1);
    EXPECT_FALSE(steps.back().simulationOn);
    EXPECT_FALSE(steps.back().movieComplete) << "a broken movie is not reported as saved";
}

TEST(VideoRecording, RealRecorderWritesTheWholeMovie)
{
    platform::testing::SandboxHome home;
    platform::SettingsStore::SetCurrentKey("Tessarin-Mentri");
    CString path = home.File("video.avi");
    {
        // The inner scope destroys the sink and then the recorder before the file is read back.
        CAviRecorder recorder(path, 20);
        tessarin::AviRecorderSink sink(recorder);
        tessarin::VideoRecordingState state;
        platform::Image frame;
        frame.width = 64;
        frame.height = 48;
        frame.channels = 3;
        frame.pixels.assign(64 * 48 * 3, 128);
        tessarin::VideoFrameOutcome o;
        do o = tessarin::RecordVideoFrame(sink, frame, state, 1000);
        while (!o.endRecording);
        EXPECT_EQ(o.message, CString("Video Complete."));
    }
    platform::AviInfo info = platform::ReadAviInfo(path);
    EXPECT_TRUE(info.valid);
    EXPECT_EQ(info.totalFrames, 301);
}
