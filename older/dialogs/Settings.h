#pragma once
// "Program Settings": the data folder, units, point tolerance, preview
// background, part transparencies, hover mode, driver texture and sound,
// kept in the settings store on OK.
#include "platform/core/String.h"
#include "platform/ui/Dialog.h"

namespace tessarina {
// The program-wide values the dialog edits that live above it (the frame's).
struct ProgramGlobals {
    CString* dataFolder = nullptr;
    bool* masterTextures = nullptr;
    bool* audio = nullptr;
    bool* resetLayout = nullptr;
};
}  // namespace tessarina

class CSettings : public CDialog {
public:
    enum { IDD = 134 };
    static constexpr int IDC_DATA_FOLDER = 376, IDC_TOLERANCE = 484, IDC_INCH = 411,
                         IDC_METRIC = 443, IDC_RED = 373, IDC_GREEN = 365, IDC_BLUE = 363,
                         IDC_ALPHA = 639, IDC_SEL_ALPHA = 458, IDC_HOVER = 410,
                         IDC_TEXTURES = 481, IDC_AUDIO = 366, IDC_LEVEL = 534,
                         IDC_LEVEL_LABEL = 535, IDC_BROWSE = 361, IDC_COLOUR = 371,
                         IDC_RESET_GUI = 449;
    static const platform::DialogTemplate& Template();

    explicit CSettings(const tessarina::ProgramGlobals& globals, CWnd* pParent = nullptr);

    CString dataFolder;
    double tolerance = 0.0;
    int units = 1;
    double red = 0.0, green = 0.0, blue = 0.0;
    double transparency = 0.0;
    double selectionTransparency = 0.0;
    int hoverMode = 0;
    int masterTextures = 0;
    int audio = 0;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnBrowse();
    void OnSelectColour();
    void OnResetGui();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()

private:
    tessarina::ProgramGlobals m_globals;
};

namespace tessarina {
// The smallest point tolerance the program takes: 0 or less becomes this.
constexpr double kSmallestTolerance = 0.00001;
// Fills the dialog seam's "Program Settings" entry.
void InstallProgramSettings(const ProgramGlobals& globals);
}  // namespace tessarina
