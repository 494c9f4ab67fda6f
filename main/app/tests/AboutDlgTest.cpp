// The about box, the help manual and the video page, driven by control id.
#include <filesystem>

#include "main/app/AboutDlg.h"
#include "main/app/VideoSelect.h"
#include "main/app/tests/AppFixture.h"
#include "platform/core/File.h"

namespace {

struct Launch {
    CString program;
    std::vector<CString> args;
};

// Gives each test an empty base folder and a resource folder inside the sandbox home, and replaces
// the help launcher with one that records its calls and starts nothing. A test places files in
// either folder to decide what the program finds, and sets launchResult to decide whether starting
// a viewer succeeds.
class AboutBox : public apptest::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        m_oldBase = g_BaseFolder;
        g_BaseFolder = home.File("base");
        platform::CreateFolders(g_BaseFolder);
        platform::CreateFolders(home.File("res/main"));
        // The lambda captures the fixture, so TearDown has to put the old launcher back before the
        // fixture is destroyed.
        m_old = tessarin::SetHelpLauncher([this](const CString& p, const std::vector<CString>& a) {
            launches.push_back({p, a});
            return launchResult;
        });
    }
    void TearDown() override
    {
        tessarin::SetHelpLauncher(m_old);
        g_BaseFolder = m_oldBase;
        AppFixture::TearDown();
    }
    std::vector<Launch> launches;
    int launchResult = 4242;
    // Built from home, which exists by then because the base class is constructed first. The
    // variable names "res", while the files are looked up in "res/main".
    platform::testing::ScopedEnv res{"TESSARIN_RESOURCE_DIR", home.File("res").str()};

private:
    tessarin::HelpLauncher m_old;
    CString m_oldBase;
};

TEST_F(AboutBox, AboutCommandShowsTheBoxWithCreditsFromTheTitleGroupEveryTime)
{
    CTessarinMentriApp app;
    // The second pass shows that the command works again after a box has closed, with the credits
    // back at their first group.
    for (int run = 0; run < 2; ++run) {
        bool ran = false;
        platform::ScriptModal(CAboutDlg::IDD, [&](CDialog& d) {
            ran = true;
            auto& dlg = dynamic_cast<CAboutDlg&>(d);
            EXPECT_EQ(dlg.Title(), "About Tessarin2");
            EXPECT_EQ(dlg.Control(IDOK).text, "OK");
            EXPECT_EQ(dlg.Control(CAboutDlg::IDC_MANUAL).text, "Manual");
            EXPECT_EQ(dlg.Control(CAboutDlg::IDC_VIDEOS).text, "Video Tutorials");
            ASSERT_TRUE(dlg.m_Credits.IsWindow());
            platform::Manual().AdvanceTime(500);
            EXPECT_EQ(dlg.m_Credits.GroupFirst(), 0);
            EXPECT_EQ(dlg.m_Credits.GroupLast(), 1);
            EXPECT_EQ(dlg.m_Credits.HoldSeconds(), 2);
            EXPECT_EQ(dlg.m_Credits.CurrentLine(), 0);
            dlg.UserClick(IDOK);
        });
        EXPECT_TRUE(app.OnCmdMsg(ID_APP_ABOUT, CN_COMMAND, nullptr, nullptr));
        // Without this flag the test would pass even if no box had opened, since the expectations
        // inside the script would not have run.
        EXPECT_TRUE(ran) << run;
    }
    EXPECT_TRUE(platform::UnscriptedModals().empty());
}

TEST_F(AboutBox, CreditLinesFollowTheirGroups)
{
    CAboutDlg dlg;
    std::vector<int> shown;  // first lines of the groups in the order they ran
    platform::ScriptModal(CAboutDlg::IDD, [&](CDialog&) {
        // Steps a manual clock by 100 ms, so up to two minutes of credits pass without waiting.
        // The loop ends early once nine group starts have been seen.
        for (int step = 0; step < 1200 && shown.size() < 9; ++step) {
            platform::Manual().AdvanceTime(100);
            // A start is noted only while timer 1 runs and only when it differs from the last one,
            // so a group lasting many steps is entered once.
            if (dlg.m_Credits.TimerRunning(1) &&
                (shown.empty() || shown.back() != dlg.m_Credits.GroupFirst()))
                shown.push_back(dlg.m_Credits.GroupFirst());
        }
    });
    // The script returns without clicking a button, and DoModal then gives IDCANCEL.
    ASSERT_EQ(dlg.DoModal(), IDCANCEL);
    // Each start is the previous start plus the group's size plus one separator line. With the
    // sizes checked below, 0 + 2 + 1 = 3, later 9 + 3 + 1 = 13 and 13 + 5 + 1 = 19. The closing 0
    // is the wrap to the title.
    EXPECT_EQ(shown, (std::vector<int>{0, 3, 6, 9, 13, 19, 23, 29, 0}))
        << "every group runs, then the title again";
    const CStringArray& lines = dlg.m_Credits.m_Lines;
    std::vector<std::vector<CString>> groups(1);
    for (int i = 0; i < lines.GetSize(); ++i) {
        // A line beginning with \x01 closes the current group and opens the next. The list starts
        // with one group, so seven separators give the eight sizes below.
        if (lines[i][0] == '\x01') {
            EXPECT_EQ(lines[i], "\x01 2");
            groups.emplace_back();
        } else {
            groups.back().push_back(lines[i]);
        }
    }
    std::vector<size_t> sizes;
    for (auto& g : groups) sizes.push_back(g.size());
    EXPECT_EQ(sizes, (std::vector<size_t>{2, 2, 2, 3, 5, 3, 5, 4}));
    EXPECT_EQ(groups[1][0], "Programming");
    EXPECT_EQ(groups[2][0], "Marketing & Support");
    EXPECT_EQ(groups[3][0], "Special Thanks to:");
    EXPECT_EQ(groups[3][2], "our Master Machinist");
    EXPECT_EQ(groups[4][0], "Special Contributors");
    EXPECT_EQ(lines[lines.GetSize() - 1], "All our users") << "the last group holds by default";
    EXPECT_FALSE(dlg.m_Credits.IsWindow()) << "the credits go with the box";
}

TEST_F(AboutBox, ManualOpensWithTheDesktopViewerOrTellsWhatIsMissing)
{
    const CString inBase = platform::JoinPath(g_BaseFolder, "TM.pdf");
    const CString inRes = home.File("res/main/TM.pdf");
    struct Case {
        bool base, shipped;
        int launch;
        CString opened;   // the one argument of xdg-open, empty: no launch
        CString message;  // part of what the user is told, empty: nothing
    };
    // The rows cover a manual in both places, where the base folder wins, one only in the
    // resources, none at all, and one whose viewer cannot be started. In the last row the launch
    // is still recorded, because the launcher is called and returns -1.
    const Case cases[] = {
        {true, true, 77, inBase, ""},
        {false, true, 77, inRes, ""},
        {false, false, 77, "", "TM.pdf is not installed"},
        {true, false, -1, inBase, "No program could be started"},
    };
    for (const Case& c : cases) {
        // Both copies are removed first so that a file from the previous row cannot satisfy this
        // one.
        std::filesystem::remove(inBase.str());
        std::filesystem::remove(inRes.str());
        if (c.base) platform::WriteWholeFileAtomic(inBase, "%PDF-1.4\n");
        if (c.shipped) platform::WriteWholeFileAtomic(inRes, "%PDF-1.4\n");
        launches.clear();
        prompts.Clear();
        launchResult = c.launch;
        platform::ScriptModal(CAboutDlg::IDD, [](CDialog& d) { d.UserClick(1297); });
        CAboutDlg dlg;
        dlg.DoModal();
        if (c.opened.IsEmpty()) {
            EXPECT_TRUE(launches.empty());
        } else {
            // Has to be an ASSERT, because the lines after it index the first launch.
            ASSERT_EQ(launches.size(), 1u);
            EXPECT_EQ(launches[0].program, "xdg-open");
            EXPECT_EQ(launches[0].args, std::vector<CString>{c.opened});
        }
        if (c.message.IsEmpty())
            EXPECT_TRUE(prompts.Messages().empty()) << prompts.LastText();
        else
            EXPECT_GE(prompts.LastText().Find(c.message), 0) << prompts.LastText();
    }
}

TEST_F(AboutBox, VideoPageOpensItsTutorialsAndEndsByExitOrCloseBox)
{
    const std::string page = CVideoSelect::PageHtml();
    int videos = 0;
    // The slash in the search text leaves out the link to the "Videos" folder itself, so only
    // links to single files are counted.
    for (size_t at = page.find("href=\"Videos/"); at != std::string::npos;
         at = page.find("href=\"Videos/", at + 1))
        ++videos;
    EXPECT_EQ(videos, 19);
    EXPECT_NE(page.find("bgcolor=\"#CCFF99\""), std::string::npos);

    bool ran = false;
    platform::ScriptModal(CVideoSelect::IDD, [&](CDialog& d) {
        ran = true;
        auto& v = dynamic_cast<CVideoSelect&>(d);
        EXPECT_EQ(v.Title(), "Help Video Selection ");
        EXPECT_EQ(v.Control(IDOK).text, "Exit");
        // The file does not exist yet, so this click must give a message and no launch. The same
        // click is repeated once the file has been created.
        v.OnLinkClicked("Videos/Escapements1.mp4");
        EXPECT_TRUE(launches.empty());
        EXPECT_GE(prompts.LastText().Find("tutorial video could not be found"), 0);
        platform::CreateFolders(home.File("res/main/Videos"));
        platform::WriteWholeFileAtomic(home.File("res/main/Videos/Escapements1.mp4"), "x");
        v.OnLinkClicked("Videos/Escapements1.mp4");
        v.OnLinkClicked("Videos");
        v.OnLinkClicked("../../etc/passwd");
        v.OnLinkClicked("/etc/passwd");
        // The file and the folder account for the two launches. The two paths before this line are
        // dropped by OnLinkClicked, one for its ".." and one for its leading slash.
        ASSERT_EQ(launches.size(), 2u) << "only the page's own paths open";
        EXPECT_EQ(launches[0].args,
                  std::vector<CString>{home.File("res/main/Videos/Escapements1.mp4")});
        EXPECT_EQ(launches[1].args, std::vector<CString>{home.File("res/main/Videos")});
        v.UserClick(IDOK);
    });
    // The video page opens from inside the about box's own script, so both scripts must be in
    // place before about.DoModal() runs.
    platform::ScriptModal(CAboutDlg::IDD, [](CDialog& d) { d.UserClick(1298); });
    CAboutDlg about;
    about.DoModal();
    EXPECT_TRUE(ran);

    CVideoSelect exit, closeBox;
    platform::ScriptModal(CVideoSelect::IDD, [](CDialog& d) { d.UserClick(IDOK); });
    EXPECT_EQ(exit.DoModal(), IDOK);
    platform::ScriptModal(CVideoSelect::IDD,
                          [](CDialog& d) { d.SendMessage(WM_COMMAND, IDCANCEL); });
    EXPECT_EQ(closeBox.DoModal(), IDCANCEL);
}

}  // namespace

namespace {

// Uses no fixture, so neither the sandboxed resource folder nor the recording launcher is active.
// The base folder is emptied to keep it out of the search and put back by hand; EXPECT_EQ does not
// leave the test, so that line is reached even on failure.
TEST(HelpManual, ShipsWithTheProgram)
{
    const CString oldBase = g_BaseFolder;
    g_BaseFolder.Empty();
    EXPECT_EQ(platform::FileNameOf(tessarin::HelpManualPath()), "TM.pdf");
    g_BaseFolder = oldBase;
}

}  // namespace
