/*
 * Picks a sound name from the icon bits of type, starts it through the sound sink, then calls the
 * installed bell, if there is one.
 */
#include "platform/core/MessageBeep.h"

#include <atomic>

#include "platform/core/SoundSink.h"

namespace platform {
namespace {
// Atomic, so the bell can be exchanged while another thread beeps.
std::atomic<SystemBeepFn> g_beep{nullptr};
}

SystemBeepFn SetSystemBeep(SystemBeepFn fn)
{
    return g_beep.exchange(fn);
}
}  // namespace platform

BOOL MessageBeep(UINT type)
{
    const char* name = "SystemDefault";
    switch (type & MB_ICONMASK) {
        case MB_ICONEXCLAMATION:
            name = "SystemExclamation";
            break;
        case MB_ICONERROR:
            name = "SystemHand";
            break;
        case MB_ICONQUESTION:
            name = "SystemQuestion";
            break;
        case MB_ICONINFORMATION:
            name = "SystemAsterisk";
            break;
        default:
            break;
    }
    platform::Sounds().Play(name, true);
    // Loaded once, so the pointer tested is the one called.
    if (platform::SystemBeepFn beep = platform::g_beep.load()) beep();
    return TRUE;
}
