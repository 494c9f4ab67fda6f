/*
 * Run takes a grey picture through smoothing, labelling, fusion, pruning and outline tracing, in
 * that order, because each stage works on what the one before left in the members. m_Labels holds
 * a region number per pixel, and that number indexes m_Counts and m_Modes, so the three must
 * change together. Fuse and Prune only decide which regions belong together, recording it in a
 * union-find table; Merge then rewrites labels, counts and modes in one go. The labels live only
 * until the outlines are traced.
 */
#include "main/exchange/PhotoSegmenter.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "main/mechanism/ModuleHost.h"

namespace {

// Bounds the mean-shift loop for a pixel whose window mean keeps moving.
constexpr int kMaxShifts = 100;
constexpr int kMaxFusionPasses = 5;

// Follows the parents to the root and shortens the path on the way. With the chain 3, 2, 1, 0 a
// search from 3 points 3 at 1, moves to 1 and ends at 0, so the next search from 3 is shorter.
int Find(std::vector<int>& root, int r)
{
    while (root[static_cast<size_t>(r)] != r) {
        root[static_cast<size_t>(r)] = root[static_cast<size_t>(root[static_cast<size_t>(r)])];
        r = root[static_cast<size_t>(r)];
    }
    return r;
}

void Join(std::vector<int>& root, int a, int b)
{
    a = Find(root, a);
    b = Find(root, b);
    // The larger root is hung under the smaller, so a parent never has a higher number than its
    // child and no cycle can form.
    if (a != b) root[static_cast<size_t>(std::max(a, b))] = std::min(a, b);
}

}  // namespace

bool CPhotoSegmenter::Run(BYTE* image, int width, int height, CPolylineList& outlines)
{
    // Cleared before the arguments are checked, so a refused run leaves no borders or region count
    // from an earlier picture. The caller's outlines are not cleared.
    m_BorderBitmap.clear();
    m_Borders.clear();
    m_nRegionCount = 0;
    if (!image || width <= 0 || height <= 0) return false;
    m_pImage = image;
    m_nWidth = width;
    m_nHeight = height;
    Smooth();
    Label();
    // Merging shifts the mean brightness of regions, which can bring new neighbours within
    // tolerance, hence the repeated passes. They stop when a pass joins nothing, or after five.
    for (int pass = 0; pass < kMaxFusionPasses && Fuse(); ++pass) {
    }
    // Ends by itself, since each pass that returns true has lowered the number of regions.
    while (Prune()) {
    }
    m_nRegionCount = static_cast<int>(m_Counts.size());
    TraceOutlines(outlines);
    m_Labels.clear();
    std::copy(m_Filtered.begin(), m_Filtered.end(), image);
    return true;
}

// In place: later windows see the pixels above and to the left already smoothed.
void CPhotoSegmenter::Smooth()
{
    const int w = m_nWidth, h = m_nHeight, sr = m_nSpatialRadius;
    m_Filtered.assign(m_pImage, m_pImage + static_cast<size_t>(w) * h);
    tessarin::ModuleHost& host = tessarin::Host();
    host.ShowProgress(0, h);
    for (int i = 0; i < h; ++i) {
        host.ShowProgress(i, -1);
        // The window is clipped at the picture's edges and stays around the pixel; only the mean
        // position and brightness move between rounds.
        const int r0 = std::max(0, i - sr), r1 = std::min(h - 1, i + sr);
        for (int j = 0; j < w; ++j) {
            const int c0 = std::max(0, j - sr), c1 = std::min(w - 1, j + sr);
            double c = m_Filtered[static_cast<size_t>(i) * w + j];
            double a = i, b = j;
            for (int it = 0; it < kMaxShifts; ++it) {
                long long sumRow = 0, sumCol = 0, n = 0;
                double sumValue = 0.0;
                for (int r = r0; r <= r1; ++r)
                    for (int col = c0; col <= c1; ++col) {
                        const double v = m_Filtered[static_cast<size_t>(r) * w + col];
                        if (std::fabs(v - c) > m_dRangeRadius) continue;
                        sumRow += r;
                        sumCol += col;
                        sumValue += v;
                        ++n;
                    }
                // No pixel lies within tolerance of the current mean, so the last mean stands.
                // This cannot happen in the first round, where the pixel itself matches.
                if (n == 0) break;
                const double g = std::round(static_cast<double>(sumRow) / n);
                const double hh = std::round(static_cast<double>(sumCol) / n);
                const double f = sumValue / n;
                // Adds the squared moves in row, column and brightness. One row, one column and
                // one grey level give 1 + 1 + 1 = 3, which already counts as settled.
                const double shift = (g - a) * (g - a) + (hh - b) * (hh - b) + (f - c) * (f - c);
                c = f;
                if (shift <= 3.0) break;
                a = g;
                b = hh;
            }
            // The cast drops the fraction: a mean of 127.9 is stored as 127.
            m_Filtered[static_cast<size_t>(i) * w + j] = static_cast<BYTE>(c);
        }
    }
}

// Flood-fills with an explicit stack, so a large region cannot exhaust the call stack. A pixel is
// compared with the seed and not with the pixel it was reached from, so a slow ramp is cut: at
// tolerance 26.5 a seed of 100 takes in 126 but not 127.
void CPhotoSegmenter::Label()
{
    const int w = m_nWidth, h = m_nHeight;
    m_Labels.assign(static_cast<size_t>(w) * h, -1);
    m_Counts.clear();
    m_Modes.clear();
    std::deque<int> stack;
    for (int seed = 0; seed < w * h; ++seed) {
        if (m_Labels[static_cast<size_t>(seed)] >= 0) continue;
        const int region = static_cast<int>(m_Counts.size());
        const double sv = m_Filtered[static_cast<size_t>(seed)];
        // A pixel is labelled when it is pushed, not when it is popped; otherwise several
        // neighbours could push it and it would be counted more than once.
        m_Labels[static_cast<size_t>(seed)] = region;
        stack.push_back(seed);
        int count = 0;
        double sum = 0.0;
        while (!stack.empty()) {
            const int p = stack.back();
            stack.pop_back();
            ++count;
            sum += m_Filtered[static_cast<size_t>(p)];
            const int r = p / w, c = p % w;
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc) {
                    const int nr = r + dr, nc = c + dc;
                    // All eight surrounding pixels are tried, so a region may hang together by a
                    // corner, whereas Neighbours ignores corner contact.
                    if ((dr == 0 && dc == 0) || nr < 0 || nc < 0 || nr >= h || nc >= w) continue;
                    const size_t q = static_cast<size_t>(nr) * w + nc;
                    if (m_Labels[q] >= 0 || std::fabs(m_Filtered[q] - sv) >= m_dRangeRadius)
                        continue;
                    m_Labels[q] = region;
                    stack.push_back(static_cast<int>(q));
                }
        }
        m_Counts.push_back(count);
        m_Modes.push_back(sum / count);
    }
}

std::vector<std::vector<int>> CPhotoSegmenter::Neighbours() const
{
    std::vector<std::vector<int>> touching(m_Counts.size());
    auto add = [&](int a, int b) {
        if (a == b) return;
        // Enters the pair in both lists, which is why the scan below needs to look only right and
        // down. The search keeps a pair with a long common border from being listed again and
        // again.
        for (int x : {a, b}) {
            const int y = x == a ? b : a;
            std::vector<int>& list = touching[static_cast<size_t>(x)];
            if (std::find(list.begin(), list.end(), y) == list.end()) list.push_back(y);
        }
    };
    const int w = m_nWidth, h = m_nHeight;
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            const int here = m_Labels[static_cast<size_t>(r) * w + c];
            if (c + 1 < w) add(here, m_Labels[static_cast<size_t>(r) * w + c + 1]);
            if (r + 1 < h) add(here, m_Labels[static_cast<size_t>(r + 1) * w + c]);
        }
    return touching;
}

void CPhotoSegmenter::Merge(std::vector<int>& root)
{
    const size_t n = m_Counts.size();
    std::vector<int> number(n, -1);
    std::vector<int> counts;
    std::vector<double> sums;
    for (int& label : m_Labels) {
        const size_t r = static_cast<size_t>(Find(root, label));
        if (number[r] < 0) {
            number[r] = static_cast<int>(counts.size());
            counts.push_back(0);
            sums.push_back(0.0);
        }
        label = number[r];
    }
    for (size_t k = 0; k < n; ++k) {
        // Relies on each old region still owning a pixel, since the loop above numbers only the
        // roots it meets in m_Labels.
        const size_t to = static_cast<size_t>(number[static_cast<size_t>(Find(root, int(k)))]);
        counts[to] += m_Counts[k];
        // Weights each mode by its pixels: 30 pixels at 100 and 10 at 120 give 4200 / 40 = 105.
        sums[to] += m_Modes[k] * m_Counts[k];
    }
    m_Counts = counts;
    m_Modes.resize(counts.size());
    for (size_t k = 0; k < counts.size(); ++k) m_Modes[k] = sums[k] / counts[k];
}

// Compares the modes as they stood at the start of the pass, so similarity carries along a chain:
// neighbours at 100, 120 and 140 all become one region at tolerance 26.5, although the ends differ
// by 40.
bool CPhotoSegmenter::Fuse()
{
    const size_t before = m_Counts.size();
    const std::vector<std::vector<int>> touching = Neighbours();
    std::vector<int> root(before);
    for (size_t k = 0; k < before; ++k) root[k] = static_cast<int>(k);
    const double limit = m_dRangeRadius * m_dRangeRadius;
    for (size_t k = 0; k < before; ++k)
        for (int other : touching[k]) {
            const double d = m_Modes[k] - m_Modes[static_cast<size_t>(other)];
            if (d * d < limit) Join(root, static_cast<int>(k), other);
        }
    Merge(root);
    return m_Counts.size() < before;
}

bool CPhotoSegmenter::Prune()
{
    const size_t before = m_Counts.size();
    const std::vector<std::vector<int>> touching = Neighbours();
    std::vector<int> root(before);
    for (size_t k = 0; k < before; ++k) root[k] = static_cast<int>(k);
    bool joined = false;
    for (size_t k = 0; k < before; ++k) {
        // A region without neighbours is the whole picture; it stays, however small, or the loop
        // in Run would not end.
        if (m_Counts[k] >= m_nMinRegion || touching[k].empty()) continue;
        int best = -1;
        double bestDiff = 0.0;
        for (int other : touching[k]) {
            const double d = m_Modes[k] - m_Modes[static_cast<size_t>(other)];
            // Of two equally close neighbours the first one found wins. The choice may itself be a
            // small region, and what they form together is then judged in the next pass.
            if (best < 0 || d * d < bestDiff) {
                best = other;
                bestDiff = d * d;
            }
        }
        Join(root, static_cast<int>(k), best);
        joined = true;
    }
    if (!joined) return false;
    Merge(root);
    return true;
}

void CPhotoSegmenter::TraceOutlines(CPolylineList& outlines)
{
    const int w = m_nWidth, h = m_nHeight, bw = w + 2, bh = h + 2;
    for (int k = 0; k < m_nRegionCount; ++k) {
        // The bitmap is rebuilt for each region with a frame of zeros one cell wide, so a region
        // that reaches the picture's edge still has background all round it for the tracer.
        m_BorderBitmap.assign(static_cast<size_t>(bw) * bh, 0);
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c)
                if (m_Labels[static_cast<size_t>(r) * w + c] == k)
                    m_BorderBitmap[static_cast<size_t>(r + 1) * bw + c + 1] = 1;
        std::vector<TracedBorder> borders = CBorderTracer::Trace(m_BorderBitmap, bw, bh);
        for (TracedBorder& b : borders) {
            auto add = [&](const BorderChain& chain) {
                CArray<GLPoint>* line = outlines.GetPolyline(outlines.GetSize());
                // Takes the frame off again: the cell in column 1, row 1 is the pixel at 0, 0.
                for (const BorderCell& cell : chain)
                    line->Add(GLPoint(cell.column - 1, cell.row - 1, 0.0, 0.0));
            };
            add(b.outer);
            for (const BorderChain& hole : b.holes) add(hole);
            // The border is moved away only after its chains have been copied into the outlines.
            m_Borders.push_back(std::move(b));
        }
    }
}
