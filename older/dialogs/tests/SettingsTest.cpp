// "Program Settings" run through the dialog seam with a scripted person: what
// it shows from the program's values, what OK keeps in the settings store,
// the unit limits on the tolerance, the clamped transparencies, the folder
// and colour choosers and the GUI reset.
#include <gtest/gtest.h>

#include "older/app/Designer.h"
#include "older/app/DialogSeam.h"
#include "older/dialogs/Settings.h"
#include "older/engine/GearSolid.h"
#include "older/engine/Simplify.h"
#include "older/view/TessarinaView.h"
#include "platform/core/Prompt.h"
#include "platform/core/SettingsStore.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

namespace {

// The dialog works on this fixture's own folder and flags through the pointers given in SetUp, and
// on the program's globals, which are put back after each test.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SettingsStore::SetCurrentKey("TessarinMotion");
        // The environment already names the temporary folder here, because config is a member
        // built before SetUp runs. Reloading drops whatever the store held from an earlier test.
        platform::SettingsStore::Current().Reload();
        // A script left over from an earlier test would otherwise answer this test's dialog.
        platform::ClearModalScripts();
        tessarina::InstallProgramSettings({&folder, &textures, &audio, &reset});
        tessarina::g_tolerance = 0.25;
        tessarina::g_metric = true;
        tessarina::g_normalTransparency = 0.0;
        tessarina::g_selectionTransparency = 0.6;
        g_hoverMode = true;
        tessarina::Hooks().redrawAllViews = [this] { ++redraws; };
    }
    void TearDown() override
    {
        tessarina::Dialogs() = tessarina::DialogEntries();
        // The hook captures this fixture and must not outlive it.
        tessarina::Hooks().redrawAllViews = nullptr;
        platform::ClearModalScripts();
        tessarina::g_tolerance = saved.tolerance;
        tessarina::g_metric = saved.metric;
        tessarina::g_normalTransparency = saved.alpha;
        tessarina::g_selectionTransparency = saved.selAlpha;
        g_hoverMode = saved.hover;
        for (int i = 0; i < 3; ++i) g_backgroundColour[i] = saved.colour[i];
    }
    // Runs the dialog with the given script.
    void Run(std::function<void(CDialog&)> script)
    {
        // The script has to be queued before the dialog is shown, because the modal call plays it,
        // and it should end with a click on OK or Cancel.
        platform::ScriptModal(CSettings::IDD, std::move(script));
        tessarina::ShowProgramSettings();
    }
    static CString Stored(const char* section, const char* entry)
    {
        // The fallback "none", like -1 in StoredInt, stands for an entry never written; the flags
        // stored as integers are 0 or 1, so -1 cannot be mistaken for one.
        return platform::SettingsStore::Current().GetString(section, entry, "none");
    }
    static int StoredInt(const char* section, const char* entry)
    {
        return platform::SettingsStore::Current().GetInt(section, entry, -1);
    }
    platform::testing::TempDir dir;
    platform::testing::ScopedEnv config{"XDG_CONFIG_HOME", dir.path()};
    CString folder = "/data/gears";
    bool textures = true, audio = true, reset = false;
    int redraws = 0;
    // The initializers read the globals while the fixture is being constructed, which is before
    // SetUp overwrites them.
    struct Saved {
        double tolerance = tessarina::g_tolerance;
        bool metric = tessarina::g_metric;
        double alpha = tessarina::g_normalTransparency;
        double selAlpha = tessarina::g_selectionTransparency;
        bool hover = g_hoverMode;
        double colour[3] = {g_backgroundColour[0], g_backgroundColour[1], g_backgroundColour[2]};
    } saved;
};

TEST_F(SettingsTest, ShowsTheProgramValuesAndKeepsThemOnOk)
{
    // Three different values, so that swapped colour channels would show.
    g_backgroundColour[0] = 0.5;
    g_backgroundColour[1] = 0.25;
    g_backgroundColour[2] = 1.0;
    // Audio starts off while hover and textures start on, so the three clicks below cover
    // switching both ways.
    audio = false;
    Run([](CDialog& d) {
        CString text;
        d.GetDlgItemText(CSettings::IDC_DATA_FOLDER, text);
        EXPECT_EQ(text, "/data/gears");
        EXPECT_EQ(d.IsDlgButtonChecked(CSettings::IDC_METRIC), 1u);
        EXPECT_EQ(d.IsDlgButtonChecked(CSettings::IDC_AUDIO), 0u);
        EXPECT_EQ(d.IsDlgButtonChecked(CSettings::IDC_HOVER), 1u);
        EXPECT_EQ(d.IsDlgButtonChecked(CSettings::IDC_TEXTURES), 1u);
        d.UserType(CSettings::IDC_RED, "0.1");
        d.UserType(CSettings::IDC_SEL_ALPHA, "0.35");
        d.UserClick(CSettings::IDC_HOVER);
        d.UserClick(CSettings::IDC_TEXTURES);
        d.UserClick(CSettings::IDC_AUDIO);
        d.UserClick(IDOK);
    });
    EXPECT_EQ(Stored("Setup", "ScrRed"), "0.1000");
    // Green and blue were not typed, yet OK stores all three channels with four decimals.
    EXPECT_EQ(Stored("Setup", "ScrGreen"), "0.2500");
    EXPECT_EQ(Stored("Setup", "ScrBlue"), "1.0000");
    EXPECT_EQ(Stored("Setup", "SelTransparency"), "0.3500");
    EXPECT_EQ(Stored("Setup", "Transparency"), "0.0000");
    EXPECT_EQ(StoredInt("Setup", "HoverMode"), 0);
    EXPECT_EQ(StoredInt("Setup", "Audio"), 1);
    // This flag goes to the "Defaults" section, unlike the others.
    EXPECT_EQ(StoredInt("Defaults", "MasterTextures"), 0);
    // Unchanged units and tolerance are not written.
    EXPECT_EQ(Stored("Setup", "Tolerance"), "none");
    EXPECT_EQ(StoredInt("Setup", "MetricTolerance"), -1);
    // OK changes the running program as well as the store, and one redraw serves all the changes.
    EXPECT_DOUBLE_EQ(g_backgroundColour[0], 0.1);
    EXPECT_DOUBLE_EQ(tessarina::g_selectionTransparency, 0.35);
    EXPECT_FALSE(g_hoverMode);
    EXPECT_FALSE(textures);
    EXPECT_TRUE(audio);
    EXPECT_EQ(redraws, 1);

    // Cancel keeps nothing.
    Run([](CDialog& d) {
        d.UserType(CSettings::IDC_RED, "0.9");
        d.UserClick(IDCANCEL);
    });
    EXPECT_EQ(Stored("Setup", "ScrRed"), "0.1000");
    EXPECT_DOUBLE_EQ(g_backgroundColour[0], 0.1);
}

TEST_F(SettingsTest, ToleranceByUnitsAndTransparencyClamped)
{
    // A storedMetric of -1 means the units did not change and were not written. Switching units
    // brings the tolerance within the new unit's limits: going to metric lifts 0.005 to 0.05,
    // going to inches cuts 0.25 to 0.009. With the units kept those limits do not apply, so 0
    // becomes 0.00001 and not 0.05. Transparency is held between 0 and 1.
    struct Case {
        bool metricBefore;
        const char* tolerance;
        int unitButton;
        const char* alpha;
        const char* storedTolerance;
        int storedMetric;
        const char* storedAlpha;
    } cases[] = {
        {false, "0.005", CSettings::IDC_METRIC, "1.7", "0.0500", 1, "1.0000"},
        {true, "0.25", CSettings::IDC_INCH, "-0.2", "0.0090", 0, "0.0000"},
        {true, "0.1", CSettings::IDC_METRIC, "0.5", "0.1000", -1, "0.5000"},
        // A tolerance of 0 would stall the outline thinning: the smallest one is kept.
        {true, "0", CSettings::IDC_METRIC, "0", "0.00001", -1, "0.0000"},
        {true, "-3", CSettings::IDC_METRIC, "0", "0.00001", -1, "0.0000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tolerance);
        // A fresh store for every case.
        platform::testing::TempDir caseDir;
        // Must be in place before SetUp below reloads the store, or the case would read the
        // entries written by the one before it.
        platform::testing::ScopedEnv caseConfig{"XDG_CONFIG_HOME", caseDir.path()};
        TearDown();
        SetUp();
        // Comes after SetUp, which always sets metric.
        tessarina::g_metric = c.metricBefore;
        Run([&](CDialog& d) {
            d.UserType(CSettings::IDC_TOLERANCE, c.tolerance);
            d.UserClick(c.unitButton);
            d.UserType(CSettings::IDC_ALPHA, c.alpha);
            d.UserClick(IDOK);
        });
        EXPECT_EQ(Stored("Setup", "Tolerance"), c.storedTolerance);
        EXPECT_EQ(StoredInt("Setup", "MetricTolerance"), c.storedMetric);
        EXPECT_EQ(Stored("Setup", "Transparency"), c.storedAlpha);
        EXPECT_GT(tessarina::g_tolerance, 0.0);
        // The running tolerance must equal the stored text, so the program works with the same
        // value after a restart.
        EXPECT_DOUBLE_EQ(tessarina::g_tolerance, std::strtod(c.storedTolerance, nullptr));
        EXPECT_EQ(tessarina::g_metric, c.unitButton == CSettings::IDC_METRIC);
    }
}

TEST_F(SettingsTest, BrowseKeepsTheFolderAtOnceAndColourComesFromTheChooser)
{
    platform::ScriptedPrompts prompts;
    // The answers are queued before the dialog opens, as its buttons ask for them while the script
    // runs.
    prompts.ChooseFolderPath("/home/me/newgears");
    prompts.ChooseColorValue(RGB(255, 0, 51));
    Run([&](CDialog& d) {
        d.UserClick(CSettings::IDC_BROWSE);
        CString text;
        d.GetDlgItemText(CSettings::IDC_DATA_FOLDER, text);
        EXPECT_EQ(text, "/home/me/newgears");
        d.UserClick(CSettings::IDC_COLOUR);
        d.GetDlgItemText(CSettings::IDC_RED, text);
        // Channels are scaled from 0..255 to 0..1: 255 gives 1.0 and 51 / 255 gives 0.2.
        EXPECT_DOUBLE_EQ(std::strtod(text.GetString(), nullptr), 1.0);
        d.GetDlgItemText(CSettings::IDC_BLUE, text);
        EXPECT_DOUBLE_EQ(std::strtod(text.GetString(), nullptr), 0.2);
        // The chosen colour is redrawn while the dialog is still open.
        EXPECT_EQ(redraws, 1);
        d.UserClick(IDCANCEL);
    });
    // The dialog was cancelled, yet the folder stays, since browsing stores it at once. The colour
    // is stored only by OK, so its entry is still unwritten.
    EXPECT_EQ(folder, "/home/me/newgears");
    EXPECT_EQ(Stored("Setup", "DataFolder"), "/home/me/newgears");
    EXPECT_EQ(Stored("Setup", "ScrRed"), "none");
}

TEST_F(SettingsTest, ResetGuiAndTheHiddenLevelList)
{
    // Levels count from 1 and list rows from 0, so the stored 2 must select row 1. The list is
    // filled and selected even though it is never visible.
    platform::SettingsStore::Current().WriteInt("Defaults", "ProgramLevel", 2);
    platform::ScriptedPrompts prompts;
    Run([](CDialog& d) {
        auto* level = static_cast<CComboBox*>(d.GetDlgItem(CSettings::IDC_LEVEL));
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->GetCount(), 3);
        EXPECT_EQ(level->GetCurSel(), 1);
        EXPECT_FALSE(level->IsWindowVisible());
        EXPECT_FALSE(d.GetDlgItem(CSettings::IDC_LEVEL_LABEL)->IsWindowVisible());
        d.UserClick(CSettings::IDC_RESET_GUI);
        d.UserClick(IDCANCEL);
    });
    // The reset is noted by the button itself, so closing with Cancel does not take it back.
    EXPECT_TRUE(reset);
    EXPECT_EQ(prompts.LastText(), "Restart Program for GUI Reset.");
}

}  // namespace
