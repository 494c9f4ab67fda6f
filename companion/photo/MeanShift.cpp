/*
 * Smooths an image by mean shift and splits it into regions of similar colour. SetImage converts
 * the pixels to floats and stores them in data; Filter moves each pixel to the mode of its
 * neighbourhood, leaving the result in msRawData, and Connect flood-fills that into labelled
 * regions. Segment runs Filter, fuses and prunes the regions, then paints each pixel with its
 * region's mode. SetImage must come first and the two getters last. Failures are kept in
 * ErrorStatus, which makes Filter and Segment return at once.
 */
#include "companion/photo/MeanShift.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// A pixel passed by a trajectory closer than this (squared, in units of the
// colour radius) takes that trajectory's mode. Chosen at 0.5: well inside the
// search window of 1, so only pixels that would converge alike share a mode.
constexpr float kBasinThreshold = 0.5f;
// Flood fill: neighbours whose every colour component is this close join.
constexpr float kFillTolerance = 0.1f;
// Squared and in units of sigmaR, so regions fuse when their modes are less than half a radius
// apart: under 3 units for sigmaR = 6.
constexpr float kFusionThreshold = 0.25f;

constexpr double Xn = 0.95050, Zn = 1.08870;
// These are the chromaticities of the white point above, taking its Y as 1: 4 * 0.9505 / (0.9505 +
// 15 + 3 * 1.0887) = 0.19785, and 9 over the same sum = 0.46835. White therefore comes out with u
// and v near zero.
constexpr double Un_prime = 0.19784977571475, Vn_prime = 0.46834507665248;
constexpr double Lt = 0.008856;

int RoundAway(double v)
{
    // The cast truncates toward zero, so the half is added away from zero: 2.5 gives 3 and -2.5
    // gives -3.
    return static_cast<int>(v < 0.0 ? v - 0.5 : v + 0.5);
}

BYTE Clamp255(int v)
{
    // Clamping comes before the narrowing, which would otherwise wrap 260 round to 4.
    return static_cast<BYTE>(std::clamp(v, 0, 255));
}

}  // namespace

MeanShift::MeanShift() = default;

void MeanShift::ErrorHandler(const char* className, const char* functionName, const char* message)
{
    // A long message is cut to the buffer, and a later error replaces the text of an earlier one.
    std::snprintf(ErrorMessage, sizeof ErrorMessage, "%s::%s Error: %s", className, functionName,
                  message);
    ErrorStatus = EL_ERROR;
}

void MeanShift::DefineKernel(const kernelType* kernels, const float* bandwidths, const int* dims,
                             int subspaces)
{
    if (subspaces <= 0) {
        ErrorHandler("MeanShift", "DefineKernel", "Kernel corrupt or undefined.");
        return;
    }
    if (!Allocate(kernel, static_cast<size_t>(subspaces)) ||
        !Allocate(h, static_cast<size_t>(subspaces)) ||
        !Allocate(P, static_cast<size_t>(subspaces))) {
        ErrorHandler("MeanShift", "DefineKernel", "Not enough memory available to create kernel.");
        return;
    }
    // kp is set once all three arrays have their size, because SetImage and Filter read it as the
    // sign that a kernel exists. The bandwidths stored here are replaced by LFilter with the radii
    // of each run.
    kp = subspaces;
    for (int i = 0; i < subspaces; ++i) {
        kernel[i] = kernels[i];
        h[i] = bandwidths[i];
        P[i] = dims[i];
    }
}

void MeanShift::DefineLInput(const float* x, int height_, int width_, int N_)
{
    if (height_ <= 0 || width_ <= 0) {
        ErrorHandler("MeanShift", "DefineLInput",
                     "Lattice defined using zero or negative height and/or width.");
        return;
    }
    if (N_ <= 0) {
        ErrorHandler("MeanShift", "DefineLInput", "Input data set has non-positive dimension.");
        return;
    }
    const size_t n = static_cast<size_t>(height_) * static_cast<size_t>(width_) * N_;
    if (!Allocate(data, n)) {
        ErrorHandler("MeanShift", "DefineLInput", "Not enough memory.");
        return;
    }
    // The values are copied, N per pixel in row order, so x may be released after the call;
    // SetImage relies on this, since it passes a local buffer.
    std::copy(x, x + n, data.begin());
    height = height_;
    width = width_;
    N = N_;
}

// ---------------------------------------------------------------------------

void msImageProcessor::RGBtoLUV(const BYTE* rgb, float* luv)
{
    const double R = rgb[0], G = rgb[1], B = rgb[2];
    const double x = 0.4125 * R + 0.3576 * G + 0.1804 * B;
    const double y = 0.2125 * R + 0.7154 * G + 0.0721 * B;
    const double z = 0.0193 * R + 0.1192 * G + 0.9502 * B;
    // Just y is scaled to 0..1. The chromaticities below are ratios, so x, y and z can stay on the
    // 0..255 scale there.
    const double L0 = y / 255.0;
    // The two branches meet near L = 8: at 0.008856 the linear one gives 903.3 * 0.008856 = 8.0
    // and the cube root gives about the same. LUVtoRGB switches at 8 for this reason.
    const double L = L0 > Lt ? 116.0 * std::pow(L0, 1.0 / 3.0) - 16.0 : 903.3 * L0;
    const double d = x + 15.0 * y + 3.0 * z;
    // Black makes d zero, and these values avoid the division. Their size has no effect, because L
    // is 0 then and both products below vanish.
    double uPrime = 4.0, vPrime = 0.6;
    if (d != 0.0) {
        uPrime = 4.0 * x / d;
        vPrime = 9.0 * y / d;
    }
    luv[0] = static_cast<float>(L);
    luv[1] = static_cast<float>(13.0 * L * (uPrime - Un_prime));
    luv[2] = static_cast<float>(13.0 * L * (vPrime - Vn_prime));
}

void msImageProcessor::LUVtoRGB(const float* luv, BYTE* rgb)
{
    const double L = luv[0];
    // Nearly black colours end here, which also keeps the divisions by 13 * L away from zero.
    if (L < 0.1) {
        rgb[0] = rgb[1] = rgb[2] = 0;
        return;
    }
    const double y = L < 8.0 ? L / 903.3 : std::pow((L + 16.0) / 116.0, 3.0);
    const double u = luv[1] / (13.0 * L) + Un_prime;
    const double v = luv[2] / (13.0 * L) + Vn_prime;
    const double x = 9.0 * u * y / (4.0 * v);
    const double z = (12.0 - 3.0 * u - 20.0 * v) * y / (4.0 * v);
    // A mode is an average in LUV and may lie outside the RGB range, so each channel is rounded
    // and then clamped.
    rgb[0] = Clamp255(RoundAway(255.0 * (3.2405 * x - 1.5371 * y - 0.4985 * z)));
    rgb[1] = Clamp255(RoundAway(255.0 * (-0.9693 * x + 1.8760 * y + 0.0416 * z)));
    rgb[2] = Clamp255(RoundAway(255.0 * (0.0556 * x - 0.2040 * y + 1.0573 * z)));
    (void)Xn;
    (void)Zn;
}

void msImageProcessor::SetImage(const BYTE* pixels, imageType type, int height_, int width_)
{
    if (height_ <= 0 || width_ <= 0) {
        ErrorHandler("MeanShift", "DefineLInput",
                     "Lattice defined using zero or negative height and/or width.");
        return;
    }
    const int n = type == COLOR ? 3 : 1;
    const size_t count = static_cast<size_t>(height_) * static_cast<size_t>(width_);
    std::vector<float> input;
    if (!Allocate(input, count * n)) {
        ErrorHandler("msImageProcessor", "SetImage", "Not enough memory.");
        return;
    }
    if (type == COLOR) {
        for (size_t i = 0; i < count; ++i) RGBtoLUV(pixels + 3 * i, &input[3 * i]);
    } else {
        for (size_t i = 0; i < count; ++i) input[i] = pixels[i];
    }
    DefineLInput(input.data(), height_, width_, n);
    if (ErrorStatus == EL_ERROR) return;
    // A kernel defined beforehand is kept. The default has two position dimensions and n colour
    // dimensions, the total of 2 + N that Filter checks.
    if (kp == 0) {
        const kernelType k[2] = {Uniform, Uniform};
        const float bw[2] = {1.0f, 1.0f};
        const int dims[2] = {2, n};
        DefineKernel(k, bw, dims, 2);
    }
    L = height * width;
}

bool msImageProcessor::SegmentStageAllocate()
{
    if (outputReady) return true;
    const size_t l = static_cast<size_t>(L);
    // The region arrays are sized for the worst case, in which each pixel is a region of its own.
    // indexTable needs no more than one entry per pixel, because Fill labels a pixel before
    // pushing it.
    if (!Allocate(msRawData, l * N) || !Allocate(LUV_data, l * N) || !Allocate(labels, l) ||
        !Allocate(modes, l * N) || !Allocate(modePointCounts, l) || !Allocate(indexTable, l)) {
        return false;
    }
    outputReady = true;
    return true;
}

void msImageProcessor::Filter(int sigmaS, float sigmaR, SpeedUpLevel)
{
    if (ErrorStatus == EL_ERROR) return;
    if (kp != 2 || P.size() != 2 || P[0] + P[1] != 2 + N || L <= 0) {
        ErrorHandler("msImageProcessor", "Filter", "Kernel corrupt or undefined.");
        return;
    }
    Progress(80, 100);
    if (!SegmentStageAllocate() || !Allocate(modeTable, static_cast<size_t>(L)) ||
        !Allocate(pointList, static_cast<size_t>(L))) {
        // The first allocation step may already have set this flag; clearing it keeps GetResults
        // and GetRegions from handing out an unfinished result.
        outputReady = false;
        ErrorHandler("msImageProcessor", "Filter", "Not enough memory.");
        return;
    }
    // Pixels an abort leaves unfiltered keep their own colour.
    std::copy(data.begin(), data.end(), msRawData.begin());
    LFilter(sigmaS, sigmaR);
    if (ErrorStatus == EL_ERROR) return;
    Progress(0, 100);
    // Connect compares colours in LUV_data, so it must receive the filtered values first.
    // msRawData is left free for Segment to overwrite later.
    LUV_data = msRawData;
    Connect();
}

// Runs mean shift from each pixel not yet settled and writes the mode it reaches to msRawData.
// Positions are divided by sigmaS and colours by sigmaR, so both search windows have radius 1.
// Points are sorted into unit buckets over x, y and the first colour component, which limits a
// search to 27 buckets. modeTable holds 0 for an untouched pixel, 1 for one with a mode, and 2 for
// one collected by the current trajectory.
void msImageProcessor::LFilter(int sigmaS, float sigmaR)
{
    if (sigmaS <= 0 || !(sigmaR > 0.0f)) {
        ErrorHandler("msImageProcessor", "LFilter", "sigmaS and/or sigmaR is zero or negative.");
        return;
    }
    h[0] = static_cast<float>(sigmaS);
    h[1] = sigmaR;
    const int lN = N + 2;
    const double hs = sigmaS, hr = sigmaR;
    std::vector<float> sdata;
    if (!Allocate(sdata, static_cast<size_t>(L) * lN)) {
        ErrorHandler("msImageProcessor", "LFilter", "Not enough memory.");
        return;
    }
    float minL = 0.0f, maxL = 0.0f;
    for (int i = 0, r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c, ++i) {
            float* s = &sdata[static_cast<size_t>(i) * lN];
            s[0] = static_cast<float>(c / hs);
            s[1] = static_cast<float>(r / hs);
            for (int k = 0; k < N; ++k) s[2 + k] = static_cast<float>(data[i * N + k] / hr);
            if (i == 0 || s[2] < minL) minL = s[2];
            if (i == 0 || s[2] > maxL) maxL = s[2];
        }
    // The 3 allows for a partly filled last bucket and an empty guard layer at each end. With
    // width 10 and sigmaS 7, nx is 4: columns fall in buckets 1 and 2, while 0 and 3 stay empty.
    const int nx = static_cast<int>(width / hs + 3);
    const int ny = static_cast<int>(height / hs + 3);
    const int nl = static_cast<int>(maxL - minL + 3);
    std::vector<int> buckets, slist;
    if (!Allocate(buckets, static_cast<size_t>(nx) * ny * nl) ||
        !Allocate(slist, static_cast<size_t>(L))) {
        ErrorHandler("msImageProcessor", "LFilter", "Not enough memory.");
        return;
    }
    // -1 ends a list. buckets holds the first pixel of each list and slist the next one after each
    // pixel.
    std::fill(buckets.begin(), buckets.end(), -1);
    // Clamped so a neighbour offset never leaves the grid.
    auto bucketOf = [&](double x, double y, double l) {
        const int bx = std::clamp(static_cast<int>(x) + 1, 1, nx - 2);
        const int by = std::clamp(static_cast<int>(y) + 1, 1, ny - 2);
        const int bl = std::clamp(static_cast<int>(l - minL) + 1, 1, nl - 2);
        return bx + nx * (by + ny * bl);
    };
    for (int i = 0; i < L; ++i) {
        const float* s = &sdata[static_cast<size_t>(i) * lN];
        const int b = bucketOf(s[0], s[1], s[2]);
        slist[i] = buckets[b];
        buckets[b] = i;
    }
    int neighbours[27];
    // Flattened offsets to a bucket and its neighbours. As buckets are one window radius wide,
    // these cover whatever lies within reach.
    for (int n = 0, dl = -1; dl <= 1; ++dl)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) neighbours[n++] = dx + nx * (dy + ny * dl);

    // Above 80 in the first component, differences in that component count four times, which
    // halves the window there. FusionPass applies the same limit to region modes.
    const float wideL = static_cast<float>(80.0 / hr);
    std::vector<double> yk(lN), Mh(lN);
    int pointCount = 0;
    // Averages the points inside both windows around yk and leaves the move to that average in Mh.
    // It returns the squared length of the move in pixel and colour units. On the way it collects
    // untouched pixels close enough to share the final mode.
    auto shift = [&]() {
        std::fill(Mh.begin(), Mh.end(), 0.0);
        double weight = 0.0;
        const int centre = bucketOf(yk[0], yk[1], yk[2]);
        for (int off : neighbours) {
            for (int j = buckets[centre + off]; j >= 0; j = slist[j]) {
                const float* s = &sdata[static_cast<size_t>(j) * lN];
                const double ddx = s[0] - yk[0], ddy = s[1] - yk[1];
                if (ddx * ddx + ddy * ddy >= 1.0) continue;
                const double dl = s[2] - yk[2];
                double dr = yk[2] > wideL ? 4.0 * dl * dl : dl * dl;
                for (int k = 1; k < N; ++k) {
                    const double d = s[2 + k] - yk[2 + k];
                    dr += d * d;
                }
                if (dr >= 1.0) continue;
                for (int k = 0; k < lN; ++k) Mh[k] += s[k];
                weight += 1.0;
                // Setting the mark to 2 at once keeps a pixel from being listed twice in one
                // trajectory, so pointList cannot outgrow its one entry per pixel.
                if (dr < kBasinThreshold && modeTable[j] == 0) {
                    pointList[pointCount++] = j;
                    modeTable[j] = 2;
                }
            }
        }
        // With no point in reach Mh stays zero, the returned length is 0 and the trajectory ends
        // where it is.
        if (weight > 0.0)
            for (int k = 0; k < lN; ++k) Mh[k] = Mh[k] / weight - yk[k];
        double size = (Mh[0] * Mh[0] + Mh[1] * Mh[1]) * hs * hs;
        for (int k = 2; k < lN; ++k) size += Mh[k] * Mh[k] * hr * hr;
        return size;
    };

    std::fill(modeTable.begin(), modeTable.end(), 0);
    for (int i = 0; i < L; ++i) {
        if (Aborted()) break;
        if (modeTable[i] == 1) continue;
        pointCount = 0;
        const float* si = &sdata[static_cast<size_t>(i) * lN];
        for (int k = 0; k < lN; ++k) yk[k] = si[k];
        double mvAbs = shift();
        bool known = false;
        // Stops when the move is shorter than 0.1, as the length is squared, or after 100 calls of
        // shift in all.
        for (int iteration = 1; mvAbs >= 0.01 && iteration < 100; ++iteration) {
            for (int k = 0; k < lN; ++k) yk[k] += Mh[k];
            const int cx = std::clamp(static_cast<int>(hs * yk[0] + 0.5), 0, width - 1);
            const int cy = std::clamp(static_cast<int>(hs * yk[1] + 0.5), 0, height - 1);
            const int candidate = cy * width + cx;
            // The pixel nearest to the new position is examined even if shift did not collect it.
            // An untouched one of similar colour joins the trajectory; one with a known mode ends
            // it early, and that mode is adopted.
            if (modeTable[candidate] != 2 && candidate != i) {
                const float* sc = &sdata[static_cast<size_t>(candidate) * lN];
                double diff = 0.0;
                for (int k = 2; k < lN; ++k) diff += (sc[k] - yk[k]) * (sc[k] - yk[k]);
                if (diff < kBasinThreshold) {
                    if (modeTable[candidate] == 0) {
                        pointList[pointCount++] = candidate;
                        modeTable[candidate] = 2;
                    } else {
                        // msRawData holds colours in their own units, so they are scaled down here
                        // to match yk; the multiplication by hr after the loop undoes it.
                        for (int k = 0; k < N; ++k)
                            yk[2 + k] = msRawData[static_cast<size_t>(candidate) * N + k] / hr;
                        modeTable[i] = 1;
                        known = true;
                        break;
                    }
                }
            }
            mvAbs = shift();
        }
        if (!known) {
            // The last move, too short to continue, is still applied. A borrowed mode is final and
            // skips this step.
            for (int k = 0; k < lN; ++k) yk[k] += Mh[k];
            modeTable[i] = 1;
        }
        for (int k = 0; k < N; ++k) yk[2 + k] *= hr;
        for (int p = 0; p < pointCount; ++p) {
            const int j = pointList[p];
            modeTable[j] = 1;
            for (int k = 0; k < N; ++k)
                msRawData[static_cast<size_t>(j) * N + k] = static_cast<float>(yk[2 + k]);
        }
        for (int k = 0; k < N; ++k)
            msRawData[static_cast<size_t>(i) * N + k] = static_cast<float>(yk[2 + k]);
        if (i % 5000 == 0) Progress(static_cast<int>(static_cast<double>(i) / L * 1000.0), 1000);
    }
}

void msImageProcessor::Connect()
{
    std::fill(labels.begin(), labels.end(), -1);
    std::fill(modePointCounts.begin(), modePointCounts.end(), 0);
    int label = -1;
    for (int i = 0; i < L; ++i) {
        if (labels[i] >= 0) continue;
        labels[i] = ++label;
        // The first pixel met in row order gives the region its mode; the later members are
        // counted but not averaged in.
        for (int k = 0; k < N; ++k) modes[static_cast<size_t>(label) * N + k] = LUV_data[i * N + k];
        Fill(i, label);
    }
    regionCount = label + 1;
}

// Grows a region depth first with indexTable as an explicit stack, so large regions need no
// recursion. Each pixel is compared with the one it is reached from and not with the seed, so a
// slow gradient stays together: 1.00, 1.08 and 1.16 join although the ends differ by 0.16.
void msImageProcessor::Fill(int seed, int label)
{
    // East, north-east, north, north-west, west, south-west, south, south-east.
    const int offsets[8] = {1, 1 - width, -width, -width - 1, -1, width - 1, width, width + 1};
    int index = 0;
    indexTable[0] = seed;
    modePointCounts[label] = 1;
    int current = seed;
    for (;;) {
        bool found = false;
        for (int off : offsets) {
            const long long nb = static_cast<long long>(current) + off;
            if (nb < 0 || nb >= L || labels[nb] >= 0) continue;
            bool close = true;
            for (int k = 0; k < N && close; ++k)
                close =
                    std::fabs(LUV_data[current * N + k] - LUV_data[nb * N + k]) < kFillTolerance;
            if (!close) continue;
            labels[nb] = label;
            ++modePointCounts[label];
            indexTable[++index] = static_cast<int>(nb);
            found = true;
        }
        if (found) {
            current = indexTable[index];
        } else if (index >= 1) {
            // A dead end drops the top entry and resumes from the one beneath, whose neighbours
            // may not have been examined yet. The walk ends when the seed itself finds nothing
            // more.
            current = indexTable[--index];
        } else {
            break;
        }
    }
}

void msImageProcessor::BuildAdjacency()
{
    adjacency.assign(static_cast<size_t>(regionCount), {});
    // Links go in both directions, and the lists stay sorted without duplicates, so checking the
    // right and lower neighbours of each pixel is enough.
    auto link = [&](int a, int b) {
        if (a == b) return;
        for (auto [x, y] : {std::pair{a, b}, std::pair{b, a}}) {
            std::vector<int>& list = adjacency[x];
            auto at = std::lower_bound(list.begin(), list.end(), y);
            if (at == list.end() || *at != y) list.insert(at, y);
        }
    };
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            const int i = r * width + c;
            if (c < width - 1) link(labels[i], labels[i + 1]);
            if (r < height - 1) link(labels[i], labels[i + width]);
        }
        Progress(static_cast<int>(static_cast<double>(r) / height * 100.0), 100);
    }
}

int msImageProcessor::Find(std::vector<int>& parent, int i) const
{
    while (parent[i] != i) i = parent[i];
    return i;
}

void msImageProcessor::Join(std::vector<int>& parent, int a, int b) const
{
    a = Find(parent, a);
    b = Find(parent, b);
    // The smaller root wins, so parent[i] never exceeds i. This rules out cycles, which would hang
    // Find.
    if (a < b)
        parent[b] = a;
    else if (b < a)
        parent[a] = b;
}

float msImageProcessor::ModeDistance(int i, int n, float sigmaR, bool weightFirst) const
{
    float sum = 0.0f;
    for (int k = 0; k < N; ++k) {
        const float d =
            (modes[static_cast<size_t>(i) * N + k] - modes[static_cast<size_t>(n) * N + k]) /
            sigmaR;
        // For sigmaR = 6, modes that differ by 2 in the first component alone give 0.11, or 0.44
        // with the weight: the first fuses, the second does not.
        sum += (k == 0 && weightFirst ? 4.0f : 1.0f) * d * d;
    }
    return sum;
}

// Applies the joins collected in parent: regions are renumbered without gaps in order of first
// appearance, and their modes averaged by pixel count. Parents 0, 0, 2, 0 become labels 0, 0, 1,
// 0. Joining 30 pixels at 50 with 10 at 70 gives (1500 + 700) / 40 = 55.
void msImageProcessor::Relabel(std::vector<int>& parent)
{
    for (int i = 0; i < regionCount; ++i) parent[i] = Find(parent, i);
    std::vector<int> newLabel(static_cast<size_t>(regionCount), -1);
    std::vector<double> sums;
    std::vector<int> counts;
    int next = 0;
    for (int i = 0; i < regionCount; ++i) {
        int& l = newLabel[parent[i]];
        if (l < 0) {
            l = next++;
            sums.resize(static_cast<size_t>(next) * N, 0.0);
            counts.push_back(0);
        }
        const int w = modePointCounts[i];
        for (int k = 0; k < N; ++k)
            sums[static_cast<size_t>(l) * N + k] +=
                static_cast<double>(modes[static_cast<size_t>(i) * N + k]) * w;
        counts[l] += w;
    }
    // modes and modePointCounts are overwritten in place, which is possible because the loop above
    // has finished reading the old values.
    for (int l = 0; l < next; ++l) {
        for (int k = 0; k < N; ++k)
            modes[static_cast<size_t>(l) * N + k] = static_cast<float>(
                counts[l] > 0 ? sums[static_cast<size_t>(l) * N + k] / counts[l] : 0.0);
        modePointCounts[l] = counts[l];
    }
    for (int i = 0; i < L; ++i) labels[i] = newLabel[parent[labels[i]]];
    regionCount = next;
}

bool msImageProcessor::FusionPass(float sigmaR)
{
    BuildAdjacency();
    std::vector<int> parent(static_cast<size_t>(regionCount));
    for (int i = 0; i < regionCount; ++i) parent[i] = i;
    const int before = regionCount;
    for (int i = 0; i < regionCount; ++i) {
        const bool wide = modes[static_cast<size_t>(i) * N] > 80.0f;
        // Each pair is tested from both sides, and one success is enough. With sigmaR 10, modes 79
        // and 82 give 0.36 from the brighter side but 0.09 from the darker one, so they join.
        for (int n : adjacency[i])
            if (ModeDistance(i, n, sigmaR, wide) < kFusionThreshold) Join(parent, i, n);
    }
    Relabel(parent);
    adjacency.clear();
    return regionCount < before;
}

// Joins each region smaller than minRegion to the neighbour closest in colour, whatever the
// distance, and repeats because a joined region may still be too small. Each round that joins
// lowers the region count, so the loop ends; a region with no neighbours is skipped, or a small
// one filling the whole image would never let it stop.
void msImageProcessor::Prune(float sigmaR, int minRegion)
{
    for (;;) {
        BuildAdjacency();
        std::vector<int> parent(static_cast<size_t>(regionCount));
        for (int i = 0; i < regionCount; ++i) parent[i] = i;
        bool joined = false;
        for (int j = 0; j < regionCount; ++j) {
            if (modePointCounts[j] >= minRegion || adjacency[j].empty()) continue;
            int best = -1;
            float bestDistance = 0.0f;
            for (int n : adjacency[j]) {
                const float d = ModeDistance(j, n, sigmaR, false);
                // The strict comparison keeps the lowest label on a tie, since the neighbour list
                // is sorted.
                if (best < 0 || d < bestDistance) {
                    best = n;
                    bestDistance = d;
                }
            }
            Join(parent, j, best);
            joined = true;
        }
        adjacency.clear();
        if (!joined) break;
        Relabel(parent);
    }
}

void msImageProcessor::FuseRegions(float sigmaR, int minRegion)
{
    Progress(85, 100);
    FusionPass(sigmaR);
    for (int pass = 0; pass < 10 && !Aborted(); ++pass)
        if (FusionPass(sigmaR)) break;
    Progress(95, 100);
    Prune(sigmaR, minRegion);
    Progress(100, 100);
}

void msImageProcessor::Segment(int sigmaS, float sigmaR, int minRegion, SpeedUpLevel speedUpLevel)
{
    if (ErrorStatus == EL_ERROR) return;
    if (kp != 2) {
        ErrorHandler("msImageProcessor", "Segment", "Kernel corrupt or undefined.");
        return;
    }
    Filter(sigmaS, sigmaR, speedUpLevel);
    if (ErrorStatus == EL_ERROR) return;
    if (Aborted()) {
        // An abort is reported through the status alone, without a message, and leaves the regions
        // unfused.
        ErrorStatus = EL_ERROR;
        return;
    }
    FuseRegions(sigmaR, minRegion);
    // Replaces the per-pixel modes left by Filter, so GetResults gives flat regions after Segment
    // and a smoothed image after Filter alone.
    for (int i = 0; i < L; ++i)
        for (int k = 0; k < N; ++k)
            msRawData[static_cast<size_t>(i) * N + k] =
                modes[static_cast<size_t>(labels[i]) * N + k];
}

void msImageProcessor::GetResults(BYTE* out)
{
    // The caller supplies the buffer: three bytes per pixel for colour input, one for grey.
    if (!out) {
        ErrorHandler("msImageProcessor", "GetResults", "Output image buffer is NULL.");
        return;
    }
    if (!outputReady) return;
    if (N == 3) {
        for (int i = 0; i < L; ++i)
            LUVtoRGB(&msRawData[static_cast<size_t>(i) * 3], out + 3 * static_cast<size_t>(i));
    } else {
        for (int i = 0; i < L; ++i)
            out[i] = Clamp255(static_cast<int>(msRawData[static_cast<size_t>(i) * N] + 0.5f));
    }
}

// Copies out the label of each pixel with the mode and pixel count of each region, and returns the
// number of regions, or -1 on failure. Modes of colour images are in LUV, not RGB.
int msImageProcessor::GetRegions(std::vector<int>& labelsOut, std::vector<float>& modesOut,
                                 std::vector<int>& countsOut)
{
    if (!outputReady || outOfMemory) return -1;
    if (!Allocate(labelsOut, static_cast<size_t>(L)) ||
        !Allocate(modesOut, static_cast<size_t>(regionCount) * N) ||
        !Allocate(countsOut, static_cast<size_t>(regionCount))) {
        labelsOut.clear();
        modesOut.clear();
        countsOut.clear();
        ErrorHandler("msImageProcessor", "GetRegions", "Not enough memory.");
        return -1;
    }
    std::copy(labels.begin(), labels.end(), labelsOut.begin());
    // The internal arrays have room for one region per pixel, so the copy stops at the regions in
    // use.
    std::copy(modes.begin(), modes.begin() + static_cast<long>(regionCount) * N, modesOut.begin());
    std::copy(modePointCounts.begin(), modePointCounts.begin() + regionCount, countsOut.begin());
    return regionCount;
}
