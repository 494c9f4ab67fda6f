#pragma once
// The main program's side of the link, played in the test process: a second
// mapping of the segment, and a thread that serves commands as scripted.
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <boost/interprocess/mapped_region.hpp>
#include <boost/interprocess/shared_memory_object.hpp>

#include "companion/document/SharedMem.h"
#include "companion/kernel/GLPoint.h"
#include "shared/ZarData.h"

namespace zarn_test {

class PeerView {
public:
    explicit PeerView(const std::string& name = zardata::SegmentName())
        : m_shm(boost::interprocess::open_only, name.c_str(), boost::interprocess::read_write),
          m_region(m_shm, boost::interprocess::read_write)
    {
    }
    char* Base() { return static_cast<char*>(m_region.get_address()); }
    std::int32_t Get(int off) { return std::atomic_ref<std::int32_t>(*Int(off)).load(); }
    void Set(int off, std::int32_t v) { std::atomic_ref<std::int32_t>(*Int(off)).store(v); }
    GLPoint Record(std::int64_t i)
    {
        GLPoint p;
        std::memcpy(&p, Base() + zardata::kDataOffset + 32 * i, 32);
        return p;
    }
    void PutRecord(std::int64_t i, const GLPoint& p)
    {
        std::memcpy(Base() + zardata::kDataOffset + 32 * i, &p, 32);
    }
    // Groups as the main side writes them: header w = point count.
    void PutGroups(const std::vector<std::vector<GLPoint>>& groups)
    {
        std::int64_t r = 0;
        for (const auto& g : groups) {
            PutRecord(r++, GLPoint(0, 0, 0, double(g.size())));
            for (const GLPoint& p : g) PutRecord(r++, p);
        }
        Set(zardata::kArgumentOffset, static_cast<std::int32_t>(groups.size()));
    }
    void PutNames(const std::vector<std::u16string>& names)
    {
        char* out = Base() + zardata::kDataOffset;
        for (const auto& n : names) {
            std::memcpy(out, n.data(), n.size() * 2);
            out += n.size() * 2;
            std::memset(out, 0, 2);
            out += 2;
        }
        Set(zardata::kArgumentOffset, static_cast<std::int32_t>(names.size()));
    }

private:
    std::int32_t* Int(int off) { return reinterpret_cast<std::int32_t*>(Base() + off); }
    boost::interprocess::shared_memory_object m_shm;
    boost::interprocess::mapped_region m_region;
};

template <class Pred>
bool WaitFor(Pred pred, std::chrono::milliseconds limit = std::chrono::milliseconds(5000))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Serves each command it finds: marks it busy, runs the script (which writes
// the answer), then writes idle unless the script says it keeps the command.
class ScriptedPeer {
public:
    // Returns false to leave the command busy.
    using Script = std::function<bool(PeerView&, std::int32_t command)>;
    explicit ScriptedPeer(Script script) : m_script(std::move(script))
    {
        m_thread = std::thread([this] { Run(); });
    }
    ~ScriptedPeer()
    {
        m_stop = true;
        m_thread.join();
    }
    std::vector<std::int32_t> Served()
    {
        std::lock_guard<std::mutex> lk(m_mutex);
        return m_served;
    }
    PeerView view;

private:
    void Run()
    {
        while (!m_stop) {
            const std::int32_t c = view.Get(zardata::kCommandOffset);
            if (c >= zardata::kListNames && c <= zardata::kReplaceOutline) {
                view.Set(zardata::kCommandOffset, c | zardata::kBusyBit);
                {
                    std::lock_guard<std::mutex> lk(m_mutex);
                    m_served.push_back(c);
                }
                if (m_script(view, c)) view.Set(zardata::kCommandOffset, zardata::kIdle);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    Script m_script;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<std::int32_t> m_served;
    std::thread m_thread;
};

// The main program's alive word, and the heartbeat having seen it.
inline bool SetPeerAlive(CSharedMem& link, bool alive)
{
    if (!link.IsLinked()) return false;
    PeerView view;
    view.Set(zardata::kMainAliveOffset, alive ? zardata::kMainAlive : 0);
    return WaitFor([&] { return link.m_bPeerAlive == alive; });
}

}  // namespace zarn_test
