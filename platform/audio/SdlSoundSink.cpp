/*
 * Turns sound names into numbered WAV files and plays them through SDL on one worker thread. Play
 * queues an id under m_mutex and signals m_wake; Run takes it off and has PlayNow open the device,
 * load and convert the file and queue its samples. m_idle tells those waiting in Play and Drain
 * that the queue is empty and the device has run out. SDL, the device and the loaded sounds are
 * used on the worker alone, so they need no lock.
 */
#include "platform/audio/SdlSoundSink.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/core/Paths.h"

namespace platform {

namespace {
// More requests than this waiting means the sounds lag the simulation:
// the oldest go, as a newer sound would cut them anyway.
constexpr size_t kMaxPending = 16;
}  // namespace

SdlSoundSink::SdlSoundSink(CString folder) : m_folder(std::move(folder))
{
    // Started in the body, when the members Run uses have been constructed.
    m_worker = std::thread([this] { Run(); });
}

SdlSoundSink::~SdlSoundSink()
{
    {
        // Set under the lock, or the worker could test the flag, miss the signal and sleep on.
        // Requests still waiting are dropped, as Run looks at m_stop first.
        std::lock_guard l(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_worker.join();
}

int SdlSoundSink::ResourceId(const CString& name)
{
    if (name == "TICK") return 318;
    if (name == "TOCK") return 317;
    if (name.IsEmpty()) return 0;
    for (int i = 0; i < name.GetLength(); ++i)
        if (name[i] < '0' || name[i] > '9') return 0;
    // Six digits always fit an int; longer numbers give 0, which Play ignores.
    return name.GetLength() <= 6 ? std::atoi(name) : 0;
}

void SdlSoundSink::Play(const CString& name, bool async)
{
    const int id = ResourceId(name);
    if (id <= 0) return;
    std::unique_lock l(m_mutex);
    if (m_pending.size() >= kMaxPending) m_pending.pop_front();
    m_pending.push_back(id);
    m_wake.notify_all();
    // Waits for the whole queue, not just this sound, and gives up when the sink stops.
    if (!async) m_idle.wait(l, [this] { return (m_pending.empty() && !m_busy) || m_stop; });
}

void SdlSoundSink::Drain()
{
    std::unique_lock l(m_mutex);
    m_idle.wait(l, [this] { return (m_pending.empty() && !m_busy) || m_stop; });
}

void SdlSoundSink::Run()
{
    std::unique_lock l(m_mutex);
    while (true) {
        // SDL gives no signal when its queue runs out, so a busy worker looks every 5 ms.
        m_wake.wait_for(l, std::chrono::milliseconds(m_busy ? 5 : 1000),
                        [this] { return m_stop || !m_pending.empty(); });
        if (m_stop) break;
        if (!m_pending.empty()) {
            const int id = m_pending.front();
            m_pending.pop_front();
            // Set before unlocking, so that nobody takes the empty queue for finished work while
            // PlayNow runs unlocked.
            m_busy = true;
            l.unlock();
            PlayNow(id);
            l.lock();
            continue;
        }
        // Busy until the device has played what it was given.
        if (m_busy && (!m_device || SDL_GetQueuedAudioSize(m_device) == 0)) {
            if (m_device) {
                // The last buffer handed to the device is still being written out.
                l.unlock();
                // A buffer of 1024 samples at 44100 Hz lasts about 23 ms.
                SDL_Delay(60);
                l.lock();
                // A request that came during the delay is played first; the worker stays busy.
                if (!m_pending.empty()) continue;
            }
            m_busy = false;
            m_idle.notify_all();
        }
    }
    // Frees those still waiting, as nothing more will be played.
    m_busy = false;
    m_idle.notify_all();
    l.unlock();
    if (m_device) {
        SDL_CloseAudioDevice(m_device);
        m_device = 0;
    }
    if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // SDL keeps its error text per thread; this thread is not one of SDL's.
    SDL_TLSCleanup();
}

bool SdlSoundSink::OpenDevice()
{
    if (m_device) return true;
    // A failure is final for this sink, so later sounds do not try the device again.
    if (m_deviceFailed) return false;
    // Without a sound system the program is silent, and says nothing about it.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        m_deviceFailed = true;
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    SDL_AudioSpec have{};
    // With 0 as the last argument SDL converts for the hardware itself and keeps to the format
    // asked for.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!m_device) {
        m_deviceFailed = true;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    m_freq = have.freq;
    m_format = have.format;
    m_channels = have.channels;
    // SDL opens devices paused; without this the queue would never run out and Drain would not
    // return.
    SDL_PauseAudioDevice(m_device, 0);
    return true;
}

// Converts each file once to the device's format, so OpenDevice must have succeeded before. The
// pointer stays valid as more sounds are added, since map entries do not move.
const std::vector<unsigned char>* SdlSoundSink::Load(int id)
{
    if (auto it = m_sounds.find(id); it != m_sounds.end()) return &it->second;
    if (m_broken.count(id)) return nullptr;
    CString file;
    file.Format("%d.wav", id);
    const CString path = JoinPath(m_folder, file);
    SDL_AudioSpec spec{};
    Uint8* buf = nullptr;
    Uint32 len = 0;
    std::vector<unsigned char> samples;
    bool ok = SDL_LoadWAV(path, &spec, &buf, &len) != nullptr;
    if (ok) {
        SDL_AudioCVT cvt;
        const int build = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, m_format,
                                            static_cast<Uint8>(m_channels), m_freq);
        // Negative is an error, 0 means the formats already agree, and 1 that a conversion is
        // needed.
        if (build < 0) {
            ok = false;
        } else {
            // SDL converts in place, so the buffer needs room for the largest stage in between.
            std::vector<unsigned char> work(static_cast<size_t>(len) *
                                            (cvt.len_mult > 0 ? cvt.len_mult : 1));
            std::copy(buf, buf + len, work.begin());
            cvt.buf = work.data();
            cvt.len = static_cast<int>(len);
            if (build == 0 || SDL_ConvertAudio(&cvt) == 0) {
                work.resize(build == 0 ? len : static_cast<size_t>(cvt.len_cvt));
                samples = std::move(work);
            } else {
                ok = false;
            }
        }
        SDL_FreeWAV(buf);
    }
    if (!ok) {
        // One line per broken sound; the simulation goes on silent.
        std::fprintf(stderr, "Sound %d not played: %s: %s\n", id, path.GetString(), SDL_GetError());
        m_broken.insert(id);
        return nullptr;
    }
    return &m_sounds.emplace(id, std::move(samples)).first->second;
}

void SdlSoundSink::PlayNow(int id)
{
    if (!OpenDevice()) return;
    const std::vector<unsigned char>* s = Load(id);
    if (!s || s->empty()) return;
    // Drops what is left of the sound before, so the new one cuts it.
    SDL_ClearQueuedAudio(m_device);
    SDL_QueueAudio(m_device, s->data(), static_cast<Uint32>(s->size()));
}

namespace {
std::unique_ptr<SdlSoundSink> g_player;
SoundSink* g_before = nullptr;
}  // namespace

void InstallSoundPlayer()
{
    if (g_player) return;
    g_player =
        std::make_unique<SdlSoundSink>(JoinPath(JoinPath(ResourceFolder(), "main"), "sounds"));
    g_before = SetSoundSink(g_player.get());
}

void UninstallSoundPlayer()
{
    if (!g_player) return;
    // A sink set by someone else meanwhile is left in place. Ours is taken out before it is
    // destroyed.
    if (&Sounds() == g_player.get()) SetSoundSink(g_before);
    g_player.reset();
}

}  // namespace platform
