/*
 * Passes a source buffer's bytes through a private chunk and reports the running total at each
 * refill. The total includes bytes buffered but not yet read, so it runs ahead of the reader by up
 * to one chunk.
 */
#include "platform/core/CountingStreamBuf.h"

namespace platform {

// A chunk of 0 becomes 1, since an empty buffer would make every refill look like the end.
CountingStreamBuf::CountingStreamBuf(std::streambuf* source,
                                     std::function<void(std::uint64_t)> taken, std::size_t chunk)
    : m_source(source), m_report(std::move(taken)), m_buffer(chunk ? chunk : 1)
{
    setg(m_buffer.data(), m_buffer.data(), m_buffer.data());
}

CountingStreamBuf::int_type CountingStreamBuf::underflow()
{
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (!m_source) return traits_type::eof();
    const std::streamsize n =
        m_source->sgetn(m_buffer.data(), static_cast<std::streamsize>(m_buffer.size()));
    if (n <= 0) return traits_type::eof();
    m_taken += static_cast<std::uint64_t>(n);
    setg(m_buffer.data(), m_buffer.data(), m_buffer.data() + n);
    if (m_report) m_report(m_taken);
    return traits_type::to_int_type(*gptr());
}

CountingStreamBuf::pos_type CountingStreamBuf::seekoff(off_type off, std::ios_base::seekdir dir,
                                                       std::ios_base::openmode which)
{
    if (!m_source) return pos_type(off_type(-1));
    // The source stands after the bytes buffered here.
    if (dir == std::ios_base::cur) off -= static_cast<off_type>(egptr() - gptr());
    // With 100 bytes taken and 30 unread, a seek of 0 from the current position asks the source
    // for -30 and lands at 70.
    const pos_type at = m_source->pubseekoff(off, dir, which);
    if (at == pos_type(off_type(-1))) return at;
    setg(m_buffer.data(), m_buffer.data(), m_buffer.data());
    m_taken = static_cast<std::uint64_t>(static_cast<off_type>(at));
    return at;
}

CountingStreamBuf::pos_type CountingStreamBuf::seekpos(pos_type pos, std::ios_base::openmode which)
{
    return seekoff(off_type(pos), std::ios_base::beg, which);
}

}  // namespace platform
