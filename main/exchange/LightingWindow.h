#pragma once
// What the photometric module asks of its full-screen lighting window: shown on top during a
// capture and hidden otherwise, repainted on every tick of a capture, and the band it lights
// (0 right, 1 top, 2 left, 3 bottom, -1 none), which the frame callback steps on the camera's
// thread. Without a window factory installed (no display), a stand-in takes its place whose
// every repaint counts as painted.
#include <atomic>
#include <functional>
#include <memory>

#include "main/exchange/ReliefPattern.h"

namespace tessarin {

class LightingWindow {
public:
    virtual ~LightingWindow() = default;
    virtual void ShowOnTop() = 0;
    virtual void Hide() = 0;
    virtual bool Shown() const = 0;
    virtual void Repaint() = 0;
    virtual std::atomic<double>& Phase() = 0;
};

using LightingWindowFactory = std::function<std::unique_ptr<LightingWindow>(ReliefCaptureHost&)>;
// Installs the factory every new photometric module makes its window with; returns the old.
LightingWindowFactory SetLightingWindowFactory(LightingWindowFactory factory);
std::unique_ptr<LightingWindow> MakeLightingWindow(ReliefCaptureHost& host);

}  // namespace tessarin
