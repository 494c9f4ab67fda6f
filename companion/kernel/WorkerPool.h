#pragma once
// Threads kept for the commands' helpers: starting a thread costs more than
// a small command's whole share of the work it would take.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace zarn {

class WorkerPool {
public:
    static WorkerPool& Shared();

    WorkerPool() = default;
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;
    // Waits for the tasks in hand.
    ~WorkerPool();

    // Runs the task on a kept thread, starting one when none is free. False,
    // and the task not run, when no thread can be had.
    bool Run(std::function<void()> task);

private:
    void Serve();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    std::vector<std::thread> m_threads;
    size_t m_free = 0;  // threads waiting for a task
    bool m_stopping = false;
};

}  // namespace zarn
