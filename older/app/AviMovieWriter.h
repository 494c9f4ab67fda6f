#pragma once
// The 3D view's movie: the first frame opens the file at that frame's size,
// later frames are appended at 10 frames a second, and any failure releases
// everything; a released writer refuses every frame.
#include <cstdint>
#include <memory>

#include "platform/core/String.h"
#include "platform/core/Types.h"
#include "platform/media/AviWriter.h"
#include "platform/media/ImageIO.h"

using HRESULT = std::int32_t;
constexpr HRESULT kAviOk = 0;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);

class AviMovieWriter {
public:
    explicit AviMovieWriter(const CString& fileName);
    ~AviMovieWriter();
    AviMovieWriter(const AviMovieWriter&) = delete;
    AviMovieWriter& operator=(const AviMovieWriter&) = delete;

    // One frame, rows top to bottom, 3 or 4 channels.
    HRESULT AppendFrame(const platform::Image& frame);
    // Raw bits: width x height pixels of 24 or 32 bits, rows top to bottom.
    HRESULT AppendFrameBits(int width, int height, const BYTE* bits, int bitsPerPixel);
    // Ends the movie (what was written is put in place); safe twice.
    void Release();

    int m_frameRate = 10;
    int m_frameIndex = 0;
    CString m_fileName;
    CString m_errorText = "Method Succeeded";
    // 0 released, 1 created (nothing written), 2 stream open.
    int m_state = 1;

private:
    HRESULT Initialise(int width, int height, int bitsPerPixel);
    HRESULT Append(const BYTE* pixels, int channels);
    HRESULT Frame(int width, int height, const BYTE* pixels, int bitsPerPixel);

    std::unique_ptr<platform::AviWriter> m_avi;
};
