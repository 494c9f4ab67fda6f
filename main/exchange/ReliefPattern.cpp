/*
 * Works out which half of the screen to light, in coordinates scaled to the window's shape, and
 * when a photograph may follow. Factors supplies the a and b that LitRect divides by, and
 * Handshake passes the timing through the two global atomics.
 */
#include "main/exchange/ReliefPattern.h"

#include <cmath>

std::atomic<double> g_FlashCaptureTime{0.0};
std::atomic<int> g_FlashPaintPhase{0};

namespace tessarin {

void ReliefPattern::Factors(int width, int height, double& a, double& b)
{
    a = width > height && width > 0 ? static_cast<double>(height) / width : 1.0;
    b = height > width && height > 0 ? static_cast<double>(width) / height : 1.0;
}

int ReliefPattern::Normalise(double mode)
{
    // Rejects what would not fit an int; LitRect refuses -1.
    if (!std::isfinite(mode) || std::fabs(mode) > 1e9) return -1;
    return static_cast<int>(std::trunc(mode)) % 4;
}

bool ReliefPattern::LitRect(int mode, double u, double a, double b, double rect[4])
{
    if (!(a > 0.0) || !(b > 0.0)) return false;
    const double xs = 1.0 / a, ys = 1.0 / b;
    // W and H are full extents: at u = 0 the inner edge is the middle, at u = 0.25 half the lit
    // strip remains.
    const double W = 2.0 / a, H = 2.0 / b;
    switch (mode) {
        case 0:
            rect[0] = u * W, rect[1] = xs, rect[2] = -ys, rect[3] = ys;
            return true;
        case 1:
            rect[0] = -xs, rect[1] = xs, rect[2] = u * H, rect[3] = ys;
            return true;
        case 2:
            rect[0] = -xs, rect[1] = -u * W, rect[2] = -ys, rect[3] = ys;
            return true;
        case 3:
            rect[0] = -xs, rect[1] = xs, rect[2] = -ys, rect[3] = -u * H;
            return true;
        default:
            return false;
    }
}

bool ReliefPattern::Handshake(double clockSeconds, double settleDelay)
{
    if (g_FlashCaptureTime.load() != -1.0) return false;
    if (g_FlashPaintPhase.load() == 1) {
        // Time replaces -1, so later paints change nothing.
        g_FlashCaptureTime.store(clockSeconds + settleDelay);
        g_FlashPaintPhase.store(0);
        return false;
    }
    g_FlashPaintPhase.store(1);
    return true;
}

}  // namespace tessarin
