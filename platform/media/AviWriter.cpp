/*
 * Records JPEG frames into a RIFF AVI movie and reads such a movie back to check it. Open writes a
 * fixed 224-byte header with zeros where the totals belong, AddFrame appends one chunk a frame and
 * notes its offset and size in m_index, and Close writes that index behind the frames, patches the
 * totals and renames the .part file to the target. A failed seek or write in AddFrame sets
 * m_failed, after which further frames are refused and Close throws the recording away.
 * ReadAviInfo shares no state with the writer and walks the chunks on its own.
 */
#include "platform/media/AviWriter.h"

#include <cstring>
#include <string>

#include <stb_image_write.h>

#include "platform/core/Paths.h"

namespace platform {

namespace {

constexpr DWORD kHasIndex = 0x10;                  // main header flag
constexpr DWORD kKeyFrame = 0x10;                  // index flag: every JPEG stands alone
// This and the next three offsets follow from the order of fields in WriteHeaders, so a field
// added or removed there moves them. The RIFF head takes 12 bytes, the hdrl list head 12 and the
// avih chunk head 8, which makes 32; 56 bytes of data and 20 bytes of list and chunk heads later,
// strh data starts at 108.
constexpr long kMainHeaderAt = 32;                 // "avih" data
constexpr long kStreamHeaderAt = 108;              // "strh" data
constexpr long kMovieListAt = 212;                 // "LIST" of the movie data
constexpr long kMovieFourccAt = kMovieListAt + 8;  // index offsets count from "movi"

// Least significant byte first, as RIFF wants, whatever the machine's byte order: 192 becomes C0
// 00 00 00.
void Put32(std::string& s, DWORD v)
{
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void Put16(std::string& s, WORD v)
{
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}
void PutCC(std::string& s, const char* cc)
{
    s.append(cc, 4);
}

// Reads from the highest byte down, so the lowest ends up in the low bits. The cast to unsigned
// char keeps bytes from 0x80 up from sign-extending over the others. A read past the end gives 0,
// which looks the same as a stored 0.
DWORD Get32(const std::string& s, size_t at)
{
    if (at + 4 > s.size()) return 0;
    DWORD v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
    return v;
}

// stb hands the JPEG over in pieces, so each call adds to the string behind ctx.
void AppendBytes(void* ctx, void* data, int size)
{
    static_cast<std::string*>(ctx)->append(static_cast<const char*>(data),
                                           static_cast<size_t>(size));
}

// Leaves the file position behind the patched value, so whoever appends afterwards has to seek to
// the end first.
bool WriteAt(std::FILE* f, long at, DWORD v)
{
    std::string s;
    Put32(s, v);
    return std::fseek(f, at, SEEK_SET) == 0 && std::fwrite(s.data(), 1, 4, f) == 4;
}

}  // namespace

// A movie that was not closed is thrown away here; only Close keeps it.
AviWriter::~AviWriter()
{
    Abort();
}

bool AviWriter::Open(const CString& path, int width, int height, int framesPerSecond)
{
    // Must come before m_temp is replaced, since Abort deletes the file of that name. It also
    // means that a call with bad sizes ends a recording in progress.
    Abort();
    // JPEG is limited to 65535 pixels a side; the RIFF sizes stay in 32 bits.
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535 || framesPerSecond <= 0)
        return false;
    m_target = NormalizePath(path);
    m_temp = m_target + ".part";
    m_file = std::fopen(m_temp, "w+b");
    if (!m_file) return false;
    m_width = width;
    m_height = height;
    m_rate = framesPerSecond;
    m_largest = 0;
    m_failed = false;
    m_index.clear();
    if (!WriteHeaders()) {
        Abort();
        return false;
    }
    return true;
}

// Builds the whole header in memory and writes it in one go. List sizes count from the type code
// to the end of the list, so hdrl holds 192 bytes (20 to 212) and strl 116 (96 to 212).
bool AviWriter::WriteHeaders()
{
    const DWORD w = static_cast<DWORD>(m_width), h = static_cast<DWORD>(m_height);
    std::string s;
    PutCC(s, "RIFF");
    Put32(s, 0);  // patched on Close
    PutCC(s, "AVI ");
    PutCC(s, "LIST");
    Put32(s, 192);
    PutCC(s, "hdrl");
    PutCC(s, "avih");
    Put32(s, 56);
    // Microseconds a frame, rounded down: 30 frames a second give 33333. The exact rate is the
    // stream header's rate over scale, 30 / 1.
    Put32(s, static_cast<DWORD>(1000000 / m_rate));
    Put32(s, 0);  // max bytes per second
    Put32(s, 0);  // padding granularity
    Put32(s, kHasIndex);
    Put32(s, 0);  // total frames, patched
    Put32(s, 0);  // initial frames
    Put32(s, 1);  // streams
    Put32(s, 0);  // suggested buffer size, patched
    Put32(s, w);
    Put32(s, h);
    for (int i = 0; i < 4; ++i) Put32(s, 0);
    PutCC(s, "LIST");
    Put32(s, 116);
    PutCC(s, "strl");
    PutCC(s, "strh");
    Put32(s, 56);
    PutCC(s, "vids");
    PutCC(s, "MJPG");
    Put32(s, 0);  // flags
    Put16(s, 0);  // priority
    Put16(s, 0);  // language
    Put32(s, 0);  // initial frames
    Put32(s, 1);  // scale
    Put32(s, static_cast<DWORD>(m_rate));
    Put32(s, 0);            // start
    Put32(s, 0);            // length, patched
    Put32(s, 0);            // suggested buffer size, patched
    Put32(s, 0xFFFFFFFFu);  // quality: codec default
    Put32(s, 0);            // sample size: frames vary
    Put16(s, 0);
    Put16(s, 0);
    Put16(s, static_cast<WORD>(w));
    Put16(s, static_cast<WORD>(h));
    PutCC(s, "strf");
    Put32(s, 40);
    Put32(s, 40);
    Put32(s, w);
    Put32(s, h);
    Put16(s, 1);   // planes
    Put16(s, 24);  // bits per pixel
    PutCC(s, "MJPG");
    Put32(s, w * h * 3);
    for (int i = 0; i < 4; ++i) Put32(s, 0);
    PutCC(s, "LIST");
    Put32(s, 4);  // patched
    PutCC(s, "movi");
    // Ties the fields above to the offset constants: if the lengths drift apart, Open fails
    // instead of Close patching the wrong bytes.
    return s.size() == static_cast<size_t>(kMovieFourccAt + 4) &&
           std::fwrite(s.data(), 1, s.size(), m_file) == s.size();
}

// A frame that stb cannot encode is refused without touching the file, so recording can go on. A
// failed seek or write ends it, since the file may then stop in the middle of a chunk.
bool AviWriter::AddFrame(const BYTE* pixels, int channels, int jpegQuality)
{
    if (!m_file || m_failed || !pixels || (channels != 3 && channels != 4)) return false;
    std::string jpeg;
    if (!stbi_write_jpg_to_func(AppendBytes, &jpeg, m_width, m_height, channels, pixels,
                                jpegQuality) ||
        jpeg.empty())
        return false;
    long at = 0;
    if (std::fseek(m_file, 0, SEEK_END) != 0 || (at = std::ftell(m_file)) < 0) {
        m_failed = true;
        return false;
    }
    const DWORD size = static_cast<DWORD>(jpeg.size());
    std::string chunk;
    PutCC(chunk, "00dc");
    Put32(chunk, size);
    chunk += jpeg;
    // RIFF chunks start on even offsets, and the size field leaves out the padding: a 1001-byte
    // JPEG makes 1009 bytes with its head, is padded to 1010 and still says 1001.
    if (chunk.size() % 2) chunk.push_back('\0');
    // Stops short of 4 GiB to leave room for the index, 16 bytes a frame, behind the frames while
    // sizes stay in 32 bits.
    if (static_cast<unsigned long long>(at) + chunk.size() > 0xF0000000ull ||
        std::fwrite(chunk.data(), 1, chunk.size(), m_file) != chunk.size()) {
        m_failed = true;
        return false;
    }
    // Entered only after the whole chunk is written, so the index never names a partial frame. The
    // first frame starts at byte 224 and gets offset 4.
    m_index.push_back({static_cast<DWORD>(at - kMovieFourccAt), size});
    if (size > m_largest) m_largest = size;
    return true;
}

// Works without frames too, giving an empty index. Whatever the result, the writer ends up closed
// and FrameCount goes back to 0.
bool AviWriter::Close()
{
    if (!m_file) return false;
    bool ok = !m_failed && std::fseek(m_file, 0, SEEK_END) == 0;
    long movieEnd = ok ? std::ftell(m_file) : -1;
    ok = ok && movieEnd > 0;
    if (ok) {
        std::string idx;
        PutCC(idx, "idx1");
        Put32(idx, static_cast<DWORD>(m_index.size() * 16));
        for (const IndexEntry& e : m_index) {
            PutCC(idx, "00dc");
            Put32(idx, kKeyFrame);
            Put32(idx, e.offset);
            Put32(idx, e.size);
        }
        ok = std::fwrite(idx.data(), 1, idx.size(), m_file) == idx.size();
        // Taken before the patches below move the file position.
        long end = std::ftell(m_file);
        const DWORD frames = static_cast<DWORD>(m_index.size());
        const DWORD buffer = m_largest + 8;
        // RIFF and list sizes leave out their own 8-byte head: a movie without frames ends its
        // list at 224, so the list size is 224 - 212 - 8 = 4.
        ok = ok && end > 0 && WriteAt(m_file, 4, static_cast<DWORD>(end - 8)) &&
             WriteAt(m_file, kMainHeaderAt + 16, frames) &&
             WriteAt(m_file, kMainHeaderAt + 28, buffer) &&
             WriteAt(m_file, kStreamHeaderAt + 32, frames) &&
             WriteAt(m_file, kStreamHeaderAt + 36, buffer) &&
             WriteAt(m_file, kMovieListAt + 4, static_cast<DWORD>(movieEnd - kMovieListAt - 8));
    }
    // Flush and close stand left of && so that they run even after a failure. Buffered data may
    // fail to reach the disk only here, so both results count before the rename.
    ok = (std::fflush(m_file) == 0) && ok;
    ok = (std::fclose(m_file) == 0) && ok;
    m_file = nullptr;
    if (ok) ok = std::rename(m_temp, m_target) == 0;
    if (!ok) std::remove(m_temp);
    m_index.clear();
    return ok;
}

void AviWriter::Abort()
{
    if (!m_file) return;
    std::fclose(m_file);
    m_file = nullptr;
    std::remove(m_temp);
    m_index.clear();
}

// A broken structure returns early with valid still false, though fields read by then stay filled
// in.
AviInfo ReadAviInfo(const CString& path)
{
    AviInfo info;
    std::string s;
    {
        std::FILE* f = std::fopen(NormalizePath(path), "rb");
        if (!f) return info;
        char buf[65536];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
        std::fclose(f);
    }
    if (s.size() < 12 || s.compare(0, 4, "RIFF") != 0 || s.compare(8, 4, "AVI ") != 0) return info;
    // The RIFF size must match the file exactly, so a cut-off movie or one with trailing bytes is
    // refused.
    if (Get32(s, 4) + 8 != s.size()) return info;
    size_t movi = std::string::npos;
    // Walks the chunks, stepping into lists.
    std::vector<std::pair<size_t, size_t>> stack{{12, s.size()}};
    bool headerSeen = false, streamSeen = false, formatSeen = false;
    while (!stack.empty()) {
        auto [at, end] = stack.back();
        stack.pop_back();
        while (at + 8 <= end) {
            std::string id = s.substr(at, 4);
            size_t size = Get32(s, at + 4);
            size_t data = at + 8;
            if (data + size > end) return info;
            if (id == "LIST" && size >= 4) {
                std::string type = s.substr(data, 4);
                if (type == "movi") {
                    movi = data;
                    // Holds until a frame says otherwise, so a list without frames also counts as
                    // JPEG.
                    info.framesAreJpeg = true;
                    for (size_t c = data + 4; c + 8 <= data + size;) {
                        size_t cs = Get32(s, c + 4);
                        if (s.compare(c, 4, "00dc") == 0) {
                            ++info.movieChunks;
                            if (cs < 2 || static_cast<unsigned char>(s[c + 8]) != 0xFF ||
                                static_cast<unsigned char>(s[c + 9]) != 0xD8)
                                info.framesAreJpeg = false;
                        }
                        c += 8 + cs + (cs % 2);
                    }
                } else {
                    // Remembers where to go on after this list, then narrows the walk to its
                    // contents behind the type code. The outer range comes off the stack when the
                    // inner one is done.
                    stack.push_back({at + 8 + size + (size % 2), end});
                    end = data + size;
                    at = data + 4;
                    continue;
                }
            } else if (id == "avih" && size >= 40) {
                headerSeen = true;
                info.totalFrames = static_cast<int>(Get32(s, data + 16));
            } else if (id == "strh" && size >= 48) {
                streamSeen = true;
                info.handler = CString(s.substr(data + 4, 4).c_str());
                info.scale = static_cast<int>(Get32(s, data + 20));
                info.rate = static_cast<int>(Get32(s, data + 24));
                info.streamLength = static_cast<int>(Get32(s, data + 32));
            } else if (id == "strf" && size >= 40) {
                formatSeen = true;
                info.width = static_cast<int>(Get32(s, data + 4));
                info.height = static_cast<int>(Get32(s, data + 8));
                info.compression = CString(s.substr(data + 16, 4).c_str());
            } else if (id == "idx1") {
                // An index met before the movie list is counted but not checked, as its offsets
                // have no base yet.
                info.indexEntries = static_cast<int>(size / 16);
                // Every entry must point at a frame chunk inside the movie list.
                for (size_t e = 0; e < size / 16 && movi != std::string::npos; ++e) {
                    size_t off = movi + Get32(s, data + e * 16 + 8);
                    if (off + 8 > s.size() || s.compare(off, 4, "00dc") != 0 ||
                        Get32(s, off + 4) != Get32(s, data + e * 16 + 12))
                        return info;
                }
            }
            at = data + size + (size % 2);
        }
    }
    info.valid = headerSeen && streamSeen && formatSeen && movi != std::string::npos;
    return info;
}

}  // namespace platform
