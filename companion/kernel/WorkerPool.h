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
    // The task, copies times over, handed out at once: the number of copies
    // that will run, the rest left out when no thread can be had.
    unsigned Run(const std::function<void()>& task, unsigned copies);
    // Threads the machine runs at once, read once: asking the system costs
    // as much as a small task.
    static unsigned Cores();

private:
    void Serve();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    std::vector<std::thread> m_threads;
    size_t m_free = 0;  // threads waiting for a task
    bool m_stopping = false;
};

// Runs aside on a kept thread while here runs on the caller's thread, and
// returns once both are done. When no thread can be had, aside runs after
// here on the caller's thread. A failure of here, else of aside, comes out.
void RunBeside(const std::function<void()>& aside, const std::function<void()>& here);

}  // namespace zarn
