/*
 * Declares three modal choosers used in the same way: construct with starting values, call
 * DoModal, and read the getters after IDOK. The file chooser keeps two records: the public m_ofn,
 * which callers fill in, and the private request that DoModal makes from it, which also carries
 * the answer back.
 */
#pragma once
// The framework's file, folder and colour choosers, asked through the prompt
// service: the program shows the wx dialogs, tests script the answer.
#include <vector>

#include "platform/core/Prompt.h"
#include "platform/ui/WinMessages.h"

// Bits to combine with |. DoModal passes on OFN_OVERWRITEPROMPT, OFN_ALLOWMULTISELECT and
// OFN_FILEMUSTEXIST.
constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_EXPLORER = 0x00080000;

struct OPENFILENAME {
    DWORD Flags = 0;
    DWORD nFilterIndex = 1;  // 1-based, in and out
    // Borrowed pointers, read only when DoModal runs, so the strings must live until then; null
    // becomes an empty string.
    const char* lpstrInitialDir = nullptr;
    const char* lpstrTitle = nullptr;
};

class CFileDialog {
public:
    // The default flags do not depend on bOpenFileDialog, so an open dialog also starts with
    // OFN_OVERWRITEPROMPT set.
    CFileDialog(BOOL bOpenFileDialog, const char* lpszDefExt = nullptr,
                const char* lpszFileName = nullptr,
                DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                const char* lpszFilter = nullptr, CWnd* pParentWnd = nullptr);
    OPENFILENAME m_ofn;

    // IDOK with the chosen path, IDCANCEL.
    INT_PTR DoModal();
    CString GetPathName() const { return m_choice.path; }
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;
    CString GetFolderPath() const;
    const std::vector<CString>& GetPathNames() const { return m_choice.paths; }

private:
    platform::FileChoice m_choice;
};

class CFolderPickerDialog {
public:
    explicit CFolderPickerDialog(const char* lpszFolder = nullptr, DWORD dwFlags = 0,
                                 CWnd* pParentWnd = nullptr);
    INT_PTR DoModal();
    // Both getters give the same folder, which is the starting one until a run ends in IDOK.
    CString GetPathName() const { return m_folder; }
    CString GetFolderPath() const { return m_folder; }
    CString m_title;

private:
    CString m_folder;
};

class CColorDialog {
public:
    explicit CColorDialog(COLORREF clrInit = 0, DWORD dwFlags = 0, CWnd* pParentWnd = nullptr);
    INT_PTR DoModal();
    COLORREF GetColor() const { return m_color; }

private:
    COLORREF m_color;
};
