/*
 * Feeds frames to an AVI file and opens that file lazily. Both public append calls end in Frame,
 * which runs on m_state: the first frame goes through Initialise and is then written by Append,
 * and later frames go straight to Append. A failure on the way calls Release, which drops the
 * stream and leaves the writer refusing frames.
 */
#include "older/app/AviMovieWriter.h"

#include "older/engine/Simplify.h"
#include "platform/core/Prompt.h"
#include "platform/media/AviWriter.h"
#include "platform/media/ImageIO.h"

AviMovieWriter::AviMovieWriter(const CString& fileName) : m_fileName(fileName) {}

AviMovieWriter::~AviMovieWriter()
{
    Release();
}

void AviMovieWriter::Release()
{
    // With state 0 Frame takes its default branch and answers E_FAIL. A second call finds m_avi
    // empty and changes nothing.
    m_state = 0;
    if (m_avi && m_avi->IsOpen()) m_avi->Close();
    m_avi.reset();
}

HRESULT AviMovieWriter::Initialise(int width, int height, int bitsPerPixel)
{
    const char* error = nullptr;
    if (width <= 0 || height <= 0 || (bitsPerPixel != 24 && bitsPerPixel != 32)) {
        error = "Cannot set stream format, possible error in codec max size constraints.";
    } else {
        // m_frameRate is read here, so setting it after the first frame has no effect on the
        // movie.
        m_avi = std::make_unique<platform::AviWriter>();
        if (!m_avi->Open(m_fileName, width, height, m_frameRate))
            error = "Error, Failure to create file, check file permissions.";
    }
    // MJPEG is the one codec: there is no compressor to choose.
    if (!error) return kAviOk;
    // A failed opening is shown to the user at once; a failure on a later frame is only left in
    // m_errorText.
    AfxMessageBox(error, MB_OK);
    return E_FAIL;
}

HRESULT AviMovieWriter::Append(const BYTE* pixels, int channels)
{
    if (!m_avi->AddFrame(pixels, channels)) {
        m_errorText = "Unable to Write Video Stream to the output Movie File";
        m_avi->Abort();
        Release();
        return E_FAIL;
    }
    ++m_frameIndex;
    return kAviOk;
}

HRESULT AviMovieWriter::Frame(int width, int height, const BYTE* pixels, int bitsPerPixel)
{
    switch (m_state) {
        case 1:
            if (Initialise(width, height, bitsPerPixel) != kAviOk) {
                Release();
                return E_FAIL;
            }
            m_state = 2;
            [[fallthrough]];
        case 2:
            // The size was fixed by the first frame, so a resized view ends the movie here. An
            // empty Image arrives as null pixels and ends it too.
            if (width != m_avi->Width() || height != m_avi->Height() || !pixels ||
                (bitsPerPixel != 24 && bitsPerPixel != 32)) {
                m_errorText = "Unable to Write Video Stream to the output Movie File";
                m_avi->Abort();
                Release();
                return E_FAIL;
            }
            // 24 bits give 3 channels, 32 bits give 4.
            return Append(pixels, bitsPerPixel / 8);
        default:
            return E_FAIL;
    }
}

HRESULT AviMovieWriter::AppendFrame(const platform::Image& frame)
{
    return Frame(frame.width, frame.height, frame.Empty() ? nullptr : frame.pixels.data(),
                 frame.channels * 8);
}

HRESULT AviMovieWriter::AppendFrameBits(int width, int height, const BYTE* bits, int bitsPerPixel)
{
    return Frame(width, height, bits, bitsPerPixel);
}
