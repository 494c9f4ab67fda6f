#pragma once
// Plays the programs' WAVE resources through SDL's audio (PulseAudio, PipeWire
// or ALSA, whichever SDL finds). Play only hands the name to a worker thread,
// which opens the device, loads and plays, so a simulation step never waits on
// the sound system. Without a device everything stays silent.
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/core/SoundSink.h"

namespace platform {

class SdlSoundSink : public SoundSink {
public:
    // folder holds the sounds as "<resource id>.wav".
    explicit SdlSoundSink(CString folder);
    ~SdlSoundSink() override;
    SdlSoundSink(const SdlSoundSink&) = delete;
    SdlSoundSink& operator=(const SdlSoundSink&) = delete;

    // Like an asynchronous resource sound: a new sound cuts the one playing.
    // A synchronous one returns when it has been played.
    void Play(const CString& name, bool async) override;
    // Returns when every request so far was handled and the device has
    // played all it was given.
    void Drain();
    // The resource a sound name stands for: "TICK" 318, "TOCK" 317, a number
    // itself; 0 for names that are no resource of ours (the system sounds).
    static int ResourceId(const CString& name);

private:
    void Run();
    bool OpenDevice();
    const std::vector<unsigned char>* Load(int id);
    void PlayNow(int id);

    CString m_folder;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<int> m_pending;
    bool m_busy = false;
    bool m_stop = false;
    // Worker thread only.
    unsigned m_device = 0;
    bool m_deviceFailed = false;
    std::map<int, std::vector<unsigned char>> m_sounds;
    std::set<int> m_broken;
    int m_freq = 0;
    unsigned short m_format = 0;
    int m_channels = 0;
    std::thread m_worker;
};

// The main program's player for its resources' sounds folder, installed as
// the process's sound sink until UninstallSoundPlayer.
void InstallSoundPlayer();
void UninstallSoundPlayer();

}  // namespace platform
