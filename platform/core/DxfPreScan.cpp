#include "platform/core/DxfPreScan.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <string_view>

namespace platform {

namespace {

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

bool ParseInt(std::string_view s, long long& out)
{
    s = Trim(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    const auto [end, err] = std::from_chars(s.data(), s.data() + s.size(), out);
    return err == std::errc() && end == s.data() + s.size();
}

class LineReader {
public:
    explicit LineReader(const std::string& text) : m_text(text) {}
    // False at the end, and for a line dxflib's buffer cannot hold.
    bool Next(std::string_view& line)
    {
        if (m_pos >= m_text.size()) return false;
        size_t nl = m_text.find('\n', m_pos);
        if (nl == std::string::npos) nl = m_text.size();
        line = std::string_view(m_text).substr(m_pos, nl - m_pos);
        m_pos = nl + 1;
        if (line.size() > kDxfLongestLine) m_tooLong = true;
        return !m_tooLong;
    }
    bool TooLong() const { return m_tooLong; }

private:
    const std::string& m_text;
    size_t m_pos = 0;
    bool m_tooLong = false;
};

// The smallest text one vertex or point can take: "10\nx\n20\ny\n"; one knot "40\nx\n".
constexpr size_t kMinPointBytes = 10;
constexpr size_t kMinKnotBytes = 5;

enum class Kind { other, lwpolyline, spline, leader };

Kind KindOf(std::string_view value)
{
    value = Trim(value);
    if (value == "LWPOLYLINE") return Kind::lwpolyline;
    if (value == "SPLINE") return Kind::spline;
    if (value == "LEADER") return Kind::leader;
    return Kind::other;
}

}  // namespace

bool DxfGroupsAreSound(const std::string& bytes)
{
    // dxflib reads a line up to its first NUL: what follows would be seen by
    // this look and not by the parser.
    if (bytes.find('\0') != std::string::npos) return false;
    LineReader lines(bytes);
    const long long points = static_cast<long long>(bytes.size() / kMinPointBytes);
    const long long knots = static_cast<long long>(bytes.size() / kMinKnotBytes);
    Kind kind = Kind::other;
    long long declared = -1;  // the polyline's count, -1 before its group 90
    long long vertices = 0;
    const auto polylineSound = [&] {
        return kind != Kind::lwpolyline || (declared >= 0 && declared == vertices);
    };
    const auto countSound = [](std::string_view value, long long bound) {
        long long n = 0;
        return ParseInt(value, n) && n >= 0 && n <= bound;
    };
    std::string_view codeLine, value;
    while (lines.Next(codeLine)) {
        if (Trim(codeLine).empty() && !lines.Next(value)) break;  // trailing blank line
        long long code = 0;
        if (!ParseInt(codeLine, code)) return false;
        if (!lines.Next(value)) return false;  // a code without its value
        // dxflib starts the next entity or setting at either code, by its value.
        if (code == 0 || code == 9) {
            if (!polylineSound()) return false;
            kind = KindOf(value);
            declared = -1;
            vertices = 0;
            continue;
        }
        switch (kind) {
            case Kind::lwpolyline:
                if (code == 90) {
                    if (declared >= 0 || !countSound(value, points)) return false;
                    ParseInt(value, declared);
                } else if (code == 10 && ++vertices > points) {
                    return false;
                }
                break;
            case Kind::spline:
                if (code == 72 && !countSound(value, knots)) return false;
                if ((code == 73 || code == 74) && !countSound(value, points)) return false;
                break;
            case Kind::leader:
                if (code == 76 && !countSound(value, points)) return false;
                break;
            case Kind::other:
                break;
        }
    }
    return !lines.TooLong() && polylineSound();
}

}  // namespace platform
