#pragma once
// A RIFF AVI movie of MJPEG frames: every frame a JPEG, "MJPG" as both the stream handler and
// the compression so common players decode it. The movie is written beside the target and
// renamed over it on Close, so a broken recording never replaces a good file.
#include <cstdio>
#include <vector>

#include "platform/core/String.h"
#include "platform/core/Types.h"

namespace platform {

class AviWriter {
public:
    AviWriter() = default;
    ~AviWriter();
    AviWriter(const AviWriter&) = delete;
    AviWriter& operator=(const AviWriter&) = delete;

    // Fixes the frame size and rate; false on bad sizes or an unwritable file.
    bool Open(const CString& path, int width, int height, int framesPerSecond);
    // One frame of width x height pixels, rows top to bottom, 3 (RGB) or 4 (RGBA) channels.
    bool AddFrame(const BYTE* pixels, int channels, int jpegQuality = 90);
    // Completes the header and index and puts the movie in place; false if anything failed.
    bool Close();
    // Drops the movie being written; the target stays as it was.
    void Abort();

    bool IsOpen() const { return m_file != nullptr; }
    int FrameCount() const { return static_cast<int>(m_index.size()); }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    struct IndexEntry {
        DWORD offset;
        DWORD size;
    };
    bool WriteHeaders();

    std::FILE* m_file = nullptr;
    CString m_target;
    CString m_temp;
    int m_width = 0;
    int m_height = 0;
    int m_rate = 0;
    DWORD m_largest = 0;
    bool m_failed = false;
    std::vector<IndexEntry> m_index;
};

// What a movie's headers and index say; read back by tests and tools.
struct AviInfo {
    bool valid = false;
    CString handler;      // the stream header's handler FOURCC
    CString compression;  // the format's compression FOURCC
    int width = 0;
    int height = 0;
    int rate = 0;          // frames per second
    int scale = 0;         // seconds per rate unit
    int totalFrames = 0;   // main header
    int streamLength = 0;  // stream header
    int indexEntries = 0;
    int movieChunks = 0;         // "00dc" chunks in the movie list
    bool framesAreJpeg = false;  // every chunk starts with the JPEG SOI marker
};
AviInfo ReadAviInfo(const CString& path);

}  // namespace platform
