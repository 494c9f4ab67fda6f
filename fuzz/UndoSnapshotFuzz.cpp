// Tessarin2's undo snapshot "TempData/BK0.dat" in the data folder, read back
// by Undo. Whatever it holds, Undo refuses it with a message and leaves the
// project as it was, or takes it; either way the project then saves and reads
// back.
#include <cstdlib>
#include <string>

#include "fuzz/FuzzTarget.h"
#include "main/app/AppGlobals.h"
#include "main/app/TessarinMentriDoc.h"
#include "platform/core/Paths.h"
#include "platform/core/Prompt.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool sandboxed = [] {
        const std::string home = fuzzing::ScratchPath("home");
        g_DataFolder = fuzzing::ScratchPath("data").c_str();
        return platform::CreateFolders(platform::JoinPath(g_DataFolder, "TempData")) &&
               setenv("HOME", home.c_str(), 1) == 0 &&
               setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1) == 0;
    }();
    static platform::ScriptedPrompts prompts;  // messages are answered, never shown
    if (!sandboxed) return 0;
    static const std::string snapshot =
        platform::JoinPath(g_DataFolder, "TempData/BK0.dat").str();
    static const std::string saved = fuzzing::ScratchPath("Saved.tth");
    CTessarinMentriDoc doc;
    doc.ClearUndoFiles();
    doc.SaveUndoSnapshot();
    if (!fuzzing::WriteScratch(snapshot, data, size)) return 0;
    doc.Undo();
    fuzzing::Require(doc.OnSaveDocument(saved.c_str()), "the project after Undo cannot be saved");
    CTessarinMentriDoc again;
    fuzzing::Require(again.OnOpenDocument(saved.c_str()), "the project after Undo is not read back");
    doc.ClearUndoFiles();
    return 0;
}
