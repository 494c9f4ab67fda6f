/*
 * Turns a string into line segments using glyphs read from a Hershey stroke font file. LoadFont
 * maps the one accepted name to a font file and tries each candidate through FromFile, which hands
 * out a font only when Read succeeds. Draw then finds glyphs by character code and scales them by
 * the baseline and capital height that Read measured. The caller owns the font and gives it back
 * through UnloadFont.
 */
#include "platform/solid/StrokeFont.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/core/Paths.h"

namespace {

const char* const kSystemFontFolder = "/usr/share/hershey-fonts";

// Only a is folded to lower case, so b must be given in lower case already.
bool SameName(const std::string& a, const char* b)
{
    std::string lower;
    for (char c : a) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == b;
}

}  // namespace

sgCFont* sgCFont::LoadFont(const char* path)
{
    if (!path) return nullptr;
    std::string name(path);
    const size_t cut = name.find_last_of("/\\");
    if (cut != std::string::npos) name = name.substr(cut + 1);
    if (!SameName(name, "romans.shx")) return nullptr;
    const CString candidates[] = {platform::JoinPath(platform::ResourceFolder(), "rowmans.jhf"),
                                  platform::JoinPath(kSystemFontFolder, "rowmans.jhf")};
    for (const CString& file : candidates)
        if (sgCFont* font = FromFile(file.GetString())) return font;
    return nullptr;
}

sgCFont* sgCFont::FromFile(const char* file)
{
    if (!file) return nullptr;
    auto* font = new sgCFont;
    if (font->Read(file)) return font;
    delete font;
    return nullptr;
}

void sgCFont::UnloadFont(sgCFont* font)
{
    delete font;
}

// One glyph: five digits of number, three of vertex count, then that many
// pairs of letters around 'R' (the margins first; " R" lifts the pen). A
// long glyph may run on over the next lines.
bool sgCFont::Read(const char* file)
{
    std::ifstream in(file);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() < 8) continue;
        const int count = std::atoi(line.substr(5, 3).c_str());
        // The count includes the margin pair, so a blank glyph has count 1. Refusing less also
        // guarantees that data[0] and data[1] exist below.
        if (count < 1) return false;
        std::string data = line.substr(8);
        const size_t need = static_cast<size_t>(count) * 2;
        while (data.size() < need && std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            data += line;
        }
        if (data.size() < need) return false;
        Glyph g;
        // Letters are offsets from 'R': 'M' is -5 and 'W' is 5.
        g.left = data[0] - 'R';
        g.right = data[1] - 'R';
        std::vector<std::pair<int, int>> stroke;
        for (size_t k = 2; k + 1 < need; k += 2) {
            if (data[k] == ' ' && data[k + 1] == 'R') {
                // A single point makes no segment, so such a run is dropped.
                if (stroke.size() > 1) g.strokes.push_back(stroke);
                stroke.clear();
                continue;
            }
            stroke.push_back({data[k] - 'R', data[k + 1] - 'R'});
        }
        if (stroke.size() > 1) g.strokes.push_back(stroke);
        m_glyphs.push_back(std::move(g));
    }
    if (m_glyphs.empty()) return false;
    // A capital's extent sets the scale: 'H' spans cap top to baseline.
    if (const Glyph* h = GlyphOf('H')) {
        int top = 1000, bottom = -1000;
        for (const auto& s : h->strokes)
            for (const auto& [x, y] : s) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        // If 'H' has no strokes, the start values leave bottom below top and the defaults 9 and
        // -12 stay. Either way the baseline exceeds the cap top, so the divisor in Draw is
        // positive.
        if (bottom > top) {
            m_capTop = top;
            m_baseline = bottom;
        }
    }
    return true;
}

const sgCFont::Glyph* sgCFont::GlyphOf(unsigned char c) const
{
    if (c < ' ') return nullptr;
    // The table starts at the space, code 32, so 'A' (65) is glyph 33.
    const size_t i = static_cast<size_t>(c - ' ');
    return i < m_glyphs.size() ? &m_glyphs[i] : nullptr;
}

bool sgCText::Draw(const sgCFont* font, const SG_TEXT_STYLE& style, const double* matrix,
                   const char* text, const SG_STROKE_CALLBACK& callback)
{
    if (!font || !text || !callback) return false;
    // With the default metrics a height of 10 gives 10 / (9 + 12), about 0.476 per font unit.
    const double scale =
        style.height / static_cast<double>(font->Baseline() - font->CapitalHeight());
    // The text lies in z = 0, so the matrix's third column is left out; elements 12 to 14 are the
    // translation.
    auto place = [&](double x, double y) {
        if (!matrix) return SG_POINT{x, y, 0.0};
        return SG_POINT{matrix[0] * x + matrix[4] * y + matrix[12],
                        matrix[1] * x + matrix[5] * y + matrix[13],
                        matrix[2] * x + matrix[6] * y + matrix[14]};
    };
    double pen = 0.0;
    for (const char* p = text; *p; ++p) {
        const sgCFont::Glyph* g = font->GlyphOf(static_cast<unsigned char>(*p));
        if (!g) continue;
        for (const auto& stroke : g->strokes) {
            for (size_t k = 0; k + 1 < stroke.size(); ++k) {
                const auto [x1, y1] = stroke[k];
                const auto [x2, y2] = stroke[k + 1];
                // Subtracting left puts the glyph's left margin at the pen. Baseline minus y turns
                // the axis up: with the defaults, y = -12 lands 21 units high and y = 9 on the
                // baseline.
                callback(place(pen + (x1 - g->left) * scale, (font->Baseline() - y1) * scale),
                         place(pen + (x2 - g->left) * scale, (font->Baseline() - y2) * scale));
            }
        }
        pen += (g->right - g->left) * scale;
    }
    return true;
}
