// The photo's pixels (loading, the 1000-pixel working size, the preview
// thumbnail), its texture, and the vectoriser: segmentation, one traced
// region at a time, and the fitting of every traced outline.
#include <stb/stb_image.h>
#include <stb/stb_image_resize.h>

#include <algorithm>
#include <memory>
#include <new>

#include "companion/document/PhotoImage.h"
#include "companion/document/PlumoServices.h"
#include "companion/photo/BorderTracer.h"
#include "companion/photo/MeanShift.h"
#include "platform/core/File.h"
#include "platform/core/ProfileSettings.h"
#include "platform/core/Prompt.h"
#include "platform/media/ImageIO.h"

namespace {

// A picture beyond this is refused before it is decoded: the photo works at
// 1000 pixels on its long side and has no use for more.
constexpr long long kLargestPhotoPixels = 100'000'000LL;

// Scaled so that the longer side is exactly `side`; a square keeps its size.
void ScaledSize(int w, int h, int side, int& outW, int& outH)
{
    // Smaller pictures are enlarged too: with side 1000, both 4000 x 2000 and 200 x 100 become
    // 1000 x 500. A very long picture can get a short side of 0, as 5000 x 1 does, so the callers
    // raise the result to a minimum.
    outW = w;
    outH = h;
    const double aspect = static_cast<double>(w) / h;
    if (outH < outW) {
        outW = side;
        outH = static_cast<int>(side / aspect);
    }
    if (outW < outH) {
        outH = side;
        outW = static_cast<int>(side * aspect);
    }
}

// False when there is no memory for dst or the resize fails. Rows are tightly packed on both
// sides, and alpha is filtered like the other channels.
bool Resample(const std::vector<BYTE>& src, int w, int h, int c, std::vector<BYTE>& dst, int W,
              int H)
{
    try {
        dst.assign(static_cast<size_t>(W) * H * c, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The triangle filter is bilinear interpolation when enlarging.
    return stbir_resize_uint8_generic(src.data(), w, h, 0, dst.data(), W, H, 0, c,
                                      STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP,
                                      STBIR_FILTER_TRIANGLE, STBIR_COLORSPACE_LINEAR, nullptr) != 0;
}

// The engine reads one or three samples per pixel: alpha is dropped.
std::vector<BYTE> EngineSamples(const std::vector<BYTE>& pixels, int count, int channels,
                                int& samples)
{
    samples = channels <= 2 ? 1 : 3;
    std::vector<BYTE> out(static_cast<size_t>(count) * samples);
    // Source and target advance by different strides: for RGBA, bytes 4 to 6 of pixel 1 go to
    // samples 3 to 5.
    for (int i = 0; i < count; ++i)
        for (int k = 0; k < samples; ++k)
            out[static_cast<size_t>(i) * samples + k] =
                pixels[static_cast<size_t>(i) * channels + k];
    return out;
}

}  // namespace

void CPhotoImage::Report(int position, int range) const
{
    if (progress)
        progress(position, range);
    else
        SetFrameProgress(position, range);
}

// The current photo is dropped before the dialog opens, so cancelling leaves none loaded. True
// means that a file was chosen; LoadFile shows its own message if reading it fails.
bool CPhotoImage::Load()
{
    const CString filter = CString("BMP Files(*.BMP)|*.BMP|") + "JPEG Files(*.JPG)|*.JPG|" +
                           "GIF Files(*.GIF)|*.GIF|" + "All Files(*.*)|*.*|";
    pixels.clear();
    sparePixels.clear();
    previewMode = false;
    platform::FileChoice choice;
    choice.open = true;
    choice.filter = filter;
    choice.filterIndex = g_ProfileSettings.GetInt("LastPhotoType", 4);
    choice.initialFolder = g_ProfileSettings.GetString("LastPhotoDir", ".");
    if (!platform::Prompts().ChooseFile(choice)) {
        ShowViewMessage(kLoadCanceled);
        return false;
    }
    LoadFile(choice.path);
    CString folder = choice.path;
    // ReverseFind gives -1 for a separator that does not occur, so the larger result is the last
    // separator of either kind. It stays in the stored folder.
    const int slash = std::max(folder.ReverseFind('/'), folder.ReverseFind('\\'));
    folder = slash >= 0 ? folder.Left(slash + 1) : CString("./");
    g_ProfileSettings.SetString("LastPhotoDir", folder);
    g_ProfileSettings.SetInt("LastPhotoType", choice.filterIndex);
    InvalidateView();
    return true;
}

bool CPhotoImage::LoadFile(const CString& path)
{
    std::string bytes;
    int w = 0, h = 0, c = 0;
    platform::Image image;
    const bool read = platform::ReadWholeFile(path, bytes);
    const auto* data = reinterpret_cast<const BYTE*>(bytes.data());
    // The header alone yields the dimensions, so an oversized picture is turned away before memory
    // is spent on decoding it. The byte count must fit the int that stb takes, and the product is
    // formed in 64 bits so that it cannot overflow.
    const bool fits = read && bytes.size() <= static_cast<size_t>(INT32_MAX) &&
                      stbi_info_from_memory(data, static_cast<int>(bytes.size()), &w, &h, &c) &&
                      w > 0 && h > 0 && static_cast<long long>(w) * h <= kLargestPhotoPixels;
    if (!fits || !platform::DecodeImage(data, bytes.size(), image, 0) ||
        !TakePixels(std::move(image.pixels), image.width, image.height, image.channels)) {
        pixels.clear();
        ShowViewMessage(kLoadFailed);
        return false;
    }
    return true;
}

// Takes over decoded pixels at the working size. The buffer has to match w * h * channels exactly,
// as the resampling relies on it. Members change only after the resampling has succeeded, so a
// false return leaves the previous photo as it was.
bool CPhotoImage::TakePixels(std::vector<BYTE> decoded, int w, int h, int channels)
{
    if (w < 1 || h < 1 || channels < 1 || channels > 4 ||
        static_cast<long long>(w) * h > kLargestPhotoPixels ||
        decoded.size() != static_cast<size_t>(w) * h * channels)
        return false;
    int W, H;
    ScaledSize(w, h, 1000, W, H);
    W = std::max(W, 1);
    H = std::max(H, 1);
    std::vector<BYTE> scaled;
    if (W == w && H == h) {
        scaled = std::move(decoded);
    } else if (!Resample(decoded, w, h, channels, scaled, W, H)) {
        return false;
    }
    pixels = std::move(scaled);
    width = W;
    height = H;
    bytesPerPixel = channels;
    // A full-size copy kept for a preview belongs to the previous photo; RestoreFullSize must not
    // bring it back.
    sparePixels.clear();
    previewMode = false;
    UpdateTexture(channels, false);
    return true;
}

void CPhotoImage::UpdateTexture(int channels, bool contextCurrent)
{
    UpdatePhotoTexture(this, channels, contextCurrent);
    shown = textureName != 0;
}

// Swaps a thumbnail in for the pixels and parks the full-size ones in sparePixels until
// RestoreFullSize. They are moved only once the thumbnail exists, so a failed resampling leaves
// the photo in place. RestoreFullSize has to come before another call, since sparePixels is
// emptied at the start.
void CPhotoImage::MakePreview()
{
    if (pixels.empty() || width < 1 || height < 1) return;
    sparePixels.clear();
    fullWidth = width;
    fullHeight = height;
    int W, H;
    ScaledSize(width, height, 350, W, H);
    W = std::max(W, 2);
    H = std::max(H, 2);
    std::vector<BYTE> thumb;
    if (!Resample(pixels, width, height, bytesPerPixel, thumb, W, H)) return;
    sparePixels = std::move(pixels);
    pixels = std::move(thumb);
    previewMode = true;
    width = W;
    height = H;
}

void CPhotoImage::RestoreFullSize()
{
    if (!previewMode) return;
    pixels = std::move(sparePixels);
    sparePixels.clear();
    previewMode = false;
    width = fullWidth;
    height = fullHeight;
}

// Segments the photo and, unless this is a preview, turns each region's borders into fitted
// outlines in tracedLists. A preview ends with the segmented colours in pixels; a full run writes
// them there only with keepSegmented.
void CPhotoImage::Segment(bool preview, bool keepSegmented)
{
    regionCount = 0;
    const int count = width * height;
    if (pixels.size() != static_cast<size_t>(count) * bytesPerPixel || count < 1) return;
    int samples = 1;
    const std::vector<BYTE> input = EngineSamples(pixels, count, bytesPerPixel, samples);
    auto engine = std::make_unique<msImageProcessor>();
    engine->abortFlag = abortFlag;
    engine->progress = [this](int position, int range) { Report(position, range); };
    engine->SetImage(input.data(), samples == 1 ? GRAYSCALE : COLOR, height, width);
    engine->Segment(spatialRadius, static_cast<float>(colourRadius), 100, HIGH_SPEEDUP);

    // The result in the photo's own layout: alpha, when there is one, kept.
    auto writeResult = [&] {
        std::vector<BYTE> result(input.size());
        engine->GetResults(result.data());
        for (size_t i = 0; i < static_cast<size_t>(count); ++i)
            for (int k = 0; k < samples; ++k)
                pixels[i * bytesPerPixel + k] = result[i * samples + k];
    };
    if (preview) {
        writeResult();
        return;
    }
    if (keepSegmented) writeResult();

    std::vector<float> modes;
    std::vector<int> counts;
    // One empty list is kept open at the end throughout the tracing: tracedLists[n] is the next to
    // fill, and each finished border appends a new one.
    tracedLists.assign(1, {});
    const bool failed = engine->ErrorStatus == EL_ERROR && !Aborted();
    const int regions = failed ? -1 : engine->GetRegions(labelImage, modes, counts);
    if (regions < 0) {
        labelImage.clear();
        return;
    }
    regionCount = regions;
    // GetRegions handed out copies, so the engine's buffers can be released before the tracing.
    engine.reset();
    CBorderTracer tracer;
    // The grid is one cell larger on each side, so a region touching the photo's edge still has
    // cells around it.
    std::unique_ptr<TraceGrid, void (*)(TraceGrid*)> grid(
        CBorderTracer::NewGrid(width + 2, height + 2, 0), &CBorderTracer::FreeGrid);
    if (!grid) {
        labelImage.clear();
        return;
    }
    size_t n = 0;
    for (int i = 0; i < regions && !Aborted(); ++i) {
        Report(i, regions);
        // Marks the cells of region i with 1 and the other photo cells with 0, which overwrites
        // the previous region's marks.
        for (int r = 0; r < height; ++r)
            for (int c = 0; c < width; ++c)
                grid->At(r + 1, c + 1) =
                    labelImage[static_cast<size_t>(r) * width + c] == i ? 1 : 0;
        int borders = 0;
        const ContourTree tree = tracer.TraceAll(grid.get(), borders);
        for (const BorderContour& b : tree) {
            for (const ChainNode& node : b.chain)
                tracedLists[n].emplace_back(node.column - 1, 1 - node.row, 0.0, 0.0);
            ++n;
            tracedLists.resize(n + 1);
        }
    }
    labelImage.clear();
    labelImage.shrink_to_fit();
    // An aborted run leaves the lists as raw pixel borders, without fitting.
    if (Aborted()) return;
    // Lists of three points or fewer are emptied but not removed, and FitList can leave a list
    // empty as well, so readers of tracedLists must expect empty entries.
    for (std::vector<GLPoint>& list : tracedLists) {
        if (list.size() > 3)
            FitList(list);
        else
            list.clear();
    }
    // A run with a reporter of its own is on a worker: whoever takes its
    // result in repaints, on the thread that owns the view.
    if (progress) {
        progress(0, 0);
        return;
    }
    InvalidateView();
    SetFrameProgress(0, 0);
}
