/*
 * Walks the text once as pairs of code and value lines and stops at the first pair that breaks a
 * rule. LineReader hands out the lines, ParseInt reads the numbers, and three variables hold the
 * state of the polyline being read, which the next group 0 or the end of the text closes.
 */
#include "main/exchange/DxfPreScan.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <string_view>

namespace tessarin {

namespace {

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// from_chars takes neither leading blanks nor a plus sign, so both go first; the trim also drops
// the carriage return of CRLF lines. The number must fill the rest, so "10x", an empty line or an
// overflow fails.
bool ParseInt(std::string_view s, long long& out)
{
    s = Trim(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    const auto [end, err] = std::from_chars(s.data(), s.data() + s.size(), out);
    return err == std::errc() && end == s.data() + s.size();
}

class LineReader {
public:
    // Keeps a reference and returns views into it, so the text must outlive the reader and its
    // lines.
    explicit LineReader(const std::string& text) : m_text(text) {}
    bool Next(std::string_view& line)
    {
        if (m_pos >= m_text.size()) return false;
        size_t nl = m_text.find('\n', m_pos);
        if (nl == std::string::npos) nl = m_text.size();
        line = std::string_view(m_text).substr(m_pos, nl - m_pos);
        m_pos = nl + 1;
        return true;
    }

private:
    const std::string& m_text;
    size_t m_pos = 0;
};

// The smallest text one vertex can take: "10\nx\n20\ny\n".
constexpr size_t kMinVertexBytes = 10;

}  // namespace

bool DxfGroupsAreSound(const std::string& bytes)
{
    LineReader lines(bytes);
    const long long bound = static_cast<long long>(bytes.size() / kMinVertexBytes);
    bool inPolyline = false;
    long long declared = -1;  // the polyline's count, -1 before its group 90
    long long vertices = 0;
    const auto polylineSound = [&] {
        return !inPolyline || (declared >= 0 && declared == vertices);
    };
    std::string_view codeLine, value;
    while (lines.Next(codeLine)) {
        // A blank code line with another line after it goes on to ParseInt, which refuses it.
        if (Trim(codeLine).empty() && !lines.Next(value)) break;  // trailing blank line
        long long code = 0;
        if (!ParseInt(codeLine, code)) return false;
        if (!lines.Next(value)) return false;  // a code without its value
        if (code == 0) {
            if (!polylineSound()) return false;
            inPolyline = Trim(value) == "LWPOLYLINE";
            declared = -1;
            vertices = 0;
        } else if (inPolyline && code == 90) {
            long long n = 0;
            // A second count in the same polyline is refused as well.
            if (declared >= 0 || !ParseInt(value, n) || n < 0 || n > bound) return false;
            declared = n;
        } else if (inPolyline && code == 10) {
            if (++vertices > bound) return false;
        }
    }
    return polylineSound();
}

}  // namespace tessarin
