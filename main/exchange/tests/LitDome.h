#pragma once
// Four photos of a matte dome on a flat ground, lit by the screen's right, top, left and
// bottom bands as the camera above the screen sees it, facing the subject: the screen's
// right lights the picture's left. Row 0 is the top of the picture.
// The dome is a little taller than wide: its left-right slopes vary more, so they make the
// second component of the photos and the top-bottom slopes the third.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/String.h"
#include "platform/core/Types.h"
#include "platform/media/ImageIO.h"

namespace exchangetest {

struct LitDome {
    int width = 0;
    int height = 0;
    std::array<std::vector<BYTE>, 4> photos;
    std::array<const BYTE*, 4> Set() const
    {
        return {photos[0].data(), photos[1].data(), photos[2].data(), photos[3].data()};
    }
};

inline LitDome MakeLitDome(int width, int height)
{
    LitDome d;
    d.width = width;
    d.height = height;
    const double k = 1.0 / std::sqrt(2.0);
    // Light directions in the picture's (right, down, towards the camera).
    const double light[4][3] = {{-k, 0, k}, {0, -k, k}, {k, 0, k}, {0, k, k}};
    const double ax = 0.25 * width;
    const double ay = 0.40 * height;
    for (auto& p : d.photos) p.assign(static_cast<size_t>(width) * height, 0);
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            const double u = (c + 0.5 - width / 2.0) / ax;
            const double v = (r + 0.5 - height / 2.0) / ay;
            double n[3] = {0.0, 0.0, 1.0};
            const double q = 1.0 - u * u - v * v;
            if (q > 0.0) {
                // Normal of z = sqrt(1 - u^2 - v^2) scaled by ax, ay in the picture plane.
                const double z = std::sqrt(q);
                n[0] = u / ax;
                n[1] = v / ay;
                n[2] = z / std::min(ax, ay);
                const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
                for (double& e : n) e /= len;
            }
            for (size_t i = 0; i < 4; ++i) {
                const double lit = light[i][0] * n[0] + light[i][1] * n[1] + light[i][2] * n[2];
                d.photos[i][static_cast<size_t>(r) * width + c] =
                    static_cast<BYTE>(std::clamp(30.0 + 200.0 * std::max(lit, 0.0), 0.0, 255.0));
            }
        }
    }
    return d;
}

// The four photos as grey BMP files stem1.bmp ... stem4.bmp (stem a path), in photo order;
// empty when one could not be written.
inline std::vector<CString> SaveLitDome(const LitDome& d, const std::string& stem)
{
    std::vector<CString> paths;
    for (size_t k = 0; k < 4; ++k) {
        platform::Image img;
        img.width = d.width;
        img.height = d.height;
        img.channels = 1;
        img.pixels = d.photos[k];
        paths.emplace_back((stem + std::to_string(k + 1) + ".bmp").c_str());
        if (!platform::SaveImage(paths.back(), img)) return {};
    }
    return paths;
}

}  // namespace exchangetest
