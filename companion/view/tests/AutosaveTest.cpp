// The five-minute recovery copy on timer 2, its failure said once, and the
// offer of the copy at the start after a crash.
#include <filesystem>

#include "companion/view/tests/ViewFixture.h"
#include "platform/core/File.h"

namespace {

using viewtest::ViewFixture;

// Drives the view's recovery copy by hand: a test changes the drawing, calls OnTimer as the timer
// would, and looks at the file on disk and the overlay's messages. Change makes a drawing worth
// copying, Block makes the write fail, and Failures counts what the user was told. Recovery builds
// on the same helpers: it writes a copy and a crash note, empties the document, and lets
// OnInitialUpdate offer the copy under scripted answers. Answers must be queued before that call,
// because the question is asked inside it.
class Autosave : public ViewFixture {
protected:
    void Change(double x)
    {
        // Upright lines at different x share no end point, so two calls give two contours, the
        // count the tests look for.
        AddLine(x, 0, x, 10);
        // The flag is set by hand because the timer goes by it: a line added with the flag off is
        // not copied, as the end of the first test shows.
        doc->SetModifiedFlag(TRUE);
    }
    std::string Copy() const
    {
        std::string bytes;
        platform::ReadWholeFile(CPlumoDoc::RecoveryFilePath(), bytes);
        return bytes;
    }
    bool CopyExists() const { return platform::FileExists(CPlumoDoc::RecoveryFilePath()); }
    // The copy is written beside its name first: a folder there makes the write fail.
    void Block(bool on)
    {
        // The subfolder keeps the blocking folder from being empty, so a plain remove of the
        // ".part" name cannot clear it out of the way.
        const std::string beside = std::string(CPlumoDoc::RecoveryFilePath().GetString()) + ".part";
        if (on)
            std::filesystem::create_directories(beside + "/keep");
        else
            std::filesystem::remove_all(beside);
    }
    int Failures() const
    {
        int n = 0;
        // Find gives 0 where the text starts with the prefix, and the comparison adds 1 for such a
        // message. Messages leave the queue as timer 3 ticks, so a count across several timer 2
        // calls stays whole.
        for (int i = 0; i < view->overlay.Messages().GetSize(); ++i)
            n += view->overlay.Messages()[i].text.Find("Autosave failed: ") == 0;
        return n;
    }
};

TEST_F(Autosave, ChangedDrawingIsCopiedWholeAndAnUnchangedOneIsNot)
{
    view->OnTimer(2);
    EXPECT_FALSE(CopyExists()) << "nothing changed since the start";
    Change(1);
    Change(2);
    // The drawing is already changed here, so a copy made by timer 1 or 3 would show at once.
    view->OnTimer(1);
    view->OnTimer(3);
    EXPECT_FALSE(CopyExists()) << "only timer 2 copies";
    view->OnTimer(2);
    ASSERT_TRUE(CopyExists());
    const std::vector<BYTE> stream = doc->StreamBytes();
    // The copy must equal the document's own stream byte for byte, not merely load.
    EXPECT_EQ(Copy(), std::string(stream.begin(), stream.end()));
    CPlumoDoc::LoadedStream back;
    CString message;
    ASSERT_TRUE(CPlumoDoc::ReadStreamBytes(Copy(), back, message)) << message.GetString();
    EXPECT_EQ(back.drawing->GetContourCount(), 2);

    // Nothing changed since the copy: it is not written again.
    std::filesystem::remove(CPlumoDoc::RecoveryFilePath().GetString());
    // The file was deleted first, so a needless second write would show as the file coming back.
    view->OnTimer(2);
    EXPECT_FALSE(CopyExists());
    Change(3);
    view->OnTimer(2);
    EXPECT_TRUE(CopyExists());
    // A saved drawing is kept by its file.
    doc->SetModifiedFlag(FALSE);
    // Added without Change, so the stream differs while the modified flag stays off: the flag
    // decides, not the content.
    AddLine(9, 9, 10, 10);
    std::filesystem::remove(CPlumoDoc::RecoveryFilePath().GetString());
    view->OnTimer(2);
    EXPECT_FALSE(CopyExists());
}

TEST_F(Autosave, AFailedCopyKeepsTheOldOneAndIsSaidOnceUntilOneSucceeds)
{
    Change(1);
    view->OnTimer(2);
    const std::string good = Copy();
    // An empty string here would let the later comparisons with the old copy pass on a file that
    // was never there.
    ASSERT_FALSE(good.empty());

    Block(true);
    Change(2);
    view->OnTimer(2);
    EXPECT_EQ(Copy(), good);
    EXPECT_EQ(Failures(), 1);
    EXPECT_NE(view->overlay.Messages()[0].text.Find("recovery.tmp"), -1);
    // Lines at x = 3, 4 and 5: the drawing differs at each tick, so the write is tried and fails
    // three more times without a new message.
    for (int period = 0; period < 3; ++period) {
        Change(3 + period);
        view->OnTimer(2);
    }
    EXPECT_EQ(Failures(), 1) << "not every five minutes";
    EXPECT_EQ(Copy(), good);

    Block(false);
    // No Change comes before this tick. The failed tries must not have counted as copies, or
    // nothing would be written now.
    view->OnTimer(2);
    EXPECT_NE(Copy(), good);
    Block(true);
    Change(9);
    view->OnTimer(2);
    EXPECT_EQ(Failures(), 2) << "said again after a good copy";
    // The folder lies on disk and would block the copies of the tests that follow.
    Block(false);
}

// Sets up the start after a crash: a copy of two contours and a crash note on disk, and an empty
// unmodified document in memory.
class Recovery : public Autosave {
protected:
    void SetUp() override
    {
        Autosave::SetUp();
        Change(1);
        Change(2);
        // Written before the document is emptied below; afterwards there would be no two lines
        // left to copy.
        ASSERT_TRUE(doc->WriteRecoveryFile());
        ASSERT_TRUE(
            platform::WriteWholeFileAtomic(CPlumoView::CrashNotePath(), "Error found , Zarn: 7\n"));
        // The next start: a fresh drawing, the note of the last run.
        doc->OnNewDocument();
        doc->m_Drawing.DeleteAll();
        doc->SetModifiedFlag(FALSE);
        // Stands in for the new project dialog: counts the calls and returns false, so a test can
        // tell whether the start went on to ask for a project.
        GetPlumoDialogs().NewProject = [this](ProjectValues&) {
            ++projectAsked;
            return false;
        };
        ASSERT_TRUE(CPlumoView::LastRunCrashed());
        CPlumoView::s_bLastRunCrashed = true;
    }
    void TearDown() override
    {
        // The flag is static and outlives the view, so a later test's start would otherwise make
        // the offer too.
        CPlumoView::s_bLastRunCrashed = false;
        Autosave::TearDown();
    }
    int projectAsked = 0;
};

TEST_F(Recovery, YesTakesTheCopyBackAsAnUnnamedChangedDrawing)
{
    prompts.Answer(IDYES);
    view->OnInitialUpdate();
    ASSERT_FALSE(prompts.Messages().empty());
    EXPECT_EQ(prompts.Messages()[0].text, "Zarn did not end normally. Open the autosaved drawing?");
    EXPECT_EQ(doc->m_Drawing.GetContourCount(), 2);
    EXPECT_TRUE(doc->GetPathName().IsEmpty());
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(projectAsked, 0) << "the copy brings its project box";
    EXPECT_FALSE(CPlumoView::s_bLastRunCrashed);
}

TEST_F(Recovery, NoLeavesTheCopyAndADamagedCopyOpensNothing)
{
    prompts.Answer(IDNO);
    view->OnInitialUpdate();
    EXPECT_EQ(prompts.Messages().size(), 1u);
    EXPECT_EQ(doc->m_Drawing.GetContourCount(), 0);
    EXPECT_TRUE(CopyExists());
    EXPECT_EQ(projectAsked, 1);

    ASSERT_TRUE(platform::WriteWholeFileAtomic(CPlumoDoc::RecoveryFilePath(), "Zarn?"));
    prompts.Clear();
    prompts.Answer(IDYES);
    // Set again because a start that has made the offer clears it, and this second start has to
    // ask once more.
    CPlumoView::s_bLastRunCrashed = true;
    view->OnInitialUpdate();
    // Two messages: the question, then the report that the copy cannot be read. The document stays
    // empty and unmodified.
    ASSERT_EQ(prompts.Messages().size(), 2u);
    EXPECT_EQ(prompts.Messages()[1].text.Find(CPlumoDoc::kRecoveryUnreadable), 0);
    EXPECT_EQ(doc->m_Drawing.GetContourCount(), 0);
    EXPECT_FALSE(doc->IsModified());
}

}  // namespace
