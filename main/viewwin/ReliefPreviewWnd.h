#pragma once
// The photometric capture's lighting: a borderless window over the whole screen that paints
// one side white and the rest black while the module captures, one side per photograph.
#include <wx/frame.h>
#include <wx/timer.h>

#include <atomic>

#include "main/exchange/ReliefPattern.h"
#include "platform/gl/GLCanvasBase.h"

class CReliefPreviewWnd : public wxFrame {
public:
    CReliefPreviewWnd();
    ~CReliefPreviewWnd() override;

    // Covers the screen and starts the 10 ms timer; the module hides it until it captures.
    bool Create();
    // The first showing makes the GL canvas.
    bool Show(bool show = true) override;
    void OnSize(int width, int height);
    void OnTimer();
    // Into the current GL context.
    void DrawPattern();
    // After each paint: the handshake with the capture.
    void OnPainted();
    // Escape or a click: a running capture is cancelled.
    void OnCancel();
    // The module is gone: no more ticks, and the window goes with the next idle time.
    void Retire();

    // Pattern to show: 0 right, 1 top, 2 left, 3 bottom, -1 none. The module's frame callback
    // changes it on the camera's thread.
    std::atomic<double> m_PatternMode{1.0};
    tessarin::ReliefCaptureHost* m_pHost = nullptr;  // the module; it outlives the window
    platform::GLCanvasBase* m_pCanvas = nullptr;     // child window, owned by wx
    int m_Width = 0, m_Height = 0;
    double m_FactorA = 1.0, m_FactorB = 1.0;

private:
    wxTimer m_Timer;
};
