// The companion's start: one running copy, the switches, the desktop's file
// type, the command line, the recent files and the save question.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "companion/document/PlumoExchange.h"
#include "companion/frame/DesktopRegistration.h"
#include "companion/frame/MainFrame.h"
#include "companion/frame/PlumoApp.h"
#include "companion/frame/tests/FrameFixture.h"
#include "platform/core/File.h"
#include "platform/core/InstanceLock.h"
#include "platform/testing/OutsideCheck.h"
#include "platform/ui/RecentFileList.h"

namespace {

using frametest::AddGroup;
using platform::testing::RunCapture;

// Checks how the application starts and ends, both inside the test process and by running the
// built program. Most tests go through the same path: set the command line, call InitInstance,
// look at the document, files and prompts, then call ExitInstance. A start touches things that
// outlast the application object, such as the instance lock, the desktop's files and the stored
// recent list, so a test that starts twice ends the first application before the second begins.
// Zarn() needs TESSARIN_BIN_DIR to be set to the folder of the built program.
std::string Zarn()
{
    return std::string(std::getenv("TESSARIN_BIN_DIR")) + "/zarn";
}

// The program without a display: whatever ends before its window ends cleanly.
int RunZarn(const std::vector<std::string>& args, std::string& out)
{
    // The env command drops DISPLAY and turns off leak reports, which would otherwise add to the
    // output and change the exit code. The time limit of 20 seconds makes a program that hangs
    // fail the test instead of blocking it.
    std::vector<std::string> cmd{"env",     "-u", "DISPLAY", "ASAN_OPTIONS=detect_leaks=0",
                                 "timeout", "20", Zarn()};
    cmd.insert(cmd.end(), args.begin(), args.end());
    return RunCapture(cmd, out);
}

// Command line tools end their answer with a newline, which would spoil an exact comparison.
std::string Trimmed(std::string s)
{
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

class PlumoStart : public frametest::PlumoFixture {
protected:
    // A saved document with one group of that name.
    CString SavedDocument(const char* file, const char* group)
    {
        const CString path = home.File(file);
        // A document of its own, apart from any application's, so saving leaves no trace but the
        // file.
        CPlumoDoc doc;
        AddGroup(doc.m_Drawing, group, 0.0);
        EXPECT_TRUE(doc.OnSaveDocument(path));
        return path;
    }
};

TEST_F(PlumoStart, SecondCopyEndsAtOnceWithZeroAndShowsNothing)
{
    // Holds the lock under the name the application asks for, so this test plays the copy that is
    // already running. It stays held to the end of the test, which also covers the separate
    // process below.
    platform::InstanceLock first("ZarnIsRunning");
    ASSERT_TRUE(first.TryAcquire());
    CPlumoApp app;
    app.SetCommandLine({home.File("some.zarn")});
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(app.ExitInstance(), 0);
    EXPECT_EQ(app.GetDocument(), nullptr);
    EXPECT_TRUE(prompts.Messages().empty());
    // No desktop entry was written, so the check for a running copy comes before the registration.
    EXPECT_FALSE(platform::FileExists(zarn::DesktopEntryPath()));

    std::string out;
    EXPECT_EQ(RunZarn({}, out), 0) << out;
    EXPECT_EQ(out, "");
}

TEST_F(PlumoStart, SwitchesEndTheProgramAndUnregisterRemovesTheFileType)
{
    // An ordinary start registers the type, and the desktop then takes a
    // saved drawing for a Zarn file.
    {
        // Ended and destroyed within its own block, so it does not count as a running copy when
        // the program is started below.
        CPlumoApp app;
        app.SetCommandLine({});
        ASSERT_TRUE(app.InitInstance());
        app.ExitInstance();
    }
    ASSERT_TRUE(platform::FileExists(zarn::MimePackagePath()));
    ASSERT_TRUE(platform::FileExists(zarn::DesktopEntryPath()));
    std::string out;
    EXPECT_EQ(RunCapture({"desktop-file-validate", zarn::DesktopEntryPath().str()}, out), 0) << out;
    // The validator can print warnings and still exit with 0, so the output must be empty too.
    EXPECT_EQ(out, "");
    const CString saved = SavedDocument("Wheel.zarn", "Wheel");
    out.clear();
    EXPECT_EQ(RunCapture({"xdg-mime", "query", "filetype", saved.str()}, out), 0) << out;
    EXPECT_EQ(Trimmed(out), zarn::kZarnMimeType);

    struct Case {
        const char* arg;
        int code;
        const char* says;
    };
    // /Unregister comes last because it removes the files that the start above put there.
    for (const Case& c : {Case{"-Embedding", 1, "no OLE server"}, Case{"/Automation", 1, "no OLE"},
                          Case{"/Unregister", 0, ""}}) {
        SCOPED_TRACE(c.arg);
        out.clear();
        EXPECT_EQ(RunZarn({c.arg}, out), c.code);
        // Silence needs its own check, since searching for an empty text succeeds in any output.
        if (*c.says)
            EXPECT_NE(out.find(c.says), std::string::npos) << out;
        else
            EXPECT_EQ(out, "");
    }
    EXPECT_FALSE(platform::FileExists(zarn::MimePackagePath()));
    EXPECT_FALSE(platform::FileExists(zarn::DesktopEntryPath()));
}

TEST_F(PlumoStart, CommandLineOpensTheDocumentAndABadOneStartsEmpty)
{
    const CString good = SavedDocument("Gears.zarn", "Pinion");
    {
        CPlumoApp app;
        app.SetCommandLine({good});
        ASSERT_TRUE(app.InitInstance());
        ASSERT_NE(app.GetDocument(), nullptr);
        EXPECT_EQ(app.GetDocument()->GetPathName(), good);
        ASSERT_EQ(app.GetDocument()->m_Drawing.m_Groups.size(), 1u);
        EXPECT_EQ(app.GetDocument()->m_Drawing.m_Groups[0]->name, "Pinion");
        EXPECT_EQ((*app.RecentFiles())[0], good);
        app.ExitInstance();
    }
    const CString bad = home.File("broken.zarn");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // application reads it.
    std::ofstream(bad.str()) << "not a drawing";
    CPlumoApp app;
    app.SetCommandLine({bad});
    // A file that cannot be read does not stop the start: it gives one message and an empty
    // document.
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(app.GetDocument()->m_Drawing.GetContourCount(), 0);
    EXPECT_EQ(prompts.Messages().size(), 1u);
    app.ExitInstance();
}

TEST_F(PlumoStart, RecentFilesKeepTheLastFourAcrossStarts)
{
    std::vector<CString> files;
    // Five files for a list of four, so the first one opened has to drop out.
    for (int i = 0; i < 5; ++i) {
        CString name;
        name.Format("d%d.zarn", i);
        files.push_back(SavedDocument(name, "G"));
    }
    {
        CPlumoApp app;
        app.SetCommandLine({});
        ASSERT_TRUE(app.InitInstance());
        for (const CString& f : files) ASSERT_NE(app.OpenDocumentFile(f), nullptr);
        app.ExitInstance();
    }
    CPlumoApp again;
    again.SetCommandLine({});
    ASSERT_TRUE(again.InitInstance());
    CRecentFileList& list = *again.RecentFiles();
    EXPECT_EQ(list.GetSize(), 4);
    // Newest first: list[0] is files[4] and list[3] is files[1], while files[0] is gone. An index
    // past the end gives an empty name.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(list[i], files[static_cast<size_t>(4 - i)]) << i;
    EXPECT_EQ(list[4], "");
    again.ExitInstance();
}

// New, Open and closing the frame each ask about a modified drawing; Cancel
// keeps it, No goes on without saving.
TEST_F(PlumoStart, NewOpenAndExitAskToSaveChanges)
{
    const CString other = SavedDocument("Other.zarn", "Other");
    enum class Act { New, Open, Exit };
    // What the user does, the answer to the question, and whether the modified drawing must
    // survive.
    struct Case {
        Act act;
        int answer;
        bool kept;
    };
    for (const Case& c : {Case{Act::New, IDCANCEL, true}, Case{Act::New, IDNO, false},
                          Case{Act::Open, IDCANCEL, true}, Case{Act::Open, IDNO, false},
                          Case{Act::Exit, IDCANCEL, true}, Case{Act::Exit, IDNO, false}}) {
        // Gives each case its own number: with IDCANCEL 2 and IDNO 7, Open answered with No shows
        // as 17.
        SCOPED_TRACE(static_cast<int>(c.act) * 10 + c.answer);
        CPlumoApp app;
        app.SetCommandLine({});
        ASSERT_TRUE(app.InitInstance());
        CPlumoDoc& doc = *app.GetDocument();
        CMainFrame frame;
        ASSERT_TRUE(frame.LoadFrame(&doc));
        AddGroup(doc.m_Drawing, "Mine", 0.0);
        doc.SetModifiedFlag();
        // Drops what starting up may have recorded, so Messages()[0] below is the save question.
        prompts.Clear();
        prompts.Answer(c.answer);
        // Needed just when Open goes ahead after No; in the other cases the path is not used.
        prompts.ChooseFilePath(other);
        // Exit has no command id here: 0 leads to WM_CLOSE, as if the window were closed by the
        // user.
        const UINT cmd = c.act == Act::New ? ID_FILE_NEW : c.act == Act::Open ? ID_FILE_OPEN : 0;
        if (cmd)
            frame.SendMessage(WM_COMMAND, cmd);
        else
            frame.SendMessage(WM_CLOSE);
        ASSERT_FALSE(prompts.Messages().empty());
        EXPECT_EQ(prompts.Messages()[0].text, "Save changes to Untitled?");
        // The low four bits hold the set of buttons; the mask leaves out the icon and other flags.
        EXPECT_EQ(prompts.Messages()[0].type & 0xF, static_cast<UINT>(MB_YESNOCANCEL));
        if (c.act == Act::Exit) {
            EXPECT_EQ(frame.IsWindow() != FALSE, c.kept);
        } else {
            // The drawing is empty in one case alone, New answered with No. Cancel leaves "Mine",
            // and Open with No brings in "Other".
            ASSERT_EQ(doc.m_Drawing.m_Groups.empty(), !c.kept && c.act == Act::New);
            if (!doc.m_Drawing.m_Groups.empty())
                EXPECT_EQ(doc.m_Drawing.m_Groups[0]->name, c.kept ? "Mine" : "Other");
        }
        // The window is still there unless the exit went through, and it has to go before the
        // application ends.
        if (frame.IsWindow()) frame.DestroyWindow();
        app.ExitInstance();
    }
}

// Save As starts in the data folder's drawings, not where the program was started.
TEST_F(PlumoStart, SaveAsStartsInTheDataFolder)
{
    CPlumoApp app;
    app.SetCommandLine({});
    ASSERT_TRUE(app.InitInstance());
    const CString path = CString(g_PlumoWorkFolder) + "/Saved.zarn";
    prompts.ChooseFilePath(path);
    app.OnFileSaveAs();
    ASSERT_EQ(prompts.FileRequests().size(), 1u);
    // The dialog is told the work folder explicitly, so the current directory of the process plays
    // no part.
    EXPECT_EQ(prompts.FileRequests()[0].initialFolder, CString(g_PlumoWorkFolder));
    EXPECT_FALSE(prompts.FileRequests()[0].open);
    EXPECT_EQ(app.GetDocument()->GetPathName(), path);
    app.ExitInstance();
}

// From start-up the document's DXF import reads through the real receiver.
TEST_F(PlumoStart, StartUpPutsTheDxfReceiverBehindTheImport)
{
    CPlumoApp app;
    app.SetCommandLine({});
    ASSERT_TRUE(app.InitInstance());
    // InitInstance fills the reader slot; ExitInstance empties it again, as the last check shows,
    // so no reader is left behind for other tests.
    ASSERT_TRUE(GetPlumoExchange().DxfReader);
    const CString path = home.File("line.dxf");
    // The smallest useful drawing, as pairs of a group code line and a value line: one LINE on
    // layer 0 from (0, 0), codes 10 and 20, to (5, 0), codes 11 and 21. It must arrive as one
    // contour.
    ASSERT_TRUE(platform::WriteWholeFileAtomic(
        path,
        "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n5\n21\n0\n"
        "0\nENDSEC\n0\nEOF\n"));
    prompts.ChooseFilePath(path);
    app.GetDocument()->OnImportDxf();
    EXPECT_TRUE(prompts.Messages().empty());
    EXPECT_EQ(app.GetDocument()->m_Drawing.GetContourCount(), 1);
    app.ExitInstance();
    EXPECT_FALSE(GetPlumoExchange().DxfReader);
}

}  // namespace
