/*
 * Turns the answer to the save question into a go-ahead; a save that returns FALSE stops the
 * caller just as Cancel does.
 */
#include "platform/ui/Document.h"

#include "platform/core/Prompt.h"

BOOL CDocument::AskToSave(const char* question, const std::function<BOOL()>& save)
{
    if (!IsModified()) return TRUE;
    switch (AfxMessageBox(question, MB_YESNOCANCEL | MB_ICONQUESTION)) {
        case IDYES:
            return save();
        case IDNO:
            return TRUE;
        default:
            return FALSE;
    }
}
