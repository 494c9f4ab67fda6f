// The posting dialogs driven by control id: the object and path lists, moving,
// removing and deleting paths, the post list, posting in the order set, and
// opening the written file, with every message and chooser scripted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "main/app/AppGlobals.h"
#include "main/cam/BenchItem.h"
#include "main/cam/CamServices.h"
#include "main/cam/GCodePost.h"
#include "main/cam/ToolLibrary.h"
#include "main/cam/WorkBench.h"
#include "main/cam/WorkBench4.h"
#include "main/frame/Post4.h"
#include "main/frame/PostDialog.h"
#include "main/frame/PostRun.h"
#include "main/frame/ProEpiSetDlg.h"
#include "main/mechanism/MechanismServices.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/Process.h"
#include "platform/core/ProfileSettings.h"
#include "platform/core/Prompt.h"
#include "platform/testing/GCodeCheck.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/Controls.h"

namespace {

// The list is a function static because the message hook set in SetUp captures nothing and has to
// reach it. It outlives each test, so SetUp clears it, and tests clear it again before a step
// whose own messages they want to see.
std::vector<CString>& Overlay()
{
    static std::vector<CString> lines;
    return lines;
}

// Builds a path with fixed feeds and speed, which the caller adds to an item. With points it goes
// down from z 5 to z -1 at x = 0, along to x = 4 and back up to z 5, enough for a posted program
// to contain real moves.
CCutPath* Path(int tool, int profile, int mode, bool points = true)
{
    auto* p = new CCutPath;
    p->m_Settings.m_ToolNumber = tool;
    p->m_Settings.m_Profile = profile;
    p->m_Settings.m_Mode = mode;
    p->m_Settings.m_FeedRate = 400;
    p->m_Settings.m_PlungeRate = 100;
    p->m_Settings.m_Spindle = 10000;
    if (points) {
        p->m_Points.Add({1, GLPoint(0, 0, 5, 0), GLPoint()});
        p->m_Points.Add({0, GLPoint(0, 0, -1, 0), GLPoint()});
        p->m_Points.Add({2, GLPoint(4, 0, -1, 0), GLPoint()});
        p->m_Points.Add({1, GLPoint(4, 0, 5, 0), GLPoint()});
    }
    return p;
}

class PostDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder is set and created before any test body runs, since WritePst writes into it
        // and the dialogs look there for post definitions.
        g_DataFolder = m_home.File("data");
        platform::CreateFolders(g_DataFolder);
        GetMechanismServices().ShowMessage = [](const CString& t, COLORREF) {
            Overlay().push_back(t);
        };
        Overlay().clear();
    }
    void TearDown() override
    {
        // Scripts, shell opener, services and data folder are all global. Whatever a test leaves
        // in them would act on the next one, so each goes back to its empty state here.
        platform::ClearModalScripts();
        platform::SetShellOpener(nullptr);
        GetMechanismServices().ShowMessage = nullptr;
        GetCamServices() = CamServices();
        g_DataFolder.Empty();
    }
    // Appends at the end, so the bench order is the order of the calls. The item is returned so
    // that the caller can add paths to it; one without paths stays on the bench but gets no row in
    // the dialog.
    CBenchItem* Item(const char* name, double x, double y)
    {
        auto* i = new CBenchItem;
        i->m_ObjectName = name;
        i->m_Position = GLPoint(x, y, 0, 0);
        m_bench.m_Items.Add(i);
        return i;
    }
    // Three objects with paths and one without, in this order:
    // A (2 paths), Bare, B (1 path), C (3 paths).
    void Fill()
    {
        // The x positions 50, 0, 10 and 30 deliberately disagree with the order of adding, so that
        // the automatic ordering has something to change.
        CBenchItem* a = Item("A", 50, 0);
        a->m_Paths.Add(Path(3, 102, 1));
        a->m_Paths.Add(Path(4, 101, 0));
        Item("Bare", 0, 0);
        Item("B", 10, 0)->m_Paths.Add(Path(3, 2, 2));
        CBenchItem* c = Item("C", 30, 0);
        // The three paths cover the row texts: profiles 0 and 7 show as "InnerPoly #0" and
        // "InnerPoly #7", modes 3 and 4 as Engraving and Pocket. Mode 9 has no text, so the whole
        // row becomes "Unknown Profile:Error".
        c->m_Paths.Add(Path(5, 0, 3));
        c->m_Paths.Add(Path(5, 7, 4));
        c->m_Paths.Add(Path(5, 102, 9));
    }
    // Writes a small definition with one number format for each of X, Y and Z. The name is passed
    // without extension, which is also how the post list shows it. A definition meant to be listed
    // has to be written before the dialog runs.
    void WritePst(const char* name)
    {
        platform::WriteWholeFileAtomic(
            platform::JoinPath(g_DataFolder, CString(name) + ".pst").GetString(),
            "!X%.3f !\n!Y%.3f !\n!Z%.3f !\n");
    }
    // Returns the texts from top to bottom, so comparing the vector checks order and count as
    // well. The id must belong to a list control, because the cast is not checked.
    static std::vector<std::string> Rows(CDialog& d, int id)
    {
        auto* list = static_cast<CComboBox*>(d.GetDlgItem(id));
        std::vector<std::string> rows;
        for (int i = 0; i < list->GetCount(); ++i) {
            CString t;
            list->GetLBText(i, t);
            rows.push_back(t.GetString());
        }
        return rows;
    }
    static int Sel(CDialog& d, int id)
    {
        return static_cast<CComboBox*>(d.GetDlgItem(id))->GetCurSel();
    }
    // Unlike the dialog's rows, this includes items without paths, which is how the tests see a
    // move past such an item.
    std::vector<std::string> BenchOrder() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < m_bench.m_Items.GetSize(); ++i)
            names.push_back(m_bench.m_Items[i]->m_ObjectName.GetString());
        return names;
    }
    // Runs the dialog with the script, as a person at it would.
    INT_PTR Run(CDialog& dlg, UINT id, std::function<void(CDialog&)> script)
    {
        // The script has to be registered before DoModal, which looks it up by the dialog's id and
        // does not return until the dialog has ended. The scripts passed to Run do not close the
        // dialog themselves; DoModal returns once they are done.
        platform::ScriptModal(id, std::move(script));
        return dlg.DoModal();
    }

    platform::testing::SandboxHome m_home;
    platform::ScriptedPrompts m_prompts;
    CWorkBench m_bench;
    CWorkBench4 m_bench4;
    CGCodePost m_post;
};

TEST_F(PostDialogs, ListsObjectsWithPathsAndTheirPaths)
{
    Fill();
    CPostDialog dlg(m_bench, m_post);
    Run(dlg, CPostDialog::IDD, [&](CDialog& d) {
        EXPECT_EQ(
            Rows(d, CPostDialog::kObjects),
            (std::vector<std::string>{"A - 2 Toolpaths", "B - 1 Toolpaths", "C - 3 Toolpaths"}));
        EXPECT_EQ(Sel(d, CPostDialog::kObjects), 0);
        EXPECT_EQ(Rows(d, CPostDialog::kPaths),
                  (std::vector<std::string>{"OuterPoly - Tool:3 Centerline Profile",
                                            "CenterPoly - Tool:4 Inner Profile"}));
        // Row 2 is C, although C is item 3 on the bench. Selecting a row must refill the path list
        // from the mapped item, not from the item with the row's own number.
        d.UserSelect(CPostDialog::kObjects, 2);
        EXPECT_EQ(
            Rows(d, CPostDialog::kPaths),
            (std::vector<std::string>{"InnerPoly #0 - Tool:5 Engraving",
                                      "InnerPoly #7 - Tool:5 Pocket", "Unknown Profile:Error"}));
        // Row -1 stands for no selected object: the path list is emptied and no item is looked up.
        dlg.FillPathList(-1);
        EXPECT_TRUE(Rows(d, CPostDialog::kPaths).empty());
    });
    // The map is a member of the dialog object, so it can still be read after the window has
    // closed. Rows 0, 1 and 2 belong to bench items 0, 2 and 3, since item 1 is Bare.
    EXPECT_EQ(dlg.m_RowItems.GetSize(), 3);
    EXPECT_EQ(dlg.m_RowItems[1], 2) << "the row map skips the item without paths";
}

TEST_F(PostDialogs, AnEmptyBenchEndsAndABenchWithoutPathsRefusesToPostSayingWhy)
{
    // No script is registered here: with nothing on the bench the dialog ends by itself, returning
    // IDOK and leaving its reason on the message line.
    CPostDialog empty(m_bench, m_post);
    EXPECT_EQ(empty.DoModal(), IDOK);
    EXPECT_EQ(Overlay(), (std::vector<CString>{"No Objects in workbench"}));

    // A fresh data folder without definitions: the shipped one is listed and chosen.
    Item("Bare", 0, 0);
    CPostDialog dlg(m_bench, m_post);
    Run(dlg, CPostDialog::IDD, [&](CDialog& d) {
        EXPECT_TRUE(Rows(d, CPostDialog::kObjects).empty());
        EXPECT_EQ(Rows(d, CPostDialog::kPostList), (std::vector<std::string>{"DefaultMill"}))
            << "the definitions are listed although nothing can be posted yet";
        EXPECT_EQ(Sel(d, CPostDialog::kPostList), 0);
        // Cleared just before the click, so that the empty check below speaks only of what posting
        // put on the message line. The refusal itself must arrive as a prompt.
        Overlay().clear();
        d.UserClick(1135);
        EXPECT_EQ(std::string(m_prompts.LastText().GetString()), tessarin::kNoToolpathToPost)
            << "the message names what is missing";
        EXPECT_TRUE(m_prompts.FileRequests().empty()) << "no file asked for";
        EXPECT_TRUE(Overlay().empty()) << "no \"Error in Post file selection.\"";
        EXPECT_TRUE(d.IsModalRunning()) << "the dialog stays open";
    });
}

TEST_F(PostDialogs, MovingObjectsAndPaths)
{
    Fill();
    CPostDialog dlg(m_bench, m_post);
    Run(dlg, CPostDialog::IDD, [&](CDialog& d) {
        d.UserClick(CPostDialog::kObjectUp);  // the first row: nothing
        EXPECT_EQ(BenchOrder(), (std::vector<std::string>{"A", "Bare", "B", "C"}));
        // A moves one bench place, past Bare, which has no row. The rows therefore still read A,
        // B, C after this click, and A is still row 0.
        d.UserClick(CPostDialog::kObjectDown);
        EXPECT_EQ(BenchOrder(), (std::vector<std::string>{"Bare", "A", "B", "C"}));
        // This time A changes places with B, which does have a row, so the selection has to follow
        // A from row 0 to row 1.
        d.UserClick(CPostDialog::kObjectDown);
        EXPECT_EQ(BenchOrder(), (std::vector<std::string>{"Bare", "B", "A", "C"}));
        EXPECT_EQ(Sel(d, CPostDialog::kObjects), 1);
        d.UserSelect(CPostDialog::kObjects, 2);
        d.UserClick(CPostDialog::kObjectDown);  // the last item: nothing
        EXPECT_EQ(BenchOrder(), (std::vector<std::string>{"Bare", "B", "A", "C"}));
        // C is still selected after the refused move, so it now goes up past A. The rows become B,
        // C, A, which is why row 1 is C below.
        d.UserClick(CPostDialog::kObjectUp);
        EXPECT_EQ(BenchOrder(), (std::vector<std::string>{"Bare", "B", "C", "A"}));

        d.UserSelect(CPostDialog::kObjects, 1);  // C
        d.UserSelect(CPostDialog::kPaths, 0);
        d.UserClick(CPostDialog::kPathUp);  // the first path: nothing
        d.UserClick(CPostDialog::kPathDown);
        // The second click works only if the selection followed the first: path #0 goes from place
        // 0 to 1 and then to 2. Had the selection stayed at 0, this click would have moved #7 back
        // down instead.
        d.UserClick(CPostDialog::kPathDown);
        EXPECT_EQ(Sel(d, CPostDialog::kPaths), 2) << "the moved path stays selected";
        d.UserClick(CPostDialog::kPathDown);  // the last path: nothing
        EXPECT_EQ(Rows(d, CPostDialog::kPaths),
                  (std::vector<std::string>{"InnerPoly #7 - Tool:5 Pocket", "Unknown Profile:Error",
                                            "InnerPoly #0 - Tool:5 Engraving"}));
        // From the last place back to the middle: the paths are now #7, #0 and the unknown one,
        // with #0 still selected.
        d.UserClick(CPostDialog::kPathUp);
        EXPECT_EQ(Sel(d, CPostDialog::kPaths), 1);
        EXPECT_EQ(Rows(d, CPostDialog::kPaths)[1], "InnerPoly #0 - Tool:5 Engraving");
    });
}

TEST_F(PostDialogs, RemoveAndDeletePathAskFirst)
{
    Fill();
    CPostDialog dlg(m_bench, m_post);
    Run(dlg, CPostDialog::IDD, [&](CDialog& d) {
        // Answers are queued before the click, because the question is asked and answered inside
        // it.
        m_prompts.Answer(IDNO);
        d.UserClick(1298);
        EXPECT_EQ(std::string(m_prompts.LastText().GetString()), "Delete all Paths on object A?");
        EXPECT_EQ(m_bench.m_Items[0]->m_Paths.GetSize(), 2);
        m_prompts.Answer(IDYES);
        d.UserClick(1298);
        // Only the paths are removed. A itself stays on the bench as item 0 but loses its row, so
        // from here on B is row 0 and C is row 1.
        EXPECT_EQ(m_bench.m_Items[0]->m_Paths.GetSize(), 0);
        EXPECT_EQ(Rows(d, CPostDialog::kObjects),
                  (std::vector<std::string>{"B - 1 Toolpaths", "C - 3 Toolpaths"}));
        EXPECT_TRUE(Rows(d, CPostDialog::kPaths).empty());

        // Delete Path works on any object, not only the bench's last one.
        d.UserSelect(CPostDialog::kObjects, 0);
        d.UserSelect(CPostDialog::kPaths, 0);
        m_prompts.Answer(IDNO);
        d.UserClick(1297);
        EXPECT_EQ(std::string(m_prompts.LastText().GetString()), "Delete Path?");
        // Row 0 is B, which is bench item 2 behind A and Bare. After No it must still have its
        // single path.
        EXPECT_EQ(m_bench.m_Items[2]->m_Paths.GetSize(), 1);
        d.UserSelect(CPostDialog::kObjects, 1);
        d.UserSelect(CPostDialog::kPaths, 1);
        m_prompts.Answer(IDYES);
        d.UserClick(1297);
        // Row 1 is C, bench item 3. Deleting its path 1, the pocket, leaves two of three, and the
        // object's row has to be rewritten with the new count.
        EXPECT_EQ(m_bench.m_Items[3]->m_Paths.GetSize(), 2);
        EXPECT_EQ(
            Rows(d, CPostDialog::kPaths),
            (std::vector<std::string>{"InnerPoly #0 - Tool:5 Engraving", "Unknown Profile:Error"}));
        EXPECT_EQ(Rows(d, CPostDialog::kObjects)[1], "C - 2 Toolpaths");
    });
}

TEST_F(PostDialogs, AutoOrderThenPostingInTheOrderShown)
{
    Fill();
    // The definition is in place before the dialog opens, because the list of posts is filled at
    // that point.
    WritePst("DefaultMill");
    const CString out = m_home.File("job.tap");
    CPostDialog dlg(m_bench, m_post);
    Run(dlg, CPostDialog::IDD, [&](CDialog& d) {
        d.UserClick(1339);
        // The x positions 50, 0, 10 and 30 of A, Bare, B and C are all at y = 0, and they come out
        // in rising order: 0, 10, 30, 50.
        EXPECT_EQ(BenchOrder(), (std::vector<std::string>{"Bare", "B", "C", "A"}));
        d.UserSelect(CPostDialog::kObjects, 2);  // A
        // Gives Bare, B, A, C, an order no sorting by position would produce. If posting sorted
        // again, C would come before A in the file.
        d.UserClick(CPostDialog::kObjectUp);     // before C: no sorting when posting
        d.UserClick(CPostDialog::kAutoOpen);     // off
        // The chooser's answer must be waiting before the posting button is clicked, since the
        // click asks for the file at once.
        m_prompts.ChooseFilePath(out);
        d.UserClick(1135);
    });
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(out.GetString(), bytes));
    // The positions of the object headings in the file show the order in which the objects were
    // posted.
    const size_t b = bytes.find("(Object B Begins)"), a = bytes.find("(Object A Begins)"),
                 c = bytes.find("(Object C Begins)");
    ASSERT_NE(b, std::string::npos);
    EXPECT_LT(b, a);
    EXPECT_LT(a, c);
    EXPECT_EQ(std::string(g_ProfileSettings.GetString("DefaultPost", "").GetString()),
              "DefaultMill");
    // The fallback is 1, so a 0 can only come from a stored value: the cleared tick was really
    // saved.
    EXPECT_EQ(g_ProfileSettings.GetInt("AutoOpenGCode", 1), 0);
    // The interpreter reads the whole program, so an exit code of 0 also covers the lines this
    // test does not look at.
    const auto run = platform::testing::RunRs274(out.GetString());
    EXPECT_EQ(run.exitCode, 0) << run.messages;
    EXPECT_NE(std::find(Overlay().begin(), Overlay().end(), "GCode written to " + out),
              Overlay().end())
        << "the message line says where the program went";
    EXPECT_TRUE(m_prompts.Messages().empty()) << "the editor is not opened when not ticked";
}

TEST_F(PostDialogs, ThePostListAndAMissingDefinition)
{
    Fill();
    // Written out of alphabetical order, because the list is expected sorted. The text file beside
    // them checks that only post definitions are listed.
    for (const char* n : {"Zeta", "Alpha", "Mach3"}) WritePst(n);
    platform::WriteWholeFileAtomic(platform::JoinPath(g_DataFolder, "notes.txt").GetString(), "x");
    // The stored name is selected if it is in the list. "Gone" is not, so the first row, Alpha, is
    // taken. "DefaultMill" was not written by this test and is found as the shipped one.
    struct Case {
        const char* stored;
        const char* selected;
    };
    for (const Case& c :
         {Case{"Mach3", "Mach3"}, Case{"Gone", "Alpha"}, Case{"DefaultMill", "DefaultMill"}}) {
        SCOPED_TRACE(c.stored);
        // The setting is stored before the dialog runs, as the initial selection is made from it.
        g_ProfileSettings.SetString("DefaultPost", c.stored);
        CPostDialog dlg(m_bench, m_post);
        Run(dlg, CPostDialog::IDD, [&](CDialog& d) {
            // The shipped DefaultMill stands beside the data folder's own.
            EXPECT_EQ(Rows(d, CPostDialog::kPostList),
                      (std::vector<std::string>{"Alpha", "DefaultMill", "Mach3", "Zeta"}));
            CString text;
            d.GetDlgItemText(CPostDialog::kPostList, text);
            EXPECT_EQ(std::string(text.GetString()), c.selected);
        });
    }
    // A definition gone after the list was made: the message, no file asked for.
    g_ProfileSettings.SetString("DefaultPost", "Zeta");
    CPostDialog dlg(m_bench, m_post);
    Run(dlg, CPostDialog::IDD, [&](CDialog& d) {
        // Removed from inside the script, when the list has already been filled and Zeta selected.
        // The row is still there but its file is not, so posting has to notice this by itself.
        std::remove(platform::JoinPath(g_DataFolder, "Zeta.pst").GetString());
        Overlay().clear();
        d.UserClick(1135);
        EXPECT_EQ(Overlay(), (std::vector<CString>{"Error in Post file selection."}));
        EXPECT_TRUE(m_prompts.FileRequests().empty());
    });
}

TEST_F(PostDialogs, OpeningTheWrittenFileInTheEditor)
{
    Fill();
    // Both are static so that the opener, which captures nothing, can use them. They keep their
    // values between runs, hence the clearing.
    static std::vector<CString> opened;
    static platform::ShellResult result = platform::ShellResult::Opened;
    opened.clear();
    // Stands in for the desktop: it notes the path and returns the result the current case asks
    // for, so no editor is started.
    platform::SetShellOpener([](const CString& path) {
        opened.push_back(path);
        return result;
    });
    struct Case {
        platform::ShellResult result;
        const char* message;
    };
    // An empty message means that no prompt may appear at all; the other results each have their
    // own text.
    const std::vector<Case> cases = {
        {platform::ShellResult::Opened, ""},
        {platform::ShellResult::FileNotFound, "File not found for editing."},
        {platform::ShellResult::AccessDenied, "File Access denied for editing."},
        {platform::ShellResult::NoAssociation, "No program Associated with this file for editing."},
        {platform::ShellResult::Failed, "An error occured trying to edit the output."},
    };
    const CString out = m_home.File("open.tap");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        result = c.result;
        // Without clearing both records in every round, a message or path from the previous case
        // could satisfy this one.
        m_prompts.Clear();
        opened.clear();
        CPostDialog dlg(m_bench, m_post);
        Run(dlg, CPostDialog::IDD, [&](CDialog& d) {
            EXPECT_EQ(static_cast<CButton*>(d.GetDlgItem(CPostDialog::kAutoOpen))->GetCheck(), 1)
                << "on by default";
            m_prompts.ChooseFilePath(out);
            d.UserClick(1135);
        });
        // Exactly one entry: the file is opened once, under the name given by the chooser, even
        // when the opener then reports an error.
        EXPECT_EQ(opened, (std::vector<CString>{out}));
        if (*c.message)
            EXPECT_EQ(std::string(m_prompts.LastText().GetString()), c.message);
        else
            EXPECT_TRUE(m_prompts.Messages().empty());
    }
    // Cancelled: nothing written, nothing opened.
    m_prompts.Clear();
    opened.clear();
    CPostDialog dlg(m_bench, m_post);
    Run(dlg, CPostDialog::IDD, [&](CDialog& d) {
        // The opener is still installed, so any attempt to open a file would be recorded. The
        // opening step must stop before that and tell the user.
        m_prompts.CancelFileChooser();
        d.UserClick(1135);
    });
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(std::string(m_prompts.LastText().GetString()), "No file found to open..");
}

TEST_F(PostDialogs, EditEpiPrologOpensTheEditorOnTheDialogsKind)
{
    Fill();
    std::vector<int> kinds;
    // The cast relies on this script being registered only under the editor's own id. It reads the
    // kind while the editor is open.
    auto record = [&](CDialog& d) {
        kinds.push_back(static_cast<CProEpiSetDlg&>(d).m_ProgramKind);
    };
    CPostDialog dlg(m_bench, m_post);
    platform::ScriptModal(CPostDialog::IDD, [&](CDialog& d) {
        // The editor's script is registered from within the outer script, before the click that
        // opens the editor on top of the posting dialog.
        platform::ScriptModal(CProEpiSetDlg::IDD, record);
        d.UserClick(1134);
    });
    dlg.DoModal();
    // CPost4 ends with IDCANCEL unless the bench has both an item and a job path, so both are
    // needed before its button can be clicked.
    m_bench4.m_pItem = new CBenchItem;
    m_bench4.m_JobPath.Add({1, GLPoint(0, 0, 5, 0), GLPoint()});
    CPost4 four(m_bench4, m_post);
    platform::ScriptModal(CPost4::IDD, [&](CDialog& d) {
        platform::ScriptModal(CProEpiSetDlg::IDD, record);
        d.UserClick(1134);
    });
    four.DoModal();
    // Kind 0 comes from CPostDialog and kind 1 from CPost4, in the order the two dialogs ran.
    EXPECT_EQ(kinds, (std::vector<int>{0, 1}));
}

TEST_F(PostDialogs, Post4ClosesWithoutAJobPathOrItsObjectAndPostsOtherwise)
{
    // Runs without a script, because the dialog must end by itself before anything can be clicked.
    CPost4 none(m_bench4, m_post);
    EXPECT_EQ(none.DoModal(), IDCANCEL);
    EXPECT_EQ(Overlay(), (std::vector<CString>{"No Toolpaths exist to post."}));

    // Passes left behind by a removed item: refused the same way.
    Overlay().clear();
    // There are points now but still no item, so the job path alone must not be enough to open the
    // dialog.
    m_bench4.m_JobPath.Add({1, GLPoint(0, 0, 5, 0), GLPoint(2, 0, 0, 0)});
    CPost4 orphan(m_bench4, m_post);
    EXPECT_EQ(orphan.DoModal(), IDCANCEL);
    EXPECT_EQ(Overlay(), (std::vector<CString>{"No Toolpaths exist to post."}));

    CTool em;
    em.m_Name = "Em3";
    em.m_ToolNumber = 2;
    em.m_FeedRate = 300;
    em.m_PlungeRate = 100;
    em.m_SpindleSpeed = 9000;
    // The tool table is global. It is emptied first so that it holds just this tool, and again
    // after posting so that no later test finds it.
    g_ToolTable.RemoveAll();
    g_ToolTable.Add(em);
    m_bench4.m_OpTools[CWorkBench4::kRooting] = em;
    // Together with the point already added this makes a move from z 5 down to z -1, so the posted
    // program has something to run.
    m_bench4.m_JobPath.Add({0, GLPoint(0, 0, -1, 0), GLPoint(2, 0, 0, 0)});
    m_bench4.m_pItem = new CBenchItem;
    m_bench4.m_pItem->m_ObjectName = "Gear";
    WritePst("DefaultMill");
    const CString out = m_home.File("gear.tap");
    CPost4 dlg(m_bench4, m_post);
    Run(dlg, CPost4::IDD, [&](CDialog& d) {
        EXPECT_EQ(static_cast<CButton*>(d.GetDlgItem(CPost4::kAutoOpen))->GetCheck(), 0)
            << "off by default";
        m_prompts.ChooseFilePath(out);
        d.UserClick(1135);
        EXPECT_TRUE(d.IsModalRunning()) << "the dialog stays open after posting";
    });
    g_ToolTable.RemoveAll();
    const auto run = platform::testing::RunRs274(out.GetString());
    EXPECT_EQ(run.exitCode, 0) << run.messages;
    // The post object is shared with the dialog and keeps the path it wrote to, so it can be asked
    // after the dialog has ended.
    EXPECT_EQ(std::string(m_post.m_OutputPath.GetString()), out.GetString());
}

}  // namespace

namespace {

// No opener is installed here, so the answer has to come from ShellOpenDocument's own look at the
// path.
TEST(ShellOpen, AMissingFileIsNotHandedToTheDesktop)
{
    platform::testing::TempDir dir;
    EXPECT_EQ(platform::ShellOpenDocument(dir.File("none.tap")),
              platform::ShellResult::FileNotFound);
    EXPECT_EQ(platform::ShellOpenDocument(dir.Path()), platform::ShellResult::FileNotFound)
        << "a folder is not a file to edit";
}

}  // namespace
