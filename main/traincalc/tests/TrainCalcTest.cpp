// The gear-train calculator driven by control id, without a display.
#include "main/traincalc/TrainCalc.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "main/mechanism/MechanismServices.h"
#include "platform/core/Prompt.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/UserInput.h"

namespace {

// Messages arrive here through the services' ShowMessage pointer, oldest first. SetUp empties the
// list, and tests clear it again where only the messages of a later step matter.
std::vector<CString> g_overlay;
// A message in anything but colour 0 fails the test that caused it, with its text in the failure.
void RecordMessage(const CString& text, COLORREF colour)
{
    g_overlay.push_back(text);
    EXPECT_EQ(colour, 0u) << text.GetString();
}

const char* const kCreateText =
    "Press OK to start one time database creation. Will take up to one minute. Calculator "
    "will open when done.";

// The sandbox home lives as long as the suite, so factoring files written by one test are still
// there for the next, while the prompts and the dialog are new for each test. The hooks are
// process-wide and have to be put back after each test.
class TrainCalc : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_home = std::make_unique<platform::testing::SandboxHome>(); }
    static void TearDownTestSuite() { s_home.reset(); }
    void SetUp() override
    {
        platform::ClearModalScripts();
        g_overlay.clear();
        GetMechanismServices().ShowMessage = &RecordMessage;
    }
    void TearDown() override
    {
        GetMechanismServices().ShowMessage = nullptr;
        // One test installs this hand-off; clearing it keeps the others on the path without a
        // designer.
        tessarin::SetAddTrainToProject(nullptr);
    }
    void Open()
    {
        // An ASSERT in a helper ends only the helper: a failed creation is reported, but the
        // calling test runs on.
        ASSERT_TRUE(dlg.Create(tessarin::TrainCalcTemplate()));  // runs OnInitDialog
    }
    static std::unique_ptr<platform::testing::SandboxHome> s_home;
    platform::ScriptedPrompts prompts;
    CTrainCalc dlg;
};
std::unique_ptr<platform::testing::SandboxHome> TrainCalc::s_home;

std::vector<std::pair<int, int>> g_progress;
void RecordProgress(int pos, int range)
{
    g_progress.emplace_back(pos, range);
}

// First in the suite: the sandbox starts without any factoring data.
TEST_F(TrainCalc, FirstOpeningBuildsTheDataAndSetsTheDefaults)
{
    // Holds only while no other test has built files in the shared sandbox, so this test has to
    // stay first.
    for (int mode = 0; mode < 3; ++mode) ASSERT_FALSE(tessarin::FactoringFileValid(mode));
    g_progress.clear();
    tessarin::SetTrainCalcProgress(&RecordProgress);
    Open();
    tessarin::SetTrainCalcProgress(nullptr);
    // Triples first over 6..200, then pairs and singles over 4..300, then the reset.
    ASSERT_EQ(g_progress.size(), 195u + 297u + 297u + 1u);
    // Both ends count: 200 - 6 + 1 = 195 and 300 - 4 + 1 = 297 twice, so index 194 is the last
    // triple and 195 the first pair. The size asserted before keeps these indexes in range.
    EXPECT_EQ(g_progress.front(), std::make_pair(6, 200));
    EXPECT_EQ(g_progress[194], std::make_pair(200, 200));
    EXPECT_EQ(g_progress[195], std::make_pair(4, 300));
    EXPECT_EQ(g_progress.back(), std::make_pair(0, -1));
    ASSERT_EQ(prompts.Texts(), std::vector<CString>{kCreateText});
    EXPECT_EQ(g_overlay, std::vector<CString>{"Please Wait..Creating Database."});
    for (int mode = 0; mode < 3; ++mode) EXPECT_TRUE(tessarin::FactoringFileValid(mode));

    EXPECT_EQ(dlg.Title(), CString("Gear Train Calculator"));
    EXPECT_EQ(dlg.Control(1202).text, CString("Idle"));
    EXPECT_EQ(dlg.Control(1197).text, CString("1"));
    EXPECT_EQ(dlg.Control(1205).text, CString("1"));
    EXPECT_EQ(dlg.Control(1203).items.size(), 7u);
    EXPECT_EQ(dlg.Control(1203).sel, 2);
    EXPECT_EQ(dlg.Control(1203).text, CString(".00001"));
    EXPECT_EQ(dlg.IsDlgButtonChecked(1056), 1u);
    EXPECT_EQ(dlg.IsDlgButtonChecked(1204), 0u);
    EXPECT_EQ(dlg.Control(1209).items.size(), 17u);
    EXPECT_EQ(dlg.Control(1209).sel, 0);
    EXPECT_EQ(dlg.Control(1175).text, CString("10"));
    EXPECT_EQ(dlg.Control(1176).text, CString("96"));
    double lo = 0, hi = 0, step = 0;
    dlg.m_MinSpin.GetRange(lo, hi, step);
    EXPECT_EQ(lo, 6);
    EXPECT_EQ(hi, 200);
    EXPECT_EQ(step, 1);
    EXPECT_EQ(dlg.m_MaxSpin.GetDecimalPlaces(), 0);
    EXPECT_EQ(dlg.m_List.GetColumnCount(), 2);
    EXPECT_EQ(dlg.m_List.GetColumnWidth(0), 80);
    EXPECT_EQ(dlg.m_List.GetColumnWidth(1), 275);
    EXPECT_EQ(dlg.Control(1194).columns[1], CString("Wheel/Pinions"));
    EXPECT_EQ(dlg.m_nSelected, -1);
    EXPECT_FALSE(dlg.m_bAdded);
    EXPECT_EQ(dlg.m_Display.m_bValid, 0);
}

// Only the first file used to be checked: a damaged or missing third file
// was found at search time only. Now each missing or wrong-sized file is made
// again when the calculator opens, and the others are left alone.
TEST_F(TrainCalc, OpeningRebuildsEveryMissingOrWrongSizedFile)
{
    // Lets the test run alone as well as after the first one: whatever is missing is built before
    // the damage is done.
    for (int mode = 0; mode < 3; ++mode)
        if (!tessarin::FactoringFileValid(mode)) ASSERT_TRUE(tessarin::BuildFactoringFile(mode));
    // Three cases in one opening: file 2 has the wrong size, file 1 is gone and file 0 is intact.
    ASSERT_EQ(truncate(tessarin::FactoringFilePath(2).GetString(), 1200), 0);
    ASSERT_EQ(std::remove(tessarin::FactoringFilePath(1).GetString()), 0);
    struct stat before {};
    ASSERT_EQ(stat(tessarin::FactoringFilePath(0).GetString(), &before), 0);
    Open();
    EXPECT_EQ(prompts.Texts(), std::vector<CString>{kCreateText});
    for (int mode = 0; mode < 3; ++mode) EXPECT_TRUE(tessarin::FactoringFileValid(mode));
    struct stat after {};
    ASSERT_EQ(stat(tessarin::FactoringFilePath(0).GetString(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);  // the good file was not written again

    CTrainCalc again;
    // With the first opening's texts dropped, the list stays empty unless the second dialog
    // prompts, which it must not do with every file valid.
    prompts.Clear();
    ASSERT_TRUE(again.Create(tessarin::TrainCalcTemplate()));
    EXPECT_TRUE(prompts.Texts().empty());
}

TEST_F(TrainCalc, SearchFillsTheReportListAndTheSchematic)
{
    Open();
    // Ratio 2 with one pair and the default limits of 10 to 96 teeth: the pinion runs from 10 to
    // 96 / 2 = 48, which makes 48 - 10 + 1 = 39 trains. Row r holds pinion 10 + r and a wheel of
    // twice that, so row 3 is 26 / 13.
    dlg.UserSetText(1197, "2");
    dlg.UserClick(1204);  // one pair
    dlg.UserSetText(1205, "0");
    dlg.UserClick(1198);
    EXPECT_EQ(dlg.Control(1202).text, CString("39 ratios found. Idle."));
    EXPECT_EQ(dlg.Control(1205).text, CString("1"));  // 0 counts as 1
    EXPECT_TRUE(dlg.m_bInverted);
    ASSERT_EQ(dlg.m_List.GetItemCount(), 39);
    EXPECT_EQ(dlg.m_List.GetItemText(0, 0), CString("0.00000000"));
    EXPECT_EQ(dlg.m_List.GetItemText(0, 1), CString("20  / 10"));
    EXPECT_EQ(dlg.m_List.GetItemText(38, 1), CString("96  / 48"));
    // Rows are 0 to 38, so 39 is one past the end and reads as empty text.
    EXPECT_EQ(dlg.m_List.GetItemText(39, 1), CString(""));

    dlg.UserSelect(1194, 3);
    EXPECT_EQ(dlg.m_nSelected, 3);
    EXPECT_EQ(dlg.m_Display.m_bValid, 1);
    EXPECT_EQ(dlg.m_Display.m_bFrontView, 0);
    EXPECT_EQ(dlg.m_Display.m_nWheelTeeth[0], 26);
    EXPECT_EQ(dlg.m_Display.m_nPinionTeeth[0], 13);
    EXPECT_EQ(dlg.m_Display.PaintOps(300, 100).size(), 4u);  // two shafts, two bodies

    dlg.OnResultSelected(99);  // outside the results
    EXPECT_EQ(dlg.m_nSelected, -1);
    EXPECT_TRUE(dlg.m_Display.PaintOps(300, 100).empty());

    // Selects again because the call with 99 has already emptied the display; the last check would
    // otherwise pass without the new search doing anything.
    dlg.UserSelect(1194, 5);
    dlg.UserSetText(1197, "1");
    dlg.UserClick(1198);  // a new search hides the solution
    EXPECT_EQ(dlg.Control(1202).text, CString("No Gears required. Ratio:1:1 "));
    EXPECT_EQ(dlg.m_List.GetItemCount(), 0);
    EXPECT_EQ(dlg.m_Display.m_bValid, 0);
}

// The report list's own clicks and keys pick the train: a click through its
// 3005 record, the arrow keys through the item change.
TEST_F(TrainCalc, ReportListClicksAndKeysPickTheTrain)
{
    Open();
    dlg.UserSetText(1197, "2");
    dlg.UserClick(1204);
    dlg.UserClick(1198);
    ASSERT_EQ(dlg.m_List.GetItemCount(), 39);
    EXPECT_EQ(dlg.m_List.QueryCellInfo(1, 1)->m_strText, CString("22  / 11"));
    // The click lands 5 pixels inside the cell of row 2, which is 24 / 12; the arrow key then
    // moves on to row 3 with 26 / 13.
    const CRect cell = dlg.m_List.CellRect(2, 1);
    platform::UserMessage(dlg, 1194, WM_LBUTTONDOWN, MK_LBUTTON,
                          MAKELPARAM(cell.left + 5, cell.top + 5));
    EXPECT_EQ(dlg.m_nSelected, 2);
    EXPECT_EQ(dlg.m_Display.m_nWheelTeeth[0], 24);
    platform::UserKey(dlg, 1194, VK_DOWN);
    EXPECT_EQ(dlg.m_nSelected, 3);
    EXPECT_EQ(dlg.m_Display.m_nWheelTeeth[0], 26);
}

// The tooth limits step as whole numbers and stay within 6 to 200; a search
// reads what the buddies show.
TEST_F(TrainCalc, SpinsStepTheToothLimits)
{
    Open();
    dlg.UserSpin(1195, true);
    EXPECT_EQ(dlg.Control(1175).text, CString("11"));
    dlg.UserKey(1176, VK_DOWN);
    EXPECT_EQ(dlg.Control(1176).text, CString("95"));
    // One step from the upper limit: the first click reaches 200 and the second must leave it
    // there. The lower limit is tried the same way from 7.
    dlg.m_MaxSpin.SetPos(199);
    dlg.UserSpin(1196, true);
    dlg.UserSpin(1196, true);
    EXPECT_EQ(dlg.Control(1176).text, CString("200"));
    dlg.m_MinSpin.SetPos(7);
    dlg.UserSpin(1195, false);
    dlg.UserSpin(1195, false);
    EXPECT_EQ(dlg.Control(1175).text, CString("6"));
    dlg.UserClick(1198);
    EXPECT_EQ(dlg.m_nMinTeeth, 6);
    EXPECT_EQ(dlg.m_nMaxTeeth, 200);
}

TEST_F(TrainCalc, PresetsSetTheDesiredRatio)
{
    Open();
    // A preset sets both the number and the edit's text, here 1 / pi to nine decimals.
    dlg.UserSelect(1209, 1);
    EXPECT_DOUBLE_EQ(dlg.m_DesiredRatio, 0.318309886);
    EXPECT_EQ(dlg.Control(1197).text, CString("0.318309886"));
    dlg.UserSelect(1209, 15);
    EXPECT_DOUBLE_EQ(dlg.m_DesiredRatio, 25.400026);
}

TEST_F(TrainCalc, SearchMessagesForMissingDataAndRatiosThatAreNotNumbers)
{
    Open();
    // Removed after opening, since opening with it missing would build it again and the search
    // would never see the gap.
    ASSERT_EQ(std::remove(tessarin::FactoringFilePath(2).GetString()), 0);
    g_overlay.clear();
    dlg.UserSetText(1197, "0.3");
    dlg.UserClick(1198);
    EXPECT_EQ(g_overlay, std::vector<CString>{"Factoring data missing. Aborted"});
    EXPECT_EQ(dlg.m_List.GetItemCount(), 0);
    ASSERT_TRUE(tessarin::BuildFactoringFile(2));

    g_overlay.clear();
    // Each value fits a double, but 1e308 / 1e-308 would be 1e616, far over the largest double of
    // about 1.8e308.
    dlg.UserSetText(1197, "1e308");
    dlg.UserSetText(1205, "1e-308");
    dlg.UserClick(1198);  // the quotient is infinite
    EXPECT_EQ(dlg.Control(1202).text, CString("Ratio is not a number. Aborted"));
    EXPECT_EQ(g_overlay, std::vector<CString>{"Ratio is not a number. Aborted"});
}

bool g_hookCalled = false;
int g_hookMode = -1;
tessarin::GearTrainResult g_hookTrain;
bool AcceptTrain(const tessarin::GearTrainResult& t, int mode)
{
    g_hookCalled = true;
    g_hookTrain = t;
    g_hookMode = mode;
    return true;
}

TEST_F(TrainCalc, AddToProjectHandsTheTrainToTheDesigner)
{
    Open();
    g_overlay.clear();
    dlg.UserClick(1015);  // nothing selected: nothing happens
    EXPECT_TRUE(g_overlay.empty());
    EXPECT_FALSE(dlg.m_bAdded);

    dlg.UserSetText(1197, "0.5");
    dlg.UserClick(1055);  // two pairs
    dlg.UserClick(1198);
    ASSERT_GT(dlg.m_List.GetItemCount(), 0);
    dlg.UserSelect(1194, 0);
    dlg.UserClick(1015);  // no round-gear designer to take it
    EXPECT_EQ(g_overlay, std::vector<CString>{"System Error, cannot locate Tools"});
    EXPECT_FALSE(dlg.m_bAdded);
    EXPECT_TRUE(dlg.IsWindow());

    // A modal run, as the designer opens it, with the hand-off in place.
    tessarin::SetAddTrainToProject(&AcceptTrain);
    CTrainCalc modal;
    // The script must be in place before DoModal, which returns only once the dialog has ended;
    // the last click ends it.
    platform::ScriptModal(344, [](CDialog& d) {
        d.UserSetText(1197, "0.25");
        d.UserClick(1204);
        d.UserClick(1198);
        d.UserSelect(1194, 1);
        d.UserClick(1015);
    });
    EXPECT_EQ(modal.DoModal(), IDOK);
    EXPECT_TRUE(modal.m_bAdded);
    ASSERT_TRUE(g_hookCalled);
    EXPECT_EQ(g_hookMode, 0);
    // In an exact 0.25 train of one pair, B has four times the teeth of A, for example 44 and 11,
    // so the check does not depend on which such train row 1 holds.
    EXPECT_EQ(g_hookTrain.A[0] * 4, g_hookTrain.B[0]);
}

}  // namespace
