// zarn's end of the link against the main program's side played by a thread
// of the test: heartbeat, the three requests, their time-outs and the segment's
// life.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <limits>
#include <memory>

#include "companion/document/SharedMem.h"
#include "companion/document/tests/ScriptedPeer.h"
#include "platform/core/Prompt.h"

namespace bip = boost::interprocess;
using namespace std::chrono_literals;
using zarn_test::PeerView;
using zarn_test::ScriptedPeer;
using zarn_test::WaitFor;

namespace {

// Whole 32-byte records in the data area. Each group spends one of them on its header, so a single
// group can hold at most kDataRecords - 1 points.
constexpr std::int64_t kDataRecords = (zardata::kSegmentSize - zardata::kDataOffset) / 32;

// Probes by opening: PeerView opens an existing segment and throws when there is none by that
// name. Any other failure to open or map it also counts as missing.
bool SegmentExists()
{
    try {
        PeerView view;
        return true;
    } catch (const bip::interprocess_exception&) {
        return false;
    }
}

// A segment the main program made before zarn started.
void CreateAsPeer(unsigned mode = 0600, std::int64_t size = zardata::kSegmentSize)
{
    // create_only throws if the name is already taken, so a caller removes an older segment first.
    // A new object has size 0 until truncate sets it.
    bip::shared_memory_object shm(bip::create_only, zardata::SegmentName().c_str(), bip::read_write,
                                  bip::permissions(mode));
    shm.truncate(size);
}

// Exact comparison without a tolerance, since the points travel as raw bytes and must arrive
// unchanged. A NaN would not match even itself.
bool SamePoint(const GLPoint& a, const GLPoint& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// Each test starts and ends without a segment, so nothing left by an earlier test can decide its
// outcome. The prompts are declared before the link and so outlive it; tests read the messages
// shown to the user from there.
class ZarnLink : public testing::Test {
protected:
    void SetUp() override { bip::shared_memory_object::remove(zardata::SegmentName().c_str()); }
    void TearDown() override
    {
        // The link goes first, because closing it still writes to the segment and may leave it in
        // place; the removal then takes what was kept.
        link.reset();
        bip::shared_memory_object::remove(zardata::SegmentName().c_str());
    }
    CSharedMem& Open()
    {
        // The new link is constructed before the assignment destroys an old one. A test that
        // reopens therefore resets link first, or two links would share the segment for a moment.
        link = std::make_unique<CSharedMem>(1);
        return *link;
    }
    // Maps the segment anew on each call and throws if it does not exist.
    std::int32_t Command() { return PeerView().Get(zardata::kCommandOffset); }

    platform::ScriptedPrompts prompts;
    std::unique_ptr<CSharedMem> link;
};

TEST_F(ZarnLink, HeartbeatMarksZarnAndFollowsTheMainProgram)
{
    CreateAsPeer();
    PeerView peer;
    // Marks in a segment that zarn did not create: the 77 has to be cleared, while the word at
    // 2000 and the command word must come through, which shows that a start does not wipe the
    // segment.
    peer.Set(zardata::kFirstStartOffset, 77);
    peer.Set(2000, 1234);
    peer.Set(zardata::kCommandOffset, zardata::kIdleToo);
    CSharedMem& l = Open();
    ASSERT_TRUE(l.IsLinked());
    EXPECT_FALSE(l.CreatedSegment());
    // The alive word may appear a little after the constructor returns, hence the wait. The check
    // of the first-start word below has no wait of its own, so that word must be cleared by the
    // time the alive word is visible.
    ASSERT_TRUE(WaitFor(
        [&] { return peer.Get(zardata::kCompanionAliveOffset) == zardata::kCompanionAlive; }));
    EXPECT_EQ(peer.Get(zardata::kFirstStartOffset), 0);
    // The main program's words survive zarn's start.
    EXPECT_EQ(peer.Get(2000), 1234);
    EXPECT_EQ(peer.Get(zardata::kCommandOffset), zardata::kIdleToo);

    EXPECT_FALSE(l.m_bPeerAlive);
    peer.Set(zardata::kMainAliveOffset, zardata::kMainAlive);
    EXPECT_TRUE(WaitFor([&] { return l.m_bPeerAlive.load(); }));
    // Nonzero is not enough: one above kMainAlive counts as gone.
    peer.Set(zardata::kMainAliveOffset, zardata::kMainAlive + 1);
    EXPECT_TRUE(WaitFor([&] { return !l.m_bPeerAlive; }));
    peer.Set(zardata::kMainAliveOffset, zardata::kMainAlive);
    EXPECT_TRUE(WaitFor([&] { return l.m_bPeerAlive.load(); }));
    peer.Set(zardata::kMainAliveOffset, 0);
    EXPECT_TRUE(WaitFor([&] { return !l.m_bPeerAlive; }));
}

TEST_F(ZarnLink, ClosingRemovesTheSegmentOnlyWhenTheMainProgramHasGone)
{
    struct Case {
        std::int32_t mainWord;
        bool kept;
    } cases[] = {{0, false}, {zardata::kMainAlive, true}};
    // zarn creates the segment in both rounds, so having created it does not decide its fate; the
    // main program's alive word does.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mainWord);
        Open();
        EXPECT_TRUE(link->CreatedSegment());
        PeerView peer;
        ASSERT_TRUE(WaitFor([&] { return peer.Get(zardata::kCompanionAliveOffset) != 0; }));
        // Set without waiting for m_bPeerAlive to follow, so the outcome must not depend on when
        // the heartbeat last looked.
        peer.Set(zardata::kMainAliveOffset, c.mainWord);
        link.reset();
        // The mapping held by peer stays readable after the segment's name is removed, so the
        // cleared alive word can be checked in both cases.
        EXPECT_EQ(peer.Get(zardata::kCompanionAliveOffset), 0);
        EXPECT_EQ(SegmentExists(), c.kept);
        bip::shared_memory_object::remove(zardata::SegmentName().c_str());
    }
}

TEST_F(ZarnLink, ASegmentOfOthersOrOfAnotherSizeLeavesTheLinkOff)
{
    {
        CSharedMem& l = Open();
        struct stat st {};
        // Linux shows POSIX shared memory under /dev/shm, which lets the test read the mode:
        // access for the owner alone.
        ASSERT_EQ(stat(("/dev/shm/" + zardata::SegmentName()).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_TRUE(l.m_bThreadRunning);
        link.reset();
    }
    struct Case {
        unsigned mode;
        // Each case breaks one condition: the first has the right size but is open to other users,
        // the second is private but 4096 bytes too long.
        std::int64_t size;
    } refused[] = {{0666, zardata::kSegmentSize}, {0600, zardata::kSegmentSize + 4096}};
    for (const Case& c : refused) {
        SCOPED_TRACE(c.size);
        bip::shared_memory_object::remove(zardata::SegmentName().c_str());
        CreateAsPeer(c.mode, c.size);
        CSharedMem& l = Open();
        EXPECT_FALSE(l.IsLinked());
        EXPECT_NE(l.LinkOffReason().Find(zardata::SegmentName().c_str()), -1);
        EXPECT_FALSE(l.m_bThreadRunning);
        // With the link off, requests return empty or false at once and show no message, even for
        // a send.
        EXPECT_TRUE(l.GetObjectNames().empty());
        EXPECT_FALSE(l.FetchOutline(0));
        l.SendOutline(0);
        EXPECT_TRUE(prompts.Messages().empty());
        link.reset();
        // The main program's word is 0 here, which would remove the segment on closing had the
        // link been on. A refused segment must not go that way.
        EXPECT_TRUE(SegmentExists()) << "another's segment is left alone";
    }
    // One of the user's own left short by an earlier start is made again.
    bip::shared_memory_object::remove(zardata::SegmentName().c_str());
    CreateAsPeer(0600, 0);
    CSharedMem& l = Open();
    EXPECT_TRUE(l.IsLinked());
    EXPECT_TRUE(l.LinkOffReason().IsEmpty());
}

TEST_F(ZarnLink, NamesArriveInTheMainProgramsOrder)
{
    const std::vector<std::vector<std::u16string>> lists = {{u"Wheel", u"Pinion", u"R\u00e4d"}, {}};
    for (const auto& list : lists) {
        SCOPED_TRACE(list.size());
        CSharedMem& l = Open();
        // The peer opens an existing segment only, so it has to be made after Open.
        ScriptedPeer peer([&](PeerView& v, std::int32_t) {
            v.PutNames(list);
            return true;
        });
        // Left over from an earlier answer: the request clears the name area.
        for (int i = 0; i < 2000; i += 2) peer.view.Base()[zardata::kDataOffset + i] = 'A';
        // In the second round PutNames writes just the count 0, so the result must come from the
        // count and not from the bytes in the area.
        const std::vector<CString> names = l.GetObjectNames();
        ASSERT_EQ(names.size(), list.size());
        for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(names[i].ToUtf16(), list[i]);
        EXPECT_EQ(peer.Served(), std::vector<std::int32_t>{zardata::kListNames});
        EXPECT_EQ(Command(), zardata::kIdle);
        link.reset();
    }
    EXPECT_TRUE(prompts.Messages().empty());
}

TEST_F(ZarnLink, UnansweredRequestsAreWithdrawn)
{
    CSharedMem& l = Open();
    // Set beforehand to show that a failed fetch keeps the outlines already held.
    l.m_Outlines = {{GLPoint(1, 1)}};
    EXPECT_TRUE(l.GetObjectNames().empty());
    // No peer runs in this test, so it is zarn that puts the word back to idle. The names request
    // fails silently, while fetch and send each show a message of their own.
    EXPECT_EQ(Command(), zardata::kIdle);
    EXPECT_TRUE(prompts.Messages().empty());

    EXPECT_FALSE(l.FetchOutline(1));
    EXPECT_EQ(Command(), zardata::kIdle);
    EXPECT_EQ(prompts.Texts(), std::vector<CString>{CSharedMem::kNotResponding});
    ASSERT_EQ(l.m_Outlines.size(), 1u);

    prompts.Clear();
    l.SendOutline(1);
    EXPECT_EQ(Command(), zardata::kIdle);
    EXPECT_EQ(prompts.Texts(), std::vector<CString>{CSharedMem::kNoAnswerToSend});
}

TEST_F(ZarnLink, FetchReadsTheGroupsOrRefusesTheAnswer)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const GLPoint a(1.5, -2.0, 3.0, 0.25), b(4.0, 5.0, 0.0, 0.0), c(-7.0, 8.0, 0.0, 1.0);
    // Raw answers: a group count and the records from the data area's start.
    struct Case {
        // A header's w is cut to a whole number: 3.9 reads records 1 to 3 and ignores the fourth.
        // A w of 0 uses up a declared group without making an outline, so two groups give one.
        const char* what;
        std::int32_t groups;
        std::vector<GLPoint> records;
        // With w equal to kDataRecords, header and points need one record more than there is. NaN
        // and 1e300 have no integer value, and converting them is undefined in C++, so the range
        // check has to come before the conversion.
        std::vector<std::vector<GLPoint>> outlines;  // empty: refused
    } cases[] = {
        {"two groups", 2, {{0, 0, 0, 2}, a, b, {0, 0, 0, 1}, c}, {{a, b}, {c}}},
        {"w of 0 takes only its header", 2, {{0, 0, 0, 0}, {0, 0, 0, 2}, b, c}, {{b, c}}},
        {"w of 3.9 reads three points", 1, {{0, 0, 0, 3.9}, a, b, c, a}, {{a, b, c}}},
        {"w between 0 and 1", 2, {{0, 0, 0, 0.5}, {0, 0, 0, 1}, a}, {}},
        {"no group", 0, {}, {}},
        {"501 groups", 501, {{0, 0, 0, 1}, a}, {}},
        {"w NaN", 1, {{0, 0, 0, nan}}, {}},
        {"w negative", 1, {{0, 0, 0, -1}}, {}},
        {"w past the end", 1, {{0, 0, 0, double(kDataRecords)}}, {}},
        {"w huge", 1, {{0, 0, 0, 1e300}}, {}},
        {"a point not finite", 1, {{0, 0, 0, 2}, a, {nan, 0, 0, 0}}, {}},
    };
    CSharedMem& l = Open();
    // Plain variables shared with the peer's thread. The script touches them only while it serves
    // a request, and the test only between requests, so the command word keeps the two apart.
    const Case* current = nullptr;
    std::int32_t index = -1;
    ScriptedPeer peer([&](PeerView& v, std::int32_t) {
        // The argument word carries the index on the way in and the group count on the way back,
        // so it must be read before it is overwritten.
        index = v.Get(zardata::kArgumentOffset);
        for (std::size_t i = 0; i < current->records.size(); ++i)
            v.PutRecord(i, current->records[i]);
        v.Set(zardata::kArgumentOffset, current->groups);
        return true;
    });
    const std::vector<std::vector<GLPoint>> before = {{GLPoint(9, 9)}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        current = &k;
        prompts.Clear();
        l.m_Outlines = before;
        const bool ok = l.FetchOutline(7);
        EXPECT_EQ(index, 7);
        EXPECT_EQ(Command(), zardata::kIdle);
        if (k.outlines.empty()) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(prompts.Texts(), std::vector<CString>{CSharedMem::kBadAnswer});
            // A refusal leaves the old outlines whole, even when the bad value comes after good
            // ones, as with the non-finite second point. The answer cannot be stored piece by
            // piece as it is read.
            ASSERT_EQ(l.m_Outlines.size(), 1u);
            EXPECT_TRUE(SamePoint(l.m_Outlines[0][0], GLPoint(9, 9)));
            continue;
        }
        EXPECT_TRUE(ok);
        EXPECT_TRUE(prompts.Messages().empty());
        ASSERT_EQ(l.m_Outlines.size(), k.outlines.size());
        for (std::size_t g = 0; g < k.outlines.size(); ++g) {
            ASSERT_EQ(l.m_Outlines[g].size(), k.outlines[g].size()) << g;
            for (std::size_t i = 0; i < k.outlines[g].size(); ++i)
                EXPECT_TRUE(SamePoint(l.m_Outlines[g][i], k.outlines[g][i])) << g << " " << i;
        }
    }
}

TEST_F(ZarnLink, FetchTakesFiveHundredGroups)
{
    CSharedMem& l = Open();
    ScriptedPeer peer([](PeerView& v, std::int32_t) {
        std::vector<std::vector<GLPoint>> groups;
        // The largest count accepted; the 501 groups of the test above are refused. Distinct
        // coordinates show that the last group landed at index 499.
        for (int g = 0; g < zardata::kMaxGroups; ++g) groups.push_back({GLPoint(g, -g)});
        v.PutGroups(groups);
        return true;
    });
    ASSERT_TRUE(l.FetchOutline(0));
    ASSERT_EQ(l.m_Outlines.size(), std::size_t(zardata::kMaxGroups));
    EXPECT_TRUE(SamePoint(l.m_Outlines[499][0], GLPoint(499, -499)));
}

TEST_F(ZarnLink, SendWritesTheGroupsAndReportsTheAnswer)
{
    const GLPoint p[] = {{0, 0, 0, 0},  {10, 0, 0, 0},    {10, 10, 0, 0},
                         {0, 10, 0, 0}, {2.5, 2.5, 1, 2}, {7.5, 2.5, 0, 0}};
    struct Case {
        std::int32_t result;
        const char* message;
    } cases[] = {{zardata::kReplaceAccepted, CSharedMem::kAccepted},
                 {zardata::kReplaceRefused, CSharedMem::kRefused}};
    CSharedMem& l = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        prompts.Clear();
        std::vector<GLPoint> records;
        std::int32_t index = -1, groups = -1;
        // Declared after the variables its script writes, so its thread is joined before they go
        // out of scope.
        ScriptedPeer peer([&](PeerView& v, std::int32_t) {
            index = v.Get(zardata::kArgumentOffset);
            groups = v.Get(zardata::kGroupCountOffset);
            for (int i = 0; i < 8; ++i) records.push_back(v.Record(i));
            // The result replaces the index in the argument word, so the script has read the index
            // by now.
            v.Set(zardata::kArgumentOffset, c.result);
            v.Set(zardata::kGroupCountOffset, 0);
            return true;
        });
        l.m_Outlines = {{p[0], p[1], p[2], p[3]}, {p[4], p[5]}};
        l.SendOutline(3);
        EXPECT_EQ(peer.Served(), std::vector<std::int32_t>{zardata::kReplaceOutline});
        EXPECT_EQ(index, 3);
        EXPECT_EQ(groups, 2);
        // Outgoing headers carry the point count in z, as in {0, 0, 4, 0}, whereas fetched ones
        // carry it in w. The eight records are 1 + 4 for the first group and 1 + 2 for the second.
        const GLPoint golden[] = {{0, 0, 4, 0}, p[0], p[1], p[2], p[3], {0, 0, 2, 0}, p[4], p[5]};
        ASSERT_EQ(records.size(), 8u);
        for (int i = 0; i < 8; ++i) EXPECT_TRUE(SamePoint(records[i], golden[i])) << i;
        EXPECT_EQ(prompts.Texts(), std::vector<CString>{c.message});
        EXPECT_EQ(l.m_Outlines.size(), 2u) << "the sent groups stay";
    }
}

TEST_F(ZarnLink, SendRefusesWhatDoesNotFitBeforeWritingAnything)
{
    // The header counts towards the limit: kDataRecords points need one record too many, while
    // kDataRecords - 1 points fill the area exactly.
    struct Case {
        const char* what;
        std::vector<std::vector<GLPoint>> outlines;
        bool sent;
    } cases[] = {
        {"501 outlines", std::vector<std::vector<GLPoint>>(501, {GLPoint(1, 1)}), false},
        {"one point too many", {std::vector<GLPoint>(kDataRecords, GLPoint(1, 1))}, false},
        {"a full data area", {std::vector<GLPoint>(kDataRecords - 1, GLPoint(1, 1))}, true},
    };
    CSharedMem& l = Open();
    ScriptedPeer peer([](PeerView& v, std::int32_t) {
        v.Set(zardata::kArgumentOffset, zardata::kReplaceAccepted);
        return true;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompts.Clear();
        // The 55 and the record of -1 are marks. Finding them unchanged after a refusal proves
        // that the size was checked before the first write.
        peer.view.Set(zardata::kGroupCountOffset, 55);
        peer.view.PutRecord(0, GLPoint(-1, -1, -1, -1));
        const std::size_t servedBefore = peer.Served().size();
        l.m_Outlines = c.outlines;
        l.SendOutline(0);
        EXPECT_EQ(peer.Served().size(), servedBefore + (c.sent ? 1 : 0));
        if (c.sent) {
            EXPECT_EQ(prompts.Texts(), std::vector<CString>{CSharedMem::kAccepted});
            // Record 0 is the header, so the last of kDataRecords - 1 points lies in the last
            // record of the area.
            EXPECT_TRUE(SamePoint(peer.view.Record(kDataRecords - 1), GLPoint(1, 1)));
            continue;
        }
        EXPECT_EQ(prompts.Texts(), std::vector<CString>{CSharedMem::kTooLargeToSend});
        EXPECT_EQ(peer.view.Get(zardata::kGroupCountOffset), 55);
        EXPECT_TRUE(SamePoint(peer.view.Record(0), GLPoint(-1, -1, -1, -1)));
    }
}

// A main program that wakes after a fetch gave up finds nothing to serve: the
// later names request is the only one it ever runs.
TEST_F(ZarnLink, AWithdrawnRequestNeverRunsLater)
{
    CSharedMem& l = Open();
    EXPECT_FALSE(l.FetchOutline(4));
    l.m_Outlines = {{GLPoint(5, 5)}};
    l.SendOutline(4);
    // The script finishes any command it meets, so a leftover fetch or send would show up in
    // Served.
    ScriptedPeer peer([](PeerView& v, std::int32_t c) {
        if (c == zardata::kListNames) v.PutNames({u"Wheel"});
        return true;
    });
    // The peer looks at the command word about once a millisecond, so 50 ms gives it many chances
    // to find a leftover.
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(peer.Served().empty());
    const auto names = l.GetObjectNames();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], "Wheel");
    EXPECT_EQ(peer.Served(), std::vector<std::int32_t>{zardata::kListNames});
}

// The main side read the command just before it was withdrawn and marks it busy
// a moment later: zarn waits for that answer and takes it.
TEST_F(ZarnLink, ARequestTakenAtTheWithdrawalIsWaitedFor)
{
    CSharedMem& l = Open();
    PeerView view;
    std::thread late([&] {
        WaitFor([&] { return view.Get(zardata::kCommandOffset) == zardata::kFetchOutline; });
        // The withdrawal is rechecked one poll step later: answer at once.
        while (view.Get(zardata::kCommandOffset) != zardata::kIdle) std::this_thread::yield();
        // Overwrites the idle that zarn has just written, as a main side does that read the
        // command before the withdrawal.
        view.Set(zardata::kCommandOffset, zardata::kFetchOutline | zardata::kBusyBit);
        std::this_thread::sleep_for(100ms);
        view.PutGroups({{GLPoint(1, 2), GLPoint(3, 4)}});
        // Idle is written last, because it tells zarn that the groups are complete.
        view.Set(zardata::kCommandOffset, zardata::kIdle);
    });
    const bool ok = l.FetchOutline(0);
    // Joined before the assertions: an ASSERT that returned with the thread still joinable would
    // end the whole process.
    late.join();
    EXPECT_TRUE(ok);
    EXPECT_TRUE(prompts.Messages().empty());
    ASSERT_EQ(l.m_Outlines.size(), 1u);
    EXPECT_EQ(l.m_Outlines[0].size(), 2u);
}

// Busy when the poll ends: a slow answer is still taken; one that takes too long
// is reported, and no request starts until the main side has finished.
TEST_F(ZarnLink, ABusyMainProgramGetsMoreTimeAndBlocksNewRequests)
{
    CSharedMem& l = Open();
    // The 1.5 s has to outlast the normal poll yet stay within the extra time a busy main side
    // gets, and the 60 s below has to exceed both. A change to the link's time-outs must keep that
    // order.
    std::atomic<int> delayMs{1500};
    std::atomic<bool> release{false};
    ScriptedPeer peer([&](PeerView& v, std::int32_t c) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs);
        while (std::chrono::steady_clock::now() < until && !release)
            std::this_thread::sleep_for(1ms);
        if (c == zardata::kReplaceOutline)
            v.Set(zardata::kArgumentOffset, zardata::kReplaceRefused);
        if (c == zardata::kListNames) v.PutNames({u"Rack"});
        return true;
    });
    l.m_Outlines = {{GLPoint(0, 0), GLPoint(1, 0)}};
    l.SendOutline(0);
    EXPECT_EQ(prompts.Texts(), std::vector<CString>{CSharedMem::kRefused});

    prompts.Clear();
    delayMs = 60000;
    EXPECT_FALSE(l.FetchOutline(0));
    EXPECT_EQ(prompts.Texts(), std::vector<CString>{CSharedMem::kNotResponding});
    // Unlike an unanswered request, one marked busy is not withdrawn: the word stays until the
    // main side itself writes idle.
    EXPECT_EQ(Command(), zardata::kFetchOutline | zardata::kBusyBit);

    // Still busy: nothing is cleared or written, and nothing is asked.
    peer.view.PutRecord(0, GLPoint(6, 6, 6, 6));
    EXPECT_TRUE(l.GetObjectNames().empty());
    EXPECT_TRUE(SamePoint(peer.view.Record(0), GLPoint(6, 6, 6, 6)));
    prompts.Clear();
    l.SendOutline(0);
    EXPECT_EQ(prompts.Texts(), std::vector<CString>{CSharedMem::kNoAnswerToSend});
    EXPECT_EQ(Command(), zardata::kFetchOutline | zardata::kBusyBit);

    // The delay is set to 0 before release goes back to false; otherwise the names request below
    // would wait 60 s again.
    delayMs = 0;
    release = true;
    ASSERT_TRUE(WaitFor([&] { return Command() == zardata::kIdle; }));
    release = false;
    const auto names = l.GetObjectNames();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], "Rack");
    // Five requests were made but three were served: the names request and the send made during
    // the busy spell never reached the peer.
    EXPECT_EQ(peer.Served(),
              (std::vector<std::int32_t>{zardata::kReplaceOutline, zardata::kFetchOutline,
                                         zardata::kListNames}));
}

}  // namespace
