#pragma once
// SDL's file-writing audio driver for one test: what the player plays lands
// in a file, which the test searches for a sound's samples.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing/TempDir.h"

namespace platform::testing {

class DiskAudio {
public:
    DiskAudio()
        : m_driver("SDL_AUDIODRIVER", "disk"),
          m_file("SDL_DISKAUDIOFILE", m_dir.path() + "/out.raw"),
          m_delay("SDL_DISKAUDIODELAY", "5")
    {
    }
    std::string OutputPath() const { return m_dir.path() + "/out.raw"; }
    std::vector<unsigned char> Output() const { return ReadAll(OutputPath()); }

    // The sample bytes of a 16-bit PCM WAVE file (its "data" chunk).
    static std::vector<unsigned char> WaveSamples(const std::string& path)
    {
        const std::vector<unsigned char> b = ReadAll(path);
        size_t at = 12;
        while (at + 8 <= b.size()) {
            const unsigned len =
                b[at + 4] | b[at + 5] << 8 | b[at + 6] << 16 | unsigned(b[at + 7]) << 24;
            if (std::memcmp(&b[at], "data", 4) == 0 && at + 8 + len <= b.size())
                return {b.begin() + long(at + 8), b.begin() + long(at + 8 + len)};
            at += 8 + len + (len & 1);
        }
        return {};
    }
    // Waits (generously) until the output holds the bytes.
    bool WaitFor(const std::vector<unsigned char>& bytes, int seconds = 10) const
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < end) {
            const std::vector<unsigned char> out = Output();
            if (std::search(out.begin(), out.end(), bytes.begin(), bytes.end()) != out.end())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    bool OutputSilent() const
    {
        const std::vector<unsigned char> out = Output();
        return std::all_of(out.begin(), out.end(), [](unsigned char c) { return c == 0; });
    }

private:
    static std::vector<unsigned char> ReadAll(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    TempDir m_dir;
    ScopedEnv m_driver, m_file, m_delay;
};

}  // namespace platform::testing
