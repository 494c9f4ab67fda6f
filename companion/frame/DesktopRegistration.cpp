/*
 * Installs and removes two small files in the user's data folder that tell a desktop about the
 * .zarn type. The path functions build on DesktopDataHome, so registering and unregistering reach
 * the same files as long as XDG_DATA_HOME and the home folder stay the same. A file that already
 * exists is never rewritten, and the MIME database is refreshed only when the package file was
 * written or had been there to remove.
 */
#include "companion/frame/DesktopRegistration.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/Paths.h"
#include "platform/core/Process.h"

namespace zarn {

namespace {

bool WriteWhole(const CString& path, const CString& text)
{
    // Written beside the file and renamed, so a desktop never reads half of it.
    const CString tmp = path + ".tmp";
    std::FILE* f = std::fopen(tmp, "wb");
    if (!f) return false;
    const bool ok = std::fwrite(text.GetString(), 1, static_cast<size_t>(text.GetLength()), f) ==
                    static_cast<size_t>(text.GetLength());
    // fclose comes first in the chain so that the file is closed even after a short write; it also
    // reports data that fails to reach the file on the final flush. On any failure the temporary
    // file is removed and an earlier target stays as it was.
    if (std::fclose(f) != 0 || !ok || std::rename(tmp, path) != 0) {
        std::remove(tmp);
        return false;
    }
    return true;
}

// The database is refreshed only by the tool the system has for it.
void RefreshMimeDatabase()
{
    const CString found = platform::FindOnPath("update-mime-database");
    if (found.IsEmpty()) return;
    const int pid = platform::LaunchProcess(found, {platform::JoinPath(DesktopDataHome(), "mime")});
    // Waits for the tool, so the caller goes on only after the refresh has ended.
    if (pid > 0) platform::WaitProcess(pid);
}

// Exec takes a path only when the desktop would not read part of it as a
// field code or a quote.
CString ExecPath(const CString& executable)
{
    // A path such as "/opt/my apps/zarn" contains a space, so the bare name is used and the
    // desktop has to find it on its search path.
    for (char c : executable.str())
        if (c == ' ' || c == '"' || c == '\'' || c == '\\' || c == '$' || c == '`' || c == '%')
            return "zarn";
    return executable;
}

}  // namespace

CString DesktopDataHome()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    // An empty or relative value is ignored and the default folder taken.
    if (data && *data == '/') return CString(data);
    return platform::JoinPath(platform::HomeFolder(), ".local/share");
}

CString MimePackagePath()
{
    return platform::JoinPath(DesktopDataHome(), "mime/packages/zarn-document.xml");
}

CString DesktopEntryPath()
{
    return platform::JoinPath(DesktopDataHome(), "applications/zarn.desktop");
}

bool RegisterFileType(const CString& executable)
{
    bool ok = true;
    if (!platform::FileExists(MimePackagePath())) {
        platform::CreateFolders(platform::FolderOf(MimePackagePath()));
        CString xml;
        xml.Format(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
            "  <mime-type type=\"%s\">\n"
            "    <comment>Zarn Files (*.zarn)</comment>\n"
            "    <glob pattern=\"*.zarn\"/>\n"
            "  </mime-type>\n"
            "</mime-info>\n",
            kZarnMimeType);
        if (WriteWhole(MimePackagePath(), xml))
            RefreshMimeDatabase();
        else
            ok = false;
    }
    // An existing entry keeps its Exec line, so a changed executable path gets in only after
    // UnregisterFileType has run.
    if (!platform::FileExists(DesktopEntryPath())) {
        platform::CreateFolders(platform::FolderOf(DesktopEntryPath()));
        CString entry;
        // Format turns "%%f" into "%f", the desktop's field code for a single file to open.
        entry.Format(
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=Zarn\n"
            "Comment=2D drawing companion of Tessarin2\n"
            "Exec=%s %%f\n"
            "Terminal=false\n"
            "MimeType=%s;\n"
            "Categories=Graphics;2DGraphics;VectorGraphics;Engineering;\n",
            ExecPath(executable).GetString(), kZarnMimeType);
        // WriteWhole stands before "&& ok" so that the entry is still written when the package
        // failed, while the failure is kept in the result.
        ok = WriteWhole(DesktopEntryPath(), entry) && ok;
    }
    return ok;
}

void UnregisterFileType()
{
    // Looked up before the removal, since afterwards there would be nothing left to tell whether
    // the database needs a refresh.
    const bool hadPackage = platform::FileExists(MimePackagePath());
    std::remove(MimePackagePath());
    std::remove(DesktopEntryPath());
    if (hadPackage) RefreshMimeDatabase();
}

}  // namespace zarn
