#pragma once
// The photometric module's lighting window on the screen: a CReliefPreviewWnd behind the
// module's lighting interface.
#include "main/exchange/LightingWindow.h"

class CReliefPreviewWnd;

namespace tessarin {

class ReliefLighting : public LightingWindow {
public:
    explicit ReliefLighting(ReliefCaptureHost& host);
    ~ReliefLighting() override;
    ReliefLighting(const ReliefLighting&) = delete;
    ReliefLighting& operator=(const ReliefLighting&) = delete;

    void ShowOnTop() override;
    void Hide() override;
    bool Shown() const override;
    void Repaint() override;
    std::atomic<double>& Phase() override;
    CReliefPreviewWnd* Window() const { return m_wnd; }

private:
    CReliefPreviewWnd* m_wnd;  // wx owns it; retired with this object
};

// Every photometric module from now on lights the screen with a ReliefLighting; returns the
// factory it replaced.
LightingWindowFactory InstallReliefLighting();

}  // namespace tessarin
