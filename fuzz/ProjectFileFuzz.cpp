// A project file (the undo snapshots are the same format). Once a file has
// been read, saving, loading and saving again gives the same bytes.
#include <cstdlib>

#include "fuzz/FuzzTarget.h"
#include "main/app/AppGlobals.h"
#include "main/app/TessarinMentriDoc.h"
#include "platform/core/Paths.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Home, settings and data folders are redirected before the first document is made, so a run
    // does not touch the user's own. If an environment variable cannot be set, no input is tried.
    static const bool sandboxed = [] {
        const std::string home = fuzzing::ScratchPath("home");
        g_DataFolder = fuzzing::ScratchPath("data").c_str();
        return setenv("HOME", home.c_str(), 1) == 0 &&
               setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1) == 0;
    }();
    if (!sandboxed) return 0;
    static const std::string input = fuzzing::ScratchPath("Input.tth");
    // Both saves use the same file name in different folders, so a name stored in the file could
    // not make them differ.
    static const std::string first = fuzzing::ScratchPath("first/Input.tth");
    static const std::string second = fuzzing::ScratchPath("second/Input.tth");
    static const bool folders = platform::CreateFolders(fuzzing::ScratchPath("first").c_str()) &&
                                platform::CreateFolders(fuzzing::ScratchPath("second").c_str());
    if (!folders || !fuzzing::WriteScratch(input, data, size)) return 0;
    CTessarinMentriDoc doc;
    // A refused input ends the run quietly; from here on each failure is a finding.
    if (!doc.OnOpenDocument(input.c_str())) return 0;
    fuzzing::Require(doc.OnSaveDocument(first.c_str()), "a read project cannot be saved");
    // A fresh document, so data lost in the file cannot be covered by what the first one still
    // holds.
    CTessarinMentriDoc again;
    fuzzing::Require(again.OnOpenDocument(first.c_str()), "a saved project is not read back");
    fuzzing::Require(again.OnSaveDocument(second.c_str()), "a reread project cannot be saved");
    fuzzing::Require(fuzzing::ReadAll(first) == fuzzing::ReadAll(second),
                     "project changes on its second round");
    return 0;
}
