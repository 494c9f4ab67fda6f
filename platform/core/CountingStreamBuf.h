#pragma once
// An input stream buffer over another that reports how many bytes the reader
// has taken, once per refill: a reader that cannot report its own progress
// (a library's parser) shows it through this.
#include <cstdint>
#include <functional>
#include <streambuf>
#include <vector>

namespace platform {

class CountingStreamBuf : public std::streambuf {
public:
    // taken is called with the running count after each refill from source.
    CountingStreamBuf(std::streambuf* source, std::function<void(std::uint64_t taken)> taken,
                      std::size_t chunk = 64 * 1024);
    std::uint64_t Taken() const { return m_taken; }

protected:
    int_type underflow() override;
    // Seeks go to the source; the count becomes the new position.
    pos_type seekoff(off_type off, std::ios_base::seekdir dir,
                     std::ios_base::openmode which = std::ios_base::in) override;
    pos_type seekpos(pos_type pos, std::ios_base::openmode which = std::ios_base::in) override;

private:
    std::streambuf* m_source;
    std::function<void(std::uint64_t)> m_report;
    std::vector<char> m_buffer;
    std::uint64_t m_taken = 0;
};

}  // namespace platform
