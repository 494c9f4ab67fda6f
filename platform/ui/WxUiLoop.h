#pragma once
// The UI loop on wx's event loop: posted work runs from wx's queue, timers are
// wxTimers, and the layer's dialogs get wx views.
#include <map>
#include <memory>

#include "platform/ui/UiLoop.h"

class wxTimer;

namespace platform {

class WxUiLoop : public UiLoop {
public:
    WxUiLoop();
    ~WxUiLoop() override;
    void Post(std::function<void()> task) override;
    void StartTimer(std::uintptr_t key, unsigned elapseMs, std::function<void()> tick) override;
    void StopTimer(std::uintptr_t key) override;

private:
    std::map<std::uintptr_t, std::unique_ptr<wxTimer>> m_timers;
};

// Installs the wx loop and view factory (call once the wx app exists, on its
// thread); Uninstall restores the headless defaults.
void InstallWxLayer();
// The system's print dialog and PostScript files as print surfaces.
void InstallWxPrinting();
void UninstallWxLayer();

}  // namespace platform
