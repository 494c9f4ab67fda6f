#pragma once
// The project's name as the project tree shows it. Until the tree installs
// its own entries, the name lives in the document and renaming sets it there.
#include <functional>

#include "platform/core/String.h"

namespace tessarina {

struct ProjectNameEntries {
    // The tree's project name.
    std::function<CString()> name;
    // Sets the tree's root item text and its project name.
    std::function<void(const CString&)> rename;
};
ProjectNameEntries& ProjectNameHooks();

// The project name: the tree's, else the document's, else "UnTitled Project".
CString CurrentProjectName();
// Renames the project in the tree, or in the document while no tree is installed.
void RenameProject(const CString& name);

}  // namespace tessarina
