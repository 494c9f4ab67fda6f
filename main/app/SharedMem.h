#pragma once
// The main program's end of the link with zarn: the link thread answers the
// companion's commands in the shared segment (layout in shared/ZarData.h).
// Every command's work on the database runs on the UI thread while the link
// thread waits, so the database is never used by two threads at once.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <boost/interprocess/mapped_region.hpp>
#include <boost/interprocess/shared_memory_object.hpp>

#include "platform/core/String.h"

class C3DDatabase;

// What command 4 asks of the document around its change.
struct SharedMemDocHooks {
    std::function<void()> saveUndoSnapshot;  // before the object changes
    std::function<void()> setModified;       // after it changed
};

class CSharedMem {
public:
    // Opens or creates the segment (its name from TESSARIN_SEGMENT_NAME when
    // set), maps it and starts the link thread. Never throws: without the
    // segment there is no link (IsLinked).
    CSharedMem(C3DDatabase& database, SharedMemDocHooks hooks = {});
    CSharedMem(const CSharedMem&) = delete;
    CSharedMem& operator=(const CSharedMem&) = delete;
    // Stops and joins the link thread, then lets go of the segment.
    ~CSharedMem();

    // The segment's name in force.
    static std::string SegmentName();

    // Command work, run on the UI thread.
    void SendObjectNames();
    void SendObjectOutline();
    void ReceiveObjectOutline();

    // False when the segment could not be opened, or was cut short while
    // linked: the program then runs alone.
    bool IsLinked() const { return m_Region.get_address() != nullptr && !m_bBroken.load(); }
    bool IsRunning() const { return m_bThreadRunning.load(); }
    bool CreatedSegment() const { return m_bCreated; }
    // Why the link is off from the start, told once in the log and the view;
    // empty when the segment opened.
    const CString& LinkOffReason() const { return m_LinkOff; }

private:
    struct Pending;

    static void ThreadProc(CSharedMem* self);
    void PollLoop();
    // Hands fn to the UI thread and waits; false when a stop ended the wait.
    bool RunOnUi(const std::function<void()>& fn);

    // The segment still has its full size; a shorter one ends the link, since
    // touching its lost pages would end the program.
    bool SegmentIntact();
    std::atomic_ref<std::int32_t> Word(int offset) const;
    char* Base() const { return static_cast<char*>(m_Region.get_address()); }

    C3DDatabase& m_Database;
    SharedMemDocHooks m_Hooks;
    std::string m_Name;
    CString m_LinkOff;
    boost::interprocess::shared_memory_object m_Shm;
    boost::interprocess::mapped_region m_Region;
    bool m_bCreated = false;

    std::atomic<bool> m_bThreadRunning{false};
    std::atomic<bool> m_bStopRequest{false};
    std::atomic<bool> m_bFirstStart{true};
    std::atomic<bool> m_bBroken{false};

    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::shared_ptr<Pending> m_pPending;
    std::thread m_Thread;
};
