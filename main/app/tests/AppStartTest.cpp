// Start-up and exit of the application object, without a window.
#include <filesystem>
#include <thread>

#include "main/app/TessarinMentriDoc.h"
#include "main/app/tests/AppFixture.h"
#include "platform/core/File.h"
#include "platform/core/InstanceLock.h"
#include "platform/ui/RecentFileList.h"

namespace {

using apptest::AppFixture;
// Adds nothing to the fixture; it gives these tests their own suite name.
class AppStart : public AppFixture {};

// A project file as the document writes it.
CString SaveEmptyProject(const CString& path)
{
    // Uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value.
    CTessarinMentriDoc doc;
    doc.OnNewDocument();
    EXPECT_TRUE(doc.OnSaveDocument(path));
    return path;
}

TEST_F(AppStart, CleanRunSetsAndClearsTheCrashFlagAndStartsUntitled)
{
    CTessarinMentriApp app;
    ASSERT_TRUE(app.InitInstance());
    EXPECT_TRUE(prompts.Messages().empty()) << prompts.LastText();
    // The flag is 1 while the program runs and 0 after ExitInstance, so a 1 found at start-up
    // means that the last run did not end properly.
    EXPECT_EQ(Running(), 1);
    ASSERT_NE(app.GetDocument(), nullptr);
    EXPECT_EQ(app.GetDocument(), g_pDoc);
    EXPECT_EQ(app.GetDocument()->GetTitle(), "Untitled -  Imperial Mode");
    EXPECT_EQ(platform::SettingsStore::CurrentKey(), "Tessarin-Mentri");
    app.ExitInstance();
    EXPECT_EQ(Running(), 0);
}

TEST_F(AppStart, CrashFlagAsksAndYesResetsEveryDefault)
{
    struct Case {
        int answer;
        bool keptOther;
    };
    // The values are written anew in each pass because IDYES deletes them. Two different sections
    // are checked, "Settings" and "Setup", to show that the reset reaches beyond the section
    // holding the flag.
    for (Case c : {Case{IDNO, true}, Case{IDYES, false}}) {
        Settings().WriteInt("Settings", "ProgramRunning", 1);
        Settings().WriteInt("Settings", "TipsOn", 0);
        Settings().WriteInt("Setup", "Other", 5);
        prompts.Clear();
        prompts.Answer(c.answer);
        CTessarinMentriApp app;
        ASSERT_TRUE(app.InitInstance());
        ASSERT_EQ(prompts.Messages().size(), 1u);
        EXPECT_EQ(
            prompts.Messages()[0].text,
            "Improper Shutdown detected. Do you wish to reset all \r  defaults in an effort "
            "to stop crashing? \r This may not be required and you should answer NO the first "
            "time you see this message.");
        EXPECT_EQ(prompts.Messages()[0].type & MB_TYPEMASK, static_cast<UINT>(MB_YESNO));
        EXPECT_TRUE(app.CrashedLastTime());
        EXPECT_EQ(Settings().Has("Settings", "TipsOn"), c.keptOther);
        EXPECT_EQ(Settings().Has("Setup", "Other"), c.keptOther);
        // Must hold after IDYES too, so the flag has to be written after the reset, or a crash in
        // this run would go unnoticed.
        EXPECT_EQ(Running(), 1) << "the flag is set again";
        app.ExitInstance();
    }
}

TEST_F(AppStart, SecondCopyQuitsSilentlyAndLeavesTheFirstOnesFlag)
{
    // Holding the lock directly plays the first copy without a second application object.
    platform::InstanceLock first("TessarinIsRunning");
    ASSERT_TRUE(first.TryAcquire());
    Settings().WriteInt("Settings", "ProgramRunning", 1);
    CTessarinMentriApp second;
    EXPECT_FALSE(second.InitInstance());
    // ExitInstance runs even though InitInstance returned false, and it must not clear a flag that
    // belongs to the copy holding the lock.
    second.ExitInstance();
    EXPECT_TRUE(prompts.Messages().empty());
    EXPECT_EQ(second.GetDocument(), nullptr);
    EXPECT_EQ(Running(), 1) << "a later crash of the first copy must still be noticed";
}

// A second start with a file hands it to the running copy, which asks about
// its modified project first: Cancel keeps it, No opens the handed file.
TEST_F(AppStart, SecondStartHandsItsFileToTheRunningCopy)
{
    const CString handed = SaveEmptyProject(home.File("Handed.tth"));
    CTessarinMentriApp app;
    ASSERT_TRUE(app.InitInstance());
    CTessarinMentriDoc& doc = *app.GetDocument();
    doc.SetTitle("Clock");
    doc.SetModifiedFlag();
    struct Case {
        int answer;
        const char* title;
        bool modified;
    };
    // The order matters: Cancel leaves the project modified, so the second pass is asked the same
    // question. No then discards "Clock" and loads the file.
    for (const Case& c : {Case{IDCANCEL, "Clock", true}, Case{IDNO, "Handed", false}}) {
        SCOPED_TRACE(c.answer);
        prompts.Clear();
        CTessarinMentriApp second;
        // The option comes first to show that the file is found among the arguments and not taken
        // from a fixed position.
        second.SetCommandLine({"--flag", handed});
        EXPECT_FALSE(second.InitInstance());
        second.ExitInstance();
        prompts.Answer(c.answer);
        // Returns how many files were handed over and served: 1 here, and 0 below once nothing is
        // waiting.
        EXPECT_EQ(app.ServeHandOver(), 1);
        EXPECT_EQ(prompts.LastText(), "Project Modified..Save?");
        EXPECT_EQ(doc.GetTitle(), c.title);
        EXPECT_EQ(doc.IsModified(), c.modified);
    }
    EXPECT_EQ(app.ServeHandOver(), 0);
    // A start without a file hands nothing over.
    CTessarinMentriApp plain;
    EXPECT_FALSE(plain.InitInstance());
    plain.ExitInstance();
    EXPECT_EQ(app.ServeHandOver(), 0);
    app.ExitInstance();
}

TEST_F(AppStart, WorkingFolderFollowsTheExecutableOutsideADevelopmentTree)
{
    CString plain = home.File("bin");
    CString dev = home.File("MyProjects/bin");
    platform::CreateFolders(plain);
    platform::CreateFolders(dev);
    // The start folder is fixed first, and the development path is tried before the plain one,
    // because the plain one changes the working folder. The fixture's TearDown goes back to the
    // original.
    ASSERT_EQ(chdir(home.Path()), 0);
    CString start = CTessarinMentriApp::ApplyWorkingFolder(home.File("none")).GetString();
    EXPECT_EQ(CTessarinMentriApp::ApplyWorkingFolder(dev + "/Tessarin2"), start)
        << "inside MyProjects the start folder stays";
    // Compared with the canonical path because the working folder is reported with symbolic links
    // resolved, while home may be reached through one.
    EXPECT_EQ(
        std::filesystem::path(CTessarinMentriApp::ApplyWorkingFolder(plain + "/Tessarin2").str()),
        std::filesystem::canonical(plain.str()));
}

TEST_F(AppStart, CommandLineOpensAProjectAndABadOneStartsEmptyWithItsMessage)
{
    CString good = SaveEmptyProject(home.File("Clock.A.tth"));
    {
        CTessarinMentriApp app;
        app.SetCommandLine({good});
        ASSERT_TRUE(app.InitInstance());
        // Only the last extension is cut off, so "Clock.A.tth" becomes "Clock.A".
        EXPECT_EQ(app.GetDocument()->GetTitle(), "Clock.A");
        EXPECT_EQ(app.GetDocument()->GetPathName(), good);
        EXPECT_EQ(app.RecentFiles()->operator[](0), good);
        app.ExitInstance();
    }
    // One file exists but is not a project, the other does not exist. Both must give a single
    // message that names the path, and leave an untitled document with no path.
    for (const char* bad : {"garbage.tth", "missing.tth"}) {
        CString path = home.File(bad);
        if (CString(bad) == "garbage.tth") platform::WriteWholeFileAtomic(path, "not a project");
        prompts.Clear();
        CTessarinMentriApp app;
        app.SetCommandLine({path});
        ASSERT_TRUE(app.InitInstance()) << bad << ": the program must still start";
        EXPECT_EQ(prompts.Messages().size(), 1u) << bad;
        EXPECT_NE(prompts.LastText().Find(path), -1) << prompts.LastText();
        EXPECT_EQ(app.GetDocument()->GetTitle(), "Untitled -  Imperial Mode");
        EXPECT_TRUE(app.GetDocument()->GetPathName().IsEmpty());
        app.ExitInstance();
    }
}

TEST_F(AppStart, AfterACrashTheSnapshotsStayAndTheNewestIsOffered)
{
    platform::CreateFolders(platform::JoinPath(g_DataFolder, "TempData"));
    SaveEmptyProject(Undo("BK1.dat"));
    // Keeps the two files' modification times apart, so that BK2.dat is clearly the newer one.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    SaveEmptyProject(Undo("BK2.dat"));
    Settings().WriteInt("Settings", "ProgramRunning", 1);
    // Answers are used in the order they are queued: the question about resetting the defaults
    // comes first, then the offer of the snapshot.
    prompts.Answer(IDNO);   // keep the settings
    prompts.Answer(IDYES);  // open the newest snapshot
    CTessarinMentriApp app;
    ASSERT_TRUE(app.InitInstance());
    ASSERT_EQ(prompts.Messages().size(), 2u);
    EXPECT_NE(prompts.Messages()[1].text.Find("BK2.dat"), -1) << prompts.Messages()[1].text;
    EXPECT_TRUE(platform::FileExists(Undo("BK1.dat")));
    EXPECT_TRUE(platform::FileExists(Undo("BK2.dat")));
    EXPECT_TRUE(app.GetDocument()->IsModified()) << "the recovered work still needs saving";
    // With no path set, the recovered project is not tied to the snapshot file it was read from.
    EXPECT_TRUE(app.GetDocument()->GetPathName().IsEmpty());
    app.ExitInstance();

    // A clean start afterwards (a new process) clears them as usual.
    prompts.Clear();
    // The global outlives the first application object, so it is set by hand to its value at
    // program start. The proper exit above has cleared the crash flag, so this start asks nothing
    // and removes the snapshots.
    g_bFirstNewProject = true;
    CTessarinMentriApp next;
    ASSERT_TRUE(next.InitInstance());
    EXPECT_TRUE(prompts.Messages().empty());
    EXPECT_FALSE(platform::FileExists(Undo("BK1.dat")));
    EXPECT_FALSE(platform::FileExists(Undo("BK2.dat")));
    next.ExitInstance();
}

TEST_F(AppStart, ResetToDefaultsAsksAndOnlyYesDeletesTheKey)
{
    // IDNO comes first and must leave the value alone; it is written again before IDYES, which
    // must remove it.
    for (int answer : {IDNO, IDYES}) {
        Settings().WriteInt("Settings", "TipsOn", 0);
        prompts.Clear();
        prompts.Answer(answer);
        CTessarinMentriApp::ResetAllDefaults();
        ASSERT_EQ(prompts.Messages().size(), 1u);
        EXPECT_EQ(prompts.LastText(), " Do you wish to reset all \r  defaults?");
        EXPECT_EQ(Settings().Has("Settings", "TipsOn"), answer == IDNO);
    }
}

TEST_F(AppStart, NewAsksAboutAModifiedProjectAndCancelKeepsIt)
{
    CTessarinMentriApp app;
    ASSERT_TRUE(app.InitInstance());
    CTessarinMentriDoc& doc = *app.GetDocument();
    doc.SetTitle("Clock");
    doc.SetModifiedFlag();
    prompts.Answer(IDCANCEL);
    app.OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(prompts.LastText(), "Project Modified..Save?");
    // The mask strips icon and default-button bits, leaving the set of buttons. Cancel is offered
    // here, unlike in the crash question, which has only Yes and No.
    EXPECT_EQ(prompts.Messages().back().type & MB_TYPEMASK, static_cast<UINT>(MB_YESNOCANCEL));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.GetTitle(), "Clock");
    // The project is still modified after Cancel, so the same command asks again, and No lets the
    // new document replace it without saving.
    prompts.Answer(IDNO);
    app.OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetTitle(), "Untitled -  Imperial Mode");
    app.ExitInstance();
}

}  // namespace
