/*
 * Answers commands that a companion program places in a shared memory segment: list the object
 * names, send an object's outline, or replace it. A link thread polls the command word, marks a
 * command as busy and hands the work to the UI thread, because the handlers use the object
 * database. Each handler writes its answer into the segment and then sets the command word back to
 * idle. A Pending record lets the link thread wait for the handler and lets the destructor cancel
 * one that has not started.
 */
#include "main/app/SharedMem.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/DatabaseServices.h"
#include "main/mechanism/MechanismServices.h"
#include "main/view/ViewServices.h"
#include "platform/ui/UiLoop.h"
#include "shared/ZarData.h"
#include "shared/ZarSegment.h"

namespace bip = boost::interprocess;

namespace {

constexpr std::int64_t kRecord = sizeof(GLPoint);
// Points are copied to and from the segment as raw bytes, so both record types must have the same
// size.
static_assert(sizeof(GLPoint) == sizeof(zardata::PointRecord));

// Object record offsets the replacement clears or sets.
constexpr int kShaftDiameterOffset = 7288;
constexpr int kParam7296Offset = 7296;
constexpr int kReceivedOffset = 7308;

}  // namespace

// One command handed to the UI thread; the link thread and the destructor share it.
struct CSharedMem::Pending {
    std::mutex m;
    std::condition_variable cv;
    std::function<void()> fn;
    // Guarded by m. A command goes from waiting to running to done; cancelled stops it only while
    // it is still waiting.
    bool running = false;
    bool done = false;
    bool cancelled = false;
};

std::string CSharedMem::SegmentName() { return zardata::SegmentName(); }

CSharedMem::CSharedMem(C3DDatabase& database, SharedMemDocHooks hooks)
    : m_Database(database), m_Hooks(std::move(hooks)), m_Name(SegmentName())
{
    // Only a segment this side created is new: a running companion's data stays.
    // Without shared memory, or with a segment of another owner or size, the
    // program runs without the companion link rather than not at all.
    std::string why;
    if (!zardata::OpenSegment(m_Name, m_Shm, m_Region, m_bCreated, why)) {
        m_LinkOff = CString(("The link to zarn is off: the segment " + m_Name + " is not used, " +
                             why + ".").c_str());
        std::fprintf(stderr, "Tessarin2: %s\n", m_LinkOff.GetString());
        tessarin::ViewLog(m_LinkOff);
        ShowViewMessage(m_LinkOff, RGB(200, 0, 0));
        return;
    }
    if (m_bCreated) std::memset(m_Region.get_address(), 0, m_Region.get_size());
    // Started last, so the poll loop cannot write its alive mark before the segment has been
    // cleared.
    m_Thread = std::thread(&CSharedMem::ThreadProc, this);
}

CSharedMem::~CSharedMem()
{
    // With no mapping the constructor started no thread, so there is nothing to stop.
    if (!m_Region.get_address()) return;
    // Set before m_mutex is taken: RunOnUi tests it under that mutex, so a command is either
    // refused there or already visible as m_pPending here.
    m_bStopRequest = true;
    {
        std::lock_guard<std::mutex> lk(m_mutex);
        if (m_pPending) {
            std::unique_lock<std::mutex> plk(m_pPending->m);
            m_pPending->cancelled = true;
            m_pPending->cv.notify_all();
            // A command already running elsewhere finishes before the object goes.
            m_pPending->cv.wait(plk, [&] { return !m_pPending->running; });
        }
    }
    // Ends the 100 ms wait early, so the join does not have to sit it out.
    m_cv.notify_all();
    if (m_Thread.joinable()) m_Thread.join();
    if (!SegmentIntact()) return;
    Word(zardata::kMainAliveOffset).store(0);
    // The segment is removed only if the companion is not marked alive; otherwise it stays for the
    // companion to use.
    if (Word(zardata::kCompanionAliveOffset).load() == 0)
        bip::shared_memory_object::remove(m_Name.c_str());
}

bool CSharedMem::SegmentIntact()
{
    // Once found broken, the segment stays broken. The size test matters because touching mapped
    // memory beyond the end of a shrunken segment can end the process.
    if (m_bBroken) return false;
    if (zardata::SegmentFullSize(m_Shm.get_mapping_handle().handle)) return true;
    m_bBroken = true;
    return false;
}

std::atomic_ref<std::int32_t> CSharedMem::Word(int offset) const
{
    // The offset must be a multiple of four, since atomic_ref needs an aligned integer.
    return std::atomic_ref<std::int32_t>(*reinterpret_cast<std::int32_t*>(Base() + offset));
}

void CSharedMem::ThreadProc(CSharedMem* self)
{
    self->PollLoop();
}

void CSharedMem::PollLoop()
{
    m_bThreadRunning = true;
    if (!SegmentIntact()) {
        m_bThreadRunning = false;
        return;
    }
    if (m_bFirstStart.exchange(false)) {
        Word(zardata::kMainAliveOffset).store(zardata::kMainAlive);
        Word(zardata::kFirstStartOffset).store(0);
    }
    while (!m_bStopRequest) {
        if (!SegmentIntact()) break;
        // Renewed on each round, so the mark returns if something else has cleared it.
        Word(zardata::kMainAliveOffset).store(zardata::kMainAlive);
        const std::int32_t c = Word(zardata::kCommandOffset).load();
        if (c != zardata::kIdle && c != zardata::kIdleToo && !(c & zardata::kBusyBit)) {
            // The busy bit keeps the next round from starting the same command again; the handler
            // clears it by storing idle.
            Word(zardata::kCommandOffset).store(c | zardata::kBusyBit);
            bool ran = true;
            if (c == zardata::kListNames)
                ran = RunOnUi([this] { SendObjectNames(); });
            else if (c == zardata::kFetchOutline)
                ran = RunOnUi([this] { SendObjectOutline(); });
            else if (c == zardata::kReplaceOutline)
                ran = RunOnUi([this] { ReceiveObjectOutline(); });
            // Unknown commands stay marked and are never executed.
            if (!ran) break;
        }
        std::unique_lock<std::mutex> lk(m_mutex);
        m_cv.wait_for(lk, std::chrono::milliseconds(100), [this] { return m_bStopRequest.load(); });
    }
    if (SegmentIntact()) Word(zardata::kMainAliveOffset).store(0);
    m_bThreadRunning = false;
}

bool CSharedMem::RunOnUi(const std::function<void()>& fn)
{
    auto p = std::make_shared<Pending>();
    p->fn = fn;
    {
        std::lock_guard<std::mutex> lk(m_mutex);
        // Testing and publishing under one lock leaves no gap in which the destructor could miss
        // this command.
        if (m_bStopRequest) return false;
        m_pPending = p;
    }
    // The lambda holds its own reference to the record, so a cancelled command still in the queue
    // can be run later: it sees the flag and returns without touching the CSharedMem object.
    platform::CurrentLoop().Post([p] {
        {
            std::lock_guard<std::mutex> lk(p->m);
            if (p->cancelled) return;
            p->running = true;
        }
        // Runs with the lock released, so the destructor can take it, set cancelled and wait for
        // running to drop.
        p->fn();
        std::lock_guard<std::mutex> lk(p->m);
        p->running = false;
        p->done = true;
        p->cv.notify_all();
    });
    bool done;
    {
        std::unique_lock<std::mutex> plk(p->m);
        // Blocks the link thread, so one command is handled at a time. A cancelled command that
        // did not finish returns false, which ends the poll loop.
        p->cv.wait(plk, [&] { return p->done || p->cancelled; });
        done = p->done;
    }
    std::lock_guard<std::mutex> lk(m_mutex);
    m_pPending.reset();
    return done;
}

void CSharedMem::SendObjectNames()
{
    if (!SegmentIntact()) return;
    const int count = m_Database.m_Objects.GetSize();
    char* const end = Base() + zardata::kSegmentSize;
    char* out = Base() + zardata::kDataOffset;
    int written = 0;
    for (int i = 0; i < count; ++i) {
        const std::u16string name = m_Database.m_Objects[i]->m_Name.ToUtf16();
        // The name, its zero and the list's closing zero must fit.
        const std::size_t bytes = (name.size() + 2) * sizeof(char16_t);
        // "Gear" needs 12 bytes: 8 for the letters, 2 for its zero and 2 for the closing zero. The
        // first name that does not fit ends the list, and the count covers only the names written.
        if (static_cast<std::size_t>(end - out) < bytes) break;
        std::memcpy(out, name.data(), name.size() * sizeof(char16_t));
        out += name.size() * sizeof(char16_t);
        std::memset(out, 0, sizeof(char16_t));
        out += sizeof(char16_t);
        ++written;
    }
    // An empty string ends the list, whatever an earlier answer left behind.
    std::memset(out, 0, sizeof(char16_t));
    // The count goes in before the idle word, so a companion that sees idle finds the answer
    // complete.
    Word(zardata::kArgumentOffset).store(written);
    Word(zardata::kCommandOffset).store(zardata::kIdle);
}

void CSharedMem::SendObjectOutline()
{
    if (!SegmentIntact()) return;
    const int index = Word(zardata::kArgumentOffset).load();
    int groups = 0;
    // An index outside the database is answered with zero groups.
    if (index >= 0 && index < m_Database.m_Objects.GetSize()) {
        C3DObject& obj = *m_Database.m_Objects[index];
        std::vector<const CArray<GLPoint>*> lists;
        if (obj.m_Outline.GetSize() > 0) lists.push_back(&obj.m_Outline);
        for (int k = 0; k < obj.m_Contours.GetSize(); ++k) {
            const CArray<GLPoint>* poly = obj.m_Contours.GetPolyline(k);
            if (poly->GetSize() > 0) lists.push_back(poly);
        }
        if (obj.m_Outline2.GetSize() > 0) lists.push_back(&obj.m_Outline2);
        std::int64_t records = 0;
        // Each list takes one header record plus its points, so lists of 3 and 4 points need 9
        // records.
        for (const auto* l : lists) records += 1 + l->GetSize();
        // An answer that would run past the segment is not written at all.
        if (records * kRecord <= zardata::kSegmentSize - zardata::kDataOffset) {
            char* out = Base() + zardata::kDataOffset;
            for (const auto* l : lists) {
                const GLPoint header(0.0, 0.0, 0.0, static_cast<double>(l->GetSize()));
                std::memcpy(out, &header, kRecord);
                out += kRecord;
                for (int i = 0; i < l->GetSize(); ++i) {
                    GLPoint p = l->GetAt(i);
                    // Points leave with the object's position added; ReceiveObjectOutline
                    // subtracts it again.
                    p += obj.m_Position;
                    std::memcpy(out, &p, kRecord);
                    out += kRecord;
                }
            }
            groups = static_cast<int>(lists.size());
        }
    }
    Word(zardata::kArgumentOffset).store(groups);
    Word(zardata::kCommandOffset).store(zardata::kIdle);
}

void CSharedMem::ReceiveObjectOutline()
{
    if (!SegmentIntact()) return;
    const int index = Word(zardata::kArgumentOffset).load();
    const int groupCount = Word(zardata::kGroupCountOffset).load();
    const char* const end = Base() + zardata::kSegmentSize;
    // Every exit past this point goes through here, so refused and accepted requests alike release
    // the command word, after the result is in place.
    const auto finish = [this](std::int32_t result) {
        Word(zardata::kArgumentOffset).store(result);
        Word(zardata::kGroupCountOffset).store(0);
        Word(zardata::kCommandOffset).store(zardata::kIdle);
    };
    if (index < 0 || index >= m_Database.m_Objects.GetSize() || groupCount < zardata::kMinGroups ||
        groupCount > zardata::kMaxGroups)
        return finish(zardata::kReplaceRefused);

    // Check every group before the object changes.
    std::vector<std::vector<GLPoint>> groups(groupCount);
    const char* in = Base() + zardata::kDataOffset;
    for (auto& g : groups) {
        if (end - in < kRecord) return finish(zardata::kReplaceRefused);
        GLPoint header;
        std::memcpy(&header, in, kRecord);
        in += kRecord;
        const std::int64_t left = (end - in) / kRecord;
        // Tested before the cast, since a huge or non-finite number cannot be converted to an
        // integer. With 5 records left, 5.7 passes and is cut to 5, while 6 is refused; zero or
        // less makes an empty group.
        if (!std::isfinite(header.z) || header.z >= static_cast<double>(left) + 1.0)
            return finish(zardata::kReplaceRefused);
        const std::int64_t n = header.z > 0.0 ? static_cast<std::int64_t>(header.z) : 0;
        g.resize(static_cast<std::size_t>(n));
        for (auto& p : g) {
            std::memcpy(&p, in, kRecord);
            in += kRecord;
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) ||
                !std::isfinite(p.w))
                return finish(zardata::kReplaceRefused);
        }
    }

    // Taken after all checks and before the first change, so a refused request adds no undo step
    // and the snapshot holds the old outline.
    if (m_Hooks.saveUndoSnapshot) m_Hooks.saveUndoSnapshot();
    C3DObject& obj = *m_Database.m_Objects[index];
    obj.m_Outline.RemoveAll();
    obj.m_Contours.RemoveAll();
    obj.m_Outline2.RemoveAll();
    obj.SetRecordValue<double>(kShaftDiameterOffset, 0.0);
    for (int k = 0; k < groupCount; ++k) {
        // Group 0 becomes the outline, and groups 1, 2 and on become contours 0, 1 and on.
        CArray<GLPoint>* target = k == 0 ? &obj.m_Outline : obj.m_Contours.GetPolyline(k - 1);
        for (GLPoint p : groups[k]) {
            p.SubtractXYZ(obj.m_Position);
            target->Add(p);
        }
    }
    obj.SetRecordValue<std::int32_t>(kReceivedOffset, 1);
    obj.SetRecordValue<std::int32_t>(kParam7296Offset, 0);
    tessarin::DbServices().FillTree(0);
    tessarin::DbServices().BuildExtrusion(obj);
    obj.MarkForRebuild();
    // The document's hook takes precedence; without one, the database services set the modified
    // flag.
    if (m_Hooks.setModified)
        m_Hooks.setModified();
    else
        tessarin::DbServices().SetModifiedFlag();
    finish(zardata::kReplaceAccepted);
}
