/*
 * Fills the program-wide settings from the stored profile in one pass and returns the few that the
 * frame keeps in its own members. Two small readers, one for whole numbers and one for decimals
 * kept as text, serve the "Settings" section and supply a fallback for each entry. The unit flag
 * is read near the start because later fallbacks and entry names depend on it.
 */
#include "main/app/FrameSettings.h"

#include <filesystem>
#include <system_error>

#include "main/app/AppGlobals.h"
#include "main/mechanism/MechanismServices.h"
#include "platform/core/ProfileSettings.h"
#include "main/view/InfoDisplay.h"
#include "main/view/MeshServices.h"
#include "platform/core/Numbers.h"
#include "platform/core/Paths.h"
#include "platform/core/SettingsStore.h"

int g_ApplicationLook = 216;
double g_MinSpokeMM = 25.4;
double g_MinSpokeInch = 1.0;
double g_ClampDist = 0.5;
double g_RapidMM = 2000.0;
double g_RapidInch = 600.0;
double g_WorkBenchX = 16.0;
double g_WorkBenchY = 16.0;
bool g_bAutoInc = true;
int g_Home4th = 0;
int g_DefaultMaterial[kDefaultMaterialCount] = {18, 4, 17, 18, 12, 15, 20, 18, 1,  1,  1,  15, 12,
                                                24, 4, 16, 1,  18, 19, 20, 21, 18, 23, 24, 0};
// Red sits in the lowest byte: 16707260 is 0xFEEEBC, so blue 254, green 238, red 188.
COLORREF g_GradTopColor = 16707260;
COLORREF g_GradBotColor = 15308660;
COLORREF g_ToolColor = 9431008;
COLORREF g_FeedColor = 65280;
COLORREF g_RapidColor = 255;
COLORREF g_PlungeColor = 0xFFFF;

namespace {

constexpr const char* kSettings = "Settings";
// Fallbacks for the loader, apart from g_DefaultMaterial because that table is overwritten at run
// time; a later load must not fall back to changed values. Keep both lists equal.
constexpr int kShippedMaterials[kDefaultMaterialCount] = {
    18, 4, 17, 18, 12, 15, 20, 18, 1, 1, 1, 15, 12, 24, 4, 16, 1, 18, 19, 20, 21, 18, 23, 24, 0};

int Int(const char* entry, int def)
{
    return static_cast<int>(GetProfileInt(kSettings, entry, def));
}

// Text values convert like the C runtime's atof: no number gives 0.
double Text(const char* entry, const char* def)
{
    return platform::ParseDouble(GetProfileString(kSettings, entry, def).GetString());
}

}  // namespace

namespace tessarin {

CString CurrentDirectory()
{
    // With an error code the call reports failure instead of throwing, and "." stands in for the
    // path.
    std::error_code ec;
    std::filesystem::path p = std::filesystem::current_path(ec);
    return ec ? CString(".") : CString(p.string());
}

FrameDefaults LoadFrameSettings()
{
    FrameDefaults d;
    g_ApplicationLook = static_cast<int>(GetProfileInt(kWorkspaceSection, "ApplicationLook", 216));
    // Only a stored 1 means metric; a missing entry, 0 or 2 gives inches. This must precede the
    // clamp, bench and shaft reads, which test the flag.
    g_bMetric = Int("MeasureSystem", 0) == 1 ? 1 : 0;
    g_FontType = Int("FontType", 1);
    g_MinSpokeMM = Text("MinSpokeMM", "25.4");
    g_MinSpokeInch = Text("MinSpokeInch", "1.0");
    // One entry serves both units; only the fallback differs.
    g_ClampDist = Text("ClampDist", g_bMetric ? "12.5" : ".5");
    g_SliceMM = Text("SliceMM", ".5");
    g_SliceInch = Text("SliceInch", ".02");
    g_RapidMM = Text("RapidMM", "2000.0");
    g_RapidInch = Text("RapidInch", "600.0");
    // Each unit has its own pair of entries, so loading in one unit never reads the size stored
    // for the other.
    if (g_bMetric) {
        g_WorkBenchX = g_ProfileSettings.GetDouble("WorkBenchXmm", 400.0);
        g_WorkBenchY = g_ProfileSettings.GetDouble("WorkBenchYmm", 400.0);
    } else {
        g_WorkBenchX = g_ProfileSettings.GetDouble("WorkBenchXin", 16.0);
        g_WorkBenchY = g_ProfileSettings.GetDouble("WorkBenchYin", 16.0);
    }
    g_ScrTime = Int("SCRTime", 3);
    g_bAutoInc = Int("AutoInc", 1) == 1;

    // The program's folder may be read-only: the data folder defaults to the user's home.
    g_BaseFolder = CurrentDirectory();
    g_DataFolder =
        GetProfileString("Setup", "DataFolder", platform::DefaultDataFolder().GetString());

    d.spokeType = Int("SpokeType", 0);
    d.spokeLeg = Int("SpokeLeg", 10);
    d.spokeBoss = Int("SpokeBoss", 10);
    d.spokeRim = Int("SpokeRim", 10);
    d.spokeNum = Int("SpokeNum", 4);
    d.spokeEnable = Int("SpokeEnable", 1) == 1;
    d.holeType = Int("HoleType", 0);
    // Entries run from DefMat-0 to DefMat-24; if DefMat-2 is missing, type 2 gets material 17.
    for (int i = 0; i < kDefaultMaterialCount; ++i) {
        CString entry;
        entry.Format("DefMat-%d", i);
        g_DefaultMaterial[i] = Int(entry.GetString(), kShippedMaterials[i]);
    }
    d.shaftDiam = g_bMetric ? Text("ShaftDiamMetric", "5.0") : Text("ShaftDiamIN", ".25");
    g_Home4th = Int("Home4th", 0);

    // Colours can pass through int because 24 bits never reach the sign bit.
    g_GradTopColor = static_cast<COLORREF>(Int("GlobalGradTop", 16707260));
    g_GradBotColor = static_cast<COLORREF>(Int("GlobalGradBot", 15308660));
    g_ToolColor = static_cast<COLORREF>(Int("GlobalToolColor", 9431008));
    g_FeedColor = static_cast<COLORREF>(Int("GlobalFeedColor", 65280));
    g_RapidColor = static_cast<COLORREF>(Int("GlobalRapidColor", 255));
    g_PlungeColor = static_cast<COLORREF>(Int("GlobalPlungeColor", 0xFFFF));
    return d;
}

}  // namespace tessarin
