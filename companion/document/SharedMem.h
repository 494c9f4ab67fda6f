#pragma once
// The companion's end of the shared-memory link to the main program (layout in
// shared/ZarData.h). A heartbeat thread marks zarn as present and watches for
// the main program; the gear commands ask it for names and outlines, one
// request at a time, from the UI thread.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <boost/interprocess/mapped_region.hpp>
#include <boost/interprocess/shared_memory_object.hpp>

#include "companion/kernel/GLPoint.h"
#include "platform/core/String.h"

namespace zarn {

// The main program's answers as they lie in the data area of `bytes` bytes.
// Names run up to the first empty one or one cut by the area's end.
std::vector<CString> ReadObjectNames(const char* data, std::size_t bytes);
// The groups of a fetch, each a point count followed by its points; false for
// a count or point that does not fit or is not finite, leaving `outlines` as it was.
bool ReadOutlines(const char* data, std::size_t bytes, std::int32_t groups,
                  std::vector<std::vector<GLPoint>>& outlines);

}  // namespace zarn

class CSharedMem {
public:
    // side 1 is the companion. Opens or creates the segment (its name from
    // TESSARIN_SEGMENT_NAME when set) and starts the heartbeat. Never throws:
    // without the segment the link stays off and zarn runs alone.
    explicit CSharedMem(int side);
    CSharedMem(const CSharedMem&) = delete;
    CSharedMem& operator=(const CSharedMem&) = delete;
    // Stops and joins the heartbeat, clears zarn's alive word and removes the
    // segment when the main program has gone.
    ~CSharedMem();

    // Command 2: the main program's object names in its order; empty when it
    // does not answer.
    std::vector<CString> GetObjectNames();
    // Command 3: true with the object's groups in m_Outlines; otherwise the
    // message has been shown and m_Outlines is as it was.
    bool FetchOutline(int index);
    // Command 4 with the groups of m_Outlines; shows whether the main program
    // accepted them.
    void SendOutline(int index);

    // Base of the mapping; null when the link is off.
    void* GetAddress() const { return m_Region.get_address(); }
    bool IsLinked() const { return GetAddress() != nullptr && !m_bBroken.load(); }
    bool CreatedSegment() const { return m_bCreated; }
    // Why the link is off from the start, told once on stderr and in the
    // view; the frame shows it in the status bar. Empty when the segment opened.
    const CString& LinkOffReason() const { return m_LinkOff; }

    static const char* const kNotResponding;
    static const char* const kBadAnswer;
    static const char* const kAccepted;
    static const char* const kRefused;
    static const char* const kNoAnswerToSend;
    static const char* const kTooLargeToSend;

    int m_nSide;
    std::atomic<bool> m_bThreadRunning{false};
    std::atomic<bool> m_bStopRequest{false};
    bool m_bFirstBeat = true;
    // The main program's alive word held its value at the last heartbeat.
    std::atomic<bool> m_bPeerAlive{false};
    std::vector<std::vector<GLPoint>> m_Outlines;

private:
    enum class Outcome { Answered, TimedOut };

    static void ThreadProc(CSharedMem* self);
    void Heartbeat();
    // A segment cut short would end the program on the next touch.
    bool SegmentIntact();
    std::atomic_ref<std::int32_t> Word(int offset) const;
    char* Base() const { return static_cast<char*>(m_Region.get_address()); }

    // Only an idle command word takes a new request.
    bool CommandIdle() const;
    // Writes the command (arguments and data are in place) and waits for it.
    Outcome Ask(std::int32_t command);
    // Polls until the word is idle, at most polls steps of 10 ms.
    bool WaitIdle(int polls) const;

    std::string m_Name;
    CString m_LinkOff;
    boost::interprocess::shared_memory_object m_Shm;
    boost::interprocess::mapped_region m_Region;
    bool m_bCreated = false;
    std::atomic<bool> m_bBroken{false};

    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::thread m_Thread;
};
