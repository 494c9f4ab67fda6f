#pragma once
// Where the programs' sounds go. The default sink plays nothing; tests install
// a counting sink.
#include <atomic>
#include <mutex>
#include <vector>

#include "platform/core/String.h"

namespace platform {

class SoundSink {
public:
    virtual ~SoundSink() = default;
    // name: the sound resource ("TICK", "TOCK" ...); async as PlaySound's flag.
    virtual void Play(const CString& name, bool async) = 0;
};

SoundSink& Sounds();
SoundSink* SetSoundSink(SoundSink* sink);

class CountingSoundSink : public SoundSink {
public:
    CountingSoundSink() : m_previous(SetSoundSink(this)) {}
    ~CountingSoundSink() override { SetSoundSink(m_previous); }
    void Play(const CString& name, bool) override
    {
        std::lock_guard l(m_mutex);
        m_played.push_back(name);
    }
    int Count(const CString& name) const
    {
        std::lock_guard l(m_mutex);
        int n = 0;
        for (auto& p : m_played) n += p == name;
        return n;
    }
    int Total() const
    {
        std::lock_guard l(m_mutex);
        return static_cast<int>(m_played.size());
    }
    std::vector<CString> Played() const
    {
        std::lock_guard l(m_mutex);
        return m_played;
    }

private:
    SoundSink* m_previous;
    mutable std::mutex m_mutex;
    std::vector<CString> m_played;
};

}  // namespace platform
