#pragma once
// Mean-shift segmentation of 8-bit grey or RGB images: filtering in the joint
// space of position and colour (L*u*v* for colour), region labelling, fusion
// of adjacent regions with close colours and absorption of small regions.
// Failures are a status and a message in the engine's buffer, never thrown.
#include <atomic>
#include <cstddef>
#include <functional>
#include <new>
#include <vector>

#include "platform/core/Types.h"

enum imageType { GRAYSCALE, COLOR };
enum SpeedUpLevel { NO_SPEEDUP, MED_SPEEDUP, HIGH_SPEEDUP };
enum kernelType { Uniform, Gaussian };
enum ErrorType { EL_OKAY = 0, EL_ERROR = 1, EL_HALT = 2 };

class MeanShift {
public:
    MeanShift();
    virtual ~MeanShift() = default;

    void DefineKernel(const kernelType* kernels, const float* bandwidths, const int* dims,
                      int subspaces);
    void DefineLInput(const float* x, int height, int width, int N);

    ErrorType ErrorStatus = EL_OKAY;
    char ErrorMessage[256] = {};

    // Asked before every buffer is made, with its size in bytes: false stands
    // for memory running out. Tests inject refusals through it.
    std::function<bool(std::size_t bytes)> allocator;
    // Read before each filtered pixel and between the stages; owned by the caller.
    const std::atomic<bool>* abortFlag = nullptr;
    // Progress as position of range; empty: not reported.
    std::function<void(int position, int range)> progress;

protected:
    void ErrorHandler(const char* className, const char* functionName, const char* message);
    bool Aborted() const { return abortFlag && abortFlag->load(std::memory_order_relaxed); }
    void Progress(int position, int range) const
    {
        if (progress) progress(position, range);
    }
    template <class T>
    bool Allocate(std::vector<T>& v, std::size_t n)
    {
        if (allocator && !allocator(n * sizeof(T))) {
            outOfMemory = true;
            return false;
        }
        try {
            v.assign(n, T());
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
            return false;
        }
        return true;
    }

    bool outOfMemory = false;
    int kp = 0;  // subspaces
    std::vector<kernelType> kernel;
    std::vector<float> h;  // bandwidth per subspace
    std::vector<int> P;    // dimension per subspace
    int height = 0, width = 0, N = 0;
    std::vector<float> data;  // the input lattice
};

class msImageProcessor : public MeanShift {
public:
    void SetImage(const BYTE* pixels, imageType type, int height, int width);
    void Segment(int sigmaS, float sigmaR, int minRegion, SpeedUpLevel speedUpLevel);
    void Filter(int sigmaS, float sigmaR, SpeedUpLevel speedUpLevel);
    void FuseRegions(float sigmaR, int minRegion);
    // The segmented (or filtered) image as bytes, N samples per pixel.
    void GetResults(BYTE* out);
    // Copies of the labels, the modes (regions x N) and the counts; the region
    // count, or -1 when there is nothing to hand out or no memory for it.
    int GetRegions(std::vector<int>& labels, std::vector<float>& modes, std::vector<int>& counts);
    int RegionCount() const { return regionCount; }

    static void RGBtoLUV(const BYTE* rgb, float* luv);
    static void LUVtoRGB(const float* luv, BYTE* rgb);

private:
    bool SegmentStageAllocate();
    void LFilter(int sigmaS, float sigmaR);
    void Connect();
    void Fill(int seed, int label);
    void BuildAdjacency();
    // parent: every region's canonical region; merges modes, counts and labels.
    void Relabel(std::vector<int>& parent);
    int Find(std::vector<int>& parent, int i) const;
    void Join(std::vector<int>& parent, int a, int b) const;
    bool FusionPass(float sigmaR);
    void Prune(float sigmaR, int minRegion);
    float ModeDistance(int i, int n, float sigmaR, bool weightFirst) const;

    std::vector<float> msRawData;  // filtered data
    std::vector<float> LUV_data;   // colour data used for labelling
    std::vector<int> labels;
    std::vector<float> modes;
    std::vector<int> modePointCounts;
    std::vector<int> indexTable;
    std::vector<BYTE> modeTable;
    std::vector<int> pointList;
    // Each region's neighbours, ascending: lists grow as an image needs.
    std::vector<std::vector<int>> adjacency;
    int regionCount = 0;
    int L = 0;
    bool outputReady = false;
};
