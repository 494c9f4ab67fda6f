/*
 * Rebuilds a height map from a grid of slopes, where x is the rise per column, y the rise per row
 * and z the sample's weight. SolveLevel halves the slope grid level by level until it is small,
 * starts there from zero heights, and on the way back enlarges them with Prolong, sets up the
 * neighbour equations with BuildCoefficients and smooths with Relax. The current heights stay in
 * m_Heights throughout, and each step relies on the grid size the one before it left there, so the
 * order is fixed.
 */
#include "main/exchange/GradientIntegrator.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kNoEstimate = -9.0;

// A weight of 0 stands for no information: its reciprocal is infinite, so any pair
// weight built from it is 0.
double Inv(double w)
{
    return w == 0.0 ? std::numeric_limits<double>::infinity() : 1.0 / w;
}

// With the reciprocal weights read as variances, this is the reciprocal variance of the mean of
// two samples: two weights of 1 give 4 / (1 + 1) = 2. If either sample has no weight, the pair has
// none.
double PairWeight(double inv1, double inv2)
{
    const double s = inv1 + inv2;
    return std::isinf(s) ? 0.0 : 4.0 / s;
}

double ZeroIfNan(double v)
{
    return std::isnan(v) ? 0.0 : v;
}

struct Estimate {
    double value = 0.0;
    double strength = 0.0;
};

// The value half-way between a1 and b0 from four samples along a line: extrapolated from
// either side and the mean of the middle two, each trusted by its samples' weights.
Estimate ThreeWay(const double v[4], const double wt[4])
{
    // An outer estimate is (3 * v[1] - v[0]) / 2, and the factor 3, squared, is the 9 on that
    // sample's reciprocal. Four weights of 1 give wa = wb = 4 / 10 = 0.4 and wm = 2, so the
    // samples 0, 1, 2, 3 yield 1.5 with strength 2.8.
    const double wa = PairWeight(Inv(wt[0]), 9.0 * Inv(wt[1]));
    const double wm = PairWeight(Inv(wt[1]), Inv(wt[2]));
    const double wb = PairWeight(9.0 * Inv(wt[2]), Inv(wt[3]));
    const double s = wa + wm + wb;
    if (s == 0.0) return {kNoEstimate, 0.0};
    const double e = (wa * (3.0 * v[1] - v[0]) / 2.0 + wm * (v[1] + v[2]) / 2.0 +
                      wb * (3.0 * v[2] - v[3]) / 2.0) /
                     s;
    return {e, s};
}

}  // namespace

// Level 0 is the full grid and each further level halves it, rounding down: a width of 100 gives
// 50, 25, 12.
int CGradientIntegrator::LevelCols(int a) const
{
    return static_cast<int>(m_dWidth) >> a;
}

int CGradientIntegrator::LevelRows(int a) const
{
    return static_cast<int>(m_dHeight) >> a;
}

bool CGradientIntegrator::Integrate(const Field& gradients, std::vector<double>& heightsOut, int w,
                                    int h)
{
    m_dWidth = w;
    m_dHeight = h;
    m_nMaxIterations = 100;
    m_Levels.clear();
    heightsOut.assign(static_cast<size_t>(std::max(w, 0)) * std::max(h, 0), 0.0);
    // Level 1 needs at least 8 cells each way, hence 16 here. A smaller grid or too few gradients
    // leaves the heights at zero, and the result is still true.
    if (w < 16 || h < 16 || gradients.size() < heightsOut.size()) return true;
    SolveLevel(gradients, heightsOut, 1);
    return true;
}

// Takes the slopes of level a - 1 and leaves the heights of level a in m_Heights. Only level 1
// goes on to the full grid and fills out.
void CGradientIntegrator::SolveLevel(const Field& g, std::vector<double>& out, int a)
{
    const int n = LevelCols(a);
    const int m = LevelRows(a);
    // Ends the recursion. If m_nMaxLevel allows it, a 64 x 64 grid is solved at 32, 16 and 8
    // cells, and level 4 with its 4 cells supplies the zero heights to start from.
    if (a > m_nMaxLevel || n < 8 || m < 8) {
        m_Levels.emplace_back(n, m);
        m_Heights.assign(static_cast<size_t>(std::max(n, 0)) * std::max(m, 0), 0.0);
        return;
    }
    Field coarse = Restrict(g, a);
    SolveLevel(coarse, out, a + 1);
    Prolong(coarse, a + 1, n, m);
    m_nSweep = 0;
    BuildCoefficients(coarse, n, m);
    Relax(n, m);
    if (a != 1) return;

    const int w = static_cast<int>(m_dWidth);
    const int h = static_cast<int>(m_dHeight);
    Prolong(g, 1, w, h);
    m_nSweep = 0;
    BuildCoefficients(g, w, h);
    Relax(w, h);
    double lowest = 999.0;
    for (double v : m_Heights) lowest = std::min(lowest, v);
    out.resize(static_cast<size_t>(w) * h);
    // A cell of zero weight has no slope of its own to support its height, so it is set to the
    // floor of the map.
    for (size_t j = 0; j < out.size(); ++j) out[j] = g[j].z == 0.0 ? lowest : m_Heights[j];
}

CGradientIntegrator::Field CGradientIntegrator::Restrict(const Field& g, int a) const
{
    const int nf = LevelCols(a - 1);
    const int n = nf / 2;
    const int m = LevelRows(a - 1) / 2;
    Field coarse(static_cast<size_t>(n) * m);
    const GLPoint missing;
    for (int i = 0; i < m; ++i) {
        for (int k = 0; k < n; ++k) {
            auto at = [&](int row, int col) -> const GLPoint& {
                return g[static_cast<size_t>(row) * nf + col];
            };
            const bool lastCol = k == n - 1;
            const bool lastRow = i == m - 1;
            const GLPoint& s = at(2 * i, 2 * k);
            const GLPoint& r = lastCol ? missing : at(2 * i, 2 * k + 1);
            const GLPoint& d = lastRow ? missing : at(2 * i + 1, 2 * k);
            const GLPoint& gg = lastCol || lastRow ? missing : at(2 * i + 1, 2 * k + 1);
            // The two diagonals of a 2 x 2 block share its centre, so each pair's mean is a slope
            // at that point, and the two are blended by weight. A zero weight removes its whole
            // diagonal. Four weights of 1 give 2 + 2 = 4 as the coarse weight.
            const double wsg = PairWeight(Inv(s.z), Inv(gg.z));
            const double wdr = PairWeight(Inv(d.z), Inv(r.z));
            const double sum = wsg + wdr;
            GLPoint& out = coarse[static_cast<size_t>(i) * n + k];
            if (std::isnan(sum)) {
                out = GLPoint(0.0, 0.0, 0.0, 0.0);
            } else if (sum > 0.0) {
                // The slope stays a rise per fine cell although a coarse cell spans two, so coarse
                // heights come out at half scale. Prolong's factor of 2 makes up for this.
                const double x = (wdr * (d.x + r.x) / 2.0 + wsg * (s.x + gg.x) / 2.0) / sum;
                const double y = (wdr * (d.y + r.y) / 2.0 + wsg * (s.y + gg.y) / 2.0) / sum;
                out = GLPoint(ZeroIfNan(x), ZeroIfNan(y), sum, 0.0);
            } else {
                out = GLPoint(0.0, 0.0, sum, 0.0);
            }
        }
    }
    return coarse;
}

void CGradientIntegrator::Prolong(const Field& g, int a, int fineW, int fineH)
{
    const int nc = LevelCols(a);
    const int mc = LevelRows(a);
    // A coarse cell's confidence is what the 2 x 2 block of the finer level it covers holds.
    auto weight = [&](int col, int row) {
        if (col < 0 || row < 0 || col >= nc || row >= mc) return 0.0;
        double sum = 0.0;
        for (int dr = 0; dr < 2; ++dr)
            for (int dc = 0; dc < 2; ++dc) {
                const int fr = 2 * row + dr;
                const int fc = 2 * col + dc;
                if (fr < fineH && fc < fineW) sum += g[static_cast<size_t>(fr) * fineW + fc].z;
            }
        return sum;
    };
    auto height = [&](int row, int col) {
        if (col < 0 || row < 0 || col >= nc || row >= mc) return 0.0;
        return m_Heights[static_cast<size_t>(row) * nc + col];
    };
    auto settle = [](const Estimate& e, double centre) {
        if (e.strength == 0.0 || e.value == kNoEstimate) return centre;
        return ZeroIfNan(e.value);
    };
    // With an odd fine size the last column or row has no coarse cell behind it: at width 17, 8
    // coarse cells fill columns 0 to 15, and column 16 starts from 0 in Relax.
    m_Temp.assign(static_cast<size_t>(fineW) * fineH, 0.0);
    auto put = [&](int row, int col, double v) {
        if (row < fineH && col < fineW)
            m_Temp[static_cast<size_t>(row) * fineW + col] = ZeroIfNan(v);
    };
    for (int i = 0; i < mc; ++i) {
        for (int k = 0; k < nc; ++k) {
            const double u = height(i, k);
            const double hv[4] = {height(i, k - 1), u, height(i, k + 1), height(i, k + 2)};
            const double hw[4] = {weight(k - 1, i), weight(k, i), weight(k + 1, i),
                                  weight(k + 2, i)};
            // Cells outside the grid weigh 0, so in the last column only the extrapolation from
            // the left remains; with no usable estimate at all, settle falls back on the cell's
            // own height.
            const Estimate eq = ThreeWay(hv, hw);
            const double vv[4] = {height(i - 1, k), u, height(i + 1, k), height(i + 2, k)};
            const double vw[4] = {weight(k, i - 1), weight(k, i), weight(k, i + 1),
                                  weight(k, i + 2)};
            const Estimate ez = ThreeWay(vv, vw);
            const double yv[4] = {height(i - 1, k + 1), height(i, k + 1), height(i + 1, k + 1),
                                  height(i + 2, k + 1)};
            const double yw[4] = {weight(k + 1, i - 1), weight(k + 1, i), weight(k + 1, i + 1),
                                  weight(k + 1, i + 2)};
            const Estimate ey = ThreeWay(yv, yw);
            const double q = settle(eq, u);
            const double z = settle(ez, u);
            const double y = settle(ey, u);
            put(2 * i, 2 * k, 2.0 * u);
            put(2 * i, 2 * k + 1, 2.0 * q);
            put(2 * i + 1, 2 * k, 2.0 * z);
            const bool noneAround = eq.strength == 0.0 && ez.strength == 0.0;
            // The diagonal point lies midway between z in column k and y in column k + 1; doubling
            // the mean (y + z) / 2 gives y + z.
            put(2 * i + 1, 2 * k + 1, noneAround ? (z + q) / 2.0 : y + z);
        }
    }
    m_Heights.swap(m_Temp);
}

// Heights sit on the corners between slope cells: node (r, c) touches columns c - 1 and c and rows
// r - 1 and r. The step to a neighbour therefore needs the slope on the border of two cells, which
// ThreeWay takes from four samples across that border.
void CGradientIntegrator::BuildCoefficients(const Field& g, int n, int m)
{
    m_Weights.clear();
    m_Estimates.clear();
    m_Weights.reserve(static_cast<size_t>(n) * m);
    m_Estimates.reserve(static_cast<size_t>(n) * m);
    auto rec = [&](int row, int col, double GLPoint::*part, double& value) {
        if (row < 0 || col < 0 || row >= m || col >= n) {
            value = 0.0;
            return 0.0;
        }
        const GLPoint& p = g[static_cast<size_t>(row) * n + col];
        value = p.*part;
        return p.z;
    };
    auto along = [&](int row, int col, int dRow, int dCol, double GLPoint::*part) {
        double v[4];
        double wt[4];
        // Samples run from two cells before the position to one after it, so the estimate falls
        // between the cell before and the cell itself.
        for (int s = 0; s < 4; ++s)
            wt[s] = rec(row + (s - 2) * dRow, col + (s - 2) * dCol, part, v[s]);
        return ThreeWay(v, wt);
    };
    for (int r = 0; r < m; ++r) {
        for (int c = 0; c < n; ++c) {
            const Estimate none;
            const Estimate down = r < m - 1 ? along(r, c, 0, 1, &GLPoint::y) : none;
            const Estimate up = along(r - 1, c, 0, 1, &GLPoint::y);
            const Estimate right = c < n - 1 ? along(r, c, 1, 0, &GLPoint::x) : none;
            const Estimate left = c > 0 ? along(r, c - 1, 1, 0, &GLPoint::x) : none;
            const double t = down.strength + up.strength + right.strength + left.strength;
            GLPoint wt;
            // The shares add up to 1; with equal strengths on four sides each is 0.25. Both points
            // hold left, right, up, down in x, y, z, w, and Relax relies on that order.
            if (t != 0.0)
                wt = GLPoint(left.strength / t, right.strength / t, up.strength / t,
                             down.strength / t);
            m_Estimates.emplace_back(left.value, right.value, up.value, down.value);
            m_Weights.push_back(wt);
        }
    }
}

// Replaces each height by the weighted mean of what its neighbours and the slopes between them
// predict. The caller must set m_nSweep to 0 first, or the loop does not run.
void CGradientIntegrator::Relax(int n, int m)
{
    m_Levels.emplace_back(n, m);
    m_Temp.assign(m_Heights.size(), 0.0);
    auto at = [&](int row, int col) {
        if (row < 0 || col < 0 || row >= m || col >= n) return 0.0;
        return m_Heights[static_cast<size_t>(row) * n + col];
    };
    while (m_nSweep < m_nMaxIterations) {
        ++m_nSweep;
        if (m_nSweep % 4 == 0 && m_Progress) m_Progress(m_nSweep, m_nMaxIterations);
        double largest = 0.0;
        for (int r = 0; r < m; ++r) {
            for (int c = 0; c < n; ++c) {
                const size_t i = static_cast<size_t>(r) * n + c;
                const GLPoint& wt = m_Weights[i];
                const GLPoint& e = m_Estimates[i];
                // Left and upper neighbours add the slope, right and lower ones subtract it: with
                // 3 on the left, 5 on the right and slopes of 1, both predict 4.
                double v = wt.x * (at(r, c - 1) + e.x) + wt.y * (at(r, c + 1) - e.y) +
                           wt.z * (at(r - 1, c) + e.z) + wt.w * (at(r + 1, c) - e.w);
                v = ZeroIfNan(v);
                largest = std::max(largest, std::fabs(v - m_Heights[i]));
                m_Temp[i] = v;
            }
        }
        // New values go to m_Temp and are swapped in after the full pass, so a sweep reads only
        // the previous sweep's heights.
        m_Heights.swap(m_Temp);
        // Ends the loop early once no height moved by as much as the tolerance.
        if (largest < m_dTolerance) m_nSweep = m_nMaxIterations;
    }
}
