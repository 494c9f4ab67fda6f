/*
 * Lists font names from a replacement source if one is set, else from fontconfig. The fontconfig
 * path lists the installed fonts, filters them by character coverage if asked, and copies out one
 * name for each; if the library fails to start, the list is empty.
 */
#include "platform/ui/FontNames.h"

#include <fontconfig/fontconfig.h>

#include <utility>

namespace platform {

namespace {
FontNamesFn g_source = nullptr;

bool CoversAscii(FcPattern* font)
{
    // The pattern owns this set, so it must not be destroyed here.
    FcCharSet* chars = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch) return false;
    // Runs from space to tilde, 0x20 to 0x7E; one missing character rules the font out.
    for (FcChar32 c = 0x20; c < 0x7F; ++c)
        if (!FcCharSetHasChar(chars, c)) return false;
    return true;
}

std::vector<CString> FontconfigNames(bool latinOnly)
{
    std::vector<CString> names;
    if (!FcInit()) return names;
    FcPattern* all = FcPatternCreate();
    // The listed patterns hold only the properties named here, so without FC_CHARSET the latinOnly
    // filter would reject every font.
    FcObjectSet* want = FcObjectSetBuild(FC_FULLNAME, FC_FAMILY, FC_CHARSET, nullptr);
    FcFontSet* set = all && want ? FcFontList(nullptr, all, want) : nullptr;
    for (int i = 0; set && i < set->nfont; ++i) {
        FcPattern* font = set->fonts[i];
        if (latinOnly && !CoversAscii(font)) continue;
        FcChar8* name = nullptr;
        // A font without a full name is known by its family.
        if (FcPatternGetString(font, FC_FULLNAME, 0, &name) != FcResultMatch &&
            FcPatternGetString(font, FC_FAMILY, 0, &name) != FcResultMatch)
            continue;
        // The name points into the pattern, so it is copied before the set is destroyed below.
        names.emplace_back(reinterpret_cast<const char*>(name));
    }
    if (set) FcFontSetDestroy(set);
    if (want) FcObjectSetDestroy(want);
    if (all) FcPatternDestroy(all);
    return names;
}
}  // namespace

std::vector<CString> InstalledFontNames(bool latinOnly)
{
    return g_source ? g_source(latinOnly) : FontconfigNames(latinOnly);
}

FontNamesFn SetFontNamesSource(FontNamesFn fn)
{
    return std::exchange(g_source, fn);
}

}  // namespace platform
