#pragma once
// The program-wide settings the main frame reads when it is built, and the
// loader that reads them from the settings store. The options dialog changes
// the globals later. Some of them live with the code that reads them most:
// g_bMetric (mechanism), g_ScrTime and g_FontType (overlay), g_SliceMM and
// g_SliceInch (mesh builders), g_BaseFolder and g_DataFolder (shell).
#include "platform/core/String.h"
#include "platform/core/Types.h"

// Look command id 210-218 ("ApplicationLook" in the workspace section).
extern int g_ApplicationLook;
// Spokes are left off below this pitch radius.
extern double g_MinSpokeMM;
extern double g_MinSpokeInch;
// One clamp distance for both unit systems.
extern double g_ClampDist;
extern double g_RapidMM;
extern double g_RapidInch;
// The 3-axis work envelope in the current unit.
extern double g_WorkBenchX;
extern double g_WorkBenchY;
extern bool g_bAutoInc;
// 4th-axis chuck direction.
extern int g_Home4th;
// Default material index per object type code.
constexpr int kDefaultMaterialCount = 25;
extern int g_DefaultMaterial[kDefaultMaterialCount];
// Screen and toolpath colours, 0x00BBGGRR; the view reads them again at its first update.
extern COLORREF g_GradTopColor;
extern COLORREF g_GradBotColor;
extern COLORREF g_ToolColor;
extern COLORREF g_FeedColor;
extern COLORREF g_RapidColor;
extern COLORREF g_PlungeColor;

namespace tessarin {

// The settings the frame keeps in members of its own (decoration and shaft defaults).
struct FrameDefaults {
    bool spokeEnable = true;
    double spokeLeg = 10.0;
    double spokeRim = 10.0;
    double spokeBoss = 10.0;
    double shaftDiam = 0.25;
    int spokeNum = 4;
    int spokeType = 0;
    int holeType = 0;
};

// Section of the framework's workspace values ("ApplicationLook").
inline constexpr const char* kWorkspaceSection = "Workspace";

// Reads every setting of the frame from the current program key into the globals,
// in the frame's order; g_BaseFolder becomes the current directory, whatever its length.
FrameDefaults LoadFrameSettings();

// The current directory, whole.
CString CurrentDirectory();

}  // namespace tessarin
