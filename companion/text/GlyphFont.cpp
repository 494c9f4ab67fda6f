/*
 * Turns a font name, weight and slant into an open FreeType face with a scale for the wanted cell
 * height. Create asks the installed resolver, or fontconfig when there is none, for a file path
 * and face index, and FromFile opens that face and works out the scale. A lookup that finds
 * nothing yields an empty path, which FromFile answers with a null pointer, so callers must test
 * the result. The faces share one FreeType library, made on first use, and are opened and closed
 * under one lock.
 */
#include "companion/text/GlyphFont.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <mutex>
#include <utility>

namespace {

FT_Library Library()
{
    // Set up once, on the first call, even if several threads arrive together. If FreeType fails
    // to start, the null stays for the life of the process and FromFile keeps returning null.
    static FT_Library library = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) l = nullptr;
        return l;
    }();
    return library;
}

// A family or full name fontconfig lists among the scalable faces; the
// family of the face found.
bool FindListed(const char* object, const CString& name, std::string& family)
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, object, reinterpret_cast<const FcChar8*>(name.GetString()));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcObjectSet* want = FcObjectSetBuild(FC_FAMILY, nullptr);
    // FcFontList returns just the faces that carry this name, whereas FcFontMatch would offer a
    // substitute, so an empty set means the name is not installed.
    FcFontSet* set = FcFontList(nullptr, pattern, want);
    bool found = false;
    if (set && set->nfont > 0) {
        FcChar8* value = nullptr;
        if (FcPatternGetString(set->fonts[0], FC_FAMILY, 0, &value) == FcResultMatch) {
            // The value belongs to the font set, so it is copied before the set is destroyed. When
            // nothing is found, family keeps what the caller put in it.
            family = reinterpret_cast<const char*>(value);
            found = true;
        }
    }
    if (set) FcFontSetDestroy(set);
    FcObjectSetDestroy(want);
    FcPatternDestroy(pattern);
    return found;
}

std::string FontconfigResolve(const CString& name, int weight, bool italic, int& index)
{
    if (!FcInit()) return {};
    // A full name from the face list stands for its family, so bold and
    // italic still find their own faces.
    std::string family = name.GetString();
    // The family is tried first, then the full name. A full name such as "Some Sans Bold" becomes
    // "Some Sans", and the weight argument picks the face. If both miss, family is still the name
    // as given and the match below finds the nearest font.
    if (!FindListed(FC_FAMILY, name, family)) FindListed(FC_FULLNAME, name, family);
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // Weights fall into two classes: 600 asks for regular, 700 for bold.
    FcPatternAddInteger(pattern, FC_WEIGHT, weight >= 700 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // fontconfig needs both substitutions before FcFontMatch: first the configured rules, then
    // defaults for what the pattern leaves open.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string file;
    if (match) {
        FcChar8* path = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
            file = reinterpret_cast<const char*>(path);
        // A collection file holds several faces, so the path alone does not name one; a match
        // without an index means the first.
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return file;
}

// Null means that Create uses fontconfig.
CGlyphFont::Resolver g_resolver = nullptr;
// FreeType faces hang on their shared library object, so FT_New_Face and FT_Done_Face must not run
// at the same time on different threads.
std::mutex g_libraryLock;

}  // namespace

CGlyphFont::~CGlyphFont()
{
    if (m_face) {
        std::lock_guard<std::mutex> lock(g_libraryLock);
        FT_Done_Face(m_face);
    }
}

std::shared_ptr<CGlyphFont> CGlyphFont::FromFile(const std::string& path, int index, int cellHeight)
{
    FT_Library library = Library();
    if (!library || path.empty() || cellHeight <= 0) return nullptr;
    std::shared_ptr<CGlyphFont> font(new CGlyphFont);
    {
        // The block ends the lock before the checks below. Their early return destroys the font,
        // whose destructor takes the same non-recursive mutex; with the lock still held that would
        // deadlock.
        std::lock_guard<std::mutex> lock(g_libraryLock);
        if (FT_New_Face(library, path.c_str(), index, &font->m_face) != 0) {
            // Keeps the destructor from closing a face that did not open.
            font->m_face = nullptr;
            return nullptr;
        }
    }
    FT_Face face = font->m_face;
    // Bitmap faces cannot be scaled freely and are refused. A zero em is refused too, as it is the
    // last fallback for the divisor below.
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) return nullptr;
    // The cell is the face's Windows ascent and descent where it has them,
    // so metric-compatible faces keep their line height.
    double cell = 0.0;
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        os2 && os2->version != 0xFFFF)
        cell = double(os2->usWinAscent) + double(os2->usWinDescent);
    // The descender is normally negative, so subtracting adds its depth: 1500 - (-500) = 2000
    // units.
    if (cell <= 0.0) cell = double(face->ascender) - double(face->descender);
    if (cell <= 0.0) cell = face->units_per_EM;
    // Output units per font unit: a cell of 2000 units at a height of 20 gives 0.01.
    font->m_scale = cellHeight / cell;
    font->m_file = path;
    return font;
}

std::shared_ptr<CGlyphFont> CGlyphFont::Create(const CString& name, int cellHeight, int weight,
                                               bool italic)
{
    // Stays 0, the first face of the file, if a resolver does not set it.
    int index = 0;
    const std::string file = g_resolver ? g_resolver(name, weight, italic, index)
                                        : FontconfigResolve(name, weight, italic, index);
    return FromFile(file, index, cellHeight);
}

std::set<std::string> CGlyphFont::OutlineFaceNames()
{
    std::set<std::string> names;
    if (!FcInit()) return names;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcObjectSet* want = FcObjectSetBuild(FC_FAMILY, FC_FULLNAME, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, want);
    for (int i = 0; set && i < set->nfont; ++i)
        for (const char* object : {FC_FAMILY, FC_FULLNAME}) {
            FcChar8* value = nullptr;
            // A face can list several names for one property, for example in different languages,
            // so k runs until fontconfig has no more. The std::set keeps one copy of a family
            // shared by regular and bold faces.
            for (int k = 0; FcPatternGetString(set->fonts[i], object, k, &value) == FcResultMatch;
                 ++k)
                names.insert(reinterpret_cast<const char*>(value));
        }
    if (set) FcFontSetDestroy(set);
    FcObjectSetDestroy(want);
    FcPatternDestroy(pattern);
    return names;
}

CGlyphFont::Resolver CGlyphFont::SetResolver(Resolver fn)
{
    // The previous resolver is returned so that a caller can put it back afterwards.
    return std::exchange(g_resolver, fn);
}

int CGlyphFont::UnitsPerEm() const
{
    return m_face ? m_face->units_per_EM : 0;
}

CString CGlyphFont::FamilyName() const
{
    // FreeType may leave family_name null, which gives an empty string here, as does a font
    // without a face.
    return CString(m_face && m_face->family_name ? m_face->family_name : "");
}
