#pragma once
// The UI thread's queue: posted messages and tasks, window timers, and work
// that other threads hand to the UI thread and wait for. Without a toolkit the
// queue is run by hand (tests call RunPending / AdvanceTime); the wx program
// installs a loop that wakes its event loop instead.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

class UiLoop {
public:
    virtual ~UiLoop() = default;
    // Queued; runs on the UI thread after the caller returns. Thread-safe.
    virtual void Post(std::function<void()> task) = 0;
    // Repeating timer; the key identifies it for Stop (window + timer id).
    virtual void StartTimer(std::uintptr_t key, unsigned elapseMs, std::function<void()> tick) = 0;
    virtual void StopTimer(std::uintptr_t key) = 0;
};

// The loop in force (the manual one unless a toolkit installed its own).
UiLoop& CurrentLoop();
UiLoop* SetLoop(UiLoop* loop);

// The thread that runs the UI: the one that first asked, or the one named.
void SetUiThread(std::thread::id id);
bool IsUiThread();

// Runs fn on the UI thread and waits for it; on the UI thread it runs at once.
// The caller must not hold anything the UI thread waits for.
void RunOnUiThread(const std::function<void()>& fn);

// The loop without a toolkit: tasks and timers wait until the test runs them.
class ManualLoop : public UiLoop {
public:
    void Post(std::function<void()> task) override;
    void StartTimer(std::uintptr_t key, unsigned elapseMs, std::function<void()> tick) override;
    void StopTimer(std::uintptr_t key) override;

    // Runs what is queued, including what those tasks post; returns the count.
    int RunPending();
    // Moves the clock on, firing each due timer once per elapsed period (and the
    // tasks they post).
    void AdvanceTime(unsigned ms);
    bool HasTimer(std::uintptr_t key) const;

private:
    struct Timer {
        std::uintptr_t key;
        unsigned elapse;
        std::uint64_t due;
        std::shared_ptr<std::function<void()>> tick;
    };
    mutable std::mutex m_mutex;
    std::vector<std::function<void()>> m_tasks;
    std::vector<Timer> m_timers;
    std::uint64_t m_now = 0;
};

// The process's manual loop (the default loop).
ManualLoop& Manual();

}  // namespace platform
