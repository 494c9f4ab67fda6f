// The project stream's head: signature, version, name, objects, selection.
// The object records and the workbench block come with the project-file
// reader and writer, which replace this file; until then a project that holds
// objects is refused rather than saved without them.
#include "main/app/TessarinMentriDoc.h"
#include "platform/core/Archive.h"
#include "platform/core/Paths.h"

void CTessarinMentriDoc::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        if (m_Database.m_Objects.GetSize() > 0)
            AfxThrowArchiveException(CArchiveException::genericException);
        ar << CString("Tessarin2.1") << 2001 << platform::DocumentTitleOf(m_strPathName);
        ar << 0 << m_Database.SelectedIndexForSave();
        return;
    }
    CString signature;
    ar >> signature;
    if (signature != "Tessarin2.1" && signature != "Tessarin2" && signature != "TessarinMentri")
        AfxThrowArchiveException(CArchiveException::badSchema);
    int version = 0, count = 0, selected = 0;
    CString name;
    ar >> version >> name >> count;
    if (count != 0) AfxThrowArchiveException(CArchiveException::badSchema);
    ar >> selected;
}
