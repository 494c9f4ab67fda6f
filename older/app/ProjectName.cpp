/*
 * Reads and changes the project's name through optional hooks, each tested on its own, with the
 * current document as fallback; with neither, reading yields a fixed text and renaming does
 * nothing.
 */
#include "older/app/ProjectName.h"

#include "older/app/TessarinaDoc.h"

namespace tessarina {

ProjectNameEntries& ProjectNameHooks()
{
    static ProjectNameEntries entries;
    return entries;
}

CString CurrentProjectName()
{
    if (ProjectNameHooks().name) return ProjectNameHooks().name();
    if (CTessarinaDoc* doc = CTessarinaDoc::Current()) return doc->m_projectName;
    return "UnTitled Project";
}

void RenameProject(const CString& name)
{
    if (ProjectNameHooks().rename) {
        ProjectNameHooks().rename(name);
        return;
    }
    if (CTessarinaDoc* doc = CTessarinaDoc::Current()) doc->m_projectName = name;
}

}  // namespace tessarina
