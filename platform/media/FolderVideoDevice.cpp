/*
 * Plays the images of a folder as if they were camera frames. The constructor lists images and
 * formats, Select loads, scales and converts every readable image into m_frames, and Start lets
 * Deliver pass those frames to the sink in turn, from Run on the device's thread or from Step on
 * the caller's. The frames, the sink and the clock are changed only after Stop has joined the
 * thread, so Deliver reads them without a lock; m_wake guards just m_stop. Driving by hand needs
 * DriveByHand before Start, as Start decides whether a thread runs.
 */
#include "platform/media/FolderVideoDevice.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "platform/core/File.h"
#include "platform/media/ImageIO.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

// Goes by the extension alone, in any case; a file that turns out not to be an image is skipped
// later, in Select.
bool IsImageName(const fs::path& p)
{
    std::string ext = p.extension().string();
    // The lambda takes unsigned char because tolower is undefined for negative values, which a
    // plain char can hold.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".bmp" || ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".pgm" ||
           ext == ".ppm" || ext == ".tga";
}

BYTE Clamp(int v)
{
    return static_cast<BYTE>(std::clamp(v, 0, 255));
}

// Integer weights in 256ths. Those of y add up to 256, so white stays 255; those of u and v add up
// to 0, so any grey gives 128 for both. Pure red (255, 0, 0) gives 76, 85, 255.
void Yuv(const BYTE* p, BYTE& y, BYTE& u, BYTE& v)
{
    const int r = p[0], g = p[1], b = p[2];
    y = Clamp((77 * r + 150 * g + 29 * b) >> 8);
    u = Clamp(((-43 * r - 85 * g + 128 * b) >> 8) + 128);
    v = Clamp(((128 * r - 107 * g - 21 * b) >> 8) + 128);
}

// Nearest pixels of the image at another size, three channels.
std::vector<BYTE> Scaled(const Image& img, int w, int h)
{
    std::vector<BYTE> out(static_cast<size_t>(w) * h * 3);
    for (int r = 0; r < h; ++r) {
        // Rounds down, so the result stays below img.height: from 4 rows to 6, row 5 reads 5 * 4 /
        // 6 = 3, the last one. Width and height scale separately, so the picture may be stretched.
        const int sr = static_cast<int>(static_cast<long long>(r) * img.height / h);
        for (int c = 0; c < w; ++c) {
            const int sc = static_cast<int>(static_cast<long long>(c) * img.width / w);
            const BYTE* s = img.Pixel(sc, sr);
            std::copy(s, s + 3, out.data() + (static_cast<size_t>(r) * w + c) * 3);
        }
    }
    return out;
}

constexpr int kLargest = 8192;

}  // namespace

FolderVideoDevice::FolderVideoDevice(const CString& folder) : m_folder(folder)
{
    const fs::path dir(folder.str());
    std::string leaf = dir.filename().string();
    // A path that ends in a slash has an empty filename; the folder's name is then the last part
    // of its parent path.
    if (leaf.empty()) leaf = dir.parent_path().filename().string();
    m_name.Format("Image folder %s", leaf.c_str());
    std::error_code ec;
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file(ec) && IsImageName(e.path())) names.push_back(e.path().string());
    // Directory order is unspecified, so sorting makes playback repeatable. Names compare as text:
    // "10.png" comes before "2.png".
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) m_images.emplace_back(n.c_str());

    std::string text;
    // Once formats.txt is read its lines are the whole list, even if none of them parses. The
    // fallback looks at the first image only and offers nothing if that one does not load.
    if (ReadWholeFile(CString((dir / "formats.txt").string().c_str()), text)) {
        m_formats = ParseFormats(text);
    } else if (!m_images.empty()) {
        Image first;
        if (LoadImage(m_images.front(), first, 3))
            for (std::uint32_t f :
                 {kFourccYUYV, kFourccUYVY, kFourccYVYU, kFourccBGR24, kFourccBGR32, kFourccAYUV})
                m_formats.push_back({f, first.width, first.height});
    }
}

// The thread uses this object's members, and destroying a std::thread that is still joinable ends
// the program.
FolderVideoDevice::~FolderVideoDevice()
{
    Stop();
}

// Text after the third field is ignored, and the code is not checked against the convertible ones;
// Select refuses those it cannot deliver. Sizes are read as long long so that 3000000000 is read
// and then rejected by the limit.
std::vector<VideoFormat> FolderVideoDevice::ParseFormats(const std::string& text)
{
    std::vector<VideoFormat> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string code;
        long long w = 0, h = 0;
        if (!(fields >> code >> w >> h) || code.size() != 4) continue;
        if (w <= 0 || h <= 0 || w > kLargest || h > kLargest) continue;
        out.push_back(
            {Fourcc(code[0], code[1], code[2], code[3]), static_cast<int>(w), static_cast<int>(h)});
    }
    return out;
}

std::vector<BYTE> FolderVideoDevice::Encode(const BYTE* rgb, int width, int height,
                                            std::uint32_t fourcc)
{
    const int bpp = FourccBitsPerPixel(fourcc);
    if (!bpp || width <= 0 || height <= 0) return {};
    const size_t n = static_cast<size_t>(width) * height;
    // Sized from the bit count, so a new fourcc needs a branch below that writes exactly that many
    // bytes a pixel.
    std::vector<BYTE> out(n * static_cast<size_t>(bpp / 8));
    BYTE* o = out.data();
    if (bpp == 16) {
        for (int r = 0; r < height; ++r) {
            for (int c = 0; c < width; c += 2) {
                const BYTE* p0 = rgb + (static_cast<size_t>(r) * width + c) * 3;
                // Two neighbours share one u and one v, averaged. At an odd width the last pixel
                // is paired with itself and only two bytes are kept: 3 pixels take 4 + 2 = 6
                // bytes.
                const BYTE* p1 = c + 1 < width ? p0 + 3 : p0;
                BYTE y0, u0, v0, y1, u1, v1;
                Yuv(p0, y0, u0, v0);
                Yuv(p1, y1, u1, v1);
                const BYTE u = static_cast<BYTE>((u0 + u1) / 2);
                const BYTE v = static_cast<BYTE>((v0 + v1) / 2);
                BYTE quad[4];
                if (fourcc == kFourccYUYV) quad[0] = y0, quad[1] = u, quad[2] = y1, quad[3] = v;
                if (fourcc == kFourccUYVY) quad[0] = u, quad[1] = y0, quad[2] = v, quad[3] = y1;
                if (fourcc == kFourccYVYU) quad[0] = y0, quad[1] = v, quad[2] = y1, quad[3] = u;
                // An odd last pixel keeps only its own pair.
                std::copy(quad, quad + (c + 1 < width ? 4 : 2), o);
                o += c + 1 < width ? 4 : 2;
            }
        }
        return out;
    }
    for (size_t i = 0; i < n; ++i) {
        const BYTE* p = rgb + i * 3;
        switch (fourcc) {
            case kFourccRGB24:
                *o++ = p[0], *o++ = p[1], *o++ = p[2];
                break;
            case kFourccBGR24:
                *o++ = p[2], *o++ = p[1], *o++ = p[0];
                break;
            case kFourccAYUV: {
                BYTE y, u, v;
                Yuv(p, y, u, v);
                *o++ = 255, *o++ = y, *o++ = u, *o++ = v;
                break;
            }
            default:  // B, G, R, X
                *o++ = p[2], *o++ = p[1], *o++ = p[0], *o++ = 255;
                break;
        }
    }
    return out;
}

bool FolderVideoDevice::Select(VideoFormat& format, CString& error)
{
    // Run may be reading m_frames, so the thread has to end before they are replaced. A refused
    // format still stops the device but leaves the earlier frames selected.
    Stop();
    if (!FourccBitsPerPixel(format.fourcc) || format.width <= 0 || format.height <= 0 ||
        format.width > kLargest || format.height > kLargest) {
        error.Format("Format %s %d x %d not delivered by an image folder",
                     FourccText(format.fourcc).GetString(), format.width, format.height);
        return false;
    }
    m_frames.clear();
    for (const CString& path : m_images) {
        Image img;
        if (!LoadImage(path, img, 3)) continue;
        const std::vector<BYTE> rgb = Scaled(img, format.width, format.height);
        // All pictures are converted up front and held in memory: 640 x 480 in YUYV takes 614400
        // bytes an image.
        m_frames.push_back(Encode(rgb.data(), format.width, format.height, format.fourcc));
    }
    if (m_frames.empty()) {
        error = "No images in the folder";
        return false;
    }
    m_format = format;
    m_next = 0;
    return true;
}

// Needs a successful Select first. Playback goes on at m_next, which only Select resets.
bool FolderVideoDevice::Start(VideoFrameSink sink, CString& error)
{
    Stop();
    if (m_frames.empty()) {
        error = "No format selected";
        return false;
    }
    m_sink = std::move(sink);
    m_running = true;
    if (m_byHand) return true;
    m_stop = false;
    m_thread = std::thread([this] { Run(); });
    return true;
}

void FolderVideoDevice::Run()
{
    std::unique_lock<std::mutex> lock(m_wake);
    while (!m_stop) {
        // The lock is dropped while the sink works, so Stop can set the flag meanwhile. The sink
        // must not call Stop itself, since a thread cannot join itself.
        lock.unlock();
        Deliver();
        lock.lock();
        // The pause begins after the sink returns, so its time adds to the period. Stop cuts the
        // wait short, and a new period counts from the next wait.
        m_wakeUp.wait_for(lock, m_period.load(), [this] { return m_stop; });
    }
}

void FolderVideoDevice::Deliver()
{
    const std::vector<BYTE>& f = m_frames[m_next];
    m_next = (m_next + 1) % m_frames.size();
    // Rows have no padding, so the size divides evenly: 614400 / 480 = 1280 bytes a row.
    const int stride = static_cast<int>(f.size() / static_cast<size_t>(m_format.height));
    m_sink(f.data(), f.size(), stride, ClockSeconds());
}

void FolderVideoDevice::Stop()
{
    if (m_thread.joinable()) {
        {
            // Setting the flag under the lock keeps the wake-up from falling between Run's check
            // of m_stop and its wait, where it would be lost for a whole period.
            std::lock_guard<std::mutex> lock(m_wake);
            m_stop = true;
        }
        m_wakeUp.notify_all();
        m_thread.join();
    }
    m_running = false;
}

double FolderVideoDevice::ClockSeconds() const
{
    return m_clock ? m_clock() : MonotonicSeconds();
}

// Ends any playback, so Start has to be called again before Step delivers.
void FolderVideoDevice::DriveByHand(std::function<double()> clock)
{
    Stop();
    m_byHand = true;
    m_clock = std::move(clock);
}

bool FolderVideoDevice::Step()
{
    if (!m_running || m_frames.empty() || !m_sink) return false;
    Deliver();
    return true;
}

// Keeps the order of the list and stops at the given number of devices. Empty items and paths that
// are not folders do not count: "/a;;/b" gives at most two.
std::vector<std::unique_ptr<VideoDevice>> FindImageFolders(const CString& list, size_t most)
{
    std::vector<std::unique_ptr<VideoDevice>> out;
    std::string all = list.str();
    std::replace(all.begin(), all.end(), ':', ';');
    std::istringstream in(all);
    std::string item;
    while (out.size() < most && std::getline(in, item, ';')) {
        if (item.empty()) continue;
        std::error_code ec;
        if (!fs::is_directory(fs::path(item), ec)) continue;
        out.push_back(std::make_unique<FolderVideoDevice>(CString(item.c_str())));
    }
    return out;
}

}  // namespace platform
