/*
 * Sends commands to the main frame through OnCmdMsg and checks the globals, settings and edits
 * they change. The shell opener, prompts and modal dialogs are replaced by recorders or scripts,
 * which have to be in place before the command that reaches them. Most tests share a fixture that
 * loads the frame without a document; those that need a document, or that watch a frame come and
 * go, build their own in a sandbox home. Much of the state is process-wide, so what a test
 * installs or sets is put back before the next one.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "older/app/DialogSeam.h"
#include "older/app/TessarinaDoc.h"
#include "older/frame/AboutDlg.h"
#include "older/dialogs/TutRecorder.h"
#include "older/frame/MainFrame.h"
#include "platform/core/Paths.h"
#include "platform/core/Process.h"
#include "platform/core/Prompt.h"
#include "platform/core/SettingsStore.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/PrintSurface.h"

namespace {

// The list is static because the opener is a plain function that can capture nothing. It outlasts
// each test, so SetUp empties it.
std::vector<CString>& Opened()
{
    static std::vector<CString> opened;
    return opened;
}

// Answers Opened without starting a program, so the caller goes on as after a successful open.
platform::ShellResult RecordOpen(const CString& path)
{
    Opened().push_back(path);
    return platform::ShellResult::Opened;
}

// Gives an empty string if getcwd fails, for instance on a path that does not fit the buffer.
CString CurrentDirectory()
{
    char buf[4096];
    return getcwd(buf, sizeof buf) ? CString(buf) : CString();
}

// The sandbox home is declared before the frame, so it is there when the frame is constructed and
// is removed only after the frame is gone.
class OlderCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SettingsStore::SetCurrentKey("TessarinMotion");
        Opened().clear();
        m_old = platform::SetShellOpener(&RecordOpen);
        ASSERT_TRUE(frame.LoadFrame(nullptr));
    }
    void TearDown() override
    {
        platform::SetShellOpener(m_old);
        platform::ClearModalScripts();
        // The flag is global: left set, it would make a later ExitCleanup remove the saved
        // workspace.
        g_resetWorkspaceOnExit = false;
    }
    platform::testing::SandboxHome home;
    platform::ShellOpener m_old = nullptr;
    CMainFrame frame;
};

TEST_F(OlderCommands, AboutBoxShowsTheVersionAndItsHelpFileOpensByFullPath)
{
    // The string begins with a space, so the About line checked below is "Tessarina" with this
    // text put straight after it.
    EXPECT_EQ(g_versionText, " (Tessarin Motion Version 4.920)");
    // A resource folder of our own, with the manual in its place.
    platform::testing::ScopedEnv resources("TESSARIN_RESOURCE_DIR", home.Path().GetString());
    const CString folder = platform::JoinPath(home.Path(), "older");
    ASSERT_EQ(mkdir(folder.GetString(), 0755), 0);
    const CString expected = platform::JoinPath(folder, "TM.pdf");
    // An empty file is enough here, since the recorder only notes the path and nothing reads the
    // manual.
    std::fclose(std::fopen(expected.GetString(), "w"));
    const CString before = CurrentDirectory();
    bool ran = false;
    platform::ScriptModal(CAboutDlg::IDD, [&](CDialog& d) {
        ran = true;
        EXPECT_EQ(d.Title(), "About Tessarina");
        EXPECT_EQ(d.Control(CAboutDlg::IDC_VERSION).text,
                  "Tessarina (Tessarin Motion Version 4.920)");
        // This click gives the first recorded open and the help command after the box gives the
        // second, hence the two entries expected below.
        d.UserClick(CAboutDlg::IDC_HELP_FILE);
        d.UserClick(IDOK);
    });
    // The script runs inside this call: the box is opened and closed again before OnCmdMsg
    // returns, so ran can be checked at once.
    EXPECT_TRUE(frame.OnCmdMsg(57664, CN_COMMAND, nullptr, nullptr));
    EXPECT_TRUE(ran);
    EXPECT_TRUE(frame.OnCmdMsg(ID_HELP_FILE, CN_COMMAND, nullptr, nullptr));
    ASSERT_EQ(Opened().size(), 2u);
    for (const CString& p : Opened()) EXPECT_EQ(p, expected);
    EXPECT_EQ(CurrentDirectory(), before) << "the help command leaves the current directory";
    EXPECT_TRUE(platform::UnscriptedModals().empty());
}

TEST_F(OlderCommands, HelpFileSaysSoWhenNoManualIsInstalled)
{
    // The sandbox has no older/TM.pdf, so the command has to end in a message instead of an open.
    // Find gives -1 for text that is absent, so the checks below ask for the folder's missing
    // manual to be named.
    platform::testing::ScopedEnv resources("TESSARIN_RESOURCE_DIR", home.Path().GetString());
    platform::ScriptedPrompts prompts;
    EXPECT_TRUE(frame.OnCmdMsg(ID_HELP_FILE, CN_COMMAND, nullptr, nullptr));
    EXPECT_TRUE(Opened().empty());
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_NE(prompts.Messages()[0].text.Find("No manual is installed"), -1);
    EXPECT_NE(prompts.Messages()[0].text.Find("TM.pdf"), -1);
}

TEST_F(OlderCommands, GuiResetForgetsTheWorkspaceTreeAndKeepsSetup)
{
    auto& s = platform::SettingsStore::Current();
    // Nothing saved yet: no error.
    g_resetWorkspaceOnExit = true;
    tessarina::ExitCleanup();
    s.WriteInt("Setup", "Audio", 0);
    s.WriteInt("Workspace", "Width", 900);
    s.WriteInt("Workspace\\Pane-59401", "Width", 300);
    // This section shares the prefix "Workspace" but is no child of it. The reset has to take the
    // section itself and those below its backslash, not each name that starts alike.
    s.WriteInt("WorkspaceOther", "Kept", 1);
    g_resetWorkspaceOnExit = false;
    // With the flag off the same cleanup must leave the workspace, which shows that the later
    // removal comes from the flag.
    tessarina::ExitCleanup();
    EXPECT_TRUE(s.Has("Workspace", "Width"));
    g_resetWorkspaceOnExit = true;
    tessarina::ExitCleanup();
    // Reads the store again, so that the checks see what the reset saved and not only values held
    // in memory.
    s.Reload();
    EXPECT_FALSE(s.Has("Workspace", "Width"));
    EXPECT_FALSE(s.Has("Workspace\\Pane-59401", "Width"));
    EXPECT_TRUE(s.Has("WorkspaceOther", "Kept"));
    EXPECT_EQ(s.GetInt("Setup", "Audio", 1), 0);
}

TEST(OlderSettings, MainSettingsAreReadAtCreationAndMetricWrittenBack)
{
    platform::testing::SandboxHome home;
    platform::SettingsStore::SetCurrentKey("TessarinMotion");
    auto& s = platform::SettingsStore::Current();
    {
        // The first frame meets an empty store, so the values checked here are the defaults. The
        // scope ends its life before the second frame is made.
        CMainFrame frame;
        ASSERT_TRUE(frame.LoadFrame(nullptr));
        EXPECT_DOUBLE_EQ(g_tolerance, 0.25);
        EXPECT_TRUE(g_metric);
        EXPECT_TRUE(g_audio);
        EXPECT_TRUE(g_masterTextures);
        EXPECT_EQ(g_gearDataFolder, platform::JoinPath(g_startFolder, "geardata"));
        frame.m_viewMetric = false;
        frame.DestroyWindow();
    }
    // The fallback is 1, so only a stored 0 passes; a setting that was never written would fail.
    EXPECT_EQ(s.GetInt("Defaults", "Metric", 1), 0);
    // A stored tolerance of 0 is not taken as it is: the frame raises it to 0.00001, as checked
    // below.
    s.WriteString("Setup", "Tolerance", "0");
    s.WriteInt("Setup", "Audio", 0);
    s.WriteString("Setup", "DataFolder", "/tmp/gears");
    CTessarinaDoc doc;
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame(&doc));
    EXPECT_DOUBLE_EQ(g_tolerance, 0.00001);
    EXPECT_FALSE(g_audio);
    EXPECT_EQ(g_gearDataFolder, "/tmp/gears");
    // The first frame stored Metric as 0, and this one reads it back: the document gets its shaft
    // diameter in inches.
    EXPECT_DOUBLE_EQ(doc.m_shaftDiameter, 0.25);  // inch, as the frame left it
}

TEST_F(OlderCommands, SlidersReadOutInTheirEdits)
{
    // UserSetPos moves the slider as a user would, so the edit is filled by the frame's own
    // handling.
    frame.m_wndRibbonBar.m_pSpeedSlider->UserSetPos(37);
    EXPECT_EQ(frame.m_wndRibbonBar.m_pMasterRpm->GetEditText(), "37");
    frame.m_wndRibbonBar.m_pAngleSlider->UserSetPos(12);
    EXPECT_EQ(frame.m_wndRibbonBar.m_pPeriodicAngle->GetEditText(), "12");
}

}  // namespace

namespace {

TEST_F(OlderCommands, DialogsAnswerCancelUntilInstalledAndSettingsOpenTheirs)
{
    // The starting values serve as markers: an entry that is not installed must leave them as they
    // were.
    double d = 5;
    CString name = "Gear-001";
    tessarina::CreateOptions options;
    EXPECT_EQ(tessarina::AskBearingDiameter(d), IDCANCEL);
    EXPECT_EQ(tessarina::AskShaftDiameter(d), IDCANCEL);
    EXPECT_EQ(tessarina::AskPendulumLength(d), IDCANCEL);
    EXPECT_EQ(tessarina::AskGearName(name), IDCANCEL);
    EXPECT_EQ(tessarina::AskProjectName(name), IDCANCEL);
    EXPECT_EQ(tessarina::AskCreateOptions(options), IDCANCEL);
    // This one returns no answer, so the unchanged 5 is the only sign that nothing was asked.
    tessarina::AskMasterRotation(d);
    EXPECT_EQ(d, 5);
    EXPECT_EQ(name, "Gear-001");
    // Nothing installed: the settings command does nothing.
    EXPECT_TRUE(frame.OnCmdMsg(ID_PROGRAM_SETTINGS, CN_COMMAND, nullptr, nullptr));

    int shown = 0;
    tessarina::Dialogs().settings = [&] { ++shown; };
    tessarina::Dialogs().shaftDiameter = [](double& v) {
        v = 8;
        return IDOK;
    };
    frame.OnCmdMsg(ID_PROGRAM_SETTINGS, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(tessarina::AskShaftDiameter(d), IDOK);
    EXPECT_EQ(d, 8);
    // The entries are process-wide and the settings one holds a reference to the local counter, so
    // they must go before the test returns.
    tessarina::Dialogs() = {};
}

TEST_F(OlderCommands, PrintSetupOpensThePageSetupDialog)
{
    // No dialog installed (no toolkit): handled, nothing happens.
    auto old = platform::SetPageSetupRunner(nullptr);
    EXPECT_TRUE(frame.OnCmdMsg(ID_FILE_PRINT_SETUP, CN_COMMAND, nullptr, nullptr));
    int shown = 0;
    platform::SetPageSetupRunner([&] {
        ++shown;
        return false;  // the user cancels
    });
    EXPECT_TRUE(frame.OnCmdMsg(ID_FILE_PRINT_SETUP, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(shown, 1);
    // The runner above refers to the local counter and must not stay installed beyond this test.
    platform::SetPageSetupRunner(old);
}

TEST(OlderAbout, AboutStopsTheSimulation)
{
    // Builds its own frame because the fixture's has no document, and the simulation flag belongs
    // to the document.
    platform::testing::SandboxHome home;
    CTessarinaDoc doc;
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame(&doc));
    doc.m_simulating = true;
    platform::ScriptModal(CAboutDlg::IDD, [](CDialog& d) { d.UserClick(IDOK); });
    frame.OnCmdMsg(57664, CN_COMMAND, nullptr, nullptr);
    EXPECT_FALSE(doc.m_simulating);
    platform::ClearModalScripts();
}

}  // namespace

TEST(OlderTutRecorder, LivesWithTheFrameWithoutWindowOrFile)
{
    platform::testing::SandboxHome home;
    platform::SettingsStore::SetCurrentKey("TessarinMotion");
    // The check is relative to this count, so recorders living elsewhere do not disturb it.
    const int before = CTutRecorder::LiveCount();
    {
        CMainFrame frame;
        // The recorder is a member of the frame: it counts as live from construction, before
        // LoadFrame, and goes with the frame at the scope's end.
        EXPECT_EQ(CTutRecorder::LiveCount(), before + 1);
        ASSERT_TRUE(frame.LoadFrame(nullptr));
        EXPECT_EQ(frame.m_tutRecorder.GetSafeHwnd(), nullptr);
        EXPECT_FALSE(frame.m_tutRecorder.m_file.IsOpen());
        for (std::int32_t v : frame.m_tutRecorder.m_values) EXPECT_EQ(v, 0);
        frame.DestroyWindow();
    }
    EXPECT_EQ(CTutRecorder::LiveCount(), before);
}

TEST_F(OlderCommands, ProgramSettingsChangeTheFramesValues)
{
    platform::ScriptedPrompts prompts;
    prompts.ChooseFolderPath("/tmp/other-gears");
    const bool audioBefore = g_audio;
    platform::ScriptModal(134, [](CDialog& d) {
        d.UserClick(361);  // Browse
        d.UserClick(366);  // Audio On
        d.UserClick(449);  // Reset GUI to Default
        d.UserClick(IDOK);
    });
    frame.OnCmdMsg(ID_PROGRAM_SETTINGS, CN_COMMAND, nullptr, nullptr);
    // Zero pending scripts shows that the dialog really opened and used the script; otherwise the
    // checks below would say little.
    EXPECT_EQ(platform::PendingModalScripts(), 0u);
    EXPECT_EQ(g_gearDataFolder, "/tmp/other-gears");
    EXPECT_NE(g_audio, audioBefore);
    // OK only sets the flag; the workspace itself is removed by ExitCleanup. TearDown clears the
    // flag again.
    EXPECT_TRUE(g_resetWorkspaceOnExit);
    g_audio = audioBefore;
}
