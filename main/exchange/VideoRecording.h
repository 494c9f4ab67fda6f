#pragma once
// What the view does with each frame of a running recording: append it, count it, drive the
// progress bar, and end the recording after 301 frames or at the first failed append.
#include "main/exchange/AviRecorder.h"
#include "platform/core/String.h"
#include "platform/media/ImageIO.h"

namespace tessarin {

constexpr int kVideoFrameCount = 300;  // the bar's range; the recording holds one frame more

// Where the frames go: the AVI recorder, or a fake in tests.
class VideoFrameSink {
public:
    virtual ~VideoFrameSink() = default;
    virtual int AppendFrame(const platform::Image& frame) = 0;  // negative on failure
    virtual CString LastError() const = 0;
};

class AviRecorderSink : public VideoFrameSink {
public:
    explicit AviRecorderSink(CAviRecorder& recorder) : m_recorder(recorder) {}
    int AppendFrame(const platform::Image& frame) override { return m_recorder.AddFrame(frame); }
    CString LastError() const override { return m_recorder.GetErrorText(); }

private:
    CAviRecorder& m_recorder;
};

struct VideoRecordingState {
    long startTime = 0;  // ms; 0 until the first frame was appended
    int frameCount = 0;
};

// The view's running recording: the movie's writer, its frame size and the counters.
struct VideoRecord {
    static constexpr int kWidth = 1024, kHeight = 768, kFrameRate = 20;
    explicit VideoRecord(const CString& fileName) : recorder(fileName, kFrameRate), sink(recorder)
    {
    }
    CAviRecorder recorder;
    AviRecorderSink sink;
    VideoRecordingState state;
};

// The view's actions after one frame.
struct VideoFrameOutcome {
    bool endRecording = false;   // delete the recording record
    bool movieComplete = false;  // it ended with its last frame written
    CString message;             // shown in colour 0 when not empty
    int progressPosition = 0;
    int progressRange = -1;  // -1 puts the bar back
    bool simulationOn = false;
    bool clearThrottle = false;
    bool clearOverlayHint = false;
};

VideoFrameOutcome RecordVideoFrame(VideoFrameSink& sink, const platform::Image& frame,
                                   VideoRecordingState& state, long nowMs);

}  // namespace tessarin
