/*
 * Keeps one process-wide sink pointer in an atomic; while it is null, callers get the silent sink.
 */
#include "platform/core/SoundSink.h"

namespace platform {

namespace {
class NullSink : public SoundSink {
public:
    void Play(const CString&, bool) override {}
};
NullSink g_null;
std::atomic<SoundSink*> g_sink{nullptr};
}  // namespace

SoundSink& Sounds()
{
    SoundSink* s = g_sink.load();
    return s ? *s : g_null;
}

// Returns the previous sink, null included, so the caller can restore it.
SoundSink* SetSoundSink(SoundSink* sink) { return g_sink.exchange(sink); }

}  // namespace platform
