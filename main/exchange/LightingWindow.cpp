#include "main/exchange/LightingWindow.h"

namespace tessarin {

namespace {

// No screen to light: a repaint is a paint at once, so the capture's handshake runs on.
class HeadlessLighting : public LightingWindow {
public:
    // The host is kept by reference and must outlive the window.
    explicit HeadlessLighting(ReliefCaptureHost& host) : m_host(host) {}
    void ShowOnTop() override { m_shown = true; }
    void Hide() override { m_shown = false; }
    bool Shown() const override { return m_shown; }
    void Repaint() override
    {
        if (!m_host.IsCapturing()) return;
        // One repaint repeats the handshake until it returns false.
        while (ReliefPattern::Handshake(m_host.ClockSeconds(), m_host.SettleDelay())) {
        }
    }
    std::atomic<double>& Phase() override { return m_phase; }

private:
    ReliefCaptureHost& m_host;
    bool m_shown = false;
    std::atomic<double> m_phase{-1.0};
};

LightingWindowFactory& Factory()
{
    static LightingWindowFactory f;
    return f;
}

}  // namespace

LightingWindowFactory SetLightingWindowFactory(LightingWindowFactory factory)
{
    LightingWindowFactory old = std::move(Factory());
    Factory() = std::move(factory);
    return old;
}

std::unique_ptr<LightingWindow> MakeLightingWindow(ReliefCaptureHost& host)
{
    if (Factory()) return Factory()(host);
    return std::make_unique<HeadlessLighting>(host);
}

}  // namespace tessarin
