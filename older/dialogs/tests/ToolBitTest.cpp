// The tool-bit wizard with a scripted person: its unit defaults, the centred
// profile and bar size, Recalc's corrections, the refusals before the file
// chooser, and the program it writes, checked through a controller's
// interpreter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>
#include <fstream>

#include "older/app/DialogSeam.h"
#include "older/dialogs/ToolBitDlg.h"
#include "older/engine/Simplify.h"
#include "platform/core/File.h"
#include "platform/core/Process.h"
#include "platform/core/Prompt.h"
#include "platform/testing/GCodeCheck.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

namespace {

// A list shared by the opener and the tests. RecordOpen is a plain function with no object to keep
// its calls in, so they go here; SetUp empties the list, and a test that runs the wizard twice
// empties it between the runs.
std::vector<CString>& Opened()
{
    static std::vector<CString> opened;
    return opened;
}
// Takes the place of the shell's opener: it notes the path and reports success, so the wizard goes
// on as if the program had been opened and nothing is launched.
platform::ShellResult RecordOpen(const CString& path)
{
    Opened().push_back(path);
    return platform::ShellResult::Opened;
}

// A tooth space 6 wide and 4 deep, given off-centre at positive x.
std::vector<GLPoint> ToothSpace(double dx = 10, double dy = 2)
{
    return {{-3 + dx, 4 + dy}, {-2 + dx, 2 + dy}, {-1 + dx, dy},
            {1 + dx, dy},      {2 + dx, 2 + dy},  {3 + dx, 4 + dy}};
}

// Runs the real wizard with scripts in place of a person. The unit flag, the shell opener, the
// dialog entries and the modal scripts are global, so SetUp gives them known values and TearDown
// puts them back or empties them; otherwise one test's settings would reach the next.
class ToolBitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::ClearModalScripts();
        tessarina::InstallToolBitWizard();
        tessarina::g_metric = true;
        Opened().clear();
        // The opener in force before is kept, so that TearDown can hand it back.
        oldOpener = platform::SetShellOpener(&RecordOpen);
    }
    void TearDown() override
    {
        platform::SetShellOpener(oldOpener);
        tessarina::Dialogs() = tessarina::DialogEntries();
        platform::ClearModalScripts();
        tessarina::g_metric = metric;
    }
    // Runs the wizard on the profile; the script types and clicks.
    void Run(std::function<void(CDialog&)> script, std::vector<GLPoint> profile = ToothSpace())
    {
        // The script is registered before the wizard is shown, since the modal call runs it from
        // inside. The fixed clock is set before the test's own steps, so any time stamp in the
        // program is the same on each run. The cast holds because the script is tied to this
        // dialog's IDD.
        platform::ScriptModal(CToolBitDlg::IDD, [script](CDialog& d) {
            static_cast<CToolBitDlg&>(d).m_clock = 1700000000;
            script(d);
        });
        // Returns once the dialog has closed, so scripts passed to Run end with a click on IDOK or
        // IDCANCEL, and may hold references to the caller's locals.
        tessarina::ShowToolBitWizard(profile);
    }
    // Reads a field as the person sees it, through its text. Text that is no number reads as 0, a
    // value none of the expectations uses.
    static double Number(CDialog& d, int id)
    {
        CString text;
        d.GetDlgItemText(id, text);
        return std::strtod(text.GetString(), nullptr);
    }
    std::string Written() const
    {
        std::string text;
        platform::ReadWholeFile(file.c_str(), text);
        return text;
    }
    platform::testing::TempDir dir;
    // Built from dir, so dir has to be declared before it.
    std::string file = dir.path() + "/toolbit.tap";
    platform::ShellOpener oldOpener = nullptr;
    // Taken when the fixture is constructed, before SetUp switches to metric, so TearDown restores
    // the unit that was in force before the test.
    bool metric = tessarina::g_metric;
};

TEST_F(ToolBitTest, DefaultsByUnitsAndTheCentredProfile)
{
    // The collar, stock and relief are the same in both units and so are not in the table; the
    // same unitless profile is used for both rows.
    struct Case {
        bool metric;
        double mill, rough, safeZ, feed, plunge;
    } cases[] = {{true, 3, 1, 1, 500, 200}, {false, 0.25, 0.2, 0.5, 60, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.metric ? "metric" : "inch");
        // Set before Run, because the wizard picks its defaults by this flag when it opens.
        tessarina::g_metric = c.metric;
        Run([&](CDialog& dlg) {
            auto& d = static_cast<CToolBitDlg&>(dlg);
            EXPECT_DOUBLE_EQ(Number(d, CToolBitDlg::IDC_MILL), c.mill);
            EXPECT_DOUBLE_EQ(Number(d, CToolBitDlg::IDC_COLLAR), 1.5);
            EXPECT_DOUBLE_EQ(Number(d, CToolBitDlg::IDC_ROUGH), c.rough);
            EXPECT_DOUBLE_EQ(Number(d, CToolBitDlg::IDC_SAFE_Z), c.safeZ);
            EXPECT_DOUBLE_EQ(Number(d, CToolBitDlg::IDC_FEED), c.feed);
            EXPECT_DOUBLE_EQ(Number(d, CToolBitDlg::IDC_PLUNGE), c.plunge);
            // The relief is a choice from a list, so its text is fetched through the selected
            // index. The first entry, \"9\", is the default.
            CString relief;
            static_cast<CComboBox*>(d.GetDlgItem(CToolBitDlg::IDC_RELIEF))->GetLBText(
                static_cast<CComboBox*>(d.GetDlgItem(CToolBitDlg::IDC_RELIEF))->GetCurSel(),
                relief);
            EXPECT_EQ(relief, "9");
            // The profile lay wholly at positive x: it is centred all the same.
            const tessarina::ProfileBounds b = tessarina::ComputeBounds(d.m_profile);
            // The profile went in spanning x = 7 to 13 with its floor at y = 2; centring shifts it
            // by -10 and -2, giving -3 to 3 and a floor at 0.
            EXPECT_DOUBLE_EQ(b.minX, -3);
            EXPECT_DOUBLE_EQ(b.maxX, 3);
            EXPECT_DOUBLE_EQ(b.minY, 0);
            // 999 gives way to the bar size; the end thickness is 25 % of it.
            EXPECT_DOUBLE_EQ(Number(d, CToolBitDlg::IDC_STOCK), 6);
            EXPECT_DOUBLE_EQ(Number(d, CToolBitDlg::IDC_END_THICKNESS), 1.5);
            // With the thickness 1.5 this is sqrt(4.5) / 2, about 1.06: half the diagonal of a
            // square of side 1.5.
            EXPECT_DOUBLE_EQ(g_ToolHalfWidth, std::sqrt(2 * 1.5 * 1.5) / 2);
            d.UserClick(IDCANCEL);
        });
    }
}

TEST_F(ToolBitTest, RecalcCorrectionsAndTheStockEdit)
{
    platform::ScriptedPrompts prompts;
    Run([&](CDialog& d) {
        // 4 is less than the profile's width of 6, so Recalc complains and puts the stock back to
        // 6. The later steps build on that 6.
        d.UserType(CToolBitDlg::IDC_STOCK, "4");
        d.UserClick(CToolBitDlg::IDC_RECALC);
        EXPECT_EQ(prompts.LastText(), "Stock Diameter too small for tool.");
        EXPECT_DOUBLE_EQ(Number(d, CToolBitDlg::IDC_STOCK), 6);

        // A mill of 0.001 is raised to the lower limit of 0.01 rather than refused.
        d.UserType(CToolBitDlg::IDC_MILL, "0.001");
        d.UserClick(CToolBitDlg::IDC_RECALC);
        EXPECT_EQ(prompts.LastText(), "Tool Diameter ridiculously small.");
        EXPECT_DOUBLE_EQ(Number(d, CToolBitDlg::IDC_MILL), 0.01);

        // 50 % of the stock of 6 is 3; the 9 typed next is there to be overwritten.
        d.UserType(CToolBitDlg::IDC_THICKNESS_PERCENT, "50");
        d.UserClick(CToolBitDlg::IDC_RECALC);
        EXPECT_DOUBLE_EQ(Number(d, CToolBitDlg::IDC_END_THICKNESS), 3);
        d.UserType(CToolBitDlg::IDC_END_THICKNESS, "9");
        // Typing a stock size shows the end thickness again at once.
        d.UserType(CToolBitDlg::IDC_STOCK, "20");
        // The field shows 3 again, the value of the last Recalc, and not 10, which would be 50 %
        // of the new stock: the edit alone does not work the thickness out afresh.
        EXPECT_DOUBLE_EQ(Number(d, CToolBitDlg::IDC_END_THICKNESS), 3);
        d.UserClick(IDCANCEL);
    });
}

TEST_F(ToolBitTest, RefusesWhatCannotMakeAToolBeforeAskingForAFile)
{
    // Each row spoils one field and leaves the rest at their defaults, so the message can only
    // come from that field. The last row asks for an end thickness of 300 % of the bar of 6, which
    // is 18.
    struct Case {
        int field;
        const char* typed;
        const char* message;
    } cases[] = {
        {CToolBitDlg::IDC_ROUGH, "0", "Depth Per Pass ( rough) must be above 0."},
        {CToolBitDlg::IDC_FINISH, "-1", "Depth Per Pass (finish) must be above 0."},
        {CToolBitDlg::IDC_STEPOVER, "0", "StepOver Ratio must be above 0."},
        {CToolBitDlg::IDC_THICKNESS_PERCENT, "300",
         "End Tool Thickness does not fit the profile: make it smaller."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        platform::ScriptedPrompts prompts;
        // A path is ready although none should be asked for, so a chooser opened too early would
        // get its answer and show up in FileRequests or as a file.
        prompts.ChooseFilePath(file.c_str());
        Run([&](CDialog& d) {
            d.UserType(c.field, c.typed);
            d.UserClick(IDOK);
            // A refusal leaves the wizard open so that the person can correct the field; the
            // script then has to cancel it.
            EXPECT_TRUE(d.IsWindowVisible());
            d.UserClick(IDCANCEL);
        });
        EXPECT_EQ(prompts.LastText(), c.message);
        EXPECT_TRUE(prompts.FileRequests().empty());
        EXPECT_FALSE(std::filesystem::exists(file));
    }
    // A part without a tooth profile: a message, and the wizard closes.
    platform::ScriptedPrompts prompts;
    // This script fails the test if it ever runs: an empty profile has to be turned away before
    // the dialog appears.
    platform::ScriptModal(CToolBitDlg::IDD, [](CDialog&) { ADD_FAILURE() << "opened"; });
    tessarina::ShowToolBitWizard({});
    EXPECT_EQ(prompts.LastText(), "This part has no tooth profile for a tool bit.");
    // No dialog used the script above, so it is dropped here.
    platform::ClearModalScripts();
}

// The program's lines with their CR LF, as rows without the line ends.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // A line end at the very end of the text adds no empty row: \"a\\r\\n\" gives one row, and a
    // last row without a line end is kept as well.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// The moves the program's words mean, read line by line: G0 and G1 with the
// X, Y, Z and A words kept modal, F as the feed, the spindle and the tool.
platform::testing::CanonExpect MeantMoves(const std::vector<std::string>& lines)
{
    // An independent reading of the program, to be compared with what the interpreter did. It
    // knows just the words handled below and passes over other letters, such as the numbers of
    // G49, G90 or M codes other than 3.
    platform::testing::CanonExpect e;
    // The position and the mode outlive the row: a row naming only Z moves with the X, Y and A
    // given before, in the last G0 or G1 mode.
    double pos[4] = {0, 0, 0, 0};
    int mode = 0;
    for (std::string line : lines) {
        // Comments out.
        for (size_t open; (open = line.find('(')) != std::string::npos;)
            line.erase(open, line.find(')', open) - open + 1);
        bool moved = false, spindle = false;
        // -1 stands for no T word, so T0 still counts as a tool change.
        int tool = -1;
        double speed = 0;
        for (size_t i = 0; i < line.size(); ++i) {
            const char word = line[i];
            if (!std::isalpha(static_cast<unsigned char>(word))) continue;
            char* end = nullptr;
            const double value = std::strtod(line.c_str() + i + 1, &end);
            // Steps to the last character of the number, and the loop's ++i then reaches the next
            // word. In \"G0A9\" the G reads 0, i lands on the 0, and the A is read next with its
            // 9. With no number after the letter, i stays where it was.
            i = static_cast<size_t>(end - line.c_str()) - 1;
            switch (word) {
            case 'G':
                // G21, G49 and G90 come through here too and must leave the motion mode alone.
                if (value == 0 || value == 1) mode = static_cast<int>(value);
                break;
            case 'X': pos[0] = value, moved = true; break;
            case 'Y': pos[1] = value, moved = true; break;
            case 'Z': pos[2] = value, moved = true; break;
            case 'A': pos[3] = value, moved = true; break;
            case 'F': e.FeedRate(value); break;
            case 'S': speed = value; break;
            case 'T': tool = static_cast<int>(value); break;
            case 'M':
                if (value == 3) spindle = true;
                break;
            }
        }
        // These wait until the whole row is read, since S may stand before or after M3 and a move
        // needs all of its axes. F was noted at once, so a feed comes before the move in its own
        // row.
        if (spindle) e.SpindleOn(speed);
        if (tool >= 0) e.ToolChange(tool);
        if (moved) {
            if (mode == 0)
                e.Traverse(pos[0], pos[1], pos[2], pos[3]);
            else
                e.Feed(pos[0], pos[1], pos[2], pos[3]);
        }
    }
    return e;
}

TEST_F(ToolBitTest, ProgramRunsInTheInterpreterAsMeant)
{
    // The two rows differ in relief, axis, direction and unit at once, so each of these settings
    // is seen in both its states.
    struct Case {
        const char* what;
        int reliefIndex;  // "9" .. "5"
        bool axisY, negative, metric;
    } cases[] = {
        {"relief 9 along X", 0, false, false, true},
        {"relief 5 along Y, negative, inch", 4, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tessarina::g_metric = c.metric;
        platform::ScriptedPrompts prompts;
        prompts.ChooseFilePath(file.c_str());
        Run([&](CDialog& d) {
            d.UserSelect(CToolBitDlg::IDC_RELIEF, c.reliefIndex);
            if (c.axisY) d.UserClick(CToolBitDlg::IDC_AXIS_Y);
            if (c.negative) d.UserClick(CToolBitDlg::IDC_NEGATIVE);
            // A mill of 1 gives the radius of 0.5 that the limits along the stock rely on below.
            d.UserType(CToolBitDlg::IDC_MILL, "1");
            d.UserType(CToolBitDlg::IDC_ROUGH, "0.5");
            d.UserType(CToolBitDlg::IDC_FINISH, "0.4");
            d.UserClick(CToolBitDlg::IDC_OPEN);
            d.UserClick(IDOK);
        });
        ASSERT_EQ(prompts.FileRequests().size(), 1u);
        EXPECT_EQ(prompts.FileRequests()[0].initialName, "toolbit.tap");
        ASSERT_EQ(Opened().size(), 1u);
        // Emptied here because SetUp runs once per test, not per row, and the second row again
        // expects exactly one opened file.
        Opened().clear();
        const std::string text = Written();
        EXPECT_NE(text.find("\r\n"), std::string::npos);
        // A failed calculation would be printed as \"nan\" and could pass unnoticed among the
        // numbers.
        EXPECT_EQ(text.find("nan"), std::string::npos);
        const std::vector<std::string> lines = Lines(text);
        // The list counts down from 9, so index 0 is 9 degrees and index 4 is 5.
        const int relief = 9 - c.reliefIndex;
        // Whole rows are compared, so the leading and trailing blanks are part of what is checked.
        EXPECT_NE(std::find(lines.begin(), lines.end(), "    G0A" + std::to_string(relief) + " "),
                  lines.end());
        EXPECT_NE(std::find(lines.begin(), lines.end(),
                            std::string(" G49 G90 ") + (c.metric ? "G21" : "G20") + " S5000 M3 "),
                  lines.end());
        EXPECT_NE(text.find(c.axisY ? "Parallel Axis: Y" : "Parallel Axis: X"), std::string::npos);

        const platform::testing::Rs274Run run = platform::testing::RunRs274(file);
        ASSERT_EQ(run.exitCode, 0) << run.messages;
        // The comparison returns a text describing the first disagreement; an empty one means that
        // both readings of the program give the same calls within 1e-4.
        EXPECT_EQ(platform::testing::CompareCanon(run.motion, MeantMoves(lines).Calls(), 1e-4), "");
        // Where the moves go: the bar is cleared along the stock on one side of
        // 0, the cuts go across it; the A axis turns 0, 180, the relief, 0.
        // The interpreter reports in the program's own unit.
        const double unit = 1.0;
        std::vector<double> turns;
        double lowestZ = 1e9, alongMin = 1e9, alongMax = -1e9;
        for (const auto& call : run.motion) {
            // Only straight moves carry X, Y, Z and A in the places read below.
            if (call.name != "STRAIGHT_FEED" && call.name != "STRAIGHT_TRAVERSE") continue;
            const double along = (c.axisY ? call.args[1] : call.args[0]) / unit;
            alongMin = std::min(alongMin, along), alongMax = std::max(alongMax, along);
            lowestZ = std::min(lowestZ, call.args[2] / unit);
            // Repeats are folded, so the list holds the changes of the A axis alone: 0, 0, 180,
            // 180, 9, 0 becomes 0, 180, 9, 0.
            if (turns.empty() || turns.back() != call.args[3]) turns.push_back(call.args[3]);
        }
        EXPECT_EQ(turns, (std::vector<double>{0, 180, double(relief), 0}));
        // The cuts run from the end of the stock (past it by no more than the
        // mill's radius) towards the chuck, 10 away; facing the negative
        // direction turns every along value round.
        const double past = c.negative ? -alongMin : alongMax;
        const double reach = c.negative ? alongMax : -alongMin;
        EXPECT_LE(past, 0.5 + 1e-6);
        // 9.5 is the 10 towards the chuck less the mill's radius of 0.5.
        EXPECT_GE(reach, 9.5 - 1e-6);
        // The last shaving pass runs at exactly the final depth.
        const double t = 1.5, r = relief * 3.141592653589793 / 180;
        // For relief 9 this is 1.5 / cos 9 x -1.6 = -2.4299, and for relief 5 it is -2.4092. Both
        // numbers in the comment must agree to four places, which shows that the passes end on the
        // depth itself.
        const double F = t / std::cos(r) * -1.6;
        char depth[64];
        std::snprintf(depth, sizeof depth, "(Depth at %.4f of %.4f )", F, F);
        EXPECT_NE(text.find(depth), std::string::npos) << depth;
        EXPECT_LT(lowestZ, 0);
        // Removed so that the second row cannot be checked against the first row's program.
        std::remove(file.c_str());
    }
}

TEST_F(ToolBitTest, WholeProgramWithAFixedClock)
{
    // The zone is fixed along with the clock, because a local time written into the program would
    // differ between machines; tzset makes the C library take the new TZ.
    platform::testing::ScopedEnv utc{"TZ", "UTC"};
    tzset();
    platform::ScriptedPrompts prompts;
    prompts.ChooseFilePath(file.c_str());
    // Nothing is typed: the golden file holds the program for the metric defaults and the standard
    // tooth space.
    Run([](CDialog& d) { d.UserClick(IDOK); });
    std::string golden;
    // TESSARIN_TEST_DATA has to be set, since a std::string cannot be made from a null pointer.
    // The whole text is compared, so a change to a blank or a line end calls for a new golden
    // file.
    ASSERT_TRUE(platform::ReadWholeFile(
        (std::string(std::getenv("TESSARIN_TEST_DATA")) + "/toolbit-golden.tap").c_str(), golden));
    EXPECT_EQ(Written(), golden);
}

TEST_F(ToolBitTest, FailedWriteSaysSoAndLeavesNoFile)
{
    platform::ScriptedPrompts prompts;
    // The folder \"missing\" is not created, so opening the file for writing fails. The wizard
    // takes a further click after the message, hence the cancel.
    const std::string blocked = dir.path() + "/missing/toolbit.tap";
    prompts.ChooseFilePath(blocked.c_str());
    Run([&](CDialog& d) {
        d.UserClick(IDOK);
        EXPECT_EQ(prompts.LastText(), "Failed to create file.");
        d.UserClick(IDCANCEL);
    });
    EXPECT_FALSE(std::filesystem::exists(blocked));
}

}  // namespace
