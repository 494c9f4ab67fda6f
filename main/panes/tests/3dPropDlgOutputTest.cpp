// What the page writes or starts outside the project: snapshots, recordings,
// the summary report, and the hand-over to the workbenches.
#include <unistd.h>

#include "main/app/AppGlobals.h"
#include "main/panes/tests/PropsFixture.h"
#include "platform/core/Paths.h"

namespace {

// Builds a time with just the day and clock fields set. The others stay zero, so month and year
// cannot matter to the names under test.
std::tm At(int mday, int hour, int min, int sec)
{
    std::tm t{};
    t.tm_mday = mday;
    t.tm_hour = hour;
    t.tm_min = min;
    t.tm_sec = sec;
    return t;
}

// The first case shows that single digits are padded, 5 becoming 05. The second shows that a
// second of 0 is still written as 00.
TEST(PropsNames, SnapshotAndVideoNamesFromLocalTime)
{
    struct Case {
        std::tm at;
        const char* snapshot;
        const char* video;
    } cases[] = {
        {At(5, 7, 8, 9), "Snapshot05-07.08.09.jpg", "Video05-07.08.09.avi"},
        {At(31, 23, 59, 0), "Snapshot31-23.59.00.jpg", "Video31-23.59.00.avi"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.snapshot, C3dPropDlg::SnapshotName(c.at));
        EXPECT_EQ(c.video, C3dPropDlg::VideoName(c.at));
    }
}

// Adds recorders to the common fixture: the services below note their arguments instead of saving
// pictures or video, and the tests compare those lists.
struct OutputFixture : PropsFixture {
    std::vector<CString> snapshots;
    std::vector<std::pair<CString, bool>> started;
    std::vector<std::pair<int, int>> progress;
    std::vector<CString> hints;

    void SetUp() override
    {
        // The base set-up runs first, so the services assigned here are the ones in force when a
        // test starts.
        PropsFixture::SetUp();
        g_DataFolder = home.Path() + "/TessarinData";
        auto& s = tessarin::GetPropsServices();
        s.requestSnapshot = [this](const CString& p) { snapshots.push_back(p); };
        s.startVideoRecording = [this](const CString& p, bool codec) {
            started.emplace_back(p, codec);
            // Marks the recording as running, so a second click on the record button meets one in
            // progress.
            recording = true;
            return true;
        };
        s.showProgress = [this](int pos, int range) { progress.emplace_back(pos, range); };
        s.setHint = [this](const CString& h) { hints.push_back(h); };
    }
    void TearDown() override
    {
        // The data folder is a global, so it is emptied here to keep this test's path out of the
        // tests that follow.
        g_DataFolder.Empty();
        PropsFixture::TearDown();
    }
};

// Checks the shape of a name whose time comes from the clock. It looks at length, prefix,
// extension and separators, not at the digits.
bool LooksLike(const CString& name, const char* prefix, const char* ext)
{
    // prefix, day, '-', hh.mm.ss, ext
    std::string s = name.GetString();
    const std::string p = prefix, e = ext;
    // For Snapshot05-07.08.09.jpg the length is 8 + 2 + 1 + 8 + 4 = 23. Testing it first keeps the
    // positions read below, here 10, 13 and 16, inside the string.
    if (s.rfind(p, 0) != 0 || s.size() != p.size() + 2 + 1 + 8 + e.size()) return false;
    return s.compare(s.size() - e.size(), e.size(), e) == 0 && s[p.size() + 2] == '-' &&
           s[p.size() + 5] == '.' && s[p.size() + 8] == '.';
}

TEST_F(OutputFixture, SnapshotGoesToTheDataFolder)
{
    page.UserClick(1113);
    // Stops the test when nothing was requested, because the first entry is read next.
    ASSERT_EQ(1u, snapshots.size());
    EXPECT_EQ(g_DataFolder, platform::FolderOf(snapshots[0]));
    EXPECT_TRUE(LooksLike(platform::FileNameOf(snapshots[0]), "Snapshot", ".jpg")) << snapshots[0];
}

TEST_F(OutputFixture, RecordStartsOnceWithAnAbsolutePathAndKeepsTheWorkingFolder)
{
    // The working folder is noted before and after, since a recording must reach the data folder
    // by its full path and not by changing directory.
    char before[4096];
    ASSERT_NE(nullptr, getcwd(before, sizeof before));
    page.UserClick(1083);  // "Sel Codec"
    page.UserClick(1015);
    ASSERT_EQ(1u, started.size());
    EXPECT_EQ(g_DataFolder, platform::FolderOf(started[0].first));
    EXPECT_TRUE(LooksLike(platform::FileNameOf(started[0].first), "Video", ".avi"));
    EXPECT_TRUE(started[0].second);
    // Starting a recording sets the progress display once, to 0 out of 300.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 300}}), progress);
    EXPECT_EQ(1u, hints.size());
    char after[4096];
    ASSERT_NE(nullptr, getcwd(after, sizeof after));
    EXPECT_STREQ(before, after);

    // While it records, "Rec" changes nothing.
    page.UserClick(1015);
    EXPECT_EQ(1u, started.size());
    EXPECT_EQ(1u, progress.size());
    EXPECT_EQ(1u, hints.size());
}

TEST_F(OutputFixture, SummaryOpensTheReportOnlyWhenItWasWritten)
{
    std::vector<CString> written;
    std::vector<std::pair<CString, std::vector<CString>>> launched;
    // The report service reads this by reference, so changing it later makes the same service
    // report a failure.
    bool writes = true;
    auto& s = tessarin::GetPropsServices();
    s.projectFolder = [this] { return home.Path() + "/TessarinData/Gears"; };
    s.writeSummaryReport = [&](const CString& folder) {
        written.push_back(folder);
        return writes;
    };
    s.launch = [&](const CString& program, const std::vector<CString>& args) {
        launched.emplace_back(program, args);
        return 42;
    };

    // The database is still empty here. The command answers with a message and never asks for a
    // report.
    page.UserClick(1191);
    EXPECT_EQ(std::vector<CString>{"C'mon now, how can I summarise an empty project?"}, messages);
    EXPECT_TRUE(written.empty());

    Add("Wheel", 0);
    messages.clear();
    page.UserClick(1191);
    EXPECT_EQ((std::vector<CString>{"Creating Summary Report.", "Summary Report complete."}),
              messages);
    ASSERT_EQ(1u, launched.size());
    EXPECT_EQ("xdg-open", launched[0].first);
    // One argument, the file itself: no shell sees the project's name.
    EXPECT_EQ(std::vector<CString>{home.Path() + "/TessarinData/Gears/Summary.txt"},
              launched[0].second);

    // A report that could not be written is neither called complete nor opened.
    writes = false;
    messages.clear();
    page.UserClick(1191);
    EXPECT_EQ(std::vector<CString>{"Creating Summary Report."}, messages);
    // The list was not cleared, so a count of 1 is the launch from the successful run and nothing
    // more.
    EXPECT_EQ(1u, launched.size());
}

TEST_F(OutputFixture, FourthAxisTakesRoundGearsPulleysAndSprockets)
{
    std::vector<CString> sent;
    int entered = 0;
    auto& s = tessarin::GetPropsServices();
    s.sendTo4thAxis = [&](C3DObject& o) { sent.push_back(o.m_Name); };
    s.enter4thAxisMode = [&] { ++entered; };
    // Types 0, 1, 13 and 14 are taken; 3, 12 and 31 are refused. That gives four objects sent,
    // four switches of mode and three messages.
    for (int type : {0, 1, 13, 14, 3, 12, 31}) {
        page.SetObject(Add("T", type));
        page.UserClick(1324);
    }
    EXPECT_EQ(4u, sent.size());
    EXPECT_EQ(4, entered);
    EXPECT_EQ(3u, messages.size());
}

}  // namespace
