// The project document: reset, titles, the project folder and its name,
// saving and opening, the spoke shape and the timing marks of Reset.
#include <sys/resource.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "main/app/DocumentServices.h"
#include "main/app/ProjName.h"
#include "main/app/TessarinMentriDoc.h"
#include "main/app/tests/AppFixture.h"
#include "main/mechanism/3DObject.h"
#include "platform/core/File.h"
#include "platform/core/Process.h"

namespace {

using apptest::AppFixture;
// The document is a member, so every test starts with a fresh one, constructed after the
// AppFixture base but before SetUp runs.
class Document : public AppFixture {
protected:
    CTessarinMentriDoc doc;
};

// Rounded to ten decimals, and exactly twice the 3.1415926538 used in the Reset test. A more
// precise pi differs by about 2e-10, which is already too much for the 1e-12 tolerances below.
constexpr double kTwoPi = 6.2831853076;

TEST_F(Document, NewProjectResetsTitleExtentsAndFlagsByUnitSystem)
{
    // Each pass first spoils the extents, the modified flag and the object list, so the checks
    // cannot succeed on values left from construction or from the previous pass.
    for (BYTE metric : {BYTE{1}, BYTE{0}}) {
        g_bMetric = metric;
        doc.m_SceneMin = GLPoint(-5, -5, -5, 0);
        doc.m_SceneMax = GLPoint(5, 5, 5, 0);
        doc.SetModifiedFlag();
        auto* o = new C3DObject;
        doc.m_Database.AddObject(o);
        ASSERT_TRUE(doc.OnNewDocument());
        EXPECT_EQ(doc.GetTitle(), metric ? "Untitled -  Metric Mode" : "Untitled -  Imperial Mode");
        EXPECT_EQ(doc.m_Database.m_Objects.GetSize(), 0);
        EXPECT_FALSE(doc.IsModified());
        EXPECT_TRUE(doc.GetPathName().IsEmpty());
        EXPECT_EQ(doc.m_SceneMin.x, -1.0);
        EXPECT_EQ(doc.m_SceneMax.z, 1.0);
        EXPECT_FALSE(g_bFirstNewProject);
    }
}

TEST_F(Document, TitlesAndFolderNames)
{
    // Only a final .tth is removed, in either letter case. Other dots and other extensions stay
    // part of the title.
    EXPECT_EQ(tessarin::DocumentTitleOf("/p/Clock.A.tth"), "Clock.A");
    EXPECT_EQ(tessarin::DocumentTitleOf("/p/Gear.TTH"), "Gear");
    EXPECT_EQ(tessarin::DocumentTitleOf("/p/notes.dat"), "notes.dat");
    // The folder name stops at the dot, so the titles "Clock" and "Clock.A" share the folder
    // "Clock".
    EXPECT_EQ(tessarin::ProjectFolderName("Clock.A"), "Clock");
    EXPECT_EQ(tessarin::ProjectFolderName("Clock"), "Clock");
    struct Name {
        const char* text;
        bool ok;
    };
    // An empty problem text means the name is accepted. Two dots in a row are refused even inside
    // a name, as in "x..y", and so are a leading dot and a name of blanks only.
    for (Name n : {Name{"Clock", true}, Name{"Clock.A", true}, Name{"a/b", false},
                   Name{"a\\b", false}, Name{"..", false}, Name{"x..y", false}, Name{"   ", false},
                   Name{"", false}, Name{".hidden", false}})
        EXPECT_EQ(tessarin::ProjectNameProblem(n.text).IsEmpty(), n.ok) << n.text;
}

TEST_F(Document, UntitledProjectFolderAsksANameAndRefusesOnesThatLeaveTheDataFolder)
{
    doc.OnNewDocument();
    CString shownFirst;
    // The script is queued before GetProjectFolder opens the prompt, and it then plays the user
    // while that call is waiting for the dialog.
    platform::ScriptModal(CProjName::IDD, [&](CDialog& d) {
        shownFirst = d.Control(1060).text;
        for (const char* bad : {"../escape", "a/b", "  "}) {
            d.UserSetText(1060, bad);
            d.UserClick(IDOK);
            // OK on a bad name must leave the prompt open, so one dialog run can try all three
            // names before the good one.
            EXPECT_TRUE(static_cast<CProjName&>(d).IsModalRunning()) << bad << " was taken";
        }
        d.UserSetText(1060, "Clock.A");
        d.UserClick(IDOK);
    });
    CString folder = doc.GetProjectFolder();
    EXPECT_EQ(shownFirst, "") << "the prompt starts empty, not with the window title";
    // One message for each refused name, none for "Clock.A".
    EXPECT_EQ(prompts.Messages().size(), 3u);
    EXPECT_EQ(doc.GetTitle(), "Clock.A");
    EXPECT_EQ(folder, platform::JoinPath(g_DataFolder, "Clock") + "/");
    EXPECT_TRUE(platform::FolderExists(folder));
    EXPECT_FALSE(platform::FolderExists(home.File("escape")));

    // Escape keeps the old title; a named project is not asked again.
    doc.OnNewDocument();
    platform::ScriptModal(CProjName::IDD, [](CDialog& d) {
        d.UserSetText(1060, "Other");
        // Text is typed before cancelling to show that it is thrown away and does not become the
        // title.
        d.SendMessage(WM_COMMAND, IDCANCEL);
    });
    doc.GetProjectFolder();
    EXPECT_EQ(doc.GetTitle(), "Untitled -  Imperial Mode");
    doc.SetTitle("Named");
    EXPECT_EQ(doc.GetProjectFolder(), platform::JoinPath(g_DataFolder, "Named") + "/");
    // Both scripts were used and no dialog appeared without one, which proves that the title
    // "Named" was taken without a question.
    EXPECT_EQ(platform::PendingModalScripts(), 0u);
    EXPECT_TRUE(platform::UnscriptedModals().empty());
}

// Closing the name prompt went on to Save As, and cancelling that left an
// empty folder in the data folder: nothing is made before the user has chosen.
TEST_F(Document, CancelledNameOrFileQuestionCreatesNothing)
{
    auto entries = [] {
        std::vector<std::string> names;
        // A data folder that does not exist counts as empty; the directory iterator would throw on
        // it.
        if (!std::filesystem::is_directory(g_DataFolder.GetString())) return names;
        for (const auto& e : std::filesystem::directory_iterator(g_DataFolder.GetString()))
            names.push_back(e.path().filename().string());
        return names;
    };
    const auto before = entries();
    for (int step : {0, 1, 2}) {
        SCOPED_TRACE(step);
        doc.OnNewDocument();
        doc.SetModifiedFlag();
        // The fixture keeps its records from step to step, so they are cleared to make the request
        // count below belong to this step.
        prompts.Clear();
        platform::ScriptModal(CProjName::IDD, [step](CDialog& d) {
            d.UserSetText(1060, "Abandoned");
            if (step == 0) d.UserClick(IDCANCEL);    // Cancel
            if (step == 1) d.SendMessage(WM_CLOSE);  // the close box
            if (step == 2) d.UserClick(IDOK);        // named, then ...
        });
        if (step == 2) prompts.CancelFileChooser();  // ... the file dialog cancelled
        doc.OnCmdMsg(ID_FILE_SAVE_AS, CN_COMMAND, nullptr, nullptr);
        EXPECT_EQ(prompts.FileRequests().size(), step == 2 ? 1u : 0u) << "no Save As after Cancel";
        EXPECT_EQ(entries(), before);
        // Abandoning the save at any of the three points must leave the document modified and
        // without a path, or later changes could seem to be saved.
        EXPECT_TRUE(doc.IsModified());
        EXPECT_TRUE(doc.GetPathName().IsEmpty());
    }
    EXPECT_EQ(platform::PendingModalScripts(), 0u);
}

TEST_F(Document, SaveAsksNameThenFileAndOpenReadsItBack)
{
    doc.OnNewDocument();
    doc.SetModifiedFlag();
    platform::ScriptModal(CProjName::IDD, [](CDialog& d) {
        d.UserSetText(1060, "Orrery");
        d.UserClick(IDOK);
    });
    CString path = platform::JoinPath(g_DataFolder, "Orrery/Orrery.tth");
    // The chosen path lies in a folder that saving has to create itself, so the file check below
    // covers that too.
    prompts.ChooseFilePath(path);
    doc.OnCmdMsg(ID_FILE_SAVE, CN_COMMAND, nullptr, nullptr);
    ASSERT_EQ(prompts.FileRequests().size(), 1u);
    // A new project's folder does not exist yet: the chooser starts in the data folder.
    EXPECT_EQ(platform::JoinPath(prompts.FileRequests()[0].initialFolder, ""),
              platform::JoinPath(g_DataFolder, ""));
    EXPECT_TRUE(platform::FileExists(path));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetTitle(), "Orrery");
    EXPECT_EQ(doc.GetPathName(), path);

    // Read into a second document, so the title comes from opening the file and not from state
    // left in the first one.
    CTessarinMentriDoc other;
    ASSERT_TRUE(other.OnOpenDocument(path));
    EXPECT_EQ(other.GetTitle(), "Orrery");

    // A failed save keeps the good file and the modified flag.
    std::string before;
    platform::ReadWholeFile(path, before);
    auto* curve = new C3DObject;
    // The type makes the save reach the StorePitchCurve hook, which is replaced below by one that
    // throws.
    curve->m_Type = 31;
    doc.m_Database.AddObject(curve);
    doc.SetModifiedFlag();
    prompts.Clear();
    // The write breaks off inside the object records.
    GetMechanismServices().StorePitchCurve = [](C3DObject&) {
        AfxThrowArchiveException(CArchiveException::genericException);
    };
    EXPECT_FALSE(doc.DoFileSave());
    // The hook is global and must be cleared before the next save in this process.
    GetMechanismServices().StorePitchCurve = nullptr;
    EXPECT_EQ(prompts.Messages().size(), 1u);
    // Still modified, because the new curve exists only in memory after the failed save.
    EXPECT_TRUE(doc.IsModified());
    std::string after;
    platform::ReadWholeFile(path, after);
    EXPECT_EQ(before, after);
}

// Under a file-size limit the save fails like on a full disk: told, the good
// file kept, and the program still running (no SIGXFSZ).
TEST_F(Document, SaveOverTheFileSizeLimitIsToldAndKeepsTheOldFile)
{
    doc.OnNewDocument();
    const CString path = home.File("Limit.tth");
    // This first save, made without the limit, gives the good file that the failing save must not
    // touch.
    ASSERT_TRUE(doc.OnSaveDocument(path));
    std::string before;
    platform::ReadWholeFile(path, before);
    // 40 objects of 2000 points make 80,000 points. Even at one byte each they exceed the 65,536
    // bytes allowed beyond the old file's size.
    for (int i = 0; i < 40; ++i) {
        auto* o = new C3DObject;
        for (int k = 0; k < 2000; ++k) o->m_Vertices.Add(GLPoint(k, i, 0, 0));
        doc.m_Database.AddObject(o);
    }
    // By default SIGXFSZ ends the process. Once it is ignored, the write returns an error that the
    // save can report.
    platform::IgnoreFileSizeSignal();
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays, so the old value can be restored
    // without special rights.
    small.rlim_cur = before.size() + 65536;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const BOOL saved = doc.OnSaveDocument(path);
    // Restored before the first check, so that neither the test's own output nor later tests write
    // under the small limit.
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(saved);
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_NE(prompts.LastText().Find("the file on disk is unchanged"), -1);
    std::string after;
    platform::ReadWholeFile(path, after);
    EXPECT_EQ(before, after);
    // The unfinished side file must be gone as well, not only the old file intact.
    EXPECT_FALSE(platform::FileExists(path + ".part"));
}

TEST_F(Document, MarkAnglesBecomeNonNegativeAndStopForAnyValue)
{
    EXPECT_NEAR(tessarin::NonNegativeMarkAngle(-1.0), kTwoPi - 1.0, 1e-12);
    // Three full turns and 0.5 below zero end at 2pi - 0.5. The tolerance is wider here because
    // rounding adds up over several turns.
    EXPECT_NEAR(tessarin::NonNegativeMarkAngle(-3 * kTwoPi - 0.5), kTwoPi - 0.5, 1e-9);
    EXPECT_EQ(tessarin::NonNegativeMarkAngle(0.0), 0.0);
    EXPECT_EQ(tessarin::NonNegativeMarkAngle(7.0), 7.0) << "2pi and more stay";
    EXPECT_EQ(tessarin::NonNegativeMarkAngle(kTwoPi), kTwoPi);
    // At this size neighbouring doubles lie much further apart than 2pi, so adding one turn
    // changes nothing and a plain loop would never end. The result only has to be finite.
    EXPECT_TRUE(std::isfinite(tessarin::NonNegativeMarkAngle(-1e300)));
    // -1 cannot be a valid angle, as valid ones are not negative, so it marks an angle that could
    // not be computed.
    EXPECT_EQ(tessarin::NonNegativeMarkAngle(-INFINITY), -1.0);
    EXPECT_EQ(tessarin::NonNegativeMarkAngle(INFINITY), -1.0);
    EXPECT_EQ(tessarin::NonNegativeMarkAngle(NAN), -1.0);
}

TEST_F(Document, ResetGivesTheFirstFourSlavesOfEachMasterRunningMarks)
{
    // Adds a named object and hands back the one that the database finds under that name, so the
    // links, which hold names, lead to the same object.
    auto add = [&](const char* name, int type) {
        auto* o = new C3DObject;
        o->m_Name = name;
        o->m_Type = type;
        doc.m_Database.AddObject(o);
        return doc.m_Database.FindObject(name);
    };
    C3DObject* m1 = add("M1", 0);
    // Six gear slaves for four marks, with phases 0.5 to 5.5, so that S4 and S5 show where the
    // numbering stops.
    for (int i = 0; i < 6; ++i) {
        CString n;
        n.Format("S%d", i);
        C3DObject* s = add(n, 4);
        s->m_Phase = 0.5 + i;
        s->m_Angle = 2.0;
        m1->m_Slaves.Add(n, 0, -1);
    }
    // Placed first, it moves S0 to S5 to positions 1 to 6. S0 must still get mark 0, so a skipped
    // link may not use up a mark.
    m1->m_Slaves.InsertAt(0, CSlaveLink{"S5", 1, -1});  // not a gear link: skipped
    m1->m_Angle = 3.0;
    C3DObject* m2 = add("M2", 0);
    C3DObject* t = add("T", 4);
    t->m_Phase = -INFINITY;
    m2->m_Slaves.Add("T", 0, -1);
    m2->m_Slaves.Add("Missing", 0, -1);
    C3DObject* esc = add("E", 9);
    esc->m_MotionParams[0] = 4.0;

    doc.OnResetSimulation();
    EXPECT_EQ(m1->m_Angle, 0.0);
    EXPECT_EQ(esc->m_MotionParams[0], 0.0);
    // Slot 0 holds a slave's own mark, and slot k + 1 of the master holds the matching one. For S2
    // with phase 2.5, the master's slot 3 gets 2.5, while the slave's angle is -(3.1415926538 -
    // 2.5) = -0.6415926538, raised by one turn to 5.6415926538.
    for (int k = 0; k < 4; ++k) {
        C3DObject* s = doc.m_Database.FindObject(CString("S") + char('0' + k));
        EXPECT_EQ(m1->m_MarkerColours[k + 1], k);
        EXPECT_NEAR(m1->m_MarkerAngles[k + 1], s->m_Phase, 1e-12) << "master at 0 after reset";
        EXPECT_EQ(s->m_MarkerColours[0], k);
        EXPECT_NEAR(s->m_MarkerAngles[0],
                    tessarin::NonNegativeMarkAngle(-(3.1415926538 - s->m_Phase)), 1e-12);
    }
    EXPECT_EQ(doc.m_Database.FindObject("S4")->m_MarkerAngles[0], -1.0) << "only four marks";
    // M1 used the numbers 0 to 3, so T gets 4 although it is the first slave of M2.
    EXPECT_EQ(m2->m_MarkerColours[1], 4) << "mark numbers run on across masters";
    EXPECT_EQ(m2->m_MarkerAngles[1], -1.0) << "an infinite angle leaves the mark unset";
    // The link to "Missing" finds no object, so its slot stays unset and the reset carries on.
    EXPECT_EQ(m2->m_MarkerAngles[2], -1.0);
}

TEST_F(Document, SpokeShapeJoinsEndToStartRunsAndReportsAFailedRead)
{
    CPolylineList list;
    // Asking GetPolyline for an index past the end extends the list, so put needs no separate step
    // to create a polyline.
    auto put = [&](int i, std::initializer_list<double> xs) {
        for (double x : xs) list.GetPolyline(i)->Add(GLPoint(x, 0, 0, 0));
    };
    put(0, {0, 1});
    put(1, {1, 2});    // starts where 0 ends: joined
    put(2, {2.5, 3});  // apart
    put(3, {9, 3});    // touches 2 only end to end: apart
    tessarin::JoinSpokePolylines(list);
    ASSERT_EQ(list.GetSize(), 3);
    // {0, 1} and {1, 2} become {0, 1, 1, 2}: four points, with 2 at index 3.
    ASSERT_EQ(list.GetPolyline(0)->GetSize(), 4) << "the joint point is kept twice";
    EXPECT_EQ((*list.GetPolyline(0))[3].x, 2.0);

    struct Fake : tessarin::DocumentServices {
        CString asked;
        bool ok = false;
        // The number is ignored, so the 9 passed below is arbitrary; only the returned name enters
        // the file path.
        CString SpokeName(int) override { return "Star"; }
        bool ReadDxfPolylines(const CString& path, CPolylineList& into) override
        {
            asked = path;
            if (ok) {
                into.GetPolyline(into.GetSize())->Add(GLPoint(0, 0, 0, 0));
                into.GetPolyline(into.GetSize() - 1)->Add(GLPoint(1, 0, 0, 0));
            }
            return ok;
        }
    } fake;
    // Static, so that the message hook can use it without a capture.
    static CString shown;
    GetMechanismServices().ShowMessage = [](const CString& t, COLORREF) { shown = t; };
    tessarin::SetDocumentServices(&fake);
    // Touching index 1 gives the shape two entries, one of them with a point, so the failed load
    // has something to empty.
    doc.m_SpokeShape.GetPolyline(1)->Add(GLPoint(5, 5, 5, 0));
    doc.LoadSpokeShape(9);
    EXPECT_EQ(fake.asked, platform::JoinPath(platform::ResourceFolder(), "Spokes/Star.dxf"));
    EXPECT_EQ(shown, "Spoke Load Failure.");
    EXPECT_EQ(doc.m_SpokeShape.GetSize(), 2) << "emptied, the count stays";
    EXPECT_EQ(doc.m_SpokeShape.GetPolyline(1)->GetSize(), 0);
    fake.ok = true;
    doc.LoadSpokeShape(9);
    // A size of 1 shows that the two entries left by the failed load do not survive a successful
    // one.
    EXPECT_EQ(doc.m_SpokeShape.GetSize(), 1);
    // The fake is local to this test, so the services must stop pointing to it before it goes out
    // of scope.
    tessarin::SetDocumentServices(nullptr);
    GetMechanismServices().ShowMessage = nullptr;
}

}  // namespace
