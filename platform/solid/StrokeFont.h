#pragma once
// The kernel's stroke font and text: the font name "romans.shx" stands for
// the Roman Simplex stroke font of the Hershey set (rowmans.jhf).
#include <functional>
#include <vector>

#include "platform/solid/SolidKernel.h"

struct SG_TEXT_STYLE {
    double height = 1.0;  // of a capital
};

class sgCFont {
public:
    // Only the file name counts ("./romans.shx" and "C:\\x\\romans.shx"
    // alike); the font is looked up in the resource folder, then in the
    // system's Hershey font folder, never in the current directory. Null for
    // any other name or when the font file is missing or unreadable.
    static sgCFont* LoadFont(const char* path);
    static void UnloadFont(sgCFont* font);
    // A Hershey font file read as it is; null when it holds no glyph or a
    // glyph is cut short.
    static sgCFont* FromFile(const char* file);

    struct Glyph {
        int left = 0;
        int right = 0;
        std::vector<std::vector<std::pair<int, int>>> strokes;  // font units, y down
    };
    // The glyph of a character, null when the font lacks it.
    const Glyph* GlyphOf(unsigned char c) const;
    // Font units from the baseline to the top of a capital.
    int CapitalHeight() const { return m_capTop; }
    int Baseline() const { return m_baseline; }

private:
    sgCFont() = default;
    bool Read(const char* file);
    std::vector<Glyph> m_glyphs;  // from ' ' on
    int m_baseline = 9;
    int m_capTop = -12;
};

using SG_STROKE_CALLBACK = std::function<void(const SG_POINT& a, const SG_POINT& b)>;

class sgCText {
public:
    // Hands every stroke segment of the text to the callback, the text
    // starting at the origin on its baseline, y up. matrix (16 doubles in
    // glMultMatrixd order) may be null. Characters the font lacks are skipped.
    static bool Draw(const sgCFont* font, const SG_TEXT_STYLE& style, const double* matrix,
                     const char* text, const SG_STROKE_CALLBACK& callback);
};
