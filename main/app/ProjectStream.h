#pragma once
// The project stream (.tth files and undo snapshots) in its two halves, so a
// load can read and check everything before it touches the open project.
#include <memory>
#include <vector>

#include "main/cam/BenchItem.h"
#include "main/mechanism/3DObject.h"
#include "platform/core/String.h"

class CArchive;
class CTessarinMentriDoc;

namespace tessarin {

// Everything a project stream holds, read but not yet taken by the document.
struct LoadedProject {
    CString signature;
    int version = 0;
    std::vector<std::unique_ptr<C3DObject>> objects;
    int selected = -1;
    // The workbench block's items, linked to their objects when taken.
    std::vector<std::unique_ptr<CBenchItem>> bench;
    bool unitsMismatch = false;
};

enum class ProjectReadStatus { Ok, BadSignature, Damaged };

// Reads and checks the whole stream; the document is not changed.
ProjectReadStatus ReadProjectStream(CTessarinMentriDoc& doc, CArchive& ar, LoadedProject& out);
// Writes the whole stream (without the "Project Saved." message).
void WriteProjectStream(CTessarinMentriDoc& doc, CArchive& ar);
// Resets the project (the new-document operation) and takes what was read.
void TakeLoadedProject(CTessarinMentriDoc& doc, LoadedProject& project);
// The name item of the stream for a file path: no folder, no extension.
CString ProjectNameOfPath(const CString& path);

}  // namespace tessarin
