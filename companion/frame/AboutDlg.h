#pragma once
// "About Plumo": the program's name and version, and OK.
#include "platform/ui/Dialog.h"

class CAboutDlg : public CDialogEx {
public:
    enum { IDD = 100 };
    CAboutDlg();
    static const platform::DialogTemplate& Template();
};
