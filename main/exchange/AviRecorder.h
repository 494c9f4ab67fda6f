#pragma once
// Records the view's pictures into an AVI movie. The file and its format are fixed at the
// first frame; frames go out as MJPEG through platform::AviWriter.
#include <functional>
#include <vector>

#include "platform/core/String.h"
#include "platform/core/Types.h"
#include "platform/media/AviWriter.h"
#include "platform/media/ImageIO.h"

class CAviRecorder {
public:
    static constexpr int kSucceeded = 0;
    static constexpr int kFailed = static_cast<int>(0x80004005);  // E_FAIL
    static constexpr int kDefaultCodec = 0x3447504D;              // 'MPG4'
    static constexpr int kMjpegCodec = 0x47504A4D;                // 'MJPG'

    CAviRecorder(const CString& fileName, int frameRate);
    ~CAviRecorder();
    CAviRecorder(const CAviRecorder&) = delete;
    CAviRecorder& operator=(const CAviRecorder&) = delete;

    // A frame from a picture (top-down rows, 1, 3 or 4 channels); 0 or kFailed.
    int AddFrame(const platform::Image& bitmap);
    // A frame from a device-independent buffer: bottom-up rows of BGR (24) or BGRA (32)
    // bits, width x height x bitsPerPixel / 8 bytes.
    int AddRawFrame(int width, int height, const void* bits, int bitsPerPixel);
    void Close();

    const CString& GetErrorText() const { return m_errorText; }
    int GetState() const { return m_state; }

    // Set before the first frame to ask for the codec.
    bool m_showCodecDialog = false;
    // The compression-options dialog: fills the chosen FOURCC, false when cancelled. Without
    // one a requested dialog counts as cancelled.
    std::function<bool(int& codec)> m_chooseCodec;

private:
    int FirstFrame(int width, int height, int bitsPerPixel);
    int Fail(const char* text);
    int Write(const BYTE* rgb);

    std::vector<BYTE> m_frameBuffer;
    int m_frameIndex = 0;
    platform::AviWriter m_movie;
    int m_frameRate;
    int m_codec;
    CString m_fileName;
    CString m_errorText;
    int m_state;
    int m_width = 0;
    int m_height = 0;
    int m_bitsPerPixel = 0;
};
