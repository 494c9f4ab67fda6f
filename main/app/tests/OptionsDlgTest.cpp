// "Global Settings" driven by control id: what OK stores, what a bad field and
// Cancel leave alone, and the unit switch.
#include <vector>

#include "main/app/Options.h"
#include "main/app/tests/AppFixture.h"
#include "main/view/InfoDisplay.h"
#include "main/view/MeshServices.h"

namespace {

// Takes the place of the current services and puts the previous ones back at the end, so instances
// must end in the reverse order of their creation. `calls` is one list, so the order of different
// notifications can be checked.
struct RecordingHost : tessarin::OptionsServices {
    RecordingHost() { previous = tessarin::SetOptionsServices(this); }
    ~RecordingHost() override { tessarin::SetOptionsServices(previous); }
    double SnapAngle() override { return snap; }
    void SetSnapAngle(double a) override { snap = a; }
    void CloseModule() override { calls.push_back("close"); }
    void ProgramUnitChanged(bool metric) override
    {
        calls.push_back(metric ? "unit mm" : "unit inch");
    }
    void RebuildBench() override { calls.push_back("bench"); }
    void ColoursChanged() override { calls.push_back("colours"); }
    tessarin::OptionsServices* previous = nullptr;
    double snap = 22.5;
    std::vector<std::string> calls;
};

// Each test sets globals or stored settings, plays a script against the dialog through Run, then
// compares three places: the globals, the stored entries and the calls on `host`.
class OptionsDlg : public apptest::AppFixture {
protected:
    void SetUp() override
    {
        // The base goes first, so nothing it sets up can override the values below.
        AppFixture::SetUp();
        g_bMetric = 0;
        g_Home4th = 0;
        g_Origin = 0;
        g_ClampDist = 0.5;
        // Each unit has its own variable, and the pairs need not be exact conversions: 0.5 mm is
        // 0.0197 inch, not 0.02, and the rapids 2000 and 600 are unrelated.
        g_SliceMM = 0.5;
        g_SliceInch = 0.02;
        g_MinSpokeMM = 25.4;
        g_MinSpokeInch = 1.0;
        g_RapidMM = 2000.0;
        g_RapidInch = 600.0;
        // The bench has a single pair of values in the current unit, so a test that starts in mm
        // has to replace these 16 inches.
        g_WorkBenchX = g_WorkBenchY = 16.0;
        g_ScrTime = 3;
        g_FontType = 1;
        g_GradTopColor = 16707260;
        // The index is the material type picked in 1061, and the value is the selection that 1062
        // then shows.
        g_DefaultMaterial[3] = 18;
    }
    void TearDown() override
    {
        // Other suites of this program start from the shipped values.
        g_bMetric = 0;
        g_FontType = 1;
        g_ScrTime = 3;
        g_Home4th = 0;
        g_Origin = 0;
        g_bAutoInc = true;
        g_DefaultMaterial[3] = 18;
        g_SliceMM = 0.5;
        g_SliceInch = 0.02;
        g_WorkBenchX = g_WorkBenchY = 16.0;
        AppFixture::TearDown();
    }
    // The default "unset" tells an entry that was never written from one stored as "0" or as empty
    // text.
    CString Get(const char* entry) { return Settings().GetString("Settings", entry, "unset"); }
    // Runs the dialog with a script; returns what DoModal gave.
    INT_PTR Run(std::function<void(CDialog&)> script)
    {
        // The dialog ends with this function, so its controls can be checked only inside the
        // script. Queue the script before DoModal, which blocks until the script closes the
        // dialog.
        COptions dlg;
        platform::ScriptModal(COptions::IDD, std::move(script));
        return dlg.DoModal();
    }
    RecordingHost host;
};

TEST_F(OptionsDlg, OkStoresEverySettingInItsUnit)
{
    // Stored and live unit both say mm, so OK finds no change of unit.
    Settings().WriteInt("Settings", "MeasureSystem", 1);
    g_bMetric = 1;
    g_WorkBenchX = g_WorkBenchY = 400.0;
    EXPECT_EQ(Run([](CDialog& d) {
                  EXPECT_EQ(d.Control(1090).text, "0.5");
                  EXPECT_EQ(d.Control(1146).text, "2000");
                  EXPECT_EQ(d.Control(1062).sel, g_DefaultMaterial[0]);
                  d.UserSetText(1090, "0.5");
                  d.UserSetText(1089, "30");
                  d.UserSetText(1146, "1500");
                  d.UserSetText(1319, "300");
                  d.UserSetText(1333, "10");
                  d.UserSetText(1416, "15");
                  d.UserSetText(1148, "5");
                  d.UserClick(1138);  // X--
                  d.UserClick(1056);  // Large
                  d.UserSelect(3038, 2);
                  // The type must be picked before the material. Selecting type 3 reloads 1062
                  // with that type's material, and the 7 chosen next therefore belongs to index 3
                  // and is stored as DefMat-3.
                  d.UserSelect(1061, 3);
                  EXPECT_EQ(d.Control(1062).sel, 18) << "the stored material of type 3";
                  d.UserSelect(1062, 7);
                  d.UserClick(IDOK);
              }),
              IDOK);
    // Slice and spoke are written in both units: 30 / 25.4 = 1.1811 is stored as "1.18". Rapid and
    // bench are written only for the unit in use, so their inch entries stay "unset".
    const struct {
        const char* entry;
        const char* text;
    } stored[] = {
        {"SliceMM", "0.50"},
        {"SliceInch", "0.02"},
        {"MinSpokeMM", "30.00"},
        {"MinSpokeInch", "1.18"},
        {"RapidMM", "1500.00"},
        {"ClampDist", "10.00"},
        {"Snap", "15.00"},
        {"WorkBenchXmm", "300.0000"},
        {"WorkBenchYmm", "400.0000"},
        {"Home4th", "1"},
        {"FontType", "2"},
        {"Origin", "2"},
        {"SCRTime", "5"},
        {"DefMat-3", "7"},
        {"MeasureSystem", "1"},
        {"RapidInch", "unset"},
        {"WorkBenchXin", "unset"},
    };
    for (const auto& s : stored) EXPECT_EQ(Get(s.entry), s.text) << s.entry;
    EXPECT_EQ(g_Home4th, 1);
    EXPECT_EQ(g_FontType, 2);
    EXPECT_EQ(g_Origin, 2);
    EXPECT_EQ(g_DefaultMaterial[3], 7);
    // The global keeps the full 0.019685 while the stored text is rounded to "0.02".
    EXPECT_DOUBLE_EQ(g_SliceInch, 0.5 / 25.4);
    EXPECT_DOUBLE_EQ(g_WorkBenchX, 300.0);
    EXPECT_DOUBLE_EQ(g_RapidMM, 1500.0);
    EXPECT_DOUBLE_EQ(host.snap, 15.0);
    // The bench is rebuilt even though the unit is the same, while "close" and the unit message
    // need a real switch.
    EXPECT_EQ(host.calls, std::vector<std::string>{"bench"}) << "same unit: the module stays";
}

TEST_F(OptionsDlg, AFieldThatDoesNotReadStoresNothingAndCancelKeepsTheGlobals)
{
    // Valid changes come before the bad 1333, so the test shows that OK reads all fields before it
    // stores any. Were they stored one by one, the slice of 0.1 would already be saved.
    EXPECT_EQ(Run([](CDialog& d) {
                  d.UserClick(1138);
                  d.UserSelect(3038, 4);
                  d.UserSelect(1061, 3);
                  d.UserSelect(1062, 9);
                  d.UserSetText(1090, "0.1");
                  d.UserSetText(1333, "wide");
                  d.UserClick(IDOK);
                  EXPECT_TRUE(d.IsModalRunning()) << "the dialog stays open";
                  d.UserClick(1083);  // "Startup Tips" is stored at once
                  d.UserClick(IDCANCEL);
              }),
              IDCANCEL);
    // One bad field gives one message, and the final Cancel adds none.
    EXPECT_EQ(prompts.Messages().size(), 1u);
    EXPECT_EQ(g_Home4th, 0) << "Cancel leaves the chuck direction";
    EXPECT_EQ(g_Origin, 0);
    // The 9 picked for type 3 was held by the dialog and is dropped with it.
    EXPECT_EQ(g_DefaultMaterial[3], 18);
    EXPECT_DOUBLE_EQ(g_SliceInch, 0.02);
    for (const char* entry : {"SliceInch", "Home4th", "Origin", "DefMat-3", "MeasureSystem"})
        EXPECT_EQ(Get(entry), "unset") << entry;
    EXPECT_EQ(Get("TipsOn"), "0");
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(OptionsDlg, ColourShaderAndFolderSurviveCancel)
{
    // Both choices are queued before the dialog runs: the click on 1014 uses the colour and the
    // click on 1046 the folder.
    prompts.ChooseColorValue(0x123456);
    const CString folder = home.File("Elsewhere");
    prompts.ChooseFolderPath(folder);
    EXPECT_EQ(Run([&folder](CDialog& d) {
                  EXPECT_EQ(d.Control(1227).text, "Shaders Off");
                  d.UserClick(1014);
                  d.UserClick(1226);
                  EXPECT_EQ(d.Control(1227).text, "Shaders On");
                  d.UserClick(1046);
                  EXPECT_EQ(d.Control(1045).text, folder);
                  d.UserClick(IDCANCEL);
              }),
              IDCANCEL);
    EXPECT_EQ(g_GradTopColor, 0x123456u);
    // A COLORREF has red in its lowest byte, so this is red 0x56, green 0x34 and blue 0x12.
    EXPECT_EQ(Settings().GetInt("Settings", "GlobalGradTop", 0), 0x123456);
    // The stored value is 0 when the text reads "Shaders On". The default of 7 would show that
    // nothing had been written.
    EXPECT_EQ(Settings().GetInt("Settings", "ShaderTestNew", 7), 0);
    EXPECT_EQ(g_DataFolder, home.File("Elsewhere"));
    EXPECT_EQ(Settings().GetString("Setup", "DataFolder", ""), home.File("Elsewhere"));
    // Only the colour pick is announced. The shader and folder changes cause no host call.
    EXPECT_EQ(host.calls, std::vector<std::string>{"colours"});
}

// Each of the six owner-drawn buttons shows its colour with the complement as
// caption colour, at opening and after a pick.
TEST_F(OptionsDlg, ColourButtonsShowTheColourWithItsComplement)
{
    // Saved by hand because TearDown does not reset these three.
    const COLORREF tool = g_ToolColor, plunge = g_PlungeColor, feed = g_FeedColor;
    g_ToolColor = 0x00102030;
    g_PlungeColor = 0x00FF00FF;
    prompts.ChooseColorValue(0x00345678);
    EXPECT_EQ(Run([](CDialog& d) {
                  // The cast gives access to the button objects and throws if another dialog is
                  // running.
                  auto& o = dynamic_cast<COptions&>(d);
                  // Ids in the order of m_ColourButtons, which is not numeric: 1131 is index 3, so
                  // feed is button 3 and plunge is button 5.
                  const int ids[] = {1014, 1015, 1128, 1131, 1129, 1130};
                  for (int i = 0; i < 6; ++i) {
                      CColorButton& b = o.m_ColourButtons[i];
                      EXPECT_EQ(b.GetDlgCtrlID(), ids[i]);
                      EXPECT_EQ(b.GetStyle() & BS_TYPEMASK, BS_OWNERDRAW);
                      EXPECT_EQ(b.m_TextColor, b.m_FaceColor ^ 0x00FFFFFFu) << ids[i];
                      EXPECT_EQ(b.m_ShadowColor, GetSysColor(COLOR_BTNSHADOW));
                  }
                  EXPECT_EQ(o.m_ColourButtons[2].m_FaceColor, 0x00102030u);
                  EXPECT_EQ(o.m_ColourButtons[5].m_FaceColor, 0x00FF00FFu);
                  // Magenta has full red and blue, so its complement is pure green: 0x00FF00FF ^
                  // 0x00FFFFFF = 0x0000FF00.
                  EXPECT_EQ(o.m_ColourButtons[5].m_TextColor, 0x0000FF00u);
                  d.UserClick(1131);
                  EXPECT_EQ(o.m_ColourButtons[3].m_FaceColor, 0x00345678u);
                  // The pick must renew both colours: 0x34, 0x56 and 0x78 become 0xCB, 0xA9 and
                  // 0x87. A stale caption colour would still belong to the old face.
                  EXPECT_EQ(o.m_ColourButtons[3].m_TextColor, 0x00CBA987u);
                  d.UserClick(IDCANCEL);
              }),
              IDCANCEL);
    // A picked colour takes effect at once, so Cancel does not undo it.
    EXPECT_EQ(g_FeedColor, 0x00345678u);
    g_ToolColor = tool;
    g_PlungeColor = plunge;
    g_FeedColor = feed;
}

TEST_F(OptionsDlg, UnitSwitchConvertsLengthsAndOkMovesTheFrameToTheNewUnit)
{
    EXPECT_EQ(Run([](CDialog& d) {
                  // Typed in inch mode to show that a rapid is not carried over: converted, it
                  // would read 16510 after the switch.
                  d.UserSetText(1146, "650");
                  d.UserClick(1017);
                  // The lengths are multiplied by 25.4: 0.02 becomes 0.508, 16 becomes 406.4 and 1
                  // becomes 25.4.
                  EXPECT_EQ(d.Control(1090).text, "0.508");
                  EXPECT_EQ(d.Control(1319).text, "406.4");
                  EXPECT_EQ(d.Control(1089).text, "25.4");
                  EXPECT_EQ(d.Control(1146).text, "2000") << "each unit shows its own rapid";
                  EXPECT_EQ(d.Control(1333).text, "0.5") << "clamp is not converted";
                  d.UserClick(1016);
                  EXPECT_EQ(d.Control(1319).text, "16");
                  // Back in inches the field shows 600, so the 650 typed before the first switch
                  // is gone.
                  EXPECT_EQ(d.Control(1146).text, "600");
                  // A bad field refuses the switch and keeps the unit it is shown in.
                  d.UserSetText(1416, "x");
                  d.UserClick(1017);
                  // The radio button has to go back to inch along with the refusal, or the
                  // unconverted 16 would be read as mm.
                  EXPECT_EQ(d.Control(1016).check, 1);
                  EXPECT_EQ(d.Control(1319).text, "16");
                  // The field must be readable again before the next switch can go through.
                  d.UserSetText(1416, "22.5");
                  d.UserClick(1017);
                  d.UserClick(IDOK);
              }),
              IDOK);
    EXPECT_EQ(g_bMetric, 1);
    EXPECT_EQ(Get("WorkBenchXmm"), "406.4000");
    // The field holds 0.508, and the stored text keeps two decimals.
    EXPECT_EQ(Get("SliceMM"), "0.51");
    // The order matters here: the open module is closed before the new unit is announced, and the
    // bench is rebuilt last.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"close", "unit mm", "bench"}));
}

TEST_F(OptionsDlg, TheApplicationsOptionsCommandRunsIt)
{
    CTessarinMentriApp app;
    bool shown = false;
    // Capturing `shown` by reference works because the dialog runs and ends inside OnCmdMsg. If
    // the command opened nothing, the script would not run and the flag would stay false.
    platform::ScriptModal(COptions::IDD, [&shown](CDialog& d) {
        shown = true;
        d.UserClick(IDCANCEL);
    });
    app.OnCmdMsg(ID_OPTIONS, CN_COMMAND, nullptr, nullptr);
    EXPECT_TRUE(shown);
}

}  // namespace
