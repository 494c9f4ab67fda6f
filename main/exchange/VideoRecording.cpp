/*
 * Takes one frame at a time: appends it, advances the counters in the caller's state and reports
 * what the view should do next.
 */
#include "main/exchange/VideoRecording.h"

namespace tessarin {

VideoFrameOutcome RecordVideoFrame(VideoFrameSink& sink, const platform::Image& frame,
                                   VideoRecordingState& state, long nowMs)
{
    VideoFrameOutcome out;
    if (sink.AppendFrame(frame) < 0) {
        out.endRecording = true;
        out.message = sink.LastError();
        out.clearThrottle = true;
        state.startTime = 0;
        return out;
    }
    // Both endings zero startTime, so the next appended frame starts a new count here.
    if (state.startTime == 0) {
        // A clock reading of 0 must still mark the recording as started.
        state.startTime = nowMs != 0 ? nowMs : 1;
        state.frameCount = 0;
    }
    ++state.frameCount;
    out.progressPosition = kVideoFrameCount - state.frameCount;
    out.progressRange = kVideoFrameCount;
    out.simulationOn = true;
    // Frame 300 leaves position 0 and recording goes on; frame 301 is already appended when it
    // ends the movie.
    if (state.frameCount > kVideoFrameCount) {
        out.endRecording = true;
        out.clearOverlayHint = true;
        out.message = "Video Complete.";
        out.movieComplete = true;
        out.simulationOn = false;
        out.progressPosition = 0;
        out.progressRange = -1;
        out.clearThrottle = true;
        state.startTime = 0;
    }
    return out;
}

}  // namespace tessarin
