#include "companion/kernel/WorkerPool.h"

#include <atomic>
#include <exception>
#include <memory>
#include <system_error>
#include <utility>

namespace zarn {

WorkerPool& WorkerPool::Shared()
{
    static WorkerPool pool;
    return pool;
}

WorkerPool::~WorkerPool()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (std::thread& t : m_threads) t.join();
}

bool WorkerPool::Run(std::function<void()> task)
{
    return Run(task, 1) == 1;
}

unsigned WorkerPool::Run(const std::function<void()>& task, unsigned copies)
{
    unsigned queued = 0;
    {
        // One turn of the lock for all, and one wake-up: each woken thread
        // wakes the next. A wake-up costs the waker as much as a small task.
        std::lock_guard<std::mutex> lock(m_mutex);
        for (; queued < copies; ++queued) {
            m_tasks.push_back(task);
            if (m_free >= m_tasks.size()) continue;
            try {
                m_threads.emplace_back([this] { Serve(); });
            } catch (const std::system_error&) {
                // Every kept thread may be busy for long: the caller does the work.
                m_tasks.pop_back();
                break;
            }
        }
    }
    if (queued > 0) m_wake.notify_one();
    return queued;
}

unsigned WorkerPool::Cores()
{
    static const unsigned cores = std::thread::hardware_concurrency();
    return cores;
}

void WorkerPool::Serve()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        ++m_free;
        m_wake.wait(lock, [this] { return !m_tasks.empty() || m_stopping; });
        --m_free;
        if (m_tasks.empty()) return;
        std::function<void()> task = std::move(m_tasks.front());
        m_tasks.pop_front();
        const bool more = !m_tasks.empty() && m_free > 0;
        lock.unlock();
        if (more) m_wake.notify_one();
        task();
        task = nullptr;
        lock.lock();
    }
}

void RunBeside(const std::function<void()>& aside, const std::function<void()>& here)
{
    struct State {
        std::atomic<bool> done{false};
        std::exception_ptr failure;
    };
    // Held by the helper too: its wake-up may come after this frame is gone.
    const auto state = std::make_shared<State>();
    const bool started = WorkerPool::Shared().Run([state, &aside] {
        try {
            aside();
        } catch (...) {
            state->failure = std::current_exception();
        }
        state->done.store(true, std::memory_order_release);
        state->done.notify_one();
    });
    std::exception_ptr failure;
    try {
        here();
    } catch (...) {
        failure = std::current_exception();
    }
    if (started) {
        state->done.wait(false, std::memory_order_acquire);
        if (!failure) failure = state->failure;
    } else if (!failure) {
        aside();
    }
    if (failure) std::rethrow_exception(failure);
}

}  // namespace zarn
