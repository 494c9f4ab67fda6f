#pragma once
// The about box: the program's version text and the help file.
#include "platform/ui/Dialog.h"

// " (Tessarin Motion Version 4.920)": the about box and the G-code headers.
extern CString g_versionText;

class CAboutDlg : public CDialogEx {
public:
    enum { IDD = 120 };
    static constexpr int IDC_VERSION = 494;
    // The "Help File" button issues the help command; the toolkit takes no
    // control id as high as the command's own.
    static constexpr int IDC_HELP_FILE = 495;
    static const platform::DialogTemplate& Template();
    CAboutDlg();
    BOOL OnInitDialog() override;
    void OnHelpFile();

protected:
    DECLARE_MESSAGE_MAP()
};
