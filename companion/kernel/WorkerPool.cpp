#include "companion/kernel/WorkerPool.h"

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
    std::unique_lock<std::mutex> lock(m_mutex);
    m_tasks.push_back(std::move(task));
    if (m_free >= m_tasks.size()) {
        lock.unlock();
        m_wake.notify_one();
        return true;
    }
    try {
        m_threads.emplace_back([this] { Serve(); });
    } catch (const std::system_error&) {
        // Every kept thread may be busy for long: the caller does the work.
        m_tasks.pop_back();
        return false;
    }
    return true;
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
        lock.unlock();
        task();
        task = nullptr;
        lock.lock();
    }
}

}  // namespace zarn
