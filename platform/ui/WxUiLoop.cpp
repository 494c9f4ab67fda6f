#include "platform/ui/WxUiLoop.h"

#include <wx/app.h>
#include <wx/timer.h>
#include <wx/utils.h>
#include <thread>

#include "platform/core/MessageBeep.h"
#include "platform/ui/PrintSurface.h"
#include "platform/ui/WxClipboard.h"
#include "platform/ui/WxDialogView.h"
#include "platform/ui/WxDrawOps.h"
#include "platform/ui/WxGraphics.h"
#include "platform/ui/WxPopupMenu.h"

namespace platform {

namespace {
class TickTimer : public wxTimer {
public:
    explicit TickTimer(std::function<void()> tick) : m_tick(std::move(tick)) {}
    void Notify() override
    {
        auto tick = m_tick;  // the tick may stop this timer
        tick();
    }

private:
    std::function<void()> m_tick;
};

std::unique_ptr<WxUiLoop> g_loop;
std::unique_ptr<WxViewFactory> g_factory;
std::unique_ptr<WxClipboard> g_clipboard;
WxPopupMenuRunner g_popupRunner;

void Bell()
{
    wxBell();
}
}  // namespace

WxUiLoop::WxUiLoop() = default;
WxUiLoop::~WxUiLoop() = default;

void WxUiLoop::Post(std::function<void()> task)
{
    // CallAfter queues an event: safe from any thread. The wake-up makes an
    // idle loop take it now rather than at the next mouse move or timer.
    if (!wxTheApp) return;
    wxTheApp->CallAfter([task = std::move(task)] { task(); });
    wxWakeUpIdle();
}

void WxUiLoop::StartTimer(std::uintptr_t key, unsigned elapseMs, std::function<void()> tick)
{
    StopTimer(key);
    auto t = std::make_unique<TickTimer>(std::move(tick));
    t->Start(static_cast<int>(elapseMs ? elapseMs : 1));
    m_timers[key] = std::move(t);
}

void WxUiLoop::StopTimer(std::uintptr_t key)
{
    auto it = m_timers.find(key);
    if (it == m_timers.end()) return;
    it->second->Stop();
    // The timer may be the one whose tick is running: let it go after the tick.
    wxTimer* t = it->second.release();
    m_timers.erase(it);
    if (wxTheApp)
        wxTheApp->CallAfter([t] { delete t; });
    else
        delete t;
}

void InstallWxLayer()
{
    SetUiThread(std::this_thread::get_id());
    if (!g_loop) g_loop = std::make_unique<WxUiLoop>();
    if (!g_factory) g_factory = std::make_unique<WxViewFactory>();
    SetLoop(g_loop.get());
    SetViewFactory(g_factory.get());
    SetSystemBeep(&Bell);
    SetSysColors(&WxSysColor);
    SetTextMeasure(&WxMeasureText);
    // A clipboard a test scripted already stays.
    if (!g_clipboard) g_clipboard = std::make_unique<WxClipboard>();
    ClipboardService* old = SetClipboardService(g_clipboard.get());
    if (old && old != g_clipboard.get()) SetClipboardService(old);
    SetPopupMenuRunner(&g_popupRunner);
    InstallWxPrinting();
    InstallWxGraphics();
}

void UninstallWxLayer()
{
    SetLoop(nullptr);
    SetViewFactory(nullptr);
    SetSystemBeep(nullptr);
    SetSysColors(nullptr);
    SetTextMeasure(nullptr);
    if (&Clipboard() == g_clipboard.get()) SetClipboardService(nullptr);
    SetPopupMenuRunner(nullptr);
    SetPrinterChooser(nullptr);
    SetPageSetupRunner(nullptr);
    UninstallWxGraphics();
    g_loop.reset();
}

}  // namespace platform
