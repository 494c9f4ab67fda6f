#pragma once
// The about box: the program's picture, its name and version, the credits
// running in their area, the help manual and the video tutorials.
#include <functional>
#include <vector>

#include "main/app/CreditsCtrl.h"
#include "platform/media/ImageIO.h"
#include "platform/ui/Dialog.h"

class CAboutDlg : public CDialog {
public:
    enum {
        IDD = 100,
        IDI_PROGRAM = 130,
        IDC_MANUAL = 1297,
        IDC_VIDEOS = 1298,
        IDC_CREDITS = 1340,
        IDC_ICON = 1341,
        IDC_PRODUCT = 1342,
        IDC_NOTICE = 1343,
    };
    explicit CAboutDlg(CWnd* pParent = nullptr);
    static const platform::DialogTemplate& Template();

    BOOL OnInitDialog() override;
    void OnManual();
    void OnVideoTutorials();

    CCreditsCtrl m_Credits;

protected:
    void OnDestroy() override;
    DECLARE_MESSAGE_MAP()

private:
    void AddCredits();
};

namespace tessarin {

// How the help opens files (program, arguments); the default starts them
// with platform::LaunchProcess. Returns the one it replaces.
using HelpLauncher = std::function<int(const CString&, const std::vector<CString>&)>;
HelpLauncher SetHelpLauncher(HelpLauncher launcher);

// Where the program's help is shipped: the resource folder's "main".
CString HelpFolder();
// The help manual "TM.pdf": the base folder's copy, else the one shipped in
// the help folder; empty when there is neither.
CString HelpManualPath();
// Opens the manual with the desktop's viewer. A missing manual, or nothing
// that could open it, is told to the user; returns whether it was handed on.
bool OpenHelpManual();
// Opens a file or folder of the help with the desktop's handler (xdg-open,
// the path as its one argument); tells the user what is missing.
bool OpenHelpFile(const CString& path, const char* what);

// The program's picture (icon 130): a gear wheel, size x size pixels, RGBA.
platform::Image MakeProgramIcon(int size);

}  // namespace tessarin
