/*
 * Turns four photos under different lighting into a grid of surface slopes, and those slopes into
 * viewable maps. ComputeGradientField first derives one projection from the brightness of all
 * photo pixels, with its signs settled by ProjectionFromComponents, and then applies it to one
 * sampled pixel per grid cell. MakeNormalMapPixels works on the records this produces, while
 * PhotoConsistency looks at the photos alone. The functions keep no state between calls; photo
 * buffers are read as photoW times photoH bytes without a check of their size.
 */
#include "main/exchange/PhotometricNormals.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>

namespace tessarin {

// A 640 x 480 photo has an aspect of 1.333 and gives 150 x 112, the 112.5 being rounded down. A
// photo more than 150 times as wide as high gets height 0, for which ComputeGradientField returns
// an empty field.
GridSize ProcessingGrid(int photoW, int photoH, bool fullRes)
{
    if (fullRes || photoW <= 0 || photoH <= 0) return {photoW, photoH};
    const double aspect = static_cast<double>(photoW) / photoH;
    return {150, static_cast<int>(std::floor(150.0 / aspect))};
}

Eigen::Matrix4d ProjectionFromComponents(Eigen::Matrix4d v, ComponentSigns& signs)
{
    // The sign of a component from the decomposition is arbitrary, so these flags record which way
    // the slopes came out. Rows of v stand for photos and columns for components; the turn of
    // column 0 below does not affect them.
    signs.flipRight = v(0, 1) > v(2, 1);
    signs.flipTop = v(3, 2) > v(1, 2);
    // The decomposition may return the facing component negated; left so, every relief
    // would come out sunk instead of raised.
    if (v.col(0).sum() < 0.0) v.col(0) = -v.col(0);
    return v.partialPivLu().inverse();
}

GradientField ComputeGradientField(const PhotoSet& photos, int photoW, int photoH, GridSize grid,
                                   const NormalOptions& options, const ProgressFn& progress)
{
    GradientField out;
    const int w = grid.width;
    const int h = grid.height;
    if (photoW <= 0 || photoH <= 0 || w <= 0 || h <= 0) return out;
    const Eigen::Index n = static_cast<Eigen::Index>(photoW) * photoH;

    Eigen::MatrixXd m(n, 4);
    for (Eigen::Index i = 0; i < n; ++i) {
        double e[4];
        for (int k = 0; k < 4; ++k) e[k] = photos[static_cast<size_t>(k)][i] / 255.0;
        // Brightnesses of 0.4, 0.6, 0.8 and 1.0 lose half of 0.4 each and become 0.2, 0.4, 0.6 and
        // 0.8.
        const double a = options.ambient ? 0.5 * std::min({e[0], e[1], e[2], e[3]}) : 0.0;
        for (int k = 0; k < 4; ++k) m(i, k) = e[k] - a;
        if (progress && i % 5000 == 0) progress(static_cast<int>(i), static_cast<int>(n));
    }
    // This product is 4 x 4 however many pixels there are, and its principal directions are those
    // of m itself, so the decomposition stays cheap.
    const Eigen::MatrixXd a = m.transpose() * m;
    Eigen::JacobiSVD<Eigen::MatrixXd> svd(a, Eigen::ComputeThinU | Eigen::ComputeThinV);
    ComponentSigns signs;
    const Eigen::Matrix4d p = ProjectionFromComponents(svd.matrixV(), signs);
    const bool flipRight = signs.flipRight;
    const bool flipTop = signs.flipTop;

    const double t = options.threshold;
    // The correction works only below 100: slider positions 0 and 1 give 101 and 100 and leave it
    // off, 2 gives 99 and turns it on, and 100 gives 1, the strongest bend.
    const double fx = 101.0 - options.fisheyeX;
    const double fy = 101.0 - options.fisheyeY;
    const double halfW = w / 2.0;
    const double halfH = h / 2.0;
    out.records.resize(static_cast<size_t>(w) * h);
    out.shading.assign(static_cast<size_t>(w) * h, 0);
    for (int r = 0; r < h; ++r) {
        if (progress && r % 7 == 0) progress(r, h);
        // Picks the nearest source row at or above the cell, widened to long long so the product
        // cannot overflow. For 480 rows on a grid of 112, cell row 111 reads photo row 475, so the
        // index stays inside the photo.
        const size_t row = static_cast<size_t>(static_cast<long long>(r) * photoH / h) * photoW;
        const double lensY = fy < 100.0 ? std::atan(((r - halfH) / halfH) / fy) : 0.0;
        for (int c = 0; c < w; ++c) {
            const size_t o = row + static_cast<size_t>(static_cast<long long>(c) * photoW / w);
            Eigen::Vector4d in;
            for (int k = 0; k < 4; ++k) in[k] = photos[static_cast<size_t>(k)][o] / 255.0;
            Eigen::Vector4d rv = p * in;
            const double sum = in.sum();
            // The lens angle is scaled by the cell's summed brightness because the projected
            // components grow with brightness too.
            if (fx < 100.0) rv[1] -= std::atan(((c - halfW) / halfW) / fx) * sum;
            rv[2] -= lensY * sum;

            const size_t cell = static_cast<size_t>(r) * w + c;
            const double len = std::sqrt(rv[0] * rv[0] + rv[1] * rv[1] + rv[2] * rv[2]);
            // A cell black in all four photos has no direction; it is taken as facing the camera
            // with no slope, and its shading stays 0.
            if (len == 0.0) {
                rv[0] = 1.0;
                rv[1] = rv[2] = 0.0;
            } else {
                // A saturated pixel (length 2 and more) stays white instead of wrapping.
                out.shading[cell] = static_cast<BYTE>(std::min(128.0 * len, 255.0));
            }
            const double u = flipRight ? -rv[1] : rv[1];
            const double vv = flipTop ? -rv[2] : rv[2];
            // A facing term of exactly zero is replaced by 1 to keep the two divisions finite.
            const double nz = rv[0] == 0.0 ? 1.0 : rv[0];
            const double ps = vv / nz;
            const double qs = -u / nz;
            const double mag = std::sqrt(ps * ps + qs * qs);
            GLPoint& g = out.records[cell];
            if (mag <= t)
                g = GLPoint(qs, ps, 1.0, 0.0);
            else if (options.zeroNoise)
                g = GLPoint(0.0, 0.0, 0.0, 0.0);
            else
                g = GLPoint(qs, ps, 1.0 / (mag + 1.0 - t), 0.0);
        }
    }
    return out;
}

std::array<std::vector<BYTE>, 4> MakeNormalMapPixels(const std::vector<GLPoint>& records)
{
    std::array<std::vector<BYTE>, 4> maps;
    for (auto& mp : maps) mp.assign(records.size(), 0);
    std::array<int, 4> largest{};
    auto put = [&](int map, size_t i, double g) {
        const int e = static_cast<int>(std::fabs(255.0 * g));
        maps[static_cast<size_t>(map)][i] = static_cast<BYTE>(std::min(e, 255));
        largest[static_cast<size_t>(map)] = std::max(largest[static_cast<size_t>(map)], e);
    };
    for (size_t i = 0; i < records.size(); ++i) {
        GLPoint g(records[i].x, records[i].y, records[i].z, 0.0);
        g.Normalize();
        if (g.x < 0.0) put(0, i, g.x);
        if (g.x > 0.0) put(2, i, g.x);
        if (g.y > 0.0) put(1, i, g.y);
        if (g.y < 0.0) put(3, i, g.y);
    }
    // In whole numbers, so that the brightest pixel comes out at 255 exactly.
    for (size_t k = 0; k < 4; ++k) {
        // A map without any entry has a largest value of 0 and must be skipped before the
        // division. Otherwise, with a largest value of 51, a pixel of 20 becomes 100 and one of 51
        // becomes 255.
        if (largest[k] == 0) continue;
        for (BYTE& px : maps[k]) px = static_cast<BYTE>(std::min(255, px * 255 / largest[k]));
    }
    return maps;
}

double PhotoConsistency(const PhotoSet& photos, int photoW, int photoH)
{
    const size_t n = static_cast<size_t>(std::max(photoW, 0)) * std::max(photoH, 0);
    if (n == 0) return 0.0;
    double sum = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double r = photos[0][i];
        const double t = photos[1][i];
        const double l = photos[2][i];
        // Brightnesses of 100, 100 and 130 give the root of 900 + 0 + 900, about 42.4. The fourth
        // photo plays no part.
        sum += std::sqrt((r - l) * (r - l) + (r - t) * (r - t) + (t - l) * (t - l));
    }
    return sum / static_cast<double>(n);
}

}  // namespace tessarin
