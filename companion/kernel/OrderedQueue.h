#pragma once
// Work handed to one thread of its own (a kept one of the worker pool), which
// takes it in the order given.
// Items go over in batches: a lock for each would cost more than most items.
// Whatever the thread writes while taking a batch is the caller's to read
// once Wait or Close has returned. Where no thread can be had, the caller's
// own takes each batch as it is handed over.
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "companion/kernel/WorkerPool.h"

namespace zarn {

template <class Item>
class OrderedQueue {
public:
    // take runs on the queue's thread, over each batch in turn.
    explicit OrderedQueue(std::function<void(const std::vector<Item>&)> take, size_t batch = 256)
        : m_take(std::move(take)), m_batchSize(batch)
    {
        m_batch.reserve(m_batchSize);
        m_threaded = WorkerPool::Shared().Run([this] { Run(); });
    }
    OrderedQueue(const OrderedQueue&) = delete;
    OrderedQueue& operator=(const OrderedQueue&) = delete;
    ~OrderedQueue()
    {
        try {
            Close();
        } catch (...) {
            // A failure no one asked for any more.
        }
    }

    void Add(const Item& item)
    {
        m_batch.push_back(item);
        if (m_batch.size() >= m_batchSize) Hand();
    }

    // Until every item added has been taken.
    void Wait()
    {
        Hand();
        std::unique_lock<std::mutex> lock(m_mutex);
        m_idle.wait(lock, [this] { return m_pending.empty() && !m_busy; });
    }

    // Takes the rest and joins the thread; a failure there is raised here,
    // and once one has failed the items after it are dropped.
    void Close()
    {
        Hand();
        if (!m_threaded) return;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_closing = true;
            m_wake.notify_one();
            m_idle.wait(lock, [this] { return m_finished; });
        }
        if (m_failure) std::rethrow_exception(std::exchange(m_failure, nullptr));
    }

private:
    void Hand()
    {
        if (m_batch.empty()) return;
        if (!m_threaded) {
            // A failure here goes straight to the caller.
            m_take(m_batch);
            m_batch.clear();
            return;
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_pending.empty())
                m_pending.swap(m_batch);
            else
                m_pending.insert(m_pending.end(), m_batch.begin(), m_batch.end());
        }
        m_wake.notify_one();
        m_batch.clear();
        m_batch.reserve(m_batchSize);
    }

    void Run()
    {
        std::vector<Item> work;
        std::exception_ptr failed;
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_busy = false;
                if (failed && !m_failure) m_failure = failed;
                m_idle.notify_all();
                m_wake.wait(lock, [this] { return !m_pending.empty() || m_closing; });
                if (m_pending.empty()) {
                    m_finished = true;
                    m_idle.notify_all();
                    return;
                }
                work.swap(m_pending);
                m_busy = true;
            }
            if (!failed) {
                try {
                    m_take(work);
                } catch (...) {
                    failed = std::current_exception();
                }
            }
            work.clear();
        }
    }

    std::function<void(const std::vector<Item>&)> m_take;
    size_t m_batchSize;
    std::mutex m_mutex;
    std::condition_variable m_wake;  // to the queue's thread
    std::condition_variable m_idle;  // to the caller
    std::vector<Item> m_pending;     // handed over, not yet taken
    std::vector<Item> m_batch;       // the caller's, not yet handed over
    bool m_busy = false;
    bool m_closing = false;
    bool m_finished = false;  // the thread's loop has returned
    // The loop went to a kept thread; without one, batches are taken as
    // they are handed over.
    bool m_threaded = false;
    std::exception_ptr m_failure;
};

}  // namespace zarn
