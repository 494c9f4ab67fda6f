#pragma once
// The photometric capture's screen lighting: which part of the screen is lit for each of the
// four photographs, and the handshake that tells the capture when a new pattern is on the
// screen. The capture's frame callback runs on the camera's thread, so the values both sides
// touch are atomics.
#include <atomic>

// Camera clock time (seconds) from which the next photograph may be taken; -1 while a new
// pattern is being put on the screen.
extern std::atomic<double> g_FlashCaptureTime;
// Counts the two paints of a new pattern before the capture time is set.
extern std::atomic<int> g_FlashPaintPhase;

namespace tessarin {

// What the lighting window asks of the photometric module that drives it.
class ReliefCaptureHost {
public:
    virtual ~ReliefCaptureHost() = default;
    virtual bool IsCapturing() const = 0;
    // The "Flash Reduction" slider, 0 .. 0.25.
    virtual double FlashReduction() const = 0;
    // The video capture's clock and the settle delay, in seconds.
    virtual double ClockSeconds() const = 0;
    virtual double SettleDelay() const = 0;
    // The window's 10 ms timer.
    virtual void OnTimer(int id) = 0;
    // Escape or a click on the window during a capture.
    virtual void CancelCapture() {}
};

class ReliefPattern {
public:
    // a = height / width when wider than tall, else 1; b = width / height when taller than
    // wide, else 1. The shorter side spans -1 .. 1.
    static void Factors(int width, int height, double& a, double& b);
    // The mode's remainder of its whole part by 4, truncated towards zero (negative stays
    // negative).
    static int Normalise(double mode);
    // The lit rectangle (x0, x1, y0, y1) of a mode 0 right, 1 top, 2 left, 3 bottom with the
    // inner edge moved out by u; false for any other mode.
    static bool LitRect(int mode, double u, double a, double b, double rect[4]);
    // After a paint: while the capture time is -1, the first paint asks for another (true)
    // and the second starts the settle delay from the camera's clock.
    static bool Handshake(double clockSeconds, double settleDelay);
};

}  // namespace tessarin
