#pragma once
// The picture a group may show: its pixels and the texture made from them,
// and the vectoriser that traces its regions into outlines. The record and
// its destructor belong to the drawing model; loading, resizing and the
// vectoriser are the photo library's (companion/photo).
#include <atomic>
#include <functional>
#include <vector>

#include "companion/kernel/GLPoint.h"
#include "platform/core/String.h"
#include "platform/core/Types.h"

struct PixelPath;
struct SmoothCurve;

class CPhotoImage {
public:
    CPhotoImage() = default;
    // A copy has the pixels and lists but no texture: the texture is the
    // original's, released with it.
    CPhotoImage(const CPhotoImage& other) { *this = other; }
    CPhotoImage& operator=(const CPhotoImage& other);
    // Releases the texture through the view, on the UI thread.
    ~CPhotoImage();

    std::vector<BYTE> pixels;  // width x height x bytes per pixel, rows top first
    int width = 0;
    int height = 0;
    int bytesPerPixel = 0;
    unsigned int textureName = 0;  // 0 while no texture was made
    bool shown = false;

    // The vectoriser's result in pixel units: x the image column, y minus the
    // image row; always ended by one empty list.
    std::vector<std::vector<GLPoint>> tracedLists;
    std::vector<int> labelImage;    // only while the vectoriser runs
    std::vector<BYTE> sparePixels;  // the full-size pixels while a thumbnail is shown
    bool previewMode = false;
    int fullWidth = 0, fullHeight = 0;
    int spatialRadius = 20;
    double colourRadius = 26.5;
    int regionCount = 0;
    // Read between regions and by the engine; owned by whoever runs the vectoriser.
    const std::atomic<bool>* abortFlag = nullptr;
    // Progress of a run (position of range); empty: the frame's progress bar.
    std::function<void(int position, int range)> progress;

    static constexpr const char* kLoadCanceled = "File load canceled.";
    static constexpr const char* kLoadFailed = "File load failed.";

    // Asks for a photo file and decodes it; false only when the user cancelled.
    bool Load();
    // The same from a chosen file: decoded, scaled to 1000 pixels on its long
    // side and shown; false with the "File load failed." message otherwise.
    bool LoadFile(const CString& path);
    // Takes decoded pixels of any size: scales them and makes the texture.
    bool TakePixels(std::vector<BYTE> decoded, int w, int h, int channels);
    void UpdateTexture(int channels, bool contextCurrent);
    void MakePreview();
    void RestoreFullSize();
    void Segment(bool preview, bool keepSegmented);

    // Fitting of one traced corner list into a smooth closed outline.
    bool ComputeStraightReach(PixelPath& path);
    bool ComputePrefixSums(PixelPath& path);
    bool FindOptimalPolygon(PixelPath& path);
    void AdjustVertices(PixelPath& path);
    void SmoothCorners(SmoothCurve& curve, double cornerThreshold);
    void CurveToPoints(const SmoothCurve& curve, std::vector<GLPoint>& out);
    // The whole road for one list: corners in, sampled outline out (empty
    // when a stage fails).
    void FitList(std::vector<GLPoint>& list);

private:
    bool Aborted() const { return abortFlag && abortFlag->load(std::memory_order_relaxed); }
    void Report(int position, int range) const;
};
