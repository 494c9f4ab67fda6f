/*
 * Searches the disk for drawing files, one folder after another in priority order. Both searches
 * take their list from DrawingFolders and walk each folder through ForEachFile, whose visitor
 * returns false to end that folder early. Nothing is cached, so each call sees the files as they
 * are now.
 */
#include "main/app/DrawingFolders.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

#include "main/app/AppGlobals.h"
#include "platform/core/Paths.h"

namespace tessarin {

namespace {

bool SameExtension(const std::string& a, const CString& b)
{
    const std::string want = b.GetString();
    return a.size() == want.size() &&
           std::equal(a.begin(), a.end(), want.begin(), [](char x, char y) {
               // tolower is only defined for unsigned char values and EOF, so a negative char must
               // be cast first.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

template <typename Visit>
void ForEachFile(const CString& folder, const CString& extension, Visit visit)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // With an error_code a missing or unreadable folder yields the end iterator instead of
    // throwing, so it counts as empty.
    for (fs::directory_iterator it(fs::path(folder.GetString()), ec), end; !ec && it != end;
         it.increment(ec)) {
        if (!it->is_regular_file(ec) || !SameExtension(it->path().extension().string(), extension))
            continue;
        if (!visit(it->path())) return;
    }
}

}  // namespace

std::vector<CString> DrawingFolders(const CString& kind, const CString& shipped)
{
    return {platform::JoinPath(DataFolder(), kind), shipped};
}

CString FindDrawing(const CString& kind, const CString& shipped, const CString& name,
                    const CString& extension)
{
    for (const CString& folder : DrawingFolders(kind, shipped)) {
        CString found;
        ForEachFile(folder, extension, [&](const std::filesystem::path& p) {
            // The stem must match in case, unlike the extension: for name "Hand" and extension
            // ".dxf", "Hand.DXF" is found but "hand.dxf" is not.
            if (p.stem().string() != name.GetString()) return true;
            found = CString(p.c_str());
            return false;
        });
        if (!found.IsEmpty()) return found;
    }
    return platform::JoinPath(shipped, name + extension);
}

std::vector<CString> DrawingNames(const CString& kind, const CString& shipped,
                                  const CString& extension)
{
    std::vector<CString> names;
    for (const CString& folder : DrawingFolders(kind, shipped))
        ForEachFile(folder, extension, [&](const std::filesystem::path& p) {
            const CString name(p.stem().string().c_str());
            if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
            return true;
        });
    return names;
}

}  // namespace tessarin
