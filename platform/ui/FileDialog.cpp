/*
 * Each chooser hands its settings to the prompt service and maps the answer to IDOK or IDCANCEL.
 * The file chooser reads m_ofn at the start of DoModal, so callers set it between construction and
 * that call. The folder and colour choosers pass a local copy, so a cancelled run leaves their
 * earlier value in place.
 */
#include "platform/ui/FileDialog.h"

#include "platform/core/Paths.h"

CFileDialog::CFileDialog(BOOL bOpenFileDialog, const char* lpszDefExt, const char* lpszFileName,
                         DWORD dwFlags, const char* lpszFilter, CWnd*)
{
    m_ofn.Flags = dwFlags;
    m_choice.open = bOpenFileDialog != FALSE;
    m_choice.defaultExt = lpszDefExt ? lpszDefExt : "";
    m_choice.initialName = lpszFileName ? lpszFileName : "";
    m_choice.filter = lpszFilter ? lpszFilter : "";
}

INT_PTR CFileDialog::DoModal()
{
    platform::FileChoice& c = m_choice;
    // Filters count from 1, so an index of 0 is taken as the first.
    c.filterIndex = static_cast<int>(m_ofn.nFilterIndex ? m_ofn.nFilterIndex : 1);
    c.mustExist = (m_ofn.Flags & OFN_FILEMUSTEXIST) != 0;
    c.overwritePrompt = (m_ofn.Flags & OFN_OVERWRITEPROMPT) != 0;
    c.multiSelect = (m_ofn.Flags & OFN_ALLOWMULTISELECT) != 0;
    c.initialFolder = m_ofn.lpstrInitialDir ? m_ofn.lpstrInitialDir : "";
    c.title = m_ofn.lpstrTitle ? m_ofn.lpstrTitle : "";
    // Clears the result of an earlier run, so that an empty path after the prompt means nothing
    // was chosen and counts as Cancel.
    c.path.Empty();
    c.paths.clear();
    if (!platform::Prompts().ChooseFile(c) || c.path.IsEmpty()) return IDCANCEL;
    m_ofn.nFilterIndex = static_cast<DWORD>(c.filterIndex);
    return IDOK;
}

CString CFileDialog::GetFileName() const
{
    return platform::FileNameOf(m_choice.path);
}

CString CFileDialog::GetFileExt() const
{
    CString e = platform::ExtensionOf(m_choice.path);
    // Callers get the extension without its dot: ".txt" becomes "txt".
    return e.Left(1) == "." ? e.Mid(1) : e;
}

CString CFileDialog::GetFileTitle() const
{
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    // The last dot ends the title: "a.tar.gz" gives "a.tar", while ".profile" has its dot at 0 and
    // stays whole.
    return dot > 0 ? name.Left(dot) : name;
}

CString CFileDialog::GetFolderPath() const
{
    return platform::FolderOf(m_choice.path);
}

CFolderPickerDialog::CFolderPickerDialog(const char* lpszFolder, DWORD, CWnd*)
    : m_folder(lpszFolder ? lpszFolder : "")
{
}

INT_PTR CFolderPickerDialog::DoModal()
{
    CString folder = m_folder;
    if (!platform::Prompts().ChooseFolder(m_title, folder) || folder.IsEmpty()) return IDCANCEL;
    m_folder = folder;
    return IDOK;
}

CColorDialog::CColorDialog(COLORREF clrInit, DWORD, CWnd*) : m_color(clrInit) {}

INT_PTR CColorDialog::DoModal()
{
    COLORREF c = m_color;
    if (!platform::Prompts().ChooseColor(c)) return IDCANCEL;
    m_color = c;
    return IDOK;
}
