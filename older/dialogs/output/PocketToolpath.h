#pragma once
// 2.5D milling of one closed outline: the pocketing library offsets it by the
// tool radius and the passes are written down to the final depth. The .tap
// writers head the file and write everything between the outlines.
#include <string>

#include "older/engine/GLPoint.h"
#include "platform/core/Array.h"
#include "platform/core/String.h"

namespace tessarina {
struct PocketList;
struct PocketPathList;
}  // namespace tessarina

// Read by the pocket writer, set by the .tap writers before each cut.
extern double g_PocketPlungeFeed;
extern double g_PocketFeed;
extern double g_PocketComputeScale;

// A G-code program being written: text in the file's text mode (every "\n"
// becomes CR LF), formatted in the C locale, held until Commit puts it in
// place through an atomic file, so a failed write keeps the last good file.
class TapFile {
public:
    void WriteString(const char* text);
    void WriteFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
    const std::string& Text() const { return m_text; }
    // False when the file could not be written; the old one then stays.
    bool Commit(const CString& path) const;

private:
    std::string m_text;
};

class PocketGcodeWriter {
public:
    // True when G-code was written or the outline is empty; false for a null
    // file, no toolpath from the library, or a result without a cutting path.
    bool WritePocketToolpath(TapFile* file, bool inside, const CArray<GLPoint>* outline, bool climb,
                             double offset, double finalDepth, double cutPerPass, double safeZ);
    bool WritePocketGcode(tessarina::PocketPathList* paths);

    TapFile* m_file = nullptr;
    double m_finalDepth = 0.0;
    double m_cutPerPass = 0.0;
    double m_safeZ = 0.0;
    bool m_roundedCorners = true;
};

namespace tessarina {
// One line element per outline segment, the closing side included.
void OutlineToPocketContour(PocketList* list, const CArray<GLPoint>& outline);
// mode 1 offsets inwards (holes), 2 outwards; null when nothing was computed.
PocketPathList* RunPocket(PocketGcodeWriter& writer, PocketList* elements, bool climb, int mode,
                          double scaledOffset);
void ReverseAllPaths(PocketPathList* paths);
}  // namespace tessarina
