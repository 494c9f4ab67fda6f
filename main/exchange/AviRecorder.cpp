/*
 * Turns a run of equally sized pictures into one AVI movie. m_state steers the work: 1 waits for
 * the first frame, 2 records, 0 is closed for good. Both public frame methods hand the first
 * picture to FirstFrame, which checks the format, opens the file and settles the codec. They then
 * convert the pixels to top-down RGB in m_frameBuffer, and Write passes that on. Errors met on the
 * way go through Fail, which closes the recorder, so later frames are refused.
 */
#include "main/exchange/AviRecorder.h"

#include <new>

#include "platform/core/Prompt.h"
#include "platform/core/SettingsStore.h"

namespace {
// The codecs this recorder writes: MJPEG, which also stands in for the stored default.
bool HaveCodec(int codec)
{
    return codec == CAviRecorder::kMjpegCodec || codec == CAviRecorder::kDefaultCodec;
}
}  // namespace

// Opens nothing yet: state 1 only waits, because the movie's size is not known before a frame
// arrives.
CAviRecorder::CAviRecorder(const CString& fileName, int frameRate)
    : m_frameRate(frameRate),
      m_codec(static_cast<int>(GetProfileInt("Settings", "Codec", kDefaultCodec))),
      m_fileName(fileName.Left(259)),
      m_errorText("Method Succeeded"),
      m_state(1)
{
}

CAviRecorder::~CAviRecorder()
{
    Close();
}

void CAviRecorder::Close()
{
    // Lets Close run twice, as when the destructor follows Fail or an explicit Close.
    if (m_state == 0) return;
    const bool wasRecording = m_state == 2;
    m_state = 0;
    if (wasRecording)
        m_movie.Close();
    else
        m_movie.Abort();
    // Assigning an empty vector gives the memory back; clear() would keep the capacity.
    m_frameBuffer = std::vector<BYTE>();
}

// A null text keeps the message set earlier. The result is the constant kFailed, so callers can
// return it directly.
int CAviRecorder::Fail(const char* text)
{
    if (text) m_errorText = CString(text).Left(259);
    Close();
    return kFailed;
}

int CAviRecorder::FirstFrame(int width, int height, int bitsPerPixel)
{
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535)
        return Fail("Unable to Set Video Stream Format");
    try {
        m_frameBuffer.assign(static_cast<size_t>(width) * height * 4, 0);
    } catch (const std::bad_alloc&) {
        return Fail("Unable to Allocate Memory on Heap");
    }
    // Opened while m_state is still 1, so a refusal further down reaches Abort through Fail and
    // Close instead of finishing a movie without frames.
    if (!m_movie.Open(m_fileName, width, height, m_frameRate > 0 ? m_frameRate : 1))
        return Fail("Unable to Create the Movie File");
    m_codec = static_cast<int>(GetProfileInt("Settings", "Codec", kDefaultCodec));
    if (m_showCodecDialog) {
        int chosen = m_codec;
        if (!m_chooseCodec || !m_chooseCodec(chosen)) {
            AfxMessageBox("Error, Failure to save option.");
            return Fail(nullptr);
        }
        m_codec = chosen;
        WriteProfileInt("Settings", "Codec", m_codec);
    }
    if (!HaveCodec(m_codec))
        return Fail("Unable to Create Compressed Stream: Check your CODEC options");
    if (bitsPerPixel != 8 && bitsPerPixel != 24 && bitsPerPixel != 32)
        return Fail("Unable to Set Video Stream Format");
    m_width = width;
    m_height = height;
    m_bitsPerPixel = bitsPerPixel;
    // Set last: from here on Close finishes the movie rather than aborting it.
    m_state = 2;
    return kSucceeded;
}

int CAviRecorder::Write(const BYTE* rgb)
{
    if (!m_movie.AddFrame(rgb, 3))
        return Fail("Unable to Write Video Stream to the output Movie File");
    ++m_frameIndex;
    return kSucceeded;
}

int CAviRecorder::AddFrame(const platform::Image& bitmap)
{
    if (m_state == 0) return kFailed;
    const int bpp = bitmap.channels * 8;
    if (m_state == 1 && FirstFrame(bitmap.width, bitmap.height, bpp) != kSucceeded) return kFailed;
    // The stream format is fixed: a frame of another size would overrun the frame buffer.
    if (bitmap.width != m_width || bitmap.height != m_height || bpp != m_bitsPerPixel ||
        bitmap.pixels.size() != static_cast<size_t>(m_width) * m_height * bitmap.channels)
        return Fail("Unable to Write Video Stream to the output Movie File");
    BYTE* out = m_frameBuffer.data();
    const size_t count = static_cast<size_t>(m_width) * m_height;
    for (size_t i = 0; i < count; ++i) {
        const BYTE* p = bitmap.pixels.data() + i * bitmap.channels;
        out[i * 3 + 0] = p[0];
        // One-channel pictures repeat their grey value in all three bytes; a fourth channel is
        // dropped.
        out[i * 3 + 1] = bitmap.channels >= 3 ? p[1] : p[0];
        out[i * 3 + 2] = bitmap.channels >= 3 ? p[2] : p[0];
    }
    return Write(out);
}

int CAviRecorder::AddRawFrame(int width, int height, const void* bits, int bitsPerPixel)
{
    if (m_state == 0) return kFailed;
    if (m_state == 1 && FirstFrame(width, height, bitsPerPixel) != kSucceeded) return kFailed;
    if (width != m_width || height != m_height || bitsPerPixel != m_bitsPerPixel || !bits)
        return Fail("Unable to Write Video Stream to the output Movie File");
    const BYTE* in = static_cast<const BYTE*>(bits);
    const int step = bitsPerPixel / 8;
    BYTE* out = m_frameBuffer.data();
    for (int y = 0; y < m_height; ++y) {
        // Flips the rows: with a height of 480, output row 0 is read from input row 479. Rows are
        // taken as tightly packed, without padding.
        const BYTE* row = in + static_cast<size_t>(m_height - 1 - y) * m_width * step;
        BYTE* dst = out + static_cast<size_t>(y) * m_width * 3;
        for (int x = 0; x < m_width; ++x) {
            const BYTE* p = row + static_cast<size_t>(x) * step;
            // Swaps BGR to RGB; with 8 bits the single byte serves as grey.
            dst[x * 3 + 0] = step >= 3 ? p[2] : p[0];
            dst[x * 3 + 1] = step >= 3 ? p[1] : p[0];
            dst[x * 3 + 2] = p[0];
        }
    }
    return Write(out);
}
