/*
 * Path helpers that work on the text of a path, and a few that ask the file system or the
 * environment. Those that split or join paths first turn '\' into '/', so the searches after that
 * look for one separator only. The folder lookups prefer a non-empty environment variable and
 * otherwise build on one another: config on home, runtime on temp, resources on the executable's
 * folder. Nothing is cached, so a changed variable shows at the next call.
 */
#include "platform/core/Paths.h"

#include <cerrno>
#include <cstdlib>
#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

CString NormalizePath(const CString& path)
{
    CString p = path;
    p.Replace('\\', '/');
    return p;
}

CString SafeObjectFileName(const CString& objectName)
{
    if (objectName.IsEmpty()) return "Object";
    // Names come from users, project files and STL headers: none of them may
    // reach another folder or hide the file.
    std::string s = objectName.GetString();
    // The unsigned cast keeps bytes from 0x80 up from comparing as negative, so UTF-8 letters pass
    // unchanged. Example: "../a" becomes "_._a".
    for (size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F || (i == 0 && c == '.')) s[i] = '_';
    }
    return CString(s.c_str());
}

CString JoinPath(const CString& folder, const CString& name)
{
    CString f = NormalizePath(folder);
    CString n = NormalizePath(name);
    if (f.IsEmpty()) return n;
    // An absolute name replaces the folder altogether: "/a" with "/b/c" gives "/b/c".
    if (!n.IsEmpty() && n[0] == '/') return n;
    f.TrimRight('/');
    n.TrimLeft('/');
    return f + "/" + n;
}

bool CreateFolders(const CString& folder)
{
    std::string p = NormalizePath(folder).str();
    if (p.empty()) return false;
    // Starting at 1 skips the leading '/', so "/a/b" makes "/a" and then "/a/b". EEXIST also comes
    // back for a plain file, hence the folder test at the end.
    for (size_t i = 1; i <= p.size(); ++i) {
        if (i == p.size() || p[i] == '/') {
            std::string part = p.substr(0, i);
            if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
    }
    return FolderExists(folder);
}

bool FileExists(const CString& path)
{
    struct stat st {};
    return stat(NormalizePath(path), &st) == 0 && S_ISREG(st.st_mode);
}

bool FolderExists(const CString& path)
{
    struct stat st {};
    return stat(NormalizePath(path), &st) == 0 && S_ISDIR(st.st_mode);
}

CString FileNameOf(const CString& path)
{
    CString p = NormalizePath(path);
    return p.Mid(p.ReverseFind('/') + 1);
}

CString FolderOf(const CString& path)
{
    CString p = NormalizePath(path);
    int s = p.ReverseFind('/');
    if (s < 0) return CString();
    if (s == 0) return CString("/");
    return p.Left(s);
}

CString ExtensionOf(const CString& path)
{
    CString n = FileNameOf(path);
    int d = n.ReverseFind('.');
    // A dot in first place starts a hidden name, not an extension: ".profile" has none. TitleOf
    // uses the same test, so title plus extension is the file name again.
    return d <= 0 ? CString() : n.Mid(d);
}

CString TitleOf(const CString& path)
{
    CString n = FileNameOf(path);
    int d = n.ReverseFind('.');
    return d <= 0 ? n : n.Left(d);
}

CString ReplaceExtension(const CString& path, const CString& ext)
{
    CString p = NormalizePath(path);
    CString e = ExtensionOf(p);
    // Cutting by the extension's length leaves dots in folder names alone: "/a.b/c" with "stl"
    // gives "/a.b/c.stl".
    CString base = p.Left(p.GetLength() - e.GetLength());
    if (!ext.IsEmpty() && ext[0] != '.') return base + "." + ext;
    return base + ext;
}

CString HomeFolder()
{
    if (const char* h = std::getenv("HOME"); h && *h) return CString(h);
    if (passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return CString(pw->pw_dir);
    return CString("/tmp");
}

CString ConfigFolder()
{
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) return CString(x);
    return JoinPath(HomeFolder(), ".config");
}

CString TempFolder()
{
    if (const char* t = std::getenv("TMPDIR"); t && *t) return CString(t);
    return CString("/tmp");
}

CString RuntimeFolder()
{
    if (const char* x = std::getenv("XDG_RUNTIME_DIR"); x && *x) return CString(x);
    return TempFolder();
}

CString DefaultDataFolder() { return JoinPath(HomeFolder(), "TessarinData"); }

CString ExecutableFolder()
{
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return CString(".");
    // readlink writes no terminating zero, so the length has to be passed on.
    return FolderOf(CString(buf, static_cast<int>(n)));
}

CString ResourceFolder()
{
    if (const char* r = std::getenv("TESSARIN_RESOURCE_DIR"); r && *r) return CString(r);
    return JoinPath(ExecutableFolder(), "resources");
}

}  // namespace platform
