/*
 * Links this program to the main one through words and a data area in a shared segment. The
 * heartbeat thread keeps the alive words current, while the request methods write arguments and
 * data, then the command, and wait in Ask until the main program sets the command word back to
 * idle. Replies arrive in the same argument word and data area that carried the request, so they
 * are read before the next one begins. The segment's size is checked before requests and again
 * after each wait, since it can change meanwhile.
 */
#include "companion/document/SharedMem.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "companion/document/PlumoServices.h"
#include "platform/core/Prompt.h"
#include "shared/ZarData.h"
#include "shared/ZarSegment.h"

namespace bip = boost::interprocess;

const char* const CSharedMem::kNotResponding = "Tessarin is not responding to the request.";
const char* const CSharedMem::kBadAnswer = "Tessarin responding inappropriately to the request.";
const char* const CSharedMem::kAccepted = "Tessarin has accepted the drawing.";
const char* const CSharedMem::kRefused = "Tessarin refused the drawing.";
const char* const CSharedMem::kNoAnswerToSend =
    "Tessarin did not appear to respond to the request.";
const char* const CSharedMem::kTooLargeToSend =
    "The drawing has too many contours or points to send to Tessarin.";

namespace {

constexpr std::int64_t kRecord = sizeof(zardata::PointRecord);
// Points are copied to and from the segment as raw bytes, which holds only while both types have
// the same size.
static_assert(sizeof(GLPoint) == sizeof(zardata::PointRecord));
// Records that fit between the data area's start and the segment's end.
constexpr std::size_t kDataBytes = zardata::kSegmentSize - zardata::kDataOffset;
constexpr std::int64_t kDataRecords = std::int64_t(kDataBytes) / kRecord;

constexpr int kRequestPolls = 100;
// A request the main program has begun gets this much longer to finish.
constexpr int kBusyPolls = 200;
constexpr auto kPollStep = std::chrono::milliseconds(10);
constexpr auto kBeat = std::chrono::milliseconds(100);

// Either idle value lets a new request start, but WaitIdle takes kIdle alone as the sign that a
// request is done.
bool Idle(std::int32_t c)
{
    return c == zardata::kIdle || c == zardata::kIdleToo;
}

bool Finite(const GLPoint& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(p.w);
}

}  // namespace

namespace zarn {

// Names are 16-bit units, each ended by a zero unit: A, 0, B, 0, 0 gives "A" and "B", and the
// empty third name ends the list. Units are copied out with memcpy, so the data needs no
// alignment.
std::vector<CString> ReadObjectNames(const char* data, std::size_t bytes)
{
    std::vector<CString> names;
    const char* p = data;
    const char* const end = data + bytes;
    for (;;) {
        std::u16string name;
        bool ended = false;
        for (; end - p >= 2; p += 2) {
            char16_t c;
            std::memcpy(&c, p, 2);
            if (!c) {
                ended = true;
                p += 2;
                break;
            }
            name += c;
        }
        // A name that runs into the area's end is not a name.
        if (!ended || name.empty()) break;
        names.emplace_back(name);
    }
    return names;
}

// Walks the area record by record: a header whose w holds the point count, then that many points.
// A header of 0 uses up its record and adds no outline, so the result may hold fewer outlines than
// groups.
bool ReadOutlines(const char* data, std::size_t bytes, std::int32_t groups,
                  std::vector<std::vector<GLPoint>>& outlines)
{
    if (groups < zardata::kMinGroups || groups > zardata::kMaxGroups) return false;
    const std::int64_t records = std::int64_t(bytes / kRecord);
    // Read whole before anything is kept.
    std::vector<std::vector<GLPoint>> read;
    std::int64_t record = 0;
    const auto at = [data](std::int64_t i) {
        GLPoint p;
        std::memcpy(&p, data + i * kRecord, kRecord);
        return p;
    };
    for (int g = 0; g < groups; ++g) {
        if (record >= records) return false;
        const double w = at(record++).w;
        // This test must come before the cast and the reserve, which would otherwise work from an
        // unchecked number. With 10 records and the first header read, 9 remain: a count of 9.5
        // passes and is cut to 9, while 10 is refused.
        if (!std::isfinite(w) || w < 0.0 || std::floor(w) > double(records - record)) return false;
        if (w == 0.0) continue;
        // A header of no group at all is 0; a part of one point is damage.
        if (w < 1.0) return false;
        const auto count = static_cast<std::int64_t>(w);
        std::vector<GLPoint> outline;
        outline.reserve(static_cast<std::size_t>(count));
        for (std::int64_t k = 0; k < count; ++k) {
            const GLPoint p = at(record++);
            if (!Finite(p)) return false;
            outline.push_back(p);
        }
        read.push_back(std::move(outline));
    }
    outlines = std::move(read);
    return true;
}

}  // namespace zarn

CSharedMem::CSharedMem(int side) : m_nSide(side), m_Name(zardata::SegmentName())
{
    std::string why;
    if (!zardata::OpenSegment(m_Name, m_Shm, m_Region, m_bCreated, why)) {
        m_LinkOff = CString(("The link to Tessarin2 is off: the segment " + m_Name +
                             " is not used, " + why + ".").c_str());
        std::fprintf(stderr, "zarn: %s\n", m_LinkOff.GetString());
        ShowViewMessage(m_LinkOff);
        return;
    }
    // A running main program's words stay. A segment made here is new, and
    // sizing it has already filled it with zeros.
    m_bThreadRunning = true;
    m_Thread = std::thread(&CSharedMem::ThreadProc, this);
}

CSharedMem::~CSharedMem()
{
    if (!GetAddress()) return;
    {
        std::lock_guard<std::mutex> lk(m_mutex);
        // Changed under the mutex so that the heartbeat cannot test the flag, miss the notify and
        // then sleep out its full beat.
        m_bStopRequest = true;
    }
    m_cv.notify_all();
    // Joined before the alive word is cleared below, or a last beat could set it again.
    if (m_Thread.joinable()) m_Thread.join();
    if (!SegmentIntact()) return;
    Word(zardata::kCompanionAliveOffset).store(0);
    if (Word(zardata::kMainAliveOffset).load() == 0)
        bip::shared_memory_object::remove(m_Name.c_str());
}

void CSharedMem::ThreadProc(CSharedMem* self)
{
    self->Heartbeat();
}

void CSharedMem::Heartbeat()
{
    if (m_bFirstBeat && SegmentIntact()) {
        m_bFirstBeat = false;
        Word(zardata::kCompanionAliveOffset).store(zardata::kCompanionAlive);
        Word(zardata::kFirstStartOffset).store(0);
    }
    while (SegmentIntact()) {
        Word(zardata::kCompanionAliveOffset).store(zardata::kCompanionAlive);
        m_bPeerAlive = Word(zardata::kMainAliveOffset).load() == zardata::kMainAlive;
        std::unique_lock<std::mutex> lk(m_mutex);
        // The wait is both the pause between beats and the way out: a timeout returns false and
        // beats again, a stop request returns true at once.
        if (m_cv.wait_for(lk, kBeat, [this] { return m_bStopRequest.load(); })) break;
    }
    // Reached after a stop and after a damaged segment alike. With m_bThreadRunning false, the
    // request methods return before they touch the mapping.
    m_bPeerAlive = false;
    if (SegmentIntact()) Word(zardata::kCompanionAliveOffset).store(0);
    m_bThreadRunning = false;
}

// Asks for the size through the segment's handle, not by reading the mapping. A failure is final:
// m_bBroken is never reset.
bool CSharedMem::SegmentIntact()
{
    if (m_bBroken) return false;
    if (zardata::SegmentFullSize(m_Shm.get_mapping_handle().handle)) return true;
    m_bBroken = true;
    return false;
}

std::atomic_ref<std::int32_t> CSharedMem::Word(int offset) const
{
    return std::atomic_ref<std::int32_t>(*reinterpret_cast<std::int32_t*>(Base() + offset));
}

bool CSharedMem::CommandIdle() const
{
    return Idle(Word(zardata::kCommandOffset).load());
}

// The word is tested once more after the last sleep, so 100 polls mean 101 tests and about one
// second of waiting.
bool CSharedMem::WaitIdle(int polls) const
{
    for (int i = 0;; ++i) {
        if (Word(zardata::kCommandOffset).load() == zardata::kIdle) return true;
        if (i >= polls) return false;
        std::this_thread::sleep_for(kPollStep);
    }
}

// Waits about a second for an answer, then tries to take the command back. Only a main program
// that has marked this very command busy gets the further two seconds or so of kBusyPolls.
CSharedMem::Outcome CSharedMem::Ask(std::int32_t command)
{
    auto word = Word(zardata::kCommandOffset);
    word.store(command);
    if (WaitIdle(kRequestPolls)) return Outcome::Answered;
    // Withdraw the request, so a main program that wakes later never serves it.
    std::int32_t seen = command;
    // When the exchange fails, it puts the word's present value into seen, which the busy test
    // below relies on.
    if (word.compare_exchange_strong(seen, zardata::kIdle)) {
        // The main side marks a command busy with a plain store after reading
        // it: a mark one step later means it took the request after all.
        std::this_thread::sleep_for(kPollStep);
        seen = word.load();
        if (!(seen & zardata::kBusyBit)) return Outcome::TimedOut;
    }
    if (seen == (command | zardata::kBusyBit) && WaitIdle(kBusyPolls)) return Outcome::Answered;
    return Outcome::TimedOut;
}

std::vector<CString> CSharedMem::GetObjectNames()
{
    if (!m_bThreadRunning || !SegmentIntact() || !CommandIdle()) return {};
    // Cleared so that the names written here are followed by zeros and not by what an earlier
    // request left behind.
    std::memset(Base() + zardata::kDataOffset, 0, zardata::kNameAreaBytes);
    if (Ask(zardata::kListNames) != Outcome::Answered || !SegmentIntact()) return {};

    return zarn::ReadObjectNames(Base() + zardata::kDataOffset, kDataBytes);
}

bool CSharedMem::FetchOutline(int index)
{
    // A link that is off or broken gives false without a message; the later failures each show
    // one.
    if (!m_bThreadRunning || !SegmentIntact()) return false;
    if (!CommandIdle()) {
        AfxMessageBox(kNotResponding, MB_OK);
        return false;
    }
    // The argument goes in before Ask stores the command, since the main program may act as soon
    // as it sees that. On return the same word holds the group count.
    Word(zardata::kArgumentOffset).store(index);
    if (Ask(zardata::kFetchOutline) != Outcome::Answered || !SegmentIntact()) {
        AfxMessageBox(kNotResponding, MB_OK);
        return false;
    }
    if (!zarn::ReadOutlines(Base() + zardata::kDataOffset, kDataBytes,
                            Word(zardata::kArgumentOffset).load(), m_Outlines)) {
        AfxMessageBox(kBadAnswer, MB_OK);
        return false;
    }
    return true;
}

void CSharedMem::SendOutline(int index)
{
    if (!m_bThreadRunning || !SegmentIntact()) return;
    std::int64_t records = 0;
    // Each outline takes one header record plus its points: outlines of 4 and 3 points need 5 + 4
    // = 9 records. The total is checked before anything is written, so the copy loop needs no
    // bounds test.
    for (const auto& outline : m_Outlines) records += 1 + std::int64_t(outline.size());
    if (m_Outlines.size() > std::size_t(zardata::kMaxGroups) || records > kDataRecords) {
        AfxMessageBox(kTooLargeToSend, MB_OK);
        return;
    }
    // The data area may be filled only while the command word is idle, as a request still being
    // served may be using it.
    if (!CommandIdle()) {
        AfxMessageBox(kNoAnswerToSend, MB_OK);
        return;
    }
    Word(zardata::kArgumentOffset).store(index);
    Word(zardata::kGroupCountOffset).store(static_cast<std::int32_t>(m_Outlines.size()));
    char* out = Base() + zardata::kDataOffset;
    for (const auto& outline : m_Outlines) {
        const GLPoint header(0.0, 0.0, static_cast<double>(outline.size()), 0.0);
        std::memcpy(out, &header, kRecord);
        out += kRecord;
        if (!outline.empty()) std::memcpy(out, outline.data(), outline.size() * kRecord);
        out += outline.size() * kRecord;
    }
    if (Ask(zardata::kReplaceOutline) != Outcome::Answered || !SegmentIntact()) {
        AfxMessageBox(kNoAnswerToSend, MB_OK);
        return;
    }
    // The reply overwrites the index stored above; any value other than kReplaceAccepted counts as
    // a refusal.
    const bool accepted = Word(zardata::kArgumentOffset).load() == zardata::kReplaceAccepted;
    AfxMessageBox(accepted ? kAccepted : kRefused, MB_OK);
}
