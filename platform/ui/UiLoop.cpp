/*
 * Chooses the loop in force and the UI thread, and runs the manual loop's tasks and timers on a
 * simulated clock. Other threads hand over work through RunOnUiThread, which posts to the current
 * loop and blocks until that loop has run it. The manual loop moves only when RunPending or
 * AdvanceTime is called. Its mutex guards the queue, the timers and the clock, and is released
 * before a task or tick runs, so these may post or change timers themselves.
 */
#include "platform/ui/UiLoop.h"

#include <algorithm>
#include <atomic>
#include <future>

namespace platform {

namespace {
std::atomic<UiLoop*> g_loop{nullptr};
std::mutex g_threadMutex;
std::thread::id g_uiThread;
bool g_uiThreadSet = false;
}  // namespace

ManualLoop& Manual()
{
    static ManualLoop loop;
    return loop;
}

UiLoop& CurrentLoop()
{
    UiLoop* l = g_loop.load();
    return l ? *l : Manual();
}

UiLoop* SetLoop(UiLoop* loop)
{
    return g_loop.exchange(loop);
}

void SetUiThread(std::thread::id id)
{
    std::lock_guard<std::mutex> lock(g_threadMutex);
    g_uiThread = id;
    g_uiThreadSet = true;
}

bool IsUiThread()
{
    std::lock_guard<std::mutex> lock(g_threadMutex);
    if (!g_uiThreadSet) {
        // With no thread named yet, the first caller becomes the UI thread.
        g_uiThread = std::this_thread::get_id();
        g_uiThreadSet = true;
    }
    return g_uiThread == std::this_thread::get_id();
}

void RunOnUiThread(const std::function<void()>& fn)
{
    if (IsUiThread()) {
        fn();
        return;
    }
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> f = done->get_future();
    // Capturing fn by reference holds because the caller waits in f.get() below. An exception from
    // fn is passed through the promise and thrown again there, in the calling thread.
    CurrentLoop().Post([&fn, done] {
        try {
            fn();
            done->set_value();
        } catch (...) {
            done->set_exception(std::current_exception());
        }
    });
    f.get();
}

void ManualLoop::Post(std::function<void()> task)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_tasks.push_back(std::move(task));
}

void ManualLoop::StartTimer(std::uintptr_t key, unsigned elapseMs, std::function<void()> tick)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::erase_if(m_timers, [key](const Timer& t) { return t.key == key; });
    // At least 1 ms, since a period of 0 would never move the due time on and AdvanceTime would
    // not end.
    unsigned e = std::max(1u, elapseMs);
    m_timers.push_back(
        {key, e, m_now + e, std::make_shared<std::function<void()>>(std::move(tick))});
}

void ManualLoop::StopTimer(std::uintptr_t key)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::erase_if(m_timers, [key](const Timer& t) { return t.key == key; });
}

bool ManualLoop::HasTimer(std::uintptr_t key) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::any_of(m_timers.begin(), m_timers.end(),
                       [key](const Timer& t) { return t.key == key; });
}

int ManualLoop::RunPending()
{
    int n = 0;
    for (;;) {
        std::vector<std::function<void()>> batch;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Swapping the queue out lets tasks post while the batch runs; what they post forms
            // the next batch.
            batch.swap(m_tasks);
        }
        if (batch.empty()) return n;
        for (auto& t : batch) {
            t();
            ++n;
        }
    }
}

void ManualLoop::AdvanceTime(unsigned ms)
{
    std::uint64_t until;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        until = m_now + ms;
    }
    for (;;) {
        std::shared_ptr<std::function<void()>> tick;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            auto it =
                std::min_element(m_timers.begin(), m_timers.end(),
                                 [](const Timer& a, const Timer& b) { return a.due < b.due; });
            if (it == m_timers.end() || it->due > until) {
                m_now = until;
                break;
            }
            // The clock stops at each due time in turn: from 0, a 30 ms timer advanced by 100
            // fires at 30, 60 and 90, then the clock goes to 100 with 120 due next.
            m_now = it->due;
            it->due += it->elapse;
            // The shared pointer keeps the callback alive even if it stops or restarts its own
            // timer while running.
            tick = it->tick;
        }
        (*tick)();
        RunPending();
    }
    RunPending();
}

}  // namespace platform
