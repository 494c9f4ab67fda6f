/*
 * Puts a set of video devices behind one capture object and turns their frames into the layout its
 * callback expects. SelectDevice fixes the device, format and scratch buffer; Run then starts the
 * stream, and each frame passes through OnFrame to m_Callback. A frame is read by the format
 * stored at selection, so a change of format has to go through Stop first. The rest of the code
 * finds the devices at start-up and launches an outside settings program, whose process ids are
 * kept until they can be collected.
 */
#include "main/exchange/DeviceCapture.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "main/mechanism/MechanismServices.h"
#include "main/view/ViewServices.h"
#include "platform/core/Process.h"
#include "platform/core/ProfileSettings.h"
#include "platform/media/FolderVideoDevice.h"

namespace tessarin {

// Takes over the devices. Null entries are skipped, and devices beyond kMostDevices are not moved
// out, so they are destroyed with the argument.
DeviceCapture::DeviceCapture(std::vector<std::unique_ptr<platform::VideoDevice>> devices)
{
    ViewLog("Setting Source Filters ");
    for (auto& d : devices) {
        if (!d) continue;
        if (m_devices.size() >= kMostDevices) break;
        CString line;
        line.Format("Filter %s found!.", d->Name().GetString());
        ViewLog(line);
        m_devices.push_back(std::move(d));
    }
}

DeviceCapture::~DeviceCapture()
{
    // The running stream holds a callback into this object, so it is stopped before the members go
    // away.
    Stop();
    ReapChildren();
}

platform::VideoDevice* DeviceCapture::Device(int device) const
{
    if (device < 0 || device >= GetDeviceCount()) return nullptr;
    return m_devices[static_cast<size_t>(device)].get();
}

CString DeviceCapture::GetDeviceName(int device) const
{
    const platform::VideoDevice* d = Device(device);
    if (!d) return CString();
    // The table keeps names of up to 127 characters.
    return d->Name().Left(127);
}

// Keeps the same formats in the same order as ListFormats, because SelectDevice uses a position in
// that list as an index into this one. A change to one filter must be made in the other too.
std::vector<platform::VideoFormat> DeviceCapture::Accepted(int device)
{
    std::vector<platform::VideoFormat> out;
    if (platform::VideoDevice* d = Device(device))
        for (const platform::VideoFormat& f : d->Formats())
            if (platform::FourccBitsPerPixel(f.fourcc) && f.width > 0 && f.height > 0)
                out.push_back(f);
    return out;
}

std::vector<CString> DeviceCapture::ListFormats(int device)
{
    std::vector<CString> list;
    platform::VideoDevice* d = Device(device);
    if (!d) return list;
    std::vector<std::uint32_t> told;
    for (const platform::VideoFormat& f : d->Formats()) {
        if (!platform::FourccBitsPerPixel(f.fourcc)) {
            // One line per format, whatever its number of frame sizes.
            if (std::find(told.begin(), told.end(), f.fourcc) != told.end()) continue;
            told.push_back(f.fourcc);
            ViewLog("Non Standard Type Video format : " + platform::FourccText(f.fourcc));
            continue;
        }
        if (f.width <= 0 || f.height <= 0) continue;
        CString entry;
        entry.Format(" %i x %i  %s ", f.width, f.height,
                     platform::FourccListName(f.fourcc).GetString());
        list.push_back(entry);
    }
    return list;
}

void DeviceCapture::SelectDevice(int device, int formatIndex)
{
    platform::VideoDevice* d = Device(device);
    // An unknown index returns before Stop, so a stream already running goes on.
    if (!d) {
        ViewLog("Setting Source Filters ");
        return;
    }
    const bool wasRunning = m_bRunning;
    Stop();
    const std::vector<platform::VideoFormat> formats = Accepted(device);
    if (formats.empty()) {
        ViewLog("Failed in  Filters ");
        return;
    }
    // A format index outside the list falls back to the first accepted format.
    platform::VideoFormat f =
        formats[formatIndex >= 0 && formatIndex < static_cast<int>(formats.size())
                    ? static_cast<size_t>(formatIndex)
                    : 0];
    CString error;
    // The pixel code is checked again after Select, and the size and bit count below are taken
    // from f only at that point.
    if (!d->Select(f, error) || !platform::FourccBitsPerPixel(f.fourcc)) {
        ViewLog("Failed in  Filters " + error);
        return;
    }
    m_pCurrent = d;
    m_format = f;
    m_nBits = platform::FourccBitsPerPixel(f.fourcc);
    m_nLumaByte = platform::FourccLumaByte(f.fourcc);
    m_dFrameWidth = f.width;
    m_dFrameHeight = f.height;
    // Room for one frame without padding: 640 x 480 at 24 bits takes 640 * 480 * 3 = 921600 bytes.
    // OnFrame relies on this size and drops frames that would not fit.
    m_scratch.assign(static_cast<size_t>(std::max(f.width, 0)) * std::max(f.height, 0) *
                         static_cast<size_t>(m_nBits / 8),
                     0);
    if (wasRunning) Run();
}

void DeviceCapture::Run()
{
    if (!m_pCurrent) return;
    // A device that already runs is not started a second time; only the flag is brought in line.
    if (m_pCurrent->Running()) {
        m_bRunning = true;
        return;
    }
    CString error;
    m_bRunning =
        m_pCurrent->Start([this](const BYTE* data, size_t length, int bytesPerLine,
                                 double time) { OnFrame(data, length, bytesPerLine, time); },
                          error);
    if (!m_bRunning) ViewLog("Video stream not started: " + error);
}

void DeviceCapture::Stop()
{
    if (m_pCurrent) m_pCurrent->Stop();
    m_bRunning = false;
}

double DeviceCapture::GetClockSeconds() const
{
    return m_pCurrent ? m_pCurrent->ClockSeconds() : 0.0;
}

void DeviceCapture::OnFrame(const BYTE* data, size_t length, int bytesPerLine, double time)
{
    if (!m_Callback) return;
    const int w = m_format.width, h = m_format.height;
    const size_t row = static_cast<size_t>(w) * static_cast<size_t>(m_nBits / 8);
    // A device that gives no row length is taken to send rows without padding.
    const size_t stride = bytesPerLine > 0 ? static_cast<size_t>(bytesPerLine) : row;
    // 16-bit frames without padding need neither turning nor packing, so the device's own buffer
    // is passed on without a copy.
    if (m_nBits == 16 && stride == row) {
        m_Callback(const_cast<BYTE*>(data), static_cast<long>(length), m_nBits, time);
        return;
    }
    // Rows are copied: RGB turned bottom row first, padding dropped.
    if (h <= 0 || stride < row || length < stride * static_cast<size_t>(h - 1) + row ||
        m_scratch.size() < row * static_cast<size_t>(h))
        return;
    // Row r goes to h - 1 - r when turning: with 3 rows, source row 0 lands in row 2. The length
    // test above lets the last row lack its padding: 3 rows of 15 bytes at a stride of 16 need 2 *
    // 16 + 15 = 47 bytes.
    const bool flip = m_nBits != 16;
    for (int r = 0; r < h; ++r) {
        const BYTE* src = data + static_cast<size_t>(r) * stride;
        const size_t to = static_cast<size_t>(flip ? h - 1 - r : r) * row;
        std::copy(src, src + row, m_scratch.data() + to);
    }
    m_Callback(m_scratch.data(), static_cast<long>(row * static_cast<size_t>(h)), m_nBits, time);
}

std::vector<CString> DeviceCapture::SettingsCommand() const
{
    if (!m_pCurrent) return {};
    CString command = g_ProfileSettings.GetString("CameraSettingsCommand", "");
    // The built-in command is used only when the setting is blank and qv4l2 is on the path;
    // otherwise the words stay empty and the caller tells the user.
    if (command.Trim().IsEmpty() && !platform::FindOnPath("qv4l2").IsEmpty())
        command = "qv4l2 -d <device>";
    return CommandWords(command, m_pCurrent->Location());
}

void DeviceCapture::ShowPropertyPages()
{
    ReapChildren();
    if (!m_pCurrent) {
        ShowViewMessage("Select Device First.", 0);
        return;
    }
    std::vector<CString> words = SettingsCommand();
    if (words.empty()) {
        ShowViewMessage(
            "No camera settings program: install qv4l2 or set \"CameraSettingsCommand\".", 0);
        return;
    }
    // The first word is the program, the others its arguments.
    const CString program = words.front();
    words.erase(words.begin());
    const int pid = platform::LaunchProcess(program, words);
    if (pid <= 0) {
        CString text;
        text.Format("Camera settings program not started: %s", program.GetString());
        ShowViewMessage(text, 0);
        return;
    }
    m_children.push_back(pid);
}

void DeviceCapture::ReapChildren()
{
    // The settings program runs on by itself; it is only collected once it has ended.
    std::erase_if(m_children, [](int pid) {
        int status = 0;
        // With WNOHANG, waitpid returns 0 while the child still runs, so that id stays. An ended
        // child gives its id and an unknown one gives -1, and both are removed.
        return ::waitpid(pid, &status, WNOHANG) != 0;
    });
}

std::vector<std::unique_ptr<platform::VideoDevice>> FindCaptureDevices(const CString& folders)
{
    std::vector<std::unique_ptr<platform::VideoDevice>> all;
    // TESSARIN_VIDEO_NODES names the nodes to probe instead of /dev/video*; empty: none.
    if (const char* env = std::getenv("TESSARIN_VIDEO_NODES")) {
        std::vector<CString> nodes;
        std::string list = env;
        size_t start = 0;
        while (start < list.size()) {
            // Without a further colon, find returns npos and min cuts it to the end of the text.
            // Empty parts are skipped: "a::b" gives a and b.
            const size_t end = std::min(list.find(':', start), list.size());
            if (end > start) nodes.emplace_back(list.substr(start, end - start).c_str());
            start = end + 1;
        }
        if (!nodes.empty()) all = platform::FindCameras(DeviceCapture::kMostDevices, nodes);
    } else {
        all = platform::FindCameras(DeviceCapture::kMostDevices);
    }
    // Folders fill the places the cameras left: 3 cameras leave room for 5. The subtraction is
    // unsigned, so it relies on FindCameras keeping to the limit it was given.
    for (auto& f : platform::FindImageFolders(folders, DeviceCapture::kMostDevices - all.size()))
        all.push_back(std::move(f));
    return all;
}

CString CaptureFolderList()
{
    // A variable that is set but empty still wins over the setting and gives an empty list.
    if (const char* env = std::getenv("TESSARIN_CAPTURE_FOLDERS")) return CString(env);
    return g_ProfileSettings.GetString("CaptureFolders", "");
}

std::vector<CString> CommandWords(const CString& command, const CString& location)
{
    std::vector<CString> words;
    std::string word;
    bool inWord = false, quoted = false;
    for (char c : command.str()) {
        if (c == '"') {
            quoted = !quoted;
            // A quote opens a word even when nothing follows, so "" gives an empty argument. A
            // quote left open runs to the end of the line.
            inWord = true;
        } else if (!quoted && (c == ' ' || c == '\t' || c == '\n' || c == '\r')) {
            if (inWord) words.emplace_back(word.c_str());
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.emplace_back(word.c_str());
    // Done after the split, so a location with spaces stays inside one word.
    for (CString& w : words) w.Replace("<device>", location);
    return words;
}

}  // namespace tessarin
