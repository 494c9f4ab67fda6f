#pragma once
// "Output Manager": the selected parts and used plates of the project, which
// outputs to make for each, one set of NC parameters, and the output run that
// writes them into the project folder.
#include <functional>
#include <vector>

#include "older/dialogs/output/Axis4Tap.h"
#include "older/dialogs/output/PocketToolpath.h"
#include "older/dialogs/output/PrintGear.h"
#include "older/engine/GLPoint.h"
#include "platform/core/Array.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

class GearSolid;
class COutputMan;

// One listed part's output choices and NC parameters.
struct OutputSettings {
    int dxf2d = 0;
    bool axis4 = false;
    int dxf3d = 0;
    int print = 0;
    int stl = 0;
    int gcode = 0;
    int shaftOffsetOn = 0;
    CString name;
    double shaftOffset = 0;
    double taper = 0;
    double finalDepth = 0;
    double spindleSpeed = 0;
    double toolNumber = 0;
    double cutPerPass = 0;
    double toolDiameter = 0;
    double safeZ = 0;
    double feedRate = 0;
    double plungeRate = 0;
    double stepOver = 0;
    bool roundedCorners = false;
    unsigned char reserved = 0;
    bool climbMill = false;
    bool involuteCutter = false;
    int segmentation = 0;
    unsigned char rotaryAxis = 0;  // 0 = X, 1 = Y
    bool chuckFacesAxis = false;
};

namespace tessarina {

// The writers an output run calls; the output issues fill their entries. An
// empty entry writes nothing.
using PartWriter = std::function<void(GearSolid& part, COutputMan& manager)>;
struct OutputWriters {
    PartWriter export2DDxf;
    PartWriter exportPlateDxf;
    PartWriter exportStl;
    PartWriter export3DDxf;
    PartWriter printPart;
    PartWriter printPlate;
    PartWriter writeGearTap;
    PartWriter write4thAxisTap;
};
OutputWriters& Writers();

// Fills the dialog seam's Output Manager entry: made with new, run, deleted.
void InstallOutputManager();

}  // namespace tessarina

class COutputMan : public CDialog {
public:
    enum {
        IDD = 131,
        IDC_PROJECT = 440,
        IDC_LIST = 396,
        IDC_DXF2D = 348,
        IDC_DXF3D = 350,
        IDC_STL = 349,
        IDC_PRINT = 439,
        IDC_GCODE = 394,
        IDC_AXIS4 = 393,
        IDC_SHAFT_OFFSET_ON = 565,
        IDC_SHAFT_OFFSET = 566,
        IDC_COPY_ALL = 372,
        IDC_CREATE = 426,
        IDC_DEPTH = 378,
        IDC_SPINDLE = 472,
        IDC_TOOL = 485,
        IDC_PER_PASS = 427,
        IDC_TOOL_DIAMETER = 486,
        IDC_SAFE_Z = 441,
        IDC_FEED = 390,
        IDC_PLUNGE = 434,
        IDC_STEP_OVER = 476,
        IDC_ROUNDED = 454,
        IDC_CLIMB = 369,
        IDC_AXIS_X = 412,
        IDC_AXIS_Y = 443,
        IDC_SEGMENTS = 457,
        IDC_CUTTER = 392,
        IDC_CHUCK = 368,
        IDC_SEND = 366,
        IDC_VIEW = 367,
    };
    COutputMan();
    ~COutputMan() override;
    static const platform::DialogTemplate& Template();

    BOOL OnInitDialog() override;
    void OnStoreSettings();
    void OnApplyToAll();
    void OnCreateOutput();
    // Exit: the dialog ends and nothing is stored.
    void OnCancel() override;

    // Where the run writes: the data folder and the project name; a part's
    // files there start with its name. Both names are made safe file names.
    CString ProjectFolder() const;
    CString PartPath(const GearSolid& part, const char* suffix) const;

    // Members in the order the writers know them.
    CArray<GLPoint> m_scratch;
    CString m_projectName;
    int m_dxf2d = 0, m_stl = 0, m_shaftOffsetOn = 0, m_print = 0, m_gcode = 0;
    CListBox m_list;
    std::vector<OutputSettings> m_records;
    int m_current = 0;
    int m_count = 0;
    bool m_metric = true;
    int m_dxf3d = 0;
    bool m_printRefused = false;
    CPrintGear m_printGear;
    double m_finalDepth = 0;
    int m_spindleSpeed = 0;
    int m_toolNumber = 0;
    double m_cutPerPass = 0;
    double m_toolDiameter = 0;
    double m_safeZ = 0;
    double m_feedRate = 0;
    int m_roundedCorners = 1;
    int m_segmentation = 10;
    int m_rotaryAxis = 1;  // 0 = X, 1 = Y
    int m_axis4 = 0;
    int m_involuteCutter = 0;
    double m_plungeRate = 0;
    int m_bevelOption = 0;  // nothing sets it
    double m_stepOver = 0.5;
    int m_chuckFacesAxis = 0;
    int m_climbMill = 0;
    CButton m_sendButton;
    int m_send = 0;
    CButton m_viewButton;
    int m_view = 0;
    double m_taper = 0;
    double m_shaftOffset = 0;
    PocketGcodeWriter m_pocketWriter;
    Gear4thAxisWriter m_gear4thAxis;
    Bevel4thAxisWriter m_bevel4thAxis;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()

private:
    CString UnitSection() const { return m_metric ? "SetupM" : "Setup"; }
    void LoadRecord(const OutputSettings& r, bool outputs);
    void StoreInto(OutputSettings& r, bool outputs) const;
    // The NC values a G-code output cannot use, named by their field; false
    // after the message.
    bool CheckNcValues();
    void StoreSettings();
};
