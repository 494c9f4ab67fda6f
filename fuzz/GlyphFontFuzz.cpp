// Font files opened for the text tool and every 8-bit character's outline
// decoded, straight and flattened, flipped and mirrored.
#include "companion/text/GlyphFont.h"
#include "companion/text/GlyphVec.h"
#include "fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzzing::ScratchPath("face.bin");
    if (!fuzzing::WriteScratch(path, data, size)) return 0;
    CGlyphVec glyphs;
    glyphs.font = CGlyphFont::FromFile(path, 0, 100);
    if (!glyphs.font) return 0;
    for (int ch = 0; ch < 256; ++ch) {
        // The two low bits of the code set the two flags, so any four codes in a row cover all
        // four combinations: 64 gives neither, 65 the first, 66 the second, 67 both.
        for (const GlyphSegment& s : glyphs.GetGlyphSegments(ch, ch & 1, ch & 2)) {
            fuzzing::Require(s.kind != GlyphSegment::cubic || s.points.size() == 4,
                             "a cubic of four points");
            fuzzing::Require(!s.points.empty(), "a segment with points");
        }
        glyphs.GetGlyphPolylines(ch);
        // Checked after both decoding calls, for each character, so a bad size is caught at the
        // character that gave it.
        fuzzing::Require(glyphs.metrics.gmBlackBoxX >= 0.0 && glyphs.metrics.gmBlackBoxY >= 0.0,
                         "a black box of no negative size");
    }
    return 0;
}
