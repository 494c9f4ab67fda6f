// The files zarn keeps in its work folder besides documents: the clipboard
// file "TempData/CopyData.dat" (Paste), an undo snapshot "TempData/BK0.dat"
// (Undo) and the autosave copy "recovery.tmp" (its restore). The first byte
// picks which; the rest is the file. Whatever it holds, the command refuses
// it with a message or leaves a drawing whose stream reads back.
#include <string>

#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "fuzz/FuzzTarget.h"
#include "platform/core/Paths.h"
#include "platform/core/Prompt.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = [] {
        g_PlumoWorkFolder = fuzzing::ScratchPath("work").c_str();
        return platform::CreateFolders(platform::JoinPath(g_PlumoWorkFolder, "TempData"));
    }();
    static platform::ScriptedPrompts prompts;  // messages are answered, never shown
    if (!ready || size < 1) return 0;
    CPlumoDoc doc;
    doc.ClearUndoFiles();
    const std::uint8_t* file = data + 1;
    const std::size_t bytes = size - 1;
    switch (data[0] % 3) {
        case 0:
            if (!fuzzing::WriteScratch(CPlumoDoc::ClipboardFilePath().str(), file, bytes)) return 0;
            doc.OnPaste();
            break;
        case 1:
            doc.SaveUndoState();
            if (!fuzzing::WriteScratch(doc.UndoFilePath(0).str(), file, bytes)) return 0;
            doc.OnUndo();
            break;
        default:
            if (!fuzzing::WriteScratch(CPlumoDoc::RecoveryFilePath().str(), file, bytes)) return 0;
            doc.RestoreRecoveryFile();
            break;
    }
    const std::vector<BYTE> stream = doc.StreamBytes();
    CPlumoDoc::LoadedStream loaded;
    CString message;
    fuzzing::Require(
        CPlumoDoc::ReadStreamBytes(std::string(stream.begin(), stream.end()), loaded, message),
        "the drawing after the command is not read back");
    doc.ClearUndoFiles();
    return 0;
}
