// The companion's side played by the test: a second mapping of the segment
// writes commands and reads answers while the test thread runs the UI queue.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <thread>

#include <boost/interprocess/mapped_region.hpp>
#include <boost/interprocess/shared_memory_object.hpp>

#include "main/app/SharedMem.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"
#include "main/view/ViewServices.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/UiLoop.h"
#include "shared/ZarData.h"

namespace bip = boost::interprocess;
using namespace std::chrono_literals;

namespace {

// Lifts the test's own segment name for a scope.
class ScopedEnvClear {
public:
    ScopedEnvClear()
    {
        // The value is copied before the variable is unset, since the pointer from getenv need not
        // stay valid after that. The test fixture has set a name by then, so there is one to put
        // back.
        if (const char* v = std::getenv(zardata::kSegmentNameEnv)) m_old = v;
        unsetenv(zardata::kSegmentNameEnv);
    }
    ~ScopedEnvClear() { setenv(zardata::kSegmentNameEnv, m_old.c_str(), 1); }

private:
    std::string m_old;
};

// Holds the process id, so test processes running side by side use different segments. Calls
// within one process agree on the name.
std::string TestSegment()
{
    return "TessarinShmTest" + std::to_string(getpid());
}

// The companion's end of the link: its own mapping of a segment that must already exist. The
// constructor throws interprocess_exception when there is none, and the tests use that to ask
// whether a segment is still there.
class Peer {
public:
    explicit Peer(const std::string& name)
        : m_shm(bip::open_only, name.c_str(), bip::read_write), m_region(m_shm, bip::read_write)
    {
    }
    char* Base() { return static_cast<char*>(m_region.get_address()); }
    std::int32_t Get(int off) { return std::atomic_ref<std::int32_t>(*Int(off)).load(); }
    void Set(int off, std::int32_t v) { std::atomic_ref<std::int32_t>(*Int(off)).store(v); }
    // Records are 32 bytes, four doubles, counted from the start of the data area. Group headers
    // and points share one numbering: record 1 is the first point of the first group.
    GLPoint Record(std::int64_t i)
    {
        GLPoint p;
        std::memcpy(&p, Base() + zardata::kDataOffset + 32 * i, 32);
        return p;
    }
    void PutRecord(std::int64_t i, const GLPoint& p)
    {
        std::memcpy(Base() + zardata::kDataOffset + 32 * i, &p, 32);
    }
    // Asks and runs the UI queue until the command word is back to 0.
    bool Ask(std::int32_t command)
    {
        // Arguments and data have to be in place before this, because the command word is what the
        // link thread acts on. The loop then runs the UI queue on the calling thread, since the
        // answer is worked out there. It gives up after 400 rounds of 5 ms, about 2 seconds.
        Set(zardata::kCommandOffset, command);
        for (int i = 0; i < 400; ++i) {
            platform::Manual().RunPending();
            if (Get(zardata::kCommandOffset) == 0) return true;
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }

private:
    std::int32_t* Int(int off) { return reinterpret_cast<std::int32_t*>(Base() + off); }
    // The region maps m_shm, so m_shm has to be declared and built first.
    bip::shared_memory_object m_shm;
    bip::mapped_region m_region;
};

// Polls for about a second, 200 times 5 ms. Unlike Ask it does not run the UI queue, so a test can
// watch what the link thread does while the UI thread is held up.
template <class Pred>
bool WaitFor(Pred pred)
{
    for (int i = 0; i < 200; ++i) {
        if (pred()) return true;
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

// A project of two objects and a clean segment name for each test. The test's thread is made the
// UI thread, so work the link hands over waits until the test runs the queue. The tests make the
// CSharedMem themselves, as most of them are about how it starts or stops.
class SharedMemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SetUiThread(std::this_thread::get_id());
        bip::shared_memory_object::remove(TestSegment().c_str());
        auto* a = new C3DObject;
        a->m_Name = "Wheel";
        a->m_Position = GLPoint(10.0, 20.0, 30.0, 1.0);
        a->m_Outline.Add(GLPoint(1.0, 2.0, 3.0, 0.0));
        a->m_Outline.Add(GLPoint(4.0, 5.0, 6.0, 0.0));
        // Asking for polyline 1 also makes polyline 0, which stays empty. "Wheel" thus has three
        // groups with points: the outline, this contour and the second outline.
        a->m_Contours.GetPolyline(1)->Add(GLPoint(7.0, 8.0, 9.0, 0.0));  // polyline 0 empty
        a->m_Outline2.Add(GLPoint(-1.0, -2.0, 0.0, 0.0));
        // The second object has no outline at all, and its name has a character outside ASCII,
        // which shows whether names are written as UTF-16.
        auto* b = new C3DObject;
        b->m_Name = "Räd";
        m_db.m_Objects.Add(a);
        m_db.m_Objects.Add(b);
    }
    void TearDown() override
    {
        // Runs what is still in the queue while the fixture exists, so that no task is left for
        // the next test.
        platform::Manual().RunPending();
        bip::shared_memory_object::remove(TestSegment().c_str());
    }
    std::u16string NameAt(Peer& peer, int byteOffset)
    {
        std::u16string s;
        // The offset is in bytes, not characters. The loop stops at the zero word alone, so the
        // name must be closed by one.
        for (const char* p = peer.Base() + zardata::kDataOffset + byteOffset;; p += 2) {
            char16_t c;
            std::memcpy(&c, p, 2);
            if (!c) return s;
            s += c;
        }
    }

    platform::testing::ScopedEnv m_env{zardata::kSegmentNameEnv, TestSegment()};
    C3DDatabase m_db;
    int m_snapshots = 0;
    int m_modified = 0;
    SharedMemDocHooks Hooks()
    {
        // The link calls the first hook to take a snapshot and the second to mark the document.
        // Both count into this fixture, so a link that has them must end before it does.
        return {[this] { ++m_snapshots; }, [this] { ++m_modified; }};
    }
};

TEST_F(SharedMemTest, AliveWordsAndCleanStop)
{
    // The second round starts from what the first one left. CreatedSegment being true again proves
    // that the first really removed its segment.
    for (int round = 0; round < 2; ++round) {
        {
            CSharedMem link(m_db);
            EXPECT_TRUE(link.CreatedSegment());
            Peer peer(TestSegment());
            ASSERT_TRUE(WaitFor([&] { return peer.Get(0) == zardata::kMainAlive; }));
            EXPECT_EQ(0, peer.Get(zardata::kFirstStartOffset));
            // Idle words and no companion: nothing else is touched.
            peer.Set(zardata::kCommandOffset, 1);
            // Long enough for the link thread to look at the word. A command it takes gets the
            // 0x80 bit, as 5 becomes 0x85 in a later test; 1 stays 1, so it was passed over.
            std::this_thread::sleep_for(250ms);
            EXPECT_EQ(1, peer.Get(zardata::kCommandOffset));
        }
        // No companion alive: the segment is gone, the next round starts afresh.
        EXPECT_THROW(Peer{TestSegment()}, bip::interprocess_exception);
    }
}

TEST_F(SharedMemTest, RunningCompanionKeepsSegmentAndItsData)
{
    {
        // The inner block closes this handle. The segment itself lives on until its name is
        // removed, as with a companion that had made it.
        bip::shared_memory_object shm(bip::create_only, TestSegment().c_str(), bip::read_write,
                                      bip::permissions(0600));
        shm.truncate(zardata::kSegmentSize);
    }
    Peer peer(TestSegment());
    peer.Set(zardata::kCompanionAliveOffset, zardata::kCompanionAlive);
    // A mark in the segment that is not one of the link's own words. If the starting link cleared
    // the memory, the companion would lose its data and this would read 0.
    peer.Set(2000, 1234);
    {
        CSharedMem link(m_db);
        EXPECT_FALSE(link.CreatedSegment());
        ASSERT_TRUE(WaitFor([&] { return peer.Get(0) == zardata::kMainAlive; }));
        EXPECT_EQ(1234, peer.Get(2000));
    }
    // The program signs off by clearing its own word. The segment stays because the companion's
    // word still says it is alive.
    EXPECT_EQ(0, peer.Get(zardata::kMainAliveOffset));
    EXPECT_NO_THROW(Peer{TestSegment()});
}

TEST_F(SharedMemTest, OnlyTheUsersOwnFullSizedSegmentLinks)
{
    {
        // Without the variable the name is made from the user id, so two users on one machine do
        // not meet in one segment.
        ScopedEnvClear noOverride;
        EXPECT_EQ(CSharedMem::SegmentName(), "ZarDataMemory-" + std::to_string(getuid()));
    }
    {
        CSharedMem link(m_db);
        ASSERT_TRUE(link.IsLinked());
        struct stat st {};
        // On Linux a shared memory object is a file under /dev/shm, so its mode can be read with
        // stat.
        const std::string file = "/dev/shm/" + TestSegment();
        ASSERT_EQ(stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    // A segment others may open, or one of the wrong size, is refused: no link.
    struct Case {
        unsigned mode;
        std::int64_t size;
    } refused[] = {{0666, zardata::kSegmentSize},
                   {0640, zardata::kSegmentSize},
                   {0600, zardata::kSegmentSize + 4096}};
    // Each segment is wrong in one respect: write access for others, read access for the group, or
    // 4096 bytes too many. The one before is removed first, since create_only fails on a name that
    // exists.
    for (const Case& c : refused) {
        SCOPED_TRACE(c.mode);
        bip::shared_memory_object::remove(TestSegment().c_str());
        bip::shared_memory_object shm(bip::create_only, TestSegment().c_str(), bip::read_write,
                                      bip::permissions(c.mode));
        shm.truncate(c.size);
        CSharedMem link(m_db);
        EXPECT_FALSE(link.IsLinked());
        EXPECT_FALSE(link.IsRunning());
    }
}

// An own segment left short by an earlier start is made again; one that is
// refused is told once, with why, and the program runs without the link.
TEST_F(SharedMemTest, ASegmentTooSmallIsMadeAgainAndARefusedOneIsToldWhy)
{
    const std::string file = "/dev/shm/" + TestSegment();
    // A size of 0 is what is left when a start ends between creating the segment and sizing it.
    // Both sizes are below the full one and are made again, whereas one that is too large is
    // refused in the test above.
    for (const std::int64_t size : {std::int64_t(0), std::int64_t(4096)}) {
        SCOPED_TRACE(size);
        bip::shared_memory_object::remove(TestSegment().c_str());
        bip::shared_memory_object shm(bip::create_only, TestSegment().c_str(), bip::read_write,
                                      bip::permissions(0600));
        shm.truncate(size);
        CSharedMem link(m_db);
        EXPECT_TRUE(link.IsLinked());
        EXPECT_TRUE(link.LinkOffReason().IsEmpty());
        struct stat st {};
        ASSERT_EQ(stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_size, zardata::kSegmentSize);
    }
    bip::shared_memory_object::remove(TestSegment().c_str());

    // Empties the log, so that each case below counts the lines of its own link and nothing
    // earlier.
    tessarin::TakeViewLog();
    struct Case {
        const char* what;
        std::function<void()> make;
        // A part of the reason that must be found in the link's text, so the wording around it can
        // change.
        const char* why;
    } refused[] = {
        {"others may open it",
         [&] {
             bip::shared_memory_object shm(bip::create_only, TestSegment().c_str(), bip::read_write,
                                           bip::permissions(0666));
             shm.truncate(zardata::kSegmentSize);
         },
         "others may open it"},
        {"a symbolic link",
         [&] { ASSERT_EQ(symlink("/tmp", file.c_str()), 0); },
         "symbolic link"},
        {"another user's",
         [&] {
             bip::shared_memory_object shm(bip::create_only, TestSegment().c_str(), bip::read_write,
                                           bip::permissions(0600));
             shm.truncate(zardata::kSegmentSize);
             ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);  // run as root only
         },
         "another user"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        // Giving a file to another user needs root, so this case is passed over in an ordinary
        // run.
        if (std::string(c.what) == "another user's" && geteuid() != 0) continue;  // needs root to make
        c.make();
        {
            CSharedMem link(m_db);
            EXPECT_FALSE(link.IsLinked());
            EXPECT_NE(link.LinkOffReason().Find(c.why), -1) << link.LinkOffReason().GetString();
            EXPECT_NE(link.LinkOffReason().Find(TestSegment().c_str()), -1);
            // One line for one refused link, and the same text as LinkOffReason.
            const std::vector<CString> log = tessarin::TakeViewLog();
            ASSERT_EQ(log.size(), 1u);
            EXPECT_EQ(log[0], link.LinkOffReason());
        }
        // Takes away the name itself; for the symbolic link that is the link, not the folder it
        // points to.
        std::remove(file.c_str());
    }

    // Under a file-size limit below the segment's size, sizing it would end the
    // program: the link stays off and no segment of 0 bytes is left behind.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // 1 << 20 is 1048576 bytes. Growing a file past the limit raises SIGXFSZ, which ends a
        // process by default, so the link has to look at the limit before it sizes the segment.
        const rlimit small{1 << 20, 1 << 20};
        setrlimit(RLIMIT_FSIZE, &small);
        CSharedMem link(m_db);
        // _exit leaves at once, without running the test framework's cleanup a second time in the
        // child. The result goes to the parent as the exit code, 0 for a link that is off for the
        // right reason.
        _exit(!link.IsLinked() && link.LinkOffReason().Find("file-size limit") != -1 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child ended by a signal fails WIFEXITED, so that is told apart from a link that gave the
    // wrong reason.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    struct stat st {};
    EXPECT_NE(stat(file.c_str(), &st), 0) << "no segment left";
}

// Cut short while linked, the segment ends the link; the program goes on.
TEST_F(SharedMemTest, TruncatedSegmentEndsTheLinkNotTheProgram)
{
    CSharedMem link(m_db);
    ASSERT_TRUE(link.IsLinked());
    // The link thread must be running first, or the wait for its end below would be met at once
    // and prove nothing.
    ASSERT_TRUE(WaitFor([&] { return link.IsRunning(); }));
    {
        bip::shared_memory_object shm(bip::open_only, TestSegment().c_str(), bip::read_write);
        // The link's mapping keeps its old length, but the pages past the new end are gone.
        // Touching one raises SIGBUS, which would normally end the program.
        shm.truncate(1024);
    }
    EXPECT_TRUE(WaitFor([&] { return !link.IsRunning(); }));
    EXPECT_FALSE(link.IsLinked());
    link.SendObjectNames();  // would touch lost pages
}

TEST_F(SharedMemTest, NamesEndWithZeroWordOverStaleNames)
{
    CSharedMem link(m_db);
    Peer peer(TestSegment());
    // Stale bytes the asker did not clear.
    std::memset(peer.Base() + zardata::kDataOffset, 0x41, 200);
    ASSERT_TRUE(peer.Ask(zardata::kListNames));
    EXPECT_EQ(2, peer.Get(zardata::kArgumentOffset));
    EXPECT_EQ(u"Wheel", NameAt(peer, 0));
    // "Wheel" is 5 characters and a zero word, 12 bytes, so the second name starts at 12. It takes
    // 4 words, 8 bytes, which puts the closing empty name at 20.
    EXPECT_EQ(u"R\u00e4d", NameAt(peer, 12));
    EXPECT_EQ(u"", NameAt(peer, 20));
}

TEST_F(SharedMemTest, FetchWritesGroupsInProjectCoordinates)
{
    CSharedMem link(m_db);
    Peer peer(TestSegment());
    struct Case {
        int index;
        int groups;
    } cases[] = {{0, 3}, {1, 0}, {2, 0}, {-1, 0}};
    // The argument word carries the index in and the group count out. An object without outlines
    // and an index outside the list both answer 0, so the asker cannot tell them apart by this
    // word.
    for (const Case& c : cases) {
        peer.Set(zardata::kArgumentOffset, c.index);
        ASSERT_TRUE(peer.Ask(zardata::kFetchOutline)) << c.index;
        EXPECT_EQ(c.groups, peer.Get(zardata::kArgumentOffset)) << c.index;
    }
    // Asked once more, because the last case in the loop was index -1 and the word now holds its
    // answer.
    peer.Set(zardata::kArgumentOffset, 0);
    ASSERT_TRUE(peer.Ask(zardata::kFetchOutline));
    // A header has its point count in w and zeros elsewhere. Points have the object's position
    // added and w set to 1: (1, 2, 3) at (10, 20, 30) becomes (11, 22, 33). The empty polyline 0
    // gives no header, so the third group follows the contour directly.
    const GLPoint expect[] = {{0, 0, 0, 2},    {11, 22, 33, 1}, {14, 25, 36, 1}, {0, 0, 0, 1},
                              {17, 28, 39, 1}, {0, 0, 0, 1},    {9, 18, 30, 1}};
    for (int i = 0; i < 7; ++i) EXPECT_FALSE(peer.Record(i) != expect[i]) << i;
}

TEST_F(SharedMemTest, UnknownCommandStaysMarked)
{
    CSharedMem link(m_db);
    Peer peer(TestSegment());
    peer.Set(zardata::kCommandOffset, 5);
    // The link thread takes the command by setting the 0x80 bit, so 5 becomes 0x85. It is not set
    // back to 0, so an asker waiting for 0 does not mistake it for an answer.
    ASSERT_TRUE(WaitFor([&] { return peer.Get(zardata::kCommandOffset) == 0x85; }));
    std::this_thread::sleep_for(250ms);
    platform::Manual().RunPending();
    EXPECT_EQ(0x85, peer.Get(zardata::kCommandOffset));
}

TEST_F(SharedMemTest, BusyBitHeldUntilUiThreadRuns)
{
    CSharedMem link(m_db);
    Peer peer(TestSegment());
    peer.Set(zardata::kCommandOffset, zardata::kListNames);
    // Command 2 with the busy bit. The link thread has handed the work over and waits for the UI
    // thread, whose queue the test has not run yet.
    ASSERT_TRUE(WaitFor([&] { return peer.Get(zardata::kCommandOffset) == 0x82; }));
    // The work waits for the UI thread: nothing answered yet.
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(0x82, peer.Get(zardata::kCommandOffset));
    EXPECT_TRUE(WaitFor([&] {
        // Run on every round, because the command word may be cleared a little after the task
        // itself is done.
        platform::Manual().RunPending();
        return peer.Get(zardata::kCommandOffset) == 0;
    }));
}

TEST_F(SharedMemTest, StopWhileCommandWaitsForUiThread)
{
    // Held by pointer so that the test can end the link in the middle of a command.
    auto link = std::make_unique<CSharedMem>(m_db);
    Peer peer(TestSegment());
    peer.Set(zardata::kCommandOffset, zardata::kReplaceOutline);
    ASSERT_TRUE(WaitFor([&] { return peer.Get(zardata::kCommandOffset) == 0x84; }));
    link.reset();                     // must not deadlock on the waiting link thread
    platform::Manual().RunPending();  // the cancelled task does nothing
    // Both points are still there: the task that was already queued must not change the project
    // after its link is gone.
    EXPECT_EQ(2, m_db.m_Objects[0]->m_Outline.GetSize());
}

TEST_F(SharedMemTest, ReplaceRoundTripsAndMarksDocument)
{
    CSharedMem link(m_db, Hooks());
    Peer peer(TestSegment());
    peer.Set(zardata::kArgumentOffset, 0);
    ASSERT_TRUE(peer.Ask(zardata::kFetchOutline));
    // Send back as the companion does: count in z of the header.
    GLPoint recs[] = {
        {0, 0, 2, 0}, {11, 22, 33, 1}, {14, 25, 36, 1}, {0, 0, 1.9, 0}, {17, 28, 39, 1}};
    for (int i = 0; i < 5; ++i) peer.PutRecord(i, recs[i]);
    // The fetch has left its group count, 3, in this word. The index has to be written again, or
    // the replace would go to an object that does not exist.
    peer.Set(zardata::kArgumentOffset, 0);
    peer.Set(zardata::kGroupCountOffset, 2);
    // A value the replace has to set back to 0. Put there first, so that the check below does not
    // pass on what the object started with.
    m_db.m_Objects[0]->SetRecordValue<double>(7288, 5.0);
    ASSERT_TRUE(peer.Ask(zardata::kReplaceOutline));
    EXPECT_EQ(zardata::kReplaceAccepted, peer.Get(zardata::kArgumentOffset));
    EXPECT_EQ(0, peer.Get(zardata::kGroupCountOffset));
    C3DObject& o = *m_db.m_Objects[0];
    ASSERT_EQ(2, o.m_Outline.GetSize());
    // The position is taken off again: (14, 25, 36) less (10, 20, 30) is (4, 5, 6). The w of 1
    // from the record is kept, where the point had 0 before.
    EXPECT_FALSE(o.m_Outline[1] != GLPoint(4, 5, 6, 1));
    // The first group becomes the outline and the rest become contours from index 0. The point
    // that was in polyline 1 is now in polyline 0, and the second outline is emptied, since the
    // groups sent stand for the whole shape.
    ASSERT_EQ(1, o.m_Contours.GetSize());
    EXPECT_FALSE((*o.m_Contours.GetPolyline(0))[0] != GLPoint(7, 8, 9, 1));
    EXPECT_EQ(0, o.m_Outline2.GetSize());
    EXPECT_EQ(0.0, o.GetRecordValue<double>(7288));
    EXPECT_EQ(1, o.GetRecordValue<std::int32_t>(7308));
    EXPECT_EQ(1, o.m_Rebuild);
    // One snapshot and one mark for the whole replace, not one for each group.
    EXPECT_EQ(1, m_snapshots);
    EXPECT_EQ(1, m_modified);
}

TEST_F(SharedMemTest, ReplaceRefusalsLeaveObjectUnchanged)
{
    CSharedMem link(m_db, Hooks());
    Peer peer(TestSegment());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The number of records that fit in the data area. A group with this many points needs one
    // more for its header, so it runs just past the end.
    const std::int64_t fit = (zardata::kSegmentSize - zardata::kDataOffset) / 32;
    struct Case {
        const char* what;
        int index;
        int groups;
        GLPoint header;
        GLPoint point;
    } cases[] = {
        {"index", 2, 1, {0, 0, 1, 0}, {1, 1, 0, 0}},
        {"negative index", -1, 1, {0, 0, 1, 0}, {1, 1, 0, 0}},
        {"no groups", 0, 0, {0, 0, 1, 0}, {1, 1, 0, 0}},
        {"too many groups", 0, 501, {0, 0, 1, 0}, {1, 1, 0, 0}},
        {"count NaN", 0, 1, {0, 0, nan, 0}, {1, 1, 0, 0}},
        {"count huge", 0, 1, {0, 0, 1e300, 0}, {1, 1, 0, 0}},
        {"past the end", 0, 1, {0, 0, double(fit), 0}, {1, 1, 0, 0}},
        {"point NaN", 0, 1, {0, 0, 1, 0}, {1, nan, 0, 0}},
        {"point inf", 0, 1, {0, 0, 1, 0}, {0, 0, 0, HUGE_VAL}},
    };
    for (const Case& c : cases) {
        peer.PutRecord(0, c.header);
        peer.PutRecord(1, c.point);
        peer.Set(zardata::kArgumentOffset, c.index);
        peer.Set(zardata::kGroupCountOffset, c.groups);
        // A refusal is still an answer: the command word goes back to 0, so the companion does not
        // wait for ever.
        ASSERT_TRUE(peer.Ask(zardata::kReplaceOutline)) << c.what;
        EXPECT_EQ(zardata::kReplaceRefused, peer.Get(zardata::kArgumentOffset)) << c.what;
        EXPECT_EQ(0, peer.Get(zardata::kGroupCountOffset)) << c.what;
        // A refused replace must not have emptied or partly filled the lists, so the data is
        // checked before the object is touched.
        EXPECT_EQ(2, m_db.m_Objects[0]->m_Outline.GetSize()) << c.what;
        EXPECT_EQ(1, m_db.m_Objects[0]->m_Outline2.GetSize()) << c.what;
    }
    // No snapshot in any case: a refused command must not leave an undo step that changes nothing.
    EXPECT_EQ(0, m_snapshots);
    EXPECT_EQ(0, m_modified);
}

}  // namespace
