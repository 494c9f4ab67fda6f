#pragma once
// Paths: '/' inside; a '\' from a stored or documented Windows path maps to '/'.
#include "platform/core/String.h"

namespace platform {

CString NormalizePath(const CString& path);
CString JoinPath(const CString& folder, const CString& name);
bool CreateFolders(const CString& folder);
bool FileExists(const CString& path);
bool FolderExists(const CString& path);
// "/a/b/c.tth" -> "c.tth", "/a/b", ".tth", "c"
CString FileNameOf(const CString& path);
CString FolderOf(const CString& path);
CString ExtensionOf(const CString& path);
CString TitleOf(const CString& path);
CString ReplaceExtension(const CString& path, const CString& ext);
// A user's, file's or header's name as a file name in its folder: path
// separators, control characters and a leading dot become '_'; an empty name
// becomes "Object"; anything else stays as it is.
CString SafeObjectFileName(const CString& objectName);

// Where the programs keep things.
CString HomeFolder();
CString ConfigFolder();   // $XDG_CONFIG_HOME or ~/.config
CString RuntimeFolder();  // $XDG_RUNTIME_DIR or the temp folder
CString TempFolder();
CString DefaultDataFolder();  // ~/TessarinData
// The folder of the running executable; resources sit in "resources" beside it,
// unless TESSARIN_RESOURCE_DIR names another place.
CString ExecutableFolder();
CString ResourceFolder();

}  // namespace platform
